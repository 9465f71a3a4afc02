/*
 * Builds the MIDI settings window, in which controller records, note records and the preset switch
 * trigger are edited, and holds the adapter functions that open, refresh and drop that window. The
 * value controls work straight on the atomic fields of the adapter's NuMIDIControllers, so an edit
 * needs no separate apply step. A list in the controllers panel and one in the notes panel choose
 * the record shown, and Actualise rebinds the controls whenever that choice or a loaded preset
 * changes the records. Incoming MIDI events are written into the records whose learn flag is set.
 * The source names and channel texts have to be filled before the panels are built and must
 * outlive the controls that read them.
 */
#include "effect/controller_editor.h"

#include <atomic>
#include <string>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/lock.h"
#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/control_value.h"
#include "ui/controls/panel.h"
#include "ui/controls/switcher.h"
#include "ui/values/atomic_field_value.h"
#include "ui/values/enum_names.h"
#include "ui/values/unit_values.h"
#include "ui/values/value_enum.h"
#include "ui/values/value_list.h"
#include "ui/values/value_number.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"

using Editor = NuAudioEffectPluginToAudioPluginAdapter::ControllerEditor;

namespace {

constexpr int32_t kPanelCaptionBand = 2;
constexpr uint8_t kTextFlags = 24;
constexpr int32_t kGap = 4;

// Stays null until a builder is set, and a window made while it is null simply has no preset bar.
// It is atomic so that setting it and constructing a window need no shared lock.
std::atomic<NuControllerEditorPresetBarBuilder> gPresetBarBuilder{nullptr};

const char* const kWindowHelp =
    "<name>MIDI settings</name> window lets you configure, how the plugin reacts to various MIDI messages. You can "
    "use MIDI controllers, MIDI notes and you can also configure a controller to switch between presets, which is "
    "especially useful for realtime performances.";
const char* const kControllersHelp = "<name>Controllers panel</name> contains settings of MIDI controllers.";
const char* const kParameterHelp =
    "<name>Parameter button</name> lets you choose the parameter being controlled. The set contains all automatable "
    "parameters.";
const char* const kLearnHelp = "<name>Learn</name> enables or disables MIDI learn.";
const char* const kChannelHelp = "<name>Channel</name> defines controller MIDI channel.";
const char* const kControllerHelp = "<name>Controller</name> defines source controller.";
const char* const kValueHelp =
    "<name>Value</name> defines center value (or minimum in case <reference>interval mode</reference> is used).";
const char* const kMaxValueHelp =
    "<name>Max value</name> defines maximum value in case <reference>interval mode</reference> is used.";
const char* const kDepthHelp =
    "<name>Depth</name> defines the value range, size of the interval from which the values are used.";
const char* const kInvertHelp =
    "<name>Invert</name> checkbox inverts the controller shape, so minimum becomes maximum etc.";
const char* const kRangeModeHelp =
    "<name>Range mode</name> defines how the parameter range is deduced. <p><value>Up and down</value> mode makes "
    "the values go above and below selected <reference>Value</reference>, which is considered the center. The "
    "interval is compressed if necessary. For example, when value is 10% and range 100%, possible outputs are going "
    "from 0% to 20%, thus maximal interval around 10%.<p><value>Full range mode</value> is similar, except the "
    "interval is never compressed, so the selected value may not be the center anymore. For example, when value is "
    "10% and range 50%, possible outputs are going from 0% to 50%. But if value is 50%, then the interval is from "
    "25% to 75%.<p><value>Up/down only modes</value> goes from the selected value up/down only. For example, when "
    "value is 10% and range 50%, possible outputs are going from 10% to 60% in up only mode.<p><value>Interval "
    "mode</value> is the most simple and goes between specified value and maximal value.";
const char* const kNotesHelp =
    "<name>Notes panel</name> contains settings of MIDI note controllers, thus if you want to control parameters "
    "using MIDI keys.";
const char* const kNoteHelp =
    "<name>Note</name> defines controller's target MIDI note. It is used only in On/off mode.";
const char* const kModeHelp =
    "<name>Mode</name> controls how the controller works. <value>Logarithmic</value> scale is useful for oscillator "
    "frequencies, however may not be useful for general parameters. <value>On/off</value> modes react only to "
    "single notes and can be used for triggers. <value>Switch</value> modes are similar, but only recognize when a "
    "note is pressed. In all octaves mode it doesn't matter which octave is used. So this is useful, when you for "
    "example want use any note C to switch something on and off.";
const char* const kMinValueHelp = "<name>Min value</name> defines minimum value for the target parameter.";
const char* const kNoteMaxValueHelp = "<name>Max value</name> defines maximum value for the target parameter.";
const char* const kTriggerHelp =
    "<name>Preset switch trigger panel</name> lets you select a MIDI controller, which will switch presets. It "
    "provides the same action as clicking the arrows next to the main preset button. When the controller value gets "
    "below 33%, previous preset is loaded. When the controller value gets above 66%, next preset is loaded.";

NuString T(const char* text) { return NuTranslate(NuString(text)); }
NuContentDataRef Text(const NuString& text) { return NuContentData::CreateFromString(text, kTextFlags); }

// The MIDI names of the controller numbers that have one.
struct SourceName {
    int32_t number;
    const char* name;
};
// The numbers must stay in ascending order, because FillSourceNames walks the table once with a
// single cursor. An entry out of order would never match, and the cursor would stop there, leaving
// the names after it unused. Gaps are fine: at number 3 the cursor just waits on the entry for 4.
const SourceName kSourceNames[] = {
    {0, "Bank select"},         {1, "Modulation wheel"},     {2, "Breath controller"},
    {4, "Foot controller"},     {5, "Portamento time"},      {6, "Data entry MSB"},
    {7, "Main volume"},         {8, "Balance"},              {10, "Pan"},
    {12, "Effect control 1"},   {13, "Effect control 2"},    {16, "General purpose 1"},
    {17, "General purpose 2"},  {18, "General purpose 3"},   {19, "General purpose 4"},
    {64, "Damper pedal"},       {65, "Portamento"},          {66, "Sostenuto"},
    {67, "Soft pedal"},         {68, "Legato footswitch"},   {69, "Hold 2"},
    {70, "Sound variation"},    {71, "Timbre/harmonic content"}, {72, "Release time"},
    {73, "Attack time"},        {74, "Brightness"},          {80, "General purpose 5"},
    {81, "General purpose 6"},  {82, "General purpose 7"},   {83, "General purpose 8"},
    {84, "Portamento control"}, {91, "Effects 1 depth"},     {92, "Effects 2 depth"},
    {93, "Effects 3 depth"},    {94, "Effects 4 depth"},     {95, "Effects 5 depth"},
    {96, "Data increment"},     {97, "Data decrement"},      {121, "Reset controllers"},
    {122, "Local control"},     {123, "All notes off"},      {124, "Omni off"},
    {125, "Omni on"},           {126, "Mono on"},            {127, "Poly on"},
};

using ChoiceValue = NuAtomicFieldValue<NuValueStringList, int>;
using NumberValue = NuAtomicFieldValue<NuValueDouble, double>;
using PercentValue = NuAtomicFieldValue<NuValuePercents, double>;
using RangeModeValue = NuAtomicFieldValue<NuValueEnum<NuRangeMode>, int>;
using NoteModeValue = NuAtomicFieldValue<NuValueEnum<NuNoteControllerMode>, int>;
using NoteValue = NuAtomicFieldValue<NuValueMIDINote, int>;

// Empty text: the parameter's own text of the value; any other text: the
// plug-in's reading of it for that parameter, held to 0..1.
NuString ParameterText(NuValue& value, const NuString& text) {
    // The context is the tag that MakeParameterValue hands over together with this converter. Both
    // casts rely on that pairing, so the converter must not be attached to a value of another kind
    // or with another context.
    auto* tag = static_cast<Editor::ParameterTag*>(value.GetContext());
    auto& number = static_cast<NuValueDouble&>(value);
    // Without a tag there is no parameter to ask, so an empty text gives the plain number and any
    // other text comes back as it is, with the value left alone.
    if (tag == nullptr)
        return text.IsEmpty() ? number.ValueToText() : text;
    const int32_t index = tag->GetParameterIndex();
    if (text.IsEmpty())
        return tag->adapter.GetParameterValueNameFrom01(index, number.GetValue());
    double parsed = tag->adapter.ParseParameterValueName(index, text);
    // The comparison is negated on purpose: NaN fails every comparison, so an unreadable result
    // ends up as 0.0 here together with the negative ones. Written as parsed < 0.0, it would let
    // NaN through to SetValue.
    if (!(parsed >= 0.0))
        parsed = 0.0;
    if (parsed > 1.0)
        parsed = 1.0;
    // The number is clamped but the text is returned as typed. A reading of 1.7 is stored as 1.0,
    // while the caller still gets the original string.
    number.SetValue(parsed);
    return text;
}

// The target's text at a position of 0..1, which is the value itself.
NuString ParameterTextAt(const NuValue& value, double position) {
    // Unlike ParameterText, this neither reads nor changes the value's number. It only asks the
    // adapter how the target would name the given position, and gives an empty string when there
    // is no tag.
    const auto* tag = static_cast<const Editor::ParameterTag*>(value.GetContext());
    return tag != nullptr ? tag->adapter.GetParameterValueNameFrom01(tag->GetParameterIndex(), position) : NuString();
}

// Ties a 0..1 slider value to one record field and gives it a fresh tag for its texts. The notes
// flag must match the record the field belongs to, or the texts would come from the parameter of
// the other list's selection. The initial argument is only the default to return to, 0 for a value
// or minimum and 1 for a maximum; the record's present number is not replaced by it here.
NuValue* MakeParameterValue(Editor& window, bool notes, std::atomic<double>& field, double initial) {
    auto* value = new NumberValue(field, 0.0, 1.0);
    value->SetDefault(initial);
    value->SetTextConverter(new Editor::ParameterTag(window.GetAdapter(), window, notes), &ParameterText);
    value->SetTextAt(&ParameterTextAt);
    return value;
}

// The default of 1.0 is the upper end of the range, thus a depth of 100%.
NuValue* MakeDepthValue(std::atomic<double>& field) {
    auto* value = new PercentValue(field, 0.0, 1.0);
    value->SetDefault(1.0);
    return value;
}

NuValue* MakeRangeModeValue(std::atomic<int32_t>& field) {
    auto* value = new RangeModeValue(field);
    value->SetDefault(kRangeInterval);
    return value;
}

// The limits are the full MIDI note range, 0 to 127, and the default of 48 lies inside it.
NuValue* MakeNoteValue(std::atomic<int32_t>& field) {
    auto* value = new NoteValue(field, 0, 127);
    value->SetDefault(48);
    return value;
}

NuValue* MakeNoteModeValue(std::atomic<int32_t>& field) {
    auto* value = new NoteModeValue(field);
    value->SetDefault(kNoteControllerLogarithmic);
    return value;
}

// The field holds the index into the texts: 0 is "All" and 1 to 16 are the channels themselves.
// The list is read by the value later on, so it has to live as long as the control.
NuValue* MakeChannelValue(std::atomic<int32_t>& field, const NuStringList& texts) {
    return new ChoiceValue(field, texts, Editor::kChannelCount);
}

// The field holds the index into the list from FillSourceNames, which for ordinary controllers
// equals the MIDI controller number. The default of 1 is therefore the modulation wheel.
NuValue* MakeSourceValue(std::atomic<int32_t>& field, const NuStringList& names) {
    auto* value = new ChoiceValue(field, names, Editor::kSourceCount);
    value->SetDefault(1);
    return value;
}

// The controls show live fields; a saved window state must not write old
// values into them.
template <typename C>
C* Unsaved(C* control) {
    control->GetFlags().enableSaveState = false;
    return control;
}

NuSwitcher* AddSwitcher(NuControl& panel, const char* id, const char* label, NuValue* value, const char* help) {
    auto* control = Unsaved(new NuSwitcher(&panel, NuString(id), value, true));
    panel.AddLabel(control, Text(T(label)));
    control->SetHelp(T(help));
    return control;
}

NuControlValue* AddSlider(NuControl& panel, const char* id, const char* label, NuValue* value, const char* help) {
    NuControlValue* control = NuControlValue::CreateInWindow(panel, 0, Text(T(label)), NuString(id), value, true);
    // The exception leaves the window's constructor and is caught in OpenControllerEditor, which
    // at that point has not yet touched the window currently open.
    if (control == nullptr)
        throw NuException(NuString("Could not create a MIDI settings control."), kNuErrorGeneral);
    Unsaved(control)->SetHelp(T(help));
    return control;
}

// Serves both lists, which differ only in their item type. Items are added in record order, one
// for each record, so a row's index is also its record index; GetSelectedController and
// GetSelectedNoteController return the row index on that basis. Sorting or leaving out rows would
// make the panels edit the wrong record.
template <typename List>
List* AddList(NuControl& panel, const char* id, NuAudioEffectPluginToAudioPluginAdapter& adapter) {
    // The list keeps its own part of a window state, never the checks.
    auto* list = new List(&panel, NuString(id));
    auto* items = new typename List::ItemList();
    for (int32_t i = 0; i < NuMIDIControllers::kRecordCount; ++i)
        items->Add(new typename List::Item(&adapter, i));
    list->SetItems(items);
    list->GetOptions().itemchecks = true;
    list->SetMinClientSize(Editor::kListMinClientWidth, list->GetMinClientHeight());
    (new NuLayoutLeft(&panel))->AddControl(list);
    return list;
}

}  // namespace

