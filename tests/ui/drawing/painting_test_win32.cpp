// Window painting through the Win32 window system under Wine: what the
// screen shows of a window is its back buffer.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "tests/ui/drawing/painting_scene.h"
#include "ui/window/bitmap.h"
#include "ui/window/window.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/window_system_mswindows.h"
#include "ui/window/windows.h"

namespace {

// Paints a prepared scene in a real window and checks that the pixels on the screen equal those in
// the window's back buffer. The test opens the window, pumps messages so that pending paints run,
// renders the scene to a bitmap, and forces one more repaint. ReadScreen then copies the client
// area back through GDI, and the two images are compared pixel by pixel. The window system object
// is registered globally, so it is set before the window is made and cleared after the window is
// gone.
void Pump() {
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
std::unique_ptr<uint32_t[]> ReadScreen(HWND hwnd, int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks for a top-down bitmap, so pixel (x, y) lies at y * width + x, the
    // same row order as the back buffer's GetRow(y). A positive height would give the rows bottom
    // first.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, section);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // GDI may batch the blit; the section's memory may be read directly only after a flush.
    GdiFlush();
    // The pixels are copied out because the section's memory goes away with DeleteObject below.
    auto copy = std::make_unique<uint32_t[]>(size_t(width) * height);
    std::memcpy(copy.get(), bits, size_t(width) * height * 4);
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first.
    SelectObject(memory, previous);
    DeleteObject(section);
    DeleteDC(memory);
    ReleaseDC(hwnd, screen);
    return copy;
}

TEST(Win32Painting, TheScreenShowsTheWindowsBackBuffer) {
    auto windows = std::make_unique<NuWindows>(nullptr);
    NuSetWindows(windows.get());
    {
        std::unique_ptr<NuWindow> made = NuMakePaintingScene();
        NuWindow& window = *made;
        NuWindow::Create(window, nullptr, NuString("painting"), 0, 40, 40, kNuPaintingSceneWidth,
                         kNuPaintingSceneHeight);
        window.SetWindowSizeSet(true);
        window.GetFlags().adaptSize = false;
        window.Open();
        Pump();
        NuBitmap image;
        ASSERT_TRUE(windows->GetWindowSystem()->RenderToBitmap(window, image));
        Pump();
        HWND hwnd = static_cast<HWND>(window.GetNativeHandle());
        ASSERT_NE(hwnd, nullptr);
        RECT client{};
        GetClientRect(hwnd, &client);
        ASSERT_EQ(client.right, kNuPaintingSceneWidth);
        ASSERT_EQ(client.bottom, kNuPaintingSceneHeight);
        // Bring the screen up to date with the buffer once more, then read it.
        InvalidateRect(hwnd, nullptr, FALSE);
        // Sends the paint message directly instead of waiting for the queue, so the screen is
        // current when this returns and no pump is needed.
        UpdateWindow(hwnd);
        const NuBitmap& buffer = window.GetWindowDescriptor()->backBuffer;
        ASSERT_EQ(buffer.GetWidth(), kNuPaintingSceneWidth);
        const auto screen = ReadScreen(hwnd, kNuPaintingSceneWidth, kNuPaintingSceneHeight);
        // Counts the pixels that differ in their low 24 bits. The top byte is masked off, as a
        // screen blit gives it no dependable value.
        int32_t differing = 0;
        for (int32_t y = 0; y < kNuPaintingSceneHeight; ++y)
            for (int32_t x = 0; x < kNuPaintingSceneWidth; ++x)
                if ((screen[size_t(y) * kNuPaintingSceneWidth + x] & 0xFFFFFFu) != (buffer.GetRow(y)[x] & 0xFFFFFFu))
                    ++differing;
        EXPECT_EQ(differing, 0);
        // The rendered bitmap is expected to be opaque where the back buffer's top byte may hold
        // anything: a buffer pixel 0x00123456 must appear as 0xFF123456.
        EXPECT_EQ(image.GetRow(5)[5], buffer.GetRow(5)[5] | 0xFF000000u);
        window.Hide();
    }
    NuSetWindows(nullptr);
}

}  // namespace
