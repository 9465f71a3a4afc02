/*
 * Builds a window whose controls are bound to the generator's own fields, so the handlers carry no
 * values and just report that something changed. Depth, the shape trackers, the envelopes and
 * their switches report through the window's notify event, the shape trackers also through an
 * event of the owner, and the harmonics through harmonicChange. A snapshot is taken before the
 * controls exist. A close with the cancel result writes it back and then sends the same kinds of
 * events, so the owner catches up with the restored state.
 */
#include "ui/graphs/signal_generator_advanced_editor.h"

#include <string>

#include "audio/signal_generator.h"
#include "core/content_data.h"
#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "ui/controls/button.h"
#include "ui/controls/captioned_panel.h"
#include "ui/controls/container.h"
#include "ui/controls/panel.h"
#include "ui/controls/tracker.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/graphs/graph_editor.h"
#include "ui/graphs/signal_generator_audio_files.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/values/enum_names.h"
#include "ui/values/unit_values.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"

namespace {

constexpr uint8_t kSingleLine = 24;
constexpr int32_t kCaptionLine = 1;
// The editor's forwarding event of the shape transformation trackers.
constexpr int32_t kOwnerShapeEvent = 2;

NuString T(const char* text) { return NuTranslate(NuString(text)); }
NuContentDataRef Text(const char* text) { return NuContentData::CreateFromString(T(text), kSingleLine); }

// The trackers' captions follow their restored values.
void ActualiseTree(NuControl& control) {
    control.Actualise();
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        ActualiseTree(*control.GetChild(i));
}

// The value refers to the field itself, so the generator must outlive the window. Nothing here
// deletes the new value: the caller has to hand it to a tracker.
template <class Value>
Value* Bound(double& field, double minimum, double maximum) {
    auto* value = new Value(NuValue::ValueRef<double>::Bind(field), minimum, maximum);
    value->SetDefault(0.0);
    return value;
}

}  // namespace

