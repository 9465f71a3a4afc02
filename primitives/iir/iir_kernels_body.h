#pragma once
// The IIR kernels of levels 1 to 4 (SSE on four floats or two doubles).
// Included inside the anonymous namespace of each iir_filter_level<N>.cpp,
// after <pmmintrin.h>; level 4 compiles the same code with VEX encodings.
// Every product and sum is rounded on its own; the groupings below are part
// of the results.

inline __m128 Splat(float v) { return _mm_set1_ps(v); }
inline __m128d Splat(double v) { return _mm_set1_pd(v); }
inline __m128 LoadU(const float* p) { return _mm_loadu_ps(p); }
inline __m128 LoadA(const float* p) { return _mm_load_ps(p); }
inline __m128d LoadU(const double* p) { return _mm_loadu_pd(p); }
inline __m128d LoadA(const double* p) { return _mm_load_pd(p); }
inline __m128 Add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline __m128 Sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
inline __m128 Mul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
inline __m128d Add(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
inline __m128d Sub(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
inline __m128d Mul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }

// Two floats at any alignment, upper lanes zero.
inline __m128 LoadPair(const float* p) { return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)); }
inline void StorePair(float* p, __m128 v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v); }

// ======================= Float taps =======================

void SampleDirectFloat(const float* input, float* output, NuIIRState* state)
{
    const float x = *input;
    const int32_t n = state->Order;
    const float* taps = state->Taps;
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
    for (int32_t s = 0; s < sections; ++s, st += 8, d += 2) {
        // (b0 x + d0, b1 x + d1, b2 x + 0, 0): lane 0 is y.
        const __m128 sum = Add(Mul(LoadA(st), v), LoadPair(d));
        const __m128 y = _mm_shuffle_ps(sum, sum, 0);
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
    const __m128 p0 = Mul(rows[0], y1);
    const __m128 p1 = Mul(rows[1], y2);
    const __m128 q0 = Mul(rows[2], Splat(w[0]));
    const __m128 q1 = Mul(rows[3], Splat(w[1]));
    const __m128 q2 = Mul(rows[4], Splat(w[2]));
    const __m128 q3 = _mm_set_ps(w[3], 0.0f, 0.0f, 0.0f);
    return Add(Add(p1, p0), Add(Add(q0, q1), Add(q2, q3)));
}

void FeedbackBiquadFloat(const float* w, float* y, int64_t count, const float* lookAhead)
{
    const __m128 rows[5] = {LoadA(lookAhead), LoadA(lookAhead + 4), LoadA(lookAhead + 8),
                            LoadA(lookAhead + 12), LoadA(lookAhead + 16)};
    __m128 y1 = Splat(y[1]), y2 = Splat(y[0]);
    int64_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128 r = BiquadStep(rows, y1, y2, w + k);
        _mm_storeu_ps(y + k + 2, r);
        y1 = _mm_shuffle_ps(r, r, _MM_SHUFFLE(3, 3, 3, 3));
        y2 = _mm_shuffle_ps(r, r, _MM_SHUFFLE(2, 2, 2, 2));
    }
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
    const float* rowN = lookAhead + 4 * n;
    const __m128 x0 = LoadA(rowN), x1 = LoadA(rowN + 4), x2 = LoadA(rowN + 8);
    int64_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const int64_t u = n + k; // first output of the step; w[k] belongs to it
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
    for (; i + 2 <= n; i += 2)
        _mm_store_pd(d + i, Add(Sub(Mul(LoadU(b + i), vx), Mul(LoadU(a + i), vy)), LoadU(d + i + 1)));
    if (i < n)
        d[i] = (b[i] * x - a[i] * y) + d[i + 1];
    if (Keep)
        *keep = y;
    *output = float(y);
}

