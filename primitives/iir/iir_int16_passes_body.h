/*
 * Filters 16-bit samples in two passes that meet in the float buffer w. A feed-forward pass widens
 * the input and writes the numerator sums to w; the feedback pass then runs the recursion over w,
 * scales each output and converts it to 16 bits. No filter state is touched: history travels in
 * the first entries of y, and the taps come as tables of 16-byte aligned rows of four.
 */
#pragma once
// Bodies of the 16-bit block passes. Included inside an anonymous namespace
// by iir_int16_passes_level<N>.cpp after <emmintrin.h> and <cstdint>.

// Four consecutive 16-bit samples widened exactly to floats (any alignment).
inline __m128 Load4(const int16_t* p)
{
    // memcpy permits any alignment. Pairing each sample with itself puts it in the top half of a
    // 32-bit lane, and the arithmetic shift brings it down with its sign: -2 becomes 0xFFFEFFFE,
    // then -2.
    int64_t raw;
    std::memcpy(&raw, p, 8);
    const __m128i v = _mm_cvtsi64_si128(raw);
    return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));
}

inline void FeedForwardBiquad16(const int16_t* x, float* w, int64_t k, const float* t)
{
    const __m128 b0 = _mm_load_ps(t), b1 = _mm_load_ps(t + 4), b2 = _mm_load_ps(t + 8);
    int64_t n = 0;
    for (; n + 4 <= k; n += 4) {
        const __m128 s = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b2, Load4(x + n)), _mm_mul_ps(b1, Load4(x + n + 1))),
                                    _mm_mul_ps(b0, Load4(x + n + 2)));
        _mm_store_ps(w + n, s);
    }
    // Same grouping as the vector sum, so an output does not depend on which loop made it.
    for (; n < k; ++n)
        w[n] = (t[8] * float(x[n]) + t[4] * float(x[n + 1])) + t[0] * float(x[n + 2]);
}

inline void FeedForwardDirect16(const int16_t* x, float* w, int64_t k, const float* splat, int32_t order)
{
    auto b = [&](int32_t i) { return _mm_load_ps(splat + 4 * i); };
    const int64_t vec = k & ~int64_t(3);
    for (int64_t n = 0; n < vec; n += 4) {
        // j = 0 is the oldest input and pairs with the highest tap; for order 2, t(0) is b2 x[n].
        auto t = [&](int32_t j) { return _mm_mul_ps(b(order - j), Load4(x + n + j)); };
        __m128 s;
        switch (order) {
        case 0: s = t(0); break;
        case 1: s = _mm_add_ps(t(0), t(1)); break;
        case 2: s = _mm_add_ps(_mm_add_ps(t(0), t(1)), t(2)); break;
        case 3: s = _mm_add_ps(_mm_add_ps(t(0), t(1)), _mm_add_ps(t(3), t(2))); break;
        default: {
            __m128 acc = _mm_setzero_ps();
            int32_t j = 0;
            const int32_t products = order + 1;
            for (; j + 4 <= products; j += 4)
                acc = _mm_add_ps(acc, _mm_add_ps(_mm_add_ps(t(j), t(j + 1)), _mm_add_ps(t(j + 3), t(j + 2))));
            const int32_t left = products - j;
            if (left == 1)
                acc = _mm_add_ps(acc, t(j));
            else if (left == 2)
                acc = _mm_add_ps(acc, _mm_add_ps(t(j), t(j + 1)));
            else if (left == 3)
                acc = _mm_add_ps(_mm_add_ps(acc, t(j + 2)), _mm_add_ps(t(j), t(j + 1)));
            s = acc;
        }
        }
        _mm_store_ps(w + n, s);
    }
    for (int64_t n = vec; n < k; ++n) {
        auto t = [&](int32_t j) { return splat[4 * (order - j)] * float(x[n + j]); };
        float s;
        switch (order) {
        case 0: s = t(0); break;
        case 1: s = t(0) + t(1); break;
        case 2: s = (t(0) + t(1)) + t(2); break;
        case 3: s = (t(0) + t(1)) + (t(3) + t(2)); break;
        // From order 4 on, the tail adds strictly oldest first, unlike the groups of four above,
        // so the last k mod 4 outputs may round differently.
        default:
            s = 0.0f;
            for (int32_t j = 0; j <= order; ++j)
                s = s + t(j);
        }
        w[n] = s;
    }
}

inline void FeedbackBiquad16(const float* w, float* y, int64_t k, const float* la, int16_t* dst, int32_t sc)
{
    const float f = NuIIRScaleFactorFloat(sc);
    const __m128 r0 = _mm_load_ps(la), r1 = _mm_load_ps(la + 4), r2 = _mm_load_ps(la + 8),
                 r3 = _mm_load_ps(la + 12), r4 = _mm_load_ps(la + 16);
    float y2 = y[0], y1 = y[1];
    const int64_t steps = k / 4;
    int64_t u = 2;
    for (int64_t q = 0; q < steps; ++q, u += 4) {
        const float* wq = w + (u - 2);
        const __m128 hist = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(y2), r1), _mm_mul_ps(_mm_set1_ps(y1), r0));
        // w[q+3] affects only the fourth output, with weight 1, so it goes straight into lane 3
        // without a row.
        const __m128 in = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(wq[0]), r2), _mm_mul_ps(_mm_set1_ps(wq[1]), r3)),
                                     _mm_add_ps(_mm_mul_ps(_mm_set1_ps(wq[2]), r4), _mm_setr_ps(0, 0, 0, wq[3])));
        alignas(16) float out[4];
        _mm_store_ps(out, _mm_add_ps(hist, in));
        for (int j = 0; j < 4; ++j)
            dst[u + j] = NuIIRFloatToInt16Scaled(out[j], f);
        // Only the last step needs to reach y. With k = 10 the steps cover u = 2 to 9, y[6..9] is
        // stored here and the tail adds y[10] and y[11], so the newest two outputs are there for
        // the next pass.
        if (q == steps - 1)
            std::memcpy(y + u, out, sizeof out);
        // History continues from the unscaled floats, not from the 16-bit results, so conversion
        // error never enters the recursion.
        y2 = out[2];
        y1 = out[3];
    }
    const float a1 = la[0], a2 = la[4];
    for (; u < k + 2; ++u) {
        const float v = (w[u - 2] + a2 * y2) + a1 * y1;
        y[u] = v;
        dst[u] = NuIIRFloatToInt16Scaled(v, f);
        y2 = y1;
        y1 = v;
    }
}
