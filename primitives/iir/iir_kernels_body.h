/*
 * Two kinds of kernel live here. The sample kernels filter one input and carry the history in the
 * state's DelayLine, so they must be called in sample order. The block kernels leave the state
 * alone and split the work: a feed-forward pass writes numerator sums to w, then a feedback pass
 * turns w into outputs, four at a time, using look-ahead rows that express each output through the
 * history before the step. The caller links blocks by placing the earlier outputs at the start of
 * y.
 */
#pragma once
// The IIR kernels of levels 1 to 4 (SSE on four floats or two doubles).
// Included inside the anonymous namespace of each iir_filter_level<N>.cpp,
// after <pmmintrin.h>; level 4 compiles the same code with VEX encodings.
// Every product and sum is rounded on its own; the groupings below are part
// of the results.

#include "primitives/iir/iir_vector_ops_body.h"

// ======================= Float taps =======================

void SampleDirectFloat(const float* input, float* output, NuIIRState* state)
{
    const float x = *input;
    const int32_t n = state->Order;
    const float* taps = state->Taps;
    // With order 0 there is no history, so the delay line is not accessed.
    if (n == 0) {
        *output = x * taps[0];
        return;
    }
    float* d = state->DelayLine;
    const float y = taps[0] * x + d[0];
    const float* b = taps + 1;
    const float* a = taps + 1 + n;
    const __m128 vx = Splat(x), vy = Splat(y);
    int32_t i = 0;
    // Ascending: each step reads d[i+1..] before they are replaced.
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(d + i, Add(Sub(Mul(LoadU(b + i), vx), Mul(LoadU(a + i), vy)), LoadU(d + i + 1)));
    // Finishes the up to three entries left. Order 7 takes four at i = 0, two at i = 4 and one at
    // i = 6, which reads d[7]; the delay line therefore needs one entry beyond the order, and it
    // is never written.
    if (i + 2 <= n) {
        StorePair(d + i, Add(Sub(Mul(LoadPair(b + i), vx), Mul(LoadPair(a + i), vy)), LoadPair(d + i + 1)));
        i += 2;
    }
    if (i < n)
        _mm_store_ss(d + i, _mm_add_ss(_mm_sub_ss(_mm_mul_ss(_mm_load_ss(b + i), vx), _mm_mul_ss(_mm_load_ss(a + i), vy)),
                                       _mm_load_ss(d + i + 1)));
    *output = y;
}

void SampleBiquadFloat(const float* input, float* output, NuIIRState* state)
{
    const int32_t sections = state->SectionCount;
    const float* st = state->SectionTaps;
    float* d = state->DelayLine;
    __m128 v = Splat(*input);
    // Each section takes 8 table floats: the numerator taps, then the feedback taps. The latter
    // are added, so they are stored with their signs already turned.
    for (int32_t s = 0; s < sections; ++s, st += 8, d += 2) {
        // (b0 x + d0, b1 x + d1, b2 x + 0, 0): lane 0 is y.
        const __m128 sum = Add(Mul(LoadA(st), v), LoadPair(d));
        const __m128 y = _mm_shuffle_ps(sum, sum, 0);
        // Moves every lane down by one, giving (b1 x + d1, b2 x, 0, 0); adding the feedback
        // products then yields the new d0 and d1 together.
        const __m128 shifted = _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(sum), 4));
        StorePair(d, Add(shifted, Mul(LoadA(st + 4), y)));
        v = y;
    }
    *output = _mm_cvtss_f32(v);
}

void FeedForwardBiquadFloat(const float* x, float* w, int64_t count, const float* splat)
{
    const __m128 b0 = LoadA(splat), b1 = LoadA(splat + 4), b2 = LoadA(splat + 8);
    const float s0 = splat[0], s1 = splat[4], s2 = splat[8];
    int64_t n = 0;
    // Scalar steps until w + n is 16-byte aligned, as _mm_store_ps requires. If w sits 8 bytes
    // past a boundary, two outputs are made here. All four loops group the sum alike, so the
    // alignment of w does not change the results.
    for (; n < count && (reinterpret_cast<uintptr_t>(w + n) & 15) != 0; ++n)
        w[n] = (s2 * x[n] + s1 * x[n + 1]) + s0 * x[n + 2];
    for (; n + 8 <= count; n += 8) {
        const float* p = x + n;
        _mm_store_ps(w + n, Add(Add(Mul(b2, LoadU(p)), Mul(b1, LoadU(p + 1))), Mul(b0, LoadU(p + 2))));
        _mm_store_ps(w + n + 4, Add(Add(Mul(b2, LoadU(p + 4)), Mul(b1, LoadU(p + 5))), Mul(b0, LoadU(p + 6))));
    }
    for (; n + 4 <= count; n += 4) {
        const float* p = x + n;
        _mm_store_ps(w + n, Add(Add(Mul(b2, LoadU(p)), Mul(b1, LoadU(p + 1))), Mul(b0, LoadU(p + 2))));
    }
    for (; n < count; ++n)
        w[n] = (s2 * x[n] + s1 * x[n + 1]) + s0 * x[n + 2];
}

