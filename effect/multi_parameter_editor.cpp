/*
 * Builds and runs the editor window of one multiparameter: global settings, the list of controlled
 * entries, and either a range panel or a bank panel depending on the mode. The controls are bound
 * to the editor's own copies of the settings, so UpdateContents and UpdateModeControls copy the
 * multiparameter into those fields, and the handlers write edits back. The window events arrive at
 * OnClick, OnNotify, OnListCheck and OnCaptionButton, which find the sender by pointer and pass it
 * on inside an exception boundary. Entry data is guarded by the multiparameter lock and the
 * controls by the GUI lock; UpdateContents releases the first before it takes the second. The
 * adapter owns the editors through its slots and is reached through the hooks installed here.
 */
#include "effect/multi_parameter_editor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/global_objects.h"
#include "core/scoped_lock.h"
#include "effect/controller_editor.h"
#include "effect/effect_dialogs.h"
#include "effect/gain_measurement.h"
#include "effect/multi_parameter_buttons.h"
#include "io/xml_item.h"
#include "midi/multi_parameter_host_parameter.h"
#include "midi/multi_parameter_lock.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/color_box.h"
#include "ui/controls/control_value.h"
#include "ui/controls/edit.h"
#include "ui/controls/panel.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/scroller.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tracker.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/lists/menu.h"
#include "ui/values/value_scale.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"
#include "ui/window/windows.h"

using FxAdapter = NuAudioEffectPluginToAudioPluginAdapter;
using Editor = FxAdapter::MultiParameterEditor;

namespace {

constexpr uint8_t kTextFlags = 24;
constexpr int32_t kPanelCaptionBand = 2;
constexpr int32_t kShapeCaptionBand = 1;
// The process menu's items are bank numbers.
constexpr int64_t kMoveChoices = 100;
// Steps of waiting per bank during auto-gain. With 100 ms a step, one bank plays for about 4
// seconds before its reading, so 5 banks take about 20 seconds. The progress range is this number
// times the bank count, one unit per step.
constexpr int32_t kAutoGainSteps = 40;
constexpr uint32_t kAutoGainStepMilliseconds = 100;
// Room for a column's label, its stacked buttons and a few values.
constexpr int32_t kScrollerHeight = 200;

// The English text itself is what goes to NuTranslate, for captions and for the long help strings
// below, so rewording a string here also changes what is looked up.
NuString T(const char* text) { return NuTranslate(NuString(text)); }
NuContentDataRef Text(const NuString& text) { return NuContentData::CreateFromString(text, kTextFlags); }
NuContentDataRef Icon(int32_t icon) { return NuContentData::CreateFromIcon(icon, 0); }
NuContentDataRef IconText(int32_t icon, const NuString& text) {
    return NuContentData::CreateShared(text, static_cast<uint32_t>(icon), 0);
}

// The help texts carry inline markup for names, values, references and icons, which has to stay
// balanced when a text is edited. Each string goes through T() whole, not in pieces.
const char* const kNameHelp =
    "<name>Name</name> specifies name of the parameter, which is shown on the multiparameter button. The name is "
    "also used for active presets - if the name is specified, then the multiparameter serves as a parameter for the "
    "active preset. However if the first character is *, then the parameter is hidden. This is useful if you need "
    "some internal multiparameters, which you don't want to show.";
const char* const kGroupHelp =
    "<name>Group</name> can be used to put some multiparameters into the same group, which results in placing them "
    "in the same panel on the active preset editor.";
const char* const kModeHelp =
    "<name>Mode</name> controls the behaviour of the multiparameter. <value>Normal</value> mode makes the "
    "multiparameter work like any other slider. <value>Switch</value> mode hides the slider and shows a button "
    "instead. The button has 2 states. By pushing the button the multiparameter, the multiparameter value goes from "
    "0% to 100% over a specified time interval. By unpushing the button the value goes back to 0%. You could do the "
    "same thing having the multiparameter in normal mode and moving the slider from left to right and then back, but "
    "this performs that manually and maintains the time interval. <value>Trigger</value> mode is similar to switch "
    "mode, but the button has only a single state and when you push it, the value automatically goes from 0% to 100% "
    "and then back without any need to push the button again.";
const char* const kValueModeHelp =
    "<name>Value mode</name> controls units displayed on the multiparameter. <value>Percents</value> mode lets the "
    "plugin display percents from 0% to 100%. <value>By first parameter</value> mode uses the current value of the "
    "first parameter controlled by the multiparameter. For example, if you want to control a plugin gain, but also "
    "in addition to the changed gain control other parameters, you may still want to call the multiparameter gain "
    "and the units should be decibels as usual, not percents which do not make much sense for that parameter.";
const char* const kSwitchTimeHelp =
    "<name>Switch time</name> defines time needed to switch from the minimum value to the maximum one, or "
    "conversely. It is used only in <value>switch</value> and <value>trigger</value> modes.";
const char* const kSetDefaultHelp =
    "<name>Set current value as defaut</name> stores current value as default one for the multiparameter.";
const char* const kParametersHelp =
    "<name>Parameters panel</name> configures how the multiparameter assignes values to the target parameters.";
const char* const kAddHelp =
    "<name><img icon=add> button</name> adds a parameter to the list of controlled parameters. Alternativelly you "
    "can use the learn feature available by right clicking the multiparameter button for example.";
const char* const kDeleteHelp =
    "<name><img icon=delete> button</name> deletes the selected parameter from the list of controlled parameters.";
const char* const kParameterHelp =
    "<name>Parameter</name> defines target parameter being controlled. The set contains all automatable "
    "parameters.";
const char* const kValueHelp = "<name>Value</name> defines center value of the modulation.";
const char* const kMaxValueHelp =
    "<name>Maximal value</name> defines limit when <reference>interval mode</reference> is being used.";
const char* const kDepthHelp =
    "<name>Depth</name> defines modulation range, size of the interval from which the values are used. Higher depth "
    "causes higher modulation and more audible effect.";
const char* const kInvertHelp =
    "<name>Invert</name> checkbox inverts the modulator shape, so minimum becomes maximum etc.";
const char* const kUseFirstRangeHelp =
    "<name>Use first parameter's range</name> makes the parameter use the same range as the first parameter in the "
    "list. This is often useful if want to control the range somehow and apply the range to multiple parameters.";
const char* const kInterpolateHelp =
    "<name>Interpolate values</name> controls if the parameter value will be interpolated between banks or if it "
    "will take the value from the nearest bank. For example, when bank A contains value 0% for the parameter and "
    "bank B contains 100% and you set the multiparameter to 30%, then when interpolation is enabled, 30% is selected "
    "for that parameter, when the interpolation is disabled, the nearest value, 0%, is selected.";
const char* const kBanksHelp =
    "<name>Bank control panel</name> contains tools to access the banks between which the multiparameter is "
    "interpolating. The multiparameter stores parameter values for each bank. Here you can load and save these "
    "values. By clicking the <reference><img icon=save> button</reference> button you overwrite a bank's settings. "
    "Typical approach to define the multiparameter's behaviour is to set the number of banks, then go to the plugin "
    "editor, set all associated parameters to the values you'd like to have in bank A and click the save button for "
    "bank A, then modify the parameters to whatever you want in bank B and click the save button for bank B, etc. If "
    "you want to change say bank C, you for click the <reference><img icon=load> button</reference> for bank C, "
    "which restores all parameter values for that bank, then change whatever you need and resave the settings.";
const char* const kBankCountHelp =
    "<name>Number of banks</name> controls the number of settings the multiparameter stores for all parameters. By "
    "changing multiparameter value all associated parameters are then modified according to these settings. Note "
    "that when you change number of banks, multiparameter will behave differently, because the multiparameter's "
    "range from 0% to 100% will be distributed between a different number of presets, hence if you automated the "
    "multiparameter value in your host for example, this is usually not desired.";
const char* const kSortUpHelp =
    "<name><img icon=up> Sort banks button</name> reorders the banks so that values of selected parameters are "
    "increasing.";
const char* const kSortDownHelp =
    "<name><img icon=down> Sort banks button</name> reorders the banks so that values of selected parameters are "
    "decreasing.";
const char* const kReverseHelp =
    "<name>Reverse button</name> reverses the order of banks, so that the first bank contains values of the "
    "previously last one and vice versa.";
const char* const kAutoGainHelp =
    "<name>Auto-gain button</name> automatically sets up main plugin gain to ensure all banks provide similar output "
    "loudness. To use it, ensure the main gain parameter is attached to the multiparameter, enable playback of your "
    "sound material and press this button. It will take several seconds to complete depending on number of banks "
    "you use.";
const char* const kLoadHelp =
    "<name><img icon=load> button</name> loads the bank settings by settings all associated parameters to the "
    "values in particular bank.";
const char* const kSaveHelp =
    "<name><img icon=save> button</name> saves the bank settings by storing current values of all associated "
    "parameters into the particular bank.";
const char* const kProcessHelp =
    "<name><img icon=Process> button</name> provides some additional options related to the bank.";
const char* const kRandomHelp = "<name>R button</name> loads random settings to the bank.";
const char* const kShapeHelp =
    "<name>Shape graph</name> lets you tweak the shape of the curve used to control selected parameter. X axis shows "
    "the original values, Y axis defines the results. Note that this takes some CPU, therefore you have to enable it "
    "using the <img icon=enable> button in the caption.";

// The window system's layout: the controls keep the live settings, a
// saved window state must not write old ones into them.
template <typename C>
C* Unsaved(C* control) {
    control->GetFlags().enableSaveState = false;
    return control;
}

// A null caption makes a panel without a caption band, and a null help leaves the help unset. The
// new panel becomes a child of the parent but joins no layout here: the caller has to add it to
// one, or rely on a grid laid over the parent.
NuPanel* AddPanel(NuControl& parent, const char* identifier, const char* caption, const char* help) {
    auto* panel = new NuPanel(&parent, NuString(identifier), caption != nullptr);
    panel->SetControlType(NuPanel::kControlTypePanel);
    if (caption != nullptr)
        panel->SetCaption(T(caption), kPanelCaptionBand);
    if (help != nullptr)
        panel->SetHelp(T(help));
    return panel;
}

NuButton* AddButton(NuControl& parent, const char* identifier, const NuContentDataRef& content, const char* help) {
    auto* button = new NuButton(&parent, NuString(identifier), content);
    if (help != nullptr)
        button->SetHelp(T(help));
    return button;
}

// A bank value's text in the units of its entry's target parameter.
class BankValueTag : public NuObject {
public:
    // Holds the adapter by reference and the target index by value, so a button made for an entry
    // keeps the units of the parameter the entry had then. UpdateContents makes new buttons with
    // new tags after a target changes.
    BankValueTag(FxAdapter& adapter, int32_t parameter) noexcept : adapter(adapter), parameter(parameter) {}
    FxAdapter& adapter;
    int32_t parameter;
};

// Works in both directions: an empty text asks for the display text of the current number, any
// other text is parsed into the number. Both go through the adapter, so a bank value reads and is
// typed in the units of its target parameter, while the stored number stays in 0 to 1.
NuString BankValueText(NuValue& value, const NuString& text) {
    auto* tag = static_cast<BankValueTag*>(value.GetContext());
    auto& number = static_cast<NuValueFloat&>(value);
    if (tag == nullptr)
        return text.IsEmpty() ? number.ValueToText() : text;
    if (text.IsEmpty())
        return tag->adapter.GetParameterValueNameFrom01(tag->parameter, number.GetValue());
    // What was typed can parse to something outside the unit range, so it passes ClampUnit before
    // it is narrowed to float and stored.
    const double parsed = NuMultiParameter::ClampUnit(tag->adapter.ParseParameterValueName(tag->parameter, text), 0.0);
    number.SetValue(static_cast<float>(parsed));
    return text;
}

// The selected entry's value in its target's units.
class EntryValueTag : public NuObject {
public:
    // Refers to the editor instead of a fixed parameter, because one value object serves whichever
    // entry is selected; the target is looked up again at each conversion.
    explicit EntryValueTag(Editor& editor) noexcept : editor(editor) {}
    Editor& editor;
};

// The counterpart of BankValueText for the value and maximal value controls. It first finds the
// target of the selected entry, then formats on an empty text or parses and stores on any other.
NuString EntryValueText(NuValue& value, const NuString& text) {
    auto* tag = static_cast<EntryValueTag*>(value.GetContext());
    auto& number = static_cast<NuValueDouble&>(value);
    if (tag == nullptr)
        return text.IsEmpty() ? number.ValueToText() : text;
    NuMultiParameter& multi = tag->editor.GetMultiParameter();
    int32_t parameter = 0;
    {
        // The lock covers the index lookup alone; the adapter's text functions run after it is
        // released. The selection is limited to the last entry, since the list may have become
        // shorter than the remembered selection.
        NuMultiParameterLockGuard guard;
        const int32_t entry = std::min(tag->editor.GetSelectedEntry(), multi.GetEntryCount() - 1);
        parameter = multi.GetEntry(entry < 0 ? 0 : entry).parameterIndex;
    }
    FxAdapter& adapter = static_cast<FxAdapter&>(multi.GetPlugin());
    if (text.IsEmpty())
        return adapter.GetParameterValueNameFrom01(parameter, number.GetValue());
    number.SetValue(NuMultiParameter::ClampUnit(adapter.ParseParameterValueName(parameter, text), 0.0));
    return text;
}

// A bank value's button shows a copy; every change of it reaches the entry
// under the lock (a handler per button would cost a registration each).
class BankValue final : public NuValueFloat {
public:
    // Own() gives the value its own float, started from the copied bank value, so no pointer into
    // the entry's bank array is kept. That matters because entries can be moved or removed while
    // the button still exists.
    BankValue(NuMultiParameter& multi, int32_t entry, int32_t bank, float initial)
        : NuValueFloat(NuValue::ValueRef<float>::Own(initial), 0.0f, 1.0f), multi_(multi), entry_(entry),
          bank_(bank) {}
    // The base class does the change on the private float first, then Push carries the result to
    // the entry. The overrides below follow the same order; a new way of changing the value needs
    // its own override, or the entry would not learn of it.
    void SetText(const NuString& text) override {
        NuValueFloat::SetText(text);
        Push();
    }
    bool ResetToDefault() override { return Pushed(NuValueFloat::ResetToDefault()); }
    bool TextToValue(const NuString& text) override { return Pushed(NuValueFloat::TextToValue(text)); }
    bool StepAccelerated(int32_t count, int32_t speed) override {
        return Pushed(NuValueFloat::StepAccelerated(count, speed));
    }
    bool Step(int32_t count) override { return Pushed(NuValueFloat::Step(count)); }
    bool SetNormalised(double position) override { return Pushed(NuValueFloat::SetNormalised(position)); }

private:
    // Pushes even when the base reports no change, which costs one redundant write, and hands the
    // base's answer on to the caller.
    bool Pushed(bool changed) {
        Push();
        return changed;
    }
    // The entry is looked up by index under the lock and skipped if the list has since become
    // shorter, so a leftover button cannot write past the entries.
    void Push() {
        NuMultiParameterLockGuard guard;
        if (entry_ < multi_.GetEntryCount())
            multi_.GetEntry(entry_).banks[bank_] = GetValue();
    }

