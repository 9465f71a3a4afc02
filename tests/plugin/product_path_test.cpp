#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "plugin/plugin_lock.h"
#include "tests/support/allocation_counter.h"
#include "tests/plugin/host_path_fixture.h"
#include "tests/plugin/test_plugin.h"

// The host-block path end to end: the test plug-in stands in for the effect
// layer and forwards every block to a product behind the product protocol
// (created through codes 0, 2, 3 and 7, set up with 100, processing with
// 101, its latency asked with 103, released with 1).

namespace {

using namespace NuHostPathModel;

// Distinct per product channel so that a channel sent to the wrong product
// input shows.
constexpr float kProductGains[8] = {0.5f, 0.75f, 1.25f, 1.5f, 0.25f, 2.0f, 1.75f, 0.625f};

void Configure(NuTestPlugin& plugin, const PathCase& c) {
    NuTestProduct& product = plugin.Product();
    product.delayByLatency = true;
    product.latency = c.latency;
    for (int32_t ch = 0; ch < 8; ++ch)
        product.channelGains[ch] = kProductGains[ch];
    for (int32_t ch = 0; ch < 8; ++ch)
        plugin.SetRequestedSurroundChannel(ch, c.mode != 7 || (c.surroundMask & (1u << ch)) != 0);
    plugin.SetSampleRate(c.rate);
    plugin.SetOversamplingFactor(c.factor);
    plugin.SetLinearPhaseResampling(c.linearPhase);
    plugin.SetRequestedChannelMode(c.mode);
    plugin.SetChannelCounts(c.channels, c.channels);
    plugin.InitProcessing();
    plugin.SetBypass(c.bypass);
}

// The channels the product processes: a pair in mode 0, one in modes 1 to 4
// (left, right, mid or side), two in modes 5 and 6, the chosen ones in mode 7.
int32_t ExpectedProductChannels(const PathCase& c) {
    if (c.mode == 0)
        return 2;
    if (c.mode <= 4)
        return 1;
    if (c.mode <= 6)
        return 2;
    int32_t count = 0;
    for (int32_t ch = 0; ch < c.channels; ++ch)
        if (c.surroundMask & (1u << ch))
            ++count;
    return count;
}

void RunThroughProduct(const PathCase& c, bool productScribbles) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(productScribbles ? "product writes into its inputs" : "product leaves its inputs");
    const int32_t live = NuTestProduct::liveCount;
    {
        NuTestPlugin plugin(c.channels == 8);
        ASSERT_EQ(NuTestProduct::liveCount, live + 1);
        NuTestProduct& product = plugin.Product();
        Configure(plugin, c);
        product.scribbleOnInputs = productScribbles;
        // The product's mutex is the plug-in's state lock, re-entered on the
        // audio thread inside the block.
        product.SetLockPointer(&plugin.GetStateLock());
        product.lockWhileProcessing = true;

        // The set-up reached the product at the processing rate with the
        // channels it processes, and its latency comes back through 103.
        ASSERT_GE(product.initCount, 1);
        EXPECT_EQ(product.initChannels, plugin.GetCachedProductOutputChannels());
        EXPECT_EQ(product.initChannels, ExpectedProductChannels(c));
        EXPECT_EQ(product.initRate, c.rate * c.factor);
        EXPECT_EQ(plugin.GetProcessingLatency(), c.latency);

        RunBlocks(c, plugin, kProductGains);

        // Bypassed too, the layer and the product process every block (the
        // host hears the delayed input), so that they hold the present input
        // when the bypass goes off.
        EXPECT_GT(product.processCount, 0);
        EXPECT_GT(plugin.hostBlocks, 0);
    }
    // Deleting the plug-in releases the product through the host.
    EXPECT_EQ(NuTestProduct::liveCount, live);
}

}  // namespace

TEST(ProductPath, HostBlocksThroughTheProtocolMatchThePlainModel) {
    const int32_t violations = NuPluginLock::GetOrderViolations();
    for (const PathCase& c : Cases())
        RunThroughProduct(c, false);
    EXPECT_EQ(NuPluginLock::GetOrderViolations(), violations);
}

TEST(ProductPath, AProductUsingItsInputsAsScratchChangesNeitherOutputsNorHostInputs) {
    const int32_t violations = NuPluginLock::GetOrderViolations();
    for (const PathCase& c : Cases())
        if (!c.bypass)
            RunThroughProduct(c, true);
    EXPECT_EQ(NuPluginLock::GetOrderViolations(), violations);
}

TEST(ProductPath, TheLayerSeesTheProductItCreated) {
    const int32_t live = NuTestProduct::liveCount;
    NuTestPlugin plugin;
    NuTestProduct& product = plugin.Product();
    // The information block the host holds is the product's own (code 2),
    // and code 7 answers the product object.
    EXPECT_EQ(plugin.Host().GetInformation(), &product.GetInformation());
    EXPECT_EQ(plugin.Host().GetObject(), static_cast<void*>(&product));
    EXPECT_EQ(NuTestProduct::liveCount, live + 1);

    // A changed product latency is what the plug-in reports at factor 1
    // and, divided by the factor, once oversampled.
    product.latency = 480;
    plugin.SetSampleRate(44100.0);
    plugin.SetOversamplingFactor(1);
    plugin.SetChannelCounts(2, 2);
    plugin.InitProcessing();
    EXPECT_EQ(plugin.GetLatency(), 480);
    product.latency = 1000;
    plugin.SetOversamplingFactor(2);
    plugin.SetLinearPhaseResampling(true);
    plugin.InitProcessing();
    EXPECT_EQ(plugin.GetLatency(), 1000 / 2 + 768);
    EXPECT_EQ(product.initRate, 88200.0);
}

TEST(ProductPath, NoAllocationInSteadyStateThroughTheProtocol) {
    constexpr uint32_t k015 = (1u << 0) | (1u << 1) | (1u << 5);
    struct Setup {
        int32_t channels, mode, factor;
        bool linearPhase;
        double rate;
    };
    const Setup setups[] = {
        {2, 0, 1, true, 44100}, {2, 1, 1, true, 44100}, {2, 3, 1, true, 44100}, {2, 5, 1, true, 44100},
        {2, 6, 1, true, 44100}, {8, 7, 1, true, 44100}, {2, 4, 2, true, 44100}, {2, 0, 2, false, 44100},
        {2, 5, 4, true, 96000}, {8, 7, 2, true, 48000},
    };
    for (const Setup& s : setups) {
        NuTestPlugin plugin(s.channels == 8);
        plugin.recordSubBlocks = false;
        const PathCase c{"steady", s.channels, s.mode, k015, s.factor, s.linearPhase, s.rate, true, false, false, 64};
        Configure(plugin, c);
        plugin.Product().SetLockPointer(&plugin.GetStateLock());
        plugin.Product().lockWhileProcessing = true;
        plugin.SetGainCompensationRequested(true);
        plugin.InitProcessing();
        NuHostBuffers host(s.channels, 512);
        host.in = MakeInput(s.channels, 512);
        host.Point(0, false);
        for (int32_t b = 0; b < 20; ++b)
            plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 512, true);
        const int32_t processed = plugin.Product().processCount;
        NuAllocationCounter counter;
        for (int32_t b = 0; b < 1000; ++b)
            plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 512, true);
        EXPECT_EQ(counter.GetCount(), 0) << "mode " << s.mode << " factor " << s.factor;
        EXPECT_GT(plugin.Product().processCount, processed);
    }
}
