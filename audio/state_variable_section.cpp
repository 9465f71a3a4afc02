#include "audio/state_variable_section.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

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

// A response decaying into exact silence reaches denormal integrator
// values, each a slow assist; they are flushed for the pass.
uint32_t FlushDenormals() noexcept {
    static const uint32_t flushBits = kFlushToZero | (NuSPHasDAZ() != 0 ? kDenormalsAreZero : 0u);
    return NuSPSetMXCSRBits(flushBits, flushBits);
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

namespace {

// A quarter of an octave and sqrt 2.
constexpr double kResonanceFactor = 1.189207115002721;
constexpr double kDampingFactor = 1.4142135623730951;
constexpr double kMixLimit = 0.5;

// The share of the response's level by which the mix moves from one
// setting to another: the band-pass output peaks at 1 / k, the low-pass
// near it.
double MixShare(const NuStateVariableCoefficients& from, const NuStateVariableCoefficients& to) noexcept {
    const double k = std::min(from.k, to.k);
    if (!(k > 0.0)) return 0.0;
    const auto level = [](double m0, double m1, double m2, double k) {
        return std::fabs(m0) + std::fabs(m1) / k + std::fabs(m2) * std::max(1.0, 1.0 / k);
    };
    const double moved = level(to.m0 - from.m0, to.m1 - from.m1, to.m2 - from.m2, k);
    const double whole = std::max(level(from.m0, from.m1, from.m2, from.k), level(to.m0, to.m1, to.m2, to.k));
    return whole > 0.0 ? moved / whole : 0.0;
}

}  // namespace

int32_t NuStateVariableSection::PoleGlideLength(double rate) noexcept {
    if (!(rate > 0.0)) return kGlideLength;
    const double samples = std::round(kPoleGlideSeconds * std::min(rate, 1e7));
    return samples > kGlideLength ? static_cast<int32_t>(samples) : kGlideLength;
}

int32_t NuStateVariableSection::MixGlideLength(double share, double rate) noexcept {
    const int32_t least = PoleGlideLength(rate);
    if (!(rate > 0.0) || !(share > 0.0)) return least;
    const double seconds =
        std::min(std::max(kMixGlideRootSeconds * std::sqrt(share), kMixGlideShareSeconds * share), kMixGlideMaxSeconds);
    const double samples = std::ceil(seconds * std::min(rate, 1e7));
    return samples > least ? static_cast<int32_t>(samples) : least;
}

void NuStateVariableSection::Remember(const NuBiquadSection& section) noexcept {
    taps_[0] = section.b0;
    taps_[1] = section.b1;
    taps_[2] = section.b2;
    taps_[3] = section.m1;
    taps_[4] = section.m2;
    type_ = section.type;
    taken_ = true;
}

void NuStateVariableSection::SettleGlides() noexcept {
    poleLeft_ = 0;
    mixLeft_ = 0;
}

void NuStateVariableSection::StartGlide(const NuStateVariableCoefficients& to, double rate) noexcept {
    target_ = to;
    if (to.g != current_.g || to.k != current_.k) {
        const int32_t length = PoleGlideLength(rate);
        const double share = 1.0 / length;
        poleStep_[0] = (to.g - current_.g) * share;
        poleStep_[1] = (to.k - current_.k) * share;
        poleLeft_ = length;
    } else {
        poleLeft_ = 0;
    }
    const double from[3] = {current_.m0, current_.m1, current_.m2};
    const double aim[3] = {to.m0, to.m1, to.m2};
    // The slope the mix has now: a cubic's derivative from its differences.
    double slope[3] = {0.0, 0.0, 0.0};
    bool moves = false;
    for (int c = 0; c < 3; ++c) {
        if (mixLeft_ > 0) slope[c] = mixStep1_[c] - 0.5 * mixStep2_[c] + mixStep3_[c] / 3.0;
        moves = moves || aim[c] != from[c] || slope[c] != 0.0;
    }
    if (!moves) {
        mixLeft_ = 0;
        return;
    }
    // At least as long as the glide under way had left, so that its slope
    // turns gently.
    const int32_t length = std::max(MixGlideLength(MixShare(current_, to), rate), mixLeft_);
    const double L = length;
    for (int c = 0; c < 3; ++c) {
        // From the value and slope it has to the target, at rest there.
        const double d = aim[c] - from[c];
        const double v = slope[c];
        const double c2 = (3.0 * d - 2.0 * v * L) / (L * L);
        const double c3 = (v * L - 2.0 * d) / (L * L * L);
        mixStep1_[c] = v + c2 + c3;
        mixStep2_[c] = 2.0 * c2 + 6.0 * c3;
        mixStep3_[c] = 6.0 * c3;
    }
    mixLeft_ = length;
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
        SettleGlides();
    } else {
        StartGlide(to, section.sampleRate);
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
    StartGlide(to, section.sampleRate);
    Remember(section);
}

void NuStateVariableSection::Clear() noexcept { *this = NuStateVariableSection(); }

void NuStateVariableSection::Restart(const NuBiquadSection& section) noexcept {
    s1_ = 0.0;
    s2_ = 0.0;
    NuStateVariableCoefficients to;
    if (!to.FromSection(section)) {
        if (IsGliding()) current_ = target_;
        SettleGlides();
        return;
    }
    current_ = target_ = to;
    SettleGlides();
    Remember(section);
}

void NuStateVariableSection::RestartAtTarget() noexcept {
    s1_ = 0.0;
    s2_ = 0.0;
    current_ = target_;
    SettleGlides();
}

double NuStateVariableSection::GetDecay() const noexcept {
    if (!taken_) return 0.0;
    // The integrators' transition matrix [[2 a1 - 1, -2 a2], [2 a2, 1 - 2 a3]]
    // and its largest eigenvalue magnitude.
    const Gains a = GainsOf(target_.g, target_.k);
    const double trace = 2.0 * a.a1 - 2.0 * a.a3;
    const double det = (2.0 * a.a1 - 1.0) * (1.0 - 2.0 * a.a3) + 4.0 * a.a2 * a.a2;
    const double discriminant = trace * trace - 4.0 * det;
    const double radius =
        discriminant < 0.0 ? std::sqrt(std::max(det, 0.0)) : 0.5 * (std::fabs(trace) + std::sqrt(discriminant));
    return radius > 0.0 ? radius : 0.0;
}

double NuStateVariableSection::MemoryOf(double decay) noexcept {
    if (!(decay > 0.0)) return 0.0;
    if (!(decay < 1.0)) return std::numeric_limits<double>::infinity();
    return -1.0 / std::log(decay);
}

bool NuStateVariableSection::Jumps(const NuBiquadSection& section) const noexcept {
    if (!taken_ || Holds(section)) return false;
    NuStateVariableCoefficients to;
    if (!to.FromSection(section)) return false;
    if (section.type != type_) return true;
    const NuStateVariableCoefficients& from = target_;
    const auto far = [](double a, double b, double factor) {
        if (!(a > 0.0) || !(b > 0.0)) return a != b;
        return a > b * factor || b > a * factor;
    };
    if (far(from.g, to.g, kResonanceFactor) || far(from.k, to.k, kDampingFactor)) return true;
    // Poles near enough, but a mix that moves by much of the response's
    // level steps through a glide as loud as a switch (a boost turned into a
    // notch).
    return MixShare(from, to) > kMixLimit;
}

inline void NuStateVariableSection::GlideOn(double& g, double& k, double* m) noexcept {
    if (poleLeft_ > 0) {
        if (--poleLeft_ == 0) {
            g = target_.g;
            k = target_.k;
        } else {
            g += poleStep_[0];
            k += poleStep_[1];
        }
    }
    if (mixLeft_ > 0) {
        if (--mixLeft_ == 0) {
            m[0] = target_.m0;
            m[1] = target_.m1;
            m[2] = target_.m2;
        } else {
            for (int c = 0; c < 3; ++c) {
                m[c] += mixStep1_[c];
                mixStep1_[c] += mixStep2_[c];
                mixStep2_[c] += mixStep3_[c];
            }
        }
    }
}

template <typename T>
void NuStateVariableSection::Run(const T* input, T* output, int32_t n) noexcept {
    double s1 = s1_;
    double s2 = s2_;
    int32_t i = 0;
    if (IsGliding()) {
        NuStateVariableCoefficients c = current_;
        double m[3] = {c.m0, c.m1, c.m2};
        Gains a = GainsOf(c.g, c.k);
        for (; i < n && IsGliding(); ++i) {
            const bool poles = poleLeft_ > 0;
            GlideOn(c.g, c.k, m);
            if (poles) a = GainsOf(c.g, c.k);
            c.m0 = m[0];
            c.m1 = m[1];
            c.m2 = m[2];
            output[i] = static_cast<T>(Tick(input[i], a, c, s1, s2));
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

// Moves a state into a lane of the vector kernels and back.
struct NuStateVariableLaneAccess {
    // The integrators, the gains and the mix as they stand, into lane q of
    // any of the kernels' lane sets.
    template <typename Lanes>
    static void LoadSettled(const NuStateVariableSection& state, Lanes& lanes, int32_t q) noexcept {
        const NuStateVariableCoefficients& c = state.current_;
        const Gains a = GainsOf(c.g, c.k);
        lanes.s1[q] = state.s1_;
        lanes.s2[q] = state.s2_;
        lanes.a1[q] = a.a1;
        lanes.a2[q] = a.a2;
        lanes.a3[q] = a.a3;
        lanes.m0[q] = c.m0;
        lanes.m1[q] = c.m1;
        lanes.m2[q] = c.m2;
    }

    static void Load(const NuStateVariableSection& state, NuStateVariableLanes& lanes, int32_t q,
                     bool gliding) noexcept {
        const NuStateVariableCoefficients& c = state.current_;
        LoadSettled(state, lanes, q);
        lanes.poleLeft[q] = state.poleLeft_;
        lanes.mixLeft[q] = state.mixLeft_;
        // The glides' part is read only while one of the lanes glides.
        if (!gliding) return;
        lanes.g[q] = c.g;
        lanes.k[q] = c.k;
        const NuStateVariableCoefficients& t = state.target_;
        lanes.poleStep[0][q] = state.poleStep_[0];
        lanes.poleStep[1][q] = state.poleStep_[1];
        lanes.poleTarget[0][q] = t.g;
        lanes.poleTarget[1][q] = t.k;
        const double targets[3] = {t.m0, t.m1, t.m2};
        for (int m = 0; m < 3; ++m) {
            lanes.mixStep1[m][q] = state.mixStep1_[m];
            lanes.mixStep2[m][q] = state.mixStep2_[m];
            lanes.mixStep3[m][q] = state.mixStep3_[m];
            lanes.mixTarget[m][q] = targets[m];
        }
    }

    static void Store(NuStateVariableSection& state, const NuStateVariableLanes& lanes, int32_t q,
                      int32_t n) noexcept {
        state.s1_ = lanes.s1[q];
        state.s2_ = lanes.s2[q];
        if (!state.IsGliding()) return;
        state.current_ = {lanes.g[q], lanes.k[q], lanes.m0[q], lanes.m1[q], lanes.m2[q]};
        for (int m = 0; m < 3; ++m) {
            state.mixStep1_[m] = lanes.mixStep1[m][q];
            state.mixStep2_[m] = lanes.mixStep2[m][q];
        }
        state.poleLeft_ = std::max(state.poleLeft_ - n, 0);
        state.mixLeft_ = std::max(state.mixLeft_ - n, 0);
    }

    static bool Gliding(const NuStateVariableSection& state) noexcept { return state.IsGliding(); }
};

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
        for (int32_t k = 0; k < even; ++k) gliding |= states[k].IsGliding();
        for (int32_t k = 0; k < even; ++k) NuStateVariableLaneAccess::Load(states[k], lanes, k, gliding);
        NuStateVariableWavefrontSSE2(lanes, even, input, output, n, guard);
        for (int32_t k = 0; k < even; ++k) NuStateVariableLaneAccess::Store(states[k], lanes, k, n);
    }
    if (even < count) {
        states[even].Process(even == 0 ? input : output, output, n);
        NuVectorAddConstInPlace(guard, output, n);
    }
}

void NuStateVariableSection::RunPair(NuStateVariableSection& a, NuStateVariableSection& b, const float* input0,
                                     float* output0, const float* input1, float* output1, int32_t n) noexcept {
    const float guard = static_cast<float>(kNuBiquadEpsilon);
    if (a.IsGliding() || b.IsGliding()) {
        a.Process(input0, output0, n);
        NuVectorAddConstInPlace(guard, output0, n);
        b.Process(input1, output1, n);
        NuVectorAddConstInPlace(guard, output1, n);
        return;
    }
    NuStateVariablePair pair;
    NuStateVariableSection* states[2] = {&a, &b};
    for (int32_t k = 0; k < 2; ++k) NuStateVariableLaneAccess::LoadSettled(*states[k], pair, k);
    NuStateVariablePairSSE2(pair, input0, output0, input1, output1, n, guard);
    for (int32_t k = 0; k < 2; ++k) {
        states[k]->s1_ = pair.s1[k];
        states[k]->s2_ = pair.s2[k];
    }
}

namespace {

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
