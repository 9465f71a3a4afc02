#pragma once

// Reading what a real window shows, and clicking it, for the window tests
// under Wine.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "core/event_processor.h"
#include "ui/input/system_event.h"
#include "ui/window/window_system.h"

namespace NuWin32Screen {

// Lets the window procedures run: shows, paints and timers.
inline void Pump() {
    MSG message;
    for (int32_t round = 0; round < 20; ++round) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// The window's client area as the screen shows it, top-down 32-bit.
inline std::unique_ptr<uint32_t[]> Read(HWND hwnd, int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, section);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    auto copy = std::make_unique<uint32_t[]>(size_t(width) * height);
    std::memcpy(copy.get(), bits, size_t(width) * height * 4);
    SelectObject(memory, previous);
    DeleteObject(section);
    DeleteDC(memory);
    ReleaseDC(hwnd, screen);
    return copy;
}

// Puts the cursor at a screen point and waits until it reads back there.
// Wine moves the display's pointer asynchronously; the motion of an earlier
// move, handled late, would put the cursor back where that one left it.
inline void MoveCursor(int32_t x, int32_t y) {
    for (int32_t attempt = 0; attempt < 50; ++attempt) {
        SetCursorPos(x, y);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // lets the display's events in
        POINT at{};
        if (GetCursorPos(&at) && at.x == x && at.y == y)
            return;
        Sleep(2);
    }
}

// A press and a release of the left button at (x, y) of the client area, as
// the mouse sends them, with the cursor there too; the framework's key state
// shows the button held in between. The events they post run afterwards.
inline void Click(HWND hwnd, int32_t x, int32_t y) {
    const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                          static_cast<uint16_t>(x));
    POINT screen{x, y};
    ClientToScreen(hwnd, &screen);
    MoveCursor(screen.x, screen.y);
    NuSetKeyStateOverride(NuSystemEvent::kLeftButton);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    NuSetKeyStateOverride(0);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
    NuGetEventProcessor().ExecuteEvents();
}

}  // namespace NuWin32Screen
