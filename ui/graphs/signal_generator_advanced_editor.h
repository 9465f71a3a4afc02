#pragma once
// The "Advanced settings" window of the signal generator editor: the custom
// sample and its depth, phase, skew, full skew and halve, harmonics 2 to 8
// of the shape, and the two transformation envelopes with their switches.
// Every control writes the generator directly; the window's notify event
// and its harmonic change event tell the owning editor. Cancel (also
// Escape and the close box) puts back what the window found at opening.

#include <cstdint>
#include <memory>

#include "core/event.h"
#include "ui/graphs/signal_generator_advanced_snapshot.h"
#include "ui/window/window.h"

class NuCaptionButton;
class NuEnvelopeEditorControl;
class NuPanel;
class NuSignalGenerator;
class NuSignalGeneratorEditor;
class NuTracker;
class NuValue;

class NuSignalGeneratorEditorAdvanced : public NuWindow {
public:
    using HarmonicEvent = NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals>;
    static constexpr int32_t kHarmonicCount = 7;

    // owner: the editor whose notify event 3 hears the shape trackers;
    // null for a window without one.
    NuSignalGeneratorEditorAdvanced(NuSignalGenerator& generator, NuSignalGeneratorEditor* owner);
    ~NuSignalGeneratorEditorAdvanced() override;

    void OnClose() override;

    // Switches each transformation's graph on or off by its flag.
    void UpdateTransformsEnabled();
    // The "Load sample" caption button: a custom sample from an audio file.
    void OnLoadSample();
    // Puts back every field the window edits, refreshes the controls and
    // tells the editor which parts changed.
    void RestoreOpeningState();

    NuSignalGenerator& GetGenerator() const noexcept { return generator_; }
    NuPanel* GetCustomSamplePanel() const noexcept { return customSample_; }
    NuEnvelopeEditorControl* GetTransform(int32_t index) const noexcept {
        return index == 0 || index == 1 ? transforms_[index] : nullptr;
    }
    NuCaptionButton* GetEnabledButton(int32_t index) const noexcept {
        return index == 0 || index == 1 ? enabledButtons_[index] : nullptr;
    }
    NuCaptionButton* GetLoadButton() const noexcept { return loadButton_; }
    // Harmonic k (2..8): its level (phase false) or phase tracker.
    NuTracker* GetHarmonicTracker(int32_t harmonic, bool phase) const noexcept;

    // Raised by the harmonic trackers, each carrying 2 (k - 2) for the level
    // of harmonic k and 2 (k - 2) + 1 for its phase under tag 0.
    HarmonicEvent harmonicChange;

private:
    void OnTrackerChange(NuOnNotifyParams* params);
    void OnShapeTrackerChange(NuOnNotifyParams* params);
    void OnHarmonicTrackerChange(NuOnNotifyParams* params);
    void OnTransformChange(NuOnNotifyParams* params);
    void OnEnabledClick();
    void OnLoadClick();
    NuTracker* AddTracker(NuControl* panel, const NuString& id, const NuString& label, NuValue* value);
    void ForwardToOwner(int32_t event, void* sender);

    NuSignalGenerator& generator_;
    NuSignalGeneratorEditor* owner_;
    NuEnvelopeEditorControl* transforms_[2] = {};
    NuCaptionButton* enabledButtons_[2] = {};
    NuCaptionButton* loadButton_ = nullptr;
    NuPanel* customSample_ = nullptr;
    NuTracker* depth_ = nullptr;
    NuTracker* harmonicTrackers_[2 * kHarmonicCount] = {};
    NuOKCancelButtons buttons_;
    // What Cancel restores.
    std::unique_ptr<NuSignalGeneratorAdvancedSnapshot> opening_;
};
