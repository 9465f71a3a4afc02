/*
 * Each test sets the random state, calls Randomize on one adapter and compares the fields of the
 * generator or envelope with stored numbers. The state has to be set directly before Randomize,
 * since one more draw in between would shift the values after it. ExpectValue does the comparing
 * and, if NU_PRINT_GOLDEN is set in the environment, also prints the actual numbers. Notifications
 * are read from the product's changed list, where a single -1 stands for the whole call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/global_objects.h"
#include "parameter_fixture.h"
#include "plugin/parameters/parameter_adsr.h"
#include "plugin/parameters/parameter_signal_generator.h"

// Randomisation of the special adapters from known random states against
// committed values, so a change in the draws' order or formulas shows.

namespace {

using Common = ParameterSignalGeneratorCommon;

// Adapters made here keep plain pointers to the rig's product and generator, so the rig has to
// outlive them.
struct GeneratorRig {
    RecordingProduct product;
    NuSignalGenerator generator;
    template <class A>
    std::unique_ptr<A> Make() {
        auto adapter = std::make_unique<A>();
        adapter->plugin = &product;
        adapter->object = &generator;
        return adapter;
    }
};

bool gPrint = std::getenv("NU_PRINT_GOLDEN") != nullptr;

// The draws are exact; what passes through the maths library may differ in
// its last bits between platforms.
void ExpectValue(const char* what, double actual, double expected, double tolerance = 1e-12) {
    // Seventeen significant digits are enough to restore a double exactly from the printed text.
    if (gPrint)
        std::printf("%s %.17g\n", what, actual);
    // The tolerance is relative above 1 and absolute below: 7.5 may be off by 7.5e-12, while an
    // expected 0.0 still gets 1e-12 instead of none.
    EXPECT_NEAR(actual, expected, tolerance * std::fmax(1.0, std::fabs(expected))) << what;
}

TEST(RandomizationGolden, MainSettings) {
    struct Case {
        double amount;
        uint32_t state;
        double shape;
        double morph;
        double stepAmount;
    };
    // Amount 1: the step-sequencer amount becomes r^20; below 1 it moves by
    // at most a quarter of the amount. The smoothness always stays.
    const Case cases[] = {
        {1.0, 12345u, 0.0, 0.58485671559801022, 0.0083555880740197059},
        {0.5, 12345u, 3.4717856379894401, 0.58485671559801022, 0.57180623798333685},
        {0.0, 99u, 7.5, 0.70909756767479482, 0.5},
    };
    // Equal states give equal draws. A draw of about 0.787 becomes 0.787^20 = 0.0084 at amount 1,
    // but 0.5 + 0.287 * 0.25 = 0.572 at amount 0.5. The morph ignores the amount: it is the same
    // for 1 and 0.5, and is replaced even at 0.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.amount);
        GeneratorRig rig;
        rig.generator.CustomSamplePresent = 1;  // keeps the morph through the recompute
        rig.generator.ShapePosition = 7.5;
        rig.generator.StepDepth = 0.5;
        rig.generator.Smoothness = 0.375;
        auto a = rig.Make<ParameterSignalGeneratorT<Common>>();
        NuSetRandomState(k.state);
        a->Randomize(k.amount);
        ExpectValue("shape", rig.generator.ShapePosition, k.shape);
        ExpectValue("morph", rig.generator.CustomDepth, k.morph);
        ExpectValue("step", rig.generator.StepDepth, k.stepAmount);
        EXPECT_EQ(rig.generator.Smoothness, 0.375);
        EXPECT_EQ(rig.product.changed, std::vector<int32_t>{-1});
    }
}

TEST(RandomizationGolden, ADSR) {
    RecordingProduct product;
    NuADSR adsr;
    // Randomize does not redraw the delay, so it has to come out as it was set here.
    adsr.Delay = 0.3;
    ParameterADSRT<ParameterADSRBase> adapter;
    adapter.plugin = &product;
    adapter.object = &adsr;
    NuSetRandomState(4242);
    adapter.Randomize(0.7);  // the amount is not looked at
    ExpectValue("delay", adsr.Delay, 0.3);
    ExpectValue("attack", adsr.Attack, 0.017971886217187386);
    ExpectValue("hold", adsr.Hold, 0.0045782257281458882);
    ExpectValue("decay", adsr.Decay, 0.006999461734411086);
    ExpectValue("release", adsr.Release, 0.41722304440309754);
    ExpectValue("sustain", adsr.Sustain, 0.54930265205847351);
    ExpectValue("smoothing", adsr.Smoothing, 0.48591115063732204);
    ExpectValue("attackShape", adsr.AttackShape, -0.032179982322399971);
    ExpectValue("decayShape", adsr.DecayShape, -0.69924241383708152);
    ExpectValue("releaseShape", adsr.ReleaseShape, 0.00098235288494854687);
}

TEST(RandomizationGolden, HarmonicsRedrawTheSynthesisAndRecomputeTheTable) {
    GeneratorRig rig;
    rig.generator.Mode = NuSignalGenerator::kModeHarmonics;
    rig.generator.ComputeWaveTable();
    // This has to be a copy, taken after the first computation in harmonics mode, so that the
    // comparison at the end sees only what Randomize changed.
    const std::vector<float> before(rig.generator.GetOutputTable(),
                                    rig.generator.GetOutputTable() + NuSignalGenerator::kTableSize);
    auto a = rig.Make<ParameterSignalGeneratorHarmonicsT<Common>>();
    NuSetRandomState(777);
    NuSetRandomSeed(2024);  // the synthesis seed comes from the 64-bit sequence
    a->Randomize(1.0);
    const NuSignalGeneratorHarmonics& h = rig.generator.Harmonics;
    ExpectValue("harmonicity", h.Harmonicity, -0.43933909749049638);
    ExpectValue("slope", h.Slope, -0.97858035775250318);
    ExpectValue("fullness", h.Fullness, 0.24619281594286935);
    ExpectValue("fundamental", h.FundamentalMinimum, 0.8169885683101904);
    // Magnitudes and table samples have single precision, so they get wider tolerances than the
    // double fields above.
    ExpectValue("magnitude1", h.Magnitudes[0], 1.0, 1e-6);
    ExpectValue("magnitude5", h.Magnitudes[4], 0.036203570663928986, 1e-6);
    ExpectValue("sample100", rig.generator.GetOutputTable()[100], 0.34040030837059021, 1e-5);
    EXPECT_FALSE(std::equal(before.begin(), before.end(), rig.generator.GetOutputTable()));
    EXPECT_EQ(rig.product.changed, std::vector<int32_t>{-1});
}

}  // namespace
