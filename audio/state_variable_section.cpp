#include "audio/state_variable_section.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "audio/state_variable_wavefront.h"
#include "primitives/dispatch/catalogue.h"
#include "primitives/dispatch/cpu_probes.h"

namespace {

std::atomic<uint64_t> gRefused{0};

constexpr uint32_t kFlushToZero = 0x8000;
constexpr uint32_t kDenormalsAreZero = 0x0040;

bool Finite(const NuStateVariableCoefficients& c) noexcept {
    return std::isfinite(c.g) && std::isfinite(c.k) && std::isfinite(c.m0) && std::isfinite(c.m1) &&
           std::isfinite(c.m2);
}

// The integrators' gains for g and k.
struct Gains {
    double a1, a2, a3;
};

Gains GainsOf(double g, double k) noexcept {
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    return {a1, a2, g * a2};
}

// One sample through the integrators s1 and s2; the mixed output.
inline double Tick(double x, const Gains& a, const NuStateVariableCoefficients& c, double& s1, double& s2) noexcept {
    const double v3 = x - s2;
    const double v1 = a.a1 * s1 + a.a2 * v3;
    const double v2 = s2 + a.a2 * s1 + a.a3 * v3;
    s1 = 2.0 * v1 - s1;
    s2 = 2.0 * v2 - s2;
    return c.m0 * x + c.m1 * v1 + c.m2 * v2;
}

}  // namespace

uint64_t NuStateVariableCoefficients::RefusedCount() noexcept { return gRefused.load(std::memory_order_relaxed); }

bool NuStateVariableCoefficients::FromSection(const NuBiquadSection& section) noexcept {
    const auto refuse = [] {
        gRefused.fetch_add(1, std::memory_order_relaxed);
        return false;
    };
    // Denominator 1 + a1 z^-1 + a2 z^-2 of the section. Its poles lie inside
    // the unit circle exactly when it is positive at z = 1 and z = -1 (no
    // real pole on or beyond +-1) and a2 < 1 (complex poles, whose squared
    // radius is a2, inside; at or past it k would be 0 or below).
    const double a1 = -section.m1;
    const double a2 = -section.m2;
    const double atOne = 1.0 + a1 + a2;
    const double atMinusOne = 1.0 - a1 + a2;
    if (!(atOne > 0.0) || !(atMinusOne > 0.0) || !(a2 < 1.0)) return refuse();
    NuStateVariableCoefficients c;
    c.g = std::sqrt(atOne / atMinusOne);
    c.k = 2.0 * (1.0 - a2) / (c.g * atMinusOne);
    // The numerator as the input times the denominator plus the band-pass
    // numerator g (1 - z^-2) and the low-pass numerator g^2 (1 + z^-1)^2,
    // both over 1 + g k + g^2 = 4 / (1 - a1 + a2).
    const double b0 = section.b0;
    const double b1 = section.b1;
    const double b2 = section.b2;
    c.m0 = (b0 - b1 + b2) / atMinusOne;
    c.m1 = 2.0 * (b0 - b2 - c.m0 * (1.0 - a2)) / (c.g * atMinusOne);
    c.m2 = 2.0 * (b1 - c.m0 * a1) / (c.g * c.g * atMinusOne);
    if (!Finite(c)) return refuse();
    *this = c;
    return true;
}

void NuStateVariableSection::Remember(const NuBiquadSection& section) noexcept {
    taps_[0] = section.b0;
    taps_[1] = section.b1;
    taps_[2] = section.b2;
    taps_[3] = section.m1;
    taps_[4] = section.m2;
    taken_ = true;
}

void NuStateVariableSection::StartGlide(const NuStateVariableCoefficients& to) noexcept {
    target_ = to;
    const double share = 1.0 / kGlideLength;
    step_.g = (to.g - current_.g) * share;
    step_.k = (to.k - current_.k) * share;
    step_.m0 = (to.m0 - current_.m0) * share;
    step_.m1 = (to.m1 - current_.m1) * share;
    step_.m2 = (to.m2 - current_.m2) * share;
    glideLeft_ = kGlideLength;
}

bool NuStateVariableSection::Holds(const NuBiquadSection& section) const noexcept {
    return taken_ && section.b0 == taps_[0] && section.b1 == taps_[1] && section.b2 == taps_[2] &&
           section.m1 == taps_[3] && section.m2 == taps_[4];
}

void NuStateVariableSection::Refresh(const NuBiquadSection& section) noexcept {
    if (Holds(section)) return;
    NuStateVariableCoefficients to;
    if (!to.FromSection(section)) return;
    if (!taken_) {
        current_ = target_ = to;
        glideLeft_ = 0;
    } else {
        StartGlide(to);
    }
    Remember(section);
}

void NuStateVariableSection::Enter(const NuBiquadSection& section, bool fade) noexcept {
    Clear();
    if (!fade) {
        Refresh(section);
        return;
    }
    NuStateVariableCoefficients to;
    if (!to.FromSection(section)) return;
    // The poles as they will be, the output glided from the input alone: a
    // section that comes in at once behind an earlier one still gliding
    // would meet, for a moment, a signal neither setting makes.
    current_ = to;
    current_.m0 = 1.0;
    current_.m1 = 0.0;
    current_.m2 = 0.0;
    StartGlide(to);
    Remember(section);
}

