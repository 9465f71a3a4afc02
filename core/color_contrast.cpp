#include "core/color_contrast.h"

#include <algorithm>
#include <cmath>

double NuRelativeLuminance(const NuColor& color) {
    const auto linear = [](uint8_t v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

double NuContrastRatio(const NuColor& a, const NuColor& b) {
    const double la = NuRelativeLuminance(a), lb = NuRelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
