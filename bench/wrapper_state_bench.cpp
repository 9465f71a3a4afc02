// The wrapper's whole host state: a save and a load through Store of a
// full-edition instance whose eight slots each hold a large tree (product
// parameters, four multiparameters of 32 entries with 32 banks, 64 MIDI
// records). The wrapper holds the first lock for the whole call, so each
// call's time is the audio thread's silence. Beside it a plain deflate and
// inflate of the same document text, with the ratios.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/zlib_reference.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "midi/midi_controllers.h"
#include "midi/multi_parameter.h"
#include "tests/core/scratch_folder.h"
#include "tests/effect/plain_state_product.h"

namespace {

constexpr int32_t kParameters = 512;
constexpr int32_t kMultiParameters = 4;
constexpr int32_t kEntries = 32;
constexpr int32_t kBanks = NuMultiParameter::kMaxBankCount;

// A full-edition wrapper whose eight slots each hold a different large
// tree: every product parameter, four multiparameters of 32 entries with 32
// bank values each, and all 32 controller and 32 note-controller records.
struct LargeInstance {
    LargeInstance() {
        NuPlainStateProduct::parameterCount = kParameters;
        static const NuEdition edition{10, true, true, true};
        plugin = std::make_unique<NuKorvellAudioEffectPlugin>(edition);
        plugin->Initialize(NuString("TonalignLinearPhase"), NuString("Korvell"), &NuPlainStateProduct::Interface,
                           NuAudioEffectPluginToAudioPluginAdapter::EditorSize{800, 560});
        for (int32_t slot = 0; slot < NuKorvellAudioEffectPlugin::kSlotCount; ++slot) {
            plugin->SelectSlot(slot);
            for (int32_t i = 0; i < kParameters; ++i)
                plugin->SetParameter(i, (slot * 31 + i) % 97 / 97.0, true);
            FillMultiParameters(slot);
            FillMIDIRecords(slot);
        }
        plugin->SelectSlot(0);
    }

    void FillMultiParameters(int32_t slot) {
        for (int32_t m = 0; m < kMultiParameters; ++m) {
            NuMultiParameter& multi = *plugin->GetMultiParameter(m);
            multi.SetMode(kMultiParameterBanks);
            multi.SetBankCount(kBanks);
            multi.SetValue((slot + m) % 8 / 8.0);
            while (multi.GetEntryCount() < kEntries)
                multi.AddEntry();
            for (int32_t k = 0; k < kEntries; ++k) {
                NuMultiParameterEntry& entry = multi.GetEntry(k);
                const int32_t target = (m * kEntries + k + slot) % kParameters;
                entry.enabled = true;
                entry.parameterIndex = target;
                entry.parameterName = plugin->GetParameterName(target);
                entry.value = (k + slot) % 11 / 11.0;
                entry.maxValue = 1.0 - (k + m) % 7 / 14.0;
                for (int32_t b = 0; b < kBanks; ++b)
                    entry.banks[b] = static_cast<float>((slot * 7 + m * 5 + k * 3 + b) % 101 / 101.0);
            }
        }
    }

    void FillMIDIRecords(int32_t slot) {
        NuMIDIControllers& midi = plugin->GetMIDIControllers();
        midi.SetControllersEnabled(true);
        midi.SetNoteControllersEnabled(true);
        for (int32_t r = 0; r < NuMIDIControllers::kRecordCount; ++r) {
            const int32_t target = (r * 5 + slot) % kParameters;
            NuControllerRecord& controller = midi.GetController(r);
            controller.parameterIndex.store(target);
            controller.parameterName = plugin->GetParameterID(target);
            controller.value.store((r + slot) % 9 / 9.0);
            controller.maxValue.store(1.0 - r % 5 / 10.0);
            controller.channel.store(r % 17);
            controller.controller.store(2 + r);
            controller.enabled.store(true);

            const int32_t noteTarget = (r * 7 + slot + 1) % kParameters;
            NuNoteControllerRecord& note = midi.GetNoteController(r);
            note.parameterIndex.store(noteTarget);
            note.parameterName = plugin->GetParameterID(noteTarget);
            note.value.store((r + slot) % 13 / 13.0);
            note.maxValue.store(1.0 - r % 3 / 6.0);
            note.mode.store(r % 2 == 0 ? kNoteControllerLogarithmic : kNoteControllerLinear);
            note.channel.store(r % 17);
            note.note.store(36 + r);
            note.enabled.store(true);
        }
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

// All in one run on the same bytes: the time the save and the load each
// hold the first lock, beside a plain deflate and inflate of the document
// text; the counters give the per-call times and their ratios.
void BM_WrapperStateLockVersusZlib(benchmark::State& state) {
    LargeInstance instance;
    NuZlibReference reference(NuDocumentText(*instance.plugin));
    double saveSeconds = 0.0;
    double loadSeconds = 0.0;
    double deflateSeconds = 0.0;
    double inflateSeconds = 0.0;
    uLongf packedSize = 0;
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        NuXMLItem root{NuString("settings")};
        NuStoreContext save(true, &root);
        auto start = std::chrono::steady_clock::now();
        instance.plugin->Store(save);
        const double saved = since(start);

        NuStoreContext load(false, &root);
        start = std::chrono::steady_clock::now();
        instance.plugin->Store(load);
        const double loaded = since(start);
        saveSeconds += saved;
        loadSeconds += loaded;
        state.SetIterationTime(saved + loaded);

        start = std::chrono::steady_clock::now();
        packedSize = reference.Deflate();
        deflateSeconds += since(start);
        start = std::chrono::steady_clock::now();
        reference.Inflate();
        inflateSeconds += since(start);
        benchmark::DoNotOptimize(reference.GetUnpacked());
    }
    const double n = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    const auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    state.counters["save_lock_us"] = saveSeconds * 1e6 / n;
    state.counters["load_lock_us"] = loadSeconds * 1e6 / n;
    state.counters["deflate_us"] = deflateSeconds * 1e6 / n;
    state.counters["inflate_us"] = inflateSeconds * 1e6 / n;
    state.counters["save_to_deflate_ratio"] = ratio(saveSeconds, deflateSeconds);
    state.counters["load_to_inflate_ratio"] = ratio(loadSeconds, inflateSeconds);
    state.counters["lock_to_zlib_ratio"] = ratio(saveSeconds + loadSeconds, deflateSeconds + inflateSeconds);
    state.counters["text_bytes"] = static_cast<double>(reference.GetText().size());
    state.counters["compression_ratio"] = reference.GetRatio(packedSize);
}
BENCHMARK(BM_WrapperStateLockVersusZlib)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