void NuStateVariableSection::Clear() noexcept { *this = NuStateVariableSection(); }

void NuStateVariableSection::Restart(const NuBiquadSection& section) noexcept {
    s1_ = 0.0;
    s2_ = 0.0;
    NuStateVariableCoefficients to;
    if (!to.FromSection(section)) {
        if (glideLeft_ > 0) current_ = target_;
        glideLeft_ = 0;
        return;
    }
    current_ = target_ = to;
    glideLeft_ = 0;
    Remember(section);
}

bool NuStateVariableSection::Jumps(const NuBiquadSection& section) const noexcept {
    if (!taken_ || Holds(section)) return false;
    NuStateVariableCoefficients to;
    if (!to.FromSection(section)) return false;
    // ln 2 / 4 and ln sqrt 2.
    constexpr double kResonanceLimit = 0.17328679513998632;
    constexpr double kDampingLimit = 0.34657359027997264;
    constexpr double kMixLimit = 0.5;
    const NuStateVariableCoefficients& from = target_;
    const auto far = [](double a, double b, double limit) {
        if (!(a > 0.0) || !(b > 0.0)) return a != b;
        return std::fabs(std::log(a / b)) > limit;
    };
    if (far(from.g, to.g, kResonanceLimit) || far(from.k, to.k, kDampingLimit)) return true;
    // Poles near enough, but a mix that moves by much of the response's
    // level steps through a glide as loud as a switch (a boost turned into a
    // notch). The band-pass output peaks at 1 / k, the low-pass near it.
    const double k = std::min(from.k, to.k);
    if (!(k > 0.0)) return false;
    const auto level = [](const NuStateVariableCoefficients& c, double k) {
        return std::fabs(c.m0) + std::fabs(c.m1) / k + std::fabs(c.m2) * std::max(1.0, 1.0 / k);
    };
    NuStateVariableCoefficients moved;
    moved.m0 = to.m0 - from.m0;
    moved.m1 = to.m1 - from.m1;
    moved.m2 = to.m2 - from.m2;
    return level(moved, k) > kMixLimit * std::max(level(from, from.k), level(to, to.k));
}

template <typename T>
void NuStateVariableSection::Run(const T* input, T* output, int32_t n) noexcept {
    double s1 = s1_;
    double s2 = s2_;
    int32_t i = 0;
    if (glideLeft_ > 0) {
        NuStateVariableCoefficients c = current_;
        for (; i < n && glideLeft_ > 0; ++i) {
            if (--glideLeft_ == 0) {
                c = target_;
            } else {
                c.g += step_.g;
                c.k += step_.k;
                c.m0 += step_.m0;
                c.m1 += step_.m1;
                c.m2 += step_.m2;
            }
            output[i] = static_cast<T>(Tick(input[i], GainsOf(c.g, c.k), c, s1, s2));
        }
        current_ = c;
    }
    if (i < n) {
        const NuStateVariableCoefficients c = current_;
        const Gains a = GainsOf(c.g, c.k);
        for (; i < n; ++i) output[i] = static_cast<T>(Tick(input[i], a, c, s1, s2));
    }
    s1_ = s1;
    s2_ = s2;
}

void NuStateVariableSection::Process(const float* input, float* output, int32_t n) noexcept {
    Run(input, output, n);
}

void NuStateVariableSection::Process(const double* input, double* output, int32_t n) noexcept {
    Run(input, output, n);
}

void NuStateVariableSection::RunSideBySide(NuStateVariableSection* states, int32_t count, const float* input,
                                           float* output, int32_t n) noexcept {
    const float guard = static_cast<float>(kNuBiquadEpsilon);
    // Sections side by side in a wavefront: at step j, section k filters
    // sample j - k, which section k - 1 finished at step j - 1. Each
    // section's own recursion is one long chain of dependent operations; a
    // pair of them shares a vector and many pairs interleaved keep the
    // processor busy. An odd one runs after them.
    const int32_t even = count & ~1;
    if (even >= 2) {
        NuStateVariableLanes lanes;
        bool gliding = false;
        for (int32_t k = 0; k < even; ++k) gliding |= states[k].glideLeft_ > 0;
        for (int32_t k = 0; k < even; ++k) {
            const NuStateVariableSection& state = states[k];
            const NuStateVariableCoefficients& c = state.current_;
            const Gains a = GainsOf(c.g, c.k);
            lanes.s1[k] = state.s1_;
            lanes.s2[k] = state.s2_;
            lanes.a1[k] = a.a1;
            lanes.a2[k] = a.a2;
            lanes.a3[k] = a.a3;
            lanes.m0[k] = c.m0;
            lanes.m1[k] = c.m1;
            lanes.m2[k] = c.m2;
            lanes.left[k] = state.glideLeft_;
            // The glides' part is read only while one of them glides.
            if (!gliding) continue;
            lanes.g[k] = c.g;
            lanes.k[k] = c.k;
            const NuStateVariableCoefficients& step = state.step_;
            const NuStateVariableCoefficients& target = state.target_;
            const double steps[5] = {step.g, step.k, step.m0, step.m1, step.m2};
            const double targets[5] = {target.g, target.k, target.m0, target.m1, target.m2};
            for (int32_t f = 0; f < 5; ++f) {
                lanes.step[f][k] = steps[f];
                lanes.target[f][k] = targets[f];
            }
        }
        NuStateVariableWavefrontSSE2(lanes, even, input, output, n, guard);
        for (int32_t k = 0; k < even; ++k) {
            NuStateVariableSection& state = states[k];
            state.s1_ = lanes.s1[k];
            state.s2_ = lanes.s2[k];
            if (state.glideLeft_ > 0) {
                state.current_ = {lanes.g[k], lanes.k[k], lanes.m0[k], lanes.m1[k], lanes.m2[k]};
                state.glideLeft_ = std::max(state.glideLeft_ - n, 0);
            }
        }
    }
    if (even < count) {
        states[even].Process(even == 0 ? input : output, output, n);
        NuVectorAddConstInPlace(guard, output, n);
    }
}

