// The product editor: how long one paint of the spectrum viewer holds the
// product mutex and the equalizer lock at the analyser's heaviest settings;
// the whole editor of the full edition repainted beside a plain fill of its
// back buffer; the 50 ms update path; the equalizer's curve over 1024
// columns beside the response evaluated alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "bench/counting_allocator.h"
#include "bench/shown_window.h"
#include "core/file_system.h"
#include "bench/lock_hold_timer.h"
#include "core/lock.h"
#include "core/module.h"
#include "editor/product_editor_contents.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/product/product_equalizer.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/container.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/style.h"
#include "ui/window/style_drawer.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

using Clock = std::chrono::steady_clock;
using FullEqualizer = NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 1, 0>;
const NuEdition kFull{10, true, true, true, "TonalignLinearPhase"};
constexpr int32_t kBlock = 256;

using HoldTimer = NuLockHoldTimer;

// Two channels of a tone mix through the product.
void Play(TonalignAudioEffectPlugin& product, int32_t blocks, int64_t& at) {
    std::vector<float> in[2], out[2];
    for (int32_t c = 0; c < 2; ++c) {
        in[c].resize(kBlock);
        out[c].resize(kBlock);
    }
    for (int32_t b = 0; b < blocks; ++b) {
        for (int32_t i = 0; i < kBlock; ++i, ++at) {
            const double t = double(at);
            in[0][size_t(i)] = float(0.4 * std::sin(0.0576 * t) + 0.1 * std::sin(0.31 * t));
            in[1][size_t(i)] = float(0.3 * std::sin(0.0131 * t) + 0.1 * std::sin(0.77 * t));
        }
        float* inputs[8] = {in[0].data(), in[1].data()};
        float* outputs[8] = {out[0].data(), out[1].data()};
        product.Process(nullptr, inputs, outputs, kBlock);
    }
}

// Every band on with a gain of its own, so the curve has all its sections.
void ShapeBands(TonalignAudioEffectPlugin& product) {
    NuPullPointList<BandPoint>& bands = product.GetEqualizer().GetBands();
    for (int32_t k = 0; k < bands.GetCount(); ++k) {
        bands[k].enabled = true;
        bands[k].gain = (k % 2 == 0 ? 1.0 : -1.0) * (3.0 + k);
    }
    product.GetEqualizer().OnBandsChanged();
}

// The full edition's product page in the built-in style, the viewer at
// the editor's default size, both locks timed.
class ViewerRig {
public:
    ViewerRig() : productLock_(product.GetPluginLock()), equalizerLock_(product.GetPluginLock()) {
        NuSetModuleInstance(&module_);
        NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu"));
        NuSetWindows(&windows_);
        product.SetLockPointer(&productLock_);
        product.InitProcessing(2, 48000.0);
        product.Reset();
        // Set after Reset, which points the equalizer at the product's lock.
        if (auto* equalizer = dynamic_cast<FullEqualizer*>(&product.GetEqualizer())) {
            equalizer->lockPointer = &equalizerLock_;
            timesEqualizer = true;
        }
        root_ = std::make_unique<NuStyledRoot>("bench.editor", 1.0);
        container_ = new NuContainer(root_.get(), NuString("UserControls"));
        NuCreateProductEditorContents(product, *container_);
        viewer = NuFindProductViewer(*container_);
        ShapeBands(product);
    }
    ~ViewerRig() {
        drawer.reset();
        product.OnEditorDestroyed(nullptr);
        root_.reset();
        // The timers go before the product: it returns to its own lock.
        product.SetLockPointer(nullptr);
        product.analyser.lock = product.GetLockPointer();
        if (auto* equalizer = dynamic_cast<FullEqualizer*>(&product.GetEqualizer()))
            equalizer->lockPointer = product.GetLockPointer();
        NuSetWindows(nullptr);
        NuSetModuleInstance(nullptr);
    }
    // The analyser at its heaviest: all four graphs, the comparison and the
    // sonogram, FFT size 2^18 or super-resolution (which runs its own
    // 2048-point levels); then audio for a few frames of 2^18.
    void Heaviest(bool superResolution) {
        NuSpectralAnalyzerSettings& s = product.analyser.settings;
        {
            NuLocker hold(&productLock_, kNuWaitForever);
            for (NuAnalyzerGraphSettings& p : s.processors)
                p.enabled = true;
            s.comparisonEnable = true;
            for (int32_t i = 0; i < NuSpectralAnalyzerSettings::kPoints; ++i)
                s.comparison[i] = float(0.01 + 0.005 * std::sin(0.01 * i));
            s.sonogramEnabled = true;
            s.fftSizePow = 18;
            s.superResolution = superResolution;
        }
        product.analyser.Reconfigure(48000.0, true);
        Play(product, 4 * (1 << 18) / kBlock, at_);
    }
    // The viewer laid out with a plot of the given columns (0: the editor's
    // default size), and a bitmap to paint it into.
    void Lay(int32_t columns) {
        int32_t width = 800;
        for (int32_t attempt = 0; attempt < 3; ++attempt) {
            container_->SetSize(width, 560);
            container_->Layout();
            viewer->Layout();
            const NuRect& plot = viewer->GetGraphRect();
            const int32_t have = plot.right - plot.left + 1;
            if (columns <= 0 || have == columns)
                break;
            width += columns - have;
        }
        target_ = std::make_unique<NuBitmap>(NuSize{viewer->GetWidth(), viewer->GetHeight()}, false);
        drawer = std::make_unique<NuStyleBitmapDrawer>(viewer);
        drawer->SetTarget(target_.get());
        drawer->SetSystemDrawing(false);
    }
    void Feed(int32_t blocks) { Play(product, blocks, at_); }
    void ResetHolds() { productLock_.longest = equalizerLock_.longest = 0.0; }
    double ProductHold() const { return productLock_.longest; }
    double EqualizerHold() const { return equalizerLock_.longest; }

