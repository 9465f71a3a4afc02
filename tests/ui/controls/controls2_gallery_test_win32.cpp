// The second controls gallery as a real Win32 window: real mouse messages
// step a switcher, point the vector editor and pick a selector choice; the
// wheel and the keys move a scroll bar.
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/ui/controls/controls2_gallery.h"
#include "tests/ui/controls/gallery_fixture_win32.h"
#include "ui/controls/button.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/selector.h"
#include "ui/controls/switcher.h"
#include "ui/controls/vector_editor.h"
#include "ui/values/value.h"

namespace {

class RealGallery2 : public NuRealGalleryTest {
protected:
    RealGallery2()
        : NuRealGalleryTest(NuMakeControls2Gallery, "controls II gallery", kNuControls2GalleryWidth,
                            kNuControls2GalleryHeight) {}
    // A wheel message carries the cursor's screen position.
    void Wheel(const NuPoint& p, int16_t delta) {
        POINT screen{p.x, p.y};
        ClientToScreen(native, &screen);
        SendMessageW(native, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16,
                     Pack(screen.x, screen.y));
        NuGetEventProcessor().ExecuteEvents();
    }
    void Key(WPARAM key) {
        SendMessageW(native, WM_KEYDOWN, key, 0);
        SendMessageW(native, WM_KEYUP, key, 0);
        NuGetEventProcessor().ExecuteEvents();
    }
};

}  // namespace

TEST_F(RealGallery2, ClicksChangeTheValuesOfTheControlsClicked) {
    // The enumeration switcher from its fourth choice of five to the last
    // by its Up button, and back by Down.
    auto& switcher = Find<NuSwitcher>("switcher1");
    ASSERT_DOUBLE_EQ(switcher.GetValue()->GetNormalised(), 0.75);
    Click(*switcher.GetUpButton());
    EXPECT_DOUBLE_EQ(switcher.GetValue()->GetNormalised(), 1.0);
    Click(*switcher.GetDownButton());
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
    Click(bar);
    Key(VK_END);
    EXPECT_EQ(bar.GetPosition(), 81) << "the page's last unit at the maximum";
    Key(VK_HOME);
    EXPECT_EQ(bar.GetPosition(), 0);
    Key(VK_LEFT);
    EXPECT_EQ(bar.GetPosition(), 3);
}
