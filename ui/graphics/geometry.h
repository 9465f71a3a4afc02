#pragma once

#include <cstdint>

// A point in pixels.
struct NuPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// A rectangle in pixels; whether right and bottom are inside depends on
// the operation that fills it (the work area is inclusive).
struct NuRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The part two rectangles share, with right and bottom inside; empty
// (NuIsEmptyRect) when they do not meet.
inline NuRect NuIntersectRect(const NuRect& a, const NuRect& b) noexcept {
    return NuRect{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                  a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

inline bool NuIsEmptyRect(const NuRect& r) noexcept { return r.right < r.left || r.bottom < r.top; }

// A size in pixels.
struct NuSize {
    int32_t width = 0;
    int32_t height = 0;
};

// A point with fractional coordinates (the pens of MoveToF and LineToF).
struct NuPointF {
    double x = 0.0;
    double y = 0.0;
};

// A block transfer's destination rectangle clipped against the target's
// clip rectangle and the source's size, in 64 bits so that any caller
// values are safe; empty when right < left or bottom < top.
struct NuClippedBlock {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = -1;
    int64_t bottom = -1;

    bool IsEmpty() const noexcept { return right < left || bottom < top; }
    NuRect ToRect() const noexcept {
        return NuRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                      static_cast<int32_t>(bottom)};
    }
};

// Moves the source position (sx, sy) along with the cuts.
inline NuClippedBlock NuClipBlock(const NuRect& clip, int64_t sourceWidth, int64_t sourceHeight, const NuRect& rect,
                                  int64_t& sx, int64_t& sy) noexcept {
    NuClippedBlock b{rect.left, rect.top, rect.right, rect.bottom};
    if (b.left < clip.left) {
        sx += clip.left - b.left;
        b.left = clip.left;
    }
    if (b.top < clip.top) {
        sy += clip.top - b.top;
        b.top = clip.top;
    }
    if (sx < 0) {
        b.left -= sx;
        sx = 0;
    }
    if (sy < 0) {
        b.top -= sy;
        sy = 0;
    }
    if (b.right > clip.right)
        b.right = clip.right;
    if (b.bottom > clip.bottom)
        b.bottom = clip.bottom;
    if ((b.right - b.left) + sx >= sourceWidth)
        b.right = sourceWidth - sx + b.left - 1;
    if ((b.bottom - b.top) + sy >= sourceHeight)
        b.bottom = sourceHeight - sy + b.top - 1;
    return b;
}
