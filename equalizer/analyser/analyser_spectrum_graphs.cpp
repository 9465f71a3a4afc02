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
    // One hold per graph, and under it only copies: the audio thread waits
    // for this lock before every block. A copy that did not fit (the first
    // after a reconfiguration) is taken again once the graph has made room
    // outside the lock.
    const auto copy = [this](NuSpectralAnalyzer::GraphBaseWithRelease& graph, auto shown) {
        for (;;) {
            bool taken = false;
            {
                NuLocker hold(analyser_.lock, kNuWaitForever);
                graph.TakeRecord();
                taken = shown();
                if (taken)
                    graph.Update();
            }
            if (!taken)
                return;
            if (!graph.ReserveSource()) {
                updated_.push_back(&graph);
                return;
            }
        }
    };
    for (int32_t k = 0; k < kProcessors; ++k)
        for (int32_t g = 0; g < 2; ++g)
            copy(processors[k][g], [&] {
                return analyser_.processorEnabledApplied[k] &&
                       (g == 0 || analyser_.channelModeApplied == kAnalyzerChannelLeftAndRight);
            });
    for (NuSpectralAnalyzer::GraphBaseWithRelease* graph : further)
        copy(*graph, [&] { return graph->sharedMaximum == &analyser_.normalisationMaximum; });
    copy(comparison, [&] { return analyser_.settings.comparisonEnable; });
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
