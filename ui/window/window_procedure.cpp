#include "ui/window/window_procedure.h"

#include <algorithm>

#include "core/exception.h"
#include "core/message_loop_counter.h"
#include "ui/input/system_event.h"
#include "ui/window/control.h"
#include "ui/window/long_operation.h"
#include "ui/window/message_loops.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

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
constexpr uint32_t kSetFocus = 7;
constexpr uint32_t kKillFocus = 8;
constexpr uint32_t kStyleChanging = 124;
constexpr uint32_t kStyleChanged = 125;
constexpr uint32_t kSysCommand = 274;
constexpr uint32_t kMouseMove = 512;
constexpr uint32_t kLeftDown = 513;
constexpr uint32_t kLeftUp = 514;
constexpr uint32_t kLeftDouble = 515;
constexpr uint32_t kRightDown = 516;
constexpr uint32_t kRightUp = 517;
constexpr uint32_t kRightDouble = 518;
constexpr uint32_t kMiddleDown = 519;
constexpr uint32_t kMiddleUp = 520;
constexpr uint32_t kMiddleDouble = 521;
constexpr uint32_t kWheel = 522;
constexpr uint32_t kSizing = 532;
constexpr uint32_t kCaptureChanged = 533;
constexpr uint32_t kDropFiles = 563;
constexpr uint32_t kMouseLeave = 675;

// Mouse-message key bits of wParam.
constexpr uintptr_t kKeyLeft = 0x1;
constexpr uintptr_t kKeyRight = 0x2;
constexpr uintptr_t kKeyShift = 0x4;
constexpr uintptr_t kKeyControl = 0x8;
constexpr uintptr_t kKeyMiddle = 0x10;

bool ContainsMixer(const NuString& text) {
    static const char16_t kWord[] = u"mixer";
    const int32_t length = text.GetLength();
    for (int32_t i = 0; i + 5 <= length; ++i) {
        int32_t j = 0;
        for (; j < 5; ++j) {
            char16_t c = text.GetChar(i + j);
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != kWord[j])
                break;
        }
        if (j == 5)
            return true;
    }
    return false;
}

NuWindow* ListedWindowOf(NuWindowSystem& system, void* handle) noexcept {
    NuWindows* owner = system.GetOwner();
    if (owner == nullptr || handle == nullptr)
        return nullptr;
    for (int32_t i = 0; i < owner->GetWindowCount(); ++i)
        if (owner->GetWindowAt(i)->GetNativeHandle() == handle)
            return owner->GetWindowAt(i);
    return nullptr;
}

bool ProcessFocus(NuWindow& window, bool gained, NuWindow* other) {
    NuSystemEvent event;
    event.kind = NuSystemEvent::Focus;
    event.focusGained = gained ? 1 : 0;
    event.otherWindow = other;
    return (NuWindow::ProcessEvent(window, event) != 0);
}

int32_t PressKindOf(uint32_t message) noexcept {
    switch (message) {
    case kLeftDouble:
        return NuSystemEvent::LeftDown;
    case kRightDouble:
        return NuSystemEvent::RightDown;
    default:
        return NuSystemEvent::MiddleDown;
    }
}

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

NuWindow* gInputOnlyFor = nullptr;

bool TakesInput(NuWindow& window) noexcept {
    if (gInputOnlyFor == nullptr)
        return true;
    for (NuControl* at = &window; at != nullptr; at = at->GetOwnerWindow())
        if (at == gInputOnlyFor)
            return true;
    return false;
}

