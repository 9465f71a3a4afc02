/*
 * Builds the envelope graph's right-click window and carries out its commands on a borrowed list
 * of points. Build creates the controls and ties them to handlers; ExecuteMenu shows the window
 * and performs an insert or clear once it has closed. Handlers that edit points go through
 * ChangePoints, which locks, edits, validates on request and announces the change after unlocking.
 * The list is shared with the caller, so code that removes points from the envelope must also take
 * them off the list, or later handlers would follow stale pointers.
 */
#include "ui/graphs/envelope_graph_menu.h"

#include <algorithm>
#include <iterator>

#include "audio/envelope/envelope.h"
#include "core/content_data.h"
#include "core/exception.h"
#include "core/global_objects.h"
#include "core/lock.h"
#include "core/string_format.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/panel.h"
#include "ui/controls/selector.h"
#include "ui/graphs/envelope_graph.h"
#include "ui/graphs/envelope_type_pictures.h"
#include "ui/graphs/graph_editor.h"
#include "ui/lists/menu_item.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"
#include "ui/window/window_system.h"

namespace {

// One runner shared by all menus, null until a layer installs one; OnStepSequencer checks for null
// before calling it.
NuEnvelopeGraphMenu::StepSequencerRunner gStepSequencerRunner = nullptr;

NuString T(const char* text) { return NuTranslate(NuString(text)); }

// The box is given a plain 0 or 1, not a link to the envelope's field, so a click reaches the
// envelope only through the handler the caller adds. That handler is added after the initial state
// is set, so setting up the box does not run it.
NuCheckBoxWithInfo* AddCheckBox(NuControl* parent, NuLayout* layout, const char* name, const char* caption,
                                const char* help, bool state) {
    auto* box = new NuCheckBoxWithInfo(parent, NuString(name), T(caption), T(help));
    box->BindState(NuBindable<int8_t>::Value(state ? 1 : 0));
    layout->AddControl(box);
    return box;
}

NuButtonWithInfo* AddButton(NuControl* parent, NuLayout* layout, const char* name, const char* caption,
                            const char* help, int32_t icon) {
    auto* button = new NuButtonWithInfo(parent, NuString(name), T(caption), T(help), icon);
    layout->AddControl(button);
    return button;
}

}  // namespace

void NuEnvelopeGraphMenu::SetStepSequencerRunner(StepSequencerRunner runner) noexcept {
    gStepSequencerRunner = runner;
}

NuEnvelopeGraphMenu::StepSequencerRunner NuEnvelopeGraphMenu::GetStepSequencerRunner() noexcept {
    return gStepSequencerRunner;
}

// The envelope is looked up once here, so the graph must keep showing the same one while the
// window exists. It is read from the parameter because the member graph_ is declared after
// envelope_ and is not yet bound at that moment.
NuEnvelopeGraphMenu::NuEnvelopeGraphMenu(NuGraphEditor& editor, NuEnvelopeGraph& graph, int32_t x, int32_t y,
                                         std::vector<NuEnvelopePoint*>& points, bool notOnPoint)
    : NuWindowMenu(NuString("EnvelopeMenu")),
      editor_(editor),
      envelope_(&graph.GetEnvelope()),
      graph_(graph),
      points_(points),
      mouseX_(x),
      mouseY_(y) {
    NuGuardBoundary("NuEnvelopeGraphMenu::NuEnvelopeGraphMenu", [&] { Build(notOnPoint); });
}

// Build returns before drawing the pictures when no points are listed, so Free also runs on
// pictures that were never drawn.
NuEnvelopeGraphMenu::~NuEnvelopeGraphMenu() {
    for (NuBitmap& picture : pictures_)
        picture.Free();
}

