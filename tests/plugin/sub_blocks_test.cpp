#include <gtest/gtest.h>

#include <vector>

#include "audio/array_queue.h"
#include "core/exception.h"
#include "tests/plugin/host_path_fixture.h"

namespace {

struct SubBlockRig {
    NuHostPathTestPlugin plugin;
    NuHostPathTestPlugin::Adapter* adapter;
    NuHostBuffers host{2, 4096};

    explicit SubBlockRig(int32_t interpolationBlock, double value = 0.2) {
        plugin.interpolationBlockSetting = interpolationBlock;
        plugin.Configure(44100.0, 1, true, 0, 0);
        adapter = plugin.AddInterpolatedParameter(value);
        plugin.recordCalls = true;
    }

    void Block(int32_t n) {
        host.Point(0, false);
        plugin.ProcessHostBuffers(host.inPointers, host.outPointers, n, true);
    }

    std::vector<int32_t> Lengths() const {
        std::vector<int32_t> lengths;
        for (const auto& call : plugin.calls)
            lengths.push_back(call.samples);
        return lengths;
    }
};

}  // namespace

TEST(SubBlocks, MovedParameterRampsAcrossSubBlocks) {
    SubBlockRig rig(256, 0.2);
    rig.Block(1000); // the first long block only remembers the values
    EXPECT_EQ(rig.Lengths(), std::vector<int32_t>{1000});
    rig.plugin.calls.clear();

    rig.adapter->value = 0.8; // the host moved it between blocks
    rig.plugin.songPosition = 16.0;
    rig.plugin.tempo = 90.0;
    rig.Block(1000);
    ASSERT_EQ(rig.Lengths(), (std::vector<int32_t>{256, 256, 256, 232}));
    const double step = (0.8 - 0.2) / 1000.0;
    for (int32_t k = 0; k < 4; ++k) {
        double expected = 0.2;
        for (int32_t j = 0; j < k; ++j)
            expected += 256.0 * step;
        EXPECT_DOUBLE_EQ(rig.plugin.calls[k].value, expected) << k;
        EXPECT_NEAR(rig.plugin.calls[k].value, 0.2 + k * 256.0 * 0.6 / 1000.0, 1e-12);
    }
    EXPECT_EQ(rig.plugin.calls[0].songPosition, 16.0);
    EXPECT_DOUBLE_EQ(rig.plugin.calls[1].songPosition, 16.0 + 256.0 * 90.0 / (44100.0 * 60.0));
    EXPECT_EQ(rig.adapter->value, 0.8);
    EXPECT_FALSE(rig.adapter->interpolating);
    EXPECT_EQ(rig.adapter->loudSets, 0);
}

TEST(SubBlocks, SmallMovesAndShortBlocksAreNotSplit) {
    struct Case {
        const char* name;
        int32_t interpolationBlock;
        double base;
        double move;
        int32_t block;
        std::vector<int32_t> lengths;
    };
    std::vector<int32_t> thirtyTwo(31, 32);
    thirtyTwo.push_back(8);
    const Case cases[] = {
        {"move of 1e-05", 256, 0.0, 1e-05, 1000, {1000}},
        {"block of 256", 256, 0.2, 0.5, 256, {256}},
        {"block of 100", 256, 0.2, 0.5, 100, {100}},
        {"block of 257", 256, 0.2, 0.5, 257, {256, 1}},
        {"interpolation block 32", 32, 0.2, 0.5, 1000, thirtyTwo},
    };
    for (const Case& c : cases) {
        SubBlockRig rig(c.interpolationBlock, c.base);
        rig.Block(1000);
        rig.plugin.calls.clear();
        rig.adapter->value = c.base + c.move;
        rig.Block(c.block);
        EXPECT_EQ(rig.Lengths(), c.lengths) << c.name;
    }
}

TEST(SubBlocks, ShortBlockChangesRampInTheNextLongBlockFromTheOlderValue) {
    SubBlockRig rig(256, 0.2);
    rig.Block(1000);
    rig.adapter->value = 0.4;
    rig.Block(128); // not ramped
    rig.plugin.calls.clear();
    rig.adapter->value = 0.6;
    rig.Block(1000);
    ASSERT_EQ(rig.plugin.calls.size(), 4u);
    EXPECT_DOUBLE_EQ(rig.plugin.calls[0].value, 0.2);
    EXPECT_EQ(rig.adapter->value, 0.6);
}

TEST(SubBlocks, MaximumSubBlockCutsWithoutInterpolation) {
    SubBlockRig rig(256, 0.2);
    rig.plugin.maximumSubBlockSetting = 300;
    rig.Block(1000);
    EXPECT_EQ(rig.Lengths(), (std::vector<int32_t>{300, 300, 300, 100}));
    rig.plugin.calls.clear();
    rig.plugin.maximumSubBlockSetting = 0; // no limit given: 256
    rig.Block(600);
    EXPECT_EQ(rig.Lengths(), (std::vector<int32_t>{256, 256, 88}));
}

TEST(SubBlocks, SubBlocksAdvanceTheBuffers) {
    SubBlockRig rig(256, 0.2);
    rig.plugin.maximumSubBlockSetting = 100;
    for (int32_t i = 0; i < 1000; ++i) {
        rig.host.in[0][i] = static_cast<float>(i);
        rig.host.in[1][i] = static_cast<float>(-i);
    }
    rig.Block(1000);
    for (int32_t i = 0; i < 1000; ++i) {
        ASSERT_EQ(rig.host.out[0][i], (static_cast<float>(i) + 1e-15f) * rig.plugin.gains[0]);
        ASSERT_EQ(rig.host.out[1][i], (static_cast<float>(-i) + 1e-15f) * rig.plugin.gains[1]);
    }
}

TEST(ArrayQueueDelay, CopiesWhenEmptyAndDelaysByTheCount) {
    NuArrayQueue<float> queue;
    float in[4] = {1, 2, 3, 4};
    float out[4] = {};
    queue.Delay(out, in, 4);
    EXPECT_EQ(out[3], 4.0f);
    queue.PushZeros(2);
    queue.Delay(out, in, 4);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 1.0f);
    EXPECT_EQ(out[3], 2.0f);
    queue.Delay(in, in, 4); // in place
    EXPECT_EQ(in[0], 3.0f);
    EXPECT_EQ(in[1], 4.0f);
    EXPECT_EQ(queue.GetCount(), 2);
}
