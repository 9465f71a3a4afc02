/*
 * Computes float square roots by a method fixed at compile time: a corrected reciprocal-root
 * estimate, the square-root instruction, or the bare estimate times x. NuSqrtKernel works on
 * blocks in groups of four lanes, and each lane function returns its results with a mask of lanes
 * it cannot serve. One masked lane sends the whole block to NuSqrtElement, which also takes the
 * tail and alone reports a domain status. NuSqrtElementKernel uses no lanes and runs the corrected
 * method throughout.
 */
#pragma once
// Square root kernels, included once per level file.

#include <emmintrin.h>

#include "primitives/vmath/vector_sqrt.h"

namespace {

constexpr uint32_t kSqrtC1 = 0xBF000000; // -1/2, 3/8, -5/16: (1 + e)^(-1/2)
constexpr uint32_t kSqrtC2 = 0x3EC00000;
constexpr uint32_t kSqrtC3 = 0xBEA00000;
constexpr uint32_t kSqrtSplitMask = 0xFFFF8000; // 9 significant bits
constexpr uint32_t kSqrtSignMask = 0x80000000;
constexpr uint32_t kSqrtAbsMask = 0x7FFFFFFF;
constexpr int32_t kSqrtLimit = 0x7F7FFFFF;
constexpr uint32_t kSqrtScaleUp = 0x4C800000;   // 2^26
constexpr uint32_t kSqrtScaleDown = 0x39000000; // 2^-13
constexpr uint32_t kSqrtNaN = 0xFFC00000;

inline float NuSqrtEstimate(float x) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x))); }

inline float NuSqrtSplit(float v) { return NuVMathFloat(NuVMathBits(v) & kSqrtSplitMask); }

// Corrected estimate of a positive normal x (the large parts xh*y and y*y
// are exact).
inline float NuSqrtCorrected(float x, float scale)
{
    // Cutting y and xh to 9 bits keeps xh*y and y*y within 18 bits, which a float's 24 can hold.
    const float y = NuSqrtSplit(NuSqrtEstimate(x));
    const float xh = NuSqrtSplit(x);
    const float xl = x - xh;
    const float y2 = y * y;
    const float t = xh * y2 - 1.0f;
    const float u = y2 * xl;
    // e is x*y*y - 1, so the root is x*y*(1 + e)^(-1/2). With x = 4 and y = 0.4990234375, e is
    // about -0.0039 and the correction lifts xh*y = 1.99609375 to 2.
    const float e = u + t;
    const float p = (NuVMathFloat(kSqrtC3) * e + NuVMathFloat(kSqrtC2)) * e + NuVMathFloat(kSqrtC1);
    // The exact xh*y is added last, after the small terms are combined. NuSqrtCorrectedLanes must
    // keep the same order for both paths to round alike.
    return ((((p * e) * y) * x + xl * y) + xh * y) * scale;
}

enum class NuSqrtMethod { Corrected, Hardware, Estimate };

template <NuSqrtMethod Method>
inline float NuSqrtOf(float x, float scale)
{
    if (Method == NuSqrtMethod::Corrected)
        return NuSqrtCorrected(x, scale);
    if (Method == NuSqrtMethod::Hardware)
        return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x))); // subnormals taken as they are
    return (NuSqrtEstimate(x) * x) * scale;
}

// The element routine of each method: special arguments first, then the
// method on a positive normal (or scaled subnormal) argument.
template <NuSqrtMethod Method>
inline void NuSqrtElement(const float* src, float* dst, int32_t i, int32_t& status)
{
    const uint32_t b = NuVMathLoadBits(src + i);
    float x = NuVMathFloat(b);
    float scale = 1.0f;
    if (!NuVMathIsPositiveNormal(b)) {
        const uint32_t ab = b & kSqrtAbsMask;
        if (ab == 0 || b == 0x7F800000u) {
            NuVMathStoreBits(dst + i, b);
            return;
        }
        if (ab == 0x7F800000u) {
            NuVMathStoreBits(dst + i, kSqrtNaN);
            status = NuSPStsDomain;
            return;
        }
        // Tested before the sign, so a NaN with its sign bit set passes through without a domain
        // status.
        if (ab > 0x7F800000u) {
            NuVMathStore(dst + i, x * NuVMathOpaque(1.0f)); // NaN made quiet
            return;
        }
        if (b & kSqrtSignMask) {
            NuVMathStoreBits(dst + i, kSqrtNaN);
            status = NuSPStsDomain;
            return;
        }
        // The estimate instruction treats a subnormal as zero, so x is raised first: 2^-148
        // becomes 2^-122, its root 2^-61 is scaled by 2^-13, giving 2^-74.
        if (Method != NuSqrtMethod::Hardware) {
            x = x * NuVMathFloat(kSqrtScaleUp);
            scale = NuVMathFloat(kSqrtScaleDown);
        }
    }
    NuVMathStore(dst + i, NuSqrtOf<Method>(x, scale));
}

// Four lanes; special is set for a lane the block path cannot serve.
inline __m128 NuSqrtEstimateLanes(__m128 x)
{
    // The estimate of zero is infinite; clearing it makes the product zero and keeps zeros in the
    // block path. Subnormals are not masked, and their infinite estimate marks the lane special.
    const __m128 zero = _mm_cmpeq_ps(x, _mm_setzero_ps());
    return _mm_andnot_ps(zero, _mm_rsqrt_ps(x));
}

