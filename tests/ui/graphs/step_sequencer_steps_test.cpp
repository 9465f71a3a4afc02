// The step data the step sequencer window edits: count clamping, the two
// random draws, Cancel's restore and the preset body.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/signal_generator.h"
#include "core/exception.h"
#include "core/global_objects.h"
#include "io/xml_item.h"
#include "tests/presets/presets_test_support.h"
#include "ui/graphs/step_sequencer_steps.h"

namespace {

using presets_test::Parse;

// Plain storage for a count and values, so the steps object can be tested with no signal generator
// behind it. The filler 0.25 makes every entry that a draw leaves alone recognizable.
struct Owner {
    Owner() {
        for (int32_t i = 0; i < 32; ++i)
            values[i] = 0.25f;
    }
    int32_t count = 8;
    float values[32];
};

// The state after n steps of the shared sequence from seed.
uint32_t Advance(uint32_t seed, int32_t n) {
    // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. An n of 0 returns the
    // seed itself.
    for (int32_t i = 0; i < n; ++i)
        seed = seed * 214013u + 2531011u;
    return seed;
}

}  // namespace

// The constructor works on the owner's own variable through the pointer: a count of 40 is already
// 32 when the constructor returns, and -7 is already 2.
TEST(StepSequencerSteps, AnOwnersCountIsBroughtIntoTwoToThirtyTwo) {
    const struct {
        int32_t given;
        int32_t kept;
    } cases[] = {{40, 32}, {0, 2}, {-7, 2}, {1, 2}, {2, 2}, {32, 32}, {33, 32}, {8, 8}};
    for (const auto& c : cases) {
        Owner owner;
        owner.count = c.given;
        NuStepSequencerSteps steps(&owner.count, owner.values, nullptr);
        EXPECT_EQ(owner.count, c.kept) << c.given;
        // Cancel restores the clamped count, never the one outside the range.
        owner.count = 5;
        // The 5 written above lies inside the range, so clamping alone could not change it. Only a
        // copy taken after the constructor's clamp gives c.kept here.
        steps.Restore();
        EXPECT_EQ(owner.count, c.kept) << c.given;
    }
}

// Replays the generator beside DrawValues and compares step by step. This pins the order of the
// draws (index 0 first), the number of draws and the formula that turns a state into a value.
TEST(StepSequencerSteps, RandomValuesDrawOncePerStepBelowTheCount) {
    Owner owner;
    NuStepSequencerSteps steps(&owner.count, owner.values, nullptr);
    const uint32_t seed = 12345u;
    NuSetRandomState(seed);
    steps.DrawValues();
    uint32_t s = seed;
    for (int32_t i = 0; i < 8; ++i) {
        s = Advance(s, 1);
        // Bits 16 to 30 of the state give r in 0..32767, and the value is (r - 16383) / 16384. So
        // r = 16383 gives 0 and r = 32767 gives 1.0, while the lowest value stays just above -1.
        // The numerators are small and the divisor is a power of two, so float holds each result
        // exactly and EXPECT_EQ is justified.
        const float expected = static_cast<float>((int32_t((s >> 16) & 0x7FFF) - 16383) / 16384.0);
        EXPECT_EQ(owner.values[i], expected) << i;
        EXPECT_GE(owner.values[i], -16383.0f / 16384.0f);
        EXPECT_LE(owner.values[i], 1.0f);
    }
    // Entries at and above the count of 8 must keep the filler.
    for (int32_t i = 8; i < 32; ++i)
        EXPECT_EQ(owner.values[i], 0.25f) << i;
    // Exactly eight draws.
    EXPECT_EQ(NuRandomNextState(), Advance(seed, 9));

    // The two ends of the range: r = 0 and r = 32767.
    const struct {
        uint32_t state;
        float value;
    } ends[] = {{0x00000000u, -16383.0f / 16384.0f}, {0x7FFF0000u, 1.0f}};
    for (const auto& e : ends) {
        // The state whose next step is e.state.
        uint32_t inverse = 214013u;
        // Newton's iteration for the inverse of an odd number modulo 2^32. An odd number is its
        // own inverse modulo 8, so the start has 3 correct bits, and each round doubles them: 6,
        // 12, 24, 48. Four rounds already cover 32 bits; the fifth changes nothing.
        for (int32_t k = 0; k < 5; ++k)
            inverse *= 2u - 214013u * inverse;
        // Runs one step backwards: before * 214013 + 2531011 wraps to exactly e.state, so the
        // first draw sees the wanted r.
        const uint32_t before = (e.state - 2531011u) * inverse;
        NuSetRandomState(before);
        // Two is the smallest allowed count. Only the first draw lands on e.state, so only
        // values[0] is compared.
        owner.count = 2;
        steps.DrawValues();
        EXPECT_EQ(owner.values[0], e.value);
    }
}

