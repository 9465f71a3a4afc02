// Straight-line kernels of the smallest orders at level 0 (scalar), and the
// order-0 and order-1 kernels that levels 0 to 3 share.

#include "primitives/fft/fft_small.h"

namespace {

// Nearest floats of the cosines of multiples of pi/16.
constexpr float kC4 = 0.70710677f;  // cos pi/4
// Sines double as cosines of the complementary angle, so these few values fill the whole
// quarter-wave table below.
constexpr float kC8 = 0.9238795f;   // cos pi/8
constexpr float kS8 = 0.38268343f;  // sin pi/8
constexpr float kC16 = 0.98078525f; // cos pi/16
constexpr float kS16 = 0.19509032f; // sin pi/16
constexpr float kC3 = 0.8314696f;   // cos 3pi/16
constexpr float kS3 = 0.55557024f;  // sin 3pi/16
// Equals 2 cos(pi/4), which lets the inverse real kernels do the doubling and the pi/4 rotation in
// one product.
constexpr float kSqrt2 = 1.4142135f;

// Indexed by m for cos(m pi/16), m = 0..8. Entry 5 is kS3 because cos(5 pi/16) = sin(3 pi/16); the
// last entry is an exact zero.
constexpr float kCosBase[9] = {1.0f, kC16, kC8, kC3, kC4, kS3, kS8, kS16, 0.0f};

// cos(m pi/16) and sin(m pi/16) for any integer m.
constexpr float CosPi16(int m)
{
    // The remainder of a negative int is negative or zero in C++, so 32 is added and the remainder
    // taken again to land in 0..31. For m = -6 this gives 26, and the last branch reads
    // kCosBase[6] = 0.38268343.
    m = ((m % 32) + 32) % 32;
    return m <= 8 ? kCosBase[m] : m <= 16 ? -kCosBase[16 - m] : m <= 24 ? -kCosBase[m - 16] : kCosBase[32 - m];
}
// Uses sin x = cos(x - pi/2), where pi/2 is 8 steps. Sine and cosine thus come from the same table
// entries, which makes the exact comparison in RotatePi16 valid.
constexpr float SinPi16(int m) { return CosPi16(m - 8); }

struct Cx {
    float re, im;
};

inline Cx Add(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
inline Cx Sub(Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }
inline Cx Times(Cx a, float f) { return {a.re * f, a.im * f}; }
// i z and -i z
inline Cx MulI(Cx z) { return {-z.im, z.re}; }
inline Cx MulMinusI(Cx z) { return {z.im, -z.re}; }

// Rotation of z by theta: (cos x - sin y, cos y + sin x), both products rounded.
inline Cx Rotate(Cx z, float c, float s) { return {c * z.re - s * z.im, c * z.im + s * z.re}; }

// Rotation by m pi/16. Multiples of pi/2 are exact; odd multiples of pi/4
// take the sum and difference first when `sumFirst` is set.
inline Cx RotatePi16(Cx z, int m, bool sumFirst)
{
    // Callers pass Sign * j * r, which is negative for the forward transform; after the reduction
    // m / 8 is a quadrant number from 0 to 3.
    m = ((m % 32) + 32) % 32;
    // Quarter turns only swap and negate. The general form would multiply by a zero cosine or
    // sine, which adds nothing for finite values but turns an infinity into NaN.
    if (m % 8 == 0) {
        switch (m / 8) {
        case 0: return z;
        case 1: return MulI(z);
        case 2: return {-z.re, -z.im};
        default: return MulMinusI(z);
        }
    }
    const float c = CosPi16(m), s = SinPi16(m);
    if (sumFirst && m % 4 == 0) {
        // Here m is 4, 12, 20 or 28. Cosine and sine are equal at 4 and 20 and opposite at 12 and
        // 28, so a single factor c can be taken out of each component in both cases.
        if (c == s)
            return {(z.re - z.im) * c, (z.re + z.im) * c};
        return {(z.re + z.im) * c, (z.im - z.re) * c};
    }
    return Rotate(z, c, s);
}

// The four-point butterfly on values at a distance of N/4; Sign +1 for the
// inverse (e^+), -1 for the forward transform. The pair sums and
// differences take the factor when scaled.
template <int Sign>
inline void Butterfly(Cx a, Cx b, Cx c, Cx d, Cx* u, bool scaled, float f)
{
    // Forward example on the real values 1, 2, 3, 4: s1 = 4, d1 = -2, s2 = 6, d2 = -2. Then rd2 =
    // 2i, and u becomes 10, -2 + 2i, -2, -2 - 2i.
    Cx s1 = Add(a, c), d1 = Sub(a, c), s2 = Add(b, d), d2 = Sub(b, d);
    // Each output is the sum or difference of two of these four values, so scaling them here
    // scales every output exactly once. Moving the factor to the outputs would change the
    // rounding.
    if (scaled) {
        s1 = Times(s1, f);
        d1 = Times(d1, f);
        s2 = Times(s2, f);
        d2 = Times(d2, f);
    }
    const Cx rd2 = Sign > 0 ? MulI(d2) : MulMinusI(d2);
    u[0] = Add(s1, s2);
    u[2] = Sub(s1, s2);
    u[1] = Add(d1, rd2);
    u[3] = Sub(d1, rd2);
}

// Complex transforms of 4 and 8 points on values at a stride.
template <int Sign>
inline void Complex4(const Cx* z, int stride, Cx* y, int outStride, bool scaled, float f)
{
    Cx u[4];
    Butterfly<Sign>(z[0], z[stride], z[2 * stride], z[3 * stride], u, scaled, f);
    for (int r = 0; r < 4; ++r)
        y[r * outStride] = u[r];
}

// Transforms the even-indexed and odd-indexed points separately, then joins them: bin r is b0[r] +
// t and bin r + 4 is b0[r] - t. Both halves are first-stage butterflies, so both must get the
// factor.
template <int Sign>
inline void Complex8(const Cx* z, int stride, Cx* y, int outStride, bool scaled, float f)
{
    Cx b0[4], b1[4];
    Butterfly<Sign>(z[0], z[2 * stride], z[4 * stride], z[6 * stride], b0, scaled, f);
    Butterfly<Sign>(z[stride], z[3 * stride], z[5 * stride], z[7 * stride], b1, scaled, f);
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r) {
        // An eighth of a turn is 4 steps of pi/16. With sumFirst off, r = 1 and 3 use the general
        // rotation, while r = 0 and 2 stay exact.
        const Cx t = RotatePi16(b1[r], Sign * 4 * r, false);
        y[r * outStride] = Add(b0[r], t);
        y[(r + 4) * outStride] = Sub(b0[r], t);
    }
}

// Four butterflies run over columns of distance 4, their outputs are rotated, and four more run
// over the rows of t. Row r produces bins r, r + 4, r + 8 and r + 12, hence the output offset r
// and stride 4. The rows are passed unscaled because the columns have already taken the factor.
template <int Sign>
inline void Complex16(const Cx* z, Cx* y, bool scaled, float f)
{
    Cx t[4][4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        Cx b[4];
        Butterfly<Sign>(z[j], z[j + 4], z[j + 8], z[j + 12], b, scaled, f);
        for (int r = 0; r < 4; ++r)
            t[r][j] = RotatePi16(b[r], Sign * 2 * j * r, true);
    }
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r)
        Complex4<Sign>(t[r], 1, y + r, 4, false, 1.0f);
}

