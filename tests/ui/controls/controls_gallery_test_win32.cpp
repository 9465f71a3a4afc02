// The controls gallery as a real Win32 window: real mouse and key messages
// click its buttons, toggle its check boxes and type into its edits.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "core/event_processor.h"
#include "core/exception.h"
#include "tests/ui/controls/buttons_fixture.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/controls/gallery_fixture_win32.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/edit.h"
#include "ui/input/system_event.h"
#include "ui/window/native_window.h"
#include "ui/window/window_system.h"

using nu_buttons_test::ClickRecorder;

namespace {

class RealGallery : public NuRealGalleryTest {
protected:
    RealGallery()
        : NuRealGalleryTest(NuMakeControlsGallery, "controls.gallery", kNuControlsGalleryWidth,
                            kNuControlsGalleryHeight) {}
    void Type(char16_t character, WPARAM key) {
        SendMessageW(native, WM_KEYDOWN, key, 0);
        SendMessageW(native, WM_CHAR, character, 0);
        SendMessageW(native, WM_KEYUP, key, 0);
        NuGetEventProcessor().ExecuteEvents();
    }

    ClickRecorder clicks;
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
