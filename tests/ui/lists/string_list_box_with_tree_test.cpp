// The grouped string picker: groups made from name paths, the list of the
// selected group, the plain list without groups, and preselection.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/exception.h"
#include "core/object.h"
#include "core/string_list.h"
#include "tests/ui/lists/lists_fixture.h"
#include "ui/controls/splitter.h"
#include "ui/lists/string_list_box_with_tree.h"
#include "ui/lists/tree_control.h"
#include "ui/lists/tree_item.h"

using namespace nu_lists_test;

namespace {

// Builds a name path from ready parts, without splitting. This also allows a path with no parts.
NuStringList Parts(std::initializer_list<const char*> texts) {
    NuStringList list;
    for (const char* text : texts)
        list.Append(NuString(text));
    return list;
}

// A name split as the parameter selector splits it.
NuStringList Split(const char* name) {
    NuStringList parts;
    // "A - B - y" becomes "A", "B" and "y": the last part is the entry's text and those before it
    // name its groups.
    NuString(name).SplitNoCase(NuString(" - "), parts);
    return parts;
}

// Joins the texts of the rows with single spaces, so one comparison checks number, order and text.
std::string Rows(NuStringListBox& list) {
    std::string rows;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        rows += (rows.empty() ? "" : " ") + NuToStdString(list.GetItem(i)->GetText());
    return rows;
}

class Pickers : public ListWindow {
protected:
    // Values count up from 0, so an entry's value is its position in the names given.
    NuStringListBoxWithTree* Make(std::initializer_list<const char*> names) {
        auto* picker = new NuStringListBoxWithTree(&root, NuString("picker"), NuString("Global"));
        int64_t value = 0;
        for (const char* name : names)
            picker->AddItem(Split(name), value++);
        Place(*picker, 0, 0, 300, 200);
        Open();
        Pump();
        return picker;
    }
    void Select(NuStringListBoxWithTree& picker, NuTreeControlItem* group) {
        picker.GetTree()->SetSelectedItem(group, true);
        // Lets the messages caused by the new selection run before a test reads the lists.
        Pump();
    }
};

}  // namespace

