// A Switch ramp over one host block of 2048 samples, cut into sub-blocks of
// the protection size (2048, 256, 32, 8, 1), with 1, 8 and 32 entries.
// Reported per host block: the parameter calls that reach the targets.
// First against counting stand-in targets, then against the product
// parameters of a whole full-edition adapter instance, beside the same host
// blocks without a ramp (the product's own processing).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "midi/multi_parameter.h"
#include "plugin/audio_plugin.h"
#include "tests/core/scratch_folder.h"
#include "tests/effect/plain_state_product.h"

namespace {

class CountingParameter : public NuAudioPlugin::AutomationAdapter {
public:
    void SetValue(uint32_t, double v, bool) override {
        value = v;
        ++calls;
    }
    double GetValue(uint32_t) override { return value; }
    double value = 0.0;
    int64_t calls = 0;
};

class RampPlugin : public NuAudioPlugin {
public:
    static constexpr int32_t kTargets = 32;

    // The targets are registered before the multiparameter is made, and the indices are refreshed
    // before an entry refers to one. The entries address targets by plain index, so k % kTargets
    // relies on the targets holding indices 0 to 31. A parameter registered ahead of them would
    // shift the entries onto other parameters.
    explicit RampPlugin(int32_t entries) {
        for (CountingParameter*& p : targets) {
            p = new CountingParameter();
            p->owner = this;
            AddAutomationAdapter(p);
        }
        multi.reset(new NuMultiParameter(*this, 0));
        UpdateParameterIndices();
        for (int32_t k = 0; k < entries; ++k) {
            // The list already holds one entry, so only the second and later ones are added: 8
            // entries take 7 calls of AddEntry.
            if (k > 0)
                multi->AddEntry();
            NuMultiParameterEntry& e = multi->GetEntry(k);
            e.enabled = true;
            // With at most 32 entries each one drives a target of its own. A longer list would
            // wrap round, entry 32 sharing target 0.
            e.parameterIndex = k % kTargets;
            e.rangeMode = kRangeInterval;
            e.value = 0.0;
            e.maxValue = 1.0;
        }
        multi->SetMode(kMultiParameterSwitch);
        multi->SetSampleRate(44100.0);
        multi->SetSwitchTime(60.0);
    }
    // The editor goes while multi and the targets array still exist, since members are destroyed
    // only after this body has run.
    ~RampPlugin() override { DestroyEditor(); }

    // Sums over the whole life of the plug-in; the counters are never set back.
    int64_t Calls() const {
        int64_t total = 0;
        for (const CountingParameter* p : targets)
            total += p->calls;
        return total;
    }

