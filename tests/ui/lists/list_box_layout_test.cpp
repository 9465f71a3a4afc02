// List box rows, visible range, columns and scrolling.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/content_data.h"
#include "tests/ui/lists/lists_fixture.h"
#include "ui/controls/scroll_bar.h"

using namespace nu_lists_test;

namespace {

// A content of a fixed height, whatever the width.
class TallObject : public NuContentObject {
public:
    explicit TallObject(int32_t height) : height_(height) {}
    // A copy must keep the height, or a content that gets cloned would change the row it fills.
    NuContentObject* Clone() const override { return new TallObject(height_); }
    void Paint(const NuContentDataRef&, NuDrawer&, const NuRect&) override {}
    void GetNaturalSize(const NuContentDataRef&, NuDrawer&, int32_t& w, int32_t& h) override {
        w = 10;
        h = height_;
    }
    int32_t GetMinimalWidth(const NuContentDataRef&, NuDrawer&) override { return 10; }
    int32_t GetNaturalHeight(const NuContentDataRef&, NuDrawer&) override { return height_; }
    int32_t GetWidthForHeight(const NuContentDataRef&, NuDrawer&, int32_t) override { return 10; }
    // used may be null, so it is tested before it is written. The offered width is reported as
    // fully used, and the height stays the same.
    int32_t GetHeightForWidth(const NuContentDataRef&, NuDrawer&, int32_t w, int32_t* used) override {
        if (used != nullptr) *used = w;
        return height_;
    }

private:
    int32_t height_;
};

// Sizes are given for the rows area and not for the whole list, so the numbers in the tests can be
// checked by hand without knowing the frame.
class ListLayout : public ListWindow {
protected:
    // Sizes the list so that its rows area is width x height.
    template <typename L>
    void SizeRows(L& list, int32_t width, int32_t height) {
        const NuRect rows = list.GetClientRect();
        // Adds what the frame takes. If, say, a list 150 wide has a client area from 2 to 147,
        // that area is 146 wide, so asking for 150 sets 154. The + 1 is there because both edges
        // belong to the rectangle.
        list.SetSize(width + list.GetEffectiveWidth() - (rows.right - rows.left + 1),
                     height + list.GetEffectiveHeight() - (rows.bottom - rows.top + 1));
        list.Layout();
    }
    // One item for each height, in order, each with a content of that height.
    NuListBox* MakeTallList(const std::vector<int32_t>& heights) {
        auto* list = new NuListBox(&root, NuString("tall"));
        auto* items = new NuListBox::ItemList();
        for (int32_t h : heights) {
            NuContentDataRef content = NuContentDataRef::Create();
            content.MakeUnique().SetCustomObject(new TallObject(h), true);
            items->Add(new NuListBoxItem(content));
        }
        list->SetItems(items);
        // A fixed item height of 0 makes each row as tall as its own content, which is what these
        // tests need.
        list->SetItemHeight(0);
        Place(*list, 10, 10, 120, 80);
        return list;
    }
};

}  // namespace

TEST_F(ListLayout, FixedRowsGiveTheVisibleCountsAndTheScrollRange) {
    // 65 pixels hold three whole rows and part of a fourth. With three columns the counts are in
    // items, not rows, so they become 9 and 12.
    const struct {
        int32_t columns;
        int32_t fully, partly, maximum, page;
    } rows[] = {{1, 3, 4, 9, 3}, {3, 9, 12, 12, 9}};
    for (const auto& row : rows) {
        NuStringListBox* list = MakeList(10, 10, 10, 150, 65);
        list->SetColumnCount(row.columns);
        Open();
        SizeRows(*list, 150, 65);
        EXPECT_EQ(list->GetFullyVisible(), row.fully) << row.columns;
        EXPECT_EQ(list->GetPartlyVisible(), row.partly) << row.columns;
        EXPECT_EQ(list->GetScrollBar()->GetMinimum(), 0);
        EXPECT_EQ(list->GetScrollBar()->GetMaximum(), row.maximum) << row.columns;
        EXPECT_EQ(list->GetScrollBar()->GetPageSize(), row.page) << row.columns;
        if (row.columns == 3) {
            // The first visible item is always the start of a row here: 4 lies in the row of 3, 4
            // and 5, so 3 comes first and 4 is the second cell.
            list->SetFirstVisible(4);
            EXPECT_EQ(list->GetFirstVisible(), 3) << "the row that holds item 4";
            const NuRect client = list->GetClientRect();
            const NuRect cell = list->GetItemRect(4);
            EXPECT_EQ(cell.left, client.left + list->GetColumnWidth());
            EXPECT_EQ(cell.top, client.top);
            // Item 2 is in the row above the visible ones. Its rectangle is empty, with right less
            // than left, so it covers no pixel.
            const NuRect before = list->GetItemRect(2);
            EXPECT_TRUE(before.right < before.left && before.left == 0 && before.bottom == -1);
        }
        delete list;
    }
}

