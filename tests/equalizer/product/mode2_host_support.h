#pragma once
// Pieces the mode 2 tests and benchmarks share: the editor's Dry/wet and
// Mode edits, the peaks of a rendered stream and a sine's level in it over
// windows, and the stream a host automates in every block while the kernel
// worker is slow.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/relaxed_access.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"

namespace nu_mode2_support {

// The parameter panel's hand-over of an edit whose value it has written:
// the product's edit operation for the parameter.
inline void GiveEdit(TonalignAudioEffectPlugin& product, NuProductParameter parameter) {
    const int32_t index = product.ParameterIndex(parameter);
    NuPluginCallArguments arguments;
    arguments.slots[0].SetValue(index);
    arguments.slots[3].SetValue(index);
    product.Dispatch(4, &arguments);
}

// The editor's Dry/wet control (which resets), as the parameter panel hands
// an edit over: the value written, then the edit operation.
inline void EditDryWet(TonalignAudioEffectPlugin& product, double value) {
    product.Definition(kProductParameterDryWet).value = value;
    GiveEdit(product, kProductParameterDryWet);
}

// The editor's Mode control (which resets), the same way.
inline void EditMode(TonalignAudioEffectPlugin& product, int32_t mode) {
    NuStoreRelaxed(product.Definition(kProductParameterMode).valueIndex, mode);
    GiveEdit(product, kProductParameterMode);
}

// The peak of both channels of y (the first channel's samples, then the
// second's) over windows of 50 ms from `from` up to `until`, in stream time
// (the output `latency` samples later).
inline std::vector<double> WindowPeaks(const std::vector<float>& y, int64_t latency, int64_t from, int64_t until,
                                       double rate) {
    const int64_t total = static_cast<int64_t>(y.size() / 2);
    const int64_t window = static_cast<int64_t>(0.05 * rate);
    std::vector<double> peaks;
    for (int64_t w = from; w + window <= until; w += window) {
        double peak = 0.0;
        for (int64_t i = w; i < w + window; ++i)
            for (int64_t ch = 0; ch < 2; ++ch)
                peak = std::max(peak, static_cast<double>(std::fabs(y[static_cast<size_t>(ch * total + latency + i)])));
        peaks.push_back(peak);
    }
    return peaks;
}

// The level of a sine of `frequency` in y (the larger of the two channels)
// over windows of 50 ms from `from` up to `until`, in stream time (the
// output `latency` samples later).
inline std::vector<double> ToneLevels(const std::vector<float>& y, int64_t latency, int64_t from, int64_t until,
                                      double rate, double frequency) {
    const int64_t total = static_cast<int64_t>(y.size() / 2);
    const int64_t window = static_cast<int64_t>(0.05 * rate);
    const double w = 2.0 * 3.14159265358979323846 * frequency / rate;
    std::vector<double> levels;
    for (int64_t start = from; start + window <= until; start += window) {
        double level = 0.0;
        for (int64_t ch = 0; ch < 2; ++ch) {
            double re = 0.0, im = 0.0;
            for (int64_t i = start; i < start + window; ++i) {
                const double v = y[static_cast<size_t>(ch * total + latency + i)];
                re += v * std::cos(w * static_cast<double>(i));
                im += v * std::sin(w * static_cast<double>(i));
            }
            level = std::max(level, 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(window));
        }
        levels.push_back(level);
    }
    return levels;
}

// A linear-phase edition's processor behind the product's equalizer, handed
// to f; false for a minimum-phase edition.
template <typename F>
bool OnLinearProcessor(NuProductEqualizer& equalizer, F f) {
    if (auto* full = dynamic_cast<NuEqualizerFullLinear*>(&equalizer)) {
        f(*full);
        return true;
    }
    if (auto* mini = dynamic_cast<NuEqualizerReducedLinear*>(&equalizer)) {
        f(*mini);
        return true;
    }
    return false;
}

// The stream a host automates in every block while the worker is slow:
// every band on at +3 dB with harmonic copies an octave apart at 25 %,
// Low-shelf and Peak in turn, band 3 a 60 Hz notch at Q 8 and band 2 at 1
// kHz (its moves leave the hum alone), all set in the first block, under a
// 60 Hz sine at -12 dBFS and noise; then band 2's Gain swept between 0 and
// 6 dB in every block and band 6's Frequency between 1 and 4 kHz every 8th.
struct BandText {
    int band;
    const char* what;
    const char* text;
};

inline std::vector<BandText> SlowWorkerSetUp(int bandCount) {
    std::vector<BandText> setUp;
    for (int b = 0; b < bandCount; ++b) {
        for (const auto& t : {BandText{b, "Enable", "On"}, BandText{b, "Gain", "3"}, BandText{b, "Harmonics", "25"},
                              BandText{b, "Harmonics semitones", "12"}})
            setUp.push_back(t);
        if (b == 2) {
            for (const auto& t : {BandText{b, "Type", "Notch"}, BandText{b, "Frequency", "60"}, BandText{b, "Q", "8"}})
                setUp.push_back(t);
        } else {
            setUp.push_back({b, "Type", b % 2 == 0 ? "Low-shelf" : "Peak"});
        }
        if (b == 1) setUp.push_back({b, "Frequency", "1000"});
    }
    return setUp;
}
constexpr BandText kSlowWorkerSwept[2][2] = {{{1, "Gain", "0"}, {1, "Gain", "6"}},
                                             {{5, "Frequency", "1000"}, {5, "Frequency", "4000"}}};
constexpr double kSlowWorkerHum = 60.0;
constexpr double kSlowWorkerSine = 0.2511886;  // -12 dBFS

// Where the sweep is at sample `at` (0 to 1 and back over 1.5 s).
inline double SlowWorkerSweep(int64_t at, double rate) {
    return 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * (static_cast<double>(at) / rate) / 1.5);
}

// n samples of the input from sample `at`; `noise` carries the noise from
// block to block.
inline void SlowWorkerInput(float* x, int32_t n, int64_t at, double rate, uint32_t& noise) {
    const double w = 2.0 * 3.14159265358979323846 * kSlowWorkerHum / rate;
    for (int32_t i = 0; i < n; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double r = static_cast<double>(noise >> 8) / 16777216.0 - 0.5;
        x[i] = static_cast<float>(kSlowWorkerSine * std::sin(w * static_cast<double>(at + i)) + 0.04 * r);
    }
}

// When the notch is in for good, from the sine's levels over windows of 50
// ms in an offline render and another: the time from which every window's
// level differs from the offline one's by less than a tenth of the sine's
// at the input (where the notch holds, both lie 20 dB and more below that).
inline double SlowWorkerNotchIn(const std::vector<double>& offline, const std::vector<double>& other) {
    double in = 0.0;
    for (size_t k = 0; k < offline.size() && k < other.size(); ++k)
        if (std::fabs(other[k] - offline[k]) > 0.1 * kSlowWorkerSine) in = 0.05 * static_cast<double>(k + 1);
    return in;
}

}  // namespace nu_mode2_support
