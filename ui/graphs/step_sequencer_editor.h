#pragma once
// The step sequencer window: 2 to 32 steps of an owner's storage, drawn as
// bars and edited with the mouse, with a count tracker, presets of the
// "NuStepSequence" collection and OK and Cancel. When it edits a signal
// generator's steps it shows the generator's rendered step sequence in place
// of the bars and offers the 37 step types and the "Base on 0%" switch.
// Every change reaches the owner at once; Cancel restores what the window
// found when it opened.

#include <cstdint>
#include <memory>

#include "presets/preset_base.h"
#include "presets/preset_manager.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/graphs/bar_graph.h"
#include "ui/graphs/step_sequencer_drawing.h"
#include "ui/graphs/step_sequencer_steps.h"
#include "ui/values/value_number.h"
#include "ui/window/window.h"

class NuBitmap;
class NuButton;
class NuCaptionButton;
class NuContainer;
class NuGraphEditor;
class NuSignalGenerator;
class NuTracker;

// Where a compound owner (the signal generator editor) hears of step
// changes: every bar edit with its step index, and every step that the
// mouse gave a type. Either may be null.
struct NuStepSequencerChangeOwner {
    NuBarItemEvent* stepChanged = nullptr;
    NuBarItemEvent* typeChanged = nullptr;
};

class NuStepSequencerEditor : public NuWindow, public NuBarGraph<NuStepSequencerGraphBase>, public NuPresetBase {
public:
    static constexpr int32_t kTypeCount = NuStepSequencerSteps::kShapeCount;

    // count and values are the owner's (32 values); the count is brought
    // into 2..32 at once. stepTypeOwner and changeOwner may be null. The
    // window takes the style of styleOwner's window (null: the default
    // style) before it draws the type pictures.
    NuStepSequencerEditor(const NuString& identifier, const NuString& caption, int32_t* count, float* values,
                          NuSignalGenerator* stepTypeOwner, NuStepSequencerChangeOwner* changeOwner,
                          NuWindow* styleOwner = nullptr);
    ~NuStepSequencerEditor() override;

    // The bars, or with a step-type owner its rendered step sequence.
    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override;
    using NuWindow::Paint;

    // Bar base, Y range and percent labels from the "Base on 0%" switch.
    void ApplyBase();
    // The X labels "0" to the count at the boundaries between the bars.
    void RebuildStepLabels();

    void OnBaseChange();
    void OnCountChange();
    void OnCancel();
    void OnRandomValues();
    void OnRandomShapes();
    void OnTypeClick();

    // --- Presets: the body of the steps; storing asks for the name.
    bool GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window) override;
    bool SaveToPreset(NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk) override;
    bool LoadFromPreset(NuXMLItem& element, NuControl* owner) override;

    NuPresetManagerT<NuStepSequencerEditor>& GetPresetManager() noexcept { return presetManager_; }
    NuStepSequencerSteps& GetSteps() noexcept { return steps_; }
    NuGraphEditor* GetGraphEditor() const noexcept { return graphEditor_; }
    NuTracker* GetCountTracker() const noexcept { return countTracker_; }
    NuCaptionButton* GetBaseButton() const noexcept { return baseButton_; }
    NuButton* GetTypeButton(int32_t type) const noexcept {
        return type >= 0 && type < kTypeCount ? typeButtons_[type] : nullptr;
    }
    const NuBitmap* GetTypePicture(int32_t type) const noexcept {
        return type >= 0 && type < kTypeCount ? typePictures_[type].get() : nullptr;
    }
    const NuAxisRendererList& GetStepLabels() const noexcept { return stepLabels_; }
    const NuAxisRendererPercents& GetPercentAxis() const noexcept { return percentAxis_; }
    const NuOKCancelButtons& GetOKCancelButtons() const noexcept { return okCancel_; }

private:
    struct StepSnapshot {
        float values[NuStepSequencerSteps::kMaxSteps];
        uint8_t types[NuStepSequencerSteps::kMaxSteps];
    };
    StepSnapshot TakeSnapshot() const;
    // Queues the change owner's events for every step that differs from
    // before.
    void TellChangedSteps(const StepSnapshot& before);
    void OnStepChange(NuOnItemParams<int>* params);
    void BuildTypes();
    void Changed();

    NuOKCancelButtons okCancel_;
    NuPresetManagerT<NuStepSequencerEditor> presetManager_;
    NuStepSequencerSteps steps_;
    NuStepSequencerChangeOwner* changeOwner_;
    NuGraphEditor* graphEditor_ = nullptr;
    NuTracker* countTracker_ = nullptr;
    NuCaptionButton* baseButton_ = nullptr;
    NuContainer* types_ = nullptr;
    NuValueInt countValue_;
    NuAxisRendererList stepLabels_;
    NuAxisRendererPercents percentAxis_;
    std::unique_ptr<NuBitmap> typePictures_[kTypeCount];
    NuButton* typeButtons_[kTypeCount] = {};
    // Rendered before each paint; kept so that a steady repaint allocates
    // nothing.
    float rendered_[NuStepSequencerDrawing::kRenderedSamples] = {};
};

// The Random and preset bar caption buttons come from the preset windows'
// layer, which installs their maker here; without one the window has none.
using NuStepSequencerPresetBarAdder = void (*)(NuStepSequencerEditor& editor);
void NuSetStepSequencerPresetBarAdder(NuStepSequencerPresetBarAdder adder) noexcept;
NuStepSequencerPresetBarAdder NuGetStepSequencerPresetBarAdder() noexcept;

// The envelope point menu's step sequencer: a modal window over owner on
// count and the 32 values (no step types), values minimum..maximum with
// bars from base. The modal result (1 OK); Cancel has restored both.
int32_t NuRunEnvelopeStepSequencer(NuWindow& owner, int32_t& count, float* values, double minimum, double maximum,
                                   double base);
// Makes NuRunEnvelopeStepSequencer the envelope point menu's step
// sequencer, or removes it.
void NuInstallEnvelopeStepSequencer(bool install) noexcept;
