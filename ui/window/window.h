#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/erw_lock.h"
#include "core/string.h"
#include "ui/graphics/geometry.h"
#include "ui/input/system_event.h"

#include "ui/window/control.h"

class NuButton;

// What AddOKCancelButtons made: the row's layout and its buttons (the
// window owns them); cancel stays null without a Cancel button.
struct NuOKCancelButtons {
    NuLayout* layout = nullptr;
    NuButton* ok = nullptr;
    NuButton* cancel = nullptr;
};

// What NuCreateCloseButton made: a bottom row and its "Close" button.
struct NuCloseButton {
    NuLayout* layout = nullptr;
    NuButton* button = nullptr;
};

// A top-level window: a control (it adds no fields of its own) whose tree
// has a GUI lock, a native window while shown, the host window it is
// embedded in, a focus and timers. Window controls derive from NuWindow and
// become windows through NuWindow::Create.
class NuWindow : public NuControl {
public:
    explicit NuWindow(NuControl* parent = nullptr, const NuString& identifier = NuString());
    ~NuWindow() override;
    NuWindow(const NuWindow&) = delete;
    NuWindow& operator=(const NuWindow&) = delete;

    // Makes the root control a top-level window (parent: the owning window,
    // whose style it takes; flags: none defined yet): its GUI lock, its
    // caption, position and size (in the style's units, at least 1 pixel).
    // A plain, empty or background-less control type becomes "window" and
    // no caption a large one. Throws NuException when the control has a
    // parent, is a window already or is no NuWindow. The native window is
    // made when the window opens.
    static NuWindow& Create(NuControl& control, NuWindow* parent, const NuString& caption, uint32_t flags,
                            int32_t x, int32_t y, int32_t width, int32_t height);

    NuControl& GetControl() noexcept { return *this; }
    const NuControl& GetControl() const noexcept { return *this; }
    // The lock of the window's controls: write for changes and layout, read
    // for drawing.
    NuERWLock& GetGUILock() noexcept { return *guiLock_; }

    // Makes the window visible: creates the native window (a child of the
    // parent handle when one is set), lays it out, starts its recorded
    // timers and focuses the first control that can take the focus.
    // Nothing when shown.
    void Open();
    // Writes the window's state file (autosavestate; not after a modal end
    // other than "ok" under stateSaveCondition), hides the owned windows,
    // gives up the mouse capture and removes the native window; the window
    // object and its controls stay.
    void Hide();
    bool HasNativeWindow() const noexcept { return GetNativeHandle() != nullptr; }

    // The full window layout: tab order, the "adaptsize" pass once, the
    // minimal sizes, the stretch directions, then the children's layout.
    // Resizes a native window to the result.
    void LayoutWindow();
    // Centres the window on the primary work area.
    void MoveToScreenCenter();

    // --- The Help caption button: the help hooks' entry points; without
    // one, a click shows the window's help and a right-click does nothing.
    void OnHelpCaptionButton();
    void OnHelpButtonRightClick();
    // The minimal-size pass over a control and its whole subtree.
    static void ComputeMinimalSizes(NuControl& control);
    void ComputeMinimalSizes() { ComputeMinimalSizes(*this); }

    // A bottom row with the standard OK button "okbutton" (the default
    // button) and, with cancel, the standard Cancel button "cancelbutton".
    // Defined with the buttons.
    void AddOKCancelButtons(NuOKCancelButtons& holder, bool withCancel);

    // Routes an event through the control's tree (mouse events to the child
    // under the mouse or holding the grab, keys down the focus path); non-zero
    // when a control handled it.
    static uint32_t ProcessEvent(NuControl& control, const NuSystemEvent& event);
    // Focus moves (the ring built by BuildTabOrder).
    static void SetFocus(NuControl& control);
    static void FocusNext(NuControl& control);
    static void FocusPrevious(NuControl& control);

