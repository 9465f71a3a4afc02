// Two-sided threshold kernels (SSE3, shared by levels 1 to 4).
#include "primitives/vector/threshold_outside.h"

#include "primitives/vector/periphery_pass.h"

namespace {

// (below AND valueLow) OR (above AND NOT below AND valueHigh) OR (x AND NOT
// either). For ordered levels the two masks never overlap; clearing the
// upper one under the lower keeps "below first" for crossed levels too.
inline __m128i NuOutsideBlend(__m128i x, __m128i below, __m128i above, __m128i low, __m128i high)
{
    // With levelLow 10 and levelHigh 0, x = 5 sets both masks. Without this step the result would
    // be the bitwise OR of valueLow and valueHigh, which is neither value.
    above = _mm_andnot_si128(below, above);
    const __m128i either = _mm_or_si128(below, above);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(below, low), _mm_and_si128(above, high)),
                        _mm_andnot_si128(either, x));
}

// Base of every kernel here. The fields hold raw bits, also for float and double, so that one
// integer blend serves all element types. They have no defaults: a NuSet function must fill them
// before the kernel runs.
struct NuOutsideValues {
    __m128i levelLow, valueLow, levelHigh, valueHigh;
};

template <int kBlock>
struct NuOut32f : NuPassShape<4, kBlock>, NuOutsideValues {
    __m128i operator()(__m128i x) const
    {
        const __m128 v = _mm_castsi128_ps(x);
        // The negated comparison is also true for unordered operands, so a NaN levelLow sends
        // every element to valueLow. A NaN levelHigh makes the ordered comparison below false, and
        // nothing counts as above.
        const __m128 below = _mm_cmpnle_ps(_mm_castsi128_ps(levelLow), v);
        const __m128 above = _mm_cmplt_ps(_mm_castsi128_ps(levelHigh), v);
        return NuOutsideBlend(x, _mm_castps_si128(below), _mm_castps_si128(above), valueLow, valueHigh);
    }
};

struct NuOut64f : NuPassShape<8, 2>, NuOutsideValues {
    __m128i operator()(__m128i x) const
    {
        const __m128d v = _mm_castsi128_pd(x);
        // Same predicates as in NuOut32f. Each comparison gives a 64-bit lane of all ones or all
        // zeros, which is why the bitwise blend can pick whole doubles.
        const __m128d below = _mm_cmpnle_pd(_mm_castsi128_pd(levelLow), v);
        const __m128d above = _mm_cmplt_pd(_mm_castsi128_pd(levelHigh), v);
        return NuOutsideBlend(x, _mm_castpd_si128(below), _mm_castpd_si128(above), valueLow, valueHigh);
    }
};

template <NuPassLoad kOther>
struct NuOut16s : NuPassShape<2, 8>, NuOutsideValues {
    // Passes the load kind chosen by the entry point on to the pass: Unaligned for the in-place
    // function, Lddqu for source to destination. It does not affect the values computed.
    static constexpr NuPassLoad kOtherLoad = kOther;
    __m128i operator()(__m128i x) const
    {
        // Both comparisons are strict and signed. With levels -5 and 5, x = -6 gets valueLow, 6
        // gets valueHigh, and -5 and 5 themselves stay.
        const __m128i below = _mm_cmplt_epi16(x, levelLow);
        const __m128i above = _mm_cmpgt_epi16(x, levelHigh);
        return NuOutsideBlend(x, below, above, valueLow, valueHigh);
    }
};

struct NuOut32sInPlace : NuPassShape<4, 4>, NuOutsideValues {
    // The header promises that this in-place form writes back only what changes. No other kernel
    // here sets kWrite, so dropping this line would silently break that promise.
    static constexpr NuPassWrite kWrite = NuPassWrite::IfChanged;
    __m128i operator()(__m128i x) const
    {
        const __m128i below = _mm_cmplt_epi32(x, levelLow);
        const __m128i above = _mm_cmpgt_epi32(x, levelHigh);
        return NuOutsideBlend(x, below, above, valueLow, valueHigh);
    }
};

// The kept lanes here come from x minus the combined mask with unsigned
// 16-bit saturation: an all-ones 32-bit lane clears both halves.
struct NuOut32s : NuPassShape<4, 8>, NuOutsideValues {
    static constexpr NuPassLoad kOtherLoad = NuPassLoad::Lddqu;
    __m128i operator()(__m128i x) const
    {
        const __m128i below = _mm_cmplt_epi32(x, levelLow);
        // Below is removed from above here because this kernel does not go through NuOutsideBlend.
        // The OR of the two value terms needs masks that never overlap.
        const __m128i above = _mm_andnot_si128(below, _mm_cmpgt_epi32(x, levelHigh));
        const __m128i either = _mm_or_si128(below, above);
        // For x = 70000 the 16-bit halves are 0x0001 and 0x1170. Minus 0xFFFF both saturate to 0,
        // and minus 0 both stay, so the OR sees either nothing or the whole of x.
        return _mm_or_si128(_mm_or_si128(_mm_and_si128(below, valueLow), _mm_and_si128(above, valueHigh)),
                            _mm_subs_epu16(x, either));
    }
};

