/*
 * Shows a spectral analyser's curves in a graph view. The constructor adds the graphs and
 * registers the view with the analyser, painting refreshes the graphs before drawing, and the
 * destructor withdraws the registration. The registration pointer is shared with the analyser and
 * guarded by its lock.
 */
#include "editor/analyser_graph_editor.h"

#include <cmath>

#include "core/lock.h"
#include "ui/values/graph_value_texts.h"
#include "ui/values/value_formats.h"

namespace {

constexpr int32_t kMinimumHeight = 300;
// The x axis holds base-10 logarithms of the frequency, so it runs from about 1.301 to 4.301,
// three decades.
const double kLog20 = std::log10(20.0);
const double kLog20000 = std::log10(20000.0);

}  // namespace

CustomGraphEditor::CustomGraphEditor(NuSpectralAnalyzerAdvanced& analyser, NuControl* parent)
    : NuGraphEditor(parent, NuString("Graph")), analyser_(analyser), graphs_(analyser) {
    SetMinClientSize(GetMinClientWidth(), kMinimumHeight);
    AddGraph(&graphs_.comparison, true);
    for (int32_t k = 0; k < NuAnalyzerSpectrumGraphs::kProcessors; ++k)
        for (int32_t g = 0; g < 2; ++g)
            AddGraph(&graphs_.processors[k][g], true);
    for (NuSpectralAnalyzer::GraphBaseWithRelease* graph : graphs_.further)
        AddGraph(graph, true);
    SetRangeX(kLog20, kLog20000);
    SetXValueToText(&NuFormatLogFrequency);
    SetYValueToText(&NuFormatSignedDecibels);
    SetPointToText(&NuAnalyzerGraphHintText);
    {
        // Registered only after graphs, ranges and formatters are set, so code that reads the
        // pointer under the lock finds a configured view.
        NuLocker hold(analyser_.lock, kNuWaitForever);
        analyser_.graphEditor = this;
    }
    analyser_.UpdateGraphs();
}

CustomGraphEditor::~CustomGraphEditor() {
    // Destructors are noexcept by default, so an exception leaving this one would end the process.
    try {
        NuLocker hold(analyser_.lock, kNuWaitForever);
        // If another view has registered since, its pointer stays.
        if (analyser_.graphEditor == this)
            analyser_.graphEditor = nullptr;
    } catch (...) {
        // A lock that fails here has failed for the audio thread as well;
        // the pointer is cleared regardless so nothing reaches this view.
        if (analyser_.graphEditor == this)
            analyser_.graphEditor = nullptr;
    }
}

void CustomGraphEditor::PrepareGraphsForPaint() { graphs_.Update(); }

void CustomGraphEditor::PaintContent(NuDrawer& drawer) {
    PrepareGraphsForPaint();
    NuGraphEditor::PaintContent(drawer);
}

void CustomGraphEditor::SetLevelAxisRange(Axis axis, double bottom, double top) {
    if (axis == kLeftAxis)
        SetRangeY(bottom, top);
    else
        SetRangeY2(bottom, top);
}

void CustomGraphEditor::SetLevelAxisLabels(Axis axis, const std::vector<NuString>& labels) {
    // The check keeps other axis values from indexing levelLabels_.
    if (axis == kLeftAxis || axis == kRightAxis)
        levelLabels_[axis] = labels;
}

void CustomGraphEditor::Refresh() { Invalidate(); }

NuString NuAnalyzerGraphHintText(NuGraphEditor* editor, const double* point) {
    // Undoes the logarithmic axis: a point at x = 3 reads as 1000 Hz.
    const double frequency = std::pow(10.0, point[0]);
    NuString text = NuFormatFrequency(frequency);
    text += NuString("\n");
    text += NuFormatPitch(frequency);
    text += NuString("\n");
    text += editor != nullptr ? editor->GetYValueText(point[1]) : NuFormatSignedDecibels(nullptr, point[1]);
    return text;
}