    CountingParameter* targets[kTargets] = {};
    std::unique_ptr<NuMultiParameter> multi;
};

// One iteration stands for one host block: a check of the switches, then the block cut into
// sub-blocks. Only the protection size and the entry count vary, so a rise in calls per block from
// 2048 down to 1 shows the cost of the finer cutting.
void BM_SwitchRamp(benchmark::State& state) {
    const int32_t protection = static_cast<int32_t>(state.range(0));
    const int32_t entries = static_cast<int32_t>(state.range(1));
    constexpr int32_t kHostBlock = 2048;
    RampPlugin plugin(entries);
    NuMultiParameter* list[1] = {plugin.multi.get()};
    double on = 1.0;
    plugin.multi->SetValue(on);
    int64_t blocks = 0;
    for (auto _ : state) {
        // Turn round at either end so the ramp always runs.
        if (!NuMultiParameter::CheckSwitches(list, 1)) {
            // Flips the target between 1 and 0. The second CheckSwitches takes up the new value
            // before the sub-blocks run; without it this block would be processed with the switch
            // not yet looked at.
            on = 1.0 - on;
            plugin.multi->SetValue(on);
            NuMultiParameter::CheckSwitches(list, 1);
        }
        // Every protection size in the list divides 2048, so the steps add up to exactly one host
        // block: size 32 gives 64 calls, size 1 gives 2048. A size that does not divide it would
        // process more samples than the counters below assume.
        for (int32_t done = 0; done < kHostBlock; done += protection)
            NuMultiParameter::ProcessSubBlocks(list, 1, protection);
        ++blocks;
    }
    state.counters["target calls per block"] =
        benchmark::Counter(static_cast<double>(plugin.Calls()) / static_cast<double>(blocks > 0 ? blocks : 1));
    // kIsRate divides by the elapsed time, so this reads as samples per second, unlike the counter
    // above.
    state.counters["samples"] = benchmark::Counter(static_cast<double>(blocks) * kHostBlock,
                                                   benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SwitchRamp)
    ->ArgsProduct({{2048, 256, 32, 8, 1}, {1, 8, 32}})
    ->ArgNames({"protection", "entries"})
    ->MinTime(0.05);

// A pass-through product with float parameters "Level 1" .. that counts
// the calls the adapter makes of it.
class CountingProduct : public NuPlainStateProduct {
public:
    // The template argument makes the dispatcher work with a CountingProduct; the static_cast in
    // AdapterInstance::Product() depends on it.
    static int64_t Interface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
        return NuDispatchTestProduct<CountingProduct>(object, operation, arguments);
    }
    // Counts calls and not samples: a host block handed over in 64 pieces adds 64. The base class
    // still does the pass-through.
    void Process(NuPluginBlockRecord* record, float** inputs, float** outputs, int32_t sampleCount) override {
        ++processCalls;
        NuPlainStateProduct::Process(record, inputs, outputs, sampleCount);
    }
    void OnParameterChanged(int32_t index) override {
        ++parameterCalls;
        NuPlainStateProduct::OnParameterChanged(index);
    }
    // Both counters run on from construction, set-up included, so a reader has to take
    // differences.
    int64_t processCalls = 0;
    int64_t parameterCalls = 0;
};

constexpr int32_t kProductParameters = 32;
constexpr int32_t kHostBlock = 2048;
const NuEdition kFullEdition{10, false, true, true};

// One full-edition adapter instance, stereo at 48 kHz, whose first
// multiparameter drives `entries` product parameters.
struct AdapterInstance {
    // parameterCount is static and shared by all instances, so it is set before Initialize, and
    // two instances living side by side need the same number. The rate, channel counts and
    // sub-block size are set before InitProcessing. If a target can't be found, multi ends as
    // null, which the benchmark checks before it uses the instance.
    AdapterInstance(int32_t entries, int32_t protection, bool ramp) : adapter(kFullEdition) {
        NuPlainStateProduct::parameterCount = kProductParameters;
        adapter.Initialize(NuString("MultiParameterBench"), NuString("Korvell"), &CountingProduct::Interface,
                           NuAudioEffectPluginToAudioPluginAdapter::EditorSize{800, 560});
        adapter.SetMaxLFOBlockSize(protection);
        adapter.SetSampleRate(48000.0);
        adapter.SetChannelCounts(2, 2);
        adapter.InitProcessing();
        multi = adapter.GetMultiParameter(0);
        for (int32_t k = 0; k < entries && multi != nullptr; ++k) {
            // The identifiers count from 1: entry 0 looks up "Level 1", entry 31 "Level 32".
            // Looking them up avoids assuming where the adapter places the product's parameters
            // among its own.
            const int32_t target =
                adapter.FindParameterByID(NuString("Level ") + NuString::FromInteger(k % kProductParameters + 1));
            if (target < 0) {
                multi = nullptr;
                break;
            }
            if (k > 0)
                multi->AddEntry();
            NuMultiParameterEntry& e = multi->GetEntry(k);
            e.enabled = true;
            e.parameterIndex = target;
            e.rangeMode = kRangeInterval;
            e.value = 0.0;
            e.maxValue = 1.0;
        }
        if (multi != nullptr) {
            // The mode is chosen before the value is set, so that the value is taken in that mode.
            // The plain instance has the same entries but holds a constant 0.5, which leaves the
            // ramp as the difference between the two.
            multi->SetMode(ramp ? kMultiParameterSwitch : kMultiParameterNormal);
            multi->SetSwitchTime(NuMultiParameter::kMaxSwitchTime);
            multi->SetValue(ramp ? 1.0 : 0.5);
        }
        for (int32_t c = 0; c < 2; ++c) {
            in[c].resize(kHostBlock);
            out[c].assign(kHostBlock, 0.0f);
            // The second channel's sine advances 0.02 radians a sample against 0.01 for the first,
            // so the channels differ.
            for (int32_t i = 0; i < kHostBlock; ++i)
                in[c][static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(0.01 * i * (c + 1)));
        }
    }

    CountingProduct* Product() const { return static_cast<CountingProduct*>(adapter.GetProduct()); }

