// The second controls gallery as a real Win32 window: real mouse messages
// step a switcher, point the vector editor and pick a selector choice; the
// wheel and the keys move a scroll bar.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "core/event_processor.h"
#include "core/exception.h"
#include "tests/ui/controls/controls2_gallery.h"
#include "ui/controls/button.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/selector.h"
#include "ui/controls/switcher.h"
#include "ui/controls/vector_editor.h"
#include "ui/values/value.h"
#include "ui/window/native_window.h"
#include "ui/window/system_event.h"
#include "ui/window/window_system.h"

namespace {

LPARAM Point(int32_t x, int32_t y) {
    return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
}

class RealGallery2 : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            frame = static_cast<HWND>(NuNativeWindow::CreateFrame(
                NuString("Gallery host"), kNuControls2GalleryWidth + 40, kNuControls2GalleryHeight + 40, false));
        } catch (const NuException&) {
            GTEST_SKIP() << "the system makes no windows here (no display)";
        }
        NuWindow::Create(*root, nullptr, NuString("controls II gallery"), 0, 0, 0, kNuControls2GalleryWidth,
                         kNuControls2GalleryHeight);
        root->SetWindowSizeSet(true);
        root->GetFlags().adaptSize = false;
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
    // The window point at (dx, dy) from the control's top-left corner,
    // with the cursor moved there as the mouse would.
    NuPoint At(NuControl& control, int32_t dx, int32_t dy) {
        const NuPoint at = control.GetPositionInRoot();
        POINT screen{at.x + dx, at.y + dy};
        ClientToScreen(native, &screen);
        SetCursorPos(screen.x, screen.y);
        return NuPoint{at.x + dx, at.y + dy};
    }
    NuPoint Middle(NuControl& control) {
        return At(control, control.GetEffectiveWidth() / 2, control.GetEffectiveHeight() / 2);
    }
    void Click(const NuPoint& p) {
        NuSetKeyStateOverride(NuSystemEvent::kLeftButton);
        SendMessageW(native, WM_LBUTTONDOWN, MK_LBUTTON, Point(p.x, p.y));
        NuSetKeyStateOverride(0);
        SendMessageW(native, WM_LBUTTONUP, 0, Point(p.x, p.y));
        NuGetEventProcessor().ExecuteEvents();
    }
    // A wheel message carries the cursor's screen position.
    void Wheel(const NuPoint& p, int16_t delta) {
        POINT screen{p.x, p.y};
        ClientToScreen(native, &screen);
        SendMessageW(native, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16,
                     Point(screen.x, screen.y));
        NuGetEventProcessor().ExecuteEvents();
    }
    void Key(WPARAM key) {
        SendMessageW(native, WM_KEYDOWN, key, 0);
        SendMessageW(native, WM_KEYUP, key, 0);
        NuGetEventProcessor().ExecuteEvents();
    }

    HWND frame = nullptr;
    HWND native = nullptr;
    std::unique_ptr<NuWindow> root = NuMakeControls2Gallery();
};

}  // namespace

TEST_F(RealGallery2, ClicksChangeTheValuesOfTheControlsClicked) {
    // The enumeration switcher from its fourth choice of five to the last
    // by its Up button, and back by Down.
    auto& switcher = Find<NuSwitcher>("switcher1");
    ASSERT_DOUBLE_EQ(switcher.GetValue()->GetNormalised(), 0.75);
    Click(Middle(*switcher.GetUpButton()));
    EXPECT_DOUBLE_EQ(switcher.GetValue()->GetNormalised(), 1.0);
    Click(Middle(*switcher.GetDownButton()));
    EXPECT_DOUBLE_EQ(switcher.GetValue()->GetNormalised(), 0.75);
    EXPECT_DOUBLE_EQ(Find<NuSwitcher>("switcher0").GetValue()->GetNormalised(), 0.5) << "only the one clicked";

    // The vector editor points at a click left of its centre.
    auto& vector = Find<NuVector2DEditor>("vector");
    Click(At(vector, 4, (vector.GetEffectiveHeight() - 1) / 2));
    EXPECT_DOUBLE_EQ(vector.GetValue().x, -1.0);
    EXPECT_DOUBLE_EQ(vector.GetValue().y, 0.0);

    // The selector's last slot selects the last choice of its range mode.
    auto& selector = Find<NuSelector>("selector");
    Click(At(selector, selector.GetEffectiveWidth() - 10, selector.GetEffectiveHeight() / 2));
    EXPECT_EQ(selector.GetSelected(), 4);
    EXPECT_DOUBLE_EQ(selector.GetValue()->GetNormalised(), 1.0);
}

TEST_F(RealGallery2, TheWheelAndTheKeysMoveTheScrollBarUnderThem) {
    // At 30 of 0..100, step 3: a notch away from the user moves a
    // horizontal bar three units on, two notches back six.
    auto& bar = Find<NuScrollBar>("hbar");
    ASSERT_EQ(bar.GetPosition(), 30);
    const NuPoint over = Middle(bar);
    Wheel(over, 120);
    EXPECT_EQ(bar.GetPosition(), 33);
    Wheel(over, -240);
    EXPECT_EQ(bar.GetPosition(), 27);
    // The vertical bar scrolls towards its start for the same turn.
    auto& vertical = Find<NuScrollBar>("vbar");
    ASSERT_EQ(vertical.GetPosition(), 600);
    Wheel(Middle(vertical), 120);
    EXPECT_EQ(vertical.GetPosition(), 590);
    EXPECT_EQ(bar.GetPosition(), 27) << "only the bar under the cursor";

    // Clicked, the bar takes the keys: End, then Home, then Left one step.
    Click(Middle(bar));
    Key(VK_END);
    EXPECT_EQ(bar.GetPosition(), 81) << "the page's last unit at the maximum";
    Key(VK_HOME);
    EXPECT_EQ(bar.GetPosition(), 0);
    Key(VK_LEFT);
    EXPECT_EQ(bar.GetPosition(), 3);
}