    NuMultiParameter& multi_;
    const int32_t entry_;
    const int32_t bank_;
};

// The bank columns share the scroller's width instead of widening the
// window by all of theirs (up to 32): it needs room for its widest shown
// column only. Columns that do not fit at their minimal widths scroll
// sideways under a horizontal bar, shown only then.
class BankScroller final : public NuScroller {
public:
    BankScroller(NuControl* parent, const NuString& identifier) : NuScroller(parent, identifier, kVerticalBar, 0) {}
    // The first pass gives the shown width, which decides whether the horizontal bar is needed. A
    // second pass runs just when the bar's visibility flips, because the bar changes the height
    // left for the content.
    void Layout() override {
        NuScroller::Layout();
        // The bottom bar takes height only, so the width compared stays.
        const NuRect& shown = GetScrolledRect();
        // The rectangle's edges are inclusive, hence the added one: left 0 and right 299 are 300
        // pixels, so content with a minimal width of 300 still fits and 301 brings up the bar.
        const bool wide = GetContainer()->GetMinimalWidth() > shown.right - shown.left + 1;
        NuScrollBar* bar = GetHorizontalBar();
        if (wide == bar->IsVisible())
            return;
        bar->SetVisible(wide);
        NuScroller::Layout();
    }
    // Keeps the base class's height but replaces the width with that of the widest visible column:
    // columns of 40, 55 and 48 ask for 55, not 143. Hidden columns are skipped, so lowering the
    // bank count can also lower the minimum.
    void GetMinimalSize(int32_t& width, int32_t& height) override {
        NuScroller::GetMinimalSize(width, height);
        width = 0;
        NuContainer* content = GetContainer();
        for (int32_t i = 0; i < content->GetChildCount(); ++i)
            if (const NuControl* column = content->GetChild(i); column->IsVisible())
                width = std::max(width, column->GetMinimalWidth());
    }
};

// What UpdateContents shows of one entry, copied under the lock.
struct EntryCopy {
    NuString name;
    int32_t parameter = 0;
    uint8_t check = 0;
    float banks[NuAudioEffectPluginToAudioPluginAdapter::MultiParameterEditor::kBankColumns] = {};
};

}  // namespace

// --- The adapter's slots

void FxAdapter::SetMultiParameterEditor(int32_t index, MultiParameterEditor* editor) noexcept {
    if (index < 0 || index >= kMultiParameterCount)
        return;
    // Both arrays get the new pointer before the old editor is deleted, so anything that runs
    // during its destruction and asks for this index no longer finds the dying object. Setting the
    // same editor again deletes nothing.
    MultiParameterEditor* previous = multiParameterEditorSlots_[index];
    multiParameterEditorSlots_[index] = editor;
    multiParameterEditors_[index] = editor;
    if (previous != nullptr && previous != editor)
        NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::SetMultiParameterEditor", [&]() { delete previous; });
}

void FxAdapter::DeleteMultiParameterEditors() noexcept {
    for (int32_t i = 0; i < kMultiParameterCount; ++i)
        SetMultiParameterEditor(i, nullptr);
}

// Runs when an editor window reports its closing. It removes the editor from the open list but
// leaves the owning slot alone, so the object is not destroyed inside its own notification; it
// goes when the slot is next set or when all editors are deleted.
void FxAdapter::OnMultiParameterEditorClose(NuOnNotifyParams* params) {
    if (params == nullptr || params->sender == nullptr)
        return;
    // Both pointers are brought to the same base type before the comparison, so that they compare
    // equal for the same window even if the base part lies at another address than the whole
    // object.
    for (MultiParameterEditor*& editor : multiParameterEditors_)
        if (editor != nullptr && static_cast<NuControl*>(editor) == static_cast<NuControl*>(params->sender))
            editor = nullptr;
}

