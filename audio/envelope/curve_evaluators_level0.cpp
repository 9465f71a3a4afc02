/*
 * Evaluates the same polynomials and Bezier curves as the plain forms, two positions at a time in
 * SSE2 registers. Each exported function passes to a template for its curve kind, which spreads
 * the coefficients over both lanes and hands RunPairs two callables: one for a pair of positions
 * and one for a leftover single position. RunPairs steps the position, stores the results and
 * leaves the caller's start just past the run, so consecutive runs can continue from it. The pair
 * and single callables must compute the same formula, or the last value of an odd run would differ
 * from its neighbours.
 */
#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "audio/envelope/curve_evaluators.h"

// Two positions per instruction; the positions themselves are stepped one by
// one, and without contraction the lanes round exactly as the plain forms do.
namespace {

// The unaligned store means output needs no 16-byte alignment.
inline void Store(double* output, __m128d v) noexcept { _mm_storeu_pd(output, v); }

inline void Store(float* output, __m128d v) noexcept {
    // The conversion leaves the two floats in the low half of a four-float register. Going through
    // a temporary writes just those two, so nothing past the end of the caller's run is touched.
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, _mm_cvtpd_ps(v));
    output[0] = lanes[0];
    output[1] = lanes[1];
}

template <typename Out, typename Pair, typename Single>
inline void RunPairs(Out* output, double& u, double du, int32_t count, const Pair& pair,
                     const Single& single) noexcept {
    // With count 5 this makes two pairs and one single value. A count of zero or less writes
    // nothing and leaves u where it was.
    int32_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const double ua = u;
        const double ub = ua + du;
        u = ub + du;
        // _mm_set_pd takes the high lane first, so ua ends up in the low lane and is stored at
        // output[i].
        Store(output + i, pair(_mm_set_pd(ub, ua)));
    }
    for (; i < count; ++i) {
        output[i] = static_cast<Out>(single(u));
        u += du;
    }
}

// One Horner step, kept as a separate multiply and add so that it rounds twice, like the scalar
// expression.
inline __m128d Horner(__m128d acc, __m128d u, __m128d next) noexcept { return _mm_add_pd(_mm_mul_pd(acc, u), next); }

template <typename Out>
void Quadratic(const NuQuadraticCoefficients& q, Out* output, double& u0, double du, int32_t count) noexcept {
    const __m128d a = _mm_set1_pd(q.a), b = _mm_set1_pd(q.b), c = _mm_set1_pd(q.c);
    RunPairs(
        output, u0, du, count, [&](__m128d u) { return Horner(Horner(a, u, b), u, c); },
        [&](double u) { return NuQuadraticValue(q, u); });
}

template <typename Out>
void Cubic(const NuCubicCoefficients& q, Out* output, double& u0, double du, int32_t count) noexcept {
    const __m128d c0 = _mm_set1_pd(q.c0), c1 = _mm_set1_pd(q.c1), c2 = _mm_set1_pd(q.c2), c3 = _mm_set1_pd(q.c3);
    RunPairs(
        output, u0, du, count, [&](__m128d u) { return Horner(Horner(Horner(c0, u, c1), u, c2), u, c3); },
        [&](double u) { return NuCubicValue(q, u); });
}

template <typename Out>
void Quartic(const NuQuarticCoefficients& q, Out* output, double& u0, double du, int32_t count) noexcept {
    const __m128d c0 = _mm_set1_pd(q.c0), c1 = _mm_set1_pd(q.c1), c2 = _mm_set1_pd(q.c2), c3 = _mm_set1_pd(q.c3),
                  c4 = _mm_set1_pd(q.c4);
    RunPairs(
        output, u0, du, count,
        [&](__m128d u) { return Horner(Horner(Horner(Horner(c0, u, c1), u, c2), u, c3), u, c4); },
        [&](double u) { return NuQuarticValue(q, u); });
}

template <typename Out>
void Bezier(const NuQuadraticBezierSegment& s, Out* output, double& u0, double du, int32_t count) noexcept {
    // The segment must not be a linear one. SetUp leaves k0 to k3 at zero there, so t would be 0
    // and every position would give c; the plain form handles that case through its flag.
    const __m128d a = _mm_set1_pd(s.a), b = _mm_set1_pd(s.b), c = _mm_set1_pd(s.c);
    const __m128d k0 = _mm_set1_pd(s.k0), k1 = _mm_set1_pd(s.k1), k2 = _mm_set1_pd(s.k2), k3 = _mm_set1_pd(s.k3);
    const __m128d zero = _mm_setzero_pd();
    RunPairs(
        output, u0, du, count,
        [&](__m128d u) {
            // max with zero second: a NaN radicand gives 0, as std::max(0, v) does.
            const __m128d radicand = _mm_max_pd(Horner(k2, u, k1), zero);
            const __m128d t = _mm_add_pd(k0, _mm_mul_pd(k3, _mm_sqrt_pd(radicand)));
            return Horner(Horner(a, t, b), t, c);
        },
        [&](double u) {
            // Written out instead of calling ValueAt, which branches on the linear flag; the
            // leftover value thus follows the same path as the pairs.
            const double t = s.k0 + s.k3 * std::sqrt(std::max(0.0, s.k2 * u + s.k1));
            return (s.a * t + s.b) * t + s.c;
        });
}

}  // namespace

void NuEvaluateQuadraticSSE2(const NuQuadraticCoefficients& q, double* output, double& u0, const double& du,
                             int32_t count) noexcept {
    // The step is copied on the way into the template, so it stays constant during the run even if
    // the caller's du and u0 were the same variable.
    Quadratic(q, output, u0, du, count);
}
void NuEvaluateQuadraticSSE2(const NuQuadraticCoefficients& q, float* output, double& u0, const double& du,
                             int32_t count) noexcept {
    Quadratic(q, output, u0, du, count);
}
void NuEvaluateCubicSSE2(const NuCubicCoefficients& q, double* output, double& u0, const double& du,
                         int32_t count) noexcept {
    Cubic(q, output, u0, du, count);
}
void NuEvaluateCubicSSE2(const NuCubicCoefficients& q, float* output, double& u0, const double& du,
                         int32_t count) noexcept {
    Cubic(q, output, u0, du, count);
}
void NuEvaluateQuarticSSE2(const NuQuarticCoefficients& q, double* output, double& u0, const double& du,
                           int32_t count) noexcept {
    Quartic(q, output, u0, du, count);
}
void NuEvaluateQuarticSSE2(const NuQuarticCoefficients& q, float* output, double& u0, const double& du,
                           int32_t count) noexcept {
    Quartic(q, output, u0, du, count);
}
void NuEvaluateQuadraticBezierSSE2(const NuQuadraticBezierSegment& s, double* output, double& u0, const double& du,
                                   int32_t count) noexcept {
    Bezier(s, output, u0, du, count);
}
void NuEvaluateQuadraticBezierSSE2(const NuQuadraticBezierSegment& s, float* output, double& u0, const double& du,
                                   int32_t count) noexcept {
    Bezier(s, output, u0, du, count);
}
