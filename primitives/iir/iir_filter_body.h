/*
 * Filters a signal through a state whose DelayLine carries the recursion from block to block and
 * from call to call. Four entry functions validate their arguments and then feed consecutive
 * blocks to a block function, except for the direct-form-I cascade, which takes the whole length
 * at once. Work and Work2 are scratch buffers inside the state that each long block overwrites, so
 * two calls must not use one state at the same time. The block functions read the inputs they
 * still need before writing over them, which is what allows source and destination to be the same
 * array.
 */
#pragma once
// The level entries of the IIR filters at levels 1 to 4: argument checks,
// blocks of at most 1024 samples, the choice between the one-sample and the
// block method, and the first outputs and delay rebuild of the block method.
// Included inside each iir_filter_level<N>.cpp's anonymous namespace after
// iir_kernels_body.h and a `struct Ops` with:
//   static constexpr int kLevel;
//   static NuSPStatus Copy(const float*, float*, int32_t); static NuSPStatus Zero(float*, int32_t);
//   static void Gain(const float*, float, float*, int32_t);
//   static void SectionDF1(const float*, float*, int32_t, const float*, float*);
//   static bool DirectOrder2Block(const float* source, float* destination, int32_t n, NuIIRState* state);
//     (level 4 filters a direct form of order 2 there and returns true)

inline int32_t BlockLength(int32_t remaining) { return remaining < NuIIRBlockLength ? remaining : NuIIRBlockLength; }

// ---- "II02" ----

void FilterBiquadFloatBlock(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    const int32_t sections = state->SectionCount;
    // With 2 sections, up to 8 samples go one by one. With at least one section, a longer block
    // has n of 5 or more, so the first two and last two samples used below are distinct. The
    // 64-bit product cannot overflow.
    if (int64_t(n) <= 4 * int64_t(sections)) {
        for (int32_t i = 0; i < n; ++i) {
            const float x = source[i]; // copied first, so in place works
            SampleBiquadFloat(&x, destination + i, state);
        }
        return;
    }
    float* work = state->Work;
    for (int32_t s = 0; s < sections; ++s) {
        const float* in = s == 0 ? source : destination;
        const float* taps = state->Taps + 5 * s;
        const float* splat = state->SplatTaps + 12 * s;
        const float* rows = state->LookAhead + 20 * s;
        float* d = state->DelayLine + 2 * s;
        // Must run before destination is written, since from section 1 on it is also the input.
        // work[k] holds the input part of output k + 2, hence n - 2 values.
        FeedForwardBiquadFloat(in, work, n - 2, splat);
        const float b0 = taps[0], b1 = taps[1], a1 = taps[3];
        const float x0 = in[0], x1 = in[1];
        // The first two outputs still depend on the old delay values. With b0 = 1, b1 = 2, a1 =
        // 0.5, d = {3, 4} and inputs 1, 2, y0 is 1 + 3 = 4 and y1 is 4 - 2 + 2 + 2 = 6.
        const float y0 = b0 * x0 + d[0];
        // Both forms add the same terms, but in a different order, which can change the last bits
        // of the result. Keep each order as it is.
        const float y1 = Ops::kLevel == 4 ? ((d[1] - a1 * y0) + b1 * x0) + b0 * x1
                                          : ((d[1] - a1 * y0) + b0 * x1) + b1 * x0;
        // The input part of the new delay values, read before outputs overwrite it.
        const float e0 = splat[8] * in[n - 2] + splat[4] * in[n - 1];
        const float e1 = splat[8] * in[n - 1];
        // Stored before the feedback pass, which takes these two as its history.
        destination[0] = y0;
        destination[1] = y1;
        FeedbackBiquadFloat(work, destination, n - 2, rows);
        // The look-ahead rows hold the feedback taps with their sign turned, so c1 is -a1 and c2
        // is -a2, and the products are added.
        const float c1 = rows[0], c2 = rows[4];
        d[0] = (c2 * destination[n - 2] + c1 * destination[n - 1]) + e0;
        d[1] = c2 * destination[n - 1] + e1;
    }
}

NuSPStatus FilterBiquadFloat(const float* source, float* destination, int32_t length, NuIIRState* state)
{
    // The first failing test decides the status: a wrong tag with length 0 gives NuSPStsSizeErr. A
    // refused call changes neither the destination nor the state.
    if (!state || !source || !destination)
        return NuSPStsNullPtr;
    if (length < 1)
        return NuSPStsSizeErr;
    if (state->Tag != NuSPContextIIR)
        return NuSPStsContextMismatch;
    // A length of 2500 runs as blocks of 1024, 1024 and 452.
    for (int32_t done = 0; done < length;) {
        const int32_t n = BlockLength(length - done);
        FilterBiquadFloatBlock(source + done, destination + done, n, state);
        done += n;
    }
    return NuSPStsOk;
}

// ---- "II18" ----

