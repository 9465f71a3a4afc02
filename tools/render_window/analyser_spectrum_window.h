#pragma once
// The analyser's spectrum graphs over generated spectra: the four display
// processors with fill, peaks and colour bars and the comparison curve, in
// a graph editor of the full edition's default editor size.

#include <cstdint>
#include <memory>

#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_spectrum_graphs.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/graph_editor.h"

class NuAnalyserSpectrumWindow : public NuStyledRoot {
public:
    static constexpr int32_t kWidth = 800;
    static constexpr int32_t kHeight = 560;

    // colorValues: the processors show their colour bars.
    NuAnalyserSpectrumWindow(double factor, bool colorValues);
    ~NuAnalyserSpectrumWindow() override;

    NuSpectralAnalyzerAdvanced analyser;
    std::unique_ptr<NuAnalyzerSpectrumGraphs> graphs;
    NuGraphEditor* editor;
};
