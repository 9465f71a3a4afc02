// A tab set and a selector in a shown window, driven by window messages:
// clicks select and notify once, the arrow keys move the selection of the
// focused control, and only the selected tab's page is on screen.
#include <gtest/gtest.h>

#include "tests/ui/controls/buttons_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/selector.h"
#include "ui/controls/tab_set.h"

using namespace nu_buttons_test;

namespace {

constexpr uintptr_t kRightArrow = 0x27;

// The fixture puts the tab set, the selector and the three pages under one root, with a recorder
// on each notify event, so a change in one control can't be counted as the other's.
class TabsWindow : public ShownWindow {
protected:
    TabsWindow() {
        Place(*tabs, 0, 0, 300, 20);
        Place(*selector, 0, 150, 90, 20);
        for (int32_t i = 0; i < 3; ++i) {
            pages[i] = new NuControl(&root, NuString("page"));
            Place(*pages[i], 0, 30, 300, 100);
            tabs->AddItem(Caption("tab"), pages[i], 40);
            selector->AddItem(Caption("choice"));
        }
        tabs->notify.AddMethodHandler(&changes, &ClickRecorder::OnNotify);
        selector->notify.AddMethodHandler(&selections, &ClickRecorder::OnNotify);
    }
    // Returns the index of the single shown page, -1 when none is shown and -2 when several are.
    // Once -2 is set it stays, so pages 0 and 2 shown together give 0, then -2.
    int32_t ShownPage() {
        int32_t shown = -1;
        for (int32_t i = 0; i < 3; ++i)
            if (pages[i]->IsShown())
                shown = shown == -1 ? i : -2;
        return shown;
    }
    NuTabSet* tabs = new NuTabSet(&root, NuString("tabs"), true);
    NuSelector* selector = new NuSelector(&root, NuString("selector"));
    NuControl* pages[3] = {};
    ClickRecorder changes;
    ClickRecorder selections;
};

TEST_F(TabsWindow, ClicksAndArrowsSelectWithOnePageOnScreen) {
    Open();
    EXPECT_EQ(ShownPage(), 0);
    // x = 150 is the middle of the 300 wide tab set and has to land on the second tab.
    Press(150, 10);
    Release(150, 10);
    Pump();
    EXPECT_EQ(tabs->GetSelected(), 1);
    EXPECT_EQ(ShownPage(), 1);
    EXPECT_TRUE(root.GetFlags().windowShown) << "the window is shown again after the selection";
    EXPECT_EQ(changes.changes, 1);
    ASSERT_TRUE(tabs->IsFocused());
    // The click counted one change; the first arrow press makes it two and the second press leaves
    // it there.
    Key(kKeyDown, kRightArrow);
    Key(kKeyUp, kRightArrow);
    Key(kKeyDown, kRightArrow);
    Pump();
    EXPECT_EQ(tabs->GetSelected(), 2);
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_EQ(changes.changes, 2) << "the right arrow on the last tab changes nothing";

    // x = 80 lies in the last third of the 90 wide selector, so the click alone selects choice 2
    // and the arrow after it has nowhere to go.
    Press(80, 160);
    Release(80, 160);
    Key(kKeyDown, kRightArrow);
    Pump();
    EXPECT_EQ(selector->GetSelected(), 2);
    EXPECT_EQ(selections.changes, 1);
    EXPECT_EQ(tabs->GetSelected(), 2) << "the keys went to the focused selector";
}

}  // namespace