// Returns the builder that was set before, so that a caller can put it back later. The swap is a
// single atomic step. Windows already constructed keep whatever bar they have, as the builder is
// called only from the constructor.
NuControllerEditorPresetBarBuilder NuSetControllerEditorPresetBarBuilder(
    NuControllerEditorPresetBarBuilder builder) noexcept {
    return gPresetBarBuilder.exchange(builder);
}

NuControllerEditorPresetBarBuilder NuGetControllerEditorPresetBarBuilder() noexcept { return gPresetBarBuilder.load(); }

const char* Editor::GetRangeModeHelp() noexcept { return kRangeModeHelp; }

// Looks up the selection on each call instead of keeping an index. A text asked for after the user
// picks another target or another row thus follows the new parameter without a new tag.
int32_t Editor::ParameterTag::GetParameterIndex() const {
    NuMIDIControllers& c = adapter.GetMIDIControllers();
    const auto& index = notes ? c.GetNoteController(window.GetSelectedNoteController()).parameterIndex
                              : c.GetController(window.GetSelectedController()).parameterIndex;
    return index.load(std::memory_order_relaxed);
}

// Fills the list so that the position of a name is the source number kept in the records: 0 to 127
// are MIDI controllers, and the four extra sources follow as 128 to 131. The old content is
// dropped first, as appending to it would shift each of these positions.
void Editor::FillSourceNames(NuStringList& names) {
    names.RemoveAll();
    size_t named = 0;
    for (int32_t n = 0; n < 128; ++n) {
        NuString text = NuString::FromInteger(n);
        // The bound is tested before the table is read, since the cursor runs past the last entry
        // once 127 has been named. Number 3 has no entry and becomes "3", number 7 becomes "7 -
        // Main volume".
        if (named < sizeof(kSourceNames) / sizeof(kSourceNames[0]) && kSourceNames[named].number == n) {
            text += " - ";
            text += T(kSourceNames[named].name);
            ++named;
        }
        names.Append(text);
    }
    // The order fixes the stored numbers: Aftertouch is 128, Pitch-bend 129, Velocity (on & off)
    // 130 and Velocity (on) 131. Reordering these names would change the meaning of records that
    // already hold such numbers.
    for (const char* name : {"Aftertouch", "Pitch-bend", "Velocity (on & off)", "Velocity (on)"})
        names.Append(T(name));
}

