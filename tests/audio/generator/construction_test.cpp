/*
 * Checks a freshly constructed generator: its default settings, its preset category and the wave
 * table already built for it.
 */
#include <gtest/gtest.h>

#include "audio/signal_generator.h"

TEST(SignalGeneratorConstruction, DefaultsAndGuardSample) {
    NuSignalGenerator generator;
    EXPECT_EQ(generator.Mode, NuSignalGenerator::kModeNormal);
    EXPECT_DOUBLE_EQ(generator.ShapePosition, 5.0);
    EXPECT_EQ(generator.StepCount, 8);
    EXPECT_EQ(generator.GetPresetManager().GetCategory(), NuString("NuSignalGenerator"));
    // Entry 8192 lies one past the 8192-sample cycle and repeats its start.
    EXPECT_EQ(generator.GetOutputTable()[8192], generator.GetOutputTable()[0]);
    EXPECT_DOUBLE_EQ(generator.GetTableIncrement(), 8192.0);
}
