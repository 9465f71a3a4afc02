#include <emmintrin.h>

#include <algorithm>

#include "audio/state_variable_wavefront.h"

namespace {

// Section k's rounded output: to float, plus the guard, back to double.
inline __m128d Round(__m128d y, __m128 guard) { return _mm_cvtps_pd(_mm_add_ps(_mm_cvtpd_ps(y), guard)); }

template <int V, bool Masked>
inline void Step(__m128d* s1, __m128d* s2, const __m128d* a1, const __m128d* a2, const __m128d* a3,
                 const __m128d* m0, const __m128d* m1, const __m128d* m2, __m128d* y, const __m128d* lane, __m128 guard,
                 const float* input, float* output, int32_t j, int32_t last) noexcept {
    constexpr int K = 2 * V;
    __m128d x[V];
    const __m128d first = Masked && j > last ? _mm_setzero_pd() : _mm_cvtps_pd(_mm_load_ss(input + j));
    x[0] = _mm_unpacklo_pd(first, y[0]);
    for (int v = 1; v < V; ++v) x[v] = _mm_shuffle_pd(y[v - 1], y[v], 1);
    // Sections before their first sample or past their last keep their
    // state; what they output reaches only such sections.
    const __m128d from = _mm_set1_pd(static_cast<double>(j - last));
    const __m128d to = _mm_set1_pd(static_cast<double>(j));
    for (int v = 0; v < V; ++v) {
        const __m128d v3 = _mm_sub_pd(x[v], s2[v]);
        const __m128d v1 = _mm_add_pd(_mm_mul_pd(a1[v], s1[v]), _mm_mul_pd(a2[v], v3));
        const __m128d v2 = _mm_add_pd(_mm_add_pd(s2[v], _mm_mul_pd(a2[v], s1[v])), _mm_mul_pd(a3[v], v3));
        const __m128d n1 = _mm_sub_pd(_mm_add_pd(v1, v1), s1[v]);
        const __m128d n2 = _mm_sub_pd(_mm_add_pd(v2, v2), s2[v]);
        if (Masked) {
            const __m128d live = _mm_and_pd(_mm_cmpge_pd(lane[v], from), _mm_cmple_pd(lane[v], to));
            s1[v] = _mm_or_pd(_mm_and_pd(live, n1), _mm_andnot_pd(live, s1[v]));
            s2[v] = _mm_or_pd(_mm_and_pd(live, n2), _mm_andnot_pd(live, s2[v]));
        } else {
            s1[v] = n1;
            s2[v] = n2;
        }
        const __m128d out = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m0[v], x[v]), _mm_mul_pd(m1[v], v1)),
                                       _mm_mul_pd(m2[v], v2));
        y[v] = Round(out, guard);
    }
    const int32_t i = j - (K - 1);
    if (!Masked || (i >= 0 && i <= last))
        _mm_store_ss(output + i, _mm_cvtpd_ps(_mm_unpackhi_pd(y[V - 1], y[V - 1])));
}

template <int V>
void Run(NuStateVariableLanes& l, const float* input, float* output, int32_t n, float guardValue) noexcept {
    constexpr int K = 2 * V;
    __m128d s1[V], s2[V], a1[V], a2[V], a3[V], m0[V], m1[V], m2[V], y[V], lane[V];
    for (int v = 0; v < V; ++v) {
        s1[v] = _mm_load_pd(l.s1 + 2 * v);
        s2[v] = _mm_load_pd(l.s2 + 2 * v);
        a1[v] = _mm_load_pd(l.a1 + 2 * v);
        a2[v] = _mm_load_pd(l.a2 + 2 * v);
        a3[v] = _mm_load_pd(l.a3 + 2 * v);
        m0[v] = _mm_load_pd(l.m0 + 2 * v);
        m1[v] = _mm_load_pd(l.m1 + 2 * v);
        m2[v] = _mm_load_pd(l.m2 + 2 * v);
        y[v] = _mm_setzero_pd();
        lane[v] = _mm_set_pd(2.0 * v + 1.0, 2.0 * v);
    }
    const __m128 guard = _mm_set1_ps(guardValue);
    const int32_t last = n - 1;
    const int32_t end = n + K - 1;
    // Every section has its sample from step K - 1 to the last sample's.
    const int32_t full = std::min(K - 1, end);
    int32_t j = 0;
    for (; j < full; ++j) Step<V, true>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
    for (; j <= last; ++j) Step<V, false>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
    for (; j < end; ++j) Step<V, true>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
    for (int v = 0; v < V; ++v) {
        _mm_store_pd(l.s1 + 2 * v, s1[v]);
        _mm_store_pd(l.s2 + 2 * v, s2[v]);
    }
}

}  // namespace

void NuStateVariableWavefrontSSE2(NuStateVariableLanes& lanes, int32_t count, const float* input, float* output,
                                  int32_t n, float guard) noexcept {
    switch (count) {
    case 16: Run<8>(lanes, input, output, n, guard); break;
    case 14: Run<7>(lanes, input, output, n, guard); break;
    case 12: Run<6>(lanes, input, output, n, guard); break;
    case 10: Run<5>(lanes, input, output, n, guard); break;
    case 8: Run<4>(lanes, input, output, n, guard); break;
    case 6: Run<3>(lanes, input, output, n, guard); break;
    case 4: Run<2>(lanes, input, output, n, guard); break;
    default: Run<1>(lanes, input, output, n, guard); break;
    }
}