// A negative record opens the window with no particular row asked for, and learn is then ignored.
// Otherwise that controller row is selected and, if learn is set, armed so that the next
// controller message is written into it.
Editor::ControllerEditor(NuAudioEffectPluginToAudioPluginAdapter& adapter, int32_t record, bool learn)
    : NuWindow(nullptr, NuString("MIDISettings")), adapter_(adapter) {
    NuWindow::Create(*this, nullptr, T("MIDI settings"), 0, 0, 0, 1, 1);
    SetHelp(T(kWindowHelp));
    SetMinClientSize(kMinClientWidth, GetMinClientHeight());

    NuMIDIControllers& c = adapter_.GetMIDIControllers();
    c.GetControllerEvent().AddMethodHandler(this, &ControllerEditor::OnMIDIControllerReceived);
    c.GetNoteEvent().AddMethodHandler(this, &ControllerEditor::OnMIDINoteReceived);

    // The suffix gives controller presets a category of their own, apart from the adapter's main
    // presets.
    NuString category = adapter_.GetPresetManager().GetCategory();
    category += "Controllers";
    presetManager_.SetCategory(category);
    presetManager_.SetOwner(this);
    presetManager_.SetEditorControl(this);
    // The pointer is loaded once into a local, so the one that is tested is also the one that is
    // called, even if another builder is set in between.
    if (NuControllerEditorPresetBarBuilder builder = NuGetControllerEditorPresetBarBuilder())
        builder(*this);

    // Both lists are filled before any panel exists, because the value objects made for the panels
    // refer to them.
    FillSourceNames(sourceNames_);
    channelTexts_.Append(T("All"));
    for (int32_t channel = 1; channel <= 16; ++channel)
        channelTexts_.Append(NuString::FromInteger(channel));

    // The lock is held until the constructor ends, so the window is not seen half built by others
    // that take it. Actualise at the end takes the same lock once more on this thread, so it has
    // to admit such nested entry.
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    BuildControllersPanel(record);
    new NuLayoutOccupyBorder(this, 0, kGap, 0, 0);
    BuildNotesPanel();
    new NuLayoutOccupyBorder(this, 0, kGap, 0, 0);
    BuildTriggerPanel();
    new NuLayoutOccupyBorder(this, 0, kGap, 0, 0);
    AddOKCancelButtons(ok_, false);
    ok_.ok->click.AddMethodHandler(this, &ControllerEditor::OnOK);

    // This has to follow BuildControllersPanel, which creates the list and sets all controller
    // learn flags to 0. A flag set earlier would be wiped. The upper bound is checked before the
    // write into the flag array.
    if (record >= 0) {
        controllerList_->SetCurrentIndex(record, false);
        if (learn && record < NuMIDIControllers::kRecordCount)
            controllerLearnFlags_[record] = 1;
    }
    // The null argument means that nothing was clicked: the buttons take over the adapter's state
    // and nothing is written back. Actualise then binds the controls to the rows now selected.
    OnEnableChanged(nullptr);
    Actualise();
}

