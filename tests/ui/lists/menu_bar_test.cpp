// The menu bar: items with menus and plain commands, menu mode, keys and
// the menus' outcome, and its description.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "io/xml_item.h"
#include "tests/io/xml_test_support.h"
#include "tests/ui/lists/lists_fixture.h"
#include "ui/lists/menu_bar.h"
#include "ui/values/enum_names.h"

using namespace nu_lists_test;

namespace {

// Drives a menu bar in a headless window and checks which menu is open, which item is hot and what
// gets posted. The fixture describes the bar in XML, with two items that have menus and a third
// that is a plain command, and connects a recorder before the window opens. Mouse and BarKey hand
// events straight to the bar, while KeyTo sends keys to an open menu's own window. Posted events
// reach the recorder when the queue is pumped, so these helpers pump before they return.
constexpr int32_t kEnterKey = 13;
constexpr int32_t kEscapeKey = 27;
constexpr int32_t kLeftKey = 37;
constexpr int32_t kRightKey = 39;

// Keeps the menu items in the order they were posted, with null for a plain bar item. The pointers
// are not owned and are only compared.
class Recorder : public NuEventTarget {
public:
    void OnMenu(NuOnMenuParams* params) { menuItems.push_back(params->item); }
    void OnNotify(NuOnNotifyParams*) { ++notified; }
    std::vector<NuMenuItem*> menuItems;
    int notified = 0;
};

// The test style measures no glyphs: the margins give the items their width.
class MenuBarStyle : public ListStyle {
public:
    int32_t GetMetric(NuStdMetric metric) override {
        // The margins make each item 12 + 8 = 20 pixels wide, and neighbours share 2 of them.
        // Other metrics come from the list style.
        switch (metric) {
        case NuStdMetric::MenuBarLeftSize:
            return 12;
        case NuStdMetric::MenuBarRightSize:
            return 8;
        case NuStdMetric::MenuBarOverlapSize:
            return 2;
        default:
            return ListStyle::GetMetric(metric);
        }
    }
};

class MenuBars : public ListWindow {
protected:
    MenuBars() : ListWindow(new MenuBarStyle()) {
        system->SetWorkArea(NuRect{0, 0, 799, 599});
        bar = new NuMenuBar(&root, NuString("bar"));
        NuXMLItem element(NuString("menubar"));
        for (const char* name : {"File", "Edit"}) {
            NuXMLItem* entry = element.AddSubItem(NuString("item"));
            entry->SetAttribute(NuString("text"), NuString(name));
            for (const char* text : {"One", "Two"}) {
                NuXMLItem* sub = entry->AddSubItem(NuString("item"));
                sub->SetAttribute(NuString("text"), NuString(text));
                // Every menu item gets the same id, so the tests tell them apart by pointer.
                sub->SetAttribute(NuString("id"), NuString("7"));
            }
        }
        // The capitalised tag must be accepted like the others. Having no children, this item gets
        // no menu.
        element.AddSubItem(NuString("Item"))->SetAttribute(NuString("text"), NuString("Help"));
        bar->LoadFromXml(element);
        bar->OnMenu.AddMethodHandler(&recorder, &Recorder::OnMenu);
        // Needs the loaded description, since item 2 does not exist before it. Only this item's
        // notification is counted.
        bar->GetItem(2)->OnNotify.AddMethodHandler(&recorder, &Recorder::OnNotify);
        Place(*bar, 10, 10, 300, 24);
        Open();
        Pump();
    }
    // A failed assertion can leave a menu open. It is hidden and the queue drained here, while the
    // recorder and the bar still exist; members and base classes are destroyed only after this
    // body.
    ~MenuBars() override {
        for (int32_t i = 0; i < bar->GetItemCount(); ++i)
            if (NuMenu* menu = bar->GetItem(i)->menu)
                menu->Hide();
        Pump();
    }
    // Window coordinates of the middle of item i.
    NuPoint ItemMiddle(int32_t i) {
        const NuRect r = bar->GetItemRect(i);
        const NuPoint origin = bar->GetPositionInRoot();
        return NuPoint{origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2};
    }
    // The point is always the middle of an item in window coordinates. The event goes directly to
    // the bar, so the system's own mouse position is not moved.
    void Mouse(int32_t kind, int32_t item) {
        NuSystemEvent event;
        event.kind = kind;
        const NuPoint p = ItemMiddle(item);
        event.x = p.x;
        event.y = p.y;
        bar->ProcessEvent(event);
        Pump();
    }
    // Press and release are both processed before the queue is pumped, unlike KeyTo, which pumps
    // between them.
    void BarKey(int32_t key) {
        NuSystemEvent event;
        event.kind = NuSystemEvent::KeyDown;
        event.key = key;
        bar->ProcessEvent(event);
        event.kind = NuSystemEvent::KeyUp;
        bar->ProcessEvent(event);
        Pump();
    }
    // Only for items 0 and 1: the third item's menu is null and must not be dereferenced.
    NuMenu& MenuOf(int32_t i) { return *bar->GetItem(i)->menu; }