// K can be any kernel derived from NuOutsideValues. All four parameters share one type, so a
// swapped pair would still compile; keep the order level, value, level, value.
template <class K>
inline void NuSetFloat(K& k, const float* ll, const float* vl, const float* lh, const float* vh)
{
    k.levelLow = NuPassBroadcast32(ll);
    k.valueLow = NuPassBroadcast32(vl);
    k.levelHigh = NuPassBroadcast32(lh);
    k.valueHigh = NuPassBroadcast32(vh);
}

// All four doubles are read into the kernel before the pass starts, so later writes to the
// destination cannot change the levels or values in use.
template <class K>
inline void NuSetDouble(K& k, const double* ll, const double* vl, const double* lh, const double* vh)
{
    k.levelLow = NuPassBroadcast64(ll);
    k.valueLow = NuPassBroadcast64(vl);
    k.levelHigh = NuPassBroadcast64(lh);
    k.valueHigh = NuPassBroadcast64(vh);
}

// The cast keeps the low 16 bits and reads them as signed: an argument of 40000 becomes -25536 in
// every lane.
template <class K>
inline void NuSet16(K& k, int32_t ll, int32_t vl, int32_t lh, int32_t vh)
{
    k.levelLow = _mm_set1_epi16(static_cast<int16_t>(ll));
    k.valueLow = _mm_set1_epi16(static_cast<int16_t>(vl));
    k.levelHigh = _mm_set1_epi16(static_cast<int16_t>(lh));
    k.valueHigh = _mm_set1_epi16(static_cast<int16_t>(vh));
}

// Unlike NuSet16, this uses all 32 bits of each argument, so nothing is narrowed.
template <class K>
inline void NuSet32(K& k, int32_t ll, int32_t vl, int32_t lh, int32_t vh)
{
    k.levelLow = _mm_set1_epi32(ll);
    k.valueLow = _mm_set1_epi32(vl);
    k.levelHigh = _mm_set1_epi32(lh);
    k.valueHigh = _mm_set1_epi32(vh);
}

} // namespace

void NuVectorThresholdReplaceOutside32fInPlace(float* srcdst, int32_t len, const float* levelLow,
                                               const float* valueLow, const float* levelHigh,
                                               const float* valueHigh)
{
    // In-place form: the same kernel as the two-buffer function, with one pointer passed as both
    // source and destination.
    NuOut32f<4> k;
    NuSetFloat(k, levelLow, valueLow, levelHigh, valueHigh);
    NuPassRun(k, srcdst, srcdst, len);
}

void NuVectorThresholdReplaceOutside32f(const float* src, float* dst, int32_t len, const float* levelLow,
                                        const float* valueLow, const float* levelHigh, const float* valueHigh)
{
    NuOut32f<4> k;
    NuSetFloat(k, levelLow, valueLow, levelHigh, valueHigh);
    NuPassRun(k, src, dst, len);
}

void NuVectorThresholdReplaceOutside64fInPlace(double* srcdst, int32_t len, const double* levelLow,
                                               const double* valueLow, const double* levelHigh,
                                               const double* valueHigh)
{
    // The kernel is local and filled anew on each call, so calls share no state.
    NuOut64f k;
    NuSetDouble(k, levelLow, valueLow, levelHigh, valueHigh);
    NuPassRun(k, srcdst, srcdst, len);
}

void NuVectorThresholdReplaceOutside64f(const double* src, double* dst, int32_t len, const double* levelLow,
                                        const double* valueLow, const double* levelHigh, const double* valueHigh)
{
    NuOut64f k;
    NuSetDouble(k, levelLow, valueLow, levelHigh, valueHigh);
    NuPassRun(k, src, dst, len);
}

void NuVectorThresholdReplaceOutside16sInPlace(int16_t* srcdst, int32_t len, int32_t levelLow, int32_t valueLow,
                                               int32_t levelHigh, int32_t valueHigh)
{
    NuOut16s<NuPassLoad::Unaligned> k;
    NuSet16(k, levelLow, valueLow, levelHigh, valueHigh);
    NuPassRun(k, srcdst, srcdst, len);
}

void NuVectorThresholdReplaceOutside16s(const int16_t* src, int16_t* dst, int32_t len, int32_t levelLow,
                                        int32_t valueLow, int32_t levelHigh, int32_t valueHigh)
{
    NuOut16s<NuPassLoad::Lddqu> k;
    NuSet16(k, levelLow, valueLow, levelHigh, valueHigh);
    NuPassRun(k, src, dst, len);
}

void NuVectorThresholdReplaceOutside32sInPlace(int32_t* srcdst, int32_t len, int32_t levelLow, int32_t valueLow,
                                               int32_t levelHigh, int32_t valueHigh)
{
    // Gives the same element values as NuOut32s; the difference lies in how the pass loads and
    // writes.
    NuOut32sInPlace k;
    NuSet32(k, levelLow, valueLow, levelHigh, valueHigh);
    NuPassRun(k, srcdst, srcdst, len);
}

void NuVectorThresholdReplaceOutside32s(const int32_t* src, int32_t* dst, int32_t len, int32_t levelLow,
                                        int32_t valueLow, int32_t levelHigh, int32_t valueHigh)
{
    // This kernel does not request IfChanged, so a caller that passes the same buffer twice gets
    // the right values but not the write-only-on-change behaviour of the in-place function.
    NuOut32s k;
    NuSet32(k, levelLow, valueLow, levelHigh, valueHigh);
    NuPassRun(k, src, dst, len);
}
