/*
 * Shows one signal generator as a shape page and a harmonics page, of which the generator's Mode
 * picks the visible one. The four row values are copies: LoadValues fetches them and
 * ApplyViewerSettings writes them back, while the harmonic graphs and the count work on the
 * generator's own data. A handler updates the generator, recomputes the table, then redraws and
 * notifies; the indexed notifyEvents and itemEvents say which part changed. The shape window and
 * the windows in the owned slots edit the same generator, so the destructor ends them before the
 * generator goes.
 */
#include "ui/graphs/signal_generator_editor.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "audio/signal_generator.h"
#include "core/content_data.h"
#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/string_format.h"
#include "io/xml_item.h"
#include "presets/preset_user_interface.h"
#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/control_value.h"
#include "ui/controls/tracker.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/graphs/harmonics_generator_window.h"
#include "ui/graphs/signal_generator_advanced_editor.h"
#include "ui/graphs/graph_editor.h"
#include "ui/graphs/signal_generator_viewer.h"
#include "ui/graphs/signal_type_preview.h"
#include "ui/graphics/bitmap.h"
#include "ui/lists/menu.h"
#include "ui/lists/menu_item.h"
#include "ui/style/base_style.h"
#include "ui/window/style.h"
#include "ui/window/style_drawer.h"
#include "audio/signal_generator_shapes.h"
#include "ui/input/system_event.h"
#include "ui/values/signal_generator_shape_names.h"
#include "ui/values/value_formats.h"
#include "ui/window/layout.h"
#include "ui/window/window_system.h"

namespace {

constexpr uint8_t kSingleLine = 24;

NuContentDataRef Text(const char* text) { return NuContentData::CreateFromString(NuTranslate(NuString(text)), kSingleLine); }

NuButton* MakeButton(NuControl* parent, const char* id, const char* text, const char* help) {
    auto* button = new NuButton(parent, NuString(id), Text(text));
    button->SetHelp(NuTranslate(NuString(help)));
    return button;
}

// Both hooks are optional. While null, the editor gets no preset buttons and the menu's Presets
// entry opens nothing.
std::atomic<NuSignalGeneratorPresetWindowOpener> presetWindowOpener{nullptr};
std::atomic<NuSignalGeneratorPresetButtonsAdder> presetButtonsAdder{nullptr};

// Menu results share one range: shapes return their index, commands start at 100. The number of
// factory shapes must therefore stay at or below 100, or a shape would be taken for a command.
constexpr int64_t kPresetsEntry = 100;
constexpr int64_t kRandomizeEntry = 101;
constexpr int32_t kStdIconProcess = 38;
constexpr int32_t kControlTypeNoBackground = 1;
constexpr int32_t kStdIconDown = 3;
constexpr uint8_t kImageOnly = 0;
constexpr uint32_t kStdColorText = 0;
// The modal result of a window's Cancel button.
constexpr int32_t kCancelResult = 2;
// Indexed by mode, like modeButtons_ and pages_.
const char* const kGlyphNames[2] = {"modeshape", "modeharmonics"};

}  // namespace

void NuSetSignalGeneratorPresetWindowOpener(NuSignalGeneratorPresetWindowOpener opener) noexcept {
    presetWindowOpener.store(opener);
}

NuSignalGeneratorPresetWindowOpener NuGetSignalGeneratorPresetWindowOpener() noexcept {
    return presetWindowOpener.load();
}

void NuSetSignalGeneratorPresetButtonsAdder(NuSignalGeneratorPresetButtonsAdder adder) noexcept {
    presetButtonsAdder.store(adder);
}

NuSignalGeneratorPresetButtonsAdder NuGetSignalGeneratorPresetButtonsAdder() noexcept {
    return presetButtonsAdder.load();
}

// Returns the index of the shape with this name, without regard to case, or -1 when there is none.
int32_t NuFindSignalGeneratorShape(const NuString& name) {
    for (int32_t i = 0; i < kNuSignalGeneratorFactoryShapeCount; ++i) {
        const NuString shape = NuGetSignalGeneratorShapeName(i);
        // Equal lengths together with a match at 0 mean the whole name matches; the search alone
        // would also accept the beginning of a longer name. Shapes without a name are skipped, so
        // an empty name finds nothing.
        if (!shape.IsEmpty() && shape.GetLength() == name.GetLength() && shape.FindNoCase(name, 0) == 0)
            return i;
    }
    return -1;
}

NuString NuSignalGeneratorShapeValue::ValueToText() const { return NuFormatSignalGeneratorShape(GetValue()); }

NuContentDataRef NuSignalGeneratorShapeValue::GetContentAt(double position) const {
    // Stretches 0..1 over the shape range: 0.5 becomes 7.5, halfway between shapes 7 and 8. The
    // factor has to agree with the maximum given to shape_ in the editor's constructor.
    return MakeContent(NuFormatSignalGeneratorShape(position * 15.0));
}

// The result scales the change made by Randomize: Ctrl gives a tenth, for a slight variation of
// the present settings.
double NuSignalGeneratorRandomizeAmount(uint8_t keyState) noexcept {
    // Shift and Alt play no part.
    return (keyState & NuSystemEvent::kControl) != 0 ? 0.1 : 1.0;
}

// Creates an editor from a parent alone. The reference is left at its default, and the constructor
// resolves it against the editor's own_ member.
NuControl* NuCreateSignalGeneratorEditor(NuControl* parent) {
    const NuSignalGeneratorReference own;
    return new NuSignalGeneratorEditor(parent, NuString(), own, 0, 0);
}

