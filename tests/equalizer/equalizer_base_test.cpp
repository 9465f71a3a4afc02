/*
 * Tests the equalizer editions through their band set: default bands, gain inversion, Q entry as
 * text, range clamping and host automation. The editions differ in band count, 10 or 6, and in
 * phase type, which sets the largest Q to 10 or 20. Frequencies are held as log10 of hertz and
 * widths as raw values from 0 to 1, so expected figures are often given after conversion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "equalizer/equalizer_processor.h"

namespace {

template <typename E>
void ExpectDefaults(const E& eq, double firstHz, double lastHz, double rawQ) {
    // Asserted first, because the checks below index the list up to kBandCount.
    ASSERT_EQ(eq.bands.GetCount(), E::kBandCount);
    EXPECT_NEAR(std::pow(10.0, eq.bands[0].frequency), firstHz, 0.05);
    EXPECT_NEAR(std::pow(10.0, eq.bands[E::kBandCount - 1].frequency), lastHz, 0.05);
    for (int i = 0; i < E::kBandCount; ++i) {
        const BandPoint& b = eq.bands[i];
        // One band starts enabled, the one at half the count: index 5 of 10 or 3 of 6.
        EXPECT_EQ(b.enabled, i == E::kBandCount / 2 ? 1 : 0) << i;
        EXPECT_EQ(b.gain, 0.0);
        EXPECT_NEAR(b.q, rawQ, 5e-9);
        EXPECT_NEAR(E::QFromRaw(b.q), 0.70710678, 1e-8);
        // The ends are shelves, type 1 at the bottom and type 2 at the top, with peaks in between.
        EXPECT_EQ(b.type, i == 0 ? 1 : i == E::kBandCount - 1 ? 2 : 0);
        EXPECT_EQ(b.order, 0);
        EXPECT_EQ(b.harmonicsMaxCount, 16);
        EXPECT_EQ(b.harmonicsSemitones, 12.0);
        EXPECT_EQ(b.harmonicsDepth, 0.0);
    }
}

}  // namespace

TEST(EqualizerBaseTest, DefaultBandsOfEveryEdition) {
    auto full = std::make_unique<NuEqualizerFullLinear>();
    // The centres fit 20 to 20000 Hz cut into count + 1 equal logarithmic steps. For 10 bands a
    // step is 1000^(1/11), about 1.874, so the first lies at 37.5 Hz and band 5 at 20 *
    // 1000^(6/11) = 865.8 Hz.
    ExpectDefaults(*full, 37.5, 10673.4, 0.76087176);
    EXPECT_NEAR(std::pow(10.0, full->bands[5].frequency), 865.8, 0.05);
    auto reduced = std::make_unique<NuEqualizerReducedLinear>();
    ExpectDefaults(*reduced, 53.7, 7455.2, 0.76087176);
    auto fullMin = std::make_unique<NuEqualizerFullMinimum>();
    // The same Q of 0.7071 needs another raw value here, because the maximum is 20: (19.2929 /
    // 19.95)^4 is about 0.8746.
    ExpectDefaults(*fullMin, 37.5, 10673.4, 0.87461685);
    auto reducedMin = std::make_unique<NuEqualizerReducedMinimum>();
    ExpectDefaults(*reducedMin, 53.7, 7455.2, 0.87461685);
    // Capacity grows by 34 sections a band in linear phase, (376 - 240) / 4, and by 17 in minimum
    // phase. Seventeen matches a fundamental with 16 harmonics.
    EXPECT_EQ(NuEqualizerFullLinear::kSectionCapacity, 376);
    EXPECT_EQ(NuEqualizerReducedLinear::kSectionCapacity, 240);
    EXPECT_EQ(NuEqualizerFullMinimum::kSectionCapacity, 172);
    EXPECT_EQ(NuEqualizerReducedMinimum::kSectionCapacity, 104);
}

TEST(EqualizerBaseTest, ResetBandsOnlyWhenForcedOrIncomplete) {
    auto eq = std::make_unique<NuEqualizerFullMinimum>();
    eq->bands[3].gain = 5.0;
    eq->bands[3].type = 7;
    eq->ResetBands(false);
    EXPECT_EQ(eq->bands[3].gain, 5.0);
    eq->ResetBands(true);
    EXPECT_EQ(eq->bands[3].gain, 0.0);
    EXPECT_EQ(eq->bands[3].type, 0);
    // A list that is too short is rebuilt to its full ten bands even without the force flag.
    eq->bands.Truncate(4);
    eq->ResetBands(false);
    EXPECT_EQ(eq->bands.GetCount(), 10);
}

TEST(EqualizerBaseTest, InvertGainNeverGivesNegativeZero) {
    auto eq = std::make_unique<NuEqualizerFullMinimum>();
    eq->sampleRate = 48000;
    eq->bands[2].gain = 6.0;
    eq->InvertBandGain(eq->bands[2]);
    EXPECT_EQ(eq->bands[2].gain, -6.0);
    eq->bands[2].gain = 0.0;
    eq->InvertBandGain(eq->bands[2]);
    // Negative zero compares equal to 0.0, so only the sign bit can show it.
    EXPECT_FALSE(std::signbit(eq->bands[2].gain));
}

TEST(EqualizerBaseTest, QValueShowsAndReadsQ) {
    auto eq = std::make_unique<NuEqualizerFullLinear>();
    // The value object edits the band it was built on, so results are read from the band list
    // itself.
    NuEqualizerFullLinear::NuValueQ value(eq->bands[5]);
    EXPECT_EQ(value.ValueToText(), NuString("0.71"));
    EXPECT_TRUE(value.TextToValue(NuString("10")));
    EXPECT_NEAR(eq->bands[5].q, 0.0, 1e-15);
    EXPECT_TRUE(value.TextToValue(NuString("0.05")));
    EXPECT_NEAR(eq->bands[5].q, 1.0, 1e-12);
    // Entering the value already held reports false, meaning nothing changed.
    EXPECT_FALSE(value.TextToValue(NuString("0.05")));
    // Beyond the widest Q the raw value clamps to 1.
    value.TextToValue(NuString("-30"));
    EXPECT_LE(eq->bands[5].q, 1.0);
}

// A typed Q is limited to the edition's range before it is mapped: the
// fourth power would otherwise fold Q 15 back onto Q 5.
TEST(EqualizerBaseTest, TypedQBeyondTheRangeEndsOnItsLimit) {
    auto linear = std::make_unique<NuEqualizerFullLinear>();
    NuEqualizerFullLinear::NuValueQ q(linear->bands[2]);
    // Unlimited, Q 15 would give (-5 / 9.95)^4, about 0.064, and that reads back as Q 5.
    EXPECT_TRUE(q.TextToValue(NuString("15")));
    EXPECT_EQ(linear->bands[2].q, 0.0);
    EXPECT_EQ(q.ValueToText(), NuString("10.00"));
    EXPECT_TRUE(q.TextToValue(NuString("0.001")));
    EXPECT_EQ(linear->bands[2].q, 1.0);
    EXPECT_EQ(q.ValueToText(), NuString("0.05"));

    auto minimum = std::make_unique<NuEqualizerFullMinimum>();
    NuEqualizerFullMinimum::NuValueQ wide(minimum->bands[2]);
    // The maximum is 20 here, so 15 is kept as typed and 25 is the one that gets limited.
    EXPECT_TRUE(wide.TextToValue(NuString("15")));
    EXPECT_NEAR(NuQFromRaw(minimum->bands[2].q, 20.0), 15.0, 1e-12);
    EXPECT_EQ(wide.ValueToText(), NuString("15.00"));
    EXPECT_TRUE(wide.TextToValue(NuString("25")));
    EXPECT_EQ(minimum->bands[2].q, 0.0);
}

// Not-a-number goes to the lower limit of its field, for frequency as for width, while finite
// values go to the nearer end. Band 7 shows that values in range are left alone.
TEST(EqualizerBaseTest, PointListClampsToItsRanges) {
    auto eq = std::make_unique<NuEqualizerFullLinear>();
    eq->bands[0].frequency = 9.0;
    eq->bands[1].frequency = std::nan("");
    eq->bands[2].gain = -40.0;
    eq->bands.ClampToRange();
    EXPECT_DOUBLE_EQ(eq->bands[0].frequency, std::log10(20000.0));
    EXPECT_DOUBLE_EQ(eq->bands[1].frequency, std::log10(20.0));
    EXPECT_EQ(eq->bands[2].gain, -24.0);
    // Width and type too: what a drag, a paste or a stored file left beyond
    // them never reaches the filters.
    eq->bands[3].q = 1.5;
    eq->bands[4].q = std::nan("");
    eq->bands[5].type = 9;
    eq->bands[6].type = -1;
    eq->bands[7].q = 0.25;
    eq->bands[7].type = 8;
    eq->bands.ClampToRange();
    EXPECT_EQ(eq->bands[3].q, 1.0);
    EXPECT_EQ(eq->bands[4].q, 0.0);
    EXPECT_EQ(eq->bands[5].type, 8);
    EXPECT_EQ(eq->bands[6].type, 0);
    EXPECT_EQ(eq->bands[7].q, 0.25);
    EXPECT_EQ(eq->bands[7].type, 8);
}

// The band set carries its own host adapter; a host change reaches the
// processor's rebuild, and a silent one does not.
TEST(EqualizerBaseTest, OwnAdapterDrivesTheProcessorRebuild) {
    auto eq = std::make_unique<NuEqualizerFullMinimum>();
    eq->sampleRate = 48000;
    NuBandAutomationAdapter& adapter = eq->automationAdapter;
    // Seven parameters for each of ten bands. Index 69 is the last one, and -1 marks that nothing
    // has been sent for it yet.
    EXPECT_EQ(adapter.count, 70u);
    EXPECT_FALSE(adapter.owned);
    EXPECT_EQ(adapter.GetLastSent(69), -1.0);

    // A band at 0 dB designs no section.
    eq->bands[3].gain = 6.0;
    eq->RecomputeFilters();
    const int32_t before = eq->sectionCount;
    // Band 3 on: one more band designs its sections.
    adapter.SetValue(3 * 7, 1.0, true);
    EXPECT_EQ(eq->sectionCount, before);
    // The same value sent again, now not silent, must still cause the rebuild: the silent call may
    // not use it up.
    adapter.SetValue(3 * 7, 1.0, false);
    EXPECT_GT(eq->sectionCount, before);
    EXPECT_EQ(eq->bands[3].enabled, 1);

    auto reduced = std::make_unique<NuEqualizerReducedLinear>();
    EXPECT_EQ(reduced->automationAdapter.count, 42u);
    EXPECT_EQ(reduced->GetQMax(), 10.0);
    EXPECT_TRUE(reduced->IsLinearPhase());
}