    TonalignAudioEffectPlugin product{kFull};
    NuProductViewer* viewer = nullptr;
    std::unique_ptr<NuStyleBitmapDrawer> drawer;
    bool timesEqualizer = false;

private:
    NuWindowsModule module_;
    NuWindows windows_{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
    HoldTimer productLock_;
    HoldTimer equalizerLock_;
    std::unique_ptr<NuStyledRoot> root_;
    NuContainer* container_ = nullptr;
    std::unique_ptr<NuBitmap> target_;
    int64_t at_ = 0;
};

void BM_EditorLockHold(benchmark::State& state) {
    ViewerRig rig;
    if (rig.viewer == nullptr || !rig.timesEqualizer) {
        state.SkipWithError("the viewer was not built");
        return;
    }
    rig.Heaviest(state.range(0) != 0);
    rig.Lay(0);
    rig.viewer->PaintContent(*rig.drawer);
    // The longest over all paints, and the mean of each paint's longest
    // (the machine's other work lengthens a hold now and then).
    double productHold = 0.0, equalizerHold = 0.0, productSum = 0.0;
    int64_t paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.Feed(1);
        rig.ResetHolds();
        state.ResumeTiming();
        rig.viewer->PaintContent(*rig.drawer);
        benchmark::ClobberMemory();
        productHold = std::max(productHold, rig.ProductHold());
        productSum += rig.ProductHold();
        ++paints;
        equalizerHold = std::max(equalizerHold, rig.EqualizerHold());
    }
    state.counters["product_mutex_hold_longest_us"] = productHold;
    state.counters["product_mutex_hold_mean_us"] = paints > 0 ? productSum / double(paints) : 0.0;
    state.counters["equalizer_lock_hold_longest_us"] = equalizerHold;
    // What the analyser applied and the viewer showed.
    const NuSpectralAnalyzerAdvanced& analyser = rig.product.analyser;
    state.counters["fft_size"] = analyser.GetSetup() != nullptr ? double(analyser.GetSetup()->fft.size) : 0.0;
    state.counters["super_resolution"] = analyser.channels[0].superResolution ? 1.0 : 0.0;
    state.counters["sonogram_shown"] = analyser.sonogram.IsVisibleGraph() ? 1.0 : 0.0;
    state.counters["comparison_shown"] = rig.viewer->GetSpectrumGraphs().comparison.IsVisibleGraph() ? 1.0 : 0.0;
}
BENCHMARK(BM_EditorLockHold)->ArgName("super_resolution")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The 1024 columns of the equalizer's curve: the copy, the evaluation of
// every column and the drawing.
void BM_ShapeCurve1024(benchmark::State& state) {
    ViewerRig rig;
    if (rig.viewer == nullptr || rig.viewer->GetShapeGraph(0) == nullptr) {
        state.SkipWithError("the viewer was not built");
        return;
    }
    rig.Lay(1024);
    NuEqualizerShapeGraph& shape = *rig.viewer->GetShapeGraph(0);
    shape.Paint(*rig.viewer, *rig.drawer);
    for (auto _ : state) {
        shape.Paint(*rig.viewer, *rig.drawer);
        benchmark::ClobberMemory();
    }
    const NuRect& plot = rig.viewer->GetGraphRect();
    state.counters["columns"] = double(plot.right - plot.left + 1);
}
BENCHMARK(BM_ShapeCurve1024)->Unit(benchmark::kMicrosecond);

