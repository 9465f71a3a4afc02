#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/erw_lock.h"
#include "core/object.h"
#include "core/string.h"
#include "ui/window/geometry.h"
#include "ui/window/system_event.h"

class NuControl;


// The top-level part of a control tree: its GUI lock, its native window
// while shown, the host window it is embedded in, its focus and its
// timers. Made by NuWindow::Create and owned by the root control.
class NuWindow : public NuObject {
public:
    // Makes the root control a top-level window (parent: the owning window,
    // unused so far; flags: none defined yet). Throws NuException when the
    // control has a parent or is a window already. The native window is made
    // when the window opens.
    static NuWindow& Create(NuControl& control, NuWindow* parent, const NuString& caption, uint32_t flags,
                            int32_t x, int32_t y, int32_t width, int32_t height);

    // Destroys the native window, if any.
    ~NuWindow() override;
    NuWindow(const NuWindow&) = delete;
    NuWindow& operator=(const NuWindow&) = delete;

    NuControl& GetControl() const noexcept { return control_; }
    const NuString& GetCaption() const noexcept { return caption_; }
    // The lock of the window's controls: write for changes and layout, read
    // for drawing.
    NuERWLock& GetGUILock() noexcept { return guiLock_; }

    // The effective size of the root control, and its minimal size.
    int32_t GetWidth() const noexcept;
    int32_t GetHeight() const noexcept;
    int32_t GetMinimalWidth() const noexcept;
    int32_t GetMinimalHeight() const noexcept;

    // Makes the window visible: creates the native window (a child of the
    // parent handle when one is set), lays it out, starts its recorded
    // timers and focuses the first tab-stop control. Nothing when shown.
    void Open();
    // Removes the native window and clears the visible state; the window
    // object and its controls stay.
    void Hide();
    bool IsShown() const noexcept { return nativeHandle_ != nullptr; }

    // Minimal sizes bottom-up, then the root's size (the minimal size when
    // no size was set, else the size raised to the minimal size) and the
    // layout of every control. Resizes a native window to the result.
    void LayoutWindow();
    // The bottom-up pass alone.
    void ComputeMinimalSizes();

    // Routes a key (kinds 13, 14) or character (15) event to the focused
    // control and then up through its parents (no focus: the root); true
    // when a control took it.
    bool ProcessEvent(const NuSystemEvent& event);

    // Dropped files: to the first control that takes files, from the one
    // under the mouse up; false when none takes them.
    bool DeliverDroppedFiles(const NuArray<NuString>& names);

    // Attaches the window to a host window (null: detaches it). A shown
    // window is moved into the new parent. flags: none defined yet.
    void SetParentHandle(void* parent, int32_t flags);
    void* GetParentHandle() const noexcept { return parentHandle_; }
    // The native window while shown; null otherwise.
    void* GetNativeHandle() const noexcept { return nativeHandle_; }

    NuControl* GetFocus() const noexcept { return focus_; }
    void SetFocus(NuControl* control) noexcept { focus_ = control; }

    // Timers (see NuWindowSystem::StartTimer): one per control; starting it
    // again replaces the interval. They tick only while the window is shown.
    void StartTimer(NuControl& control, uint32_t milliseconds);
    void StopTimer(NuControl& control);
    // The interval of the control's timer; 0 when it has none.
    uint32_t GetTimerInterval(const NuControl& control) const noexcept;
    // The identifier of the control's timer; 0 when it has none.
    uintptr_t GetTimerId(const NuControl& control) const noexcept;
    // The recorded timers by index (identifier and interval), for window
    // systems that keep their own clock.
    int32_t GetTimerCount() const noexcept { return timers_.GetCount(); }
    uintptr_t GetTimerIdAt(int32_t index) const noexcept { return timers_[index].id; }
    uint32_t GetTimerIntervalAt(int32_t index) const noexcept { return timers_[index].milliseconds; }
    // One tick of the timer with the given identifier (the platform's timer
    // callback); nothing for an unknown identifier.
    void DeliverTimer(uintptr_t timerId);
    // One tick of every timer, as if each had elapsed; nothing while hidden.
    void TickTimers();

    // Modal result of ShowModal: 0 until EndModal; the first end stands.
    int32_t GetModalResult() const noexcept { return modalResult_; }
    bool IsModalEnded() const noexcept { return modalEnded_; }
    void SetModalResult(int32_t result) noexcept {
        modalResult_ = result;
        modalEnded_ = true;
    }
    void ClearModalResult() noexcept {
        modalResult_ = 0;
        modalEnded_ = false;
    }
    // Dialogs have a taskbar button; the plug-in editor has none. Read
    // when the native window is made.
    bool HasTaskbarButton() const noexcept { return taskbar_; }
    void SetTaskbarButton(bool taskbar) noexcept { taskbar_ = taskbar; }

    // Set while a ShowModal or Show of the window system runs for it.
    bool IsShownFlag() const noexcept { return shownFlag_; }
    void SetShownFlag(bool shown) noexcept { shownFlag_ = shown; }

    // Controls waiting for a whole repaint (1026): the message carries no
    // pointer, so only controls still in this tree are repainted.
    void RequestWholeRepaint(NuControl& control);
    // Repaints the waiting controls that are still in the tree; the count.
    int32_t RunWholeRepaints();
    int32_t GetWholeRepaintCount() const noexcept { return wholeRepaints_.GetCount(); }
    // True when the control is this window's root or one of its
    // descendants.
    bool ContainsControl(const NuControl* control) const noexcept;

    // Forgets a control that is being destroyed (focus, timers).
    void ForgetControl(const NuControl* control) noexcept;
    // Repaint of a rectangle of the root (from NuControl::Invalidate).
    void InvalidateRect(const NuRect& rect);
    // The platform destroyed the native window (its host window went).
    void NativeWindowDestroyed() noexcept;

private:
    struct Timer {
        NuControl* control = nullptr;
        uint32_t milliseconds = 0;
        uintptr_t id = 0;
    };

    NuWindow(NuControl& control, const NuString& caption, int32_t x, int32_t y) noexcept;
    void ComputeMinimalSizesOf(NuControl& control);
    static NuControl* FirstTabStop(NuControl& control) noexcept;
    void DestroyNative() noexcept;

    NuControl& control_;
    NuString caption_;
    NuERWLock guiLock_;
    int32_t x_ = 0;
    int32_t y_ = 0;
    void* parentHandle_ = nullptr;
    void* nativeHandle_ = nullptr;
    NuControl* focus_ = nullptr;
    NuArray<Timer> timers_;
    NuArray<NuControl*> wholeRepaints_;
    int32_t modalResult_ = 0;
    bool modalEnded_ = false;
    bool shownFlag_ = false;
    bool taskbar_ = false;
    uintptr_t nextTimerId_ = 1;
};