// Same plan as Complex16 with eight columns of distance 8, then an eight-point transform per row.
// The rotation is j * r steps, at most 7 * 3 = 21. Row 3 fills bins 3, 7, 11 and so on up to 31.
template <int Sign>
inline void Complex32(const Cx* z, Cx* y, bool scaled, float f)
{
    Cx t[4][8];
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) {
        Cx b[4];
        Butterfly<Sign>(z[j], z[j + 8], z[j + 16], z[j + 24], b, scaled, f);
        for (int r = 0; r < 4; ++r)
            t[r][j] = RotatePi16(b[r], Sign * j * r, true);
    }
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r)
        Complex8<Sign>(t[r], 1, y + r, 4, false, 1.0f);
}

// N must be 4, 8, 16 or 32, as the final else takes whatever is left as 32. The whole input is
// copied to z before any output is stored, so source and destination may coincide. No 1/N is
// applied: forward followed by inverse returns N times the input unless the factor makes up for
// it.
template <int Sign, int N>
inline void ComplexKernel(const float* source, float* destination, bool scaled, float f)
{
    Cx z[N], y[N];
    for (int j = 0; j < N; ++j)
        z[j] = {source[2 * j], source[2 * j + 1]};
    if (N == 4)
        Complex4<Sign>(z, 1, y, 1, scaled, f);
    else if (N == 8)
        Complex8<Sign>(z, 1, y, 1, scaled, f);
    else if (N == 16)
        Complex16<Sign>(z, y, scaled, f);
    else
        Complex32<Sign>(z, y, scaled, f);
    for (int j = 0; j < N; ++j) {
        destination[2 * j] = y[j].re;
        destination[2 * j + 1] = y[j].im;
    }
}

