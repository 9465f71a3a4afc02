#pragma once
// The row kernels of the stretch families, one set per processor level:
// the bilinear samples of one destination row, and the blit of a row of
// samples through the alpha-blend and copy operations. Level 0 is the plain
// per-pixel form; every other level gives its bytes exactly.

#include <cstdint>

namespace nu_raster {

// Samples k0 .. k0 + n - 1 of a scaled axis (position s0 + k * step,
// clamped to the source) on source row position py, 0 <= py <= height - 1.
using StretchSampleRowFn = void(const uint32_t* pixels, int32_t width, int32_t height, float py, float s0,
                                float step, int32_t k0, int32_t n, uint32_t* out) noexcept;
// For a source at least 2 x 2: the horizontal blends of samples k0 ..
// k0 + n - 1 along one source row, and the vertical blend of two such rows
// with the row weight wy (the sample is the vertical blend of the
// horizontal blends of its two source rows).
using StretchHorizontalRowFn = void(const uint32_t* row, int32_t width, float s0, float step, int32_t k0, int32_t n,
                                    uint32_t* out) noexcept;
using StretchVerticalRowFn = void(const uint32_t* upper, const uint32_t* lower, uint32_t wy, int32_t n,
                                  uint32_t* out) noexcept;
// Blits n samples onto d with global alpha g.
using StretchWriteRowFn = void(uint32_t* d, const uint32_t* samples, int32_t n, uint32_t g) noexcept;

struct StretchRowKernels {
    StretchSampleRowFn* sampleRow;
    StretchHorizontalRowFn* horizontalRow;
    StretchVerticalRowFn* verticalRow;
    StretchWriteRowFn* alphablendRow;
    StretchWriteRowFn* copyRow;
};

// The kernels of a level 0..4 (others give level 0), and those of the
// processor level in force.
const StretchRowKernels& StretchRowsOfLevel(int32_t level) noexcept;
const StretchRowKernels& StretchRowsInUse() noexcept;

#define NU_STRETCH_ROW_ENTRIES(level)                                                                           \
    void StretchSampleRowLevel##level(const uint32_t* pixels, int32_t width, int32_t height, float py, float s0, \
                                      float step, int32_t k0, int32_t n, uint32_t* out) noexcept;               \
    void StretchHorizontalRowLevel##level(const uint32_t* row, int32_t width, float s0, float step, int32_t k0,    \
                                          int32_t n, uint32_t* out) noexcept;                                     \
    void StretchVerticalRowLevel##level(const uint32_t* upper, const uint32_t* lower, uint32_t wy, int32_t n,      \
                                        uint32_t* out) noexcept;                                                  \
    void StretchAlphablendRowLevel##level(uint32_t* d, const uint32_t* samples, int32_t n, uint32_t g) noexcept; \
    void StretchCopyRowLevel##level(uint32_t* d, const uint32_t* samples, int32_t n, uint32_t g) noexcept;
NU_STRETCH_ROW_ENTRIES(0)
NU_STRETCH_ROW_ENTRIES(1)
NU_STRETCH_ROW_ENTRIES(2)
NU_STRETCH_ROW_ENTRIES(3)
NU_STRETCH_ROW_ENTRIES(4)
#undef NU_STRETCH_ROW_ENTRIES

} // namespace nu_raster
