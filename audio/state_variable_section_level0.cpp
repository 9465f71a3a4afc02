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
    // state; what they output reaches only such sections. A pair with
    // neither section in its samples is not run at all.
    const __m128d from = _mm_set1_pd(static_cast<double>(j - last));
    const __m128d to = _mm_set1_pd(static_cast<double>(j));
    for (int v = 0; v < V; ++v) {
        if (Masked && (2 * v > j || 2 * v + 1 < j - last)) continue;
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

// The glides of V lane pairs: each lane's g and k, the steps and targets
// of g, k and the mix; for each pair the steps at which its lanes move
// (from the lane's first sample for its samples left, within the block),
// the steps at which a lane reaches its target, the steps at which both
// lanes move and neither ends, and the step after the pair's last move.
template <int V>
struct Glides {
    __m128d g[V], k[V], dg[V], dk[V], dm0[V], dm1[V], dm2[V], tg[V], tk[V], tm0[V], tm1[V], tm2[V];
    __m128d moveFrom[V], moveTo[V], endAt[V];
    int32_t bothFrom[V], bothTo[V], until[V];
};

inline __m128d Select(__m128d mask, __m128d a, __m128d b) {
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

inline void GainsOf(__m128d g, __m128d k, __m128d& a1, __m128d& a2, __m128d& a3) noexcept {
    const __m128d one = _mm_set1_pd(1.0);
    a1 = _mm_div_pd(one, _mm_add_pd(one, _mm_mul_pd(g, _mm_add_pd(g, k))));
    a2 = _mm_mul_pd(g, a1);
    a3 = _mm_mul_pd(g, a2);
}

// Moves the gliding lanes at step j one sample on, as the scalar form does
// before its sample: a step, or the target at the glide's last sample, and
// the gains of g and k anew. A lane past its glide or outside its samples
// keeps what it has; the gains of a pair recomputed for such a lane are
// the ones it holds.
template <int V>
inline void Glide(Glides<V>& gl, __m128d* a1, __m128d* a2, __m128d* a3, __m128d* m0, __m128d* m1, __m128d* m2,
                  int32_t j) noexcept {
    for (int v = 0; v < V; ++v) {
        if (j >= gl.until[v]) continue;
        if (j >= gl.bothFrom[v] && j < gl.bothTo[v]) {
            gl.g[v] = _mm_add_pd(gl.g[v], gl.dg[v]);
            gl.k[v] = _mm_add_pd(gl.k[v], gl.dk[v]);
            m0[v] = _mm_add_pd(m0[v], gl.dm0[v]);
            m1[v] = _mm_add_pd(m1[v], gl.dm1[v]);
            m2[v] = _mm_add_pd(m2[v], gl.dm2[v]);
        } else {
            const __m128d at = _mm_set1_pd(static_cast<double>(j));
            const __m128d ends = _mm_cmpeq_pd(gl.endAt[v], at);
            const __m128d steps =
                _mm_andnot_pd(ends, _mm_and_pd(_mm_cmple_pd(gl.moveFrom[v], at), _mm_cmpgt_pd(gl.moveTo[v], at)));
            gl.g[v] = Select(ends, gl.tg[v], Select(steps, _mm_add_pd(gl.g[v], gl.dg[v]), gl.g[v]));
            gl.k[v] = Select(ends, gl.tk[v], Select(steps, _mm_add_pd(gl.k[v], gl.dk[v]), gl.k[v]));
            m0[v] = Select(ends, gl.tm0[v], Select(steps, _mm_add_pd(m0[v], gl.dm0[v]), m0[v]));
            m1[v] = Select(ends, gl.tm1[v], Select(steps, _mm_add_pd(m1[v], gl.dm1[v]), m1[v]));
            m2[v] = Select(ends, gl.tm2[v], Select(steps, _mm_add_pd(m2[v], gl.dm2[v]), m2[v]));
        }
        GainsOf(gl.g[v], gl.k[v], a1[v], a2[v], a3[v]);
    }
}

template <int V>
void LoadGlides(const NuStateVariableLanes& l, int32_t n, Glides<V>& gl) noexcept {
    for (int v = 0; v < V; ++v) {
        const int32_t k = 2 * v;
        gl.g[v] = _mm_load_pd(l.g + k);
        gl.k[v] = _mm_load_pd(l.k + k);
        gl.dg[v] = _mm_load_pd(l.step[0] + k);
        gl.dk[v] = _mm_load_pd(l.step[1] + k);
        gl.dm0[v] = _mm_load_pd(l.step[2] + k);
        gl.dm1[v] = _mm_load_pd(l.step[3] + k);
        gl.dm2[v] = _mm_load_pd(l.step[4] + k);
        gl.tg[v] = _mm_load_pd(l.target[0] + k);
        gl.tk[v] = _mm_load_pd(l.target[1] + k);
        gl.tm0[v] = _mm_load_pd(l.target[2] + k);
        gl.tm1[v] = _mm_load_pd(l.target[3] + k);
        gl.tm2[v] = _mm_load_pd(l.target[4] + k);
        int32_t to[2], end[2];
        for (int h = 0; h < 2; ++h) {
            const int32_t left = l.left[k + h];
            to[h] = k + h + std::min(left, n);
            // The move at the glide's last sample takes the target (-1: not
            // in this block).
            end[h] = left > 0 && left <= n ? k + h + left - 1 : -1;
        }
        gl.moveFrom[v] = _mm_set_pd(k + 1.0, k);
        gl.moveTo[v] = _mm_set_pd(to[1], to[0]);
        gl.endAt[v] = _mm_set_pd(end[1], end[0]);
        const bool both = l.left[k] > 0 && l.left[k + 1] > 0;
        gl.bothFrom[v] = k + 1;
        gl.bothTo[v] = both ? std::min(end[0] >= 0 ? end[0] : to[0], end[1] >= 0 ? end[1] : to[1]) : 0;
        gl.until[v] = std::max(l.left[k] > 0 ? to[0] : 0, l.left[k + 1] > 0 ? to[1] : 0);
    }
}

template <int V, bool Gliding>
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
    if constexpr (Gliding) {
        // Lane k glides from step k for its samples left; past the last
        // step with a glide, every lane runs settled.
        Glides<V> gl;
        LoadGlides(l, n, gl);
        int32_t glideEnd = 0;
        for (int v = 0; v < V; ++v) glideEnd = std::max(glideEnd, gl.until[v]);
        for (; j < std::min(full, glideEnd); ++j) {
            Glide(gl, a1, a2, a3, m0, m1, m2, j);
            Step<V, true>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
        }
        for (; j < std::min(last + 1, glideEnd); ++j) {
            Glide(gl, a1, a2, a3, m0, m1, m2, j);
            Step<V, false>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
        }
        for (; j < glideEnd; ++j) {
            Glide(gl, a1, a2, a3, m0, m1, m2, j);
            Step<V, true>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
        }
        for (int v = 0; v < V; ++v) {
            _mm_store_pd(l.g + 2 * v, gl.g[v]);
            _mm_store_pd(l.k + 2 * v, gl.k[v]);
            _mm_store_pd(l.m0 + 2 * v, m0[v]);
            _mm_store_pd(l.m1 + 2 * v, m1[v]);
            _mm_store_pd(l.m2 + 2 * v, m2[v]);
        }
    }
    for (; j < full; ++j) Step<V, true>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
    for (; j <= last; ++j) Step<V, false>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
    for (; j < end; ++j) Step<V, true>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
    for (int v = 0; v < V; ++v) {
        _mm_store_pd(l.s1 + 2 * v, s1[v]);
        _mm_store_pd(l.s2 + 2 * v, s2[v]);
    }
}

template <int V>
void Run(NuStateVariableLanes& l, const float* input, float* output, int32_t n, float guard) noexcept {
    bool gliding = false;
    for (int32_t k = 0; k < 2 * V; ++k) gliding |= l.left[k] > 0;
    if (gliding)
        Run<V, true>(l, input, output, n, guard);
    else
        Run<V, false>(l, input, output, n, guard);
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

void NuStateVariablePairSSE2(NuStateVariablePair& pair, const float* input0, float* output0, const float* input1,
                             float* output1, int32_t n, float guardValue) noexcept {
    __m128d s1 = _mm_load_pd(pair.s1);
    __m128d s2 = _mm_load_pd(pair.s2);
    const __m128d a1 = _mm_load_pd(pair.a1);
    const __m128d a2 = _mm_load_pd(pair.a2);
    const __m128d a3 = _mm_load_pd(pair.a3);
    const __m128d m0 = _mm_load_pd(pair.m0);
    const __m128d m1 = _mm_load_pd(pair.m1);
    const __m128d m2 = _mm_load_pd(pair.m2);
    const __m128 guard = _mm_set1_ps(guardValue);
    for (int32_t i = 0; i < n; ++i) {
        const __m128 in = _mm_unpacklo_ps(_mm_load_ss(input0 + i), _mm_load_ss(input1 + i));
        const __m128d x = _mm_cvtps_pd(in);
        const __m128d v3 = _mm_sub_pd(x, s2);
        const __m128d v1 = _mm_add_pd(_mm_mul_pd(a1, s1), _mm_mul_pd(a2, v3));
        const __m128d v2 = _mm_add_pd(_mm_add_pd(s2, _mm_mul_pd(a2, s1)), _mm_mul_pd(a3, v3));
        s1 = _mm_sub_pd(_mm_add_pd(v1, v1), s1);
        s2 = _mm_sub_pd(_mm_add_pd(v2, v2), s2);
        const __m128d out = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m0, x), _mm_mul_pd(m1, v1)), _mm_mul_pd(m2, v2));
        const __m128 y = _mm_add_ps(_mm_cvtpd_ps(out), guard);
        _mm_store_ss(output0 + i, y);
        _mm_store_ss(output1 + i, _mm_shuffle_ps(y, y, 1));
    }
    _mm_store_pd(pair.s1, s1);
    _mm_store_pd(pair.s2, s2);
}
