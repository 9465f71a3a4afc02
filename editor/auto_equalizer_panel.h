#pragma once
// The "Automatic equalizer" panel under the spectrum viewer: the long-term
// analysis buttons, Equalize and Separate. The buttons only call the
// product; the product's analysis flags decide which of them are enabled.

#include <cstdint>

#include "core/array.h"
#include "core/string.h"
#include "equalizer/product/product_editor.h"
#include "ui/controls/button.h"
#include "ui/controls/panel.h"

class NuCaptionButton;
class NuLayout;
class TonalignAudioEffectPlugin;

// "Analyse source" or "Analyse target": also takes dropped audio files and
// analyses the first one.
class NuButtonAnalyse : public NuButton {
public:
    NuButtonAnalyse(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
                    TonalignAudioEffectPlugin* product, bool isSource);

    // False, with nothing done, for an empty list or while the button is
    // disabled.
    bool OnDropFiles(const NuArray<NuString>& names) override;

    TonalignAudioEffectPlugin* product;
    bool isSource;
};

// The panel; it is the target of its buttons' clicks, so a click never
// outlives the product's handle on it.
class NuAutoEqualizerPanel : public NuPanel {
public:
    NuAutoEqualizerPanel(NuControl* parent, TonalignAudioEffectPlugin& product);

    void OnAnalyseSource();
    void OnAnalyseTarget();
    // Equalize (tag 0) or Separate (tag 1), from the clicked button's tag.
    void OnEqualize(NuOnClickParams* params);
    void OnAnalyseAudioFile();
    void OnDrawSourceAnalysis();
    void OnLoadSourceAnalysis();
    void OnSaveSourceAnalysis();
    // The caption's "Settings": the automatic-equalization settings window.
    void OnEqSettings(NuOnItemParams<NuCaptionButton*>* params);

    TonalignAudioEffectPlugin& product;

private:
    template <typename Action>
    void Run(const char* name, Action action);
};

// The eight buttons the analysis state enables and presses, and the panel.
struct NuAutoEqualizerButtons {
    NuAutoEqualizerPanel* panel = nullptr;
    NuCaptionButton* settings = nullptr;
    NuButtonAnalyse* analyseSource = nullptr;
    NuButtonAnalyse* analyseTarget = nullptr;
    NuButton* equalize = nullptr;
    NuButton* separate = nullptr;
    NuButton* file = nullptr;
    NuButton* draw = nullptr;
    NuButton* load = nullptr;
    NuButton* save = nullptr;
};

// Tag key of a button's role for a shared handler.
constexpr int32_t kNuButtonRoleTag = 0;

// Builds the panel as a child of parent and, when given, adds it to the
// layout (the editor's vertical client layout, after the viewer).
NuAutoEqualizerButtons NuBuildAutoEqualizerPanel(NuControl& parent, NuLayout* layout,
                                                 TonalignAudioEffectPlugin& product);

// The enabled and pressed states the product computed, on the buttons.
void NuApplyAutoEqualizerStates(const NuAutoEqualizerButtons& buttons, const NuProductElementStates& states);
