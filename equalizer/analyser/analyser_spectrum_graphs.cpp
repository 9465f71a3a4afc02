#include "equalizer/analyser/analyser_spectrum_graphs.h"

#include <algorithm>

#include "core/lock.h"
#include "ui/graphs/graph_editor.h"

NuAnalyzerSpectrumGraphs::NuAnalyzerSpectrumGraphs(NuSpectralAnalyzerAdvanced& analyser) : analyser_(analyser) {
    for (int32_t k = 0; k < kProcessors; ++k) {
        for (int32_t g = 0; g < 2; ++g) {
            NuSpectrumGraph& graph = processors[k][g];
            Bind(graph, analyser);
            graph.channel = &analyser.channels[g];
            graph.processor = static_cast<uint32_t>(k);
            graph.record = &analyser.processorGraphs[k][g];
        }
    }
    Bind(comparison, analyser);
    comparison.spectrum = analyser.settings.comparison;
    comparison.record = &analyser.comparisonGraph;
    // Bound to the shared maximum like the line graphs (its update adds
    // nothing to it).
    further.push_back(&analyser.sonogram);
    updated_.reserve(2 * kProcessors + 1);
}

void NuAnalyzerSpectrumGraphs::Bind(NuSpectralAnalyzer::GraphBaseWithRelease& graph,
                                    NuSpectralAnalyzerAdvanced& analyser) {
    analyser.BindGraph(graph, true);
}

void NuAnalyzerSpectrumGraphs::Update() {
    updated_.clear();
    if (updated_.capacity() < 2 * kProcessors + 1 + further.size())
        updated_.reserve(2 * kProcessors + 1 + further.size());
    {
        NuLocker hold(analyser_.lock, kNuWaitForever);
        for (int32_t k = 0; k < kProcessors; ++k) {
            for (int32_t g = 0; g < 2; ++g) {
                NuSpectrumGraph& graph = processors[k][g];
                graph.TakeRecord();
                const bool shown = analyser_.processorEnabledApplied[k] &&
                                   (g == 0 || analyser_.channelModeApplied == kAnalyzerChannelLeftAndRight);
                if (shown)
                    updated_.push_back(&graph);
            }
        }
        for (NuSpectralAnalyzer::GraphBaseWithRelease* graph : further) {
            graph->TakeRecord();
            if (graph->sharedMaximum == &analyser_.normalisationMaximum)
                updated_.push_back(graph);
        }
        comparison.TakeRecord();
        if (analyser_.settings.comparisonEnable)
            updated_.push_back(&comparison);
        for (NuSpectralAnalyzer::GraphBaseWithRelease* graph : updated_)
            graph->Update();
    }
    float top = 0.0f;
    for (NuSpectralAnalyzer::GraphBaseWithRelease* graph : updated_)
        top = std::max(top, graph->Release());
    analyser_.normalisationMaximum = top;
}

void NuAnalyzerSpectrumGraphs::AddTo(NuGraphEditor& editor) {
    for (int32_t k = 0; k < kProcessors; ++k)
        for (int32_t g = 0; g < 2; ++g)
            editor.AddGraph(&processors[k][g], false);
    editor.AddGraph(&comparison, false);
}