// The order-2 step of four outputs from the splatted history y1 = y[u-1],
// y2 = y[u-2]: (G y2 + H y1) + ((C0 w0 + C1 w1) + (C2 w2 + (0, 0, 0, w3))).
inline __m128 BiquadStep(const __m128* rows, __m128 y1, __m128 y2, const float* w)
{
    // The rows hold the recursion already unrolled over four outputs. If A1 = 0.5 and A2 = 0, the
    // y1 row is 0.5, 0.25, 0.125, 0.0625 and the w[0] row is 1, 0.5, 0.25, 0.125.
    const __m128 p0 = Mul(rows[0], y1);
    const __m128 p1 = Mul(rows[1], y2);
    const __m128 q0 = Mul(rows[2], Splat(w[0]));
    const __m128 q1 = Mul(rows[3], Splat(w[1]));
    const __m128 q2 = Mul(rows[4], Splat(w[2]));
    // _mm_set_ps lists lanes from high to low, so w[3] lands in lane 3, the only output of this
    // step that depends on it.
    const __m128 q3 = _mm_set_ps(w[3], 0.0f, 0.0f, 0.0f);
    return Add(Add(p1, p0), Add(Add(q0, q1), Add(q2, q3)));
}

void FeedbackBiquadFloat(const float* w, float* y, int64_t count, const float* lookAhead)
{
    const __m128 rows[5] = {LoadA(lookAhead), LoadA(lookAhead + 4), LoadA(lookAhead + 8),
                            LoadA(lookAhead + 12), LoadA(lookAhead + 16)};
    // y[0] is the older and y[1] the newer of the two outputs before the pass; w[k] belongs to y[k
    // + 2].
    __m128 y1 = Splat(y[1]), y2 = Splat(y[0]);
    int64_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128 r = BiquadStep(rows, y1, y2, w + k);
        _mm_storeu_ps(y + k + 2, r);
        y1 = _mm_shuffle_ps(r, r, _MM_SHUFFLE(3, 3, 3, 3));
        y2 = _mm_shuffle_ps(r, r, _MM_SHUFFLE(2, 2, 2, 2));
    }
    // Lane 0 of the first two rows is the plain one-step recursion, so the tail needs no table of
    // its own. Both values are added, hence already negated.
    const float a1 = lookAhead[0], a2 = lookAhead[4];
    float f1 = _mm_cvtss_f32(y1), f2 = _mm_cvtss_f32(y2);
    for (; k < count; ++k) {
        const float v = (w[k] + a2 * f2) + a1 * f1;
        y[k + 2] = v;
        f2 = f1;
        f1 = v;
    }
}

// Orders 0 to 3 use one expression for every output.
inline float DirectFFScalarSmall(const float* x, const float* splat, int32_t order)
{
    // The default branch is order 3, because FeedForwardDirectFloat calls this for orders up to 3
    // only. Each grouping mirrors DirectFFVectorSmall, so vector and tail outputs round alike.
    const float b0 = splat[0];
    switch (order) {
    case 0:
        return b0 * x[0];
    case 1:
        return splat[4] * x[0] + b0 * x[1];
    case 2:
        return (splat[8] * x[0] + splat[4] * x[1]) + b0 * x[2];
    default:
        return (splat[12] * x[0] + splat[8] * x[1]) + (b0 * x[3] + splat[4] * x[2]);
    }
}

inline __m128 DirectFFVectorSmall(const float* x, const float* splat, int32_t order)
{
    const __m128 t0 = Mul(LoadA(splat), LoadU(x + order)); // b0 with the newest input
    switch (order) {
    case 0:
        return Mul(LoadA(splat), LoadU(x));
    case 1:
        return Add(Mul(LoadA(splat + 4), LoadU(x)), t0);
    case 2:
        return Add(Add(Mul(LoadA(splat + 8), LoadU(x)), Mul(LoadA(splat + 4), LoadU(x + 1))), t0);
    default:
        return Add(Add(Mul(LoadA(splat + 12), LoadU(x)), Mul(LoadA(splat + 8), LoadU(x + 1))),
                   Add(t0, Mul(LoadA(splat + 4), LoadU(x + 2))));
    }
}

