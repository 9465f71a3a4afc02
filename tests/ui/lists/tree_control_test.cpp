// The tree control: display order, geometry of a row, keys with a shown and
// a hidden root, expansion and the top row, definitions, state and help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/io/xml_test_support.h"
#include "tests/ui/lists/lists_fixture.h"
#include "ui/controls/scroll_bar.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/lists/list_box.h"
#include "ui/lists/tree_control.h"

using namespace nu_lists_test;

namespace {

// Eight items, seven of them displayed: Root, A, A1, A2, B, C and D, with C1 inside the closed C.
// The tests reach items by child index (A is 0, B 1, C 2, D 3) and by row, so inserting or
// reordering items here shifts expected values in many of them.
const char* const kTree =
    "<treecontrol itemchecks=\"1\"><item text=\"Root\">"
    "<item text=\"A\"><item text=\"A1\"/><item text=\"A2\"/></item>"
    "<item text=\"B\" check=\"6\"/>"
    "<item text=\"C\" open=\"0\"><item text=\"C1\"/></item>"
    "<item text=\"D\" enabled=\"0\"/></item></treecontrol>";

class Trees : public ListWindow {
protected:
    // Loads and places the tree first and attaches the handlers last, so events raised while
    // loading are not counted. The load check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    NuTreeControl* Define(const std::string& xml, int32_t height = 120) {
        NuXMLItem element;
        EXPECT_TRUE(LoadText(element, xml));
        auto* tree = new NuTreeControl(&root, NuString("tree"));
        tree->LoadFromXml(element);
        Place(*tree, 10, 10, 150, height);
        tree->OnSelectionChange.AddMethodHandler(&events, &ListEvents::OnSelection);
        tree->OnScroll.AddMethodHandler(&events, &ListEvents::OnScroll);
        return tree;
    }
    // A root with n children "Item 0" ...
    NuTreeControl* Long(int32_t n, int32_t height) {
        // The root counts as a row too: n = 30 gives 31 rows and "Item k" sits at row k + 1. With
        // n = 0 there is just the root, to be filled by code.
        std::string xml = "<treecontrol><item text=\"Root\">";
        for (int32_t i = 0; i < n; ++i)
            xml += "<item text=\"Item " + std::to_string(i) + "\"/>";
        return Define(xml + "</item></treecontrol>", height);
    }
    static std::string Text(NuTreeControlItem* item) { return item != nullptr ? Std(item->GetText()) : "<none>"; }
    // Indexes the direct children whether or not they are displayed, which is how the tests reach
    // C1 inside the closed C.
    static NuTreeControlItem* Child(NuTreeControlItem* item, int32_t i) { return item->children[i]; }
    // Focus has to be on the tree before a test calls KeyPress, and the pump lets pending work
    // finish before the rows are measured.
    void Show(NuTreeControl& tree) {
        Open();
        NuWindow::SetFocus(tree);
        Pump();
    }
    // Paints straight into a bitmap of the tree's own size, without waiting for the window to
    // repaint. The style's records are cleared first, so expanders[0] belongs to this paint and
    // not to an earlier one.
    void PaintTree(NuTreeControl& tree) {
        Style().ClearRecords();
        NuBitmap target(NuSize{tree.GetEffectiveWidth(), tree.GetEffectiveHeight()}, false);
        NuDrawerToNuBitmap drawer(&target);
        tree.PaintContent(drawer);
    }
    ListEvents events;
};

}  // namespace