void FilterBiquadDoubleBlock(const float* source, float* destination, int32_t n, NuIIRStateDouble* state)
{
    const int32_t sections = state->SectionCount;
    if (int64_t(n) <= 4 * int64_t(sections)) {
        for (int32_t i = 0; i < n; ++i) {
            const float x = source[i];
            SampleBiquadDouble(&x, destination + i, state);
        }
        return;
    }
    double* work = state->Work;
    // Sections hand their outputs on in double through y; rounding to float happens only after the
    // last section.
    double* y = state->Work2;
    for (int32_t s = 0; s < sections; ++s) {
        const double* taps = state->Taps + 5 * s;
        const double* splat = state->SplatTaps + 6 * s;
        const double* rows = state->LookAhead + 20 * s;
        double* d = state->DelayLine + 2 * s;
        double u0, u1, uLast2, uLast1;
        if (s == 0) {
            FeedForwardDouble(source, work, n - 2, splat, 2, false);
            // These four inputs are saved now because in later sections y is both input and
            // output, and the steps below overwrite it.
            u0 = source[0], u1 = source[1], uLast2 = source[n - 2], uLast1 = source[n - 1];
        } else {
            FeedForwardDouble<double>(y, work, n - 2, splat, 2, (reinterpret_cast<uintptr_t>(y) & 15) != 0);
            u0 = y[0], u1 = y[1], uLast2 = y[n - 2], uLast1 = y[n - 1];
        }
        const double b0 = taps[0], b1 = taps[1], a1 = taps[3];
        const double y0 = b0 * u0 + d[0];
        // The order of the additions depends on the section, and it affects rounding only.
        const double y1 = s == 0 ? ((d[1] - a1 * y0) + b0 * u1) + b1 * u0 : ((d[1] - a1 * y0) + b1 * u0) + b0 * u1;
        const double e0 = uLast2 * splat[4] + uLast1 * splat[2];
        const double e1 = uLast1 * splat[4];
        y[0] = y0;
        y[1] = y1;
        if (s + 1 < sections) {
            // A middle section must leave every output in y, because the next one reads them all.
            // The last section may keep fewer there, as only y[n - 2] and y[n - 1] are read
            // afterwards.
            FeedbackDouble<false>(work, y, n - 2, rows, 2, nullptr);
        } else {
            destination[0] = float(y0);
            destination[1] = float(y1);
            FeedbackDouble<true>(work, y, n - 2, rows, 2, destination);
        }
        const double c1 = rows[0], c2 = rows[4];
        d[0] = (c2 * y[n - 2] + c1 * y[n - 1]) + e0;
        d[1] = c2 * y[n - 1] + e1;
    }
}

NuSPStatus FilterBiquadDouble(const float* source, float* destination, int32_t length, NuIIRStateDouble* state)
{
    if (!state || !source || !destination)
        return NuSPStsNullPtr;
    if (length < 1)
        return NuSPStsSizeErr;
    // An "II17" state has the same C++ type, so only this test keeps it out.
    if (state->Tag != NuSPContextIIRDouble)
        return NuSPStsContextMismatch;
    for (int32_t done = 0; done < length;) {
        const int32_t n = BlockLength(length - done);
        FilterBiquadDoubleBlock(source + done, destination + done, n, state);
        done += n;
    }
    return NuSPStsOk;
}

// ---- Order-0 gain ----

NuSPStatus FilterGainFloat(const float* source, float gain, float* destination, int32_t length)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (length < 1)
        return NuSPStsSizeErr;
    if (gain == 1.0f)
        return Ops::Copy(source, destination, length);
    // Clearing instead of multiplying means that an infinity or NaN in the source does not reach
    // the output. A gain of -0.0 also compares equal and lands here.
    if (gain == 0.0f)
        return Ops::Zero(destination, length);
    Ops::Gain(source, gain, destination, length);
    return NuSPStsOk;
}

// ---- "II29" ----

NuSPStatus FilterCascadeDF1Float(const float* source, float* destination, int32_t length, NuIIRState* state)
{
    // Each section has four delay values here, against two in the biquad blocks above, so the tag
    // determines how DelayLine is laid out.
    Ops::SectionDF1(source, destination, length, state->Taps, state->DelayLine);
    for (int32_t s = 1; s < state->SectionCount; ++s)
        Ops::SectionDF1(destination, destination, length, state->Taps + 5 * s, state->DelayLine + 4 * s);
    return NuSPStsOk;
}

// ---- "II01" ----

