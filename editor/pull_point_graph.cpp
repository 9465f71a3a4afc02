/*
 * Draws a list of band points over a graph and lets the mouse drag, widen, toggle and reset them.
 * ProcessEvent passes input to handlers that find a point or its width handle by pixel distance,
 * change the list and queue OnPointChanged. Writes to the list are made under the point lock,
 * while the editor's lock guards the drag state that a press sets up, moves continue and a release
 * ends. Paint draws from a copy of the points and sets radius_ and handleReach_, so hit tests
 * follow the last drawing.
 */
#include "editor/pull_point_graph.h"

#include <algorithm>
#include <cmath>

#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/string_format.h"
#include "editor/equalizer_graphs.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/band_point.h"
#include "equalizer/band_storage.h"
#include "equalizer/filter_type.h"
#include "io/xml_item.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/graphs/graph_editor.h"
#include "ui/lists/list_box.h"
#include "ui/input/system_event.h"

namespace {

// Share of the axis range that a Ctrl-drag moves a point per pixel: 100 pixels cover 5 % of the
// range, whatever part of it is on screen.
constexpr double kRelativeStep = 0.0005;
// The width steps are in raw q, which runs from 0 to 1: at 0.005 a pixel, a drag of 200 pixels
// crosses the whole span, and the wheel does it in 40 steps.
constexpr double kWidthStep = 0.005;
constexpr double kWheelStep = 0.025;
constexpr double kFineStep = 0.0005;
constexpr int32_t kNumberFont = 3;
constexpr uint8_t kNumberAlignment = 25;

// Pixel coordinates; a value no screen holds lands far outside every hit
// box instead of overflowing.
constexpr double kFar = 1e8;
constexpr int32_t kOffScreen = -100000000;

// NaN fails both comparisons and so lands off screen too, where the cast alone would be undefined.
int32_t Truncated(double v) noexcept { return v > -kFar && v < kFar ? static_cast<int32_t>(v) : kOffScreen; }

// Halves go up for negative values as well: 2.5 gives 3 and -2.5 gives -2.
int32_t RoundedHalfUp(double v) noexcept {
    const double f = std::floor(v);
    return Truncated(v - f >= 0.5 ? f + 1.0 : f);
}

// Written so that NaN ends as 0: it fails both comparisons and never reaches a point's q.
double Clamp01(double v) noexcept { return v > 1.0 ? 1.0 : (v >= 0.0 ? v : 0.0); }

}  // namespace

// Keeps the address of the caller's list, which must therefore outlive the graph. The default Q is
// converted to raw form once, with the same qMax that later turns raw values back into text.
template <typename T>
NuPullPointGraph<T>::NuPullPointGraph(NuPullPointList<T>& points, double qMax)
    : points_(&points), qMax_(qMax), defaultQ_(NuRawFromQ(0.7071067811865476, qMax)) {
    SetColorIndex(1);
    SetOwnColor(NuColor{0, 0, 0, 0});
    SetOpacity(1.0f);
}

template <typename T>
NuPullPointGraph<T>::~NuPullPointGraph() = default;

template <typename T>
void NuPullPointGraph<T>::GetRanges(double& minX, double& maxX, double& minY, double& maxY) {
    minX = points_->GetXMin();
    maxX = points_->GetXMax();
    minY = points_->GetYMin();
    maxY = points_->GetYMax();
}

template <typename T>
void NuPullPointGraph<T>::UpdateFromEditor(NuGraphEditor& editor) {
    UpdateTransform(editor);
}

// Null makes Paint draw a numbered circle instead; an override supplies a picture per point.
template <typename T>
NuBitmap* NuPullPointGraph<T>::GetPointImage(int32_t index, NuControl& shownIn) {
    (void)index;
    (void)shownIn;
    return nullptr;
}

// Alpha 0 stands for no colour of its own, and Paint then takes its fallback.
template <typename T>
NuColor NuPullPointGraph<T>::GetPointColor(int32_t index) {
    (void)index;
    return NuColor{0, 0, 0, 0};
}

// --- Hit tests

