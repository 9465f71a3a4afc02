#pragma once
// Eight-way decimated complex FFT kernels of levels 2 and 3 (no driver
// calls them). A transform of N = 8n points: two sub-transform calls (the
// second with the input advanced by four points and the output by 4n
// points) write the n-point transforms of the sub-sequences x[8t + q] as
// eight quad-split regions; a combine call joins them into the N-point
// transform in natural order. Level 3's members are level 2's code.

#include <cstdint>

#define NU_FFT_EIGHT_WAY_SET(L)                                                                                    \
    void NuFFTSubTransformsForwardLevel##L(const float* src, float* dst, uint64_t n, const float* twiddleTable,   \
                                           const int32_t* bitReverseTable, void* work);                           \
    void NuFFTSubTransformsInverseLevel##L(const float* src, float* dst, uint64_t n, const float* twiddleTable,   \
                                           const int32_t* bitReverseTable, void* work);                           \
    void NuFFTSubTransformsSplitForwardLevel##L(const float* srcRe, const float* srcIm, float* dst, uint64_t n,   \
                                                const float* twiddleTable, const int32_t* bitReverseTable);       \
    void NuFFTSubTransformsSplitInverseLevel##L(const float* srcRe, const float* srcIm, float* dst, uint64_t n,   \
                                                const float* twiddleTable, const int32_t* bitReverseTable);       \
    void NuFFTRadix8CombineForwardLevel##L(const float* src, float* dst, uint64_t n, int64_t count,               \
                                           const float* twiddleTable);                                            \
    void NuFFTRadix8CombineInverseLevel##L(const float* src, float* dst, uint64_t n, int64_t count,               \
                                           const float* twiddleTable);                                            \
    void NuFFTRadix8CombineSplitForwardLevel##L(const float* src, float* dstRe, float* dstIm, uint64_t n,         \
                                                int32_t count, const float* twiddleTable);                        \
    void NuFFTRadix8CombineSplitInverseLevel##L(const float* src, float* dstRe, float* dstIm, uint64_t n,         \
                                                int32_t count, const float* twiddleTable);
NU_FFT_EIGHT_WAY_SET(2)
NU_FFT_EIGHT_WAY_SET(3)
#undef NU_FFT_EIGHT_WAY_SET
