// The built-in style's resources window opened as a real window under the
// Win32 window system: the screen shows what the headless render shows.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>

#include "core/module.h"
#include "tests/ui/window/win32_screen.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/window.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/windows.h"

namespace {

uint32_t Rgb(NuColor c) { return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue; }

TEST(StyleResourcesWindow, OpensAsARealWindowShowingItsBackBuffer) {
    auto windows = std::make_unique<NuWindows>(nullptr);
    NuSetWindows(windows.get());
    {
        const NuWindowCatalogue::Entry* entry = NuGetWindowCatalogue().Find(NuString("style resources"));
        ASSERT_NE(entry, nullptr);
        std::unique_ptr<NuWindow> made = entry->make();
        NuWindow& window = *made;
        NuWindow::Create(window, nullptr, entry->name, 0, 0, 0, entry->width, entry->height);
        window.SetWindowSizeSet(true);
        window.GetFlags().adaptSize = false;
        window.Open();
        NuWin32Screen::Pump();
        HWND hwnd = static_cast<HWND>(window.GetNativeHandle());
        ASSERT_NE(hwnd, nullptr);
        RECT client{};
        GetClientRect(hwnd, &client);
        // The screen may be smaller than the window; compare what shows.
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        const int32_t width = std::min<int32_t>(client.right, GetSystemMetrics(SM_CXSCREEN) - origin.x);
        const int32_t height = std::min<int32_t>(client.bottom, GetSystemMetrics(SM_CYSCREEN) - origin.y);
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        const NuBitmap& buffer = window.GetWindowDescriptor()->backBuffer;
        ASSERT_GE(buffer.GetWidth(), width);
        ASSERT_GE(buffer.GetHeight(), height);
        const auto screen = NuWin32Screen::Read(hwnd, width, height);
        int32_t differing = 0, background = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t shown = screen[size_t(y) * width + x] & 0xFFFFFFu;
                differing += shown != (buffer.GetRow(y)[x] & 0xFFFFFFu);
                background += shown == Rgb(NuWindowCatalogue::kBackground);
            }
        EXPECT_EQ(differing, 0);
        // The style's images cover part of the window.
        EXPECT_LT(background, width * height);
        window.Hide();
    }
    NuSetWindows(nullptr);
    // The window loaded the built-in package; the lookup tests expect none.
    NuGetModuleInstance()->GetResources().Clear();
}

}  // namespace
