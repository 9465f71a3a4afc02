#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/string.h"

class NuWindow;
class NuWindowSystem;

// The portable part of the framework's window procedure: one message, in
// Win32 numbers, for a framework window. The Win32 procedure and the
// headless dispatcher call it; the platform's default procedure runs when
// the answer asks for it.
struct NuWindowMessageAnswer {
    intptr_t result = 0;
    bool useDefault = false;
};

// Platform pieces the procedure needs besides the window system.
class NuWindowMessagePlatform {
public:
    // Paints the window's invalid part; false when the system reports no
    // update rectangle.
    virtual bool Paint(NuWindow& window) = 0;
    // Invalidates the whole native window again (no erase), for a paint that
    // could not run now.
    virtual void InvalidateAgain(NuWindow& window) = 0;
    // Shows or hides the native window (1027, 1028).
    virtual void ShowNative(NuWindow& window, bool show) = 0;
    // Posts a message to the window's native window.
    virtual void Post(NuWindow& window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // The dropped file names of a drop (wParam of WM_DROPFILES), at most
    // 1024 units each, stopping at the first that cannot be read; the drop
    // is released.
    virtual void TakeDroppedFiles(uintptr_t drop, NuArray<NuString>& names) = 0;
    // The text of the native window under the mouse (at most 256 units).
    virtual NuString GetTextUnderMouse() = 0;

protected:
    ~NuWindowMessagePlatform() = default;
};

// While a window is set here, mouse and key input reaches only that window
// and the windows it owns (a long operation's progress window and its
// question); the others drop it. Null lets input reach every window.
void NuSetInputOnlyFor(NuWindow* window) noexcept;
NuWindow* NuGetInputOnlyFor() noexcept;

// Builds and routes one mouse event; the result becomes the message's.
int32_t NuWndProcMouse(NuWindowSystem& system, uintptr_t wParam, intptr_t lParam, NuWindow& window, int32_t kind,
                       int32_t value, bool fromCursor, bool press);

NuWindowMessageAnswer NuHandleWindowMessage(NuWindowSystem& system, NuWindowMessagePlatform& platform,
                                            NuWindow& window, uint32_t message, uintptr_t wParam,
                                            intptr_t lParam);
