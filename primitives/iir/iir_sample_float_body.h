#pragma once
// Bodies of the one-sample float-tap kernels for 16-bit and complex samples.
// Included inside an anonymous namespace by iir_sample_float_level<N>.cpp,
// after <xmmintrin.h>, <cstdint> and iir_sample_kernels.h.

struct Cf {
    float re, im;
};

inline Cf LoadC(const float* p) { return {p[0], p[1]}; }
inline void StoreC(float* p, Cf v)
{
    p[0] = v.re;
    p[1] = v.im;
}
// Each part: two rounded products and one rounded sum.
inline Cf Mul(Cf t, Cf x) { return {t.re * x.re - t.im * x.im, t.re * x.im + t.im * x.re}; }
inline Cf Add(Cf a, Cf b) { return {a.re + b.re, a.im + b.im}; }
inline Cf Sub(Cf a, Cf b) { return {a.re - b.re, a.im - b.im}; }

// Real direct form: y = b0 x + d[0]; d[i] = (b[i+1] x - a[i+1] y) + d[i+1].
inline float DirectReal(float x, NuIIRState* state)
{
    const int32_t n = state->Order;
    const float* t = state->Taps;
    if (n == 0)
        return x * t[0];
    float* d = state->DelayLine;
    const float y = t[0] * x + d[0];
    for (int32_t i = 0; i < n; ++i)
        d[i] = (t[i + 1] * x - t[n + 1 + i] * y) + d[i + 1];
    return y;
}

// Real biquad cascade from SectionTaps (b0 b1 b2 0 A1 A2 0 0).
inline float BiquadReal(float x, NuIIRState* state)
{
    float* d = state->DelayLine;
    const float* t = state->SectionTaps;
    for (int32_t s = 0; s < state->SectionCount; ++s, t += 8, d += 2) {
        const float y = t[0] * x + d[0];
        d[0] = (t[1] * x + d[1]) + t[4] * y;
        d[1] = (t[2] * x + 0.0f) + t[5] * y;
        x = y;
    }
    return x;
}

// Complex direct form of order N.
inline Cf DirectComplex(Cf x, NuIIRState* state)
{
    const int32_t n = state->Order;
    const float* t = state->Taps;
    if (n == 0)
        return Mul(LoadC(t), x);
    float* d = state->DelayLine;
    if (n < 4) {
        const Cf y = Add(Mul(LoadC(t), x), LoadC(d));
        for (int32_t i = 0; i < n; ++i) {
            const Cf bx = Mul(LoadC(t + 2 * (i + 1)), x);
            const Cf ay = Mul(LoadC(t + 2 * (n + 1 + i)), y);
            StoreC(d + 2 * i, Add(Sub(bx, ay), LoadC(d + 2 * (i + 1))));
        }
        return y;
    }
    // Vector taps: the delay value meets the first product before the second.
    const float* v = state->SectionTaps;
    const __m128 xv = _mm_setr_ps(x.re, x.im, x.re, x.im);
    const __m128 xs = _mm_setr_ps(x.im, x.re, x.im, x.re);
    const __m128 head = _mm_load_ps(v);
    const __m128 p = _mm_mul_ps(head, _mm_movelh_ps(xv, xs)); // b0.re x.re, b0.re x.im, -b0.im x.im, b0.im x.re
    const __m128 d0 = _mm_setr_ps(d[0], d[1], 0.0f, 0.0f);
    const __m128 s0 = _mm_add_ps(d0, p);
    const __m128 y0 = _mm_add_ps(s0, _mm_movehl_ps(p, p));
    Cf y;
    _mm_storel_pi(reinterpret_cast<__m64*>(&y), y0);
    const __m128 yr = _mm_set1_ps(y.re), yi = _mm_set1_ps(y.im);
    const float* blk = v + 4;
    int32_t i = 0;
    for (; i + 2 <= n; i += 2, blk += 16) {
        const __m128 bx = _mm_add_ps(_mm_mul_ps(_mm_load_ps(blk), xv), _mm_mul_ps(_mm_load_ps(blk + 4), xs));
        const __m128 nay = _mm_add_ps(_mm_mul_ps(_mm_load_ps(blk + 8), yr), _mm_mul_ps(_mm_load_ps(blk + 12), yi));
        const __m128 next = _mm_loadu_ps(d + 2 * (i + 1));
        _mm_store_ps(d + 2 * i, _mm_add_ps(_mm_add_ps(bx, nay), next));
    }
    if (i < n) {
        const __m128 bx = _mm_add_ps(_mm_mul_ps(_mm_load_ps(blk), xv), _mm_mul_ps(_mm_load_ps(blk + 4), xs));
        const __m128 nay = _mm_add_ps(_mm_mul_ps(_mm_load_ps(blk + 8), yr), _mm_mul_ps(_mm_load_ps(blk + 12), yi));
        const __m128 next = _mm_setr_ps(d[2 * (i + 1)], d[2 * (i + 1) + 1], 0.0f, 0.0f);
        _mm_storel_pi(reinterpret_cast<__m64*>(d + 2 * i), _mm_add_ps(_mm_add_ps(bx, nay), next));
    }
    return y;
}

