/*
 * Applies symmetric windows from both ends of a vector towards its middle, and defines the level
 * functions through a macro. The window bodies let null, short and length-3 input leave through
 * NuWindowPrologue, seed a weight sequence and walk n/2 pairs, so an odd length's centre is not
 * touched. Bartlett and Hann weight the vector directly; Blackman goes through a kernel whose
 * cosine sequence runs in double before rounding to float. The helpers sit in an unnamed namespace
 * so that each level file compiles its own copy; with external linkage the linker could merge the
 * levels' copies into one.
 */
#pragma once
// Windows of levels 1 to 4 and the Blackman kernels, included once per
// level. Weights and products are float; four samples (Hann: two) from each
// end per step, with unaligned loads and stores.

#include <emmintrin.h>

#include <cmath>

#include "primitives/vector/lane_access.h"
#include "primitives/vector/window.h"
#include "primitives/vector/window_checks.h"

namespace {

inline __m128 NuReverse4(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }

// Weights four pairs: front elements first[k..k+3], back elements
// last[-k-3..-k] (element n-1-j gets w(j)).
inline void NuWeight4(const float* sf, const float* sl, float* df, float* dl, uint32_t k, __m128 w)
{
    // Front and back stay apart because k + 3 < pairs <= n/2: for n = 8 and k = 0 they are
    // elements 0 to 3 and 4 to 7. In place, an overlap would weight an element twice.
    _mm_storeu_ps(df + k, _mm_mul_ps(_mm_loadu_ps(sf + k), w));
    _mm_storeu_ps(dl - k - 3, _mm_mul_ps(_mm_loadu_ps(sl - k - 3), NuReverse4(w)));
}

inline void NuWeight1(const float* sf, const float* sl, float* df, float* dl, uint32_t k, float w)
{
    NuStoreF(df + k, NuLoadF(sf + k) * w);
    NuStoreF(dl - k, NuLoadF(sl - k) * w);
}

// The same for complex elements: element j spans floats 2j and 2j+1.
inline void NuWeight4C(const float* sf, const float* sl, float* df, float* dl, uint32_t k, __m128 w)
{
    // Doubling the weights gives (w0, w0, w1, w1) and (w2, w2, w3, w3), so re and im of an element
    // share one.
    const __m128 w01 = _mm_unpacklo_ps(w, w), w23 = _mm_unpackhi_ps(w, w);
    const float* f = sf + 2 * k;
    float* g = df + 2 * k;
    _mm_storeu_ps(g, _mm_mul_ps(_mm_loadu_ps(f), w01));
    _mm_storeu_ps(g + 4, _mm_mul_ps(_mm_loadu_ps(f + 4), w23));
    // Back: elements n-4-k .. n-1-k in memory order carry w3, w2, w1, w0.
    const float* b = sl - 2 * (k + 3);
    float* e = dl - 2 * (k + 3);
    // The shuffle swaps halves, not single lanes, so the elements reverse while re and im stay
    // paired: (w2, w2, w3, w3) becomes (w3, w3, w2, w2).
    _mm_storeu_ps(e, _mm_mul_ps(_mm_loadu_ps(b), _mm_shuffle_ps(w23, w23, _MM_SHUFFLE(1, 0, 3, 2))));
    _mm_storeu_ps(e + 4, _mm_mul_ps(_mm_loadu_ps(b + 4), _mm_shuffle_ps(w01, w01, _MM_SHUFFLE(1, 0, 3, 2))));
}

inline void NuWeight1C(const float* sf, const float* sl, float* df, float* dl, uint32_t k, float w)
{
    // sl points at the real part of the last element, so part is added at the back as well as at
    // the front.
    for (int part = 0; part < 2; ++part) {
        NuStoreF(df + 2 * k + part, NuLoadF(sf + 2 * k + part) * w);
        NuStoreF(dl - 2 * k + part, NuLoadF(sl - 2 * k + part) * w);
    }
}

// The Blackman pass shared by the four kernels.
template <bool kComplex>
inline void NuBlackmanPass(const float* sf, const float* sl, float* df, float* dl, const float* alpha,
                           uint32_t pairs, const double* halfCos, const double* twoCos)
{
    const double t = *twoCos;
    const float al = *alpha;
    // With y = cos(k theta)/2, cos(2k theta) is 8y^2 - 1 and the weight becomes a - y + b*y^2,
    // which needs no second cosine. For alpha = -0.16, a = 0.34 and b = 0.64, so y = 0.5 at the
    // ends gives 0.16 + 0.34 - 0.5 = 0, up to rounding.
    const float a = 0.5f + al, b = al * -4.0f;
    const __m128 av = _mm_set1_ps(a), bv = _mm_set1_ps(b);
    // x(k) = cos(k theta)/2; the sequence is never re-seeded.
    double x0 = 0.5;
    // halfCos serves as x(-1), equal to x(1) because cosine is even. For n = 4, twoCos = -1 and
    // halfCos = -0.25 give x1 = -0.5 + 0.25 = -0.25, half of cos 120 degrees.
    double x1 = t * x0 - *halfCos;
    double x2 = t * x1 - x0;
    double x3 = t * x2 - x1;
    uint32_t k = 0;
    // k never passes pairs, so the unsigned difference cannot wrap; with pairs = 0 neither loop
    // runs.
    for (; pairs - k >= 4; k += 4) {
        // Only this copy is narrowed to float; the recurrence carries on in double, since its
        // rounding errors build up over the run.
        const __m128 y = _mm_movelh_ps(_mm_cvtpd_ps(_mm_set_pd(x1, x0)), _mm_cvtpd_ps(_mm_set_pd(x3, x2)));
        const __m128 w = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(y, y), bv), _mm_sub_ps(av, y));
        if (kComplex)
            NuWeight4C(sf, sl, df, dl, k, w);
        else
            NuWeight4(sf, sl, df, dl, k, w);
        const double x4 = t * x3 - x2, x5 = t * x4 - x3, x6 = t * x5 - x4, x7 = t * x6 - x5;
        x0 = x4; x1 = x5; x2 = x6; x3 = x7;
    }
    // At most three pairs remain, and x0 already belongs to the current k, so no further step of
    // the sequence is needed.
    const double rest[4] = {x0, x1, x2, x3};
    for (uint32_t j = 0; k < pairs; ++k, ++j) {
        const float y = static_cast<float>(rest[j]);
        // The vector path squares y first, while here b is multiplied in first; regrouping either
        // one can change the last bits of the output.
        const float w = (b * y) * y + (a - y);
        if (kComplex)
            NuWeight1C(sf, sl, df, dl, k, w);
        else
            NuWeight1(sf, sl, df, dl, k, w);
    }
}

