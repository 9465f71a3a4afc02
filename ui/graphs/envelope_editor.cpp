/*
 * Wires an envelope, its graph, percent axes and presets into a graph editor, once as a child
 * control and once as a window with OK and Cancel. Edits go straight into the lent envelope; the
 * graph's OnChangeA event comes back through OnGraphChange and is passed on with NotifyChange.
 * Both classes own the graph while the editor holds pointers to it and its lock, so their
 * destructors undo the repaint and lock links.
 */
#include "ui/graphs/envelope_editor.h"

#include <cmath>

#include "core/erw_lock.h"
#include "core/exception.h"
#include "ui/controls/button.h"
#include "ui/graphs/graph_editor.h"
#include "ui/window/layout.h"

namespace {

NuEnvelopePresetBarMaker gPresetBarMaker = nullptr;

// floor, plus 1 from a fraction of one half.
int32_t RoundPercent(double value) {
    const double scaled = value * 100.0;
    // Checked before the cast, since NaN or a value outside int32 has no defined conversion; such
    // a range end is labelled 0.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 1e9)
        return 0;
    const double floor = std::floor(scaled);
    // Halves go up for both signs: 0.125 is 12.5 and gives 13, while -0.125 is -12.5, whose floor
    // -13 plus 1 gives -12.
    return static_cast<int32_t>(scaled - floor >= 0.5 ? floor + 1.0 : floor);
}

void MakePresetBar(NuEnvelopeGraphPresetManager& manager, NuControl& control) {
    if (gPresetBarMaker != nullptr)
        gPresetBarMaker(manager, control);
}

NuGraphEditor* MakeGraphEditor(NuControl* parent, const char* name, NuAxisRenderer* x, NuAxisRenderer* y) {
    auto* editor = new NuGraphEditor(parent, NuString(name));
    editor->SetControlType(1);
    editor->SetPreferredSize(300, 200);
    // The renderers go in as a pair: a null x leaves y unused too, which is the case of a control
    // built without an envelope.
    if (x != nullptr) {
        editor->xRenderer = x;
        editor->yRenderer = y;
    }
    return editor;
}

}  // namespace

void NuSetEnvelopePresetBarMaker(NuEnvelopePresetBarMaker maker) noexcept { gPresetBarMaker = maker; }

NuEnvelopePresetBarMaker NuGetEnvelopePresetBarMaker() noexcept { return gPresetBarMaker; }

void NuBuildEnvelopeAxes(const NuEnvelope* envelope, NuAxisRendererPercents& x, NuAxisRendererPercents& y) {
    if (envelope == nullptr) {
        x.BuildLabels(0, 100, 20);
        y.BuildLabels(0, 100, 20);
        return;
    }
    x.BuildLabels(RoundPercent(envelope->MinX), RoundPercent(envelope->MaxX), 20);
    y.BuildLabels(RoundPercent(envelope->MinY), RoundPercent(envelope->MaxY), 20);
}

// --- NuEnvelopeEditorControl

NuEnvelopeEditorControl::NuEnvelopeEditorControl(NuControl* parent, const NuString& identifier, NuEnvelope* envelope)
    : NuControl(parent, identifier) {
    NuBuildEnvelopeAxes(envelope, axisX_, axisY_);
    presets_.SetCategory(NuString("nuenvelope"));
    presets_.SetOwner(&graph_);
    presets_.SetEditorControl(this);
    new NuLayoutClient(this, 0);
    editor_ = MakeGraphEditor(this, "Graph", envelope != nullptr ? &axisX_ : nullptr, &axisY_);
    GetLayoutAt(0)->AddControl(editor_);
    graph_.SetRepaintedControl(editor_);
    SetEnvelope(envelope);
    graph_.OnChangeA.AddMethodHandler(this, &NuEnvelopeEditorControl::OnGraphChange);
    editor_->AddGraph(&graph_, true);
    MakePresetBar(presets_, *this);
    // The arrow keys move points from the start.
    NuWindow::SetFocus(*editor_);
}