Editor::~ControllerEditor() {
    // The value controls read the source names and channel texts.
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    // The children have to go while the members still exist. The name lists are destroyed right
    // after this body, before the base class destructor runs, so children left to the base would
    // refer to lists already gone. Deleting a child takes it out of the window, which is why index
    // 0 is used each time and the loop ends.
    while (GetChildCount() > 0)
        delete GetChild(0);
}

// Each panel is docked at the top of its parent, so the order of the calls is the order on screen.
// A null help is accepted and leaves the panel without a text of its own, as for the inner MIDI
// and Values panels.
NuPanel* Editor::AddPanel(NuControl* parent, const char* identifier, const char* caption, const char* help,
                          bool framed) {
    auto* panel = new NuPanel(parent, NuString(identifier), framed);
    panel->SetControlType(NuPanel::kControlTypePanel);
    panel->SetCaption(T(caption), kPanelCaptionBand);
    if (help != nullptr)
        panel->SetHelp(T(help));
    (new NuLayoutTop(parent))->AddControl(panel);
    return panel;
}

// Makes an on/off button in the panel's caption. The switching flag is added to the flags already
// present, so the others survive. The button is registered as a state object of the panel, so a
// loaded window state can change its value; LoadState corrects that afterwards.
NuCaptionButton* Editor::AddSwitch(NuPanel& panel, const char* identifier, const char* caption, const char* help) {
    auto* button = new NuCaptionButton(NuString(identifier),
                                       NuCaptionButton::MakeCaptionText(T(caption), kTextFlags, panel), false);
    button->SetButtonFlags(static_cast<uint8_t>(button->GetButtonFlags() | NuCaptionButton::kSwitching));
    if (help != nullptr)
        button->SetText(T(help));
    panel.AddStateObject(button);
    return button;
}

// The caption button holds the value, while the NuButton that displays it holds its own switched
// look, so both are set here. If nothing displays the button, or it is not a NuButton, only the
// value changes. A null button is ignored.
void Editor::ShowSwitch(NuCaptionButton* button, bool on) {
    if (button == nullptr)
        return;
    button->SetValue(on ? 1 : 0);
    if (auto* shown = dynamic_cast<NuButton*>(button->GetShownBy())) {
        shown->SetSwitched(on);
        shown->Invalidate();
    }
}

