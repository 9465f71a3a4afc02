/*
 * Computes peaks, sums, clamps, products, mixes and cubic interpolation over float arrays, with an
 * SSE form and a plain loop for each, plus mid/side and stereo splitting helpers. The flag-tested
 * functions choose a form on each call and pass the arguments through, so callers need not know
 * the processor. The SSE forms take leading values singly up to a 16-byte boundary, then blocks of
 * sixteen and four, then the rest; interpolation instead uses unaligned groups of four. Sums and
 * interpolation may differ in the last bits between forms, because the additions are grouped
 * differently or done in another precision. No state is kept between calls.
 */
#include "audio/vector_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <xmmintrin.h>

#include "core/processor_features.h"
#include "primitives/dispatch/catalogue.h"

namespace {

// Values before the first 16-byte boundary of p (none when p is not even
// float-aligned; the main loop then loads unaligned).
int32_t HeadCount(const void* p, int32_t n) noexcept {
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    // Stepping whole floats from such an address never reaches a 16-byte boundary, so a head would
    // gain nothing.
    if ((address & 3u) != 0)
        return 0;
    // An address ending in 4 gives (16 - 4) / 4 = 3 head values; one ending in 0 gives 16, which
    // the second mask turns into 0. The cap at n keeps a short array from being overrun; the end
    // of the head may then be unaligned, but no values are left for a vector step.
    const int32_t head = static_cast<int32_t>(((16u - (address & 15u)) & 15u) / 4u);
    return std::min(head, n);
}

bool IsAligned(const void* p) noexcept { return (reinterpret_cast<uintptr_t>(p) & 15u) == 0; }

// The flag is a template argument, so the choice costs nothing inside the loops. The aligned form
// may fault when p is not on a 16-byte boundary, so callers test IsAligned first.
template <bool kAligned>
inline __m128 Load(const float* p) noexcept {
    return kAligned ? _mm_load_ps(p) : _mm_loadu_ps(p);
}

template <bool kAligned>
inline void Store(float* p, __m128 v) noexcept {
    if (kAligned)
        _mm_store_ps(p, v);
    else
        _mm_storeu_ps(p, v);
}

// -0.0f has just the sign bit set, so and-not clears the sign and leaves the other bits as they
// are.
inline __m128 Abs(__m128 v) noexcept { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }

// Four-lane sum of f(x[i]); head and tail values into lane 0.
template <bool kAbs, bool kAligned>
float SumBody(const float* x, int32_t n, int32_t head) noexcept {
    float lane0 = 0.0f;
    for (int32_t i = 0; i < head; ++i)
        lane0 += kAbs ? std::fabs(x[i]) : x[i];
    // The head sum starts lane 0 and the other three lanes start at zero, so the head is counted
    // once.
    __m128 acc = _mm_set_ss(lane0);
    int32_t i = head;
    for (; i + 16 <= n; i += 16) {
        __m128 v0 = Load<kAligned>(x + i);
        __m128 v1 = Load<kAligned>(x + i + 4);
        __m128 v2 = Load<kAligned>(x + i + 8);
        __m128 v3 = Load<kAligned>(x + i + 12);
        if (kAbs) {
            v0 = Abs(v0);
            v1 = Abs(v1);
            v2 = Abs(v2);
            v3 = Abs(v3);
        }
        // The four vectors go into one accumulator in order, so lane j collects every fourth value
        // after the head. This fixes the rounding order: splitting into several accumulators would
        // change the last bits of the result.
        acc = _mm_add_ps(acc, v0);
        acc = _mm_add_ps(acc, v1);
        acc = _mm_add_ps(acc, v2);
        acc = _mm_add_ps(acc, v3);
    }
    for (; i + 4 <= n; i += 4) {
        __m128 v = Load<kAligned>(x + i);
        acc = _mm_add_ps(acc, kAbs ? Abs(v) : v);
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, acc);
    // At most three values are left here; they join lane 0, as the head did.
    for (; i < n; ++i)
        lanes[0] += kAbs ? std::fabs(x[i]) : x[i];
    // The pairing of the lanes is part of the rounding order too; adding them left to right could
    // give another last bit.
    return (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
}

template <bool kAbs>
float Sum(const float* x, int32_t n) noexcept {
    if (n <= 0)
        return 0.0f;
    const int32_t head = HeadCount(x, n);
    // Tested after the head: this is false for an array that is not float-aligned, and may be
    // false when the head was cut short at n.
    return IsAligned(x + head) ? SumBody<kAbs, true>(x, n, head) : SumBody<kAbs, false>(x, n, head);
}

template <bool kAligned>
float MaxAbsBody(const float* x, int32_t n, int32_t head) noexcept {
    // Reads four values whatever the head is, so n must be at least 4; NuSSEMaxAbs sends shorter
    // arrays to the plain loop. These values are met again below, which does no harm to a maximum
    // but would to a sum.
    __m128 acc = Abs(_mm_loadu_ps(x));
    // The scalar maximum changes lane 0 and passes lanes 1 to 3 of acc through, so the values from
    // the first load are kept.
    for (int32_t i = 0; i < head; ++i)
        acc = _mm_max_ss(acc, Abs(_mm_set_ss(x[i])));
    int32_t i = head;
    for (; i + 16 <= n; i += 16) {
        acc = _mm_max_ps(acc, Abs(Load<kAligned>(x + i)));
        acc = _mm_max_ps(acc, Abs(Load<kAligned>(x + i + 4)));
        acc = _mm_max_ps(acc, Abs(Load<kAligned>(x + i + 8)));
        acc = _mm_max_ps(acc, Abs(Load<kAligned>(x + i + 12)));
    }
    for (; i + 4 <= n; i += 4)
        acc = _mm_max_ps(acc, Abs(Load<kAligned>(x + i)));
    for (; i < n; ++i)
        acc = _mm_max_ss(acc, Abs(_mm_set_ss(x[i])));
    // Folds lanes 2 and 3 onto 0 and 1, then lane 1 onto 0, which leaves the largest of the four
    // in lane 0.
    const __m128 pairs = _mm_max_ps(acc, _mm_movehl_ps(acc, acc));
    return _mm_cvtss_f32(_mm_max_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1)));
}