void NuStateVariableSection::RunPair(NuStateVariableSection& a, NuStateVariableSection& b, const float* input0,
                                     float* output0, const float* input1, float* output1, int32_t n) noexcept {
    const float guard = static_cast<float>(kNuBiquadEpsilon);
    if (a.glideLeft_ > 0 || b.glideLeft_ > 0) {
        a.Process(input0, output0, n);
        NuVectorAddConstInPlace(guard, output0, n);
        b.Process(input1, output1, n);
        NuVectorAddConstInPlace(guard, output1, n);
        return;
    }
    NuStateVariablePair pair;
    NuStateVariableSection* states[2] = {&a, &b};
    for (int32_t k = 0; k < 2; ++k) {
        const NuStateVariableSection& state = *states[k];
        const NuStateVariableCoefficients& c = state.current_;
        const Gains gains = GainsOf(c.g, c.k);
        pair.s1[k] = state.s1_;
        pair.s2[k] = state.s2_;
        pair.a1[k] = gains.a1;
        pair.a2[k] = gains.a2;
        pair.a3[k] = gains.a3;
        pair.m0[k] = c.m0;
        pair.m1[k] = c.m1;
        pair.m2[k] = c.m2;
    }
    NuStateVariablePairSSE2(pair, input0, output0, input1, output1, n, guard);
    for (int32_t k = 0; k < 2; ++k) {
        states[k]->s1_ = pair.s1[k];
        states[k]->s2_ = pair.s2[k];
    }
}

namespace {

// A response decaying into exact silence reaches denormal integrator
// values, each a slow assist; they are flushed for the pass.
uint32_t FlushDenormals() noexcept {
    static const uint32_t flushBits = kFlushToZero | (NuSPHasDAZ() != 0 ? kDenormalsAreZero : 0u);
    return NuSPSetMXCSRBits(flushBits, flushBits);
}

void RunGroups(NuStateVariableSection* states, int32_t count, const float* input, float* output,
               int32_t n) noexcept {
    for (int32_t i = 0; i < count; i += NuStateVariableSection::kMaxWavefront) {
        const int32_t group = std::min(count - i, NuStateVariableSection::kMaxWavefront);
        NuStateVariableSection::RunSideBySide(states + i, group, i == 0 ? input : output, output, n);
    }
}

}  // namespace

void NuStateVariableRunSections(NuStateVariableSection* states, int32_t count, const float* input, float* output,
                                int32_t n) noexcept {
    if (count < 1 || n < 1) return;
    const uint32_t saved = FlushDenormals();
    RunGroups(states, count, input, output, n);
    NuSPSetMXCSR(saved);
}

void NuStateVariableRunSectionPairs(NuStateVariableSection* states0, NuStateVariableSection* states1, int32_t count,
                                    const float* input0, float* output0, const float* input1, float* output1,
                                    int32_t n) noexcept {
    if (count < 1 || n < 1) return;
    const uint32_t saved = FlushDenormals();
    // The groups before an odd last section are all even: the same passes
    // as one list through RunGroups.
    const int32_t even = count & ~1;
    RunGroups(states0, even, input0, output0, n);
    RunGroups(states1, even, input1, output1, n);
    if (even < count)
        NuStateVariableSection::RunPair(states0[even], states1[even], even == 0 ? input0 : output0, output0,
                                        even == 0 ? input1 : output1, output1, n);
    NuSPSetMXCSR(saved);
}

void NuStateVariableProcessSections(const NuBiquadSection* sections, int32_t count, NuStateVariableSection* states,
                                    const float* input, float* output, int32_t n) noexcept {
    if (count < 1 || n < 1) return;
    for (int32_t i = 0; i < count; ++i) states[i].Refresh(sections[i]);
    NuStateVariableRunSections(states, count, input, output, n);
}