TEST_F(ListLayout, ItemAccessByIndexAndPoint) {
    NuStringListBox* list = MakeList(100, 10, 10, 150, 200);
    Open();
    SizeRows(*list, 150, 200);
    ASSERT_EQ(list->GetFullyVisible(), 10);
    // Ten of the 100 rows fit, so the last possible start is 90 and 95 is pulled back to it; -5 is
    // pulled up to 0.
    list->SetTopIndex(95);
    EXPECT_EQ(list->GetFirstVisible(), 90);
    list->SetTopIndex(-5);
    EXPECT_EQ(list->GetFirstVisible(), 0);
    SizeRows(*list, 150, 50);
    EXPECT_EQ(list->GetFullyVisibleRows(), 2);
    EXPECT_EQ(list->GetPartlyVisible(), 3);
    list->SetColumnCount(3);
    list->Layout();
    const NuRect client = list->GetClientRect();
    // With three columns and the list at its start, item 4 is in row 4 / 3 = 1 and column 4 % 3 =
    // 1.
    const NuRect cell = list->GetItemRect(4);
    EXPECT_EQ(cell.left, client.left + list->GetColumnWidth()) << "column 1";
    EXPECT_EQ(cell.top, client.top + kRowHeight) << "row 1";
    // Points left of the first column and right of the last map to them.
    EXPECT_EQ(list->GetItemAt(client.left - 30, client.top + 1), 0);
    EXPECT_EQ(list->GetItemAt(client.right + 30, client.top + 1), 2);
    EXPECT_EQ(list->GetItemAt(client.left + 1, client.top + kRowHeight + 1), 3);
    // The check box sits checkMargin from the cell's left, centred.
    const NuRect box = list->GetCheckBoxRect(4);
    EXPECT_EQ(box.left, cell.left + 4);
    EXPECT_EQ(box.top, cell.top + kRowHeight / 2 - kCheckSize / 2);
    EXPECT_EQ(box.right - box.left + 1, kCheckSize);
}

TEST_F(ListLayout, ComputedColumnsFollowTheWidthAndNoColumnShowsNothing) {
    NuStringListBox* list = MakeList(10, 10, 10, 260, 65);
    list->GetOptions().computecolumncount = true;
    list->SetColumnWidth(100);
    Open();
    // The column count is the width divided by the column width, rounded down: 250 / 100 gives 2,
    // and 90 / 100 gives 0, for which the list shows nothing.
    SizeRows(*list, 250, 65);
    EXPECT_EQ(list->GetColumnCount(), 2);
    SizeRows(*list, 90, 65);
    EXPECT_EQ(list->GetColumnCount(), 0);
    EXPECT_EQ(list->GetPartlyVisible(), 0);
    const NuRect client = list->GetClientRect();
    EXPECT_EQ(list->GetItemAt(client.left + 5, client.top + 5), -1);
    for (int32_t i = 0; i < 10; ++i) {
        const NuRect cell = list->GetItemRect(i);
        EXPECT_LT(cell.right, cell.left) << i;
    }
    // Nothing divides by the empty column count.
    list->SetFirstVisible(5);
    list->EnsureVisible(9);
    Click(NuPoint{client.left + 15, client.top + 15});
    KeyPress(34);
    Pump();
    SUCCEED();
}

TEST_F(ListLayout, AVariableHeightListWhoseEndIsVisiblePullsEarlierItemsIn) {
    NuListBox* list = MakeTallList({30, 30, 30, 30, 30, 30, 30, 10, 10, 10});
    Open();
    SizeRows(*list, 100, 65);
    // Rows 0 and 1 take 60 of the 65 pixels, and row 2 begins in the last 5.
    EXPECT_EQ(list->GetFullyVisible(), 2);
    EXPECT_EQ(list->GetPartlyVisible(), 3);
    list->SetFirstVisible(9);
    // 7, 8 and 9 take 30 of 65 pixels; 6 fits and 5 would not.
    EXPECT_EQ(list->GetFirstVisible(), 6);
    // Items 6 to 9 take 30 + 10 + 10 + 10 = 60 pixels, so all four are wholly shown.
    EXPECT_EQ(list->GetFullyVisible(), 4);
    EXPECT_EQ(list->GetScrollBar()->GetMaximum(), 9);
    EXPECT_EQ(list->GetScrollBar()->GetPageSize(), 4);
    const NuRect client = list->GetClientRect();
    EXPECT_EQ(list->GetItemRect(7).top, client.top + 30);
    EXPECT_EQ(list->GetItemAt(client.left + 2, client.top + 31), 7);
    // A point above the rows gives the item before the first visible one, 6 - 1 = 5.
    EXPECT_EQ(list->GetItemAt(client.left + 2, client.top - 1), 5) << "above the rows";
}

