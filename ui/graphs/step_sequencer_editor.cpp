/*
 * Runs the window that edits a step sequence in place in its owner's storage. The constructor
 * builds the controls and hands this object to the graph editor as a graph, so painting and bar
 * edits come back to it. Bar edits arrive as item events and are passed on one by one. Cancel, the
 * random buttons and presets instead take a snapshot, change the steps through steps_ and queue an
 * event for each step that differs. Labels, bar base and Y range are derived from the count and
 * the switch, so they have to be rebuilt after either changes.
 */
#include "ui/graphs/step_sequencer_editor.h"

#include <atomic>

#include "audio/signal_generator.h"
#include "core/content_data.h"
#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "io/xml_item.h"
#include "presets/preset_manager_base.h"
#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/tracker.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/envelope_graph_menu.h"
#include "ui/graphs/graph_editor.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"

namespace {

// Atomic, so that one thread may install the adder while another constructs a window. While it is
// null the constructor skips the call.
std::atomic<NuStepSequencerPresetBarAdder> presetBarAdder{nullptr};

constexpr int32_t kCaptionNormal = 2;
constexpr uint8_t kSingleLine = 24;

NuContentDataRef Text(const char* text) { return NuContentData::CreateFromString(NuTranslate(NuString(text)), kSingleLine); }

}  // namespace

void NuSetStepSequencerPresetBarAdder(NuStepSequencerPresetBarAdder adder) noexcept { presetBarAdder.store(adder); }

NuStepSequencerPresetBarAdder NuGetStepSequencerPresetBarAdder() noexcept { return presetBarAdder.load(); }

// The pointers are kept, not the data, so count, values and both optional owners must outlive the
// window. steps_ is declared before countValue_ and so initialised first: the count is already
// within 2..32 when the ranged value is bound to it.
NuStepSequencerEditor::NuStepSequencerEditor(const NuString& identifier, const NuString& caption, int32_t* count,
                                             float* values, NuSignalGenerator* stepTypeOwner,
                                             NuStepSequencerChangeOwner* changeOwner, NuWindow* styleOwner)
    : NuWindow(nullptr, identifier),
      steps_(count, values, stepTypeOwner),
      changeOwner_(changeOwner),
      countValue_(NuValue::ValueRef<int>::Bind(*count), NuStepSequencerSteps::kMinSteps,
                  NuStepSequencerSteps::kMaxSteps) {
    NuWindow::Create(*this, styleOwner, NuTranslate(caption), 0, 0, 0, 1, 1);
    SetCaptionType(kCaptionNormal);
    SetShowHelp(kShowHelp);

    // The graph part gets the same storage that steps_ works on, so a bar edit and an edit through
    // steps_ see each other's result without copying.
    this->values = values;
    this->count = count;
    this->stepTypeOwner = stepTypeOwner;
    Min = -1.0;
    Max = 1.0;
    Default = 0.0;
    // No type is selected at first; -1 is also the value the type buttons write when they are let
    // go.
    currentStepType = -1;
    SetColorIndex(1);
    SetOpacity(1.0f);
    // The sender is the NuGraph part, as in the records of TellChangedSteps. The cast matters
    // because with several base classes that part may have another address than the window.
    if (changeOwner_ != nullptr) {
        stepEventOwner = changeOwner_->typeChanged;
        stepEventSender = static_cast<NuGraph*>(this);
    }
    presetManager_.SetOwner(this);
    presetManager_.SetEditorControl(this);
    presetManager_.SetCategory(NuString("NuStepSequence"));

    countValue_.SetName(NuString("value"));
    countValue_.SetFormat(NuString("{0}"));
    countValue_.SetIncrement(1);
    countValue_.SetMaximumIncrement(10);

    percentAxis_.BuildLabels(0, 100, 20);
    // Both the change owner's forwarding and the window's own notification.
    OnItemChange.AddMemberHandler(this, &NuStepSequencerEditor::OnStepChange);

    // Held to the end of the constructor, so the whole tree of child controls is built under the
    // GUI lock.
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    new NuLayoutGrid(this, 2, 0);
    countTracker_ = new NuTracker(this, NuString("Count"), &countValue_, false);
    AddLabel(countTracker_, Text("Number of steps"));
    countTracker_->notify.AddMemberHandler(this, &NuStepSequencerEditor::OnCountChange);

    // The button works on the generator's own field, so OnBaseChange only refreshes what follows
    // from it. Without a generator there is no switch and baseButton_ stays null.
    if (stepTypeOwner != nullptr) {
        // Not saved with the window: a state file must not change the owner's switch.
        baseButton_ =
            new NuCaptionButton(NuString("StepBaseLowest"), Text("Base on 0%"), false, &stepTypeOwner->StepBaseLowest);
        baseButton_->SetButtonFlags(static_cast<uint8_t>(baseButton_->GetButtonFlags() | NuCaptionButton::kSwitching));
        baseButton_->click.AddMemberHandler(this, &NuStepSequencerEditor::OnBaseChange);
        AddStateObject(baseButton_);
    }

    graphEditor_ = new NuGraphEditor(this, NuString("graph"));
    graphEditor_->AddGraph(static_cast<NuGraph*>(this), true);
    graphEditor_->SetPreferredSize(300, 200);
    // A new window takes its minimal size: the graph starts at that size too.
    graphEditor_->SetMinClientSize(300, 200);
    graphEditor_->GetOptions().showZoomerX = false;
    graphEditor_->GetOptions().showZoomerY = false;
    SetClientControl(graphEditor_);
    NuWindow::SetFocus(*graphEditor_);

    // OK gets no handler here because the edits are already in the owner's storage; only Cancel
    // has work to do.
    AddOKCancelButtons(okCancel_, true);
    okCancel_.cancel->click.AddMemberHandler(this, &NuStepSequencerEditor::OnCancel);

    // At this point the tracker, the graph and the OK and Cancel buttons exist, but the type
    // buttons do not: GetTypeButton still returns null for each type inside the adder.
    if (NuStepSequencerPresetBarAdder adder = NuGetStepSequencerPresetBarAdder())
        adder(*this);

    if (stepTypeOwner != nullptr) {
        BuildTypes();
        auto* top = new NuLayoutTop(this);
        auto* randomValues = new NuButton(this, NuString("RandomValues"), Text("Random values"));
        randomValues->click.AddMemberHandler(this, &NuStepSequencerEditor::OnRandomValues);
        top->AddControl(randomValues);
        auto* randomShapes = new NuButton(this, NuString("RandomShapes"), Text("Random shapes"));
        randomShapes->click.AddMemberHandler(this, &NuStepSequencerEditor::OnRandomShapes);
        top->AddControl(randomShapes);
    }
    // Both calls need graphEditor_, to which they attach their label lists. ApplyBase also
    // rebuilds the 0 to 100 percent labels made above, which run from -100 when the switch is off.
    RebuildStepLabels();
    ApplyBase();
}