TEST_F(Pickers, GroupsAndTheirChildGroupsListTheirOwnEntries) {
    NuStringListBoxWithTree& picker = *Make({"A - x", "A - B - y", "z"});
    NuTreeControlItem* root = picker.GetRoot();
    EXPECT_EQ(NuToStdString(root->GetText()), "Global");
    ASSERT_EQ(root->children.GetCount(), 1);
    NuTreeControlItem* a = root->children[0];
    EXPECT_EQ(NuToStdString(a->GetText()), "A");
    ASSERT_EQ(a->children.GetCount(), 1);
    NuTreeControlItem* b = a->children[0];
    EXPECT_EQ(NuToStdString(b->GetText()), "B");
    // "A" and "A#B" are counted; the root "Global" is not.
    EXPECT_EQ(picker.GetGroupCount(), 2);
    // A group is found by its full path, parts joined with "#", and without regard to case.
    EXPECT_EQ(picker.FindGroup(NuString("a#b")), b);
    EXPECT_EQ(picker.FindGroup(NuString("B")), nullptr) << "a path names its whole prefix";

    EXPECT_TRUE(picker.GetSplitter()->IsVisible());
    EXPECT_FALSE(picker.GetSingleList()->IsVisible());
    EXPECT_EQ(picker.GetShownList(), picker.GetGroupList());
    EXPECT_EQ(picker.GetClientControl(), picker.GetSplitter());

    const struct {
        NuTreeControlItem* group;
        const char* rows;
        int64_t value;
    } cases[] = {{root, "z", 2}, {a, "x", 0}, {b, "y", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        Select(picker, c.group);
        EXPECT_EQ(Rows(*picker.GetGroupList()), c.rows) << "the selection rebuilds the list at once";
        // Preset to a value no entry has, so a call that left it untouched would show.
        int64_t value = -1;
        ASSERT_TRUE(picker.GetSelectedValue(value));
        // No row was chosen by hand: the rebuilt list already has its one row current, which is
        // what makes the value available.
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(Pickers, WithoutGroupsOnlyThePlainListShowsAndFillsOnceTheRootIsSelected) {
    NuStringListBoxWithTree& picker = *Make({"Level", "Gain", "Gain"});
    EXPECT_EQ(picker.GetGroupCount(), 0);
    EXPECT_FALSE(picker.GetSplitter()->IsVisible());
    EXPECT_TRUE(picker.GetSingleList()->IsVisible());
    EXPECT_EQ(picker.GetShownList(), picker.GetSingleList());
    EXPECT_EQ(picker.GetClientControl(), picker.GetSingleList());
    // The entries are in the picker, but a list shows those of the selected group, and no group
    // has been selected yet.
    EXPECT_EQ(Rows(*picker.GetSingleList()), "");
    int64_t value = -1;
    EXPECT_FALSE(picker.GetSelectedValue(value)) << "an empty list has no choice";

    // Selects the root as the entry's group, and that fills the list. The row is then found by its
    // text, so asking for value 2, the second "Gain", ends on the first one with value 1.
    picker.SetValue(2);
    Pump();
    EXPECT_EQ(picker.GetSelectedGroup(), picker.GetRoot());
    EXPECT_EQ(Rows(*picker.GetSingleList()), "Level Gain Gain") << "equal names both listed, in order";
    // The first row of the name is current, so the first "Gain" is chosen.
    EXPECT_EQ(picker.GetSingleList()->GetCurrentIndex(), 1);
    ASSERT_TRUE(picker.GetSelectedValue(value));
    EXPECT_EQ(value, 1);
}

TEST_F(Pickers, SetValueSelectsTheGroupAndTheRowInBothListsWithoutNotifying) {
    // Three groups come out of five names: "A", "A#B" and "Band 1". "a - b - D" joins "A#B" as its
    // second row, which is why value 2 is expected in row 1.
    NuStringListBoxWithTree& picker = *Make({"Level", "A - B - C", "a - b - D", "A - E", "Band 1 - Gain"});
    ListEvents events;
    picker.GetTree()->OnSelectionChange.AddMethodHandler(&events, &ListEvents::OnSelection);
    EXPECT_EQ(picker.GetGroupCount(), 3) << "group paths compare without case";
    const struct {
        int64_t value;
        const char* group;
        const char* rows;
        int32_t row;
    } cases[] = {{2, "A#B", "C D", 1}, {1, "a#B", "C D", 0}, {0, "", "Level", 0}, {3, "A", "E", 0},
                 {4, "Band 1", "Gain", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        picker.SetValue(c.value);
        Pump();
        EXPECT_EQ(picker.GetSelectedGroup(), picker.FindGroup(NuString(c.group)));
        EXPECT_EQ(Rows(*picker.GetGroupList()), c.rows);
        EXPECT_EQ(picker.GetGroupList()->GetCurrentIndex(), c.row);
        // The list that is not visible follows as well, so either one can be asked for the current
        // row.
        EXPECT_EQ(picker.GetSingleList()->GetCurrentIndex(), c.row) << "both lists show the one item list";
        const NuStringListBoxWithTree::Entry* entry = picker.GetChosenEntry();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->value, c.value);
    }
    // The cases above changed the selected group several times; none of it may reach a listener as
    // if the user had chosen.
    EXPECT_EQ(events.selection, 0);
    try {
        // The value must be looked up before anything is changed: after the exception the group of
        // the last case, "Band 1", is still selected.
        picker.SetValue(42);
        ADD_FAILURE() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(NuToStdString(e.GetMessageText()), "Unknown item to set.");
    }
    EXPECT_EQ(picker.GetSelectedGroup(), picker.FindGroup(NuString("Band 1"))) << "an unknown value changes nothing";
}

TEST(PickerModel, EntriesWithoutPartsAreIgnoredAndGroupsLiveWithoutAWindow) {
    // Without a parent there is no window and no message loop, so the checks below must hold
    // without pumping.
    NuStringListBoxWithTree picker(nullptr, NuString("picker"), NuString("Global"));
    picker.AddItem(Parts({}), 99);
    picker.AddItem(Parts({"Level"}), 0);
    picker.AddItem(Parts({"A", "B", "C"}), 1);
    picker.AddItem(Parts({"a", "b", "D"}), 2);
    picker.AddItem(Parts({"A", "E"}), 3);
    // Five calls leave four entries. The one without parts is dropped and takes no place, so index
    // 0 is "Level".
    ASSERT_EQ(picker.GetEntries().size(), 4u);
    EXPECT_EQ(picker.GetEntries()[0]->group, picker.GetRoot());
    EXPECT_EQ(picker.GetGroupCount(), 2);
    NuTreeControlItem* b = picker.FindGroup(NuString("A#B"));
    ASSERT_NE(b, nullptr);
    // The first spelling names the group; the later "a", "b" finds it and does not rename it.
    EXPECT_EQ(NuToStdString(b->GetText()), "B");
    ASSERT_NE(b->parent, nullptr);
    EXPECT_EQ(NuToStdString(b->parent->GetText()), "A");
    EXPECT_EQ(b->parent->parent, picker.GetRoot());
    EXPECT_EQ(picker.GetEntries()[2]->group, b);
    // "E" sits in "A" itself, the parent of "B", so a group can hold entries and child groups
    // together.
    EXPECT_EQ(picker.GetEntries()[3]->group, b->parent);
    picker.SetValue(3);
    EXPECT_EQ(Rows(*picker.GetGroupList()), "E");
    int64_t value = -1;
    ASSERT_TRUE(picker.GetSelectedValue(value));
    EXPECT_EQ(value, 3);
}

TEST(PickerModel, OwnedOwnerDataGoesWithThePickerAndLentDataStays) {
    struct Witness : NuObject {
        // Counts into a variable of the test, since the object itself is gone when the count is
        // read.
        explicit Witness(int& deleted) : deleted(deleted) {}
        ~Witness() override { ++deleted; }
        int& deleted;
    };
    for (int32_t kind : {1, 2}) {
        int deleted = 0;
        // Declared outside the inner block, so it outlives the picker. Its own destructor adds to
        // the count after the check, at the end of the round.
        Witness lent(deleted);
        // Kind 2 gives the picker an object it must delete; kind 1 lends it one on the stack,
        // which it must leave alone.
        Witness* data = kind == 2 ? new Witness(deleted) : &lent;
        {
            NuStringListBoxWithTree picker(nullptr, NuString("picker"), NuString("Global"));
            picker.ownerDataKind = kind;
            picker.ownerData = data;
        }
        // Read after the picker's scope has closed: one deletion for the owned object, none for
        // the lent one.
        EXPECT_EQ(deleted, kind == 2 ? 1 : 0) << kind;
    }
}