TEST_F(ListLayout, VariableHeightColumnsFillTopToBottom) {
    NuListBox* list = MakeTallList({30, 30, 30, 30, 10});
    list->SetColumnCount(2);
    Open();
    SizeRows(*list, 100, 65);
    // Column 0 holds 0 and 1; 2 does not fit wholly and starts column 1.
    const NuRect client = list->GetClientRect();
    const NuRect third = list->GetItemRect(2);
    EXPECT_EQ(third.left, client.left + 50);
    EXPECT_EQ(third.top, client.top);
    // Column 1 holds 2 and 3 in 60 pixels. Item 4 needs 10 more and only 5 are left, but with no
    // further column it stays there, so four items are whole and five at least partly shown.
    EXPECT_EQ(list->GetPartlyVisible(), 5) << "the last column shows 4 cut off";
    EXPECT_EQ(list->GetFullyVisible(), 4);
}

TEST_F(ListLayout, EnsureVisibleScrollsTheLeastThatShowsTheItem) {
    NuStringListBox* list = MakeList(20, 10, 10, 150, 65);
    ListEvents events;
    events.ConnectAll(*list);
    Open();
    SizeRows(*list, 150, 65);
    // Three rows are shown wholly. Scrolling down puts 10 last, so the first is 10 - 3 + 1 = 8;
    // scrolling up to 2 puts it first. The call for 9 does not scroll, which is why two events are
    // counted and not three.
    list->EnsureVisible(10);
    EXPECT_EQ(list->GetFirstVisible(), 8);
    list->EnsureVisible(9);
    EXPECT_EQ(list->GetFirstVisible(), 8) << "already shown";
    list->EnsureVisible(2);
    EXPECT_EQ(list->GetFirstVisible(), 2);
    Pump();
    EXPECT_EQ(events.scroll, 2);
    // The wheel goes through the scroll bar.
    const NuPoint p = ItemPoint(*list, 2);
    system->SetMouse(p, 0);
    // -240 is two notches down, and each moves the list by one row: from 2 to 4.
    Send(522, uintptr_t(-240) << 16, Point(p.x, p.y));
    Pump();
    EXPECT_EQ(list->GetFirstVisible(), 4);
    EXPECT_EQ(list->GetCurrentIndex(), 0) << "scrolling is no selection";
}

TEST_F(ListLayout, WheelStepsOfADelta) {
    // Whole steps of 120 are counted towards zero, so -250 gives -2. A smaller turn still counts
    // as one step in its direction, so 1 gives 1 and -1 gives -1.
    const struct {
        int32_t delta, steps;
    } rows[] = {{0, 0}, {1, 1}, {-1, -1}, {119, 1}, {120, 1}, {-250, -2}, {360, 3}};
    for (const auto& row : rows)
        EXPECT_EQ(NuMouseParams::GetWheelSteps(row.delta), row.steps) << row.delta;
}

TEST_F(ListLayout, ItemsTallerThanTheRowsGoToTheLastOfManyColumns) {
    // A definition may ask for any number of columns; none of the first
    // ones can take an item that does not fit, so the walk ends at once.
    NuListBox* list = MakeTallList({30, 30, 30});
    list->SetColumnCount(INT32_MAX);
    Open();
    // 20 pixels are less than any item's 30, so no column can take one whole. Item 0 goes to the
    // last column, cut off, and item 1 gets an empty rectangle.
    SizeRows(*list, 100, 20);
    EXPECT_EQ(list->GetPartlyVisible(), 1);
    const NuRect client = list->GetClientRect();
    EXPECT_EQ(list->GetItemAt(client.left + 1, client.top + 1), 0);
    EXPECT_LT(list->GetItemRect(1).right, list->GetItemRect(1).left);
    // At a fixed height of 10, two rows fit, and two times INT32_MAX cells do not fit an int32_t,
    // so the count stops at INT32_MAX.
    list->SetItemHeight(10);
    EXPECT_EQ(list->GetFullyVisible(), INT32_MAX) << "counted without overflow";
}