template <typename T>
void NuPullPointGraph<T>::PixelOf(const T& point, int32_t& x, int32_t& y) const {
    x = Truncated(ValueToPixelX(point.frequency));
    y = Truncated(ValueToPixelY(point.gain));
}

// Tests a square of radius_ around each point. The first enabled point wins at once; a disabled
// one is returned when no enabled point is hit, and among several the last one. With points 2 and
// 5 under the mouse and just 5 enabled, the answer is 5.
template <typename T>
int32_t NuPullPointGraph<T>::HitTestPoint(int32_t x, int32_t y) const {
    int32_t disabled = -1;
    for (int32_t i = 0; i < points_->GetCount(); ++i) {
        const T& p = (*points_)[i];
        int32_t px = 0, py = 0;
        PixelOf(p, px, py);
        if (std::abs(px - x) > radius_ || std::abs(py - y) > radius_)
            continue;
        if (p.enabled != 0)
            return i;
        disabled = i;
    }
    return disabled;
}

template <typename T>
T* NuPullPointGraph<T>::FindPointAt(int32_t x, int32_t y) const {
    const int32_t hit = HitTestPoint(x, y);
    return hit >= 0 ? &(*points_)[hit] : nullptr;
}

// The zone reaches handleReach_ beyond the point on both sides and does not depend on q. It also
// covers the point itself, so callers must try HitTestPoint first. GetCursor passes false for
// rememberSide because it holds the editor's lock for reading and must not write leftSide_.
template <typename T>
int32_t NuPullPointGraph<T>::HitTestWidthHandle(int32_t x, int32_t y, bool rememberSide) {
    for (int32_t i = 0; i < points_->GetCount(); ++i) {
        const T& p = (*points_)[i];
        if (p.enabled == 0 || !FilterType::UsesQ(p.type))
            continue;
        int32_t px = 0, py = 0;
        PixelOf(p, px, py);
        if (std::abs(py - y) > radius_ || std::abs(px - x) > radius_ + handleReach_)
            continue;
        if (rememberSide)
            leftSide_ = x < px;
        return i;
    }
    return -1;
}

// --- Events

template <typename T>
void NuPullPointGraph<T>::NotifyPointChanged(bool changed, int32_t index) {
    if (!changed)
        return;
    // Callers must have left the point lock before they come here.
    NuOnItemParams<int32_t> record;
    record.sender = this;
    record.item = index;
    OnPointChanged.Queue(NuGetEventProcessor(), record);
}

template <typename T>
NuString NuPullPointGraph<T>::GetWidthText(const T& point) const {
    // Reads nothing but q from the point, which lets Paint pass one with no other field filled in.
    NuStringFormat format(NuString("Q\n{0;.2}"));
    format.AddDouble(NuQFromRaw(point.q, qMax_));
    return format.ToString();
}

template <typename T>
bool NuPullPointGraph<T>::Inside(NuGraphEditor& editor, int32_t x, int32_t y) const {
    // Tests the whole editor, not just the plot, so presses in the margins around the axes get
    // through.
    return x >= 0 && y >= 0 && x < editor.GetWidth() && y < editor.GetHeight();
}

template <typename T>
void NuPullPointGraph<T>::SetSelected(int32_t index) {
    // Without a selection variable from the owner, dragging works but no band is marked; -1 in it
    // means none.
    if (selected_ == nullptr)
        return;
    // The owner's filters may read it (the band auditioned while dragged).
    NuLocker hold(GetPointLock(), kNuWaitForever);
    *selected_ = index;
}

template <typename T>
void NuPullPointGraph<T>::BeginPress(int32_t x, int32_t y) {
    // Ends a drag whose release never arrived, then makes this position the origin for relative
    // steps.
    draggingPoint_ = draggingWidth_ = false;
    lastX_ = x;
    lastY_ = y;
}

