// The host-block path of the plug-in base with an identity product: time per
// ProcessHostBuffers call (mean and maximum) beside a plain copy of the same
// channels (buffers apart in the 4 KiB sense, see separated_buffer.h); the
// FIR resampler beside a polyphase form of the same filter;
// the gain compensation beside two plain double biquads per channel; and
// the whole plug-in behind the VST 2.4 adapter, one processReplacing call
// per 64- or 512-sample stereo block, with the default band set or ten bells.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/gain_compensation.h"
#include "bench/separated_buffer.h"
#include "audio/oversampling_filters.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/filter_type.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/audio_plugin.h"
#include "plugin/edition.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "tests/plugin/test_edition.h"

namespace {

using Clock = std::chrono::steady_clock;

class IdentityPlugin : public NuAudioPlugin {
public:
    IdentityPlugin() { SetChannelNames(1, false); }
    void Process(float** inputs, float** outputs, int32_t n) override {
        for (int32_t c = 0; c < GetCachedProductOutputChannels(); ++c)
            std::memcpy(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(n));
    }
};

struct Stereo {
    NuSeparatedBuffer in[2], out[2];
    float* inPointers[NuAudioPlugin::kMaxPositions] = {};
    float* outPointers[NuAudioPlugin::kMaxPositions] = {};
    explicit Stereo(int32_t n) {
        for (int32_t c = 0; c < 2; ++c) {
            in[c].Reset(static_cast<size_t>(n), 0);
            out[c].Reset(static_cast<size_t>(n), 2);
            for (int32_t i = 0; i < n; ++i)
                in[c][i] = static_cast<float>(0.5 * std::sin(0.01 * i * (c + 1)));
        }
    }
    void Point() {
        for (int32_t c = 0; c < 2; ++c) {
            inPointers[c] = in[c].data();
            outPointers[c] = out[c].data();
        }
    }
};

double PlainCopySeconds(Stereo& buffers, int32_t n) {
    constexpr int32_t kRuns = 2000;
    const auto start = Clock::now();
    for (int32_t r = 0; r < kRuns; ++r) {
        for (int32_t c = 0; c < 2; ++c)
            std::memcpy(buffers.out[c].data(), buffers.in[c].data(), sizeof(float) * static_cast<size_t>(n));
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / kRuns;
}

// args: n, factor, linear phase, rate
void BM_ProcessHostBuffers(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const int32_t factor = static_cast<int32_t>(state.range(1));
    const bool linearPhase = state.range(2) != 0;
    const double rate = static_cast<double>(state.range(3));
    IdentityPlugin plugin;
    plugin.SetSampleRate(rate);
    plugin.SetOversamplingFactor(factor);
    plugin.SetLinearPhaseResampling(linearPhase);
    plugin.SetChannelCounts(2, 2);
    plugin.InitProcessing();
    Stereo buffers(n);
    buffers.Point();
    for (int32_t b = 0; b < 50; ++b)
        plugin.ProcessHostBuffers(buffers.inPointers, buffers.outPointers, n, true);
    double total = 0.0, worst = 0.0;
    int64_t calls = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        plugin.ProcessHostBuffers(buffers.inPointers, buffers.outPointers, n, true);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        total += seconds;
        worst = std::max(worst, seconds);
        ++calls;
    }
    const double mean = calls > 0 ? total / static_cast<double>(calls) : 0.0;
    const double copy = PlainCopySeconds(buffers, n);
    state.counters["mean_us"] = mean * 1e6;
    state.counters["max_us"] = worst * 1e6;
    state.counters["copy_us"] = copy * 1e6;
    state.counters["ratio_to_copy"] = copy > 0.0 ? mean / copy : 0.0;
}

void HostPathArguments(benchmark::internal::Benchmark* b) {
    for (int64_t n : {64, 256, 1024}) {
        b->Args({n, 1, 1, 44100});
        b->Args({n, 2, 1, 44100}); // FIR standard
        b->Args({n, 2, 0, 44100}); // IIR
        b->Args({n, 4, 1, 44100}); // FIR standard
        b->Args({n, 4, 1, 96000}); // FIR high quality
    }
}
BENCHMARK(BM_ProcessHostBuffers)->Apply(HostPathArguments)->ArgNames({"n", "factor", "fir", "rate"});

// sum of taps[j] * x[-j] with four partial sums, so that the reference is
// not bound by the latency of one chain of additions.
float Dot(const float* taps, const float* x, int32_t n) {
    float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
    int32_t j = 0;
    for (; j + 4 <= n; j += 4) {
        s0 += taps[j] * x[-j];
        s1 += taps[j + 1] * x[-j - 1];
        s2 += taps[j + 2] * x[-j - 2];
        s3 += taps[j + 3] * x[-j - 3];
    }
    for (; j < n; ++j)
        s0 += taps[j] * x[-j];
    return (s0 + s1) + (s2 + s3);
}

// Up and down through the FIR resampler per host sample, beside a plain
// polyphase form of the same taps: the upsampler's two phases (even and odd
// taps over the host-rate input) and the decimator's outputs only.
void BM_FIRResamplerPerSample(benchmark::State& state) {
    constexpr int32_t kBlock = 1024;
    NuAudioPluginProcessingState resampler;
    resampler.rate = 44100.0;
    resampler.factor = 2;
    resampler.ResetFilters();
    std::vector<float> x(kBlock), y(kBlock);
    for (int32_t i = 0; i < kBlock; ++i)
        x[i] = static_cast<float>(std::sin(0.01 * i));
    double total = 0.0;
    int64_t samples = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        resampler.Upsample(x.data(), kBlock);
        std::memcpy(resampler.output.GetData(), resampler.upsampledInput.GetData(), sizeof(float) * 2 * kBlock);
        resampler.Downsample(y.data(), kBlock, false);
        total += std::chrono::duration<double>(Clock::now() - start).count();
        samples += kBlock;
        benchmark::DoNotOptimize(y.data());
    }

