#pragma once
// The row kernel of the alpha-blended rectangle fill, one per processor
// level. Level 0 is the plain per-pixel form; every other level gives its
// bytes exactly.

#include <cstdint>

namespace nu_raster {

// rows rows of n pixels from d (rows stride pixels apart) blended with
// colour (a pixel word: blue, green, red from the low byte) at the alpha in
// its high byte; each pixel keeps its own alpha.
using FillAlphablendRowsFn = void(uint32_t* d, int64_t stride, int32_t n, int32_t rows, uint32_t colour) noexcept;

// The kernel of a level 0..4 (others give level 0), and the one of the
// processor level in force.
FillAlphablendRowsFn* FillAlphablendRowsOfLevel(int32_t level) noexcept;
FillAlphablendRowsFn* FillAlphablendRowsInUse() noexcept;

void FillAlphablendRowsLevel0(uint32_t* d, int64_t stride, int32_t n, int32_t rows, uint32_t colour) noexcept;
void FillAlphablendRowsLevel1(uint32_t* d, int64_t stride, int32_t n, int32_t rows, uint32_t colour) noexcept;
void FillAlphablendRowsLevel2(uint32_t* d, int64_t stride, int32_t n, int32_t rows, uint32_t colour) noexcept;
void FillAlphablendRowsLevel3(uint32_t* d, int64_t stride, int32_t n, int32_t rows, uint32_t colour) noexcept;
void FillAlphablendRowsLevel4(uint32_t* d, int64_t stride, int32_t n, int32_t rows, uint32_t colour) noexcept;

} // namespace nu_raster
