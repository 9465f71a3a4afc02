// Window-level operations of controls: ownership, showing with and without
// a modal loop, ending, closing and hiding, maximising and minimising, the
// small window-system queries of any control, and moving and resizing a
// window by the mouse.
#include <algorithm>
#include <vector>

#include "core/erw_lock.h"
#include "ui/input/system_event.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/renderer.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

namespace {

// Null when no window system is installed. Callers here test the result, so controls can still be
// moved, sized and ended without one.
NuWindowSystem* System() noexcept { return NuWindowSystem::GetInstalled(); }

NuCloseQuestionHook gCloseQuestion = nullptr;

// Puts a flag back when the scope ends, also on an exception.
class FlagRestore {
public:
    // saved_ takes the old value in the initialiser list, before the body overwrites the flag. The
    // guard keeps a reference, so the flag's owner must outlive the scope.
    FlagRestore(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~FlagRestore() { flag_ = saved_; }
    FlagRestore(const FlagRestore&) = delete;
    FlagRestore& operator=(const FlagRestore&) = delete;

private:
    bool& flag_;
    bool saved_;
};

// The native capture, taken or released at the top of a capture chain.
void SetNativeCapture(NuControl& top, bool on) {
    // Null when the top of the chain is not a window. Such a tree keeps its capture links but no
    // native capture is touched.
    NuWindow* window = top.GetOwnWindow();
    if (NuWindowSystem* system = System())
        if (window != nullptr)
            system->SetCapture(*window, on);
}

// True when a resize is applied while the mouse moves, false when a frame is drawn instead and the
// size is applied at the end. Without a window system it counts as live, so no frame is drawn.
bool IsLive() {
    NuWindowSystem* system = System();
    return system == nullptr || (system->GetCapabilities() & NuWindowSystem::kLiveResize) != 0;
}

}  // namespace

void NuSetCloseQuestionHook(NuCloseQuestionHook hook) noexcept { gCloseQuestion = hook; }

// --- Queries of any control.

NuRect NuControl::GetWorkArea(NuControl* control) {
    return NuWindowSystem::GetWorkArea(control != nullptr ? control->GetWindow() : nullptr);
}

// The flag is cleared before the window is asked, so a second call returns at the test. A control
// outside a window just loses the flag.
void NuControl::StopTimer() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (!flags_.timerRunning)
        return;
    flags_.timerRunning = false;
    if (NuWindow* window = GetWindow())
        window->StopTimer(*this);
}

NuPoint NuControl::GetScreenCursorPosition() {
    NuPoint point;
    if (NuWindowSystem* system = System())
        system->GetCursorScreenPos(point);
    return point;
}

// The cursor position in the window minus the control's origin in the root: cursor (120, 80) and
// origin (100, 50) give (20, 30). The result is negative when the mouse is left of or above the
// control.
NuPoint NuControl::GetMouseInControl() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuPoint point;
    NuWindow* window = GetWindow();
    if (NuWindowSystem* system = System())
        if (window != nullptr)
            system->GetCursorPos(*window, point);
    const NuPoint origin = GetPositionInRoot();
    return NuPoint{point.x - origin.x, point.y - origin.y};
}

// The cursor is read twice, in screen and in window coordinates; the difference is where the
// window's client area starts on the screen. Screen (500, 400), client (120, 80) and origin (100,
// 50) give (480, 370).
NuPoint NuControl::GetScreenOrigin() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    const NuPoint screen = GetScreenCursorPosition();
    NuPoint client;
    NuWindow* window = GetWindow();
    if (NuWindowSystem* system = System())
        if (window != nullptr)
            system->GetCursorPos(*window, client);
    const NuPoint origin = GetPositionInRoot();
    return NuPoint{screen.x - client.x + origin.x, screen.y - client.y + origin.y};
}

void NuControl::SetMouseOverChild(NuControl* child) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (child == mouseOverChild_)
        return;
    // The child losing the mouse releases its capture while mouseOverChild_ still names it; the
    // link changes afterwards.
    if (NuControl* previous = mouseOverChild_)
        previous->ReleaseMouseCapture();
    mouseOverChild_ = child;
}

// Records the child that leads to the capturing control, then climbs. For a button in a panel in a
// window, the panel ends up pointing to the button and the window to the panel, and the window
// takes the native capture. The mouse-over link is kept equal to the capture link.
void NuControl::SetCaptureChain(NuControl* child) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    captureChild_ = child;
    if (mouseOverChild_ != child)
        SetMouseOverChild(child);
    if (parent_ != nullptr) {
        parent_->SetCaptureChain(this);
        return;
    }
    SetNativeCapture(*this, true);
}

