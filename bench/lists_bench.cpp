// Lists, menus and trees on the headless window system under the built-in
// style: the layout of long variable-height lists (with the number of
// content measurements it takes) beside the same lists at a fixed height,
// the sizing of long menus, paging through long trees, and repaints of a
// shown list, menu and tree that must allocate nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/counting_allocator.h"
#include "core/content_data.h"
#include "core/event_processor.h"
#include "core/file_system.h"
#include "core/module.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/scroll_bar.h"
#include "ui/draw/drawer.h"
#include "ui/lists/list_box.h"
#include "ui/lists/menu.h"
#include "ui/lists/tree_control.h"
#include "ui/style/textured_style.h"
#include "ui/input/system_event.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

// Both size queries of every CountedMarkup add to this one counter, clones included.
// ListBoxActualise zeroes it after the window is open and scrolled, so measuring done during
// set-up stays out of the reported figure.
int64_t gMeasurements = 0;

// A markup content that counts how often it is measured for a width.
class CountedMarkup : public NuContentObject {
public:
    explicit CountedMarkup(const NuContentDataRef& inner) : inner_(inner) {}
    // The clone wraps the same inner content and counts into the same global, so a row stays
    // counted even when its content is cloned.
    NuContentObject* Clone() const override { return new CountedMarkup(inner_); }
    void Paint(const NuContentDataRef&, NuDrawer& drawer, const NuRect& rect) override {
        inner_->Paint(inner_, drawer, rect);
    }
    void GetNaturalSize(const NuContentDataRef&, NuDrawer& drawer, int32_t& w, int32_t& h) override {
        ++gMeasurements;
        drawer.MeasureContent(*inner_, inner_, w, h);
    }
    int32_t GetHeightForWidth(const NuContentDataRef&, NuDrawer& drawer, int32_t width, int32_t* used) override {
        ++gMeasurements;
        return inner_->GetHeightForWidth(inner_, drawer, width, used);
    }

private:
    NuContentDataRef inner_;
};

// Two contents are nested: the inner one holds the markup text, the outer one a CountedMarkup
// around it. A size query put to the row therefore passes the counter before it reaches the
// markup.
NuContentDataRef MarkupRow(int32_t i) {
    NuContentDataRef inner = NuContentDataRef::Create();
    inner.MakeUnique().SetSTMLText(
        NuString::FromNarrow(("<b>Preset " + std::to_string(i) + "</b> <i>of the long list</i>").c_str()));
    NuContentDataRef outer = NuContentDataRef::Create();
    outer.MakeUnique().SetCustomObject(new CountedMarkup(inner), true);
    return outer;
}

// A shown 400 x 300 root window under the built-in style holding one
// control as its client.
class Shown {
public:
    // The body runs after module_ and windows_ are built, so both singletons point at finished
    // objects. They are set before the root is made, and Open is left to the caller because the
    // menu benchmarks need only this environment.
    Shown() {
        NuSetModuleInstance(&module_);
        NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu"));
        NuSetWindows(&windows_);
        root = std::make_unique<NuStyledRoot>("bench.lists", 1.0);
    }
    // Tear-down order matters. root is declared before module_ and windows_, so plain member
    // destruction would destroy it last, after both. The explicit reset destroys it while the two
    // singletons are still set, and they are cleared before the objects behind them go.
    ~Shown() {
        // A benchmark that never called Open may leave the root without a native window, so there
        // is nothing to hide.
        if (root != nullptr && root->HasNativeWindow())
            root->Hide();
        System().Drain();
        root.reset();
        NuSetWindows(nullptr);
        NuSetModuleInstance(nullptr);
    }
    // The client is attached before the window is created, and the flags are set before Open. The
    // final drain finishes its work here, ahead of the caller's timed loop.
    void Open(NuControl* client) {
        root->SetClientControl(client);
        NuWindow::Create(*root, nullptr, NuString("bench.lists"), 0, 0, 0, 400, 300);
        root->SetWindowSizeSet(true);
        root->GetFlags().adaptSize = false;
        root->GetFlags().autoSaveState = false;
        root->Open();
        System().Drain();
    }
    // The cast is unchecked and holds only because windows_ is initialised with a
    // NuWindowSystemHeadless; change the two together.
    NuWindowSystemHeadless& System() { return *static_cast<NuWindowSystemHeadless*>(windows_.GetWindowSystem()); }

