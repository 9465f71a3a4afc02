/*
 * Checks what an effect adapter answers at each stage of its life: freshly constructed,
 * initialised with a product, initialised without one, and destroyed. Each test runs once for the
 * full and once for the reduced edition. The product is shaped through static members of
 * NuEffectTestProduct, which must be set before InitializeWith creates it. Alongside the tests, an
 * environment registered at program start watches the order of the plug-in locks for the whole
 * run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "plugin/plugin_lock.h"
#include "tests/effect/effect_fixture.h"

// Construction, Initialize, the instance without a product, the product's
// block-length limit and teardown.

namespace {

// Every lock of this program is taken in the order A, C, B.
class LockOrderEnvironment : public ::testing::Environment {
public:
    // GoogleTest calls this before the first test of the program and TearDown after the last, so
    // the check covers each test linked into the program and not just those here.
    void SetUp() override { NuPluginLock::SetOrderChecked(true); }
    void TearDown() override {
        EXPECT_EQ(NuPluginLock::GetOrderViolations(), 0) << "a plug-in lock was taken against the order A, C, B";
    }
};

// Initialising this constant registers the environment before main runs the tests. GoogleTest
// takes ownership of the object, so it is not deleted here.
const ::testing::Environment* const gLockOrderEnvironment =
    ::testing::AddGlobalTestEnvironment(new LockOrderEnvironment);

class AdapterLifecycle : public NuEffectTest, public ::testing::WithParamInterface<bool> {
protected:
    const NuEdition& Edition() const { return GetParam() ? FullEdition() : ReducedEdition(); }
};

// Without the name function the tests would be numbered; with it they end in "Full" or "Reduced".
INSTANTIATE_TEST_SUITE_P(Editions, AdapterLifecycle, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Full" : "Reduced"; });

}  // namespace

TEST_P(AdapterLifecycle, AFreshAdapterHasTheConstructedDefaults) {
    NuTestEffectAdapter adapter(Edition());
    EXPECT_EQ(adapter.GetMaxLFOBlockSize(), 32);
    EXPECT_EQ(adapter.GetVersion(), 0x070A00);
    EXPECT_FALSE(adapter.GetControllersEnabled());
    EXPECT_FALSE(adapter.GetNoteControllersEnabled());
    EXPECT_TRUE(adapter.GetEditorOpenCopy());
    EXPECT_EQ(adapter.GetProduct(), nullptr);
    EXPECT_EQ(adapter.GetProductHost(), nullptr);
    EXPECT_EQ(adapter.GetPendingPresetStep(), 0);
    EXPECT_EQ(adapter.IsFullEdition(), GetParam());
    // Only the full editions carry the meter group.
    EXPECT_EQ(adapter.GetMeterInvalidator() != nullptr, GetParam());
    const NuTransportInfo& transport = adapter.GetTransportSnapshot();
    // Negative values cannot be mistaken for a real tempo or position, so they mark a snapshot
    // that has not been filled.
    EXPECT_EQ(transport.tempo, -1.0);
    EXPECT_EQ(transport.songPosition, -1.0);
    EXPECT_EQ(transport.timeSignatureNumerator, -1);
}

TEST_P(AdapterLifecycle, InitializeTakesOverTheProductsInformation) {
    // The flags are added with |= so that those the product already has stay set. Two buses with a
    // maximum of one make the two answers differ: the names cover 2 x 2 = 4 channels, while the
    // bus count is limited to 1.
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) {
        p.GetInformation().flags |= NuPluginInformation::kUsesTransport;
        p.GetInformation().flags2 |= NuPluginInformation::kProductMeter;
        p.GetInformation().inputBusCount = 2;
        p.GetInformation().maximumInputBusCount = 1;
    };
    // Taken beforehand, so that the checks count only the product of this instance.
    const int32_t live = NuEffectTestProduct::liveCount;
    {
        NuTestEffectAdapter adapter(Edition());
        adapter.InitializeWith();
        ASSERT_NE(adapter.GetProduct(), nullptr);
        EXPECT_EQ(NuEffectTestProduct::liveCount, live + 1);
        EXPECT_EQ(adapter.GetProduct(), static_cast<NuAudioEffectPlugin*>(NuEffectTestProduct::last));
        EXPECT_TRUE(adapter.NeedsTransport());
        EXPECT_TRUE(adapter.HasProductMeter());
        EXPECT_EQ(adapter.GetEditorSize().width, 800);
        EXPECT_EQ(adapter.GetEditorSize().height, 560);
        EXPECT_EQ(adapter.ProductName, NuString("EffectTest"));
        EXPECT_EQ(adapter.VendorName, NuString("Korvell"));
        // Channel names for two buses, but the product limits the input buses.
        EXPECT_EQ(adapter.GetInputChannelNames().GetCount(), 4);
        EXPECT_EQ(adapter.GetInputBusCount(), 1);
        // The product's mutex is the plug-in's state lock.
        EXPECT_EQ(adapter.GetProduct()->GetLockPointer(), &adapter.GetStateLock());
        // The product was given no block limit here, and the answer is then the largest int32_t.
        EXPECT_EQ(adapter.GetMaxBlockLength(), 2147483647);
    }
    // Destroying the instance releases the product.
    EXPECT_EQ(NuEffectTestProduct::liveCount, live);
}

// Surround in the plug-in configuration gives an instance made afterwards
// eight channels per bus, side chain included; without it, two.
TEST_P(AdapterLifecycle, InitializeLaysOutTheBusesTheConfigurationAsksFor) {
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) { p.GetInformation().inputBusCount = 2; };
    for (const bool surround : {true, false}) {
        SCOPED_TRACE(surround ? "surround" : "stereo");
        NuTestEffectAdapter adapter(Edition());
        // Has to come before InitializeWith, which lays out the buses. The stereo turn runs last
        // and so sets the option back to 0.
        adapter.SetSurroundEnabled(surround ? 1 : 0);
        adapter.InitializeWith();
        ASSERT_NE(adapter.GetProduct(), nullptr);
        const int32_t perBus = surround ? 8 : 2;
        EXPECT_EQ(adapter.GetChannelsPerBus(), perBus);
        // Two input buses give 16 names with surround and 4 without.
        EXPECT_EQ(adapter.GetInputChannelNames().GetCount(), 2 * perBus);
        ASSERT_EQ(adapter.GetOutputChannelNames().GetCount(), perBus);
        // The last of eight channels is "Out 7", so the numbering starts at 0. The count is
        // asserted just before, which keeps this index within the list.
        EXPECT_EQ(adapter.GetOutputChannelNames()[perBus - 1], NuString(surround ? "Out 7" : "Out R"));
    }
}

TEST_P(AdapterLifecycle, WithoutAProductTheInstanceLivesOnWithNeutralAnswers) {
    struct Case {
        const char* name;
        bool nullInterface;
        bool refuse;
    };
    for (const Case& c : {Case{"null interface", true, false}, Case{"creation refused", false, true}}) {
        SCOPED_TRACE(c.name);
        NuEffectTestProduct::refuseCreation = c.refuse;
        const int32_t live = NuEffectTestProduct::liveCount;
        {
            NuTestEffectAdapter adapter(Edition());
            // There are two ways to end up without a product: no interface to ask, or an interface
            // that declines. Both must leave the adapter in the same state.
            adapter.InitializeWith(c.nullInterface ? nullptr : &NuEffectTestProduct::Interface);
            EXPECT_EQ(adapter.GetProduct(), nullptr);
            EXPECT_EQ(adapter.GetProductHost(), nullptr);
            EXPECT_EQ(NuEffectTestProduct::liveCount, live);
            EXPECT_EQ(adapter.GetTotalParameterCount(), 0);
            EXPECT_EQ(adapter.GetVisibleParameterCount(), 0);
            EXPECT_TRUE(adapter.GetParameterName(0).IsEmpty());
            EXPECT_TRUE(adapter.GetParameterID(0).IsEmpty());
            EXPECT_EQ(adapter.GetParameter(0), 0.0);
            // No parameter exists, so the call must simply have no effect.
            adapter.SetParameter(0, 1.0);

            PrepareStereo(adapter);
            EXPECT_EQ(adapter.GetProcessingLatency(), 0);
            EXPECT_EQ(adapter.GetTailLength(), 0);
            EXPECT_EQ(adapter.GetLatency(), 0);
            adapter.Reset();
            adapter.ProcessUpdate();
            double factor = 2.0;
            EXPECT_FALSE(adapter.ApplyOutputGainCorrection(&factor));

            // The input is different from zero on both channels, so zeros at the output mean real
            // silence and not a signal passed through.
            NuEffectHostBlock block(256);
            block.Fill(0, 0.5f);
            block.Fill(1, -0.5f);
            adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
            for (int32_t ch = 0; ch < 2; ++ch)
                for (float x : block.out[ch])
                    ASSERT_EQ(x, 0.0f);
        }
        // The flag is static and outlives this test; left on, it would keep later adapters from
        // getting a product.
        NuEffectTestProduct::refuseCreation = false;
    }
}

TEST_P(AdapterLifecycle, TheMaximalBlockLengthIsAtLeastOneAndFollowsTheProduct) {
    struct Case {
        int32_t fromProduct;
        int32_t expected;
    };
    // Zero and negative limits become 1, because a block of no samples would never move processing
    // forward. Values from 1 upwards are taken as they are.
    for (const Case& c : {Case{0, 1}, Case{-7, 1}, Case{1, 1}, Case{4096, 4096}}) {
        SCOPED_TRACE(c.fromProduct);
        NuEffectTestProduct::Configure = [&](NuEffectTestProduct& p) {
            p.GetInformation().maximumBlockLength = c.fromProduct;
        };
        NuTestEffectAdapter adapter(Edition());
        adapter.InitializeWith();
        EXPECT_EQ(adapter.GetMaxBlockLength(), c.expected);
        // The product asks again after changing it (code 7).
        adapter.TestProduct()->GetInformation().maximumBlockLength = 100;
        adapter.TestProduct()->AskForMaxBufferUpdate();
        // Starting from 1 or from 4096 the result is 100, so the limit can rise as well as fall
        // after initialisation.
        EXPECT_EQ(adapter.GetMaxBlockLength(), 100);
    }
}

TEST_P(AdapterLifecycle, TheProductsMIDIReceiverHearsEveryChannel) {
    NuMIDIProcessor receiver;
    // Starts with no channel enabled, so the full mask found later must come from the adapter
    // registering the receiver.
    receiver.channelMask = 0;
    NuEffectTestProduct::Configure = [&](NuEffectTestProduct& p) { p.GetInformation().midiReceiver = &receiver; };
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    ASSERT_EQ(adapter.receivers.GetCount(), 1);
    EXPECT_EQ(adapter.receivers[0], &receiver);
    EXPECT_EQ(receiver.channelMask, 0xFFFFFFFFu);
    // Taken out while both objects still exist. The receiver is declared before the adapter and so
    // outlives it.
    adapter.RemoveReceiver(&receiver);
}
