#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "plugin/host_state.h"
#include "tests/effect/state_fixture.h"

// A host thread loading and saving states, a user-interface thread switching
// slots and an audio thread processing, all at once on one instance.

namespace {

TEST_F(NuEffectTest, HostUserInterfaceAndAudioThreadsShareAnInstance) {
    NuEffectTestProduct::Configure = DescribeStateProduct;
    NuTestKorvellPlugin plugin(FullEdition());
    plugin.InitializeWith();
    ASSERT_NE(plugin.GetProduct(), nullptr);
    PrepareStereo(plugin);
    NuMemoryBlockRef initial = NuHostState::Save(plugin);

    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0}, saves{0}, loads{0}, switches{0};
    std::atomic<bool> badSample{false};

    std::thread audio([&]() {
        NuEffectHostBlock block(128);
        block.Fill(0, 0.5f);
        block.Fill(1, 0.5f);
        while (!stop) {
            block.Rebind();
            plugin.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
            // A processed block copies the input; a block held off by a
            // load is silent. Nothing else may come out.
            for (int32_t c = 0; c < 2; ++c)
                for (float x : block.out[c])
                    if (x != 0.0f && x != 0.5f)
                        badSample = true;
            ++blocks;
        }
    });
    std::thread host([&]() {
        while (!stop) {
            NuMemoryBlockRef state = NuHostState::Save(plugin);
            ++saves;
            NuHostState::Load(plugin, (loads % 2 == 0 ? initial : state)->GetData(),
                              (loads % 2 == 0 ? initial : state)->GetSize());
            ++loads;
        }
    });
    std::thread ui([&]() {
        int32_t slot = 0;
        while (!stop) {
            slot = (slot + 3) % NuKorvellAudioEffectPlugin::kSlotCount;
            plugin.SelectSlot(slot);
            plugin.OnPresetAB();
            ++switches;
        }
    });

    // Runs until every thread has made progress, at least two seconds.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2) || blocks < 10 || loads < 10 ||
           switches < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    audio.join();
    host.join();
    ui.join();

    EXPECT_FALSE(badSample);
    EXPECT_GE(saves.load(), 10);
    EXPECT_GE(switches.load(), 10);
    const int32_t slot = plugin.GetCurrentSlot();
    EXPECT_GE(slot, 0);
    EXPECT_LT(slot, NuKorvellAudioEffectPlugin::kSlotCount);
    EXPECT_EQ(plugin.GetRequestedSlot(), slot);
}

}  // namespace