TEST(StepSequencerSteps, RandomShapesNeedAGeneratorAndCoverAllThirtySevenShapes) {
    Owner owner;
    NuStepSequencerSteps plain(&owner.count, owner.values, nullptr);
    NuSetRandomState(99u);
    // The refusal must come before the shared state is touched; the next state is therefore still
    // a single step from 99.
    EXPECT_FALSE(plain.DrawShapes());
    EXPECT_EQ(NuRandomNextState(), Advance(99u, 1)) << "no draw without a generator";

    auto generator = std::make_unique<NuSignalGenerator>();
    generator->StepCount = 12;
    // 200 is no valid shape, so entries that were not drawn stand out.
    for (uint8_t& t : generator->StepTypes)
        t = 200;
    NuStepSequencerSteps steps(&generator->StepCount, generator->StepValues, generator.get());
    NuSetRandomState(7u);
    EXPECT_TRUE(steps.DrawShapes());
    uint32_t s = 7u;
    for (int32_t i = 0; i < 12; ++i) {
        s = Advance(s, 1);
        // Shapes use all 16 upper bits, where values mask off bit 31. For a state of 0x80000000
        // this gives 32768 % 37 = 23; with the mask it would be 0.
        EXPECT_EQ(generator->StepTypes[i], (s >> 16) % 37) << i;
    }
    for (int32_t i = 12; i < 32; ++i)
        EXPECT_EQ(generator->StepTypes[i], 200) << i;

    // Bit 31 takes part: many draws reach every shape and none beyond.
    bool seen[37] = {};
    // With the full count every entry is redrawn in each round. At 12, the 200s left in the upper
    // entries would fail the bound check below.
    generator->StepCount = 32;
    for (int32_t round = 0; round < 64; ++round) {
        steps.DrawShapes();
        for (uint8_t t : generator->StepTypes) {
            // Fatal on purpose, because t is the index into seen on the next line.
            ASSERT_LT(t, 37);
            seen[t] = true;
        }
    }
    for (int32_t k = 0; k < 37; ++k)
        EXPECT_TRUE(seen[k]) << k;
}

TEST(StepSequencerSteps, RestoreBringsBackValuesCountAndTypesButNotTheBaseSwitch) {
    auto generator = std::make_unique<NuSignalGenerator>();
    generator->StepCount = 6;
    generator->StepBaseLowest = 0;
    for (int32_t i = 0; i < 32; ++i) {
        generator->StepValues[i] = static_cast<float>(i) / 64.0f;
        generator->StepTypes[i] = static_cast<uint8_t>(i % 5);
    }
    // The copy for Restore is taken here, so the owner's data has to be complete before this line.
    NuStepSequencerSteps steps(&generator->StepCount, generator->StepValues, generator.get());
    steps.DrawValues();
    steps.DrawShapes();
    generator->StepCount = 30;
    generator->StepBaseLowest = 1;
    NuXMLItem preset = Parse("<preset Count=\"3\" Item31=\"0.5\" Types1=\"9\"/>");
    // Draws, direct writes and a loaded preset are piled up before one Restore. None of them may
    // refresh the copy, or the first state would be lost.
    steps.Load(preset);
    steps.Restore();
    EXPECT_EQ(generator->StepCount, 6);
    EXPECT_EQ(generator->StepBaseLowest, 1) << "the switch is not part of the copy";
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(generator->StepValues[i], static_cast<float>(i) / 64.0f) << i;
        EXPECT_EQ(generator->StepTypes[i], i % 5) << i;
    }
}