// Creates the controls from top to bottom, in the order they appear. Controls that depend on a
// grid or on listed points are left out when those are absent, and their member pointers then stay
// null.
void NuEnvelopeGraphMenu::Build(bool notOnPoint) {
    for (const NuEnvelopePoint* point : points_) {
        if ((point->Flags & NuEnvelopePoint::kLocked) != 0)
            ++lockedCount_;
    }
    const int32_t listed = static_cast<int32_t>(points_.size());
    // The test for all points comes first, so the only point of a one-point envelope gets the "all
    // points" caption. Three listed out of five give "Properties of 3 points".
    if (listed == envelope_->Points.GetCount()) {
        SetCaption(T("Properties of all points"), 2);
    } else if (listed == 1) {
        SetCaption(T("Point properties"), 2);
    } else {
        NuStringFormat format(T("Properties of {0} points"));
        format.AddInteger(listed);
        SetCaption(format.ToString(), 2);
    }
    SetControlType(kControlTypeWindow);
    AddOKCancelButtons(buttons_, false);

    // Switches with long help texts take a row each, so that the menu stays
    // narrower than a laptop screen at every scale.
    drawingMode_ = AddCheckBox(this, new NuLayoutTop(this), "DrawingMode", "Drawing mode",
                               "Drawing mode hides smoothing and curvatures and lets you draw the shape.",
                               envelope_->DrawingMode != 0);
    drawingMode_->notify.AddMethodHandler(this, &NuEnvelopeGraphMenu::OnGlobalChange);
    // Checked only when no listed point is unlocked. A mixed selection shows unchecked, and the
    // next click gives all listed points the same state.
    locked_ = AddCheckBox(this, new NuLayoutTop(this), "Locked", "Locked", "Locked points cannot be moved or changed.",
                          lockedCount_ == listed);
    locked_->notify.AddMethodHandler(this, &NuEnvelopeGraphMenu::OnLockChange);

    const char* snapHelp = "In snap to grid mode most operations are moved to the nearest grid.";
    // Builds one snap row, a check box with a units button inside it at the right. The button is
    // handed back through the reference because OnUnitsMenu compares the sender with it to find
    // the axis.
    auto addSnapRow = [&](const char* name, const char* caption, bool state, NuButton*& units) {
        NuCheckBoxWithInfo* box = AddCheckBox(this, new NuLayoutTop(this), name, caption, snapHelp, state);
        box->notify.AddMethodHandler(this, &NuEnvelopeGraphMenu::OnGlobalChange);
        units = new NuButton(box, NuString("Menu"), NuContentData::CreateFromIcon(kStdIconProcess, 0));
        (new NuLayoutRight(box))->AddControl(units);
        units->click.AddMethodHandler(this, &NuEnvelopeGraphMenu::OnUnitsMenu);
        return box;
    };
    // An axis without grid positions has nothing to snap to, so it gets no row; OnGlobalChange
    // then finds a null box and leaves that setting alone.
    if (!editor_.GetGridPositionsX().empty())
        snapX_ = addSnapRow("SnaptogridX", "Snap to grid X", envelope_->SnapToGridX != 0, unitsX_);
    if (!editor_.GetGridPositionsY().empty())
        snapY_ = addSnapRow("SnaptogridY", "Snap to grid Y", envelope_->SnapToGridY != 0, unitsY_);

    auto* commands = new NuLayoutTop(this);
    // Offered only when the click missed the points. The modal value closes the window, and
    // ExecuteMenu does the insertion; at MaxPointCount the button is disabled.
    if (notOnPoint) {
        NuButton* insert = AddButton(this, commands, "Insert", "Insert point", "Creates a point at mouse position.",
                                     kStdIconPencil);
        insert->SetModalValue(kInsertResult);
        insert->SetEnabled(envelope_->Points.GetCount() < graph_.MaxPointCount);
    }
    NuButton* steps = AddButton(this, commands, "StepSequencer", "Step sequencer",
                                "Generates the envelope from step sequencer.", kStdIconProcess);
    steps->click.AddMethodHandler(this, &NuEnvelopeGraphMenu::OnStepSequencer);

    // The remaining controls describe listed points and read points_.front(), which an empty list
    // does not have, so the window ends here.
    if (points_.empty()) {
        new NuLayoutOccupyBorder(this, 0, 2, 0, 0);
        return;
    }
    auto* pointCommands = new NuLayoutTop(this);
    // Distribution moves only the points between the first and the last, so it needs at least
    // three.
    if (listed > 2) {
        AddButton(this, pointCommands, "Distribute", "Distribute points", "Makes all points equally spaced.",
                  kStdIconProcess)
            ->click.AddMethodHandler(this, &NuEnvelopeGraphMenu::OnDistribute);
    }
    AddButton(this, pointCommands, "Randomize", "Randomize", "Modifies Y coordinates slightly.", kStdIconProcess)
        ->click.AddMethodHandler(this, &NuEnvelopeGraphMenu::OnRandomize);
    NuButton* clear = AddButton(this, pointCommands, "Clear", "Clear points", "Deletes all points.", kStdIconDelete);
    clear->SetModalValue(kClearResult);
    // Disabled once the envelope is down to MinPointCount points.
    clear->SetEnabled(envelope_->Points.GetCount() > graph_.MinPointCount);

    NuColor ink{0, 0, 0, 255};
    editor_.GetStdColor(ink, 1);
    // Drawn for the editor's scale; the menu is shown in its style.
    const int32_t side = std::max(editor_.ScaleX(kNuEnvelopeTypePictureSize), 1);
    // The pictures are drawn before the selector items take their addresses. The array holds 12
    // bitmaps, so kTypeCount may not grow past that without enlarging it.
    for (int32_t type = 0; type < NuEnvelopePoint::kTypeCount; ++type)
        NuDrawEnvelopeTypePicture(pictures_[type], type, ink, side);

    auto* curvature = new NuPanel(this, NuString("Curvature"), true);
    curvature->SetCaption(T("Curvature"));
    (new NuLayoutTop(this))->AddControl(curvature);
    typeSelector_ = new NuSelector(curvature, NuString("Value"));
    // Twelve pictured choices in one row would be wider than a laptop screen.
    typeSelector_->SetRowLength(6);
    // Items are added in type order, so an item's index is the type number that OnCurvatureChange
    // stores.
    for (int32_t type = 0; type < NuEnvelopePoint::kTypeCount; ++type)
        typeSelector_->AddItem(NuContentData::CreateFromTextAndImage(NuEnvelopePoint::GetTypeName(type),
                                                                     &pictures_[type], 0));
    // The first listed point stands for the whole selection in the controls below. Points that
    // differ from it keep their values until the matching control is used.
    const NuEnvelopePoint& first = *points_.front();
    // A type outside the list is clamped to a valid item for display only; the point itself is
    // unchanged. The handler is added after this selection, so opening the menu does not overwrite
    // the types of the other points.
    typeSelector_->Select(std::min(std::max(first.Type, 0), NuEnvelopePoint::kTypeCount - 1), false);
    typeSelector_->notify.AddMethodHandler(this, &NuEnvelopeGraphMenu::OnCurvatureChange);
    (new NuLayoutTop(curvature))->AddControl(typeSelector_);
    AddButton(curvature, new NuLayoutTop(curvature), "Clear", "Clear curvature",
              "Makes the curvature default value, thus straight line.", kStdIconDelete)
        ->click.AddMethodHandler(this, &NuEnvelopeGraphMenu::OnClearCurvature);

    auto* smoothing = new NuPanel(this, NuString("Smoothing"), true);
    smoothing->SetCaption(T("Smoothing"));
    (new NuLayoutTop(this))->AddControl(smoothing);
    lockSides_ = AddCheckBox(smoothing, new NuLayoutTop(smoothing), "LockSides", "Lock sides",
                             "If enabled smoothing factor will be equal on both sides.",
                             (first.Flags & NuEnvelopePoint::kLockSides) != 0);
    lockSides_->notify.AddMethodHandler(this, &NuEnvelopeGraphMenu::OnLockSidesChange);
    proportional_ = AddCheckBox(smoothing, new NuLayoutTop(smoothing), "Proportional", "Proportional",
                                "If enabled the smoothing area size will be defined by the smaller side.",
                                (first.Flags & NuEnvelopePoint::kProportional) != 0);
    proportional_->notify.AddMethodHandler(this, &NuEnvelopeGraphMenu::OnProportionalChange);
    // A nonzero SmoothingType shows as checked; a click writes back just 1 or 0.
    fasterSmoothness_ = AddCheckBox(smoothing, new NuLayoutTop(smoothing), "FasterSmoothness", "Faster smoothing",
                                    "Enables slightly faster algorithm, which can however often cause unnecessary "
                                    "curving.",
                                    first.SmoothingType != 0);
    fasterSmoothness_->notify.AddMethodHandler(this, &NuEnvelopeGraphMenu::OnSmoothnessCheckChange);
    AddButton(smoothing, new NuLayoutTop(smoothing), "Clear", "Clear smoothing", "Makes the smoothing length zero, thus disabled.",
              kStdIconDelete)
        ->click.AddMethodHandler(this, &NuEnvelopeGraphMenu::OnClearSmoothing);
}

