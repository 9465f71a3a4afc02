// The MIDI settings window's two assignment lists: their check marks are
// the assignments' on/off bytes, and a window state touches neither.
#include <gtest/gtest.h>

#include <string>

#include "effect/controller_list_items.h"
#include "io/xml_item.h"
#include "tests/effect/effect_fixture.h"

namespace {

class AssignmentLists : public NuEffectTest {
protected:
    // Builds four items with indexes 0 to 3 and hands the ItemList over through SetItems; the
    // fixture keeps no pointer to it and does not delete it. The items receive the address of the
    // fixture's adapter, so a list must not outlive the fixture. Lists that are locals of a test
    // body meet that.
    template <typename List>
    void Fill(List& list) {
        auto* items = new typename List::ItemList();
        for (int32_t i = 0; i < 4; ++i)
            items->Add(new typename List::Item(&adapter, i));
        list.SetItems(items);
    }
    NuTestEffectAdapter adapter{FullEdition()};
};

}  // namespace

TEST_F(AssignmentLists, ChecksAreTheAssignmentBytes) {
    NuMIDIControllers& controllers = adapter.GetMIDIControllers();
    controllers.GetController(1).enabled = true;
    controllers.GetController(2).parameterName = NuString("Gain");
    controllers.GetNoteController(3).enabled = true;
    NuControllerListBox list(nullptr, NuString("controllers"));
    NuNoteControllerListBox notes(nullptr, NuString("notes"));
    Fill(list);
    Fill(notes);
    EXPECT_EQ(list.GetItem(1)->GetCheck(), 1);
    EXPECT_EQ(list.GetItem(0)->GetCheck(), 0);
    EXPECT_EQ(notes.GetItem(3)->GetCheck(), 1);
    EXPECT_EQ(NuToStdString(list.GetItem(2)->GetText()), "Gain");
    const struct {
        int32_t state;
        bool enabled;
    } rows[] = {{5, true}, {0, false}, {2, true}, {-1, true}};
    // The rows act on the same byte in turn: 5 sets it, 0 clears it, 2 sets it again, and -1 has
    // to leave it on. A nonzero state other than 1 therefore counts as on.
    for (const auto& row : rows) {
        list.SetItemCheck(0, row.state, false);
        EXPECT_EQ(controllers.GetController(0).enabled.load(), row.enabled) << row.state;
        notes.SetItemCheck(0, row.state, false);
        EXPECT_EQ(controllers.GetNoteController(0).enabled.load(), row.enabled) << row.state;
    }
    // The window state keeps only the common part and clears no byte.
    list.GetOptions().itemchecks = true;
    NuXMLItem state(NuString("controllers"));
    list.SaveState(state);
    EXPECT_EQ(state.FindSubItem(NuString("item")), nullptr);
    list.LoadState(state);
    // This byte was set before the lists were built, so loading a state without items must leave
    // it on.
    EXPECT_TRUE(controllers.GetController(1).enabled.load());
}
