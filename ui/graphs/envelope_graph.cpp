/*
 * Shows an envelope in a graph editor and turns mouse and key events into edits of its points.
 * ProcessEvent routes an event to a handler; a left press runs the hit tests and stores the target
 * in dragMode_ and dragIndex_, mouse moves apply the matching Drag method, and the release sends
 * any collected change. Edits work on envelope_ under lock_ and normally end in Validate, which
 * can change indices, so points are found again by pointer. Paint takes a copy under the lock and
 * draws from that, sharing computer_ with the hit tests through computerFromCopy_.
 */
#include "ui/graphs/envelope_graph.h"

#include <algorithm>
#include <cmath>

#include "core/color_hsv.h"
#include "core/event_processor.h"
#include "core/string_format.h"
#include "core/exception.h"
#include "core/locale.h"
#include "io/xml_item.h"
#include "ui/graphs/envelope_graph_menu.h"
#include "ui/graphs/graph_editor.h"
#include "ui/draw/drawer.h"
#include "ui/input/mouse_params.h"
#include "ui/input/system_event.h"
#include "ui/window/window_system.h"
#include "ui/values/enum_names.h"
#include "ui/values/value_formats.h"

namespace {

constexpr double kTiny = 1e-50;
// A point with any of these flags is kept by the mouse deletions. Being fixed on one axis is
// enough to survive, though such a point can still be dragged along the other axis.
constexpr uint8_t kFreeMask = NuEnvelopePoint::kFixedX | NuEnvelopePoint::kFixedY | NuEnvelopePoint::kLocked;
constexpr uint8_t kBothFixed = NuEnvelopePoint::kFixedX | NuEnvelopePoint::kFixedY;
constexpr int32_t kKeyDelete = 0x2E;
constexpr int32_t kKeyA = 0x41;

bool IsFree(const NuEnvelopePoint& point) noexcept { return (point.Flags & kFreeMask) == 0; }
bool IsLocked(const NuEnvelopePoint& point) noexcept { return (point.Flags & NuEnvelopePoint::kLocked) != 0; }
bool IsBothFixed(const NuEnvelopePoint& point) noexcept { return (point.Flags & kBothFixed) == kBothFixed; }

double Clamp01(double value) noexcept { return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value); }
double ClampSigned(double value) noexcept { return value < -1.0 ? -1.0 : (value > 1.0 ? 1.0 : value); }

// Far-off or broken positions stay well inside int32 pixels.
int32_t TruncatePixel(double pixel) noexcept {
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up here
    // instead of in the cast below, where it would be undefined.
    if (!(pixel > -1e9))
        return -1000000000;
    if (pixel > 1e9)
        return 1000000000;
    return static_cast<int32_t>(pixel);
}

// Half up, as the columns of the range are rounded.
int32_t RoundHalfUp(double value) noexcept { return TruncatePixel(std::floor(value + 0.5)); }

}  // namespace

// --- NuEnvelopeGraphBase

NuEnvelopeGraphBase::NuEnvelopeGraphBase() { NewPoints(); }

NuEnvelopeGraphBase::~NuEnvelopeGraphBase() {
    if (HasGraphFlag(kOwnsEnvelope))
        delete envelope_;
    envelope_ = nullptr;
}

void NuEnvelopeGraphBase::NewPoints() {
    auto* fresh = new NuEnvelope();
    if (HasGraphFlag(kOwnsEnvelope))
        delete envelope_;
    // The replacement is allocated before the old envelope is deleted, so if the allocation
    // throws, envelope_ still points at a live object.
    envelope_ = fresh;
    SetGraphFlag(kOwnsEnvelope, true);
}

void NuEnvelopeGraphBase::SetPoints(NuEnvelope* envelope, bool owned) {
    if (envelope == nullptr) {
        NewPoints();
    } else if (envelope != envelope_) {
        // The old envelope goes only if the graph owned it; a lent one stays with its owner. This
        // is decided before the flag is overwritten, because the flag then describes the new
        // envelope.
        if (HasGraphFlag(kOwnsEnvelope))
            delete envelope_;
        envelope_ = envelope;
        SetGraphFlag(kOwnsEnvelope, owned);
    } else {
        // Passing the current envelope again changes just who owns it. Treating it like a new one
        // would delete the object that is about to be kept.
        SetGraphFlag(kOwnsEnvelope, owned);
    }
    // dragIndex_ and segment_ refer to points of the previous contents, so a drag in progress
    // cannot go on.
    SetGraphFlag(kDragging, false);
}

void NuEnvelopeGraphBase::AddEndPoints(NuEnvelope& envelope, double first, double last) {
    NuEnvelopePoint* start = envelope.Points.AddPoint(envelope.MinX, first);
    // The ends are pinned in x, which keeps the envelope covering MinX to MaxX while their y can
    // still be edited. kFixedX also takes them out of the IsFree deletions.
    start->Flags |= NuEnvelopePoint::kFixedX;
    NuEnvelopePoint* end = envelope.Points.AddPoint(envelope.MaxX, last);
    end->Flags |= NuEnvelopePoint::kFixedX;
}

bool NuEnvelopeGraphBase::IsConstant(const NuEnvelopePointList& points, double value) noexcept {
    for (int32_t i = points.GetCount() - 1; i >= 0; --i) {
        // The negated form makes a NaN count as a difference. An empty list has nothing that
        // differs and is reported as constant.
        if (!(std::fabs(points[i]->y - value) < kTiny))
            return false;
    }
    return true;
}

// --- NuEnvelopeGraph: construction and graph operations

NuEnvelopeGraph::NuEnvelopeGraph() {
    SetGraphFlag(0x01 | 0x02 | 0x40 | 0x100 | 0x200 | kFillArea | kNotifyImmediately, true);
    // The graph starts on its own lock; the hit tests, the edits and the copy made in Paint all go
    // through lock_.
    lock_ = &ownLock_;
    unitAxisX_.BuildLabels(0, 10, 1);
    unitAxisY_.BuildLabels(0, 10, 1);
    computer_.Build(*envelope_);
    // The graph listens to its own events: a queued OnChangeA reaches the registered listeners,
    // and the change callbacks repaint the attached control.
    OnChangeA.AddMethodHandler(this, &NuEnvelopeGraph::OnChangeForListeners);
    GetChangeCallbacks().AddMethodHandler(this, &NuEnvelopeGraph::OnHostWrite);
}

NuEnvelopeGraph::~NuEnvelopeGraph() {
    // The adapters do not disconnect themselves.
    listeners_.clear();
    // The holder is cleared only while it still names this graph; by now another graph may have
    // been entered there.
    if (editorHolder_ != nullptr && *editorHolder_ == this)
        *editorHolder_ = nullptr;
    invalidator_.reset();
}

void NuEnvelopeGraph::GetRanges(double& minX, double& maxX, double& minY, double& maxY) {
    minX = envelope_->MinX;
    maxX = envelope_->MaxX;
    minY = envelope_->MinY;
    maxY = envelope_->MaxY;
}

void NuEnvelopeGraph::UpdateFromEditor(NuGraphEditor& editor) {
    UpdateTransform(editor);
    // An editor without a lock borrows the graph's own one. That lock lives inside this object, so
    // whoever destroys the graph first has to take it out of the editor again.
    if (editor.GetGraphLock() == nullptr)
        editor.SetGraphLock(&ownLock_);
    NuLocker hold(editor.GetGraphLock(), -1);
    const int32_t unitsX = envelope_->OverrideUnitsX;
    // Between 3 and 100 units replace the axis labels with plain counts, so 12 gives labels 1 to
    // 12. Outside that range the override is removed and the editor's normal renderer applies. The
    // axis objects are members, because the editor keeps a pointer to them.
    if (unitsX >= 3 && unitsX <= 100) {
        unitAxisX_.BuildLabels(1, unitsX, 1);
        editor.xOverrideRenderer = &unitAxisX_;
    } else {
        editor.xOverrideRenderer = nullptr;
    }
    const int32_t unitsY = envelope_->OverrideUnitsY;
    if (unitsY >= 3 && unitsY <= 100) {
        unitAxisY_.BuildLabels(1, unitsY, 1);
        editor.yOverrideRenderer = &unitAxisY_;
    } else {
        editor.yOverrideRenderer = nullptr;
    }
}

bool NuEnvelopeGraph::SaveState(NuXMLItem& element) {
    NuLocker hold(lock_, -1);
    envelope_->Serialize(NuStoreContext(true, &element));
    return true;
}