    std::unique_ptr<NuStyledRoot> root;

private:
    NuWindowsModule module_;
    NuWindows windows_{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
};

// The first benchmark argument is the number of items, the second the number of columns. An item
// height of 0 selects variable heights, where rows have to be measured; otherwise the list keeps
// its default height.
void ListBoxActualise(benchmark::State& state, bool variable) {
    Shown shown;
    auto* list = new NuListBox(shown.root.get(), NuString("list"));
    auto* items = new NuListBox::ItemList();
    for (int32_t i = 0; i < state.range(0); ++i)
        items->Add(new NuListBoxItem(MarkupRow(i)));
    list->SetItems(items);
    list->SetColumnCount(int32_t(state.range(1)));
    if (variable)
        list->SetItemHeight(0);
    shown.Open(list);
    // Half-way down, so the view is neither at the start nor at the end.
    list->SetFirstVisible(int32_t(state.range(0) / 2));
    gMeasurements = 0;
    int64_t passes = 0;
    for (auto _ : state) {
        list->Actualise();
        ++passes;
    }
    // The average per pass: 600 measurements over 200 passes give 3. The fallback divisor of 1
    // avoids dividing by zero when the loop never ran.
    state.counters["measurements"] = double(gMeasurements) / double(passes > 0 ? passes : 1);
}

void BM_ListBoxActualise(benchmark::State& state) { ListBoxActualise(state, true); }
// The same column counts run at 1000 and 10000 items, so a cost that grows with the list's length
// shows up between the pairs.
BENCHMARK(BM_ListBoxActualise)->Args({1000, 1})->Args({1000, 3})->Args({10000, 1})->Args({10000, 3})
    ->Unit(benchmark::kMicrosecond);

void BM_ListBoxActualiseFixedHeight(benchmark::State& state) { ListBoxActualise(state, false); }
BENCHMARK(BM_ListBoxActualiseFixedHeight)->Args({1000, 1})->Args({1000, 3})->Args({10000, 1})->Args({10000, 3})
    ->Unit(benchmark::kMicrosecond);

// Sizing and layout of a menu of icon rows.
void BM_MenuShow(benchmark::State& state) {
    Shown shown;
    // The menu is given a bare pointer to the style, so the style is declared first and thereby
    // destroyed after the menu.
    std::unique_ptr<NuTexturedStyle> style = NuMakeBuiltInStyle(1.0);
    NuMenu menu(nullptr, NuString("menu"));
    menu.SetStyle(style.get());
    for (int32_t i = 0; i < state.range(0); ++i)
        menu.AddItem(NuMenuItem::NuMenuItemWithIcon(NuString::FromNarrow(("Command " + std::to_string(i)).c_str()),
                                                    i % 40, i));
    for (auto _ : state) {
        menu.SizeToItems();
        menu.Layout();
    }
    state.counters["columns"] = menu.GetColumnCount();
}
BENCHMARK(BM_MenuShow)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// Item i goes under folder i / 10, so item 25 lands in "Folder 2". The test at i = 0 creates a
// folder before the first item is appended; a count of 60 makes 6 folders, and a count of 0 leaves
// just the root item.
NuTreeControl* MakeTree(NuControl* parent, int32_t count) {
    auto* tree = new NuTreeControl(parent, NuString("tree"));
    NuTreeControlItem* top = tree->CreateRootItem();
    // Groups of ten under open folders.
    NuTreeControlItem* folder = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (i % 10 == 0) {
            folder = new NuTreeControlItem();
            folder->content.MakeUnique().SetText(NuString::FromNarrow(("Folder " + std::to_string(i / 10)).c_str()));
            top->AppendChild(folder);
        }
        auto* item = new NuTreeControlItem();
        item->content.MakeUnique().SetText(NuString::FromNarrow(("Item " + std::to_string(i)).c_str()));
        folder->AppendChild(item);
    }
    return tree;
}

NuSystemEvent Key(int32_t key) {
    NuSystemEvent event;
    event.kind = NuSystemEvent::KeyDown;
    event.key = key;
    return event;
}