NuWindowMessageAnswer HandleKey(NuWindowSystem& system, NuWindow& window, int32_t kind, uintptr_t wParam) {
    NuWindowMessageAnswer answer;
    if ((system.GetInputFlags() & NuWindowSystem::kKeyboardInput) == 0 || !TakesInput(window))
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
        handled = (NuWindow::ProcessEvent(window, event) != 0);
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
            // No window is larger than the system's maximum tracking size;
            // a forged size would ask for a back buffer of gigabytes.
            constexpr uint32_t kMaxTrackSize = 8192;
            const auto packed = static_cast<uint32_t>(static_cast<uintptr_t>(lParam));
            window.GetControl().SetSize(static_cast<int32_t>(std::min(packed & 0xFFFF, kMaxTrackSize)),
                                        static_cast<int32_t>(std::min(packed >> 16, kMaxTrackSize)));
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
            ClampExtent(edges[0], edges[2], control.GetMinimalWidth(), control.GetMaximalWidth(),
                        control.IsResizableX());
            ClampExtent(edges[1], edges[3], control.GetMinimalHeight(), control.GetMaximalHeight(),
                        control.IsResizableY());
        }
        return answer;
    case kStyleChanging:
    case kStyleChanged:
    case kSysCommand:
        answer.useDefault = true;
        return answer;
    case kSetFocus:
        system.Activate(window);
        ProcessFocus(window, true, nullptr);
        return answer;
    case kKillFocus: {
        NuWindow* other = ListedWindowOf(system, reinterpret_cast<void*>(wParam));
        if (window.IsShownFlag() && window.HasNativeWindow() && ContainsMixer(platform.GetTextUnderMouse())) {
            system.Activate(window);
            return answer;
        }
        ProcessFocus(window, false, other);
        return answer;
    }
    case kMouseMove:
        answer.result = NuWndProcMouse(system, wParam, lParam, window, NuSystemEvent::MouseMove, 0, false, false);
        return answer;
    case kLeftDown:
        answer.result = NuWndProcMouse(system, wParam, lParam, window, NuSystemEvent::LeftDown, 0, false, true);
        return answer;
    case kRightDown:
        answer.result = NuWndProcMouse(system, wParam, lParam, window, NuSystemEvent::RightDown, 0, false, true);
        return answer;
    case kMiddleDown:
        answer.result = NuWndProcMouse(system, wParam, lParam, window, NuSystemEvent::MiddleDown, 0, false, true);
        return answer;
    case kLeftUp:
        answer.result = NuWndProcMouse(system, wParam, lParam, window, NuSystemEvent::LeftUp, 0, false, false);
        return answer;
    case kRightUp:
        answer.result = NuWndProcMouse(system, wParam, lParam, window, NuSystemEvent::RightUp, 0, false, false);
        return answer;
    case kMiddleUp:
        answer.result = NuWndProcMouse(system, wParam, lParam, window, NuSystemEvent::MiddleUp, 0, false, false);
        return answer;
    case kLeftDouble:
    case kRightDouble:
    case kMiddleDouble: {
        const int32_t kind = message == kLeftDouble    ? NuSystemEvent::LeftDoubleClick
                             : message == kRightDouble ? NuSystemEvent::RightDoubleClick
                                                       : NuSystemEvent::MiddleDoubleClick;
        answer.result = NuWndProcMouse(system, wParam, lParam, window, kind, 0, false, true);
        if (answer.result == 0)
            answer.result = NuWndProcMouse(system, wParam, lParam, window, PressKindOf(message), 0, true, true);
        return answer;
    }
    case kWheel: {
        const auto delta = static_cast<int16_t>(static_cast<uint16_t>((wParam >> 16) & 0xFFFF));
        answer.result = NuWndProcMouse(system, wParam, lParam, window, NuSystemEvent::MouseWheel, delta, true, false);
        return answer;
    }
    case kCaptureChanged:
        window.GetControl().LoseMouseCapture();
        return answer;
    case kMouseLeave:
        if ((system.GetInputFlags() & NuWindowSystem::kMouseInput) != 0)
            window.GetControl().ReleaseMouseCapture();
        return answer;
    case kDropFiles: {
        NuArray<NuString> names;
        platform.TakeDroppedFiles(wParam, names);
        if (window.DispatchDropFiles(names)) {
            atOnce = true;
            return answer;
        }
        answer.useDefault = true;
        return answer;
    }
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

void NuSetInputOnlyFor(NuWindow* window) noexcept { gInputOnlyFor = window; }

NuWindow* NuGetInputOnlyFor() noexcept { return gInputOnlyFor; }

int32_t NuWndProcMouse(NuWindowSystem& system, uintptr_t wParam, intptr_t lParam, NuWindow& window, int32_t kind,
                       int32_t value, bool fromCursor, bool press) {
    try {
        if ((system.GetInputFlags() & NuWindowSystem::kMouseInput) == 0 || !TakesInput(window))
            return 0;
        const auto packed = static_cast<uint32_t>(static_cast<uintptr_t>(lParam));
        const int32_t x = static_cast<int16_t>(static_cast<uint16_t>(packed & 0xFFFF));
        const int32_t y = static_cast<int16_t>(static_cast<uint16_t>(packed >> 16));
        NuControl& root = window.GetControl();
        // Outside every control only a press counts (it brings the window to
        // the front); a control with an open pop-up keeps the activation.
        if (!fromCursor) {
            NuControl* under = root.FindChildAt(x, y);
            // A control holding the grab still gets its drag and release.
            // So does a window being moved or resized by the mouse.
            if (under == nullptr && !press && root.GetGrabChild() == nullptr && !root.GetFlags().windowDragging)
                return 0;
            if (press)
                system.Activate(window);
        } else if (press) {
            system.Activate(window);
        }
        NuSystemEvent event;
        event.kind = kind;
        event.value = value;
        if (fromCursor) {
            NuPoint mouse;
            system.GetCursorPos(window, mouse);
            event.x = mouse.x;
            event.y = mouse.y;
            system.GetMouseKeyState(event.modifiers);
        } else {
            event.x = x;
            event.y = y;
            uint8_t state = 0;
            system.GetMouseKeyState(state);
            uint8_t modifiers = 0;
            if (wParam & kKeyLeft)
                modifiers |= NuSystemEvent::kLeftButton;
            if (wParam & kKeyMiddle)
                modifiers |= NuSystemEvent::kMiddleButton;
            if (wParam & kKeyRight)
                modifiers |= NuSystemEvent::kRightButton;
            if (wParam & kKeyControl)
                modifiers |= NuSystemEvent::kControl;
            if (wParam & kKeyShift)
                modifiers |= NuSystemEvent::kShift;
            modifiers |= static_cast<uint8_t>(state & NuSystemEvent::kAlt);
            event.modifiers = modifiers;
        }
        if (kind != NuSystemEvent::MouseMove) {
            if (NuWindows* owner = system.GetOwner())
                if (owner->TestMouseBlock(system.GetMilliseconds()))
                    return 1;
        }
        return (NuWindow::ProcessEvent(window, event) != 0) ? 1 : 0;
    } catch (const NuException&) {
        return 0;
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport("WndProcMouse"));
        } catch (...) {
        }
        return 0;
    }
}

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
    const NuLongOperation::Frame frame;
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
