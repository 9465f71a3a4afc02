// The product's promise, measured: after Equalize, the target played
// through the product has the third-octave balance of the source. Every
// edition, every processing mode, both fitting algorithms.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "audio/biquad_section.h"
#include "audio/fft_workspace.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/filter_type.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/audio/files/audio_file_fixtures.h"
#include "tests/core/scratch_folder.h"
#include "tests/equalizer/product/analysis_test_support.h"

using namespace nu_analysis_test;

namespace {

constexpr int32_t kPeriodOrder = 18;
constexpr int32_t kPeriod = 1 << kPeriodOrder;
constexpr double kRate = 48000.0;
// Enough for the linear-phase latency and every filter tail to settle.
constexpr int32_t kSettle = 1 << 16;
constexpr int32_t kRenderBlock = 2048;
// Bands 13 to 43 are centred from 10^1.3 = 20 Hz to 10^4.3 = 19953 Hz. The upper edge of the last
// one, 22387 Hz, still lies below half of kRate.
constexpr int32_t kFirstBand = 13; // third-octave centres 10^(k/10) Hz
constexpr int32_t kLastBand = 43;
constexpr int32_t kBands = kLastBand - kFirstBand + 1;

using Colour = std::function<double(double frequency)>;

// One period of noise with the given magnitude on every FFT line
// (pink: f^-1/2 times the colour), random phases, peak at -6 dBFS.
std::vector<float> PeriodicNoise(uint32_t seed, const Colour& colour) {
    NuFFTWorkspace fft;
    fft.scaling = true;
    fft.Create(kPeriodOrder);
    std::vector<float> data(kPeriod, 0.0f);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> phase(0.0, 6.283185307179586);
    // Lines start at 1, since f = 0 would divide by zero below; the first two slots of the array
    // stay zero. Being built from whole FFT lines, the result repeats every kPeriod samples
    // without a seam.
    for (int32_t k = 1; k < kPeriod / 2; ++k) {
        const double f = k * kRate / kPeriod;
        // Magnitude f^-1/2 is power 1/f, so with a colour of 1 each third-octave band gets about
        // the same power.
        const double m = colour(f) / std::sqrt(f);
        const double p = phase(random);
        data[2 * k] = static_cast<float>(m * std::cos(p));
        data[2 * k + 1] = static_cast<float>(m * std::sin(p));
    }
    fft.Inverse(data.data());
    float peak = 0.0f;
    for (float v : data) peak = std::max(peak, std::fabs(v));
    // The peak sets the level, so signals of different colours differ in loudness; ResidualOf
    // takes that offset out again.
    const float scale = 0.5f / peak;
    for (float& v : data) v *= scale;
    return data;
}

// The gain is 1 at 1 kHz and frequency must be above zero. Tilt(1.5) gives +1.5 dB at 2 kHz and
// -1.5 dB at 500 Hz.
Colour Tilt(double decibelsPerOctave) {
    return [decibelsPerOctave](double f) { return std::pow(10.0, decibelsPerOctave * std::log2(f / 1000.0) / 20.0); };
}

// The equalizer's own band magnitudes applied to the lines.
Colour Coloured() {
    NuBiquadSection peak, high, low;
    peak.Design(FilterType::Peak, 6.0, 200.0, kRate, 1.0);
    high.Design(FilterType::HighShelf, -5.0, 6000.0, kRate, 0.7);
    low.Design(FilterType::LowShelf, -4.0, 60.0, kRate, 0.7);
    // The sections are captured by value because the returned function outlives this call.
    // Multiplying their magnitudes adds their gains in dB.
    return [peak, high, low](double f) {
        return NuBandResponse::SectionMagnitude(peak, f) * NuBandResponse::SectionMagnitude(high, f) *
               NuBandResponse::SectionMagnitude(low, f);
    };
}

// Power in the 31 base-10 third-octave bands of one period.
std::vector<double> ThirdOctavePowers(const float* period) {
    NuFFTWorkspace fft;
    fft.scaling = true;
    fft.Create(kPeriodOrder);
    // Exactly one period goes in, without a window: the lines of a periodic signal fall on the
    // bins and do not leak. Where in the period the excerpt starts only turns the phases, so the
    // powers do not depend on latency.
    std::vector<float> data(period, period + kPeriod);
    fft.Forward(data.data());
    std::vector<double> low(kBands), high(kBands);
    for (int32_t b = 0; b < kBands; ++b) {
        const double centre = std::pow(10.0, (kFirstBand + b) / 10.0);
        low[b] = centre * std::pow(10.0, -0.05);
        high[b] = centre * std::pow(10.0, 0.05);
    }
    std::vector<double> power(kBands, 0.0);
    for (int32_t k = 1; k < kPeriod / 2; ++k) {
        const double f = k * kRate / kPeriod;
        const double p =
            static_cast<double>(data[2 * k]) * data[2 * k] + static_cast<double>(data[2 * k + 1]) * data[2 * k + 1];
        // The range is half open, so a line on the edge two bands share counts in the upper one
        // only.
        for (int32_t b = 0; b < kBands; ++b)
            if (f >= low[b] && f < high[b]) power[b] += p;
    }
    return power;
}

struct Residual {
    double maximum = 0.0;
    double rms = 0.0;
};

// Each band's dB difference minus the mean difference.
Residual ResidualOf(const std::vector<double>& measured, const std::vector<double>& reference) {
    // Taking out the mean leaves the balance and ignores overall level: bands all 3 dB high give a
    // residual of 0. With one of the 31 bands at +3.1 dB and the rest at 0, the mean is 0.1, the
    // maximum 3.0 and the rms about 0.55. Every band needs power in both signals, or the logarithm
    // is not finite.
    std::vector<double> d(kBands);
    double mean = 0.0;
    for (int32_t b = 0; b < kBands; ++b) {
        d[b] = 10.0 * std::log10(measured[b] / reference[b]);
        mean += d[b];
    }
    mean /= kBands;
    Residual r;
    for (double v : d) {
        r.maximum = std::max(r.maximum, std::fabs(v - mean));
        r.rms += (v - mean) * (v - mean);
    }
    r.rms = std::sqrt(r.rms / kBands);
    return r;
}

struct Target {
    const char* name;
    uint32_t seed;
    Colour colour;
};

// The seeds differ from the source's 1, so a target shares no phases with the source and only the
// balance can match. The size of this list also sets the range of test parameters below.
std::vector<Target> Targets() {
    return {{"tilt +1.5 dB/oct", 2, Tilt(1.5)}, {"tilt -2 dB/oct", 3, Tilt(-2.0)}, {"peak and shelves", 4, Coloured()}};
}

// One period of steady-state output of the product playing the signal.
std::vector<float> Render(ProductRig& rig, const std::vector<float>& signal) {
    std::vector<float> in(kSettle + kPeriod);
    for (size_t i = 0; i < in.size(); ++i) in[i] = signal[i % kPeriod];
    rig.Play(in, in, kRenderBlock);
    // The period is counted from the end of the output, so the first kSettle samples, with latency
    // and filter transients, are dropped.
    return std::vector<float>(rig.outL.end() - kPeriod, rig.outL.end());
}

void SetMode(TonalignAudioEffectPlugin& product, int32_t mode) {
    if (!product.GetEdition().linearPhase) return;
    // The index is written straight into the definition, so Reset has to follow it to run with the
    // new mode in place.
    product.Definition(kProductParameterMode).valueIndex = mode;
    product.Reset();
}

}  // namespace

