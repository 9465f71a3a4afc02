// The preset window under the built-in style on the headless window
// system: opening it on 1,000 named presets in 20 folders (read, pack
// check, build, first refresh) and refreshing a folder of 1,000 presets,
// each beside parsing the same file alone. The ratio table at the end is
// the window's cost over the parse; the refresh's goal is at most 20 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/median_reporter.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/module.h"
#include "core/string.h"
#include "io/xml_item.h"
#include "presets/preset_manager.h"
#include "tests/ui/presets/named_preset_type.h"
#include "ui/presets/preset_window.h"
#include "ui/style/textured_style.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

using Window = NuPresetWindowT<NuNamedPresetType>;

constexpr int kPresets = 1000;
constexpr int kFolders = 20;

// A plain preset body like a plug-in setting, named as users name them.
void AddPreset(NuXMLItem& folder, int i) {
    NuXMLItem* preset = folder.AddSubItem(NuString("preset"));
    preset->SetAttribute(NuString("name"), NuString::FromNarrow(("Warm vocal chain " + std::to_string(i)).c_str()));
    for (int p = 0; p < 24; ++p)
        preset->SetAttribute(NuString::FromNarrow(("p" + std::to_string(p)).c_str()),
                             NuString::FromDouble((i * 31 + p * 7) % 1000 / 1000.0, 6));
}

// The headless windows under the built-in style, a scratch data root and
// the two stored collections: "BenchOpen" (20 folders of 50) and
// "BenchFolder" (one folder of 1,000).
struct Setup {
    Setup() {
        root = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp), NuString("nu-preset-window-bench"));
        NuFile::CreatePath(root);
        NuFileSystem::SetApplicationDataRoot(root);
        NuSetModuleInstance(&module);
        // The built-in style package, as the product loads it.
        NuLoadGlobalResources();
        style = std::make_unique<NuTexturedStyle>();
        NuXMLItem configuration(NuString("StyleConfiguration"));
        style->LoadConfiguration(configuration);
        style->Initialize(nullptr);
        windows = std::make_unique<NuWindows>(nullptr, new NuStyle(), new NuWindowSystemHeadless());
        open.SetCategory(NuString("BenchOpen"));
        open.SetOwner(&edited);
        folder.SetCategory(NuString("BenchFolder"));
        folder.SetOwner(&edited);
        Store(open, kFolders);
        Store(folder, 1);
    }
    ~Setup() {
        windows.reset();
        NuSetModuleInstance(nullptr);
        NuFileSystem::SetApplicationDataRoot(NuString());
        NuFile::ForEachFile(root, &NuFile::DeleteEntry, nullptr, false);
    }
    static void Store(NuPresetManagerT<NuNamedPresetType>& manager, int folders) {
        NuXMLItem collection(manager.GetCategory() + NuString("presetspresets"));
        for (int f = 0; f < folders; ++f) {
            NuXMLItem* directory = collection.AddSubItem(NuString("Directory"));
            directory->SetAttribute(NuString("Name"), NuString::FromNarrow(("Folder " + std::to_string(f)).c_str()));
            for (int p = 0; p < kPresets / folders; ++p)
                AddPreset(*directory, f * (kPresets / folders) + p);
        }
        // Stored packed, as a window leaves it: opening then only checks.
        NuPresetManagerBase::CompressPresetItems(collection);
        const NuString path = manager.GetPresetFilePath();
        NuFile::CreatePath(NuFile::ExtractDirectory(path));
        NuPresetManagerBase::WriteCollection(path, collection);
    }
    std::unique_ptr<Window> Build(NuPresetManagerT<NuNamedPresetType>& manager) {
        auto window = std::make_unique<Window>(manager, nullptr);
        window->SetStyle(style.get());
        window->SetSize(600, 420);
        window->Layout();
        return window;
    }

    NuString root;
    NuWindowsModule module;
    std::unique_ptr<NuTexturedStyle> style;
    std::unique_ptr<NuWindows> windows;
    NuNamedPresetType edited;
    NuPresetManagerT<NuNamedPresetType> open;
    NuPresetManagerT<NuNamedPresetType> folder;
};

Setup& GetSetup() {
    static Setup setup;
    return setup;
}

void Parse(NuPresetManagerT<NuNamedPresetType>& manager, benchmark::State& state) {
    const NuString path = manager.GetPresetFilePath();
    for (auto _ : state) {
        NuXMLItem collection;
        NuPresetManagerBase::ReadCollection(path, collection);
        benchmark::DoNotOptimize(collection.GetSubItemCount());
    }
}

void BM_OpenWindow(benchmark::State& state) {
    Setup& setup = GetSetup();
    for (auto _ : state) {
        std::unique_ptr<Window> window = setup.Build(setup.open);
        benchmark::DoNotOptimize(window->GetPresetList()->GetCount());
    }
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);

void BM_OpenWindow_parse(benchmark::State& state) { Parse(GetSetup().open, state); }
BENCHMARK(BM_OpenWindow_parse)->Unit(benchmark::kMillisecond);

void BM_ActualiseFolder(benchmark::State& state) {
    Setup& setup = GetSetup();
    std::unique_ptr<Window> window = setup.Build(setup.folder);
    window->GetFolderTree()->SetSelectedItem(window->GetRootFolder()->children[0], false);
    window->Actualise();
    if (window->GetPresetList()->GetCount() != kPresets)
        state.SkipWithError("the folder does not list its 1,000 presets");
    for (auto _ : state) {
        window->Actualise();
        benchmark::DoNotOptimize(window->GetPresetList()->GetCount());
    }
}
BENCHMARK(BM_ActualiseFolder)->Unit(benchmark::kMillisecond);

void BM_ActualiseFolder_parse(benchmark::State& state) { Parse(GetSetup().folder, state); }
BENCHMARK(BM_ActualiseFolder_parse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    NuMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nWindow time over parsing the same file alone\n");
    for (const char* name : {"BM_OpenWindow", "BM_ActualiseFolder"}) {
        const double window = reporter.Median(name), parse = reporter.Median(std::string(name) + "_parse");
        if (window > 0 && parse > 0)
            std::printf("%-22s %8.2f\n", name, window / parse);
    }
    // In the benchmarks' unit, milliseconds.
    const double actualise = reporter.Median("BM_ActualiseFolder");
    if (actualise > 0)
        std::printf("Refreshing a folder of 1,000 presets: %.2f ms (goal at most 20 ms: %s)\n", actualise,
                    actualise <= 20.0 ? "met" : "not met");
    benchmark::Shutdown();
    return 0;
}