void SampleBiquadDouble(const float* input, float* output, NuIIRStateDouble* state)
{
    const double* st = state->SectionTaps;
    double* d = state->DelayLine;
    double* const end = d + state->Order;
    __m128d e = Splat(double(*input));
    do {
        const __m128d dv = LoadA(d);
        const __m128d u = Add(Mul(LoadA(st), e), _mm_unpacklo_pd(dv, dv));      // b0 e + d0, both lanes
        const __m128d fb = _mm_add_sd(Mul(LoadA(st + 4), u), _mm_unpackhi_pd(dv, dv)); // (A1 u0 + d1, A2 u1)
        _mm_store_pd(d, Add(Mul(LoadA(st + 2), e), fb));                        // (b1 e0 + ., b2 e1 + .)
        e = u;
        st += 6;
        d += 2;
    } while (d < end);
    *output = float(_mm_cvtsd_f64(e));
}

inline double Widen(float v) { return double(v); }
inline double Widen(double v) { return v; }
// Two consecutive samples as doubles, any alignment.
inline __m128d Pair(const float* p) { return _mm_cvtps_pd(LoadPair(p)); }
inline __m128d Pair(const double* p) { return _mm_loadu_pd(p); }

// offGrid: a double source off the 16-byte grid, which sums otherwise.
template <typename Source>
void FeedForwardDouble(const Source* x, double* w, int32_t count, const double* taps, int32_t order, bool offGrid)
{
    auto b = [taps](int32_t k) { return taps[2 * k]; };
    auto X = [x](int64_t i) { return Widen(x[i]); };
    const int32_t n = order;
    switch (n) {
    case 0:
        for (int32_t j = 0; j < count; ++j)
            w[j] = X(j) * b(0);
        return;
    case 1:
        for (int32_t j = 0; j < count; ++j)
            w[j] = b(1) * X(j) + b(0) * X(j + 1);
        return;
    case 2: {
        const int32_t eights = offGrid ? 0 : count & ~7;
        const __m128d b0 = LoadA(taps), b1 = LoadA(taps + 2), b2 = LoadA(taps + 4);
        auto pair = [x](int32_t j) { return Pair(x + j); };
        for (int32_t j = 0; j < eights; j += 2)
            _mm_store_pd(w + j, Add(Mul(b2, pair(j)), Add(Mul(b0, pair(j + 2)), Mul(b1, pair(j + 1)))));
        for (int32_t j = eights; j < count; ++j)
            w[j] = (b(2) * X(j) + b(1) * X(j + 1)) + b(0) * X(j + 2);
        return;
    }
    case 3:
        for (int32_t j = 0; j < count; ++j)
            w[j] = (b(3) * X(j) + b(2) * X(j + 1)) + (b(0) * X(j + 3) + b(1) * X(j + 2));
        return;
    default:
        break;
    }
    const int32_t full = count & ~3;
    for (int32_t j = 0; j < full; j += 4) {
        for (int32_t p = 0; p < 4; p += 2) {
            // Lanes j+p, j+p+1; t(k) = b(k) x[j+N-k].
            auto t = [&](int32_t k) {
                return Mul(LoadA(taps + 2 * k), Pair(x + j + p + n - k));
            };
            __m128d acc = _mm_setzero_pd();
            int32_t k = n;
            for (; k - 3 >= 0; k -= 4) {
                const __m128d u0 = t(k), u1 = t(k - 1), u2 = t(k - 2), u3 = t(k - 3);
                if (p == 0)
                    acc = offGrid ? Add(Add(acc, Add(u0, u1)), Add(u2, u3)) : Add(Add(Add(acc, u0), u1), Add(u2, u3));
                else
                    acc = Add(acc, Add(Add(u0, u1), Add(u2, u3)));
            }
            switch (k + 1) {
            case 1:
                acc = Add(acc, t(k));
                break;
            case 2:
                acc = Add(acc, Add(t(k), t(k - 1)));
                break;
            case 3:
                acc = Add(acc, Add(Add(t(k), t(k - 1)), t(k - 2)));
                break;
            default:
                break;
            }
            _mm_store_pd(w + j + p, acc);
        }
    }
    for (int32_t j = full; j < count; ++j) {
        double s = 0.0;
        for (int32_t k = n; k >= 0; --k)
            s = s + b(k) * X(j + n - k);
        w[j] = s;
    }
}