NuStepSequencerEditor::~NuStepSequencerEditor() {
    // The children show this graph, the labels, the count value and the
    // pictures, which go before the window part would delete them.
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    // The loop takes the first child each time and relies on a deleted child leaving the list;
    // otherwise it would not end.
    while (GetChildCount() > 0)
        delete GetChild(0);
}

// Type 0 stands alone in the top layout; the other 36 go into the grid, which is made when i
// reaches 1. typePictures_ keeps ownership of the pictures, and the buttons get plain pointers to
// them.
void NuStepSequencerEditor::BuildTypes() {
    auto* left = new NuLayoutLeft(this);
    types_ = new NuContainer(this, NuString("Types"));
    left->AddControl(types_);
    auto* first = new NuLayoutTop(types_);
    NuLayoutGrid* grid = nullptr;
    NuButton* ring = nullptr;
    for (int32_t i = 0; i < kTypeCount; ++i) {
        typePictures_[i] = NuStepSequencerDrawing::MakeTypePicture(this, i);
        if (i == 1)
            grid = new NuLayoutGrid(types_, 4, 0);
        auto* button = new NuButton(types_, NuString("Type") + NuString::FromInteger(i),
                                    NuContentData::CreateFromImage(typePictures_[i].get(), 0));
        (i == 0 ? static_cast<NuLayout*>(first) : grid)->AddControl(button);
        // ring is the button made before this one, null for the first, so the buttons are chained
        // into one group. They share currentStepType, which takes the selected button's i, or -1
        // when none is selected.
        button->JoinGroup(&currentStepType, i, ring);
        button->SetSwitchable(true);
        button->SetUnswitchedValue(-1);
        // A second click on the selected type lets go of it.
        button->SetUnswitchable(true);
        button->click.AddMemberHandler(this, &NuStepSequencerEditor::OnTypeClick);
        typeButtons_[i] = button;
        ring = button;
    }
}

