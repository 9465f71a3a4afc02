#pragma once

// Reading what a real window shows, for the window tests under Wine.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>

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

}  // namespace NuWin32Screen
