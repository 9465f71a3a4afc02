// Control base costs: a nested GUI-lock hold (every getter, setter and paint
// takes one inside the operation that called it) beside a recursive mutex,
// the layout of a 200-control window, first and later layouts, and one
// invalidated control repainted beside the whole window, allocating nothing,
// and one parameter of a 400-parameter panel refreshed beside the whole panel.
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <vector>

#include "bench/counting_allocator.h"
#include "core/erw_lock.h"
#include "plugin/product_protocol.h"
#include "ui/controls/tracker.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/values/value_number.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/window_procedure.h"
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
    if (!gAllocationCount.Works()) {
        state.SkipWithError("the counting allocator sees no allocation");
        return;
    }
    int64_t requests = 0;
    for (auto _ : state) {
        gAllocationCount.Start();
        const int32_t before = target.GetInvalidateCount();
        target.Invalidate();
        requests += target.GetInvalidateCount() - before;
        scene.System().Update(scene.root);
        scene.System().Drain();
        gAllocationCount.Stop();
    }
    state.counters["allocations"] = double(gAllocationCount.Get());
    state.counters["requests"] = double(requests);
    if (gAllocationCount.Get() != 0)
        state.SkipWithError("a steady-state repaint allocated memory");
    if (requests != int64_t(state.iterations()))
        state.SkipWithError("a request after a paint did not reach the window system");
}

void BM_InvalidatedControlRepaint(benchmark::State& state) { InvalidateAndPaint(state, false); }
BENCHMARK(BM_InvalidatedControlRepaint)->Unit(benchmark::kMicrosecond);

void BM_InvalidatedWindowRepaint(benchmark::State& state) { InvalidateAndPaint(state, true); }
BENCHMARK(BM_InvalidatedWindowRepaint)->Unit(benchmark::kMicrosecond);

// --- Plug-in parameters panel: one parameter refreshed through the panel's
// index map beside a refresh of the whole panel, 400 trackers.
constexpr int32_t kPanelParameters = 400;

struct PanelScene {
    class Host : public NuPluginHost {
    public:
        bool Connect(NuPluginInterfaceFunction) override { return false; }
    };
    static void Build(NuPluginParameters& panel, NuContainer& target, const NuArray<NuPluginParameterRecord*>& records,
                      const NuPluginParameterGroupRecord*, bool) {
        auto* grid = new NuLayoutGrid(&target, 8, 0);
        for (int32_t i = 0; i < records.GetCount(); ++i) {
            auto* tracker =
                new NuTracker(&target, NuString(), new NuValueDouble(NuValue::ValueRef<double>::Bind(records[i]->value),
                                                                     0.0, 1.0), true);
            tracker->SetSize(60, 16);
            grid->AddControl(tracker);
            panel.AddParameterControl(i, tracker);
        }
    }
    PanelScene() {
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("panel"), 0, 0, 0, 800, 1200);
        root.GetFlags().autoSaveState = false;
        root.GetFlags().moveToScreenCenter = false;
        records.resize(kPanelParameters);
        for (NuPluginParameterRecord& record : records) {
            record.kind = 1;
            table.records.Append(&record);
        }
        host.SetParameterTable(&table);
        panel = new NuPluginParameters(&root, NuString("panel"), false, false);
        root.SetClientControl(panel);
        NuPluginParameters::SetGroupBuilder(&Build);
        panel->SetParameters(&host, false);
        NuPluginParameters::SetGroupBuilder(nullptr);
        root.Open();
    }
    ~PanelScene() {
        root.Hide();
        root.DestroyChildren(0);
        NuSetWindows(nullptr);
    }
    std::vector<NuPluginParameterRecord> records;
    NuPluginParameterTable table;
    Host host;
    NuWindows windows{nullptr, new BenchStyle(), new NuWindowSystemHeadless()};
    NuWindow root;
    NuPluginParameters* panel = nullptr;
};

