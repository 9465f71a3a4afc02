// The multiparameter editor's UpdateContents, which rebuilds the entry
// list and one value button per entry in each of the 32 bank columns:
// 32 entries over 32 banks, and the longest list of 1024 entries. The
// editor stands on the headless window system over a full-edition wrapper
// of a plain product with 32 parameters; the entries cycle through them.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/file_system.h"
#include "core/module.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "effect/multi_parameter_editor.h"
#include "midi/multi_parameter_lock.h"
#include "plugin/edition.h"
#include "tests/core/scratch_folder.h"
#include "tests/effect/plain_state_product.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

constexpr int32_t kProductParameters = 32;

class EditorBench {
public:
    // The module and the window system are installed globally before the plug-in and editor are
    // built, and the data root points to the scratch folder so that the run keeps out of the
    // user's own data. The product's parameter count is static and has to be set before
    // Initialize.
    EditorBench(int32_t entries, int32_t banks) {
        NuSetModuleInstance(&module_);
        NuSetWindows(&windows_);
        NuFileSystem::SetApplicationDataRoot(scratch_.GetPath());
        NuPlainStateProduct::parameterCount = kProductParameters;
        plugin_ = std::make_unique<NuKorvellAudioEffectPlugin>(edition_);
        plugin_->Initialize(NuString("TonalignLinearPhase"), NuString("Korvell"),
                            &NuDispatchTestProduct<NuPlainStateProduct>,
                            NuKorvellAudioEffectPlugin::GetEditionEditorSize(true));
        NuMultiParameter& multi = *plugin_->GetMultiParameter(0);
        {
            // Held for all changes to the list and released before the editor is built.
            NuMultiParameterLockGuard guard;
            multi.SetMode(kMultiParameterBanks);
            multi.SetBankCount(banks);
            for (int32_t k = 0; k < entries; ++k) {
                // The first entry exists already, so AddEntry runs entries - 1 times.
                NuMultiParameterEntry& entry = k == 0 ? multi.GetFirstEntry() : *multi.AddEntry();
                entry.enabled = true;
                // With 1024 entries each of the 32 parameters is used 32 times.
                entry.parameterIndex = k % kProductParameters;
                // Spreads the values evenly from 0 and stays below 1: four banks hold 0, 0.25, 0.5
                // and 0.75.
                for (int32_t b = 0; b < banks; ++b)
                    entry.banks[b] = static_cast<float>(b) / static_cast<float>(banks);
            }
        }
        editor_ = std::make_unique<NuAudioEffectPluginToAudioPluginAdapter::MultiParameterEditor>(0, multi, *plugin_);
    }
    // The editor refers to the plug-in and its multiparameter, so it goes first. The global
    // pointers are cleared only after both are gone, and while windows_ and module_, which they
    // point to, are still alive.
    ~EditorBench() {
        editor_.reset();
        plugin_.reset();
        NuSetWindows(nullptr);
        NuSetModuleInstance(nullptr);
    }
    NuAudioEffectPluginToAudioPluginAdapter::MultiParameterEditor& Editor() { return *editor_; }

private:
    // The first member, and so the last destroyed: the folder outlasts everything that may have
    // files in it.
    NuScratchFolder scratch_;
    NuWindowsModule module_;
    NuWindows windows_{nullptr, nullptr, new NuWindowSystemHeadless()};
    NuEdition edition_{10, false, true, true};
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin_;
    std::unique_ptr<NuAudioEffectPluginToAudioPluginAdapter::MultiParameterEditor> editor_;
};

// The bench is built once, outside the timed loop, so each iteration rebuilds the contents of an
// editor that already stands.
void BM_UpdateContents(benchmark::State& state) {
    EditorBench bench(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    for (auto _ : state)
        bench.Editor().UpdateContents();
    // Counts columns, not banks in use: the run with 4 banks reports as many buttons per entry as
    // the one with 32, so 1024 entries make 32768.
    state.counters["value buttons"] =
        double(state.range(0)) * NuAudioEffectPluginToAudioPluginAdapter::MultiParameterEditor::kBankColumns;
}

}  // namespace

BENCHMARK(BM_UpdateContents)->Args({32, 32})->Args({1024, 4})->ArgNames({"entries", "banks"})
    ->Unit(benchmark::kMillisecond);
