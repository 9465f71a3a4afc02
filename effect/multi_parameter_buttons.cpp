// The multiparameter button panels of the full editions' editor, their
// smart learn menu and the recording of learned parameters.
#include "effect/multi_parameter_buttons.h"

#include <utility>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/scoped_lock.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "effect/effect_dialogs.h"
#include "io/xml_item.h"
#include "midi/midi_field_parameter.h"
#include "midi/multi_parameter_host_parameter.h"
#include "midi/multi_parameter_lock.h"
#include "ui/controls/button.h"
#include "ui/controls/panel.h"
#include "ui/controls/tracker.h"
#include "ui/lists/menu.h"
#include "ui/values/atomic_field_value.h"
#include "ui/values/enum_names.h"
#include "ui/values/value_number.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"
#include "ui/window/windows.h"

namespace {

constexpr uint8_t kSingleLine = 24;
// The control's attached-data key that holds its multiparameter's index.
constexpr int32_t kIndexKey = 0;
// A new row starts at each index divisible by this, so indices 0 to 7 share the first row.
constexpr int32_t kPanelsPerRow = 8;
constexpr int32_t kSliderStretch = 100;

// One set of functions for all adapters; each call passes the adapter and the multiparameter's
// index. A hook may be null, so every call through it is preceded by a test.
NuMultiParameterEditorHooks gEditorHooks;

const char* const kCaptionHelp =
    "<name>Multiparameter button</name> displays settings of the multiparameter. Click on it using your right mouse "
    "button or use the <reference><img icon=pencil> button</reference> to display additional menu with learning "
    "capabilities - <reference>Learn</reference> activates the learning mode, <reference>Clear & learn</reference> "
    "also deletes all associated parameters and then activates the learning mode. After that every parameter you "
    "touch will be associated to the modulator including the range you moved. Learning mode is then stopped by "
    "clicking the modulator button.";
const char* const kPencilHelp =
    "<name><img icon=Pencil> button</name> shows <reference>smart learn</reference> menu. You can also use right "
    "mouse button. In smart learn mode the multiparameter does not work and rather records your actions. You can "
    "use every automatable parameter and use it normally. When you change a parameter, the plugin associates it "
    "with the multiparameter and also records the interval of values you set.<p><example>For example, to record a "
    "frequency slider and make a multiparameter control it from 1Hz to 10Hz, just enable the smart learn mode, "
    "click the slider the move it from 1Hz to 10Hz. Then disable the learning mode by clicking on the "
    "button.</example><p>The multiparameter menu also contains items for reordering - this can be useful for "
    "creating active-presets. Note that this feature can cause problems when the multiparameter controls other "
    "multiparameters, these associations won't be preserved.";

// The modes whose panel shows the on/off button in place of the slider.
bool IsRampMode(int32_t mode) noexcept { return mode == kMultiParameterSwitch || mode == kMultiParameterTrigger; }

// Joins the two with nothing between them, so the text brings its own space. Callers that want
// numbers counted from 1 add the 1 themselves: index 2 becomes "Multiparameter 3".
NuString Numbered(const char* text, int32_t number) {
    return NuString::Concat(NuString(text), NuString::FromInteger(number));
}

// Finds out which multiparameter a clicked or moved control belongs to, from the number
// CreateMultiParameterButtons attached to it. The sender must have been stored as a NuControl
// pointer, because the cast from void cannot check it. The result is 0 to 3, or -1 for a null
// sender, a control without the key or a number out of range; the handlers then find no
// multiparameter and do nothing.
int32_t IndexOf(void* sender) {
    auto* control = static_cast<NuControl*>(sender);
    int64_t index = -1;
    if (control == nullptr || !control->GetAttachedData().GetInteger(kIndexKey, index))
        return -1;
    return index >= 0 && index < 4 ? static_cast<int32_t>(index) : -1;
}

// The slider's value: the multiparameter's own value field, shown and read
// through the multiparameter's texts.
class ButtonValue : public NuAtomicFieldValue<NuValueDouble, double> {
public:
    // Works on the multiparameter's own field in the range 0 to 1 and keeps a reference to the
    // multiparameter, which must therefore outlive this value. The default is only a copy taken
    // now; ShowSlider renews it on later refreshes.
    explicit ButtonValue(NuMultiParameter& multi)
        : NuAtomicFieldValue<NuValueDouble, double>(multi.GetValueField(), 0.0, 1.0), multi_(multi) {
        SetIncrement(0.001);
        SetMaximumIncrement(0.01);
        SetFormat(NuString("{0}"));
        SetDefault(multi.GetDefaultValue());
    }
    NuString ValueToText() const override { return multi_.CurrentValueText(); }
    bool TextToValue(const NuString& text) override {
        // Empty text is refused, so clearing the edit box does not change the value.
        if (text.IsEmpty())
            return false;
        double value = 0.0;
        multi_.ParseValueText(text, value);
        return SetNormalised(value);
    }

private:
    NuMultiParameter& multi_;
};

// What a panel shows, copied under the multiparameter lock: no control is
// touched while the audio threads may wait for it.
struct Shown {
    NuString caption;
    bool ramp = false;
    bool on = false;
    double defaultValue = 0.5;
};

// Takes everything in one go under a single lock, so that the caption, the mode and the switch
// state belong to the same moment. Learning outranks the name: a named multiparameter also shows
// "REC" while it records. Without a name, index 0 is shown as "Multiparameter 1".
Shown ReadShown(NuMultiParameter& multi) {
    Shown shown;
    NuMultiParameterLockGuard guard;
    if (multi.IsLearning())
        shown.caption = NuString("REC");
    else if (!multi.GetName().IsEmpty())
        shown.caption = multi.GetName();
    else
        shown.caption = Numbered("Multiparameter ", multi.GetIndex() + 1);
    const int32_t mode = multi.GetMode();
    shown.ramp = IsRampMode(mode);
    // While the ramp runs its direction decides, so the button shows at once where it is heading:
    // rising at position 0.2 counts as on, but resting at 0.2 counts as off. In trigger mode the
    // button stays off.
    if (mode == kMultiParameterSwitch)
        shown.on = multi.IsRampRunning() ? multi.GetRampDirection() > 0.0 : multi.GetRampPosition() >= 0.5;
    shown.defaultValue = multi.GetDefaultValue();
    return shown;
}

}  // namespace