// The snapshot is made in the initialiser list, ahead of the first control that could write to the
// generator. What Cancel restores is therefore the state before this window touched it.
NuSignalGeneratorEditorAdvanced::NuSignalGeneratorEditorAdvanced(NuSignalGenerator& generator,
                                                                 NuSignalGeneratorEditor* owner)
    : NuWindow(nullptr, NuString("AdvancedShapeEditor")),
      generator_(generator),
      owner_(owner),
      opening_(std::make_unique<NuSignalGeneratorAdvancedSnapshot>(generator)) {
    NuWindow::Create(*this, nullptr, T("Advanced settings"), 0, 0, 0, 1, 1);
    SetTaskbarButton(true);
    SetMinClientSize(300, GetMinClientHeight());
    GetFlags().saveSubControlState = false;
    NuSignalGeneratorOperations& operations = generator.Operations;

    // Held to the end of the constructor, so the control tree is not seen half built.
    // UpdateTransformsEnabled takes the same lock again below, which relies on the lock letting
    // its holder in twice.
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    auto* top = new NuLayoutTop(this);
    auto* container = new NuContainer(this, NuString("Container"));
    top->AddControl(container);

    customSample_ = NuMakeCaptionedPanel(container, "CustomSample", NuTranslate(NuString("Custom sample")),
                              "<name>Custom sample panel</name> contains paramters of the custom sample you can load "
                              "and mix with the other sources.");
    (new NuLayoutTop(container))->AddControl(customSample_);
    depth_ = AddTracker(customSample_, NuString("Depth"), T("Depth"),
                        Bound<NuValuePercents>(generator.CustomDepth, 0.0, 1.0));
    depth_->notify.AddMemberHandler(this, &NuSignalGeneratorEditorAdvanced::OnTrackerChange);
    loadButton_ = new NuCaptionButton(NuString("Load"), Text("Load sample"), false);
    loadButton_->click.AddMemberHandler(this, &NuSignalGeneratorEditorAdvanced::OnLoadClick);
    customSample_->AddStateObject(loadButton_);
    // Depth has nothing to act on without a sample, so the panel's children start disabled then.
    // OnLoadSample enables them after a successful load.
    customSample_->GetFlags().childrenEnabled = generator.CustomSamplePresent != 0;

    auto* shape = NuMakeCaptionedPanel(container, "Shape", NuTranslate(NuString("Shape")),
                            "<name>Shape panel</name> contains paramters modifying shape of the signal.");
    (new NuLayoutTop(container))->AddControl(shape);
    struct ShapeRow {
        const char* id;
        const char* label;
        NuValue* value;
    };
    const ShapeRow shapeRows[] = {
        {"Phase", "Phase", Bound<NuValueDegreesFrom01>(operations.Phase, -1.0, 1.0)},
        {"Skew", "Skew", Bound<NuValuePercents>(operations.Skew, -1.0, 1.0)},
        {"FullSkew", "Full skew", Bound<NuValuePercents>(operations.FullSkew, -1.0, 1.0)},
        {"Halve", "Halve", Bound<NuValuePercents>(operations.Halve, -1.0, 1.0)},
    };
    // Each row gets two handlers: one raises the window's own change event, the other tells the
    // owner that the shape trackers moved.
    for (const ShapeRow& row : shapeRows) {
        NuTracker* tracker = AddTracker(shape, NuString(row.id), T(row.label), row.value);
        tracker->notify.AddMemberHandler(this, &NuSignalGeneratorEditorAdvanced::OnTrackerChange);
        tracker->notify.AddMemberHandler(this, &NuSignalGeneratorEditorAdvanced::OnShapeTrackerChange);
    }

    auto* harmonics = NuMakeCaptionedPanel(container, "Harmonics", NuTranslate(NuString("Harmonics")),
                                "<name>Harmonics panel</name> lets you add separate harmonics of the original signal.");
    (new NuLayoutTop(container))->AddControl(harmonics);
    // Three columns for label, level and phase, so each harmonic fills one row.
    auto* grid = new NuLayoutGrid(harmonics, 3, 0);
    for (int32_t i = 0; i < kHarmonicCount; ++i) {
        // The fundamental has no row: i = 0 is harmonic 2 and i = 6 is harmonic 8.
        const std::string number = std::to_string(i + 2);
        // Owned copies: a narrow NuString only borrows its text.
        const NuString levelId = NuString::FromNarrow(number.c_str());
        NuTracker* level = AddTracker(harmonics, levelId, levelId,
                                      Bound<NuValuePercents>(operations.HarmonicAmounts[i], -1.0, 1.0));
        auto* phase = new NuTracker(harmonics, NuString::FromNarrow((number + "phase").c_str()),
                                    Bound<NuValueDegreesFrom01>(operations.HarmonicPhases[i], 0.0, 1.0), true);
        phase->SetLayoutRatio(phase->GetLayoutRatioX(), 0);
        grid->AddControl(phase);
        // Levels take the even slots and phases the odd ones, so harmonic 5 (i = 3) has slots 6
        // and 7.
        harmonicTrackers_[2 * i] = level;
        harmonicTrackers_[2 * i + 1] = phase;
        for (int32_t kind = 0; kind < 2; ++kind) {
            NuTracker* tracker = harmonicTrackers_[2 * i + kind];
            // The tag equals the tracker's slot in harmonicTrackers_. The owner gets just the
            // sender with the event and reads from this tag which harmonic moved.
            tracker->GetAttachedData().SetInteger(0, 2 * i + kind);
            tracker->notify.AddMemberHandler(this, &NuSignalGeneratorEditorAdvanced::OnHarmonicTrackerChange);
        }
    }

    AddOKCancelButtons(buttons_, true);

    auto* bottom = new NuLayoutClient(this, 0);
    struct TransformColumn {
        const char* id;
        const char* caption;
        NuEnvelope* envelope;
        uint8_t* enabled;
        const char* help;
    };
    // The order fixes the indices used elsewhere: 0 is the shape and 1 the amplitude
    // transformation in UpdateTransformsEnabled, RestoreOpeningState and GetTransform.
    const TransformColumn columns[] = {
        {"Transform", "Shape transformation", &operations.Transform, &operations.TransformEnabled,
         "<name>Shape transformation graph</name> lets you perform arbitrary modification on the graph shape. Y "
         "axis represents position in the source signal attached to position in the target signal."},
        {"AmplitudeTransform", "Amplitude transformation", &operations.AmplitudeTransform,
         &operations.AmplitudeTransformEnabled,
         "<name>Amplitude transformation graph</name> lets you perform arbitrary modification on the graph "
         "amplitude. X axis represents original values, Y axis defines resulting values."},
    };
    for (int32_t i = 0; i < 2; ++i) {
        const TransformColumn& column = columns[i];
        auto* control = new NuEnvelopeEditorControl(this, NuString(column.id), column.envelope);
        control->SetCaption(T(column.caption), kCaptionLine);
        control->SetHelp(T(column.help));
        // A window opens at its minimal size: room for the graph, its caption
        // with the switch, and the trackers' degree texts above.
        control->SetMinClientSize(220, 170);
        control->notify.AddMemberHandler(this, &NuSignalGeneratorEditorAdvanced::OnTransformChange);
        // The button is given the address of the generator's flag and switches it itself, which is
        // why OnEnabledClick reads the flags without setting them.
        auto* enabled = new NuCaptionButton(NuString("Enabled"), NuContentData::CreateFromIcon(kStdIconEnable, 0),
                                            false, column.enabled);
        enabled->SetButtonFlags(static_cast<uint8_t>(enabled->GetButtonFlags() | NuCaptionButton::kSwitching));
        enabled->click.AddMemberHandler(this, &NuSignalGeneratorEditorAdvanced::OnEnabledClick);
        control->AddStateObject(enabled);
        bottom->AddControl(control);
        transforms_[i] = control;
        enabledButtons_[i] = enabled;
    }
    UpdateTransformsEnabled();
    // The arrow keys move the first graph's points from the start.
    for (NuEnvelopeEditorControl* transform : transforms_)
        if (transform->GetGraphEditor()->CanTakeFocus()) {
            // The first graph able to take the focus gets it, and the loop stops there. When
            // neither can, no focus is set here.
            NuWindow::SetFocus(*transform->GetGraphEditor());
            break;
        }
}

