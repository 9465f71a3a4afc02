// The effect adapter's overhead per host block: a product that copies its
// inputs to its outputs behind the adapter (meters off, null meters, the
// layer's own peak meters), beside a plain copy of the same buffers. The
// ratio of the two times is the layer's cost. Inputs and outputs sit apart
// in the 4 KiB sense (see separated_buffer.h), or the plain copy would be no
// reference.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/separated_buffer.h"
#include "core/file.h"
#include "core/file_system.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "tests/effect/plain_state_product.h"
#include "ui/window/control.h"
#include "ui/window/windows.h"

namespace {

// Compares a product run through NuAudioEffectPluginToAudioPluginAdapter with bare memcpy calls
// over identical signals and block sizes. AdapterBlock configures an adapter around
// CopyProduct::Interface, optionally attaches meters, then times ProcessHostBuffers alone;
// PlainCopy times the same per-channel copy. Buffers owns the samples and the pointer tables both
// use. Both report samples times channels as items, so their rates compare directly.
class CopyProduct : public NuAudioEffectPlugin {
public:
    static int64_t Interface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
        return NuDispatchTestProduct<CopyProduct>(object, operation, arguments);
    }
    // The count kept here bounds the loop in Process, so it must not exceed the pointers the
    // caller supplies; the sample rate is ignored because a copy does not depend on it.
    int32_t InitProcessing(int32_t channelCount, double) override {
        channels_ = channelCount;
        return 0;
    }
    void Process(NuPluginBlockRecord*, float** inputs, float** outputs, int32_t n) override {
        for (int32_t c = 0; c < channels_; ++c)
            std::memcpy(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(n));
    }

private:
    int32_t channels_ = 2;
};

// Accumulates what it receives, and Commit exposes the sum to the benchmark library so the
// compiler cannot discard the additions.
class NullMeter : public NuAdapterMeter {
public:
    void SetLevel(int32_t channel, double level, int32_t) override { sum_ += level + channel; }
    // Reads only the last sample, so the cost stays constant for any block length; length must be
    // at least 1.
    void Measure(int32_t channel, const float* samples, int32_t length) override {
        sum_ += samples[length - 1] + channel;
    }
    void Commit() override { benchmark::DoNotOptimize(sum_); }

private:
    double sum_ = 0.0;
};

const NuEdition kFull{10, false, true, true};

struct Buffers {
    // Eight slots match the largest channel count in the argument lists; table entries beyond the
    // channels in use stay null.
    NuSeparatedBuffer in[8], out[8];
    float* inPointers[NuAudioPlugin::kMaxPositions] = {};
    float* outPointers[NuAudioPlugin::kMaxPositions] = {};
    // Each channel gets its own sine: at i = 100, channel 1 holds 0.5 * sin(2.0), about 0.455.
    Buffers(int32_t channels, int32_t n) {
        for (int32_t c = 0; c < channels; ++c) {
            in[c].Reset(static_cast<size_t>(n), 0);
            out[c].Reset(static_cast<size_t>(n), 2);
            for (int32_t i = 0; i < n; ++i)
                in[c][static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(0.01 * i * (c + 1)));
        }
        Bind(channels);
    }
    // Restores the table entries, so a block starts from the same pointers even if the previous
    // call changed them.
    void Bind(int32_t channels) {
        for (int32_t c = 0; c < channels; ++c) {
            inPointers[c] = in[c].data();
            outPointers[c] = out[c].data();
        }
    }
};

// No instance reaches the real user folders.
struct ScratchRoot {
    ScratchRoot() {
        const NuString root = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp), NuString("nu-effect-bench"));
        NuFile::CreatePath(root);
        NuFileSystem::SetApplicationDataRoot(root);
    }
};

void AdapterBlock(benchmark::State& state) {
    // Static, so the data root is set once, before the first adapter is constructed.
    static ScratchRoot scratch;
    const int32_t n = static_cast<int32_t>(state.range(0));
    const int32_t channels = static_cast<int32_t>(state.range(1));
    const int64_t meters = state.range(2);

    NuAudioEffectPluginToAudioPluginAdapter adapter(kFull);
    adapter.Initialize(NuString("EffectBench"), NuString("Korvell"), &CopyProduct::Interface,
                       NuAudioEffectPluginToAudioPluginAdapter::EditorSize{800, 560});
    if (channels == 8) {
        adapter.SetChannelNames(1, true);
        adapter.SetRequestedChannelMode(7);
    }
    adapter.SetSampleRate(48000.0);
    adapter.SetChannelCounts(channels, channels);
    adapter.InitProcessing();

    NuWindows windows(nullptr);
    NullMeter input, output;
    NuControl control;
    // Without meters, neither the window registration nor the invalidator's control is set up.
    if (meters) {
        NuSetWindows(&windows);
        adapter.GetMeterInvalidator()->SetControl(&control);
    }
    // 1: meters that only add up what they get; 2: the layer's own peak
    // meter levels, as an open meters panel shows them.
    if (meters == 1) {
        adapter.SetMeter(NuAudioEffectPluginToAudioPluginAdapter::kInputMeter, &input);
        adapter.SetMeter(NuAudioEffectPluginToAudioPluginAdapter::kOutputMeter, &output);
    }
    Buffers buffers(channels, n);
    for (auto _ : state) {
        buffers.Bind(channels);
        adapter.ProcessHostBuffers(buffers.inPointers, buffers.outPointers, n, true);
        benchmark::DoNotOptimize(buffers.out[0].data());
    }
    // The global pointer must be cleared before the local windows object is destroyed.
    NuSetWindows(nullptr);
    // Counts samples over all channels: 256 samples on 8 channels make 2048 items per iteration.
    state.SetItemsProcessed(state.iterations() * n * channels);
}

void PlainCopy(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const int32_t channels = static_cast<int32_t>(state.range(1));
    Buffers buffers(channels, n);
    for (auto _ : state) {
        for (int32_t c = 0; c < channels; ++c)
            std::memcpy(buffers.outPointers[c], buffers.inPointers[c], sizeof(float) * static_cast<size_t>(n));
        benchmark::DoNotOptimize(buffers.out[0].data());
        // Only the first output pointer is exposed above; the clobber makes the writes to the
        // other channels count as observed too.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n * channels);
}

// The order must match the state.range indices in AdapterBlock; 3 sizes, 2 channel counts and 3
// meter modes give 18 runs.
void AdapterArguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"samples", "channels", "meters"});
    for (int64_t n : {64, 256, 1024})
        for (int64_t channels : {2, 8})
            for (int64_t meters : {0, 1, 2})
                b->Args({n, channels, meters});
}

// Six runs, each the reference for the three meter modes at the same size and channel count.
void CopyArguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"samples", "channels"});
    for (int64_t n : {64, 256, 1024})
        for (int64_t channels : {2, 8})
            b->Args({n, channels});
}

}  // namespace

BENCHMARK(AdapterBlock)->Apply(AdapterArguments)->MinTime(0.05);
BENCHMARK(PlainCopy)->Apply(CopyArguments)->MinTime(0.05);