void NuControl::CaptureFromHere() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // A null link ends the chain here: the events belong to this control itself and not to a
    // child. The parents' links are then set by SetCaptureChain.
    captureChild_ = nullptr;
    if (parent_ != nullptr) {
        parent_->SetCaptureChain(this);
        return;
    }
    SetNativeCapture(*this, true);
}

// Clears the links from this control up to the root and then gives up the native capture. Links
// below this control are not touched.
void NuControl::ClearCaptureChain() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    captureChild_ = nullptr;
    if (parent_ != nullptr) {
        parent_->ClearCaptureChain();
        return;
    }
    SetNativeCapture(*this, false);
}

// Unlike ClearCaptureChain, this leaves the control's own link alone and clears from the parent
// upwards. On a root it just drops the native capture.
void NuControl::ReleaseCaptureChain() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (parent_ != nullptr) {
        parent_->ClearCaptureChain();
        return;
    }
    SetNativeCapture(*this, false);
}

bool NuControl::IsCaptureEnd() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    return IsCaptureHolder();
}

bool NuControl::IsNativeWindowVisible() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuWindow* window = GetWindow();
    NuWindowSystem* system = System();
    return window != nullptr && system != nullptr && system->IsWindowVisible(*window);
}

// Any control answers for its window. A window embedded in a native parent can't be dragged,
// whatever its dragMovable flag says.
bool NuControl::CanDragMove() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    const NuControl* top = window_ != nullptr ? window_ : this;
    return top->flags_.dragMovable && !top->flags_.hasNativeParent;
}

// The rectangle is inclusive: left 10 and right 109 mean a width of 100. With a native window the
// request goes to the window system alone, and the control's own position and size are not changed
// here.
void NuControl::SetWindowRect(const NuRect& rect) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuWindow* window = GetWindow();
    if (window == nullptr)
        return;
    NuWindowSystem* system = System();
    if (system != nullptr && window->HasNativeWindow()) {
        system->SetRect(*window, rect);
        return;
    }
    window->MoveTo(rect.left, rect.top);
    window->SetSize(rect.right - rect.left + 1, rect.bottom - rect.top + 1);
}

bool NuControl::IsWindowMaximized() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuWindow* window = GetWindow();
    NuWindowSystem* system = System();
    return window != nullptr && system != nullptr && system->IsMaximized(*window);
}

// Follows the owners that Minimize would minimise along with this window. One embedded window on
// that path forbids it; the walk ends after the first window that is not shown as owned.
bool NuControl::CanMinimize() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    for (NuControl* window = window_; window != nullptr; window = window->ownerWindow_) {
        if (window->flags_.hasNativeParent)
            return false;
        if (!window->flags_.shownAsOwned)
            break;
    }
    return true;
}

// Draws from the window's sizingRect_. As erasing is the same drawing again, the rectangle must
// not change between a draw and its erase.
void NuControl::DrawSizingFrame() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuControl* top = window_;
    if (NuWindowSystem* system = System())
        system->DrawDragFrame(GetWindow(), top->sizingRect_.x, top->sizingRect_.y, top->sizingRect_.width,
                              top->sizingRect_.height);
}

void NuControl::EraseSizingFrame() {
    // The frame inverts the screen: drawing it again takes it away.
    DrawSizingFrame();
}

// Climbs to the window at the base of the owned ones, then descends to the innermost shown owned
// window. Null when the control has no window with a GUI lock, or when nothing is shown as owned.
NuControl* NuControl::GetTopmostChildWindow() noexcept {
    NuControl* top = window_;
    if (top == nullptr || top->guiLock_ == nullptr)
        return nullptr;
    while (!top->flags_.shownAsOwned && top->ownerWindow_ != nullptr)
        top = top->ownerWindow_;
    return static_cast<NuWindow*>(top)->GetInnermostOwnedWindow();
}

// --- Dragging by the mouse.

