#pragma once
// The analyser view's line graphs: two per display processor (channel 0
// and channel 1) and the comparison curve, bound to the analyser's
// settings and display records.

#include <vector>

#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/spectrum_graph.h"

class NuGraphEditor;

class NuAnalyzerSpectrumGraphs {
public:
    static constexpr int32_t kProcessors = NuSpectralAnalyzerAdvanced::kProcessors;

    explicit NuAnalyzerSpectrumGraphs(NuSpectralAnalyzerAdvanced& analyser);
    NuAnalyzerSpectrumGraphs(const NuAnalyzerSpectrumGraphs&) = delete;
    NuAnalyzerSpectrumGraphs& operator=(const NuAnalyzerSpectrumGraphs&) = delete;

    // Binds everything the analyser offers a graph, but no display record.
    static void Bind(NuSpectralAnalyzer::GraphBaseWithRelease& graph, NuSpectralAnalyzerAdvanced& analyser);

    // The update before a paint: under the analyser's lock, held for one
    // graph at a time, every graph takes its display record and the shown
    // ones copy their spectra; after it they release and post-process, and
    // the shared maximum becomes the largest of theirs. A lock that cannot
    // be taken throws "Could not acquire mutex." with every graph showing
    // what it showed.
    void Update();
    // Adds every graph to the editor (in paint order).
    void AddTo(NuGraphEditor& editor);

    NuSpectrumGraph processors[kProcessors][2];
    NuSpectrumConstantGraph comparison;
    // Further graphs of the owner, bound to the same shared maximum.
    std::vector<NuSpectralAnalyzer::GraphBaseWithRelease*> further;

private:
    NuSpectralAnalyzerAdvanced& analyser_;
    // The graphs the last Update copied (at most 2 per processor, the
    // comparison and the further ones).
    std::vector<NuSpectralAnalyzer::GraphBaseWithRelease*> updated_;
};
