// The areas list over a graph's areas: checks, dragging, the current row,
// through window messages with the queued events run after each input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/areas_list.h"
#include "tests/editor/areas_painting.h"
#include "tests/ui/lists/lists_fixture.h"
#include "ui/controls/scroll_bar.h"

using namespace nu_lists_test;

namespace {

using Graph = NuAreasGraphT<NuValueFrequencyLog>;
using Item = Graph::Item;

// Counts the notifications it receives without looking at them. The fixture binds one instance to
// both the list and the root, so a count of 0 means that neither raised its notify event.
class Counter : public NuEventTarget {
public:
    void OnNotify(NuOnNotifyParams*) { ++count; }
    int count = 0;
};

// Fixture in which the graph owns the areas and the list works on the graph's own item list. Tests
// call AddAreas first, then MakeShownList, and afterwards use the list through points in root
// coordinates.
class AreasListTest : public ListWindow {
protected:
    // Areas "A", "B", "C" ..., each over the whole axis in row 0, opaque.
    void AddAreas(const char* names) {
        // The fields run blue, green, red, alpha: the first entry paints as 0xFF0000 and the third
        // as 0x0000FF. Four distinct colours let TopColour tell which of four areas lies on top; a
        // fifth would repeat the first.
        const NuColor colours[] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 0, 255}};
        for (int32_t i = 0; names[i] != 0; ++i) {
            auto* item = new Item();
            item->name = NuString::FromNarrow(std::string(1, names[i]).c_str());
            // Each bound is set to the end of its own range, so the areas cover one another fully
            // and the drawing order alone decides the sampled colour.
            item->minimum.SetValue(item->minimum.GetMinimum());
            item->maximum.SetValue(item->maximum.GetMaximum());
            item->color = colours[i % 4];
            graph.GetItems().Add(item);
        }
    }
    NuAreasList* MakeShownList() {
        list = NuCreateAreasList(&root, graph);
        Place(*list, 10, 10, 150, 150);
        events.ConnectAll(*list);
        // The handlers are attached before Open, so a notification raised while the window opens
        // would be counted too.
        list->notify.AddMethodHandler(&changes, &Counter::OnNotify);
        root.notify.AddMethodHandler(&changes, &Counter::OnNotify);
        Open();
        list->Actualise();
        NuWindow::SetFocus(*list);
        return list;
    }
    NuPoint CheckPoint(int32_t index) {
        // The box is relative to the list, so the list's position in the root is added to its
        // centre. A box from 4 to 16 in a list at 10 gives x = 10 + 10 = 20.
        const NuRect box = list->GetCheckBoxRect(index);
        const NuPoint origin = list->GetPositionInRoot();
        return NuPoint{origin.x + (box.left + box.right) / 2, origin.y + (box.top + box.bottom) / 2};
    }
    std::string Names() {
        std::string s;
        for (const Item* item : graph.GetItems())
            s += NuToStdString(item->name);
        return s;
    }
    // The colour the graph paints a quarter across its plot, mid-height.
    uint32_t TopColour() {
        NuBitmap target(NuSize{nu_editor_test::kAreasWidth, nu_editor_test::kAreasHeight}, false);
        const NuRect r = nu_editor_test::PaintAreas(graph, target);
        // A plot from 40 to 240 is sampled at column 40 + 200 / 4 = 90. The mask drops the alpha
        // byte and leaves red, green, blue.
        return target.GetRow((r.top + r.bottom) / 2)[r.left + (r.right - r.left) / 4] & 0xFFFFFFu;
    }

    Graph graph;
    NuAreasList* list = nullptr;
    ListEvents events;
    Counter changes;
};

TEST_F(AreasListTest, TheListShowsTheGraphsAreasWithTheirOptions) {
    AddAreas("ABC");
    MakeShownList();
    EXPECT_EQ(NuToStdString(list->GetIdentifier()), "ListBox");
    EXPECT_EQ(NuToStdString(list->GetCaption()), "Areas");
    EXPECT_EQ(list->GetItems(), &graph.GetItems());
    EXPECT_EQ(list->GetControlType(), 17);
    const NuAreasList::Options& options = list->GetOptions();
    EXPECT_TRUE(options.itemchecks);
    EXPECT_TRUE(options.itemmovable);
    EXPECT_FALSE(options.multiselect);
    EXPECT_FALSE(options.selectonmove);
    // Since the list does not own the items, deleting it at the end of this test must leave the
    // graph's areas alive.
    EXPECT_FALSE(options.ownsList);
    EXPECT_EQ(list->GetCheckMargin(), 4);
    EXPECT_EQ(list->GetColumnCount(), 1);
    EXPECT_EQ(list->GetMinVisibleRows(), 2);
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    EXPECT_EQ(NuToStdString(list->GetItem(1)->GetText()), "B");
    // The check box sits 4 from the row's left edge.
    EXPECT_EQ(list->GetCheckBoxRect(0).left - list->GetItemRect(0).left, 4);

    // The list goes; the areas stay.
    delete list;
    EXPECT_EQ(Names(), "ABC");
}

