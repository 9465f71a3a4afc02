// Single-level threshold kernels (SSE3, shared by levels 1 to 4).
#include "primitives/vector/threshold_single.h"

#include "primitives/vector/periphery_pass.h"

namespace {

// minps/maxps return their second operand when the comparison fails, which
// is exactly "x if x < L (x > L), else L".
template <bool kLower>
struct NuThr32f : NuPassShape<4, 8> {
    static constexpr bool kSrc8 = true;
    static constexpr NuPassLoad kOtherLoad = NuPassLoad::Lddqu;
    __m128 level;
    __m128i operator()(__m128i x) const
    {
        const __m128 v = _mm_castsi128_ps(x);
        return _mm_castps_si128(kLower ? _mm_min_ps(v, level) : _mm_max_ps(v, level));
    }
};

template <bool kLower, int kBlock>
struct NuThr64f : NuPassShape<8, kBlock> {
    __m128d level;
    __m128i operator()(__m128i x) const
    {
        const __m128d v = _mm_castsi128_pd(x);
        return _mm_castpd_si128(kLower ? _mm_min_pd(v, level) : _mm_max_pd(v, level));
    }
};

template <bool kLower>
struct NuThr16s : NuPassShape<2, 8> {
    static constexpr NuPassLoad kOtherLoad = NuPassLoad::Lddqu;
    __m128i level;
    __m128i operator()(__m128i x) const { return kLower ? _mm_min_epi16(x, level) : _mm_max_epi16(x, level); }
};

// Signed compare and select; SSE2 has no 32-bit minimum or maximum.
template <bool kLower, bool kSrc8Split, NuPassWrite kWriteMode>
struct NuThr32s : NuPassShape<4, 8> {
    static constexpr bool kSrc8 = kSrc8Split;
    static constexpr NuPassLoad kOtherLoad = NuPassLoad::Lddqu;
    static constexpr NuPassWrite kWrite = kWriteMode;
    __m128i level;
    __m128i operator()(__m128i x) const
    {
        const __m128i replace = kLower ? _mm_cmpgt_epi32(x, level) : _mm_cmplt_epi32(x, level);
        return NuPassSelect(replace, level, x);
    }
};

} // namespace

void NuVectorThreshold32f(const float* level, const float* src, float* dst, int32_t len, int32_t clipAbove)
{
    const __m128 l = _mm_set1_ps(*level);
    if (clipAbove) {
        NuThr32f<true> k;
        k.level = l;
        NuPassRun(k, src, dst, len);
    } else {
        NuThr32f<false> k;
        k.level = l;
        NuPassRun(k, src, dst, len);
    }
}

void NuVectorThreshold64f(const double* level, const double* src, double* dst, int32_t len, int32_t clipAbove)
{
    const __m128d l = _mm_set1_pd(*level);
    if (clipAbove) {
        NuThr64f<true, 2> k;
        k.level = l;
        NuPassRun(k, src, dst, len);
    } else {
        NuThr64f<false, 2> k;
        k.level = l;
        NuPassRun(k, src, dst, len);
    }
}

void NuVectorThreshold64fInPlace(const double* level, double* srcdst, int32_t len, int32_t clipAbove)
{
    const __m128d l = _mm_set1_pd(*level);
    if (clipAbove) {
        NuThr64f<true, 4> k;
        k.level = l;
        NuPassRun(k, srcdst, srcdst, len);
    } else {
        NuThr64f<false, 4> k;
        k.level = l;
        NuPassRun(k, srcdst, srcdst, len);
    }
}

void NuVectorThreshold16s(int32_t level, const int16_t* src, int16_t* dst, int32_t len, int32_t clipAbove)
{
    const __m128i l = _mm_set1_epi16(static_cast<int16_t>(level));
    if (clipAbove) {
        NuThr16s<true> k;
        k.level = l;
        NuPassRun(k, src, dst, len);
    } else {
        NuThr16s<false> k;
        k.level = l;
        NuPassRun(k, src, dst, len);
    }
}

void NuVectorThresholdRaiseBelow32sInPlace(int32_t* srcdst, int32_t len, int32_t level)
{
    NuThr32s<false, false, NuPassWrite::BodyIfChanged> k;
    k.level = _mm_set1_epi32(level);
    NuPassRun(k, srcdst, srcdst, len);
}

void NuVectorThresholdRaiseBelow32s(const int32_t* src, int32_t* dst, int32_t len, int32_t level)
{
    NuThr32s<false, false, NuPassWrite::Always> k;
    k.level = _mm_set1_epi32(level);
    NuPassRun(k, src, dst, len);
}

void NuVectorThresholdClipAbove32sInPlace(int32_t* srcdst, int32_t len, int32_t level)
{
    NuThr32s<true, false, NuPassWrite::IfChanged> k;
    k.level = _mm_set1_epi32(level);
    NuPassRun(k, srcdst, srcdst, len);
}

void NuVectorThresholdClipAbove32s(const int32_t* src, int32_t* dst, int32_t len, int32_t level)
{
    NuThr32s<true, true, NuPassWrite::Always> k;
    k.level = _mm_set1_epi32(level);
    NuPassRun(k, src, dst, len);
}
