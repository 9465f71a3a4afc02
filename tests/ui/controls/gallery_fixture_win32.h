#pragma once
// A gallery as a real Win32 window inside a host frame, with real mouse and
// key messages sent to it. Skips when the system makes no windows.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "core/event_processor.h"
#include "core/exception.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/window/win32_screen.h"
#include "ui/input/system_event.h"
#include "ui/window/native_window.h"
#include "ui/window/window_system.h"

class NuRealGalleryTest : public ::testing::Test {
protected:
    NuRealGalleryTest(const std::function<std::unique_ptr<NuWindow>()>& make, const char* name, int32_t width,
                      int32_t height)
        : root(make()), name_(name), width_(width), height_(height) {}

    void SetUp() override {
        try {
            frame = static_cast<HWND>(
                NuNativeWindow::CreateFrame(NuString("Gallery host"), width_ + 40, height_ + 40, false));
        } catch (const NuException&) {
            GTEST_SKIP() << "the system makes no windows here (no display)";
        }
        NuWindow::Create(*root, nullptr, NuString(name_), 0, 0, 0, width_, height_);
        root->SetWindowSizeSet(true);
        root->GetFlags().adaptSize = false;
        root->GetFlags().autoSaveState = false;
        root->SetParentHandle(frame, 0);
        root->Open();
        native = static_cast<HWND>(root->GetNativeHandle());
        ASSERT_NE(native, nullptr);
    }
    void TearDown() override {
        NuSetKeyStateOverride(-1);
        if (frame == nullptr)
            return;
        root->Hide();
        root.reset();
        DestroyWindow(frame);
        NuGetEventProcessor().ExecuteEvents();
    }
    template <typename T>
    T& Find(const char* id) {
        T* control = dynamic_cast<T*>(NuFindGalleryControl(*root, id));
        EXPECT_NE(control, nullptr) << id;
        if (control == nullptr)
            throw NuException(NuString("no gallery control ") + NuString(id));
        return *control;
    }
    static LPARAM Pack(int32_t x, int32_t y) {
        return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                   static_cast<uint16_t>(x));
    }
    // The window point at (dx, dy) from the control's top-left corner, with
    // the cursor moved there as the mouse would.
    NuPoint At(NuControl& control, int32_t dx, int32_t dy) {
        const NuPoint at = control.GetPositionInRoot();
        POINT screen{at.x + dx, at.y + dy};
        ClientToScreen(native, &screen);
        NuWin32Screen::MoveCursor(screen.x, screen.y);
        return NuPoint{at.x + dx, at.y + dy};
    }
    NuPoint Middle(NuControl& control) {
        return At(control, control.GetEffectiveWidth() / 2, control.GetEffectiveHeight() / 2);
    }
    // A press and a release at the point, as the mouse sends them.
    void Click(const NuPoint& p) { NuWin32Screen::Click(native, p.x, p.y); }
    void Click(NuControl& control) { Click(Middle(control)); }

    HWND frame = nullptr;
    HWND native = nullptr;
    std::unique_ptr<NuWindow> root;

private:
    const char* name_;
    int32_t width_;
    int32_t height_;
};