// Shows the window and acts on its result after ShowModal has returned. Results other than the two
// handled here need no work, because the other controls have already applied their changes.
void NuEnvelopeGraphMenu::ExecuteMenu() {
    NuGuardBoundary("NuEnvelopeGraphMenu::ExecuteMenu", [&] {
        NuWindow::ComputeMinimalSizes(*this);
        NuPoint pointer{0, 0};
        // Without an installed window system the position stays at 0, 0.
        if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
            system->GetCursorScreenPos(pointer);
        NuMenu::ShowAt(*this, pointer);
        // An insertion uses the mouse position saved at construction, since the pointer has moved
        // to the button by now. Direction 0 makes InsertPoint drop neither neighbour.
        const int32_t result = ShowModal(&editor_);
        if (result == kInsertResult)
            graph_.InsertPoint(editor_, mouseX_, mouseY_, 0);
        else if (result == kClearResult)
            ClearPoints();
    });
}

// Deletes the listed points except those fixed in x or y, such as the end points made by
// AddEndPoints. The survivors become the new list, so no deleted point stays in it.
void NuEnvelopeGraphMenu::ClearPoints() {
    {
        NuLocker hold(graph_.GetLockPointer(), -1);
        NuEnvelopePointList& points = envelope_->Points;
        std::vector<NuEnvelopePoint*> kept;
        for (NuEnvelopePoint* point : points_) {
            // Looked up afresh for each point, because a deletion shifts the indices behind it:
            // after deleting index 1, the former index 2 is found at 1.
            const int32_t index = [&] {
                for (int32_t i = 0; i < points.GetCount(); ++i) {
                    if (points[i] == point)
                        return i;
                }
                return -1;
            }();
            // Tested before the flags are read, so a listed pointer the envelope no longer holds
            // is skipped without being followed.
            if (index < 0)
                continue;
            if ((point->Flags & (NuEnvelopePoint::kFixedX | NuEnvelopePoint::kFixedY)) != 0)
                kept.push_back(point);
            else
                points.Delete(index);
        }
        points_ = kept;
    }
    NotifyChange();
}