// The one-at-a-time outputs of the feedback kernels: y[u], u = n + j.
template <bool ToFloat>
void FeedbackDoubleTail(const double* w, double* y, int32_t from, int32_t count, const double* lookAhead,
                        int32_t n, float* out)
{
    auto A = [lookAhead](int32_t i) { return lookAhead[4 * (i - 1)]; };
    for (int32_t j = from; j < count; ++j) {
        const int32_t u = n + j;
        auto Y = [&](int32_t i) { return y[u - i]; };
        const double wj = w[j];
        double v;
        switch (n) {
        case 1:
            v = Y(1) * A(1) + wj;
            break;
        case 2:
            v = (Y(1) * A(1) + wj) + Y(2) * A(2);
            break;
        case 3:
            v = (Y(1) * A(1) + Y(2) * A(2)) + (wj + Y(3) * A(3));
            break;
        case 4:
            v = (Y(1) * A(1) + Y(2) * A(2)) + ((Y(3) * A(3) + Y(4) * A(4)) + wj);
            break;
        default: {
            double s = 0.0;
            for (int32_t i = n; i >= 1; --i)
                s = s + Y(i) * A(i);
            v = s + wj;
            break;
        }
        }
        y[u] = v;
        if (ToFloat)
            out[u] = float(v);
    }
}

// The feed-forward part G of a group of four outputs, the same for every
// order: (w0 X0[0] + 0, w1 + w0 X0[1]) and
// ((w1 h1 + w0 X0[2]) + (w2 X0[0] + 0), (w1 h2 + w0 X0[3]) + (w2 X0[1] + w3)).
struct FeedForwardPart {
    __m128d x0lo, x0hi, hh;
    void Of(const double* wk, __m128d& lo, __m128d& hi) const
    {
        const __m128d w0 = Splat(wk[0]);
        lo = Add(Mul(w0, x0lo), _mm_set_pd(wk[1], 0.0));
        hi = Add(Add(Mul(Splat(wk[1]), hh), Mul(w0, x0hi)), Add(Mul(Splat(wk[2]), x0lo), _mm_set_pd(wk[3], 0.0)));
    }
};

inline __m128d SplatLow(__m128d v) { return _mm_unpacklo_pd(v, v); }
inline __m128d SplatHigh(__m128d v) { return _mm_unpackhi_pd(v, v); }

// Orders 1 to 4: the history stays in registers as splatted values,
// p(i) = y[u-i] x row i-1.
template <int N, bool ToFloat>
void FeedbackDoubleFixed(const double* w, double* y, int32_t count, const double* lookAhead, float* out)
{
    __m128d rlo[N], rhi[N], past[N];
    for (int i = 0; i < N; ++i) {
        rlo[i] = LoadA(lookAhead + 4 * i);
        rhi[i] = LoadA(lookAhead + 4 * i + 2);
        past[i] = Splat(y[N - 1 - i]);
    }
    const FeedForwardPart g = {LoadA(lookAhead + 4 * N), LoadA(lookAhead + 4 * N + 2),
                               _mm_set_pd(lookAhead[1], lookAhead[0])};
    const int32_t groups = count / 4;
    __m128d lo = _mm_setzero_pd(), hi = _mm_setzero_pd();
    for (int32_t k = 0; k < groups; ++k) {
        const int32_t u = N + 4 * k;
        auto p = [&](int i, const __m128d* rows) { return Mul(past[i - 1], rows[i - 1]); };
        __m128d fLo, fHi;
        if (N == 1) {
            fLo = p(1, rlo), fHi = p(1, rhi);
        } else if (N == 2) {
            fLo = Add(p(1, rlo), p(2, rlo)), fHi = Add(p(1, rhi), p(2, rhi));
        } else if (N == 3) {
            fLo = Add(p(2, rlo), Add(p(1, rlo), p(3, rlo))), fHi = Add(p(2, rhi), Add(p(1, rhi), p(3, rhi)));
        } else {
            fLo = Add(Add(p(1, rlo), p(2, rlo)), Add(p(3, rlo), p(4, rlo)));
            fHi = Add(Add(p(1, rhi), p(2, rhi)), Add(p(3, rhi), p(4, rhi)));
        }
        __m128d gLo, gHi;
        g.Of(w + 4 * k, gLo, gHi);
        lo = Add(fLo, gLo);
        hi = Add(fHi, gHi);
        if (ToFloat) {
            _mm_storeu_ps(out + u, _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)));
        } else {
            _mm_storeu_pd(y + u, lo);
            _mm_storeu_pd(y + u + 2, hi);
        }
        past[0] = SplatHigh(hi);
        if (N >= 2)
            past[N >= 2 ? 1 : 0] = SplatLow(hi);
        if (N >= 3)
            past[N >= 3 ? 2 : 0] = SplatHigh(lo);
        if (N >= 4)
            past[N >= 4 ? 3 : 0] = SplatLow(lo);
    }
    if (ToFloat && groups > 0) {
        // Only what the one-at-a-time outputs and the delay rebuild read.
        const int32_t u = N + 4 * (groups - 1);
        if (N >= 3)
            _mm_storeu_pd(y + u, lo);
        _mm_storeu_pd(y + u + 2, hi);
    }
    FeedbackDoubleTail<ToFloat>(w, y, 4 * groups, count, lookAhead, N, out);
}