// Both passes expect the same offsets: with the root hidden, its first child takes the place of
// the top level and is not indented by the missing row.
TEST_F(Trees, ATopLevelRowHasItsLineExpanderAndTextWhereTheDefaultsPutThem) {
    for (bool showRoot : {true, false}) {
        // kTree + 12 skips "<treecontrol", which is 12 characters long, so the rest starts at "
        // itemchecks=" and the new opening with showroot can be put before it.
        NuTreeControl* tree = Define(showRoot ? kTree : "<treecontrol showroot=\"0\"" + std::string(kTree + 12));
        // The definition turns item checks on; they are switched off here so that the row is
        // measured without a check box.
        tree->SetOption(NuTreeControl::kItemChecks, false);
        Show(*tree);
        NuTreeControlItem* top = showRoot ? tree->GetRoot() : Child(tree->GetRoot(), 0);
        ASSERT_EQ(tree->GetFirstItem(), top);
        const NuRect client = tree->GetClientRect();
        EXPECT_EQ(tree->GetLineX(top), client.left + 7);
        EXPECT_EQ(tree->GetTextLeft(top), client.left + 16);
        PaintTree(*tree);
        ASSERT_FALSE(Style().expanders.empty());
        const NuRect e = Style().expanders[0];
        // The expander spans left + 3 to left + 12, nine pixels, whose middle pixel is left + 7:
        // the same x that GetLineX gives. Its top is four pixels above the row's middle, so it is
        // centred both ways.
        EXPECT_EQ(e.left, client.left + 3) << showRoot;
        EXPECT_EQ(e.right, client.left + 12);
        EXPECT_EQ(e.top, client.top + (kRowHeight - 1) / 2 - 4) << "around the row's middle";
        delete tree;
    }
}

TEST_F(Trees, DisplayOrderGoesIntoOpenItemsOnly) {
    NuTreeControl* tree = Define(kTree);
    Show(*tree);
    std::string order;
    // Walks depth first from the first displayed row until GetNextItem returns null. C is closed,
    // so the walk goes from C to D without entering C1.
    for (NuTreeControlItem* at = tree->GetFirstItem(); at != nullptr; at = tree->GetNextItem(at))
        order += Text(at) + " ";
    EXPECT_EQ(order, "Root A A1 A2 B C D ");
    NuTreeControlItem* c1 = Child(Child(tree->GetRoot(), 2), 0);
    EXPECT_EQ(tree->GetItemIndex(c1), -1) << "inside a closed item";
    // The row above B is the last displayed row inside its open sibling A, not A itself.
    EXPECT_EQ(Text(tree->GetPreviousItem(Child(tree->GetRoot(), 1))), "A2");
    // Row indexes start at 0 with the root: Root 0, A 1, A1 2, A2 3.
    EXPECT_EQ(tree->GetItemAtIndex(3), Child(Child(tree->GetRoot(), 0), 1));
    EXPECT_EQ(Text(tree->GetLastItem()), "D");
    EXPECT_EQ(tree->GetSelectedItem(), tree->GetRoot()) << "the first item once laid out";
    // The default content is one shared record.
    const NuContentDataRef a = tree->GetDefaultItemContent();
    // The count is read while a is held, so the second handle must add exactly one. A new record
    // for each call would fail both checks.
    const uint32_t count = a.GetReferenceCount();
    const NuContentDataRef b = tree->GetDefaultItemContent();
    EXPECT_TRUE(a.SharesWith(b));
    EXPECT_EQ(b.GetReferenceCount(), count + 1);
}

// Each row starts from a fresh tree with its first displayed item selected, sends the keys in
// order and compares the item selected at the end. With the root shown, D is row 6, so one page
// step of six rows from Root just reaches it. With the root hidden, D is row 5 and a page step
// back from it stops at row 0, A.
TEST_F(Trees, KeysWithAShownAndAHiddenRoot) {
    const struct {
        bool showRoot;
        std::vector<uintptr_t> keys;
        const char* selected;
    } rows[] = {
        {true, {40, 40}, "A1"},
        {true, {35}, "D"},
        {true, {35, 36}, "Root"},
        {true, {34}, "D"} /* 120 px: 6 rows */,
        {true, {35, 33}, "Root"},
        {true, {40, 13, 40}, "B"} /* A closed */,
        {true, {40, 32}, "A"} /* A has a box: Space checks it, no toggle */,
        {false, {36, 38}, "A"} /* Up stops at the first displayed item */,
        {false, {35, 33}, "A"},
        {false, {36}, "A"},
        {false, {34, 34}, "D"},
    };
    for (const auto& row : rows) {
        NuTreeControl* tree = Define(row.showRoot ? kTree : "<treecontrol showroot=\"0\"" + std::string(kTree + 12));
        Show(*tree);
        for (uintptr_t key : row.keys)
            KeyPress(key);
        // The label prints just the first key, so the cases {35}, {35, 36} and {35, 33} look alike
        // in a failure; tell them apart by the expected text.
        EXPECT_EQ(Text(tree->GetSelectedItem()), row.selected) << row.showRoot << " " << row.keys[0];
        // The tree goes before the next pass defines its own, so two trees do not share the
        // window.
        delete tree;
    }
    NuTreeControl* tree = Define(kTree);
    Show(*tree);
    KeyPress(40);
    KeyPress(32);
    // A starts unchecked and open; Space sets the check to 1 and leaves the branch open.
    EXPECT_EQ(Child(tree->GetRoot(), 0)->GetCheck(), 1);
    EXPECT_TRUE(Child(tree->GetRoot(), 0)->IsOpen());
    // The option is changed on a live tree, so the next Space must follow the new setting without
    // a reload.
    tree->SetOption(NuTreeControl::kItemChecks, false);
    KeyPress(32);
    EXPECT_FALSE(Child(tree->GetRoot(), 0)->IsOpen()) << "without checks Space toggles like Enter";
}

