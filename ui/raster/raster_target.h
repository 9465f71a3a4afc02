#pragma once
// What a raster routine sees of a bitmap: its pixels, row length, size and
// clip rectangle. The families take these views so that they can be checked
// and measured without the rest of the window system.

#include <cstdint>

#include "core/color.h"
#include "ui/graphics/geometry.h"

// Debug builds check every pixel a raster touches against the clip
// rectangle, and the clip against the pixels: one pixel past it lands in
// another control's back buffer or in the heap. Release builds trust it,
// unless NU_RASTER_CHECKS asks for the checks (the sanitizer builds do).
#if defined(NDEBUG) && !defined(NU_RASTER_CHECKS)
#define NU_RASTER_CHECK(condition) ((void)0)
#else
#define NU_RASTER_CHECK(condition) \
    ((condition) ? (void)0 : nu_raster::RasterCheckFailed(#condition, __FILE__, __LINE__))
#endif

namespace nu_raster {
// Reports the failed check on the error output and aborts.
[[noreturn]] void RasterCheckFailed(const char* condition, const char* file, int line) noexcept;
} // namespace nu_raster

struct NuRasterTarget {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // Inclusive; lies inside the bitmap, may be empty.
    int32_t clipLeft = 0;
    int32_t clipTop = 0;
    int32_t clipRight = -1;
    int32_t clipBottom = -1;

    // One pixel, inside the clip.
    uint32_t* At(int32_t x, int32_t y) const noexcept {
        NU_RASTER_CHECK(Writable(x, y));
        return pixels + static_cast<int64_t>(width) * y + x;
    }
    // The first pixel of the run x0 to x1 of row y, which lies inside the
    // clip unless it is empty (x1 < x0).
    uint32_t* Span(int64_t x0, int64_t x1, int64_t y) const noexcept {
        NU_RASTER_CHECK(x1 < x0 || (Writable(x0, y) && Writable(x1, y)));
        return pixels + static_cast<int64_t>(width) * y + x0;
    }
    // Inside the clip and, should the clip be stale, inside the pixels.
    bool Writable(int64_t x, int64_t y) const noexcept {
        return Inside(x, y) && x >= 0 && y >= 0 && x < width && y < height;
    }
    bool Inside(int64_t x, int64_t y) const noexcept {
        return x >= clipLeft && x <= clipRight && y >= clipTop && y <= clipBottom;
    }
    // An empty clip, or one within the pixels.
    bool ClipWithinPixels() const noexcept {
        return clipRight < clipLeft || clipBottom < clipTop ||
               (clipLeft >= 0 && clipTop >= 0 && clipRight < width && clipBottom < height);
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

// Whether the runs [a, a + an) and [b, b + bn) of pixels share memory: a
// routine that reads ahead of its writes takes the pixel-by-pixel road then.
inline bool Overlapping(const uint32_t* a, int64_t an, const uint32_t* b, int64_t bn) noexcept {
    const uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x < y + static_cast<uintptr_t>(bn) * 4 && y < x + static_cast<uintptr_t>(an) * 4;
}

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
