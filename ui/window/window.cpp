/*
 * Runs the life of a top-level window: Create turns a detached control into a window, Open makes
 * the native window, LayoutWindow sizes it and its children, and Hide or the destructor takes the
 * native part down. The native window can come and go while the object keeps its position, timers
 * and owner. Events enter ProcessEvent, which passes them down the control tree by mouse position,
 * capture or focus links. Focus, timers, listeners and waiting repaints are plain pointers to
 * controls, so ForgetControl has to clear them before a control goes away.
 */
#include "ui/window/window.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/event_processor.h"
#include "core/exception.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/values/enum_names.h"
#include "ui/window/native_window.h"
#include "ui/window/style.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

NuWindow::NuWindow(NuControl* parent, const NuString& identifier) : NuControl(parent, identifier) {}

NuWindow::~NuWindow() {
    // The tree goes while this object is still a window, so the children's
    // destructors still find their window.
    {
        NuSyncLocker lock(guiLock_, NuERWLock::kWrite, kNuWaitForever);
        // No owned window may keep pointing here, nor the owner at us.
        while (ownedWindows_.GetCount() > 0) {
            // Each owned window is unlinked on both sides before Cancel, so whatever Cancel runs
            // no longer finds this window as its owner. Index 0 is read again each round because
            // the list shrinks.
            auto* owned = static_cast<NuWindow*>(ownedWindows_[0]);
            ownedWindows_.RemoveAt(0);
            owned->ownerWindow_ = nullptr;
            owned->Cancel();
        }
        ownedWindows_.Free();
        LeaveOwner();
        // The loop relies on a child's destructor taking the child out of children_; otherwise it
        // would not end.
        while (children_.GetCount() > 0)
            delete children_[0];
        // Must come before timers_ is freed, because it walks that list to stop the native timers.
        DestroyNative();
        timers_.Free();
        wholeRepaints_.Free();
    }
    // The locker's block has ended, so the lock is released before it is deleted.
    delete guiLock_;
    guiLock_ = nullptr;
}

// Turns an existing control into a window without making a native one; Open does that. It throws
// when the control is not a NuWindow, has a parent, or already has a lock, meaning it is a window
// already.
NuWindow& NuWindow::Create(NuControl& control, NuWindow* parent, const NuString& caption, uint32_t flags,
                           int32_t x, int32_t y, int32_t width, int32_t height) {
    (void)flags;
    auto* window = dynamic_cast<NuWindow*>(&control);
    if (window == nullptr || control.parent_ != nullptr || control.guiLock_ != nullptr)
        throw NuException(NuTranslate(NuString("Only a top-level control can become a window.")), kNuErrorGeneral);
    // A control with a lock and no parent is what ProcessEvent and SetFocus recognise as a window.
    window->guiLock_ = new NuERWLock();
    // The owner's style first: the size below is in its units.
    if (parent != nullptr)
        window->SetOwnerWindow(parent);
    NuSyncLocker lock(window->guiLock_, NuERWLock::kWrite, kNuWaitForever);
    window->caption_ = caption;
    window->x_ = x;
    window->y_ = y;
    window->flags_.tabStop = false;
    window->flags_.shownAsOwned = false;
    // The window listens to itself, so events that nothing took reach its own HandleWindowDrag
    // through the same list as other receivers.
    window->windowListeners_.Append(window);
    window->flags_.dragMovable = true;
    window->flags_.stretchX = true;
    window->flags_.stretchY = true;
    // A window has a window's look and a caption, unless its class chose a
    // look of its own.
    const int32_t type = window->controlType_;
    if (type == kControlTypeEmpty || type == kControlTypeNoBackground || type == kControlTypeControl)
        window->controlType_ = kControlTypeWindow;
    if (window->captionType_ == kCaptionTypeNone)
        window->captionType_ = kCaptionTypeLarge;
    NuStyle* style = window->GetStyle();
    // Only the size is in style units; x and y are stored as given. With a style scaling by 1.5 a
    // width of 301 becomes 451, and a width of 0 is raised to 1.
    window->width_ = std::max(style != nullptr ? style->ScaleX(width) : width, 1);
    window->height_ = std::max(style != nullptr ? style->ScaleY(height) : height, 1);
    return *window;
}

