/*
 * Turns band records into biquad sections and computes the magnitude response of such sections.
 * The expansion limits the stored values, prepares one gain for the phase mode, then appends
 * either harmonics, whose gain and frequency move from step to step, or identical slope stages.
 * The response side evaluates numerator and denominator at a point on the unit circle and
 * multiplies the magnitudes of a chain. No state is kept here: lists, counts and places belong to
 * the caller.
 */
#include "equalizer/band_filter_design.h"

#include <algorithm>
#include <cmath>

#include "audio/vector_kernels.h"
#include "core/exception.h"
#include "equalizer/filter_type.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Far beyond what the band controls reach; keeps every design finite.
constexpr double kGainLimitDB = 96.0;
constexpr int32_t kMaxOrder = 9;
// Highest design frequency as a fraction of the sample rate.
constexpr double kHighestDesignFraction = 0.49;

[[noreturn]] void ThrowDivisionByZero() { throw NuException(NuString("Complex division by zero."), 0); }

double Limit(double value, double low, double high, double fallback) noexcept {
    // NaN fails every comparison, so max and min would hand it through; infinities need no such
    // care and end at a limit.
    if (std::isnan(value)) return fallback;
    return std::min(std::max(value, low), high);
}

// Past half the rate sin w turns negative and a second-order section is
// unstable (bands and the auto-listen graph reach 20 kHz, hosts may run at
// 32 kHz or less): such a frequency is designed just below the Nyquist
// frequency instead.
double DesignFrequency(double frequencyHz, double sampleRate) noexcept {
    // At 32 kHz a 20 kHz band is designed at 15680 Hz. Without a positive rate the frequency
    // passes unchanged.
    return sampleRate > 0.0 ? std::min(frequencyHz, sampleRate * kHighestDesignFraction) : frequencyHz;
}

}  // namespace

void NuComplexDivide(NuComplexDouble& a, const NuComplexDouble& b) {
    double re;
    double im;
    // Scaling by the larger part keeps |r| at most 1 and avoids squaring b, which could overflow.
    // Dividing 1 by j takes the second branch: r = 0, d = 1, result -j.
    if (std::fabs(b.re) > std::fabs(b.im)) {
        if (b.re == 0.0) ThrowDivisionByZero();
        const double r = b.im / b.re;
        const double d = b.im * r + b.re;
        if (d == 0.0) ThrowDivisionByZero();
        re = (a.im * r + a.re) / d;
        im = (a.im - a.re * r) / d;
    } else {
        if (b.im == 0.0) ThrowDivisionByZero();
        const double r = b.re / b.im;
        const double d = b.re * r + b.im;
        if (d == 0.0) ThrowDivisionByZero();
        re = (a.re * r + a.im) / d;
        im = (a.im * r - a.re) / d;
    }
    // Stored last, because both formulas read the old a.
    a.re = re;
    a.im = im;
}

void NuMultiplyFloatVectors(float* destination, const float* source, const float* factors, int32_t count) {
    NuKernelMultiply(destination, source, factors, count);
}

namespace {

// |N / D| of one section given z1 = e^-jw and z2 = e^-2jw.
double MagnitudeAt(const NuBiquadSection& s, const NuComplexDouble& z1, const NuComplexDouble& z2) {
    NuComplexDouble n{s.b0 + s.b1 * z1.re + s.b2 * z2.re, s.b1 * z1.im + s.b2 * z2.im};
    // The feedback taps carry the sign of the recursion (+ m1 y1 + m2 y2), hence the minus signs;
    // the auto-listen form below relies on the same convention.
    const NuComplexDouble d{1.0 - s.m1 * z1.re - s.m2 * z2.re, 0.0 - s.m1 * z1.im - s.m2 * z2.im};
    NuComplexDivide(n, d);
    return std::sqrt(n.re * n.re + n.im * n.im);
}

void UnitCircleOf(double w, NuComplexDouble& z1, NuComplexDouble& z2) {
    const double c = std::cos(w);
    const double s = std::sin(w);
    z1 = {1.0, 0.0};
    NuComplexDivide(z1, {c, s});
    z2 = {1.0, 0.0};
    // The double-angle formulas give cos 2w and sin 2w from c and s without further trigonometry.
    NuComplexDivide(z2, {c * c - s * s, 2.0 * s * c});
}

}  // namespace

double NuBandResponse::SectionMagnitude(const NuBiquadSection& section, double frequencyHz) {
    NuComplexDouble z1;
    NuComplexDouble z2;
    UnitCircleOf(kTwoPi * frequencyHz / section.sampleRate, z1, z2);
    return MagnitudeAt(section, z1, z2);
}

double NuBandResponse::SectionMagnitude(const NuBiquadSection& section, const NuComplexDouble& z1,
                                        const NuComplexDouble& z2) {
    return MagnitudeAt(section, z1, z2);
}

void NuBandResponse::UnitCircle(double w, NuComplexDouble& z1, NuComplexDouble& z2) { UnitCircleOf(w, z1, z2); }

