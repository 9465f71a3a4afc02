#pragma once
// The editor of one multiparameter: its name, group, modes and switch
// time, the parameters it drives with their ranges, and in Banks mode the
// per-bank values with the tools that fill, reorder and level them. Every
// edit changes the live multiparameter at once. The audio threads of every
// instance take the multiparameter lock for their ramps, so the editor
// copies what it shows under that lock and touches its controls only after
// releasing it.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/envelope/envelope.h"
#include "core/string.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "ui/lists/list_box.h"
#include "ui/lists/list_box_item.h"
#include "ui/values/unit_values.h"
#include "ui/values/value_enum.h"
#include "ui/values/value_number.h"
#include "ui/window/window.h"

class NuButton;
class NuCaptionButton;
class NuCheckBox;
class NuColorBox;
class NuControlValue;
class NuEdit;
class NuEnvelopeEditorControl;
class NuLayoutSwitch;
class NuMenu;
class NuXMLItem;
class NuPanel;
class NuScroller;
class NuSwitcher;
class NuTracker;
class NuValueButton;

class NuAudioEffectPluginToAudioPluginAdapter::MultiParameterEditor : public NuWindow {
public:
    static constexpr int32_t kBankColumns = 32;
    static constexpr int32_t kRequestedWidth = 700;
    enum BankButton : int32_t { kBankLoad = 0, kBankSave = 1, kBankRandom = 2, kBankProcess = 3, kBankButtonKinds = 4 };
    // "Apch" numbers of the three entry value controls.
    enum EntryField : int32_t { kEntryValue = 0, kEntryMaxValue = 1, kEntryDepth = 2 };

    MultiParameterEditor(uint32_t index, NuMultiParameter& multiParameter,
                         NuAudioEffectPluginToAudioPluginAdapter& adapter);
    ~MultiParameterEditor() override;

    // Host rows into their entries, then the entry controls and the switch
    // time from the multiparameter.
    void Actualise() override;
    // The list, the bank columns' value buttons and the entry controls.
    void UpdateContents();
    void UpdateModeControls();
    void UpdateBankHighlight();

    // --- Handlers (also reached by the controls' events).
    void OnCopy();
    void OnPaste();
    void OnNameChange();
    void OnModeChange();
    void OnSetDefault();
    // The information text in a dialog of its own; confirming stores it.
    void OnEditInfo();
    void OnListSelectionChange();
    void OnSettingChange();
    void OnParameterEnabledChange(int32_t item);
    void OnSelectTargetParameter();
    void OnAddParameter();
    void OnDeleteParameter();
    void OnEntryValueEdited(int32_t field);
    // The shape shown into the selected entry, with its evaluator rebuilt.
    void OnShapeChange();
    // The caption toggle: the shown flag into the selected entry.
    void OnShapeEnabledChange();
    void OnLoadBank(int32_t bank);
    void OnSaveBank(int32_t bank);
    // Random settings into bank b; the plug-in's settings stay as they were.
    void OnRandomBank(int32_t bank);
    // The "Move to bank" menu of bank b; a choice moves the bank there.
    void OnBankProcess(int32_t bank);
    // source: the bank whose menu was opened; target: the chosen item.
    void OnMoveBank(int32_t source, int32_t target);
    void OnReverseBanks();
    // direction 0 up, 1 down.
    void OnSortBanks(int32_t direction);
    void OnAutoGain();