// Common ending for edits made outside the graph: it needs an explicit repaint before the
// listeners are told.
void NuStepSequencerEditor::Changed() {
    if (graphEditor_ != nullptr)
        graphEditor_->Invalidate();
    NotifyChange();
}

// Handles the graph's own item event. The owner gets a fresh record through the event processor's
// queue, since params belongs to the running call. With null params or no change owner only the
// window's own notification goes out.
void NuStepSequencerEditor::OnStepChange(NuOnItemParams<int>* params) {
    if (changeOwner_ != nullptr && changeOwner_->stepChanged != nullptr && params != nullptr) {
        NuOnItemParams<int> record;
        record.sender = params->sender;
        record.item = params->item;
        changeOwner_->stepChanged->Queue(NuGetEventProcessor(), record);
    }
    NotifyChange();
}

// With the switch on, bars rise from -1 and a value of 0 stands at 50% in the middle of the graph.
// With it off, bars rise from 0 and the same height reads 0%, because the labels then start at
// -100.
void NuStepSequencerEditor::ApplyBase() {
    const bool on = steps_.IsBaseLowest();
    Default = on ? -1.0 : 0.0;
    percentAxis_.BuildLabels(on ? 0 : -100, 100, 20);
    if (graphEditor_ == nullptr)
        return;
    graphEditor_->SetRangeY(on ? 0.0 : -1.0, 1.0);
    graphEditor_->yRenderer = &percentAxis_;
    graphEditor_->Invalidate();
}

// A count of 4 gives five labels, 0 to 4, at 0, 0.25, 0.5, 0.75 and 1, one more than there are
// bars. GetCount returns at least 2, so the division is never by zero.
void NuStepSequencerEditor::RebuildStepLabels() {
    stepLabels_.ClearLabels();
    const int32_t n = steps_.GetCount();
    for (int32_t i = 0; i <= n; ++i)
        stepLabels_.AddLabel(NuString::FromInteger(i), static_cast<double>(i) / n);
    if (graphEditor_ != nullptr)
        graphEditor_->xRenderer = &stepLabels_;
}

// The switch belongs to no single step, so no step event is queued; listeners hear of it only
// through the notification.
void NuStepSequencerEditor::OnBaseChange() {
    ApplyBase();
    Invalidate();
    NotifyChange();
}

// Only the count has changed. Values above a lowered count stay in storage and show again when the
// count is raised.
void NuStepSequencerEditor::OnCountChange() {
    RebuildStepLabels();
    Changed();
}

// Copies all 32 steps, not only those below the count, because Cancel and presets may change the
// rest too. Without a generator the types are all 0, so a comparison finds no type change.
NuStepSequencerEditor::StepSnapshot NuStepSequencerEditor::TakeSnapshot() const {
    StepSnapshot snapshot;
    const float* values = steps_.GetValues();
    const NuSignalGenerator* generator = steps_.GetGenerator();
    for (int32_t i = 0; i < NuStepSequencerSteps::kMaxSteps; ++i) {
        snapshot.values[i] = values[i];
        snapshot.types[i] = generator != nullptr ? generator->StepTypes[i] : 0;
    }
    return snapshot;
}

// Call it after the edit, with a snapshot taken before it. A step whose value and type both
// changed queues two records, and one that was drawn to its old value queues none. A change of the
// count alone queues nothing.
void NuStepSequencerEditor::TellChangedSteps(const StepSnapshot& before) {
    // Edits that are no bar drag (Cancel, random, presets) reach the owner
    // step by step too, so a host hears every value the window changed.
    if (changeOwner_ == nullptr)
        return;
    const StepSnapshot now = TakeSnapshot();
    for (int32_t i = 0; i < NuStepSequencerSteps::kMaxSteps; ++i) {
        NuOnItemParams<int> record;
        record.sender = static_cast<NuGraph*>(this);
        record.item = i;
        if (changeOwner_->stepChanged != nullptr && now.values[i] != before.values[i])
            changeOwner_->stepChanged->Queue(NuGetEventProcessor(), record);
        if (changeOwner_->typeChanged != nullptr && now.types[i] != before.types[i])
            changeOwner_->typeChanged->Queue(NuGetEventProcessor(), record);
    }
}