void* NuWindow::GetNativeHandle() const noexcept {
    const NativeRecord* record = GetNativeRecord();
    return record != nullptr ? record->windowHandle : nullptr;
}

void* NuWindow::GetParentHandle() const noexcept {
    const NativeRecord* record = GetNativeRecord();
    return record != nullptr ? record->parentHandle : nullptr;
}

// Does nothing when no native window exists. Timers are stopped but stay in timers_, so the next
// Open starts them again.
void NuWindow::DestroyNative() noexcept {
    NativeRecord* record = GetNativeRecord();
    if (record == nullptr || record->windowHandle == nullptr)
        return;
    void* handle = record->windowHandle;
    // The record is cleared before the native window is destroyed, so code that runs during the
    // destruction finds no handle and cannot destroy it twice.
    record->windowHandle = nullptr;
    flags_.hasNativeWindow = false;
    flags_.windowShown = false;
    if (NuWindows* windows = NuGetWindows())
        windows->RemoveWindow(this);
    for (const Timer& timer : timers_)
        NuNativeWindow::StopTimer(handle, timer.id);
    NuNativeWindow::Destroy(handle);
}

// For a native window that is already gone: only the record, the flags and the registration are
// reset, and the dead handle is not used again. As in DestroyNative, timers_ is kept.
void NuWindow::NativeWindowDestroyed() noexcept {
    if (NativeRecord* record = GetNativeRecord())
        record->windowHandle = nullptr;
    flags_.hasNativeWindow = false;
    flags_.windowShown = false;
    if (NuWindows* windows = NuGetWindows())
        windows->RemoveWindow(this);
}

// Opening an open window does nothing. The native window is created first, then laid out, and
// shown only after that, so it appears with its controls in place.
void NuWindow::Open() {
    if (HasNativeWindow())
        return;
    NativeRecord& record = EnsureNativeRecord();
    const int32_t width = GetEffectiveWidth() > 0 ? GetEffectiveWidth() : 1;
    const int32_t height = GetEffectiveHeight() > 0 ? GetEffectiveHeight() : 1;
    // An embedded window starts at 0,0 of its host; x_ and y_ apply only without a parent handle.
    const bool embedded = record.parentHandle != nullptr;
    record.windowHandle = NuNativeWindow::Create(*this, record.parentHandle, caption_, embedded ? 0 : x_,
                                                 embedded ? 0 : y_, width, height);
    static std::atomic<uint64_t> nativeSerials{0};
    // The counter is shared by all windows and its first value is 1, so a window that is opened
    // again gets a new number even if the system reuses the handle.
    record.nativeSerial = ++nativeSerials;
    flags_.hasNativeWindow = true;
    flags_.hasNativeParent = record.parentHandle != nullptr;
    try {
        if (NuWindows* windows = NuGetWindows())
            windows->AddWindow(this);
        flags_.visible = true;
        LayoutWindow();
        for (const Timer& timer : timers_)
            NuNativeWindow::StartTimer(record.windowHandle, timer.id, timer.milliseconds);
        NuNativeWindow::Show(record.windowHandle, true);
        // A focus kept from before stays. Otherwise the first control in tab order that can take
        // it gets it; LayoutWindow has just built that order, which leads back to the window.
        if (focusedControl_ == nullptr) {
            for (NuControl* c = nextInTabOrder_; c != nullptr && c != this; c = c->nextInTabOrder_) {
                if (c->CanTakeFocus()) {
                    SetFocus(*c);
                    break;
                }
            }
        }
    } catch (...) {
        // A failure after the native window was made takes it down again, so the caller gets the
        // exception with the window closed.
        DestroyNative();
        flags_.visible = false;
        throw;
    }
}

