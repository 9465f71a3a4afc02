/*
 * Saves and loads presets that cover a single group of a plugin's parameter table and checks that
 * the rest of the table is left alone. GroupRig appends a second group behind the standard test
 * definitions and records the calls the product makes to its host. The fixture scripts the answers
 * to the name prompt and keeps the preset file for reading back. Tests save first, then change the
 * live values and clear the records, so that what they compare comes from the load.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/global_objects.h"
#include "parameter_fixture.h"
#include "plugin/preset_manager_plugin_group.h"
#include "tests/presets/presets_test_support.h"

using namespace presets_test;

namespace {

// The test table with a second group behind it: "Tail" with one float, so a
// preset of that group must leave the first group's values alone.
struct GroupRig {
    RecordingProduct product;
    uint8_t outputSwitch = 1;
    uint8_t tailSwitch = 1;
    std::vector<std::pair<int64_t, int64_t>> hostCalls;  // operation, slot 0
    int32_t tailIndex = 0;
    std::unique_ptr<NuPresetManagerPluginGroupBase> group;

    GroupRig() {
        NuArray<NuPluginParameterDefinition>& table = product.GetInformation().parameters;
        FillTestDefinitions(table, &outputSwitch);
        // Taken before the group is appended, so it is the index of the group definition itself;
        // its one float follows at tailIndex + 1.
        tailIndex = table.GetCount();
        NuPluginParameterDefinition tail;
        tail.flags = NuPluginParameterDefinition::kFlagHostParameter;
        tail.kind = NuPluginParameterDefinition::kKindGroup;
        tail.name = NuString("Tail");
        tail.key = NuString("tail");
        tail.groupSwitch = &tailSwitch;
        tail.groupDefault = 1;
        table.Append(tail);
        table.Append(MakeFloat("After", "after", 0.0, 1.0, 0.25, 0, 10));
        // The product keeps the rig's address as the host object, so a rig must stay where it was
        // built.
        product.SetHost(this, &Host);
        // Declared as the last member, the group is destroyed before the product whose address it
        // is given here.
        group = std::make_unique<NuPresetManagerPluginGroupBase>(&product, tailIndex);
        // The category also forms the root element of the preset file, which is why the expected
        // XML starts with "NuGroupTestpresets".
        group->GetPresetManager().SetCategory(U("NuGroupTest"));
    }
    NuPluginParameterDefinition& Def(int32_t i) { return product.GetInformation().parameters[i]; }
    NuPluginParameterDefinition& After() { return Def(tailIndex + 1); }
    NuPresetManagerT<NuPresetManagerPluginGroupBase>& Manager() { return group->GetPresetManager(); }

    static int64_t Host(void* object, int64_t operation, NuPluginCallArguments* arguments) {
        GroupRig* rig = static_cast<GroupRig*>(object);
        // Only the first slot is kept, read as a signed number so that -1 can be compared
        // directly.
        rig->hostCalls.emplace_back(operation, static_cast<int64_t>(arguments->slots[0].value));
        return 0;
    }
};

class GroupPresets : public ::testing::Test {
protected:
    // Saves the group's presets with these values of "After" and "Gain".
    void SavePresets(const std::vector<double>& afterValues) {
        for (size_t i = 0; i < afterValues.size(); ++i) {
            rig.After().value = afterValues[i];
            // Gain belongs to the first group and differs for each preset, so it would show up in
            // the file or after a load if a preset reached beyond its own group.
            rig.Def(1).value = 10.0 + static_cast<double>(i);
            // The answer is queued before the save, because SaveAsNewPreset asks for the name
            // while it runs.
            ui.answers.push_back("Tail " + std::to_string(i));
            rig.Manager().SaveAsNewPreset();
        }
    }
    NuXMLItem Collection() {
        NuXMLItem root;
        NuPresetManagerBase::ReadCollection(rig.Manager().GetPresetFilePath(), root);
        return root;
    }

    // Members are constructed in this order, so the scratch folder is there before the rig's
    // preset manager and outlives it.
    NuScratchFolder scratch;
    ScriptedUserInterface ui;
    GroupRig rig;
};

}  // namespace

TEST_F(GroupPresets, APresetHoldsTheGroupsValuesAloneUnderTheAskedName) {
    SavePresets({0.75});
    ASSERT_EQ(ui.asked.size(), 1u);
    // The prompt offers "Preset 1", but the preset is stored under the answer "Tail 0". Gain was
    // 10 at that moment and does not appear in the expected text below.
    EXPECT_EQ(ui.asked[0].second, "Preset 1");
    EXPECT_EQ(Decoded(Collection()),
              "<NuGroupTestpresets><preset name=\"Tail 0\" parameterafter=\"0.75\" parametertail=\"1\"/>"
              "</NuGroupTestpresets>");

    // Cancelling the name writes nothing more.
    ui.answers.push_back(std::nullopt);
    const std::string before = ReadBytes(rig.Manager().GetPresetFilePath());
    rig.Manager().SaveAsNewPreset();
    EXPECT_EQ(ReadBytes(rig.Manager().GetPresetFilePath()), before);
}

TEST_F(GroupPresets, LoadingRestoresTheGroupResetsAndTellsTheHostNoPresetIsCurrent) {
    SavePresets({0.5, 0.875});
    // Each live value is moved away from what the presets hold, so a value that matches afterwards
    // must come from the load. The records are cleared because saving may have added to them.
    rig.After().value = 0.0;
    rig.tailSwitch = 0;
    rig.Def(1).value = -3.0;
    rig.product.resetCount = 0;
    rig.hostCalls.clear();
    rig.Manager().SetCurrentPresetIndex(0);

    // One step on from index 0 reaches the second preset, the one with 0.875.
    ASSERT_TRUE(rig.Manager().LoadAdjacentPreset(nullptr, 1));
    EXPECT_EQ(rig.Manager().GetCurrentPresetIndex(), 1);
    EXPECT_EQ(rig.After().value, 0.875);
    // The value used for processing has to follow the stored one, not just the value on display.
    EXPECT_EQ(rig.After().processingValue, 0.875);
    EXPECT_EQ(rig.tailSwitch, 1);
    // The other group's values stay as they were.
    EXPECT_EQ(rig.Def(1).value, -3.0);
    // The restore's own reset and the preset load's.
    EXPECT_EQ(rig.product.resetCount, 2);
    // "Parameters changed", then "no preset of the host's list is current".
    const std::vector<std::pair<int64_t, int64_t>> expected = {{2, 0}, {3, -1}};
    EXPECT_EQ(rig.hostCalls, expected);
}

TEST_F(GroupPresets, ARandomPresetIsAppliedLikeALoadedOne) {
    SavePresets({0.125, 0.5, 0.875});
    // 0 is not among the saved values, so finding one of them afterwards proves that a preset was
    // applied.
    rig.After().value = 0.0;
    rig.hostCalls.clear();
    // A fixed random state makes the run repeatable, though the check below accepts any of the
    // three presets.
    NuSetRandomState(20261228);
    EXPECT_EQ(rig.Manager().LoadRandomPreset(), 3);
    const double after = rig.After().value;
    // Exact comparison works because 0.125, 0.5 and 0.875 are sums of powers of two and survive
    // the trip through text.
    EXPECT_TRUE(after == 0.125 || after == 0.5 || after == 0.875) << after;
    // back() on an empty vector is undefined, so the test stops here if the host was not called.
    ASSERT_FALSE(rig.hostCalls.empty());
    EXPECT_EQ(rig.hostCalls.back(), std::make_pair(int64_t{3}, int64_t{-1}));
}

TEST(GroupPresetsWithoutPlugin, ALoadWithoutAPluginCountsAsAppliedAndChangesNothing) {
    // With no plugin there are no definitions to fill, yet both calls report success and the name
    // can still be read from the element.
    NuPresetManagerPluginGroupBase group(nullptr, 0);
    NuXMLItem element = Parse("<preset name=\"x\" parameterafter=\"0.5\"/>");
    EXPECT_TRUE(group.LoadFromPreset(element, nullptr));
    NuContentData content;
    EXPECT_TRUE(group.GetPresetContent(element, content, nullptr));
    EXPECT_EQ(S(content.GetText()), "x");
}