// One test an edition and target, so that the shards of the program share
// them.
class EndToEndTest : public ::testing::TestWithParam<std::tuple<NuEdition, int32_t>> {};

TEST_P(EndToEndTest, EqualizedTargetsSoundLikeTheSource) {
    const auto started = std::chrono::steady_clock::now();
    const NuEdition& edition = std::get<0>(GetParam());
    const size_t t = static_cast<size_t>(std::get<1>(GetParam()));
    const std::vector<float> source = PeriodicNoise(1, [](double) { return 1.0; });
    const std::vector<double> sourcePowers = ThirdOctavePowers(source.data());
    // A copy, since the vector Targets() returns is gone at the end of this statement.
    const Target target = Targets()[t];
    const std::vector<float> signal = PeriodicNoise(target.seed, target.colour);

    std::printf("%-22s %-18s %-4s %-9s %-5s %9s %9s\n", "edition", "target", "mode", "algorithm", "bands",
                "max dB", "rms dB");
    const std::string editionName = EditionName(edition);
    NuScratchFolder folder;
    ScriptedDialogs dialogs;
    ProductRig rig(edition, kRate);
    TonalignAudioEffectPlugin& product = *rig.product;

    // The source is played twice between two presses of Analyse source.
    product.ToggleSourceAnalysis();
    std::vector<float> twice(source);
    twice.insert(twice.end(), source.begin(), source.end());
    rig.Play(twice, twice, 256);
    product.ToggleSourceAnalysis();
    ASSERT_EQ(product.sourceAnalysisDefined, 1);

    const std::vector<int32_t> modes = edition.linearPhase ? std::vector<int32_t>{0, 1, 2} : std::vector<int32_t>{0};
    const NuString path = folder / (std::string("target") + std::to_string(t) + ".wav").c_str();
    // The target reaches the product as a dropped one-channel file, while the source was heard
    // through playback.
    NuWriteTestFile(path, FloatWave({signal}, static_cast<uint32_t>(kRate)));
    ASSERT_TRUE(product.OnDropFiles({path}, false));
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    ASSERT_EQ(product.targetAnalysisDefined, 1);

    // Printed for comparison only; nothing is expected of the untreated target.
    const Residual untreated = ResidualOf(ThirdOctavePowers(signal.data()), sourcePowers);
    std::printf("%-22s %-18s %-4s %-9s %-5s %9.2f %9.2f\n", editionName.c_str(), target.name, "-", "untreated", "0",
                untreated.maximum, untreated.rms);

    for (int32_t algorithm : {0, 1}) {
        // Filled by the pass with 4 bands, which must come first because the pass with all bands
        // is judged against it, mode by mode.
        std::vector<Residual> withFour(modes.size());
        for (int32_t bands : {4, edition.bandCount}) {
            product.algorithm.SetFromIndex(algorithm);
            product.maxBands.SetValue(bands);
            // One fit serves all modes: the loop below changes only the processing mode, so the
            // same bands are measured in each.
            product.Equalize(false);
            ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
            ASSERT_TRUE(dialogs.information.empty()) << dialogs.information.front();
            for (size_t m = 0; m < modes.size(); ++m) {
                SetMode(product, modes[m]);
                const std::vector<float> out = Render(rig, signal);
                const Residual r = ResidualOf(ThirdOctavePowers(out.data()), sourcePowers);
                std::printf("%-22s %-18s %-4d %-9s %-5d %9.2f %9.2f\n", editionName.c_str(), target.name, modes[m],
                            algorithm == 0 ? "Default" : "Optimized", bands, r.maximum, r.rms);
                // Algorithm 1 is fitted, rendered and printed, but has no limits on its residual.
                if (algorithm != 0) continue;
                if (bands == 4) {
                    withFour[m] = r;
                    EXPECT_LE(r.maximum, 2.0) << "mode " << modes[m];
                    EXPECT_LE(r.rms, 1.0) << "mode " << modes[m];
                } else {
                    // More bands may not make the balance noticeably worse: after an rms of 0.60
                    // dB with four, up to 0.70 dB passes.
                    EXPECT_LE(r.rms, withFour[m].rms + 0.1) << "mode " << modes[m] << ", " << bands << " bands";
                }
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("end-to-end run: %.1f s\n", seconds);
}

INSTANTIATE_TEST_SUITE_P(EditionsAndTargets, EndToEndTest,
                         ::testing::Combine(::testing::ValuesIn(kEditions),
                                            ::testing::Range(0, static_cast<int32_t>(Targets().size()))),
                         [](const ::testing::TestParamInfo<std::tuple<NuEdition, int32_t>>& info) {
                             // The name carries the target's index, not its text, since GoogleTest
                             // allows only letters, digits and underscores here.
                             return EditionName(std::get<0>(info.param)) + "_target" +
                                    std::to_string(std::get<1>(info.param));
                         });