void BM_PanelActualiseParameter(benchmark::State& state) {
    PanelScene scene;
    int32_t index = 0;
    for (auto _ : state) {
        scene.records[index].value = (index % 10) / 10.0;
        scene.panel->ActualiseParameter(index);
        index = (index + 37) % kPanelParameters;
    }
}
BENCHMARK(BM_PanelActualiseParameter)->Unit(benchmark::kMicrosecond);

// Every control actualised and the contents laid out again, as a refresh
// that does not know which parameter changed must do.
void BM_PanelFullRefresh(benchmark::State& state) {
    PanelScene scene;
    for (auto _ : state) {
        for (int32_t i = 0; i < kPanelParameters; ++i)
            scene.panel->FindControl(i)->Actualise();
        scene.panel->RelayoutEditor();
    }
}
BENCHMARK(BM_PanelFullRefresh)->Unit(benchmark::kMicrosecond);

// --- Value input: move events of a relative drag (Ctrl held) delivered
// as window messages to a slider of a panel the group builder made; each
// move steps the value and puts the pointer back.
constexpr int32_t kDragMoves = 1000;

struct DragScene {
    class Host : public NuPluginHost {
    public:
        bool Connect(NuPluginInterfaceFunction) override { return false; }
    };
    DragScene() {
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("panel"), 0, 0, 0, 600, 400);
        root.GetFlags().autoSaveState = false;
        root.GetFlags().moveToScreenCenter = false;
        records.resize(16);
        for (NuPluginParameterRecord& record : records) {
            record.kind = NuPluginParameterRecord::kKindFloat;
            record.floatMaximum = 1000.0;
            record.floatValue = 500.0;
            table.records.Append(&record);
        }
        host.SetParameterTable(&table);
        panel = new NuPluginParameters(&root, NuString("panel"), false, false);
        root.SetClientControl(panel);
        NuPluginParameters::SetGroupBuilder(&NuBuildGroupPanel);
        panel->SetParameters(&host, false);
        NuPluginParameters::SetGroupBuilder(nullptr);
        root.Open();
        const NuControl* slider = records[0].mainControl;
        const NuPoint origin = slider->GetPositionInRoot();
        x = origin.x + slider->GetWidth() / 2;
        y = origin.y + slider->GetHeight() / 2;
    }
    ~DragScene() {
        root.Hide();
        root.DestroyChildren(0);
        NuSetWindows(nullptr);
    }
    NuWindowMessageAnswer Send(uint32_t message, uintptr_t keys, int32_t px, int32_t py) {
        system->SetMouse(NuPoint{px, py}, uint8_t(keys & 1));
        const intptr_t point = intptr_t((uint32_t(uint16_t(py)) << 16) | uint16_t(px));
        return system->Deliver(root, message, keys, point);
    }
    std::vector<NuPluginParameterRecord> records;
    NuPluginParameterTable table;
    Host host;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, new BenchStyle(), system};
    NuWindow root;
    NuPluginParameters* panel = nullptr;
    int32_t x = 0, y = 0;
};

void BM_ValueDrag(benchmark::State& state) {
    constexpr uint32_t kMove = 512, kLeftDown = 513, kLeftUp = 514;
    constexpr uintptr_t kLeft = 0x1, kControl = 0x8;
    DragScene scene;
    for (auto _ : state) {
        scene.Send(kLeftDown, kLeft | kControl, scene.x, scene.y);
        for (int32_t i = 0; i < kDragMoves; ++i)
            scene.Send(kMove, kLeft | kControl, scene.x, scene.y + ((i & 1) != 0 ? 1 : -1));
        scene.Send(kLeftUp, kControl, scene.x, scene.y);
    }
    state.SetItemsProcessed(state.iterations() * kDragMoves);
}
BENCHMARK(BM_ValueDrag)->Unit(benchmark::kMillisecond);

}  // namespace