void NuStepSequencerEditor::OnCancel() {
    const StepSnapshot before = TakeSnapshot();
    steps_.Restore();
    TellChangedSteps(before);
    // The restored count needs its labels; the switch stays as set.
    RebuildStepLabels();
    // Restore wrote the count straight into the owner's storage, not through the tracker, so the
    // tracker has to be told to show it.
    if (countTracker_ != nullptr)
        countTracker_->Actualise();
    Changed();
}

void NuStepSequencerEditor::OnRandomValues() {
    const StepSnapshot before = TakeSnapshot();
    steps_.DrawValues();
    TellChangedSteps(before);
    Changed();
}

void NuStepSequencerEditor::OnRandomShapes() {
    const StepSnapshot before = TakeSnapshot();
    // False means there is no generator and nothing was drawn, so neither events nor a
    // notification follow.
    if (!steps_.DrawShapes())
        return;
    TellChangedSteps(before);
    Changed();
}

// The button group itself writes currentStepType. Choosing a type changes no step yet, so nobody
// is notified.
void NuStepSequencerEditor::OnTypeClick() { Actualise(); }

void NuStepSequencerEditor::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    NuSignalGenerator* generator = steps_.GetGenerator();
    if (generator == nullptr) {
        PaintBars(editor, drawer);
        return;
    }
    // Rendered again at each paint, so the picture follows the steps without any cache to keep up
    // to date.
    generator->RenderSteps(rendered_, 1.0);
    NuColor color{0, 0, 0, 0};
    GetColor(color, &editor, drawer);
    // Default is the base ApplyBase chose: -1 fills the columns from view fraction 0, and 0 fills
    // them from (0 + 1) / 2 = 0.5, the middle.
    NuStepSequencerDrawing::PaintRendered(drawer, editor.GetGraphRect(), editor.GetViewStartY(), editor.GetViewEndY(),
                                          rendered_, Default, color);
}

bool NuStepSequencerEditor::GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window) {
    return NuPresetManagerBase::GetPresetName(element, content, window);
}

// The name comes first: if that fails, the function returns before any step data is written to the
// element.
bool NuStepSequencerEditor::SaveToPreset(NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk) {
    if (!NuPresetManagerBase::AskPresetName(element, presetCount, owner, doNotAsk))
        return false;
    steps_.Store(element);
    return true;
}

// A damaged entry makes Load throw, which leaves here before any event, label or notification.
// After a good load the count may differ, so the labels and the tracker are refreshed as well as
// the graph.
bool NuStepSequencerEditor::LoadFromPreset(NuXMLItem& element, NuControl*) {
    const StepSnapshot before = TakeSnapshot();
    steps_.Load(element);
    TellChangedSteps(before);
    RebuildStepLabels();
    NotifyChange();
    if (countTracker_ != nullptr)
        countTracker_->Actualise();
    if (graphEditor_ != nullptr)
        graphEditor_->Invalidate();
    return true;
}

// Without a generator the window shows plain bars and no type buttons; without a change owner no
// step events are queued. While the modal window runs, its edits go directly into the caller's
// count and values.
int32_t NuRunEnvelopeStepSequencer(NuWindow& owner, int32_t& count, float* values, double minimum, double maximum,
                                   double base) {
    auto editor = std::make_unique<NuStepSequencerEditor>(NuString("EnvelopeStepSequencerEditor"),
                                                          NuString("Step sequencer"), &count, values, nullptr, nullptr,
                                                          &owner);
    // Set after construction because the constructor puts in -1, 1 and 0. There is no base switch
    // without a generator, so no click runs ApplyBase and overwrites this base.
    editor->Min = minimum;
    editor->Max = maximum;
    editor->Default = base;
    return editor->ShowModal(&owner);
}

// Removal clears the runner only while it is still this one, so a different runner installed since
// then stays in place.
void NuInstallEnvelopeStepSequencer(bool install) noexcept {
    if (install) {
        NuEnvelopeGraphMenu::SetStepSequencerRunner(&NuRunEnvelopeStepSequencer);
    } else if (NuEnvelopeGraphMenu::GetStepSequencerRunner() == &NuRunEnvelopeStepSequencer) {
        NuEnvelopeGraphMenu::SetStepSequencerRunner(nullptr);
    }
}
