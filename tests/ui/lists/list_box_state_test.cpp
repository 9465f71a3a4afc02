// List boxes described in XML, their window state and their help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/xml_item.h"
#include "tests/io/xml_test_support.h"
#include "tests/ui/lists/lists_fixture.h"

using namespace nu_lists_test;

namespace {

// Builds list boxes from XML strings and checks the items, options, saved state and help text that
// result. Checks and Texts flatten a list into one string in item order, so a whole list compares
// with a single literal. The state tests write a list into an XML element or parse one by hand,
// then load it into a list made from a definition. Check events are queued, so Pump has to run
// before their count is read.
class ListState : public ListWindow {
protected:
    // The list is created as a child of root and stays there unless the test deletes it, so one
    // test can hold several. Text that fails to parse is reported, but the list is still built.
    NuListBox* Define(const std::string& xml) {
        NuXMLItem element;
        EXPECT_TRUE(LoadText(element, xml));
        auto* list = new NuListBox(&root, NuString("defined"));
        list->LoadFromXml(element);
        Place(*list, 10, 10, 150, 100);
        return list;
    }
    static std::string Checks(NuListBox& list) {
        std::string s;
        // One digit per item, which is readable only for check values from 0 to 9.
        for (int32_t i = 0; i < list.GetCount(); ++i)
            s += char('0' + list.GetItem(i)->GetCheck());
        return s;
    }
    static std::string Texts(NuListBox& list) {
        std::string s;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            s += NuToStdString(list.GetItem(i)->GetText());
        return s;
    }
};

// Mixes ordinary items with odd ones: a negative check, an enabled value above one byte, an item
// without a box, an upper-case tag and a foreign tag.
const char* const kDefinition =
    "<listbox itemchecks=\"1\" selected=\"2\" columncount=\"1\">"
    "<item text=\"A\" check=\"-1\"/><item text=\"B\" enabled=\"256\"/><item text=\"C\" hascheckbox=\"0\"/>"
    "<item text=\"D\" check=\"2\" selected=\"1\"/><ITEM text=\"E\"/><other text=\"F\"/></listbox>";

}  // namespace

TEST_F(ListState, ItemsOfADefinitionGetTheirFlags) {
    NuListBox* list = Define(kDefinition);
    // The tag ITEM counts as an item whatever its case, while the element named other is skipped.
    EXPECT_EQ(Texts(*list), "ABCDE");
    // A's check of -1 reads back as 3 and D's as 2; the items without the attribute give 0.
    EXPECT_EQ(Checks(*list), "30020");
    // The list's own attribute sets the current index, while D's only sets that item's flag, so
    // the two may name different items.
    EXPECT_EQ(list->GetCurrentIndex(), 2);
    const uint8_t enabled = NuListItemFlags::kEnabled, box = NuListItemFlags::kHasCheckBox;
    EXPECT_EQ(list->GetItem(0)->flags & (enabled | box), enabled | box);
    EXPECT_EQ(list->GetItem(1)->flags & enabled, 0) << "256 has no low bits";
    EXPECT_EQ(list->GetItem(2)->flags & box, 0);
    EXPECT_NE(list->GetItem(3)->flags & NuListItemFlags::kSelected, 0);
    EXPECT_EQ(list->GetItem(4)->flags, NuListItemFlags::kDefault);
    // Without items the list's "selected" has nothing to select.
    NuListBox* empty = Define("<listbox selected=\"2\"/>");
    // An empty list still reports index 0, so the index alone does not prove that an item exists.
    EXPECT_EQ(empty->GetCurrentIndex(), 0);
    EXPECT_EQ(empty->GetCount(), 0);
}

TEST_F(ListState, DamagedNumbersReadTheirLeadingDigits) {
    // Values are clamped: a column count of 0 or -7 gives 1, a width of -4 or "abc" gives 1, and
    // -2 minimum rows gives 0. Absent attributes leave 1 column, a width of 10 and 2 rows.
    const struct {
        const char* attributes;
        int32_t columns, width, minRows;
        bool multiselect;
    } rows[] = {
        {"columncount=\"0\" columnwidth=\"-4\"", 1, 1, 2, false},
        {"columncount=\"3x\" columnwidth=\"abc\" minvisiblerows=\"-2\"", 3, 1, 0, false},
        {"columncount=\"-7\" multiselect=\"5\"", 1, 10, 2, true},
        {"multiselect=\"no\" minvisiblerows=\"4\"", 1, 10, 4, false},
    };
    for (const auto& row : rows) {
        NuListBox* list = Define(std::string("<listbox ") + row.attributes + " unknown=\"1\"><bogus/></listbox>");
        EXPECT_EQ(list->GetColumnCount(), row.columns) << row.attributes;
        EXPECT_EQ(list->GetColumnWidth(), row.width) << row.attributes;
        EXPECT_EQ(list->GetMinVisibleRows(), row.minRows) << row.attributes;
        EXPECT_EQ(list->GetOptions().multiselect, row.multiselect) << row.attributes;
        delete list;
    }
}