// The element-wise kernels: Op has a scalar form (index) and a vector form
// (index, aligned flag for the written array).
template <typename Op>
void ElementWise(float* written, int32_t n, Op op) noexcept {
    if (n <= 0)
        return;
    const int32_t head = HeadCount(written, n);
    int32_t i = 0;
    for (; i < head; ++i)
        op.Scalar(i);
    if (IsAligned(written + i)) {
        for (; i + 16 <= n; i += 16) {
            op.template Vector<true>(i);
            op.template Vector<true>(i + 4);
            op.template Vector<true>(i + 8);
            op.template Vector<true>(i + 12);
        }
        for (; i + 4 <= n; i += 4)
            op.template Vector<true>(i);
    } else {
        for (; i + 16 <= n; i += 16) {
            op.template Vector<false>(i);
            op.template Vector<false>(i + 4);
            op.template Vector<false>(i + 8);
            op.template Vector<false>(i + 12);
        }
        for (; i + 4 <= n; i += 4)
            op.template Vector<false>(i);
    }
    for (; i < n; ++i)
        op.Scalar(i);
}

// maxps/minps order: a NaN first operand gives the second.
inline float ClampValue(float x, float low, float high) noexcept {
    // NaN fails the comparison and becomes low, and then the smaller of low and high. If low is
    // above high, the result is high for every x. Swapping the operands would change both the NaN
    // case and the match with ClampOp's vector form.
    const float v = x > low ? x : low;
    return v < high ? v : high;
}

struct ClampOp {
    float* x;
    float low, high;
    void Scalar(int32_t i) const noexcept { x[i] = ClampValue(x[i], low, high); }
    template <bool kAligned>
    void Vector(int32_t i) const noexcept {
        // The value is the first operand and the bound the second, in both steps, because maxps
        // and minps return the second when either is NaN. That makes this agree with ClampValue.
        const __m128 v = _mm_max_ps(Load<kAligned>(x + i), _mm_set1_ps(low));
        Store<kAligned>(x + i, _mm_min_ps(v, _mm_set1_ps(high)));
    }
};

struct MultiplyConstToOp {
    float* y;
    const float* x;
    float c;
    void Scalar(int32_t i) const noexcept { y[i] = x[i] * c; }
    template <bool kAligned>
    void Vector(int32_t i) const noexcept {
        // x is loaded unaligned because the head was chosen for y, and x may sit at another offset
        // from a boundary.
        Store<kAligned>(y + i, _mm_mul_ps(_mm_loadu_ps(x + i), _mm_set1_ps(c)));
    }
};

