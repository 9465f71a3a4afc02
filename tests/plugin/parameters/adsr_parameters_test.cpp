/*
 * Checks how an adapter presents an ADSR envelope as eleven numbered parameters with values from 0
 * to 1. Writes go through the adapter into the envelope object's fields, rebuild its points and
 * notify a recording product; reads and texts take the way back. The reserved parameter is the
 * exception, as it lives in the adapter alone. Randomization is checked by replaying the same
 * random sequence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/global_objects.h"
#include "core/locale.h"
#include "parameter_fixture.h"
#include "plugin/parameters/parameter_adsr.h"
#include "ui/values/value_formats.h"

namespace {

using ADSRAdapter = ParameterADSRT<ParameterADSRBase>;

std::string S(const NuString& text) { return NuToStdString(text); }

// The adapter points at the other two members, so a copied rig would still work on the original's
// product and envelope.
struct ADSRRig {
    RecordingProduct product;
    NuADSR adsr{nullptr};
    ADSRAdapter adapter;
    ADSRRig() {
        adapter.plugin = &product;
        adapter.object = &adsr;
    }
};

TEST(ADSRParameters, NamesAndCounts) {
    ADSRRig rig;
    EXPECT_EQ(rig.adapter.GetNumberOfParameters(), 11);
    EXPECT_EQ(S(rig.adapter.GetParameterName(0)), "Delay");
    EXPECT_EQ(S(rig.adapter.GetParameterName(9)), "Release shape");
    EXPECT_EQ(S(rig.adapter.GetParameterName(10)), "Reserved");
    EXPECT_EQ(S(rig.adapter.GetParameterName(11)), "");
    EXPECT_FALSE(rig.adapter.IsInterpolated(0));
    // An index past the end is harmless: it reads as 0 and has an empty name.
    EXPECT_EQ(rig.adapter.GetValue(11), 0.0);
    EXPECT_EQ(rig.adapter.GetValue(10), 0.5);
}

TEST(ADSRParameters, ValuesTextsAndParsing) {
    ADSRRig rig;
    ADSRAdapter& a = rig.adapter;
    // Times follow 10 * v^4, so 0.5 gives 10 * 0.0625 = 0.625 and the top of the range is 10.
    // Typed text counts in thousandths of that unit, which is why "625" leads back to 0.5.
    a.SetValue(1, 0.5, false);
    EXPECT_DOUBLE_EQ(rig.adsr.Attack, 0.625);
    rig.adsr.Decay = 10.0;
    EXPECT_DOUBLE_EQ(a.GetValue(3), 1.0);
    EXPECT_DOUBLE_EQ(a.ParseValueName(1, NuString("625")), 0.5);
    EXPECT_EQ(S(a.GetValueNameFrom01(1, 0.5)), S(NuGlobalLocale.TimeToText(0.625)));
    EXPECT_EQ(a.ParseValueName(0, NuString("-5")), 0.0);  // no negative time
    EXPECT_EQ(a.ParseValueName(0, NuString("nan")), 0.0);

    a.SetValue(5, 0.5, false);
    EXPECT_EQ(rig.adsr.Sustain, 0.5);
    EXPECT_EQ(S(a.GetValueName(5)), S(NuFormatPercents(0.5)));
    EXPECT_DOUBLE_EQ(a.ParseValueName(5, NuString("50")), 0.5);

    // Shapes run from -1 to 1 as 2 * v - 1, so 0.25 becomes -0.5, and the text "-50" is read as
    // percent.
    a.SetValue(8, 0.25, false);
    EXPECT_EQ(rig.adsr.DecayShape, -0.5);
    EXPECT_EQ(a.GetValue(8), 0.25);
    EXPECT_DOUBLE_EQ(a.ParseValueName(8, NuString("-50")), 0.25);
    EXPECT_EQ(S(a.GetValueNameFrom01(10, 0.25)), S(NuString::FromDouble(0.25, 6)));
    EXPECT_EQ(a.ParseValueName(10, NuString("0.75")), 0.75);
}

TEST(ADSRParameters, WritesRebuildTheEnvelopeAndNotify) {
    ADSRRig rig;
    ADSRAdapter& a = rig.adapter;
    // delay 0, attack 1, hold 0, decay 1, sustain 0.5, release 1
    const double one = std::pow(0.1, 0.25);
    a.SetValue(1, one, true);
    a.SetValue(3, one, false);
    a.SetValue(5, 0.5, false);
    a.SetValue(4, one, false);
    const NuEnvelope& e = rig.adsr.GetEnvelope();
    ASSERT_EQ(e.Points.GetCount(), 5);
    // The stage times add up to 3, and the last point lies 0.05 beyond that.
    EXPECT_NEAR(e.Points[4]->x, 3.05, 1e-12);
    // One notice per write, whatever the third argument; each carries -1 rather than the
    // parameter's index.
    EXPECT_EQ(rig.product.changed, (std::vector<int32_t>{-1, -1, -1, -1}));
}

TEST(ADSRParameters, ReservedTellsNobody) {
    ADSRRig rig;
    rig.adapter.SetValue(10, 0.125, false);
    EXPECT_EQ(rig.adapter.reserved, 0.125);
    EXPECT_EQ(rig.adapter.GetValue(10), 0.125);
    EXPECT_TRUE(rig.product.changed.empty());
    EXPECT_EQ(rig.adsr.GetEnvelope().Points.GetCount(), 0);
}

TEST(ADSRParameters, RandomizationFromAKnownState) {
    ADSRRig rig;
    rig.adsr.Delay = 0.3;
    NuSetRandomState(4242);
    rig.adapter.Randomize(0.0);
    // The same sequence of draws, taken again.
    NuSetRandomState(4242);
    auto draw = [] { return NuRandom() / 32767.0; };
    // The order of the draws is part of what is tested, so these declarations can't be rearranged.
    // Each shape takes two steps of the generator, first the size and then the sign. Squaring
    // favours small values: a draw of 0.5 gives an attack of 0.025 and a shape of 0.25 or -0.25.
    const double attack = draw(), hold = draw(), decay = draw(), release = draw(), sustain = draw(),
                 smoothing = draw();
    double shapes[3];
    for (double& shape : shapes) {
        const double r = draw();
        shape = (NuRandomNextState() & 0x10000u) != 0 ? -r * r : r * r;
    }
    EXPECT_EQ(rig.adsr.Delay, 0.3);
    EXPECT_EQ(rig.adsr.Attack, attack * attack * 0.1);
    EXPECT_EQ(rig.adsr.Hold, hold * hold * 0.01);
    EXPECT_EQ(rig.adsr.Decay, decay * decay * 0.1);
    EXPECT_EQ(rig.adsr.Release, release * release * 10.0);
    EXPECT_EQ(rig.adsr.Sustain, sustain);
    EXPECT_EQ(rig.adsr.Smoothing, smoothing * smoothing);
    EXPECT_EQ(rig.adsr.AttackShape, shapes[0]);
    EXPECT_EQ(rig.adsr.DecayShape, shapes[1]);
    EXPECT_EQ(rig.adsr.ReleaseShape, shapes[2]);
    EXPECT_GT(rig.adsr.GetEnvelope().Points.GetCount(), 0);
    // The whole randomization sends a single notice, not one per field.
    EXPECT_EQ(rig.product.changed, std::vector<int32_t>{-1});
}

}  // namespace
