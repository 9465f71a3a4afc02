#pragma once
// The feed-forward and feedback passes of double-tap IIR filtering, for
// every real sample type. Included inside an anonymous namespace after
// <pmmintrin.h> (or <emmintrin.h>) and iir_vector_ops_body.h.
//
// Conversion hooks: the source type of a feed-forward pass is read through
// the Widen/Pair overloads below; a feedback pass hands its outputs to a
// sink (the history array only, or a float or scaled integer destination).
// Every product and sum is rounded on its own; the groupings are part of
// the results and do not depend on the sample type.

inline double Widen(float v) { return double(v); }
inline double Widen(double v) { return v; }
inline double Widen(int16_t v) { return double(v); }
inline double Widen(int32_t v) { return double(v); }
// Two consecutive samples as doubles, any alignment.
inline __m128d Pair(const float* p) { return _mm_cvtps_pd(LoadPair(p)); }
inline __m128d Pair(const double* p) { return _mm_loadu_pd(p); }
inline __m128d Pair(const int32_t* p) { return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))); }
inline __m128d Pair(const int16_t* p) { return _mm_set_pd(double(p[1]), double(p[0])); }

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

// ---- Feedback sinks ----
// Narrows: false keeps every output in the history array (the double
// output); true hands each output to the sink's destination and keeps in
// the history array only what later outputs and the caller read again.

struct HistoryOnly {
    static constexpr bool Narrows = false;
    void Four(int32_t, __m128d, __m128d) const {}
    void One(int32_t, double) const {}
};

struct FloatOutput {
    static constexpr bool Narrows = true;
    float* out;
    void Four(int32_t u, __m128d lo, __m128d hi) const
    {
        _mm_storeu_ps(out + u, _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)));
    }
    void One(int32_t u, double v) const { out[u] = float(v); }
};

// v = y f (f = 2^-s), then min(v, high) (a NaN gives high), max(v, low),
// then rounded to nearest (ties to even) by the conversion under the
// default rounding.
struct ScaledClamp {
    __m128d f, high, low;
    ScaledClamp(double factor, double hi, double lo) : f(Splat(factor)), high(Splat(hi)), low(Splat(lo)) {}
    __m128i Two(__m128d y) const { return _mm_cvtpd_epi32(_mm_max_pd(_mm_min_pd(Mul(y, f), high), low)); }
    int32_t One(double y) const
    {
        return _mm_cvtsd_si32(_mm_max_sd(_mm_min_sd(_mm_mul_sd(_mm_set_sd(y), f), high), low));
    }
};

struct Int32Output {
    static constexpr bool Narrows = true;
    int32_t* out;
    ScaledClamp c;
    Int32Output(int32_t* destination, double factor) : out(destination), c(factor, 2147483647.0, -2147483648.0) {}
    void Four(int32_t u, __m128d lo, __m128d hi) const
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + u), _mm_unpacklo_epi64(c.Two(lo), c.Two(hi)));
    }
    void One(int32_t u, double v) const { out[u] = c.One(v); }
};

struct Int16Output {
    static constexpr bool Narrows = true;
    int16_t* out;
    ScaledClamp c;
    Int16Output(int16_t* destination, double factor) : out(destination), c(factor, 32767.0, -32768.0) {}
    void Four(int32_t u, __m128d lo, __m128d hi) const
    {
        // The values are already within the 16-bit range, so the pack is exact.
        const __m128i v = _mm_packs_epi32(_mm_unpacklo_epi64(c.Two(lo), c.Two(hi)), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + u), v);
    }
    void One(int32_t u, double v) const { out[u] = int16_t(c.One(v)); }
};

// The one-at-a-time outputs of the feedback kernels: y[u], u = n + j.
// Order2Tail: the single-section kernels sum order 2 as (w + A2 y2) + A1 y1.
template <typename Sink, bool Order2Tail>
void FeedbackDoubleTail(const double* w, double* y, int32_t from, int32_t count, const double* lookAhead,
                        int32_t n, const Sink& sink)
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
            v = Order2Tail ? (wj + A(2) * Y(2)) + A(1) * Y(1) : (Y(1) * A(1) + wj) + Y(2) * A(2);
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
        sink.One(u, v);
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
template <int N, typename Sink, bool Order2Tail>
void FeedbackDoubleFixed(const double* w, double* y, int32_t count, const double* lookAhead, const Sink& sink)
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
        if (Sink::Narrows) {
            sink.Four(u, lo, hi);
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
    if (Sink::Narrows && groups > 0) {
        // Only what the one-at-a-time outputs and the delay rebuild read.
        const int32_t u = N + 4 * (groups - 1);
        if (N >= 3)
            _mm_storeu_pd(y + u, lo);
        _mm_storeu_pd(y + u + 2, hi);
    }
    FeedbackDoubleTail<Sink, Order2Tail>(w, y, 4 * groups, count, lookAhead, N, sink);
}

// Feedback of order N in groups of four outputs (two lane pairs), then one
// at a time, handing the outputs to sink.
template <typename Sink>
void FeedbackDoubleTo(const double* w, double* y, int32_t count, const double* lookAhead, int32_t order,
                      const Sink& sink)
{
    switch (order) {
    case 1:
        return FeedbackDoubleFixed<1, Sink, false>(w, y, count, lookAhead, sink);
    case 2:
        return FeedbackDoubleFixed<2, Sink, false>(w, y, count, lookAhead, sink);
    case 3:
        return FeedbackDoubleFixed<3, Sink, false>(w, y, count, lookAhead, sink);
    case 4:
        return FeedbackDoubleFixed<4, Sink, false>(w, y, count, lookAhead, sink);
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
        if (Sink::Narrows)
            sink.Four(u, lo, hi);
    }
    FeedbackDoubleTail<Sink, false>(w, y, 4 * groups, count, lookAhead, n, sink);
}

// The float-output form the level entries use.
template <bool ToFloat>
void FeedbackDouble(const double* w, double* y, int32_t count, const double* lookAhead, int32_t order, float* out)
{
    if (ToFloat)
        FeedbackDoubleTo(w, y, count, lookAhead, order, FloatOutput{out});
    else
        FeedbackDoubleTo(w, y, count, lookAhead, order, HistoryOnly{});
}

// One biquad section with its own one-at-a-time sum.
template <typename Sink>
void FeedbackBiquadDoubleTo(const double* w, double* y, int32_t count, const double* lookAhead, const Sink& sink)
{
    FeedbackDoubleFixed<2, Sink, true>(w, y, count, lookAhead, sink);
}
