// A band point dragged on the spectrum viewer (a move, its announcement and
// the band points repainted per iteration) while an audio thread runs
// 256-sample blocks at the pace of 48 kHz and times how long each block
// waits for the equalizer lock. Argument 0 paints from the copy the graph
// takes under the lock; 1 paints with the lock held for the whole drawing.
// Goal: no block waits more than a quarter of its period.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "core/event_processor.h"
#include "core/file_system.h"
#include "core/lock.h"
#include "core/module.h"
#include "editor/band_graph.h"
#include "editor/product_editor_contents.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/container.h"
#include "ui/graphics/bitmap.h"
#include "ui/input/system_event.h"
#include "ui/window/style.h"
#include "ui/window/style_drawer.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

using Clock = std::chrono::steady_clock;
// One block lasts 256 / 48000 s, about 5.33 ms, so the audio thread runs about 187 blocks a second
// and a quarter period is about 1333 µs.
constexpr int32_t kBlock = 256;
constexpr double kRate = 48000.0;
constexpr int32_t kWidth = 860, kHeight = 600;

// Holds the product, its editor tree and the drawing target, with no real window behind them. The
// audio thread and the benchmark loop work on the same product, which is declared first and so is
// destroyed after everything else here.
class Rig {
public:
    // The module and windows pointers are set before any control is made. The container must be
    // sized and laid out before the target bitmap is created, because the bitmap takes the
    // viewer's size.
    Rig() : product(NuEdition{10, true, true, true}) {
        NuSetModuleInstance(&module_);
        NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu"));
        NuSetWindows(&windows_);
        NuLoadGlobalResources();
        product.InitProcessing(2, kRate);
        product.Reset();
        NuProductEqualizer& eq = product.GetEqualizer();
        for (int32_t i = 0; i < eq.GetBandCount(); ++i) {
            eq.GetBands()[i].enabled = 1;
            // Even bands get +6 and odd bands -6, so the dragged band 4 starts at +6.
            eq.GetBands()[i].gain = (i % 2 == 0) ? 6.0 : -6.0;
        }
        eq.OnBandsChanged();
        root_ = std::make_unique<NuStyledRoot>("bench.banddrag", 1.0);
        auto* container = new NuContainer(root_.get(), NuString("UserControls"));
        root_->SetClientControl(container);
        NuCreateProductEditorContents(product, *container);
        viewer = NuFindProductViewer(*container);
        container->SetSize(kWidth, kHeight);
        container->Layout();
        viewer->Layout();
        graph = viewer->GetBandGraph();
        target_ = std::make_unique<NuBitmap>(NuSize{viewer->GetWidth(), viewer->GetHeight()}, false);
        drawer = std::make_unique<NuStyleBitmapDrawer>(viewer);
        drawer->SetTarget(target_.get());
        drawer->SetSystemDrawing(false);
        // One whole paint of the viewer happens here, outside the timed loop, which repaints the
        // graph alone.
        viewer->PaintContent(*drawer);
    }
    // Pending events run while the controls still exist. The drawer goes next, since it was given
    // the viewer and the bitmap, and the windows and module pointers are cleared only after the
    // tree is gone and the events are run again.
    ~Rig() {
        NuGetEventProcessor().ExecuteEvents();
        drawer.reset();
        NuReleaseProductEditorContents(product);
        root_.reset();
        NuGetEventProcessor().ExecuteEvents();
        NuSetWindows(nullptr);
        NuSetModuleInstance(nullptr);
    }
    // Hands the event straight to the graph, so no window message or hit search is part of the
    // measured time.
    void Mouse(int32_t kind, int32_t x, int32_t y) {
        NuSystemEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        graph->ProcessEvent(*viewer, event);
    }