// Called after the lock has been released. Two parameter objects are needed because the senders
// differ; a handler of OnChangeB can thereby tell a change made in this window from one announced
// by the graph itself.
void NuEnvelopeGraphMenu::NotifyChange() {
    NuOnNotifyParams a;
    a.sender = &graph_;
    graph_.OnChangeA.Queue(NuGetEventProcessor(), a);
    NuOnNotifyParams b;
    b.sender = this;
    graph_.OnChangeB.Queue(NuGetEventProcessor(), b);
    editor_.Invalidate();
}

// Compares addresses only and never reads a listed point, which matters because some may already
// be deleted. The remaining points keep their order, as OnDistribute requires.
void NuEnvelopeGraphMenu::KeepListedPointsInEnvelope() {
    const NuEnvelopePointList& points = envelope_->Points;
    points_.erase(std::remove_if(points_.begin(), points_.end(),
                                 [&](NuEnvelopePoint* listed) {
                                     return std::find(points.begin(), points.end(), listed) == points.end();
                                 }),
                  points_.end());
}

template <typename Change>
void NuEnvelopeGraphMenu::ChangePoints(const char* where, Change change, bool validate) {
    // The inner block ends the lock before the change is announced. If the change or the
    // validation throws, the announcement is skipped.
    NuGuardBoundary(where, [&] {
        {
            NuLocker hold(graph_.GetLockPointer(), -1);
            change();
            if (validate) {
                envelope_->Validate();
                // Validation may have deleted listed points.
                KeepListedPointsInEnvelope();
            }
        }
        NotifyChange();
    });
}

// Handles the drawing mode and both snap boxes by copying all their states, whichever one was
// clicked. It touches no points, so it repaints without queuing change events.
void NuEnvelopeGraphMenu::OnGlobalChange() {
    NuGuardBoundary("NuEnvelopeGraphMenu::OnGlobalChange", [&] {
        envelope_->DrawingMode = drawingMode_ != nullptr && drawingMode_->GetState() != 0 ? 1 : 0;
        if (snapX_ != nullptr)
            envelope_->SnapToGridX = snapX_->GetState() != 0 ? 1 : 0;
        if (snapY_ != nullptr)
            envelope_->SnapToGridY = snapY_->GetState() != 0 ? 1 : 0;
        editor_.Invalidate();
    });
}