    const float* taps = resampler.standardFilter.taps;
    const int32_t count = resampler.standardFilter.tapCount;
    // Each phase's taps in order; the input and the upsampled signal keep
    // a history of the filter's length in front.
    std::vector<float> even, odd;
    for (int32_t j = 0; j < count; ++j)
        (j % 2 == 0 ? even : odd).push_back(2.0f * taps[j]);
    const int32_t reach = (count + 1) / 2;
    std::vector<float> input(kBlock + reach, 0.0f), up(2 * kBlock + count, 0.0f), filtered(kBlock);
    constexpr int32_t kRuns = 50;
    const auto start = Clock::now();
    for (int32_t r = 0; r < kRuns; ++r) {
        std::memcpy(input.data() + reach, x.data(), sizeof(float) * kBlock);
        for (int32_t p = 0; p < kBlock; ++p) {
            const float* h = input.data() + reach + p;
            up[count + 2 * p] = Dot(even.data(), h, static_cast<int32_t>(even.size()));
            up[count + 2 * p + 1] = Dot(odd.data(), h, static_cast<int32_t>(odd.size()));
        }
        for (int32_t k = 0; k < kBlock; ++k)
            filtered[k] = Dot(taps, up.data() + count + 2 * k, count);
        benchmark::DoNotOptimize(filtered.data());
    }
    const double polyphase = std::chrono::duration<double>(Clock::now() - start).count() / (kRuns * kBlock);
    const double perSample = samples > 0 ? total / static_cast<double>(samples) : 0.0;
    state.counters["ns_per_sample"] = perSample * 1e9;
    state.counters["polyphase_ns_per_sample"] = polyphase * 1e9;
    state.counters["ratio_to_polyphase"] = polyphase > 0.0 ? perSample / polyphase : 0.0;
}
BENCHMARK(BM_FIRResamplerPerSample);