    // --- Access.
    uint32_t GetIndex() const noexcept { return index_; }
    NuMultiParameter& GetMultiParameter() const noexcept { return multiParameter_; }
    int32_t GetSelectedEntry() const noexcept { return selectedEntry_; }
    void SelectEntry(int32_t entry);
    NuEdit* GetNameEdit() const noexcept { return nameEdit_; }
    NuEdit* GetGroupEdit() const noexcept { return groupEdit_; }
    NuSwitcher* GetModeSwitcher() const noexcept { return modeSwitcher_; }
    NuSwitcher* GetRangeModeSwitcher() const noexcept { return rangeModeSwitcher_; }
    NuTracker* GetSwitchTimeTracker() const noexcept { return switchTimeTracker_; }
    NuTracker* GetBanksTracker() const noexcept { return banksTracker_; }
    NuStringListBox* GetParameterList() const noexcept { return parameterList_; }
    NuButton* GetParameterButton() const noexcept { return parameterButton_; }
    NuPanel* GetNormalPanel() const noexcept { return normalPanel_; }
    NuPanel* GetBankPanel() const noexcept { return bankPanel_; }
    NuControlValue* GetValueControl() const noexcept { return valueControl_; }
    NuControlValue* GetMaxValueControl() const noexcept { return maxValueControl_; }
    NuControlValue* GetDepthControl() const noexcept { return depthControl_; }
    NuCheckBox* GetInvertCheckBox() const noexcept { return invertCheckBox_; }
    NuCheckBox* GetUseFirstRangeCheckBox() const noexcept { return useFirstRangeCheckBox_; }
    NuCheckBox* GetInterpolateCheckBox() const noexcept { return interpolateCheckBox_; }
    NuButton* GetAutoGainButton() const noexcept { return autoGainButton_; }
    NuButton* GetInfoButton() const noexcept { return infoButton_; }
    NuEnvelopeEditorControl* GetShapeEditor() const noexcept { return shapeEditor_; }
    NuCaptionButton* GetShapeEnabledButton() const noexcept { return shapeEnabledButton_; }
    NuMenu* GetProcessMenu() const noexcept { return processMenu_.get(); }
    NuWindow* GetInfoDialog() const noexcept { return infoDialog_.get(); }
    // The Load, Save, Random and Process buttons of a column.
    NuButton* GetBankButton(int32_t bank, int32_t kind) const noexcept {
        return InColumns(bank) && kind >= 0 && kind < kBankButtonKinds ? bankButtons_[bank][kind] : nullptr;
    }
    NuPanel* GetBankColumn(int32_t bank) const noexcept { return InColumns(bank) ? bankColumns_[bank] : nullptr; }
    NuColorBox* GetBankLabel(int32_t bank) const noexcept { return InColumns(bank) ? bankLabels_[bank] : nullptr; }
    NuPanel* GetBankValuePanel(int32_t bank) const noexcept {
        return InColumns(bank) ? bankValuePanels_[bank] : nullptr;
    }
    // The highlight level (0 to 255) of a bank label.
    int32_t GetBankHighlight(int32_t bank) const noexcept { return InColumns(bank) ? highlights_[bank] : 0; }
    NuScroller* GetBankScroller() const noexcept { return bankScroller_; }

private:
    static bool InColumns(int32_t bank) noexcept { return bank >= 0 && bank < kBankColumns; }
    void BuildGlobalPanel();
    void BuildParametersPanel();
    void BuildNormalPanel(NuPanel& parent);
    void BuildBankPanel(NuPanel& parent);
    void BuildBankColumn(NuControl& parent, int32_t bank);
    // The names and group into the edits, the mode controls from the
    // multiparameter.
    void ShowGlobalSettings();
    // Every entry's bank value from its target's current value.
    void SaveBank(int32_t bank);
    // Loads the multiparameter from a stored element through a scratch copy.
    void ReloadMultiParameter(NuXMLItem& item);
    // Sets the value and applies it with the plug-in's state lock first.
    void LoadValue(double value);
    // The adapter's refresh of the multiparameter buttons.
    void RefreshNames();
    // The bank a column button stands for; -1 for none.
    int32_t FindBank(const void* sender, int32_t kind) const noexcept;
    // The controls' events, told apart by their sender.
    void OnCaptionButton(NuOnItemParams<NuCaptionButton*>* params);
    void OnClick(NuOnClickParams* params);
    void OnNotify(NuOnNotifyParams* params);
    void OnListCheck(NuOnItemParams<NuStringListBoxItem*>* params);
    void OnInfoText(NuOnStringParams* params);
    // Runs body with the multiparameter's enabled flag cleared.
    template <typename F>
    void WithoutApplying(F&& body);