TEST(StepSequencerSteps, AStoredPresetHasAllThirtyTwoItemsAndTypesBelowItsCount) {
    auto generator = std::make_unique<NuSignalGenerator>();
    generator->StepCount = 5;
    for (int32_t i = 0; i < 32; ++i) {
        generator->StepValues[i] = -0.5f;
        generator->StepTypes[i] = 3;
    }
    NuStepSequencerSteps steps(&generator->StepCount, generator->StepValues, generator.get());
    NuXMLItem element(NuString("preset"));
    steps.Store(element);
    EXPECT_EQ(element.GetAttribute(NuString("Count"), NuString()), NuString("5"));
    // Values are stored for all 32 steps although the count is 5, with six decimals each.
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_EQ(element.GetAttribute(NuString("Item") + NuString::FromInteger(i), NuString()), NuString("-0.500000"))
            << i;
    // Types stop at the count: Types0 to Types4 exist, Types5 and above do not.
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_EQ(element.HasAttribute(NuString("Types") + NuString::FromInteger(i)), i < 5) << i;

    // Without a generator no types at all.
    Owner owner;
    NuStepSequencerSteps plain(&owner.count, owner.values, nullptr);
    NuXMLItem bare(NuString("preset"));
    plain.Store(bare);
    EXPECT_FALSE(bare.HasAttribute(NuString("Types0")));
    EXPECT_TRUE(bare.HasAttribute(NuString("Item31")));
}

// The order inside Load matters: the count is limited first and then bounds the loop over the
// types. Text that is no number ends at the minimum of 2.
TEST(StepSequencerSteps, AStoredCountOutsideTheRangeIsClampedBeforeTheTypesAreRead) {
    const struct {
        const char* count;
        int32_t loaded;
    } cases[] = {{"0", 2}, {"1", 2}, {"-3", 2}, {"40", 32}, {"3", 3}, {"junk", 2}};
    for (const auto& c : cases) {
        auto generator = std::make_unique<NuSignalGenerator>();
        generator->StepCount = 8;
        for (uint8_t& t : generator->StepTypes)
            t = 9;
        NuStepSequencerSteps steps(&generator->StepCount, generator->StepValues, generator.get());
        NuXMLItem preset(NuString("preset"));
        preset.SetAttribute(NuString("Count"), NuString(c.count));
        // The attributes run up to Types39, so an unclamped count of 40 would find types for
        // indices 32 to 39, beyond the last step.
        for (int32_t i = 0; i < 40; ++i)
            preset.SetAttribute(NuString("Types") + NuString::FromInteger(i), NuString("4"));
        steps.Load(preset);
        EXPECT_EQ(generator->StepCount, c.loaded) << c.count;
        // The count was 8 before loading. With "3", types 3 to 7 keep their 9, so the loaded count
        // is the bound, not the old one.
        for (int32_t i = 0; i < 32; ++i)
            EXPECT_EQ(generator->StepTypes[i], i < c.loaded ? 4 : 9) << c.count << " type " << i;
    }
}

TEST(StepSequencerSteps, ADamagedPresetKeepsTheStepsAndSaysWhy) {
    auto generator = std::make_unique<NuSignalGenerator>();
    generator->StepCount = 8;
    for (int32_t i = 0; i < 32; ++i)
        generator->StepValues[i] = 0.125f;
    NuStepSequencerSteps steps(&generator->StepCount, generator->StepValues, generator.get());
    // The XML is well formed, so parsing succeeds and the failure comes from Load, which meets an
    // Item1 element without a value.
    NuXMLItem preset = Parse("<preset Count=\"4\" Item0=\"1\"><Item1/></preset>");
    try {
        steps.Load(preset);
        ADD_FAILURE() << "no exception";
    } catch (const NuException& e) {
        EXPECT_NE(e.GetMessageText().FindNoCase(NuString("value"), 0), -1);
    }
    // Count and Item0 were readable, yet neither may remain in the owner: a failed Load leaves no
    // half-loaded steps.
    EXPECT_EQ(generator->StepCount, 8);
    EXPECT_EQ(generator->StepValues[0], 0.125f);
}