// Forward real transform of N = 8, 16, 32 samples: the complex transform of
// the N/2 sample pairs, then the split into the packed spectrum.
template <int N>
inline void ForwardReal(const float* source, float* destination, bool scaled, float f)
{
    // Even samples become real parts and odd samples imaginary parts, so a complex transform of
    // half the length does the work.
    constexpr int H = N / 2;
    Cx z[H], y[H];
    for (int j = 0; j < H; ++j) {
        z[j] = {source[2 * j], source[2 * j + 1]};
        // Unlike the complex kernels, this one scales the samples themselves, so the transform
        // below is called with scaled off.
        if (scaled)
            z[j] = Times(z[j], f);
    }
    if (H == 4)
        Complex4<-1>(z, 1, y, 1, false, 1.0f);
    else if (H == 8)
        Complex8<-1>(z, 1, y, 1, false, 1.0f);
    else
        Complex16<-1>(z, y, false, 1.0f);
    float out[N];
    // Bins 0 and N/2 of a real signal are both real, so they share the first two words of the
    // packed output.
    out[0] = y[0].re + y[0].im;
    out[1] = y[0].re - y[0].im;
    // Each pass separates bins k and H - k together, because both depend on the same pair y[k],
    // y[H - k]. For N = 16 the passes are k = 1, 2, 3, covering bins 1 to 3 and 5 to 7.
    for (int k = 1; k < H / 2; ++k) {
        // Converts the angle 2 pi k / N to steps of pi/16: for N = 16 and k = 1, m is 2, which is
        // pi/8.
        const int m = k * (32 / N);
        const float p = 0.5f * CosPi16(m);
        const float q = 0.5f - 0.5f * SinPi16(m);
        const Cx a = y[k], b = y[H - k];
        const float d = a.re - b.re, e = a.im + b.im;
        // t and u hold the part common to both bins: bin k is (b.re + t, u - b.im) and its mirror
        // (a.re - t, u - a.im).
        const float t = q * d + p * e;
        const float u = q * e - p * d;
        out[2 * k] = t + b.re;
        out[2 * k + 1] = u - b.im;
        out[2 * (H - k)] = a.re - t;
        out[2 * (H - k) + 1] = u - a.im;
    }
    // The middle bin is its own mirror, so the loop stops short of it; there the split reduces to
    // a conjugate.
    out[H] = y[H / 2].re;
    out[H + 1] = -y[H / 2].im;
    for (int i = 0; i < N; ++i)
        destination[i] = out[i];
}