// w(k) = 2k/(n-1), rising from 0 at the ends. For n = 9 the step is 0.25: elements 0 to 3 and
// their mirrors get 0, 0.25, 0.5 and 0.75, and centre element 4, whose weight would be 1, is
// skipped.
inline NuSPStatus NuBartlettBody(float* v, int32_t n)
{
    bool done;
    const NuSPStatus status = NuWindowPrologue(v, n, done);
    if (done)
        return status;
    const float step = static_cast<float>(2.0 / (n - 1));
    const uint32_t pairs = static_cast<uint32_t>(n) >> 1;
    float* last = v + n - 1;
    __m128 w = _mm_mul_ps(_mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f), _mm_set1_ps(step));
    const __m128 inc = _mm_set1_ps(4.0f * step);
    uint32_t k = 0;
    for (; pairs - k >= 4; k += 4) {
        NuWeight4(v, last, v, last, k, w);
        w = _mm_add_ps(w, inc);
    }
    // The rest continue from the next group's first weight, one step each.
    float wk = _mm_cvtss_f32(w);
    for (; k < pairs; ++k, wk += step)
        NuWeight1(v, last, v, last, k, wk);
    return NuSPStsOk;
}

// w(k) = 0.5 - h(k). For n = 5 theta is 90 degrees, so the two pairs get 0 and 0.5 and the centre
// stays as it is.
inline NuSPStatus NuHannBody(float* v, int32_t n)
{
    bool done;
    const NuSPStatus status = NuWindowPrologue(v, n, done);
    if (done)
        return status;
    const double theta = kNuTwoPi / (n - 1);
    // d drives a recurrence of stride two, h(k+2) = d*h(k) - h(k-2), which lets both lanes step at
    // once.
    const double c = std::cos(theta), d = 2.0 * std::cos(2.0 * theta);
    const uint32_t pairs = static_cast<uint32_t>(n) >> 1;
    float* last = v + n - 1;
    // h(k) = cos(k theta)/2, two lanes (k, k+1) at a time.
    const double h0 = 0.5, h1 = 0.5 * c, h2 = 2.0 * c * h1 - h0, h3 = 2.0 * c * h2 - h1;
    __m128d prev = _mm_set_pd(h1, h0), cur = _mm_set_pd(h3, h2);
    const __m128d dv = _mm_set1_pd(d), half = _mm_set1_pd(0.5);
    uint32_t k = 0;
    for (; pairs - k >= 2; k += 2) {
        const __m128 w = _mm_cvtpd_ps(_mm_sub_pd(half, prev)); // (w(k), w(k+1), 0, 0)
        const __m128 front = _mm_mul_ps(NuLoad2F(v + k), w);
        // The lower address, last - k - 1, belongs to w(k+1), hence the swap of the two low lanes.
        const __m128 back = _mm_mul_ps(NuLoad2F(last - k - 1), _mm_shuffle_ps(w, w, _MM_SHUFFLE(3, 2, 0, 1)));
        NuStore2F(v + k, front);
        NuStore2F(last - k - 1, back);
        const __m128d next = _mm_sub_pd(_mm_mul_pd(dv, cur), prev);
        prev = cur;
        cur = next;
    }
    // One pair is left when n/2 is odd; the low lane of prev is already h(k).
    if (k < pairs) {
        const float w = _mm_cvtss_f32(_mm_cvtpd_ps(_mm_sub_pd(half, prev)));
        NuWeight1(v, last, v, last, k, w);
    }
    return NuSPStsOk;
}