NuSignalGeneratorEditorAdvanced::~NuSignalGeneratorEditorAdvanced() {
    // The controls show the generator's envelopes through their own graphs;
    // they go while the window part is whole.
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    // Takes the first child each time, because deleting a child removes it from the list and moves
    // the others up.
    while (GetChildCount() > 0)
        delete GetChild(0);
}

// The id names the control and the label is the text beside it; the harmonic levels pass their
// number for both. A vertical ratio of 0 keeps the tracker from taking spare height.
NuTracker* NuSignalGeneratorEditorAdvanced::AddTracker(NuControl* panel, const NuString& id, const NuString& label,
                                                      NuValue* value) {
    auto* tracker = new NuTracker(panel, id, value, true);
    tracker->SetLayoutRatio(tracker->GetLayoutRatioX(), 0);
    panel->AddLabel(tracker, NuContentData::CreateFromString(label, kSingleLine));
    return tracker;
}

NuTracker* NuSignalGeneratorEditorAdvanced::GetHarmonicTracker(int32_t harmonic, bool phase) const noexcept {
    // Keeps the index within the array. Harmonic 5 with phase true gives 2 * 3 + 1 = 7, and
    // harmonics 1 and 9 give null.
    if (harmonic < 2 || harmonic > kHarmonicCount + 1)
        return nullptr;
    return harmonicTrackers_[2 * (harmonic - 2) + (phase ? 1 : 0)];
}

// event is the zero-based index into the owner's notifyEvents, so 2 means the event the header
// counts as number 3. It is queued, so the owner's handlers do not run inside this call.
void NuSignalGeneratorEditorAdvanced::ForwardToOwner(int32_t event, void* sender) {
    if (owner_ == nullptr)
        return;
    NuOnNotifyParams record;
    record.sender = sender;
    owner_->notifyEvents[event].Queue(NuGetEventProcessor(), record);
}

void NuSignalGeneratorEditorAdvanced::OnTrackerChange(NuOnNotifyParams*) { NotifyChange(); }

void NuSignalGeneratorEditorAdvanced::OnShapeTrackerChange(NuOnNotifyParams* params) {
    ForwardToOwner(kOwnerShapeEvent, params != nullptr ? params->sender : this);
}

