// The file browser's two costs that grow with a folder: opening a folder of
// many sub-folders in the directory tree (each child's icon and settings
// file read) beside the bare listing of the same folder, and ordering a
// large file list beside the two-way bubble sort it replaced.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "core/file.h"
#include "core/file_finder.h"
#include "core/locale.h"
#include "io/file_stream.h"
#include "tests/core/scratch_folder.h"
#include "ui/files/file_list_box.h"
#include "ui/lists/directory_tree_item.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// A folder of count sub-folders, every tenth with a settings file and a
// sub-folder of its own.
class FolderOfFolders {
public:
    // With a count of 2000 this makes folder0 to folder1999, and 200 of them (folder0, folder10,
    // folder20 and so on) get the inner folder and the settings file.
    explicit FolderOfFolders(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            NuString name("folder");
            name += NuString::FromInteger(i);
            const NuString path = NuFile::CombinePath(scratch.GetPath(), name);
            NuFile::CreateFolder(path);
            if (i % 10 == 0) {
                NuFile::CreateFolder(NuFile::CombinePath(path, NuString("inner")));
                static const char kSettings[] = "<settings font=\"bold\"/>";
                NuStdFileStream file;
                file.Open(NuFile::CombinePath(path, NuString(".dirsettings")),
                          NuStdFileStream::kWrite | NuStdFileStream::kCreate);
                // The size less one leaves out the terminating zero, so 23 bytes of text are
                // written.
                file.Write(kSettings, static_cast<int32_t>(sizeof kSettings - 1));
            }
        }
    }
    NuScratchFolder scratch;
};

void BM_DirectoryTreeOpen(benchmark::State& state) {
    // The folders are made before the loop, so creating them is not timed.
    FolderOfFolders folder(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        // A new root each pass, so that EnsureListed has to list the folder again instead of
        // finding its children already there. Building and destroying the tree is therefore part
        // of the measured time.
        NuDirectoryTreeDynamic root(folder.scratch.GetPath(), false, true);
        root.EnsureListed();
        benchmark::DoNotOptimize(root.children.GetCount());
    }
}
BENCHMARK(BM_DirectoryTreeOpen)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_DirectoryTreeBareListing(benchmark::State& state) {
    FolderOfFolders folder(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        // The finder is also made anew each pass, over the same kind of folder as the tree
        // benchmark, so the difference between the two is the tree's own work.
        NuFileFinder finder(folder.scratch.GetPath(), true, false);
        NuFileFinder::Entry entry;
        int32_t count = 0;
        while (finder.FindNext(entry))
            count += entry.isFolder ? 1 : 0;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_DirectoryTreeBareListing)->Arg(2000)->Unit(benchmark::kMillisecond);

constexpr int32_t kEntries = 10000;

// Strict order for the bubble sort: files come before folders, then names compare without regard
// to case. Equal entries give false both ways round, so they are not swapped and a pass over
// sorted entries ends the sort.
bool Before(const NuFileListBoxItem* a, const NuFileListBoxItem* b) {
    if (a->folder != b->folder)
        return !a->folder;
    return NuGlobalLocale.CompareNoCase(a->displayText, 0, b->displayText, 0, INT32_MAX) < 0;
}

// The fixed seed gives both sort benchmarks the same names in the same order. Numbers are drawn
// from 0 to 99999 and can repeat, so equal names may occur. The caller must delete the items.
std::vector<NuFileListBoxItem*> ShuffledEntries() {
    std::vector<NuFileListBoxItem*> entries;
    std::mt19937 random(7);
    for (int32_t i = 0; i < kEntries; ++i) {
        auto* item = new NuFileListBoxItem();
        item->name = NuString("Take ");
        item->name += NuString::FromInteger(static_cast<int32_t>(random() % 100000));
        item->name += ".wav";
        item->displayText = item->name;
        entries.push_back(item);
    }
    return entries;
}

void BM_SortEntries(benchmark::State& state) {
    NuWindows windows(nullptr, new NuStyle(), new NuWindowSystemHeadless());
    NuSetWindows(&windows);
    {
        // The inner block ends the list's life before the global windows pointer is cleared.
        NuFileListBox list(nullptr, NuString("files"), false, false);
        const std::vector<NuFileListBoxItem*> entries = ShuffledEntries();
        for (auto _ : state) {
            // Refilling the list is untimed. Each pass puts the items back in their shuffled
            // order, since otherwise later passes would sort a list already in order.
            state.PauseTiming();
            list.GetItems()->DeleteAll(true);
            for (NuFileListBoxItem* item : entries)
                list.GetItems()->Add(item);
            state.ResumeTiming();
            list.SortEntries();
        }
        // The list lets go of the items before they are deleted through the vector.
        list.GetItems()->DeleteAll(true);
        for (NuFileListBoxItem* item : entries)
            delete item;
    }
    NuSetWindows(nullptr);
}
BENCHMARK(BM_SortEntries)->Unit(benchmark::kMillisecond);

// The two-way bubble sort the list used to run: passes up and down until a
// pass swaps nothing.
void BM_SortEntriesBubble(benchmark::State& state) {
    const std::vector<NuFileListBoxItem*> entries = ShuffledEntries();
    std::vector<NuFileListBoxItem*> work;
    for (auto _ : state) {
        state.PauseTiming();
        // Copies pointers, not items, so entries keeps its shuffled order for the next pass and
        // for the deletion at the end.
        work = entries;
        state.ResumeTiming();
        int32_t low = 0;
        int32_t high = static_cast<int32_t>(work.size()) - 1;
        bool swapped = true;
        // The unsorted part is low to high. The upward pass carries its last entry to high and the
        // downward pass its first to low, so each end then moves in by one. For 3, 1, 2 the upward
        // pass gives 1, 2, 3, the downward pass swaps nothing, and low meets high at 1.
        while (swapped && low < high) {
            swapped = false;
            for (int32_t i = low; i < high; ++i)
                if (Before(work[i + 1], work[i])) {
                    std::swap(work[i], work[i + 1]);
                    swapped = true;
                }
            --high;
            for (int32_t i = high; i > low; --i)
                if (Before(work[i], work[i - 1])) {
                    std::swap(work[i], work[i - 1]);
                    swapped = true;
                }
            ++low;
        }
        benchmark::DoNotOptimize(work.data());
    }
    for (NuFileListBoxItem* item : entries)
        delete item;
}
// One iteration, because the work grows with the square of the count: 10000 entries can take up to
// 49,995,000 comparisons.
BENCHMARK(BM_SortEntriesBubble)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
