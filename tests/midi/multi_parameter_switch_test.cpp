/*
 * Checks the two ramp modes, in which a value change or a press starts a timed movement of the
 * ramp position instead of setting the target directly. CheckSwitch turns a changed value into a
 * ramp direction, ToggleSwitch does so for a press, and the sub-block calls then advance the
 * position and drive the targets. A switch stops at the end it was sent to, while a trigger runs
 * up and returns by itself. Time is counted in samples, so the ramp lengths are checked as numbers
 * of blocks.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/midi/multi_parameter_fixture.h"
#include "tests/support/allocation_counter.h"

namespace {

// A multiparameter in a ramp mode whose one entry maps 0..1 onto 0..1.
void RampSetUp(NuMultiTestPlugin& plugin, int32_t mode, double switchTime) {
    NuMultiParameterEntry& e = plugin.Drive(0, 0, 0);
    e.rangeMode = kRangeInterval;
    e.value = 0.0;
    e.maxValue = 1.0;
    plugin.multi[0]->SetMode(mode);
    plugin.multi[0]->SetSwitchTime(switchTime);
    // Starting from 0 makes the later value changes count as switching on.
    plugin.multi[0]->SetValue(0.0);
}

// Sub-blocks of 441 samples until the ramp stops (bounded).
int32_t RunUntilStopped(NuMultiParameter& mp) {
    int32_t blocks = 0;
    // The limit keeps a ramp that fails to stop from hanging the test.
    while (mp.IsRampRunning() && blocks < 100000) {
        mp.ProcessSubBlock(441);
        ++blocks;
    }
    return blocks;
}

TEST(MultiParameterSwitch, SwitchRampTakesTheSwitchTime) {
    NuMultiTestPlugin plugin;
    RampSetUp(plugin, kMultiParameterSwitch, 1.0);
    NuMultiParameter& mp = *plugin.multi[0];
    // A host value across 0.5 switches it on.
    mp.SetValue(0.7);
    // The check reports that something switched and snaps the 0.7 to 1. The call after the ramp
    // finds nothing new and returns false.
    EXPECT_TRUE(NuMultiParameter::CheckSwitches(plugin.list, NuMultiTestPlugin::kMultis));
    EXPECT_EQ(mp.GetRampDirection(), 1.0);
    EXPECT_EQ(mp.GetValue(), 1.0);
    // At 44100 samples per second a block of 441 lasts 0.01 s, so one second takes 100 blocks.
    EXPECT_EQ(RunUntilStopped(mp), 100);
    EXPECT_EQ(mp.GetRampPosition(), 1.0);
    EXPECT_EQ(plugin.Target(0), 1.0);
    EXPECT_FALSE(NuMultiParameter::CheckSwitches(plugin.list, NuMultiTestPlugin::kMultis));
    // 0.3 afterwards ramps it down.
    mp.SetValue(0.3);
    mp.CheckSwitch();
    EXPECT_EQ(mp.GetRampDirection(), -1.0);
    EXPECT_EQ(RunUntilStopped(mp), 100);
    EXPECT_EQ(mp.GetRampPosition(), 0.0);
    EXPECT_EQ(plugin.Target(0), 0.0);
}

TEST(MultiParameterSwitch, TriggerRampsUpAndBackDown) {
    NuMultiTestPlugin plugin;
    RampSetUp(plugin, kMultiParameterTrigger, 1.0);
    NuMultiParameter& mp = *plugin.multi[0];
    mp.SetValue(0.5);
    EXPECT_TRUE(mp.CheckSwitch());
    // The trigger's value goes back to 0 at once.
    EXPECT_EQ(mp.GetValue(), 0.0);
    int32_t up = 0;
    // Waiting for the direction to turn counts the upward half alone; IsRampRunning stays true
    // through the turn and would count both halves.
    while (mp.GetRampDirection() > 0.0 && up < 1000) {
        mp.ProcessSubBlock(441);
        ++up;
    }
    EXPECT_EQ(up, 100);
    EXPECT_EQ(plugin.Target(0), 1.0);
    EXPECT_EQ(RunUntilStopped(mp), 100);
    EXPECT_EQ(mp.GetRampPosition(), 0.0);
    EXPECT_EQ(mp.GetValue(), 0.0);
    EXPECT_EQ(plugin.Target(0), 0.0);
}

TEST(MultiParameterSwitch, PressesReverseARunningRamp) {
    NuMultiTestPlugin plugin;
    RampSetUp(plugin, kMultiParameterSwitch, 1.0);
    NuMultiParameter& mp = *plugin.multi[0];
    mp.ToggleSwitch();
    // Fifty steps of 0.01 reach 0.5. The sum is built from rounded steps, hence the tolerance.
    for (int32_t i = 0; i < 50; ++i)
        mp.AdvanceSwitch(441);
    EXPECT_NEAR(mp.GetRampPosition(), 0.5, 1e-9);
    mp.ToggleSwitch();
    EXPECT_EQ(mp.GetRampDirection(), -1.0);
    EXPECT_EQ(mp.GetValue(), 0.0);
    mp.AdvanceSwitch(441);
    EXPECT_NEAR(mp.GetRampPosition(), 0.49, 1e-9);

    NuMultiTestPlugin trigger;
    RampSetUp(trigger, kMultiParameterTrigger, 1.0);
    NuMultiParameter& t = *trigger.multi[0];
    t.ToggleSwitch();
    // 100 steps lead to the top and 20 more lead down to about 0.8, so the press that follows
    // meets a falling ramp.
    for (int32_t i = 0; i < 120; ++i)
        t.AdvanceSwitch(441);
    EXPECT_EQ(t.GetRampDirection(), -1.0);
    t.ToggleSwitch();
    EXPECT_EQ(t.GetRampDirection(), 1.0);
    // Learning stops the ramp where it is.
    const double held = t.GetRampPosition();
    t.SetLearning(true);
    t.ProcessSubBlock(441);
    EXPECT_EQ(t.GetRampPosition(), held);
}

TEST(MultiParameterSwitch, SwitchTimesOutsideTheRangeAreBoundedAndZeroFinishesAtOnce) {
    struct Case {
        double time;
        double expected;
    };
    // Times are held to 0..60 seconds, and NaN falls back to 1.
    const Case cases[] = {{0.0, 0.0}, {-1.0, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 1.0}, {600.0, 60.0}};
    for (const Case& c : cases) {
        NuMultiTestPlugin plugin;
        RampSetUp(plugin, kMultiParameterSwitch, c.time);
        NuMultiParameter& mp = *plugin.multi[0];
        EXPECT_EQ(mp.GetSwitchTime(), c.expected);
        mp.SetValue(1.0);
        mp.CheckSwitch();
        // A single sample is enough to finish a ramp of zero length, whereas the longer ones must
        // have moved but still be running.
        mp.ProcessSubBlock(1);
        if (c.expected == 0.0) {
            EXPECT_FALSE(mp.IsRampRunning());
            EXPECT_EQ(mp.GetRampPosition(), 1.0);
        } else {
            EXPECT_TRUE(mp.IsRampRunning());
            EXPECT_GT(mp.GetRampPosition(), 0.0);
        }
        EXPECT_TRUE(std::isfinite(plugin.Target(0)));
    }
}

TEST(MultiParameterSwitch, RampWithShapesAndBanksAllocatesNothingAfterWarmUp) {
    for (int32_t mode : {kMultiParameterSwitch, kMultiParameterTrigger}) {
        NuMultiTestPlugin plugin;
        for (int32_t k = 0; k < 32; ++k) {
            NuMultiParameterEntry& e = plugin.Drive(0, k, k % NuMultiTestPlugin::kTargets);
            // Shapes on every second entry and the first entry's range on every third also give
            // entries with both, such as 0 and 6.
            e.shapeEnabled = (k % 2) == 0;
            e.useFirstRange = (k % 3) == 0;
        }
        NuMultiParameter& mp = *plugin.multi[0];
        mp.SetMode(mode);
        mp.SetSwitchTime(10.0);
        mp.SetValue(1.0);
        // One block before counting lets buffers that are set up on first use be allocated outside
        // the measurement.
        mp.ProcessSubBlock(32);
        NuAllocationCounter counter;
        // 2000 blocks of 32 samples are 64000 samples, about 1.5 of the 10 seconds, so the ramp is
        // moving for the whole count.
        for (int32_t i = 0; i < 2000; ++i)
            NuMultiParameter::ProcessSubBlocks(plugin.list, NuMultiTestPlugin::kMultis, 32);
        EXPECT_EQ(counter.GetCount(), 0);
        EXPECT_TRUE(mp.IsRampRunning());
    }
}

}  // namespace
