#pragma once
// One stretch call drawn at a processor level and at level 0, for the
// level tests and the level fuzz target: the vector rows must leave every
// pixel of the target as the plain form does.

#include <cstdint>
#include <vector>

#include "primitives/dispatch/cpu_level.h"
#include "ui/raster/raster_target.h"
#include "ui/raster/stretch_blit.h"

namespace stretch_levels {

struct Call {
    bool repeatedRows = false;  // StretchBltH: rows sy0..sy1 repeat down
    int32_t op = 1;
    NuRect rect{};
    float sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
    uint8_t alpha = 255;
};

inline void Draw(const NuRasterTarget& t, const NuRasterSource& s, const Call& c) {
    const NuColor alpha{0, 0, 0, c.alpha};
    if (c.repeatedRows)
        nu_raster::kStretchBltH[c.op](t, c.rect, s, c.sx0, static_cast<int32_t>(c.sy0), c.sx1,
                                      static_cast<int32_t>(c.sy1), alpha);
    else
        nu_raster::kStretchBlt[c.op](t, c.rect, s, c.sx0, c.sy0, c.sx1, c.sy1, alpha);
}

// The target's pixels after the call at the level (pixels start as before).
inline std::vector<uint32_t> DrawnAt(int32_t level, NuRasterTarget t, const std::vector<uint32_t>& before,
                                     const NuRasterSource& s, const Call& c) {
    std::vector<uint32_t> pixels = before;
    t.pixels = pixels.empty() ? nullptr : pixels.data();
    const int32_t previous = NuSPCPULevel();
    NuSPForceCPULevel(level);
    Draw(t, s, c);
    NuSPForceCPULevel(previous);
    return pixels;
}

}  // namespace stretch_levels
