// One host block whose automation changes all 224 parameters of a signal
// generator with harmonics, delivered on the processing thread, beside a
// block that changes as many product parameters. The generator's writes pay
// the product's mutex and the notification each, and the block one rebuild
// of the wave table; the counters give the cost per write.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "audio/signal_generator.h"
#include "plugin/audio_plugin.h"
#include "plugin/parameters/parameter_leaves.h"
#include "plugin/parameters/parameter_signal_generator.h"
#include "plugin/product_protocol.h"

namespace {

// Block writes indices 0 to 223, so both kinds of rig must give the host this many parameters for
// the two results to be comparable.
constexpr int32_t kParameters = 224;
constexpr int32_t kBlock = 64;

class QuietProduct : public NuAudioEffectPlugin {
public:
    // Empty, so the product's own reaction to a change adds no work to the measured writes.
    void OnParameterChanged(int32_t) override {}
};

struct Rig {
    explicit Rig(bool generatorParameters) {
        // The product locks through the host's state lock, so its writes and the host contend for
        // one mutex, not two.
        product.SetLockPointer(&host.GetStateLock());
        if (generatorParameters) {
            using Common = ParameterSignalGeneratorCommon;
            Add(new ParameterSignalGeneratorT<Common>());
            Add(new ParameterSignalGeneratorStepSequencerT<Common>());
            Add(new ParameterSignalGeneratorStepSequencerTypesT<Common>());
            Add(new ParameterSignalGeneratorTransformationsT<Common>());
            Add(new ParameterSignalGeneratorShapeHarmonicsT<Common>());
            Add(new ParameterSignalGeneratorHarmonicsT<Common>());
        } else {
            // The table is filled completely before the second loop takes &table[i]. Merging the
            // loops could leave earlier adapters with dangling pointers if an Append moves the
            // elements.
            NuArray<NuPluginParameterDefinition>& table = product.GetInformation().parameters;
            for (int32_t i = 0; i < kParameters; ++i) {
                NuPluginParameterDefinition d;
                d.flags = NuPluginParameterDefinition::kFlagHostParameter;
                d.kind = NuPluginParameterDefinition::kKindFloat;
                d.name = NuString("P") + NuString::FromInteger(i);
                d.maximum = 1.0;
                table.Append(d);
            }
            for (int32_t i = 0; i < kParameters; ++i) {
                auto* adapter = new ParameterFloatT<ParameterBase>();
                adapter->plugin = &product;
                adapter->definition = &table[i];
                adapter->definitionIndex = static_cast<uint32_t>(i);
                adapter->owner = &host;
                host.AddAutomationAdapter(adapter);
            }
        }
        // Runs after the last adapter has been added, so that the indices cover the whole set.
        host.UpdateParameterIndices();
        host.SetSampleRate(48000.0);
        host.SetChannelCounts(2, 2);
        host.InitProcessing();
        for (int32_t c = 0; c < 2; ++c) {
            in[c].assign(kBlock, 0.0f);
            out[c].assign(kBlock, 0.0f);
            // Taken after assign has sized the vectors. They are not resized later, so the
            // pointers stay valid for every block; positions past the two channels stay null.
            inPointers[c] = in[c].data();
            outPointers[c] = out[c].data();
        }
    }
    // Every adapter added here gets the same generator, so one block's writes all land in a single
    // object.
    void Add(ParameterSpecialMainBase* adapter) {
        adapter->plugin = &product;
        adapter->object = &generator;
        adapter->owner = &host;
        host.AddAutomationAdapter(adapter);
    }
    void Block(double value) {
        {
            // The scope marks the writes as coming from the processing thread and closes before
            // the block is processed.
            ParameterSpecialMainBase::ProcessingThreadScope processing;
            for (int32_t i = 0; i < kParameters; ++i)
                host.SetParameter(i, value);
        }
        host.ProcessHostBuffers(inPointers, outPointers, kBlock, true);
    }

    NuSignalGenerator generator;
    QuietProduct product;
    NuAudioPlugin host;
    std::vector<float> in[2];
    std::vector<float> out[2];
    float* inPointers[NuAudioPlugin::kMaxPositions] = {};
    float* outPointers[NuAudioPlugin::kMaxPositions] = {};
};

void BM_SpecialAutomation(benchmark::State& state) {
    const bool generator = state.range(0) != 0;
    Rig rig(generator);
    int64_t turn = 0;
    for (auto _ : state) {
        // Alternates 0.75, 0.25, 0.75 and so on, so every block brings new values. With a constant
        // value, the blocks after the first would change nothing.
        rig.Block((turn++ & 1) != 0 ? 0.25 : 0.75);
        benchmark::DoNotOptimize(rig.out[0][0]);
    }
    state.SetLabel(generator ? "generator with harmonics" : "product parameters");
    // The inverted rate is seconds per write. For example, 1000 iterations make 224000 writes; in
    // 0.0448 seconds that reports 200 ns.
    state.counters["writes"] = benchmark::Counter(static_cast<double>(state.iterations()) * kParameters,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Argument 0 runs the product parameters, 1 the generator.
BENCHMARK(BM_SpecialAutomation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
