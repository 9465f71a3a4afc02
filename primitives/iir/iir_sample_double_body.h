/*
 * Runs one sample at a time through a recursive filter in double precision, real or complex, as a
 * single direct form or a cascade of second-order sections. The output comes from the sample and
 * the front of DelayLine, which is then updated in place for the next call, so the samples of a
 * stream must pass in order through the same state. A direct form of order 0 is a plain gain and
 * leaves the delay line alone.
 */
#pragma once
// Bodies of the one-sample double-tap kernels for other sample types.
// Included inside an anonymous namespace by iir_sample_double_level<N>.cpp.

struct Cdv {
    double re, im;
};

// A tap entry (t.re, t.im, t.im, t.re) times x.
inline Cdv MulEntry(const double* e, Cdv x) { return {e[0] * x.re - e[1] * x.im, e[1] * x.re + e[0] * x.im}; }

inline double DirectRealD(double x, NuIIRStateDouble* state)
{
    const int32_t n = state->Order;
    const double* t = state->Taps;
    if (n == 0)
        return x * t[0];
    double* d = state->DelayLine;
    const double y = t[0] * x + d[0];
    // Ascending order matters, since d[i + 1] must still hold the previous sample's value. The
    // last pass reads d[n], which this loop never writes, so the line needs n + 1 entries.
    for (int32_t i = 0; i < n; ++i)
        d[i] = (t[i + 1] * x - t[n + 1 + i] * y) + d[i + 1];
    return y;
}

// Each section steps six taps, with t[1] unread. Feedback products are added, so those taps are
// stored negated. The loop body runs once even when Order is 0.
inline double BiquadRealD(double x, NuIIRStateDouble* state)
{
    double* d = state->DelayLine;
    double* const end = d + state->Order;
    const double* t = state->SectionTaps;
    do {
        const double u = t[0] * x + d[0];
        // Must come before the d[1] update, because it uses the old d[1].
        d[0] = t[2] * x + (t[4] * u + d[1]);
        d[1] = t[3] * x + t[5] * u;
        x = u;
        t += 6;
        d += 2;
    } while (d < end);
    return x;
}

inline Cdv DirectComplexD(Cdv x, NuIIRStateDouble* state)
{
    const int32_t n = state->Order;
    const double* e = state->SectionTaps;
    const Cdv p = MulEntry(e, x);
    if (n == 0)
        return p;
    double* d = state->DelayLine;
    const Cdv y = {d[0] + p.re, d[1] + p.im};
    // Each order takes two four-double entries, forward then negated feedback; for i = 1 they
    // start at e + 12 and e + 16.
    for (int32_t i = 0; i < n; ++i) {
        const Cdv bx = MulEntry(e + 4 + 8 * i, x);
        const Cdv nay = MulEntry(e + 8 + 8 * i, y);
        d[2 * i] = d[2 * i + 2] + (bx.re + nay.re);
        d[2 * i + 1] = d[2 * i + 3] + (bx.im + nay.im);
    }
    return y;
}

inline Cdv BiquadComplexD(Cdv x, NuIIRStateDouble* state)
{
    double* d = state->DelayLine;
    const double* e = state->SectionTaps;
    // With no sections the sample comes back unchanged.
    for (int32_t s = 0; s < state->SectionCount; ++s, e += 20, d += 4) {
        const double b0r = e[0], b0i = e[1];
        Cdv y;
        y.re = (b0r * x.re + d[0]) - b0i * x.im;
        y.im = (b0i * x.re + d[1]) + b0r * x.im;
        const Cdv b1x = MulEntry(e + 4, x), b2x = MulEntry(e + 8, x);
        const Cdv na1y = MulEntry(e + 12, y), na2y = MulEntry(e + 16, y);
        d[0] = na1y.re + (d[2] + b1x.re);
        d[1] = na1y.im + (d[3] + b1x.im);
        d[2] = na2y.re + b2x.re;
        d[3] = na2y.im + b2x.im;
        x = y;
    }
    return x;
}