double NuBandResponse::EvaluateResponse(const NuBiquadSection* sections, int32_t count, double sampleRate,
                                        float depth, double x) {
    const double f = std::pow(10.0, x);
    double p = 1.0;
    if (count > 0) {
        NuComplexDouble z1;
        NuComplexDouble z2;
        UnitCircleOf(kTwoPi * f / sampleRate, z1, z2);
        // One pair z1, z2 serves the whole chain, so the sections must have been designed at
        // sampleRate. An empty chain keeps p = 1, which is 0 dB.
        for (int32_t i = 0; i < count; ++i) p *= MagnitudeAt(sections[i], z1, z2);
    }
    // Magnitudes are mixed here, without phase: depth 0.5 and p = 3 give v = 2, about 6.02 dB.
    const double v = static_cast<double>(1.0f - depth) + static_cast<double>(depth) * p;
    return 20.0 * std::log10(v);
}

// Raw 0 is the narrowest band (qMax) and raw 1 the widest (0.05). With qMax 10, raw 0.0625 has the
// fourth root 0.5 and gives 10 - 9.95 * 0.5 = 5.025.
double NuQFromRaw(double raw, double qMax) noexcept { return qMax - (qMax - 0.05) * std::pow(raw, 0.25); }

double NuRawFromQ(double q, double qMax) noexcept {
    // t is negative below qMax; the even power drops the sign. Q 5.025 with qMax 10 gives t = -0.5
    // and raw 0.0625 again.
    const double t = (q - qMax) * (1.0 / (qMax - 0.05));
    return t * t * t * t;
}

double NuRawFromLimitedQ(double q, double qMax) noexcept {
    if (q < 0.05) q = 0.05;
    if (q > qMax) q = qMax;
    return NuRawFromQ(q, qMax);
}

bool NuDesignListenBandPass(NuBiquadSection& section, double frequencyHz, double rawQ, double sampleRate,
                            double qMax) {
    if (!std::isfinite(frequencyHz) || !(frequencyHz > 0.0)) return false;
    const double f = DesignFrequency(frequencyHz, sampleRate);
    // A NaN width falls back to raw 0, the narrowest band.
    const double q = NuQFromRaw(Limit(rawQ, 0.0, 1.0, 0.0), qMax);
    const double w = kTwoPi * f / sampleRate;
    section.type = FilterType::BandPass;
    section.frequency = f;
    section.sampleRate = sampleRate;
    section.q = q;
    section.gain = 0.0;
    section.cosW = std::cos(w);
    section.alpha = std::sin(w) / (2.0 * q);
    section.DesignFilter(1.0);
    return true;
}

