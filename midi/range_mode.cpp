/*
 * Maps a source value onto the part of a parameter's range that the mode sweeps.
 */
#include "midi/range_mode.h"

double NuApplyRangeMode(double x, const double& value, const double& maxValue, const double& range, int32_t mode,
                        bool invert) noexcept {
    if (invert)
        x = -x;
    const double v = value;
    const double u = (x + 1.0) / 2.0;
    switch (mode) {
    case kRangeUpAndDown: {
        double a = range / 2.0;
        const double room = v < 1.0 - v ? v : 1.0 - v;
        // Shrinks both sides alike: value 0.9 with range 0.4 sweeps 0.8 to 1.0.
        if (!(room > a))
            a = v < 0.5 ? v : 1.0 - v;
        return v + a * x;
    }
    case kRangeFullRange: {
        const double h = range / 2.0;
        double centre = v;
        // Moves the centre and keeps the width: value 0.9 with range 0.4 sweeps 0.6 to 1.0.
        if (v > 1.0 - h)
            centre = h > 1.0 - h ? h : 1.0 - h;
        else if (h > v)
            centre = h;
        return centre + h * x;
    }
    case kRangeUpOnly: return v + u * (1.0 - v > range ? range : 1.0 - v);
    case kRangeDownOnly: return v - u * (v > range ? range : v);
    case kRangeInterval: return v + (maxValue - v) * u;
    default: return v;
    }
}

NuString NuRangeModeName(int32_t mode) noexcept { return NuRangeModeNames.ToText(mode); }