// The caller takes over the new object, which refers to multi and must not be used after it is
// gone.
NuValue* NuCreateMultiParameterValue(NuMultiParameter& multi) { return new ButtonValue(multi); }

void NuSetMultiParameterEditorHooks(const NuMultiParameterEditorHooks& hooks) noexcept { gEditorHooks = hooks; }

const NuMultiParameterEditorHooks& NuGetMultiParameterEditorHooks() noexcept { return gEditorHooks; }

// --- The multiparameter of the layer.

NuEffectMultiParameter::NuEffectMultiParameter(NuAudioEffectPluginToAudioPluginAdapter& adapter, int32_t index)
    : NuMultiParameter(adapter, index), adapter_(adapter) {}

NuEffectMultiParameter::~NuEffectMultiParameter() = default;

void NuEffectMultiParameter::CloseEditor() {
    if (gEditorHooks.close != nullptr)
        gEditorHooks.close(adapter_, GetIndex());
}

// The caption depends on IsLearning, so it has to be rebuilt whenever learning starts or stops.
void NuEffectMultiParameter::OnLearningChanged() { adapter_.UpdateMultiParameterNames(); }

// Runs the menu modally, or just ends learning if it is active. Because this object or its window
// can disappear while the menu is open, the result tells the caller whether it may go on: after
// false it must not touch the multiparameter or its adapter, after true it may refresh the panel.
bool NuEffectMultiParameter::ShowLearnMenu(NuControl* owner) {
    if (IsLearning()) {
        FinishLearn();
        return true;
    }
    NuWindow* window = owner != nullptr ? owner->GetWindow() : nullptr;
    learnMenu_.reset();
    learnMenu_ = std::make_shared<NuMenu>(window, NuString("LearnMenu"));
    // A second reference, so that the menu survives ShowModal even if this object, and learnMenu_
    // with it, is destroyed meanwhile.
    const std::shared_ptr<NuMenu> menu = learnMenu_;
    // Expires when this object releases lifetime_, which makes it possible to notice its
    // destruction without reading any member.
    const std::weak_ptr<char> alive = lifetime_;
    menu->AddItem(NuMenuItem::NuMenuItemWithDescription(
        NuTranslate(NuString("Learn")), NuTranslate(NuString("Records any parameters including ranges.")),
        kStdIconPencil, kLearn));
    menu->AddItem(NuMenuItem::NuMenuItemWithDescription(
        NuTranslate(NuString("Clear & Learn")),
        NuTranslate(NuString("Clears current parameters and then records parameters.")), kStdIconPencil,
        kClearAndLearn));
    AddContextMenuItems(menu.get());
    // Stays -1 when the menu is dismissed without a choice.
    int64_t chosen = -1;
    if (menu->ShowModal(window) == 1 && menu->GetChosenItem() != nullptr)
        chosen = menu->GetResult();
    // Has to come before any member is used, learnMenu_ included.
    if (alive.expired())
        return false;
    // The window goes with the choice: a command may replace the editor.
    learnMenu_.reset();
    // The owner window may have closed while the menu was open. Its pointer is only looked up in
    // the window list here, and the command is dropped if it is no longer there. Without an owner
    // window there is nothing to look up.
    if (window != nullptr && (NuGetWindows() == nullptr || !NuGetWindows()->ContainsWindow(window)))
        return false;
    OnLearnMenuCommand(chosen);
    return true;
}