inline void ForwardReal4(const float* source, float* destination, bool scaled, float f)
{
    // All samples are loaded before the first store, for in-place use. Input 1, 2, 3, 4 gives 10,
    // -2, -2, 2: bin 0, bin 2, then re and im of bin 1.
    float x0 = source[0], x1 = source[1], x2 = source[2], x3 = source[3];
    if (scaled) {
        x0 *= f;
        x1 *= f;
        x2 *= f;
        x3 *= f;
    }
    const float s02 = x0 + x2, s13 = x1 + x3;
    destination[0] = s02 + s13;
    destination[1] = s02 - s13;
    destination[2] = x0 - x2;
    destination[3] = x3 - x1;
}

// ---- Inverse real kernels: fixed groupings; `scaled` puts the factor into
// every first-stage value. Bins are given as re/im arrays of 0..N/2. ----

// The 4-point formulas on X0, X(N/2) and the middle bin (a, b).
inline void Inverse4(float x0, float xh, float a, float b, float* e, bool scaled, float f)
{
    // The middle bin is doubled because it also stands for its conjugate, which the packed form
    // leaves out. Bins 10, -2 and (-2, 2) give s = 8, d = 12, A = -4, B = 4 and so 4, 8, 12, 16,
    // which is four times the samples 1, 2, 3, 4.
    float s = x0 + xh, d = x0 - xh, A = a + a, B = b + b;
    if (scaled) {
        s *= f;
        d *= f;
        A *= f;
        B *= f;
    }
    e[0] = s + A;
    e[2] = s - A;
    e[1] = d - B;
    e[3] = d + B;
}

// Pk = Xk + conj X(N/2-k) and Rk = Xk - conj X(N/2-k), scaled when asked.
inline void Fold(const float* re, const float* im, int k, int mirror, Cx& P, Cx& R, bool scaled, float f)
{
    // mirror has to be N/2 - k for the caller's N, such as 1 with 3 for 8 points and 9 with 7 for
    // 32. P feeds the even-numbered samples and R the odd-numbered ones.
    P = {re[k] + re[mirror], im[k] - im[mirror]};
    R = {re[k] - re[mirror], im[k] + im[mirror]};
    if (scaled) {
        P = Times(P, f);
        R = Times(R, f);
    }
}

// Even bins 0, 2, 4 form a four-point problem whose result e repeats after 4 samples. Odd bins 1
// and 3 add a part that changes sign after 4 samples, so x[n] and x[n + 4] are the sum and
// difference of the two.
inline void Inverse8(const float* re, const float* im, float* x, bool scaled, float f)
{
    float e[4];
    Inverse4(re[0], re[4], re[2], im[2], e, scaled, f);
    Cx P1, R1;
    Fold(re, im, 1, 3, P1, R1, scaled, f);
    const float p = P1.re + P1.re, q = P1.im + P1.im;
    const float u = (R1.re - R1.im) * kSqrt2, v = (R1.re + R1.im) * -kSqrt2;
    x[0] = e[0] + p;
    x[4] = e[0] - p;
    x[2] = e[2] - q;
    x[6] = e[2] + q;
    x[1] = e[1] + u;
    x[5] = e[1] - u;
    x[3] = e[3] + v;
    x[7] = e[3] - v;
}