// Complex biquad cascade.
inline Cf BiquadComplex(Cf x, NuIIRState* state)
{
    float* d = state->DelayLine;
    const int32_t sections = state->SectionCount;
    if (sections < 5) {
        const float* t = state->Taps;
        for (int32_t k = 0; k < state->Order; k += 2, t += 10, d += 4) {
            const Cf b0 = LoadC(t), b1 = LoadC(t + 2), b2 = LoadC(t + 4), a1 = LoadC(t + 6), a2 = LoadC(t + 8);
            const Cf d0 = LoadC(d), d1 = LoadC(d + 2);
            Cf y;
            y.re = (b0.re * x.re + d0.re) - b0.im * x.im;
            y.im = (b0.re * x.im + d0.im) + b0.im * x.re;
            const Cf a1y = Mul(a1, y);
            Cf n0;
            n0.re = ((b1.re * x.re + d1.re) - b1.im * x.im) - a1y.re;
            n0.im = ((b1.re * x.im + d1.im) + b1.im * x.re) - a1y.im;
            StoreC(d, n0);
            StoreC(d + 2, Sub(Mul(b2, x), Mul(a2, y)));
            x = y;
        }
        return x;
    }
    const float* v = state->SectionTaps;
    for (int32_t s = 0; s < sections; ++s, v += 20, d += 4) {
        const __m128 xr = _mm_set1_ps(x.re), xi = _mm_set1_ps(x.im);
        const __m128 p = _mm_mul_ps(_mm_load_ps(v), _mm_movelh_ps(xr, xi));
        const __m128 b0x = _mm_add_ps(p, _mm_movehl_ps(p, p));
        const __m128 dl = _mm_load_ps(d); // d0, d1
        const __m128 y0 = _mm_add_ps(b0x, dl);
        Cf y;
        _mm_storel_pi(reinterpret_cast<__m64*>(&y), y0);
        const __m128 bx = _mm_add_ps(_mm_mul_ps(_mm_load_ps(v + 4), xr), _mm_mul_ps(_mm_load_ps(v + 8), xi));
        const __m128 nay = _mm_add_ps(_mm_mul_ps(_mm_load_ps(v + 12), _mm_set1_ps(y.re)),
                                      _mm_mul_ps(_mm_load_ps(v + 16), _mm_set1_ps(y.im)));
        // d0 = (b1 x + d1) - a1 y; d1 = b2 x - a2 y (adding -0 leaves b2 x as it is).
        const __m128 withD1 = _mm_add_ps(bx, _mm_movehl_ps(_mm_set1_ps(-0.0f), dl));
        _mm_store_ps(d, _mm_add_ps(withD1, nay));
        x = y;
    }
    return x;
}
