// List box clicks, keys, check boxes and dragging, through window messages
// with the queued events run after each input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/lists/lists_fixture.h"

using namespace nu_lists_test;

namespace {

// The events object lives as long as the test and adds up over every list that MakeShownList
// connects, so a test that makes several lists uses counters of its own when it needs them to
// start at 0.
class ListInput : public ListWindow {
protected:
    // Ten rows of 15 pixels, all shown.
    NuStringListBox* MakeShownList(bool multiselect) {
        NuStringListBox* list = MakeList(10, 10, 10, 150, 150);
        list->GetOptions().multiselect = multiselect;
        list->SetItemHeight(15);
        events.ConnectAll(*list);
        Open();
        // KeyPress and Send are not told which list they are for, so the tests rely on this focus
        // for keys to arrive.
        NuWindow::SetFocus(*list);
        return list;
    }
    ListEvents events;
};

}  // namespace

TEST_F(ListInput, ClicksWithCtrlAndShiftSelectAsTheyShould) {
    NuStringListBox* list = MakeShownList(true);
    EXPECT_EQ(Selection(*list), "1000000000") << "the current item is selected when nothing is";
    // Each step starts from what the one before left. After the click on 5 the anchor is 5, so
    // Ctrl and Shift on 3 add 3 to 5 to the selected 1. Shift on 4 keeps just 4 and 5, and Ctrl on
    // 4 then takes 4 out again.
    const struct {
        int32_t index;
        uintptr_t keys;
        const char* selected;
        int32_t current, anchor;
    } steps[] = {
        {1, 0, "0100000000", 1, 1},
        {5, kMkControl, "0100010000", 5, 5},
        {3, kMkControl | kMkShift, "0101110000", 3, 5} /* the range is added */,
        {4, kMkShift, "0000110000", 4, 5} /* a second range replaces it */,
        {4, kMkControl, "0000010000", 4, 5} /* already current: the anchor stays */,
        {7, 0, "0000000100", 7, 7},
    };
    int expected = 0;
    for (const auto& step : steps) {
        Click(ItemPoint(*list, step.index), step.keys);
        EXPECT_EQ(Selection(*list), step.selected) << step.index;
        EXPECT_EQ(list->GetCurrentIndex(), step.current) << step.index;
        EXPECT_EQ(list->GetAnchor(), step.anchor) << step.index;
        // A running total: each click raises it by exactly one, including the Ctrl click on 4,
        // which changes the selection but not the current item.
        EXPECT_EQ(events.selection, ++expected) << "one change per click";
    }
}

TEST_F(ListInput, SkipDisabledIgnoresADisabledItem) {
    // The same click on the disabled item 3 leaves the current item at 0 with the option on and
    // moves it to 3 with the option off.
    for (bool skip : {true, false}) {
        NuStringListBox* list = MakeShownList(false);
        list->GetItem(3)->flags &= ~NuListItemFlags::kEnabled;
        list->GetOptions().skipDisabled = skip;
        Click(ItemPoint(*list, 3));
        EXPECT_EQ(list->GetCurrentIndex(), skip ? 0 : 3) << skip;
        // The next list is placed at the same spot, so this one has to go or it could take the
        // click.
        delete list;
    }
}

TEST_F(ListInput, CheckBoxesToggleWithoutMovingTheSelection) {
    NuStringListBox* list = MakeShownList(false);
    list->GetOptions().itemchecks = true;
    // The check-box column changes the layout, so the list is brought up to date before the box's
    // rectangle is read.
    list->Actualise();
    const NuRect box = list->GetCheckBoxRect(2);
    const NuPoint origin = list->GetPositionInRoot();
    // The rectangle is in the list's own coordinates, while Click takes the window's, so the
    // origin is added here and taken off again for GetCursor.
    const NuPoint p{origin.x + (box.left + box.right) / 2, origin.y + (box.top + box.bottom) / 2};
    EXPECT_EQ(list->GetCursor(p.x - origin.x, p.y - origin.y), 4);
    Click(p);
    EXPECT_EQ(list->GetItem(2)->GetCheck(), 1);
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    EXPECT_EQ(events.checks, 1);
    EXPECT_EQ(events.lastChecked, list->GetItem(2));
    list->GetItem(2)->flags &= ~NuListItemFlags::kEnabled;
    // Over the box of a disabled item the cursor changes from 4 to 5, and the click that follows
    // neither changes the check nor sends an event.
    EXPECT_EQ(list->GetCursor(p.x - origin.x, p.y - origin.y), 5);
    Click(p);
    EXPECT_EQ(list->GetItem(2)->GetCheck(), 1) << "a disabled item keeps its check";
    // A state the bits cannot hold always counts as a change.
    list->SetItemCheck(4, 5, true);
    // 5 reads back as 1, so the second call again finds 1 where 5 is asked for and reports a
    // change. With the one click above, the two calls bring the count to 3.
    list->SetItemCheck(4, 5, true);
    Pump();
    EXPECT_EQ(list->GetItem(4)->GetCheck(), 1);
    EXPECT_EQ(events.checks, 3);
}