inline void Inverse16(const float* re, const float* im, float* x, bool scaled, float f)
{
    float er[5], ei[5];
    // Bins 0, 2, 4, 6, 8 become bins 0 to 4 of the eight-point inverse, which applies the factor
    // to its own first stage.
    for (int j = 0; j <= 4; ++j) {
        er[j] = re[2 * j];
        ei[j] = im[2 * j];
    }
    float e[8];
    Inverse8(er, ei, e, scaled, f);
    Cx P1, R1, P5, R5;
    Fold(re, im, 1, 7, P1, R1, scaled, f);
    Fold(re, im, 5, 3, P5, R5, scaled, f);
    // C, A, D and B belong to samples 0, 1, 2 and 3 of the odd part, turned by 0, pi/8, pi/4 and 3
    // pi/8. Bins 1 and 5 both gain a quarter turn four samples later, so o[n + 4] is minus twice
    // the imaginary part of the value whose real part gives o[n].
    const Cx C = Add(P1, P5);
    const Cx dm = Sub(P1, P5);
    const Cx D = {(dm.re - dm.im) * kC4, (dm.re + dm.im) * kC4};
    const Cx A = Rotate({R1.re - R5.im, R1.im + R5.re}, kC8, kS8);
    const Cx B = Rotate({R1.re + R5.im, R1.im - R5.re}, kS8, kC8);
    float o[8];
    o[0] = C.re + C.re;
    o[4] = -(C.im + C.im);
    o[1] = A.re + A.re;
    o[5] = -(A.im + A.im);
    o[2] = D.re + D.re;
    o[6] = -(D.im + D.im);
    o[3] = B.re + B.re;
    o[7] = -(B.im + B.im);
    for (int n = 0; n < 8; ++n) {
        x[n] = e[n] + o[n];
        x[n + 8] = e[n] - o[n];
    }
}

inline void Inverse32(const float* re, const float* im, float* x, bool scaled, float f)
{
    float er[9], ei[9];
    for (int j = 0; j <= 8; ++j) {
        er[j] = re[2 * j];
        ei[j] = im[2 * j];
    }
    float e[16];
    Inverse16(er, ei, e, scaled, f);
    // Indexed by bin number for readability of the pairs k and k + 8; only entries 1, 3, 9 and 11
    // are set, and only those may be read.
    Cx P[16], R[16];
    Fold(re, im, 1, 15, P[1], R[1], scaled, f);
    Fold(re, im, 3, 13, P[3], R[3], scaled, f);
    Fold(re, im, 9, 7, P[9], R[9], scaled, f);
    Fold(re, im, 11, 5, P[11], R[11], scaled, f);
    // Families by residue: C 0, A 1, D 2, B 3; index 0 for k = 1, 1 for k = 3.
    Cx F[4][2];
    for (int idx = 0; idx < 2; ++idx) {
        const int k = idx == 0 ? 1 : 3;
        const Cx p = P[k], pp = P[k + 8], r = R[k], rr = R[k + 8];
        F[0][idx] = Add(p, pp);
        // The turn for sample res and bin k is res * k steps of pi/16: 2k here, k for family 1 and
        // 3k for family 3, so at most 9.
        F[2][idx] = Rotate(Sub(p, pp), CosPi16(2 * k), SinPi16(2 * k));
        F[1][idx] = Rotate({r.re - rr.im, r.im + rr.re}, CosPi16(k), SinPi16(k));
        F[3][idx] = Rotate({r.re + rr.im, r.im - rr.re}, CosPi16(3 * k), SinPi16(3 * k));
    }
    float o[16];
    for (int res = 0; res < 4; ++res) {
        const Cx a = F[res][0], b = F[res][1];
        // U is a + conj b and V is a - conj b. They play the parts of P1 and R1 in Inverse8,
        // giving samples res and res + 8 from U and res + 4 and res + 12 from V.
        const Cx U = {a.re + b.re, a.im - b.im};
        const Cx V = {a.re - b.re, a.im + b.im};
        o[res] = U.re + U.re;
        o[res + 8] = -(U.im + U.im);
        o[res + 4] = (V.re - V.im) * kSqrt2;
        o[res + 12] = (V.re + V.im) * -kSqrt2;
    }
    for (int n = 0; n < 16; ++n) {
        x[n] = e[n] + o[n];
        x[n + 16] = e[n] - o[n];
    }
}

// Unpacks a packed spectrum into bins 0..N/2.
template <int N>
inline void Unpack(const float* source, float* re, float* im)
{
    // Words 0 and 1 are the real bins 0 and N/2, whose imaginary parts are set to zero. For N = 8,
    // source[1] goes to re[4], so both arrays need N/2 + 1 elements.
    re[0] = source[0];
    im[0] = 0.0f;
    re[N / 2] = source[1];
    im[N / 2] = 0.0f;
    for (int k = 1; k < N / 2; ++k) {
        re[k] = source[2 * k];
        im[k] = source[2 * k + 1];
    }
}

