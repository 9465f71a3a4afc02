// Cancel of the advanced settings window puts back every field the window
// edits, and only those.
#include <gtest/gtest.h>

#include <vector>

#include "audio/audio_data.h"
#include "audio/signal_generator.h"
#include "ui/graphs/signal_generator_advanced_snapshot.h"

// Takes a snapshot, changes the generator, restores and compares field by field, then compares the
// wave table as well.
TEST(SignalGeneratorAdvancedSnapshot, RestoresEveryFieldTheWindowEdits) {
    NuSignalGenerator g;
    // A skew other than the default tells restoring from resetting: 0.3 has to come back, not 0.
    g.Operations.Skew = 0.3;
    g.ComputeWaveTable();
    // The table is copied because GetOutputTable gives a pointer and the later ComputeWaveTable
    // calls change what it points to.
    const std::vector<float> table(g.GetOutputTable(), g.GetOutputTable() + NuSignalGenerator::kTableSize);
    const int32_t transformPoints = g.Operations.Transform.Points.GetCount();
    // Has to be taken before the first edit below, since these are the values that Restore brings
    // back.
    const NuSignalGeneratorAdvancedSnapshot snapshot(g);

    NuAudioData sample;
    sample.Create(1, 44100.0, 100, false);
    for (int32_t i = 0; i < 100; ++i)
        sample.GetChannel(0)[i] = i % 2 == 0 ? 1.0f : -1.0f;
    g.SetCustomSample(sample);
    g.CustomDepth = 0.7;
    g.Operations.Phase = 0.5;
    g.Operations.Skew = -0.2;
    g.Operations.FullSkew = 0.4;
    g.Operations.Halve = 0.9;
    for (int32_t k = 0; k < NuSignalGeneratorOperations::kHarmonicCopies; ++k) {
        g.Operations.HarmonicAmounts[k] = 0.1 * (k + 1);
        g.Operations.HarmonicPhases[k] = 0.05 * k;
    }
    g.Operations.TransformEnabled = 1;
    g.Operations.AmplitudeTransformEnabled = 1;
    // Adding a point changes the length of the list, so Restore has to bring back the number of
    // points and not just their values.
    g.Operations.Transform.Points.AddPoint(0.5, 0.2);
    g.Operations.Transform.SortPoints();
    g.Operations.AmplitudeTransform.Points[0]->y = -0.5;
    // Not the window's: stays as changed.
    g.ShapePosition = 12.0;
    g.ComputeWaveTable();

    snapshot.Restore(g);
    EXPECT_EQ(g.CustomSamplePresent, 0);
    EXPECT_EQ(g.CustomDepth, 0.0);
    EXPECT_EQ(g.Operations.Phase, 0.0);
    EXPECT_EQ(g.Operations.Skew, 0.3);
    EXPECT_EQ(g.Operations.FullSkew, 0.0);
    EXPECT_EQ(g.Operations.Halve, 0.0);
    for (int32_t k = 0; k < NuSignalGeneratorOperations::kHarmonicCopies; ++k) {
        EXPECT_EQ(g.Operations.HarmonicAmounts[k], 0.0);
        EXPECT_EQ(g.Operations.HarmonicPhases[k], 0.0);
    }
    EXPECT_EQ(g.Operations.TransformEnabled, 0);
    EXPECT_EQ(g.Operations.AmplitudeTransformEnabled, 0);
    EXPECT_EQ(g.Operations.Transform.Points.GetCount(), transformPoints);
    EXPECT_NE(g.Operations.AmplitudeTransform.Points[0]->y, -0.5);
    EXPECT_EQ(g.ShapePosition, 12.0);

    // With the shape put back too, the table is the one from before.
    g.ShapePosition = kNuSignalGeneratorDefaultShapePosition;
    // The same snapshot is used a second time. No ComputeWaveTable follows the change of shape, so
    // the table must be current after Restore alone.
    snapshot.Restore(g);
    // Takes every 97th entry as a sample: 0, 97, 194 and so on. Equality is exact because the same
    // settings give the same table.
    for (int32_t i = 0; i < NuSignalGenerator::kTableSize; i += 97)
        EXPECT_EQ(g.GetOutputTable()[i], table[i]) << i;
}
