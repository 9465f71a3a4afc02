/*
 * Runs the modal parameter selector by script and checks the index that SelectParameter returns.
 * The test product's identifiers are split at " - " into nested groups, and each row carries the
 * index of its parameter. The Select helper queues a step that looks at or changes the open
 * window, then the step that ends it, and only then opens the selector, since that call returns
 * after the window has closed. Checks of the picker therefore run inside the modal loop, and
 * checks of the result after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/exception.h"
#include "tests/effect/windows/window_fixture.h"
#include "tests/support/modal_script.h"
#include "ui/lists/string_list_box_with_tree.h"
#include "ui/lists/tree_control.h"

// The parameter selector: every parameter listed in the groups of its
// identifier's parts, the modal run with OK and Cancel, and the preselected
// index.

namespace {

// Identifiers of one, two and three parts; two share groups spelled apart,
// and the group "Filter" holds groups only.
void DescribeSelectorProduct(NuEffectTestProduct& p) {
    // The position in this array is the index that the tests expect as row value: "Gain" is 1, "Q"
    // is 2 and "Mode" is 3.
    const char* const names[] = {"Level", "Filter - Band - Gain", "filter - BAND - Q", "Filter - Shape - Mode"};
    for (uint32_t i = 0; i < 4; ++i)
        p.Add(NuPluginParameterDefinition::kKindFloat, names[i], 0x01, i + 1).key =
            NuString::FromInteger(static_cast<int32_t>(i));
}

using Selector = NuStringListBoxWithTreeWindow;
using SelectorStep = std::function<void(Selector& window)>;
// Bridges the script's plain function pointer to a std::function. The context is the address of
// the caller's SelectorStep, which must live until the script has run.
void RunSelectorStep(NuWindow& window, void* context) {
    auto* selector = dynamic_cast<Selector*>(&window);
    ASSERT_NE(selector, nullptr);
    (*static_cast<SelectorStep*>(context))(*selector);
}

// Returns the first match or null. The entry belongs to the picker, so the pointer must not be
// used after the window is gone.
const NuStringListBoxWithTree::Entry* EntryNamed(Selector& window, const char* name) {
    for (const auto& entry : window.GetPicker().GetEntries())
        if (entry->name == NuString(name))
            return entry.get();
    return nullptr;
}

class ParameterSelectorTest : public NuEffectWindowTest {
protected:
    void SetUp() override {
        NuEffectWindowTest::SetUp();
        if (!IsSkipped())
            MakeInstance(DescribeSelectorProduct);
    }
    // Runs the selector with the preselection and the script's ending.
    int32_t Select(int32_t preselected, const std::function<void(NuModalScript&)>& end,
                   const SelectorStep& look = {}) {
        // The script must exist and be filled before SelectParameter is called, because that call
        // blocks in the modal loop until a step ends it.
        NuModalScript script;
        const NuString id("ParameterSelector");
        // An empty look becomes a step that does nothing, as calling an empty std::function would
        // throw. The local variable outlives the modal run that uses its address.
        SelectorStep step = look ? look : SelectorStep([](Selector&) {});
        script.Call(id, RunSelectorStep, &step);
        end(script);
        const int32_t result = plugin_->SelectParameter(nullptr, preselected);
        EXPECT_TRUE(script.IsDone());
        // Comparing the whole list also shows that one window ran, not several.
        EXPECT_EQ(script.GetLoopWindows(), std::vector<NuString>{NuString("Select parameter")});
        return result;
    }
};

TEST_F(ParameterSelectorTest, ParametersAreListedInTheGroupsOfTheirIdentifiers) {
    // The step runs while the selector is open. A failing ASSERT leaves only this lambda, so the
    // script goes on and still closes the window.
    SelectorStep look = [&](Selector& window) {
        NuStringListBoxWithTree& picker = window.GetPicker();
        ASSERT_EQ(picker.GetEntries().size(), static_cast<size_t>(plugin_->GetTotalParameterCount()));
        // Without " - ": directly under "Global".
        const auto* level = EntryNamed(window, "Level");
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->group, picker.GetRoot());
        EXPECT_EQ(level->value, 0);
        // Three parts: the third inside the groups of the first two, which
        // the other spelling shares.
        NuTreeControlItem* band = picker.FindGroup(NuString("Filter#Band"));
        ASSERT_NE(band, nullptr);
        const auto* gain = EntryNamed(window, "Gain");
        const auto* q = EntryNamed(window, "Q");
        ASSERT_NE(gain, nullptr);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(gain->group, band);
        // The same item as for "Gain", although this identifier spells its groups "filter - BAND":
        // groups are matched without regard to case.
        EXPECT_EQ(q->group, band);
        EXPECT_EQ(gain->value, 1);
        EXPECT_EQ(q->value, 2);
        const auto* mode = EntryNamed(window, "Mode");
        ASSERT_NE(mode, nullptr);
        // A group path is written with "#" between the levels, unlike the " - " of the
        // identifiers.
        EXPECT_EQ(mode->group, picker.FindGroup(NuString("FILTER#shape")));
        EXPECT_NE(mode->group, band);
        EXPECT_NE(picker.FindGroup(NuString("filter")), nullptr);
        // The preselected parameter is the chosen row.
        EXPECT_EQ(picker.GetSelectedGroup(), band);
        const auto* chosen = picker.GetChosenEntry();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->value, 2);
    };
    EXPECT_EQ(Select(2, [](NuModalScript& s) { s.Click(NuString("ParameterSelector"), NuString("okbutton")); }, look),
              2);
}

// Every round starts with parameter 1 preselected, so none of the expected results -1, 3 and 0 can
// come from an untouched selection.
TEST_F(ParameterSelectorTest, CancelGivesMinusOneAndOkWithoutARowTheFirstParameter) {
    struct Case {
        const char* name;
        std::function<void(NuModalScript&)> end;
        SelectorStep look;
        int32_t expected;
    };
    const NuString id("ParameterSelector");
    const Case cases[] = {
        {"cancel", [&](NuModalScript& s) { s.Click(id, NuString("cancelbutton")); }, {}, -1},
        {"escape", [&](NuModalScript& s) { s.Key(id, NuModalScript::kEscape); }, {}, -1},
        {"closed", [&](NuModalScript& s) { s.End(id, 0); }, {}, -1},
        {"ok on another row",
         [&](NuModalScript& s) { s.Click(id, NuString("okbutton")); },
         [](Selector& window) {
             NuStringListBoxWithTree& picker = window.GetPicker();
             picker.SetValue(3);
         },
         3},
        {"ok without a row",
         [&](NuModalScript& s) { s.Click(id, NuString("okbutton")); },
         // A group of groups: its list has no row.
         [](Selector& window) {
             NuStringListBoxWithTree& picker = window.GetPicker();
             // "Filter" contains just the groups "Band" and "Shape". Selecting it leaves the list
             // without rows, so OK has no entry to take a value from and gives 0.
             picker.GetTree()->SetSelectedItem(picker.FindGroup(NuString("Filter")), false);
             picker.Actualise();
             EXPECT_EQ(picker.GetChosenEntry(), nullptr);
         },
         0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Select(1, c.end, c.look), c.expected) << c.name;
}

TEST_F(ParameterSelectorTest, AnUnknownPreselectionIsRefusedBeforeAnyWindowShows) {
    // Tries both edges, one below the first index and one past the last, and a value far outside.
    for (const int32_t index : {-1, plugin_->GetTotalParameterCount(), 1000}) {
        NuModalScript script;
        try {
            plugin_->SelectParameter(nullptr, index);
            // Reached only if the call returned. The script holds no steps, so nothing is prepared
            // to close a window that should not open.
            ADD_FAILURE() << "no refusal of " << index;
        } catch (const NuException& e) {
            EXPECT_EQ(e.GetMessageText(), NuString("Unknown item to set.")) << index;
        }
        EXPECT_TRUE(script.GetLoopWindows().empty()) << index;
    }
}

}  // namespace