void Editor::BuildControllersPanel(int32_t record) {
    NuMIDIControllers& c = adapter_.GetMIDIControllers();
    NuPanel* panel = AddPanel(this, "Controllers", "Controllers", kControllersHelp, true);
    // The index is shared by panels_ and enableButtons_: 0 is the trigger, 1 the controllers and 2
    // the notes. It is not the order on screen, where the trigger comes last.
    panels_[1] = panel;
    enableButtons_[1] = AddSwitch(*panel, "Enable", "Enable", nullptr);
    enableButtons_[1]->click.AddMethodHandler(this, &ControllerEditor::OnEnableChanged);

    controllerList_ = AddList<NuControllerListBox>(*panel, "Controllers", adapter_);
    controllerList_->OnSelectionChange.AddMethodHandler(this, &ControllerEditor::OnListSelectionChanged);
    for (int32_t i = 0; i < NuMIDIControllers::kRecordCount; ++i) {
        NuControllerRecord& r = c.GetController(i);
        // Records without a name get the ID of their stored parameter. This has to happen before
        // the parameter button below is made, as the button copies its caption from the record's
        // name.
        if (r.parameterName.IsEmpty())
            r.parameterName = adapter_.GetParameterID(r.parameterIndex.load(std::memory_order_relaxed));
        controllerLearnFlags_[i] = 0;
    }
    // With no record asked for, the controls start on record 0: -1 binds row 0, while 5 binds row
    // 5. Actualise binds them anew at the end of the constructor in either case.
    NuControllerRecord& r = c.GetController(record < 0 ? 0 : record);

    controllerParameter_ = new NuButton(panel, NuString("Parameter"), Text(r.parameterName));
    controllerParameter_->SetHelp(T(kParameterHelp));
    controllerParameter_->click.AddMethodHandler(this, &ControllerEditor::OnSelectControllerParameter);
    (new NuLayoutTop(panel))->AddControl(controllerParameter_);

    NuPanel* midi = AddPanel(panel, "MIDI", "MIDI", nullptr, true);
    controllerLearn_ = AddSwitch(*midi, "Learn", "Learn", kLearnHelp);
    controllerLearn_->click.AddMethodHandler(this, &ControllerEditor::OnControllerLearn);
    new NuLayoutGrid(midi, 4, 0);
    controllerChannel_ = AddSwitcher(*midi, "Channel", "Channel", MakeChannelValue(r.channel, channelTexts_),
                                     kChannelHelp);
    controllerSource_ = AddSwitcher(*midi, "Controller", "Controller", MakeSourceValue(r.controller, sourceNames_),
                                    kControllerHelp);

    NuPanel* values = AddPanel(panel, "Values", "Values", nullptr, true);
    auto* grid = new NuLayoutGrid(values, 2, 0);
    value_ = AddSlider(*values, "Value", "Value", MakeParameterValue(*this, false, r.value, 0.0), kValueHelp);
    maxValue_ =
        AddSlider(*values, "MaxValue", "Max value", MakeParameterValue(*this, false, r.maxValue, 1.0), kMaxValueHelp);
    depth_ = AddSlider(*values, "Depth", "Depth", MakeDepthValue(r.range), kDepthHelp);
    rangeMode_ = AddSwitcher(*values, "RangeMode", "Range mode", MakeRangeModeValue(r.rangeMode), kRangeModeHelp);
    // The check box is not a view of the atomic field as the sliders are. It works on a byte of
    // its own, which Actualise and RefreshFromAutomation load from the record and OnInvertChanged
    // writes back.
    invert_ = Unsaved(new NuCheckBox(values, NuString("Invert"), Text(T("Invert"))));
    invert_->SetHelp(T(kInvertHelp));
    invert_->notify.AddMethodHandler(this, &ControllerEditor::OnInvertChanged);
    grid->NextCell();
    grid->AddControl(invert_);
    // These are the controls that NuActualiseControls brings up to date in Actualise and
    // RefreshFromAutomation. A control added to the panel has to be appended here as well if it
    // should follow changes made outside the window.
    refreshedControls_.Append(value_);
    refreshedControls_.Append(maxValue_);
    refreshedControls_.Append(depth_);
    refreshedControls_.Append(invert_);
}

// Mirrors the controllers panel for note records. It starts on record 0, because the record given
// to the constructor refers to controllers only. The tags are made with notes set to true, so the
// slider texts follow the selection in this list.
void Editor::BuildNotesPanel() {
    NuMIDIControllers& c = adapter_.GetMIDIControllers();
    NuPanel* panel = AddPanel(this, "Notes", "Notes", kNotesHelp, true);
    panels_[2] = panel;
    enableButtons_[2] = AddSwitch(*panel, "Enable", "Enable", nullptr);
    enableButtons_[2]->click.AddMethodHandler(this, &ControllerEditor::OnEnableChanged);

    noteList_ = AddList<NuNoteControllerListBox>(*panel, "NoteControllers", adapter_);
    noteList_->OnSelectionChange.AddMethodHandler(this, &ControllerEditor::OnListSelectionChanged);
    for (int32_t i = 0; i < NuMIDIControllers::kRecordCount; ++i) {
        NuNoteControllerRecord& r = c.GetNoteController(i);
        if (r.parameterName.IsEmpty())
            r.parameterName = adapter_.GetParameterID(r.parameterIndex.load(std::memory_order_relaxed));
        noteLearnFlags_[i] = 0;
    }
    NuNoteControllerRecord& r = c.GetNoteController(0);

    noteParameter_ = new NuButton(panel, NuString("Parameter"), Text(r.parameterName));
    noteParameter_->SetHelp(T(kParameterHelp));
    noteParameter_->click.AddMethodHandler(this, &ControllerEditor::OnSelectNoteControllerParameter);
    (new NuLayoutTop(panel))->AddControl(noteParameter_);

    NuPanel* midi = AddPanel(panel, "MIDI", "MIDI", nullptr, true);
    noteLearn_ = AddSwitch(*midi, "Learn", "Learn", kLearnHelp);
    noteLearn_->click.AddMethodHandler(this, &ControllerEditor::OnNoteLearn);
    new NuLayoutGrid(midi, 4, 0);
    noteChannel_ =
        AddSwitcher(*midi, "Channel", "Channel", MakeChannelValue(r.channel, channelTexts_), kChannelHelp);
    note_ = AddSwitcher(*midi, "Note", "Note", MakeNoteValue(r.note), kNoteHelp);

    NuPanel* values = AddPanel(panel, "Values", "Values", nullptr, true);
    new NuLayoutGrid(values, 2, 0);
    mode_ = AddSwitcher(*values, "Mode", "Mode", MakeNoteModeValue(r.mode), kModeHelp);
    // The record's value field serves as the minimum for notes, with 0.0 as its default, and
    // maxValue is the upper end with 1.0.
    noteMinValue_ =
        AddSlider(*values, "MinValue", "Min value", MakeParameterValue(*this, true, r.value, 0.0), kMinValueHelp);
    noteMaxValue_ = AddSlider(*values, "MaxValue", "Max value", MakeParameterValue(*this, true, r.maxValue, 1.0),
                              kNoteMaxValueHelp);
    refreshedControls_.Append(noteMinValue_);
    refreshedControls_.Append(noteMaxValue_);
}

