// LayoutWindow of a 300-control window of bands, grids and a corner, and
// the layouts' own passes over it (every control's layouts measured minimal
// and current, then arranged, parents first), beside a bare recursive walk
// over the same tree. A counting allocator checks that measuring and
// arranging allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ui/window/control.h"
#include "ui/window/layout.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

#include "bench/counting_allocator.h"

namespace {

class BenchStyle : public NuStyle {
public:
    int32_t GetMetric(NuStdMetric metric) override { return metric == NuStdMetric::DefLayoutSpace ? 4 : 0; }
    int32_t AddFrameSize(NuControl*, bool, int32_t value) override { return value + 2; }
    int32_t RemoveFrameSize(NuControl*, bool, int32_t value) override { return value - 2; }
};

class Leaf : public NuControl {
public:
    Leaf(NuControl* parent, int32_t width, int32_t height, int32_t ratioX, int32_t ratioY) : NuControl(parent) {
        SetSize(width, height);
        SetMinimalSize(width, height);
        SetLayoutRatio(ratioX, ratioY);
    }
    uint8_t GetStretchDirections() override { return 3; }
};

// A window of a tool bar (top), a side panel (left), a status row (bottom),
// a frame with two scroll bars (corner) and panels of grids in the middle.
struct Scene {
    Scene() : windows(nullptr, new BenchStyle(), new NuWindowSystemHeadless()) {
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("layouts"), 0, 0, 0, 1200, 900);
        root.SetSize(1200, 900);
        auto* toolbar = new NuLayoutTop(&root);
        for (int i = 0; i < 20; ++i)
            toolbar->AddControl(new Leaf(&root, 24 + i % 3, 24, i == 19 ? 1 : 0, 0));
        auto* side = new NuLayoutLeft(&root);
        for (int i = 0; i < 30; ++i)
            side->AddControl(new Leaf(&root, 160, 18, 1, i % 5 == 0 ? 1 : 0));
        auto* status = new NuLayoutBottom(&root);
        for (int i = 0; i < 17; ++i)
            status->AddControl(new Leaf(&root, 60 + i, 16, i % 2, 0));
        auto* frame = new NuLayoutCorner(&root);
        frame->rightEdge.AddControl(new Leaf(&root, 16, 40, 0, 1));
        frame->bottomEdge.AddControl(new Leaf(&root, 40, 16, 1, 0));
        auto* pages = new NuLayoutVertical(&root);
        for (int p = 0; p < 5; ++p) {
            auto* panel = new Leaf(&root, 10, 10, 1, 1);
            pages->AddControl(panel);
            auto* heading = new NuLayoutTop(panel);
            heading->AddControl(new Leaf(panel, 100, 20, 1, 0));
            auto* grid = new NuLayoutGrid(panel, 4, 0);
            grid->SetColumnGroupCount(2);
            for (int i = 0; i < 44; ++i) {
                auto* cell = new Leaf(panel, 40 + i % 7, 18, i % 2, 0);
                grid->AddControl(cell);
                if (i % 11 == 10)
                    grid->SetColumnSpan(cell, 2, true);
            }
        }
    }
    ~Scene() {
        root.DestroyChildren(0);
        NuSetWindows(nullptr);
    }

    NuWindows windows;
    NuWindow root;
};

int32_t CountControls(const NuControl& control) {
    int32_t count = 1;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        count += CountControls(*control.GetChild(i));
    return count;
}

void Passes(NuControl& control) {
    NuLayout::Accumulators minimal;
    NuLayout::Accumulators current;
    NuRect area{0, 0, control.GetWidth() - 1, control.GetHeight() - 1};
    for (int32_t i = 0; i < control.GetLayoutCount(); ++i) {
        NuLayout* layout = control.GetLayoutAt(i);
        layout->MeasureMinimal(&control, minimal);
        layout->MeasureCurrent(&control, current);
        area = layout->Arrange(&control, area);
    }
    benchmark::DoNotOptimize(minimal);
    benchmark::DoNotOptimize(current);
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        Passes(*control.GetChild(i));
}

int64_t Walk(const NuControl& control) {
    int64_t sum = control.GetWidth() + control.GetLayoutCount();
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        sum += Walk(*control.GetChild(i));
    return sum;
}

// The window's own layout: both size passes over the tree and the
// arrangement, as a resize runs them.
void LayoutWindow(NuWindow& window) { window.LayoutWindow(); }

void Measure(benchmark::State& state, void (*pass)(NuWindow&)) {
    Scene scene;
    pass(scene.root);
    // The counter must see an allocation, or a zero below would prove nothing.
    gAllocationCount.Clear();
    gAllocationCount.Start();
    auto probe = std::make_unique<int>(1);
    benchmark::DoNotOptimize(probe.get());
    gAllocationCount.Stop();
    if (gAllocationCount.Get() == 0) {
        state.SkipWithError("the counting allocator sees no allocation");
        return;
    }
    gAllocationCount.Clear();
    for (auto _ : state) {
        gAllocationCount.Start();
        pass(scene.root);
        gAllocationCount.Stop();
    }
    const int64_t allocations = gAllocationCount.Get();
    state.counters["controls"] = CountControls(scene.root);
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0)
        state.SkipWithError("measuring and arranging allocated memory");
}
void PassesOf(NuWindow& window) { Passes(window); }

void BM_LayoutWindow(benchmark::State& state) { Measure(state, LayoutWindow); }
BENCHMARK(BM_LayoutWindow);

// The layouts' own passes alone, without the window's size passes.
void BM_LayoutPasses(benchmark::State& state) { Measure(state, PassesOf); }
BENCHMARK(BM_LayoutPasses);

void BM_BareWalk(benchmark::State& state) {
    Scene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(Walk(scene.root));
    state.counters["controls"] = CountControls(scene.root);
}
BENCHMARK(BM_BareWalk);

}  // namespace