// Numbers above kClearAndLearn belong to the context menu's rows, so a new row there needs a
// number above it too. The upper bound keeps the cast to 32 bits from changing the value.
void NuEffectMultiParameter::OnLearnMenuCommand(int64_t item) {
    if (item == kLearn)
        StartLearn(false);
    else if (item == kClearAndLearn)
        StartLearn(true);
    else if (item > kClearAndLearn && item <= INT32_MAX)
        OnContextMenuCommand(static_cast<int32_t>(item));
}

// Adds the rows that follow the two learn rows. The numbers given here are taken apart again in
// OnContextMenuCommand, so both have to change together.
void NuEffectMultiParameter::AddContextMenuItems(NuMenu* menu) {
    if (menu == nullptr)
        return;
    menu->AddItem(NuMenuItem::NuMenuItemWithDescription(
        NuTranslate(NuString("Attach MIDI controller")),
        NuTranslate(NuString("Opens MIDI settings, selects a free parameter and activates MIDI learn.")),
        kStdIconProcess, kAttachController));
    menu->AddSeparator();
    for (int32_t k = 0; k < 4; ++k) {
        NuMenuItem* item = NuMenuItem::NuMenuItemWithIcon(
            NuTranslate(Numbered("Reorder -> Multiparameter ", k + 1)), kStdIconProcess, kReorderFirst + k);
        // Moving a multiparameter to its own place would change nothing, so that row is shown but
        // disabled.
        if (k == GetIndex())
            item->flags = static_cast<uint8_t>(item->flags & ~NuListItemFlags::kEnabled);
        menu->AddItem(item);
    }
    menu->Relayout();
}

// The row "Reorder -> Multiparameter 3" carries kReorderFirst + 2 and ends in MoveTo(2). There is
// no upper limit here because MoveTo clamps its target.
void NuEffectMultiParameter::OnContextMenuCommand(int32_t command) {
    if (command == kAttachController)
        AttachController();
    else if (command >= kReorderFirst)
        MoveTo(command - kReorderFirst);
}

// The number in the name counts from 1, so index 0 asks for "MultiParameter 1". A NuException ends
// in an error box and does not reach the menu code.
void NuEffectMultiParameter::AttachController() {
    try {
        adapter_.AttachMIDIController(Numbered("MultiParameter ", GetIndex() + 1));
    } catch (const NuException& e) {
        NuGetEffectDialogs().ShowError(e.GetMessageText(), adapter_.GetEditor());
    }
}

