#pragma once
// A colour painted through an 8-bit mask: each mask value is the coverage
// of the colour. With a run list only the mask's covered pixels are visited;
// without one every pixel of the window is, zeros included.

#include "ui/graphics/alpha_mask.h"
#include "ui/raster/color_ops.h"
#include "ui/raster/raster_target.h"

namespace nu_raster {

// Mask pixel (mx + x - left, my + y - top) lies on target pixel (x, y).
// Positions are formed in 64 bits, so far-out rectangles and origins clip
// without overflow.
template <class Op>
void AlphaMask(const NuRasterTarget& t, NuRect& rect, const NuAlphaMask& mask, NuPoint origin,
               const NuColor& colour) noexcept {
    if (rect.left > rect.right || rect.top > rect.bottom)
        return;
    int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    int64_t mx = origin.x, my = origin.y;
    if (left < t.clipLeft) {
        mx += t.clipLeft - left;
        left = t.clipLeft;
    }
    if (top < t.clipTop) {
        my += t.clipTop - top;
        top = t.clipTop;
    }
    if (mx < 0) {
        left -= mx;
        mx = 0;
    }
    if (my < 0) {
        top -= my;
        my = 0;
    }
    right = Min64(right, t.clipRight);
    bottom = Min64(bottom, t.clipBottom);
    const int64_t mw = mask.GetWidth(), mh = mask.GetHeight();
    if (right - left + mx >= mw)
        right = mw - mx + left - 1;
    if (bottom - top + my >= mh)
        bottom = mh - my + top - 1;
    if (right < left || bottom < top)
        return;
    rect = NuRect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};

    const NuArray<NuAlphaMask::Span>* spans = mask.GetSpans();
    if (spans == nullptr) {
        for (int64_t y = top; y <= bottom; ++y) {
            const int32_t r = int32_t(my + y - top);
            uint32_t* p = t.Span(left, right, y);
            for (int32_t q = int32_t(mx); q <= int32_t(mx + right - left); ++q, ++p)
                ShapeAt<Op>(p, colour, mask.GetCoverage(q, r));
        }
        return;
    }
    const int64_t lastRow = my + (bottom - top);
    const int64_t lastColumn = mx + (right - left);
    const int32_t count = spans->GetCount();
    int32_t i = 0;
    while (i < count && (*spans)[i].y < my)
        ++i;
    for (; i < count; ++i) {
        const NuAlphaMask::Span& s = (*spans)[i];
        if (s.y > lastRow)
            break;
        const int64_t q1 = Max64(s.x0, mx);
        const int64_t q2 = Min64(s.x1, lastColumn);
        if (q1 > q2)
            continue;
        uint32_t* p = t.Span(q1 + left - mx, q2 + left - mx, s.y + top - my);
        for (int64_t q = q1; q <= q2; ++q, ++p)
            ShapeAt<Op>(p, colour, mask.GetCoverage(int32_t(q), s.y));
    }
}

} // namespace nu_raster
