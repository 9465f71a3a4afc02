#pragma once
// The "MIDI settings" window: the 32 controller and 32 note-controller
// assignments, their master switches and the preset switch trigger, with
// MIDI learn. Its controls write the assignments' fields directly, so every
// change takes effect at once; its presets hold the two assignment lists.

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "core/string_list.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "effect/controller_list_items.h"
#include "presets/preset_base.h"
#include "presets/preset_manager.h"
#include "ui/window/window.h"

class NuButton;
class NuCheckBox;
class NuControlValue;
class NuPanel;

class NuAudioEffectPluginToAudioPluginAdapter::ControllerEditor : public NuWindow, public NuPresetBase {
public:
    static constexpr int32_t kSourceCount = 132;
    static constexpr int32_t kChannelCount = 17;
    static constexpr int32_t kMinClientWidth = 600;
    static constexpr int32_t kListMinClientWidth = 150;

    // Shows a value of the selected assignment's parameter as that
    // parameter's text, and parses typed texts through the plug-in.
    class ParameterTag : public NuObject {
    public:
        ParameterTag(NuAudioEffectPluginToAudioPluginAdapter& adapter, ControllerEditor& window, bool notes) noexcept
            : adapter(adapter), window(window), notes(notes) {}
        // The target parameter of the assignment selected in the list.
        int32_t GetParameterIndex() const;

        NuAudioEffectPluginToAudioPluginAdapter& adapter;
        ControllerEditor& window;
        bool notes;
    };

    // record: the controller assignment to select (-1: none); learn: that
    // assignment learns from the start.
    ControllerEditor(NuAudioEffectPluginToAudioPluginAdapter& adapter, int32_t record, bool learn);
    ~ControllerEditor() override;

    // Binds the editing controls to the selected assignments and refreshes
    // them.
    void Actualise() override;
    // A restored window state leaves every switch showing the live
    // settings and learn flags.
    void LoadState(const NuXMLItem& element) override;

    // --- Presets: the two assignment lists.
    bool GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window) override;
    bool SaveToPreset(NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk) override;
    bool LoadFromPreset(NuXMLItem& element, NuControl* owner) override;

    // --- Handlers.
    void OnEnableChanged(NuOnItemParams<NuCaptionButton*>* params);
    void OnListSelectionChanged(NuOnNotifyParams* params);
    void OnSelectControllerParameter(NuOnClickParams* params);
    void OnSelectNoteControllerParameter(NuOnClickParams* params);
    void OnMIDIControllerReceived(NuOnItemParams<NuPoint>* params);
    void OnMIDINoteReceived(NuOnItemParams<NuPoint>* params);
    void OnControllerLearn(NuOnItemParams<NuCaptionButton*>* params);
    void OnNoteLearn(NuOnItemParams<NuCaptionButton*>* params);
    void OnTriggerLearn(NuOnItemParams<NuCaptionButton*>* params);
    void OnInvertChanged(NuOnNotifyParams* params);
    void OnOK(NuOnClickParams* params);
    // A host write of an assignment's parameter: the lists and the values
    // show the fields again.
    void RefreshFromAutomation();

    // --- Access.
    NuAudioEffectPluginToAudioPluginAdapter& GetAdapter() const noexcept { return adapter_; }
    NuPresetManagerT<ControllerEditor>& GetPresetManager() noexcept { return presetManager_; }
    const NuStringList& GetSourceNames() const noexcept { return sourceNames_; }
    const NuStringList& GetChannelTexts() const noexcept { return channelTexts_; }
    NuControllerListBox* GetControllerList() const noexcept { return controllerList_; }
    NuNoteControllerListBox* GetNoteControllerList() const noexcept { return noteList_; }
    NuButton* GetControllerParameterButton() const noexcept { return controllerParameter_; }
    NuButton* GetNoteParameterButton() const noexcept { return noteParameter_; }
    NuCaptionButton* GetControllerLearnButton() const noexcept { return controllerLearn_; }
    NuCaptionButton* GetNoteLearnButton() const noexcept { return noteLearn_; }
    NuCaptionButton* GetTriggerLearnButton() const noexcept { return triggerLearn_; }
    // 0 "PresetSwitchTrigger", 1 "Controllers", 2 "Notes".
    NuPanel* GetPanel(int32_t index) const noexcept { return index >= 0 && index < 3 ? panels_[index] : nullptr; }
    NuCaptionButton* GetEnableButton(int32_t index) const noexcept {
        return index >= 0 && index < 3 ? enableButtons_[index] : nullptr;
    }
    NuControlValue* GetControllerChannel() const noexcept { return controllerChannel_; }
    NuControlValue* GetControllerSource() const noexcept { return controllerSource_; }
    NuControlValue* GetValueControl() const noexcept { return value_; }
    NuControlValue* GetMaxValueControl() const noexcept { return maxValue_; }
    NuControlValue* GetDepthControl() const noexcept { return depth_; }
    NuControlValue* GetRangeModeControl() const noexcept { return rangeMode_; }
    NuCheckBox* GetInvertBox() const noexcept { return invert_; }
    NuControlValue* GetNoteChannel() const noexcept { return noteChannel_; }
    NuControlValue* GetNoteControl() const noexcept { return note_; }
    NuControlValue* GetModeControl() const noexcept { return mode_; }
    NuControlValue* GetMinValueControl() const noexcept { return noteMinValue_; }
    NuControlValue* GetNoteMaxValueControl() const noexcept { return noteMaxValue_; }
    NuControlValue* GetTriggerChannel() const noexcept { return triggerChannel_; }
    NuControlValue* GetTriggerSource() const noexcept { return triggerSource_; }
    bool GetControllerLearnFlag(int32_t record) const noexcept {
        return record >= 0 && record < NuMIDIControllers::kRecordCount && controllerLearnFlags_[record] != 0;
    }
    bool GetNoteLearnFlag(int32_t record) const noexcept {
        return record >= 0 && record < NuMIDIControllers::kRecordCount && noteLearnFlags_[record] != 0;
    }
    bool GetTriggerLearnFlag() const noexcept { return triggerLearnFlag_ != 0; }
    // The selected rows (record numbers).
    int32_t GetSelectedController() const;
    int32_t GetSelectedNoteController() const;

    // The texts of the source numbers 0 to 131.
    static void FillSourceNames(NuStringList& names);
    // The help of a range-mode switcher (the multiparameter editor's too).
    static const char* GetRangeModeHelp() noexcept;