// Moves settings, not objects: each multiparameter keeps its address and index, and only the
// contents travel, by way of XML items. The ones between source and target shift by one place.
// With contents A B C D, moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
void NuEffectMultiParameter::MoveTo(int32_t target) {
    constexpr int32_t kCount = 4;
    // Both ends are clamped to 0..3, so the array accesses below stay in range.
    const int32_t source = GetIndex() < 0 ? 0 : (GetIndex() >= kCount ? kCount - 1 : GetIndex());
    target = target < 0 ? 0 : (target >= kCount ? kCount - 1 : target);
    NuMultiParameter* list[kCount] = {};
    // All four are fetched before anything is changed; if one is missing, the order stays as it
    // was.
    for (int32_t i = 0; i < kCount; ++i)
        if ((list[i] = adapter_.GetMultiParameter(i)) == nullptr)
            return;
    std::unique_ptr<NuXMLItem> items[kCount];
    for (int32_t i = 0; i < kCount; ++i) {
        items[i] = std::make_unique<NuXMLItem>(NuString("MultiParameter"));
        // Held for one Store at a time, so the lock is free again between the multiparameters.
        NuMultiParameterLockGuard guard;
        list[i]->Store(NuStoreContext(true, items[i].get()));
    }
    // Taken out first, so that the shift can overwrite its place. For 0 to 2, items 1 and 2 move
    // down to 0 and 1, and the saved item then fills place 2. With source equal to target no loop
    // step runs and the item goes back where it was.
    std::unique_ptr<NuXMLItem> moved = std::move(items[source]);
    if (source < target)
        for (int32_t i = source; i < target; ++i)
            items[i] = std::move(items[i + 1]);
    else
        for (int32_t i = source; i > target; --i)
            items[i] = std::move(items[i - 1]);
    items[target] = std::move(moved);
    for (int32_t i = 0; i < kCount; ++i) {
        // Each loads into a copy first, so a failed load leaves it whole.
        NuMultiParameter scratch(list[i]->GetPlugin(), i);
        scratch.AssignFrom(*list[i]);
        scratch.Store(NuStoreContext(false, items[i].get()));
        list[i]->AssignFrom(scratch);
    }
    // The names have travelled with the contents, so the captions must be read again.
    adapter_.UpdateMultiParameterNames();
}

// --- The adapter's panel.

void NuAudioEffectPluginToAudioPluginAdapter::CreateMultiParameterButtons(NuControl& panel) {
    NuLayout* row = nullptr;
    for (int32_t i = 0; i < kMultiParameterCount; ++i) {
        NuMultiParameter* multi = multiParameters_[i];
        if (multi == nullptr)
            continue;
        if (i % kPanelsPerRow == 0)
            row = new NuLayoutTop(&panel);
        // The control name counts from 0, unlike the visible caption. The content starts empty and
        // is filled by UpdateMultiParameterNames at the end.
        auto* caption =
            new NuButton(&panel, Numbered("multiparam", i), NuContentData::CreateFromString(NuString(), kSingleLine));
        row->AddControl(caption);
        caption->SetHelp(NuTranslate(NuString(kCaptionHelp)));
        // The same key goes on the caption, pencil, slider and switch; without it IndexOf returns
        // -1 and the control's handler does nothing.
        caption->GetAttachedData().SetInteger(kIndexKey, i);
        // The window's help lists the first panel for all four.
        caption->GetFlags().documented = i == 0;
        caption->click.AddMethodHandler(this, &NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterCaptionClick);
        caption->rightClick.AddMethodHandler(this,
                                             &NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterButtonMenu);
        // The arrays only remember the controls for later refreshes; nothing here deletes through
        // them, so ForgetMultiParameterButtons must clear them once the controls are gone.
        multiCaptions_[i] = caption;

        auto* pencil = new NuButton(caption, NuString("Menu"), NuContentData::CreateFromIcon(kStdIconPencil, 0));
        (new NuLayoutRight(caption))->AddControl(pencil);
        pencil->SetPointerKind(false);
        pencil->SetHelp(NuTranslate(NuString(kPencilHelp)));
        pencil->GetAttachedData().SetInteger(kIndexKey, i);
        // Both mouse buttons open the menu on the pencil, while on the caption only the right one
        // does; a left click there goes to LFOEditor.
        pencil->click.AddMethodHandler(this, &NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterButtonMenu);
        pencil->rightClick.AddMethodHandler(this, &NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterButtonMenu);

        auto* editors = new NuPanel(caption, NuString("Editors"), false);
        (new NuLayoutBottom(caption))->AddControl(editors);

        auto* slider = new NuTracker(editors, NuString("value"), new ButtonValue(*multi), true);
        // Only the horizontal ratio is changed; the vertical one is passed back as it was.
        slider->SetLayoutRatio(kSliderStretch, slider->GetLayoutRatioY());
        slider->GetAttachedData().SetInteger(kIndexKey, i);
        slider->notify.AddMethodHandler(this, &NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterKnobChange);
        multiSliders_[i] = slider;

        auto* switchButton =
            new NuButton(editors, NuString("switch"), NuContentData::CreateFromIcon(kStdIconEnable, 0));
        switchButton->SetSwitchable(true);
        switchButton->GetAttachedData().SetInteger(kIndexKey, i);
        switchButton->click.AddMethodHandler(this,
                                             &NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterSwitchClick);
        multiSwitches_[i] = switchButton;

        // One place for both; the refresh shows one of them.
        auto* place = new NuLayoutHorizontal(editors);
        place->AddControl(slider);
        place->AddControl(switchButton);
    }
    // Must be set before the call below, which returns at once while this is 0 and would leave the
    // captions empty.
    buttonsCreated_ = 1;
    UpdateMultiParameterNames();
}