namespace {

// Changes one flag and keeps the others: clearing 4 in a value of 5 leaves 1. The cast is needed
// because the bit operators widen the value to int.
void SetFlag(std::vector<NuEnvelopePoint*>& points, uint8_t flag, bool on) {
    for (NuEnvelopePoint* point : points)
        point->Flags = static_cast<uint8_t>(on ? point->Flags | flag : point->Flags & ~flag);
}

}  // namespace

void NuEnvelopeGraphMenu::OnLockChange() {
    ChangePoints("NuEnvelopeGraphMenu::OnLockChange",
                 [&] { SetFlag(points_, NuEnvelopePoint::kLocked, locked_->GetState() != 0); }, false);
}

void NuEnvelopeGraphMenu::OnLockSidesChange() {
    ChangePoints("NuEnvelopeGraphMenu::OnLockSidesChange",
                 [&] { SetFlag(points_, NuEnvelopePoint::kLockSides, lockSides_->GetState() != 0); }, false);
}

void NuEnvelopeGraphMenu::OnProportionalChange() {
    ChangePoints("NuEnvelopeGraphMenu::OnProportionalChange",
                 [&] { SetFlag(points_, NuEnvelopePoint::kProportional, proportional_->GetState() != 0); }, false);
}

void NuEnvelopeGraphMenu::OnCurvatureChange() {
    ChangePoints("NuEnvelopeGraphMenu::OnCurvatureChange",
                 [&] {
                     const int32_t type = typeSelector_->GetSelected();
                     for (NuEnvelopePoint* point : points_)
                         point->Type = type;
                 },
                 false);
}

// Resets only the curvature values; each point keeps its curve type.
void NuEnvelopeGraphMenu::OnClearCurvature() {
    ChangePoints("NuEnvelopeGraphMenu::OnClearCurvature",
                 [&] {
                     for (NuEnvelopePoint* point : points_) {
                         point->cx = 0.0;
                         point->c = 0.0;
                     }
                 },
                 false);
}

void NuEnvelopeGraphMenu::OnSmoothnessCheckChange() {
    ChangePoints("NuEnvelopeGraphMenu::OnSmoothnessCheckChange",
                 [&] {
                     const int32_t type = fasterSmoothness_->GetState() != 0 ? 1 : 0;
                     for (NuEnvelopePoint* point : points_)
                         point->SmoothingType = type;
                 },
                 false);
}

// Zeroes the smoothing length on both sides and leaves the flags and SmoothingType as they are.
void NuEnvelopeGraphMenu::OnClearSmoothing() {
    ChangePoints("NuEnvelopeGraphMenu::OnClearSmoothing",
                 [&] {
                     for (NuEnvelopePoint* point : points_) {
                         point->SmoothX1 = 0.0;
                         point->SmoothX2 = 0.0;
                     }
                 },
                 false);
}

void NuEnvelopeGraphMenu::OnDistribute() {
    // A selection with gaps would leave unlisted points out of order, so
    // the envelope is validated afterwards.
    ChangePoints("NuEnvelopeGraphMenu::OnDistribute",
                 [&] {
                     // The button exists only for more than two points, but an earlier validation
                     // may have shortened the list since, so the count is checked again.
                     const size_t n = points_.size();
                     if (n < 3)
                         return;
                     const double first = points_.front()->x;
                     // The outer points stay put and the inner ones are spread evenly: x values 0,
                     // 0.1, 0.7 and 0.9 give a step of 0.3 and become 0, 0.3, 0.6 and 0.9.
                     const double step = (points_.back()->x - first) / static_cast<double>(n - 1);
                     for (size_t i = 1; i + 1 < n; ++i)
                         points_[i]->x = first + static_cast<double>(i) * step;
                 },
                 true);
}