struct MultiplyAddConstOp {
    float* y;
    const float* x;
    float c;
    void Scalar(int32_t i) const noexcept { y[i] = y[i] + x[i] * c; }
    template <bool kAligned>
    void Vector(int32_t i) const noexcept {
        // Multiplies and adds as two rounded steps, like the written order of the scalar form; a
        // fused operation would round once and could change the last bit.
        const __m128 product = _mm_mul_ps(_mm_loadu_ps(x + i), _mm_set1_ps(c));
        Store<kAligned>(y + i, _mm_add_ps(Load<kAligned>(y + i), product));
    }
};

struct MultiplyOp {
    float* y;
    const float* a;
    const float* b;
    void Scalar(int32_t i) const noexcept { y[i] = a[i] * b[i]; }
    template <bool kAligned>
    void Vector(int32_t i) const noexcept {
        Store<kAligned>(y + i, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    }
};

// Writes one windowed, scaled signal to two places, so the products are formed once.
struct WindowToTwoOp {
    float* out1;
    float* out2;
    const float* in;
    const float* window;
    float gain;
    void Scalar(int32_t i) const noexcept {
        // The product is held in a local before either store, so in or window may be the same
        // array as out1 or out2.
        const float v = in[i] * window[i] * gain;
        out1[i] = v;
        out2[i] = v;
    }
    template <bool kAligned>
    void Vector(int32_t i) const noexcept {
        const __m128 v = _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(in + i), _mm_loadu_ps(window + i)), _mm_set1_ps(gain));
        Store<kAligned>(out1 + i, v);
        // The head aligns out1 alone, so out2 needs the unaligned store.
        _mm_storeu_ps(out2 + i, v);
    }
};

struct Mix2Op {
    float* y;
    const float* a;
    float c1;
    const float* b;
    float c2;
    void Scalar(int32_t i) const noexcept { y[i] = a[i] * c1 + b[i] * c2; }
    template <bool kAligned>
    void Vector(int32_t i) const noexcept {
        // Both sources are read before y is written, so y may be a or b.
        const __m128 first = _mm_mul_ps(_mm_loadu_ps(a + i), _mm_set1_ps(c1));
        const __m128 second = _mm_mul_ps(_mm_loadu_ps(b + i), _mm_set1_ps(c2));
        Store<kAligned>(y + i, _mm_add_ps(first, second));
    }
};

// k = min(trunc(q), limit), kept at 0 or above so that no position can read
// before the guard sample.
inline int32_t CubicIndex(double q, int32_t limit) noexcept {
    // (The comparisons' order sends NaN to the limit, as minsd does.)
    const double upper = q < static_cast<double>(limit) ? q : static_cast<double>(limit);
    // With limit 10, q = 3.7 gives 3, q = 12.5 gives 10 and q = -0.25 gives 0. The bounds are
    // applied while still in double, since converting an out-of-range double to int32_t is
    // undefined.
    const double bounded = upper > 0.0 ? upper : 0.0;
    return static_cast<int32_t>(bounded);
}

// The four neighbours x[k - 1] .. x[k + 2] of one position as floats.
inline __m128 Neighbours(const float* x, int32_t k) noexcept { return _mm_loadu_ps(x + k - 1); }
inline __m128 Neighbours(const int16_t* x, int32_t k) noexcept {
    // Loads exactly eight bytes, the four samples and no more. Unpacking v with itself puts each
    // sample in the upper half of a 32-bit lane, and the arithmetic shift brings it down with its
    // sign.
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + k - 1));
    // Sign-extend the four 16-bit values to 32 bits.
    return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));
}

// Indices and fractions of two positions: k = trunc(q) limited to
// 0 .. limit (NaN gives the limit, as in CubicIndex), t = q - k.
inline __m128i PairIndex(__m128d q, __m128d limit, __m128d& t) noexcept {
    // minpd returns its second operand for NaN, so limit must stand second for NaN to end at the
    // limit.
    const __m128d bounded = _mm_max_pd(_mm_min_pd(q, limit), _mm_setzero_pd());
    const __m128i k = _mm_cvttpd_epi32(bounded);
    // The fraction comes from the unbounded q, so outside the range it leaves 0 to 1 and the cubic
    // extrapolates: with limit 10, q = 12.5 gives k = 10 and t = 2.5. A NaN position has a valid
    // index but a NaN output.
    t = _mm_sub_pd(q, _mm_cvtepi32_pd(k));
    return k;
}

