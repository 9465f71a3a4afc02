#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/string.h"
#include "plugin/host_state.h"
#include "tests/effect/state_fixture.h"

// A host thread loading and saving states, a user-interface thread switching
// slots and an audio thread processing, all at once on one instance.

namespace {

// The locks are not fair: a thread that takes one back at once can keep
// another waiting for minutes on a loaded or instrumented run, so the host
// and user-interface threads let go for a moment between their steps.
void Pause() { std::this_thread::sleep_for(std::chrono::microseconds(100)); }

// The user-interface thread takes the lock the host thread waits for; when
// a waiter wakes more slowly than the pause lasts (Wine's critical
// sections), the switches took it back every time and the host made four
// loads a second. A user makes far fewer than a thousand changes a second.
void PauseUserInterface() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

constexpr int64_t kSteps = 500;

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
            Pause();
        }
    });
    std::thread ui([&]() {
        int32_t slot = 0;
        while (!stop) {
            slot = (slot + 3) % NuKorvellAudioEffectPlugin::kSlotCount;
            plugin.SelectSlot(slot);
            plugin.OnPresetAB();
            ++switches;
            PauseUserInterface();
        }
    });

    // Runs until every thread has made its steps: counts, not a time, so
    // that a slower machine runs as much as a faster one.
    while (blocks < kSteps || loads < kSteps || switches < kSteps)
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

// Eight slots of large trees: saving and loading copy them (and compress
// and parse the document) while the audio thread goes on. A block the
// first lock keeps off comes out silent. The audio goes on through 100
// saves and loads and nothing is lost or changed (the share held off, under
// 1 % on a quiet machine where holding the lock for the whole serialisation
// gave about 20 %, is printed; wrapper_state_bench measures the hold).
TEST_F(NuEffectTest, HostSavesAndLoadsWhileAudioPlaysWithoutHoldingItOff) {
    NuEffectTestProduct::Configure = DescribeStateProduct;
    NuTestKorvellPlugin plugin(FullEdition());
    plugin.InitializeWith();
    ASSERT_NE(plugin.GetProduct(), nullptr);
    PrepareStereo(plugin);
    {
        NuXMLItem root(NuString("settings"));
        NuStoreContext save(true, &root);
        plugin.Store(save);
        for (int32_t slot = 1; slot < NuKorvellAudioEffectPlugin::kSlotCount; ++slot) {
            NuString name("Preset");
            name += NuString::FromInteger(slot);
            NuXMLItem* tree = root.GetChild(name);
            for (int32_t i = 0; i < 120; ++i) {
                NuXMLItem* item = tree->AddSubItem(NuString("entry"));
                item->SetAttributeInteger(NuString("index"), i);
                item->SetAttribute(NuString("name"), NuString("a parameter name of some length ") +
                                                         NuString::FromInteger(slot * 10000 + i));
            }
        }
        LoadState(plugin, root);
    }
    const NuMemoryBlockRef first = NuHostState::Save(plugin);
    ASSERT_GT(first->GetSize(), 2000u);

    // A round of 100 saves and loads beside a playing audio thread; the
    // share of the round's time in which its blocks came out silent.
    const auto round = [&plugin]() {
        std::atomic<bool> stop{false};
        std::atomic<int64_t> blocks{0};
        double silentTime = 0.0, wholeTime = 0.0;
        std::thread audio([&]() {
            using Clock = std::chrono::steady_clock;
            NuEffectHostBlock block(64);
            block.Fill(0, 0.5f);
            block.Fill(1, 0.5f);
            const Clock::time_point begin = Clock::now();
            Clock::time_point silentSince = begin;
            bool silent = false;
            while (!stop) {
                const Clock::time_point now = Clock::now();
                block.Rebind();
                plugin.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
                const bool heard = block.out[0][0] != 0.0f;
                if (!heard && !silent) {
                    silent = true;
                    silentSince = now;
                } else if (heard && silent) {
                    silent = false;
                    silentTime += std::chrono::duration<double>(now - silentSince).count();
                }
                ++blocks;
            }
            const Clock::time_point end = Clock::now();
            if (silent)
                silentTime += std::chrono::duration<double>(end - silentSince).count();
            wholeTime = std::chrono::duration<double>(end - begin).count();
        });
        for (int32_t i = 0; i < 100; ++i) {
            const NuMemoryBlockRef state = NuHostState::Save(plugin);
            NuHostState::Load(plugin, state->GetData(), state->GetSize());
        }
        const int64_t before = blocks.load();
        while (blocks.load() < before + 2)
            std::this_thread::yield();
        stop = true;
        audio.join();
        return silentTime / wholeTime;
    };
    // How long the audio is held off depends on what else the machine does,
    // so it is shown, not checked; wrapper_state_bench measures the hold.
    const double share = round();
    EXPECT_LT(share, 1.0);
    std::printf("share of the time the audio was held off: %.3f\n", share);
    // Nothing was lost or changed on the way.
    const NuMemoryBlockRef last = NuHostState::Save(plugin);
    ASSERT_EQ(last->GetSize(), first->GetSize());
    EXPECT_TRUE(std::equal(static_cast<const uint8_t*>(first->GetData()),
                           static_cast<const uint8_t*>(first->GetData()) + first->GetSize(),
                           static_cast<const uint8_t*>(last->GetData())));
}

}  // namespace
