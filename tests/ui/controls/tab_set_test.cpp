/*
 * Checks a tab row from its geometry up to its painting, on tab sets built without a parent. A
 * typical test adds tabs, sets a size and calls Layout, because the rectangles depend on both, and
 * then selects, scrolls, paints or sends events and reads back the result. The selected index
 * changes at once, but change notifications go through the event processor, so ExecuteEvents comes
 * before the recorder is read. In fit-all mode the tabs share the width of the row; otherwise they
 * keep their own widths and scroll between two buttons. The expected numbers build on tab borders
 * of 4 pixels and an overlap of 2 between neighbours.
 */
#include "ui/controls/tab_set.h"

#include "io/xml_item.h"
#include "tests/ui/controls/tabs_fixture.h"
#include "ui/controls/button.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/values/enum_names.h"

namespace {

using namespace nu_tabs_test;
using TabSet = TabsTest;

// Edges are inclusive: a row 100 pixels wide runs from 0 to 99. A failed check reports just false,
// not the coordinates that differ.
bool Same(const NuRect& a, const NuRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Records the menu requests and the tabs it paints.
class RecordingTabSet : public NuTabSet {
public:
    using NuTabSet::NuTabSet;
    struct Painted {
        int32_t index;
        NuRect rect;
        uint8_t state;
    };
    // Counts the request and does not call the base class, so its menu code does not run during a
    // test.
    void ShowContextMenu() override { ++menus; }
    // Records first and then passes the call on, so painted holds the tabs in paint order and the
    // base class still draws them.
    void PaintTab(NuDrawer& drawer, int32_t index, const NuRect& rect, uint8_t state) override {
        painted.push_back(Painted{index, rect, state});
        NuTabSet::PaintTab(drawer, index, rect, state);
    }
    int menus = 0;
    std::vector<Painted> painted;
};

// Each width is that of the content, and the borders come on top of it. When a list is given,
// every tab gets a new page without a parent, and the list is how the caller finds the pages to
// delete them. Without a list the tabs have null pages.
void AddTabs(NuTabSet& tabs, std::initializer_list<int32_t> widths, std::vector<NuControl*>* pages = nullptr) {
    for (int32_t width : widths) {
        NuControl* page = pages != nullptr ? new NuControl(nullptr, NuString("page")) : nullptr;
        if (pages != nullptr)
            pages->push_back(page);
        tabs.AddItem(NuContentData::CreateFromString(NuString("tab"), 24), page, width);
    }
}

TEST_F(TabSet, FitAllTabsShareTheRowEquallyAndTheLowerIndexWinsTheOverlap) {
    NuTabSet tabs(nullptr, NuString("tabs"), true);
    // The different widths leave no trace in the rectangles below, because fit-all mode divides
    // the row evenly.
    AddTabs(tabs, {10, 50, 20});
    tabs.SetSize(100, 20);
    tabs.Layout();
    EXPECT_FALSE(tabs.GetScrollLeftButton()->IsVisible());
    EXPECT_FALSE(tabs.GetScrollRightButton()->IsVisible());
    EXPECT_TRUE(Same(tabs.GetTabArea(), NuRect{0, 0, 99, 19}));
    // P = 4 + 4 - 2 = 6, A = 99 - 12 - 8 = 79.
    EXPECT_TRUE(Same(tabs.GetTabRect(0), NuRect{0, 0, 34, 19}));
    // With whole-number division, tab i starts at 79 * i / 3 + 6 * i and ends at 79 * (i + 1) / 3
    // + 6 * i + 8. Tab 1 gives 26 + 6 = 32 and 52 + 14 = 66. Because the division comes last, the
    // rounding does not add up and tab 2 ends exactly at 99.
    EXPECT_TRUE(Same(tabs.GetTabRect(1), NuRect{32, 0, 66, 19}));
    EXPECT_TRUE(Same(tabs.GetTabRect(2), NuRect{64, 0, 99, 19}));
    // The border comes off on both sides: 32 + 4 = 36 and 66 - 4 = 62.
    EXPECT_TRUE(Same(tabs.GetTabContentRect(tabs.GetTabRect(1)), NuRect{36, 0, 62, 19}));
    // Tabs 0 and 1 both cover x 32 to 34, and tabs 1 and 2 both cover x 64 to 66. These columns
    // belong to the lower index, so tab 1 answers from 35 and tab 2 from 67. Points outside the
    // row give -1.
    const struct {
        int32_t x;
        int32_t tab;
    } hits[] = {{0, 0}, {33, 0}, {34, 0}, {35, 1}, {64, 1}, {66, 1}, {67, 2}, {99, 2}, {100, -1}, {-1, -1}};
    for (const auto& hit : hits)
        EXPECT_EQ(tabs.HitTestTab(hit.x, 10), hit.tab) << "x " << hit.x;
    EXPECT_EQ(tabs.HitTestTab(50, 20), -1) << "below the row";
    EXPECT_EQ(tabs.GetCursor(50, 10), kStdCursorLink);
}

TEST_F(TabSet, OnlyAScrollingRowStretchesAndMeasuresOneTab) {
    NuTabSet tabs(nullptr, NuString("tabs"), true);
    EXPECT_EQ(tabs.GetStretchDirections(), 0);
    EXPECT_EQ(tabs.GetLayoutRatioY(), 0);
    EXPECT_EQ(tabs.GetControlType(), kControlTypeTabSet);
    // Starting at -1 shows that the call really writes the 0. The height is passed in as well as
    // out: the 15 offered further down comes back unchanged.
    int32_t width = -1;
    int32_t height = 0;
    tabs.GetMinimalSize(width, height);
    EXPECT_EQ(width, 0) << "no tabs, no size";
    EXPECT_EQ(height, 0);
    AddTabs(tabs, {10, 10, 10});
    height = 15;
    tabs.GetMinimalSize(width, height);
    // Three tabs with 8 pixels of border make 24, and two overlaps of 2 leave 20. The widths of 10
    // given to AddTabs do not enter into it.
    EXPECT_EQ(width, 3 * 8 - 2 * 2) << "all tabs, overlapping";
    EXPECT_EQ(height, 15) << "the offered height";
    tabs.SetFitAllButtons(false);
    EXPECT_EQ(tabs.GetStretchDirections(), NuControl::kStretchHorizontal | NuControl::kStretchVertical);
    height = 0;
    tabs.GetMinimalSize(width, height);
    EXPECT_EQ(width, 8) << "room for the widest tab";
}

// GetSelected answers 0 even without tabs, so a selected index does not prove that a tab exists.
// Arrow keys and clicks still count as handled, but they change and notify nothing.
TEST_F(TabSet, AnEmptyTabSetHasNoTabsButtonsOrSelection) {
    SelectionRecorder recorder;
    NuTabSet tabs(nullptr, NuString("tabs"), false);
    tabs.notify.AddMethodHandler(&recorder, &SelectionRecorder::OnNotify);
    tabs.SetSize(100, 20);
    tabs.Layout();
    // With no tab to measure, the rectangle falls back to the whole tab area.
    EXPECT_TRUE(Same(tabs.GetTabRect(0), tabs.GetTabArea()));
    EXPECT_EQ(tabs.HitTestTab(10, 10), -1);
    EXPECT_FALSE(tabs.GetScrollLeftButton()->IsVisible());
    EXPECT_FALSE(tabs.GetScrollRightButton()->IsVisible());
    for (int32_t key : {kLeftArrow, kRightArrow}) {
        EXPECT_TRUE(tabs.ProcessEvent(Event(NuSystemEvent::KeyDown, 0, 0, key)));
        EXPECT_TRUE(tabs.ProcessEvent(Event(NuSystemEvent::KeyUp, 0, 0, key)));
    }
    EXPECT_TRUE(tabs.ProcessEvent(Event(NuSystemEvent::LeftDown, 10, 10)));
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(tabs.GetSelected(), 0);
    EXPECT_EQ(recorder.changes, 0);
}

// Five tabs of 30 pixels (38 with their borders, 36 apart) in 120 pixels
// between scroll buttons 10 wide and the layout gap of 4: the row runs from
// x 14 to 105.
class ScrollingTabs : public TabSet {
protected:
    // The buttons get their sizes before Layout, which takes their width off the row. The tabs
    // need 4 * 36 + 38 = 182 pixels and the row shows 92, so the largest scroll offset is 90.
    ScrollingTabs() : tabs(nullptr, NuString("tabs"), false) {
        AddTabs(tabs, {30, 30, 30, 30, 30});
        tabs.GetScrollLeftButton()->SetSize(10, 20);
        tabs.GetScrollRightButton()->SetSize(10, 20);
        tabs.SetSize(120, 20);
        tabs.Layout();
    }
    NuTabSet tabs;
};

TEST_F(ScrollingTabs, TheButtonsFrameTheRowAndEnableWhereTabsAreHidden) {
    EXPECT_TRUE(tabs.GetScrollLeftButton()->IsVisible());
    EXPECT_TRUE(tabs.GetScrollRightButton()->IsVisible());
    EXPECT_EQ(tabs.GetScrollLeftButton()->GetIdentifier(), NuString("Down"));
    EXPECT_EQ(tabs.GetScrollRightButton()->GetIdentifier(), NuString("Up"));
    EXPECT_FALSE(tabs.GetScrollLeftButton()->IsTabStop());
    EXPECT_TRUE(Same(tabs.GetTabArea(), NuRect{14, 0, 105, 19}));
    EXPECT_TRUE(Same(tabs.GetTabRect(0), NuRect{14, 0, 51, 19}));
    // Tab rectangles are not cut at the end of the row: tab 2 starts at 14 + 2 * 36 = 86 and ends
    // at 123, beyond the edge at 105.
    EXPECT_TRUE(Same(tabs.GetTabRect(2), NuRect{86, 0, 123, 19}));
    EXPECT_FALSE(tabs.GetScrollLeftButton()->IsEnabledFlag()) << "the first tab is at the left edge";
    EXPECT_TRUE(tabs.GetScrollRightButton()->IsEnabledFlag()) << "tab 2 lies under the right edge";
    tabs.SetFitAllButtons(true);
    tabs.Layout();
    EXPECT_FALSE(tabs.GetScrollLeftButton()->IsVisible()) << "fit-all mode hides both";
    EXPECT_TRUE(Same(tabs.GetTabArea(), NuRect{0, 0, 119, 19})) << "and gives their room back";
}

TEST_F(ScrollingTabs, SelectingScrollsTheTabIntoViewWithoutEmptySpaceAfterTheLast) {
    // The offset carries over from row to row. Tab 2 ends at 123, so 18 brings it to 105; tab 4
    // ends at 14 + 144 + 37 = 195 and needs 90. At width 200 the row shows 172 pixels, so 182 -
    // 172 = 10 is the limit, and an offset left at 90 would open a gap of 80 after the last tab.
    const struct {
        const char* what;
        int32_t select;
        int32_t width;
        int32_t offset;
    } steps[] = {
        {"partly beyond the right edge: ends there", 2, 120, 18},
        {"the last tab ends at the right edge", 4, 120, 90},
        {"back to the first: starts at the left edge", 0, 120, 0},
        {"the last again", 4, 120, 90},
        {"a wider row leaves no space after the last tab", 4, 200, 10},
    };
    for (const auto& step : steps) {
        // Size and layout come before Select, because the offset that brings a tab into view
        // depends on the width of the row.
        tabs.SetSize(step.width, 20);
        tabs.Layout();
        tabs.Select(step.select, false);
        EXPECT_EQ(tabs.GetScrollOffset(), step.offset) << step.what;
        const NuRect tab = tabs.GetTabRect(step.select);
        const NuRect area = tabs.GetTabArea();
        EXPECT_GE(tab.left, area.left) << step.what;
        EXPECT_LE(tab.right, area.right) << step.what;
    }
}

TEST_F(ScrollingTabs, ButtonsScrollOneTabAtATime) {
    tabs.OnScrollLeft();
    EXPECT_EQ(tabs.GetScrollOffset(), 0) << "nothing to the left";
    // Tab 2 is already partly in view, so the step goes on to tab 3, which ends at 14 + 108 + 37 =
    // 159, and 159 - 105 = 54.
    tabs.OnScrollRight();
    EXPECT_EQ(tabs.GetScrollOffset(), 54) << "tab 3 comes in at the right edge";
    EXPECT_TRUE(tabs.GetScrollLeftButton()->IsEnabledFlag());
    tabs.OnScrollRight();
    EXPECT_EQ(tabs.GetScrollOffset(), 90);
    EXPECT_FALSE(tabs.GetScrollRightButton()->IsEnabledFlag()) << "the last tab is in view";
    tabs.OnScrollRight();
    EXPECT_EQ(tabs.GetScrollOffset(), 90);
    // At offset 90 the left edge cuts through tab 2, which covers 72 to 109 of the whole row, so
    // one step left goes to tab 1, which starts at 36.
    tabs.OnScrollLeft();
    EXPECT_EQ(tabs.GetScrollOffset(), 36) << "tab 1 starts at the left edge";
    EXPECT_EQ(tabs.GetSelected(), 0) << "scrolling selects nothing";
}

TEST_F(TabSet, SelectionShowsOnePageClampsAndBindsToAnOutsideInteger) {
    SelectionRecorder recorder;
    std::vector<NuControl*> pages;
    {
        // The tab set lives in an inner block so that it is gone before the pages it points to are
        // deleted. The pages have no parent, and the test deletes them itself.
        NuTabSet tabs(nullptr, NuString("tabs"), true);
        tabs.notify.AddMethodHandler(&recorder, &SelectionRecorder::OnNotify);
        tabs.tabSelected.AddMethodHandler(&recorder, &SelectionRecorder::OnTab);
        AddTabs(tabs, {10, 10, 10}, &pages);
        tabs.Layout();
        // Reads the visibility from the pages themselves, one number for each, so two visible
        // pages or none would show up in the comparison.
        auto shown = [&pages] {
            std::vector<int> visible;
            for (NuControl* page : pages)
                visible.push_back(page->IsVisible() ? 1 : 0);
            return visible;
        };
        EXPECT_EQ(shown(), (std::vector<int>{1, 0, 0})) << "the layout shows the selected page only";
        tabs.Select(1, true);
        EXPECT_EQ(shown(), (std::vector<int>{0, 1, 0}));
        // Selecting the current tab again notifies nothing even with true, and a call with false
        // does not notify either. That is why a single change is counted at the end.
        tabs.Select(1, true);
        tabs.Select(9, false);
        EXPECT_EQ(tabs.GetSelected(), 2) << "clamped to the last tab";
        EXPECT_EQ(shown(), (std::vector<int>{0, 0, 1}));

        // This integer is destroyed before tabs when the block ends, so the binding must not last
        // that long; selecting with Own() below ends it.
        int32_t outside = 0;
        // The selection goes from 2 to 0 although no index is passed: binding adopts the value
        // already in the outside integer, and the pages follow.
        tabs.Select(NuBindable<int32_t>::Bind(&outside), false);
        EXPECT_TRUE(tabs.IsSelectionBound());
        EXPECT_EQ(shown(), (std::vector<int>{1, 0, 0})) << "the bound integer selects";
        // The index is clamped before it is stored, so the outside integer receives 0 and not -4.
        tabs.Select(-4, false);
        EXPECT_EQ(outside, 0);
        tabs.Select(2, false);
        EXPECT_EQ(outside, 2) << "values go to the bound integer";
        tabs.Select(NuBindable<int32_t>::Own(), false);
        EXPECT_FALSE(tabs.IsSelectionBound());
        EXPECT_EQ(tabs.GetSelected(), 2) << "the own integer kept its value";
        NuGetEventProcessor().ExecuteEvents();
        EXPECT_EQ(recorder.changes, 1) << "only the notified change, once";
        EXPECT_EQ(recorder.tabs, (std::vector<int32_t>{1}));
    }
    for (NuControl* page : pages)
        delete page;
}

TEST_F(TabSet, MouseKeysAndTheMenuChoiceSelect) {
    SelectionRecorder recorder;
    RecordingTabSet tabs(nullptr, NuString("tabs"), true);
    tabs.notify.AddMethodHandler(&recorder, &SelectionRecorder::OnNotify);
    tabs.tabSelected.AddMethodHandler(&recorder, &SelectionRecorder::OnTab);
    AddTabs(tabs, {10, 10, 10});
    tabs.SetSize(100, 20);
    tabs.Layout();
    // Three tabs in 100 pixels in fit-all mode put x 70 in tab 2. The press alone selects, before
    // any release.
    EXPECT_TRUE(tabs.ProcessEvent(Event(NuSystemEvent::LeftDown, 70, 5)));
    EXPECT_EQ(tabs.GetSelected(), 2);
    EXPECT_EQ(tabs.GetHoveredTab(), 2);
    // The last tab has no neighbour to the right. The key counts as handled, but the selection
    // does not wrap and no change is recorded.
    EXPECT_TRUE(tabs.ProcessEvent(Event(NuSystemEvent::KeyDown, 0, 0, kRightArrow)));
    EXPECT_EQ(tabs.GetSelected(), 2) << "the right arrow on the last tab";
    EXPECT_TRUE(tabs.ProcessEvent(Event(NuSystemEvent::KeyDown, 0, 0, kLeftArrow)));
    EXPECT_TRUE(tabs.ProcessEvent(Event(NuSystemEvent::KeyUp, 0, 0, kLeftArrow)));
    EXPECT_EQ(tabs.GetSelected(), 1);
    EXPECT_TRUE(tabs.ProcessEvent(Event(NuSystemEvent::MouseMove, 5, 5)));
    EXPECT_EQ(tabs.GetHoveredTab(), 0);
    tabs.ProcessEvent(Event(NuSystemEvent::MouseLeave, 500, 5));
    EXPECT_EQ(tabs.GetHoveredTab(), 0) << "leaving keeps the hover look";

    EXPECT_TRUE(tabs.ProcessEvent(Event(NuSystemEvent::RightDown, 5, 5)));
    EXPECT_TRUE(tabs.ProcessEvent(Event(NuSystemEvent::RightUp, 5, 5)));
    EXPECT_EQ(tabs.menus, 0) << "no menu in fit-all mode";
    // The menu belongs to the scrolling row and is requested on the release, so a RightUp alone is
    // enough here.
    tabs.SetFitAllButtons(false);
    tabs.ProcessEvent(Event(NuSystemEvent::RightUp, 5, 5));
    EXPECT_EQ(tabs.menus, 1);
    tabs.OnContextMenuSelect(-1);
    tabs.OnContextMenuSelect(0);
    EXPECT_EQ(tabs.GetSelected(), 0);
    NuGetEventProcessor().ExecuteEvents();
    // The three changes are the click on tab 2, the left arrow to tab 1 and the menu choice of tab
    // 0.
    EXPECT_EQ(recorder.changes, 3);
    EXPECT_EQ(recorder.tabs, (std::vector<int32_t>{2, 1, 0}));
}

TEST_F(TabSet, StateStoresTheSelectionAndClampsWhatItReads) {
    SelectionRecorder recorder;
    NuTabSet tabs(nullptr, NuString("tabs"), true);
    tabs.notify.AddMethodHandler(&recorder, &SelectionRecorder::OnNotify);
    AddTabs(tabs, {10, 10, 10});
    tabs.Select(1, false);
    NuXMLItem saved(NuString("tabs"));
    EXPECT_TRUE(tabs.SaveState(saved));
    EXPECT_EQ(saved.GetAttribute(NuString("selected"), NuString()), NuString("1"));
    // The rows load into one tab set, so the row without the attribute expects the 0 that the row
    // before it left. Numbers out of range are clamped to 0 to 2, and text after a number is
    // ignored: "1x" gives 1, while "abc" has no number and gives 0.
    const struct {
        const char* text;
        int32_t selected;
    } cases[] = {{"9", 2}, {"-3", 0}, {"1x", 1}, {"abc", 0}, {nullptr, 0}, {"2", 2}};
    for (const auto& c : cases) {
        // A new element for each row keeps the attribute of one row from reaching the row that has
        // none.
        NuXMLItem element(NuString("tabs"));
        if (c.text != nullptr)
            element.SetAttribute(NuString("selected"), NuString(c.text));
        tabs.LoadState(element);
        EXPECT_EQ(tabs.GetSelected(), c.selected) << (c.text != nullptr ? c.text : "absent: kept");
    }
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(recorder.changes, 0) << "loading notifies nothing";
}

TEST_F(TabSet, DescriptionsGiveTheModeAndTabsWithoutPages) {
    NuXMLItem description(NuString("tabset"));
    // The attribute overrides the false passed to the constructor.
    description.SetAttribute(NuString("fitallbuttons"), NuString("1"));
    // Both Item and item become tabs and other is skipped, so the name is matched without regard
    // to case, and the tabs keep the order of their elements. The size 7px is read up to its first
    // letter.
    NuXMLItem* items = description.AddSubItem(NuString("items"));
    items->AddSubItem(NuString("Item"))->SetAttribute(NuString("size"), NuString("40"));
    items->AddSubItem(NuString("other"));
    items->AddSubItem(NuString("item"))->SetAttribute(NuString("size"), NuString("7px"));
    NuTabSet tabs(nullptr, NuString("tabs"), false);
    tabs.LoadFromXml(description);
    EXPECT_TRUE(tabs.IsFitAllButtons());
    ASSERT_EQ(tabs.GetItemCount(), 2);
    EXPECT_EQ(tabs.GetItem(0).width, 40);
    EXPECT_EQ(tabs.GetItem(1).width, 7);
    EXPECT_EQ(tabs.GetItem(1).page, nullptr);

    NuXMLItem bare(NuString("tabset"));
    NuTabSet plain(nullptr, NuString("plain"), false);
    // Loading can change the description it reads, since a missing items child is added to it. The
    // element therefore has to be writable, and it may differ after the call.
    plain.LoadFromXml(bare);
    EXPECT_FALSE(plain.IsFitAllButtons()) << "the constructed mode stays";
    EXPECT_NE(bare.FindSubItem(NuString("items")), nullptr) << "an empty items child is added";
    EXPECT_EQ(plain.GetItemCount(), 0);
}

TEST_F(TabSet, PaintsUnselectedTabsFirstWithinTheRow) {
    RecordingTabSet tabs(nullptr, NuString("tabs"), true);
    AddTabs(tabs, {10, 10, 10});
    tabs.SetSize(100, 20);
    tabs.Layout();
    tabs.Select(1, false);
    // x 90 lies in tab 2, which becomes the hovered tab while tab 1 stays selected.
    tabs.ProcessEvent(Event(NuSystemEvent::MouseMove, 90, 5));
    NuBitmap target({100, 20}, false);
    NuDrawerToNuBitmap drawer(&target);
    // The clip ends inside tab 2. That tab's frame is still painted with its full rectangle of 64
    // to 99, and the narrower clip of 64 to 79 does the cutting.
    drawer.SetClipRect(NuRect{0, 0, 79, 19});
    tabs.PaintContent(drawer);
    // The frames and clips are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(style->frames.size(), 3u);
    // The frames come in the order 0, 2, 1. Painting the selected tab last puts it on top of both
    // neighbours where they overlap.
    EXPECT_TRUE(Same(style->frames[0].rect, NuRect{0, 0, 34, 19}));
    EXPECT_TRUE(Same(style->frames[1].rect, NuRect{64, 0, 99, 19}));
    EXPECT_TRUE(Same(style->frames[2].rect, NuRect{32, 0, 66, 19}));
    EXPECT_TRUE(style->frames[2].selected);
    EXPECT_FALSE(style->frames[0].selected);
    EXPECT_TRUE(Same(style->clips[1], NuRect{64, 0, 79, 19})) << "the update rectangle cuts the last tab";
    ASSERT_EQ(tabs.painted.size(), 3u);
    EXPECT_EQ(tabs.painted[2].index, 1);
    EXPECT_TRUE(Same(tabs.painted[0].rect, NuRect{4, 0, 30, 19})) << "inside the tab's borders";
    // Entry 1 is tab 2, because painted follows the same order as the frames. Masking with 0x4
    // tests the hover bit and leaves the other state bits open.
    EXPECT_EQ(tabs.painted[1].state & 0x4, 0x4) << "the hovered tab";
    EXPECT_EQ(tabs.painted[0].state & 0x4, 0);
    EXPECT_TRUE(Same(drawer.GetClipRect(), NuRect{0, 0, 79, 19})) << "the clip is restored";
}

TEST_F(TabSet, HelpTextNamesTheGestures) {
    NuTabSet tabs(nullptr, NuString("tabs"), false);
    NuXMLItem help(NuString("help"));
    tabs.GetHelpText(help);
    EXPECT_TRUE(tabs.HasTypeHelp());
    EXPECT_EQ(help.GetAttribute(NuString("controlname"), NuString()), NuString("Tab-set"));
    // Asserted before a paragraph is read by index, so a shorter help text ends the test at this
    // line.
    ASSERT_EQ(help.GetSubItemCount(), 4);
    EXPECT_EQ(help.GetSubItemAt(2)->GetText(),
              NuString("<control>Left and right arrows</control> select neighboring tab."));
}

}  // namespace
