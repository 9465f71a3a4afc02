// Level 4 (AVX) of the IIR filters.
#include <immintrin.h>

#include "primitives/iir/iir_filter.h"
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_fill.h"

namespace {

// Same role as at the other levels, but DirectOrder2Block is only declared here. Its body comes
// later in the file, after the two level 4 functions it calls, in a reopened anonymous namespace
// that is still the same namespace.
struct Ops {
    static constexpr int kLevel = 4;
    static NuSPStatus Copy(const float* s, float* d, int32_t n) { return NuVectorCopyLevel4(s, d, n); }
    static NuSPStatus Zero(float* d, int32_t n) { return NuVectorZeroLevel1(d, n); }
    static void Gain(const float* s, float g, float* d, int32_t n) { NuIIRGainKernelLevel4(s, g, d, n); }
    static void SectionDF1(const float* s, float* d, int32_t n, const float* taps, float* memory)
    {
        NuIIRSectionDF1Level4(s, d, n, taps, memory);
    }
    static bool DirectOrder2Block(const float* source, float* destination, int32_t n, NuIIRState* state);
};

#include "primitives/iir/iir_kernels_body.h"
#include "primitives/iir/iir_filter_body.h"

} // namespace

// Takes the input by value, so output may point at the sample it came from. The result code is
// NuSPStsOk on both paths, as nothing is checked.
NuSPStatus NuIIRFilterSampleDirectFloatScalarLevel4(float input, float* output, NuIIRState* state)
{
    const int32_t n = state->Order;
    const float* taps = state->Taps;
    if (n == 0) {
        *output = input * taps[0];
        return NuSPStsOk;
    }
    float* d = state->DelayLine;
    const float y = taps[0] * input + d[0];
    // Each d[i] needs the old d[i + 1], hence the ascending order. The final read is d[n], which
    // stays unwritten. The feedback taps start at taps[1 + n], right after the n + 1 numerator
    // taps.
    for (int32_t i = 0; i < n; ++i)
        d[i] = (taps[1 + i] * input - taps[1 + n + i] * y) + d[i + 1];
    *output = y;
    return NuSPStsOk;
}

// Computes y[i] from x[i], x[i + 1], x[i + 2] and the two outputs before it. The caller must have
// y[-2] and y[-1] filled and x readable up to x[count + 1]. The delay line is neither read nor
// updated, which is why state can be const.
void NuIIRFilterDirectOrder2FloatLevel4(const float* x, float* y, int32_t count, const NuIIRState* state)
{
    const float* m = state->LookAhead;
    // LookAhead is read as 12 rows of 8 floats: rows 0 to 9 weight the ten inputs x[n] to x[n +
    // 9], row 10 weights y2 and row 11 weights y1. Each lane gives one output directly from the
    // history, so eight outputs need no serial recursion.
    __m256 rows[12];
    for (int r = 0; r < 12; ++r)
        rows[r] = _mm256_loadu_ps(m + 8 * r);
    float y2 = y[-2], y1 = y[-1];
    int32_t n = 0;
    for (; n + 8 <= count; n += 8) {
        __m256 t[10];
        for (int k = 0; k < 10; ++k)
            t[k] = _mm256_mul_ps(rows[k], _mm256_set1_ps(x[n + k]));
        const __m256 r10 = _mm256_mul_ps(rows[10], _mm256_set1_ps(y2));
        const __m256 r11 = _mm256_mul_ps(rows[11], _mm256_set1_ps(y1));
        const __m256 lo = _mm256_add_ps(_mm256_add_ps(t[0], t[1]), _mm256_add_ps(t[2], t[3]));
        const __m256 hi = _mm256_add_ps(_mm256_add_ps(t[4], t[5]), _mm256_add_ps(t[6], t[7]));
        // Floating-point addition is not associative, so regrouping these sums can change the low
        // bits of the outputs.
        const __m256 v = _mm256_add_ps(_mm256_add_ps(lo, hi), _mm256_add_ps(_mm256_add_ps(r10, r11), _mm256_add_ps(t[8], t[9])));
        _mm256_storeu_ps(y + n, v);
        // Lanes 6 and 7 of v are the two newest outputs; within the upper half they are lanes 2
        // and 3. They become the history of the next step.
        const __m128 upper = _mm256_extractf128_ps(v, 1);
        y2 = _mm_cvtss_f32(_mm_shuffle_ps(upper, upper, _MM_SHUFFLE(2, 2, 2, 2)));
        y1 = _mm_cvtss_f32(_mm_shuffle_ps(upper, upper, _MM_SHUFFLE(3, 3, 3, 3)));
    }
    const float* taps = state->Taps;
    const float b0 = taps[0], b1 = taps[1], b2 = taps[2], a1 = taps[3], a2 = taps[4];
    // Handles the 0 to 7 outputs left over, with the plain taps. For count = 18 the vector loop
    // makes 16 and this loop the last two.
    for (; n < count; ++n) {
        const float v = (((b2 * x[n] + b1 * x[n + 1]) + b0 * x[n + 2]) - a1 * y1) - a2 * y2;
        y[n] = v;
        y2 = y1;
        y1 = v;
    }
}