// The kernels' arrangement b + m0 t - (v + e) t^2 + v t^3 over four outputs:
// each position's four neighbours are loaded at once and transposed into
// a, b, c and d vectors.
template <typename Sample>
__m128 CubicFour(const Sample* x, double position, double step, int32_t first, __m128d limit,
                 __m128 gain) noexcept {
    const __m128d increments = _mm_set_pd(1.0, 0.0);
    const __m128d base0 = _mm_add_pd(_mm_set1_pd(static_cast<double>(first)), increments);
    const __m128d base1 = _mm_add_pd(_mm_set1_pd(static_cast<double>(first + 2)), increments);
    // Positions are formed as position + index * step in double rather than by repeated addition,
    // so rounding does not build up over a long run.
    const __m128d q0 = _mm_add_pd(_mm_set1_pd(position), _mm_mul_pd(base0, _mm_set1_pd(step)));
    const __m128d q1 = _mm_add_pd(_mm_set1_pd(position), _mm_mul_pd(base1, _mm_set1_pd(step)));
    __m128d t0, t1;
    const __m128i k0 = PairIndex(q0, limit, t0);
    const __m128i k1 = PairIndex(q1, limit, t1);
    // The fractions narrow to float only after the whole part is gone, which keeps their precision
    // even when the position is large.
    const __m128 t = _mm_movelh_ps(_mm_cvtpd_ps(t0), _mm_cvtpd_ps(t1));
    __m128 a = Neighbours(x, _mm_cvtsi128_si32(k0));
    __m128 b = Neighbours(x, _mm_cvtsi128_si32(_mm_shuffle_epi32(k0, 1)));
    __m128 c = Neighbours(x, _mm_cvtsi128_si32(k1));
    __m128 d = Neighbours(x, _mm_cvtsi128_si32(_mm_shuffle_epi32(k1, 1)));
    // Before this each vector holds one position's four neighbours; afterwards a holds x[k - 1]
    // for all four positions, b x[k], c x[k + 1] and d x[k + 2].
    _MM_TRANSPOSE4_PS(a, b, c, d);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 m0 = _mm_mul_ps(_mm_sub_ps(c, a), half);
    const __m128 m1 = _mm_mul_ps(_mm_sub_ps(d, b), half);
    const __m128 bc = _mm_sub_ps(b, c);
    const __m128 e = _mm_add_ps(m0, bc);
    const __m128 v = _mm_add_ps(_mm_add_ps(m1, m0), _mm_add_ps(bc, bc));
    // Horner evaluation from the cubic term down. With a, b, c, d = 0, 0, 1, 1 and t = 0.5: m0 =
    // 0.5, e = -0.5, v = -1, and r goes 1, 1, 0.5. At t = 0 the curve gives b and at t = 1 it
    // gives c, so neighbouring segments meet.
    __m128 r = _mm_sub_ps(_mm_mul_ps(v, t), _mm_add_ps(v, e));
    r = _mm_add_ps(_mm_mul_ps(r, t), m0);
    r = _mm_add_ps(_mm_mul_ps(r, t), b);
    return _mm_mul_ps(r, gain);
}

template <typename Sample>
void InterpolateKernel(double position, double step, int32_t n, const Sample* x, float* y, int32_t limit,
                       float scale) noexcept {
    if (n <= 0)
        return;
    const __m128d limitVector = _mm_set1_pd(static_cast<double>(limit));
    const __m128 gain = _mm_set1_ps(scale);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(y + i, CubicFour(x, position, step, i, limitVector, gain));
    if (i < n) {
        // The last outputs one at a time through the same arithmetic.
        alignas(16) float out[4];
        for (; i < n; ++i) {
            // Lanes 1..3 repeat this position, so every read stays in range.
            const double q = position + i * step;
            const __m128 r = CubicFour(x, q, 0.0, 0, limitVector, gain);
            // Goes through a local array because a four-lane store into y could write past its n
            // values.
            _mm_store_ps(out, r);
            y[i] = out[0];
        }
    }
}

template <typename Sample>
inline double CubicPlain(const Sample* x, double q, int32_t limit) noexcept {
    const int32_t k = CubicIndex(q, limit);
    const double t = q - k;
    const double a = x[k - 1], b = x[k], c = x[k + 1], d = x[k + 2];
    // The same cubic as CubicFour with its coefficients multiplied out, evaluated in double and
    // rounded to float by the caller, so the two forms agree closely but not to the bit.
    return b + t * ((c - a) / 2.0 + t * (2.0 * c + a - (5.0 * b + d) / 2.0 + t * (3.0 * (b - c) - a + d) / 2.0));
}

}  // namespace

