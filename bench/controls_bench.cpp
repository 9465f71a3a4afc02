// Control base costs: a nested GUI-lock hold (every getter, setter and paint
// takes one inside the operation that called it) beside a recursive mutex,
// the layout of a 200-control window, first and later layouts, and one
// invalidated control repainted beside the whole window, allocating nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>

#include "bench/counting_allocator.h"
#include "core/erw_lock.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// Inside an outer write hold, as a setter called from a change runs.
void NestedHolds(benchmark::State& state, uint32_t mode) {
    NuWindow window(nullptr, NuString("lock"));
    NuWindow::Create(window, nullptr, NuString("lock"), 0, 0, 0, 10, 10);
    NuSyncLocker outer(&window.GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    for (auto _ : state) {
        NuSyncLocker inner(&window.GetGUILock(), mode, kNuWaitForever);
        benchmark::ClobberMemory();
    }
}

void BM_GuiLockNestedRead(benchmark::State& state) { NestedHolds(state, NuERWLock::kRead); }
BENCHMARK(BM_GuiLockNestedRead);

void BM_GuiLockNestedWrite(benchmark::State& state) { NestedHolds(state, NuERWLock::kWrite); }
BENCHMARK(BM_GuiLockNestedWrite);

void BM_RecursiveMutexNested(benchmark::State& state) {
    std::recursive_mutex mutex;
    std::lock_guard<std::recursive_mutex> outer(mutex);
    for (auto _ : state) {
        std::lock_guard<std::recursive_mutex> inner(mutex);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RecursiveMutexNested);

class BenchStyle : public NuStyle {
public:
    int32_t GetMetric(NuStdMetric metric) override { return metric == NuStdMetric::DefLayoutSpace ? 4 : 0; }
};

// A window of a 10-column grid of 199 fixed controls (200 with the window).
struct Scene {
    Scene() {
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("controls"), 0, 0, 0, 800, 600);
        root.GetFlags().autoSaveState = false;
        root.GetFlags().moveToScreenCenter = false;
        auto* grid = new NuLayoutGrid(&root, 10, 0);
        for (int i = 0; i < 199; ++i) {
            auto* control = new NuControl(&root);
            control->SetSize(40 + i % 9, 18 + i % 3);
            control->SetMinimalSize(40 + i % 9, 18 + i % 3);
            control->SetLayoutRatio(i % 2, 0);
            grid->AddControl(control);
        }
    }
    ~Scene() {
        root.DestroyChildren(0);
        NuSetWindows(nullptr);
    }
    NuWindows windows{nullptr, new BenchStyle(), new NuWindowSystemHeadless()};
    NuWindow root;
};

void BM_LayoutWindowFirst(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        scene->root.LayoutWindow();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutWindowFirst)->Unit(benchmark::kMillisecond);

void BM_LayoutWindowRelayout(benchmark::State& state) {
    Scene scene;
    scene.root.LayoutWindow();
    for (auto _ : state)
        scene.root.LayoutWindow();
}
BENCHMARK(BM_LayoutWindowRelayout)->Unit(benchmark::kMillisecond);

// The grid window laid out and shown, its back buffers made by a first
// paint.
struct ShownScene : Scene {
    ShownScene() {
        root.Open();
        System().Drain();
        root.Invalidate();
        System().Update(root);
        System().Drain();
    }
    ~ShownScene() {
        root.Hide();
        System().Drain();
    }
    NuWindowSystemHeadless& System() { return *static_cast<NuWindowSystemHeadless*>(windows.GetWindowSystem()); }
};

// The request, then the paint of what it asked for, as the paint message
// runs it; the posted message is dropped so the queue stays as it was.
void InvalidateAndPaint(benchmark::State& state, bool whole) {
    ShownScene scene;
    NuControl& target = whole ? static_cast<NuControl&>(scene.root) : *scene.root.GetChild(12);
    if (!CountingAllocatorWorks()) {
        state.SkipWithError("the counting allocator sees no allocation");
        return;
    }
    int64_t requests = 0;
    for (auto _ : state) {
        gCounting.store(true);
        const int32_t before = target.GetInvalidateCount();
        target.Invalidate();
        requests += target.GetInvalidateCount() - before;
        scene.System().Update(scene.root);
        scene.System().Drain();
        gCounting.store(false);
    }
    state.counters["allocations"] = double(gAllocations.load());
    state.counters["requests"] = double(requests);
    if (gAllocations.load() != 0)
        state.SkipWithError("a steady-state repaint allocated memory");
    if (requests != int64_t(state.iterations()))
        state.SkipWithError("a request after a paint did not reach the window system");
}

void BM_InvalidatedControlRepaint(benchmark::State& state) { InvalidateAndPaint(state, false); }
BENCHMARK(BM_InvalidatedControlRepaint)->Unit(benchmark::kMicrosecond);

void BM_InvalidatedWindowRepaint(benchmark::State& state) { InvalidateAndPaint(state, true); }
BENCHMARK(BM_InvalidatedWindowRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