namespace {

// Direct forms of order 2: the first two samples one at a time, the rest
// eight per step; in place the outputs go through Work, since a step reads
// two inputs that the step before would already have overwritten.
bool Ops::DirectOrder2Block(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    // Other orders are declined before anything is written, so the caller can still filter the
    // block another way.
    if (state->Order != 2)
        return false;
    float* out = source == destination ? state->Work : destination;
    // The previous block survives only as d[0] and d[1], so the first two outputs must come from
    // the delay line. After them, each output depends only on inputs and outputs of this block,
    // which is what the vector pass needs.
    const int32_t first = n < 2 ? n : 2;
    for (int32_t i = 0; i < first; ++i)
        NuIIRFilterSampleDirectFloatScalarLevel4(source[i], out + i, state);
    if (n > 2) {
        const float* b = state->Taps;
        const float* a = state->Taps + 2;
        float* d = state->DelayLine;
        // Rebuilds the delay line that the vector pass does not maintain. The input half has to be
        // taken now: in place, the copy below overwrites source.
        d[0] = (0.0f + b[2] * source[n - 2]) + b[1] * source[n - 1];
        d[1] = 0.0f + b[2] * source[n - 1];
        NuIIRFilterDirectOrder2FloatLevel4(source, out + 2, n - 2, state);
        if (out != destination)
            NuVectorCopyLevel4(out, destination, n);
        // Adds the output half once destination is final. Together: d[0] = b2 x[n-2] + b1 x[n-1] -
        // a2 y[n-2] - a1 y[n-1], and d[1] = b2 x[n-1] - a2 y[n-1], as if every sample had gone
        // through the scalar step.
        d[0] = d[0] - a[2] * destination[n - 2];
        d[0] = d[0] - a[1] * destination[n - 1];
        d[1] = d[1] - a[2] * destination[n - 1];
    } else if (out != destination) {
        NuVectorCopyLevel4(out, destination, n);
    }
    return true;
}

} // namespace

NuSPStatus NuIIRFilterLevel4(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    return FilterBiquadFloat(source, destination, n, state);
}

NuSPStatus NuIIRFilterDoubleLevel4(const float* source, float* destination, int32_t n, NuIIRStateDouble* state)
{
    return FilterBiquadDouble(source, destination, n, state);
}

NuSPStatus NuIIRFilterOtherKindLevel4(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    return FilterOtherKind(source, destination, n, state);
}

NuSPStatus NuIIRFilterOtherKindDoubleLevel4(const float* source, float* destination, int32_t n,
                                             NuIIRStateDouble* state)
{
    return FilterOtherKindDouble(source, destination, n, state);
}

void NuIIRFilterSampleDirectFloatLevel4(const float* input, float* output, NuIIRState* state)
{
    SampleDirectFloat(input, output, state);
}

void NuIIRFilterSampleBiquadFloatLevel4(const float* input, float* output, NuIIRState* state)
{
    SampleBiquadFloat(input, output, state);
}

NuSPStatus NuIIRFilterGainFloatLevel4(const float* source, float gain, float* destination, int32_t n)
{
    return FilterGainFloat(source, gain, destination, n);
}

// w has to be 16-byte aligned here too; AVX encoding does not lift that rule for _mm_store_ps.
void NuIIRFeedForwardDirectFloatLevel4(const float* x, float* w, int64_t count, const float* splatTaps, int32_t order)
{
    FeedForwardDirectFloat(x, w, count, splatTaps, order);
}

void NuIIRFeedbackDirectFloatLevel4(const float* w, float* y, int64_t count, const float* lookAhead, int32_t order)
{
    FeedbackDirectFloat(w, y, count, lookAhead, order);
}

void NuIIRFeedForwardBiquadFloatLevel4(const float* x, float* w, int64_t count, const float* splatTaps)
{
    FeedForwardBiquadFloat(x, w, count, splatTaps);
}

void NuIIRFeedbackBiquadFloatLevel4(const float* w, float* y, int64_t count, const float* lookAhead)
{
    FeedbackBiquadFloat(w, y, count, lookAhead);
}

void NuIIRFilterSampleDirectDoubleLevel4(const float* input, float* output, NuIIRStateDouble* state)
{
    SampleDirectDouble<false>(input, output, nullptr, state);
}

void NuIIRFilterSampleDirectDoubleKeepLevel4(const float* input, float* output, double* keep,
                                              NuIIRStateDouble* state)
{
    SampleDirectDouble<true>(input, output, keep, state);
}

void NuIIRFilterSampleBiquadDoubleLevel4(const float* input, float* output, NuIIRStateDouble* state)
{
    SampleBiquadDouble(input, output, state);
}

void NuIIRFeedForwardFloatToDoubleLevel4(const float* source, double* destination, int32_t count,
                                          const double* splatTaps, int32_t order)
{
    FeedForwardDouble(source, destination, count, splatTaps, order, false);
}

// Source alignment is tested against 16 bytes, not 32, because these bodies work on two doubles at
// a time.
void NuIIRFeedForwardDoubleToDoubleLevel4(const double* source, double* destination, int32_t count,
                                           const double* splatTaps, int32_t order)
{
    FeedForwardDouble(source, destination, count, splatTaps, order, (reinterpret_cast<uintptr_t>(source) & 15) != 0);
}

void NuIIRFeedbackDoubleToDoubleLevel4(const double* w, double* y, int32_t count, const double* lookAhead,
                                        int32_t order)
{
    FeedbackDouble<false>(w, y, count, lookAhead, order, nullptr);
}

void NuIIRFeedbackDoubleToFloatLevel4(const double* w, double* y, int32_t count, const double* lookAhead,
                                       int32_t order, float* destination)
{
    FeedbackDouble<true>(w, y, count, lookAhead, order, destination);
}

// Hands the state to the shared cascade body, which this level supplies with NuIIRSectionDF1Level4
// through Ops::SectionDF1.
NuSPStatus NuIIRFilterCascadeDF1FloatLevel4(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    return FilterCascadeDF1Float(source, destination, n, state);
}
