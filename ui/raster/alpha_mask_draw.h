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

// The window of mask columns q1..q2 and rows r1..r2 onto d (the target
// pixel of (q1, r1)) through the level's kernels, one sector at a time: a
// block's rows are read in place, a uniform sector's value repeated. With
// covered, pixels of coverage 0 stay as they are, so a sector of value 0 is
// passed over.
inline void MaskWindowAlphablend(const MaskRowKernels& kernels, bool covered, uint32_t* d, int64_t dStride,
                                 const NuAlphaMask& mask, int64_t q1, int64_t q2, int64_t r1, int64_t r2,
                                 uint32_t colour) noexcept {
    constexpr int32_t kSide = NuAlphaMask::kSectorSide;
    MaskAlphablendRowsFn* const rows = covered ? kernels.alphablendCoveredRows : kernels.alphablendRows;
    uint8_t same[kSide];
    for (int64_t r = r1; r <= r2;) {
        const int64_t rEnd = Min64(r2, r | (kSide - 1));
        const int32_t h = int32_t(rEnd - r + 1);
        const NuAlphaMask::Sector* sectors = mask.GetSectors() + (r >> 4) * mask.GetSectorColumns();
        uint32_t* p = d + (r - r1) * dStride;
        for (int64_t q = q1; q <= q2;) {
            const int64_t qEnd = Min64(q2, q | (kSide - 1));
            const int32_t n = int32_t(qEnd - q + 1);
            const NuAlphaMask::Sector& sector = sectors[q >> 4];
            if (sector.block != nullptr) {
                rows(p, dStride, sector.block + (r & (kSide - 1)) * kSide + (q & (kSide - 1)), kSide, n, h, colour);
            } else if (!covered || sector.value != 0) {
                std::memset(same, sector.value, sizeof same);
                rows(p, dStride, same, 0, n, h, colour);
            }
            p += n;
            q = qEnd + 1;
        }
        r = rEnd + 1;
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
    // 0 keeps the plain loops below, the model of the others. With a run
    // list the covered pixels are those of non-zero coverage (a run is a
    // maximal run of them), so the covered kernels leaving coverage 0 as it
    // is draw what visiting the runs draws.
    const NuArray<NuAlphaMask::Span>* spans = mask.GetSpans();
    if (std::is_same<Op, OpAlphablend>::value && NuSPCPULevel() > 0) {
        uint32_t word = 0;
        std::memcpy(&word, &colour, sizeof word);
        // The checking builds see the window's last row inside the clip, as
        // its first is below.
        static_cast<void>(t.Span(left, right, bottom));
        MaskWindowAlphablend(MaskRowsInUse(), spans != nullptr, t.Span(left, right, top), t.width, mask, mx,
                             mx + right - left, my, my + bottom - top, word);
        return;
    }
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