// Makes a new window on every call; an editor already held for this index is deleted by
// SetMultiParameterEditor once the new one has been fully built. The result is null when the index
// has no multiparameter or when building fails.
Editor* NuOpenMultiParameterEditor(FxAdapter& adapter, int32_t index) {
    return NuGuardBoundary("NuOpenMultiParameterEditor", static_cast<Editor*>(nullptr), [&]() -> Editor* {
        NuMultiParameter* multi = adapter.GetMultiParameter(index);
        if (multi == nullptr)
            return nullptr;
        try {
            // The unique_ptr covers the time until the slot takes over. After release() the
            // adapter owns the window, so an exception from the later calls leaves it in its slot
            // and the caller just gets null.
            std::unique_ptr<Editor> editor(new Editor(static_cast<uint32_t>(index), *multi, adapter));
            Editor* window = editor.release();
            adapter.SetMultiParameterEditor(index, window);
            // Connected before Open(), so that a close notification sent at any time after opening
            // reaches the adapter.
            window->notify2.AddMethodHandler(&adapter, &FxAdapter::OnMultiParameterEditorClose);
            window->Open();
            return window;
        } catch (const NuException&) {
            return nullptr;
        }
    });
}

// Passing false installs a set of null hooks, which do nothing, so the buttons then work without
// an editor window.
void NuInstallMultiParameterEditor(bool install) noexcept {
    NuMultiParameterEditorHooks hooks;
    if (install) {
        hooks.open = [](FxAdapter& adapter, int32_t index) { NuOpenMultiParameterEditor(adapter, index); };
        // Closing through the hook deletes the editor, unlike the user closing the window, which
        // leaves the object in its slot.
        hooks.close = [](FxAdapter& adapter, int32_t index) { adapter.SetMultiParameterEditor(index, nullptr); };
        hooks.highlightBanks = [](FxAdapter& adapter, int32_t index) {
            if (Editor* editor = adapter.GetMultiParameterEditor(index))
                editor->UpdateBankHighlight();
        };
        hooks.refresh = [](FxAdapter& adapter, int32_t index) {
            if (Editor* editor = adapter.GetMultiParameterEditor(index))
                editor->Actualise();
        };
    }
    NuSetMultiParameterEditorHooks(hooks);
}

// --- Construction

Editor::MultiParameterEditor(uint32_t index, NuMultiParameter& multiParameter, FxAdapter& adapter)
    : NuWindow(nullptr, NuString::ConcatText("MultiParameterEditor", NuString::FromInteger(int32_t(index) + 1))),
      index_(index), multiParameter_(multiParameter), adapter_(adapter),
      switchTimeValue_(NuValue::ValueRef<double>::Bind(switchTime_), 0.0, NuMultiParameter::kMaxSwitchTime),
      bankCountValue_(NuValue::ValueRef<int>::Bind(bankCount_), NuMultiParameter::kMinBankCount,
                      NuMultiParameter::kMaxBankCount),
      modeValue_(NuValue::ValueRef<int>::Bind(mode_)), valueModeValue_(NuValue::ValueRef<int>::Bind(valueMode_)),
      entryValue_(NuValue::ValueRef<double>::Bind(entryValueCopy_), 0.0, 1.0),
      entryMaxValue_(NuValue::ValueRef<double>::Bind(entryMaxValueCopy_), 0.0, 1.0),
      entryDepth_(NuValue::ValueRef<double>::Bind(entryDepthCopy_), 0.0, 1.0),
      entryRangeMode_(NuValue::ValueRef<int>::Bind(entryRangeModeCopy_)) {
    // The members above are bound to the editor's own fields, not to the multiparameter, so the
    // controls edit copies. The index counts from zero and is shown from one: index 0 is titled
    // with the number 1, and its window identifier ends in 1 too.
    NuString caption = T("Multiparameter ");
    caption += NuString::FromInteger(int32_t(index) + 1);
    NuWindow::Create(*this, nullptr, caption, 0, 0, 0, 1, 1);
    SetMinClientSize(kRequestedWidth, GetMinClientHeight());
    switchTimeValue_.SetDefault(1.0);
    switchTimeValue_.SetIncrement(0.001);
    switchTimeValue_.SetMaximumIncrement(0.01);
    entryValue_.SetDefault(0.5);
    entryMaxValue_.SetDefault(0.5);
    entryDepth_.SetDefault(1.0);
    // Value and maximal value each get a tag of their own. Depth has no converter, because it is a
    // size of range and not a position on the target's scale.
    entryValue_.SetTextConverter(new EntryValueTag(*this), &EntryValueText);
    entryMaxValue_.SetTextConverter(new EntryValueTag(*this), &EntryValueText);
    // Fills the bound fields before any control is built over them, so the controls start with the
    // multiparameter's present settings.
    ShowGlobalSettings();

    {
        // The lock is held for building alone and ends with this block. UpdateContents takes the
        // multiparameter lock and then the GUI lock itself, so calling it from inside the block
        // would nest the first in the second.
        NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        copyButton_ = new NuCaptionButton(NuString("Copy"), Icon(kStdIconClipboardCopy), false);
        copyButton_->click.AddMethodHandler(this, &Editor::OnCaptionButton);
        AddStateObject(copyButton_);
        pasteButton_ = new NuCaptionButton(NuString("Paste"), Icon(kStdIconClipboardPaste), false);
        pasteButton_->click.AddMethodHandler(this, &Editor::OnCaptionButton);
        AddStateObject(pasteButton_);
        BuildGlobalPanel();
        BuildParametersPanel();
    }
    // Comes after both panels are built, since it fills the list, the bank columns and the entry
    // controls without checking that they exist. UpdateModeControls follows to show the right
    // panel and the right number of columns.
    UpdateContents();
    UpdateModeControls();
}

// The text dialog and the menu go first, as both were opened with this window as their owner. The
// controls are then deleted by hand because the value objects they point to are members, which are
// destroyed right after this body and before the base class.
Editor::~MultiParameterEditor() {
    infoDialog_.reset();
    processMenu_.reset();
    // The controls hold the editor's value objects.
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    // Deleting a child takes it out of the list, so index 0 is the next one until none are left.
    while (GetChildCount() > 0)
        delete GetChild(0);
}

// Name and group start with the multiparameter's texts here and are written again after a paste;
// UpdateContents does not touch them. The switchers and the tracker read the fields that
// ShowGlobalSettings fills.
void Editor::BuildGlobalPanel() {
    NuPanel* panel = AddPanel(*this, "global", nullptr, nullptr);
    (new NuLayoutTop(this))->AddControl(panel);
    auto* grid = new NuLayoutGrid(panel, 4, 0);
    nameEdit_ = Unsaved(new NuEdit(panel, NuString("Name"), multiParameter_.GetName(), false));
    nameEdit_->SetHelp(T(kNameHelp));
    panel->AddLabel(nameEdit_, Text(T("Name")));
    groupEdit_ = Unsaved(new NuEdit(panel, NuString("Group"), multiParameter_.GetGroup(), false));
    groupEdit_->SetHelp(T(kGroupHelp));
    panel->AddLabel(groupEdit_, Text(T("Group")));
    for (NuEdit* edit : {nameEdit_, groupEdit_})
        edit->notify.AddMethodHandler(this, &Editor::OnNotify);
    modeSwitcher_ = Unsaved(new NuSwitcher(panel, NuString("Mode"), &modeValue_, false));
    modeSwitcher_->SetHelp(T(kModeHelp));
    panel->AddLabel(modeSwitcher_, Text(T("Mode")));
    modeSwitcher_->notify.AddMethodHandler(this, &Editor::OnNotify);
    valueModeSwitcher_ = Unsaved(new NuSwitcher(panel, NuString("ValueMode"), &valueModeValue_, false));
    valueModeSwitcher_->SetHelp(T(kValueModeHelp));
    panel->AddLabel(valueModeSwitcher_, Text(T("Value mode")));
    valueModeSwitcher_->notify.AddMethodHandler(this, &Editor::OnNotify);

    // The scale object stands between the tracker and the value, so the tracker moves on a square
    // scale while switchTimeValue_ still holds plain time.
    auto* scaled = new NuValueScaleSqr(NuString("SwitchTime"), &switchTimeValue_, false);
    switchTimeTracker_ = Unsaved(new NuTracker(panel, NuString("SwitchTime"), scaled, true));
    switchTimeTracker_->SetHelp(T(kSwitchTimeHelp));
    panel->AddLabel(switchTimeTracker_, Text(T("Switch time")));
    grid->SetColumnSpan(switchTimeTracker_, 3, true);
    switchTimeTracker_->notify.AddMethodHandler(this, &Editor::OnNotify);

    setDefaultButton_ = AddButton(*panel, "SetDefault", Text(T("Set current value as defaut")), kSetDefaultHelp);
    grid->AddControl(setDefaultButton_);
    grid->SetColumnSpan(setDefaultButton_, 2, true);
    setDefaultButton_->click.AddMethodHandler(this, &Editor::OnClick);
    infoButton_ = AddButton(*panel, "Info", Text(T("Edit information about the multiparameter")), nullptr);
    grid->AddControl(infoButton_);
    grid->SetColumnSpan(infoButton_, 2, true);
    infoButton_->click.AddMethodHandler(this, &Editor::OnClick);
    new NuLayoutOccupyBorder(panel, 0, 4, 0, 0);
}

