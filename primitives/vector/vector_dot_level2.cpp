// Levels 2 to 4 of the dot product (SSSE3): blocks of sixteen when both
// vectors are on the 16-byte grid, else the twelve-scheme, which reads the
// vector off the grid with aligned loads joined by PALIGNR.
#include <tmmintrin.h>

#include "primitives/vector/vector_dot.h"
#include "primitives/vector/vector_dot_body.h"

namespace {

// Blocks of twelve into P0..P11 while at least 16 products remain. 'off' is
// the vector off the grid by O bytes, 'on' the one on it. Returns the index.
template <int O>
int32_t TwelveBlocks(DotSums& s, const float* on, const float* off, int32_t i, int32_t n)
{
    const uint8_t* a = reinterpret_cast<const uint8_t*>(off + i) - O; // aligned, inside the vector
    __m128i prev = _mm_load_si128(reinterpret_cast<const __m128i*>(a));
    for (; n - i >= 16; i += 12) {
        const __m128i x1 = _mm_load_si128(reinterpret_cast<const __m128i*>(a + 16));
        const __m128i x2 = _mm_load_si128(reinterpret_cast<const __m128i*>(a + 32));
        const __m128i x3 = _mm_load_si128(reinterpret_cast<const __m128i*>(a + 48));
        const __m128 o0 = _mm_castsi128_ps(_mm_alignr_epi8(x1, prev, O));
        const __m128 o1 = _mm_castsi128_ps(_mm_alignr_epi8(x2, x1, O));
        const __m128 o2 = _mm_castsi128_ps(_mm_alignr_epi8(x3, x2, O));
        s.acc[0] = _mm_add_ps(s.acc[0], _mm_mul_ps(_mm_load_ps(on + i), o0));
        s.acc[1] = _mm_add_ps(s.acc[1], _mm_mul_ps(_mm_load_ps(on + i + 4), o1));
        s.acc[2] = _mm_add_ps(s.acc[2], _mm_mul_ps(_mm_load_ps(on + i + 8), o2));
        prev = x3;
        a += 48;
    }
    return i;
}

// p_s..p_s+3 into P0..P3, then blocks of twelve; returns the index.
int32_t TwelveScheme(DotSums& s, const float* first, const float* second, int32_t i, int32_t n)
{
    s.acc[0] = _mm_add_ps(s.acc[0], _mm_mul_ps(_mm_loadu_ps(first + i), _mm_loadu_ps(second + i)));
    i += 4;
    const bool firstOn = VAddr(first + i) % 16 == 0;
    const float* on = firstOn ? first : second;
    const float* off = firstOn ? second : first;
    // Products commute, so which vector is 'on' does not change a sum.
    switch (VAddr(off + i) % 16) {
    case 4: return TwelveBlocks<4>(s, on, off, i, n);
    case 8: return TwelveBlocks<8>(s, on, off, i, n);
    default: return TwelveBlocks<12>(s, on, off, i, n);
    }
}

} // namespace

NuSPStatus NuVectorDotProductLevel2(const float* first, const float* second, int32_t n, float* result)
{
    if (!first || !second || !result)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    if (n <= 15) {
        *result = ShortDot(first, second, n);
        return NuSPStsOk;
    }
    DotSums s;
    int32_t i = 0;
    const bool aAligned = VAddr(first) % 16 == 0, bAligned = VAddr(second) % 16 == 0;
    if (aAligned && bAligned) {
        i = Blocks16<LoadAligned, LoadAligned>(s, first, second, 0, n);
    } else if (VAddr(first) % 4 != 0 || VAddr(second) % 4 != 0) {
        // Every product through the tail.
    } else if (aAligned != bAligned) {
        i = TwelveScheme(s, first, second, 0, n);
    } else {
        while (VAddr(second + i) % 16 != 0)
            AddToP0(s, first, second, i++);
        if (VAddr(first + i) % 16 == 0)
            i = Blocks16<LoadAligned, LoadAligned>(s, first, second, i, n);
        else
            i = TwelveScheme(s, first, second, i, n);
    }
    Tail(s, first, second, i, n);
    *result = Combine(s);
    return NuSPStsOk;
}