NuEnvelopeEditorControl::~NuEnvelopeEditorControl() {
    graph_.SetRepaintedControl(nullptr);
    // The editor, a child, goes after the graph and its lock.
    editor_->SetGraphLock(nullptr);
}

void NuEnvelopeEditorControl::SetEnvelope(NuEnvelope* envelope) {
    if (envelope != nullptr)
        graph_.SetPoints(envelope, false);
    else
        graph_.NewPoints();
    // Runs after the points are set, because the override axes are built from the units of the new
    // envelope.
    if (editor_ != nullptr)
        graph_.UpdateFromEditor(*editor_);
    NuSyncLocker gui(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    SetEnabled(envelope != nullptr);
    Invalidate();
}

void NuEnvelopeEditorControl::OnGraphChange(NuOnNotifyParams*) { NotifyChange(); }

// --- NuEnvelopeEditor

NuEnvelopeEditor::NuEnvelopeEditor(const NuString& identifier, const NuString& caption, NuEnvelope& envelope)
    : NuWindow(nullptr, identifier), envelope_(envelope) {
    NuWindow::Create(*this, nullptr, caption, 0, 0, 0, 1, 1);
    SetCaption(caption, 2);
    SetShowHelp(kShowHelp);
    NuBuildEnvelopeAxes(&envelope, axisX_, axisY_);
    presets_.SetCategory(NuString("nuenvelope"));
    presets_.SetOwner(&graph_);
    presets_.SetEditorControl(this);
    // Copied before the graph or a preset can change the envelope; RestoreEnvelope needs the state
    // the caller passed in.
    saved_ = envelope;
    graph_.SetPoints(&envelope, false);
    graph_.OnChangeA.AddMethodHandler(this, &NuEnvelopeEditor::OnGraphChange);
    AddOKCancelButtons(buttons_, true);
    buttons_.cancel->click.AddMethodHandler(this, &NuEnvelopeEditor::OnCancelClick);
    new NuLayoutClient(this, 0);
    editor_ = MakeGraphEditor(this, "graph", &axisX_, &axisY_);
    // A window opens at its minimal size: the editor asks for its preferred one.
    editor_->SetMinClientSize(300, 200);
    // The layout client just created is the last one, whatever number of layouts came before it.
    GetLayoutAt(GetLayoutCount() - 1)->AddControl(editor_);
    graph_.SetRepaintedControl(editor_);
    editor_->AddGraph(&graph_, true);
    MakePresetBar(presets_, *this);
    // The arrow keys move points from the start.
    NuWindow::SetFocus(*editor_);
}

NuEnvelopeEditor::~NuEnvelopeEditor() {
    graph_.SetRepaintedControl(nullptr);
    editor_->SetGraphLock(nullptr);
}

void NuEnvelopeEditor::RestoreEnvelope() {
    NuEnvelope& e = envelope_;
    // Copied field by field into the caller's object, so the graph's pointer to it stays valid. A
    // setting added to the envelope has to be added here too, or Cancel would keep its edited
    // value.
    e.Points = saved_.Points;
    e.MinX = saved_.MinX;
    e.MaxX = saved_.MaxX;
    e.MinY = saved_.MinY;
    e.MaxY = saved_.MaxY;
    e.DrawingMode = saved_.DrawingMode;
    e.SnapToGridX = saved_.SnapToGridX;
    e.SnapToGridY = saved_.SnapToGridY;
    e.OverrideUnitsX = saved_.OverrideUnitsX;
    e.OverrideUnitsY = saved_.OverrideUnitsY;
    e.StoreRanges = saved_.StoreRanges;
    // The pointer is the same, so nothing is deleted; the call ends a drag that may refer to
    // replaced points.
    graph_.SetPoints(&envelope_, false);
}

void NuEnvelopeEditor::OnGraphChange(NuOnNotifyParams*) { NotifyChange(); }

void NuEnvelopeEditor::OnCancelClick(NuOnClickParams*) {
    NuGuardBoundary("NuEnvelopeEditor::OnCancel", [&] { RestoreEnvelope(); });
}