// Drops the pointers without deleting the controls. With the flag at 0, the name updates stop
// early, and the null entries make the remaining refresh code skip the panel. The preset editor's
// controls are forgotten as well and have to be registered again.
void NuAudioEffectPluginToAudioPluginAdapter::ForgetMultiParameterButtons() noexcept {
    buttonsCreated_ = 0;
    for (int32_t i = 0; i < kMultiParameterCount; ++i) {
        multiCaptions_[i] = nullptr;
        multiSliders_[i] = nullptr;
        multiSwitches_[i] = nullptr;
        presetSliders_[i] = nullptr;
        presetSwitches_[i] = nullptr;
    }
}

// Registers a second slider and switch for the same multiparameter, which
// UpdateMultiParameterButton then refreshes together with the panel's own. Passing null takes them
// out again, which an editor must do before its controls are destroyed.
void NuAudioEffectPluginToAudioPluginAdapter::SetPresetEditorControls(int32_t index, NuControl* slider,
                                                                      NuButton* switchButton) noexcept {
    if (index < 0 || index >= kMultiParameterCount)
        return;
    presetSliders_[index] = slider;
    presetSwitches_[index] = switchButton;
}

// This getter and the next two return null for an index out of range, and also before the panel is
// created or after it is forgotten.
NuButton* NuAudioEffectPluginToAudioPluginAdapter::GetMultiParameterCaption(int32_t index) const noexcept {
    return index >= 0 && index < kMultiParameterCount ? multiCaptions_[index] : nullptr;
}

NuControl* NuAudioEffectPluginToAudioPluginAdapter::GetMultiParameterSlider(int32_t index) const noexcept {
    return index >= 0 && index < kMultiParameterCount ? multiSliders_[index] : nullptr;
}

NuButton* NuAudioEffectPluginToAudioPluginAdapter::GetMultiParameterSwitch(int32_t index) const noexcept {
    return index >= 0 && index < kMultiParameterCount ? multiSwitches_[index] : nullptr;
}

namespace {

// Accepts null, since either the panel or the preset editor may not be there.
void ShowSwitch(NuButton* button, const Shown& shown) {
    if (button == nullptr)
        return;
    button->SetSwitched(shown.on);
    button->Invalidate();
}

void ShowSlider(NuControl* slider, const Shown& shown) {
    if (slider == nullptr)
        return;
    // The default may have changed since the slider was built, for example after a reorder, so it
    // is renewed before the redraw. Controls with another kind of value are only redrawn.
    if (auto* control = dynamic_cast<NuControlValue*>(slider))
        if (auto* value = dynamic_cast<NuValueDouble*>(control->GetValue()))
            value->SetDefault(shown.defaultValue);
    slider->Actualise();
}

}  // namespace

