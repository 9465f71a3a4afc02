// The graph editor repainted whole under the built-in style: 1000 x 400
// with a logarithmic frequency axis, a vertical log-frequency line, an
// areas graph of four bands and an editable envelope of 100 points (goal:
// well under 50 ms), beside the same editor without graphs. Steady
// repaints must allocate nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "bench/graph_editor_repaint.h"
#include "core/file_system.h"
#include "core/module.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/areas_graph.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/graphs/envelope_graph.h"
#include "ui/graphs/graph_editor.h"
#include "ui/graphs/line_graph.h"
#include "ui/values/graph_value_texts.h"
#include "ui/values/unit_values.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

constexpr double kLogMinimum = NuLineGraphVerticalLogFrequency::kLogMinimum;
constexpr double kLogMaximum = NuLineGraphVerticalLogFrequency::kLogMaximum;

// A graph editor in an open headless window, with its axes and, on request, its graphs. The editor
// is given the addresses of the renderers and graphs held here as members, so they have to outlive
// it.
class Shown {
public:
    explicit Shown(bool withGraphs) : axis_(kLogMinimum, kLogMaximum) {
        NuSetModuleInstance(&module_);
        NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu"));
        NuSetWindows(&windows_);
        root_ = std::make_unique<NuStyledRoot>("bench.grapheditor", 1.0);
        editor = new NuGraphEditor(root_.get(), NuString("Graph"));
        root_->SetClientControl(editor);
        editor->SetRangeX(kLogMinimum, kLogMaximum);
        editor->SetRangeY(-24.0, 24.0);
        editor->SetXValueToText(&NuFormatLogFrequency);
        editor->SetYValueToText(&NuFormatSignedDecibels);
        editor->xRenderer = &axis_;
        // The labels span the same -24 to 24 as the editor's Y range; the two must be changed
        // together.
        decibels_.BuildLabels(-24.0, 24.0, 6, false);
        editor->yRenderer = &decibels_;
        // Without graphs the members still exist but are left empty and never added, so both
        // benchmarks share the same window, axes and size.
        if (withGraphs) {
            line_.SetValue(&frequency_);
            // Limits in Hz, turned into log10 below to match the X axis. The fourth band overlaps
            // the second and third.
            const double bands[][2] = {{20, 250}, {250, 4000}, {4000, 20000}, {2000, 6000}};
            for (int32_t i = 0; i < 4; ++i) {
                auto* item = new NuAreasGraphT<NuValueFrequencyLog>::Item();
                item->name = NuString("Band");
                item->minimum.SetValue(std::log10(bands[i][0]));
                item->maximum.SetValue(std::log10(bands[i][1]));
                // Rows come out as 0, 0, 0, 1, which puts the overlapping fourth band on a row of
                // its own.
                item->row = i / 3;
                item->color = NuColor{uint8_t(40 * i), 0x80, 0xC0, 200};
                areas_.GetItems().Add(item);
            }
            NuEnvelope& envelope = envelope_.GetEnvelope();
            NuEnvelopeGraphBase::AddEndPoints(envelope, 0.2, 0.6);
            // The 98 inner points and the two end points make 100. Their x runs from 1/99 to
            // 98/99, strictly between the ends, and y stays within 0.15 to 0.85.
            for (int32_t i = 1; i < 99; ++i) {
                const double x = i / 99.0;
                const double y = 0.5 + 0.35 * std::sin(6.0 * x) * std::cos(17.0 * x);
                NuEnvelopePoint* point = envelope.Points.AddPoint(x, y);
                // Cycles through the types 0 to 4, so the paint meets each of them along the
                // envelope.
                point->Type = i % 5;
                point->c = 0.3 * std::sin(3.0 * i);
            }
            // The inner points were added after the end points, so the sort has to follow the last
            // of them.
            envelope.SortPoints();
            editor->AddGraph(&envelope_, false);
            editor->AddGraph(&line_, false);
            editor->AddGraph(&areas_, false);
        }
        NuWindow::Create(*root_, nullptr, NuString("grapheditor"), 0, 0, 0, 1000, 400);
        // State saving and size adaption are off before the size is set, which keeps the painted
        // area at the intended 1000 x 400.
        root_->GetFlags().autoSaveState = false;
        root_->GetFlags().adaptSize = false;
        root_->SetWindowSizeSet(true);
        root_->SetSize(1000, 400);
        root_->Open();
        static_cast<NuWindowSystemHeadless*>(windows_.GetWindowSystem())->Drain();
    }
    // The root, and the editor with it, goes while the global windows and module pointers are
    // still set. No null test is needed, as the constructor always makes the root.
    ~Shown() {
        root_->Hide();
        root_.reset();
        NuSetWindows(nullptr);
        NuSetModuleInstance(nullptr);
    }

    NuGraphEditor* editor = nullptr;

private:
    // The module and the windows come first, so they are destroyed after everything below them.
    NuWindowsModule module_;
    NuWindows windows_{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
    NuAxisRendererFrequencyLog axis_;
    NuAxisRendererVolumedBValues decibels_;
    NuLineGraphVerticalLogFrequency line_;
    NuAreasGraphT<NuValueFrequencyLog> areas_;
    NuEnvelopeGraph envelope_;
    // On the log10 scale of the X axis, 3.0 is 1000 Hz. The line graph is given this member's
    // address.
    double frequency_ = 3.0;
    // Declared last: the editor, a child of the root, goes before the graphs.
    std::unique_ptr<NuStyledRoot> root_;
};

// The window is built once, outside the timed loop, so opening it does not count towards the
// repaint.
void Repaint(benchmark::State& state, bool withGraphs) {
    Shown shown(withGraphs);
    NuBenchRepaintGraphEditor(state, *shown.editor, "a steady repaint of the graph editor allocated memory");
}

void BM_GraphEditorPaint(benchmark::State& state) { Repaint(state, true); }
BENCHMARK(BM_GraphEditorPaint)->Unit(benchmark::kMicrosecond);

// The reference: axes, labels and grid only.
void BM_GraphEditorPaintWithoutGraphs(benchmark::State& state) { Repaint(state, false); }
BENCHMARK(BM_GraphEditorPaintWithoutGraphs)->Unit(benchmark::kMicrosecond);

}  // namespace
