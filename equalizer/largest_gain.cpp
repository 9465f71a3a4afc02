#include "equalizer/largest_gain.h"

#include <algorithm>
#include <cmath>

#include "audio/octave_bank.h"
#include "equalizer/kernel_magnitude.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kGridPoints = 61;  // 20 Hz .. 20 kHz
// Around each section's frequency, where its own peak is sought: from 7/12
// octave below it to 7/12 above (a resonant shelf peaks up to about half an
// octave off its frequency), evenly in frequency at 1/24 octave of the
// lowest, so that the unit-circle powers follow by rotation, not by a cosine
// and a sine each. Refined as a parabola through the best three, that finds a
// Q 10 shelf's peak within 0.01 dB (at 1/12 octave, 0.07 dB).
constexpr double kLocalReach = 0.5833333333333334;  // octaves each side
constexpr int32_t kLocalPoints = 48;
constexpr double kLowest = 20.0, kHighest = 20000.0;
constexpr int32_t kMaxPoints = kGridPoints + 2 * kLargestGainSections;

// The unit-circle powers of a frequency.
void Powers(double frequency, double sampleRate, double* z1re, double* z1im, double* z2re, double* z2im) noexcept {
    const double w = kTwoPi * frequency / sampleRate;
    const double c = std::cos(w), s = std::sin(w);
    *z1re = c;
    *z1im = -s;
    *z2re = 2.0 * c * c - 1.0;
    *z2im = -2.0 * s * c;
}

// Where one section's gain peaks within the audible band near its
// frequency (0: nowhere there): a resonant shelf's peak lies off its
// frequency and is narrower than a sixth octave. The best of the local
// points, refined through its neighbours as a parabola.
double SectionPeak(const NuBiquadSection& section, double sampleRate) noexcept {
    const double low = std::max(kLowest, section.frequency * std::exp2(-kLocalReach));
    const double high = std::min({kHighest, 0.5 * sampleRate, section.frequency * std::exp2(kLocalReach)});
    if (!(low < high))
        return 0.0;
    const double step = low * (std::exp2(1.0 / 24.0) - 1.0);
    const int32_t n = std::min(kLocalPoints, static_cast<int32_t>((high - low) / step) + 1);
    double z1re[kLocalPoints], z1im[kLocalPoints], z2re[kLocalPoints], z2im[kLocalPoints], gain[kLocalPoints];
    Powers(low, sampleRate, &z1re[0], &z1im[0], &z2re[0], &z2im[0]);
    const double turn = kTwoPi * step / sampleRate;
    const double turnRe = std::cos(turn), turnIm = -std::sin(turn);
    for (int32_t i = 1; i < n; ++i) {
        const double re = z1re[i - 1] * turnRe - z1im[i - 1] * turnIm;
        const double im = z1re[i - 1] * turnIm + z1im[i - 1] * turnRe;
        z1re[i] = re;
        z1im[i] = im;
        z2re[i] = re * re - im * im;
        z2im[i] = 2.0 * re * im;
    }
    NuSectionMagnitudes({section.b0, section.b1, section.b2, section.m1, section.m2}, z1re, z1im, z2re, z2im, gain, n,
                        false);
    int32_t best = 0;
    for (int32_t i = 1; i < n; ++i)
        if (gain[i] > gain[best])
            best = i;
    const double at = low + step * best;
    if (best == 0 || best == n - 1 || !(gain[best - 1] > 0.0) || !(gain[best + 1] > 0.0))
        return at;
    const double a = std::log(gain[best - 1]), b = std::log(gain[best]), c = std::log(gain[best + 1]);
    const double curve = a - 2.0 * b + c;
    const double offset = curve < 0.0 ? 0.5 * (a - c) / curve : 0.0;
    return std::isfinite(offset) ? at + step * std::max(-0.5, std::min(0.5, offset)) : at;
}
}  // namespace