// Brings captions, control choice and values of the whole panel up to date. It touches controls
// directly, so code that cannot do that goes through RequestMultiParameterNames.
void NuAudioEffectPluginToAudioPluginAdapter::UpdateMultiParameterNames() {
    if (buttonsCreated_ == 0)
        return;
    for (int32_t i = 0; i < kMultiParameterCount; ++i) {
        NuButton* caption = multiCaptions_[i];
        if (caption == nullptr || multiParameters_[i] == nullptr)
            continue;
        const Shown shown = ReadShown(*multiParameters_[i]);
        caption->SetContent(NuContentData::CreateFromString(shown.caption, kSingleLine));
        bool relayout = false;
        // The slider should be visible exactly when ramp is false, so equal values mean it is
        // wrong: visible with ramp true gets hidden. The switch follows the opposite rule. The
        // layout is redone only if one of them really changed.
        if (multiSliders_[i] != nullptr && multiSliders_[i]->IsVisible() == shown.ramp) {
            multiSliders_[i]->SetVisible(!shown.ramp);
            relayout = true;
        }
        if (multiSwitches_[i] != nullptr && multiSwitches_[i]->IsVisible() != shown.ramp) {
            multiSwitches_[i]->SetVisible(shown.ramp);
            relayout = true;
        }
        if (relayout)
            caption->Relayout();
        caption->Invalidate();
        UpdateMultiParameterButton(i);
    }
}

// Moves the update into the event queue, so the controls are touched when the event is processed
// and not within this call. Without a window list there is nothing to wait for and the update runs
// directly.
void NuAudioEffectPluginToAudioPluginAdapter::RequestMultiParameterNames() {
    if (buttonsCreated_ == 0)
        return;
    if (NuGetWindows() == nullptr) {
        UpdateMultiParameterNames();
        return;
    }
    NuOnNotifyParams record;
    record.sender = this;
    // The wake-up is sent only if Queue reports success.
    if (namesEvent_.Queue(NuGetEventProcessor(), record))
        NuSetEventsPending();
}

// Refreshes the value of one multiparameter, choosing switch or slider by its current mode, in the
// panel and in the preset editor alike. The bank hook runs in both cases.
void NuAudioEffectPluginToAudioPluginAdapter::UpdateMultiParameterButton(int32_t index) {
    if (index < 0 || index >= kMultiParameterCount || multiParameters_[index] == nullptr)
        return;
    const Shown shown = ReadShown(*multiParameters_[index]);
    if (shown.ramp) {
        ShowSwitch(multiSwitches_[index], shown);
        ShowSwitch(presetSwitches_[index], shown);
    } else {
        ShowSlider(multiSliders_[index], shown);
        ShowSlider(presetSliders_[index], shown);
    }
    if (gEditorHooks.highlightBanks != nullptr)
        gEditorHooks.highlightBanks(*this, index);
}

namespace {

// The sender must have been stored as a ParameterBaseCustom pointer, so it is cast back to that
// type first; the dynamic_cast then sorts out parameters that do not belong to a multiparameter.
// Those, and a null sender, give -1.
int32_t MultiParameterOfParameter(void* sender) {
    auto* parameter = dynamic_cast<NuMultiParameterHostParameter*>(static_cast<ParameterBaseCustom*>(sender));
    return parameter != nullptr ? parameter->GetMultiParameter().GetIndex() : -1;
}

}  // namespace

void NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterParameterUpdate(NuOnNotifyParams* params) {
    const int32_t index = params != nullptr ? MultiParameterOfParameter(params->sender) : -1;
    if (index < 0)
        return;
    // Only the panel refresh depends on the panel being there; the hook below is called either
    // way, because another editor may be open without it.
    if (buttonsCreated_ != 0)
        UpdateMultiParameterButton(index);
    if (gEditorHooks.refresh != nullptr)
        gEditorHooks.refresh(*this, index);
}

// The notification is not asked which field changed, so all sliders and all four indices are
// refreshed.
void NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterFieldUpdate(NuOnNotifyParams* params) {
    (void)params;
    for (NuControl* slider : multiSliders_)
        if (slider != nullptr)
            slider->Actualise();
    // A host write of a row shows in every open editor.
    if (gEditorHooks.refresh != nullptr)
        for (int32_t index = 0; index < kMultiParameterCount; ++index)
            gEditorHooks.refresh(*this, index);
}

void NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterButtonMenu(NuOnClickParams* params) {
    const int32_t index = params != nullptr ? IndexOf(params->sender) : -1;
    auto* multi = dynamic_cast<NuEffectMultiParameter*>(GetMultiParameter(index));
    if (multi == nullptr)
        return;
    // After false the adapter itself may be gone, so nothing more is done with it.
    if (multi->ShowLearnMenu(static_cast<NuControl*>(params->sender)))
        UpdateMultiParameterNames();
}

void NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterCaptionClick(NuOnClickParams* params) {
    const int32_t index = params != nullptr ? IndexOf(params->sender) : -1;
    if (index >= 0)
        LFOEditor(index);
}

// While learning, a click on the caption ends the recording and does not open the editor; a second
// click is needed for that.
void NuAudioEffectPluginToAudioPluginAdapter::LFOEditor(int32_t index) {
    NuMultiParameter* multi = GetMultiParameter(index);
    if (multi == nullptr)
        return;
    if (multi->IsLearning()) {
        multi->FinishLearn();
        return;
    }
    if (gEditorHooks.open != nullptr)
        gEditorHooks.open(*this, index);
}

// The slider edits the multiparameter's own field through ButtonValue, so no value is read from
// the control here.
void NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterKnobChange(NuOnNotifyParams* params) {
    const int32_t index = params != nullptr ? IndexOf(params->sender) : -1;
    NuMultiParameter* multi = GetMultiParameter(index);
    if (multi == nullptr)
        return;
    // The state lock before the multiparameter lock; the host hears the
    // new value.
    multi->ApplyFromOutside(true);
    UpdateMultiParameterButton(index);
}

void NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterSwitchClick(NuOnClickParams* params) {
    const int32_t index = params != nullptr ? IndexOf(params->sender) : -1;
    NuMultiParameter* multi = GetMultiParameter(index);
    if (multi == nullptr)
        return;
    multi->ToggleSwitch();
    // The toggle comes first, so that the host is told about the new state; a multiparameter
    // without a host parameter has nobody to tell.
    if (NuMultiParameterHostParameter* parameter = multi->GetHostParameter())
        parameter->SendAllAutomation();
    UpdateMultiParameterNames();
}

// The base class passes the value to the host first; then every multiparameter is offered the same
// change for recording. A negative index is not offered, since the cast would turn -1 into
// 4294967295.
void NuAudioEffectPluginToAudioPluginAdapter::SendAutomationToHost(int32_t index, double value) {
    NuAudioPlugin::SendAutomationToHost(index, value);
    if (index < 0)
        return;
    for (NuMultiParameter* multi : multiParameters_)
        if (multi != nullptr)
            multi->RecordLearnedParameter(static_cast<uint32_t>(index), value);
}

void NuAudioEffectPluginToAudioPluginAdapter::RecordControllerMove(int32_t index, double value) {
    // Most moves meet no learning multiparameter: nothing more to do.
    bool learning = false;
    for (NuMultiParameter* multi : multiParameters_)
        learning |= multi != nullptr && multi->IsLearning();
    if (!learning || index < 0)
        return;
    uint32_t local = 0;
    // The lookup is needed for the kind of parameter behind the index; local is only filled in
    // because the call asks for it.
    AutomationAdapter* target = FindAutomationAdapter(index, local);
    // A record's own fields would make the controller drive itself.
    if (target == nullptr || dynamic_cast<NuMIDIFieldParameter*>(target) != nullptr)
        return;
    // Not null when the moved parameter belongs to a multiparameter. That one is skipped in the
    // loop below, so that it does not learn to control itself, while the others may still record
    // it.
    const auto* own = dynamic_cast<NuMultiParameterHostParameter*>(target);
    // Reading the parameter back could wait for the multiparameter lock; a
    // normalised value lies in 0..1 whatever a note mapping computed.
    const double taken = value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0;
    for (NuMultiParameter* multi : multiParameters_)
        if (multi != nullptr && (own == nullptr || &own->GetMultiParameter() != multi))
            multi->RecordLearnedParameter(static_cast<uint32_t>(index), taken);
}
