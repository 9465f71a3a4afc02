// Integer-to-float conversion of the generic level: four elements per pass
// in increasing order, then the last one to three one by one.
#include <emmintrin.h>

#include "primitives/vector/int_to_float.h"
#include "primitives/vector/lane_access.h"

// Not for use in place: the first pass writes 16 bytes, which would cover source elements 0 to 7
// when only 0 to 3 have been read.
NuSPStatus NuVectorInt16ToFloatLevel0(const int16_t* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i));
        // Each value is paired with itself and shifted right arithmetically, so the upper copy
        // supplies both value and sign: 0x8000 gives -32768.
        _mm_storeu_ps(destination + i, _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16)));
    }
    for (; i < n; ++i) {
        int16_t x;
        // memcpy accepts a source at an odd address.
        std::memcpy(&x, source + i, sizeof x);
        NuStoreF(destination + i, static_cast<float>(x));
    }
    return NuSPStsOk;
}

NuSPStatus NuVectorInt32ToFloatLevel0(const int32_t* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    int32_t i = 0;
    // Each load finishes before the store to the same index, which lets source and destination be
    // the same array.
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(destination + i,
                      _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i))));
    for (; i < n; ++i) {
        int32_t x;
        std::memcpy(&x, source + i, sizeof x);
        NuStoreF(destination + i, static_cast<float>(x));
    }
    return NuSPStsOk;
}