void NuWindow::Hide() {
    NuSyncLocker lock(guiLock_, NuERWLock::kWrite, kNuWaitForever);
    flags_.shownAsOwned = false;
    // Only a window that was on screen has a state worth keeping; a dialog
    // ended otherwise than by "ok" keeps the previous one when it asks so.
    const bool ended = modalResult_ != 0 && modalResult_ != 1;
    // With stateSaveCondition set, results 0 and 1 save the state and a result of 2 does not.
    // Saving comes before DestroyNative, since the test needs the native window.
    if (flags_.autoSaveState && HasNativeWindow() && !(flags_.stateSaveCondition && ended))
        SaveStateFile();
    // The copy keeps the walk valid if hiding an owned window changes ownedWindows_.
    const std::vector<NuControl*> owned(ownedWindows_.begin(), ownedWindows_.end());
    for (NuControl* window : owned)
        static_cast<NuWindow*>(window)->Hide();
    if (HasNativeWindow()) {
        // Capture is released and the hiding announced while the native window still exists.
        ReleaseCaptureChain();
        NotifyHidden();
    }
    DestroyNative();
    flags_.visible = false;
}

// Goes bottom-up, so a parent's minimal pass finds its children's sizes already computed.
void NuWindow::ComputeMinimalSizes(NuControl& control) {
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        ComputeMinimalSizes(*control.GetChild(i));
    control.ComputeSizes(SizePolicy::Minimal);
}

void NuWindow::LayoutWindow() {
    NuSyncLocker lock(guiLock_, NuERWLock::kWrite, kNuWaitForever);
    // Stays false until the minimal sizes are known. If a step before that throws, the window
    // remains marked as not shown.
    flags_.windowShown = false;
    // The state file is read once per window object, before any size pass.
    bool stateReadNow = false;
    if (flags_.autoSaveState && !flags_.stateLoaded) {
        // Set before the file is read, so a failed read or a nested layout does not read it again.
        flags_.stateLoaded = true;
        stateReadNow = true;
        LoadStateFile();
    }
    if (flags_.collapsed) {
        int32_t width = 0;
        int32_t height = 0;
        if (NuStyle* style = GetStyle())
            style->GetCollapsedSize(this, width, height);
        SetCollapsedSize(width, height);
    }
    // Rebuilt on each layout, so FocusNext and FocusPrevious follow the current tree.
    BuildTabOrder();
    // Windows that want their controls adapted to their contents once clear
    // the flag.
    if (!flags_.sizesComputed) {
        for (int32_t i = 0; i < children_.GetCount(); ++i)
            children_[i]->ArrangeTree();
        flags_.sizesComputed = true;
    }
    if (flags_.adaptSize && !flags_.adapted) {
        flags_.adapted = true;
        AdaptSize();
    }
    // A window whose size nobody set takes its minimal size.
    const bool shrink = flags_.shrinkToMinimum;
    // The flag is borrowed for this one pass: if it was false and no size was set, it is true
    // during ComputeMinimalSizes and false again afterwards, also when the pass throws.
    flags_.shrinkToMinimum = shrink || !flags_.windowSizeSet;
    try {
        ComputeMinimalSizes(*this);
    } catch (...) {
        flags_.shrinkToMinimum = shrink;
        throw;
    }
    flags_.shrinkToMinimum = shrink;
    // The directions in which the window may grow come from its contents,
    // once.
    if (flags_.autoDetectMinimalSize && !flags_.minimalSizesComputed) {
        const uint8_t directions = GetStretchDirections();
        flags_.stretchX = (directions & kStretchHorizontal) != 0;
        flags_.stretchY = (directions & kStretchVertical) != 0;
    }
    flags_.minimalSizesComputed = true;
    UpdateWindowOffset();
    flags_.windowShown = HasNativeWindow();
    // A window with a background bitmap does not take its shape from the style.
    if (backgroundBitmap_ == nullptr)
        ApplyWindowShape();
    RelayoutChildren();
    if (void* handle = GetNativeHandle())
        NuNativeWindow::Resize(handle, GetEffectiveWidth(), GetEffectiveHeight());
    // Centred once; never a window placed where its state file put it, and
    // never one embedded in a host's window (the host places it).
    if (flags_.moveToScreenCenter) {
        if (!(stateReadNow && flags_.positionRestored) && !flags_.hasNativeParent)
            MoveToScreenCenter();
        // The request is cleared even when centring was skipped, so a later layout does not move
        // the window.
        flags_.moveToScreenCenter = false;
    }
    NuWindowSystem* system = NuWindowSystem::GetInstalled();
    if (system != nullptr && HasNativeWindow())
        system->OnWindowLayout(*this);
    // Requests made while the layout ran were dropped: the whole window.
    Invalidate();
}

