// Level 0 of the IIR filters: the plain recursion, sample by sample, in
// scalar code over the whole length (no blocks, no tables).
#include "primitives/iir/iir_filter.h"

namespace {

// Shared argument test for the four entry points that call it. A null pointer is reported before a
// bad length, so a null source with length 0 gives NuSPStsNullPtr. Tag is left to the callers,
// which read it only after this test has shown state to be non-null.
template <typename State>
NuSPStatus Check(const float* source, float* destination, int32_t length, const State* state)
{
    if (!state || !source || !destination)
        return NuSPStsNullPtr;
    if (length < 1)
        return NuSPStsSizeErr;
    return NuSPStsOk;
}

// One transposed-direct-form-II section: y = b0 x + d0,
// d0 = (b1 x + d1) - a1 y, d1 = b2 x + (0 - a2) y.
template <typename T>
T Section(T x, const T* taps, T* d)
{
    // d[0] must be rewritten before d[1], because it takes in the old d[1]. With taps 1, 2, 3,
    // 0.5, 0.25, a zero delay line and x = 1: y = 1, d[0] = 2 - 0.5 = 1.5 and d[1] = 3 - 0.25 =
    // 2.75.
    const T y = taps[0] * x + d[0];
    d[0] = (taps[1] * x + d[1]) - taps[3] * y;
    d[1] = taps[2] * x + (T(0) - taps[4]) * y;
    return y;
}

template <typename T, typename State>
void FilterBiquad(const float* source, float* destination, int32_t length, State* state)
{
    const int32_t sections = state->Order / 2;
    for (int32_t i = 0; i < length; ++i) {
        // The sample stays in T through all sections and is rounded to float once, at the end.
        // source[i] is read before destination[i] is written, so both may be the same buffer.
        T x = T(source[i]);
        for (int32_t s = 0; s < sections; ++s)
            x = Section<T>(x, state->Taps + 5 * s, state->DelayLine + 2 * s);
        destination[i] = float(x);
    }
}

// Direct form of order N: y = b0 x + d[0], d[i] = (b[i+1] x - a[i+1] y) + d[i+1].
template <typename T, typename State>
void FilterDirect(const float* source, float* destination, int32_t length, State* state)
{
    const int32_t n = state->Order;
    const T* b = state->Taps;
    // Offset so that a[1] is Taps[n + 1], the first value after b[0..n]; a[0] would alias b[n] and
    // is not read.
    const T* a = state->Taps + n;
    T* d = state->DelayLine;
    for (int32_t i = 0; i < length; ++i) {
        const T x = T(source[i]);
        if (n == 0) {
            destination[i] = float(x * b[0]);
            continue;
        }
        const T y = b[0] * x + d[0];
        // Ascending k lets each d[k] take the old d[k + 1]. The last turn reads d[n], which this
        // loop never writes, so the delay line needs n + 1 entries.
        for (int32_t k = 0; k < n; ++k)
            d[k] = (b[k + 1] * x - a[k + 1] * y) + d[k + 1];
        destination[i] = float(y);
    }
}

} // namespace

NuSPStatus NuIIRFilterLevel0(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    const NuSPStatus status = Check(source, destination, n, state);
    if (status != NuSPStsOk)
        return status;
    if (state->Tag != NuSPContextIIR)
        return NuSPStsContextMismatch;
    FilterBiquad<float>(source, destination, n, state);
    return NuSPStsOk;
}

NuSPStatus NuIIRFilterDoubleLevel0(const float* source, float* destination, int32_t n, NuIIRStateDouble* state)
{
    const NuSPStatus status = Check(source, destination, n, state);
    if (status != NuSPStsOk)
        return status;
    if (state->Tag != NuSPContextIIRDouble)
        return NuSPStsContextMismatch;
    FilterBiquad<double>(source, destination, n, state);
    return NuSPStsOk;
}

// Makes no argument or Tag test; NuIIRFilterOtherKindLevel0 does that before calling. Section 0
// goes from source to destination, later ones filter destination in place, each with 5 taps and 4
// delay values: section 2 starts at Taps + 10 and DelayLine + 8.
NuSPStatus NuIIRFilterCascadeDF1FloatLevel0(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    NuIIRSectionDF1Level0(source, destination, n, state->Taps, state->DelayLine);
    for (int32_t s = 1; s < state->SectionCount; ++s)
        NuIIRSectionDF1Level0(destination, destination, n, state->Taps + 5 * s, state->DelayLine + 4 * s);
    return NuSPStsOk;
}

NuSPStatus NuIIRFilterOtherKindLevel0(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    const NuSPStatus status = Check(source, destination, n, state);
    if (status != NuSPStsOk)
        return status;
    if (state->Tag == NuSPContextIIRCascadeDF1)
        return NuIIRFilterCascadeDF1FloatLevel0(source, destination, n, state);
    if (state->Tag != NuSPContextIIRDirect)
        return NuSPStsContextMismatch;
    FilterDirect<float>(source, destination, n, state);
    return NuSPStsOk;
}

NuSPStatus NuIIRFilterOtherKindDoubleLevel0(const float* source, float* destination, int32_t n,
                                            NuIIRStateDouble* state)
{
    const NuSPStatus status = Check(source, destination, n, state);
    if (status != NuSPStsOk)
        return status;
    if (state->Tag != NuSPContextIIRDirectDouble)
        return NuSPStsContextMismatch;
    FilterDirect<double>(source, destination, n, state);
    return NuSPStsOk;
}