// The left side holds the entry list with its add and delete buttons; the rest holds the target
// button above a switch between the normal panel and the bank panel. Both of those are built here,
// and UpdateModeControls shows one of them.
void Editor::BuildParametersPanel() {
    parametersPanel_ = AddPanel(*this, "MultiParamParameters", "Parameters", kParametersHelp);
    parametersPanel_->SetMinClientSize(150, parametersPanel_->GetMinClientHeight());
    // As the client control the panel takes the requested width as a floor,
    // where a client layout would add that width beside it.
    SetClientControl(parametersPanel_);

    NuPanel* left = AddPanel(*parametersPanel_, "ListPanel", nullptr, nullptr);
    (new NuLayoutLeft(parametersPanel_))->AddControl(left);
    NuPanel* listButtons = AddPanel(*left, "ListButtons", nullptr, nullptr);
    (new NuLayoutTop(left))->AddControl(listButtons);
    auto* buttons = new NuLayoutHorizontal(listButtons);
    addButton_ = AddButton(*listButtons, "add", Icon(kStdIconAdd), kAddHelp);
    deleteButton_ = AddButton(*listButtons, "delete", Icon(kStdIconDelete), kDeleteHelp);
    addButton_->SetLayoutRatio(0, 0);
    deleteButton_->SetLayoutRatio(0, 0);
    buttons->AddControl(addButton_);
    buttons->AddControl(deleteButton_);
    addButton_->click.AddMethodHandler(this, &Editor::OnClick);
    deleteButton_->click.AddMethodHandler(this, &Editor::OnClick);
    parameterList_ = Unsaved(new NuStringListBox(left, NuString("List")));
    // The list starts with an empty item list of its own, which UpdateContents later clears and
    // fills through GetItems().
    parameterList_->SetItems(new NuStringListBox::ItemList());
    parameterList_->GetOptions().itemchecks = true;
    parameterList_->SetMinClientSize(250, parameterList_->GetMinClientHeight());
    (new NuLayoutClient(left, 1))->AddControl(parameterList_);
    parameterList_->OnSelectionChange.AddMethodHandler(this, &Editor::OnNotify);
    // A double click arrives in OnClick with the list as its sender, where it opens the target
    // selection just like the parameter button.
    parameterList_->leftDoubleClick.AddMethodHandler(this, &Editor::OnClick);
    parameterList_->OnItemCheck.AddMethodHandler(this, &Editor::OnListCheck);

    NuPanel* target = AddPanel(*parametersPanel_, "Target", nullptr, nullptr);
    (new NuLayoutTop(parametersPanel_))->AddControl(target);
    new NuLayoutGrid(target, 2, 0);
    parameterButton_ = AddButton(*target, "Parameter", Text(NuString()), kParameterHelp);
    target->AddLabel(parameterButton_, Text(T("Parameter")));
    parameterButton_->click.AddMethodHandler(this, &Editor::OnClick);

    NuPanel* modes = AddPanel(*parametersPanel_, "Modes", nullptr, nullptr);
    parametersPanel_->SetClientControl(modes);
    modeSwitch_ = new NuLayoutSwitch(modes);
    BuildNormalPanel(*modes);
    BuildBankPanel(*modes);
}

// Builds the controls used outside the bank modes: range mode, the three numbers, the check boxes
// and the shape graph. They all show the selected entry through copies that UpdateContents
// refreshes.
void Editor::BuildNormalPanel(NuPanel& parent) {
    normalPanel_ = AddPanel(parent, "Normal", nullptr, nullptr);
    modeSwitch_->AddControl(normalPanel_);
    NuPanel* range = AddPanel(*normalPanel_, "RangeSettings", nullptr, nullptr);
    (new NuLayoutTop(normalPanel_))->AddControl(range);
    new NuLayoutGrid(range, 2, 0);
    rangeModeSwitcher_ = Unsaved(new NuSwitcher(range, NuString("RangeMode"), &entryRangeMode_, false));
    rangeModeSwitcher_->SetHelp(T(FxAdapter::ControllerEditor::GetRangeModeHelp()));
    range->AddLabel(rangeModeSwitcher_, Text(T("Range mode")));
    rangeModeSwitcher_->notify.AddMethodHandler(this, &Editor::OnNotify);

    NuPanel* values = AddPanel(*normalPanel_, "Values", nullptr, nullptr);
    (new NuLayoutTop(normalPanel_))->AddControl(values);
    new NuLayoutGrid(values, 6, 0);
    const int32_t kind = adapter_.GetEditorMode();
    // Each row ties a control's identifier, caption, value object and help to the member pointer
    // that receives it, so OnNotify can later recognise the control by that pointer.
    struct Made {
        const char* id;
        const char* caption;
        NuValue* value;
        const char* help;
        NuControlValue** slot;
    } made[] = {{"Value", "Value", &entryValue_, kValueHelp, &valueControl_},
                {"MaxValue", "Maximal value", &entryMaxValue_, kMaxValueHelp, &maxValueControl_},
                {"Depth", "Depth", &entryDepth_, kDepthHelp, &depthControl_}};
    for (const Made& m : made) {
        // The adapter's editor mode picks the kind of control. If that kind cannot be made, kind 0
        // is tried, and if this fails too the exception leaves the constructor and
        // NuOpenMultiParameterEditor returns null. The checks matter because UpdateContents uses
        // all three controls without testing them.
        NuControlValue* control = NuControlValue::CreateInWindow(*values, kind, Text(T(m.caption)), NuString(m.id),
                                                                 m.value, false);
        if (control == nullptr)
            control = NuControlValue::CreateInWindow(*values, 0, Text(T(m.caption)), NuString(m.id), m.value, false);
        if (control == nullptr)
            throw NuException(NuString("Could not create a multiparameter control."), kNuErrorGeneral);
        Unsaved(control)->SetHelp(T(m.help));
        control->notify.AddMethodHandler(this, &Editor::OnNotify);
        *m.slot = control;
    }

    NuPanel* checks = AddPanel(*normalPanel_, "Checks", nullptr, nullptr);
    (new NuLayoutTop(normalPanel_))->AddControl(checks);
    auto* row = new NuLayoutHorizontal(checks);
    invertCheckBox_ = Unsaved(new NuCheckBox(checks, NuString("Invert"), Text(T("Invert"))));
    invertCheckBox_->SetHelp(T(kInvertHelp));
    useFirstRangeCheckBox_ =
        Unsaved(new NuCheckBox(checks, NuString("UseFirstRange"), Text(T("Use first parameter's range"))));
    useFirstRangeCheckBox_->SetHelp(T(kUseFirstRangeHelp));
    row->AddControl(invertCheckBox_);
    row->AddControl(useFirstRangeCheckBox_);
    invertCheckBox_->notify.AddMethodHandler(this, &Editor::OnNotify);
    useFirstRangeCheckBox_->notify.AddMethodHandler(this, &Editor::OnNotify);

    // The graph edits a copy: the entry may go while it is shown, and the
    // audio thread reads the entry's shape only under the lock.
    shapeEditor_ = Unsaved(new NuEnvelopeEditorControl(normalPanel_, NuString("Shape"), &shapeCopy_));
    shapeEditor_->SetCaption(T("Shape"), kShapeCaptionBand);
    shapeEditor_->SetHelp(T(kShapeHelp));
    (new NuLayoutClient(normalPanel_, 1))->AddControl(shapeEditor_);
    shapeEditor_->notify.AddMethodHandler(this, &Editor::OnNotify);
    shapeEnabledButton_ = new NuCaptionButton(NuString("ShapeEnabled"), Icon(kStdIconEnable), false, &shapeEnabledCopy_);
    // The switching flag is added to the flags already set. The button works on shapeEnabledCopy_,
    // and OnShapeEnabledChange then carries that copy into the entry.
    shapeEnabledButton_->SetButtonFlags(
        static_cast<uint8_t>(shapeEnabledButton_->GetButtonFlags() | NuCaptionButton::kSwitching));
    shapeEnabledButton_->click.AddMethodHandler(this, &Editor::OnCaptionButton);
    shapeEditor_->AddStateObject(shapeEnabledButton_);
}

// Builds the controls for the bank modes: interpolation, the bank count, the sorting tools and one
// column per bank. The columns are made once for the highest count and later just shown or hidden,
// so changing the count creates no controls.
void Editor::BuildBankPanel(NuPanel& parent) {
    bankPanel_ = AddPanel(parent, "Bank", nullptr, nullptr);
    modeSwitch_->AddControl(bankPanel_);
    interpolateCheckBox_ = Unsaved(new NuCheckBox(bankPanel_, NuString("Interpolate"), Text(T("Interpolate values"))));
    interpolateCheckBox_->SetHelp(T(kInterpolateHelp));
    (new NuLayoutTop(bankPanel_))->AddControl(interpolateCheckBox_);
    interpolateCheckBox_->notify.AddMethodHandler(this, &Editor::OnNotify);
    new NuLayoutOccupyBorder(bankPanel_, 0, 8, 0, 0);
    NuPanel* banks = AddPanel(*bankPanel_, "Banks", "Bank control", kBanksHelp);
    (new NuLayoutClient(bankPanel_, 1))->AddControl(banks);

    NuPanel* count = AddPanel(*banks, "BankCount", nullptr, nullptr);
    (new NuLayoutTop(banks))->AddControl(count);
    new NuLayoutGrid(count, 2, 0);
    banksTracker_ = Unsaved(new NuTracker(count, NuString("Banks"), &bankCountValue_, false));
    banksTracker_->SetHelp(T(kBankCountHelp));
    count->AddLabel(banksTracker_, Text(T("Number of banks")));
    banksTracker_->notify.AddMethodHandler(this, &Editor::OnNotify);

    NuPanel* tools = AddPanel(*banks, "Tools", nullptr, nullptr);
    (new NuLayoutTop(banks))->AddControl(tools);
    auto* row = new NuLayoutHorizontal(tools);
    sortUpButton_ = AddButton(*tools, "SortUp", IconText(kStdIconUp, T("Sort banks")), kSortUpHelp);
    sortDownButton_ = AddButton(*tools, "SortDown", IconText(kStdIconDown, T("Sort banks")), kSortDownHelp);
    reverseButton_ = AddButton(*tools, "Reverse", Text(T("Reverse")), kReverseHelp);
    for (NuButton* button : {sortUpButton_, sortDownButton_, reverseButton_}) {
        row->AddControl(button);
        button->click.AddMethodHandler(this, &Editor::OnClick);
    }
    const double probe = 1.0;
    // The call serves as a question: the auto-gain button is added only if the adapter accepts an
    // output gain correction. The factor of 1.0 is passed because the answer is wanted here and
    // not a change of level.
    if (adapter_.ApplyOutputGainCorrection(&probe)) {
        autoGainButton_ = AddButton(*tools, "Auto-gain", Text(T("Auto-gain")), kAutoGainHelp);
        row->AddControl(autoGainButton_);
        autoGainButton_->click.AddMethodHandler(this, &Editor::OnClick);
    }

    new NuLayoutOccupyBorder(banks, 0, 8, 0, 0);
    bankScroller_ = new BankScroller(banks, NuString("Scroller"));
    bankScroller_->SetMinClientSize(0, kScrollerHeight);
    (new NuLayoutClient(banks, 1))->AddControl(bankScroller_);
    NuContainer* content = bankScroller_->GetContainer();
    auto* columns = new NuLayoutHorizontal(content);
    for (int32_t b = 0; b < kBankColumns; ++b) {
        BuildBankColumn(*content, b);
        columns->AddControl(bankColumns_[b]);
    }
}

