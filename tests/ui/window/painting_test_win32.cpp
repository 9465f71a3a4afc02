// Window painting through the Win32 window system under Wine: what the
// screen shows of a window is its back buffer.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "tests/ui/window/painting_scene.h"
#include "tests/ui/window/win32_screen.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/window.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/window_system_mswindows.h"
#include "ui/window/windows.h"

namespace {

TEST(Win32Painting, TheScreenShowsTheWindowsBackBuffer) {
    auto windows = std::make_unique<NuWindows>(nullptr);
    NuSetWindows(windows.get());
    {
        // The inner scope ends the window's life while the NuWindows set above is still the
        // current one.
        std::unique_ptr<NuWindow> made = NuMakePaintingScene();
        NuWindow& window = *made;
        NuWindow::Create(window, nullptr, NuString("painting"), 0, 40, 40, kNuPaintingSceneWidth,
                         kNuPaintingSceneHeight);
        window.SetWindowSizeSet(true);
        window.GetFlags().adaptSize = false;
        window.Open();
        NuWin32Screen::Pump();
        NuBitmap image;
        ASSERT_TRUE(windows->GetWindowSystem()->RenderToBitmap(window, image));
        NuWin32Screen::Pump();
        HWND hwnd = static_cast<HWND>(window.GetNativeHandle());
        ASSERT_NE(hwnd, nullptr);
        RECT client{};
        GetClientRect(hwnd, &client);
        // The pixel loop below indexes both images by the scene's constants, so the client area
        // has to match them exactly before anything is compared.
        ASSERT_EQ(client.right, kNuPaintingSceneWidth);
        ASSERT_EQ(client.bottom, kNuPaintingSceneHeight);
        // Bring the screen up to date with the buffer once more, then read it.
        InvalidateRect(hwnd, nullptr, FALSE);
        // UpdateWindow sends WM_PAINT straight to the window procedure, so the painting is done
        // when it returns and no further Pump is needed before the read.
        UpdateWindow(hwnd);
        const NuBitmap& buffer = window.GetWindowDescriptor()->backBuffer;
        ASSERT_EQ(buffer.GetWidth(), kNuPaintingSceneWidth);
        const auto screen = NuWin32Screen::Read(hwnd, kNuPaintingSceneWidth, kNuPaintingSceneHeight);
        // Differences are counted, so a bad picture gives one failure with a total instead of one
        // per pixel. The mask drops the top byte, leaving only the colour to compare.
        int32_t differing = 0;
        for (int32_t y = 0; y < kNuPaintingSceneHeight; ++y)
            for (int32_t x = 0; x < kNuPaintingSceneWidth; ++x)
                if ((screen[size_t(y) * kNuPaintingSceneWidth + x] & 0xFFFFFFu) != (buffer.GetRow(y)[x] & 0xFFFFFFu))
                    ++differing;
        EXPECT_EQ(differing, 0);
        // The rendered bitmap must hold the buffer's colour with full alpha: a buffer pixel of
        // 0x00123456 is expected as 0xFF123456.
        EXPECT_EQ(image.GetRow(5)[5], buffer.GetRow(5)[5] | 0xFF000000u);
        window.Hide();
    }
    // Clears the global pointer before the unique_ptr deletes the object at the end of the test.
    NuSetWindows(nullptr);
}

}  // namespace