void NuWindow::ApplyWindowShape() {
    NuStyle* style = GetStyle();
    NuWindowSystem* system = NuWindowSystem::GetInstalled();
    if (style == nullptr || system == nullptr || !HasNativeWindow())
        return;
    // A style that leaves the mask empty causes no SetShape call at all.
    NuAlphaMask mask;
    style->FillWindowShape(this, mask);
    if (mask.GetWidth() > 0 && mask.GetHeight() > 0)
        system->SetShape(*this, &mask);
}

void NuWindow::MoveToScreenCenter() {
    // LayoutWindow calls this while holding the lock for writing, so the lock has to let its
    // holder enter again.
    NuSyncLocker lock(guiLock_, NuERWLock::kRead, kNuWaitForever);
    const NuRect area = GetWorkArea(ownerWindow_);
    // A work area from 0 to 1919 and a width of 800 give 959 - 400 = 559. Nothing is clamped: a
    // width of 2000 gives 959 - 1000 = -41, so both sides overhang.
    const NuPoint position{(area.left + area.right) / 2 - GetEffectiveWidth() / 2,
                           (area.top + area.bottom) / 2 - GetEffectiveHeight() / 2};
    x_ = position.x;
    y_ = position.y;
    NuWindowSystem* system = NuWindowSystem::GetInstalled();
    if (system != nullptr && HasNativeWindow())
        system->SetPosition(*this, position);
}

// --- Routing.