int32_t NuControl::HitTest(int32_t x, int32_t y) {
    NuControl& top = window_ != nullptr ? *window_ : *this;
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    const Flags& f = top.flags_;
    if (f.collapsed || top.backgroundBitmap_ != nullptr || (!f.stretchX && !f.stretchY) || top.IsWindowMaximized())
        return 0;
    const int32_t w = top.GetEffectiveWidth();
    const int32_t h = top.GetEffectiveHeight();
    const int32_t dx = std::min(x, w - x);
    const int32_t dy = std::min(y, h - y);
    // Near a corner the border is four times as wide, so both edges are easy to hit. With a border
    // of 4 in a 200 x 100 window, (190, 90) is 10 from both edges and gives right and bottom;
    // (190, 50) is near one edge and needs to be within 4, so it gives 0.
    const int32_t wide = 4 * top.resizeBorder_;
    const int32_t grip = dx <= wide && dy <= wide ? wide : top.resizeBorder_;
    int32_t code = 0;
    if (f.stretchX) {
        // The right edge wins over the left in a very narrow window. An embedded window offers no
        // left or top edge, since ApplySizingRect changes its size but not its position.
        if (x > w - grip)
            code |= kBorderRight;
        else if (x < grip && !f.hasNativeParent)
            code |= kBorderLeft;
    }
    if (f.stretchY) {
        if (y > h - grip)
            code |= kBorderBottom;
        else if (y < grip && !f.hasNativeParent)
            code |= kBorderTop;
    }
    // Controls lying on the border take the mouse.
    if (code != 0 && top.HitTestChildren(x, y) != nullptr)
        return 0;
    return code;
}

// Starts a drag on a left press that reaches the window itself; 1 means the press was used.
// Resizing is tried before moving, so the border wins over a draggable background.
uint32_t NuControl::HandleWindowDrag(const NuSystemEvent& event) {
    if (event.kind != NuSystemEvent::LeftDown || window_ != this || guiLock_ == nullptr)
        return 0;
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (!flags_.collapsed && backgroundBitmap_ == nullptr && (flags_.stretchX || flags_.stretchY)) {
        const int32_t code = HitTest(event.x, event.y);
        if (code != 0) {
            // Drops the capture links left by a child before the window captures the mouse for
            // itself.
            ClearCaptureChain();
            MoveWindow(event.x, event.y, code);
            return 1;
        }
    }
    if (CanDragMove()) {
        NuStyle* style = GetStyle();
        // Without dragOnBackgroundOnly any press that gets here moves the window. With it, the
        // style has to report the point as caption, and without a style no move starts.
        if (!flags_.dragOnBackgroundOnly || (style != nullptr && style->HitTestCaption(this, event.x, event.y))) {
            ClearCaptureChain();
            // For a window this starts a move: the arguments are the pressed point, not a
            // destination.
            SetPosition(event.x, event.y);
            return 1;
        }
    }
    return 0;
}

// Starts a resize from the given edges; it moves nothing by itself. TrackWindowDrag follows the
// mouse and EndWindowDrag applies the last size. A maximised window is left alone.
void NuControl::MoveWindow(int32_t x, int32_t y, int32_t edges) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (window_ != this || guiLock_ == nullptr || IsWindowMaximized())
        return;
    NuWindowSystem* system = System();
    NuWindow* window = GetOwnWindow();
    if (system != nullptr && window->HasNativeWindow()) {
        // The user or the system may have moved the native window. ComputeSizingRect works from x_
        // and y_, so they are refreshed first.
        NuRect rect;
        system->GetWindowRect(rect, *window);
        MoveTo(rect.left, rect.top);
    }
    flags_.windowDragging = true;
    sizingEdges_ = static_cast<uint8_t>(edges);
    // Must come after sizingEdges_ is set, which it reads, and before the first frame is drawn
    // from its result.
    ComputeSizingRect(x, y);
    CaptureFromHere();
    if (!IsLive())
        DrawSizingFrame();
}

// Two meanings: for an ordinary control it sets the position, for a window it starts a move by the
// mouse with (x, y) as the pressed point.
void NuControl::SetPosition(int32_t x, int32_t y) {
    if (window_ != this || guiLock_ == nullptr) {
        MoveTo(x, y);
        return;
    }
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (IsWindowMaximized())
        return;
    NuWindowSystem* system = System();
    NuWindow* window = GetOwnWindow();
    if (system != nullptr && window->HasNativeWindow()) {
        NuRect rect;
        system->GetWindowRect(rect, *window);
        MoveTo(rect.left, rect.top);
    }
    flags_.windowDragging = true;
    // During a move sizingRect_ holds the pressed point instead of a rectangle; TrackWindowDrag
    // subtracts it from the mouse position.
    sizingRect_.x = x;
    sizingRect_.y = y;
    flags_.movingByMouse = true;
    CaptureFromHere();
}