// A column consists of the number label, the four buttons and an empty panel, into which
// UpdateContents puts one value button per entry. The label shows the bank number counted from
// one, while the bank index counts from zero.
void Editor::BuildBankColumn(NuControl& parent, int32_t bank) {
    auto* column = new NuPanel(&parent, NuString::FromInteger(bank + 1), false);
    column->SetControlType(NuPanel::kControlTypePanel);
    bankColumns_[bank] = column;
    auto* label = new NuColorBox(column, NuString("Label"), Text(NuString::FromInteger(bank + 1)));
    // The label starts fully transparent; UpdateBankHighlight raises its opacity as the
    // multiparameter's value comes near this bank.
    label->SetOpacity(0);
    label->SetLayoutRatio(100, 0);
    bankLabels_[bank] = label;
    (new NuLayoutTop(column))->AddControl(label);
    struct Made {
        const char* id;
        NuContentDataRef content;
        const char* help;
    } made[kBankButtonKinds] = {{"Load", Icon(kStdIconLoad), kLoadHelp},
                                {"Save", Icon(kStdIconSave), kSaveHelp},
                                {"Random", Text(NuString("R")), kRandomHelp},
                                {"Process", Icon(kStdIconProcess), kProcessHelp}};
    for (int32_t k = 0; k < kBankButtonKinds; ++k) {
        NuButton* button = AddButton(*column, made[k].id, made[k].content, made[k].help);
        button->SetLayoutRatio(0, 0);
        button->click.AddMethodHandler(this, &Editor::OnClick);
        (new NuLayoutTop(column))->AddControl(button);
        bankButtons_[bank][k] = button;
    }
    new NuLayoutOccupyBorder(column, 0, 4, 0, 0);
    bankValuePanels_[bank] = AddPanel(*column, "values", nullptr, nullptr);
    (new NuLayoutTop(column))->AddControl(bankValuePanels_[bank]);
}

// --- Refreshing

void Editor::ShowGlobalSettings() {
    mode_ = std::clamp(multiParameter_.GetMode(), 0, 3);
    valueMode_ = std::clamp(multiParameter_.GetValueMode(), 0, 1);
    switchTime_ = multiParameter_.GetSwitchTime();
    bankCount_ = multiParameter_.GetBankCount();
}

// The light refresh, for values changed from outside: it updates the numbers in place and rebuilds
// neither the list nor the bank buttons. Use UpdateContents when the entries, their targets or the
// bank values have changed.
void Editor::Actualise() {
    NuGuardBoundary("MultiParameterEditor::Actualise", [&]() {
        // Comes before the copying, so that changes made to the host rows are in the entries when
        // the values are read.
        multiParameter_.SyncHostRows();
        {
            NuMultiParameterLockGuard guard;
            if (selectedEntry_ < multiParameter_.GetEntryCount()) {
                const NuMultiParameterEntry& entry = multiParameter_.GetEntry(selectedEntry_);
                entryValueCopy_ = entry.value;
                entryMaxValueCopy_ = entry.maxValue;
                entryDepthCopy_ = entry.range;
            }
        }
        switchTime_ = multiParameter_.GetSwitchTime();
        for (NuControl* control : {static_cast<NuControl*>(valueControl_), static_cast<NuControl*>(maxValueControl_),
                                   static_cast<NuControl*>(depthControl_), static_cast<NuControl*>(switchTimeTracker_)})
            if (control != nullptr)
                control->Actualise();
    });
}

// The full refresh. It copies the entries and the selected entry under the multiparameter lock,
// then rebuilds the list and the bank value buttons under the GUI lock. It must be called without
// the multiparameter lock held, since it goes on to wait for the GUI lock.
void Editor::UpdateContents() {
    std::vector<EntryCopy> entries;
    NuMultiParameterEntry selected;
    bool first = true;
    {
        NuMultiParameterLockGuard guard;
        const int32_t count = multiParameter_.GetEntryCount();
        entries.resize(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k) {
            NuMultiParameterEntry& entry = multiParameter_.GetEntry(k);
            // An entry without a name gets its target's name from the adapter, and the name is
            // stored in the entry, so this lookup is needed once per target.
            if (entry.parameterName.IsEmpty())
                entry.parameterName = adapter_.GetParameterID(entry.parameterIndex);
            entries[k].name = entry.parameterName;
            entries[k].parameter = entry.parameterIndex;
            entries[k].check = entry.enabled ? 1 : 0;
            std::copy(entry.banks, entry.banks + kBankColumns, entries[k].banks);
        }
        // This is where a stale selection is put right after a deletion or a paste: with three
        // entries and the last one deleted, index 2 becomes 1. It relies on there being at least
        // one entry, which OnDeleteParameter preserves.
        selectedEntry_ = std::clamp(selectedEntry_, 0, count - 1);
        selected = multiParameter_.GetEntry(selectedEntry_);
        selected.interpolate = multiParameter_.GetEntry(selectedEntry_).interpolate;
        first = selectedEntry_ == 0;
    }

    // Outside the lock.
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    for (int32_t b = 0; b < kBankColumns; ++b) {
        NuPanel* values = bankValuePanels_[b];
        // The old buttons go together with their layout, and a fresh vertical layout takes its
        // place. The filling loop below fetches that layout as number 0, so it has to be the first
        // one added after ClearLayouts().
        while (values->GetChildCount() > 0)
            delete values->GetChild(0);
        values->ClearLayouts();
        new NuLayoutVertical(values);
    }
    parameterList_->GetItems()->DeleteAll();
    for (size_t k = 0; k < entries.size(); ++k) {
        auto* item = new NuStringListBoxItem(entries[k].name, 0, nullptr);
        item->StoreCheck(entries[k].check);
        parameterList_->GetItems()->Add(item);
        for (int32_t b = 0; b < kBankColumns; ++b) {
            // The button gets the entry's index, not a pointer to it. Any change to the order of
            // entries must therefore be followed by this rebuild, or a button would write into
            // another entry's bank.
            auto* value = new BankValue(multiParameter_, static_cast<int32_t>(k), b, entries[k].banks[b]);
            value->SetIncrement(0.001f);
            value->SetMaximumIncrement(0.01f);
            value->SetTextConverter(new BankValueTag(adapter_, entries[k].parameter), &BankValueText);
            NuPanel* values = bankValuePanels_[b];
            auto* button = Unsaved(new NuValueButton(values, NuString("value"), value, true));
            button->SetLayoutRatio(0, 0);
            values->GetLayoutAt(0)->AddControl(button);
        }
    }
    parameterList_->SetCurrentIndex(selectedEntry_, false);
    parameterList_->Actualise();

    // The bound copies are refreshed from the snapshot, and the Actualise calls further down make
    // the controls show them.
    entryValueCopy_ = selected.value;
    entryMaxValueCopy_ = selected.maxValue;
    entryDepthCopy_ = selected.range;
    entryRangeModeCopy_ = std::clamp(selected.rangeMode, 0, 4);
    // The boxes receive plain values and are not bound to the entry, so OnNotify reads their state
    // back when one of them is clicked.
    invertCheckBox_->BindState(NuBindable<int8_t>::Value(selected.invert ? 1 : 0));
    useFirstRangeCheckBox_->BindState(NuBindable<int8_t>::Value(selected.useFirstRange ? 1 : 0));
    interpolateCheckBox_->BindState(NuBindable<int8_t>::Value(selected.interpolate ? 1 : 0));
    parameterButton_->SetContent(Text(selected.parameterName));
    // The graph edits shapeCopy_, so the copy is replaced first and handed over again, for the
    // graph to take up the new curve. Its inner controls are usable just while the shape is
    // enabled.
    shapeCopy_ = selected.shape;
    shapeEnabledCopy_ = selected.shapeEnabled ? 1 : 0;
    shapeEditor_->SetEnvelope(&shapeCopy_);
    shapeEditor_->GetFlags().childrenEnabled = selected.shapeEnabled;
    shapeEditor_->Invalidate();

    // The first entry has its own range whatever its flag says, as it is the one the others can
    // borrow from. A later entry with the flag set has all four range controls disabled.
    const bool own = first || !selected.useFirstRange;
    useFirstRangeCheckBox_->SetEnabled(!first);
    valueControl_->SetEnabled(own);
    rangeModeSwitcher_->SetEnabled(own);
    // Interval mode runs to a maximal value and the other modes use a depth, so at most one of
    // these two controls is enabled at a time.
    maxValueControl_->SetEnabled(own && entryRangeModeCopy_ == kRangeInterval);
    depthControl_->SetEnabled(own && entryRangeModeCopy_ != kRangeInterval);
    for (NuControl* control : {static_cast<NuControl*>(valueControl_), static_cast<NuControl*>(maxValueControl_),
                               static_cast<NuControl*>(depthControl_), static_cast<NuControl*>(rangeModeSwitcher_)})
        control->Actualise();
    parametersPanel_->Relayout();
    UpdateBankHighlight();
}

