/*
 * Clamps a float vector in place against one level, four lanes at a time where the length allows.
 * A level's entry calls its mode function with the raise mode; that one validates through
 * NuThresholdModeBody and calls the level's kernel, which picks the raising or lowering loop. The
 * helpers sit in an unnamed namespace, so the linker can't merge copies built with different
 * flags.
 */
#pragma once
// Kernel of levels 1 to 4 of the threshold and its level body, included
// once per level so each level has its own copy built with its flags.

#include <xmmintrin.h>

#include "primitives/vector/lane_access.h"
#include "primitives/vector/threshold.h"

namespace {

// Operand order decides the result: with level first, a NaN element would stay. Equal operands
// also yield the second.
template <bool kLower>
inline __m128 NuThresholdLanes(__m128 x, __m128 level)
{
    // maxps/minps return their second operand when the comparison fails, so
    // a NaN element or a NaN level yields the level.
    return kLower ? _mm_min_ps(x, level) : _mm_max_ps(x, level);
}

// Needs n of at least 1, because the head loop stores before it counts.
template <bool kLower>
inline void NuThresholdKernel(const float* levelPtr, float* p, int32_t n)
{
    const __m128 level = _mm_set1_ps(*levelPtr);
    // Testing bits 2 and 3 only lets the loop end for any byte address: one ending in 4 takes
    // three single steps to reach 0, one ending in 5 stops at 1 and uses the unaligned loop.
    while ((NuAddr(p) & 12) != 0) {
        NuStore1F(p, NuThresholdLanes<kLower>(NuLoad1F(p), level));
        ++p;
        if (--n == 0)
            return;
    }
    // Each pass advances 32 bytes, so one alignment test holds for the whole run.
    if (n >= 8) {
        if ((NuAddr(p) & 15) == 0) {
            do {
                const __m128 a = _mm_load_ps(p), b = _mm_load_ps(p + 4);
                _mm_store_ps(p, NuThresholdLanes<kLower>(a, level));
                _mm_store_ps(p + 4, NuThresholdLanes<kLower>(b, level));
                p += 8; n -= 8;
            } while (n >= 8);
        } else {
            do {
                const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
                _mm_storeu_ps(p, NuThresholdLanes<kLower>(a, level));
                _mm_storeu_ps(p + 4, NuThresholdLanes<kLower>(b, level));
                p += 8; n -= 8;
            } while (n >= 8);
        }
    }
    // At most 7 elements remain, taken as 4, 2 and 1, so nothing past the end is written.
    if (n >= 4) {
        _mm_storeu_ps(p, NuThresholdLanes<kLower>(_mm_loadu_ps(p), level));
        p += 4; n -= 4;
    }
    if (n >= 2) {
        NuStore2F(p, NuThresholdLanes<kLower>(NuLoad2F(p), level));
        p += 2; n -= 2;
    }
    if (n >= 1)
        NuStore1F(p, NuThresholdLanes<kLower>(NuLoad1F(p), level));
}

inline void NuThreshold32fInPlace(const float* level, float* srcdst, int32_t len, int32_t clipAbove)
{
    if (clipAbove)
        NuThresholdKernel<true>(level, srcdst, len);
    else
        NuThresholdKernel<false>(level, srcdst, len);
}

// The kernel comes in as a pointer so that one body serves each level's exported function. It gets
// the level by address, hence the local copy.
inline NuSPStatus NuThresholdModeBody(void (*kernel)(const float*, float*, int32_t, int32_t),
                                      float* vector, int32_t n, float level, int32_t mode)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    if (mode != NuThresholdModeRaise && mode != NuThresholdModeLower)
        return NuSPStsBadArg;
    const float local = level;
    kernel(&local, vector, n, mode == NuThresholdModeLower ? 1 : 0);
    return NuSPStsOk;
}

} // namespace

// Expand once per level number in the program, since these functions have external linkage.
#define NU_DEFINE_THRESHOLD_LEVEL(L)                                                                   \
    void NuVectorThreshold32fInPlaceLevel##L(const float* level, float* srcdst, int32_t len,          \
                                             int32_t clipAbove)                                        \
    {                                                                                                  \
        NuThreshold32fInPlace(level, srcdst, len, clipAbove);                                          \
    }                                                                                                  \
    NuSPStatus NuVectorThresholdModeLevel##L(float* vector, int32_t n, float level, int32_t mode)      \
    {                                                                                                  \
        return NuThresholdModeBody(NuVectorThreshold32fInPlaceLevel##L, vector, n, level, mode);       \
    }                                                                                                  \
    NuSPStatus NuVectorThresholdLevel##L(float* vector, int32_t n, float level)                        \
    {                                                                                                  \
        return NuVectorThresholdModeLevel##L(vector, n, level, NuThresholdModeRaise);                  \
    }