uint32_t NuWindow::ProcessEvent(NuControl& ctl, const NuSystemEvent& ev) {
    // Kinds below KeyDown are routed by position, key events along focusLink_, and the rest go
    // straight to the control. Each nested call goes one level deeper and a non-zero result ends
    // the walk. A routed mouse event that a child left is then handled by its parent. An untaken
    // key event gives the ancestors only their final steps, not their own handling.
    NuStyle* style = ctl.GetStyle();
    NuControl* top = ctl.window_;
    uint32_t r = 0;
    auto ownHandling = [&]() {
        ctl.PreProcessEvent(ev);
        uint32_t result = ctl.ProcessEvent(ev) ? 1u : 0u;
        // PostProcessEvent runs even when ProcessEvent took the event, and either one can make the
        // result 1.
        result = ctl.PostProcessEvent(ev, result) != 0 || result != 0 ? 1u : 0u;
        return result;
    };
    bool finalSteps = false;
    if (ev.kind < NuSystemEvent::KeyDown) {
        NuControl* target = ctl.HitTestChildren(ev.x, ev.y);
        const bool canTake = target != nullptr && target->IsEnabled() && target->flags_.focusable;
        // Tracking comes before the previews, so the mouse position is tracked even when a preview
        // ends the event.
        if (ev.kind < NuSystemEvent::MouseEnter)
            ctl.TrackMouse(ev.x, ev.y, target);
        if (style != nullptr)
            if ((r = style->PreviewEvent(&ctl, ev)) != 0)
                return r;
        bool routed = false;
        // When the control's own preview takes a mouse event, children and own handling are
        // skipped but the final steps still run. In the key branch the same answer returns at
        // once.
        if (ctl.PreviewEvent(target, ev) != 0) {
            r = 0;
            finalSteps = true;
        } else if (ctl.captureChild_ != nullptr) {
            if ((r = ProcessEvent(*ctl.captureChild_, ev)) != 0)
                return r;
            finalSteps = true;
        } else {
            if (canTake && target->IsShown() && target->flags_.focusable && !ctl.IsCaptureHolder()) {
                routed = true;
                r = ProcessEvent(*target, ev);
                if (r != 0)
                    return r;
            }
            // A release counts only for a control that holds the press: LeftUp with leftButtonDown
            // false skips the own handling and goes on to the final steps with r at 0.
            const bool releaseNotHeld = (ev.kind == NuSystemEvent::LeftUp && !ctl.flags_.leftButtonDown) ||
                                        (ev.kind == NuSystemEvent::RightUp && !ctl.flags_.rightButtonDown) ||
                                        (ev.kind == NuSystemEvent::MiddleUp && !ctl.flags_.middleButtonDown);
            if (!releaseNotHeld)
                r = ownHandling();
            // Only the deepest control reached sets the cursor; its parents would overwrite it.
            // Event positions are relative to the root: for a control at 30,40 the point 35,50
            // becomes 5,10.
            if (!routed) {
                const NuPoint offset = ctl.GetPositionInRoot();
                ctl.UpdateCursor(ev.x - offset.x, ev.y - offset.y);
            }
            if (r != 0)
                return r;
            finalSteps = true;
        }
    } else if (ev.kind <= NuSystemEvent::Character) {
        if (style != nullptr)
            if ((r = style->PreviewEvent(&ctl, ev)) != 0)
                return r;
        if ((r = ctl.PreviewEvent(ctl.focusLink_, ev)) != 0)
            return r;
        // The link counts only while the window has a focused control, because ForgetControl
        // clears focusedControl_ but not the links of the ancestors.
        if (top != nullptr && top->focusedControl_ != nullptr && ctl.focusLink_ != nullptr)
            r = ProcessEvent(*ctl.focusLink_, ev);
        else
            r = ownHandling();
        if (r != 0)
            return r;
        finalSteps = true;
    } else {
        if (style != nullptr)
            if ((r = style->PreviewEvent(&ctl, ev)) != 0)
                return r;
        r = ownHandling();
        if (r != 0)
            return r;
        finalSteps = true;
    }
    if (!finalSteps)
        return r;
    r = 0;
    // Nested calls finish first, so a shortcut of the focused control wins over the same one on
    // its parents. Key-up fires nothing; it only reports as taken the keys that have a shortcut.
    if (ev.kind == NuSystemEvent::KeyDown) {
        NuOnKeyboardShortcutParams params;
        params.sender = &ctl;
        params.keyCode = static_cast<uint32_t>(ev.key);
        params.modifiers = ev.modifiers;
        params.value1 = ev.x;
        params.value2 = ev.y;
        params.kind = 0;
        r = ctl.keyboardShortcuts.Fire(NuGetEventProcessor(), params) ? 1u : 0u;
    } else if (ev.kind == NuSystemEvent::KeyUp) {
        r = ctl.keyboardShortcuts.HasShortcut(static_cast<uint32_t>(ev.key), ev.modifiers) ? 1u : 0u;
    }
    const bool isWindow = ctl.parent_ == nullptr && ctl.guiLock_ != nullptr;
    if (isWindow && r == 0) {
        // A receiver may add or remove receivers; walk a copy.
        std::vector<NuControl*> receivers(ctl.windowListeners_.begin(), ctl.windowListeners_.end());
        for (NuControl* receiver : receivers)
            if ((r = receiver->HandleWindowDrag(ev)) != 0)
                break;
    }
    // Help goes to the control under the event's position, not the focused one, and leaves r as it
    // is.
    if (isWindow && ctl.flags_.showHelp && ev.kind == NuSystemEvent::KeyDown && ev.key == 112)
        if (NuControl* under = ctl.FindChildAt(ev.x, ev.y))
            under->ShowHelp(false, under);
    // A press that nothing took stops at the control under the mouse, so
    // only a press on the window itself (or on the caption panel) can drag.
    if (r == 0 && !ctl.flags_.independentEnable && top != nullptr && top->flags_.dragOnBackgroundOnly &&
        ev.kind >= NuSystemEvent::LeftDown && ev.kind <= NuSystemEvent::MiddleDown)
        r = 1;
    return r;
}