private:
    void BuildControllersPanel(int32_t record);
    void BuildNotesPanel();
    void BuildTriggerPanel();
    NuPanel* AddPanel(NuControl* parent, const char* identifier, const char* caption, const char* help,
                      bool framed);
    NuCaptionButton* AddSwitch(NuPanel& panel, const char* identifier, const char* caption, const char* help);
    // A caption button's on/off, also on the button that shows it.
    static void ShowSwitch(NuCaptionButton* button, bool on);
    void ShowLearnButtons();
    // The parameter selector for one assignment; its button and list show
    // the choice.
    template <typename Record>
    void ChooseParameter(Record& record, NuButton& button, NuControl& list);

    NuAudioEffectPluginToAudioPluginAdapter& adapter_;
    NuOKCancelButtons ok_;
    NuControllerListBox* controllerList_ = nullptr;
    NuButton* controllerParameter_ = nullptr;
    NuControlValue* controllerChannel_ = nullptr;
    NuControlValue* controllerSource_ = nullptr;
    NuCaptionButton* controllerLearn_ = nullptr;
    NuControlValue* value_ = nullptr;
    NuControlValue* maxValue_ = nullptr;
    NuControlValue* depth_ = nullptr;
    NuControlValue* rangeMode_ = nullptr;
    NuCheckBox* invert_ = nullptr;
    NuNoteControllerListBox* noteList_ = nullptr;
    NuButton* noteParameter_ = nullptr;
    NuControlValue* noteChannel_ = nullptr;
    NuControlValue* note_ = nullptr;
    NuCaptionButton* noteLearn_ = nullptr;
    NuControlValue* mode_ = nullptr;
    NuControlValue* noteMinValue_ = nullptr;
    NuControlValue* noteMaxValue_ = nullptr;
    NuControlValue* triggerChannel_ = nullptr;
    NuControlValue* triggerSource_ = nullptr;
    NuCaptionButton* triggerLearn_ = nullptr;
    uint8_t controllerLearnFlags_[NuMIDIControllers::kRecordCount] = {};
    uint8_t noteLearnFlags_[NuMIDIControllers::kRecordCount] = {};
    NuPresetManagerT<ControllerEditor> presetManager_;
    NuStringList sourceNames_;
    NuStringList channelTexts_;
    NuArray<NuControl*> refreshedControls_;
    NuPanel* panels_[3] = {};
    NuCaptionButton* enableButtons_[3] = {};
    uint8_t triggerLearnFlag_ = 0;
};

// The preset bar of the window comes from the preset windows' layer above
// this one, which installs its builder when the deliverable starts; without
// one the window has no preset bar.
using NuControllerEditorPresetBarBuilder = void (*)(NuAudioEffectPluginToAudioPluginAdapter::ControllerEditor& window);
// Returns the builder installed before (null: none).
NuControllerEditorPresetBarBuilder NuSetControllerEditorPresetBarBuilder(
    NuControllerEditorPresetBarBuilder builder) noexcept;
NuControllerEditorPresetBarBuilder NuGetControllerEditorPresetBarBuilder() noexcept;
