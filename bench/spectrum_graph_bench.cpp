// The analyser's spectrum graphs at the default settings (FFT size 4096,
// 1024 display points) over the analyser view of the full edition's
// default editor size: one paint of a processor graph with fill and peaks
// (update under the lock, release, preparation and drawing) beside the
// snapshot alone, and how long one paint's update holds the analyser's
// lock.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "core/file_system.h"
#include "core/lock.h"
#include "core/module.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_spectrum_graphs.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/graph_editor.h"
#include "ui/window/style.h"
#include "ui/window/style_drawer.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kWidth = 800, kHeight = 560;

// The product mutex stand-in, timing every hold.
class TimingLock : public NuSynchronizer {
public:
    // The clock is read after the inner lock returns, so time spent waiting for the lock is not
    // counted as holding it.
    int32_t Lock(int32_t timeoutMs) override {
        const int32_t r = lock_.Lock(timeoutMs);
        start_ = Clock::now();
        return r;
    }
    // The figures are updated before the release, so the lock being timed also protects them.
    void Unlock() override {
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start_).count();
        longest = std::max(longest, ns);
        total += ns;
        ++holds;
        lock_.Unlock();
    }
    void Reset() {
        longest = total = 0.0;
        holds = 0;
    }
    double longest = 0.0, total = 0.0;
    int64_t holds = 0;

private:
    NuLock lock_;
    Clock::time_point start_;
};

class Rig {
public:
    Rig() {
        NuSetModuleInstance(&module_);
        NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu"));
        NuSetWindows(&windows_);
        root_ = std::make_unique<NuStyledRoot>("bench.spectrum", 1.0);
        editor = new NuGraphEditor(root_.get(), NuString("Analyser"));
        root_->SetClientControl(editor);
        NuAnalyzerGraphSettings& p = analyser.settings.processors[0];
        p.enabled = true;
        p.fill = true;
        p.peaks = true;
        // Follows the settings above, so the analyser is configured with the first processor graph
        // already enabled with fill and peaks.
        analyser.Reconfigure(48000.0, true);
        analyser.UpdateGraphs();
        // One second of signal at 48 kHz: sines near 440 Hz and 1001 Hz over a faint noise-like
        // term. The largest i * i, 47999 squared, is 2303904001, too big for int32_t but not for
        // size_t.
        std::vector<float> x(48000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = float(0.5 * std::sin(0.0576 * double(i)) + 0.2 * std::sin(0.131 * double(i)) +
                         0.001 * std::sin(double(i * i % 7919)));
        analyser.FeedBlock(analyser.channels[0], x.data(), int32_t(x.size()));
        // Attached only after the feed, so that the feed's locking stays out of the recorded
        // holds.
        analyser.lock = &lock;
        graphs = std::make_unique<NuAnalyzerSpectrumGraphs>(analyser);
        graphs->AddTo(*editor);
        editor->SetSize(kWidth, kHeight);
        editor->Layout();
        // As large as the editor, so the graph is drawn whole.
        target_ = std::make_unique<NuBitmap>(NuSize{kWidth, kHeight}, false);
        drawer = std::make_unique<NuStyleBitmapDrawer>(editor);
        drawer->SetTarget(target_.get());
        drawer->SetSystemDrawing(false);
    }
    // The drawer was built on the editor, so it goes before the root that the editor was created
    // under. The root in turn goes while the window system and module are still installed.
    ~Rig() {
        drawer.reset();
        root_.reset();
        NuSetWindows(nullptr);
        NuSetModuleInstance(nullptr);
    }

    // The graphs refer to the analyser, and the analyser to the lock, so both are declared before
    // graphs and outlive it.
    NuSpectralAnalyzerAdvanced analyser;
    TimingLock lock;
    std::unique_ptr<NuAnalyzerSpectrumGraphs> graphs;
    NuGraphEditor* editor = nullptr;
    std::unique_ptr<NuStyleBitmapDrawer> drawer;

private:
    NuWindowsModule module_;
    NuWindows windows_{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
    std::unique_ptr<NuBitmap> target_;
    std::unique_ptr<NuStyledRoot> root_;
};

void ReportHolds(benchmark::State& state, const TimingLock& lock) {
    state.counters["lock_hold_longest_ns"] = lock.longest;
    // Without a single hold the mean is reported as 0 instead of dividing by zero.
    state.counters["lock_hold_mean_ns"] = lock.holds > 0 ? lock.total / double(lock.holds) : 0.0;
}

void BM_SpectrumGraphPaint(benchmark::State& state) {
    Rig rig;
    NuSpectrumGraph& graph = rig.graphs->processors[0][0];
    // One update and paint run before the loop to get first-time work done. The Reset that follows
    // drops their holds, which could otherwise set the longest figure.
    rig.graphs->Update();
    graph.Paint(*rig.editor, *rig.drawer);
    rig.lock.Reset();
    for (auto _ : state) {
        rig.graphs->Update();
        graph.Paint(*rig.editor, *rig.drawer);
        benchmark::ClobberMemory();
    }
    ReportHolds(state, rig.lock);
}
BENCHMARK(BM_SpectrumGraphPaint)->Unit(benchmark::kMicrosecond);

// The reference: the copy under the lock alone.
void BM_SpectrumGraphSnapshot(benchmark::State& state) {
    Rig rig;
    NuSpectrumGraph& graph = rig.graphs->processors[0][0];
    for (auto _ : state) {
        // The graph's own Update is called directly here, so the benchmark takes the lock itself.
        // The locker lives to the end of the loop body, which makes each iteration exactly one
        // hold.
        NuLocker hold(&rig.lock, kNuWaitForever);
        graph.Update();
        benchmark::ClobberMemory();
    }
    ReportHolds(state, rig.lock);
}
BENCHMARK(BM_SpectrumGraphSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