TEST_F(ListState, TheStateFindsItemsByTextAfterTheyAreReordered) {
    NuListBox* list = Define(kDefinition);
    list->GetOptions().multiselect = true;
    NuXMLItem state(NuString("list"));
    ASSERT_TRUE(list->SaveState(state));
    // The selection is stored as the item's text, not its index, which is what lets it survive
    // reordering.
    EXPECT_EQ(Std(state.GetAttribute(NuString("selected"), NuString())), "C");
    std::vector<std::string> stored;
    for (NuXMLItem* child : state.GetSubItems())
        if (Std(child->GetNameRef()) == "item")
            stored.push_back(Std(child->GetAttribute(NuString("id"), NuString())) + ":" +
                         Std(child->GetAttribute(NuString("check"), NuString("-"))) + ":" +
                         Std(child->GetAttribute(NuString("selected"), NuString("-"))));
    // Only A and D are written: B, C and E are neither checked nor selected. The dash stands for
    // an absent attribute.
    EXPECT_EQ(stored, (std::vector<std::string>{"A:3:-", "D:2:1"}));

    NuListBox* again = Define(kDefinition);
    again->GetOptions().multiselect = true;
    // The second move uses the positions left by the first: ABCDE becomes BCDEA, then D at index 2
    // goes to the front, giving DBCEA.
    NuListBox::MoveItem(*again->GetItems(), 0, 4);
    NuListBox::MoveItem(*again->GetItems(), 2, 0);
    ASSERT_EQ(Texts(*again), "DBCEA");
    ListEvents events;
    events.ConnectAll(*again);
    again->LoadState(state);
    EXPECT_EQ(Checks(*again), "20003");
    EXPECT_EQ(Selection(*again), "10000");
    EXPECT_EQ(NuToStdString(again->GetSelectedText()), "C");
    Pump();
    // One event each for A and D, even though both already had these checks from the definition.
    EXPECT_EQ(events.checks, 2);
}

TEST_F(ListState, LoadingAStateClearsWhatTheStateDoesNotMention) {
    NuListBox* list = Define(kDefinition);
    NuXMLItem state;
    ASSERT_TRUE(LoadText(state, "<list selected=\"nothing\"><item id=\"missing\" check=\"1\"/><item check=\"1\"/>"
                                "<item id=\"b\" check=\"1\"/><item id=\"c\" check=\"1\"/></list>"));
    list->LoadState(state);
    // A and D lose their checks because the state does not name them. The id "b" finds B, so case
    // is ignored.
    EXPECT_EQ(Checks(*list), "01000") << "B has a box; C has none";
    // A selection text that matches no item leaves the current index where the definition put it.
    EXPECT_EQ(list->GetCurrentIndex(), 2);
    NuXMLItem saved(NuString("list"));
    EXPECT_TRUE(list->SaveState(saved));
    // A list whose items have no texts stores only the common state.
    NuListBox* blank = Define("<listbox itemchecks=\"1\"><item check=\"1\"/><item/></listbox>");
    NuXMLItem none(NuString("list"));
    blank->SaveState(none);
    EXPECT_FALSE(none.HasAttribute(NuString("selected")));
    EXPECT_EQ(CountChildren(none, "item"), 0);
}

TEST_F(ListState, TwoItemsOfTheSameTextRestoreTheFirstOnly) {
    NuListBox* list = Define("<listbox itemchecks=\"1\"><item text=\"x\"/><item text=\"X\"/></listbox>");
    NuXMLItem state;
    ASSERT_TRUE(LoadText(state, "<list><item id=\"x\" check=\"1\"/></list>"));
    list->LoadState(state);
    // Both texts match the id when case is ignored, and the first in item order takes the check.
    EXPECT_EQ(Checks(*list), "10");
}

TEST_F(ListState, HelpNamesTheListAndItsLines) {
    const struct {
        const char* attributes;
        const char* name;
        size_t lines;
    } rows[] = {
        {"", "Listbox", 5},
        {"itemmovable=\"1\"", "Listbox", 6},
        {"multiselect=\"1\"", "Multi-selection listbox", 7},
    };
    for (const auto& row : rows) {
        NuListBox* list = Define(std::string("<listbox ") + row.attributes + "/>");
        NuXMLItem help(NuString("help"));
        list->GetHelpText(help);
        EXPECT_EQ(Std(help.GetAttribute(NuString("controlname"), NuString())), row.name);
        std::vector<std::string> lines;
        for (NuXMLItem* child : help.GetSubItems())
            if (Std(child->GetNameRef()) == "controlitem")
                lines.push_back(Std(child->GetText()));
        // Must stop the test on a mismatch, since the lines are indexed below.
        ASSERT_EQ(lines.size(), row.lines) << row.attributes;
        EXPECT_EQ(lines[0],
                  "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will "
                  "be checked/unchecked.");
        // The line for movable items comes before this one and pushes it from index 3 to 4; the
        // two extra lines of multi-selection follow it.
        EXPECT_EQ(lines[row.lines == 6 ? 4 : 3], "<control>Space</control> checks or unchecks selected item(s).");
        if (row.lines == 7) {
            EXPECT_EQ(lines[6],
                      "<control>Click with Shift</control> selects all items from the clicked one to the selected one.");
        }
        delete list;
    }
}
