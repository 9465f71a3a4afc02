// The wrapper's whole host state: a save and a load through Store of an
// instance whose eight slots each hold a large product state. The wrapper
// holds the first lock for the whole call, so each iteration's time is the
// audio thread's silence. Beside it a plain deflate and inflate of the same
// document text, with the ratio of the two.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/zlib_reference.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "tests/core/scratch_folder.h"
#include "tests/effect/plain_state_product.h"

namespace {

constexpr int32_t kParameters = 512;

struct LargeInstance {
    LargeInstance() {
        NuPlainStateProduct::parameterCount = kParameters;
        static const NuEdition edition{10, true, true, true};
        plugin = std::make_unique<NuKorvellAudioEffectPlugin>(edition);
        plugin->Initialize(NuString("TonalignLinearPhase"), NuString("Korvell"), &NuPlainStateProduct::Interface,
                           NuAudioEffectPluginToAudioPluginAdapter::EditorSize{800, 560});
        // Every slot different: the state carries eight full trees.
        for (int32_t slot = 0; slot < NuKorvellAudioEffectPlugin::kSlotCount; ++slot) {
            plugin->SelectSlot(slot);
            for (int32_t i = 0; i < kParameters; ++i)
                plugin->SetParameter(i, (slot * 31 + i) % 97 / 97.0, true);
        }
        plugin->SelectSlot(0);
    }
    NuScratchFolder scratch;
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin;
};

// Time per iteration of the lock-holding Store call only.
void BM_WrapperStateSave(benchmark::State& state) {
    LargeInstance instance;
    for (auto _ : state) {
        NuXMLItem root{NuString("settings")};
        NuStoreContext context(true, &root);
        instance.plugin->Store(context);
        benchmark::DoNotOptimize(root.GetSubItemCount());
    }
    state.counters["text_bytes"] = static_cast<double>(NuDocumentText(*instance.plugin).size());
}
BENCHMARK(BM_WrapperStateSave)->Unit(benchmark::kMicrosecond);

void BM_WrapperStateLoad(benchmark::State& state) {
    LargeInstance instance;
    NuXMLItem saved{NuString("settings")};
    NuStoreContext save(true, &saved);
    instance.plugin->Store(save);
    for (auto _ : state) {
        NuXMLItem root(saved);
        NuStoreContext context(false, &root);
        const auto start = std::chrono::steady_clock::now();
        instance.plugin->Store(context);
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}
BENCHMARK(BM_WrapperStateLoad)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WrapperStatePlainDeflateAndInflate(benchmark::State& state) {
    LargeInstance instance;
    NuMeasureZlibReference(state, *instance.plugin, "compression_ratio");
}
BENCHMARK(BM_WrapperStatePlainDeflateAndInflate)->Unit(benchmark::kMicrosecond);

// Both in one run: the lock-held save and load against deflate and inflate
// of the same text; the counter gives their ratio.
void BM_WrapperStateLockVersusZlib(benchmark::State& state) {
    LargeInstance instance;
    NuZlibReference reference(NuDocumentText(*instance.plugin));
    double lockSeconds = 0.0;
    double zlibSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        NuXMLItem root{NuString("settings")};
        NuStoreContext save(true, &root);
        instance.plugin->Store(save);
        NuStoreContext load(false, &root);
        instance.plugin->Store(load);
        auto stop = std::chrono::steady_clock::now();
        const double held = std::chrono::duration<double>(stop - start).count();
        lockSeconds += held;
        state.SetIterationTime(held);

        start = std::chrono::steady_clock::now();
        reference.RoundTrip();
        benchmark::DoNotOptimize(reference.GetUnpacked());
        stop = std::chrono::steady_clock::now();
        zlibSeconds += std::chrono::duration<double>(stop - start).count();
    }
    state.counters["lock_to_zlib_ratio"] = zlibSeconds > 0.0 ? lockSeconds / zlibSeconds : 0.0;
}
BENCHMARK(BM_WrapperStateLockVersusZlib)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
