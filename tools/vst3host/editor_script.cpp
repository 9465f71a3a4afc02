#include "editor_script.h"

#include <cstdio>

// Posting the steps; reading them is editor_script_read.cpp.

#if defined(_WIN32)

#include <windows.h>

#include "host_platform.h"

namespace {

// What a real mouse does: the pointer moves, then the window under it (or
// the one holding the capture) gets the message in its client coordinates.
class Poster {
public:
    explicit Poster(HWND editor) : editor_(editor) {}

    // While the button is held the pointer stays at the press: the display
    // answers a pointer move with a move message of its own, which arrives
    // late and would pull a drag back to the place before.
    void Send(UINT message, WPARAM keys, int x, int y) {
        POINT screen{x, y};
        ClientToScreen(editor_, &screen);
        if (!held_)
            MovePointer(screen);
        held_ = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || (held_ && message != WM_LBUTTONUP);
        HWND target = GetCapture();
        if (target == nullptr || (target != editor_ && !IsChild(editor_, target)))
            target = WindowUnder(screen);
        POINT client = screen;
        ScreenToClient(target, &client);
        PostMessageW(target, message, keys, MAKELPARAM(client.x, client.y));
        Run(15);
    }
    void Wheel(int x, int y, int notches) {
        POINT screen{x, y};
        ClientToScreen(editor_, &screen);
        MovePointer(screen);
        // The wheel message carries screen coordinates.
        PostMessageW(WindowUnder(screen), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<short>(notches * WHEEL_DELTA)),
                     MAKELPARAM(screen.x, screen.y));
        Run(15);
    }
    void Run(int milliseconds) {
        std::vector<EditorPaint> paints;
        RunEditorMessages(GetParent(editor_), milliseconds, paints);
    }

private:
    // Code that asks where the pointer is finds it where the message says;
    // the display's own move message is let in before the posted one.
    void MovePointer(POINT screen) {
        POINT now{};
        if (GetCursorPos(&now) && now.x == screen.x && now.y == screen.y)
            return;
        SetCursorPos(screen.x, screen.y);
        Run(30);
    }

    HWND WindowUnder(POINT screen) const {
        HWND window = editor_;
        for (;;) {
            POINT client = screen;
            ScreenToClient(window, &client);
            HWND child = ChildWindowFromPointEx(window, client, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
            if (child == nullptr || child == window)
                return window;
            window = child;
        }
    }

    HWND editor_;
    bool held_ = false;
};

}  // namespace

bool CanPostEditorScript() { return true; }

bool PlayEditorScript(void* parent, const std::vector<EditorScriptStep>& steps) {
    HWND editor = GetWindow(static_cast<HWND>(parent), GW_CHILD);
    if (editor == nullptr) {
        std::printf("FAIL: the host window holds no editor window to post to\n");
        return false;
    }
    Poster poster(editor);
    for (const EditorScriptStep& s : steps) {
        switch (s.kind) {
        case EditorScriptStep::kClick:
        case EditorScriptStep::kDoubleClick:
            poster.Send(WM_MOUSEMOVE, 0, s.x0, s.y0);
            poster.Send(WM_LBUTTONDOWN, MK_LBUTTON, s.x0, s.y0);
            poster.Send(WM_LBUTTONUP, 0, s.x0, s.y0);
            if (s.kind == EditorScriptStep::kDoubleClick) {
                // As Windows delivers it: the second press comes as the double-click.
                poster.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, s.x0, s.y0);
                poster.Send(WM_LBUTTONUP, 0, s.x0, s.y0);
            }
            break;
        case EditorScriptStep::kDrag:
            poster.Send(WM_MOUSEMOVE, 0, s.x0, s.y0);
            poster.Send(WM_LBUTTONDOWN, MK_LBUTTON, s.x0, s.y0);
            for (int i = 1; i <= s.amount; ++i)
                poster.Send(WM_MOUSEMOVE, MK_LBUTTON, s.x0 + (s.x1 - s.x0) * i / s.amount,
                            s.y0 + (s.y1 - s.y0) * i / s.amount);
            poster.Send(WM_LBUTTONUP, 0, s.x1, s.y1);
            break;
        case EditorScriptStep::kWheel:
            poster.Send(WM_MOUSEMOVE, 0, s.x0, s.y0);
            poster.Wheel(s.x0, s.y0, s.amount);
            break;
        case EditorScriptStep::kWait:
            poster.Run(s.amount);
            break;
        }
    }
    poster.Run(100);
    return true;
}

#else

bool CanPostEditorScript() { return false; }

bool PlayEditorScript(void*, const std::vector<EditorScriptStep>&) { return false; }

#endif
