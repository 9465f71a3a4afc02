#pragma once
// The row kernels of the alpha-mask family, one set per processor level: a
// colour alpha-blended through rows of coverage bytes. Level 0 is the plain
// per-pixel form; every other level gives its bytes exactly.

#include <cstdint>

namespace nu_raster {

// rows rows of n pixels from d (rows dStride pixels apart) blended with
// colour (a pixel word: blue, green, red, alpha from the low byte) at the
// coverage bytes (rows cStride bytes apart); each pixel keeps its alpha. The
// covered form leaves the pixels of coverage 0 as they are, as a run list
// does.
using MaskAlphablendRowsFn = void(uint32_t* d, int64_t dStride, const uint8_t* coverage, int32_t cStride, int32_t n,
                                  int32_t rows, uint32_t colour) noexcept;

struct MaskRowKernels {
    MaskAlphablendRowsFn* alphablendRows;
    MaskAlphablendRowsFn* alphablendCoveredRows;
};

// The kernels of a level 0..4 (others give level 0), and those of the
// processor level in force.
const MaskRowKernels& MaskRowsOfLevel(int32_t level) noexcept;
const MaskRowKernels& MaskRowsInUse() noexcept;

#define NU_MASK_ROW_ENTRIES(level)                                                                            \
    void MaskAlphablendRowsLevel##level(uint32_t* d, int64_t dStride, const uint8_t* coverage, int32_t cStride, \
                                        int32_t n, int32_t rows, uint32_t colour) noexcept;                     \
    void MaskAlphablendCoveredRowsLevel##level(uint32_t* d, int64_t dStride, const uint8_t* coverage,           \
                                               int32_t cStride, int32_t n, int32_t rows, uint32_t colour) noexcept;
NU_MASK_ROW_ENTRIES(0)
NU_MASK_ROW_ENTRIES(1)
NU_MASK_ROW_ENTRIES(2)
NU_MASK_ROW_ENTRIES(3)
NU_MASK_ROW_ENTRIES(4)
#undef NU_MASK_ROW_ENTRIES

} // namespace nu_raster