TEST_F(Trees, EndOnALongTreeFillsTheViewAboveTheLastItem) {
    NuTreeControl* tree = Long(30, 100);
    Show(*tree);
    // The later figures rest on five visible rows: the last row is 30, so the top row becomes 31 -
    // 5 = 26, which is "Item 25", and the scroll bar stands at 26 too.
    ASSERT_EQ(tree->GetVisibleRows(), 5);
    EXPECT_EQ(tree->GetTotalRows(), 31);
    KeyPress(35);
    EXPECT_EQ(Text(tree->GetSelectedItem()), "Item 29");
    EXPECT_EQ(Text(tree->GetTopItem()), "Item 25");
    EXPECT_EQ(tree->GetRowsShown(), 5);
    EXPECT_EQ(tree->GetScrollBar()->GetPosition(), 26);
    // Page Down on the last item stays and still tells.
    Pump();
    // Taken after the pump, so the selection event of the previous key is already counted and the
    // difference belongs to the next key alone.
    const int before = events.selection;
    KeyPress(34);
    EXPECT_EQ(Text(tree->GetSelectedItem()), "Item 29");
    EXPECT_EQ(events.selection, before + 1);
}

TEST_F(Trees, ClosingABranchThatHoldsTheTopRowMakesTheClosedItemTheTopRow) {
    // Starts from a lone root in a low view, so the branch's eight leaves cannot all be displayed
    // at once and the top row can lie inside the branch.
    NuTreeControl* tree = Long(0, 60);
    NuTreeControlItem* parent = tree->GetRoot();
    NuTreeControlItem* branch = nullptr;
    for (int32_t i = 0; i < 6; ++i) {
        auto* item = new NuTreeControlItem();
        // MakeUnique comes before SetText because items can share one content record; writing to a
        // shared one would change the text of its other users.
        item->content.MakeUnique().SetText(NuString::FromNarrow(("Branch " + std::to_string(i)).c_str()));
        parent->AppendChild(item);
        // The second of six is taken, so there are rows both above and below the branch.
        if (i == 1)
            branch = item;
    }
    for (int32_t i = 0; i < 8; ++i) {
        auto* child = new NuTreeControlItem();
        child->content.MakeUnique().SetText(NuString::FromNarrow(("Leaf " + std::to_string(i)).c_str()));
        branch->AppendChild(child);
    }
    // The items were linked directly to their parents and not through the tree, so it is told to
    // bring itself up to date before it is shown.
    tree->Actualise();
    Show(*tree);
    tree->SetSelectedItem(branch, false);
    // Scrolls to Leaf 2 while the selection stays on the branch; the key below then closes the
    // branch, not a leaf.
    tree->RevealItem(branch->children[2]);
    // Without the top row inside the branch, the checks after closing would prove nothing, so the
    // test stops here if that fails.
    ASSERT_EQ(Text(tree->GetTopItem()), "Leaf 2");
    KeyPress(13);
    EXPECT_FALSE(branch->IsOpen());
    EXPECT_EQ(tree->GetTopItem(), branch) << "never a row inside the closed branch";
    EXPECT_EQ(tree->GetSelectedItem(), branch);
    // The owner frees the closed branch, as the directory tree does.
    branch->DeleteChildren();
    tree->Actualise();
    // Painting after the children are freed would touch a deleted item if the tree still kept one
    // of them as its top row.
    PaintTree(*tree);
    EXPECT_GE(tree->GetItemRow(branch), 0);
    Pump();
}