// Computes the wanted rectangle from the pointer, one axis at a time. An axis whose edges are not
// dragged keeps its start and its size within the limits; an axis that can't stretch gets its
// minimal size.
void NuControl::ComputeSizingRect(int32_t px, int32_t py) noexcept {
    const auto axis = [](bool low, bool high, bool stretch, int32_t p, int32_t extent, int32_t minimum,
                         int32_t maximum, int32_t pointer, int32_t& start, int32_t& size) {
        start = p;
        size = extent;
        if (low) {
            start = p + pointer;
            size = extent - pointer;
            // Past the minimum the far edge stays where it is.
            if (size < minimum) {
                // Start 100, extent 300, minimum 200 and pointer 150 would give start 250 and size
                // 150. The size becomes 200 and the start 200, so the far edge stays at 400.
                size = minimum;
                start = p + extent - minimum;
            }
        } else if (high) {
            // The near edge does not move, so the pointer's distance from it is the new size.
            size = pointer;
        }
        // Like the system's maximum tracking size: a drag far off the
        // screen never asks for a window (and back buffer) of any size.
        constexpr int32_t kMaxTrackSize = 8192;
        // The minimum is applied last and so wins over a smaller maximum. A size of 9000 with a
        // maximum of 10000 becomes 8192.
        size = stretch ? std::max(minimum, std::min(size, std::min(maximum, kMaxTrackSize))) : minimum;
        // The limits may have changed the size, so the start is derived again from the fixed far
        // edge. Start 100, extent 300 and maximum 500 with the pointer at -400 give size 500 and
        // start -100, with the far edge still at 400.
        if (low)
            start = p + extent - size;
    };
    axis((sizingEdges_ & kBorderLeft) != 0, (sizingEdges_ & kBorderRight) != 0, flags_.stretchX, x_, width_,
         minimalWidth_, maximalWidth_, px, sizingRect_.x, sizingRect_.width);
    axis((sizingEdges_ & kBorderTop) != 0, (sizingEdges_ & kBorderBottom) != 0, flags_.stretchY, y_, height_,
         minimalHeight_, maximalHeight_, py, sizingRect_.y, sizingRect_.height);
}

void NuControl::ApplySizingRect() {
    if (flags_.hasNativeParent) {
        Resize(sizingRect_.width, sizingRect_.height);
        return;
    }
    SetWindowRect(NuRect{sizingRect_.x, sizingRect_.y, sizingRect_.x + sizingRect_.width - 1,
                         sizingRect_.y + sizingRect_.height - 1});
}

// Handles a mouse move during a drag; false when neither a move nor a resize is running.
bool NuControl::TrackWindowDrag(int32_t x, int32_t y) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (flags_.movingByMouse) {
        // Shifts the window by the mouse's distance from the pressed point. Window at (100, 100),
        // pressed at (30, 12), mouse now at (35, 10): the new position is (105, 98).
        const NuPoint to{x_ + x - sizingRect_.x, y_ + y - sizingRect_.y};
        NuWindow* window = GetOwnWindow();
        if (NuWindowSystem* system = System())
            if (window != nullptr)
                system->SetPosition(*window, to);
        // Keeps x_ and y_ in step with the native window, as the next mouse event is added to
        // them.
        MoveTo(to.x, to.y);
        return true;
    }
    if (sizingEdges_ == 0)
        return false;
    if (!IsLive()) {
        // The old frame must go before ComputeSizingRect overwrites the rectangle it was drawn
        // from.
        EraseSizingFrame();
        ComputeSizingRect(x, y);
        DrawSizingFrame();
    } else {
        ComputeSizingRect(x, y);
        ApplySizingRect();
    }
    return true;
}

// Finishes the move or resize; false when none was running. A move was already applied by
// TrackWindowDrag, so just its state and the capture are dropped.
bool NuControl::EndWindowDrag(int32_t x, int32_t y) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (flags_.movingByMouse) {
        flags_.movingByMouse = false;
        flags_.windowDragging = false;
        ReleaseCaptureChain();
        return true;
    }
    if (sizingEdges_ == 0)
        return false;
    if (!IsLive())
        EraseSizingFrame();
    ComputeSizingRect(x, y);
    ApplySizingRect();
    Invalidate();
    if (NuWindowSystem* system = System())
        system->Update(*this);
    // Cleared after the last ComputeSizingRect, which needs the edges to know which side follows
    // the mouse.
    sizingEdges_ = 0;
    flags_.windowDragging = false;
    ReleaseCaptureChain();
    return true;
}