// Items 1, 2 and 4 are selected. Clicking the box of 1 passes over 2, which is disabled, and sets
// 1 and 4, so two events are sent and the current item stays 4.
TEST_F(ListInput, TheCheckBoxOfASelectedItemSetsEverySelectedEnabledItem) {
    NuStringListBox* list = MakeShownList(true);
    list->GetOptions().itemchecks = true;
    list->Actualise();
    Click(ItemPoint(*list, 1));
    Click(ItemPoint(*list, 2), kMkControl);
    Click(ItemPoint(*list, 4), kMkControl);
    list->GetItem(2)->flags &= ~NuListItemFlags::kEnabled;
    list->GetItem(4)->flags &= ~NuListItemFlags::kHasCheckBox;
    const NuRect box = list->GetCheckBoxRect(1);
    const NuPoint origin = list->GetPositionInRoot();
    // One pixel inside the corner, so the click lands on the box and not on the row's text, which
    // would change the selection.
    Click(NuPoint{origin.x + box.left + 1, origin.y + box.top + 1});
    std::string checks;
    for (int32_t i = 0; i < 6; ++i)
        checks += char('0' + list->GetItem(i)->GetCheck());
    EXPECT_EQ(checks, "010010") << "item 4 has no box but is selected";
    EXPECT_EQ(list->GetCurrentIndex(), 4);
    EXPECT_EQ(events.checks, 2);
}

TEST_F(ListInput, KeysMoveTheCurrentItemAndStopAtTheEnds) {
    NuStringListBox* list = MakeShownList(false);
    list->SetSize(150, 50);  // 3 rows wholly, 4 partly
    list->Layout();
    // A page is the 4 rows shown at least partly: Page Down goes from 1 to 5 and then to 9, and
    // Page Up goes back from 9 to 5. The repeated steps at 0 and 9 show that the ends hold, and
    // Left (37) does nothing here.
    const struct {
        uintptr_t key;
        int32_t current;
    } steps[] = {{38, 0}, {40, 1}, {34, 5}, {34, 9}, {34, 9}, {40, 9}, {33, 5}, {36, 0}, {35, 9}, {37, 9}};
    for (const auto& step : steps) {
        KeyPress(step.key);
        EXPECT_EQ(list->GetCurrentIndex(), step.current) << step.key;
    }
    EXPECT_EQ(list->GetFirstVisible() + list->GetFullyVisible() - 1, 9) << "the current item is shown";
}

TEST_F(ListInput, EnterQueuesOnEnterOnlyWithAHandlerAndTogglesAChecked) {
    {
        // This list is made without ConnectAll, so OnEnter has no handler and the message must be
        // left to the default handling.
        NuStringListBox* list = MakeList(3, 10, 10, 150, 60);
        Open();
        NuWindow::SetFocus(*list);
        const NuWindowMessageAnswer answer = Send(nu_buttons_test::kKeyDown, 13, 0);
        EXPECT_TRUE(answer.useDefault) << "nobody listens: the key goes on";
        Pump();
        delete list;
    }
    NuStringListBox* list = MakeShownList(false);
    const NuWindowMessageAnswer answer = Send(nu_buttons_test::kKeyDown, 13, 0);
    Pump();
    EXPECT_FALSE(answer.useDefault);
    EXPECT_EQ(events.enter, 1);
    // With check boxes on, Enter toggles the check of the current item 0 and no longer queues
    // OnEnter, so the count stays at 1.
    list->GetOptions().itemchecks = true;
    KeyPress(13);
    EXPECT_EQ(events.enter, 1);
    EXPECT_EQ(list->GetItem(0)->GetCheck(), 1);
    // Space is left to the control base, whatever the help says.
    KeyPress(32);
    EXPECT_EQ(list->GetItem(0)->GetCheck(), 1);
}

TEST_F(ListInput, CtrlASelectsAllInMultipleSelection) {
    NuStringListBox* list = MakeShownList(true);
    KeyPress(65, NuSystemEvent::kControl);
    EXPECT_EQ(Selection(*list), "1111111111");
    // Enter acts on the current item, which is still 0 after Ctrl+A, and takes it out of the
    // selection.
    KeyPress(13);
    EXPECT_EQ(Selection(*list), "0111111111") << "Enter toggles the current item";
}