// Offsets from GetTextLeft and GetLineX are relative to the tree while Click takes window
// positions, so the tree's origin is added to each. The order matters: the clicks build on one
// another's results.
TEST_F(Trees, ClicksToggleChecksAndExpandersAndSelectRows) {
    NuTreeControl* tree = Define(kTree, 160);
    Show(*tree);
    const NuPoint origin = tree->GetPositionInRoot();
    const NuRect client = tree->GetClientRect();
    NuTreeControlItem* a = Child(tree->GetRoot(), 0);
    NuTreeControlItem* d = Child(tree->GetRoot(), 3);
    // A is row 1, so its middle is one full row and a half below the client top.
    const int32_t rowA = client.top + kRowHeight + kRowHeight / 2;
    // The check box of A, then its expander, then its text.
    Click(NuPoint{origin.x + tree->GetTextLeft(a) + 2, origin.y + rowA});
    // With item checks on, the box begins at the text's left edge, so 2 pixels in hits the box and
    // 40 pixels in is past it. Checking the box must not move the selection from the root.
    EXPECT_EQ(a->GetCheck(), 1);
    EXPECT_EQ(tree->GetSelectedItem(), tree->GetRoot());
    Click(NuPoint{origin.x + tree->GetLineX(a), origin.y + rowA});
    EXPECT_FALSE(a->IsOpen());
    Click(NuPoint{origin.x + tree->GetTextLeft(a) + 40, origin.y + rowA});
    EXPECT_EQ(tree->GetSelectedItem(), a);
    // D is disabled: its box does not toggle.
    const int32_t rowD = client.top + tree->GetItemRow(d) * kRowHeight + kRowHeight / 2;
    Click(NuPoint{origin.x + tree->GetTextLeft(d) + 2, origin.y + rowD});
    EXPECT_EQ(d->GetCheck(), 0);
    // Below the last row: taken, nothing changes.
    Click(NuPoint{origin.x + 30, origin.y + client.bottom - 1});
    EXPECT_EQ(tree->GetSelectedItem(), a);
    EXPECT_EQ(tree->GetCursor(tree->GetTextLeft(a) + 2, rowA), 4);
}

TEST_F(Trees, DefinitionsReadCheckStatesAndTheSelectedItem) {
    // Both children claim the selection, and the odd numbers test how attributes are read: a check
    // of 6 comes back as 2 and a hascheckbox of 256 as no box. The unknown element stands last, so
    // the children's indexes do not depend on it.
    NuTreeControl* tree = Define(
        "<treecontrol itemchecks=\"1\" itemheight=\"0\"><item text=\"R\"><item text=\"x\" selected=\"1\"/>"
        "<item text=\"y\" selected=\"1\" check=\"6\" hascheckbox=\"256\"/><bogus/></item></treecontrol>");
    Show(*tree);
    NuTreeControlItem* y = Child(tree->GetRoot(), 1);
    EXPECT_EQ(tree->GetSelectedItem(), y) << "the later one wins";
    EXPECT_EQ(y->GetCheck(), 2);
    EXPECT_FALSE(y->HasCheckBox());
    EXPECT_EQ(tree->GetItemHeight(), 1) << "rows of no height become one pixel";
    NuTreeControl* empty = Define("<treecontrol showroot=\"0\"/>");
    // A tree without displayed items answers null for both the first and the top item, so callers
    // must be ready for that.
    EXPECT_EQ(empty->GetFirstItem(), nullptr);
    EXPECT_EQ(empty->GetTopItem(), nullptr);
}