    TonalignAudioEffectPlugin product;
    NuProductViewer* viewer = nullptr;
    NuBandGraph* graph = nullptr;
    std::unique_ptr<NuStyleBitmapDrawer> drawer;

private:
    NuWindowsModule module_;
    NuWindows windows_{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
    std::unique_ptr<NuBitmap> target_;
    std::unique_ptr<NuStyledRoot> root_;
};

void BM_BandDrag(benchmark::State& state) {
    const bool paintUnderLock = state.range(0) != 0;
    Rig rig;
    NuSynchronizer* lock = rig.product.GetEqualizer().GetBandLock();
    if (lock == nullptr) {
        state.SkipWithError("the equalizer has no lock");
        return;
    }
    std::atomic<bool> stop{false};
    std::vector<double> waits;
    // Room for 65536 waits, almost six minutes of blocks, keeps push_back from reallocating on the
    // audio thread.
    waits.reserve(1 << 16);
    // The lambda captures locals by reference, so each way out of the function after this point
    // must set stop and join first. Until the join, waits belongs to this thread.
    std::thread audio([&]() {
        std::vector<float> inL(kBlock, 0.1f), inR(kBlock, 0.1f), outL(kBlock), outR(kBlock);
        NuPluginBlockRecord record;
        const auto period = std::chrono::duration<double>(kBlock / kRate);
        auto next = Clock::now();
        while (!stop.load()) {
            // The wait the block's own lock call would see.
            const auto t0 = Clock::now();
            lock->Lock(kNuWaitForever);
            const auto t1 = Clock::now();
            lock->Unlock();
            waits.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            float* inputs[8] = {inL.data(), inR.data()};
            float* outputs[8] = {outL.data(), outR.data()};
            rig.product.Process(&record, inputs, outputs, kBlock);
            // The deadline advances by a fixed period instead of from the current time, so one
            // late block does not shift the later ones; sleep_until returns at once until the
            // thread has caught up.
            next += std::chrono::duration_cast<Clock::duration>(period);
            std::this_thread::sleep_until(next);
        }
    });

    const NuPoint start{static_cast<int32_t>(rig.graph->ValueToPixelX(rig.product.GetEqualizer().GetBands()[4].frequency)),
                        static_cast<int32_t>(rig.graph->ValueToPixelY(rig.product.GetEqualizer().GetBands()[4].gain))};
    rig.Mouse(NuSystemEvent::LeftDown, start.x, start.y);
    // Without this check a press that missed band 4 would leave the loop timing moves that drag
    // something else or nothing.
    if (rig.graph->GetDraggedPoint() != 4) {
        stop = true;
        audio.join();
        state.SkipWithError("the press did not take the band");
        return;
    }
    int32_t step = 0;
    for (auto _ : state) {
        ++step;
        // Offsets run from -100 to 95 across and from -60 to 56 down; the first step gives -95 and
        // -56. The two cycles of 40 and 30 steps repeat together after 120.
        rig.Mouse(NuSystemEvent::MouseMove, start.x + (step % 40) * 5 - 100, start.y + (step % 30) * 4 - 60);
        NuGetEventProcessor().ExecuteEvents();
        if (paintUnderLock) {
            // The hold lasts to the end of the block, so an audio block that asks for the lock
            // meanwhile waits for the rest of the drawing.
            NuLocker hold(lock, kNuWaitForever);
            rig.graph->Paint(*rig.viewer, *rig.drawer);
        } else {
            rig.graph->Paint(*rig.viewer, *rig.drawer);
        }
        benchmark::ClobberMemory();
    }
    rig.Mouse(NuSystemEvent::LeftUp, start.x, start.y);
    NuGetEventProcessor().ExecuteEvents();
    // Joining before the sort makes the audio thread's last writes to waits visible here and ends
    // its access.
    stop = true;
    audio.join();

    std::sort(waits.begin(), waits.end());
    const double quarter = 1e6 * kBlock / kRate / 4.0;
    state.counters["blocks"] = double(waits.size());
    state.counters["wait_longest_us"] = waits.empty() ? 0.0 : waits.back();
    // The index stays below the size for a non-empty list: 400 waits give index 396, a single wait
    // gives 0.
    state.counters["wait_p99_us"] = waits.empty() ? 0.0 : waits[waits.size() * 99 / 100];
    state.counters["quarter_period_us"] = quarter;
    // upper_bound finds the first wait strictly longer than the quarter, so a wait of exactly that
    // length is not counted.
    state.counters["blocks_over_quarter"] =
        double(waits.end() - std::upper_bound(waits.begin(), waits.end(), quarter));
}
// Real time is used because time spent blocked on the lock would not show in processor time. Two
// seconds give roughly 375 blocks to take the quantile from.
BENCHMARK(BM_BandDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

}  // namespace