double NuLargestChainGain(const NuBiquadSection* sections, int32_t count, double sampleRate, float depth) noexcept {
    if (count < 0 || sections == nullptr)
        count = 0;
    double frequencies[kMaxPoints];
    int32_t n = 0;
    const double nyquist = 0.5 * sampleRate;
    const auto add = [&](double f) {
        if (f > 0.0 && f < nyquist)
            frequencies[n++] = f;
    };
    // Each point a sixth octave above the last: one power for the grid.
    const double step = std::pow(2.0, 1.0 / 6.0);
    double f = 20.0;
    for (int32_t i = 0; i < kGridPoints; ++i, f *= step) add(f);
    // A copy of the section before (a linear-phase band's halves) adds no
    // frequency.
    for (int32_t k = 0, taken = 0; k < count && taken < kLargestGainSections; ++k) {
        if (k > 0 && sections[k].frequency == sections[k - 1].frequency)
            continue;
        add(sections[k].frequency);
        // A peak, a pass or a notch has its largest gain at or beside its
        // frequency; a resonant shelf half an octave off.
        if (sections[k].type == kNuBiquadLowShelf || sections[k].type == kNuBiquadHighShelf)
            add(SectionPeak(sections[k], sampleRate));
        ++taken;
    }
    double z1re[kMaxPoints], z1im[kMaxPoints], z2re[kMaxPoints], z2im[kMaxPoints], product[kMaxPoints];
    for (int32_t i = 0; i < n; ++i) {
        Powers(frequencies[i], sampleRate, &z1re[i], &z1im[i], &z2re[i], &z2im[i]);
        product[i] = 1.0;
    }
    for (int32_t k = 0; k < count; ++k) {
        const NuBiquadSection& s = sections[k];
        NuSectionMagnitudes({s.b0, s.b1, s.b2, s.m1, s.m2}, z1re, z1im, z2re, z2im, product, n, true);
    }
    double largest = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const double v = std::fabs(static_cast<double>(1.0f - depth) + static_cast<double>(depth) * product[i]);
        if (std::isfinite(v) && v > largest)
            largest = v;
    }
    return largest > 0.0 ? largest : 1.0;
}

namespace {
constexpr int32_t kPointsPerOctave = 48;
constexpr int32_t kMostPoints = 640;
constexpr double kScanFrom = 10.0;
}  // namespace

void NuOctaveGainScan::Start(const NuBiquadSection* sections, int32_t count, double sampleRate, float depth,
                             const NuOctaveBank& bank) noexcept {
    if (count < 0 || sections == nullptr)
        count = 0;
    complete_ = false;
    pending_ = count <= kMaxSections && bank.count > 0 && sampleRate > 0.0;
    if (!pending_)
        return;
    count_ = count;
    for (int32_t k = 0; k < count; ++k)
        sections_[k] = {sections[k].b0, sections[k].b1, sections[k].b2, sections[k].m1, sections[k].m2};
    bandCount_ = bank.count;
    for (int32_t b = 0; b < bank.count; ++b) {
        const NuBiquadSection& s = bank.bands[b];
        bands_[b] = {s.b0, s.b1, s.b2, s.m1, s.m2};
        through_[b] = all_[b] = 0.0;
    }
    sampleRate_ = sampleRate;
    depth_ = depth;
    frequency_ = kScanFrom;
    done_ = 0;
}

bool NuOctaveGainScan::Advance() noexcept {
    if (!pending_)
        return complete_;
    const double nyquist = 0.5 * sampleRate_;
    const double step = std::exp2(1.0 / kPointsPerOctave);
    double z1re[kPointsACall], z1im[kPointsACall], z2re[kPointsACall], z2im[kPointsACall], path[kPointsACall],
        band[kPointsACall], width[kPointsACall];
    int32_t n = 0;
    for (; n < kPointsACall && done_ < kMostPoints && frequency_ < nyquist; frequency_ *= step, ++n, ++done_) {
        Powers(frequency_, sampleRate_, &z1re[n], &z1im[n], &z2re[n], &z2im[n]);
        path[n] = 1.0;
        // Evenly in log frequency: each point stands for f ln(step) Hz.
        width[n] = frequency_;
    }
    for (int32_t k = 0; k < count_; ++k) {
        const Taps& s = sections_[k];
        NuSectionMagnitudes({s.b0, s.b1, s.b2, s.m1, s.m2}, z1re, z1im, z2re, z2im, path, n, true);
    }
    for (int32_t i = 0; i < n; ++i) {
        const double v = static_cast<double>(1.0f - depth_) + static_cast<double>(depth_) * path[i];
        path[i] = std::isfinite(v) ? v * v : 0.0;
    }
    for (int32_t b = 0; b < bandCount_; ++b) {
        const Taps& s = bands_[b];
        NuSectionMagnitudes({s.b0, s.b1, s.b2, s.m1, s.m2}, z1re, z1im, z2re, z2im, band, n, false);
        for (int32_t i = 0; i < n; ++i) {
            const double w = band[i] * band[i] * width[i];
            through_[b] += w * path[i];
            all_[b] += w;
        }
    }
    if (done_ < kMostPoints && frequency_ < nyquist)
        return false;
    for (int32_t b = 0; b < bandCount_; ++b)
        gains_[b] = all_[b] > 0.0 && through_[b] >= 0.0 ? through_[b] / all_[b] : 1.0;
    pending_ = false;
    complete_ = true;
    return true;
}

void NuOctaveChainGains(const NuBiquadSection* sections, int32_t count, double sampleRate, float depth,
                        const NuOctaveBank& bank, double* gains) noexcept {
    NuOctaveGainScan scan;
    scan.Start(sections, count, sampleRate, depth, bank);
    while (scan.IsPending()) scan.Advance();
    for (int32_t b = 0; b < bank.count; ++b) gains[b] = scan.IsComplete() ? scan.Gains()[b] : 1.0;
}