void NuAddBandSections(const BandPoint& band, const NuBandExpansion& how, NuBiquadSection* list, int32_t& count,
                       int32_t capacity, int32_t* places) {
    // Writes at the current count, so it must run before count advances.
    auto place = [&](int32_t at) {
        if (places != nullptr) places[count] = at;
    };
    const int32_t type = band.type;
    if (type < FilterType::kFirstBandType || type > FilterType::kLastBandType) return;
    if (!std::isfinite(band.frequency) || !std::isfinite(band.gain) || !std::isfinite(band.q)) return;
    double f0 = std::pow(10.0, band.frequency);
    // A finite exponent can still overflow or vanish: 400 gives infinity, -400 gives 0.
    if (!std::isfinite(f0) || !(f0 > 0.0)) return;

    const double sampleRate = how.sampleRate;
    f0 = DesignFrequency(f0, sampleRate);
    double q = NuQFromRaw(Limit(band.q, 0.0, 1.0, 0.0), how.qMax);
    const int32_t order = std::min(std::max(band.order, 0), kMaxOrder);
    const int32_t maxCount = std::min(std::max(band.harmonicsMaxCount, 0), BandPoint::kHarmonicCount);
    const double harmonicsDepth = Limit(band.harmonicsDepth, -1.0, 1.0, 0.0);
    const double semitones = Limit(band.harmonicsSemitones, 1.0, 48.0, 12.0);
    const bool shelf = type == FilterType::LowShelf || type == FilterType::HighShelf;
    // Depends on the enum order: types up to HighShelf repeat as harmonics, the later ones as
    // slope stages.
    const bool gainTypes = type <= FilterType::HighShelf;

    // Gain preparation.
    const double bandGain = Limit(band.gain, -kGainLimitDB, kGainLimitDB, 0.0);
    double g = bandGain;
    bool copies = false;
    if (how.minimumPhase) {
        g = g * static_cast<double>(how.scale);
    } else {
        // Halved where the gain is met twice, by the backward run or by the doubled copy: a 12 dB
        // shelf becomes two times 6 dB. A peak without the backward run has no copy and keeps its
        // whole gain.
        if (shelf || (type == FilterType::Peak && how.applyTwice)) g = g / 2.0;
        if (how.mode == 0) {
            const float d = how.depth;
            const float rest = 1.0f - d;
            // Mixes amplitudes, not decibels: 6.02 dB at depth 0.5 becomes 2 * 0.5 + 0.5 = 1.5,
            // about 3.52 dB.
            g = 20.0 * std::log10(std::pow(10.0, g / 20.0) * static_cast<double>(d) + static_cast<double>(rest));
        }
        copies = !how.applyTwice && type != FilterType::Peak;
    }
    // A depth above 1 can make the logarithm's argument negative: depth 2 at -20 dB gives 0.2 - 1.
    // The resulting NaN must not reach a design.
    if (!std::isfinite(g)) return;

    // The first repetition is the band itself. The limits above allow 17 repetitions for a gain
    // type and 10 for the others, twice as many list entries where copies are made.
    const int32_t repetitions = gainTypes ? maxCount + 1 : order + 1;

    if (how.autoListen) {
        if (type == FilterType::Peak || shelf || type == FilterType::Notch || type == FilterType::AllPass) {
            if (count >= capacity) return;
            // The 1 added to the amplitude makes up for the 1 subtracted below: a band at 0 dB is
            // designed at 20 log10(2), about 6.02 dB, and so does not cancel to silence.
            const double listenGain = std::fabs(20.0 * std::log10(std::pow(10.0, g / 20.0) + 1.0));
            NuBiquadSection& s = list[count];
            s.Design(type, listenGain, f0, sampleRate, q);
            // What the band adds or removes: H - 1.
            s.b0 = s.b0 - 1.0;
            // With D = 1 - m1 z1 - m2 z2, H - 1 is (B - D) / D: 1 leaves b0, while m1 and m2 are
            // added to the other taps.
            s.b1 = s.b1 + s.m1;
            s.b2 = s.b2 + s.m2;
            place(0);
            ++count;
        } else {
            for (int32_t k = 0; k < repetitions; ++k) {
                if (count >= capacity) return;
                list[count].Design(type, std::fabs(g), f0, sampleRate, q);
                // No doubled copies in this form, so only even places occur.
                place(2 * k);
                ++count;
            }
        }
        return;
    }

    // A gain type at 0 dB is designed as a pass-through (its numerator is
    // its denominator) and gets no section: the list runs shorter, and a
    // band leaving 0 dB is a section come, crossfaded in by the states.
    // The band's own gain decides: mode 0's Dry/wet mapping of 0 dB need
    // not round to 0. A prepared gain of 0 (a depth of 0) passes too.
    if (gainTypes && (bandGain == 0.0 || g == 0.0)) return;

    double f = f0;
    for (int32_t k = 0; k < repetitions; ++k) {
        // The harmonic number of the next repetition, since f is moved on at the end of the step:
        // k = 0 prepares harmonic 2.
        const double h = static_cast<double>(k + 2);
        // A harmonic switched off gets no section, but gain, frequency and Q still move on, so the
        // later ones keep their values and places.
        if (k == 0 || band.harmonicEnabled[k - 1]) {
            if (count >= capacity) return;
            list[count].Design(type, g, f, sampleRate, q);
            place(2 * k);
            ++count;
            if (copies) {
                if (count >= capacity) return;
                // The copy takes the coefficients but moves its own design
                // counter on, so the state at this place always notices them.
                const uint32_t designs = list[count].designCount;
                list[count] = list[count - 1];
                list[count].designCount = designs + 1u;
                place(2 * k + 1);
                ++count;
            }
        }
        if (!gainTypes) continue;
        // A negative depth alternates boost and cut: 12 dB at -0.5 runs 12, -6, 3. Depth 0 ends
        // the loop after the band itself.
        g = g * harmonicsDepth;
        if (std::fabs(g) < 0.001) break;
        // The tolerance is far below the spacing of doubles near 12, so just exactly 12 takes the
        // short path without pow.
        const bool octave = std::fabs(semitones - 12.0) < 1e-50;
        if (!band.harmonicsLinear) {
            // Builds on the previous frequency: 100 Hz at 12 semitones runs 200, 400, 800.
            f = octave ? f * 2.0 : f * std::pow(2.0, semitones / 12.0);
        } else {
            // Builds on f0 instead: 100 Hz at 12 semitones runs 200, 300, 400; at 24 the exponent
            // is 3 and harmonic 2 lands at 800.
            f = octave ? f0 * h : f0 * std::pow(h, std::pow(2.0, semitones / 12.0) - 1.0);
            // Each step closes a tenth of the distance to 20: Q 1 becomes 2.9, then 4.61.
            q = q + (20.0 - q) * 0.1;
        }
        // With at least 1 semitone the frequencies only rise, so no later harmonic could fall
        // below half the rate again.
        if (f >= sampleRate * 0.5) break;
    }
}

void NuFreeEqualizerBandStates(NuBiquadSectionState* states, int32_t count) noexcept {
    NuReleaseSectionStates(states, count);
}
