#pragma once
// The automatic equalization's "Settings" window: the product's own setting
// objects in a grid, the two switches, the transformation curve, Ok and
// Cancel. The controls write the settings themselves, so both buttons only
// close the window and a change stays whichever ends it.

#include <cstdint>

#include "ui/window/window.h"

class NuCheckBox;
class NuControl;
class NuEnvelopeEditorControl;
class NuSwitcher;
class NuTracker;
class TonalignAudioEffectPlugin;

class NuEqSettingsWindow : public NuWindow {
public:
    explicit NuEqSettingsWindow(TonalignAudioEffectPlugin& product);
    ~NuEqSettingsWindow() override;

    TonalignAudioEffectPlugin& GetProduct() const noexcept { return product_; }
    NuTracker* GetMaxBands() const noexcept { return maxBands_; }
    NuTracker* GetBottomFrequency() const noexcept { return bottomFrequency_; }
    NuTracker* GetTopFrequency() const noexcept { return topFrequency_; }
    NuTracker* GetSpaceInMixLimit() const noexcept { return spaceInMixLimit_; }
    NuSwitcher* GetAlgorithm() const noexcept { return algorithm_; }
    NuCheckBox* GetNeverAmplify() const noexcept { return neverAmplify_; }
    NuCheckBox* GetDisablePassNotch() const noexcept { return disablePassNotch_; }
    NuEnvelopeEditorControl* GetEnvelope() const noexcept { return envelope_; }
    const NuOKCancelButtons& GetButtons() const noexcept { return buttons_; }

private:
    void BuildValueRows();
    NuCheckBox* AddSwitch(const char* identifier, const char* caption, uint8_t& flag, const char* help);

    TonalignAudioEffectPlugin& product_;
    NuTracker* maxBands_ = nullptr;
    NuTracker* bottomFrequency_ = nullptr;
    NuTracker* topFrequency_ = nullptr;
    NuTracker* spaceInMixLimit_ = nullptr;
    NuSwitcher* algorithm_ = nullptr;
    NuCheckBox* neverAmplify_ = nullptr;
    NuCheckBox* disablePassNotch_ = nullptr;
    NuEnvelopeEditorControl* envelope_ = nullptr;
    NuOKCancelButtons buttons_;
};

// Builds the window, runs it modally over owner and destroys it. A
// NuException on the way closes it and shows its message in the error box
// over owner; what the user changed before stays.
void NuShowEqSettings(TonalignAudioEffectPlugin& product, NuControl* owner);
// The same over the product's editor (on its own while there is none).
void NuShowEqSettingsOverEditor(TonalignAudioEffectPlugin& product);
