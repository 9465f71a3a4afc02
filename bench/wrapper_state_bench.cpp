// The wrapper's whole host state: a save and a load through Store of a
// full-edition instance whose eight slots each hold a large tree (product
// parameters, four multiparameters of 32 entries with 32 banks, 64 MIDI
// records). Beside each call's whole time, the longest time the first lock
// (the one the audio thread only tries) was held during it, as a thread
// that keeps trying that lock sees it: the audio thread's silence. Beside
// them a plain deflate and inflate of the same document text.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench/zlib_reference.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "midi/midi_controllers.h"
#include "midi/multi_parameter.h"
#include "plugin/host_state.h"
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

// Keeps trying a lock as the audio thread does and records the longest
// stretch it found the lock taken, from the first refusal to the next
// success.
class LockWatch {
public:
    explicit LockWatch(NuPluginLock& lock) : lock_(lock), thread_([this]() { Watch(); }) {}
    ~LockWatch() {
        stop_ = true;
        thread_.join();
    }
    // The longest hold since the last call; waits until the watcher has
    // seen the lock free after the measured call.
    double TakeLongestSeconds() {
        const int64_t seen = rounds_.load();
        while (rounds_.load() < seen + 2)
            std::this_thread::yield();
        return longest_.exchange(0.0);
    }

private:
    void Watch() {
        using Clock = std::chrono::steady_clock;
        bool busy = false;
        Clock::time_point since;
        while (!stop_) {
            const Clock::time_point now = Clock::now();
            if (lock_.Lock(0) == 0) {
                lock_.Unlock();
                if (busy) {
                    const double held = std::chrono::duration<double>(now - since).count();
                    double longest = longest_.load();
                    while (held > longest && !longest_.compare_exchange_weak(longest, held)) {
                    }
                    busy = false;
                }
                ++rounds_;
            } else if (!busy) {
                busy = true;
                since = now;
            }
        }
    }

    NuPluginLock& lock_;
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> rounds_{0};
    std::atomic<double> longest_{0.0};
    std::thread thread_;
};

// Time per iteration of the Store call only.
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

// All in one run on the same bytes: per call the whole Store time and the
// longest hold of the first lock in it (save and load), and the host state's
// own save and load (with compression) the same way, beside a plain deflate
// and inflate of the document text.
void BM_WrapperStateLockVersusZlib(benchmark::State& state) {
    LargeInstance instance;
    NuZlibReference reference(NuDocumentText(*instance.plugin));
    LockWatch watch(instance.plugin->GetProcessingLock());
    double saveSeconds = 0.0, loadSeconds = 0.0;
    double saveHeld = 0.0, loadHeld = 0.0, saveHeldWorst = 0.0, loadHeldWorst = 0.0;
    double hostSaveHeldWorst = 0.0, hostLoadHeldWorst = 0.0, hostSaveSeconds = 0.0, hostLoadSeconds = 0.0;
    double deflateSeconds = 0.0;
    double inflateSeconds = 0.0;
    uLongf packedSize = 0;
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        NuXMLItem root{NuString("settings")};
        NuStoreContext save(true, &root);
        watch.TakeLongestSeconds();
        auto start = std::chrono::steady_clock::now();
        instance.plugin->Store(save);
        const double saved = since(start);
        const double savedHeld = watch.TakeLongestSeconds();

        NuStoreContext load(false, &root);
        start = std::chrono::steady_clock::now();
        instance.plugin->Store(load);
        const double loaded = since(start);
        const double loadedHeld = watch.TakeLongestSeconds();
        saveSeconds += saved;
        loadSeconds += loaded;
        saveHeld += savedHeld;
        loadHeld += loadedHeld;
        saveHeldWorst = std::max(saveHeldWorst, savedHeld);
        loadHeldWorst = std::max(loadHeldWorst, loadedHeld);
        state.SetIterationTime(saved + loaded);

        start = std::chrono::steady_clock::now();
        NuMemoryBlockRef block = NuHostState::Save(*instance.plugin);
        hostSaveSeconds += since(start);
        hostSaveHeldWorst = std::max(hostSaveHeldWorst, watch.TakeLongestSeconds());
        start = std::chrono::steady_clock::now();
        NuHostState::Load(*instance.plugin, block->GetData(), block->GetSize());
        hostLoadSeconds += since(start);
        hostLoadHeldWorst = std::max(hostLoadHeldWorst, watch.TakeLongestSeconds());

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
    state.counters["save_us"] = saveSeconds * 1e6 / n;
    state.counters["load_us"] = loadSeconds * 1e6 / n;
    state.counters["save_lock_us"] = saveHeld * 1e6 / n;
    state.counters["load_lock_us"] = loadHeld * 1e6 / n;
    state.counters["save_lock_max_us"] = saveHeldWorst * 1e6;
    state.counters["load_lock_max_us"] = loadHeldWorst * 1e6;
    state.counters["host_save_us"] = hostSaveSeconds * 1e6 / n;
    state.counters["host_load_us"] = hostLoadSeconds * 1e6 / n;
    state.counters["host_save_lock_max_us"] = hostSaveHeldWorst * 1e6;
    state.counters["host_load_lock_max_us"] = hostLoadHeldWorst * 1e6;
    state.counters["deflate_us"] = deflateSeconds * 1e6 / n;
    state.counters["inflate_us"] = inflateSeconds * 1e6 / n;
    state.counters["save_to_deflate_ratio"] = ratio(saveSeconds, deflateSeconds);
    state.counters["load_to_inflate_ratio"] = ratio(loadSeconds, inflateSeconds);
    state.counters["text_bytes"] = static_cast<double>(reference.GetText().size());
    state.counters["compression_ratio"] = reference.GetRatio(packedSize);
}
BENCHMARK(BM_WrapperStateLockVersusZlib)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
