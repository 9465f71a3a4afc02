/*
 * Builds a whole effect instance around a product with one parameter, Gain, and checks what the
 * MIDI layer adds to it. The parameterised tests run once per edition and expect multiparameters
 * in the full one only. Each test sets the product's static Configure hook first, then initialises
 * an adapter and prepares it for stereo. Control then enters through the adapter, as a controller
 * message, a stored state or a host block, and the result is read back from parameters and
 * records.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/effect/effect_fixture.h"
#include "tests/effect/state_fixture.h"

// The MIDI controller records and the multiparameters as parts of a whole
// instance: their host parameters, the MIDI entry, the stored settings and
// the switch ramp that shortens the sub-blocks.

namespace {

using Definition = NuPluginParameterDefinition;

// The bool picks the edition: true is the full one, false the reduced one.
class MidiWiring : public NuEffectTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        NuEffectTest::SetUp();
        NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) { p.Add(Definition::kKindFloat, "Gain", 0x01, 1); };
    }
    const NuEdition& Edition() const { return GetParam() ? FullEdition() : ReducedEdition(); }
    std::unique_ptr<NuTestEffectAdapter> Make() {
        auto adapter = std::make_unique<NuTestEffectAdapter>(Edition());
        adapter->layerParameters = true;
        adapter->InitializeWith();
        PrepareStereo(*adapter);
        return adapter;
    }
};

TEST_P(MidiWiring, TheLayerAddsItsHostParametersAfterTheProducts) {
    auto adapter = Make();
    // The 1 is Gain, so the totals are 315 in the full edition and 259 in the reduced one.
    EXPECT_EQ(adapter->GetTotalParameterCount(), 1 + (GetParam() ? 314 : 258));
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(adapter->GetMultiParameter(i) != nullptr, GetParam()) << i;
    // A negative index means that no parameter has this ID.
    EXPECT_GE(adapter->FindParameterByID(NuString("MIDI controllers - Controller 1 Enabled")), 0);
    EXPECT_EQ(adapter->FindParameterByID(NuString("MultiParameter 1")) >= 0, GetParam());
}

TEST_P(MidiWiring, AControllerRecordDrivesTheProductThroughTheMIDIEntry) {
    auto adapter = Make();
    const int32_t gain = adapter->FindParameterByID(NuString("Gain"));
    ASSERT_GE(gain, 0);
    NuMIDIControllers& controllers = adapter->GetMIDIControllers();
    const int32_t record = controllers.AttachMIDIController(NuString("Gain"));
    ASSERT_EQ(record, 0);
    adapter->SetParameter(gain, 0.25);

    // Gain rests at 0.25, away from the 1.0 sent, so a message that got through would show.
    adapter->SetControllersEnabled(false);
    adapter->ProcessMIDIController(0, 0.0, 0, 1, 1.0);
    EXPECT_DOUBLE_EQ(adapter->GetParameter(gain), 0.25);

    adapter->SetControllersEnabled(true);
    adapter->ProcessMIDIController(0, 0.0, 0, 1, 1.0);
    EXPECT_DOUBLE_EQ(adapter->GetParameter(gain), 1.0);
}

TEST_P(MidiWiring, RecordsAndMultiparametersTravelWithTheState) {
    auto first = Make();
    first->GetMIDIControllers().AttachMIDIController(NuString("Gain"));
    first->GetMIDIControllers().GetController(0).controller.store(7);
    if (GetParam()) {
        NuMultiParameter& multiParameter = *first->GetMultiParameter(1);
        multiParameter.GetFirstEntry().enabled = true;
        // Only the name is set here, not the index; loading has to find the index from it, as
        // checked below.
        multiParameter.GetFirstEntry().parameterName = NuString("Gain");
        multiParameter.SetSwitchTime(2.5);
    }
    NuXMLItem settings(NuString("settings"));
    NuStoreContext save(true, &settings);
    first->Store(save);

    auto second = Make();
    LoadState(*second, settings);
    const NuControllerRecord& record = second->GetMIDIControllers().GetController(0);
    EXPECT_TRUE(second->GetControllersEnabled());
    EXPECT_TRUE(record.enabled.load());
    EXPECT_EQ(record.controller.load(), 7);
    EXPECT_EQ(record.parameterIndex.load(), second->FindParameterByID(NuString("Gain")));
    if (GetParam()) {
        NuMultiParameter& loaded = *second->GetMultiParameter(1);
        EXPECT_DOUBLE_EQ(loaded.GetSwitchTime(), 2.5);
        EXPECT_TRUE(loaded.GetFirstEntry().enabled);
        EXPECT_EQ(loaded.GetFirstEntry().parameterIndex, second->FindParameterByID(NuString("Gain")));
    }
    // Saving both again also compares whatever the field checks above leave out.
    EXPECT_EQ(SaveState(*second), SaveState(*first));
}

// Runs on the full edition only, since the reduced one has no multiparameter to switch.
TEST(MidiWiringSwitch, ARunningSwitchRampShortensTheSubBlocks) {
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) { p.Add(Definition::kKindFloat, "Gain", 0x01, 1); };
    NuTestEffectAdapter adapter(FullEdition());
    adapter.layerParameters = true;
    adapter.realSwitches = true;
    adapter.InitializeWith();
    PrepareStereo(adapter);
    NuEffectHostBlock block(512);

    // A block at rest comes first, so a ramp seen later stems from the value change.
    adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
    EXPECT_FALSE(adapter.IsRampRunning());

    NuMultiParameter& multiParameter = *adapter.GetMultiParameter(0);
    multiParameter.SetMode(kMultiParameterSwitch);
    // 0.7 lies in the upper half, where the switch counts as on.
    multiParameter.SetValue(0.7);
    block.Rebind();
    adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
    EXPECT_TRUE(adapter.IsRampRunning());
    // The hook is static and no fixture resets it here, so it would outlive this test.
    NuEffectTestProduct::Configure = nullptr;
}

// Bool() gives false and true, so a test's name ends in /Reduced or /Full.
INSTANTIATE_TEST_SUITE_P(Editions, MidiWiring, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Full" : "Reduced");
                         });

}  // namespace