void NuEnvelopeGraph::LoadState(const NuXMLItem& element) {
    NuLocker hold(lock_, -1);
    // The storage reads only; a damaged element keeps the previous envelope.
    envelope_->Serialize(NuStoreContext(false, const_cast<NuXMLItem*>(&element)));
    // Loading may have replaced the points, so an index or pointer remembered by a drag no longer
    // means anything.
    SetGraphFlag(kDragging, false);
}

void NuEnvelopeGraph::ConnectChanges(NuSpecialParameterEditor::ChangeListener* listener) {
    // A listener that is registered twice would be told twice about one change, so duplicates are
    // dropped along with null.
    if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void NuEnvelopeGraph::DisconnectChanges(NuSpecialParameterEditor::ChangeListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void NuEnvelopeGraph::SetRepaintedControl(NuControl* control) {
    if (control == nullptr) {
        // Detaching keeps the invalidator object and empties it, so a later OnHostWrite finds no
        // control to repaint and a new control can be attached without allocating.
        if (invalidator_ != nullptr)
            invalidator_->SetControl(nullptr);
        return;
    }
    if (invalidator_ == nullptr)
        invalidator_ = std::make_unique<NuControlInvalidator>(control);
    else
        invalidator_->SetControl(control);
}

void NuEnvelopeGraph::OnHostWrite(NuOnNotifyParams*) {
    if (invalidator_ != nullptr)
        invalidator_->InvalidateWhole();
}

void NuEnvelopeGraph::OnChangeForListeners(NuOnNotifyParams*) {
    // A listener may disconnect itself while it is told.
    const std::vector<NuSpecialParameterEditor::ChangeListener*> listeners = listeners_;
    for (auto* listener : listeners)
        listener->OnEditorChange(0, 0);
}

void NuEnvelopeGraph::NotifyChange() {
    // Each event gets a parameter object of its own. Both are queued on the event processor, so
    // the caller does not wait for the handlers here.
    NuOnNotifyParams a;
    a.sender = this;
    OnChangeA.Queue(NuGetEventProcessor(), a);
    NuOnNotifyParams b;
    b.sender = this;
    OnChangeB.Queue(NuGetEventProcessor(), b);
}

void NuEnvelopeGraph::SetModified(bool value) {
    // With kNotifyImmediately set, as the constructor does, a call queues the events at once and
    // leaves kModified alone. Without it the flag gathers the steps of a drag or stroke, and
    // NotifyIfModified sends one notification for all of them on release.
    if (HasGraphFlag(kNotifyImmediately))
        NotifyChange();
    else
        SetGraphFlag(kModified, value);
}

void NuEnvelopeGraph::NotifyIfModified(bool& handled) {
    // handled is raised here but not cleared, so a caller can pass in its own result and have it
    // kept.
    if (HasGraphFlag(kModified)) {
        SetGraphFlag(kModified, false);
        NotifyChange();
        handled = true;
    }
}

// --- Conversions

double NuEnvelopeGraph::ValueX(int32_t pixel) const noexcept { return (pixel - originX) * unitsPerPixelX - offsetX; }
double NuEnvelopeGraph::ValueY(int32_t pixel) const noexcept { return (pixel - originY) * unitsPerPixelY - offsetY; }
// The way back from ValueX, as long as unitsPerPixelX is 1 / scaleX. With originX 10, scaleX 200
// and offsetX 0, the value 0.5 lands on pixel 110, and (110 - 10) * 0.005 is 0.5 again. The F
// versions keep the fraction for smooth lines; PixelX and PixelY cut it off for hit tests and
// markers.
double NuEnvelopeGraph::PixelXF(double value) const noexcept { return (value + offsetX) * scaleX + originX; }
double NuEnvelopeGraph::PixelYF(double value) const noexcept { return (value + offsetY) * scaleY + originY; }
int32_t NuEnvelopeGraph::PixelX(double value) const noexcept { return TruncatePixel(PixelXF(value)); }
int32_t NuEnvelopeGraph::PixelY(double value) const noexcept { return TruncatePixel(PixelYF(value)); }

double NuEnvelopeGraph::SnapValueX(NuGraphEditor& editor, double x) const {
    const NuEnvelope& e = *envelope_;
    // A range of zero width cannot be normalised without dividing by zero, so the value goes back
    // unsnapped.
    if (e.SnapToGridX == 0 || !(e.MaxX != e.MinX))
        return x;
    // The editor snaps in fractions of the axis, so the value is normalised first and scaled back
    // after. In a range of 2 to 4, x = 2.9 is 0.45; if the grid takes that to 0.5, the result is
    // 3.0.
    const double p = editor.SnapX((x - e.MinX) / (e.MaxX - e.MinX));
    return e.MinX + p * (e.MaxX - e.MinX);
}

double NuEnvelopeGraph::SnappedX(NuGraphEditor& editor, int32_t pixel) const {
    return SnapValueX(editor, ValueX(pixel));
}

double NuEnvelopeGraph::SnappedY(NuGraphEditor& editor, int32_t pixel) const {
    const NuEnvelope& e = *envelope_;
    const double y = ValueY(pixel);
    if (e.SnapToGridY == 0 || !(e.MaxY != e.MinY))
        return y;
    const double p = editor.SnapY((y - e.MinY) / (e.MaxY - e.MinY));
    return e.MinY + p * (e.MaxY - e.MinY);
}

bool NuEnvelopeGraph::SameAsPaintCopy(const NuEnvelope& e) const noexcept {
    const NuEnvelope& c = paintCopy_;
    // Every field that affects the picture has to take part in this comparison. One that is left
    // out would let Paint go on drawing the old copy after that field alone has changed.
    if (c.Points.GetCount() != e.Points.GetCount() || c.MinX != e.MinX || c.MaxX != e.MaxX || c.MinY != e.MinY ||
        c.MaxY != e.MaxY || c.DrawingMode != e.DrawingMode || c.SnapToGridX != e.SnapToGridX ||
        c.SnapToGridY != e.SnapToGridY || c.OverrideUnitsX != e.OverrideUnitsX ||
        c.OverrideUnitsY != e.OverrideUnitsY || c.StoreRanges != e.StoreRanges)
        return false;
    for (int32_t i = 0; i < e.Points.GetCount(); ++i) {
        const NuEnvelopePoint& a = *c.Points[i];
        const NuEnvelopePoint& b = *e.Points[i];
        // Compared exactly, not within a tolerance, so the smallest drag step is repainted. A NaN
        // differs from itself and makes each paint copy the envelope again.
        if (a.x != b.x || a.y != b.y || a.Flags != b.Flags || a.cx != b.cx || a.c != b.c ||
            a.SmoothX1 != b.SmoothX1 || a.SmoothX2 != b.SmoothX2 || a.Type != b.Type ||
            a.SmoothingType != b.SmoothingType)
            return false;
    }
    return true;
}

int32_t NuEnvelopeGraph::IndexOf(const NuEnvelopePoint* point) const noexcept {
    const NuEnvelopePointList& points = envelope_->Points;
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        // Compares addresses, not positions, so it finds a point again after Validate has moved it
        // and gives -1 once it is gone. The pointer is not dereferenced, so one to a deleted point
        // may be passed in.
        if (points[i] == point)
            return i;
    }
    return -1;
}

void NuEnvelopeGraph::GetSelectedPoints(std::vector<NuEnvelopePoint*>& points) const {
    const NuEnvelopePointList& list = envelope_->Points;
    // The vector may already hold points, so the fallback compares with its earlier size instead
    // of testing for empty: if nothing is selected, the whole envelope is added.
    const size_t before = points.size();
    for (NuEnvelopePoint* point : list) {
        if ((point->Flags & NuEnvelopePoint::kSelected) != 0)
            points.push_back(point);
    }
    if (points.size() == before)
        points.insert(points.end(), list.begin(), list.end());
}

// --- Hit tests

int32_t NuEnvelopeGraph::HitTestPoint(int32_t x, int32_t y) {
    NuLocker hold(lock_, -1);
    const NuEnvelopePointList& points = envelope_->Points;
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        // A distance of up to 5 pixels counts on both axes, an 11 by 11 pixel square around the
        // point. Where squares overlap, the point that comes first in the list wins.
        if (std::abs(PixelX(points[i]->x) - x) < 6 && std::abs(PixelY(points[i]->y) - y) < 6)
            return i;
    }
    return -1;
}

