/*
 * Checks a block of samples against a magnitude limit and, in the two rewriting functions,
 * replaces the offenders in place. Both rewriters run the read-only test first, so a block already
 * within bounds is not written to and gives false. They differ in one case: an infinity becomes
 * the ceiling in one and 0 in the other.
 */
#include "audio/sample_guard.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The magnitude's bits order like the magnitude, and every infinity or NaN
// lies above every finite value: one integer comparison tells both.
uint32_t MagnitudeBits(float v) noexcept {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return bits & 0x7fffffffu;
}

}  // namespace

bool NuSamplesWithin(const float* x, int32_t n, float limit) noexcept {
    if (x == nullptr || n <= 0)
        return true;
    // Written as a negation so that a NaN limit is refused too, along with every negative one.
    if (!(limit >= 0.0f))
        return false;
    const uint32_t top = MagnitudeBits(limit);
    int32_t i = 0;
    uint32_t out = 0;
#if defined(__SSE2__)
    // SSE2 is part of every x86-64 processor: no level of its own.
    const __m128i mask = _mm_set1_epi32(0x7fffffff);
    const __m128i bound = _mm_set1_epi32(static_cast<int32_t>(top));
    __m128i over = _mm_setzero_si128();
    // The signed comparison works because the mask has cleared the sign bits. Up to seven samples
    // are left for the scalar loop.
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i)), mask);
        const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i + 4)), mask);
        over = _mm_or_si128(over, _mm_or_si128(_mm_cmpgt_epi32(a, bound), _mm_cmpgt_epi32(b, bound)));
    }
    out = static_cast<uint32_t>(_mm_movemask_epi8(over));
#endif
    for (; i < n; ++i)
        out |= MagnitudeBits(x[i]) > top ? 1u : 0u;
    return out == 0;
}

bool NuClampSamples(float* x, int32_t n, float ceiling) noexcept {
    if (x == nullptr || n <= 0 || NuSamplesWithin(x, n, ceiling))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        const float v = x[i];
        // NaN fails both range comparisons and so reaches the self-comparison, which it alone
        // fails.
        if (v > ceiling)
            x[i] = ceiling;
        else if (v < -ceiling)
            x[i] = -ceiling;
        else if (!(v == v))
            x[i] = 0.0f;
    }
    return true;
}

bool NuBoundInputSamples(float* x, int32_t n, float ceiling) noexcept {
    if (x == nullptr || n <= 0 || NuSamplesWithin(x, n, ceiling))
        return false;
    constexpr uint32_t kInfinityBits = 0x7f800000u;
    for (int32_t i = 0; i < n; ++i) {
        const float v = x[i];
        // Comes before the ceiling tests, which would turn an infinity into the full ceiling.
        if (MagnitudeBits(v) >= kInfinityBits)
            x[i] = 0.0f;
        else if (v > ceiling)
            x[i] = ceiling;
        else if (v < -ceiling)
            x[i] = -ceiling;
    }
    return true;
}