void FilterDirectFloatBlock(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    const int32_t order = state->Order;
    // Order 0 has no recursion and no delay values, so the filter is a plain gain by b0.
    if (order < 1) {
        FilterGainFloat(source, state->SplatTaps[0], destination, n);
        return;
    }
    // Tested before the length limit, so that where it applies it handles short blocks too.
    if (Ops::DirectOrder2Block(source, destination, n, state))
        return;
    if (int64_t(n) <= 4 * int64_t(order)) {
        for (int32_t i = 0; i < n; ++i) {
            const float x = source[i];
            SampleDirectFloat(&x, destination + i, state);
        }
        return;
    }
    const int32_t count = n - order;
    FeedForwardDirectFloat(source, state->Work, count, state->SplatTaps, order);
    // Gives the first order outputs, which the feedback pass starts from. The delay values it
    // leaves behind are replaced below.
    for (int32_t j = 0; j < order; ++j) {
        const float x = source[j];
        SampleDirectFloat(&x, destination + j, state);
    }
    const float* b = state->Taps;
    // Offset so that a[1] is the first feedback tap, just after b0 to bN. a[0] is therefore bN,
    // and the loops below never read it.
    const float* a = state->Taps + order;
    float* d = state->DelayLine;
    // The input half of the new delay values; for order 2, d[0] = b2 x[n-2] + b1 x[n-1] and d[1] =
    // b2 x[n-1]. It must precede the feedback pass, which overwrites these inputs when filtering
    // in place. The outputs already written do not reach them, as count exceeds 3 x order.
    for (int32_t i = 0; i < order; ++i) {
        float v = 0.0f;
        for (int32_t j = 0; j < order - i; ++j)
            v = v + b[order - j] * source[count + i + j];
        d[i] = v;
    }
    FeedbackDirectFloat(state->Work, destination, count, state->LookAhead, order);
    // The output half can follow only now, once the last order outputs exist.
    for (int32_t i = 0; i < order; ++i)
        for (int32_t j = 0; j < order - i; ++j)
            d[i] = d[i] - a[order - j] * destination[count + i + j];
}

// ---- "II17" ----

void FilterDirectDoubleBlock(const float* source, float* destination, int32_t n, NuIIRStateDouble* state)
{
    const int32_t order = state->Order;
    if (order < 1) {
        // The gain is rounded to float first, so a tap of 1 + 1e-9 becomes exactly 1 and the
        // samples are copied.
        FilterGainFloat(source, float(state->SplatTaps[0]), destination, n);
        return;
    }
    if (int64_t(n) <= 4 * int64_t(order)) {
        for (int32_t i = 0; i < n; ++i) {
            const float x = source[i];
            SampleDirectDouble<false>(&x, destination + i, nullptr, state);
        }
        return;
    }
    const int32_t count = n - order;
    FeedForwardDouble(source, state->Work, count, state->SplatTaps, order, false);
    // The unrounded outputs go to Work2 as well, so the feedback pass continues from double
    // history and not from the rounded floats.
    for (int32_t j = 0; j < order; ++j)
        SampleDirectDouble<true>(source + j, destination + j, state->Work2 + j, state);
    const double* b = state->Taps;
    const double* a = state->Taps + order;
    double* d = state->DelayLine;
    for (int32_t i = 0; i < order; ++i) {
        double v = 0.0;
        for (int32_t k = 0; k < order - i; ++k)
            v += double(source[count + i + k]) * b[order - k];
        d[i] = v;
    }
    FeedbackDouble<true>(state->Work, state->Work2, count, state->LookAhead, order, destination);
    // Reads the last order outputs in double from Work2, since those in destination are already
    // rounded.
    const double* y = state->Work2;
    for (int32_t i = 0; i < order; ++i)
        for (int32_t k = 0; k < order - i; ++k)
            d[i] = d[i] - a[order - k] * y[count + i + k];
}

NuSPStatus FilterOtherKind(const float* source, float* destination, int32_t length, NuIIRState* state)
{
    if (!state || !source || !destination)
        return NuSPStsNullPtr;
    if (length < 1)
        return NuSPStsSizeErr;
    // The cascade leaves before the block loop, as it needs neither Work nor a block limit.
    if (state->Tag == NuSPContextIIRCascadeDF1)
        return FilterCascadeDF1Float(source, destination, length, state);
    if (state->Tag != NuSPContextIIRDirect)
        return NuSPStsContextMismatch;
    for (int32_t done = 0; done < length;) {
        const int32_t n = BlockLength(length - done);
        FilterDirectFloatBlock(source + done, destination + done, n, state);
        done += n;
    }
    return NuSPStsOk;
}

NuSPStatus FilterOtherKindDouble(const float* source, float* destination, int32_t length, NuIIRStateDouble* state)
{
    if (!state || !source || !destination)
        return NuSPStsNullPtr;
    if (length < 1)
        return NuSPStsSizeErr;
    if (state->Tag != NuSPContextIIRDirectDouble)
        return NuSPStsContextMismatch;
    for (int32_t done = 0; done < length;) {
        const int32_t n = BlockLength(length - done);
        FilterDirectDoubleBlock(source + done, destination + done, n, state);
        done += n;
    }
    return NuSPStsOk;
}