// The trigger is a single setting with no list, so its controls are bound once to fixed fields and
// Actualise need not replace them. The lists of texts are shared with the other panels.
void Editor::BuildTriggerPanel() {
    NuMIDIControllers& c = adapter_.GetMIDIControllers();
    NuPanel* panel = AddPanel(this, "PresetSwitchTrigger", "Preset switch trigger", kTriggerHelp, true);
    panels_[0] = panel;
    enableButtons_[0] = AddSwitch(*panel, "Enable", "Enable", nullptr);
    enableButtons_[0]->click.AddMethodHandler(this, &ControllerEditor::OnEnableChanged);
    triggerLearn_ = AddSwitch(*panel, "Learn", "Learn", kLearnHelp);
    triggerLearn_->SetButtonFlags(static_cast<uint8_t>(triggerLearn_->GetButtonFlags() | NuCaptionButton::kGapBefore));
    triggerLearn_->click.AddMethodHandler(this, &ControllerEditor::OnTriggerLearn);
    new NuLayoutGrid(panel, 4, 0);
    triggerChannel_ = AddSwitcher(*panel, "Channel", "Channel", MakeChannelValue(c.GetTriggerChannelField(), channelTexts_),
                                  kChannelHelp);
    // The value is made directly instead of through MakeSourceValue, so it does not get that
    // function's default of 1.
    auto* source = new ChoiceValue(c.GetTriggerControllerField(), sourceNames_, kSourceCount);
    triggerSource_ = AddSwitcher(*panel, "Controller", "Controller", source, kControllerHelp);
}

// Falls back to record 0 while the list does not exist yet, so that a parameter text asked for
// during construction still finds a record.
int32_t Editor::GetSelectedController() const {
    return controllerList_ != nullptr ? controllerList_->GetCurrentIndex() : 0;
}

int32_t Editor::GetSelectedNoteController() const { return noteList_ != nullptr ? noteList_->GetCurrentIndex() : 0; }

// Shows the selected controller and note records. A value object is tied to the field of one
// record for life, so another selection needs new value objects in the same controls, not just a
// repaint. Callers use it after a change of row, after loading a preset and at the end of
// construction.
void Editor::Actualise() {
    NuMIDIControllers& c = adapter_.GetMIDIControllers();
    // The selection handler of the first list is attached before the second list is created. A
    // selection event in that interval would reach null controls further down, so nothing is done
    // until both lists exist.
    if (controllerList_ == nullptr || noteList_ == nullptr)
        return;
    {
        NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        NuControllerRecord& r = c.GetController(GetSelectedController());
        controllerParameter_->SetContentData(Text(r.parameterName));
        controllerChannel_->SetValueObject(MakeChannelValue(r.channel, channelTexts_), true);
        controllerSource_->SetValueObject(MakeSourceValue(r.controller, sourceNames_), true);
        value_->SetValueObject(MakeParameterValue(*this, false, r.value, 0.0), true);
        maxValue_->SetValueObject(MakeParameterValue(*this, false, r.maxValue, 1.0), true);
        depth_->SetValueObject(MakeDepthValue(r.range), true);
        rangeMode_->SetValueObject(MakeRangeModeValue(r.rangeMode), true);
        invert_->BindState(NuBindable<int8_t>::Value(r.invert.load(std::memory_order_relaxed) ? 1 : 0));

        NuNoteControllerRecord& n = c.GetNoteController(GetSelectedNoteController());
        noteParameter_->SetContentData(Text(n.parameterName));
        noteChannel_->SetValueObject(MakeChannelValue(n.channel, channelTexts_), true);
        note_->SetValueObject(MakeNoteValue(n.note), true);
        mode_->SetValueObject(MakeNoteModeValue(n.mode), true);
        noteMinValue_->SetValueObject(MakeParameterValue(*this, true, n.value, 0.0), true);
        noteMaxValue_->SetValueObject(MakeParameterValue(*this, true, n.maxValue, 1.0), true);
    }
    ShowLearnButtons();
    NuActualiseControls(refreshedControls_);
    Invalidate();
}

// The base class may restore the caption buttons to what they were when the state was saved. The
// adapter's enable flags and the window's learn flags are what counts, so the buttons are set from
// them again. The null argument keeps the restored values from reaching the adapter.
void Editor::LoadState(const NuXMLItem& element) {
    NuWindow::LoadState(element);
    OnEnableChanged(nullptr);
    ShowLearnButtons();
}