template <int N>
inline void InverseReal(const float* source, float* destination, bool scaled, float f)
{
    // Results are built in x and copied out last. As with the complex kernels, the output is N
    // times the samples unless the factor is 1/N.
    float re[N / 2 + 1], im[N / 2 + 1], x[N];
    Unpack<N>(source, re, im);
    if (N == 8)
        Inverse8(re, im, x, scaled, f);
    else if (N == 16)
        Inverse16(re, im, x, scaled, f);
    else
        Inverse32(re, im, x, scaled, f);
    for (int i = 0; i < N; ++i)
        destination[i] = x[i];
}

inline void InverseReal4(const float* source, float* destination, bool scaled, float f)
{
    float x[4];
    Inverse4(source[0], source[1], source[2], source[3], x, scaled, f);
    for (int i = 0; i < 4; ++i)
        destination[i] = x[i];
}

} // namespace

// ---- Orders 0 and 1 ----

void NuFFTRealOrder0(const float* source, float* destination, float) { destination[0] = source[0]; }

// Loading both samples first allows source and destination to be one array.
void NuFFTRealOrder1(const float* source, float* destination, float)
{
    const float s0 = source[0], s1 = source[1];
    destination[1] = s0 - s1;
    destination[0] = s0 + s1;
}

void NuFFTRealScaledOrder0(const float* source, float* destination, float factor)
{
    destination[0] = source[0] * factor;
}

void NuFFTRealScaledOrder1(const float* source, float* destination, float factor)
{
    const float s0 = source[0], s1 = source[1];
    destination[1] = (s0 - s1) * factor;
    destination[0] = (s0 + s1) * factor;
}

// Each word is copied to its own index, so in-place use needs no temporaries.
void NuFFTComplexOrder0(const float* source, float* destination, float)
{
    destination[0] = source[0];
    destination[1] = source[1];
}

void NuFFTComplexOrder1(const float* source, float* destination, float)
{
    const float r0 = source[0], i0 = source[1], r1 = source[2], i1 = source[3];
    destination[2] = r0 - r1;
    destination[3] = i0 - i1;
    destination[0] = r0 + r1;
    destination[1] = i0 + i1;
}

void NuFFTComplexScaledOrder0(const float* source, float* destination, float factor)
{
    destination[0] = source[0] * factor;
    destination[1] = source[1] * factor;
}

// The factor is applied after the sum or difference; points (3, 1) and (1, 1) with factor 0.5 give
// (2, 1) and (1, 0).
void NuFFTComplexScaledOrder1(const float* source, float* destination, float factor)
{
    const float r0 = source[0], i0 = source[1], r1 = source[2], i1 = source[3];
    destination[2] = (r0 - r1) * factor;
    destination[3] = (i0 - i1) * factor;
    destination[0] = (r0 + r1) * factor;
    destination[1] = (i0 + i1) * factor;
}

// ---- Level 0, forward ----

void NuFFTForwardRealOrder2(const float* s, float* d, float) { ForwardReal4(s, d, false, 1.0f); }
// Unscaled entries leave their factor parameter unnamed and pass 1.0f, so the caller's value has
// no effect.
void NuFFTForwardRealOrder3(const float* s, float* d, float) { ForwardReal<8>(s, d, false, 1.0f); }
void NuFFTForwardRealOrder4(const float* s, float* d, float) { ForwardReal<16>(s, d, false, 1.0f); }
void NuFFTForwardRealOrder5(const float* s, float* d, float) { ForwardReal<32>(s, d, false, 1.0f); }
void NuFFTForwardRealScaledOrder2(const float* s, float* d, float f) { ForwardReal4(s, d, true, f); }
void NuFFTForwardRealScaledOrder3(const float* s, float* d, float f) { ForwardReal<8>(s, d, true, f); }
void NuFFTForwardRealScaledOrder4(const float* s, float* d, float f) { ForwardReal<16>(s, d, true, f); }
void NuFFTForwardRealScaledOrder5(const float* s, float* d, float f) { ForwardReal<32>(s, d, true, f); }