// Feedback of order N in groups of four outputs (two lane pairs), then one
// at a time. ToFloat writes the rounded outputs and keeps in y only the
// values that are read again.
template <bool ToFloat>
void FeedbackDouble(const double* w, double* y, int32_t count, const double* lookAhead, int32_t order, float* out)
{
    switch (order) {
    case 1:
        return FeedbackDoubleFixed<1, ToFloat>(w, y, count, lookAhead, out);
    case 2:
        return FeedbackDoubleFixed<2, ToFloat>(w, y, count, lookAhead, out);
    case 3:
        return FeedbackDoubleFixed<3, ToFloat>(w, y, count, lookAhead, out);
    case 4:
        return FeedbackDoubleFixed<4, ToFloat>(w, y, count, lookAhead, out);
    default:
        break;
    }
    // Orders of 5 and more: every output is stored, and the history sum runs
    // oldest first in groups of four.
    const int32_t n = order;
    auto R = [lookAhead](int32_t i) { return lookAhead + 4 * i; };
    const FeedForwardPart g = {LoadA(R(n)), LoadA(R(n) + 2), _mm_set_pd(R(n + 1)[3], R(n + 1)[2])};
    const int32_t groups = count / 4;
    for (int32_t k = 0; k < groups; ++k) {
        const int32_t u = n + 4 * k;
        auto sum = [&](int half) {
            auto p = [&](int32_t i) { return Mul(Splat(y[u - i]), LoadA(R(i - 1) + 2 * half)); };
            __m128d acc = _mm_setzero_pd();
            int32_t i = n;
            while (i > 4) {
                acc = Add(Add(acc, Add(p(i), p(i - 1))), Add(p(i - 2), p(i - 3)));
                i -= 4;
            }
            switch (i) {
            case 1:
                return Add(acc, p(1));
            case 2:
                return Add(acc, Add(p(2), p(1)));
            case 3:
                return Add(acc, Add(Add(p(2), p(1)), p(3)));
            default:
                return Add(Add(acc, Add(Add(p(3), p(2)), p(4))), p(1));
            }
        };
        __m128d gLo, gHi;
        g.Of(w + 4 * k, gLo, gHi);
        const __m128d lo = Add(sum(0), gLo), hi = Add(sum(1), gHi);
        _mm_storeu_pd(y + u, lo);
        _mm_storeu_pd(y + u + 2, hi);
        if (ToFloat)
            _mm_storeu_ps(out + u, _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)));
    }
    FeedbackDoubleTail<ToFloat>(w, y, 4 * groups, count, lookAhead, n, out);
}