// Applies everything that depends on the mode or the bank count. It reads the settings back from
// the multiparameter first, so the controls show what was actually accepted and not what was asked
// for.
void Editor::UpdateModeControls() {
    ShowGlobalSettings();
    const int32_t mode = multiParameter_.GetMode();
    switchTimeTracker_->SetEnabled(mode == kMultiParameterSwitch || mode == kMultiParameterTrigger);
    const bool banks = mode >= kMultiParameterBanks;
    normalPanel_->SetVisible(!banks);
    bankPanel_->SetVisible(banks);
    // Hidden columns stay built, and out of the measured width.
    const int32_t count = multiParameter_.GetBankCount();
    for (int32_t b = 0; b < kBankColumns; ++b)
        bankColumns_[b]->SetVisible(b < count);
    if (banks)
        bankScroller_->Actualise();
    for (NuControl* control : {static_cast<NuControl*>(modeSwitcher_), static_cast<NuControl*>(valueModeSwitcher_),
                               static_cast<NuControl*>(switchTimeTracker_), static_cast<NuControl*>(banksTracker_)})
        control->Actualise();
    UpdateBankHighlight();
    // Needed after the visibility changes, because the hidden panel and the hidden columns no
    // longer count towards the size.
    Relayout();
}

// Lights the labels of the one or two banks around the current value, in proportion to their
// nearness. With 5 banks and a value of 0.3 the position is 4 * 0.3 = 1.2: index 1 gets 255 - 51 =
// 204 and index 2 gets 51. Outside the bank modes it does nothing.
void Editor::UpdateBankHighlight() {
    if (multiParameter_.GetMode() < kMultiParameterBanks)
        return;
    const int32_t count = multiParameter_.GetBankCount();
    const double p = (count - 1) * multiParameter_.GetValue();
    const int32_t i = static_cast<int32_t>(p);
    const int32_t f = static_cast<int32_t>(std::floor(255.0 * (p - i) + 0.5));
    for (int32_t b = 0; b < kBankColumns; ++b) {
        int32_t level = 0;
        if (b == i)
            level = 255 - f;
        else if (b == i + 1 && i < count - 1)
            level = f;
        // The last level is remembered per label, so moving the value redraws just the labels
        // whose level changed. This matters because the hook calls this method as the value moves.
        if (highlights_[b] == level)
            continue;
        highlights_[b] = static_cast<uint8_t>(level);
        bankLabels_[b]->SetOpacity(static_cast<uint8_t>(level));
        bankLabels_[b]->Invalidate();
    }
}

// --- Handlers

void Editor::RefreshNames() {
    NuMultiParameterLockGuard guard;
    adapter_.UpdateMultiParameterNames();
}

// Moves the multiparameter and passes the new value on to the target parameters. Setting the value
// alone would leave the targets where they were, and SaveBank would then store stale values during
// auto-gain.
void Editor::LoadValue(double value) {
    multiParameter_.SetValue(value);
    multiParameter_.ApplyFromOutside(false);
}

template <typename F>
void Editor::WithoutApplying(F&& body) {
    NuMultiParameterLockGuard guard;
    const bool enabled = multiParameter_.GetEnabled();
    multiParameter_.SetEnabled(false);
    try {
        body();
    } catch (...) {
        multiParameter_.SetEnabled(enabled);
        throw;
    }
    multiParameter_.SetEnabled(enabled);
}

void Editor::SelectEntry(int32_t entry) {
    selectedEntry_ = entry;
    UpdateContents();
}

void Editor::OnCopy() { multiParameter_.CopyToClipboard(); }

// A paste can change everything, so all parts are refreshed: the entries, the two text fields that
// UpdateContents leaves out, the mode controls and the names.
void Editor::OnPaste() {
    multiParameter_.PasteFromClipboard();
    UpdateContents();
    nameEdit_->SetText(multiParameter_.GetName());
    groupEdit_->SetText(multiParameter_.GetGroup());
    UpdateModeControls();
    RefreshNames();
}

// Serves the name, the group and the value mode alike. All three are written whichever one
// changed, which does no harm because the other two still hold their current settings.
void Editor::OnNameChange() {
    {
        NuMultiParameterLockGuard guard;
        multiParameter_.SetName(nameEdit_->GetText());
        multiParameter_.SetGroup(groupEdit_->GetText());
        multiParameter_.SetValueMode(valueMode_);
    }
    RefreshNames();
}

void Editor::OnModeChange() {
    multiParameter_.SetMode(mode_);
    UpdateModeControls();
    RefreshNames();
}

void Editor::OnSetDefault() {
    multiParameter_.SetDefaultValue(multiParameter_.GetValue());
    RefreshNames();
}

// The text is copied under the lock and the lock is released before the dialog opens. The
// confirmed text arrives later in OnInfoText, so this method does not wait for the user.
void Editor::OnEditInfo() {
    NuString text;
    {
        NuMultiParameterLockGuard guard;
        text = multiParameter_.GetInfo();
    }
    NuHandlerNoAdditionals confirmed;
    NuBindHandler<NuOnStringParams>(confirmed, this, &Editor::OnInfoText);
    std::unique_ptr<NuWindow> dialog(
        NuGetEffectDialogs().OpenTextDialog(T("Specify multiparameter information"), text, confirmed, this));
    // Storing the new dialog destroys an earlier one that was still open, so at most one
    // information dialog is held at a time.
    infoDialog_ = std::move(dialog);
}

void Editor::OnInfoText(NuOnStringParams* params) {
    NuGuardBoundary("MultiParameterEditor::OnEditInfo", [&]() {
        // Accepts the text just from the dialog that is currently held; a confirmation from one
        // that has been replaced is dropped.
        if (params == nullptr || params->sender != infoDialog_.get())
            return;
        NuMultiParameterLockGuard guard;
        multiParameter_.SetInfo(params->text);
    });
}

void Editor::OnListSelectionChange() {
    selectedEntry_ = parameterList_->GetCurrentIndex();
    UpdateContents();
}

// Handles the range mode. UpdateContents has to follow, because the mode decides whether the
// maximal value or the depth can be edited.
void Editor::OnSettingChange() {
    {
        NuMultiParameterLockGuard guard;
        if (selectedEntry_ < multiParameter_.GetEntryCount())
            multiParameter_.GetEntry(selectedEntry_).rangeMode = entryRangeModeCopy_;
    }
    UpdateContents();
}

// An index outside the list is ignored, which includes the -1 that OnListCheck passes when it
// finds no item. The check is read under the GUI lock and written under the multiparameter lock,
// one after the other, so the two are not held together.
void Editor::OnParameterEnabledChange(int32_t item) {
    uint8_t check = 0;
    {
        NuSyncLocker gui(&GetGUILock(), NuERWLock::kRead, kNuWaitForever);
        if (item < 0 || item >= parameterList_->GetCount())
            return;
        check = parameterList_->GetItem(item)->GetCheck();
    }
    NuMultiParameterLockGuard guard;
    // The two low bits of the check state count as enabled, so either of them switches the entry
    // on. UpdateContents itself stores just 1 or 0.
    if (item < multiParameter_.GetEntryCount())
        multiParameter_.GetEntry(item).enabled = (check & 3) != 0;
}

// The current target is read first so that the selection can start from it. The lock is released
// before the selection opens, since it waits for the user and the audio thread needs the same
// lock.
void Editor::OnSelectTargetParameter() {
    int32_t current = 0;
    {
        NuMultiParameterLockGuard guard;
        current = multiParameter_.GetEntry(std::min(selectedEntry_, multiParameter_.GetEntryCount() - 1)).parameterIndex;
    }
    const int32_t chosen = adapter_.SelectParameter(this, current);
    // A negative result means that nothing was chosen, and the entry stays as it is.
    if (chosen < 0)
        return;
    // The name and the present value are fetched before the locked section. Starting the entry at
    // the target's present value keeps that parameter's setting as the new centre; the entry's
    // banks and range are left alone.
    const NuString name = adapter_.GetParameterID(chosen);
    const double start = adapter_.GetParameter(chosen);
    WithoutApplying([&]() {
        NuMultiParameterEntry& entry = multiParameter_.GetEntry(selectedEntry_);
        entry.parameterIndex = chosen;
        entry.parameterName = name;
        entry.value = start;
    });
    UpdateContents();
}

// The new entry is appended and then moved to the place right after the selected one, where it
// becomes the selection. Nothing changes when the selection is cancelled or AddEntry returns null.
void Editor::OnAddParameter() {
    const int32_t chosen = adapter_.SelectParameter(this, 0);
    if (chosen < 0)
        return;
    const NuString name = adapter_.GetParameterID(chosen);
    const double start = adapter_.GetParameter(chosen);
    WithoutApplying([&]() {
        NuMultiParameterEntry* entry = multiParameter_.AddEntry();
        if (entry == nullptr)
            return;
        entry->ResetBanks();
        entry->interpolate = true;
        entry->parameterIndex = chosen;
        entry->parameterName = name;
        entry->value = start;
        const int32_t last = multiParameter_.GetEntryCount() - 1;
        // With three entries and the first selected, the new one arrives at index 3 and moves to
        // index 1. The lower limit of 1 keeps the new entry from taking first place, whose range
        // other entries may be using.
        selectedEntry_ = std::clamp(selectedEntry_ + 1, 1, last);
        multiParameter_.MoveEntry(last, selectedEntry_);
    });
    UpdateContents();
}

