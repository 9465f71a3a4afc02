// The galleries of the default style opened as real windows under the Win32
// window system: the screen shows their back buffers, and real mouse
// messages on a caption button close, maximise or collapse.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "core/event_processor.h"
#include "core/module.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/window/win32_screen.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphics/bitmap.h"
#include "ui/input/system_event.h"
#include "ui/window/window.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

namespace {

// The window system maximises a window by giving it the work area.
bool FillsWorkArea(HWND hwnd) {
    RECT area{}, window{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(hwnd, &window);
    // Only the sizes are compared, not the positions: with a work area of 1920 by 1040, a window
    // of that size passes wherever it stands.
    return window.right - window.left == area.right - area.left && window.bottom - window.top == area.bottom - area.top;
}

// One catalogue window opened as a real window.
class RealWindow {
public:
    // Installs its own window manager, then makes, opens and pumps the named catalogue window. An
    // unknown name leaves both the window and the handle null, so a test has to check Get() before
    // it uses either.
    explicit RealWindow(const char* name) {
        NuSetWindows(windows_.get());
        const NuWindowCatalogue::Entry* entry = NuGetWindowCatalogue().Find(NuString(name));
        if (entry == nullptr)
            return;
        window_ = entry->make();
        NuWindow::Create(*window_, nullptr, entry->name, 0, 0, 0, entry->width, entry->height);
        // The size is fixed and adapting is switched off before Open, so that the window keeps the
        // width and height of its catalogue entry.
        window_->SetWindowSizeSet(true);
        window_->GetFlags().adaptSize = false;
        window_->GetFlags().autoSaveState = false;
        window_->Open();
        // Handles the messages that opening has queued, so that the window has settled before its
        // handle is taken.
        NuWin32Screen::Pump();
        hwnd_ = static_cast<HWND>(window_->GetNativeHandle());
    }
    // The order matters: the window is hidden and destroyed first, then the events still queued
    // are run, and only then is the window manager taken out of use. The manager itself is freed
    // last, as a member, after this body has ended.
    ~RealWindow() {
        NuSetKeyStateOverride(-1);
        if (window_ != nullptr) {
            window_->Hide();
            NuWin32Screen::Pump();
            window_.reset();
        }
        // Closing or collapsing may leave events behind; they run while a window manager is still
        // installed.
        NuGetEventProcessor().ExecuteEvents();
        NuSetWindows(nullptr);
        // The windows loaded the built-in package; the lookup tests expect none.
        NuGetModuleInstance()->GetResources().Clear();
    }
    // Null when the catalogue has no entry of the given name.
    NuWindow* Get() const noexcept { return window_.get(); }
    HWND GetHandle() const noexcept { return hwnd_; }

    // A click in the middle of the control.
    void Click(NuControl& control) {
        // The control's position in the root window serves as the client position of the click: a
        // 16 by 16 button at (10, 20) is clicked at (18, 28).
        const NuPoint at = control.GetPositionInRoot();
        NuWin32Screen::Click(hwnd_, at.x + control.GetEffectiveWidth() / 2, at.y + control.GetEffectiveHeight() / 2);
        // The click arrives as messages, so its effect can be checked only after they have been
        // handled.
        NuWin32Screen::Pump();
    }

private:
    // Declared before the window, so that it is destroyed after it.
    std::unique_ptr<NuWindows> windows_ = std::make_unique<NuWindows>(nullptr);
    std::unique_ptr<NuWindow> window_;
    HWND hwnd_ = nullptr;
};

TEST(TexturedGalleries, OpenAsRealWindowsShowingTheirBackBuffers) {
    for (const char* name : {"controls gallery textured", "controls buttons textured", "controls edits textured",
                             "caption gallery", "controls gallery textured x1.5", "caption gallery x1.5"}) {
        SCOPED_TRACE(name);
        RealWindow real(name);
        ASSERT_NE(real.Get(), nullptr);
        HWND hwnd = real.GetHandle();
        ASSERT_NE(hwnd, nullptr);
        EXPECT_TRUE(IsWindowVisible(hwnd));
        RECT client{};
        GetClientRect(hwnd, &client);
        // The screen may be smaller than the window; compare what shows.
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        // When the window starts beyond the screen's left or top edge, the hidden part is skipped:
        // an origin at x = -8 gives a left of 8.
        const int32_t left = std::max<int32_t>(0, -origin.x);
        const int32_t top = std::max<int32_t>(0, -origin.y);
        // An exclusive right edge in client coordinates, not a count of columns. With the origin
        // at x = 100, a client area 1000 wide and a screen 1024 wide, it is 924.
        const int32_t width = std::min<int32_t>(client.right, GetSystemMetrics(SM_CXSCREEN) - origin.x);
        const int32_t height = std::min<int32_t>(client.bottom, GetSystemMetrics(SM_CYSCREEN) - origin.y);
        ASSERT_GT(width, left);
        ASSERT_GT(height, top);
        // Marks the whole client area for repainting, and UpdateWindow then paints it at once, so
        // the pixels read below are current.
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        const NuBitmap& buffer = real.Get()->GetWindowDescriptor()->backBuffer;
        // The loop below indexes the back buffer up to these edges, so a smaller buffer has to
        // stop the test here.
        ASSERT_GE(buffer.GetWidth(), width);
        ASSERT_GE(buffer.GetHeight(), height);
        const auto screen = NuWin32Screen::Read(hwnd, width, height);
        int32_t differing = 0, background = 0;
        const uint32_t plain = uint32_t(NuWindowCatalogue::kBackground.red) << 16 |
                               uint32_t(NuWindowCatalogue::kBackground.green) << 8 | NuWindowCatalogue::kBackground.blue;
        for (int32_t y = top; y < height; ++y)
            for (int32_t x = left; x < width; ++x) {
                // The screen pixels are stored by rows of the given width, counted from the client
                // origin, so skipped columns still take up places. The mask drops the top byte,
                // which is no part of the visible colour.
                const uint32_t shown = screen[size_t(y) * width + x] & 0xFFFFFFu;
                differing += shown != (buffer.GetRow(y)[x] & 0xFFFFFFu);
                background += shown == plain;
            }
        EXPECT_EQ(differing, 0);
        // A window that painted nothing could match its buffer too, so some of the compared pixels
        // must differ from the plain background.
        EXPECT_LT(background, (width - left) * (height - top)) << "the looks cover part of the window";
    }
}

TEST(TexturedGalleries, ARealClickOnACaptionButtonClosesMaximisesOrCollapses) {
    const struct {
        const char* owner;  // empty: the window itself
        const char* button;
        // Asked both before and after the click: it must be false first, so that a true result can
        // be put down to the click.
        std::function<bool(NuWindow& window, NuControl& owner, HWND hwnd)> done;
    } rows[] = {
        {"", "Close", [](NuWindow& w, NuControl&, HWND h) { return !w.IsShown() && !IsWindowVisible(h); }},
        {"", "Maximize", [](NuWindow& w, NuControl&, HWND h) { return w.IsWindowMaximized() && FillsWorkArea(h); }},
        {"normal3", "Collapse", [](NuWindow&, NuControl& o, HWND) { return o.IsCollapsed(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        // Each row opens its own window, because closing, maximising or collapsing would spoil it
        // for the next one.
        RealWindow real("caption gallery");
        ASSERT_NE(real.Get(), nullptr);
        ASSERT_NE(real.GetHandle(), nullptr);
        NuWindow& window = *real.Get();
        NuControl* owner = std::strlen(row.owner) == 0 ? &window : NuFindGalleryControl(window, row.owner);
        ASSERT_NE(owner, nullptr);
        // Searched for inside the owner, so that a button of the same name elsewhere in the
        // gallery is not clicked by mistake.
        NuControl* button = NuFindGalleryControl(*owner, row.button);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsShown());
        ASSERT_FALSE(row.done(window, *owner, real.GetHandle())) << "before the click";
        real.Click(*button);
        EXPECT_TRUE(row.done(window, *owner, real.GetHandle()));
    }
}

}  // namespace