TEST_F(AreasListTest, ACheckToggleSwitchesAnAreaOffThenOnWithoutTheChangeEvent) {
    AddAreas("ABC");
    MakeShownList();
    Item* b = graph.GetItems()[1];
    ASSERT_EQ(b->GetCheck(), 3);
    // A toggle turns a state other than 0 into 0, and 0 into 1. The initial 3 therefore goes to 0,
    // 1, 0 and does not come back by clicking.
    for (int32_t expected : {0, 1, 0}) {
        Click(CheckPoint(1));
        EXPECT_EQ(b->GetCheck(), expected);
        EXPECT_EQ(b->IsEnabled(), expected != 0);
    }
    EXPECT_EQ(list->GetCurrentIndex(), 0) << "a check click leaves the current row";
    EXPECT_EQ(events.checks, 3);
    EXPECT_EQ(events.lastChecked, b);
    EXPECT_EQ(events.selection, 0);
    EXPECT_EQ(changes.count, 0);
    // A state of 2 also goes off; Enter toggles the current area.
    graph.GetItems()[0]->StoreCheck(2);
    // Row 0 is still current after the clicks on row 1, so Enter acts on the first area: 2 goes to
    // 0, then 0 to 1.
    KeyPress(13);
    EXPECT_EQ(graph.GetItems()[0]->GetCheck(), 0);
    KeyPress(13);
    EXPECT_EQ(graph.GetItems()[0]->GetCheck(), 1);
    EXPECT_EQ(changes.count, 0);
}

TEST_F(AreasListTest, DraggingTheFirstAreaPastTwoOthersDrawsItOverThem) {
    AddAreas("ABCD");
    // With full opacity the sampled pixel is the colour of the topmost area alone, not a blend
    // with those below.
    graph.Alpha = 1.0;
    MakeShownList();
    EXPECT_EQ(TopColour(), 0x00FFFFu) << "D, the last, is drawn over the rest";
    // D is switched off because it stays last after the drag and would otherwise hide the change
    // among A, B and C.
    graph.GetItems()[3]->StoreCheck(0);
    EXPECT_EQ(TopColour(), 0x0000FFu) << "then C";

    const NuPoint from = ItemPoint(*list, 0);
    const NuPoint to = ItemPoint(*list, 2);
    // The system's mouse state is set before each message, so code that asks for the position or
    // buttons finds the same as the message says.
    system->SetMouse(from, 0x1);
    Send(nu_buttons_test::kMouseMove, 0x1, Point(from.x, from.y));
    Send(nu_buttons_test::kLeftDown, 0x1, Point(from.x, from.y));
    Pump();
    system->SetMouse(to, 0x1);
    Send(nu_buttons_test::kMouseMove, 0x1, Point(to.x, to.y));
    Pump();
    system->SetMouse(to, 0);
    Send(nu_buttons_test::kLeftUp, 0, Point(to.x, to.y));
    Pump();
    EXPECT_EQ(Names(), "BCAD");
    // The current row follows the dragged area from index 0 to index 2.
    EXPECT_EQ(list->GetCurrentIndex(), 2);
    EXPECT_EQ(events.move, 1);
    EXPECT_EQ(events.moved, 1);
    EXPECT_EQ(TopColour(), 0xFF0000u) << "A is drawn after B and C";
    EXPECT_EQ(changes.count, 0);
}

TEST_F(AreasListTest, TheCurrentRowStaysWithinTheAreas) {
    AddAreas("ABC");
    MakeShownList();
    Click(ItemPoint(*list, 2));
    EXPECT_EQ(list->GetCurrentIndex(), 2);
    EXPECT_EQ(events.selection, 1);
    // The editor deletes the current, last area and actualises.
    graph.RemoveItem(list->GetCurrentIndex());
    list->Actualise();
    // Two areas remain, so the current index 2 is brought back to the last one, 1. The selection
    // count checked further down is still 1, so this correction raises no selection event.
    EXPECT_EQ(list->GetCurrentIndex(), 1);
    EXPECT_EQ(NuToStdString(list->GetSelectedItem()->name), "B");
    // Setting an index outside the areas does nothing.
    list->SetCurrentIndex(5, true);
    list->SetCurrentIndex(-1, true);
    Pump();
    EXPECT_EQ(list->GetCurrentIndex(), 1);
    EXPECT_EQ(events.selection, 1);

    // Without areas the scroll bar is off, and clicks and keys do nothing.
    graph.ClearItems();
    list->Actualise();
    // An empty list reports index 0 just like a list on its first row; the null selected item is
    // what tells them apart.
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    EXPECT_EQ(list->GetSelectedItem(), nullptr);
    EXPECT_FALSE(list->GetScrollBar()->IsEnabled());
    Click(ItemPoint(*list, 0));
    KeyPress(13);
    KeyPress(40);
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    EXPECT_EQ(events.checks, 0);
    EXPECT_EQ(events.selection, 1);
}

}  // namespace
