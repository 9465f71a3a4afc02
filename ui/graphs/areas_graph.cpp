#include "ui/graphs/areas_graph.h"

#include <algorithm>
#include <cmath>

#include "core/color_hsv.h"
#include "ui/draw/drawer.h"
#include "ui/graphs/graph_editor.h"
#include "ui/text/text_layout.h"
#include "ui/values/unit_values.h"

namespace {

int32_t Pixel(double value, bool round) {
    if (round)
        value = std::floor(value + 0.5);
    if (!(value > -1e9))
        return -1000000000;
    return value > 1e9 ? 1000000000 : static_cast<int32_t>(value);
}

// The value raised or lowered by 180, so that outline and name stand out.
NuColor Contrasting(const NuColor& color, uint8_t alpha) {
    uint8_t hue = 0, saturation = 0, value = 0;
    NuRGBToHSV(color, hue, saturation, value);
    value = value < 128 ? static_cast<uint8_t>(std::min(255, value + 180))
                        : static_cast<uint8_t>(std::max(0, value - 180));
    NuColor result = color;
    NuHSVToRGB(result, hue, saturation, value);
    result.alpha = alpha;
    return result;
}

}  // namespace

template <class V>
NuAreasGraphT<V>::NuAreasGraphT() = default;

template <class V>
NuAreasGraphT<V>::~NuAreasGraphT() = default;

// The frequency kind's own range, log10 20 .. log10 20000.
template <>
double NuAreasGraphT<NuValueFrequencyLog>::NormalisedPosition(double value) const {
    constexpr double kMinimum = 1.3010299956639813, kMaximum = 4.301029995663981;
    return (value - kMinimum) / (kMaximum - kMinimum);
}

template <class V>
void NuAreasGraphT<V>::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    NuLocker hold(&lock_, kNuWaitForever);
    if (items_.empty())
        return;
    const NuRect& rect = editor.GetGraphRect();
    NuDrawerClipGuard clip(drawer);
    const NuRect old = drawer.GetClipRect();
    drawer.SetClipRect(NuRect{std::max(rect.left, old.left), std::max(rect.top, old.top),
                              std::min(rect.right, old.right), std::min(rect.bottom, old.bottom)});
    NuFont* font = drawer.GetStdFont(3);
    const uint8_t globalAlpha = static_cast<uint8_t>(std::clamp(Alpha, 0.0, 1.0) * 255.0);
    double rowHeight = drawer.ScaleY(RowHeight);
    auto visible = [](const Item& item) { return (item.enabled & 3) != 0; };
    for (Item& item : items_)
        item.paintedRow = item.row;
    if (InvertRows != 0 || MaximizeRows != 0) {
        bool any = false;
        int32_t lowest = 0, highest = 0;
        for (const Item& item : items_) {
            if (!visible(item))
                continue;
            lowest = any ? std::min(lowest, item.row) : item.row;
            highest = any ? std::max(highest, item.row + item.height) : item.row + item.height;
            any = true;
        }
        for (Item& item : items_) {
            if (InvertRows != 0)
                item.paintedRow = highest - item.row - item.height + lowest;
            if (MaximizeRows != 0)
                item.paintedRow -= lowest;
        }
        if (MaximizeRows != 0 && highest > lowest)
            rowHeight = double(rect.bottom - rect.top) / double(highest - lowest);
    }
    const double zx0 = editor.GetViewStartX(), zx1 = editor.GetViewEndX();
    const double base = FromTop != 0 ? rect.top : rect.bottom;
    const double direction = FromTop != 0 ? 1.0 : -1.0;
    for (const Item& item : items_) {
        if (!visible(item))
            continue;
        auto column = [&](double value) {
            return rect.left + Pixel((rect.right - rect.left) * (NormalisedPosition(value) - zx0) / (zx1 - zx0), false);
        };
        int32_t x1 = column(item.minimum);
        int32_t x2 = column(item.maximum);
        int32_t y1 = Pixel(base + direction * item.paintedRow * rowHeight, true);
        int32_t y2 = Pixel(base + direction * (item.paintedRow + item.height) * rowHeight, true);
        if (x2 < x1)
            std::swap(x1, x2);
        if (y2 < y1)
            std::swap(y1, y2);
        const NuRect area{x1, y1, x2, y2};
        NuColor fill = item.color;
        fill.alpha = static_cast<uint8_t>(((item.color.alpha + 1) * globalAlpha) >> 8);
        drawer.FillRectangle(area, fill, kNuColorOpAlphablend);
        const NuColor contrast = Contrasting(item.color, globalAlpha);
        drawer.Rectangle(area, contrast, kNuColorOpAlphablend);
        drawer.AlignedTextOut(font, NuRect{x1 + 1, y1 + 1, x2 - 1, y2 - 1}, item.name,
                              kNuTextCentre | kNuTextVerticalCentre, contrast, kNuColorOpAlphablend);
    }
}

template class NuAreasGraphT<NuValueFrequencyLog>;