// Does not call NotifyChange: the owner's handler for harmonicChange recomputes the table and
// raises the change event itself.
void NuSignalGeneratorEditorAdvanced::OnHarmonicTrackerChange(NuOnNotifyParams* params) {
    NuOnNotifyParams record;
    record.sender = params != nullptr ? params->sender : nullptr;
    harmonicChange.Queue(NuGetEventProcessor(), record);
}

void NuSignalGeneratorEditorAdvanced::OnTransformChange(NuOnNotifyParams*) { NotifyChange(); }

// The button has already switched the flag when this runs, so listeners and
// UpdateTransformsEnabled both see the new state.
void NuSignalGeneratorEditorAdvanced::OnEnabledClick() {
    NotifyChange();
    UpdateTransformsEnabled();
}

void NuSignalGeneratorEditorAdvanced::UpdateTransformsEnabled() {
    const uint8_t flags[2] = {generator_.Operations.TransformEnabled, generator_.Operations.AmplitudeTransformEnabled};
    for (int32_t i = 0; i < 2; ++i) {
        // A slot is null until the constructor has built its control.
        if (transforms_[i] == nullptr)
            continue;
        {
            NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
            transforms_[i]->GetFlags().childrenEnabled = flags[i] != 0;
        }
        transforms_[i]->Relayout();
        transforms_[i]->Invalidate();
    }
}

void NuSignalGeneratorEditorAdvanced::OnLoadClick() { OnLoadSample(); }

void NuSignalGeneratorEditorAdvanced::OnLoadSample() {
    // Runs after a file was chosen. When the load throws, the steps after it are skipped and
    // NuRunAudioFileDialog shows the message, so the panel keeps the enabled state it had.
    NuRunAudioFileDialog("Load custom sample", this, [this](const NuString& path) {
        NuLoadCustomSample(generator_, path);
        {
            NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
            customSample_->GetFlags().childrenEnabled = true;
        }
        customSample_->Invalidate();
        Relayout();
        NotifyChange();
    });
}

void NuSignalGeneratorEditorAdvanced::OnClose() {
    NuWindow::OnClose();
    if (GetModalResult() == kModalCancel) {
        // Cleared before restoring, so that another OnClose does not take the old cancel result
        // and restore a second time.
        ClearModalResult();
        NuGuardBoundary("NuSignalGeneratorEditorAdvanced::OnClose", [&] { RestoreOpeningState(); });
    }
}

void NuSignalGeneratorEditorAdvanced::RestoreOpeningState() {
    const NuSignalGeneratorOperations& now = generator_.Operations;
    // Must be filled before Restore: "now" refers to the generator's live fields, which Restore
    // overwrites, and afterwards no difference would be left to find.
    bool harmonicChanged[2 * kHarmonicCount] = {};
    // The host hears only of the harmonics that differ.
    const NuSignalGeneratorOperations& before = opening_->GetOperations();
    for (int32_t i = 0; i < kHarmonicCount; ++i) {
        // An exact comparison fits here, since the snapshot is a plain copy and an untouched level
        // compares equal.
        harmonicChanged[2 * i] = before.HarmonicAmounts[i] != now.HarmonicAmounts[i];
        harmonicChanged[2 * i + 1] = before.HarmonicPhases[i] != now.HarmonicPhases[i];
    }
    opening_->Restore(generator_);
    {
        NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        customSample_->GetFlags().childrenEnabled = generator_.CustomSamplePresent != 0;
        // The envelopes keep their addresses, but Restore has replaced their contents. Setting
        // them again makes the graphs take up the restored points.
        transforms_[0]->SetEnvelope(&generator_.Operations.Transform);
        transforms_[1]->SetEnvelope(&generator_.Operations.AmplitudeTransform);
    }
    UpdateTransformsEnabled();
    // Needed because the fields were written behind the controls' backs; their captions would
    // otherwise keep the cancelled values.
    ActualiseTree(*this);
    NotifyChange();
    ForwardToOwner(kOwnerShapeEvent, this);
    for (int32_t i = 0; i < 2 * kHarmonicCount; ++i) {
        // If only the phase of harmonic 3 was edited, only slot 3 is marked, and one event goes
        // out with that tracker, tagged 3, as its sender.
        if (!harmonicChanged[i])
            continue;
        NuOnNotifyParams record;
        record.sender = harmonicTrackers_[i];
        harmonicChange.Queue(NuGetEventProcessor(), record);
    }
}
