#pragma once
// Bodies of the complex-data double-tap block passes. Included inside an
// anonymous namespace by iir_complex_double_passes_level<N>.cpp after
// <pmmintrin.h>, iir_vector_ops_body.h and iir_double_passes_body.h.
//
// A complex value is one __m128d (re, im); a tap entry is (t.re, t.im,
// t.im, t.re), so a product is two multiplies and one add-subtract.

inline __m128d CMul(__m128d x, const double* entry)
{
    return _mm_addsub_pd(Mul(SplatLow(x), LoadA(entry)), Mul(SplatHigh(x), LoadA(entry + 2)));
}

// Complex sample i of each type, converted exactly.
inline __m128d LoadComplex(const double* x, int64_t i) { return _mm_loadu_pd(x + 2 * i); }
inline __m128d LoadComplex(const float* x, int64_t i) { return _mm_cvtps_pd(LoadPair(x + 2 * i)); }
inline __m128d LoadComplex(const int32_t* x, int64_t i)
{
    return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + 2 * i)));
}
inline __m128d LoadComplex(const int16_t* x, int64_t i) { return _mm_set_pd(double(x[2 * i + 1]), double(x[2 * i])); }

inline bool Aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

// ---- Feed-forward ----

// Output j over the taps from the oldest (tN) to the newest (t0); zeroStart
// begins from +0.
template <typename In>
inline __m128d FeedForwardSum(const In* x, int64_t j, const double* taps, int32_t n, bool zeroStart)
{
    auto t = [&](int32_t k) { return CMul(LoadComplex(x, j + n - k), taps + 4 * k); };
    __m128d s = zeroStart ? Add(_mm_setzero_pd(), t(n)) : t(n);
    for (int32_t k = n - 1; k >= 0; --k)
        s = Add(s, t(k));
    return s;
}

// Two outputs per step, an odd last one alone from +0.
template <typename In>
void FeedForwardComplexSums(const In* x, double* w, int32_t count, const double* taps, int32_t n, bool zeroSteps)
{
    int32_t j = 0;
    for (; j + 2 <= count; j += 2) {
        // Both before either store: in place, output j + 1 reads sample j + 1.
        const __m128d first = FeedForwardSum(x, j, taps, n, zeroSteps);
        const __m128d second = FeedForwardSum(x, j + 1, taps, n, zeroSteps);
        _mm_store_pd(w + 2 * j, first);
        _mm_store_pd(w + 2 * j + 2, second);
    }
    if (j < count)
        _mm_store_pd(w + 2 * j, FeedForwardSum(x, j, taps, n, true));
}

// Converting sources: from order 2 and two outputs on, the whole input is
// converted into the destination first and summed there in place.
template <typename In>
void FeedForwardComplexConverting(const In* x, double* w, int32_t count, const double* taps, int32_t n,
                                  int32_t zeroFrom)
{
    if (n >= 2 && count >= 2) {
        for (int32_t i = 0; i < count + n; ++i)
            _mm_store_pd(w + 2 * i, LoadComplex(x, i));
        FeedForwardComplexSums<double>(w, w, count, taps, n, n >= zeroFrom);
        return;
    }
    FeedForwardComplexSums(x, w, count, taps, n, false);
}

// Complex double source, destination at any alignment: the taps in passes
// of at most `width` from the oldest down; later passes join the stored sum
// as the step's two outputs do in their own orders.
void FeedForwardComplexDouble(const double* x, double* w, int32_t count, const double* taps, int32_t n)
{
    const int32_t width = Aligned16(w) ? 8 : 4;
    int32_t j = 0;
    for (; j + 2 <= count; j += 2) {
        for (int32_t o = 0; o < 2; ++o) {
            auto t = [&](int32_t k) { return CMul(LoadComplex(x, j + o + n - k), taps + 4 * k); };
            int32_t k = n;
            const int32_t firstEnd = n - width + 1 > 0 ? n - width + 1 : 0;
            __m128d s = t(k);
            for (--k; k >= firstEnd; --k)
                s = Add(s, t(k));
            while (k >= 0) {
                const int32_t m = k + 1 < width ? k + 1 : width;
                const __m128d q0 = t(k);
                if (m == 1) {
                    s = Add(q0, s);
                } else if (m == 2) {
                    s = Add(Add(q0, t(k - 1)), s);
                } else {
                    s = o == 0 ? Add(Add(q0, t(k - 1)), s) : Add(Add(q0, s), t(k - 1));
                    for (int32_t i = 2; i < m; ++i)
                        s = Add(s, t(k - i));
                }
                k -= m;
            }
            _mm_storeu_pd(w + 2 * (j + o), s);
        }
    }
    if (j < count)
        _mm_storeu_pd(w + 2 * j, FeedForwardSum(x, j, taps, n, true));
}

