/*
 * Runs a user-interface thread and an audio loop against two chained multiparameters and watches
 * the lock order checker. Both sides reach the same objects by different routes, so locks taken in
 * opposite orders would show as violations or as a hang.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "core/scoped_lock.h"
#include "plugin/plugin_lock.h"
#include "tests/midi/multi_parameter_fixture.h"

namespace {

// Multiparameter 1 drives multiparameter 2's host parameter, which drives a
// target. A user-interface thread applies multiparameter 1 while the audio
// thread, holding the state lock as the processing path does, ramps it.
TEST(MultiParameterThreads, OneDrivingAnotherWhileTheAudioThreadRampsDoesNotDeadlock) {
    NuPluginLock::SetOrderChecked(true);
    // The count is shared by the whole process, so the test compares against its starting value.
    const int32_t before = NuPluginLock::GetOrderViolations();
    NuMultiTestPlugin plugin;
    const int32_t second = plugin.FindParameterByName(NuString("MultiParameter 2"));
    NuMultiParameterEntry& a = plugin.Drive(0, 0, second);
    a.rangeMode = kRangeInterval;
    a.value = 0.0;
    a.maxValue = 1.0;
    NuMultiParameterEntry& b = plugin.Drive(1, 0, 0);
    b.rangeMode = kRangeInterval;
    b.value = 0.0;
    b.maxValue = 1.0;
    plugin.multi[0]->SetMode(kMultiParameterSwitch);
    plugin.multi[0]->SetSwitchTime(0.01);

    std::atomic<bool> stop{false};
    std::thread ui([&] {
        for (int32_t i = 0; i < 2000; ++i) {
            // The value flips every 64 passes, which keeps starting ramps in both directions.
            plugin.multi[0]->SetValue((i & 64) != 0 ? 1.0 : 0.0);
            plugin.multi[0]->ApplyFromOutside(true);
            plugin.multi[1]->SetValueFromText(NuString("40"));
        }
        stop.store(true);
    });
    int32_t blocks = 0;
    // At least 100 blocks run even if the other thread finishes first.
    while (!stop.load() || blocks < 100) {
        // The lock is released at the end of each pass, which gives the other thread its chance to
        // enter.
        NuScopedLock state(plugin.GetStateLock(), kNuWaitForever);
        NuMultiParameter::CheckSwitches(plugin.list, NuMultiTestPlugin::kMultis);
        NuMultiParameter::ProcessSubBlocks(plugin.list, NuMultiTestPlugin::kMultis, 32);
        ++blocks;
    }
    ui.join();
    EXPECT_GE(plugin.Target(0), 0.0);
    EXPECT_LE(plugin.Target(0), 1.0);
    EXPECT_EQ(NuPluginLock::GetOrderViolations(), before);
}

}  // namespace
