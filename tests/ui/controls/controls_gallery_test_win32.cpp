// The controls gallery as a real Win32 window: real mouse and key messages
// click its buttons, toggle its check boxes and type into its edits.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "core/event_processor.h"
#include "core/exception.h"
#include "tests/ui/controls/buttons_fixture.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/win32_screen.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/edit.h"
#include "ui/window/native_window.h"
#include "ui/window/system_event.h"
#include "ui/window/window_system.h"

using nu_buttons_test::ClickRecorder;

namespace {

class RealGallery : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            frame = static_cast<HWND>(NuNativeWindow::CreateFrame(NuString("Gallery host"), kNuControlsGalleryWidth + 40,
                                                                  kNuControlsGalleryHeight + 40, false));
        } catch (const NuException&) {
            GTEST_SKIP() << "the system makes no windows here (no display)";
        }
        NuWindow::Create(*root, nullptr, NuString("controls.gallery"), 0, 0, 0, kNuControlsGalleryWidth,
                         kNuControlsGalleryHeight);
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
    // A press and a release in the middle of the control, as the mouse
    // sends them; the cursor sits there too.
    void Click(NuControl& control) {
        const NuPoint at = control.GetPositionInRoot();
        NuWin32Screen::Click(native, at.x + control.GetEffectiveWidth() / 2, at.y + control.GetEffectiveHeight() / 2);
    }
    void Type(char16_t character, WPARAM key) {
        SendMessageW(native, WM_KEYDOWN, key, 0);
        SendMessageW(native, WM_CHAR, character, 0);
        SendMessageW(native, WM_KEYUP, key, 0);
        NuGetEventProcessor().ExecuteEvents();
    }

    HWND frame = nullptr;
    HWND native = nullptr;
    ClickRecorder clicks;
    std::unique_ptr<NuWindow> root = NuMakeControlsGallery();
};

}  // namespace

TEST_F(RealGallery, AClickFiresAButtonAndTogglesACheckBox) {
    auto& push = Find<NuButton>("push");
    push.click.AddMethodHandler(&clicks, &ClickRecorder::OnClick);
    Click(push);
    EXPECT_EQ(clicks.points.size(), 1u);

    auto& box = Find<NuCheckBox>("off");
    ASSERT_EQ(box.GetState(), 0);
    Click(box);
    EXPECT_EQ(box.GetState(), 1);
    Click(box);
    EXPECT_EQ(box.GetState(), 0);

    auto& low = Find<NuButton>("Low");
    Click(low);
    EXPECT_TRUE(low.IsSwitched()) << "the radio button takes the group";
    EXPECT_FALSE(Find<NuButton>("Mid").IsSwitched());
}

TEST_F(RealGallery, TypingReachesTheEditThatWasClicked) {
    auto& hint = Find<NuEdit>("hint");
    Click(hint);
    ASSERT_TRUE(hint.IsFocused());
    Type(u'o', 'O');
    Type(u'k', 'K');
    EXPECT_EQ(hint.GetText(), NuString("ok"));
    EXPECT_EQ(Find<NuEdit>("masked").GetText(), NuString("secret")) << "only the focused edit types";
    SendMessageW(native, WM_KEYDOWN, VK_BACK, 0);
    SendMessageW(native, WM_KEYUP, VK_BACK, 0);
    EXPECT_EQ(hint.GetText(), NuString("o"));
}