void FeedForwardDirectFloat(const float* x, float* w, int64_t count, const float* splat, int32_t order)
{
    // count rounded down to a multiple of four: 10 gives 8, leaving w[8] and w[9] to the scalar
    // loop. w is stored with aligned writes from the start, so it must be 16-byte aligned.
    const int64_t full = count & ~int64_t(3);
    if (order <= 3) {
        for (int64_t n = 0; n < full; n += 4)
            _mm_store_ps(w + n, DirectFFVectorSmall(x + n, splat, order));
        for (int64_t n = full; n < count; ++n)
            w[n] = DirectFFScalarSmall(x + n, splat, order);
        return;
    }
    // t(j) = b(N-j) x[n+j], t(0) the oldest input.
    const int32_t products = order + 1;
    for (int64_t n = 0; n < full; n += 4) {
        auto t = [&](int32_t j) { return Mul(LoadA(splat + 4 * (order - j)), LoadU(x + n + j)); };
        __m128 acc = _mm_setzero_ps();
        int32_t j = 0;
        // Order 9 has 10 products: two groups of four, then the pair in case 2 below. The nesting
        // decides the rounding, so keep it when editing.
        for (; j + 4 <= products; j += 4)
            acc = Add(acc, Add(Add(t(j), t(j + 1)), Add(t(j + 3), t(j + 2))));
        switch (products - j) {
        case 1:
            acc = Add(acc, t(j));
            break;
        case 2:
            acc = Add(acc, Add(t(j), t(j + 1)));
            break;
        case 3:
            acc = Add(Add(acc, t(j + 2)), Add(t(j), t(j + 1)));
            break;
        default:
            break;
        }
        _mm_store_ps(w + n, acc);
    }
    // Plain oldest-first sum, a different grouping from the vector loop. Outputs in the tail may
    // thus differ in the last bits from what a vector step would give, so cutting a block at other
    // than multiples of four can change results.
    for (int64_t n = full; n < count; ++n) {
        float s = 0.0f;
        for (int32_t j = 0; j <= order; ++j)
            s = s + splat[4 * (order - j)] * x[n + j];
        w[n] = s;
    }
}

void FeedbackDirectFloat(const float* w, float* y, int64_t count, const float* lookAhead, int32_t order)
{
    const int32_t n = order;
    // The table has one row per history output, n in all, followed by three rows for w[k] to w[k +
    // 2]. Order must be at least 1, since order 0 would reach p(-1) below.
    const float* rowN = lookAhead + 4 * n;
    const __m128 x0 = LoadA(rowN), x1 = LoadA(rowN + 4), x2 = LoadA(rowN + 8);
    int64_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const int64_t u = n + k; // first output of the step; w[k] belongs to it
        // i = 0 is the newest output before the step. The values are read from y itself, so each
        // step must be stored before the next begins.
        auto p = [&](int32_t i) { return Mul(LoadA(lookAhead + 4 * i), Splat(y[u - 1 - i])); };
        const __m128 q0 = Mul(x0, Splat(w[k]));
        const __m128 q1 = Mul(x1, Splat(w[k + 1]));
        const __m128 q2 = Mul(x2, Splat(w[k + 2]));
        const __m128 q3 = _mm_set_ps(w[k + 3], 0.0f, 0.0f, 0.0f);
        __m128 r;
        switch (n) {
        case 1:
            r = Add(Add(p(0), q0), Add(Add(q1, q2), q3));
            break;
        case 2:
            r = Add(Add(p(1), p(0)), Add(Add(q0, q1), Add(q2, q3)));
            break;
        case 3:
            r = Add(Add(Add(p(2), p(1)), q3), Add(Add(p(0), q0), Add(q1, q2)));
            break;
        case 4:
            r = Add(Add(Add(p(3), p(2)), Add(p(1), p(0))), Add(Add(q0, q1), Add(q2, q3)));
            break;
        default: {
            // History oldest first: g(m) = p(N-1-m).
            auto g = [&](int32_t m) { return p(n - 1 - m); };
            __m128 acc = _mm_setzero_ps();
            int32_t m = 0;
            // Strictly greater than 4, so that one to four history products remain to be summed
            // with the inputs. Order 8 takes one group here and leaves four; order 5 leaves one.
            while (n - m > 4) {
                acc = Add(acc, Add(Add(g(m), g(m + 1)), Add(g(m + 2), g(m + 3))));
                m += 4;
            }
            switch (n - m) {
            case 1:
                acc = Add(acc, Add(Add(Add(g(m), q0), q3), Add(q1, q2)));
                break;
            case 2:
                acc = Add(acc, Add(Add(g(m), g(m + 1)), Add(Add(q0, q1), Add(q2, q3))));
                break;
            case 3:
                // w[k + 3] is added to the accumulator by itself before the other six terms;
                // merging the two additions would alter the rounding.
                acc = Add(acc, q3);
                acc = Add(acc, Add(Add(q1, q2), Add(Add(g(m), g(m + 1)), Add(g(m + 2), q0))));
                break;
            default:
                acc = Add(acc, Add(Add(Add(g(m), g(m + 1)), Add(g(m + 2), g(m + 3))), Add(Add(q0, q1), Add(q2, q3))));
                break;
            }
            r = acc;
            break;
        }
        }
        _mm_storeu_ps(y + u, r);
    }
    auto A = [&](int32_t i) { return lookAhead[4 * (i - 1)]; }; // A_i, i = 1..N
    // One output at a time for the last count mod 4, each reading outputs that this loop has just
    // written. The order of the terms varies with n and is part of the result.
    for (; k < count; ++k) {
        const int64_t u = n + k;
        const float wk = w[k];
        float v;
        switch (n) {
        case 1:
            v = A(1) * y[u - 1] + wk;
            break;
        case 2:
            v = (wk + A(2) * y[u - 2]) + A(1) * y[u - 1];
            break;
        case 3:
            v = (A(1) * y[u - 1] + A(2) * y[u - 2]) + (wk + A(3) * y[u - 3]);
            break;
        case 4:
            v = (A(1) * y[u - 1] + A(2) * y[u - 2]) + ((A(3) * y[u - 3] + A(4) * y[u - 4]) + wk);
            break;
        default: {
            float s = 0.0f;
            for (int32_t i = n; i >= 1; --i)
                s = s + A(i) * y[u - i];
            v = s + wk;
            break;
        }
        }
        y[u] = v;
    }
}