// ---- Feedback ----

// Sinks: Narrows false stores every output in y (the complex double form);
// true hands every output to Put and keeps in y what is read again.
struct ComplexHistoryOnly {
    static constexpr bool Narrows = false;
    void Put(int32_t, __m128d) const {}
};

struct ComplexFloatOutput {
    static constexpr bool Narrows = true;
    float* out;
    void Put(int32_t u, __m128d v) const { StorePair(out + 2 * u, _mm_cvtpd_ps(v)); }
};

struct ComplexInt32Output {
    static constexpr bool Narrows = true;
    int32_t* out;
    ScaledClamp c;
    ComplexInt32Output(int32_t* destination, double factor)
        : out(destination), c(factor, 2147483647.0, -2147483648.0)
    {
    }
    void Put(int32_t u, __m128d v) const { _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * u), c.Two(v)); }
};

struct ComplexInt16Output {
    static constexpr bool Narrows = true;
    int16_t* out;
    ScaledClamp c;
    ComplexInt16Output(int16_t* destination, double factor) : out(destination), c(factor, 32767.0, -32768.0) {}
    void Put(int32_t u, __m128d v) const
    {
        const __m128i r = c.Two(v);
        out[2 * u] = int16_t(_mm_cvtsi128_si32(r));
        out[2 * u + 1] = int16_t(_mm_cvtsi128_si32(_mm_srli_si128(r, 4)));
    }
};

// Rows of the complex look-ahead table: entry 0 of row k - 1 is Ak, entry 1
// is Ck (the weight of y[n-k] in y[n+1]).
struct ComplexRows {
    const double* table;
    const double* A(int32_t k) const { return table + 16 * (k - 1); }
    const double* C(int32_t k) const { return table + 16 * (k - 1) + 4; }
};

inline __m128d LoadY(const double* y, int32_t i) { return _mm_loadu_pd(y + 2 * i); }
inline void StoreY(double* y, int32_t i, __m128d v) { _mm_storeu_pd(y + 2 * i, v); }

template <typename Sink>
inline void Emit(double* y, int32_t u, __m128d v, const Sink& sink, bool keep)
{
    if (keep)
        StoreY(y, u, v);
    if (Sink::Narrows)
        sink.Put(u, v);
}

// Order 1, the history in a register.
template <typename Sink>
void FeedbackComplex1(const double* w, double* y, int32_t count, ComplexRows r, const Sink& sink)
{
    __m128d y1 = LoadY(y, 0);
    int32_t j = 0;
    for (; j + 2 <= count; j += 2) {
        const __m128d w0 = LoadA(w + 2 * j), w1 = LoadA(w + 2 * j + 2);
        const __m128d first = Add(CMul(y1, r.A(1)), w0);
        const __m128d second = Add(Add(CMul(y1, r.C(1)), w1), CMul(w0, r.A(1)));
        Emit(y, 1 + j, first, sink, !Sink::Narrows);
        Emit(y, 2 + j, second, sink, !Sink::Narrows || j + 4 > count);
        y1 = second;
    }
    if (j < count)
        Emit(y, 1 + j, Add(CMul(y1, r.A(1)), LoadA(w + 2 * j)), sink, true);
}

// Order 2; `loose` is the complex double form with y off the 16-byte grid.
template <typename Sink>
void FeedbackComplex2(const double* w, double* y, int32_t count, ComplexRows r, const Sink& sink, bool loose)
{
    __m128d y2 = LoadY(y, 0), y1 = LoadY(y, 1);
    int32_t j = 0;
    for (; j + 2 <= count; j += 2) {
        const __m128d w0 = LoadA(w + 2 * j), w1 = LoadA(w + 2 * j + 2);
        const __m128d first = Add(Add(CMul(y2, r.A(2)), CMul(y1, r.A(1))), w0);
        const __m128d second = loose ? Add(Add(Add(CMul(y1, r.C(1)), CMul(y2, r.C(2))), w1), CMul(w0, r.A(1)))
                                     : Add(Add(Add(CMul(y1, r.C(1)), CMul(w0, r.A(1))), CMul(y2, r.C(2))), w1);
        const bool last = j + 4 > count;
        Emit(y, 2 + j, first, sink, !Sink::Narrows || last);
        Emit(y, 3 + j, second, sink, !Sink::Narrows || last);
        y2 = first;
        y1 = second;
    }
    if (j < count)
        Emit(y, 2 + j, Add(Add(CMul(y1, r.A(1)), CMul(y2, r.A(2))), LoadA(w + 2 * j)), sink, true);
}

