#pragma once
// The row kernel of the alpha-mask family, one per processor level: a
// colour alpha-blended through a row of coverage bytes. Level 0 is the
// plain per-pixel form; every other level gives its bytes exactly.

#include <cstdint>

namespace nu_raster {

// n pixels of d blended with colour (a pixel word: blue, green, red, alpha
// from the low byte) at coverage[i]; each pixel keeps its alpha. The covered
// form leaves the pixels of coverage 0 as they are, as a run list does.
using MaskAlphablendRowFn = void(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;

struct MaskRowKernels {
    MaskAlphablendRowFn* alphablendRow;
    MaskAlphablendRowFn* alphablendCoveredRow;
};

// The kernels of a level 0..4 (others give level 0), and those of the
// processor level in force.
const MaskRowKernels& MaskRowsOfLevel(int32_t level) noexcept;
const MaskRowKernels& MaskRowsInUse() noexcept;

void MaskAlphablendRowLevel0(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;
void MaskAlphablendCoveredRowLevel0(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;
void MaskAlphablendRowLevel1(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;
void MaskAlphablendCoveredRowLevel1(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;
void MaskAlphablendRowLevel2(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;
void MaskAlphablendCoveredRowLevel2(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;
void MaskAlphablendRowLevel3(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;
void MaskAlphablendCoveredRowLevel3(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;
void MaskAlphablendRowLevel4(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;
void MaskAlphablendCoveredRowLevel4(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept;

} // namespace nu_raster