    const uint32_t index_;
    NuMultiParameter& multiParameter_;
    NuAudioEffectPluginToAudioPluginAdapter& adapter_;
    NuEdit* nameEdit_ = nullptr;
    NuEdit* groupEdit_ = nullptr;
    NuSwitcher* modeSwitcher_ = nullptr;
    NuSwitcher* valueModeSwitcher_ = nullptr;
    NuSwitcher* rangeModeSwitcher_ = nullptr;
    NuTracker* switchTimeTracker_ = nullptr;
    NuTracker* banksTracker_ = nullptr;
    NuStringListBox* parameterList_ = nullptr;
    NuButton* parameterButton_ = nullptr;
    NuPanel* parametersPanel_ = nullptr;
    int32_t selectedEntry_ = 0;
    NuPanel* normalPanel_ = nullptr;
    NuPanel* bankPanel_ = nullptr;
    NuLayoutSwitch* modeSwitch_ = nullptr;
    NuControlValue* valueControl_ = nullptr;
    NuControlValue* maxValueControl_ = nullptr;
    NuControlValue* depthControl_ = nullptr;
    NuCheckBox* invertCheckBox_ = nullptr;
    NuCheckBox* useFirstRangeCheckBox_ = nullptr;
    NuCheckBox* interpolateCheckBox_ = nullptr;
    NuButton* autoGainButton_ = nullptr;
    NuCaptionButton* copyButton_ = nullptr;
    NuCaptionButton* pasteButton_ = nullptr;
    NuButton* setDefaultButton_ = nullptr;
    NuButton* infoButton_ = nullptr;
    NuEnvelopeEditorControl* shapeEditor_ = nullptr;
    NuCaptionButton* shapeEnabledButton_ = nullptr;
    NuButton* addButton_ = nullptr;
    NuButton* deleteButton_ = nullptr;
    NuButton* sortUpButton_ = nullptr;
    NuButton* sortDownButton_ = nullptr;
    NuButton* reverseButton_ = nullptr;
    NuPanel* bankColumns_[kBankColumns] = {};
    NuColorBox* bankLabels_[kBankColumns] = {};
    NuPanel* bankValuePanels_[kBankColumns] = {};
    NuButton* bankButtons_[kBankColumns][kBankButtonKinds] = {};
    uint8_t highlights_[kBankColumns] = {};
    NuScroller* bankScroller_ = nullptr;
    // The controls show copies; handlers write them back under the lock.
    double switchTime_ = 1.0;
    NuValueTimeMS switchTimeValue_;
    int bankCount_ = NuMultiParameter::kDefaultBankCount;
    NuValueInt bankCountValue_;
    int mode_ = 0;
    NuValueEnum<NuMultiParameterMode> modeValue_;
    int valueMode_ = 0;
    NuValueEnum<NuMultiParameterValueMode> valueModeValue_;
    double entryValueCopy_ = 0.5;
    double entryMaxValueCopy_ = 0.5;
    double entryDepthCopy_ = 1.0;
    int entryRangeModeCopy_ = 0;
    NuValueDouble entryValue_;
    NuValueDouble entryMaxValue_;
    NuValuePercents entryDepth_;
    NuValueEnum<NuRangeMode> entryRangeMode_;
    // The selected entry's shape as the graph edits it, and its flag as the
    // caption toggle shows it.
    NuEnvelope shapeCopy_;
    uint8_t shapeEnabledCopy_ = 0;
    int32_t processSourceBank_ = 0;
    // Shared with the running menu's loop, which may outlive the editor.
    std::shared_ptr<NuMenu> processMenu_;
    std::unique_ptr<NuWindow> infoDialog_;
    // Expires with the editor: a modal loop finds out whether it still lives.
    std::shared_ptr<char> lifetime_ = std::make_shared<char>();
};

// Opens (or reopens) the editor of multiparameter index over the
// plug-in's editor; null in the reduced editions or for another index.
// The adapter owns the window: it goes when the next editor of that
// multiparameter opens, when the plug-in's editor closes, or with the
// adapter. An exception boundary.
NuAudioEffectPluginToAudioPluginAdapter::MultiParameterEditor* NuOpenMultiParameterEditor(
    NuAudioEffectPluginToAudioPluginAdapter& adapter, int32_t index);

// Joins the editor to the multiparameter buttons (their caption opens it,
// learning closes it, value changes refresh it); once at start-up.
void NuInstallMultiParameterEditor(bool install) noexcept;