// Points go before handles because the handle zone includes the point's box; the other way round,
// points that use Q could not be moved. A miss returns false and leaves the press unhandled.
template <typename T>
bool NuPullPointGraph<T>::StartDrag(int32_t x, int32_t y) {
    const int32_t hit = HitTestPoint(x, y);
    if (hit >= 0) {
        draggingPoint_ = true;
        dragged_ = hit;
        SetSelected(hit);
        return true;
    }
    const int32_t handle = HitTestWidthHandle(x, y, true);
    if (handle >= 0) {
        draggingWidth_ = true;
        widthDragged_ = handle;
        SetSelected(handle);
        return true;
    }
    return false;
}

template <typename T>
void NuPullPointGraph<T>::ResetQ(NuGraphEditor& editor, int32_t index) {
    {
        // The lock ends with this block, before the notification below.
        NuLocker hold(GetPointLock(), kNuWaitForever);
        (*points_)[index].q = defaultQ_;
    }
    NotifyPointChanged(true, index);
    editor.Invalidate();
}

template <typename T>
bool NuPullPointGraph<T>::ProcessEvent(NuGraphEditor& editor, const NuSystemEvent& event) {
    const int32_t x = event.x;
    const int32_t y = event.y;
    switch (event.kind) {
    case NuSystemEvent::LeftDown: {
        NuSyncLocker gui(editor.GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (!Inside(editor, x, y))
            return false;
        BeginPress(x, y);
        return StartDrag(x, y);
    }
    case NuSystemEvent::RightDown: {
        NuSyncLocker gui(editor.GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (!Inside(editor, x, y))
            return false;
        // The press just remembers the index; the action waits for the release, which must meet
        // the same index.
        rightPress_ = HitTestPoint(x, y);
        if (rightPress_ < 0)
            rightPress_ = HitTestWidthHandle(x, y, true);
        return rightPress_ >= 0;
    }
    case NuSystemEvent::RightUp: return OnRightRelease(editor, x, y);
    case NuSystemEvent::LeftDoubleClick: return OnDoubleClick(editor, x, y);
    case NuSystemEvent::MouseMove: return OnMove(editor, event);
    case NuSystemEvent::LeftUp: return OnLeftRelease(editor);
    case NuSystemEvent::MouseWheel: return OnWheel(editor, event);
    default: return false;
    }
}

template <typename T>
bool NuPullPointGraph<T>::OnRightRelease(NuGraphEditor& editor, int32_t x, int32_t y) {
    NuSyncLocker gui(editor.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (!Inside(editor, x, y) || rightPress_ < 0)
        return false;
    const int32_t pressed = rightPress_;
    rightPress_ = -1;
    // The index alone is compared, so a press on the handle of point 3 that is released on point 3
    // opens the menu. A release that meets neither does nothing but still counts as handled.
    if (HitTestPoint(x, y) == pressed) {
        NuOnItemParams<int32_t> record;
        record.sender = this;
        record.item = pressed;
        OnPointMenu.Queue(NuGetEventProcessor(), record);
    } else if (HitTestWidthHandle(x, y, false) == pressed) {
        ResetQ(editor, pressed);
    }
    return true;
}

template <typename T>
bool NuPullPointGraph<T>::OnDoubleClick(NuGraphEditor& editor, int32_t x, int32_t y) {
    NuSyncLocker gui(editor.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (!Inside(editor, x, y))
        return false;
    BeginPress(x, y);
    const int32_t hit = HitTestPoint(x, y);
    if (hit >= 0) {
        {
            NuLocker hold(GetPointLock(), kNuWaitForever);
            T& p = (*points_)[hit];
            // The other fields stay as they are, so enabling the point again brings back its place
            // and width.
            p.enabled = p.enabled != 0 ? 0 : 1;
        }
        NotifyPointChanged(true, hit);
        editor.Invalidate();
        return true;
    }
    const int32_t handle = HitTestWidthHandle(x, y, false);
    if (handle >= 0) {
        ResetQ(editor, handle);
        return true;
    }
    // A new band: the nearest disabled point comes to the mouse.
    const double mx = PixelToValueX(x);
    const double my = PixelToValueY(y);
    int32_t nearest = -1;
    double best = 1.7e308;
    for (int32_t i = 0; i < points_->GetCount(); ++i) {
        const T& p = (*points_)[i];
        if (p.enabled != 0)
            continue;
        // Distance is in axis values, not pixels, and stays squared as it is just compared: a
        // point off by 2 and 3 gives 13 and loses to one off by 0 and 3, which gives 9. On a tie
        // the lower index stays.
        const double dx = p.frequency - mx;
        const double dy = p.gain - my;
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // With all points enabled there is none left to take, and the double-click goes unhandled.
    if (nearest < 0)
        return false;
    {
        NuLocker hold(GetPointLock(), kNuWaitForever);
        // Replaces the whole point, so no type or width of the disabled one survives.
        T fresh = NewPoint();
        fresh.frequency = mx;
        fresh.gain = my;
        (*points_)[nearest] = fresh;
        // The margins around the plot lie outside the ranges.
        points_->ClampToRange();
    }
    // Comes after the insertion so that the hit test finds the new point and the same press can
    // drag it on. If clamping moved it away from a press in the margin, it may not be hit and no
    // drag of it starts.
    StartDrag(x, y);
    NotifyPointChanged(true, nearest);
    editor.Invalidate();
    return true;
}

template <typename T>
bool NuPullPointGraph<T>::OnMove(NuGraphEditor& editor, const NuSystemEvent& event) {
    NuSyncLocker gui(editor.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    const int32_t x = event.x;
    const int32_t y = event.y;
    const bool ctrl = (event.modifiers & NuSystemEvent::kControl) != 0;
    // The index is checked again on each move because LoadPoints may have swapped in a shorter
    // list during the drag.
    if (draggingPoint_ && dragged_ >= 0 && dragged_ < points_->GetCount()) {
        bool changed = false;
        {
            NuLocker hold(GetPointLock(), kNuWaitForever);
            T& p = (*points_)[dragged_];
            double nx = 0.0, ny = 0.0;
            if (ctrl) {
                // Ctrl moves relative to the last position: 20 pixels on a range of 10 add 20 *
                // 0.0005 * 10 = 0.1. Pixels grow downwards and values upwards, hence the reversed
                // order for y.
                nx = p.frequency + (x - lastX_) * kRelativeStep * (points_->GetXMax() - points_->GetXMin());
                ny = p.gain + (lastY_ - y) * kRelativeStep * (points_->GetYMax() - points_->GetYMin());
            } else {
                nx = PixelToValueX(x);
                ny = PixelToValueY(y);
            }
            // The held axis takes the point's current value, so pressing the key during a drag
            // freezes it where it is.
            if ((event.modifiers & NuSystemEvent::kShift) != 0)
                nx = p.frequency;
            if ((event.modifiers & NuSystemEvent::kAlt) != 0)
                ny = p.gain;
            const double oldX = p.frequency, oldY = p.gain;
            p.frequency = nx;
            p.gain = ny;
            points_->ClampToRange();
            // Past the range the point stays on its limit: nothing to send.
            changed = p.frequency != oldX || p.gain != oldY;
        }
        // Queued after the lock: the global lock is never taken under it.
        NotifyPointChanged(changed, dragged_);
        editor.Invalidate();
        // Updated without Ctrl as well, so pressing Ctrl during a drag goes on from here with no
        // jump.
        lastX_ = x;
        lastY_ = y;
        return true;
    }
    if (draggingWidth_ && widthDragged_ >= 0 && widthDragged_ < points_->GetCount()) {
        // Moving away from the point raises q on either side. On the right, 10 pixels outwards
        // give d = -10 and q grows by 0.05; on the left the sign is turned to get the same.
        int32_t d = lastX_ - x;
        if (leftSide_)
            d = -d;
        bool changed = false;
        {
            NuLocker hold(GetPointLock(), kNuWaitForever);
            T& p = (*points_)[widthDragged_];
            const double q = Clamp01(p.q - d * (ctrl ? kFineStep : kWidthStep));
            changed = q != p.q;
            p.q = q;
            points_->ClampToRange();
        }
        NotifyPointChanged(changed, widthDragged_);
        editor.Invalidate();
        // The cursor stays where the drag started; where it cannot be put
        // back, the next step is measured from here.
        if (x != lastX_ || y != lastY_) {
            // A move that ends on the origin has d = 0 and does not get here, so putting the
            // cursor back does not repeat itself.
            if (!editor.SetMousePosition(NuPoint{lastX_, lastY_})) {
                lastX_ = x;
                lastY_ = y;
            }
        }
        return true;
    }
    // With no drag the position is still tracked, but false leaves the move unhandled.
    lastX_ = x;
    lastY_ = y;
    return false;
}

template <typename T>
bool NuPullPointGraph<T>::OnLeftRelease(NuGraphEditor& editor) {
    NuSyncLocker gui(editor.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    bool handled = false;
    if (selected_ != nullptr && *selected_ >= 0) {
        // Sent for a plain click too, with nothing moved, and before the selection is cleared
        // since the index comes from it.
        NotifyPointChanged(true, *selected_);
        SetSelected(-1);
        handled = true;
    }
    if (draggingPoint_ || draggingWidth_) {
        editor.Invalidate();
        handled = true;
    }
    draggingPoint_ = draggingWidth_ = false;
    return handled;
}

template <typename T>
bool NuPullPointGraph<T>::OnWheel(NuGraphEditor& editor, const NuSystemEvent& event) {
    const int32_t x = event.x;
    const int32_t y = event.y;
    if (!Inside(editor, x, y))
        return false;
    const int32_t hit = HitTestPoint(x, y);
    // The mouse must be on the point itself, not its handle; a disabled point can be changed too.
    if (hit < 0 || !FilterType::UsesQ((*points_)[hit].type))
        return false;
    const int32_t steps = NuMouseParams::GetWheelSteps(event.value);
    const double s = (event.modifiers & NuSystemEvent::kControl) != 0 ? kFineStep : kWheelStep;
    {
        NuLocker hold(GetPointLock(), kNuWaitForever);
        T& p = (*points_)[hit];
        // Two steps up from 0.5 give 0.55, or 0.501 with Ctrl.
        p.q = Clamp01(p.q + steps * s);
        points_->ClampToRange();
    }
    NotifyPointChanged(true, hit);
    editor.Invalidate();
    return true;
}

template <typename T>
int32_t NuPullPointGraph<T>::GetCursor(NuGraphEditor& editor, int32_t x, int32_t y) {
    NuSyncLocker gui(editor.GetLock(), NuERWLock::kRead, kNuWaitForever);
    // A running drag decides before the hit tests, so the cursor keeps its shape when the mouse
    // leaves the point.
    if (draggingPoint_)
        return kCursorMove;
    if (draggingWidth_)
        return kCursorHollow;
    if (HitTestPoint(x, y) >= 0)
        return kCursorMove;
    if (HitTestWidthHandle(x, y, false) >= 0)
        return kCursorArrowLeftRight;
    return kNoCursor;
}

template <typename T>
void NuPullPointGraph<T>::GetHelpText(NuXMLItem& item) {
    // Describes the modifiers as OnMove and OnWheel apply them; a change there needs one here.
    static const char* const kParagraphs[] = {
        "<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point width</i>. Hold "
        "<control>Ctrl</control> for more accuracy. Hold <control>Shift</control> to keep X coordinate and move just "
        "with Y. Hold <control>Alt</control> to keep Y coordinate and move just with X.",
        "<control>Left mouse button double-click</control> enables or disables the point.",
        ("<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for more "
         "accuracy."),
    };
    for (const char* paragraph : kParagraphs)
        item.AddSubItem(NuString("controlitem"))->SetText(NuTranslate(NuString(paragraph)));
}

// --- Painting

template <typename T>
void NuPullPointGraph<T>::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    if (points_->GetCount() == 0 || !editor.HasPlottingArea())
        return;
    UpdateTransform(editor);
    const NuRect plot = editor.GetGraphRect();
    const NuRect previousClip = drawer.GetClipRect();
    const NuRect clip = NuPlotClip(plot, previousClip);
    // Edges are inclusive, so right < left means empty. Leaving here is fine as the clip is not
    // yet changed; after SetClipRect, each path must reach the restore at the end.
    if (clip.right < clip.left || clip.bottom < clip.top)
        return;

    NuColor base;
    // The inverse of the graph's colour, for contrast: a blue of 30 becomes 225.
    GetColor(base, &editor, drawer);
    NuColor fallback{static_cast<uint8_t>(255 - base.blue), static_cast<uint8_t>(255 - base.green),
                     static_cast<uint8_t>(255 - base.red), std::max<uint8_t>(base.alpha, 1)};
    const int32_t pa = drawer.GetStateColor().alpha;
    // About a fifth of the normal opacity: 255 gives 50.
    const int32_t disabledAlpha = pa * 51 / 256;

    // The audio thread takes this lock around every block: only the copy
    // is made under it, the drawing is not.
    {
        NuLocker hold(GetPointLock(), kNuWaitForever);
        copy_.resize(static_cast<size_t>(points_->GetCount()));
        for (int32_t i = 0; i < points_->GetCount(); ++i) {
            const T& p = (*points_)[i];
            Snapshot& s = copy_[static_cast<size_t>(i)];
            s.x = p.frequency;
            s.y = p.gain;
            s.q = p.q;
            s.type = p.type;
            s.enabled = p.enabled != 0;
        }
    }

    drawer.SetClipRect(clip);
    NuFont* font = drawer.GetStdFont(kNumberFont);
    // The sizes below are those of style scale 1; larger styles grow them,
    // and the hit tests use what was drawn.
    handleReach_ = drawer.ScaleX(kHandleReach);
    const int32_t bar = std::max(drawer.ScaleY(1), 1);
    const int32_t cap = std::max(drawer.ScaleY(3), 1);
    const int32_t capWidth = std::max(drawer.ScaleX(1), 1);
    // Runs backwards so that lower indices are painted on top, in line with HitTestPoint, which
    // prefers the lower of two enabled points.
    for (int32_t i = static_cast<int32_t>(copy_.size()) - 1; i >= 0; --i) {
        const Snapshot& s = copy_[static_cast<size_t>(i)];
        // Drawn for the editor's scale: shown at its own size.
        NuBitmap* image = GetPointImage(i, editor);
        // A bitmap without size counts as none, so the point still appears as a circle.
        if (image != nullptr && (image->GetWidth() <= 0 || image->GetHeight() <= 0))
            image = nullptr;
        const int32_t imageWidth = image != nullptr ? image->GetWidth() : 0;
        const int32_t imageHeight = image != nullptr ? image->GetHeight() : 0;
        const int32_t r = image != nullptr ? imageWidth / 2 : drawer.ScaleX(kFallbackRadius);
        // Point 0 is drawn last, so its radius is the one the hit tests use for all points.
        radius_ = r;
        const int32_t x = RoundedHalfUp(ValueToPixelX(s.x));
        const int32_t y = RoundedHalfUp(ValueToPixelY(s.y));
        NuColor color = GetPointColor(i);
        if (color.alpha == 0)
            color = fallback;
        const int32_t pointAlpha = s.enabled ? pa : disabledAlpha;
        // Adding 1 lets a full colour alpha pass the point's share unchanged: with 255 for both,
        // 255 * 221 / 256 = 220 and 256 * 220 / 256 = 220. A disabled point gets 43.
        color.alpha = static_cast<uint8_t>((int32_t(color.alpha) + 1) * (pointAlpha * 221 / 256) / 256);

        if (s.enabled && FilterType::UsesQ(s.type)) {
            // Distance from the centre to the end cap. At scale 1 with r = 8 it runs from 18 at q
            // = 0 to 58 at q = 1.
            const int32_t w = static_cast<int32_t>(std::lround(s.q * drawer.ScaleX(40) + r + drawer.ScaleX(10)));
            drawer.FillRectangle(NuRect{x + r, y - bar, x + w - 1, y + bar}, color, kNuColorOpAlphablend);
            drawer.FillRectangle(NuRect{x - w + 1, y - bar, x - r, y + bar}, color, kNuColorOpAlphablend);
            drawer.FillRectangle(NuRect{x + w - capWidth, y - cap, x + w + capWidth, y + cap}, color,
                                 kNuColorOpAlphablend);
            drawer.FillRectangle(NuRect{x - w - capWidth, y - cap, x - w + capWidth, y + cap}, color,
                                 kNuColorOpAlphablend);
        }
        if (image != nullptr) {
            const int32_t left = x - imageWidth / 2;
            const int32_t top = y - imageHeight / 2;
            const NuRect target{left, top, left + imageWidth - 1, top + imageHeight - 1};
            drawer.BitBlt(target, image, NuPoint{0, 0}, static_cast<uint8_t>(pointAlpha), kNuColorOpAlphablend);
        } else {
            drawer.FillCircle(NuPoint{x, y}, r, color, kNuColorOpAlphablend);
            const NuColor white{255, 255, 255, static_cast<uint8_t>(pointAlpha)};
            drawer.AlignedTextOut(font, NuRect{x - r, y - r, x + r, y + r}, NuString::FromInteger(i + 1),
                                  kNumberAlignment, white, kNuColorOpAlphablend);
        }
    }

    // The index is checked against the copy, since the list itself may have changed after the lock
    // was left.
    if (draggingPoint_ && dragged_ >= 0 && dragged_ < static_cast<int32_t>(copy_.size())) {
        const double point[2] = {copy_[static_cast<size_t>(dragged_)].x, copy_[static_cast<size_t>(dragged_)].y};
        editor.SetStatusText(drawer, editor.GetPointText(point), NuColor{0, 0, 0, 0});
    } else if (draggingWidth_ && widthDragged_ >= 0 && widthDragged_ < static_cast<int32_t>(copy_.size())) {
        T shown;
        shown.q = copy_[static_cast<size_t>(widthDragged_)].q;
        editor.SetStatusText(drawer, GetWidthText(shown), NuColor{0, 0, 0, 0});
    }
    drawer.SetClipRect(previousClip);
}

// Frequency and gain are left to the caller.
template <typename T>
T NuPullPointGraph<T>::NewPoint() const {
    T point;
    point.enabled = 1;
    point.q = defaultQ_;
    point.type = 0;
    return point;
}

template <typename T>
bool NuPullPointGraph<T>::SavePoints(NuXMLItem& item) {
    // Held for the whole loop so that the saved points belong to one state. Disabled points are
    // written as well, which keeps the indices the same after loading.
    NuLocker hold(GetPointLock(), kNuWaitForever);
    for (int32_t i = 0; i < points_->GetCount(); ++i) {
        NuStoreContext context(true, item.AddSubItem(NuString("point")));
        NuStoreBand((*points_)[i], context, qMax_);
    }
    return true;
}

template <typename T>
void NuPullPointGraph<T>::LoadPoints(NuXMLItem& item) {
    NuPullPointList<T> loaded;
    // The ranges must be set before ClampToRange, which fits the loaded points into them.
    loaded.SetRanges(points_->GetXMin(), points_->GetXMax(), points_->GetYMin(), points_->GetYMax());
    NuXMLItem::Iterator elements(&item, NuString("point"));
    while (NuXMLItem* element = elements.Next()) {
        T& point = loaded.Add();
        // Whatever NuStoreBand does not set keeps these defaults.
        point = NewPoint();
        NuStoreContext context(false, element);
        NuStoreBand(point, context, qMax_);
    }
    loaded.ClampToRange();
    // The new list is complete before the lock is taken, so it covers just the swap. As hold is
    // declared after loaded, it is released first, and the old points are destroyed outside the
    // lock. With no point elements the list becomes empty.
    NuLocker hold(GetPointLock(), kNuWaitForever);
    points_->Swap(loaded);
}

// The member bodies are in this .cpp, so another point type needs its own instantiation here to
// link.
template class NuPullPointGraph<BandPoint>;
