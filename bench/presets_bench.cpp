/*
 * Times the preset manager on generated collections of presets. The first call of GetFiles writes
 * three XML files below a temporary data root, and the benchmarks read them back, either directly
 * through Parse or through a BenchManager. Benchmarks that change a tree parse it again in each
 * iteration, so their time includes that parse and is read beside a parse-only partner. The
 * manager benchmarks call GetFiles first because the stored collection has to exist before they
 * load from it.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "core/content_data.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/string.h"
#include "io/xml_item.h"
#include "presets/preset_base.h"
#include "presets/preset_manager.h"
#include "presets/preset_manager_base.h"
#include "ui/presets/preset_bar.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"

// The engine's cost beyond the XML parse, on a collection of 5000 presets
// in 50 folders: each benchmark runs beside one that only parses the same
// file; their ratio is the engine's share.

namespace {

constexpr int kFolders = 50;
constexpr int kPerFolder = 100;

// Plays the edited object at next to no cost: a load just adds up the attribute count, so the
// measured time is that of the manager and not of applying a preset.
class BenchEdited : public NuPresetBase {
public:
    bool GetPresetContent(NuXMLItem&, NuContentData&, NuControl*) override { return true; }
    bool SaveToPreset(NuXMLItem&, int32_t, NuControl*, bool) override { return true; }
    bool LoadFromPreset(NuXMLItem& element, NuControl*) override {
        loaded += element.GetAttributeCount();
        return true;
    }
    int64_t loaded = 0;
};

// A plain preset body like a plug-in setting: parameters and a few groups.
NuXMLItem* AddPreset(NuXMLItem& folder, const std::string& name, int seed) {
    NuXMLItem* preset = folder.AddSubItem(NuString("preset"));
    preset->SetAttribute(NuString("name"), NuString::FromNarrow(name.c_str()));
    // Values run from 0 to 0.999 and depend on the seed and p alone, so each run writes the same
    // data. Seed 2499 with p = 3 gives (77469 + 21) % 1000 = 490, that is 0.49.
    for (int p = 0; p < 24; ++p)
        preset->SetAttribute(NuString::FromNarrow(("p" + std::to_string(p)).c_str()),
                             NuString::FromDouble((seed * 31 + p * 7) % 1000 / 1000.0, 6));
    for (int g = 0; g < 4; ++g) {
        NuXMLItem* group = preset->AddSubItem(NuString("Group"));
        group->SetAttribute(NuString("id"), NuString::FromInteger(g));
        for (int b = 0; b < 5; ++b)
            group->AddSubItem(NuString("Band"))->SetAttribute(NuString("gain"), NuString::FromInteger(seed % 13 + b));
    }
    return preset;
}

// Numbers run on across the folders, so no two presets share a name: folder 3, preset 7 is number
// 307 in both its name and its seed.
NuXMLItem MakeCollection(const std::string& prefix) {
    NuXMLItem root(NuString("Benchpresets"));
    for (int f = 0; f < kFolders; ++f) {
        NuXMLItem* folder = root.AddSubItem(NuString("Directory"));
        folder->SetAttribute(NuString("Name"), NuString::FromNarrow(("Folder " + std::to_string(f)).c_str()));
        for (int p = 0; p < kPerFolder; ++p)
            AddPreset(*folder, prefix + std::to_string(f * kPerFolder + p), f * kPerFolder + p);
    }
    return root;
}

struct Files {
    NuString compressed;  // the collection as stored
    NuString plain;       // the same before the compression pass
    NuString other;       // a second collection, half of its names shared

    NuString root;

    Files() {
        root = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp), NuString("nu-presets-bench"));
        NuFile::CreatePath(root);
        NuFileSystem::SetApplicationDataRoot(root);
        const NuString data = NuFile::GetSystemPath(kNuPathUserData);
        NuFile::CreatePath(data);
        NuXMLItem collection = MakeCollection("Preset ");
        plain = NuFile::CombinePath(data, NuString("plain.xml"));
        // Written before CompressPresetItems, which changes the tree in place; afterwards the
        // unpacked form would be gone.
        NuPresetManagerBase::WriteCollection(plain, collection);
        NuPresetManagerBase::CompressPresetItems(collection);
        // BenchManager passes no path, only the category "Bench", so this file name has to stay in
        // step with that category.
        compressed = NuFile::CombinePath(data, NuString("Benchpresets.xml"));
        NuPresetManagerBase::WriteCollection(compressed, collection);
        // Same seeds as the first collection, so the bodies agree and only names differ. Even
        // numbers are renamed: "Preset 102" becomes "Other 102" while "Preset 103" stays, which
        // leaves 2,500 names in common.
        NuXMLItem second = MakeCollection("Preset ");
        for (int f = 0; f < kFolders; ++f) {
            NuXMLItem* folder = second.GetSubItemAt(f);
            for (int p = 0; p < kPerFolder; p += 2)
                folder->GetSubItemAt(p)->SetAttribute(NuString("name"),
                                                      NuString::FromNarrow(("Other " + std::to_string(f * kPerFolder + p)).c_str()));
        }
        NuPresetManagerBase::CompressPresetItems(second);
        other = NuFile::CombinePath(data, NuString("other.xml"));
        NuPresetManagerBase::WriteCollection(other, second);
    }
    ~Files() {
        NuFileSystem::SetApplicationDataRoot(NuString());
        NuFile::ForEachFile(root, &NuFile::DeleteEntry, nullptr, false);
    }
};

const Files& GetFiles() {
    // Built on the first call and kept until the process ends, so the files are written once, and
    // outside the timed loops because the benchmarks call this before their own loop.
    static Files files;
    return files;
}

// The manager of the stored collection over an edited object.
struct BenchManager {
    BenchManager() {
        manager.SetCategory(NuString("Bench"));
        manager.SetOwner(&edited);
    }
    // Declared before the manager, which is given its address through SetOwner, so it is destroyed
    // after the manager.
    BenchEdited edited;
    NuPresetManagerT<BenchEdited> manager;
};

void Parse(const NuString& path, NuXMLItem& root) { NuPresetManagerBase::ReadCollection(path, root); }

}  // namespace

static void BM_ParseStoredCollection(benchmark::State& state) {
    const Files& files = GetFiles();
    for (auto _ : state) {
        NuXMLItem root;
        Parse(files.compressed, root);
        benchmark::DoNotOptimize(root.GetSubItemCount());
    }
}
BENCHMARK(BM_ParseStoredCollection)->Unit(benchmark::kMillisecond);

static void BM_LoadAdjacentPreset(benchmark::State& state) {
    GetFiles();
    BenchManager bench;
    NuPresetManagerT<BenchEdited>& manager = bench.manager;
    // Halfway through the collection: counted as MakeCollection numbers them, 2499 is the last
    // preset of folder 24 and 2500 the first of folder 25.
    manager.SetCurrentPresetIndex(2499);
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.LoadAdjacentPreset(nullptr, 1));
}
BENCHMARK(BM_LoadAdjacentPreset)->Unit(benchmark::kMillisecond);

// A click on a preset bar's next button as the caption delivers it, beside
// BM_ParseStoredCollection: the bar's whole cost over the parse.
static void BM_NextPresetClick(benchmark::State& state) {
    GetFiles();
    BenchManager bench;
    NuPresetManagerT<BenchEdited>& manager = bench.manager;
    manager.SetCurrentPresetIndex(2499);
    NuControl control;
    manager.CreatePresetBar(&control, true, false);
    NuCaptionButton* next = nullptr;
    // The bar's buttons are reached through the control's state objects; the one wanted is known
    // by its id, which has to match the id the bar gives it.
    for (int32_t i = 0; i < control.GetStateObjectCount(); ++i)
        if (auto* button = dynamic_cast<NuCaptionButton*>(control.GetStateObject(i)))
            if (button->GetID() == NuString("presetnext"))
                next = button;
    NuOnItemParams<NuCaptionButton*> click;
    click.sender = &control;
    click.item = next;
    for (auto _ : state)
        next->click.CallWith(click);
    state.counters["index"] = manager.GetCurrentPresetIndex();
}
BENCHMARK(BM_NextPresetClick)->Unit(benchmark::kMillisecond);

static void BM_LoadRandomPreset(benchmark::State& state) {
    GetFiles();
    BenchManager bench;
    NuPresetManagerT<BenchEdited>& manager = bench.manager;
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.LoadRandomPreset());
}
BENCHMARK(BM_LoadRandomPreset)->Unit(benchmark::kMillisecond);

static void BM_ParsePlainCollection(benchmark::State& state) {
    const Files& files = GetFiles();
    for (auto _ : state) {
        NuXMLItem root;
        Parse(files.plain, root);
        benchmark::DoNotOptimize(root.GetSubItemCount());
    }
}
BENCHMARK(BM_ParsePlainCollection)->Unit(benchmark::kMillisecond);

static void BM_ParsePlainAndCompressPresetItems(benchmark::State& state) {
    const Files& files = GetFiles();
    for (auto _ : state) {
        // The pass packs the tree in place, so a second run on the same tree would find it already
        // packed; hence the parse in each iteration. BM_ParsePlainCollection gives the part to
        // subtract.
        NuXMLItem root;
        Parse(files.plain, root);
        benchmark::DoNotOptimize(NuPresetManagerBase::CompressPresetItems(root));
    }
}
BENCHMARK(BM_ParsePlainAndCompressPresetItems)->Unit(benchmark::kMillisecond);

static void BM_ParseTwoCollections(benchmark::State& state) {
    const Files& files = GetFiles();
    for (auto _ : state) {
        NuXMLItem target;
        NuXMLItem source;
        Parse(files.compressed, target);
        Parse(files.other, source);
        benchmark::DoNotOptimize(target.GetSubItemCount() + source.GetSubItemCount());
    }
}
BENCHMARK(BM_ParseTwoCollections)->Unit(benchmark::kMillisecond);

static void BM_ParseTwoAndMergePresetItems(benchmark::State& state) {
    const Files& files = GetFiles();
    for (auto _ : state) {
        // Merging changes the target, so both trees are read anew each time. Half of the source's
        // names, the odd numbers, already exist in the target.
        NuXMLItem target;
        NuXMLItem source;
        Parse(files.compressed, target);
        Parse(files.other, source);
        benchmark::DoNotOptimize(NuPresetManagerBase::MergePresetItems(target, source, 1));
    }
}
BENCHMARK(BM_ParseTwoAndMergePresetItems)->Unit(benchmark::kMillisecond);
