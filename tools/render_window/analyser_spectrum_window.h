#pragma once
// The analyser's spectrum graphs over generated spectra: the four display
// processors with fill, peaks and colour bars and the comparison curve, in
// a graph editor of the full edition's default editor size.

#include <cstdint>
#include <memory>

#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_spectrum_graphs.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/graphs/graph_editor.h"

// The analyser view's axes: 20 Hz to 20 kHz and the display floor to 0 dB
// (the graphs map their own ranges over the same area).
struct NuAnalyserViewAxes {
    NuAnalyserViewAxes();
    void Apply(NuGraphEditor& editor, int32_t floor);

    NuAxisRendererFrequencyLog frequencies;
    NuAxisRendererVolumedBValues levels;
};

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
    NuAnalyserViewAxes axes;
};
