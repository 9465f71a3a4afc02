#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/scoped_lock.h"
#include "tests/effect/state_fixture.h"

// The header's operations on the user-interface thread (the AGC switch with
// its set-up, "!", the slots, copy and paste) while the audio thread plays:
// each block is processed or silent, and the audio thread never waits for
// the interface.

namespace {

void Pause() { std::this_thread::sleep_for(std::chrono::microseconds(100)); }

constexpr int64_t kRounds = 400;

class HeaderThreads : public NuEffectEditionTest {};

TEST_P(HeaderThreads, HeaderOperationsRunBesideTheAudioThread) {
    NuEffectTestProduct::Configure = DescribeStateProduct;
    NuTestKorvellPlugin plugin(Edition());
    plugin.InitializeWith(GetParam() ? "TonalignLinearPhase" : "TonalignLinearPhaseMini");
    ASSERT_NE(plugin.GetProduct(), nullptr);
    PrepareStereo(plugin);

    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0}, silent{0}, rounds{0};
    std::atomic<bool> badBlock{false};
    std::thread audio([&]() {
        NuEffectHostBlock block(128);
        block.Fill(0, 0.5f);
        block.Fill(1, 0.5f);
        while (!stop) {
            block.Rebind();
            plugin.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
            int32_t zeros = 0;
            for (int32_t c = 0; c < 2; ++c)
                for (float x : block.out[c]) {
                    if (!std::isfinite(x) || std::fabs(x) > 8.0f)
                        badBlock = true;
                    zeros += x == 0.0f ? 1 : 0;
                }
            // Held off: silent as a whole (a processed block may fade in
            // after a silent one).
            if (zeros == 2 * block.n)
                ++silent;
            ++blocks;
        }
    });

    bool agc = false;
    int32_t slot = 0;
    bool audioWentOn = true;
    // A count of rounds, not a time, so that every machine runs the same.
    while (rounds < kRounds) {
        agc = !agc;
        plugin.SetGainCompensationRequested(agc);
        plugin.InitProcessing();
        Pause();
        plugin.OnPanic();
        Pause();
        slot = (slot + 3) % NuKorvellAudioEffectPlugin::kSlotCount;
        plugin.SelectSlot(slot);
        Pause();
        plugin.OnCopySettings();
        plugin.OnPasteSettings();
        Pause();
        // While the interface holds the first lock, blocks go on (silent).
        {
            NuScopedLock a(plugin.GetProcessingLock(), kNuWaitForever);
            const int64_t seen = blocks.load();
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (blocks.load() < seen + 2 && std::chrono::steady_clock::now() < limit)
                std::this_thread::yield();
            audioWentOn = audioWentOn && blocks.load() >= seen + 2;
        }
        ++rounds;
    }
    stop = true;
    audio.join();

    EXPECT_TRUE(audioWentOn);
    EXPECT_FALSE(badBlock);
    EXPECT_GT(silent.load(), 0);
    EXPECT_GT(blocks.load(), silent.load());
    EXPECT_EQ(plugin.GetCurrentSlot(), slot);
    EXPECT_EQ(plugin.GetGainCompensationRequested(), agc);
}

INSTANTIATE_TEST_SUITE_P(Editions, HeaderThreads, ::testing::Bool(), NuEditionTestName);

}  // namespace
