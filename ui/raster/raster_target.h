#pragma once
// What a raster routine sees of a bitmap: its pixels, row length, size and
// clip rectangle. The families take these views so that they can be checked
// and measured without the rest of the window system.

#include <cstdint>

#include "core/color.h"
#include "ui/window/geometry.h"

struct NuRasterTarget {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // Inclusive; lies inside the bitmap, may be empty.
    int32_t clipLeft = 0;
    int32_t clipTop = 0;
    int32_t clipRight = -1;
    int32_t clipBottom = -1;

    uint32_t* At(int32_t x, int32_t y) const noexcept { return pixels + static_cast<int64_t>(width) * y + x; }
    bool Inside(int64_t x, int64_t y) const noexcept {
        return x >= clipLeft && x <= clipRight && y >= clipTop && y <= clipBottom;
    }
};

struct NuRasterSource {
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    const uint32_t* At(int32_t x, int32_t y) const noexcept {
        return pixels + static_cast<int64_t>(width) * y + x;
    }
};

namespace nu_raster {

inline int64_t Min64(int64_t a, int64_t b) noexcept { return a < b ? a : b; }
inline int64_t Max64(int64_t a, int64_t b) noexcept { return a > b ? a : b; }

// Float to integer toward zero, saturated, NaN giving 0: caller positions
// may lie anywhere.
inline int64_t TruncSat(float v) noexcept {
    if (!(v == v))
        return 0;
    if (v >= 9.0e18f)
        return INT64_C(9000000000000000000);
    if (v <= -9.0e18f)
        return -INT64_C(9000000000000000000);
    return static_cast<int64_t>(v);
}

// Radii whose square fits in 32 bits; the others draw nothing.
constexpr int32_t kMaxRadius = 46340;

} // namespace nu_raster