// --- SSE kernels ---------------------------------------------------------

void NuSSEMaxAbs(const float* x, int32_t n, float* result) {
    // MaxAbsBody begins with a four-value load, so anything shorter, an empty array included,
    // takes the plain loop.
    if (n < 4) {
        *result = NuPlainMaxAbs(x, n);
        return;
    }
    const int32_t head = HeadCount(x, n);
    *result = IsAligned(x + head) ? MaxAbsBody<true>(x, n, head) : MaxAbsBody<false>(x, n, head);
}

void NuSSESum(const float* x, int32_t n, float* result) { *result = Sum<false>(x, n); }

void NuSSESumAbs(const float* x, int32_t n, float* result) { *result = Sum<true>(x, n); }

void NuSSEClamp(float* x, int32_t n, float low, float high) { ElementWise(x, n, ClampOp{x, low, high}); }

// Passes x as both source and target to scale in place.
void NuSSEMultiplyConst(float* x, int32_t n, float c) { ElementWise(x, n, MultiplyConstToOp{x, x, c}); }

void NuSSEMultiplyConstTo(float* y, const float* x, int32_t n, float c) {
    ElementWise(y, n, MultiplyConstToOp{y, x, c});
}

void NuSSEMultiplyAddConst(float* y, const float* x, int32_t n, float c) {
    ElementWise(y, n, MultiplyAddConstOp{y, x, c});
}

void NuSSEMultiply(float* y, const float* a, const float* b, int32_t n) { ElementWise(y, n, MultiplyOp{y, a, b}); }

void NuSSEMix2(float* y, const float* a, float c1, const float* b, float c2, int32_t n) {
    ElementWise(y, n, Mix2Op{y, a, c1, b, c2});
}

void NuSSEInterpolateCubic(double position, double step, int32_t n, const float* x, float* y, int32_t limit) {
    InterpolateKernel(position, step, n, x, y, limit, 1.0f);
}

void NuSSEInterpolateCubic16(double position, double step, int32_t n, const int16_t* x, float* y, int32_t limit) {
    // The factor is exactly 2^-15, so a sample of -32768 becomes -1 and 16384 becomes 0.5. It is
    // applied after the interpolation, on the float result.
    InterpolateKernel(position, step, n, x, y, limit, 3.0517578125e-5f);
}

void NuSSEWindowToTwo(float* out1, float* out2, const float* in, const float* window, int32_t n, float gain) {
    ElementWise(out1, n, WindowToTwoOp{out1, out2, in, window, gain});
}

// --- Plain loops ---------------------------------------------------------

float NuPlainMaxAbs(const float* x, int32_t n) {
    if (n <= 0)
        return 0.0f;
    // Starting from the first value needs n >= 1, hence the early return. std::max keeps its first
    // argument when the comparison is false, so a NaN in x[0] stays to the end while a later NaN
    // is passed over.
    float m = std::fabs(x[0]);
    int32_t i = 1;
    for (; i + 4 <= n; i += 4) {
        m = std::max(m, std::fabs(x[i]));
        m = std::max(m, std::fabs(x[i + 1]));
        m = std::max(m, std::fabs(x[i + 2]));
        m = std::max(m, std::fabs(x[i + 3]));
    }
    for (; i < n; ++i)
        m = std::max(m, std::fabs(x[i]));
    return m;
}

// Adds strictly from left to right in one running sum; the unrolling does not change the order. An
// empty array gives 0.
float NuPlainSum(const float* x, int32_t n) {
    float s = 0.0f;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s += x[i];
        s += x[i + 1];
        s += x[i + 2];
        s += x[i + 3];
    }
    for (; i < n; ++i)
        s += x[i];
    return s;
}

float NuPlainSumAbs(const float* x, int32_t n) {
    float s = 0.0f;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s += std::fabs(x[i]);
        s += std::fabs(x[i + 1]);
        s += std::fabs(x[i + 2]);
        s += std::fabs(x[i + 3]);
    }
    for (; i < n; ++i)
        s += std::fabs(x[i]);
    return s;
}