    // Attaches the window to a host window (null: detaches it). A shown
    // window is moved into the new parent. flags: none defined yet.
    void SetParentHandle(void* parent, int32_t flags);
    void* GetParentHandle() const noexcept;
    // The native window while shown; null otherwise.
    void* GetNativeHandle() const noexcept;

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
    bool IsModalEnded() const noexcept { return GetFlags().modalEnded; }
    void SetModalResult(int32_t result) noexcept {
        modalResult_ = result;
        GetFlags().modalEnded = true;
    }
    void ClearModalResult() noexcept {
        modalResult_ = 0;
        GetFlags().modalEnded = false;
    }
    // Dialogs have a taskbar button; the plug-in editor has none. Read
    // when the native window is made.
    bool HasTaskbarButton() const noexcept { return GetFlags().taskbarButton; }
    void SetTaskbarButton(bool taskbar) noexcept { GetFlags().taskbarButton = taskbar; }

    // Set while a ShowModal or Show of the window system runs for it.
    bool IsShownFlag() const noexcept { return GetFlags().shownFlag; }
    void SetShownFlag(bool shown) noexcept { GetFlags().shownFlag = shown; }

    // Controls waiting for a whole repaint (1026): the message carries no
    // pointer, so only controls still in this tree are repainted.
    void RequestWholeRepaint(NuControl& control);
    // Repaints the waiting controls that are still in the tree; the count.
    int32_t RunWholeRepaints();
    int32_t GetWholeRepaintCount() const noexcept { return wholeRepaints_.GetCount(); }
    // True when the control is this window's root or one of its
    // descendants.
    bool ContainsControl(const NuControl* control) const noexcept;

    // Forgets a control that is being destroyed (focus, timers, grab and
    // mouse-over links).
    void ForgetControl(const NuControl* control) noexcept;
    // Repaint of a rectangle of the window (root coordinates, exclusive).
    void InvalidateWindowRect(const NuRect& rect);
    // The platform destroyed the native window (its host window went).
    void NativeWindowDestroyed() noexcept;

    // --- Showing, ending, closing and the window-system operations.
    using NuControl::StopTimer;
    // The owner is the given control's window (null: none); the window
    // joins its owned windows and takes its style.
    void SetOwnerWindow(NuControl* owner);
    // The next full layout asks the controls for their minimal sizes and
    // the window for its stretch directions again (a new style).
    void ResetMinimalSizes();
    void InheritStyle(NuControl* control);
    // Ends the window: a window not shown as owned closes; one shown by
    // Show keeps the value and closes; one shown by ShowModal ends its loop
    // with the value, which ShowModal returns.
    void EndModal(int32_t value);
    // Closes the owned windows, then hides a visible window, activates its
    // owner and calls OnClose.
    void Close();
    // Cancels the owned windows, then ends the window with "cancel" (2).
    void Cancel();
    // QueryClose, and Cancel when it agrees.
    void RequestClose();
    void Maximize();
    void Restore();
    void ToggleMaximize();
    void Minimize();
    // The first owned window shown as owned, searched breadth first.
    NuWindow* FindShownOwnedWindow();
    NuWindow* GetInnermostOwnedWindow();
    // Takes the native window's rectangle; relayout: also its size.
    void SyncWithNativeRect(bool relayout);

private:
    friend class NuControl;
    void DestroyNative() noexcept;
    void ShowAsOwned(NuControl* owner, bool modeless);
    // The style's shape of the window, as its native region; an empty
    // shape leaves the native window as it is.
    void ApplyWindowShape();
    void ChangeMaximized(bool maximize);
    // Leaves the owner's list of owned windows.
    void LeaveOwner() noexcept;
};

// A bottom row of the window with the standard "Close" button
// "closebutton", the window's default button. Defined with the buttons.
NuCloseButton NuCreateCloseButton(NuWindow& window);

// The question window of QueryClose, installed by the dialogs; true when
// the user agrees. Without one a window asking for confirmation closes.
using NuCloseQuestionHook = bool (*)(NuControl& window, const NuString& question);
void NuSetCloseQuestionHook(NuCloseQuestionHook hook) noexcept;