inline __m128 NuSqrtSpecial(__m128 v)
{
    // Callers pass the product, not the argument: there infinities, NaNs, subnormals and nonzero
    // negatives have all become infinity or NaN. With the sign bit cleared, a signed compare
    // orders the bits correctly.
    const __m128i mag = _mm_and_si128(_mm_castps_si128(v), _mm_set1_epi32(int32_t(kSqrtAbsMask)));
    return _mm_castsi128_ps(_mm_cmpgt_epi32(mag, _mm_set1_epi32(kSqrtLimit)));
}

inline __m128 NuSqrtCorrectedLanes(__m128 x, __m128& special)
{
    const __m128 split = _mm_castsi128_ps(_mm_set1_epi32(int32_t(kSqrtSplitMask)));
    const __m128 y = _mm_and_ps(NuSqrtEstimateLanes(x), split);
    const __m128 sg = _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(int32_t(kSqrtSignMask))));
    const __m128 xh = _mm_and_ps(x, split);
    const __m128 xl = _mm_sub_ps(x, xh);
    const __m128 hy = _mm_mul_ps(xh, y);
    const __m128 y2 = _mm_mul_ps(y, y);
    const __m128 t = _mm_sub_ps(_mm_mul_ps(xh, y2), _mm_set1_ps(1.0f));
    const __m128 u = _mm_mul_ps(y2, xl);
    const __m128 e = _mm_add_ps(u, t);
    special = NuSqrtSpecial(hy);
    __m128 p = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(NuVMathFloat(kSqrtC3)), e), _mm_set1_ps(NuVMathFloat(kSqrtC2)));
    p = _mm_add_ps(_mm_mul_ps(p, e), _mm_set1_ps(NuVMathFloat(kSqrtC1)));
    const __m128 r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(e, p), y), x), _mm_mul_ps(xl, y)), hy);
    // For -0 the sum comes out as +0, so the sign is put back; other negative lanes are already
    // special.
    return _mm_or_ps(r, sg);
}

inline __m128 NuSqrtEstimateTimesLanes(__m128 x, __m128& special)
{
    const __m128 r = _mm_mul_ps(NuSqrtEstimateLanes(x), x);
    special = NuSqrtSpecial(r);
    return r;
}

// Hardware lanes: every argument must be positive normal.
inline __m128 NuSqrtHardwareLanes(__m128 x, __m128& special)
{
    // Flipping the top bit turns the signed compare into an unsigned range test. 1.0 gives
    // 0xBF000000 and passes; zero wraps to 0x7F800000 and is special, so here zeros do leave the
    // block path.
    const __m128i shifted = _mm_xor_si128(_mm_sub_epi32(_mm_castps_si128(x), _mm_set1_epi32(0x00800000)),
                                          _mm_set1_epi32(int32_t(0x80000000u)));
    special = _mm_castsi128_ps(_mm_cmpgt_epi32(shifted, _mm_set1_epi32(int32_t(0xFEFFFFFFu))));
    return _mm_sqrt_ps(x);
}

template <NuSqrtMethod Method>
inline __m128 NuSqrtLanes(__m128 x, __m128& special)
{
    if (Method == NuSqrtMethod::Corrected)
        return NuSqrtCorrectedLanes(x, special);
    if (Method == NuSqrtMethod::Hardware)
        return NuSqrtHardwareLanes(x, special);
    return NuSqrtEstimateTimesLanes(x, special);
}

// Level 0: every element through the element routine.
inline NuSPStatus NuSqrtElementKernel(const float* src, float* dst, int32_t len)
{
    if (!dst || !src)
        return NuSPStsNullPtr;
    if (len < 1)
        return NuSPStsSizeErr;
    NuVMathFPControl fp;
    int32_t status = NuSPStsOk;
    for (int32_t i = 0; i < len; ++i)
        NuSqrtElement<NuSqrtMethod::Corrected>(src, dst, i, status);
    return NuSPStatus(status);
}

template <NuSqrtMethod Method, int Block>
inline NuSPStatus NuSqrtKernel(const float* src, float* dst, int32_t len)
{
    static_assert(Block == 4 || Block == 8, "blocks are one or two groups of four");
    if (!dst || !src)
        return NuSPStsNullPtr;
    if (len < 1)
        return NuSPStsSizeErr;
    constexpr int kGroups = Block / 4;
    // Denormals-are-zero must be off before the lanes run, or the zero mask would also catch
    // subnormals and return zero for them.
    NuVMathFPControl fp;
    int32_t status = NuSPStsOk;
    // With len 19 and Block 8, whole is 16 and elements 16 to 18 go through the element routine.
    const int32_t whole = len - len % Block;
    int32_t i = 0;
    for (; i < whole; i += Block) {
        __m128 r[kGroups];
        __m128 special = _mm_setzero_ps();
        for (int g = 0; g < kGroups; ++g) {
            __m128 s;
            r[g] = NuSqrtLanes<Method>(_mm_loadu_ps(src + i + 4 * g), s);
            special = _mm_or_ps(special, s);
        }
        // Nothing is stored before this test, so with dst equal to src the element routine still
        // reads the original arguments.
        if (_mm_movemask_ps(special) == 0) {
            for (int g = 0; g < kGroups; ++g)
                _mm_storeu_ps(dst + i + 4 * g, r[g]);
        } else {
            for (int32_t m = i; m < i + Block; ++m)
                NuSqrtElement<Method>(src, dst, m, status);
        }
    }
    for (; i < len; ++i)
        NuSqrtElement<Method>(src, dst, i, status);
    return NuSPStatus(status);
}

} // namespace