// Runs body for i = 0 to n - 1, four copies per pass and then one at a time; nothing runs for n <=
// 0. The body refers to the macro's own i, so an outer variable of that name would be hidden. A
// comma outside parentheses in the body would split it into two macro arguments.
#define NU_UNROLLED_BY_FOUR(n, body) \
    do {                             \
        int32_t i = 0;               \
        for (; i + 4 <= (n);) {      \
            body;                    \
            ++i;                     \
            body;                    \
            ++i;                     \
            body;                    \
            ++i;                     \
            body;                    \
            ++i;                     \
        }                            \
        for (; i < (n); ++i) {       \
            body;                    \
        }                            \
    } while (false)

void NuPlainClamp(float* x, int32_t n, float low, float high) {
    // Uses the same ClampValue as the scalar part of ClampOp, so NaN and crossed bounds end the
    // same way in both forms.
    NU_UNROLLED_BY_FOUR(n, x[i] = ClampValue(x[i], low, high));
}

void NuPlainMultiplyConst(float* x, int32_t n, float c) { NU_UNROLLED_BY_FOUR(n, x[i] = x[i] * c); }

void NuPlainMultiplyConstTo(float* y, const float* x, int32_t n, float c) { NU_UNROLLED_BY_FOUR(n, y[i] = x[i] * c); }

void NuPlainMultiplyAddConst(float* y, const float* x, int32_t n, float c) {
    NU_UNROLLED_BY_FOUR(n, y[i] = y[i] + x[i] * c);
}

void NuPlainMultiply(float* y, const float* a, const float* b, int32_t n) { NU_UNROLLED_BY_FOUR(n, y[i] = a[i] * b[i]); }

void NuPlainWindowToTwo(float* out1, float* out2, const float* in, const float* window, int32_t n, float gain) {
    // The right-hand assignment runs first: the product goes to out1 and that stored value to
    // out2.
    NU_UNROLLED_BY_FOUR(n, out2[i] = out1[i] = in[i] * window[i] * gain);
}

void NuPlainMix2(float* y, const float* a, float c1, const float* b, float c2, int32_t n) {
    NU_UNROLLED_BY_FOUR(n, y[i] = a[i] * c1 + b[i] * c2);
}

void NuPlainInterpolateCubic(double position, double step, int32_t n, const float* x, float* y, int32_t limit) {
    // body is expanded with i in place, so every position is computed afresh from the start
    // position, as in CubicFour.
    NU_UNROLLED_BY_FOUR(n, y[i] = static_cast<float>(CubicPlain(x, position + i * step, limit)));
}

void NuPlainInterpolateCubic16(double position, double step, int32_t n, const int16_t* x, float* y, int32_t limit) {
    NU_UNROLLED_BY_FOUR(n, y[i] = static_cast<float>(CubicPlain(x, position + i * step, limit)) * 3.0518509e-05f);
}

#undef NU_UNROLLED_BY_FOUR

// --- Flag-tested forms ---------------------------------------------------

float NuKernelMaxAbs(const float* x, int32_t n) {
    // The length test comes first, so short arrays skip the processor check as well as the SSE
    // call, which would hand them back to the plain loop anyway.
    if (n < 4 || !NuHasSSE())
        return NuPlainMaxAbs(x, n);
    float result;
    NuSSEMaxAbs(x, n, &result);
    return result;
}

float NuKernelSum(const float* x, int32_t n) {
    if (!NuHasSSE())
        return NuPlainSum(x, n);
    float result;
    NuSSESum(x, n, &result);
    return result;
}

float NuKernelSumAbs(const float* x, int32_t n) {
    if (!NuHasSSE())
        return NuPlainSumAbs(x, n);
    float result;
    NuSSESumAbs(x, n, &result);
    return result;
}

void NuKernelClamp(float* x, int32_t n, float low, float high) {
    // n needs no check here: both forms do nothing for n <= 0.
    if (NuHasSSE())
        NuSSEClamp(x, n, low, high);
    else
        NuPlainClamp(x, n, low, high);
}

void NuKernelMultiplyConstTo(float* y, const float* x, int32_t n, float c) {
    if (NuHasSSE())
        NuSSEMultiplyConstTo(y, x, n, c);
    else
        NuPlainMultiplyConstTo(y, x, n, c);
}

void NuKernelMultiplyAddConst(float* y, const float* x, int32_t n, float c) {
    if (NuHasSSE())
        NuSSEMultiplyAddConst(y, x, n, c);
    else
        NuPlainMultiplyAddConst(y, x, n, c);
}

