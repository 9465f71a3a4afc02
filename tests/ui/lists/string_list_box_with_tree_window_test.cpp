// The picker dialog: its parts, and how its modal loop ends (OK, Cancel,
// a double click on an entry), run through real window messages.
#include <gtest/gtest.h>

#include "core/string_list.h"
#include "tests/ui/files/dialog_fixture.h"
#include "ui/controls/button.h"
#include "ui/lists/string_list_box_with_tree.h"
#include "ui/lists/tree_control.h"
#include "ui/window/message_loops.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

NuString S(const char* text) { return NuString(text); }

class PickerDialogs : public DialogTest {
protected:
    // The parameter selector's names, each split at " - ".
    static void Fill(NuStringListBoxWithTreeWindow& window, std::initializer_list<const char*> names) {
        int64_t value = 10;
        for (const char* name : names) {
            NuStringList parts;
            S(name).SplitNoCase(S(" - "), parts);
            window.AddItem(parts, value++);
        }
        window.GetFlags().autoSaveState = false;
    }
};

// A double click in the middle of the shown list's first row (its top
// when empty), posted as the window's native messages.
void DoubleClickFirstRow(NuWindow& window, void* context) {
    (void)context;
    constexpr uint32_t kLeftDouble = 515;
    constexpr uint32_t kLeftUp = 514;
    constexpr uintptr_t kLeftButton = 1;
    NuStringListBox* list = static_cast<NuStringListBoxWithTreeWindow&>(window).GetPicker().GetShownList();
    const NuRect row = list->GetCount() > 0 ? list->GetItemRect(0) : list->GetClientRect();
    const NuPoint origin = list->GetPositionInRoot();
    const int32_t x = origin.x + (row.left + row.right) / 2;
    const int32_t y = origin.y + (list->GetCount() > 0 ? (row.top + row.bottom) / 2 : row.top + 5);
    // The press a double click also makes is taken at the pointer.
    NuWindowSystem::GetInstalled()->SetCursorPos(window, NuPoint{x, y});
    auto* queue = dynamic_cast<NuMessageQueue*>(NuWindowSystem::GetInstalled());
    ASSERT_NE(queue, nullptr);
    const intptr_t point =
        static_cast<intptr_t>((static_cast<uint32_t>(y) & 0xFFFF) << 16 | (static_cast<uint32_t>(x) & 0xFFFF));
    // The second press of a double click, then its release.
    queue->Post(window.GetNativeHandle(), kLeftDouble, kLeftButton, point);
    queue->Post(window.GetNativeHandle(), kLeftUp, 0, point);
}

void SelectRoot(NuWindow& window, void*) {
    NuStringListBoxWithTree& picker = static_cast<NuStringListBoxWithTreeWindow&>(window).GetPicker();
    picker.GetTree()->SetSelectedItem(picker.GetRoot(), true);
}

}  // namespace

TEST_F(PickerDialogs, TheDialogHoldsThePickerAboveOkAndCancel) {
    NuStringListBoxWithTreeWindow window(S("ParameterSelector"), S("Select parameter"), S("Global"));
    EXPECT_EQ(window.GetCaption(), S("Select parameter"));
    EXPECT_TRUE(window.IsWindowControl());
    EXPECT_FALSE(window.GetFlags().saveSubControlState) << "the window keeps no state of its lists";
    EXPECT_EQ(window.GetClientControl(), &window.GetPicker());
    ASSERT_NE(window.GetButtons().ok, nullptr);
    ASSERT_NE(window.GetButtons().cancel, nullptr);
    EXPECT_EQ(NuModalScript::FindControl(window, S("tree")), window.GetPicker().GetTree());
    EXPECT_EQ(NuModalScript::FindControl(window, S("list")), window.GetPicker().GetGroupList());
    EXPECT_EQ(NuModalScript::FindControl(window, S("listsingle")), window.GetPicker().GetSingleList());
}

TEST_F(PickerDialogs, ADoubleClickOnAnEntryAcceptsItInBothLists) {
    for (bool groups : {false, true}) {
        SCOPED_TRACE(groups);
        // One row in the list shown: a pointer Wine's desktop places
        // elsewhere cannot make another row current.
        NuStringListBoxWithTreeWindow window(S("ParameterSelector"), S("Select parameter"), S("Global"));
        if (groups)
            Fill(window, {"A - x", "A - B - y", "z"});
        else
            Fill(window, {"Level"});
        window.SetValue(groups ? 11 : 10);
        NuModalScript script;
        script.Call(S("Select parameter"), DoubleClickFirstRow, nullptr);
        EXPECT_EQ(window.ShowModal(nullptr), 1);
        EXPECT_EQ(window.GetPicker().GetShownList(),
                  groups ? window.GetPicker().GetGroupList() : window.GetPicker().GetSingleList());
        int64_t value = -1;
        ASSERT_TRUE(window.GetPicker().GetSelectedValue(value));
        EXPECT_EQ(value, groups ? 11 : 10);
    }
}

TEST_F(PickerDialogs, ADoubleClickOnAnEmptyListKeepsTheDialogOpen) {
    NuStringListBoxWithTreeWindow window(S("ParameterSelector"), S("Select parameter"), S("Global"));
    Fill(window, {"A - x"});
    // No group selected: the list is empty.
    NuModalScript script;
    script.Call(S("Select parameter"), DoubleClickFirstRow, nullptr).Click(S("Select parameter"), S("cancelbutton"));
    EXPECT_EQ(window.ShowModal(nullptr), 2);
    EXPECT_TRUE(script.IsDone());
}

TEST_F(PickerDialogs, OkAcceptsTheCurrentEntryOfTheGroupChosenInTheTree) {
    NuStringListBoxWithTreeWindow window(S("ParameterSelector"), S("Select parameter"), S("Global"));
    Fill(window, {"A - x", "z"});
    NuModalScript script;
    script.Call(S("Select parameter"), SelectRoot, nullptr).Click(S("Select parameter"), S("okbutton"));
    EXPECT_EQ(window.ShowModal(nullptr), 1);
    int64_t value = -1;
    ASSERT_TRUE(window.GetPicker().GetSelectedValue(value));
    EXPECT_EQ(value, 11);
}