void NuControl::SetSize(int32_t width, int32_t height) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // Compares the size as requested, before the minimum is applied. Asking for 50 at a width and
    // minimum of 80 therefore goes on and lays out again, although the width stays 80.
    if (width == width_ && height == height_)
        return;
    if (flags_.collapsed)
        return;
    NuControl* top = window_ != nullptr ? window_ : this;
    {
        // The window counts as not shown while both sides are written. The inner scope ends before
        // the flag is tested below; otherwise the layout would never run.
        FlagRestore suspended(top->flags_.windowShown, false);
        width_ = std::max(width, minimalWidth_);
        height_ = std::max(height, minimalHeight_);
    }
    // A window keeps a size given to it: its layout no longer shrinks it
    // to the minimum.
    if (top == this)
        flags_.windowSizeSet = true;
    if (top->flags_.windowShown)
        Relayout();
}

// --- Closing.

bool NuControl::QueryClose() {
    // The window's flag decides, whichever control is asked. Without a question hook the answer is
    // yes.
    if (!window_->flags_.confirmClose)
        return true;
    const NuString question("Are you sure you want to close the application?");
    return gCloseQuestion == nullptr || gCloseQuestion(*window_, NuTranslate(question));
}

void NuControl::OnClose() { notify2.Call(this); }

// Opens the window, blocks in the window system's loop until it ends, hides the window and returns
// its modal result; 0 for a control that is no window. Without a window system there is no loop
// and the window is hidden right after opening.
int32_t NuControl::ShowModal(NuControl* owner) {
    NuWindow* window = GetOwnWindow();
    NuWindowSystem* system = System();
    if (window == nullptr)
        return 0;
    window->ShowAsOwned(owner, false);
    if (system != nullptr) {
        // The loop holds no lock: the shown window's events run meanwhile.
        window->SetShownFlag(true);
        try {
            system->RunModalLoop(*window);
        } catch (...) {
            window->SetShownFlag(false);
            throw;
        }
        window->SetShownFlag(false);
    }
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        // The window stops counting as owned before it is hidden, so searches such as
        // FindShownOwnedWindow no longer return it.
        flags_.shownAsOwned = false;
        flags_.openRequested = false;
    }
    window->Hide();
    if (NuControl* ownerWindow = ownerWindow_) {
        ownerWindow->modalResult_ = 0;
        ownerWindow->ActivateWindow();
    }
    return modalResult_;
}

void NuControl::Show(NuControl* owner) {
    if (NuWindow* window = GetOwnWindow())
        window->ShowAsOwned(owner, true);
}

void NuWindow::ShowAsOwned(NuControl* owner, bool modeless) {
    // KeepOwner is a marker value that keeps the present owner. Null is different: it removes the
    // owner.
    if (owner != KeepOwner())
        SetOwnerWindow(owner);
    NuSyncLocker lock(guiLock_, NuERWLock::kWrite, kNuWaitForever);
    flags_.shownAsOwned = true;
    flags_.shownModeless = modeless;
    // A result left from an earlier showing must go before Open, so that an end requested while
    // opening is kept.
    ClearModalResult();
    {
        // Opening and activating move the focus about; with closeOnFocusLoss off meanwhile, that
        // can't end the window being shown.
        FlagRestore noFocusEnd(flags_.closeOnFocusLoss, false);
        Open();
        ActivateWindow();
    }
}

// Any control may be given; its window becomes the owner. The present owner or the window itself
// changes nothing.
void NuWindow::SetOwnerWindow(NuControl* owner) {
    NuSyncLocker lock(guiLock_, NuERWLock::kWrite, kNuWaitForever);
    NuControl* newOwner = owner != nullptr ? owner->window_ : nullptr;
    if (newOwner == ownerWindow_ || newOwner == this)
        return;
    // Leaving the old list first keeps the window in at most one list of owned windows.
    LeaveOwner();
    ownerWindow_ = newOwner;
    if (newOwner == nullptr)
        return;
    newOwner->ownedWindows_.Append(this);
    InheritStyle(newOwner);
    if (NuWindowSystem* system = System())
        if (newOwner->guiLock_ != nullptr)
            system->SetParentWindow(*this, static_cast<NuWindow*>(newOwner), flags_.nativeOwnerFlag);
}