// The reference: the response alone at the same 1024 frequencies.
void BM_ShapeCurveEvaluateResponse1024(benchmark::State& state) {
    ViewerRig rig;
    NuProductEqualizer& equalizer = rig.product.GetEqualizer();
    std::vector<NuBiquadSection> sections(size_t(equalizer.GetSectionCapacity()));
    int32_t count = 0;
    double rate = 0.0, depth = 1.0;
    equalizer.CopyResponse(sections.data(), count, rate, depth);
    const double x0 = std::log10(20.0), x1 = std::log10(20000.0);
    for (auto _ : state) {
        double sum = 0.0;
        for (int32_t i = 0; i < 1024; ++i)
            sum += NuBandResponse::EvaluateResponse(sections.data(), count, rate, float(depth),
                                                    x0 + (x1 - x0) * i / 1023.0);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["sections"] = double(count);
}
BENCHMARK(BM_ShapeCurveEvaluateResponse1024)->Unit(benchmark::kMicrosecond);

// The window catalogue's full-edition editor (frame, header and product
// page in the built-in style, at its default size raised to the style's
// minimal size).
class ShownEditor : public NuBenchShownWindow {
public:
    ShownEditor() : NuBenchShownWindow("effect.editor.TonalignLinearPhase") {
        if (GetWindow() != nullptr)
            viewer_ = FindViewer(*GetWindow());
    }
    // The editor timer's work: the product's update, then what it made
    // invalid (the viewer) is painted.
    void Tick() {
        viewer_->GetProduct().ProcessUpdate();
        System().Update(*GetWindow());
        System().Drain();
    }
    NuProductViewer* GetViewer() const noexcept { return viewer_; }

private:
    static NuProductViewer* FindViewer(NuControl& control) {
        if (auto* viewer = dynamic_cast<NuProductViewer*>(&control))
            return viewer;
        for (int32_t i = 0; i < control.GetChildCount(); ++i)
            if (NuProductViewer* found = FindViewer(*control.GetChild(i)))
                return found;
        return nullptr;
    }

    NuProductViewer* viewer_ = nullptr;
};

bool Opened(benchmark::State& state, const ShownEditor& editor) {
    if (editor.GetWindow() == nullptr || editor.GetViewer() == nullptr || editor.GetRenderer() == nullptr ||
        editor.GetWindowBuffer() == nullptr || editor.GetWindowBuffer()->IsEmpty()) {
        state.SkipWithError("the editor did not open and paint");
        return false;
    }
    return true;
}

void BM_EditorFullRepaint(benchmark::State& state) {
    ShownEditor editor;
    if (!Opened(state, editor))
        return;
    // A count of 0 below means nothing unless the counter sees allocations.
    if (!gAllocationCount.Works()) {
        state.SkipWithError("the counting allocator sees no allocation");
        return;
    }
    NuBitmap& buffer = *editor.GetWindowBuffer();
    NuRenderer_NuBitmap* renderer = editor.GetRenderer();
    const int64_t creations = renderer->GetBackBufferCreations();
    const uint32_t* pixels = buffer.GetPixels();
    const auto begin = Clock::now();
    for (auto _ : state)
        editor.Repaint(*editor.GetWindow());
    const double repaintMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count() /
                             double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // The reference, timed here so the ratio compares one run: a plain
    // fill of the same back buffer.
    NuDrawerToNuBitmap fill(&buffer);
    const NuRect all{0, 0, buffer.GetWidth() - 1, buffer.GetHeight() - 1};
    constexpr int32_t kFills = 200;
    const auto start = Clock::now();
    for (int32_t i = 0; i < kFills; ++i) {
        fill.FillRectangle(all, NuColor{uint8_t(i), 40, 40, 255}, kNuColorOpCopy);
        benchmark::ClobberMemory();
    }
    const double fillMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kFills;
    // One steady repaint counted on its own.
    editor.Repaint(*editor.GetWindow());
    gAllocationCount.Clear();
    gAllocationCount.Start();
    editor.Repaint(*editor.GetWindow());
    gAllocationCount.Stop();
    state.counters["fill_ms"] = fillMs;
    state.counters["repaint_per_fill"] = fillMs > 0.0 ? repaintMs / fillMs : 0.0;
    state.counters["width"] = double(buffer.GetWidth());
    state.counters["height"] = double(buffer.GetHeight());
    state.counters["allocations"] = double(gAllocationCount.Get());
    state.counters["backbuffers"] = double(renderer->GetBackBufferCreations() - creations);
    if (renderer->GetBackBufferCreations() != creations || buffer.GetPixels() != pixels)
        state.SkipWithError("a steady repaint made a back buffer again");
    else if (gAllocationCount.Get() != 0)
        state.SkipWithError("a steady repaint allocated memory");
}
BENCHMARK(BM_EditorFullRepaint)->Unit(benchmark::kMillisecond);

// The 50 ms path: the product's update, then the viewer's repaint, with
// the audio of 50 ms fed between (untimed).
void BM_ViewerRepaint(benchmark::State& state) {
    ShownEditor editor;
    if (!Opened(state, editor))
        return;
    TonalignAudioEffectPlugin& product = editor.GetViewer()->GetProduct();
    product.InitProcessing(2, 48000.0);
    product.Reset();
    ShapeBands(product);
    int64_t at = 0;
    Play(product, 64, at);
    editor.Tick();
    for (auto _ : state) {
        state.PauseTiming();
        Play(product, 48000 / 20 / kBlock, at);
        state.ResumeTiming();
        editor.Tick();
    }
    state.counters["width"] = double(editor.GetViewer()->GetWidth());
    state.counters["height"] = double(editor.GetViewer()->GetHeight());
}
BENCHMARK(BM_ViewerRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
