// Threshold of the generic level: the level is the first operand of each
// comparison, so NaN elements and a NaN level leave the vector as it was.
#include <xmmintrin.h>

#include "primitives/vector/lane_access.h"
#include "primitives/vector/threshold.h"

namespace {

template <bool kLower>
inline __m128 NuLevelFirst(__m128 level, __m128 x)
{
    // The SSE minimum and maximum return their second operand when either input is NaN or both are
    // zeros, so swapping the arguments would turn a NaN element into the level.
    return kLower ? _mm_min_ps(level, x) : _mm_max_ps(level, x);
}

template <bool kLower>
void NuThresholdGeneric(float* p, int32_t n, float levelValue)
{
    const __m128 level = _mm_set1_ps(levelValue);
    // Steps of 4 bytes can reach a 16-byte boundary only from an address divisible by 4; any other
    // address goes straight to the single-element loop at the end. An address ending in hex 8
    // takes two single steps first.
    if ((NuAddr(p) & 3) == 0) {
        while (n > 0 && (NuAddr(p) & 15) != 0) {
            NuStore1F(p, NuLevelFirst<kLower>(level, NuLoad1F(p)));
            ++p;
            --n;
        }
        while (n >= 8) {
            _mm_store_ps(p, NuLevelFirst<kLower>(level, _mm_load_ps(p)));
            _mm_store_ps(p + 4, NuLevelFirst<kLower>(level, _mm_load_ps(p + 4)));
            p += 8;
            n -= 8;
        }
    }
    for (; n > 0; --n, ++p)
        NuStore1F(p, NuLevelFirst<kLower>(level, NuLoad1F(p)));
}

} // namespace

NuSPStatus NuVectorThresholdModeLevel0(float* vector, int32_t n, float level, int32_t mode)
{
    // The first failing check decides the status: a null vector with n = 0 gives NuSPStsNullPtr.
    // Every error return happens before anything is written.
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    if (mode == NuThresholdModeRaise)
        NuThresholdGeneric<false>(vector, n, level);
    else if (mode == NuThresholdModeLower)
        NuThresholdGeneric<true>(vector, n, level);
    else
        return NuSPStsBadArg;
    return NuSPStsOk;
}

NuSPStatus NuVectorThresholdLevel0(float* vector, int32_t n, float level)
{
    return NuVectorThresholdModeLevel0(vector, n, level, NuThresholdModeRaise);
}