void Editor::OnDeleteParameter() {
    bool refused = false;
    {
        NuMultiParameterLockGuard guard;
        // The result is carried out of the block so that the message appears after the lock is
        // released. Refusing the last entry also keeps the rule UpdateContents depends on, that at
        // least one entry exists.
        refused = multiParameter_.GetEntryCount() <= 1;
    }
    if (refused) {
        NuGetEffectDialogs().ShowInformation(T("There must be at least one parameter for each modulator."), this);
        return;
    }
    // Removing the first entry keeps its object (its host parameters) and
    // gives it the second's settings and banks.
    WithoutApplying([&]() { multiParameter_.RemoveEntry(selectedEntry_); });
    UpdateContents();
}

// Carries one edited number of the selected entry into the multiparameter and then reports it to
// the host. The field is checked first because it is used as an array index below.
void Editor::OnEntryValueEdited(int32_t field) {
    if (field < kEntryValue || field > kEntryDepth)
        return;
    const int32_t entry = selectedEntry_;
    const double value = field == kEntryValue ? entryValueCopy_
                         : field == kEntryMaxValue ? entryMaxValueCopy_ : entryDepthCopy_;
    {
        NuMultiParameterLockGuard guard;
        if (entry >= multiParameter_.GetEntryCount())
            return;
        NuMultiParameterEntry& e = multiParameter_.GetEntry(entry);
        // The order of these addresses must match the numbers of the field constants: value,
        // maximal value, depth.
        double* fields[3] = {&e.value, &e.maxValue, &e.range};
        *fields[field] = value;
        // Entries 1 to 3 are host rows of their own: the host reads the row.
        if (entry >= 1 && entry <= NuMultiParameter::kRowCount)
            multiParameter_.SetRowValue(entry - 1, field, value);
    }
    // The automation is sent after the lock is released. Fields without a host parameter return
    // null and are not reported.
    if (NuMultiParameterHostParameter* parameter = multiParameter_.GetFieldParameter(entry, field))
        parameter->SendAllAutomation();
}

// The curve is copied and its computed form built before the lock is taken, so the audio thread
// waits just for two swaps. Shape and computer are exchanged under the same guard, so a reader
// does not see one without the other.
void Editor::OnShapeChange() {
    NuEnvelope shape(shapeCopy_);
    NuEnvelopeComputer built;
    built.Build(shape);
    {
        NuMultiParameterLockGuard guard;
        if (selectedEntry_ >= multiParameter_.GetEntryCount())
            return;
        NuMultiParameterEntry& entry = multiParameter_.GetEntry(selectedEntry_);
        // The old curve is freed after the lock.
        std::swap(entry.shape, shape);
        std::swap(entry.shapeComputer, built);
    }
}

void Editor::OnShapeEnabledChange() {
    {
        NuMultiParameterLockGuard guard;
        if (selectedEntry_ < multiParameter_.GetEntryCount())
            multiParameter_.GetEntry(selectedEntry_).shapeEnabled = shapeEnabledCopy_ != 0;
    }
    // Goes through the selection handler for its refresh, which enables or disables the graph's
    // inner controls to match the new state.
    OnListSelectionChange();
}

// Returns the bank whose button of this kind sent the click, or -1 if none did. Bank 0 is a valid
// result, so callers must test for zero or more and not for a nonzero value.
int32_t Editor::FindBank(const void* sender, int32_t kind) const noexcept {
    for (int32_t b = 0; b < kBankColumns; ++b)
        if (bankButtons_[b][kind] == sender)
            return b;
    return -1;
}

void Editor::OnCaptionButton(NuOnItemParams<NuCaptionButton*>* params) {
    NuGuardBoundary("MultiParameterEditor::OnCaptionButton", [&]() {
        NuCaptionButton* button = params != nullptr ? params->item : nullptr;
        if (button == copyButton_)
            OnCopy();
        else if (button == pasteButton_)
            OnPaste();
        else if (button == shapeEnabledButton_)
            OnShapeEnabledChange();
    });
}

void Editor::OnClick(NuOnClickParams* params) {
    NuGuardBoundary("MultiParameterEditor::OnClick", [&]() {
        const void* sender = params != nullptr ? params->sender : nullptr;
        // This test has to come before the comparisons: the auto-gain button is optional, and its
        // pointer can be null when the adapter takes no gain correction, so a null sender could
        // otherwise match it.
        if (sender == nullptr)
            return;
        if (sender == setDefaultButton_)
            OnSetDefault();
        else if (sender == infoButton_)
            OnEditInfo();
        else if (sender == addButton_)
            OnAddParameter();
        else if (sender == deleteButton_)
            OnDeleteParameter();
        else if (sender == parameterButton_ || sender == parameterList_)
            OnSelectTargetParameter();
        else if (sender == sortUpButton_)
            OnSortBanks(0);
        else if (sender == sortDownButton_)
            OnSortBanks(1);
        else if (sender == reverseButton_)
            OnReverseBanks();
        else if (sender == autoGainButton_)
            OnAutoGain();
        else if (const int32_t load = FindBank(sender, kBankLoad); load >= 0)
            OnLoadBank(load);
        else if (const int32_t save = FindBank(sender, kBankSave); save >= 0)
            OnSaveBank(save);
        else if (const int32_t random = FindBank(sender, kBankRandom); random >= 0)
            OnRandomBank(random);
        else if (const int32_t process = FindBank(sender, kBankProcess); process >= 0)
            OnBankProcess(process);
    });
}

// The event names the item and not its position, so the index is searched for in the list, where
// items stand in the order of the entries. With null parameters the loop does not run and -1 is
// passed on.
void Editor::OnListCheck(NuOnItemParams<NuStringListBoxItem*>* params) {
    NuGuardBoundary("MultiParameterEditor::OnParameterEnabledChange", [&]() {
        int32_t found = -1;
        {
            NuSyncLocker gui(&GetGUILock(), NuERWLock::kRead, kNuWaitForever);
            for (int32_t i = 0; params != nullptr && i < parameterList_->GetCount(); ++i)
                if (parameterList_->GetItem(i) == params->item)
                    found = i;
        }
        OnParameterEnabledChange(found);
    });
}

void Editor::OnNotify(NuOnNotifyParams* params) {
    NuGuardBoundary("MultiParameterEditor::OnNotify", [&]() {
        const void* sender = params != nullptr ? params->sender : nullptr;
        if (sender == nullptr)
            return;
        if (sender == nameEdit_ || sender == groupEdit_ || sender == valueModeSwitcher_) {
            OnNameChange();
        } else if (sender == modeSwitcher_) {
            OnModeChange();
        } else if (sender == switchTimeTracker_) {
            multiParameter_.SetSwitchTime(switchTime_);
        } else if (sender == parameterList_) {
            OnListSelectionChange();
        } else if (sender == rangeModeSwitcher_) {
            OnSettingChange();
        } else if (sender == valueControl_) {
            OnEntryValueEdited(kEntryValue);
        } else if (sender == maxValueControl_) {
            OnEntryValueEdited(kEntryMaxValue);
        } else if (sender == depthControl_) {
            OnEntryValueEdited(kEntryDepth);
        } else if (sender == shapeEditor_) {
            OnShapeChange();
        } else if (sender == invertCheckBox_ || sender == useFirstRangeCheckBox_ || sender == interpolateCheckBox_) {
            {
                NuMultiParameterLockGuard guard;
                if (selectedEntry_ < multiParameter_.GetEntryCount()) {
                    NuMultiParameterEntry& entry = multiParameter_.GetEntry(selectedEntry_);
                    // All three boxes are read whichever was clicked, as UpdateContents set them
                    // all from this same entry. The first entry cannot borrow its own range, so
                    // its flag is stored as false whatever the box says.
                    entry.invert = invertCheckBox_->GetState() != 0;
                    entry.useFirstRange = selectedEntry_ > 0 && useFirstRangeCheckBox_->GetState() != 0;
                    entry.interpolate = interpolateCheckBox_->GetState() != 0;
                }
            }
            // The other two boxes need a full refresh, for instance because using the first range
            // disables this entry's own range controls. Inverting affects no other control here.
            if (sender != invertCheckBox_)
                UpdateContents();
        } else if (sender == banksTracker_) {
            multiParameter_.SetBankCount(bankCount_);
            // The new count changes how many columns are visible and which banks the current value
            // lies between. The bank values themselves are not written here, so the value buttons
            // can stay.
            UpdateModeControls();
        }
    });
}

// Loads a bank by moving the multiparameter to the bank's position, so the targets follow as they
// would for any other move. With 5 banks, bank index 2 lies at 2 / 4 = 0.5. The limit covers an
// index beyond the count: 7 / 4 becomes 1, the last bank.
void Editor::OnLoadBank(int32_t bank) {
    const int32_t count = multiParameter_.GetBankCount();
    LoadValue(std::clamp(static_cast<double>(bank) / (count - 1), 0.0, 1.0));
    UpdateBankHighlight();
    RefreshNames();
}

void Editor::OnSaveBank(int32_t bank) {
    SaveBank(bank);
    // The value buttons show copies.
    UpdateContents();
}

// Stores the present value of each entry's target in the given bank. The targets are collected
// under the lock, their values are read from the adapter without it, and the results are written
// under it again.
void Editor::SaveBank(int32_t bank) {
    bank = std::clamp(bank, 0, NuMultiParameterEntry::kBankSlots - 1);
    std::vector<int32_t> targets;
    {
        NuMultiParameterLockGuard guard;
        for (int32_t k = 0; k < multiParameter_.GetEntryCount(); ++k)
            targets.push_back(multiParameter_.GetEntry(k).parameterIndex);
    }
    std::vector<double> values;
    for (int32_t target : targets)
        values.push_back(adapter_.GetParameter(target));
    NuMultiParameterLockGuard guard;
    // The list may have changed length while the lock was released, so the loop stops at the
    // shorter of the two lengths.
    for (int32_t k = 0; k < multiParameter_.GetEntryCount() && k < int32_t(values.size()); ++k)
        multiParameter_.GetEntry(k).banks[bank] = static_cast<float>(values[k]);
}

