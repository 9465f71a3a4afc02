#include <emmintrin.h>

#include <algorithm>

#include "audio/state_variable_wavefront.h"

// The steps are small and run once a sample in every loop of the kernel: an
// optimiser that leaves one out of line (as -O2 does with the masked step)
// costs a call and the spill of every lane a sample.
#define NU_STEP inline __attribute__((always_inline))
// The loops over a wavefront's lane vectors, unrolled whatever the
// optimisation level, so that the vectors stay in registers.
#define NU_UNROLL _Pragma("GCC unroll 16")

namespace {

// Section k's rounded output: to float, plus the guard, back to double.
NU_STEP __m128d Round(__m128d y, __m128 guard) { return _mm_cvtps_pd(_mm_add_ps(_mm_cvtpd_ps(y), guard)); }

NU_STEP __m128d Select(__m128d mask, __m128d a, __m128d b) {
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

NU_STEP void GainsOf(__m128d g, __m128d k, __m128d& a1, __m128d& a2, __m128d& a3) noexcept {
    const __m128d one = _mm_set1_pd(1.0);
    a1 = _mm_div_pd(one, _mm_add_pd(one, _mm_mul_pd(g, _mm_add_pd(g, k))));
    a2 = _mm_mul_pd(g, a1);
    a3 = _mm_mul_pd(g, a2);
}

// One filter step of a lane pair on its inputs x: the integrators moved
// and the unrounded mixed output.
NU_STEP __m128d Filter(__m128d x, __m128d& s1, __m128d& s2, __m128d a1, __m128d a2, __m128d a3, __m128d m0,
                      __m128d m1, __m128d m2) noexcept {
    const __m128d v3 = _mm_sub_pd(x, s2);
    const __m128d v1 = _mm_add_pd(_mm_mul_pd(a1, s1), _mm_mul_pd(a2, v3));
    const __m128d v2 = _mm_add_pd(_mm_add_pd(s2, _mm_mul_pd(a2, s1)), _mm_mul_pd(a3, v3));
    s1 = _mm_sub_pd(_mm_add_pd(v1, v1), s1);
    s2 = _mm_sub_pd(_mm_add_pd(v2, v2), s2);
    return _mm_add_pd(_mm_add_pd(_mm_mul_pd(m0, x), _mm_mul_pd(m1, v1)), _mm_mul_pd(m2, v2));
}

// When the two lanes of a pair move in one kind of glide: from the step of
// each lane's first sample for its samples left (within the block); the
// step at which a lane takes its target (-1: not in this block); the steps
// at which both move and neither ends; the step after the pair's last move.
struct Timing {
    __m128d from, to, end;
    int32_t bothFrom, bothTo, until;
};

Timing TimingOf(const int32_t* offset, const int32_t* left, int32_t n) noexcept {
    int32_t to[2], end[2];
    NU_UNROLL
    for (int h = 0; h < 2; ++h) {
        to[h] = offset[h] + std::min(left[h], n);
        end[h] = left[h] > 0 && left[h] <= n ? offset[h] + left[h] - 1 : -1;
    }
    Timing t;
    t.from = _mm_set_pd(offset[1], offset[0]);
    t.to = _mm_set_pd(to[1], to[0]);
    t.end = _mm_set_pd(end[1], end[0]);
    const bool both = left[0] > 0 && left[1] > 0;
    t.bothFrom = std::max(offset[0], offset[1]);
    t.bothTo = both ? std::min(end[0] >= 0 ? end[0] : to[0], end[1] >= 0 ? end[1] : to[1]) : 0;
    t.until = std::max(left[0] > 0 ? to[0] : 0, left[1] > 0 ? to[1] : 0);
    return t;
}

// The lanes that move at step j (steps) and those that take their target.
NU_STEP void MasksAt(const Timing& t, int32_t j, __m128d& steps, __m128d& ends) noexcept {
    const __m128d at = _mm_set1_pd(static_cast<double>(j));
    ends = _mm_cmpeq_pd(t.end, at);
    steps = _mm_andnot_pd(ends, _mm_and_pd(_mm_cmple_pd(t.from, at), _mm_cmpgt_pd(t.to, at)));
}

// The glides of V lane pairs, as the scalar form moves them before each of
// its samples: the poles a step or their target at the glide's last sample
// and the gains anew; the mix one step along its cubic (the value by its
// first difference, that by the second, that by the third) or its target.
// A lane outside its samples or past its glide keeps what it has; the gains
// of a pair recomputed for such a lane are the ones it holds.
template <int V>
struct Glides {
    __m128d g[V], k[V], dg[V], dk[V], tg[V], tk[V];
    __m128d d1[3][V], d2[3][V], d3[3][V], tm[3][V];
    Timing poles[V], mix[V];
    int32_t until = 0;

    void Load(const NuStateVariableLanes& l, const int32_t* offsets, int32_t n) noexcept {
        NU_UNROLL
        for (int v = 0; v < V; ++v) {
            const int32_t q = 2 * v;
            g[v] = _mm_load_pd(l.g + q);
            k[v] = _mm_load_pd(l.k + q);
            dg[v] = _mm_load_pd(l.poleStep[0] + q);
            dk[v] = _mm_load_pd(l.poleStep[1] + q);
            tg[v] = _mm_load_pd(l.poleTarget[0] + q);
            tk[v] = _mm_load_pd(l.poleTarget[1] + q);
            NU_UNROLL
            for (int c = 0; c < 3; ++c) {
                d1[c][v] = _mm_load_pd(l.mixStep1[c] + q);
                d2[c][v] = _mm_load_pd(l.mixStep2[c] + q);
                d3[c][v] = _mm_load_pd(l.mixStep3[c] + q);
                tm[c][v] = _mm_load_pd(l.mixTarget[c] + q);
            }
            poles[v] = TimingOf(offsets + q, l.poleLeft + q, n);
            mix[v] = TimingOf(offsets + q, l.mixLeft + q, n);
            until = std::max({until, poles[v].until, mix[v].until});
        }
    }

    void Store(NuStateVariableLanes& l, const __m128d* m0, const __m128d* m1, const __m128d* m2) const noexcept {
        NU_UNROLL
        for (int v = 0; v < V; ++v) {
            const int32_t q = 2 * v;
            _mm_store_pd(l.g + q, g[v]);
            _mm_store_pd(l.k + q, k[v]);
            _mm_store_pd(l.m0 + q, m0[v]);
            _mm_store_pd(l.m1 + q, m1[v]);
            _mm_store_pd(l.m2 + q, m2[v]);
            NU_UNROLL
            for (int c = 0; c < 3; ++c) {
                _mm_store_pd(l.mixStep1[c] + q, d1[c][v]);
                _mm_store_pd(l.mixStep2[c] + q, d2[c][v]);
            }
        }
    }

    NU_STEP void Move(__m128d* a1, __m128d* a2, __m128d* a3, __m128d* m0, __m128d* m1, __m128d* m2,
                     int32_t j) noexcept {
        NU_UNROLL
        for (int v = 0; v < V; ++v) {
            const Timing& p = poles[v];
            if (j < p.until) {
                if (j >= p.bothFrom && j < p.bothTo) {
                    g[v] = _mm_add_pd(g[v], dg[v]);
                    k[v] = _mm_add_pd(k[v], dk[v]);
                } else {
                    __m128d steps, ends;
                    MasksAt(p, j, steps, ends);
                    g[v] = Select(ends, tg[v], Select(steps, _mm_add_pd(g[v], dg[v]), g[v]));
                    k[v] = Select(ends, tk[v], Select(steps, _mm_add_pd(k[v], dk[v]), k[v]));
                }
                GainsOf(g[v], k[v], a1[v], a2[v], a3[v]);
            }
            const Timing& t = mix[v];
            if (j >= t.until) continue;
            __m128d* m[3] = {m0 + v, m1 + v, m2 + v};
            if (j >= t.bothFrom && j < t.bothTo) {
                NU_UNROLL
                for (int c = 0; c < 3; ++c) {
                    *m[c] = _mm_add_pd(*m[c], d1[c][v]);
                    d1[c][v] = _mm_add_pd(d1[c][v], d2[c][v]);
                    d2[c][v] = _mm_add_pd(d2[c][v], d3[c][v]);
                }
            } else {
                __m128d steps, ends;
                MasksAt(t, j, steps, ends);
                NU_UNROLL
                for (int c = 0; c < 3; ++c) {
                    *m[c] = Select(ends, tm[c][v], Select(steps, _mm_add_pd(*m[c], d1[c][v]), *m[c]));
                    d1[c][v] = Select(steps, _mm_add_pd(d1[c][v], d2[c][v]), d1[c][v]);
                    d2[c][v] = Select(steps, _mm_add_pd(d2[c][v], d3[c][v]), d2[c][v]);
                }
            }
        }
    }
};

struct Coefficients {
    template <int V>
    static void Load(const NuStateVariableLanes& l, __m128d* s1, __m128d* s2, __m128d* a1, __m128d* a2,
                     __m128d* a3, __m128d* m0, __m128d* m1, __m128d* m2) noexcept {
        NU_UNROLL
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
    }
};

// --- The wavefront: lane k is section k ------------------------------------

template <int V, bool Masked>
NU_STEP void Step(__m128d* s1, __m128d* s2, const __m128d* a1, const __m128d* a2, const __m128d* a3,
                 const __m128d* m0, const __m128d* m1, const __m128d* m2, __m128d* y, const __m128d* lane, __m128 guard,
                 const float* input, float* output, int32_t j, int32_t last) noexcept {
    constexpr int K = 2 * V;
    __m128d x[V];
    const __m128d first = Masked && j > last ? _mm_setzero_pd() : _mm_cvtps_pd(_mm_load_ss(input + j));
    x[0] = _mm_unpacklo_pd(first, y[0]);
    NU_UNROLL
    for (int v = 1; v < V; ++v) x[v] = _mm_shuffle_pd(y[v - 1], y[v], 1);
    // Sections before their first sample or past their last keep their
    // state; what they output reaches only such sections. A pair with
    // neither section in its samples is not run at all.
    const __m128d from = _mm_set1_pd(static_cast<double>(j - last));
    const __m128d to = _mm_set1_pd(static_cast<double>(j));
    NU_UNROLL
    for (int v = 0; v < V; ++v) {
        if (Masked && (2 * v > j || 2 * v + 1 < j - last)) continue;
        __m128d n1 = s1[v], n2 = s2[v];
        const __m128d out = Filter(x[v], n1, n2, a1[v], a2[v], a3[v], m0[v], m1[v], m2[v]);
        if (Masked) {
            const __m128d live = _mm_and_pd(_mm_cmpge_pd(lane[v], from), _mm_cmple_pd(lane[v], to));
            s1[v] = Select(live, n1, s1[v]);
            s2[v] = Select(live, n2, s2[v]);
        } else {
            s1[v] = n1;
            s2[v] = n2;
        }
        y[v] = Round(out, guard);
    }
    const int32_t i = j - (K - 1);
    if (!Masked || (i >= 0 && i <= last))
        _mm_store_ss(output + i, _mm_cvtpd_ps(_mm_unpackhi_pd(y[V - 1], y[V - 1])));
}

template <int V, bool Gliding>
void Run(NuStateVariableLanes& l, const float* input, float* output, int32_t n, float guardValue) noexcept {
    constexpr int K = 2 * V;
    __m128d s1[V], s2[V], a1[V], a2[V], a3[V], m0[V], m1[V], m2[V], y[V], lane[V];
    Coefficients::Load<V>(l, s1, s2, a1, a2, a3, m0, m1, m2);
    NU_UNROLL
    for (int v = 0; v < V; ++v) {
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
        int32_t offsets[2 * V];
        for (int32_t q = 0; q < K; ++q) offsets[q] = q;
        Glides<V> gl;
        gl.Load(l, offsets, n);
        const int32_t glideEnd = gl.until;
        for (; j < std::min(full, glideEnd); ++j) {
            gl.Move(a1, a2, a3, m0, m1, m2, j);
            Step<V, true>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
        }
        for (; j < std::min(last + 1, glideEnd); ++j) {
            gl.Move(a1, a2, a3, m0, m1, m2, j);
            Step<V, false>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
        }
        for (; j < glideEnd; ++j) {
            gl.Move(a1, a2, a3, m0, m1, m2, j);
            Step<V, true>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
        }
        gl.Store(l, m0, m1, m2);
    }
    for (; j < full; ++j) Step<V, true>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
    for (; j <= last; ++j) Step<V, false>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
    for (; j < end; ++j) Step<V, true>(s1, s2, a1, a2, a3, m0, m1, m2, y, lane, guard, input, output, j, last);
    NU_UNROLL
    for (int v = 0; v < V; ++v) {
        _mm_store_pd(l.s1 + 2 * v, s1[v]);
        _mm_store_pd(l.s2 + 2 * v, s2[v]);
    }
}

bool AnyGliding(const NuStateVariableLanes& l, int32_t lanes) noexcept {
    bool gliding = false;
    for (int32_t k = 0; k < lanes; ++k) gliding |= l.poleLeft[k] > 0 || l.mixLeft[k] > 0;
    return gliding;
}

template <int V>
void Run(NuStateVariableLanes& l, const float* input, float* output, int32_t n, float guard) noexcept {
    if (AnyGliding(l, 2 * V))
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
        const __m128d out = Filter(_mm_cvtps_pd(in), s1, s2, a1, a2, a3, m0, m1, m2);
        const __m128 y = _mm_add_ps(_mm_cvtpd_ps(out), guard);
        _mm_store_ss(output0 + i, y);
        _mm_store_ss(output1 + i, _mm_shuffle_ps(y, y, 1));
    }
    _mm_store_pd(pair.s1, s1);
    _mm_store_pd(pair.s2, s2);
}
