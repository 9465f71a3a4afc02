#include <emmintrin.h>

#include "audio/state_variable_wavefront.h"

namespace {

// Section k's rounded output: to float, plus the guard, back to double.
inline __m128d Round(__m128d y, __m128 guard) { return _mm_cvtps_pd(_mm_add_ps(_mm_cvtpd_ps(y), guard)); }

template <int V>
void Run(NuStateVariableLanes& l, const float* input, float* output, int32_t n, float guardValue) noexcept {
    constexpr int K = 2 * V;
    __m128d s1[V], s2[V], a1[V], a2[V], a3[V], m0[V], m1[V], m2[V], y[V];
    for (int v = 0; v < V; ++v) {
        s1[v] = _mm_load_pd(l.s1 + 2 * v);
        s2[v] = _mm_load_pd(l.s2 + 2 * v);
        a1[v] = _mm_load_pd(l.a1 + 2 * v);
        a2[v] = _mm_load_pd(l.a2 + 2 * v);
        a3[v] = _mm_load_pd(l.a3 + 2 * v);
        m0[v] = _mm_load_pd(l.m0 + 2 * v);
        m1[v] = _mm_load_pd(l.m1 + 2 * v);
        m2[v] = _mm_load_pd(l.m2 + 2 * v);
    }
    // y[v] holds the outputs of sections 2v, 2v + 1 of the step before; the
    // last section's is not taken by any.
    for (int v = 0; v < V; ++v) {
        const double lo = output[K - 2 - 2 * v];
        const double hi = 2 * v + 1 < K - 1 ? static_cast<double>(output[K - 3 - 2 * v]) : 0.0;
        y[v] = _mm_set_pd(hi, lo);
    }
    const __m128 guard = _mm_set1_ps(guardValue);
    for (int32_t j = K - 1; j < n; ++j) {
        __m128d x[V];
        x[0] = _mm_unpacklo_pd(_mm_cvtps_pd(_mm_load_ss(input + j)), y[0]);
        for (int v = 1; v < V; ++v) x[v] = _mm_shuffle_pd(y[v - 1], y[v], 1);
        for (int v = 0; v < V; ++v) {
            const __m128d v3 = _mm_sub_pd(x[v], s2[v]);
            const __m128d v1 = _mm_add_pd(_mm_mul_pd(a1[v], s1[v]), _mm_mul_pd(a2[v], v3));
            const __m128d v2 = _mm_add_pd(_mm_add_pd(s2[v], _mm_mul_pd(a2[v], s1[v])), _mm_mul_pd(a3[v], v3));
            s1[v] = _mm_sub_pd(_mm_add_pd(v1, v1), s1[v]);
            s2[v] = _mm_sub_pd(_mm_add_pd(v2, v2), s2[v]);
            const __m128d out = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m0[v], x[v]), _mm_mul_pd(m1[v], v1)),
                                           _mm_mul_pd(m2[v], v2));
            y[v] = Round(out, guard);
        }
        _mm_store_ss(output + j - (K - 1), _mm_cvtpd_ps(_mm_unpackhi_pd(y[V - 1], y[V - 1])));
    }
    alignas(16) double last[K];
    for (int v = 0; v < V; ++v) {
        _mm_store_pd(l.s1 + 2 * v, s1[v]);
        _mm_store_pd(l.s2 + 2 * v, s2[v]);
        _mm_store_pd(last + 2 * v, y[v]);
    }
    for (int k = 0; k < K - 1; ++k) output[n - 1 - k] = static_cast<float>(last[k]);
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