bool NuEnvelopeGraph::CurvatureHandle(const NuEnvelopePointList& points, int32_t segment, double& x, double& y) {
    // The segment needs a right neighbour, so segment + 1 has to be a valid index. For types with
    // the handle on the curve, computer_ must have been built from these same points before the
    // call.
    const NuEnvelopePoint& p = *points[segment];
    const NuEnvelopePoint& q = *points[segment + 1];
    const NuEnvelopePoint::PointType* type = NuEnvelopePoint::GetPointType(p.Type);
    if (type == nullptr || (type->flags & (NuEnvelopePoint::kTypeUsesCX | NuEnvelopePoint::kTypeUsesC)) == 0)
        return false;
    if ((type->flags & NuEnvelopePoint::kTypeHandleOnCurve) == 0) {
        // The tension slides the handle between the two points: -1 puts it on p, 0 in the middle,
        // 1 on q. With p.x 0, q.x 1 and cx 0.5 it sits at 1.5 / 2 = 0.75. DragCurvature uses the
        // inverse.
        x = ((1.0 - p.cx) * p.x + (1.0 + p.cx) * q.x) / 2.0;
        y = ((1.0 - p.c) * p.y + (1.0 + p.c) * q.y) / 2.0;
    } else if (std::fabs(q.x - p.x) < 1e-5) {
        // On an almost vertical segment the curve has no single value at this x, so the handle
        // goes halfway up.
        x = p.x;
        y = (p.y + q.y) / 2.0;
    } else {
        x = (p.x + q.x) / 2.0;
        // The computer works through the curve from a position it holds, so it is moved to x
        // before the value is asked for.
        computer_.Rewind(x);
        y = computer_.GetValue(x);
    }
    return true;
}

int32_t NuEnvelopeGraph::HitTestCurvature(int32_t x, int32_t y) {
    NuLocker hold(lock_, -1);
    const NuEnvelopePointList& points = envelope_->Points;
    if (points.GetCount() < 2)
        return -1;
    // The test must match the live envelope, which can be newer than the copy last painted.
    // Clearing computerFromCopy_ makes the next Paint rebuild the computer from its copy instead
    // of using this one.
    computer_.Build(*envelope_);
    computerFromCopy_ = false;
    for (int32_t i = 0; i + 1 < points.GetCount(); ++i) {
        double hx = 0.0;
        double hy = 0.0;
        // The tolerance is 4 pixels here against 5 for a point, and callers test points first, so
        // a handle close to a point does not hide it.
        if (CurvatureHandle(points, i, hx, hy) && std::abs(PixelX(hx) - x) < 5 && std::abs(PixelY(hy) - y) < 5)
            return i;
    }
    return -1;
}

int32_t NuEnvelopeGraph::HitTestSegment(int32_t x, int32_t y) {
    NuLocker hold(lock_, -1);
    const NuEnvelopePointList& points = envelope_->Points;
    const int32_t count = points.GetCount();
    if (count < 2)
        return -1;
    const double vx = ValueX(x);
    // The last point's x is excluded, which guarantees that the segment found below has a right
    // end. Callers read index + 1 without checking it again.
    if (vx < points[0]->x || vx >= points[count - 1]->x)
        return -1;
    computer_.Build(*envelope_);
    computerFromCopy_ = false;
    computer_.Rewind(vx);
    const double value = computer_.GetValue(vx);
    // The mouse has to be within 2 pixels of the curve, measured vertically.
    if (!(std::abs(PixelY(value) - y) < 3))
        return -1;
    int32_t index = 0;
    // Relies on the points being in ascending x. With points at 0, 0.5 and 1, vx = 0.5 moves on to
    // index 1, so a position exactly on a point belongs to the segment that starts there.
    while (index + 1 < count && points[index + 1]->x <= vx)
        ++index;
    return index;
}

int32_t NuEnvelopeGraph::HitTestSmoothing(int32_t x, int32_t y, bool& leftSide) {
    NuLocker hold(lock_, -1);
    const NuEnvelopePointList& points = envelope_->Points;
    if (points.GetCount() < 2)
        return -1;
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        const NuEnvelopePoint& p = *points[i];
        if (!(std::abs(PixelY(p.y) - y) < 6))
            continue;
        double left = 0.0;
        double right = 0.0;
        points.GetSmoothingSpan(i, left, right);
        const int32_t px = PixelX(p.x);
        // The size is a fraction of the span towards each side: a point at 0.6 with a left limit
        // of 0.2 and SmoothX1 0.5 has its left handle at 0.4.
        const int32_t handleLeft = PixelX(p.x + p.SmoothX1 * (left - p.x));
        const int32_t handleRight = PixelX(p.x + p.GetRightSmoothing() * (right - p.x));
        // The 8 pixels around the point keep a controller of size zero within reach. Paint draws
        // its bar at least that wide, so what is seen and what can be grabbed agree.
        if (std::abs(px - x) < 9 || (handleLeft <= x && x <= handleRight)) {
            // The side is taken relative to the point, not to the nearer handle; OnLeftPress turns
            // it into drag mode 5 or 6.
            leftSide = x < px;
            return i;
        }
    }
    return -1;
}

// --- Editing operations

void NuEnvelopeGraph::InsertPoint(NuGraphEditor& editor, int32_t x, int32_t y, int32_t direction) {
    if (envelope_->Points.GetCount() >= MaxPointCount) {
        // OnDoubleClick starts a drag before it calls this. With no new point to follow, that drag
        // has to be cancelled.
        SetGraphFlag(kDragging, false);
        return;
    }
    {
        NuLocker hold(lock_, -1);
        NuEnvelopePointList& points = envelope_->Points;
        const double vx = SnappedX(editor, x);
        const double vy = SnappedY(editor, y);
        if (!std::isfinite(vx) || !std::isfinite(vy))
            return;
        int32_t k = 0;
        // Equal x values are passed over, so the new point goes after them: with points at 0, 0.5
        // and 1, vx = 0.5 is inserted at index 2.
        while (k < points.GetCount() && points[k]->x <= vx)
            ++k;
        auto* point = new NuEnvelopePoint(vx, vy);
        // The shape is taken from the left neighbour, whose segment the new point divides, or from
        // the first point if it goes in front. Thus splitting a curved segment gives two segments
        // of the same type.
        const NuEnvelopePoint* model = k > 0 ? points[k - 1] : (points.GetCount() > 0 ? points[0] : nullptr);
        if (model != nullptr) {
            point->Type = model->Type;
            point->SmoothingType = model->SmoothingType;
            constexpr uint8_t kSides = NuEnvelopePoint::kLockSides | NuEnvelopePoint::kProportional;
            // Just the two smoothing flags are inherited. Copying the rest would make the new
            // point fixed, locked or selected along with its neighbour.
            point->Flags = static_cast<uint8_t>((point->Flags & ~kSides) | (model->Flags & kSides));
        }
        points.Insert(k, point);
        envelope_->Validate();
        // Validate can move or remove points, so k may be out of date; the index is looked up by
        // address, and -1 makes the clean-up below do nothing.
        int32_t index = IndexOf(point);
        dragIndex_ = index;
        // Drops a neighbour that lies on the stroke's line, so a stroke keeps
        // only its corners; fixed and locked neighbours always stay.
        auto onLine = [&](int32_t neighbour, int32_t far) {
            const NuEnvelopePoint& n = *points[neighbour];
            if (!IsFree(n))
                return false;
            const double x0 = PixelXF(points[far]->x);
            const double y0 = PixelYF(points[far]->y);
            const double nx = PixelXF(n.x);
            const double dx = x - x0;
            // Height of the line from the far point to the mouse, at the neighbour's x and in
            // pixels. From (100, 200) to the mouse at (110, 180), a neighbour at x 105 is compared
            // with 200 - 20 * 5 / 10 = 190 and counts as on the line if it is less than half a
            // pixel off.
            const double lineY = std::fabs(dx) < 1e-12 ? y0 : y0 + (y - y0) * (nx - x0) / dx;
            return std::fabs(PixelYF(n.y) - lineY) < 0.5;
        };
        // The direction is the previous x minus the current one, so a negative value is a stroke
        // to the right whose trail lies at the lower indices. A direction of 0, as from a double
        // click or a single press, removes no neighbour.
        if (index >= 0 && direction < 0 && index > 1 && onLine(index - 1, index - 2)) {
            points.Delete(index - 1);
            // Deleting the left neighbour moves the new point down by one. The deletion on the
            // other side leaves its index as it is.
            dragIndex_ = --index;
        } else if (index >= 0 && direction > 0 && index < points.GetCount() - 2 && onLine(index + 1, index + 2)) {
            points.Delete(index + 1);
        }
    }
    editor.Invalidate();
    SetModified(true);
}