TEST_F(Trees, TheStateRestoresPathsChecksAndOpenItemsAfterReordering) {
    NuTreeControl* tree = Define(kTree, 60);
    Show(*tree);
    NuTreeControlItem* a2 = Child(Child(tree->GetRoot(), 0), 1);
    tree->SetSelectedItem(a2, false);
    // The selection (A2) and the top row (A) differ on purpose, so the state has to carry them
    // separately.
    tree->RevealItem(Child(tree->GetRoot(), 0));
    NuXMLItem state(NuString("tree"));
    ASSERT_TRUE(tree->SaveState(state));
    EXPECT_EQ(Std(state.GetAttribute(NuString("open"), NuString())), "1");
    // The later definition puts C first and B (checked "6") last.
    NuTreeControl* again = Define(
        "<treecontrol itemchecks=\"1\"><item text=\"Root\"><item text=\"C\"><item text=\"C1\"/></item>"
        "<item text=\"a\"><item text=\"a2\"/><item text=\"A1\"/></item><item text=\"B\"/></item></treecontrol>",
        60);
    again->LoadState(state);
    // This local hides the fixture's window of the same name for the rest of the test.
    NuTreeControlItem* root = again->GetRoot();
    EXPECT_EQ(Text(again->GetSelectedItem()), "a2");
    EXPECT_EQ(Text(again->GetTopItem()), "a");
    EXPECT_FALSE(Child(root, 0)->IsOpen()) << "C was closed";
    EXPECT_TRUE(Child(root, 1)->IsOpen());
    EXPECT_EQ(Child(root, 2)->GetCheck(), 1) << "state 2 was saved as 1";
    // Loading leaves the state element as it was.
    NuXMLItem bare;
    ASSERT_TRUE(LoadText(bare, "<tree/>"));
    // Loading an empty state is not a no-op: the selection a2 gives way to the root, and the root,
    // open until now, closes because the element does not say that it is open.
    again->LoadState(bare);
    EXPECT_EQ(bare.GetSubItemCount(), 0);
    EXPECT_EQ(again->GetSelectedItem(), root) << "no selection selects the root";
    EXPECT_FALSE(root->IsOpen());
}

TEST_F(Trees, HelpNamesTheTree) {
    NuTreeControl* tree = Define(kTree);
    NuXMLItem help(NuString("help"));
    tree->GetHelpText(help);
    EXPECT_EQ(Std(help.GetAttribute(NuString("controlname"), NuString())), "Tree-control");
    // The number of entries is pinned, so adding or dropping a help entry means changing this
    // count as well.
    EXPECT_EQ(CountChildren(help, "controlitem"), 5);
}

TEST_F(Trees, RemovingAnItemMovesTheSelectionToTheRowAboveAndDeletingFreesTheBranchOnce) {
    const struct {
        // One digit per level: "01" is child 0 of the root, then its child 1, which is A2. A level
        // can therefore address at most ten children, and an empty path is the root.
        const char* removed;   // path of child indices from the root
        const char* selected;  // selected before
        const char* after;     // selected after
        bool moved;
    } rows[] = {
        {"1", "1", "A2", true} /* the last row of the open previous sibling */,
        {"0", "01", "Root", true} /* inside the removed branch, no previous sibling */,
        {"2", "1", "B", false} /* the selection elsewhere stays */,
    };
    for (const auto& row : rows) {
        NuTreeControl* tree = Define(kTree);
        Show(*tree);
        const auto at = [tree](const char* path) {
            NuTreeControlItem* item = tree->GetRoot();
            for (const char* c = path; *c != 0; ++c)
                item = Child(item, *c - '0');
            return item;
        };
        tree->SetSelectedItem(at(row.selected), false);
        Pump();
        // Reset after the pump, so the event from selecting the item above is not counted with
        // those of the removal.
        events.selection = 0;
        NuTreeControlItem* removed = at(row.removed);
        const int32_t before = tree->GetRoot()->children.GetCount();
        // From here on the pointer is used for comparison only, as the item has been freed.
        tree->DeleteItem(removed, true);
        Pump();
        EXPECT_EQ(Text(tree->GetSelectedItem()), row.after) << row.removed;
        EXPECT_EQ(tree->GetRoot()->children.GetCount(), before - 1);
        // Checks that the freed item is no longer linked into the display order; if it were, the
        // walk or the tree's destructor would touch it again.
        for (NuTreeControlItem* item = tree->GetFirstItem(); item != nullptr; item = tree->GetNextItem(item))
            EXPECT_NE(item, removed);
        EXPECT_EQ(events.selection, row.moved ? 1 : 0) << row.removed;
        delete tree;
    }
    // RemoveItem keeps the item for its caller; the root is deleted.
    NuTreeControl* tree = Define(kTree);
    Show(*tree);
    NuTreeControlItem* b = Child(tree->GetRoot(), 1);
    // With false the item is unlinked but left to the caller, so the test deletes b itself. The
    // sibling link must also close up, from A straight to C.
    tree->RemoveItem(b, false);
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_EQ(Text(Child(tree->GetRoot(), 1)), "C");
    EXPECT_EQ(Child(tree->GetRoot(), 0)->next, Child(tree->GetRoot(), 1));
    delete b;
    // A tree can lose its root and live on: root and selection become null, and destroying it
    // afterwards must still work.
    tree->RemoveItem(tree->GetRoot(), true);
    EXPECT_EQ(tree->GetRoot(), nullptr);
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    delete tree;
}