void NuWindow::LeaveOwner() noexcept {
    if (ownerWindow_ == nullptr)
        return;
    NuArray<NuControl*>& owned = ownerWindow_->ownedWindows_;
    for (int32_t i = 0; i < owned.GetCount(); ++i)
        if (owned[i] == this) {
            owned.RemoveAt(i);
            break;
        }
    ownerWindow_ = nullptr;
}

void NuWindow::InheritStyle(NuControl* control) {
    NuSyncLocker lock(guiLock_, NuERWLock::kWrite, kNuWaitForever);
    NuControl* other = control != nullptr ? control->window_ : nullptr;
    if (other == nullptr || other->style_ == style_)
        return;
    // Must run while style_ still names the old style, since the data is released through
    // GetStyle.
    ReleaseStyleData();
    style_ = other->style_;
    if (GetStyle() != nullptr)
        ResetMinimalSizes();
}

void NuControl::SetStyle(NuStyle* style) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (style == GetStyle())
        return;
    ReleaseStyleData();
    style_ = style;
    if (GetStyle() == nullptr)
        return;
    // A window lays itself out again at once; another control is just marked for the next
    // minimal-size pass.
    if (NuWindow* window = GetOwnWindow())
        window->ResetMinimalSizes();
    else
        flags_.minimalSizesComputed = false;
}

void NuControl::ReleaseStyleData() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (flags_.styleDataAttached) {
        // Cleared first, so a repeated call does not release the same data twice. The children are
        // visited even when this control had none.
        flags_.styleDataAttached = false;
        if (NuStyle* style = GetStyle()) {
            if (NuRenderer* renderer = style->GetRenderer(this))
                renderer->ReleaseBackBuffer(*this);
            style->ReleaseControlData(this);
        }
    }
    // By index: a release may take a child of its own (a caption panel)
    // away, never a sibling.
    for (int32_t i = 0; i < children_.GetCount(); ++i)
        children_[i]->ReleaseStyleData();
}

void NuWindow::ResetMinimalSizes() {
    NuSyncLocker lock(guiLock_, NuERWLock::kWrite, kNuWaitForever);
    flags_.minimalSizesComputed = false;
    Relayout();
}

// A window not shown as owned closes and the value is dropped. A modal window is not hidden here:
// its loop is told to end, and ShowModal hides it.
void NuWindow::EndModal(int32_t value) {
    NuSyncLocker lock(guiLock_, NuERWLock::kWrite, kNuWaitForever);
    if (!flags_.shownAsOwned) {
        Close();
        return;
    }
    if (flags_.shownModeless) {
        // Stored before Close, so that OnClose handlers can already read it.
        modalResult_ = value;
        Close();
        return;
    }
    if (NuWindowSystem* system = System())
        system->EndModal(*this, value);
    else
        SetModalResult(value);
}

void NuWindow::Close() {
    NuSyncLocker lock(guiLock_, NuERWLock::kWrite, kNuWaitForever);
    // A copy: closing may change the list.
    const std::vector<NuControl*> owned(ownedWindows_.begin(), ownedWindows_.end());
    // Owned windows close first, so the innermost go before their owners, even when this window
    // itself is not visible.
    for (NuControl* window : owned)
        static_cast<NuWindow*>(window)->Close();
    if (!flags_.visible)
        return;
    Hide();
    flags_.openRequested = false;
    if (ownerWindow_ != nullptr)
        ownerWindow_->ActivateWindow();
    // Comes last: the handler runs with the window hidden and its owner activated. A window that
    // was not visible gets no notification.
    OnClose();
}

void NuWindow::Cancel() {
    NuSyncLocker lock(guiLock_, NuERWLock::kWrite, kNuWaitForever);
    const std::vector<NuControl*> owned(ownedWindows_.begin(), ownedWindows_.end());
    // Owned windows are cancelled, not just closed, so a modal one among them ends its own loop
    // with 2.
    for (NuControl* window : owned)
        static_cast<NuWindow*>(window)->Cancel();
    if (!flags_.shownAsOwned) {
        Close();
        return;
    }
    if (flags_.shownModeless) {
        modalResult_ = 2;
        Close();
        return;
    }
    if (NuWindowSystem* system = System())
        system->EndModal(*this, 2);
    else
        SetModalResult(2);
}

