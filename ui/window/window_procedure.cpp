#include "ui/window/window_procedure.h"

#include "core/exception.h"
#include "core/message_loop_counter.h"
#include "ui/window/control.h"
#include "ui/window/message_loops.h"
#include "ui/window/system_event.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

constexpr uint32_t kCreate = 1;
constexpr uint32_t kDestroy = 2;
constexpr uint32_t kSize = 5;
constexpr uint32_t kClose = 16;
constexpr uint32_t kEraseBackground = 20;
constexpr uint32_t kHelp = 83;
constexpr uint32_t kHitTest = 132;
constexpr uint32_t kKeyDown = 256;
constexpr uint32_t kKeyUp = 257;
constexpr uint32_t kChar = 258;
constexpr uint32_t kSysKeyDown = 260;
constexpr uint32_t kSysKeyUp = 261;
constexpr uint32_t kSizing = 532;

constexpr int32_t kUnlimited = 0x7FFFFFFF;

const char* KeyContext(int32_t kind) noexcept {
    switch (kind) {
    case NuSystemEvent::KeyDown:
        return "Processing keyboard event NuSystemEvent::KeyDown";
    case NuSystemEvent::KeyUp:
        return "Processing keyboard event NuSystemEvent::KeyUp";
    default:
        return "Processing keyboard event NuSystemEvent::Character";
    }
}

// Keeps one extent of a proposed sizing rectangle (inclusive pixels are
// not involved: the edges are the system's).
void ClampExtent(int32_t low, int32_t& high, int32_t minimal, int32_t maximal, bool resizable) {
    const int32_t smallest = minimal + 1;
    int32_t extent = high - low;
    if (!resizable) {
        extent = smallest;
    } else {
        if (extent < smallest)
            extent = smallest;
        if (maximal != kUnlimited && extent > maximal + 1)
            extent = maximal + 1;
    }
    high = low + extent;
}

NuWindowMessageAnswer HandleKey(NuWindowSystem& system, NuWindow& window, int32_t kind, uintptr_t wParam) {
    NuWindowMessageAnswer answer;
    if ((system.GetInputFlags() & NuWindowSystem::kKeyboardInput) == 0)
        return answer;
    bool handled = false;
    try {
        NuSystemEvent event;
        event.kind = kind;
        const NuPoint mouse = window.GetControl().GetMousePosition();
        event.x = mouse.x;
        event.y = mouse.y;
        system.GetMouseKeyState(event.modifiers);
        if (kind == NuSystemEvent::Character)
            event.character = static_cast<char16_t>(wParam & 0xFFFF);
        else
            event.key = static_cast<int32_t>(wParam);
        handled = window.ProcessEvent(event);
    } catch (const NuException&) {
        handled = true;
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport(KeyContext(kind)));
        } catch (...) {
        }
        handled = true;
    }
    answer.useDefault = !handled;
    return answer;
}

NuWindowMessageAnswer HandleMessage(NuWindowSystem& system, NuWindowMessagePlatform& platform, NuWindow& window,
                                    uint32_t message, uintptr_t wParam, intptr_t lParam, bool& atOnce) {
    NuWindowMessageAnswer answer;
    switch (message) {
    case kCreate:
    case kHelp:
    case kNuMessageRunEvents:
        return answer;
    case kDestroy:
    case kEraseBackground:
    case kHitTest:
        atOnce = true;
        answer.result = 1;
        return answer;
    case kSize:
        if (wParam == 0) {
            const auto packed = static_cast<uint32_t>(static_cast<uintptr_t>(lParam));
            window.GetControl().SetSize(static_cast<int32_t>(packed & 0xFFFF), static_cast<int32_t>(packed >> 16));
        } else if (wParam == 2) {
            NuRect area;
            NuRect own;
            system.GetWindowRect(own, window);
            const NuPoint centre{own.left + (own.right - own.left) / 2, own.top + (own.bottom - own.top) / 2};
            system.GetWorkArea(area, &centre);
            system.SetRect(window, area);
        }
        return answer;
    case kClose:
        if (window.IsShownFlag())
            platform.Post(window, kNuMessageEndModal, 0, reinterpret_cast<intptr_t>(&window));
        else
            window.Hide();
        return answer;
    case kNuMessagePaint:
        platform.Paint(window);
        return answer;
    case kKeyDown:
    case kSysKeyDown:
        return HandleKey(system, window, NuSystemEvent::KeyDown, wParam);
    case kKeyUp:
    case kSysKeyUp:
        return HandleKey(system, window, NuSystemEvent::KeyUp, wParam);
    case kChar:
        return HandleKey(system, window, NuSystemEvent::Character, wParam);
    case kNuMessageTimer:
        // Only a live timer of this window: an id that is not one is ignored.
        if (wParam != 0)
            window.DeliverTimer(wParam);
        return answer;
    case kSizing:
        if (lParam != 0) {
            // The proposed rectangle: four 32-bit edges, as Windows gives it.
            auto* edges = reinterpret_cast<int32_t*>(lParam);
            NuControl& control = window.GetControl();
            ClampExtent(edges[0], edges[2], control.GetMinimalWidth(), kUnlimited, true);
            ClampExtent(edges[1], edges[3], control.GetMinimalHeight(), kUnlimited, true);
        }
        return answer;
    case kNuMessageRepaintControl:
        window.RunWholeRepaints();
        return answer;
    case kNuMessageShowWindow:
        platform.ShowNative(window, true);
        return answer;
    case kNuMessageHideWindow:
        platform.ShowNative(window, false);
        return answer;
    default:
        answer.useDefault = true;
        return answer;
    }
}

}  // namespace

NuWindowMessageAnswer NuHandleWindowMessage(NuWindowSystem& system, NuWindowMessagePlatform& platform,
                                            NuWindow& window, uint32_t message, uintptr_t wParam,
                                            intptr_t lParam) {
    NuWindowMessageAnswer answer;
    try {
        NuMessageLoopCounter checking(system.GetLoopOwner(), true);
    } catch (const NuException&) {
        // Another thread is inside a counted section: no framework code now.
        if (message == kNuMessagePaint)
            platform.InvalidateAgain(window);
        answer.result = 1;
        return answer;
    }
    bool atOnce = false;
    try {
        answer = HandleMessage(system, platform, window, message, wParam, lParam, atOnce);
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport("NuWindowProc (messages)"));
        } catch (...) {
        }
    }
    if (atOnce)
        return answer;
    try {
        if (system.GetLoopCount() < 1)
            NuMessageLoops::ExecuteQueuedEvents();
    } catch (const NuException&) {
        if (message == kNuMessagePaint)
            platform.InvalidateAgain(window);
        answer.result = 1;
    }
    return answer;
}