TEST_F(Trees, TheScrollBarShowsOnlyWhileTheRowsDoNotFit) {
    NuTreeControl* tree = Define("<treecontrol><item text=\"Root\"><item text=\"A\" open=\"0\"><item text=\"A1\"/>"
                                 "<item text=\"A2\"/><item text=\"A3\"/></item></item></treecontrol>",
                                 60);
    Show(*tree);
    ASSERT_EQ(tree->GetVisibleRows(), 3);
    // The full width is remembered before the bar appears, so the last check can tell that closing
    // A gives back exactly what the bar took.
    const int32_t wide = tree->GetClientRect().right;
    EXPECT_FALSE(tree->GetScrollBar()->IsShown()) << "two rows fit";
    tree->ToggleItemExpanded(Child(tree->GetRoot(), 0));
    EXPECT_TRUE(tree->GetScrollBar()->IsShown()) << "five rows do not";
    EXPECT_LT(tree->GetClientRect().right, wide) << "the bar's column is taken from the rows";
    tree->ToggleItemExpanded(Child(tree->GetRoot(), 0));
    EXPECT_FALSE(tree->GetScrollBar()->IsShown());
    EXPECT_EQ(tree->GetClientRect().right, wide);
    delete tree;
}

// A tree or list made under one style and shown under another (a window
// made before its owner's style) takes the present style's row height.
TEST_F(Trees, RowsTakeThePresentStylesRowHeight) {
    // Doubles just the two default row heights and passes all other metrics on, so a changed
    // height can come from nowhere else.
    class TallStyle : public ListStyle {
    public:
        int32_t GetMetric(NuStdMetric metric) override {
            if (metric == NuStdMetric::DefaultTreeItemHeight || metric == NuStdMetric::DefaultListBoxItemHeight)
                return 2 * kRowHeight;
            return ListStyle::GetMetric(metric);
        }
    } tall;
    NuTreeControl* tree = Define(kTree);
    auto* list = new NuListBox(&root, NuString("list"));
    // Neither control was given a height of its own, so both follow the style's metric, and the
    // style set below must reach them although they already exist.
    EXPECT_EQ(tree->GetItemHeight(), kRowHeight);
    EXPECT_EQ(list->GetItemHeight(), kRowHeight);
    // The style is the window's.
    NuStyle* before = root.GetStyle();
    root.SetStyle(&tall);
    EXPECT_EQ(tree->GetItemHeight(), 2 * kRowHeight);
    EXPECT_EQ(list->GetItemHeight(), 2 * kRowHeight);
    // A set height stays the tree's own.
    tree->SetItemHeight(17);
    EXPECT_EQ(tree->GetItemHeight(), 17);
    // The tall style is a local of this test while the window belongs to the fixture and outlives
    // it, so the old style goes back before the local is destroyed.
    root.SetStyle(before);
    delete tree;
    delete list;
}