// Fills one bank with random values while keeping the rest of the settings. The plug-in is saved,
// randomised and sampled into the bank, then the saved settings are loaded again, followed by the
// multiparameter with its new bank. The order of the stores and loads below is what keeps the new
// bank.
void Editor::OnRandomBank(int32_t bank) {
    bank = std::clamp(bank, 0, NuMultiParameterEntry::kBankSlots - 1);
    NuXMLItem settings(NuString("Settings"));
    NuXMLItem stored(NuString("MultiParameter"));
    NuXMLItem changed(NuString("MultiParameter"));
    {
        NuStoreContext save(true, &settings);
        if (!adapter_.StoreSettings(save))
            throw NuException(NuString("Could not store the plugin settings."), kNuErrorGeneral);
    }
    {
        NuMultiParameterLockGuard guard;
        multiParameter_.Store(NuStoreContext(true, &stored));
    }
    const int32_t presets = adapter_.GenerateRandomSettingsSmart();
    // With no presets the settings are fully random. Otherwise that happens in about one of as
    // many cases as there are presets: with 4 presets, when the remainder is 0, so about a quarter
    // of the time. The zero test comes first because it also prevents a division by zero.
    if (presets == 0 || static_cast<int32_t>((NuRandomNextState() >> 16) % static_cast<uint32_t>(presets)) == 0)
        adapter_.GenerateRandomSettings(1.0);
    // The randomising may have touched the multiparameter as well, so its stored state is put back
    // before SaveBank asks which targets to sample.
    ReloadMultiParameter(stored);
    SaveBank(bank);
    {
        NuMultiParameterLockGuard guard;
        // Saved now, with the new bank in it, because the settings loaded next date from before
        // that bank existed. Loading this copy last makes the new bank stand whatever that load
        // has written.
        multiParameter_.Store(NuStoreContext(true, &changed));
    }
    {
        NuStoreContext load(false, &settings);
        adapter_.StoreSettings(load);
    }
    ReloadMultiParameter(changed);
    UpdateContents();
    OnLoadBank(bank);
}

// The item is loaded into a scratch object, and the live multiparameter then takes over the
// finished result. The scratch starts as a copy of the live one, so anything the item does not set
// keeps its present state.
void Editor::ReloadMultiParameter(NuXMLItem& item) {
    NuMultiParameter scratch(adapter_, static_cast<int32_t>(index_));
    scratch.AssignFrom(multiParameter_);
    scratch.Store(NuStoreContext(false, &item));
    multiParameter_.AssignFrom(scratch);
}

// Shows a menu of the banks this one can move to and moves it after the choice. The menu runs a
// modal loop in which this editor may be destroyed, and the local variables below are there for
// that case.
void Editor::OnBankProcess(int32_t bank) {
    processSourceBank_ = bank;
    auto menu = std::make_shared<NuMenu>(this, NuString("PresetProcessMenu"));
    const int32_t count = multiParameter_.GetBankCount();
    for (int32_t j = 0; j < count; ++j) {
        NuMenuItem* item = NuMenuItem::NuMenuItemWithIcon(
            NuString::Concat(T("Move to bank "), NuString::FromInteger(j + 1)), kStdIconProcess, j);
        // The bank's own place is shown but cannot be chosen. Item numbers are bank indices from
        // zero, while the captions count from one.
        if (j == bank)
            item->flags = static_cast<uint8_t>(item->flags & ~NuListItemFlags::kEnabled);
        menu->AddItem(item);
    }
    menu->Relayout();
    processMenu_ = std::move(menu);
    // The local pointer keeps the menu alive until its loop has returned, even if the editor and
    // its member pointer are gone by then. The weak pointer expires together with the editor.
    const std::shared_ptr<NuMenu> shown = processMenu_;
    const std::weak_ptr<char> alive = lifetime_;
    int64_t chosen = -1;
    if (shown->ShowModal(this) == 1 && shown->GetChosenItem() != nullptr)
        chosen = shown->GetResult();
    // The host may have closed the editor inside the loop.
    if (alive.expired())
        return;
    if (chosen >= 0 && chosen < kMoveChoices)
        OnMoveBank(processSourceBank_, static_cast<int32_t>(chosen));
}

// Takes a bank out of the row and puts it in at the target, shifting the banks between by one
// place. This is done for every entry, so a bank's values stay together.
void Editor::OnMoveBank(int32_t source, int32_t target) {
    if (target < 0 || target >= 100)
        return;
    const int32_t last = NuMultiParameterEntry::kBankSlots - 1;
    const int32_t s = std::clamp(source, 0, last);
    const int32_t t = std::clamp(target, 0, last);
    {
        NuMultiParameterLockGuard guard;
        for (int32_t k = 0; k < multiParameter_.GetEntryCount(); ++k) {
            float* banks = multiParameter_.GetEntry(k).banks;
            const float moved = banks[s];
            // With banks A B C D E, moving index 1 to 3 copies C and D one place down and puts B
            // behind them: A C D B E. Moving 3 to 1 copies B and C up: A D B C E. The ranges
            // overlap, so the upward shift has to copy from the back. Equal indices change
            // nothing.
            if (s < t)
                std::copy(banks + s + 1, banks + t + 1, banks + s);
            else
                std::copy_backward(banks + t, banks + s, banks + s + 1);
            banks[t] = moved;
        }
    }
    UpdateContents();
    // Moves the multiparameter to the bank's new position, so the moved bank is the one in effect
    // afterwards.
    OnLoadBank(target);
}

void Editor::OnReverseBanks() {
    {
        NuMultiParameterLockGuard guard;
        const int32_t count = multiParameter_.GetBankCount();
        for (int32_t k = 0; k < multiParameter_.GetEntryCount(); ++k) {
            float* banks = multiParameter_.GetEntry(k).banks;
            // Reverses just the banks in use; slots beyond the count keep their values and places.
            std::reverse(banks, banks + count);
        }
    }
    UpdateContents();
    // The multiparameter's value has not moved, but the banks beneath it have, so it is applied
    // again to bring the targets in line with the new order.
    multiParameter_.ApplyFromOutside(false);
    RefreshNames();
}

// Sorts whole banks by the values of the selected entry; direction 1 gives falling order, anything
// else rising. Selected values of 0.7, 0.2 and 0.5 put the banks in the order 2, 3, 1, and the
// other entries' values move along with them.
void Editor::OnSortBanks(int32_t direction) {
    {
        NuMultiParameterLockGuard guard;
        const int32_t count = multiParameter_.GetBankCount();
        const int32_t entries = multiParameter_.GetEntryCount();
        const int32_t key = std::min(selectedEntry_, entries - 1);
        struct Row {
            double key;
            std::vector<float> values;
        };
        // The values are gathered into one row per bank, because they are stored per entry and
        // sorting each entry by itself would tear the banks apart.
        std::vector<Row> rows(static_cast<size_t>(count));
        for (int32_t b = 0; b < count; ++b) {
            rows[b].values.resize(static_cast<size_t>(entries));
            for (int32_t k = 0; k < entries; ++k)
                rows[b].values[k] = multiParameter_.GetEntry(k).banks[b];
            // Negating the key turns the rising sort into a falling one, so one comparison serves
            // both directions. Banks with equal keys may end up in either order, as std::sort does
            // not keep it.
            rows[b].key = direction == 1 ? -rows[b].values[key] : rows[b].values[key];
        }
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
        for (int32_t b = 0; b < count; ++b)
            for (int32_t k = 0; k < entries; ++k)
                multiParameter_.GetEntry(k).banks[b] = rows[b].values[k];
    }
    UpdateContents();
    multiParameter_.ApplyFromOutside(false);
    RefreshNames();
}

// Goes through the banks in turn: it loads one, lets it play, reads the loudness, applies the gain
// correction and saves the bank again. The correction ends up in the bank just when the gain
// parameter is one of the entries, since SaveBank samples the entries' targets and nothing else.
void Editor::OnAutoGain() {
    NuEffectDialogs& dialogs = NuGetEffectDialogs();
    bool failed = false;
    // Declared outside the block because the error message at the end still needs the last reading
    // after the measurement object is gone.
    NuMeasurement::Reading reading;
    {
        NuMeasurement measurement(adapter_, dialogs);
        const int32_t count = multiParameter_.GetBankCount();
        measurement.Start(this, kAutoGainSteps * count);
        for (int32_t i = 0; i < count && !failed; ++i) {
            LoadValue(static_cast<double>(i) / (count - 1));
            for (int32_t step = 0; step < kAutoGainSteps; ++step) {
                dialogs.AdvanceProgress(1.0);
                dialogs.Sleep(kAutoGainStepMilliseconds);
            }
            reading = NuMeasurement::Read(adapter_);
            // Without a measurement there is no correction to store.
            if (!NuMeasurement::IsMeasured(reading.factor)) {
                failed = true;
                // Stops at the first bank without a reading. Banks finished before it keep their
                // corrected values, and the progress is still closed by Finish() below.
                break;
            }
            NuMeasurement::Apply(adapter_, reading);
            // Has to follow Apply(), so that the corrected values are the ones stored in the bank.
            SaveBank(i);
        }
        measurement.Finish();
    }
    // The refresh runs after a failure too, since some banks may already have changed. The error
    // is shown last, with the measurement closed and the editor up to date.
    UpdateContents();
    RefreshNames();
    if (failed)
        dialogs.ShowError(NuMeasurement::NoMeasurementMessage(reading), this);
}
