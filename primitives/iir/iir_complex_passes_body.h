/*
 * Filters interleaved re, im samples in two passes: the feed-forward one forms w from the input
 * two outputs at a time, and the feedback one turns w into outputs four at a time through
 * look-ahead weights, then finishes up to three with the plain recurrence. Float addition is not
 * associative, so the grouping chosen for each order is part of the result and regrouping can
 * change low bits. Arguments go unchecked: x must hold k + order complex samples and y must start
 * with the n previous outputs.
 */
#pragma once
// Bodies of the complex block passes. Included inside an anonymous namespace
// by iir_complex_passes_level<N>.cpp after <emmintrin.h>, <cstdint>, <cstring>.

// Two complex inputs from position i (the second zero when only one).
inline __m128 LoadPair(const float* x, int64_t i, bool two)
{
    // The full load touches four floats, so a lone last output must take the short path or it
    // would read past the end of x.
    if (two)
        return _mm_loadu_ps(x + 2 * i);
    return _mm_setr_ps(x[2 * i], x[2 * i + 1], 0.0f, 0.0f);
}
inline __m128 LoadPair(const int16_t* x, int64_t i, bool two)
{
    int16_t v[4] = {x[2 * i], x[2 * i + 1], 0, 0};
    if (two)
        v[2] = x[2 * i + 2], v[3] = x[2 * i + 3];
    return _mm_setr_ps(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
}
// Exchanges re and im within each pair, giving the cross terms of a complex product. For b = 2+3i
// and x = 1+4i, the P row gives (2, 8), the Q row (-3, 3) times the swapped (4, 1) gives (-12, 3),
// and the sum is -10+11i.
inline __m128 Swap(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)); }

template <typename In>
void FeedForwardComplex(const In* x, float* w, int64_t k, const float* splat, int32_t order)
{
    for (int64_t j = 0; j < k; j += 2) {
        const bool two = j + 1 < k;
        const bool single = !two;
        auto P = [&](int32_t i) { return _mm_mul_ps(_mm_load_ps(splat + 8 * (order - i)), LoadPair(x, j + i, two)); };
        auto Q = [&](int32_t i) {
            return _mm_mul_ps(_mm_load_ps(splat + 8 * (order - i) + 4), Swap(LoadPair(x, j + i, two)));
        };
        __m128 s;
        if (order == 0) {
            s = _mm_add_ps(P(0), Q(0));
        } else if (order == 1) {
            s = _mm_add_ps(_mm_add_ps(P(0), Q(0)), _mm_add_ps(P(1), Q(1)));
        } else if (order == 2) {
            s = _mm_add_ps(_mm_add_ps(P(0), P(1)), _mm_add_ps(_mm_add_ps(P(2), Q(0)), _mm_add_ps(Q(1), Q(2))));
        } else if (order == 3) {
            s = _mm_add_ps(_mm_add_ps(_mm_add_ps(P(0), P(1)), _mm_add_ps(P(2), P(3))),
                           _mm_add_ps(_mm_add_ps(Q(0), Q(1)), _mm_add_ps(Q(2), Q(3))));
        } else if (single) {
            // The unpaired last output of an odd count adds tap by tap, so for orders of 4 and
            // more it may round differently from the paired outputs.
            s = _mm_setzero_ps();
            for (int32_t i = 0; i <= order; ++i)
                s = _mm_add_ps(_mm_add_ps(s, P(i)), Q(i));
        } else {
            __m128 acc = _mm_setzero_ps();
            int32_t g = 0;
            for (; g + 4 <= order + 1; g += 4) {
                const __m128 ps = _mm_add_ps(_mm_add_ps(P(g), P(g + 1)), _mm_add_ps(P(g + 2), P(g + 3)));
                const __m128 qs = _mm_add_ps(_mm_add_ps(Q(g), Q(g + 1)), _mm_add_ps(Q(g + 2), Q(g + 3)));
                acc = _mm_add_ps(_mm_add_ps(acc, ps), qs);
            }
            // Between 0 and 3 taps remain: order 5 has six taps, so one group of four leaves r =
            // 2, while order 7 leaves none.
            const int32_t r = order + 1 - g;
            if (r == 1)
                acc = _mm_add_ps(acc, _mm_add_ps(P(g), Q(g)));
            else if (r == 2)
                acc = _mm_add_ps(acc, _mm_add_ps(_mm_add_ps(P(g), P(g + 1)), _mm_add_ps(Q(g), Q(g + 1))));
            else if (r == 3)
                acc = _mm_add_ps(_mm_add_ps(acc, _mm_add_ps(Q(g + 1), Q(g + 2))),
                                 _mm_add_ps(_mm_add_ps(P(g), P(g + 1)), _mm_add_ps(P(g + 2), Q(g))));
            s = acc;
        }
        // An odd k ends with a half store, so nothing is written beyond w[k-1].
        if (two)
            _mm_store_ps(w + 2 * j, s);
        else
            _mm_storel_pi(reinterpret_cast<__m64*>(w + 2 * j), s);
    }
}

// v x (R, I): v.re R + v.im I.
inline __m128 Weigh(float re, float im, const float* rows)
{
    return _mm_add_ps(_mm_mul_ps(_mm_set1_ps(re), _mm_load_ps(rows)), _mm_mul_ps(_mm_set1_ps(im), _mm_load_ps(rows + 4)));
}