// Gain compensation of a stereo block per sample, beside two plain double
// biquads per channel.
void BM_GainCompensationPerSample(benchmark::State& state) {
    constexpr int32_t kBlock = 512;
    NuAudioPluginGainCompensationState agc;
    agc.AGCInitialize(44100.0, 2);
    std::vector<float> in[2], out[2];
    for (int32_t c = 0; c < 2; ++c) {
        in[c].resize(kBlock);
        out[c].resize(kBlock);
        for (int32_t i = 0; i < kBlock; ++i)
            in[c][i] = static_cast<float>(0.5 * std::sin(0.03 * i + c));
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    double total = 0.0;
    int64_t samples = 0;
    for (auto _ : state) {
        for (int32_t c = 0; c < 2; ++c)
            std::memcpy(out[c].data(), in[c].data(), sizeof(float) * kBlock);
        const auto start = Clock::now();
        agc.AGCAnalyseInput(inputs, kBlock, 2);
        agc.AGCApplyOutput(outputs, kBlock, 2);
        total += std::chrono::duration<double>(Clock::now() - start).count();
        samples += kBlock;
    }

    const double b0 = 0.2, b1 = 0.4, b2 = 0.2, a1 = -0.3, a2 = 0.1;
    double z[2][2][2] = {};
    constexpr int32_t kRuns = 2000;
    const auto start = Clock::now();
    for (int32_t r = 0; r < kRuns; ++r) {
        for (int32_t c = 0; c < 2; ++c) {
            float* x = out[c].data();
            for (int32_t s = 0; s < 2; ++s) {
                double s1 = z[c][s][0], s2 = z[c][s][1];
                for (int32_t i = 0; i < kBlock; ++i) {
                    const double v = x[i];
                    const double w = b0 * v + s1;
                    s1 = b1 * v - a1 * w + s2;
                    s2 = b2 * v - a2 * w;
                    x[i] = static_cast<float>(w);
                }
                z[c][s][0] = s1;
                z[c][s][1] = s2;
            }
        }
        benchmark::DoNotOptimize(out[0].data());
    }
    const double plain = std::chrono::duration<double>(Clock::now() - start).count() / (kRuns * kBlock);
    const double perSample = samples > 0 ? total / static_cast<double>(samples) : 0.0;
    state.counters["ns_per_sample"] = perSample * 1e9;
    state.counters["biquads_ns_per_sample"] = plain * 1e9;
    state.counters["ratio_to_biquads"] = plain > 0.0 ? perSample / plain : 0.0;
}
BENCHMARK(BM_GainCompensationPerSample);

// Ten bells from 40 Hz up, every other one a cut.
void SetTenBells(NuPullPointList<BandPoint>& bands) {
    for (int32_t b = 0; b < bands.GetCount(); ++b) {
        BandPoint& band = bands[b];
        band.enabled = 1;
        band.type = FilterType::Peak;
        band.frequency = std::log10(40.0 * std::pow(1.8, b));
        band.gain = b % 2 != 0 ? -4.0 : 5.0;
        band.q = NuRawFromQ(1.4, 10.0);
    }
}

// args: linear phase, mode, ten bells, block. A host's stereo callbacks
// at 48 kHz through processReplacing, each timed alone (mean_us); a mode-1
// block's work spreads over the callbacks and is in the mean.
void BM_Vst2ProductCallback(benchmark::State& state) {
    const int32_t block = static_cast<int32_t>(state.range(3));
    const bool linearPhase = state.range(0) != 0;
    NuEdition& edition = NuTestEdition();
    edition = linearPhase ? NuEdition{10, true, true, true, "TonalignLinearPhase"}
                          : NuEdition{10, false, true, true, "Tonalign"};
    auto* plugin = new NuKorvellAudioEffectPlugin(edition);
    plugin->InitializeEdition(NuString(edition.productName), &TonalignAudioEffectPluginInterface);
    auto* product = dynamic_cast<TonalignAudioEffectPlugin*>(plugin->GetProduct());
    if (product == nullptr) {
        state.SkipWithError("no product");
        delete plugin;
        return;
    }
    if (linearPhase) product->Definition(kProductParameterMode).valueIndex = static_cast<int32_t>(state.range(1));
    if (state.range(2) != 0) SetTenBells(product->GetEqualizer().GetBands());
    // The adapter owns the plug-in.
    auto* adapter = new Vst2::NuAudioPluginVSTAdapter(nullptr, plugin, Vst2::FourCharacters('N', 'u', 'B', 'h'));
    Vst2::AEffect* effect = adapter->getAeffect();
    effect->dispatcher(effect, Vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher(effect, Vst2::effSetBlockSize, 0, block, nullptr, 0.0f);
    effect->dispatcher(effect, Vst2::effMainsChanged, 0, 1, nullptr, 0.0f);

    Stereo buffers(block);
    buffers.Point();
    // Past the first blocks' one-off work and a whole mode-1 block.
    for (int32_t b = 0; b < 65536 / block; ++b)
        effect->processReplacing(effect, buffers.inPointers, buffers.outPointers, block);
    double total = 0.0;
    int64_t calls = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        effect->processReplacing(effect, buffers.inPointers, buffers.outPointers, block);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++calls;
        benchmark::DoNotOptimize(buffers.out[0].data());
    }
    state.counters["mean_us"] = calls > 0 ? 1e6 * total / static_cast<double>(calls) : 0.0;
    effect->dispatcher(effect, Vst2::effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
}
BENCHMARK(BM_Vst2ProductCallback)
    ->ArgNames({"linear", "mode", "bells", "block"})
    ->ArgsProduct({{0}, {0}, {0, 1}, {64, 512}})
    ->ArgsProduct({{1}, {0, 1}, {0, 1}, {64, 512}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

#include "tests/plugin/test_edition.cpp"