// generator_ must be declared ahead of count_ in the class, because count_ is bound to a field of
// the resolved generator and members are initialised in order of declaration.
NuSignalGeneratorEditor::NuSignalGeneratorEditor(NuControl* parent, const NuString& id,
                                                 const NuSignalGeneratorReference& reference, uint32_t styleCode,
                                                 int32_t columns)
    : NuControl(parent, id),
      styleCode_(styleCode),
      generator_(reference.Resolve(own_)),
      shape_(NuValue::ValueRef<double>::Own(), 0.0, 15.0, 0.01),
      envelopeDepth_(NuValue::ValueRef<double>::Own(), 0.0, 1.0),
      stepDepth_(NuValue::ValueRef<double>::Own(), 0.0, 1.0),
      smoothness_(NuValue::ValueRef<double>::Own(), 0.0, 1.0),
      count_(NuValue::ValueRef<int>::Bind(generator_->Harmonics.Count), 1, NuSignalGeneratorHarmonics::kMaxCount) {
    (void)columns;
    // Loaded before the buttons are made, since ModeContent chooses between picture and caption by
    // the glyph's width. modeButtons_ is still null here, which LoadGlyphs allows for.
    LoadGlyphs();
    shape_.SetDefault(kNuSignalGeneratorDefaultShapePosition);
    count_.SetDefault(32);
    count_.SetIncrement(1);
    count_.SetMaximumIncrement(10);
    // Brings a count from outside the tracker's range back into it before the graphs and labels
    // use it; 0 becomes 1.
    generator_->Harmonics.Count = std::clamp(generator_->Harmonics.Count, 1, NuSignalGeneratorHarmonics::kMaxCount);
    percentLabels_.BuildLabels(0, 100, 25);
    // The graphs get pointers into the generator, not copies. They follow a new count by
    // themselves, but must not be used once the generator is gone.
    magnitudes_.values = generator_->Harmonics.Magnitudes;
    magnitudes_.count = &generator_->Harmonics.Count;
    phases_.values = generator_->Harmonics.Phases;
    phases_.count = &generator_->Harmonics.Count;

    // The arrays count from 0 and the handler names from 1, so notifyEvents[4] goes to OnNotify5.
    // Slot 3 gets no handler here; OnShapeWindowChange raises it for others.
    notifyEvents[0].AddMemberHandler(this, &NuSignalGeneratorEditor::OnNotify1);
    notifyEvents[1].AddMemberHandler(this, &NuSignalGeneratorEditor::OnNotify2);
    notifyEvents[2].AddMemberHandler(this, &NuSignalGeneratorEditor::OnNotify3);
    notifyEvents[4].AddMemberHandler(this, &NuSignalGeneratorEditor::OnNotify5);
    // Slots 0 and 1 carry step changes, 2 and 3 the levels and phases from the advanced window, 4
    // and 5 the bars of the magnitude and phase graphs.
    itemEvents[0].AddMemberHandler(this, &NuSignalGeneratorEditor::OnItem1);
    itemEvents[1].AddMemberHandler(this, &NuSignalGeneratorEditor::OnItem2);
    itemEvents[2].AddMemberHandler(this, &NuSignalGeneratorEditor::OnItem3);
    itemEvents[3].AddMemberHandler(this, &NuSignalGeneratorEditor::OnItem4);
    itemEvents[4].AddMemberHandler(this, &NuSignalGeneratorEditor::OnItem5);
    itemEvents[5].AddMemberHandler(this, &NuSignalGeneratorEditor::OnItem6);

    // The preset caption buttons come before the editor's own controls.
    if (NuSignalGeneratorPresetButtonsAdder adder = NuGetSignalGeneratorPresetButtonsAdder())
        adder(*generator_, this);
    // The destructor disconnects this again, as the preset manager may belong to a generator that
    // lives on after the editor.
    generator_->GetPresetManager().GetChangeEvent().AddMemberHandler(this, &NuSignalGeneratorEditor::OnPresetChange);

    // Held until the constructor ends, so the pages are not laid out or painted half built.
    NuSyncLocker gui(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // The left column: Shape, convert, Harmonics, one under the other.
    auto* left = new NuLayoutLeft(this);
    auto* column = new NuContainer(this, NuString("ModeNormal"));
    left->AddControl(column);
    auto* stack = new NuLayoutGrid(column, 1, 0);
    const char* const helps[2] = {
        "<name>Shape button</name> lets you edit shape of the oscillator. This is especially advantageous for "
        "low-frequency oscillators, where the shape matters despite it doesn't have any physical meaning.",
        "<name>Harmonics button</name> lets you edit levels and phases of individual harmonics. This is especially "
        "advantageous for high-frequency oscillators, hence sound generators."};
    for (int32_t i = 0; i < 2; ++i) {
        modeButtons_[i] = new NuButton(column, NuString("ModeNormal"), ModeContent(i));
        modeButtons_[i]->SetHelp(NuTranslate(NuString(helps[i])));
        modeButtons_[i]->click.AddMemberHandler(this, &NuSignalGeneratorEditor::OnModeButton);
    }
    convert_ = new NuButton(column, NuString("ModeNormal"), NuContentData::CreateFromIcon(kStdIconDown, kImageOnly));
    convert_->SetHelp(NuTranslate(
        NuString("<name><img icon=down> button</name> converts current shape into harmonic-based representation. "
                 "Note that since the number of harmonics is limited, the result will not perfectly resemble the "
                 "original shape.")));
    convert_->click.AddMemberHandler(this, &NuSignalGeneratorEditor::OnConvertToHarmonics);
    // The order of this list is the order on screen: the convert button was made last but stands
    // between the two mode buttons.
    for (NuButton* button : {modeButtons_[0], convert_, modeButtons_[1]})
        stack->AddControl(button);

    auto* pages = new NuLayoutSwitch(this);
    pages_[0] = new NuContainer(this, NuString("ModeNormal"));
    pages_[1] = new NuContainer(this, NuString("ModeHarmonics"));
    pages->AddControl(pages_[0]);
    pages->AddControl(pages_[1]);

    // Shape page: the value rows above the viewer, in a grid of label,
    // control and edit button (or an empty cell), the Advanced button on
    // their right.
    trackers_ = new NuContainer(pages_[0], NuString("Trackers"));
    (new NuLayoutTop(pages_[0]))->AddControl(trackers_);
    advanced_ = new NuButton(trackers_, NuString("Advanced"), Text("Advanced"));
    // At the top of its column, as tall as its text.
    advanced_->SetLayoutRatio(0, 0);
    advanced_->SetLayoutPlacement(NuControl::kPlaceTop);
    (new NuLayoutRight(trackers_))->AddControl(advanced_);
    advanced_->click.AddMemberHandler(this, &NuSignalGeneratorEditor::OnAdvanced);
    auto* grid = new NuLayoutGrid(trackers_, 3, 0);
    const int32_t kind = static_cast<int32_t>(styleCode_);
    rows_[0] = AddRow(trackers_, kind, "Shape", "Main shape", &shape_);
    // The mix text of the shape reads back as no value; a value button keeps
    // its click option.
    rows_[0]->SetValueFlag(NuControlValue::kTextEntryAllowed, false);
    if (kind != 2)
        rows_[0]->SetValueFlag(NuControlValue::kKindOptionB, false);
    // Under the others' edit buttons too.
    grid->SetColumnSpan(rows_[0], 2, true);
    // The rows fill the grid in the order they are made, so these calls have to stay between the
    // shape row and the smoothness row.
    AddEnvelopeDepthRow(trackers_, grid);
    AddStepSequencerRow(trackers_, grid, kind);
    rows_[3] = AddRow(trackers_, kind, "Smoothness", "Smoothness", &smoothness_);
    grid->SetColumnSpan(rows_[3], 2, true);
    viewer_ = new NuSignalGeneratorViewer(pages_[0], NuString("Viewer"), NuSignalGeneratorReference(generator_));
    // A drag in the viewer writes the generator's phase through this pointer, so the handlers
    // connected below have no value to copy for it.
    viewer_->dragTarget = &generator_->Operations.Phase;
    pages_[0]->SetClientControl(viewer_);
    viewer_->notify.AddMemberHandler(this, &NuSignalGeneratorEditor::ApplyViewerSettings);
    viewer_->OnChange.AddMemberHandler(this, &NuSignalGeneratorEditor::OnViewerChange);
    viewer_->rightClick.AddMemberHandler(this, &NuSignalGeneratorEditor::ShowSignalTypeMenu);

    // Harmonics page: the count, the Generator and Random buttons on the
    // left, the magnitudes above the phases.
    new NuLayoutGrid(pages_[1], 2, 0);
    // count_ is bound to the generator's count, so the tracker has already changed the generator
    // when OnHarmonicsCountChange runs.
    countTracker_ = new NuTracker(pages_[1], NuString("Count"), &count_, false);
    pages_[1]->AddLabel(countTracker_, Text("Count"));
    countTracker_->notify.AddMemberHandler(this, &NuSignalGeneratorEditor::OnHarmonicsCountChange);
    // The buttons stand at the top of their column, as the mode buttons do.
    auto* buttons = new NuLayoutLeft(pages_[1]);
    auto* buttonColumn = new NuContainer(pages_[1], NuString("Buttons"));
    buttons->AddControl(buttonColumn);
    auto* buttonStack = new NuLayoutGrid(buttonColumn, 1, 0);
    generatorButton_ = new NuButton(buttonColumn, NuString("Generator"),
                                    NuContentData::CreateFromIcon(kStdIconProcess, kImageOnly));
    generatorButton_->SetHelp(NuTranslate(
        NuString("<name><img icon=process> button</name> shows a powerful harmonics generator, which can create "
                 "unlimited number of various timbres and even analyze a sample and extract harmonics from it.")));
    generatorButton_->SetMinClientSize(32, generatorButton_->GetMinClientHeight());
    buttonStack->AddControl(generatorButton_);
    generatorButton_->click.AddMemberHandler(this, &NuSignalGeneratorEditor::OnHarmonicsGenerator);
    random_ = MakeButton(buttonColumn, "Random", "Randomize",
                         "<name>Randomize button</name> selects random parameters for the harmonics generator, so "
                         "you can use it to instantly get a random sound character. Hold <control>Ctrl</control> to "
                         "slightly modify existing generator settings instead of completely changing them.");
    buttonStack->AddControl(random_);
    random_->click.AddMemberHandler(this, &NuSignalGeneratorEditor::OnRandomize);
    auto* graphs = new NuLayoutVertical(pages_[1]);
    const char* const graphIds[2] = {"Magnitudes", "Phases"};
    const char* const graphHelps[2] = {"<name>Magnitudes graph</name> contains levels of the individual harmonics.",
                                       "<name>Phases graph</name> contains phases of the individual harmonics."};
    for (int32_t i = 0; i < 2; ++i) {
        auto* editor = new NuGraphEditor(pages_[1], NuString(graphIds[i]));
        editor->SetControlType(kControlTypeNoBackground);
        NuGraphEditor::Options& options = editor->GetOptions();
        options.showZoomerX = false;
        options.showZoomerY = false;
        options.showXLabels = false;
        editor->SetHelp(NuTranslate(NuString(graphHelps[i])));
        editor->AddGraph(&GetHarmonicsGraph(i), false);
        // Both graphs share the same two label sets, so UpdateHarmonicLabels serves them with one
        // rebuild.
        editor->xRenderer = &harmonicLabels_;
        editor->yRenderer = &percentLabels_;
        // The two share the page's height.
        editor->SetLayoutRatio(editor->GetLayoutRatioX(), 100);
        graphs->AddControl(editor);
        harmonicsEditors_[i] = editor;
    }
    magnitudes_.OnItemChange.AddMemberHandler(this, &NuSignalGeneratorEditor::OnMagnitudeBar);
    phases_.OnItemChange.AddMemberHandler(this, &NuSignalGeneratorEditor::OnPhaseBar);

    // Fills the row values from the generator; the labels come last because their update also
    // invalidates the two harmonics graphs, which now exist.
    LoadValues();
    UpdateHarmonicLabels();
}

// The order matters: listeners and outside events are cut first, then the windows that edit the
// generator end, and the child controls go while the values and graphs they show still exist as
// members.
NuSignalGeneratorEditor::~NuSignalGeneratorEditor() {
    // The adapters' destructors do not disconnect: leave them first.
    listeners_.clear();
    // The slot is cleared only while it still names this editor, so the entry of another editor
    // that has taken it over is left alone.
    if (editorSlot_ != nullptr && *editorSlot_ == static_cast<NuSpecialParameterEditor*>(this))
        *editorSlot_ = nullptr;
    generator_->GetPresetManager().GetChangeEvent().DisconnectTarget(this);
    typeMenu_.reset();
    // An open custom shape window ends as cancelled while the generator it
    // edits still exists; its caller sees that the editor is gone.
    *alive_ = false;
    if (shapeWindow_ != nullptr) {
        // Puts the drawn shape back, so closing the editor counts as Cancel and no half-finished
        // edit stays in the generator.
        shapeWindow_->RestoreEnvelope();
        shapeWindow_->notify.DisconnectTarget(this);
        // Its loop must not come back to this editor as its owner.
        shapeWindow_->SetOwnerWindow(nullptr);
        // Ends the window without deleting it: the unique_ptr in OnEditShape still owns it and
        // frees it once ShowModal has returned.
        shapeWindow_->EndModal(kCancelResult);
        shapeWindow_ = nullptr;
    }
    // So does a step sequencer window still open.
    if (auto* steps = dynamic_cast<NuStepSequencerEditor*>(ownedWindows_[kStepSequencerSlot].window))
        if (ownedWindows_[kStepSequencerSlot].owned && !steps->IsModalEnded())
            steps->GetSteps().Restore();
    // The windows edit the generator and are told of by this editor.
    DeleteOwnedWindows();
    // The children show the values, the graphs and the generator, which go
    // first.
    NuSyncLocker gui(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    while (GetChildCount() > 0)
        delete GetChild(0);
}

void NuSignalGeneratorEditor::LoadGlyphs() {
    // Drawn by the style for its scale: loaded again when either changes.
    NuStyle* style = NuLayout::GetStyleOf(this);
    // Packs both scales into one number to compare: 1500 for each gives 1500 + 15000000 =
    // 15001500. Without a style it is 0.
    const int32_t scale = style != nullptr ? style->ScaleX(1000) + style->ScaleY(1000) * 10000 : 0;
    // Layout calls this each time, so an unchanged style and scale must end here, or the pictures
    // would be loaded again at every layout.
    if (style == glyphStyle_ && scale == glyphScale_)
        return;
    glyphStyle_ = style;
    glyphScale_ = scale;
    for (int32_t i = 0; i < 2; ++i) {
        // Read before the load replaces the bitmap. A button needs new content only when its
        // picture appears or disappears; otherwise its content already points to the reloaded
        // bitmap.
        const bool had = glyphs_[i].GetWidth() > 0;
        NuBaseStyle::LoadNamedMask(style, NuString(kGlyphNames[i]), glyphs_[i]);
        // A button made before the style had its picture shows it now.
        if (modeButtons_[i] != nullptr && had != (glyphs_[i].GetWidth() > 0))
            modeButtons_[i]->ReplaceContent(ModeContent(i));
    }
}

NuContentDataRef NuSignalGeneratorEditor::ModeContent(int32_t mode) {
    // Without a style picture the caption stands in.
    if (glyphs_[mode].GetWidth() == 0)
        return Text(mode == 0 ? "Shape" : "Harmonics");
    // A mask, painted in the text colour.
    NuContentDataRef content = NuContentData::CreateFromImage(nullptr, kImageOnly);
    // Makes the content this reference's own before changing it, so other holders of the same data
    // are not altered.
    NuContentData& data = content.MakeUnique();
    // Passes the address of the member bitmap, not a copy. A later LoadGlyphs therefore shows in
    // the button, and the button must not outlive the editor's members.
    data.SetImage(NuContentData::kImageTintedBitmap,
                  reinterpret_cast<uint64_t>(static_cast<NuBaseBitmap*>(&glyphs_[mode])));
    data.SetImageColorIndex(kStdColorText);
    return content;
}

// Fills the grid's third column, so it has to be called right after the row it belongs to.
NuButton* NuSignalGeneratorEditor::AddEditButton(NuControl* parent, NuLayout* layout, const char* help) {
    auto* button = MakeButton(parent, "edit", "Edit", help);
    // As wide as its text: the controls take the rest of the row.
    button->SetLayoutRatio(0, button->GetLayoutRatioY());
    layout->AddControl(button);
    return button;
}

void NuSignalGeneratorEditor::AddEnvelopeDepthRow(NuControl* parent, NuLayout* layout) {
    // Set before the row is made, so the control starts with the generator's depth instead of the
    // value's initial one.
    envelopeDepth_.SetValue(generator_->EnvelopeDepth);
    rows_[1] = AddRow(parent, static_cast<int32_t>(styleCode_), "EnvelopeDepth", "Custom shape", &envelopeDepth_);
    editButtons_[0] = AddEditButton(parent, layout,
                                    "<name>Edit button</name> opens the custom shape editor, where you draw the shape "
                                    "that the <reference>Custom shape</reference> tracker mixes into the signal.");
    editButtons_[0]->click.AddMemberHandler(this, &NuSignalGeneratorEditor::OnEditShape);
}

// Built like the custom shape row, but its button opens a window that stays open beside the
// editor, where the custom shape editor is modal.
void NuSignalGeneratorEditor::AddStepSequencerRow(NuControl* parent, NuLayout* layout, int32_t kind) {
    stepDepth_.SetValue(generator_->StepDepth);
    rows_[2] = AddRow(parent, kind, "StepDepth", "Step sequencer", &stepDepth_);
    editButtons_[1] = AddEditButton(parent, layout,
                                    "<name>Edit button</name> opens the step sequencer, where you set the value and "
                                    "the shape of every step that the <reference>Step sequencer</reference> tracker "
                                    "mixes into the signal.");
    editButtons_[1]->click.AddMemberHandler(this, &NuSignalGeneratorEditor::OnEditStepsClick);
}

// Makes the window without showing it; the caller owns it. Two handlers hang on its change event:
// one for changed values in general, the other to raise the event kept for the custom shape.
std::unique_ptr<NuEnvelopeEditor> NuSignalGeneratorEditor::MakeShapeWindow() {
    auto window = std::make_unique<NuEnvelopeEditor>(
        NuString("signalenvelopeeditor"), NuTranslate(NuString("Edit signal shape")), generator_->Envelope);
    window->notify.AddMemberHandler(this, &NuSignalGeneratorEditor::OnValuesChange);
    window->notify.AddMemberHandler(this, &NuSignalGeneratorEditor::OnShapeWindowChange);
    // Drawn at the editor's scale.
    if (NuStyle* style = NuLayout::GetStyleOf(this))
        window->SetStyle(style);
    return window;
}

void NuSignalGeneratorEditor::OnShapeWindowChange(NuOnNotifyParams* params) {
    NuOnNotifyParams record;
    record.sender = params != nullptr ? params->sender : this;
    // Raised at once, unlike the row and viewer events, which are queued. Listeners run inside the
    // window's own notification.
    notifyEvents[3].CallWith(record);
}

void NuSignalGeneratorEditor::OnEditShape() {
    std::unique_ptr<NuEnvelopeEditor> window = MakeShapeWindow();
    // The editor may be destroyed while the window runs (its host closed).
    const std::shared_ptr<bool> alive = alive_;
    // Published before the modal loop starts, as the destructor finds the running window through
    // this pointer to cancel it.
    shapeWindow_ = window.get();
    window->ShowModal(this);
    // The local shared pointer keeps the flag readable after the editor is destroyed. When it is
    // false no member may be touched, not even to clear shapeWindow_.
    if (!*alive)
        return;
    shapeWindow_ = nullptr;
    // After Cancel too: the table was last computed from the edited shape,
    // which Cancel has put back.
    generator_->ComputeWaveTable();
    Invalidate();
}

std::unique_ptr<NuStepSequencerEditor> NuSignalGeneratorEditor::MakeStepSequencerWindow() {
    // The step editor raises the item events through these pointers into the editor, so its window
    // must not outlive the editor. Both are set before steps_ is handed to the window.
    steps_.stepChanged = &itemEvents[0];
    steps_.typeChanged = &itemEvents[1];
    auto window = std::make_unique<NuStepSequencerEditor>(NuString("StepSequencerEditor"), NuString("Step sequencer"),
                                                          &generator_->StepCount, generator_->StepValues, generator_,
                                                          &steps_, GetWindow());
    window->notify.AddMemberHandler(this, &NuSignalGeneratorEditor::OnValuesChange);
    return window;
}

// Opens the window without waiting for it. The returned pointer is only borrowed: the slot owns
// the window and deletes it when it is replaced or the editor goes.
NuStepSequencerEditor* NuSignalGeneratorEditor::OnEditStepSequencer() {
    NuStepSequencerEditor* window = MakeStepSequencerWindow().release();
    ReplaceOwnedWindow(kStepSequencerSlot, window);
    window->Show(this);
    return window;
}

NuControlValue* NuSignalGeneratorEditor::AddRow(NuControl* page, int32_t kind, const char* id, const char* caption,
                                                NuValue* value) {
    NuControlValue* row = NuControlValue::CreateInWindowSimple(*page, kind, Text(caption), NuString(id), value, false);
    // A code that names no value control still gets its row.
    if (row == nullptr)
        row = NuControlValue::CreateInWindowSimple(*page, 0, Text(caption), NuString(id), value, false);
    // One handler serves all the rows, because ApplyViewerSettings copies the four values together
    // and need not know which one moved.
    row->notify.AddMemberHandler(this, &NuSignalGeneratorEditor::OnRowChange);
    return row;
}

// Copies from the generator to the values only. The texts of the rows follow when Actualise
// refreshes each row.
void NuSignalGeneratorEditor::LoadValues() {
    shape_.SetValue(generator_->ShapePosition);
    envelopeDepth_.SetValue(generator_->EnvelopeDepth);
    stepDepth_.SetValue(generator_->StepDepth);
    smoothness_.SetValue(generator_->Smoothness);
}

void NuSignalGeneratorEditor::Tell(int32_t event, int32_t index) {
    // A copy: a listener may disconnect itself.
    const std::vector<ChangeListener*> listeners = listeners_;
    for (ChangeListener* listener : listeners)
        listener->OnEditorChange(event, index);
}

// Null and a listener already in the list are ignored, so nobody hears a change twice and one
// disconnect is enough.
void NuSignalGeneratorEditor::ConnectChanges(ChangeListener* listener) {
    if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

// Does nothing for a listener that is not connected, so calling it twice is harmless.
void NuSignalGeneratorEditor::DisconnectChanges(ChangeListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// Just the main part lies within this control. Steps and harmonics have windows of their own,
// which LayoutPart reaches through the owned slots.
bool NuSignalGeneratorEditor::HasPart(int32_t part) { return part == kPartMain; }

void NuSignalGeneratorEditor::LayoutPart(int32_t part) {
    // Owned windows: each part's window follows the host too.
    if (part == kPartMain) {
        Relayout();
        RelayoutAdvancedWindow();
    } else if (part == kPartSteps) {
        RelayoutStepSequencerWindow();
    } else if (part == kPartHarmonics) {
        RelayoutHarmonicsWindow();
    }
}

void NuSignalGeneratorEditor::LoadFromXml(const NuXMLItem& item) {
    NuControl::LoadFromXml(item);
    const NuString none;
    // A missing or empty attribute keeps the generator's present shape position.
    const NuString type = item.GetAttribute(NuString("type"), none);
    if (type.IsEmpty())
        return;
    const int32_t index = NuFindSignalGeneratorShape(type);
    if (index < 0) {
        NuStringFormat message(NuTranslate(NuString("Invalid caption type identifier to parse ({0}).")));
        message.AddString(type);
        throw NuException(message.ToString());
    }
    // A whole position is one pure shape with no neighbour mixed in: index 3 gives 3.0. shape_ and
    // the table are not touched here; they follow in Actualise, which Layout calls.
    generator_->ShapePosition = static_cast<double>(index);
}

// Brings what is shown into line with the generator, from generator to controls. It does not call
// NotifyChange itself, so a host that asks for a refresh is not told of a change it made.
void NuSignalGeneratorEditor::Actualise() {
    Invalidate();
    LoadValues();
    for (NuControlValue* row : rows_)
        if (row != nullptr)
            row->Actualise();
    // The host may have moved the harmonics too.
    if (countTracker_ != nullptr)
        countTracker_->Actualise();
    UpdateHarmonicLabels();
    generator_->ComputeWaveTable();
    Invalidate();
    // Mode is read again too, as the generator may have been switched to the other page since the
    // last refresh.
    UpdateModeControls();
}

// The glyphs are loaded first so the base layout works with pictures of the current scale.
// Actualise follows, which means that every layout also recomputes the wave table.
void NuSignalGeneratorEditor::Layout() {
    LoadGlyphs();
    NuControl::Layout();
    Actualise();
}

void NuSignalGeneratorEditor::GetHelpText(NuXMLItem& item) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuControl::GetHelpText(item);
    item.SetAttribute(NuString("controlname"), NuTranslate(NuString("Signal-generator editor")));
    item.SetAttribute(
        NuString("control"),
        NuTranslate(NuString(
            "Signal generator is an incredible way to select a custom shape. You can choose several predefined "
            "shapes by clicking and picking one from the menu shown afterwards, or combine them with the main "
            "shape tracker, which mixes adjacent signals. Custom shapes drawn with envelopes can be combined with "
            "the selected signal, and the result with a fully featured step sequencer. Smoothing may diminish "
            "abrupt edges coming from the step sequencer. The advanced features perform more complicated "
            "transformations and add harmonics.")));
}

bool NuSignalGeneratorEditor::SaveState(NuXMLItem& element) {
    NuControl::SaveState(element);
    // Stores the whole generator, so settings without a control on either page, such as those of
    // the advanced window, are in the state too.
    generator_->Serialize(*element.GetChild(NuString("value")));
    return true;
}

void NuSignalGeneratorEditor::LoadState(const NuXMLItem& element) {
    // A state without "value" reads an empty one.
    NuXMLItem empty(NuString("value"));
    NuXMLItem* found = element.FindSubItem(NuString("value"));
    NuXMLItem& value = found != nullptr ? *found : empty;
    // Read once aside first: the rows' own states would otherwise already
    // have reached the generator when a damaged value throws. The storage's
    // message is shown, and the loader still hears the failure.
    try {
        // A trial run on a temporary generator: a damaged value throws here, before the controls
        // or the real generator have changed.
        NuSignalGenerator check;
        check.LoadFromXML(value);
    } catch (const NuException& e) {
        NuGetPresetUserInterface().ShowErrorMessage(e.GetMessageText(), this);
        throw;
    }
    NuControl::LoadState(element);
    // Read after the base class state, so the generator's stored values win over what the rows'
    // own states may have written into it.
    generator_->LoadFromXML(value);
    generator_->ComputeWaveTable();
}

// The buttons and pages use the Mode value as their index, so a button and its page change
// together. Converting is possible from the shape page only.
void NuSignalGeneratorEditor::UpdateModeControls() {
    NuSyncLocker gui(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    const uint32_t mode = generator_->Mode;
    for (uint32_t i = 0; i < 2; ++i) {
        modeButtons_[i]->SetSwitched(mode == i);
        pages_[i]->SetVisible(mode == i);
    }
    convert_->SetEnabled(mode == NuSignalGenerator::kModeNormal);
}

void NuSignalGeneratorEditor::OnModeButton(NuOnClickParams* params) {
    const void* sender = params != nullptr ? params->sender : nullptr;
    // The sender is an untyped pointer and may hold the button's own address or that of its
    // NuControl base, which can differ, so both are compared. An unknown sender leaves the mode as
    // it is.
    for (uint32_t i = 0; i < 2; ++i)
        if (sender == static_cast<NuControl*>(modeButtons_[i]) || sender == modeButtons_[i])
            generator_->Mode = i;
    generator_->ComputeWaveTable();
    UpdateModeControls();
    // Another page is now visible and has to be given its place.
    Relayout();
    NotifyChange();
}

void NuSignalGeneratorEditor::OnConvertToHarmonics() {
    generator_->ConvertShapeToHarmonics();
    // Mode is read back from the generator, so the buttons and pages agree with whatever mode the
    // conversion has left.
    UpdateModeControls();
    Relayout();
    NotifyChange();
}

// The table comes first: the redraw and the listeners would otherwise work with the wave from
// before the change.
void NuSignalGeneratorEditor::RecomputeAndNotify() {
    generator_->ComputeWaveTable();
    Invalidate();
    NotifyChange();
}

// Writes all four values whichever one changed. When the viewer reports a drag they are unchanged,
// and it is the recompute that makes the new phase take effect.
void NuSignalGeneratorEditor::ApplyViewerSettings() {
    generator_->ShapePosition = shape_.GetValue();
    generator_->EnvelopeDepth = envelopeDepth_.GetValue();
    generator_->StepDepth = stepDepth_.GetValue();
    generator_->Smoothness = smoothness_.GetValue();
    RecomputeAndNotify();
}

// The generator is up to date before the event is queued, so listeners of notifyEvents[0] find the
// new values when it reaches them.
void NuSignalGeneratorEditor::OnRowChange(NuOnNotifyParams* params) {
    ApplyViewerSettings();
    NuOnNotifyParams record;
    record.sender = params != nullptr ? params->sender : this;
    notifyEvents[0].Queue(NuGetEventProcessor(), record);
}

// Passes the change on as notifyEvents[1] and nothing more; the recompute hangs on the viewer's
// notify event, which is connected to ApplyViewerSettings.
void NuSignalGeneratorEditor::OnViewerChange(NuOnNotifyParams* params) {
    NuOnNotifyParams record;
    record.sender = params != nullptr ? params->sender : viewer_;
    notifyEvents[1].Queue(NuGetEventProcessor(), record);
}

// event is the index into itemEvents and index the step or harmonic within that part, counted from
// 0.
void NuSignalGeneratorEditor::ForwardItem(int32_t event, int32_t index, void* sender) {
    NuOnItemParams<int> record;
    record.sender = sender;
    record.item = index;
    // Re-raised at once: the source's own event was the queued one.
    itemEvents[event].CallWith(record);
}

// The change is handled before it is passed on as itemEvents[4] with the bar's index. Without
// parameters, bar 0 and this editor are reported.
void NuSignalGeneratorEditor::OnMagnitudeBar(NuOnItemParams<int>* params) {
    OnHarmonicsChange();
    ForwardItem(4, params != nullptr ? params->item : 0, params != nullptr ? params->sender : this);
}

void NuSignalGeneratorEditor::OnPhaseBar(NuOnItemParams<int>* params) {
    OnHarmonicsChange();
    ForwardItem(5, params != nullptr ? params->item : 0, params != nullptr ? params->sender : this);
}

void NuSignalGeneratorEditor::OnAdvancedHarmonicChange(int32_t tag) {
    if (tag < 0)
        return;
    // Splits the advanced window's tag: 7 is odd, so itemEvents[3] reports a phase with index 7 /
    // 2 = 3, which is harmonic 5. Tag 6 gives the level of the same harmonic through
    // itemEvents[2].
    ForwardItem(tag % 2 == 0 ? 2 : 3, tag / 2, this);
}

// The tracker has already stored the count in the generator; the table, the axis labels and the
// picture still depend on the old one until these steps have run.
void NuSignalGeneratorEditor::OnHarmonicsCountChange() {
    generator_->ComputeWaveTable();
    UpdateHarmonicLabels();
    Invalidate();
    NotifyChange();
}

void NuSignalGeneratorEditor::UpdateHarmonicLabels() {
    harmonicLabels_.ClearLabels();
    const int32_t count = generator_->Harmonics.Count;
    // Spreads count + 1 labels evenly over the axis: a count of 4 puts 0 to 4 at 0, 0.25, 0.5,
    // 0.75 and 1. The test on count keeps 0 / 0 out.
    for (int32_t i = 0; i <= count && count > 0; ++i)
        harmonicLabels_.AddLabel(NuString::FromInteger(i), static_cast<double>(i) / count);
    for (NuGraphEditor* editor : harmonicsEditors_)
        if (editor != nullptr)
            editor->Invalidate();
    Invalidate();
}

// A preset may change anything in the generator. The layout asked for here ends in Actualise,
// which fetches the values and recomputes the table.
void NuSignalGeneratorEditor::OnPresetChange() {
    Relayout();
    NotifyChange();
}

void NuSignalGeneratorEditor::OnRandomize() {
    // The keys are read when the click is handled, so Ctrl has to be held at that moment.
    const double amount = NuSignalGeneratorRandomizeAmount(NuGetCurrentKeyState());
    generator_->Randomize(&amount);
    // Stands between Randomize and the table, so that the table is computed with the pitch found
    // for the new settings.
    generator_->DetectSamplePitch();
    generator_->ComputeWaveTable();
    Invalidate();
    NotifyChange();
    NuOnNotifyParams record;
    record.sender = this;
    // Tells listeners that the whole harmonic set was replaced at once, where the item events
    // speak of a single bar.
    notifyEvents[4].Queue(NuGetEventProcessor(), record);
}

void NuSignalGeneratorEditor::ShowSignalTypeMenu() {
    // Drops the old menu before the new one is made; an assignment alone would have both alive for
    // a moment.
    typeMenu_.reset();
    typeMenu_ = std::make_unique<NuMenu>(nullptr, NuString("SignalTypeMenu"));
    NuMenu& menu = *typeMenu_;
    FillSignalTypeMenu(menu);
    // The choice arrives later through this event, and its handler asks typeMenu_ for the result,
    // so the menu has to stay a member after this method returns.
    menu.notify2.AddMemberHandler(this, &NuSignalGeneratorEditor::OnSignalTypeMenu);
    menu.Show(GetWindow());
}

void NuSignalGeneratorEditor::FillSignalTypeMenu(NuMenu& menu) {
    {
        NuSyncLocker lock(menu.GetLock(), NuERWLock::kWrite, kNuWaitForever);
        menu.SetColumnCount(2);
    }
    for (int32_t i = 0; i < kNuSignalGeneratorFactoryShapeCount; ++i) {
        // Drawn for the menu's scale; again when the scale has changed.
        const NuSize size{std::max(menu.ScaleX(kNuSignalTypePreviewWidth), 1),
                          std::max(menu.ScaleY(kNuSignalTypePreviewHeight), 1)};
        // The previews are kept between openings and drawn again only when the menu's scale gives
        // another size. The sizes are at least 1, so no empty bitmap is asked for.
        if (previews_[i] == nullptr || previews_[i]->GetWidth() != size.width ||
            previews_[i]->GetHeight() != size.height) {
            previews_[i] = std::make_unique<NuBitmap>(size, false);
            NuStyleBitmapDrawer drawer(&menu);
            drawer.SetTarget(previews_[i].get());
            drawer.SetSystemDrawing(false);
            if (const float* waveform = NuSignalGeneratorWaveform(i))
                NuDrawSignalTypePreview(*previews_[i], drawer, waveform);
            // Counts drawings, not openings: a second opening at the same scale leaves it
            // unchanged.
            ++previewsDrawn_;
        }
        const std::string name = NuToStdString(NuGetSignalGeneratorShapeName(i));
        // The shape index is the item's result, which OnSignalTypeMenu takes directly as the shape
        // position. The picture is passed as a plain pointer; the bitmap stays owned by previews_.
        menu.AddItem(new NuMenuItem(NuContentData::CreateFromTextAndImage(name.c_str(), previews_[i].get(), 0), i));
    }
    menu.AddSeparator();
    menu.AddSeparator();
    menu.AddItem(new NuMenuItem(NuTranslate(NuString("Presets")), NuTranslate(NuString("Shows preset manager window.")),
                                kStdIconProcess, kPresetsEntry));
    menu.AddItem(new NuMenuItem(NuTranslate(NuString("Randomize")),
                                NuTranslate(NuString("Generates random settings using presets.")), kStdIconProcess,
                                kRandomizeEntry));
}

void NuSignalGeneratorEditor::OnSignalTypeMenu() {
    if (typeMenu_ == nullptr)
        return;
    const int64_t v = typeMenu_->GetResult();
    // Results from 0 to 99 are shapes. A negative result matches none of the branches and changes
    // nothing.
    if (v >= 0 && v < kPresetsEntry) {
        // shape_ has to change along with the generator's position. If it kept the old value, the
        // next ApplyViewerSettings, after a move of any row, would write that old shape back.
        shape_.SetValue(static_cast<double>(v));
        if (rows_[0] != nullptr)
            rows_[0]->Actualise();
        generator_->ShapePosition = static_cast<double>(v);
        generator_->ComputeWaveTable();
        Invalidate();
        NotifyChange();
    } else if (v == kPresetsEntry) {
        // Loaded once into a local, so the pointer tested is also the one called, even if another
        // thread replaces the opener meanwhile.
        if (NuSignalGeneratorPresetWindowOpener opener = NuGetSignalGeneratorPresetWindowOpener())
            opener(*generator_, this);
    } else if (v == kRandomizeEntry) {
        // A preset that cannot be read leaves the generator; its message shows.
        try {
            generator_->GetPresetManager().LoadRandomPreset();
        } catch (const NuException& e) {
            NuGetPresetUserInterface().ShowErrorMessage(e.GetMessageText(), this);
        }
    }
}

// --- Owned windows.

void NuSignalGeneratorEditor::ReplaceOwnedWindow(int32_t slot, NuWindow* window) {
    OwnedWindow& held = ownedWindows_[slot];
    NuWindow* previous = held.window;
    const bool owned = held.owned;
    // The slot names the new window before the old one is deleted, so code that runs during the
    // deletion does not find a dying window there. The old owned flag was saved first, as it
    // decides about the deletion.
    held.window = window;
    held.owned = true;
    // Its events, and what they had queued, go with it.
    if (owned)
        delete previous;
}

// Windows marked as not owned are merely forgotten. The pointers end up null, so the relayout
// methods and a second call find nothing to work on.
void NuSignalGeneratorEditor::DeleteOwnedWindows() noexcept {
    for (int32_t slot : {kHarmonicsSlot, kStepSequencerSlot, kAdvancedSlot}) {
        OwnedWindow& held = ownedWindows_[slot];
        if (held.owned)
            delete held.window;
        held.window = nullptr;
    }
}

// A further click makes a new window and discards the earlier one without restoring it. The new
// snapshot then includes the edits made so far, and its Cancel goes back to the moment of this
// click.
void NuSignalGeneratorEditor::OnAdvanced() {
    auto* window = new NuSignalGeneratorEditorAdvanced(*generator_, this);
    window->notify.AddMemberHandler(this, &NuSignalGeneratorEditor::OnValuesChange);
    window->harmonicChange.AddMemberHandler(this, &NuSignalGeneratorEditor::OnAdvancedButton);
    ReplaceOwnedWindow(kAdvancedSlot, window);
    window->Show(this);
}

void NuSignalGeneratorEditor::OnHarmonicsGenerator() {
    // No events are connected here; the window is given the generator, this editor and the style
    // code instead.
    auto* window = new NuSignalGeneratorEditorHarmonicsGenerator(*generator_, this, styleCode_);
    ReplaceOwnedWindow(kHarmonicsSlot, window);
    window->Show();
}

void NuSignalGeneratorEditor::OnAdvancedButton(NuOnNotifyParams* params) {
    auto* sender = params != nullptr ? static_cast<NuControl*>(params->sender) : nullptr;
    int64_t v = 0;
    // A sender without a number under tag 0 is not one of the harmonic trackers, so its event is
    // ignored and nothing is recomputed.
    if (sender == nullptr || !sender->GetAttachedData().GetInteger(0, v))
        return;
    OnAdvancedHarmonicChange(static_cast<int32_t>(v));
    // The table follows a harmonic at once, not at the next layout.
    RecomputeAndNotify();
}

// The slot is null until the window has first been opened, and then there is nothing to lay out.
// The two methods below follow the same rule.
void NuSignalGeneratorEditor::RelayoutAdvancedWindow() {
    if (NuWindow* window = ownedWindows_[kAdvancedSlot].window)
        window->Relayout();
}

void NuSignalGeneratorEditor::RelayoutStepSequencerWindow() {
    if (NuWindow* window = ownedWindows_[kStepSequencerSlot].window)
        window->Relayout();
}

// Moves just the window; the harmonics page inside the editor is laid out with the main part.
void NuSignalGeneratorEditor::RelayoutHarmonicsWindow() {
    if (NuWindow* window = ownedWindows_[kHarmonicsSlot].window)
        window->Relayout();
}

// --- End of owned windows.