    // One host block; answers its time in seconds.
    double Block() {
        // The arrays have room for the most positions a plug-in can have; those beyond the two
        // channels stay null.
        float* inPointers[NuAudioPlugin::kMaxPositions] = {};
        float* outPointers[NuAudioPlugin::kMaxPositions] = {};
        for (int32_t c = 0; c < 2; ++c) {
            inPointers[c] = in[c].data();
            outPointers[c] = out[c].data();
        }
        // Only the adapter call lies between the two clock readings; the pointer set-up stays
        // outside.
        const auto start = std::chrono::steady_clock::now();
        adapter.ProcessHostBuffers(inPointers, outPointers, kHostBlock, true);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(out[0].data());
        return std::chrono::duration<double>(stop - start).count();
    }

    // Declared before the adapter, so the folder is made first and removed last. multi only points
    // into the adapter and must not be used after it.
    NuScratchFolder scratch;
    NuAudioEffectPluginToAudioPluginAdapter adapter;
    NuMultiParameter* multi = nullptr;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

// Each iteration: one host block of the ramping instance (the reported
// time) and the same block of an instance without a ramp.
void BM_AdapterSwitchRamp(benchmark::State& state) {
    const int32_t protection = static_cast<int32_t>(state.range(0));
    const int32_t entries = static_cast<int32_t>(state.range(1));
    AdapterInstance ramp(entries, protection, true);
    AdapterInstance plain(entries, protection, false);
    // Must precede the first Block, as the code below dereferences multi and the product without
    // further checks.
    if (ramp.multi == nullptr || plain.multi == nullptr || ramp.Product() == nullptr) {
        state.SkipWithError("no product parameters to target");
        return;
    }
    // Settle both: the first blocks start the ramp and apply the plain value.
    ramp.Block();
    plain.Block();
    // Read after the settling blocks, so calls made by set-up and by the first block are left out
    // of the averages.
    const int64_t processBefore = ramp.Product()->processCalls;
    const int64_t parametersBefore = ramp.Product()->parameterCalls;
    const int64_t plainProcessBefore = plain.Product()->processCalls;
    const int64_t plainParametersBefore = plain.Product()->parameterCalls;
    // Matches the 1.0 the constructor gave the ramping instance, so the first turn goes to 0.
    double on = 1.0;
    double rampSeconds = 0.0;
    double plainSeconds = 0.0;
    int64_t blocks = 0;
    int64_t idleBlocks = 0;
    for (auto _ : state) {
        const double held = ramp.Block();
        rampSeconds += held;
        // Only the ramping block becomes the iteration's time. The plain block runs in the same
        // iteration, so both meet much the same machine load, but its time goes only to the
        // counters.
        state.SetIterationTime(held);
        plainSeconds += plain.Block();
        ++blocks;
        // Turn round at either end so the ramp always runs.
        if (!ramp.adapter.IsRampRunning()) {
            // Looked at after the block, so this counts blocks that end with no ramp running, the
            // one in which a ramp finishes among them. The new value takes effect from the next
            // block.
            ++idleBlocks;
            on = 1.0 - on;
            ramp.multi->SetValue(on);
        }
    }
    const double n = static_cast<double>(blocks > 0 ? blocks : 1);
    state.counters["product_process_calls_per_block"] =
        static_cast<double>(ramp.Product()->processCalls - processBefore) / n;
    state.counters["product_parameter_calls_per_block"] =
        static_cast<double>(ramp.Product()->parameterCalls - parametersBefore) / n;
    state.counters["plain_process_calls_per_block"] =
        static_cast<double>(plain.Product()->processCalls - plainProcessBefore) / n;
    state.counters["plain_parameter_calls_per_block"] =
        static_cast<double>(plain.Product()->parameterCalls - plainParametersBefore) / n;
    // Seconds to microseconds per block: 0.002 s over 10 blocks gives 200.
    state.counters["ramp_us_per_block"] = rampSeconds * 1e6 / n;
    state.counters["plain_us_per_block"] = plainSeconds * 1e6 / n;
    state.counters["ramp_to_plain_ratio"] = plainSeconds > 0.0 ? rampSeconds / plainSeconds : 0.0;
    state.counters["blocks_without_ramp"] = static_cast<double>(idleBlocks);
}

// UseManualTime makes the library use the times given to SetIterationTime; without it the plain
// block would be timed too.
BENCHMARK(BM_AdapterSwitchRamp)
    ->ArgsProduct({{2048, 256, 32, 8, 1}, {1, 8, 32}})
    ->ArgNames({"protection", "entries"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.05);

}  // namespace