// Page Down, End, the wheel and a scroll-bar drag over open items.
void BM_TreePaging(benchmark::State& state) {
    Shown shown;
    NuTreeControl* tree = MakeTree(shown.root.get(), int32_t(state.range(0)));
    shown.Open(tree);
    NuSystemEvent wheel;
    wheel.kind = NuSystemEvent::MouseWheel;
    wheel.value = -120;
    for (auto _ : state) {
        tree->ProcessEvent(Key(36));
        tree->ProcessEvent(Key(34));
        tree->ProcessEvent(Key(35));
        tree->ProcessEvent(wheel);
        NuScrollBar* bar = tree->GetScrollBar();
        // The drag visits one to four eighths of the maximum: with a maximum of 800 the positions
        // are 100, 200, 300 and 400.
        for (int32_t step = 1; step <= 4; ++step)
            bar->SetPosition(bar->GetMaximum() * step / 8, true);
        // Events queued by the steps above are run inside the iteration, so their cost is timed
        // and they do not pile up from one iteration to the next.
        NuGetEventProcessor().ExecuteEvents();
    }
    state.counters["rows"] = tree->GetTotalRows();
}
BENCHMARK(BM_TreePaging)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Whole repaints after the first: the back buffers exist, nothing is
// allocated.
void Repaints(benchmark::State& state, NuWindowSystemHeadless& system, NuWindow& window) {
    const NuRect all{0, 0, window.GetEffectiveWidth(), window.GetEffectiveHeight()};
    system.PaintWindow(window, all);
    system.PaintWindow(window, all);
    // A count of zero means something only if the allocator is really being counted, so this check
    // comes before the loop. Clear follows it, which keeps anything counted by the check out of
    // the total.
    if (!gAllocationCount.Works()) {
        state.SkipWithError("the counting allocator sees no allocation");
        return;
    }
    gAllocationCount.Clear();
    for (auto _ : state) {
        // Counting covers the paint alone, so allocations by the benchmark library between
        // iterations are not blamed on it.
        gAllocationCount.Start();
        system.PaintWindow(window, all);
        gAllocationCount.Stop();
    }
    state.counters["allocations"] = double(gAllocationCount.Get());
    // The count is a total over all iterations, so a single allocation in any one of them fails
    // the run.
    if (gAllocationCount.Get() != 0)
        state.SkipWithError("a later repaint allocated memory");
}

void BM_RepaintShownList(benchmark::State& state) {
    Shown shown;
    auto* list = new NuListBox(shown.root.get(), NuString("list"));
    auto* items = new NuListBox::ItemList();
    for (int32_t i = 0; i < 40; ++i)
        items->Add(new NuListBoxItem(NuContentData::CreateFromString(
            NuString::FromNarrow(("Preset " + std::to_string(i)).c_str()), 24)));
    list->SetItems(items);
    list->GetOptions().itemchecks = true;
    list->SetColumnCount(2);
    shown.Open(list);
    Repaints(state, shown.System(), *shown.root);
}
BENCHMARK(BM_RepaintShownList)->Unit(benchmark::kMicrosecond);

void BM_RepaintShownMenu(benchmark::State& state) {
    Shown shown;
    std::unique_ptr<NuTexturedStyle> style = NuMakeBuiltInStyle(1.0);
    NuMenu menu(nullptr, NuString("menu"));
    menu.SetStyle(style.get());
    for (int32_t i = 0; i < 12; ++i)
        menu.AddItem(NuMenuItem::NuMenuItemWithIcon(NuString::FromNarrow(("Command " + std::to_string(i)).c_str()),
                                                    i, i));
    menu.AddSeparator();
    auto* sub = new NuMenu(nullptr, NuString("sub"));
    sub->AddItem(NuMenuItem::NuMenuItemWithIcon(NuString("Inside"), -1, 99));
    // Items are numbered from 0, so the submenu hangs on "Command 2", the third row.
    menu.GetItem(2)->SetSubMenu(sub, true);
    menu.Show(nullptr);
    shown.System().Drain();
    // The menu is painted as a window of its own; the root is never opened here.
    Repaints(state, shown.System(), menu);
    menu.Hide();
}
BENCHMARK(BM_RepaintShownMenu)->Unit(benchmark::kMicrosecond);

void BM_RepaintShownTree(benchmark::State& state) {
    Shown shown;
    NuTreeControl* tree = MakeTree(shown.root.get(), 60);
    tree->SetOption(NuTreeControl::kItemChecks, true);
    shown.Open(tree);
    Repaints(state, shown.System(), *shown.root);
}
BENCHMARK(BM_RepaintShownTree)->Unit(benchmark::kMicrosecond);

}  // namespace
