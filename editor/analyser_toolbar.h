#pragma once
// The analyser's buttons in the spectrum viewer's top row: analyser on or
// off, the full-size small sonogram, the sonogram, its settings, pause,
// normalization, reset, and copy or paste of a comparison analysis. The
// switches hold no state of their own: each is bound to its setting.

#include "core/content_data.h"
#include "core/string.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "ui/controls/button.h"

struct NuAnalyserToolbar {
    NuButton* analyzer = nullptr;
    NuButton* fill = nullptr;
    NuButton* sonogram = nullptr;
    NuButton* settings = nullptr;
    NuButton* pause = nullptr;
    NuButton* normalize = nullptr;
    NuButton* reset = nullptr;
    NuButton* copy = nullptr;
    NuButton* paste = nullptr;
};

// A button without background in font 1, a child of the viewer appended to
// its most recently created layout, with its help text.
NuButton* NuAddAnalyserToolbarButton(NuControl& viewer, const NuString& identifier, const NuContentDataRef& content,
                                     const NuString& help);

// Appends the toolbar to the viewer's most recently created layout.
NuAnalyserToolbar NuBuildAnalyserToolbar(NuControl& viewer, NuSpectralAnalyzerAdvanced& analyser);