// The kernel is a template argument, which binds a level's entry to its own in-place kernel at
// compile time.
template <void (*kKernel)(float*, float*, const float*, uint32_t, const double*, const double*)>
inline NuSPStatus NuBlackmanAlphaBody(float* v, int32_t n, float alpha)
{
    bool done;
    const NuSPStatus status = NuWindowPrologue(v, n, done);
    if (done)
        return status;
    const double c = std::cos(kNuTwoPi / (n - 1));
    const float a = alpha;
    const double halfCos = 0.5 * c, twoCos = c + c;
    kKernel(v, v + n - 1, &a, static_cast<uint32_t>(n) >> 1, &halfCos, &twoCos);
    return NuSPStsOk;
}

} // namespace

// Defines one level's eight functions, pasting L into their names. It is expanded outside the
// unnamed namespace so that they match the declarations in window.h. The in-place kernels run the
// same pass with source and destination pointers equal.
#define NU_DEFINE_WINDOW_LEVEL(L)                                                                          \
    void NuWindowBlackman32fInPlaceLevel##L(float* first, float* last, const float* alpha, uint32_t pairs, \
                                            const double* halfCos, const double* twoCos)                    \
    {                                                                                                      \
        NuBlackmanPass<false>(first, last, first, last, alpha, pairs, halfCos, twoCos);                    \
    }                                                                                                      \
    void NuWindowBlackman32fLevel##L(const float* sourceFirst, const float* sourceLast,                    \
                                     float* destinationFirst, float* destinationLast, const float* alpha,  \
                                     uint32_t pairs, const double* halfCos, const double* twoCos)          \
    {                                                                                                      \
        NuBlackmanPass<false>(sourceFirst, sourceLast, destinationFirst, destinationLast, alpha, pairs,    \
                              halfCos, twoCos);                                                            \
    }                                                                                                      \
    void NuWindowBlackman32fcInPlaceLevel##L(float* first, float* last, const float* alpha, uint32_t pairs, \
                                             const double* halfCos, const double* twoCos)                   \
    {                                                                                                      \
        NuBlackmanPass<true>(first, last, first, last, alpha, pairs, halfCos, twoCos);                     \
    }                                                                                                      \
    void NuWindowBlackman32fcLevel##L(const float* sourceFirst, const float* sourceLast,                   \
                                      float* destinationFirst, float* destinationLast, const float* alpha, \
                                      uint32_t pairs, const double* halfCos, const double* twoCos)         \
    {                                                                                                      \
        NuBlackmanPass<true>(sourceFirst, sourceLast, destinationFirst, destinationLast, alpha, pairs,     \
                             halfCos, twoCos);                                                             \
    }                                                                                                      \
    NuSPStatus NuWindowBlackmanAlphaLevel##L(float* vector, int32_t n, float alpha)                        \
    {                                                                                                      \
        return NuBlackmanAlphaBody<NuWindowBlackman32fInPlaceLevel##L>(vector, n, alpha);                  \
    }                                                                                                      \
    NuSPStatus NuWindowBlackmanLevel##L(float* vector, int32_t n)                                          \
    {                                                                                                      \
        return NuWindowBlackmanAlphaLevel##L(vector, n, -0.16f);                                           \
    }                                                                                                      \
    NuSPStatus NuWindowBartlettLevel##L(float* vector, int32_t n) { return NuBartlettBody(vector, n); }    \
    NuSPStatus NuWindowHannLevel##L(float* vector, int32_t n) { return NuHannBody(vector, n); }