void NuEnvelopeGraphMenu::OnRandomize() {
    ChangePoints("NuEnvelopeGraphMenu::OnRandomize",
                 [&] {
                     // The offset scales with a tenth of the value range. For a range of 0 to 1, a
                     // random value of 16383 leaves y alone and 24575 adds 8192 / 16384 * 0.1 =
                     // 0.05. The sum is not clamped here, so validation is requested.
                     const double spread = 0.1 * (envelope_->MaxY - envelope_->MinY);
                     for (NuEnvelopePoint* point : points_)
                         point->y += (NuRandom() - 16383) / 16384.0 * spread;
                 },
                 true);
}

// Replaces the whole envelope, not just the listed points, with one stairs point per step.
void NuEnvelopeGraphMenu::OnStepSequencer() {
    NuGuardBoundary("NuEnvelopeGraphMenu::OnStepSequencer", [&] {
        NuEnvelopeGraph::StepMemory& memory = graph_.Steps;
        // A negative count marks memory that was never used; it starts with 8 steps, and all
        // values are set to the fill level. Later runs continue from the stored steps.
        if (memory.count < 0) {
            memory.count = 8;
            std::fill(std::begin(memory.values), std::end(memory.values), static_cast<float>(graph_.FillLevel));
        }
        if (gStepSequencerRunner == nullptr)
            return;
        // The runner edits the graph's step memory directly, so what it writes there remains even
        // when the result is not 1 and the envelope is left alone.
        const int32_t result = gStepSequencerRunner(*this, memory.count, memory.values, envelope_->MinY,
                                                    envelope_->MaxY, graph_.FillLevel);
        if (result != 1)
            return;
        {
            NuLocker hold(graph_.GetLockPointer(), -1);
            NuEnvelopePointList& points = envelope_->Points;
            points.DeleteAll();
            // The old points have just left the envelope, so the list must not keep their
            // addresses.
            points_.clear();
            // Keeps the loop inside the fixed array of values. A count of 0 leaves the envelope
            // empty and never reaches the division.
            const int32_t count = std::min(std::max(memory.count, 0), NuEnvelopeGraph::kStepCount);
            for (int32_t i = 0; i < count; ++i) {
                // Each point marks the start of its step, so none lands on MaxX: 8 steps over 0 to
                // 1 give 0, 0.125 and so on up to 0.875. The cast avoids an integer division,
                // which would put them all at MinX.
                const double x = envelope_->MinX + (static_cast<double>(i) / count) * (envelope_->MaxX - envelope_->MinX);
                NuEnvelopePoint* point = points.AddPoint(x, memory.values[i]);
                point->Type = NuEnvelopePoint::kTypeStairs;
            }
        }
        NotifyChange();
        // Closes the window, whose point controls would now act on an empty list. Result 1 is
        // neither the insert nor the clear result, so ExecuteMenu does nothing further.
        EndModal(1);
    });
}

// Serves both units buttons. A sender other than the Y button, or null parameters, selects the X
// axis.
void NuEnvelopeGraphMenu::OnUnitsMenu(NuOnClickParams* params) {
    NuGuardBoundary("NuEnvelopeGraphMenu::OnUnitsMenu", [&] {
        const bool yAxis = params != nullptr && params->sender == unitsY_;
        int32_t& units = yAxis ? envelope_->OverrideUnitsY : envelope_->OverrideUnitsX;
        NuMenu menu(this, NuString("EnvelopeUnits"));
        // Values below 3 mean no override and tick "Disable"; 3 to 16 tick their own entry, and a
        // larger stored value ticks none.
        const int32_t current = units < 3 ? 0 : units;
        menu.AddItem(new NuMenuItem(T("Disable"), NuString(), current == 0 ? kStdIconCheckBoxOn : kStdIconCheckBoxOff,
                                    0));
        for (int32_t n = 3; n <= 16; ++n)
            menu.AddItem(new NuMenuItem(NuString::FromInteger(n), NuString(),
                                        current == n ? kStdIconCheckBoxOn : kStdIconCheckBoxOff, n));
        if (menu.ShowModal(this) != 1 || menu.GetResult() < 0)
            return;
        const int32_t chosen = static_cast<int32_t>(menu.GetResult());
        units = chosen < 3 ? 0 : chosen;
        // An editor without a graph lock receives the graph's own before the graph updates from
        // it; a lock already set is kept.
        if (editor_.GetGraphLock() == nullptr)
            editor_.SetGraphLock(&graph_.GetOwnLock());
        graph_.UpdateFromEditor(editor_);
        editor_.Invalidate();
    });
}