    NuMenuBar* bar = nullptr;
    Recorder recorder;
};

}  // namespace

TEST_F(MenuBars, TheDescriptionGivesItemsWithMenusAndPlainOnes) {
    ASSERT_EQ(bar->GetItemCount(), 3);
    ASSERT_NE(bar->GetItem(0)->menu, nullptr);
    EXPECT_EQ(MenuOf(0).GetCount(), 2);
    EXPECT_EQ(bar->GetItem(2)->menu, nullptr) << "an item without items is a command";
    EXPECT_TRUE(bar->GetItem(2)->IsEnabled());
    EXPECT_EQ(bar->GetControlType(), kControlTypeMenuBar);
    int32_t width = 0, height = 24;
    bar->GetMinimalSize(width, height);
    // Texts measure nothing under this style, so three items of 20 less two overlaps of 2 give 56.
    EXPECT_EQ(width, 3 * 20 - 2 * 2) << "margins of every item less the overlaps";
    EXPECT_EQ(height, 24);
    // The right edge is inclusive, hence the + 1: if item 0 covers 0 to 19, item 1 starts at 18.
    EXPECT_EQ(bar->GetItemRect(1).left, bar->GetItemRect(0).right + 1 - 2) << "neighbours overlap";
}

TEST_F(MenuBars, LeftAndRightStayWithinTheItems) {
    const struct {
        int32_t from;
        int32_t key;
        // From -1, no hot item, either key goes to the first one. At both ends the index stays put
        // instead of wrapping round.
        int32_t to;
    } rows[] = {{-1, kLeftKey, 0}, {-1, kRightKey, 0}, {0, kLeftKey, 0}, {0, kRightKey, 1},
                {2, kRightKey, 2}, {2, kLeftKey, 1}};
    for (const auto& row : rows) {
        // Each row sets its own start, so the result of the previous row does not matter.
        bar->SetHotItem(row.from);
        BarKey(row.key);
        EXPECT_EQ(bar->GetHotIndex(), row.to) << row.from << " " << row.key;
        EXPECT_FALSE(bar->IsMenuMode());
    }
}

TEST_F(MenuBars, APressOpensTheMenuBelowTheItemAndASecondOneClosesIt) {
    Mouse(NuSystemEvent::LeftDown, 1);
    ASSERT_TRUE(MenuOf(1).HasNativeWindow());
    EXPECT_TRUE(bar->IsMenuMode());
    const NuRect r = ScreenRect(MenuOf(1));
    NuRect window = ScreenRect(root);
    const NuPoint origin = bar->GetPositionInRoot();
    // The menu's rectangle is in screen coordinates, so the window's corner, the bar's origin and
    // the item's left edge are added up.
    EXPECT_EQ(r.left, window.left + origin.x + bar->GetItemRect(1).left);
    EXPECT_EQ(r.top, window.top + origin.y + bar->GetEffectiveHeight()) << "directly below the bar";
    EXPECT_EQ(MenuOf(1).GetOwnerControl(), bar);
    Mouse(NuSystemEvent::LeftDown, 1);
    EXPECT_FALSE(MenuOf(1).HasNativeWindow());
    EXPECT_FALSE(bar->IsMenuMode());
}