// A null destination is the float pass, which keeps every output.
inline void FeedbackComplex(const float* w, float* y, int64_t k, const float* la, int32_t n, int16_t* dst,
                            float f)
{
    // History newest first; the pass reads it from here, not from y.
    float hist[4] = {0, 0, 0, 0};
    const bool inRegs = n <= 2;
    // Orders up to 2 read their history from hist, so a 16-bit pass may leave y mostly unwritten.
    // From order 3 on the history is read back from y, so every output has to be stored there.
    const bool keepAll = !dst || n >= 3;
    if (inRegs)
        for (int32_t i = 0; i < n; ++i)
            hist[2 * i] = y[2 * (n - 1 - i)], hist[2 * i + 1] = y[2 * (n - 1 - i) + 1];
    auto Yre = [&](int64_t u, int32_t i) { return inRegs ? hist[2 * i] : y[2 * (u - 1 - i)]; };
    auto Yim = [&](int64_t u, int32_t i) { return inRegs ? hist[2 * i + 1] : y[2 * (u - 1 - i) + 1]; };
    auto put = [&](int64_t u, float re, float im, bool keep) {
        if (keep)
            y[2 * u] = re, y[2 * u + 1] = im;
        if (dst) {
            dst[2 * u] = NuIIRFloatToInt16Scaled(re, f);
            dst[2 * u + 1] = NuIIRFloatToInt16Scaled(im, f);
        }
        if (inRegs) {
            // The older value must move down before hist[0] is overwritten, which also means put
            // has to be called in increasing u.
            if (n == 2)
                hist[2] = hist[0], hist[3] = hist[1];
            hist[0] = re, hist[1] = im;
        }
    };
    const float* blockN = la + 16 * n;
    const int64_t steps = k / 4;
    int64_t u = n;
    for (int64_t q = 0; q < steps; ++q, u += 4) {
        const float* wq = w + 2 * (u - n);
        // Sums the history's share of two outputs, oldest first in pairs: half 0 serves u and u+1,
        // half 1 serves u+2 and u+3. It must run before put changes the history.
        auto historySum = [&](int32_t half) {
            auto H = [&](int32_t i) { return Weigh(Yre(u, i), Yim(u, i), la + 16 * i + 8 * half); };
            if (n == 1)
                return H(0);
            if (n == 2)
                return _mm_add_ps(H(1), H(0));
            __m128 acc = _mm_setzero_ps();
            int32_t i = n - 1;
            for (; i >= 1; i -= 2)
                acc = _mm_add_ps(acc, _mm_add_ps(H(i), H(i - 1)));
            if (i == 0)
                acc = _mm_add_ps(acc, H(0));
            return acc;
        };
        const __m128 s01 = historySum(0), s23 = historySum(1);
        const __m128 z01 = _mm_setr_ps(0, 0, wq[2], wq[3]), z23 = _mm_setr_ps(0, 0, wq[6], wq[7]);
        const __m128 o01 = _mm_add_ps(_mm_add_ps(s01, Weigh(wq[0], wq[1], blockN)), z01);
        __m128 o23 = _mm_add_ps(s23, Weigh(wq[0], wq[1], blockN + 8));
        // Block 0 also fits w[1], whose effect one and two outputs later equals that of y[n-1] on
        // y[n] and y[n+1]. With order 1 and a real tap 0.5, w[1] = 8 adds 8 to the second output
        // through z01 and 4 and 2 to the next two here.
        o23 = _mm_add_ps(o23, Weigh(wq[2], wq[3], la));
        o23 = _mm_add_ps(o23, Weigh(wq[4], wq[5], blockN));
        o23 = _mm_add_ps(o23, z23);
        alignas(16) float out[8];
        _mm_store_ps(out, o01);
        _mm_store_ps(out + 4, o23);
        // For n = 2 and k = 10 with a destination, two steps cover y[2..9] but only y[8] and y[9]
        // are stored; the tail then stores y[10] and y[11].
        const bool lastStep = q == steps - 1;
        for (int j = 0; j < 4; ++j)
            put(u + j, out[2 * j], out[2 * j + 1], keepAll || (lastStep && j >= 2));
    }
    for (; u < n + k; ++u) {
        const float wr = w[2 * (u - n)], wi = w[2 * (u - n) + 1];
        // The first weight of block i is the feedback tap for y[u-1-i], so the recurrence needs no
        // separate tap array.
        auto T = [&](int32_t i, int part) { return Yre(u, i) * la[16 * i + part]; };
        auto Tp = [&](int32_t i, int part) { return Yim(u, i) * la[16 * i + 4 + part]; };
        float re, im;
        if (n == 1) {
            re = T(0, 0) + (wr + Tp(0, 0));
            im = T(0, 1) + (wi + Tp(0, 1));
        } else if (n == 2) {
            re = (T(0, 0) + T(1, 0)) + (wr + (Tp(0, 0) + Tp(1, 0)));
            im = (T(0, 1) + T(1, 1)) + (wi + (Tp(0, 1) + Tp(1, 1)));
        } else {
            re = 0.0f, im = 0.0f;
            for (int32_t i = n - 1; i >= 0; --i) {
                re = re + (T(i, 0) + Tp(i, 0));
                im = im + (T(i, 1) + Tp(i, 1));
            }
            re = re + wr, im = im + wi;
        }
        put(u, re, im, true);
    }
}