void NuEnvelopeGraph::DrawAt(NuGraphEditor& editor, int32_t x, int32_t y, int32_t previousX) {
    bool kept = false;
    {
        NuLocker hold(lock_, -1);
        NuEnvelope& e = *envelope_;
        int32_t from;
        int32_t to;
        if (x > previousX) {
            // Covers the pixels passed since the last event and 3 more ahead: from 100 to 110 that
            // is 101 to 113, and from 100 back to 90 it is 87 to 99. The previous column is left
            // out, so the point just drawn there survives.
            from = previousX + 1;
            to = x + 3;
        } else if (x == previousX) {
            from = x - 3;
            to = x + 3;
        } else {
            from = x - 3;
            to = previousX - 1;
        }
        if (e.SnapToGridX != 0) {
            // With a grid, the cleared stretch is stretched or shrunk to grid lines. One extra
            // pixel at each end keeps a point on such a line inside despite the truncation in
            // PixelX.
            from = PixelX(SnapValueX(editor, ValueX(from))) - 1;
            to = PixelX(SnapValueX(editor, ValueX(to))) + 1;
        }
        // The stretch is cut to the envelope's own range so that points beyond it are left alone.
        // The ends are swapped if the axis runs the other way.
        int32_t lowest = RoundHalfUp(PixelXF(e.MinX));
        int32_t highest = RoundHalfUp(PixelXF(e.MaxX));
        if (lowest > highest)
            std::swap(lowest, highest);
        from = std::max(from, lowest);
        to = std::min(to, highest);
        const double vy = SnappedY(editor, y);
        NuEnvelopePointList& points = e.Points;
        // Runs backwards because a deletion shifts the points after it, and those have already
        // been dealt with.
        for (int32_t i = points.GetCount() - 1; i >= 0; --i) {
            NuEnvelopePoint& p = *points[i];
            const int32_t px = PixelX(p.x);
            if (px < from || px > to)
                continue;
            // Without a grid the free points in the way give place to the one inserted below. With
            // a grid they stay at their x and take the mouse's y, so drawing over a grid line
            // again changes its point instead of adding a second one.
            if (IsFree(p) && e.SnapToGridX == 0) {
                points.Delete(i);
                continue;
            }
            // One point that stays is enough to stand for this position, so nothing is inserted
            // afterwards.
            kept = true;
            if ((p.Flags & NuEnvelopePoint::kFixedY) == 0 && std::isfinite(vy))
                p.y = vy;
        }
        e.Validate();
        // Several points drawn to the same y can coincide after validation; the later one of each
        // such pair goes. Counting down to 1 keeps i - 1 valid.
        for (int32_t i = points.GetCount() - 1; i >= 1; --i) {
            if (std::fabs(points[i]->x - points[i - 1]->x) < kTiny && std::fabs(points[i]->y - points[i - 1]->y) < kTiny)
                points.Delete(i);
        }
    }
    SetModified(true);
    editor.Invalidate();
    // InsertPoint takes the lock itself, and previousX - x tells it on which side the trail of the
    // stroke lies.
    if (!kept && envelope_->Points.GetCount() < MaxPointCount)
        InsertPoint(editor, x, y, previousX - x);
}

bool NuEnvelopeGraph::DeletePointAt(NuGraphEditor& editor, int32_t x, int32_t y) {
    {
        NuLocker hold(lock_, -1);
        // A false return lets OnDoubleClick go on to its other actions, so a point that may not be
        // deleted does not end the double click.
        if (envelope_->Points.GetCount() <= MinPointCount)
            return false;
        // HitTestPoint locks again while the lock is held here, so lock_ has to be one that its
        // own thread can enter more than once.
        const int32_t hit = HitTestPoint(x, y);
        dragIndex_ = hit;
        if (hit < 0 || !IsFree(*envelope_->Points[hit]))
            return false;
        envelope_->Points.Delete(hit);
        SetModified(true);
        envelope_->Validate();
    }
    editor.Invalidate();
    return true;
}

void NuEnvelopeGraph::ErasePoints(NuGraphEditor& editor, int32_t x, int32_t y, int32_t previousX) {
    (void)y;
    {
        NuLocker hold(lock_, -1);
        int32_t from;
        int32_t to;
        if (x > previousX) {
            // The same kind of stretch as in DrawAt, without grid or range limits. The height of
            // the mouse plays no part: every free point in these columns goes, above or below the
            // cursor.
            from = previousX + 1;
            to = x + 3;
        } else if (x == previousX) {
            from = x;
            to = x + 3;
        } else {
            from = x - 3;
            to = previousX - 1;
        }
        NuEnvelopePointList& points = envelope_->Points;
        for (int32_t i = points.GetCount() - 1; i >= 0; --i) {
            const int32_t px = PixelX(points[i]->x);
            if (px >= from && px <= to && IsFree(*points[i])) {
                points.Delete(i);
                SetModified(true);
            }
        }
        envelope_->Validate();
    }
    editor.Invalidate();
}

// --- Input

bool NuEnvelopeGraph::ProcessEvent(NuGraphEditor& editor, const NuSystemEvent& event) {
    const int32_t x = event.x;
    const int32_t y = event.y;
    switch (event.kind) {
    case NuSystemEvent::LeftDown: return OnLeftPress(editor, event, x, y);
    case NuSystemEvent::RightDown: {
        // Without Ctrl the press is left unhandled, and the release opens the menu instead.
        if ((event.modifiers & NuSystemEvent::kControl) == 0)
            return false;
        NuSyncLocker gui(editor.GetLock(), NuERWLock::kWrite, kNuWaitForever);
        // Passing x as the previous position marks the start of a stroke. lastX_ and lastY_ then
        // let OnMouseMove continue from here without skipping columns.
        ErasePoints(editor, x, y, x);
        lastX_ = x;
        lastY_ = y;
        return true;
    }
    case NuSystemEvent::MiddleDown:
        DrawAt(editor, x, y, x);
        lastX_ = x;
        lastY_ = y;
        return true;
    case NuSystemEvent::LeftUp: return OnLeftRelease(editor, event);
    case NuSystemEvent::RightUp: return OnRightRelease(editor, event, x, y);
    case NuSystemEvent::MiddleUp: {
        bool handled = false;
        NotifyIfModified(handled);
        return handled;
    }
    case NuSystemEvent::LeftDoubleClick: return OnDoubleClick(editor, x, y);
    case NuSystemEvent::MouseMove: return OnMouseMove(editor, event, x, y);
    case NuSystemEvent::MouseWheel: return OnWheel(editor, event, x, y);
    case NuSystemEvent::KeyUp: return OnKeyRelease(editor, event);
    default: return false;
    }
}

