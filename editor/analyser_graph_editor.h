#pragma once
// The spectrum view: a graph editor that shows every graph of its analyser
// over 20 Hz to 20 kHz and prepares them under the analyser's lock before
// each paint, with a hint of frequency, note and level.

#include <vector>

#include "core/string.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_graphs.h"
#include "equalizer/analyser/analyser_spectrum_graphs.h"
#include "ui/graphs/graph_editor.h"

class CustomGraphEditor : public NuGraphEditor, public NuAnalyzerGraphEditor {
public:
    // Adds the analyser's graphs and becomes the analyser's graph editor.
    CustomGraphEditor(NuSpectralAnalyzerAdvanced& analyser, NuControl* parent);
    // Clears the analyser's pointer (under its lock) when it still points
    // here, so no reconfiguration reaches a destroyed view.
    ~CustomGraphEditor() override;

    void PaintContent(NuDrawer& drawer) override;
    // The graphs copy what they show under the analyser's lock; the
    // post-processing runs after it. Throws "Could not acquire mutex."
    void PrepareGraphsForPaint();

    // The analyser's level axes.
    void SetLevelAxisRange(Axis axis, double bottom, double top) override;
    void SetLevelAxisLabels(Axis axis, const std::vector<NuString>& labels) override;
    void Refresh() override;

    NuSpectralAnalyzerAdvanced& GetAnalyzer() const noexcept { return analyser_; }
    NuAnalyzerSpectrumGraphs& GetSpectrumGraphs() noexcept { return graphs_; }
    const std::vector<NuString>& GetLevelLabels(Axis axis) const noexcept { return levelLabels_[axis]; }

private:
    NuSpectralAnalyzerAdvanced& analyser_;
    NuAnalyzerSpectrumGraphs graphs_;
    std::vector<NuString> levelLabels_[2];
};

// Three lines: the frequency of 10^point[0], its note with the deviation in
// cents (empty below the lowest note) and the level point[1] in dB.
NuString NuAnalyzerGraphHintText(NuGraphEditor* editor, const double* point);
