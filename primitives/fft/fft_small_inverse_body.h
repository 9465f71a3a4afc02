#pragma once
// Inverse complex straight-line kernels of 4 to 32 points for levels 1 to 4,
// included by the level files. The groupings are binding: the levels agree
// bit for bit. Rotations of the 16- and 32-point kernels are all in the
// general form (both products rounded, then difference and sum), those of
// the 8-point kernel by odd multiples of pi/4 in sum form; the scaled
// kernels multiply the finished outputs. Each kernel reads its whole input
// before writing, so source and destination may be one array.

#include <cstdint>
#include <cstring>

namespace {

struct Z {
    float re, im;
};

inline Z operator+(Z a, Z b) { return {a.re + b.re, a.im + b.im}; }
inline Z operator-(Z a, Z b) { return {a.re - b.re, a.im - b.im}; }
inline Z TimesI(Z v) { return {-v.im, v.re}; }

inline float Bits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// cos and sin of m pi/16 for m = 0..8 (nearest floats).
inline void BaseCosSin(int m, float& c, float& s)
{
    static const uint32_t kCos[9] = {0x3F800000, 0x3F7B14BE, 0x3F6C835E, 0x3F54DB31, 0x3F3504F3,
                                     0x3F0E39DA, 0x3EC3EF15, 0x3E47C5C2, 0x00000000};
    c = Bits(kCos[m]);
    s = Bits(kCos[8 - m]);
}

// cos and sin of m pi/16 for m = 0..23, from the first quadrant's values.
inline void CosSin(int m, float& c, float& s)
{
    if (m <= 8) {
        BaseCosSin(m, c, s);
    } else if (m <= 16) {
        BaseCosSin(16 - m, c, s);
        c = -c;
    } else {
        BaseCosSin(m - 16, c, s);
        c = -c;
        s = -s;
    }
}

// v e^(i m pi/16), general form.
inline Z Rotate(Z v, int m)
{
    float c, s;
    CosSin(m, c, s);
    return {v.re * c - v.im * s, v.im * c + v.re * s};
}

// Radix-4 butterfly of a, b, c, d (distance N/4): u0..u3.
inline void Butterfly(Z a, Z b, Z c, Z d, Z* u)
{
    const Z s1 = a + c, d1 = a - c, s2 = b + d, d2 = b - d;
    u[0] = s1 + s2;
    u[2] = s1 - s2;
    u[1] = d1 + TimesI(d2);
    u[3] = d1 - TimesI(d2);
}

inline void Read(const float* src, Z* z, int n) { std::memcpy(z, src, sizeof(Z) * size_t(n)); }

inline void Write(float* dst, const Z* y, int n, bool scaled, float f)
{
    for (int i = 0; i < n; ++i) {
        Z v = y[i];
        if (scaled)
            v = {v.re * f, v.im * f};
        dst[2 * i] = v.re;
        dst[2 * i + 1] = v.im;
    }
}

// 8 points; `general` selects the general rotation form (inside the
// 32-point kernel) instead of the sum form of the 8-point kernel.
inline void Eight(const Z* z, Z* y, bool general)
{
    Z b0[4], b1[4];
    Butterfly(z[0], z[2], z[4], z[6], b0);
    Butterfly(z[1], z[3], z[5], z[7], b1);
    Z t[4];
    if (general) {
        for (int r = 0; r < 4; ++r)
            t[r] = Rotate(b1[r], 4 * r);
    } else {
        const float c = Bits(0x3F3504F3);
        t[0] = b1[0];
        t[1] = {(b1[1].re - b1[1].im) * c, (b1[1].re + b1[1].im) * c};
        t[2] = TimesI(b1[2]);
        t[3] = {(b1[3].re + b1[3].im) * -c, (b1[3].re - b1[3].im) * c};
    }
    for (int r = 0; r < 4; ++r) {
        y[r] = b0[r] + t[r];
        y[r + 4] = b0[r] - t[r];
    }
}

inline void InverseFour(const float* src, float* dst, bool scaled, float f)
{
    Z z[4], y[4];
    Read(src, z, 4);
    Butterfly(z[0], z[1], z[2], z[3], y);
    Write(dst, y, 4, scaled, f);
}

inline void InverseEight(const float* src, float* dst, bool scaled, float f)
{
    Z z[8], y[8];
    Read(src, z, 8);
    Eight(z, y, false);
    Write(dst, y, 8, scaled, f);
}

inline void InverseSixteen(const float* src, float* dst, bool scaled, float f)
{
    Z z[16], y[16], t[4][4];
    Read(src, z, 16);
    for (int j = 0; j < 4; ++j) {
        Z b[4];
        Butterfly(z[j], z[j + 4], z[j + 8], z[j + 12], b);
        for (int r = 0; r < 4; ++r)
            t[j][r] = Rotate(b[r], 2 * j * r);
    }
    for (int r = 0; r < 4; ++r) {
        Z u[4];
        Butterfly(t[0][r], t[1][r], t[2][r], t[3][r], u);
        for (int q = 0; q < 4; ++q)
            y[r + 4 * q] = u[q];
    }
    Write(dst, y, 16, scaled, f);
}

inline void InverseThirtyTwo(const float* src, float* dst, bool scaled, float f)
{
    Z z[32], y[32], t[4][8];
    Read(src, z, 32);
    for (int j = 0; j < 8; ++j) {
        Z b[4];
        Butterfly(z[j], z[j + 8], z[j + 16], z[j + 24], b);
        for (int r = 0; r < 4; ++r)
            t[r][j] = Rotate(b[r], j * r);
    }
    for (int r = 0; r < 4; ++r) {
        Z u[8];
        Eight(t[r], u, true);
        for (int q = 0; q < 8; ++q)
            y[4 * q + r] = u[q];
    }
    Write(dst, y, 32, scaled, f);
}

} // namespace

#define NU_FFT_DEFINE_INVERSE_COMPLEX_SMALL(L)                                                                       \
    void NuFFTInverseComplexOrder2Level##L(const float* s, float* d, float f) { InverseFour(s, d, false, f); }     \
    void NuFFTInverseComplexOrder3Level##L(const float* s, float* d, float f) { InverseEight(s, d, false, f); }    \
    void NuFFTInverseComplexOrder4Level##L(const float* s, float* d, float f) { InverseSixteen(s, d, false, f); }  \
    void NuFFTInverseComplexOrder5Level##L(const float* s, float* d, float f) { InverseThirtyTwo(s, d, false, f); }\
    void NuFFTInverseComplexScaledOrder2Level##L(const float* s, float* d, float f) { InverseFour(s, d, true, f); } \
    void NuFFTInverseComplexScaledOrder3Level##L(const float* s, float* d, float f) { InverseEight(s, d, true, f); }\
    void NuFFTInverseComplexScaledOrder4Level##L(const float* s, float* d, float f)                                \
    {                                                                                                              \
        InverseSixteen(s, d, true, f);                                                                             \
    }                                                                                                              \
    void NuFFTInverseComplexScaledOrder5Level##L(const float* s, float* d, float f)                                \
    {                                                                                                              \
        InverseThirtyTwo(s, d, true, f);                                                                           \
    }
