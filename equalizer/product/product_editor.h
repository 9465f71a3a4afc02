#pragma once
// What the product touches of its editor: the analyser's graph editor, the
// shown, enabled and pressed state of its graphs and buttons, and a few
// refreshes. The product editor implements it; tests attach a headless one.

#include <cstdint>

class NuAnalyzerGraphEditor;

// The graphs and buttons whose state follows the analyses.
enum NuProductElement : int32_t {
    // Graphs (shown or hidden).
    kProductBandGraph = 0,         // the equalizer's band graph, curve display and first shape graph
    kProductSourceEnvelopeGraph,   // the drawing surface of the hand-drawn source curve
    kProductTargetGraph,
    kProductSourceGraph,
    kProductAccumulatorCurve,
    kProductRealTimeCurve,
    // Buttons (enabled or disabled).
    kProductAnalyseTargetButton,
    kProductAnalyseSourceButton,
    kProductEqualizeButton,
    kProductSeparateButton,
    kProductSaveButton,
    kProductLoadButton,
    kProductAnalyseFileButton,
    kProductDrawButton,
    kProductElementCount
};

// The state of every element for one set of analysis flags: shown for the
// graphs, enabled for the buttons.
struct NuProductElementStates {
    bool on[kProductElementCount] = {};
    // "Analyse source" shown pressed.
    bool analyseSourcePressed = false;
    // The analyser's "Enabled" setting.
    bool analyserEnabled = true;

    bool operator==(const NuProductElementStates& other) const noexcept {
        for (int32_t i = 0; i < kProductElementCount; ++i)
            if (on[i] != other.on[i]) return false;
        return analyseSourcePressed == other.analyseSourcePressed && analyserEnabled == other.analyserEnabled;
    }
    bool operator!=(const NuProductElementStates& other) const noexcept { return !(*this == other); }
};

class NuProductEditor {
public:
    virtual ~NuProductEditor() = default;

    // The graph editor that shows the analyser; null when there is none.
    virtual NuAnalyzerGraphEditor* GetAnalyzerGraphEditor() = 0;
    // Shows, enables and presses the elements as given.
    virtual void ApplyElementStates(const NuProductElementStates& states) = 0;
    // On the user-interface thread, without the product's locks: shows the
    // states the last ApplyElementStates kept.
    virtual void FlushElementStates() {}
    // Repaints the analyser graph with the newest spectra.
    virtual void InvalidateAnalyzerGraph() = 0;
    // Repaints the whole editor.
    virtual void InvalidateEditor() = 0;
    // Lays the editor's root control out again.
    virtual void RelayoutEditor() = 0;
    // Brings the controls of one band in line with its record.
    virtual void RefreshBandControls(int32_t band) = 0;
};