TEST_F(MenuBars, HoveringTheNextItemInMenuModeSwitchesMenus) {
    Mouse(NuSystemEvent::LeftDown, 0);
    ASSERT_TRUE(MenuOf(0).HasNativeWindow());
    // No press is needed here: with a menu already open, moving over another item is enough to
    // close one menu and open the other.
    Mouse(NuSystemEvent::MouseMove, 1);
    EXPECT_EQ(bar->GetHotIndex(), 1);
    EXPECT_FALSE(MenuOf(0).HasNativeWindow());
    EXPECT_TRUE(MenuOf(1).HasNativeWindow());
    // Right inside the open menu reaches the bar.
    KeyTo(MenuOf(1), kRightKey);
    // The third item has no menu, so it becomes hot while the second one's menu closes.
    EXPECT_EQ(bar->GetHotIndex(), 2);
    EXPECT_FALSE(MenuOf(1).HasNativeWindow());
}

TEST_F(MenuBars, APlainItemPostsItsNotificationAndTheBarsMenuEvent) {
    Mouse(NuSystemEvent::LeftDown, 2);
    // The press alone posts both events; no release is sent.
    EXPECT_EQ(recorder.notified, 1);
    ASSERT_EQ(recorder.menuItems.size(), 1u);
    EXPECT_EQ(recorder.menuItems[0], nullptr) << "no menu item";
    EXPECT_EQ(bar->GetLastMenu(), nullptr);
    EXPECT_EQ(bar->GetLastBarItem(), bar->GetItem(2));
    EXPECT_EQ(bar->GetHotIndex(), -1);
    EXPECT_FALSE(bar->IsMenuMode());
    // A disabled one does nothing, even with a menu open.
    bar->GetItem(2)->flags = NuMenuBar::Item::kOwnsMenu;
    Mouse(NuSystemEvent::LeftDown, 0);
    ASSERT_TRUE(MenuOf(0).HasNativeWindow());
    Mouse(NuSystemEvent::LeftDown, 2);
    EXPECT_EQ(recorder.notified, 1);
    EXPECT_EQ(recorder.menuItems.size(), 1u);
    EXPECT_TRUE(bar->IsMenuMode());
    // The press on the disabled item must neither move the highlight nor close the first item's
    // menu.
    EXPECT_EQ(bar->GetHotIndex(), 0);
    EXPECT_TRUE(MenuOf(0).HasNativeWindow());
}

TEST_F(MenuBars, AChoiceInABarMenuPostsItAndEscapeKeepsTheHighlight) {
    Mouse(NuSystemEvent::LeftDown, 0);
    NuMenu& menu = MenuOf(0);
    // Enter chooses the current row, so the second row is made current first and is the one
    // expected in the recorder.
    menu.SetCurrentIndex(1, false);
    KeyTo(menu, kEnterKey);
    EXPECT_FALSE(menu.HasNativeWindow());
    ASSERT_EQ(recorder.menuItems.size(), 1u);
    EXPECT_EQ(recorder.menuItems[0], menu.GetItem(1));
    EXPECT_EQ(bar->GetLastMenu(), &menu);
    // A choice ends menu mode and clears the highlight, unlike the cancel below.
    EXPECT_EQ(bar->GetHotIndex(), -1);
    EXPECT_FALSE(bar->IsMenuMode());

    Mouse(NuSystemEvent::LeftDown, 1);
    KeyTo(MenuOf(1), kEscapeKey);
    EXPECT_FALSE(MenuOf(1).HasNativeWindow());
    EXPECT_EQ(bar->GetHotIndex(), 1) << "a cancel keeps the item highlighted";
    // Still the one entry from the choice above, so Escape posted nothing.
    EXPECT_EQ(recorder.menuItems.size(), 1u);
}

TEST(MenuBarItem, AMenuDestroyedFirstLeavesTheItemAPlainCommand) {
    auto* menu = new NuMenu(nullptr, NuString());
    NuMenuBar::Item item(NuContentDataRef(), menu, false, true);
    EXPECT_EQ(item.menu, menu);
    // The item is still alive here and has to drop its pointer when the menu goes; otherwise its
    // own destruction at the end of the test could reach a deleted menu.
    delete menu;
    EXPECT_EQ(item.menu, nullptr);
}