bool NuEnvelopeGraph::OnLeftPress(NuGraphEditor& editor, const NuSystemEvent& event, int32_t x, int32_t y) {
    // The editor's lock comes before lock_, as in the other mouse handlers that take both. Taking
    // them the other way round in one place could deadlock two threads.
    NuSyncLocker gui(editor.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    SetModified(false);
    SetGraphFlag(kDragging, false);
    const NuRect area = editor.GetGraphRect();
    if (x < area.left || x > area.right || y < area.top || y > area.bottom)
        return false;
    // Drawing leaves kDragging clear; OnMouseMove reads that together with the button state to
    // continue the stroke.
    if ((event.modifiers & NuSystemEvent::kControl) != 0 || envelope_->DrawingMode != 0) {
        DrawAt(editor, x, y, x);
        lastX_ = x;
        lastY_ = y;
        return true;
    }
    NuLocker hold(lock_, -1);
    NuEnvelopePointList& points = envelope_->Points;
    SetGraphFlag(kDragging, true);
    lastX_ = x;
    lastY_ = y;
    // The tests run from the smallest target to the largest, and the first that may be edited
    // wins. A locked or fully fixed point does not end the search, so what lies beneath it can
    // still be grabbed. GetCursor repeats this order.
    const int32_t point = HitTestPoint(x, y);
    if (point >= 0 && !IsLocked(*points[point]) && !IsBothFixed(*points[point])) {
        const bool multiple = (points[point]->Flags & NuEnvelopePoint::kSelected) != 0 && points.CountSelected() > 1;
        // Modes 1 and 2 move one point or the selection, 3 bends a segment, 4 moves a segment, 5
        // and 6 size the left and right smoothing, and 0 spans a selection band. Pressing one
        // selected point among several drags them all.
        dragMode_ = multiple ? 2 : 1;
        dragIndex_ = point;
        return true;
    }
    const int32_t curvature = HitTestCurvature(x, y);
    if (curvature >= 0 && !IsLocked(*points[curvature])) {
        dragMode_ = 3;
        dragIndex_ = curvature;
        return true;
    }
    bool leftSide = false;
    const int32_t smoothing = HitTestSmoothing(x, y, leftSide);
    if (smoothing >= 0 && !IsLocked(*points[smoothing])) {
        dragMode_ = leftSide ? 5 : 6;
        dragIndex_ = smoothing;
        return true;
    }
    const int32_t segment = HitTestSegment(x, y);
    if (segment >= 0 && !IsLocked(*points[segment]) && !IsLocked(*points[segment + 1])) {
        dragMode_ = 4;
        dragIndex_ = segment;
        // Kept as pointers because validation during the drag can change the indices; DragSegment
        // looks both up before it uses them.
        segment_[0] = points[segment];
        segment_[1] = points[segment + 1];
        return true;
    }
    dragMode_ = 0;
    // The band is kept in envelope values, as x0, y0, x1, y1, and turned back into pixels when
    // painted. It starts with no size.
    band_[0] = band_[2] = ValueX(x);
    band_[1] = band_[3] = ValueY(y);
    // Shift keeps the earlier selection, so that the band adds to it.
    if ((event.modifiers & NuSystemEvent::kShift) == 0)
        points.DeselectAll();
    editor.Invalidate();
    return true;
}

bool NuEnvelopeGraph::OnLeftRelease(NuGraphEditor& editor, const NuSystemEvent& event) {
    NuSyncLocker gui(editor.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    bool handled = false;
    if (HasGraphFlag(kDragging)) {
        SetGraphFlag(kDragging, false);
        handled = true;
        // The other modes have already written their changes during the moves; just the band has
        // its result worked out on release.
        if (dragMode_ == 0) {
            {
                NuLocker hold(lock_, -1);
                NuEnvelopePointList& points = envelope_->Points;
                if ((event.modifiers & NuSystemEvent::kShift) == 0)
                    points.DeselectAll();
                // The band may have been drawn in any direction, so its corners are sorted before
                // the test.
                const double x0 = std::min(band_[0], band_[2]);
                const double x1 = std::max(band_[0], band_[2]);
                const double y0 = std::min(band_[1], band_[3]);
                const double y1 = std::max(band_[1], band_[3]);
                for (NuEnvelopePoint* p : points) {
                    // The tiny margin keeps points lying exactly on the band's edge inside in
                    // spite of rounding. Paint uses the same test for its preview, and the two
                    // have to agree.
                    if (x0 <= p->x + kTiny && p->x <= x1 + kTiny && y0 <= p->y + kTiny && p->y <= y1 + kTiny)
                        p->Flags |= NuEnvelopePoint::kSelected;
                }
            }
            editor.Invalidate();
        }
    }
    NotifyIfModified(handled);
    return handled;
}

bool NuEnvelopeGraph::OnRightRelease(NuGraphEditor& editor, const NuSystemEvent& event, int32_t x, int32_t y) {
    // With a modifier held, the release may end an erasing stroke, so it sends the collected
    // change and opens no menu.
    if ((event.modifiers & (NuSystemEvent::kShift | NuSystemEvent::kControl)) != 0) {
        bool handled = false;
        NotifyIfModified(handled);
        return handled;
    }
    OpenPointMenu(editor, x, y);
    return true;
}

void NuEnvelopeGraph::OpenPointMenu(NuGraphEditor& editor, int32_t x, int32_t y) {
    // The targets are collected under the lock, which is given up before the menu runs; otherwise
    // it would be held for as long as the menu stays open.
    std::vector<NuEnvelopePoint*> list;
    bool notOnPoint = true;
    {
        NuLocker hold(lock_, -1);
        NuEnvelopePointList& points = envelope_->Points;
        if (envelope_->DrawingMode != 0) {
            GetSelectedPoints(list);
        } else {
            bool leftSide = false;
            int32_t hit = HitTestPoint(x, y);
            if (hit >= 0) {
                notOnPoint = false;
                // On one of several selected points the menu applies to the selection, and on any
                // other point to that point alone, whatever else is selected.
                if ((points[hit]->Flags & NuEnvelopePoint::kSelected) != 0 && points.CountSelected() > 1)
                    GetSelectedPoints(list);
                else
                    list.push_back(points[hit]);
            } else if ((hit = HitTestCurvature(x, y)) >= 0) {
                list.push_back(points[hit]);
            } else if ((hit = HitTestSmoothing(x, y, leftSide)) >= 0) {
                list.push_back(points[hit]);
            } else if ((hit = HitTestSegment(x, y)) >= 0) {
                // A line stands for both points at its ends; HitTestSegment guarantees that the
                // second one exists.
                list.push_back(points[hit]);
                list.push_back(points[hit + 1]);
            } else {
                // Empty ground means the selection, or all points if none is selected.
                GetSelectedPoints(list);
            }
        }
    }
    NuEnvelopeGraphMenu menu(editor, *this, x, y, list, notOnPoint);
    menu.ExecuteMenu();
}

bool NuEnvelopeGraph::OnDoubleClick(NuGraphEditor& editor, int32_t x, int32_t y) {
    NuSyncLocker gui(editor.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    const NuRect area = editor.GetGraphRect();
    if (x < area.left || x > area.right || y < area.top || y > area.bottom)
        return false;
    // Deleting comes first and fails for a fixed point. The tests below then run for the same
    // position, so a double click on a fixed point that is not locked can reset the smoothing
    // around it.
    if (DeletePointAt(editor, x, y))
        return true;
    bool zeroed = false;
    {
        NuLocker hold(lock_, -1);
        NuEnvelopePointList& points = envelope_->Points;
        bool leftSide = false;
        int32_t hit = HitTestCurvature(x, y);
        if (hit >= 0 && !IsLocked(*points[hit])) {
            points[hit]->cx = 0.0;
            points[hit]->c = 0.0;
            zeroed = true;
        } else if ((hit = HitTestSmoothing(x, y, leftSide)) >= 0 && !IsLocked(*points[hit])) {
            points[hit]->SmoothX1 = 0.0;
            points[hit]->SmoothX2 = 0.0;
            zeroed = true;
        }
        if (!zeroed) {
            points.DeselectAll();
            // The new point can be dragged while the button is still down. This is set before
            // InsertPoint, which fills in dragIndex_ and cancels the drag if the envelope is full.
            dragMode_ = 1;
            SetGraphFlag(kDragging, true);
            lastX_ = x;
            lastY_ = y;
        }
    }
    if (zeroed) {
        editor.Invalidate();
        // Sent directly, since a reset is complete in itself and starts no drag.
        NotifyChange();
        return true;
    }
    InsertPoint(editor, x, y, 0);
    return true;
}

bool NuEnvelopeGraph::OnMouseMove(NuGraphEditor& editor, const NuSystemEvent& event, int32_t x, int32_t y) {
    NuSyncLocker gui(editor.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    const NuControl::Flags& buttons = editor.GetFlags();
    const bool ctrl = (event.modifiers & NuSystemEvent::kControl) != 0;
    const bool shift = (event.modifiers & NuSystemEvent::kShift) != 0;
    // With no drag running, a held button means a stroke: the middle button, or the left one with
    // Ctrl or in drawing mode, draws, and the right one with Ctrl erases. lastX_ gives the stretch
    // covered since the last event.
    if (!HasGraphFlag(kDragging)) {
        if (buttons.middleButtonDown || (buttons.leftButtonDown && (envelope_->DrawingMode != 0 || ctrl)))
            DrawAt(editor, x, y, lastX_);
        else if (ctrl && buttons.rightButtonDown)
            ErasePoints(editor, x, y, lastX_);
    } else {
        switch (dragMode_) {
        case 0:
            band_[2] = ValueX(x);
            band_[3] = ValueY(y);
            editor.Invalidate();
            break;
        case 1:
        case 2: DragPoints(editor, shift, x, y); break;
        case 3: DragCurvature(x, y); break;
        case 4: DragSegment(editor, ctrl, x, y); break;
        case 5:
        case 6: DragSmoothing(x); break;
        default: break;
        }
        // The band changes no point, so it must not mark the envelope as modified.
        if (dragMode_ >= 1 && dragMode_ <= 6) {
            SetModified(true);
            editor.Invalidate();
        }
    }
    // Updated last, because the strokes, the fine drags and the on-curve handles measure from the
    // previous position.
    lastX_ = x;
    lastY_ = y;
    return true;
}

void NuEnvelopeGraph::DragPoints(NuGraphEditor& editor, bool fine, int32_t x, int32_t y) {
    NuLocker hold(lock_, -1);
    NuEnvelope& e = *envelope_;
    NuEnvelopePointList& points = e.Points;
    // Checked on every move, not just at the press: validation may have removed the point, which
    // leaves dragIndex_ at -1, or made the list shorter.
    if (dragIndex_ < 0 || dragIndex_ >= points.GetCount())
        return;
    NuEnvelopePoint* dragged = points[dragIndex_];
    if (IsLocked(*dragged) || IsBothFixed(*dragged))
        return;
    std::vector<NuEnvelopePoint*> moved;
    if (dragMode_ == 1) {
        moved.push_back(dragged);
    } else {
        for (NuEnvelopePoint* p : points) {
            if ((p->Flags & NuEnvelopePoint::kSelected) != 0)
                moved.push_back(p);
        }
    }
    auto shiftAll = [&](double delta, bool horizontal) {
        // A selected point fixed on this axis stays behind while the others move, and a locked one
        // stays on both axes.
        const uint8_t fixed = horizontal ? NuEnvelopePoint::kFixedX : NuEnvelopePoint::kFixedY;
        if (!std::isfinite(delta))
            return;
        for (NuEnvelopePoint* p : moved) {
            if ((p->Flags & (fixed | NuEnvelopePoint::kLocked)) == 0)
                (horizontal ? p->x : p->y) += delta;
        }
    };
    // The change that keeps the dragged point's coordinate within the range.
    auto limited = [](double from, double to, double low, double high) {
        // With a range of 0 to 1, moving from 0.9 to 1.2 is cut to a delta of 0.1. The inner min
        // and max allow for a range whose ends are reversed. Just the dragged point is limited;
        // the others get the same delta, so the selection keeps its shape.
        const double target = std::min(std::max(to, std::min(low, high)), std::max(low, high));
        return target - from;
    };
    // One axis: absolute to the snapped mouse, or fine by the mouse's steps.
    auto drag = [&](bool horizontal) {
        if ((dragged->Flags & (horizontal ? NuEnvelopePoint::kFixedX : NuEnvelopePoint::kFixedY)) != 0)
            return;
        double& own = horizontal ? dragged->x : dragged->y;
        const double low = horizontal ? e.MinX : e.MinY;
        const double high = horizontal ? e.MaxX : e.MaxY;
        if (fine) {
            // A pixel is a ten-thousandth of the range, so 50 pixels in a range of 0 to 1 move the
            // point by 0.005. The vertical difference is reversed, because pixel rows grow
            // downwards.
            const double steps = horizontal ? x - lastX_ : lastY_ - y;
            shiftAll(limited(own, own + steps * 0.0001 * (high - low), low, high), horizontal);
            return;
        }
        const double target = horizontal ? SnappedX(editor, x) : SnappedY(editor, y);
        if (!std::isfinite(target))
            return;
        if (dragMode_ == 1)
            own = target;
        else
            shiftAll(limited(own, target, low, high), horizontal);
    };
    // Each axis checks its own fixed flag, so a point pinned in x still follows the mouse in y.
    drag(true);
    drag(false);
    e.Validate();
    // A point dragged past its neighbour can change its place in the list. Without the new index,
    // the next move would take hold of the neighbour.
    dragIndex_ = IndexOf(dragged);
}

void NuEnvelopeGraph::DragCurvature(int32_t x, int32_t y) {
    NuLocker hold(lock_, -1);
    NuEnvelopePointList& points = envelope_->Points;
    if (dragIndex_ < 0 || dragIndex_ + 1 >= points.GetCount())
        return;
    NuEnvelopePoint& p = *points[dragIndex_];
    const NuEnvelopePoint& q = *points[dragIndex_ + 1];
    const NuEnvelopePoint::PointType* type = NuEnvelopePoint::GetPointType(p.Type);
    if (type == nullptr)
        return;
    const bool usesCX = (type->flags & NuEnvelopePoint::kTypeUsesCX) != 0;
    const bool usesC = (type->flags & NuEnvelopePoint::kTypeUsesC) != 0;
    if ((type->flags & NuEnvelopePoint::kTypeHandleOnCurve) == 0) {
        // A flat or zero-width segment has no handle position to follow.
        if (usesCX && std::fabs(q.x - p.x) >= kTiny) {
            // Solves the handle formula of CurvatureHandle for the tension, so the handle stays
            // under the mouse: between 0 and 1, a mouse at 0.75 gives 2 * 0.75 - 1 = 0.5.
            const double cx = 2.0 * (ValueX(x) - p.x) / (q.x - p.x) - 1.0;
            if (std::isfinite(cx))
                p.cx = cx;
        }
        if (usesC && std::fabs(q.y - p.y) >= kTiny) {
            const double c = 2.0 * (ValueY(y) - p.y) / (q.y - p.y) - 1.0;
            if (std::isfinite(c))
                p.c = c;
        }
    } else {
        // A handle on the curve has no such inverse, so the tension follows the mouse's steps:
        // 0.005 a pixel, or 200 pixels for a change of 1.
        if (usesCX)
            p.cx += (lastX_ - x) * 0.005;
        if (usesC) {
            const double step = (lastY_ - y) * 0.005;
            // Moving up by 10 pixels gives a step of 0.05, which is subtracted on a rising segment
            // and added on a falling or flat one.
            p.c += p.y < q.y ? -step : step;
        }
    }
    // Both tensions have to stay within -1 and 1, where the handle lies between the two points.
    p.cx = ClampSigned(p.cx);
    p.c = ClampSigned(p.c);
}

void NuEnvelopeGraph::DragSegment(NuGraphEditor& editor, bool fine, int32_t x, int32_t y) {
    NuLocker hold(lock_, -1);
    NuEnvelope& e = *envelope_;
    // Validation may have removed a segment point since the press.
    if (IndexOf(segment_[0]) < 0 || IndexOf(segment_[1]) < 0)
        return;
    double dy;
    // The distance from the curve to the snapped mouse position: a value of 0.4 under a mouse at
    // 0.55 lifts both ends by 0.15. The fine mode moves by a ten-thousandth of the range for each
    // pixel instead.
    if (!fine)
        dy = SnappedY(editor, y) - e.GetValue(SnappedX(editor, x));
    else
        dy = (e.MaxY - e.MinY) * (lastY_ - y) * 0.0001;
    if (!std::isfinite(dy))
        return;
    for (NuEnvelopePoint* p : segment_) {
        // An end that is fixed in y or locked stays put, and the line tilts around it.
        if ((p->Flags & (NuEnvelopePoint::kFixedY | NuEnvelopePoint::kLocked)) == 0)
            p->y += dy;
    }
    e.Validate();
}

void NuEnvelopeGraph::DragSmoothing(int32_t x) {
    NuLocker hold(lock_, -1);
    NuEnvelopePointList& points = envelope_->Points;
    if (dragIndex_ < 0 || dragIndex_ >= points.GetCount())
        return;
    NuEnvelopePoint& p = *points[dragIndex_];
    double left = 0.0;
    double right = 0.0;
    points.GetSmoothingSpan(dragIndex_, left, right);
    const double side = dragMode_ == 5 ? left : right;
    // The distance as a fraction of the span: for a point at 0.5 with its left limit at 0.3, a
    // mouse at 0.4 gives -0.1 / -0.2 = 0.5. A side without width divides by zero, and the check
    // below drops the result.
    const double s = (ValueX(x) - p.x) / (side - p.x);
    if (!std::isfinite(s))
        return;
    const double value = Clamp01(s);
    const bool locked = (p.Flags & NuEnvelopePoint::kLockSides) != 0;
    // With kLockSides, dragging one side sets both to the same size.
    if (dragMode_ == 5 || locked)
        p.SmoothX1 = value;
    if (dragMode_ == 6 || locked)
        p.SmoothX2 = value;
}

bool NuEnvelopeGraph::OnWheel(NuGraphEditor& editor, const NuSystemEvent& event, int32_t x, int32_t y) {
    if (envelope_->DrawingMode != 0)
        return false;
    bool leftSide = false;
    const int32_t hit = HitTestSmoothing(x, y, leftSide);
    if (hit < 0)
        return false;
    {
        NuLocker hold(lock_, -1);
        NuEnvelopePointList& points = envelope_->Points;
        std::vector<NuEnvelopePoint*> list;
        // The wheel over a selected point works on the selection, and over any other point on that
        // one alone.
        if ((points[hit]->Flags & NuEnvelopePoint::kSelected) != 0) {
            for (NuEnvelopePoint* p : points) {
                if ((p->Flags & NuEnvelopePoint::kSelected) != 0)
                    list.push_back(p);
            }
        } else {
            list.push_back(points[hit]);
        }
        const int32_t steps = NuMouseParams::GetWheelSteps(event.value);
        // A wheel step changes the size by 0.05, so 20 steps go from nothing to the full span.
        const double w = steps * 0.05;
        for (NuEnvelopePoint* p : list) {
            p->SmoothX1 = Clamp01(p->SmoothX1 + w);
            if ((p->Flags & NuEnvelopePoint::kLockSides) != 0)
                p->SmoothX2 = p->SmoothX1;
            else
                p->SmoothX2 = Clamp01(p->SmoothX2 + w);
        }
    }
    // A wheel step has no release event that could send a collected change, so it is sent here.
    NotifyChange();
    editor.Invalidate();
    return true;
}

bool NuEnvelopeGraph::OnKeyRelease(NuGraphEditor& editor, const NuSystemEvent& event) {
    if (event.key == kKeyDelete) {
        {
            NuLocker hold(lock_, -1);
            // With nothing selected the key is reported as unhandled and no change is sent.
            if (envelope_->Points.CountSelected() < 1)
                return false;
            envelope_->Points.DeleteSelected();
        }
        NotifyChange();
        editor.Invalidate();
        return true;
    }
    if (event.key == kKeyA && (event.modifiers & NuSystemEvent::kControl) != 0) {
        {
            NuLocker hold(lock_, -1);
            // Selecting alters no value of the curve, so the graph repaints without a change
            // event.
            envelope_->Points.SelectAll();
        }
        editor.Invalidate();
        return true;
    }
    return false;
}

// --- Cursor and help

int32_t NuEnvelopeGraph::GetCursor(NuGraphEditor& editor, int32_t x, int32_t y) {
    (void)editor;
    constexpr int32_t kArrow = kStdCursorArrow, kLink = kStdCursorLink, kPen = kStdCursorPen, kMove = kStdCursorMove,
                      kArrowUD = kStdCursorArrowUD, kArrowLR = kStdCursorArrowLR;
    // During a drag the cursor is tied to the mode, not to what lies under the mouse, so it does
    // not flicker when the pointer leaves the handle.
    if (HasGraphFlag(kDragging)) {
        switch (dragMode_) {
        case 1:
        case 2: return kMove;
        case 3: return kLink;
        case 4: return kArrowUD;
        case 5:
        case 6: return kArrowLR;
        default: return kArrow;
        }
    }
    const uint8_t keys = NuGetCurrentKeyState();
    if ((keys & NuSystemEvent::kAlt) != 0)
        return kNoCursor;
    if (envelope_->DrawingMode != 0)
        return kPen;
    NuLocker hold(lock_, -1);
    const NuEnvelopePointList& points = envelope_->Points;
    // The tests and their conditions repeat those of OnLeftPress, so that the cursor shows what a
    // press would start. A change to one has to be made in the other.
    const int32_t point = HitTestPoint(x, y);
    if (point >= 0 && !IsLocked(*points[point]) && !IsBothFixed(*points[point]))
        return kMove;
    const int32_t curvature = HitTestCurvature(x, y);
    if (curvature >= 0 && !IsLocked(*points[curvature]))
        return kLink;
    bool leftSide = false;
    const int32_t smoothing = HitTestSmoothing(x, y, leftSide);
    if (smoothing >= 0 && !IsLocked(*points[smoothing]))
        return kArrowLR;
    const int32_t segment = HitTestSegment(x, y);
    if (segment >= 0 && !IsLocked(*points[segment]) && !IsLocked(*points[segment + 1]))
        return kArrowUD;
    return (keys & NuSystemEvent::kControl) != 0 ? kPen : kArrow;
}

void NuEnvelopeGraph::GetHelpText(NuXMLItem& help) {
    static const char* const kParagraphs[] = {
        "<control>Left mouse button</control> can be used to select points. Drag a point or the selection to move "
        "it, drag a curvature circle to change the tension of its segment, drag a line to move both its edge points "
        "and drag a smoothing controller to change its size. Hold <control>Shift</control> for more accuracy and "
        "<control>Ctrl</control> to draw.",
        "<control>Left mouse button double click</control> can be used to create a new point. Double click on a point "
        "removes it, on a curvature circle sets zero tension and on a smoothing controller zero size.",
        "<control>Right mouse button</control> shows a context menu relevant to object under the cursor or the entire "
        "selection. With <control>Ctrl</control> it removes points above or below.",
        "<control>Middle mouse button</control> drag creates a new point and removes any points above or below. It "
        "works as <control>Ctrl</control> with the left button.",
        "<control>Mouse wheel</control> over a point modifies its smoothing controller. If the point is selected, the "
        "entire selection is modified.",
        "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected points.",
    };
    for (const char* paragraph : kParagraphs) {
        NuXMLItem* item = help.AddSubItem(NuString("controlitem"));
        item->SetText(NuTranslate(NuString(paragraph)));
    }
}

// --- Painting

void NuEnvelopeGraph::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    NuRect area = editor.GetGraphRect();
    const NuRect clip = drawer.GetClipRect();
    area.left = std::max(area.left, clip.left);
    area.top = std::max(area.top, clip.top);
    area.right = std::min(area.right, clip.right);
    area.bottom = std::min(area.bottom, clip.bottom);
    // Nothing visible means no copy, no curve and no drawing; it also ensures that columns below
    // is at least 1.
    if (area.right < area.left || area.bottom < area.top)
        return;
    NuColor base{};
    GetColor(base, &editor, drawer);
    NuColor marker = base;
    marker.alpha = static_cast<uint8_t>(base.alpha * 200 / 256);
    NuColor fillStart = base;
    fillStart.alpha = static_cast<uint8_t>(base.alpha * 100 / 256);
    NuColor fillEnd = fillStart;
    {
        const int32_t brightest = std::max({base.red, base.green, base.blue});
        auto darker = [brightest](uint8_t channel) {
            // Takes 128 off the brightest channel and scales the others to match: with a brightest
            // of 200, channels of 200 and 100 become 72 and 36. Colours up to 128 turn black,
            // which also avoids dividing by zero for black itself.
            return brightest <= 128 ? uint8_t(0) : static_cast<uint8_t>(channel * (brightest - 128) / brightest);
        };
        fillEnd.red = darker(base.red);
        fillEnd.green = darker(base.green);
        fillEnd.blue = darker(base.blue);
    }
    const NuColor selectedColor{0, 255, 0, 255};
    const NuColor lockedColor{0, 0, 255, 255};

    bool changed = false;
    {
        // The lock covers just the comparison and the copy. Everything after draws from
        // paintCopy_, so other threads do not wait for the drawing.
        NuLocker hold(lock_, -1);
        const NuEnvelope& e = *envelope_;
        changed = !SameAsPaintCopy(e);
        if (changed) {
            paintCopy_ = e;
            computerFromCopy_ = false;
        }
    }
    const NuEnvelope& e = paintCopy_;
    const NuEnvelopePointList& points = e.Points;
    // A steady repaint builds nothing (and allocates nothing).
    if (!computerFromCopy_) {
        computer_.Build(e);
        computerFromCopy_ = true;
    }
    const int32_t columns = area.right - area.left + 1;
    // The buffer grows but does not shrink, so repainting at the same or a smaller width allocates
    // nothing.
    if (static_cast<int32_t>(paintValues_.size()) < columns)
        paintValues_.resize(static_cast<size_t>(columns));
    double* values = paintValues_.data();
    computer_.Rewind(ValueX(area.left));
    // Entry i holds the curve's value at pixel column area.left + i. The drawing below depends on
    // this when it indexes with column - area.left.
    computer_.ComputeBlock(values, ValueX(area.left), unitsPerPixelX, columns);

    NuDrawerClipGuard guard(drawer);
    guard.Narrow(area);
    const double lowY = std::min(e.MinY, e.MaxY);
    const double highY = std::max(e.MinY, e.MaxY);
    if (HasGraphFlag(kFillArea) && !points.IsEmpty()) {
        const int32_t fillPixel = PixelY(FillLevel);
        for (int32_t i = 0; i < columns; ++i) {
            // The fill is kept within the envelope's range, while the line drawn later uses the
            // unlimited values.
            const double v = std::min(std::max(values[i], lowY), highY);
            const int32_t py = PixelY(v);
            const int32_t column = area.left + i;
            drawer.FillRectangleGradient(NuRect{column, std::min(py, fillPixel), column, std::max(py, fillPixel)},
                                         fillStart, fillEnd, 0, kNuColorOpAlphablend);
        }
    }
    const bool editable = HasGraphFlag(0x40);
    for (int32_t i = 0; i + 1 < points.GetCount(); ++i) {
        const NuEnvelopePoint& p = *points[i];
        const NuEnvelopePoint& q = *points[i + 1];
        // Cutting the segment to the visible columns keeps the index into values within its
        // bounds. A segment outside the area gives first > last, and its loop does not run.
        const int32_t first = std::max(area.left, RoundHalfUp(PixelXF(p.x)));
        const int32_t last = std::min(area.right, RoundHalfUp(PixelXF(q.x)));
        // Starting and ending at the exact point positions keeps corners sharp when a point falls
        // between two columns. Otherwise the line begins at the first whole column.
        if (editable)
            drawer.MoveToF(NuPointF{PixelXF(p.x), PixelYF(p.y)});
        else if (first <= last)
            drawer.MoveToF(NuPointF{double(first), PixelYF(values[first - area.left])});
        for (int32_t column = first; column <= last; ++column)
            drawer.LineToF(NuPointF{double(column), PixelYF(values[column - area.left])}, marker, kNuColorOpAlphablend);
        if (editable)
            drawer.LineToF(NuPointF{PixelXF(q.x), PixelYF(q.y)}, marker, kNuColorOpAlphablend);
    }
    if (!editable || e.DrawingMode != 0)
        return;

    const bool banding = HasGraphFlag(kDragging) && dragMode_ == 0;
    const double bx0 = std::min(band_[0], band_[2]);
    const double bx1 = std::max(band_[0], band_[2]);
    const double by0 = std::min(band_[1], band_[3]);
    const double by1 = std::max(band_[1], band_[3]);
    if (banding) {
        // Sorted again in pixels, because the larger y value normally lies at the smaller row.
        const NuRect band{std::min(PixelX(bx0), PixelX(bx1)), std::min(PixelY(by0), PixelY(by1)),
                          std::max(PixelX(bx0), PixelX(bx1)), std::max(PixelY(by0), PixelY(by1))};
        NuColor inside = marker;
        inside.alpha = static_cast<uint8_t>(marker.alpha / 4);
        drawer.FillRectangle(band, inside, kNuColorOpAlphablend);
        drawer.Rectangle(band, marker, kNuColorOpAlphablend);
    }
    if (points.GetCount() > 1) {
        for (int32_t i = 0; i < points.GetCount(); ++i) {
            const NuEnvelopePoint& p = *points[i];
            double left = 0.0;
            double right = 0.0;
            points.GetSmoothingSpan(i, left, right);
            const int32_t px = PixelX(p.x);
            const int32_t py = PixelY(p.y);
            // At least 8 pixels to each side, so a controller of size zero remains visible;
            // HitTestSmoothing accepts the same distance.
            const int32_t zoneLeft = std::min(PixelX(p.x + p.SmoothX1 * (left - p.x)), px - 8);
            const int32_t zoneRight = std::max(PixelX(p.x + p.GetRightSmoothing() * (right - p.x)), px + 8);
            drawer.FillRectangle(NuRect{zoneLeft, py - 1, zoneRight, py + 1}, marker, kNuColorOpAlphablend);
            drawer.FillRectangle(NuRect{zoneLeft - 1, py - 5, zoneLeft + 1, py + 5}, marker, kNuColorOpAlphablend);
            drawer.FillRectangle(NuRect{zoneRight - 1, py - 5, zoneRight + 1, py + 5}, marker, kNuColorOpAlphablend);
        }
    }
    for (const NuEnvelopePoint* p : points) {
        // Previews the selection with the test OnLeftRelease uses, without setting any flag before
        // the button is released.
        const bool inBand = banding && bx0 <= p->x + kTiny && p->x <= bx1 + kTiny && by0 <= p->y + kTiny &&
                            p->y <= by1 + kTiny;
        // Selection takes precedence, so a locked point that is selected shows the selection
        // colour.
        const NuColor& color = ((p->Flags & NuEnvelopePoint::kSelected) != 0 || inBand) ? selectedColor
                               : IsLocked(*p)                                          ? lockedColor
                                                                                       : marker;
        drawer.FillCircle(NuPoint{PixelX(p->x), PixelY(p->y)}, 2, color, kNuColorOpAlphablend);
    }
    NuColor handleFill = marker;
    {
        uint8_t hue = 0;
        uint8_t saturation = 0;
        uint8_t value = 0;
        NuRGBToHSV(marker, hue, saturation, value);
        // Inverting the brightness sets the handle's inside apart from its outline: a value of 200
        // becomes 55, with hue and saturation unchanged.
        NuHSVToRGB(handleFill, hue, saturation, static_cast<uint8_t>(255 - value));
    }
    for (int32_t i = 0; i + 1 < points.GetCount(); ++i) {
        double hx = 0.0;
        double hy = 0.0;
        // Uses the points of the copy, which computer_ was built from above; mixing in the live
        // points would put on-curve handles off the drawn line.
        if (!CurvatureHandle(points, i, hx, hy))
            continue;
        const NuPoint centre{PixelX(hx), PixelY(hy)};
        drawer.FillCircle(centre, 3, handleFill, kNuColorOpAlphablend);
        drawer.Circle(centre, 3, marker, kNuColorOpAlphablend);
    }
    if (!HasGraphFlag(kDragging))
        return;
    NuString label;
    // dragIndex_ was found in the live envelope while points is the copy, and it can be -1, so it
    // is checked against this list.
    const NuEnvelopePoint* active =
        dragIndex_ >= 0 && dragIndex_ < points.GetCount() ? points[dragIndex_] : nullptr;
    switch (dragMode_) {
    case 0: {
        NuStringFormat format(NuTranslate(NuString("{0}, {1}\n{2}, {3}")));
        format.AddString(editor.GetXValueText(band_[0]));
        format.AddString(editor.GetYValueText(band_[1]));
        format.AddString(editor.GetXValueText(band_[2]));
        format.AddString(editor.GetYValueText(band_[3]));
        label = format.ToString();
        break;
    }
    case 1:
    case 2:
        if (active != nullptr) {
            // A formatter set by the owner replaces the editor's standard position text.
            if (labelFormatter != nullptr) {
                label = labelFormatter(*this, editor, *active);
            } else {
                double position[2] = {active->x, active->y};
                label = editor.GetPointText(position);
            }
        }
        break;
    case 3:
        if (active != nullptr)
            label = active->GetShapeText();
        break;
    case 4:
        // These pointers lead into the live envelope, not the copy, so both are looked up there
        // before their values are read.
        if (segment_[0] != nullptr && segment_[1] != nullptr && IndexOf(segment_[0]) >= 0 && IndexOf(segment_[1]) >= 0) {
            NuStringFormat format(NuTranslate(NuString("A = {0}\nB = {1}")));
            format.AddString(editor.GetYValueText(segment_[0]->y));
            format.AddString(editor.GetYValueText(segment_[1]->y));
            label = format.ToString();
        }
        break;
    case 5:
    case 6:
        if (active != nullptr)
            label = NuFormatPercents(dragMode_ == 5 ? active->SmoothX1 : active->GetRightSmoothing());
        break;
    default: break;
    }
    // A drag with no text to show leaves the editor's status text as it is.
    if (!label.IsEmpty())
        editor.SetStatusText(label, marker);
}
