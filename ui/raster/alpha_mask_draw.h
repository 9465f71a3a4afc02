#pragma once
// A colour painted through an 8-bit mask: each mask value is the coverage
// of the colour. With a run list only the mask's covered pixels are visited;
// without one every pixel of the window is, zeros included.

#include <cstring>
#include <type_traits>

#include "primitives/dispatch/cpu_level.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/raster/color_ops.h"
#include "ui/raster/mask_rows.h"
#include "ui/raster/raster_target.h"

namespace nu_raster {

// Mask columns q1..q2 of row r onto p through the level's row kernel, one
// sector at a time: a block's row is read in place, a uniform sector's
// value repeated.
inline void MaskRunAlphablend(MaskAlphablendRowFn* row, uint32_t* p, const NuAlphaMask& mask, int64_t q1, int64_t q2,
                              int32_t r, uint32_t colour) noexcept {
    constexpr int32_t kSide = NuAlphaMask::kSectorSide;
    const NuAlphaMask::Sector* sectors = mask.GetSectors() + int64_t(r >> 4) * mask.GetSectorColumns();
    while (q1 <= q2) {
        const int64_t end = Min64(q2, q1 | (kSide - 1));
        const int32_t n = int32_t(end - q1 + 1);
        const NuAlphaMask::Sector& sector = sectors[q1 >> 4];
        if (sector.block != nullptr) {
            row(p, sector.block + (r & (kSide - 1)) * kSide + (q1 & (kSide - 1)), n, colour);
        } else {
            uint8_t same[kSide];
            std::memset(same, sector.value, sizeof same);
            row(p, same, n, colour);
        }
        p += n;
        q1 = end + 1;
    }
}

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

    // The alpha blend, which text takes, goes through the vector rows; level
    // 0 keeps the plain loops below, the model of the others.
    const MaskRowKernels* const vectorRows =
        std::is_same<Op, OpAlphablend>::value && NuSPCPULevel() > 0 ? &MaskRowsInUse() : nullptr;
    uint32_t word = 0;
    std::memcpy(&word, &colour, sizeof word);
    const NuArray<NuAlphaMask::Span>* spans = mask.GetSpans();
    if (spans == nullptr) {
        for (int64_t y = top; y <= bottom; ++y) {
            if (vectorRows != nullptr) {
                MaskRunAlphablend(vectorRows->alphablendRow, t.Span(left, right, y), mask, mx, mx + right - left,
                                  int32_t(my + y - top), word);
                continue;
            }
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
    if (vectorRows != nullptr) {
        // The covered pixels of a row lie in its spans, the others have
        // coverage 0: one pass from the first span to the last that leaves
        // those as they are draws what visiting the spans draws.
        while (i < count) {
            const int32_t y = (*spans)[i].y;
            if (y > lastRow)
                break;
            const int64_t first = (*spans)[i].x0;
            while (i + 1 < count && (*spans)[i + 1].y == y)
                ++i;
            const int64_t q1 = Max64(first, mx);
            const int64_t q2 = Min64((*spans)[i].x1, lastColumn);
            ++i;
            if (q1 <= q2)
                MaskRunAlphablend(vectorRows->alphablendCoveredRow, t.Span(q1 + left - mx, q2 + left - mx, y + top - my),
                                  mask, q1, q2, y, word);
        }
        return;
    }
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
