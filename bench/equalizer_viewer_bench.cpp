// The product editor's spectrum viewer with four bands on (the window
// catalogue's "editor.viewer", 800 x 560) repainted whole, beside the
// equalizer's response curve alone (copy of the sections under the lock,
// one evaluation per column, the curve and its fill). Steady repaints must
// allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/graph_editor_repaint.h"
#include "core/file_system.h"
#include "core/module.h"
#include "editor/product_editor_contents.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

// Opens the catalogue's viewer window on a headless window system and holds it open for one
// benchmark run. If the catalogue has no such entry, viewer stays null, so both benchmarks test it
// before painting.
class ShownViewer {
public:
    ShownViewer() {
        NuSetModuleInstance(&module_);
        NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu"));
        NuSetWindows(&windows_);
        const NuWindowCatalogue::Entry* entry = NuGetWindowCatalogue().Find(NuString("editor.viewer"));
        // Nothing has been created in window_ yet, so the destructor skips the hide and reset but
        // still clears the two global pointers.
        if (entry == nullptr)
            return;
        window_ = entry->make();
        NuWindow::Create(*window_, nullptr, entry->name, 0, 0, 0, entry->width, entry->height);
        // The catalogue entry's size is set by hand, with size adaption and state saving switched
        // off before the window opens.
        window_->SetWindowSizeSet(true);
        window_->GetFlags().adaptSize = false;
        window_->GetFlags().autoSaveState = false;
        window_->SetSize(entry->width, entry->height);
        window_->Open();
        System().Drain();
        viewer = NuFindProductViewer(*window_);
    }
    ~ShownViewer() {
        // The window goes while the global windows and module pointers are still set; they are
        // cleared last.
        if (window_ != nullptr) {
            window_->Hide();
            System().Drain();
            window_.reset();
        }
        NuSetWindows(nullptr);
        NuSetModuleInstance(nullptr);
    }

    NuProductViewer* viewer = nullptr;

private:
    // The cast holds because windows_ is built below with a NuWindowSystemHeadless.
    NuWindowSystemHeadless& System() { return *static_cast<NuWindowSystemHeadless*>(windows_.GetWindowSystem()); }

    NuWindowsModule module_;
    // Declared before window_, so it is destroyed after it.
    NuWindows windows_{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
    std::unique_ptr<NuWindow> window_;
};

void BM_EqualizerViewerPaint(benchmark::State& state) {
    ShownViewer shown;
    if (shown.viewer == nullptr) {
        state.SkipWithError("the viewer did not open");
        return;
    }
    NuBenchRepaintGraphEditor(state, *shown.viewer, "a steady repaint of the spectrum viewer allocated memory");
}
BENCHMARK(BM_EqualizerViewerPaint)->Unit(benchmark::kMicrosecond);

void BM_EqualizerResponseCurvePaint(benchmark::State& state) {
    ShownViewer shown;
    if (shown.viewer == nullptr) {
        state.SkipWithError("the viewer did not open");
        return;
    }
    NuProductViewer& viewer = *shown.viewer;
    NuBitmap target(NuSize{viewer.GetWidth(), viewer.GetHeight()}, false);
    NuStyleBitmapDrawer drawer(&viewer);
    drawer.SetTarget(&target);
    drawer.SetSystemDrawing(false);
    NuEqualizerShapeGraph& curve = *viewer.GetShapeGraph(0);
    // One paint before the counter is cleared, so whatever the curve allocates the first time does
    // not count against the steady paints.
    curve.Paint(viewer, drawer);
    gAllocations.store(0);
    for (auto _ : state) {
        // Counting covers the paint alone, which keeps allocations by the benchmark loop itself
        // out of the total.
        gCounting.store(true);
        curve.Paint(viewer, drawer);
        gCounting.store(false);
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = double(gAllocations.load());
    if (gAllocations.load() != 0)
        state.SkipWithError("a steady paint of the response curve allocated memory");
}
BENCHMARK(BM_EqualizerResponseCurvePaint)->Unit(benchmark::kMicrosecond);

}  // namespace