void Editor::ShowLearnButtons() {
    ShowSwitch(controllerLearn_, GetControllerLearnFlag(GetSelectedController()));
    ShowSwitch(noteLearn_, GetNoteLearnFlag(GetSelectedNoteController()));
    ShowSwitch(triggerLearn_, triggerLearnFlag_ != 0);
}

bool Editor::GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window) {
    return NuPresetManagerBase::GetPresetName(element, content, window);
}

// The name is asked for first. If that is refused, the method returns false with no controller
// data written to the element.
bool Editor::SaveToPreset(NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk) {
    if (!NuPresetManagerBase::AskPresetName(element, presetCount, owner, doNotAsk))
        return false;
    NuStoreContext save(true, &element);
    adapter_.GetMIDIControllers().StoreControllers(save);
    return true;
}

bool Editor::LoadFromPreset(NuXMLItem& element, NuControl*) {
    NuStoreContext load(false, &element);
    // The same StoreControllers call works in both directions; the first argument of the context
    // selects saving with true and loading with false. Loading replaces what the records hold, so
    // layout and bindings are renewed afterwards.
    adapter_.GetMIDIControllers().StoreControllers(load);
    Relayout();
    Actualise();
    return true;
}

// Has two uses: as a click handler it passes the clicked button's value to the adapter, and with
// null it only refreshes. In both cases the three buttons are then set from what the adapter
// reports, so they show its actual state and not merely the click.
void Editor::OnEnableChanged(NuOnItemParams<NuCaptionButton*>* params) {
    NuMIDIControllers& c = adapter_.GetMIDIControllers();
    NuCaptionButton* clicked = params != nullptr ? params->item : nullptr;
    if (clicked != nullptr) {
        const bool on = clicked->GetValue() != 0;
        if (clicked == enableButtons_[0])
            c.SetTriggerEnabled(on);
        else if (clicked == enableButtons_[1])
            c.SetControllersEnabled(on);
        else if (clicked == enableButtons_[2])
            c.SetNoteControllersEnabled(on);
    }
    ShowSwitch(enableButtons_[0], c.GetTriggerEnabled());
    ShowSwitch(enableButtons_[1], c.GetControllersEnabled());
    ShowSwitch(enableButtons_[2], c.GetNoteControllersEnabled());
}

void Editor::OnListSelectionChanged(NuOnNotifyParams*) {
    Actualise();
    Relayout();
}

void Editor::OnSelectControllerParameter(NuOnClickParams*) {
    ChooseParameter(adapter_.GetMIDIControllers().GetController(GetSelectedController()), *controllerParameter_,
                    *controllerList_);
}

void Editor::OnSelectNoteControllerParameter(NuOnClickParams*) {
    ChooseParameter(adapter_.GetMIDIControllers().GetNoteController(GetSelectedNoteController()), *noteParameter_,
                    *noteList_);
}

// Shared by controller and note records, which both have a parameterIndex and a parameterName.
// Index and name are replaced together from the same choice; changing one alone would let the
// caption disagree with the parameter being controlled.
template <typename Record>
void Editor::ChooseParameter(Record& record, NuButton& button, NuControl& list) {
    const int32_t chosen = adapter_.SelectParameter(this, record.parameterIndex.load(std::memory_order_relaxed));
    // A negative result means that no parameter was chosen, so the record and its caption stay as
    // they were.
    if (chosen < 0)
        return;
    record.parameterIndex.store(chosen, std::memory_order_relaxed);
    record.parameterName = adapter_.GetParameterID(chosen);
    button.SetContentData(Text(record.parameterName));
    list.Invalidate();
    Relayout();
}

// The point carries the channel in x and the source number in y. Every record whose learn flag is
// set takes them, not just the selected one. With flags set on rows 2 and 5, the point (3, 74)
// stores channel 3 and source 74, "74 - Brightness", in both. The flags are not cleared, so a row
// goes on following new messages until its Learn is switched off.
void Editor::OnMIDIControllerReceived(NuOnItemParams<NuPoint>* params) {
    if (params == nullptr)
        return;
    const int32_t channel = params->item.x;
    const int32_t source = params->item.y;
    NuMIDIControllers& c = adapter_.GetMIDIControllers();
    bool learned = false;
    for (int32_t i = 0; i < NuMIDIControllers::kRecordCount; ++i) {
        if (controllerLearnFlags_[i] == 0)
            continue;
        NuControllerRecord& r = c.GetController(i);
        // Relaxed stores keep each field whole but promise no order between the channel and the
        // controller.
        r.channel.store(channel, std::memory_order_relaxed);
        r.controller.store(source, std::memory_order_relaxed);
        learned = true;
    }
    // One layout pass after the loop covers all the rows changed, and messages that nobody is
    // learning cost none.
    if (learned)
        Relayout();
    // The trigger learns independently of the records, so a single message can set both. Only its
    // own panel is laid out again.
    if (triggerLearnFlag_ != 0) {
        c.GetTriggerChannelField().store(channel, std::memory_order_relaxed);
        c.GetTriggerControllerField().store(source, std::memory_order_relaxed);
        panels_[0]->Relayout();
    }
}

