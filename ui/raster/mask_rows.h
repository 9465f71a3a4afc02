#pragma once
// The row kernel of the alpha-mask family, one per processor level: a
// colour alpha-blended through a row of coverage bytes. Level 0 is the
// plain per-pixel form; every other level gives its bytes exactly.

#include <cstdint>

namespace nu_raster {

// n pixels of d blended with colour (a pixel word: blue, green, red, alpha
// from the low byte) at coverage[i]; each pixel keeps its alpha.
using MaskAlphablendRowFn = void(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;

// The kernel of a level 0..4 (others give level 0), and the one of the
// processor level in force.
MaskAlphablendRowFn* MaskAlphablendRowOfLevel(int32_t level) noexcept;
MaskAlphablendRowFn* MaskAlphablendRowInUse() noexcept;

void MaskAlphablendRowLevel0(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;
void MaskAlphablendRowLevel1(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;
void MaskAlphablendRowLevel2(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;
void MaskAlphablendRowLevel3(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;
void MaskAlphablendRowLevel4(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;

} // namespace nu_raster