// The first template argument is the sign of the exponent, -1 for forward, and the second the
// point count 2^order.
void NuFFTForwardComplexOrder2(const float* s, float* d, float) { ComplexKernel<-1, 4>(s, d, false, 1.0f); }
void NuFFTForwardComplexOrder3(const float* s, float* d, float) { ComplexKernel<-1, 8>(s, d, false, 1.0f); }
void NuFFTForwardComplexOrder4(const float* s, float* d, float) { ComplexKernel<-1, 16>(s, d, false, 1.0f); }
void NuFFTForwardComplexOrder5(const float* s, float* d, float) { ComplexKernel<-1, 32>(s, d, false, 1.0f); }
void NuFFTForwardComplexScaledOrder2(const float* s, float* d, float f) { ComplexKernel<-1, 4>(s, d, true, f); }
void NuFFTForwardComplexScaledOrder3(const float* s, float* d, float f) { ComplexKernel<-1, 8>(s, d, true, f); }
void NuFFTForwardComplexScaledOrder4(const float* s, float* d, float f) { ComplexKernel<-1, 16>(s, d, true, f); }
void NuFFTForwardComplexScaledOrder5(const float* s, float* d, float f) { ComplexKernel<-1, 32>(s, d, true, f); }

// ---- Level 0, inverse ----

void NuFFTInverseRealOrder2(const float* s, float* d, float) { InverseReal4(s, d, false, 1.0f); }
void NuFFTInverseRealOrder3(const float* s, float* d, float) { InverseReal<8>(s, d, false, 1.0f); }
void NuFFTInverseRealOrder4(const float* s, float* d, float) { InverseReal<16>(s, d, false, 1.0f); }
void NuFFTInverseRealOrder5(const float* s, float* d, float) { InverseReal<32>(s, d, false, 1.0f); }
void NuFFTInverseRealScaledOrder2(const float* s, float* d, float f) { InverseReal4(s, d, true, f); }
void NuFFTInverseRealScaledOrder3(const float* s, float* d, float f) { InverseReal<8>(s, d, true, f); }
void NuFFTInverseRealScaledOrder4(const float* s, float* d, float f) { InverseReal<16>(s, d, true, f); }
void NuFFTInverseRealScaledOrder5(const float* s, float* d, float f) { InverseReal<32>(s, d, true, f); }

// Same kernel as the forward entries with sign +1, which reverses the direction of every rotation.
void NuFFTInverseComplexOrder2(const float* s, float* d, float) { ComplexKernel<1, 4>(s, d, false, 1.0f); }
void NuFFTInverseComplexOrder3(const float* s, float* d, float) { ComplexKernel<1, 8>(s, d, false, 1.0f); }
void NuFFTInverseComplexOrder4(const float* s, float* d, float) { ComplexKernel<1, 16>(s, d, false, 1.0f); }
void NuFFTInverseComplexOrder5(const float* s, float* d, float) { ComplexKernel<1, 32>(s, d, false, 1.0f); }
void NuFFTInverseComplexScaledOrder2(const float* s, float* d, float f) { ComplexKernel<1, 4>(s, d, true, f); }
void NuFFTInverseComplexScaledOrder3(const float* s, float* d, float f) { ComplexKernel<1, 8>(s, d, true, f); }
void NuFFTInverseComplexScaledOrder4(const float* s, float* d, float f) { ComplexKernel<1, 16>(s, d, true, f); }
void NuFFTInverseComplexScaledOrder5(const float* s, float* d, float f) { ComplexKernel<1, 32>(s, d, true, f); }