// The note counterpart of OnMIDIControllerReceived, with the note number in y. The trigger has no
// part in it, since it learns from controller messages only.
void Editor::OnMIDINoteReceived(NuOnItemParams<NuPoint>* params) {
    if (params == nullptr)
        return;
    NuMIDIControllers& c = adapter_.GetMIDIControllers();
    bool learned = false;
    for (int32_t i = 0; i < NuMIDIControllers::kRecordCount; ++i) {
        if (noteLearnFlags_[i] == 0)
            continue;
        NuNoteControllerRecord& r = c.GetNoteController(i);
        r.channel.store(params->item.x, std::memory_order_relaxed);
        r.note.store(params->item.y, std::memory_order_relaxed);
        learned = true;
    }
    if (learned)
        Relayout();
}

void Editor::OnControllerLearn(NuOnItemParams<NuCaptionButton*>*) {
    const int32_t record = GetSelectedController();
    // The row index comes from the list and is used to write into a plain array, so an index
    // outside the records is dropped here.
    if (record >= 0 && record < NuMIDIControllers::kRecordCount)
        controllerLearnFlags_[record] = controllerLearn_->GetValue() != 0 ? 1 : 0;
}

void Editor::OnNoteLearn(NuOnItemParams<NuCaptionButton*>*) {
    const int32_t record = GetSelectedNoteController();
    if (record >= 0 && record < NuMIDIControllers::kRecordCount)
        noteLearnFlags_[record] = noteLearn_->GetValue() != 0 ? 1 : 0;
}

void Editor::OnTriggerLearn(NuOnItemParams<NuCaptionButton*>*) { triggerLearnFlag_ = triggerLearn_->GetValue() != 0 ? 1 : 0; }

void Editor::OnInvertChanged(NuOnNotifyParams*) {
    NuControllerRecord& r = adapter_.GetMIDIControllers().GetController(GetSelectedController());
    // Completes the check box's round trip: any state other than 0 is stored as true in the record
    // now selected.
    r.invert.store(invert_->GetState() != 0, std::memory_order_relaxed);
}

void Editor::OnOK(NuOnClickParams*) { EndModal(kModalOk); }

// Updates the window after a parameter changed elsewhere. The selection is the same, so the
// bindings still fit and, unlike in Actualise, no new value objects are made. Both lists are
// repainted because their rows are drawn from records that may have changed.
void Editor::RefreshFromAutomation() {
    controllerList_->Invalidate();
    noteList_->Invalidate();
    // The check box keeps its own byte; the value controls read the fields.
    NuControllerRecord& r = adapter_.GetMIDIControllers().GetController(GetSelectedController());
    invert_->BindState(NuBindable<int8_t>::Value(r.invert.load(std::memory_order_relaxed) ? 1 : 0));
    NuActualiseControls(refreshedControls_);
}

// --- The adapter's side.

void NuAudioEffectPluginToAudioPluginAdapter::DeleteCurrentWindow() noexcept {
    // The members are cleared before the window is deleted, so a notification sent while it is
    // being destroyed cannot lead back to it through the adapter. A window that is not owned is
    // only forgotten. The deletion runs inside the guard because this function is noexcept, and
    // ownership returns to true as the normal case for the next window.
    NuWindow* window = currentWindow_;
    currentWindow_ = nullptr;
    if (window == controllerEditor_)
        controllerEditor_ = nullptr;
    if (window != nullptr && ownsCurrentWindow_)
        NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::DeleteCurrentWindow", [&]() { delete window; });
    ownsCurrentWindow_ = true;
}

void NuAudioEffectPluginToAudioPluginAdapter::OpenControllerEditor(NuControl*, int32_t record, bool learn) {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::OpenControllerEditor", [&]() {
        try {
            // The new window is finished before the old one is deleted. If construction throws,
            // the old window is still open and the adapter's pointers are unchanged.
            auto* window = new ControllerEditor(*this, record, learn);
            DeleteCurrentWindow();
            currentWindow_ = window;
            ownsCurrentWindow_ = true;
            // Must come after DeleteCurrentWindow, which resets this pointer when the old window
            // was itself a controller editor. From here the adapter owns the new window, so an
            // exception from Open does not leave it without an owner.
            controllerEditor_ = window;
            window->notify2.AddMethodHandler(this, &NuAudioEffectPluginToAudioPluginAdapter::OnControllerEditorClosed);
            window->Open();
        } catch (const NuException&) {
        }
    });
}

// Opens the editor on the record the attachment yields, with learn on, so that the next controller
// message supplies its channel and source. A negative record would just open the window, as the
// constructor then neither selects nor arms a row.
void NuAudioEffectPluginToAudioPluginAdapter::AttachMIDIController(const NuString& parameterName) {
    const int32_t record = controllers_.AttachMIDIController(parameterName);
    OpenControllerEditor(GetEditor(), record, true);
}

void NuAudioEffectPluginToAudioPluginAdapter::OnControllerEditorClosed(NuOnNotifyParams* params) {
    // A notice without a sender counts as coming from the current editor. One from any other
    // window is ignored, so a late notice from a replaced editor does not detach its successor.
    // Both sides are cast to NuControl so that addresses of the same base are compared. The window
    // itself is not deleted here; currentWindow_ keeps it until DeleteCurrentWindow.
    if (params == nullptr || params->sender == nullptr ||
        static_cast<NuControl*>(params->sender) == static_cast<NuControl*>(controllerEditor_))
        controllerEditor_ = nullptr;
}

void NuAudioEffectPluginToAudioPluginAdapter::OnControllerParameterChanged(NuOnNotifyParams*) {
    // The pointer is null whenever no editor is open, and parameter changes then need no work
    // here.
    if (controllerEditor_ != nullptr)
        controllerEditor_->RefreshFromAutomation();
}