// Order 4: the two newest outputs in registers, the older two read back.
template <typename Sink>
void FeedbackComplex4(const double* w, double* y, int32_t count, ComplexRows r, const Sink& sink)
{
    __m128d y2 = LoadY(y, 2), y1 = LoadY(y, 3);
    int32_t j = 0;
    for (; j + 2 <= count; j += 2) {
        const int32_t u = 4 + j;
        const __m128d y3 = LoadY(y, u - 3), y4 = LoadY(y, u - 4);
        const __m128d w0 = LoadA(w + 2 * j), w1 = LoadA(w + 2 * j + 2);
        const __m128d first =
            Add(CMul(y1, r.A(1)), Add(Add(Add(CMul(y4, r.A(4)), w0), CMul(y3, r.A(3))), CMul(y2, r.A(2))));
        const __m128d second = Add(
            CMul(y1, r.C(1)),
            Add(Add(Add(Add(CMul(y4, r.C(4)), w1), CMul(y3, r.C(3))), CMul(y2, r.C(2))), CMul(w0, r.A(1))));
        Emit(y, u, first, sink, true);
        Emit(y, u + 1, second, sink, true);
        y2 = first;
        y1 = second;
    }
    if (j < count) {
        const int32_t u = 4 + j;
        const __m128d y3 = LoadY(y, u - 3), y4 = LoadY(y, u - 4);
        const __m128d v = Add(
            Add(Add(Add(CMul(y4, r.A(4)), CMul(y3, r.A(3))), LoadA(w + 2 * j)), CMul(y2, r.A(2))), CMul(y1, r.A(1)));
        Emit(y, u, v, sink, true);
    }
}

// Every other order: the history read from y, every output stored.
template <typename Sink>
void FeedbackComplexGeneral(const double* w, double* y, int32_t count, ComplexRows r, int32_t n, const Sink& sink)
{
    int32_t j = 0;
    for (; j + 2 <= count; j += 2) {
        const int32_t u = n + j;
        auto Y = [&](int32_t k) { return LoadY(y, u - k); };
        const __m128d w0 = LoadA(w + 2 * j), w1 = LoadA(w + 2 * j + 2);
        __m128d s = _mm_setzero_pd(), z = _mm_setzero_pd();
        int32_t k = n;
        for (; k >= 2; k -= 2) {
            s = Add(s, Add(CMul(Y(k), r.A(k)), CMul(Y(k - 1), r.A(k - 1))));
            z = Add(Add(z, CMul(Y(k - 1), r.C(k - 1))), CMul(Y(k), r.C(k)));
        }
        if (k == 1) {
            s = Add(s, CMul(Y(1), r.A(1)));
            z = Add(z, CMul(Y(1), r.C(1)));
        }
        Emit(y, u, Add(s, w0), sink, true);
        Emit(y, u + 1, Add(Add(z, w1), CMul(w0, r.A(1))), sink, true);
    }
    if (j < count) {
        const int32_t u = n + j;
        __m128d s = _mm_setzero_pd();
        for (int32_t k = n; k >= 1; --k)
            s = Add(s, CMul(LoadY(y, u - k), r.A(k)));
        Emit(y, u, Add(s, LoadA(w + 2 * j)), sink, true);
    }
}

// `complexDouble`: the form whose output is y itself, which takes y at any
// alignment and then other paths for orders 2 and 4.
template <typename Sink>
void FeedbackComplex(const double* w, double* y, int32_t count, const double* table, int32_t n, const Sink& sink,
                     bool complexDouble)
{
    const ComplexRows r{table};
    const bool loose = complexDouble && !Aligned16(y);
    switch (n) {
    case 1:
        return FeedbackComplex1(w, y, count, r, sink);
    case 2:
        return FeedbackComplex2(w, y, count, r, sink, loose);
    case 4:
        if (!loose)
            return FeedbackComplex4(w, y, count, r, sink);
        break;
    default:
        break;
    }
    FeedbackComplexGeneral(w, y, count, r, n, sink);
}
