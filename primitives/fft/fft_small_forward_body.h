#pragma once
// Forward straight-line kernels of levels 1 to 3 (real orders 2 to 5,
// complex 4 to 32 points), included by the level files. The groupings below
// are binding: every level computes each value by the same sums and products
// in the same order, so the levels agree bit for bit. Each kernel reads its
// whole input before writing, so source and destination may be one array.

#include <cstdint>
#include <cstring>

namespace {

struct C {
    float re, im;
};

inline C operator+(C a, C b) { return {a.re + b.re, a.im + b.im}; }
inline C operator-(C a, C b) { return {a.re - b.re, a.im - b.im}; }
inline C MinusI(C v) { return {v.im, -v.re}; } // -i v
inline C PlusI(C v) { return {-v.im, v.re}; }  // +i v
inline C Conj(C v) { return {v.re, -v.im}; }
inline C Scale(C v, float f) { return {v.re * f, v.im * f}; }

inline float Bits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Nearest floats of cosines and sines of multiples of pi/16.
const float kC = Bits(0x3F3504F3);   // cos pi/4
const float kC8 = Bits(0x3F6C835E);  // cos pi/8
const float kS8 = Bits(0x3EC3EF15);  // sin pi/8
const float kC16 = Bits(0x3F7B14BE); // cos pi/16
const float kS16 = Bits(0x3E47C5C2); // sin pi/16
const float kC3 = Bits(0x3F54DB31);  // cos 3pi/16
const float kS3 = Bits(0x3F0E39DA);  // sin 3pi/16

// v (cos t - i sin t), products first.
inline C Rotate(C v, float cosine, float sine) { return {v.re * cosine + v.im * sine, v.im * cosine - v.re * sine}; }
// (d - i e)(cos t - i sin t) in product form.
inline C RotateDiff(float d, float e, float cosine, float sine) { return {d * cosine - e * sine, -(d * sine + e * cosine)}; }
// (d - i e)(c - i c) in sum form.
inline C Rotate45Diff(float d, float e) { return {kC * (d - e), -kC * (d + e)}; }

inline void Load(const float* src, float* x, int count) { std::memcpy(x, src, sizeof(float) * count); }

// 4-point transform of z0..z3.
inline void Four(const C* z, C* out)
{
    const C a = z[0] + z[2], b = z[1] + z[3], r = z[0] - z[2], t = z[1] - z[3];
    out[0] = a + b;
    out[1] = r + MinusI(t);
    out[2] = a - b;
    out[3] = r + PlusI(t);
}

// 8-point transform of w0..w7; sum or product form of the 45-degree factors.
inline void Eight(const C* w, C* out, bool productForm)
{
    const C a04 = w[0] + w[4], a26 = w[2] + w[6], a15 = w[1] + w[5], a37 = w[3] + w[7];
    const C b04 = w[0] - w[4], b26 = w[2] - w[6], b15 = w[1] - w[5], b37 = w[3] - w[7];
    const C A = a04 + a26, B = a15 + a37, P = a04 - a26, Q = a15 - a37;
    out[0] = A + B;
    out[4] = A - B;
    out[2] = P + MinusI(Q);
    out[6] = P + PlusI(Q);
    const C e1 = b04 + MinusI(b26), o1 = b15 + MinusI(b37);
    const C e3 = b04 + PlusI(b26), o3 = b15 + PlusI(b37);
    C r1, r3;
    if (productForm) {
        r1 = {kC * o1.re + kC * o1.im, kC * o1.im - kC * o1.re};
        r3 = {kC * o3.im - kC * o3.re, -(kC * o3.re + kC * o3.im)};
    } else {
        r1 = {kC * (o1.re + o1.im), kC * (o1.im - o1.re)};
        r3 = {-kC * (o3.re - o3.im), -kC * (o3.re + o3.im)};
    }
    out[1] = e1 + r1;
    out[5] = e1 - r1;
    out[3] = e3 + r3;
    out[7] = e3 - r3;
}

// ---- Real kernels: first-stage values (scaled by f when asked), then the
// unscaled computation into the packed spectrum ----

inline void RealOrder2(const float* src, float* dst, float f, bool scaled)
{
    float x[4];
    Load(src, x, 4);
    float a = x[0] + x[2], b = x[1] + x[3], r = x[0] - x[2], t = x[3] - x[1];
    if (scaled) {
        a *= f;
        b *= f;
        r *= f;
        t *= f;
    }
    dst[0] = a + b;
    dst[1] = a - b;
    dst[2] = r;
    dst[3] = t;
}

// Even bins of 8 values s (X0, X4 real; X2), order-3 rule.
inline void Even8(const float* s, float& x0, float& x4, C& x2)
{
    const float a = s[0] + s[2], b = s[1] + s[3];
    x0 = a + b;
    x4 = a - b;
    x2 = {s[0] - s[2], s[3] - s[1]};
}

inline void RealOrder3(const float* src, float* dst, float f, bool scaled)
{
    float x[8], s[4], d[4];
    Load(src, x, 8);
    for (int n = 0; n < 4; ++n) {
        s[n] = x[n] + x[n + 4];
        d[n] = x[n] - x[n + 4];
        if (scaled) {
            s[n] *= f;
            d[n] *= f;
        }
    }
    float x0, x4;
    C x2;
    Even8(s, x0, x4, x2);
    const C u0 = {d[0], -d[2]};
    const C u1 = Rotate45Diff(d[1], d[3]);
    const C x1 = u0 + u1, x3 = Conj(u0 - u1);
    dst[0] = x0;
    dst[1] = x4;
    dst[2] = x1.re;
    dst[3] = x1.im;
    dst[4] = x2.re;
    dst[5] = x2.im;
    dst[6] = x3.re;
    dst[7] = x3.im;
}

// Even bins of the 16-value rule applied to s[0..15] (X[0], X[8] real and
// X[2], X[4], X[6] of that rule), 45-degree rotation in product form.
inline void Even16(const float* s, float& x0, float& x8, C* x /* x[1..3] = X2, X4, X6 */)
{
    float t[4], e[4];
    for (int n = 0; n < 4; ++n) {
        t[n] = s[n] + s[n + 4];
        e[n] = s[n] - s[n + 4];
    }
    C x4;
    Even8(t, x0, x8, x4);
    const float p = kC * e[1] - kC * e[3];
    const float q = -(kC * e[1] + kC * e[3]);
    x[1] = {e[0] + p, q - e[2]};
    x[2] = x4;
    x[3] = {e[0] - p, e[2] + q};
}

// Odd bins of the 16-value rule from its differences d[0..7].
inline void Odd16(const float* d, bool u2Product, C* x /* X1, X3, X5, X7 */)
{
    C u[4];
    u[0] = {d[0], -d[4]};
    u[1] = RotateDiff(d[1], d[5], kC8, kS8);
    if (u2Product)
        u[2] = {kC * d[2] - kC * d[6], -(kC * d[2] + kC * d[6])};
    else
        u[2] = Rotate45Diff(d[2], d[6]);
    u[3] = RotateDiff(d[3], d[7], kS8, kC8);
    C U[4];
    Four(u, U);
    x[0] = U[0];       // X1
    x[2] = U[1];       // X5
    x[3] = Conj(U[2]); // X7
    x[1] = Conj(U[3]); // X3
}

inline void StorePacked(float* dst, const C* X, int half)
{
    dst[0] = X[0].re;
    dst[1] = X[half].re;
    for (int k = 1; k < half; ++k) {
        dst[2 * k] = X[k].re;
        dst[2 * k + 1] = X[k].im;
    }
}

inline void RealOrder4(const float* src, float* dst, float f, bool scaled)
{
    float x[16], s[8], d[8];
    Load(src, x, 16);
    for (int n = 0; n < 8; ++n) {
        s[n] = x[n] + x[n + 8];
        d[n] = x[n] - x[n + 8];
        if (scaled) {
            s[n] *= f;
            d[n] *= f;
        }
    }
    float x0, x8;
    C even[4], odd[4], X[9];
    Even16(s, x0, x8, even);
    Odd16(d, false, odd);
    X[0] = {x0, 0};
    X[8] = {x8, 0};
    X[2] = even[1];
    X[4] = even[2];
    X[6] = even[3];
    X[1] = odd[0];
    X[3] = odd[1];
    X[5] = odd[2];
    X[7] = odd[3];
    StorePacked(dst, X, 8);
}

inline void RealOrder5(const float* src, float* dst, float f, bool scaled)
{
    float x[32], s[16], d[16];
    Load(src, x, 32);
    for (int n = 0; n < 16; ++n) {
        s[n] = x[n] + x[n + 16];
        d[n] = x[n] - x[n + 16];
        if (scaled) {
            s[n] *= f;
            d[n] *= f;
        }
    }
    C X[17];
    // Even bins: the 16-value rule on s with both 45-degree rotations in
    // product form; its bin m is X[2m].
    {
        float s2[8], d2[8];
        for (int n = 0; n < 8; ++n) {
            s2[n] = s[n] + s[n + 8];
            d2[n] = s[n] - s[n + 8];
        }
        float x0, x8;
        C even[4], odd[4];
        Even16(s2, x0, x8, even);
        Odd16(d2, true, odd);
        X[0] = {x0, 0};
        X[16] = {x8, 0};
        X[4] = even[1];
        X[8] = even[2];
        X[12] = even[3];
        X[2] = odd[0];
        X[6] = odd[1];
        X[10] = odd[2];
        X[14] = odd[3];
    }
    // Odd bins.
    C u[8];
    u[0] = {d[0], -d[8]};
    u[1] = RotateDiff(d[1], d[9], kC16, kS16);
    u[2] = RotateDiff(d[2], d[10], kC8, kS8);
    u[3] = RotateDiff(d[3], d[11], kC3, kS3);
    u[4] = Rotate45Diff(d[4], d[12]);
    u[5] = RotateDiff(d[5], d[13], kS3, kC3);
    u[6] = RotateDiff(d[6], d[14], kS8, kC8);
    u[7] = RotateDiff(d[7], d[15], kS16, kC16);
    C U[8];
    Eight(u, U, true);
    X[1] = U[0];
    X[5] = U[1];
    X[9] = U[2];
    X[13] = U[3];
    X[15] = Conj(U[4]);
    X[11] = Conj(U[5]);
    X[7] = Conj(U[6]);
    X[3] = Conj(U[7]);
    StorePacked(dst, X, 16);
}

// ---- Complex kernels ----

inline void LoadComplex(const float* src, C* z, int count) { std::memcpy(z, src, sizeof(C) * count); }

inline void StoreComplex(float* dst, const C* z, int count, bool scaled, float f)
{
    for (int i = 0; i < count; ++i) {
        const C v = scaled ? Scale(z[i], f) : z[i];
        dst[2 * i] = v.re;
        dst[2 * i + 1] = v.im;
    }
}

inline void ComplexFour(const float* src, float* dst, float f, bool scaled)
{
    C z[4], Z[4];
    LoadComplex(src, z, 4);
    Four(z, Z);
    StoreComplex(dst, Z, 4, scaled, f);
}

inline void ComplexEight(const float* src, float* dst, float f, bool scaled)
{
    C z[8], Z[8];
    LoadComplex(src, z, 8);
    Eight(z, Z, false);
    StoreComplex(dst, Z, 8, scaled, f);
}

// Radix-4 first stage of 4m points: y_j[n] for n = 0..m-1.
inline void RadixFourStage(const C* z, int m, C (*y)[8])
{
    for (int n = 0; n < m; ++n) {
        const C a = z[n], b = z[n + m], g = z[n + 2 * m], h = z[n + 3 * m];
        const C ag = a + g, bh = b + h, dag = a - g, dbh = b - h;
        y[0][n] = ag + bh;
        y[2][n] = ag - bh;
        y[1][n] = dag + MinusI(dbh);
        y[3][n] = dag + PlusI(dbh);
    }
}

struct Angle {
    float cosine, sine;
    int kind; // 0 unchanged, 1 exact -i, 2 product form
};

inline void ComplexSixteen(const float* src, float* dst, float f, bool scaled)
{
    C z[16], y[4][8];
    LoadComplex(src, z, 16);
    RadixFourStage(z, 4, y);
    // W16^e for e = 0..9 (cos, sin of e pi/8).
    const Angle w16[10] = {{1, 0, 0},         {kC8, kS8, 2}, {kC, kC, 2}, {kS8, kC8, 2}, {0, 1, 1},
                           {0, 0, 0},         {-kC, kC, 2},  {0, 0, 0},   {0, 0, 0},     {-kC8, -kS8, 2}};
    for (int j = 1; j < 4; ++j)
        for (int n = 1; n < 4; ++n) {
            const Angle& a = w16[j * n];
            if (a.kind == 1)
                y[j][n] = MinusI(y[j][n]);
            else if (a.kind == 2)
                y[j][n] = Rotate(y[j][n], a.cosine, a.sine);
        }
    C Z[16];
    for (int j = 0; j < 4; ++j) {
        C out[4];
        Four(y[j], out);
        for (int l = 0; l < 4; ++l)
            Z[j + 4 * l] = out[l];
    }
    StoreComplex(dst, Z, 16, scaled, f);
}

inline void ComplexThirtyTwo(const float* src, float* dst, float f, bool scaled)
{
    C z[32], y[4][8];
    LoadComplex(src, z, 32);
    RadixFourStage(z, 8, y);
    // W32^e, e = 0..21 (cos, sin of e pi/16).
    const Angle w32[22] = {{1, 0, 0},       {kC16, kS16, 2}, {kC8, kS8, 2},   {kC3, kS3, 2},   {kC, kC, 2},
                           {kS3, kC3, 2},   {kS8, kC8, 2},   {kS16, kC16, 2}, {0, 1, 1},       {-kS16, kC16, 2},
                           {-kS8, kC8, 2},  {-kS3, kC3, 2},  {-kC, kC, 2},    {-kC3, kS3, 2},  {-kC8, kS8, 2},
                           {-kC16, kS16, 2}, {0, 0, 0},       {0, 0, 0},       {-kC8, -kS8, 2}, {0, 0, 0},
                           {0, 0, 0},       {-kS3, -kC3, 2}};
    for (int j = 1; j < 4; ++j)
        for (int n = 1; n < 8; ++n) {
            const Angle& a = w32[j * n];
            if (a.kind == 1)
                y[j][n] = MinusI(y[j][n]);
            else if (a.kind == 2)
                y[j][n] = Rotate(y[j][n], a.cosine, a.sine);
        }
    C Z[32];
    for (int j = 0; j < 4; ++j) {
        C out[8];
        Eight(y[j], out, true);
        for (int l = 0; l < 8; ++l)
            Z[j + 4 * l] = out[l];
    }
    StoreComplex(dst, Z, 32, scaled, f);
}

} // namespace