void NuKernelMultiply(float* y, const float* a, const float* b, int32_t n) {
    if (NuHasSSE())
        NuSSEMultiply(y, a, b, n);
    else
        NuPlainMultiply(y, a, b, n);
}

void NuVectorWindowToTwo(float* out1, float* out2, const float* in, const float* window, int32_t n, float gain) {
    if (NuHasSSE())
        NuSSEWindowToTwo(out1, out2, in, window, n, gain);
    else
        NuPlainWindowToTwo(out1, out2, in, window, n, gain);
}

void NuKernelMix2(float* y, const float* a, float c1, const float* b, float c2, int32_t n) {
    if (NuHasSSE())
        NuSSEMix2(y, a, c1, b, c2, n);
    else
        NuPlainMix2(y, a, c1, b, c2, n);
}

void NuKernelInterpolateCubic(double position, double step, int32_t n, const float* x, float* y, int32_t limit) {
    // Tests SSE2 rather than SSE, because the positions are doubles and the indices integer
    // vectors, and neither exists in plain SSE.
    if (NuHasSSE2())
        NuSSEInterpolateCubic(position, step, n, x, y, limit);
    else
        NuPlainInterpolateCubic(position, step, n, x, y, limit);
}

void NuKernelInterpolateCubic16(double position, double step, int32_t n, const int16_t* x, float* y, int32_t limit) {
    if (NuHasSSE2())
        NuSSEInterpolateCubic16(position, step, n, x, y, limit);
    else
        NuPlainInterpolateCubic16(position, step, n, x, y, limit);
}

// --- Plain vector operations ---------------------------------------------

void NuMultiplyVector(float* x, int32_t n, float c) {
    if (NuHasSSE())
        NuSSEMultiplyConst(x, n, c);
    else
        NuPlainMultiplyConst(x, n, c);
}

void NuEncodeMidSide(float* mid, float* side, const float* a, const float* b, int32_t n) {
    if (n <= 0)
        return;
    // Compares start addresses only, so the arrays must either coincide or not overlap at all; a
    // shifted overlap would take the other path.
    const bool inPlace = mid == a || mid == b || side == a || side == b;
    if (inPlace) {
        for (int32_t i = 0; i < n; ++i) {
            // Both inputs are read before either output is written, as mid or side may be the same
            // memory as a or b. For a = 1 and b = 0.5 this gives mid 0.75 and side 0.25.
            const float x = a[i];
            const float y = b[i];
            mid[i] = (x + y) * 0.5f;
            side[i] = (x - y) * 0.5f;
        }
        return;
    }
    NuVectorAdd(a, b, mid, n);
    NuVectorSub(b, a, side, n);
    NuMultiplyVector(mid, n, 0.5f);
    NuMultiplyVector(side, n, 0.5f);
}

void NuDecodeMidSide(float* a, float* b, const float* mid, const float* side, int32_t n) {
    if (n <= 0)
        return;
    const bool inPlace = a == mid || a == side || b == mid || b == side;
    if (inPlace) {
        for (int32_t i = 0; i < n; ++i) {
            // Copies both values first for the same reason as in encoding. No factor is needed,
            // since the encoder already halved: 0.75 and 0.25 give back 1 and 0.5.
            const float m = mid[i];
            const float s = side[i];
            a[i] = m + s;
            b[i] = m - s;
        }
        return;
    }
    NuVectorAdd(mid, side, a, n);
    NuVectorSub(side, mid, b, n);
}

void NuDeinterleaveStereo(float* a, float* b, const float* frames, int32_t n) {
    // n counts single floats of both channels, not frames: n = 8 gives four values per channel,
    // and the last value of an odd n is ignored.
    const int32_t count = n / 2;
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        // Values are read and written strictly in order, and a[i] never lies ahead of frames[2 *
        // i], so a may start at frames itself as long as b is separate.
        a[i] = frames[2 * i];
        b[i] = frames[2 * i + 1];
        a[i + 1] = frames[2 * i + 2];
        b[i + 1] = frames[2 * i + 3];
        a[i + 2] = frames[2 * i + 4];
        b[i + 2] = frames[2 * i + 5];
        a[i + 3] = frames[2 * i + 6];
        b[i + 3] = frames[2 * i + 7];
    }
    for (; i < count; ++i) {
        a[i] = frames[2 * i];
        b[i] = frames[2 * i + 1];
    }
}