void NuWindow::RequestClose() {
    if (QueryClose())
        Cancel();
}

void NuWindow::Maximize() { ChangeMaximized(true); }

void NuWindow::Restore() { ChangeMaximized(false); }

void NuWindow::ChangeMaximized(bool maximize) {
    NuSyncLocker lock(guiLock_, NuERWLock::kWrite, kNuWaitForever);
    // A window that can stretch in neither direction can't change its size, so it is neither
    // maximised nor restored.
    if (!flags_.stretchX && !flags_.stretchY)
        return;
    if (NuWindowSystem* system = System()) {
        // A drag by the mouse must not go on across the change: the capture goes first, and the
        // edges and the moving flag are cleared below.
        system->SetCapture(*this, false);
        if (maximize)
            system->Maximize(*this);
        else
            system->Restore(*this);
    }
    sizingEdges_ = 0;
    flags_.movingByMouse = false;
}

void NuWindow::ToggleMaximize() {
    bool maximized = false;
    {
        // The read lock is confined to this block, so it is released before Restore or Maximize
        // takes the write lock.
        NuSyncLocker lock(guiLock_, NuERWLock::kRead, kNuWaitForever);
        maximized = IsWindowMaximized();
    }
    if (maximized)
        Restore();
    else
        Maximize();
}

void NuWindow::Minimize() {
    NuSyncLocker lock(guiLock_, NuERWLock::kWrite, kNuWaitForever);
    if (!CanMinimize())
        return;
    NuWindowSystem* system = System();
    // Minimises the window and the owners below it, along the path CanMinimize has checked. A
    // dialog shown over a main window takes the main window with it.
    for (NuControl* window = this; window != nullptr && window->guiLock_ != nullptr; window = window->ownerWindow_) {
        if (system != nullptr) {
            system->SetCapture(*static_cast<NuWindow*>(window), false);
            system->Minimize(*static_cast<NuWindow*>(window));
        }
        if (!window->flags_.shownAsOwned)
            break;
    }
    sizingEdges_ = 0;
    flags_.movingByMouse = false;
}

// Looks at the directly owned windows first, then searches the tree of each in list order. It also
// goes through windows that are not shown as owned themselves.
NuWindow* NuWindow::FindShownOwnedWindow() {
    NuSyncLocker lock(guiLock_, NuERWLock::kRead, kNuWaitForever);
    for (NuControl* window : ownedWindows_)
        if (window->flags_.shownAsOwned && window->IsShown())
            return static_cast<NuWindow*>(window);
    for (NuControl* window : ownedWindows_)
        if (NuWindow* found = static_cast<NuWindow*>(window)->FindShownOwnedWindow())
            return found;
    return nullptr;
}

// Repeats the search from the window just found until nothing more is found: a dialog that has
// opened a message window yields the message window. Null when no owned window is shown.
NuWindow* NuWindow::GetInnermostOwnedWindow() {
    NuSyncLocker lock(guiLock_, NuERWLock::kRead, kNuWaitForever);
    NuWindow* last = nullptr;
    for (NuWindow* found = FindShownOwnedWindow(); found != nullptr && found != last;
         found = found->FindShownOwnedWindow())
        last = found;
    return last;
}

void NuWindow::SyncWithNativeRect(bool relayout) {
    NuSyncLocker lock(guiLock_, NuERWLock::kRead, kNuWaitForever);
    NuWindowSystem* system = System();
    if (system == nullptr || !HasNativeWindow())
        return;
    NuRect rect;
    system->GetWindowRect(rect, *this);
    // The rectangle is inclusive, so right equal to left is still one pixel wide; a smaller right
    // or bottom means there is no usable size.
    if (rect.right < rect.left || rect.bottom < rect.top)
        return;
    MoveTo(rect.left, rect.top);
    if (!relayout)
        return;
    const int32_t w = rect.right - rect.left + 1;
    const int32_t h = rect.bottom - rect.top + 1;
    // A collapsed window has a size of its own, so the native size goes there and the normal size
    // is kept.
    if (flags_.collapsed) {
        if (collapsedWidth_ == w && collapsedHeight_ == h)
            return;
        SetCollapsedSize(w, h);
    } else {
        // The control never goes below its minimum, even when the native window is smaller.
        Resize(std::max(w, minimalWidth_), std::max(h, minimalHeight_));
    }
    Relayout();
}