// --- Focus.

void NuWindow::SetFocus(NuControl& ctl) {
    NuSyncLocker lock(ctl.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (ctl.parent_ == nullptr && ctl.guiLock_ != nullptr)
        ctl.ActivateWindow();
    NuControl* top = ctl.window_;
    if (top == nullptr)
        return;
    NuControl* previous = top->focusedControl_;
    // Focusing the focused control again sends no events, and a control that cannot take focus
    // leaves everything unchanged.
    if (previous == &ctl || !ctl.CanTakeFocus())
        return;
    top->focusedControl_ = &ctl;
    // Builds the path for key events. With an edit inside a panel, the window links to the panel,
    // the panel to the edit, and the edit's own link is null, which ends the path.
    ctl.focusLink_ = nullptr;
    NuControl* child = &ctl;
    for (NuControl* parent = ctl.parent_; parent != nullptr; child = parent, parent = parent->parent_)
        parent->focusLink_ = child;
    // Both events go out after the pointers have moved, so handlers already see the new focus; the
    // loss is reported before the gain.
    if (previous != nullptr) {
        NuSystemEvent lost;
        lost.kind = NuSystemEvent::FocusLost;
        ProcessEvent(*previous, lost);
    }
    NuSystemEvent gained;
    gained.kind = NuSystemEvent::FocusGained;
    ProcessEvent(ctl, gained);
}

void NuWindow::FocusNext(NuControl& ctl) {
    NuSyncLocker lock(ctl.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // Walks until a control can take the focus, the chain ends or the walk is back at the start.
    // In the last two cases the focus stays where it is.
    NuControl* control = ctl.nextInTabOrder_;
    while (control != nullptr && control != &ctl && !control->CanTakeFocus())
        control = control->nextInTabOrder_;
    if (control != nullptr && control != &ctl)
        SetFocus(*control);
}

void NuWindow::FocusPrevious(NuControl& ctl) {
    NuSyncLocker lock(ctl.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    NuControl* control = ctl.previousInTabOrder_;
    while (control != nullptr && control != &ctl && !control->CanTakeFocus())
        control = control->previousInTabOrder_;
    if (control != nullptr && control != &ctl)
        SetFocus(*control);
}

// --- Files, parent, timers.

void NuWindow::SetParentHandle(void* parent, int32_t flags) {
    (void)flags;
    // Also works before Open, which then reads the stored parent and creates the window embedded.
    // An open window is moved to the new parent at once.
    NativeRecord& record = EnsureNativeRecord();
    record.parentHandle = parent;
    flags_.hasNativeParent = parent != nullptr;
    if (record.windowHandle != nullptr)
        NuNativeWindow::SetParent(record.windowHandle, parent);
}

// Each control has at most one timer. Starting it again changes the interval and keeps the
// identifier; an interval of 0 becomes 1. While the window is closed the timer is only recorded,
// and Open starts it.
void NuWindow::StartTimer(NuControl& control, uint32_t milliseconds) {
    if (milliseconds == 0)
        milliseconds = 1;
    void* handle = GetNativeHandle();
    for (Timer& timer : timers_) {
        if (timer.control == &control) {
            timer.milliseconds = milliseconds;
            if (handle != nullptr)
                NuNativeWindow::StartTimer(handle, timer.id, milliseconds);
            return;
        }
    }
    Timer timer;
    timer.control = &control;
    timer.milliseconds = milliseconds;
    // Identifiers count up and are not handed out again after StopTimer, so a late tick of a
    // stopped timer finds no entry in DeliverTimer.
    timer.id = nextTimerId_++;
    timers_.Append(timer);
    if (handle != nullptr)
        NuNativeWindow::StartTimer(handle, timer.id, milliseconds);
}

void NuWindow::StopTimer(NuControl& control) {
    for (int32_t i = 0; i < timers_.GetCount(); ++i) {
        if (timers_[i].control == &control) {
            if (void* handle = GetNativeHandle())
                NuNativeWindow::StopTimer(handle, timers_[i].id);
            timers_.RemoveAt(i);
            return;
        }
    }
}

uint32_t NuWindow::GetTimerInterval(const NuControl& control) const noexcept {
    for (const Timer& timer : timers_)
        if (timer.control == &control)
            return timer.milliseconds;
    // Zero means no timer, which is unambiguous because StartTimer stores at least 1.
    return 0;
}

uintptr_t NuWindow::GetTimerId(const NuControl& control) const noexcept {
    for (const Timer& timer : timers_)
        if (timer.control == &control)
            return timer.id;
    return 0;
}

void NuWindow::DeliverTimer(uintptr_t timerId) {
    for (const Timer& timer : timers_) {
        if (timer.id == timerId) {
            NuControl* control = timer.control;
            // OnTimer may start or stop timers and so change timers_; the method returns right
            // after it and does not touch the list again.
            control->OnTimer();
            return;
        }
    }
}

void NuWindow::TickTimers() {
    if (!HasNativeWindow())
        return;
    // By identifier, since a tick may start or stop timers.
    NuArray<uintptr_t> ids;
    for (const Timer& timer : timers_)
        ids.Append(timer.id);
    // Each timer ticks once, whatever its interval. One stopped by an earlier tick is passed over,
    // and one started during the pass waits for the next.
    for (uintptr_t id : ids)
        DeliverTimer(id);
}

void NuWindow::ForgetControl(const NuControl* control) noexcept {
    if (control == nullptr)
        return;
    // Focus is dropped when the control is the focused one or any ancestor of it. The lists below
    // match only the control itself, so its descendants need calls of their own.
    for (const NuControl* c = focusedControl_; c != nullptr; c = c->GetParent()) {
        if (c == control) {
            focusedControl_ = nullptr;
            break;
        }
    }
    // Runs backwards, since RemoveAt shifts the later entries down and a forward walk would skip
    // one.
    for (int32_t i = wholeRepaints_.GetCount() - 1; i >= 0; --i)
        if (wholeRepaints_[i] == control)
            wholeRepaints_.RemoveAt(i);
    for (int32_t i = windowListeners_.GetCount() - 1; i >= 0; --i)
        if (windowListeners_[i] == control)
            windowListeners_.RemoveAt(i);
    void* handle = GetNativeHandle();
    for (int32_t i = timers_.GetCount() - 1; i >= 0; --i) {
        if (timers_[i].control == control) {
            if (handle != nullptr)
                NuNativeWindow::StopTimer(handle, timers_[i].id);
            timers_.RemoveAt(i);
        }
    }
}

void NuWindow::InvalidateWindowRect(const NuRect& rect) {
    void* handle = GetNativeHandle();
    if (handle == nullptr)
        return;
    // An installed window system takes the request; the direct native call is the fallback.
    if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
        system->Invalidate(*this, rect, true);
    else
        NuNativeWindow::Invalidate(handle, rect);
}

// A control waits at most once, however often it asks before RunWholeRepaints.
void NuWindow::RequestWholeRepaint(NuControl& control) {
    for (NuControl* waiting : wholeRepaints_)
        if (waiting == &control)
            return;
    wholeRepaints_.Append(&control);
}

// True for the window itself and for controls at any depth below it; null gives false.
bool NuWindow::ContainsControl(const NuControl* control) const noexcept {
    for (const NuControl* c = control; c != nullptr; c = c->GetParent())
        if (c == this)
            return true;
    return false;
}

int32_t NuWindow::RunWholeRepaints() {
    std::vector<NuControl*> waiting(wholeRepaints_.begin(), wholeRepaints_.end());
    // Emptied before the walk, so requests made while it runs wait for the next call.
    wholeRepaints_.Free();
    int32_t count = 0;
    for (NuControl* control : waiting) {
        // A control destroyed meanwhile has left the list (ForgetControl).
        if (!ContainsControl(control))
            continue;
        control->Invalidate();
        ++count;
    }
    return count;
}