TEST_F(ListInput, DraggingSelectedItemsMovesThemTogether) {
    // The last clicked item is dropped on the target, and the other selected ones move by the same
    // distance. In the second row, 2 goes to 8, a step of 6; 1 goes to 7, and 5 would reach 11 but
    // stops at 9. Unselected items keep their order around them.
    const struct {
        std::vector<int32_t> clicks;  // the last one is current
        int32_t target;
        const char* order;
    } rows[] = {
        {{1, 2, 5}, 8, "0346127859"} /* +3: at 4, 5 and 8 */,
        {{1, 5, 2}, 8, "0346789125"} /* +6: at 7, 8 and 9 */,
        {{5, 6}, 3, "0156234789"} /* -3 */,
    };
    for (const auto& row : rows) {
        NuStringListBox* list = MakeShownList(true);
        list->GetOptions().itemmovable = true;
        // Local to each pass, so its counts start at 0, while the fixture's events goes on adding
        // up.
        ListEvents drag;
        drag.ConnectAll(*list);
        for (size_t i = 0; i < row.clicks.size(); ++i)
            Click(ItemPoint(*list, row.clicks[i]), i == 0 ? 0 : kMkControl);
        // The drag begins on the last clicked item because that one is current and sets the
        // distance for the rest.
        const NuPoint from = ItemPoint(*list, row.clicks.back());
        const NuPoint to = ItemPoint(*list, row.target);
        system->SetMouse(from, 0x1);
        Send(nu_buttons_test::kLeftDown, 0x1, Point(from.x, from.y));
        Pump();
        system->SetMouse(to, 0x1);
        Send(nu_buttons_test::kMouseMove, 0x1, Point(to.x, to.y));
        Pump();
        // The order has already changed while the button is down. The move is reported at once,
        // and moved comes only with the release.
        EXPECT_EQ(Order(*list), row.order);
        EXPECT_EQ(drag.move, 1);
        EXPECT_EQ(drag.moved, 0);
        system->SetMouse(to, 0);
        Send(nu_buttons_test::kLeftUp, 0, Point(to.x, to.y));
        Pump();
        EXPECT_EQ(drag.moved, 1);
        delete list;
    }
}

TEST_F(ListInput, DraggingAboveTheRowsMovesTheCurrentItemToTheTop) {
    NuStringListBox* list = MakeShownList(false);
    list->GetOptions().itemmovable = true;
    // 45 pixels hold no more than three rows of 15, so the list is scrolled and the top item is
    // not simply the first one in view.
    list->SetSize(150, 45);
    list->Layout();
    list->SetCurrentIndex(4, false);
    const NuPoint from = ItemPoint(*list, 4);
    system->SetMouse(from, 0x1);
    Send(nu_buttons_test::kLeftDown, 0x1, Point(from.x, from.y));
    const NuRect rows = RowsInWindow(*list);
    // A single jump to 200 pixels above the rows has to bring item 4 to index 0, without a move
    // for each row in between, and to scroll the list back to its start.
    Send(nu_buttons_test::kMouseMove, 0x1, Point(from.x, rows.top - 200));
    Send(nu_buttons_test::kLeftUp, 0, Point(from.x, rows.top - 200));
    Pump();
    EXPECT_EQ(Order(*list), "4012356789");
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    EXPECT_EQ(list->GetFirstVisible(), 0);
}

TEST_F(ListInput, SelectOnMoveSelectsByHoverAndIgnoresTheWheel) {
    NuStringListBox* list = MakeShownList(true);
    list->GetOptions().selectonmove = true;
    const NuPoint p = ItemPoint(*list, 3);
    system->SetMouse(p, 0);
    // No button is held: with selectonmove, the hover alone makes item 3 current and selects it.
    Send(nu_buttons_test::kMouseMove, 0, Point(p.x, p.y));
    Pump();
    EXPECT_EQ(list->GetCurrentIndex(), 3);
    EXPECT_EQ(Selection(*list), "0001000000");
    EXPECT_EQ(events.selection, 1);
    // 522 is the wheel message, and its delta sits in the upper half of the parameter; -120 is one
    // notch down.
    Send(522, uintptr_t(-120) << 16, Point(p.x, p.y));
    Pump();
    EXPECT_EQ(list->GetCurrentIndex(), 3);
}

TEST_F(ListInput, WithoutAListOrItemsEveryOperationIsIgnored) {
    auto* list = new NuStringListBox(&root, NuString("empty"));
    Place(*list, 10, 10, 100, 60);
    Open();
    // The first pass runs before any item list is set, the second with an empty one. The calls
    // without a check of their own just have to come back.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(list->FindItemByText(NuString("x")), -1);
        EXPECT_EQ(list->GetFirstSelectedIndex(), -1);
        EXPECT_FALSE(list->IsIndexValid(0));
        list->SetCurrentIndex(0, true);
        list->SetItemCheck(0, 1, true);
        list->ToggleCheck(0, true);
        list->SetFirstVisible(3);
        list->EnsureVisible(3);
        EXPECT_EQ(list->GetItemAt(5, 5), -1);
        Click(NuPoint{30, 30});
        KeyPress(40);
        if (pass == 0)
            list->SetItems(new NuStringListBox::ItemList());
        list->Actualise();
    }
}

TEST_F(ListInput, FindItemByTextIgnoresCaseAndNeverFindsTheEmptyText) {
    NuStringListBox* list = MakeList(3, 10, 10, 100, 60);
    // Item 3 has an empty text, so the -1 below is a rule of the search and not a lack of such a
    // row.
    list->GetItems()->Add(new NuStringListBoxItem(NuString(), 0, nullptr));
    EXPECT_EQ(list->FindItemByText(NuString("ITEM 1")), 1);
    EXPECT_EQ(list->FindItemByText(NuString()), -1);
    EXPECT_EQ(list->FindItemByText(NuString("Item")), -1) << "whole texts";
}