// ======================= Double taps =======================

template <bool Keep>
void SampleDirectDouble(const float* input, float* output, double* keep, NuIIRStateDouble* state)
{
    // The recursion runs wholly in double. Only *output is rounded to float, so that rounding
    // never feeds back into the delay line.
    const double x = double(*input);
    const int32_t n = state->Order;
    const double* taps = state->Taps;
    if (n == 0) {
        const double y = x * taps[0];
        if (Keep)
            *keep = y;
        *output = float(y);
        return;
    }
    double* d = state->DelayLine;
    const double y = taps[0] * x + d[0];
    const double* b = taps + 1;
    const double* a = taps + 1 + n;
    const __m128d vx = Splat(x), vy = Splat(y);
    int32_t i = 0;
    // The store needs d to be 16-byte aligned, and steps of two keep it so; the load from d + i +
    // 1 is one double off and must be unaligned. Order 5 makes pairs at 0 and 2 and leaves i = 4
    // to the scalar line, which reads d[5].
    for (; i + 2 <= n; i += 2)
        _mm_store_pd(d + i, Add(Sub(Mul(LoadU(b + i), vx), Mul(LoadU(a + i), vy)), LoadU(d + i + 1)));
    if (i < n)
        d[i] = (b[i] * x - a[i] * y) + d[i + 1];
    if (Keep)
        *keep = y;
    *output = float(y);
}

// Chains the sections with e as the signal, 6 table doubles and 2 delay values at a time, until d
// has advanced by Order: order 4 makes two turns. The loop tests at the end, so at least one
// section always runs and Order must be 2 or more.
void SampleBiquadDouble(const float* input, float* output, NuIIRStateDouble* state)
{
    const double* st = state->SectionTaps;
    double* d = state->DelayLine;
    double* const end = d + state->Order;
    __m128d e = Splat(double(*input));
    do {
        const __m128d dv = LoadA(d);
        const __m128d u = Add(Mul(LoadA(st), e), _mm_unpacklo_pd(dv, dv));      // b0 e + d0, both lanes
        // _mm_add_sd adds d1 to the low lane only; the high lane becomes the new d1, which has no
        // older delay value to take in.
        const __m128d fb = _mm_add_sd(Mul(LoadA(st + 4), u), _mm_unpackhi_pd(dv, dv)); // (A1 u0 + d1, A2 u1)
        _mm_store_pd(d, Add(Mul(LoadA(st + 2), e), fb));                        // (b1 e0 + ., b2 e1 + .)
        e = u;
        st += 6;
        d += 2;
    } while (d < end);
    *output = float(_mm_cvtsd_f64(e));
}

#include "primitives/iir/iir_double_passes_body.h"
