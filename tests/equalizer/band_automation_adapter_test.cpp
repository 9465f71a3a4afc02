/*
 * Checks how equalizer bands appear to a host as parameters, seven per band, at index 7 * band +
 * parameter. The adapter maps each band field to 0..1 and back, turns values into texts and parses
 * them, and passes editor edits on only where a value differs from the one sent last. Changes from
 * the host take the other way: they rebuild the equalizer and queue a refresh, but are not echoed.
 * Within the host the adapter's indices are shifted by firstIndex, which is settled when the
 * parameter indices are updated, so Register comes before any test of host indices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "band_test_equalizer.h"
#include "tests/plugin/parameters/parameter_fixture.h"
#include "ui/values/value_formats.h"

namespace {

// N is the number of bands. L selects the Q range: 1 ends at Q 10, 0 at Q 20.
template <int N, int L>
struct BandRig {
    // The equalizer owns its adapter, so it outlives the plug-in's list.
    NuBandTestEqualizer<N, L> equalizer;
    NuAudioPlugin host;
    RecordingHostAdapter recorder;
    NuBandAutomationAdapter* adapter = &equalizer.automationAdapter;

    // The order key decides where the bands land among the host's other adapters, so it is set
    // before registration.
    explicit BandRig(uint32_t order = 0) {
        adapter->owner = &host;
        adapter->order = order;
        host.SetHostAdapter(&recorder);
    }
    // Kept apart from the constructor so that a test can add other adapters first; the indices are
    // worked out over all of them together.
    void Register() {
        host.AddAutomationAdapter(adapter);
        host.UpdateParameterIndices();
    }
};

TEST(BandAutomationAdapter, NamesOfTenAndSixBands) {
    BandRig<10, 1> full;
    BandRig<6, 0> reduced;
    EXPECT_EQ(full.adapter->count, 70u);
    EXPECT_EQ(reduced.adapter->count, 42u);
    EXPECT_EQ(full.adapter->GetParameterName(0), NuString("Equalizer band 1 - Enable 1"));
    // Index 16 is 2 * 7 + 2, the third band's gain; 69 is 9 * 7 + 6, the last parameter of the
    // tenth. Names count bands from 1.
    EXPECT_EQ(full.adapter->GetParameterName(16), NuString("Equalizer band 3 - Gain 3"));
    EXPECT_EQ(full.adapter->GetParameterName(69), NuString("Equalizer band 10 - Harmonics semitones 10"));
    EXPECT_EQ(reduced.adapter->GetParameterName(41), NuString("Equalizer band 6 - Harmonics semitones 6"));
    EXPECT_TRUE(reduced.adapter->GetParameterName(42).IsEmpty());
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(full.adapter->GetType(i), 1);
        // Enable (0) and type (4) are switches with steps, so values between two steps would have
        // no meaning.
        EXPECT_EQ(full.adapter->IsInterpolated(i), i != 0 && i != 4) << i;
    }
    // The reported defaults are the fresh bands' values, not the interface's
    // 0.5 (an enabled high-pass at 632 Hz): band 1 a disabled low shelf.
    EXPECT_EQ(full.adapter->GetDefaultValue(0), 0.0);
    EXPECT_NEAR(full.adapter->GetDefaultValue(1), 1.0 / 11.0, 1e-15);
    EXPECT_EQ(full.adapter->GetDefaultValue(2), 0.5);
    // Types are stored as type / 8: 0.125 is type 1, the low shelf, and the 0.25 of band 10 below
    // is type 2, the high shelf.
    EXPECT_EQ(full.adapter->GetDefaultValue(4), 0.125);
    EXPECT_EQ(full.adapter->GetDefaultValue(5 * 7 + 0), 1.0);
    EXPECT_EQ(full.adapter->GetDefaultValue(69 - 2), 0.25);
    // The first index past the last band answers 0 instead of reading a band that does not exist.
    EXPECT_EQ(full.adapter->GetDefaultValue(70), 0.0);
    for (BandRig<10, 1>* rig : {&full}) {
        // Holds only while the bands are untouched, since GetValue reads the live band and
        // GetDefaultValue the fresh one.
        for (uint32_t i = 0; i < rig->adapter->count; ++i)
            EXPECT_EQ(rig->adapter->GetDefaultValue(i), rig->adapter->GetValue(i)) << i;
    }
    for (uint32_t i = 0; i < reduced.adapter->count; ++i)
        EXPECT_EQ(reduced.adapter->GetDefaultValue(i), reduced.adapter->GetValue(i)) << i;
}

TEST(BandAutomationAdapter, MappingsOfTheSevenParameters) {
    BandRig<10, 1> rig;
    NuBandAutomationAdapter& a = *rig.adapter;
    BandPoint& band = rig.equalizer.bands[2];
    const uint32_t base = 14;
    // The type is value * 8, rounded: 0.0625 gives 0.5 and rounds up to 1, while 0.06 gives 0.48
    // and stays 0. Values outside 0..1 end at the first or last type.
    a.SetValue(base + 4, 0.0625, true);
    EXPECT_EQ(band.type, 1);
    a.SetValue(base + 4, 0.06, true);
    EXPECT_EQ(band.type, 0);
    a.SetValue(base + 4, 1.0, true);
    EXPECT_EQ(band.type, 8);
    a.SetValue(base + 4, -3.0, true);
    EXPECT_EQ(band.type, 0);
    band.type = 3;
    EXPECT_EQ(a.GetValue(base + 4), 0.375);
    band.harmonicsSemitones = 12.0;
    // Semitones run from 1 to 48, so 12 maps to (12 - 1) / (48 - 1).
    EXPECT_DOUBLE_EQ(a.GetValue(base + 6), 11.0 / 47.0);

    a.SetValue(base + 0, 0.5, true);
    EXPECT_EQ(band.enabled, 1);
    a.SetValue(base + 1, 1.0, true);
    EXPECT_DOUBLE_EQ(band.frequency, kNuEqualizerFMax);
    a.SetValue(base + 2, 0.25, true);
    // Gain covers -24 to +24 dB: -24 + 0.25 * 48 = -12. The depth below covers -1 to 1 in the same
    // way, so 0.75 gives 0.5.
    EXPECT_DOUBLE_EQ(band.gain, -12.0);
    a.SetValue(base + 3, 0.3, true);
    EXPECT_EQ(band.q, 0.3);
    a.SetValue(base + 5, 0.75, true);
    EXPECT_DOUBLE_EQ(band.harmonicsDepth, 0.5);
    // The automatic equalization may go beyond the editor's range.
    band.gain = 36.0;
    // Reading is not limited, unlike writing: 36 dB gives (36 + 24) / 48 = 1.25. A limit here
    // would hide the band's real gain.
    EXPECT_GT(a.GetValue(base + 2), 1.0);
    // SetValue only stores into the band; the rebuild comes with a change made through the host.
    EXPECT_EQ(rig.equalizer.recomputes, 0);
}

TEST(BandAutomationAdapter, TextsAndParsing) {
    BandRig<10, 1> linear;
    BandRig<10, 0> minimum;
    NuBandAutomationAdapter& a = *linear.adapter;
    BandPoint& band = linear.equalizer.bands[0];
    band.q = 0.0;
    // The raw Q runs against the shown one: 0 is the largest Q of the edition and 1 is 0.05 in
    // both.
    EXPECT_EQ(a.GetValueName(3), NuString("10.000000"));
    minimum.equalizer.bands[0].q = 0.0;
    EXPECT_EQ(minimum.adapter->GetValueName(3), NuString("20.000000"));
    band.q = 1.0;
    EXPECT_EQ(a.GetValueName(3), NuString("0.050000"));
    band.q = NuBandTestEqualizer<10, 1>::DefaultRawQ();
    EXPECT_EQ(a.GetValueName(3), NuString("0.707107"));
    // Formats the given value and leaves the band alone, whose own Q text is still 0.707107.
    EXPECT_EQ(a.GetValueNameFrom01(3, 1.0), NuString("0.050000"));
    band.enabled = 0;
    EXPECT_EQ(a.GetValueName(0), NuString("Off"));
    EXPECT_EQ(a.GetValueNameFrom01(0, 0.5), NuString("On"));
    band.gain = 3.5;
    EXPECT_EQ(a.GetValueName(2), NuString("+3.50 dB"));
    EXPECT_EQ(a.GetValueNameFrom01(2, 0.0), NuString("-24.00 dB"));
    band.harmonicsSemitones = 7.0;
    EXPECT_EQ(a.GetValueName(6), NuString("7.00"));
    band.type = 3;
    band.order = 1;
    EXPECT_EQ(a.GetValueName(4), NuFormatFilterTypeAndSlope(3, 4, NuString(" ")));
    EXPECT_EQ(minimum.adapter->GetValueNameFrom01(4, 0.375), NuFormatFilterTypeAndSlope(3, 1, NuString(" ")));

    // Frequencies are mapped by their base 10 logarithm over three decades: 100 Hz is 2, which
    // gives (2 - 1.30103) / 3 = 0.23299.
    EXPECT_NEAR(a.ParseValueName(1, NuString("100")), (2.0 - kNuEqualizerFMin) / 3.0, 1e-15);
    EXPECT_NEAR(a.ParseValueName(1, NuString("100")), 0.23299, 1e-5);
    EXPECT_NEAR(a.ParseValueName(1, NuString("100 Hz")), (2.0 - kNuEqualizerFMin) / 3.0, 1e-15);
    EXPECT_NEAR(a.ParseValueName(1, NuString("10.0 kHz")), (4.0 - kNuEqualizerFMin) / 3.0, 1e-15);
    // 5 Hz has a logarithm and is limited to the lower end; 0 and -5 have none and are refused
    // further down.
    EXPECT_EQ(a.ParseValueName(1, NuString("5")), 0.0);
    EXPECT_EQ(a.ParseValueName(0, NuString("1")), 1.0);
    EXPECT_EQ(a.ParseValueName(0, NuString("On")), 1.0);
    EXPECT_EQ(a.ParseValueName(0, NuString("off")), 0.0);
    // A number is a host's normalised value: at least 0.5 is on.
    EXPECT_EQ(a.ParseValueName(0, NuString("255")), 1.0);
    EXPECT_EQ(a.ParseValueName(0, NuString("0")), 0.0);
    // Typed numbers are in the parameter's own unit, not normalised: 0 dB is (0 + 24) / 48 = 0.5,
    // and 99 dB is limited to 1.
    EXPECT_EQ(a.ParseValueName(2, NuString("0")), 0.5);
    EXPECT_EQ(a.ParseValueName(2, NuString("+12.00 dB")), 0.75);
    EXPECT_EQ(a.ParseValueName(2, NuString("99")), 1.0);
    const double defaultQ = NuBandTestEqualizer<10, 1>::DefaultRawQ();
    EXPECT_NEAR(a.ParseValueName(3, NuString("0.707107")), defaultQ, 1e-6);
    // Percent of depth, with or without the sign: 50 % is 0.5 in -1..1, so (0.5 + 1) / 2 = 0.75.
    EXPECT_EQ(a.ParseValueName(5, NuString("50")), 0.75);
    EXPECT_EQ(a.ParseValueName(5, NuString("50.0%")), 0.75);
    EXPECT_EQ(a.ParseValueName(6, NuString("48")), 1.0);
    // Types by their texts; "Low-pass" alone is the first low-pass.
    const struct {
        const char* text;
        int32_t type;
    } types[] = {{"Peak", 0},     {"low-shelf", 1},           {"High-shelf", 2}, {"Low-pass (12 dB/oct)", 3},
                 {"Low-pass", 3}, {"High-pass (6 dB/oct)", 6}, {"Band-pass", 7},  {" Notch ", 8}};
    // Case and surrounding spaces do not matter, and the expected value is the type's step of 1/8.
    for (const auto& t : types)
        EXPECT_EQ(a.ParseValueName(4, NuString(t.text)), t.type * 0.125) << t.text;
    // No value of the parameter: kNoValue, never a value read from nothing.
    const struct {
        uint32_t p;
        const char* text;
    } refused[] = {{0, ""},      {0, "abc"},       {0, "Onn"},         {1, "-5"},    {1, "0"},     {1, "866 dB"},
                   {1, "1e999"}, {2, "On"},        {2, "12 Hz"},       {2, "1e999"}, {3, "Q"},     {4, "3"},
                   {4, "Peaks"}, {4, "Low-pass (24 dB/oct)"},          {5, "50 dB"}, {6, "12 st"}, {6, ""}};
    // Refused are empty texts, wrong units, words that only begin like a known one, numbers too
    // large for a double and slopes that are not offered. The result is NaN, which equals nothing,
    // so it has to be tested with isnan.
    for (const auto& r : refused)
        EXPECT_TRUE(std::isnan(a.ParseValueName(r.p, NuString(r.text)))) << r.p << " \"" << r.text << "\"";
    EXPECT_TRUE(std::isnan(a.ParseValueName(70, NuString("1"))));
}

// Whatever a host sends, every band field ends inside its range: NaN and
// values below 0 act as 0, values above 1 as 1.
TEST(BandAutomationAdapter, OutOfRangeHostValuesEndInsideTheBandRanges) {
    const double inf = std::numeric_limits<double>::infinity();
    struct HostValue {
        double sent;
        double actsAs;
    };
    const HostValue values[] = {{std::nan(""), 0.0}, {inf, 1.0}, {-inf, 0.0}, {-1.0, 0.0},
                                {1.5, 1.0},          {1e308, 1.0}, {-1e308, 0.0}};
    for (const HostValue& value : values) {
        SCOPED_TRACE(value.sent);
        // Two fresh rigs per value, so that nothing set by the previous value can hide a field
        // that was not written.
        BandRig<10, 1> rig;
        BandRig<10, 1> reference;
        BandPoint& band = rig.equalizer.bands[4];
        const BandPoint& expected = reference.equalizer.bands[4];
        for (uint32_t p = 0; p < NuBandAutomationAdapter::kPerBand; ++p) {
            // Index 28 + p is the fifth band; every parameter gets the raw host value here and its
            // harmless equivalent in the reference.
            rig.adapter->SetValue(7 * 4 + p, value.sent, true);
            reference.adapter->SetValue(7 * 4 + p, value.actsAs, true);
        }
        EXPECT_EQ(band.enabled, expected.enabled);
        EXPECT_EQ(band.frequency, expected.frequency);
        EXPECT_EQ(band.gain, expected.gain);
        EXPECT_EQ(band.q, expected.q);
        EXPECT_EQ(band.type, expected.type);
        EXPECT_EQ(band.harmonicsDepth, expected.harmonicsDepth);
        EXPECT_EQ(band.harmonicsSemitones, expected.harmonicsSemitones);
        // Comparing the two rigs alone would not notice both leaving the range, so the limits are
        // checked on their own too. The frequency limits are logarithms, as the band stores them.
        const struct {
            double value, low, high;
        } ranges[] = {{band.frequency, kNuEqualizerFMin, kNuEqualizerFMax},
                      {band.gain, -24.0, 24.0},
                      {band.q, 0.0, 1.0},
                      {band.harmonicsDepth, -1.0, 1.0},
                      {band.harmonicsSemitones, 1.0, 48.0}};
        for (const auto& range : ranges) {
            EXPECT_GE(range.value, range.low);
            EXPECT_LE(range.value, range.high);
        }
        for (uint32_t p = 0; p < NuBandAutomationAdapter::kPerBand; ++p) {
            // The stored fields must also read back inside 0..1, the range a host expects.
            const double normalised = rig.adapter->GetValue(7 * 4 + p);
            EXPECT_GE(normalised, 0.0) << p;
            EXPECT_LE(normalised, 1.0) << p;
        }
    }
}

// A typed Q beyond the edition's range is limited before the mapping, which
// would otherwise fold it back inside (Q 15 read as Q 5).
TEST(BandAutomationAdapter, TypedQIsLimitedBeforeTheMapping) {
    BandRig<10, 1> linear;
    BandRig<10, 0> minimum;
    struct TypedQ {
        const char* text;
        double linearRaw;
        double minimumRaw;
    };
    // Raw 0 is the largest Q and raw 1 the smallest. 15 is beyond the limit of 10 but inside that
    // of 20, so only the first rig limits it; 25 is beyond both, and 0.01 and -3 fall below 0.05.
    const TypedQ typed[] = {{"15", 0.0, NuRawFromQ(15.0, 20.0)}, {"25", 0.0, 0.0}, {"10", 0.0, NuRawFromQ(10.0, 20.0)},
                            {"0.01", 1.0, 1.0},                  {"-3", 1.0, 1.0}, {"0.05", 1.0, 1.0}};
    for (const TypedQ& q : typed) {
        SCOPED_TRACE(q.text);
        EXPECT_DOUBLE_EQ(linear.adapter->ParseValueName(3, NuString(q.text)), q.linearRaw);
        EXPECT_DOUBLE_EQ(minimum.adapter->ParseValueName(3, NuString(q.text)), q.minimumRaw);
    }
    // The limited value has to come back as the edge of the range, 10, and not as a Q somewhere
    // inside it.
    EXPECT_EQ(linear.adapter->GetValueNameFrom01(3, linear.adapter->ParseValueName(3, NuString("15"))),
              NuString("10.000000"));
}

TEST(BandAutomationAdapter, HostChangesRebuildAndRefreshOnce) {
    BandRig<10, 1> rig;
    rig.Register();
    rig.host.SetParameter(2, 0.75);
    rig.host.SetParameter(3, 0.1);
    // 0.75 of the 48 dB range above -24 is +12 dB.
    EXPECT_EQ(rig.equalizer.bands[0].gain, 12.0);
    // Every host change rebuilds at once, but the adapter is queued only one time for the refresh,
    // so two changes in a row redraw once.
    EXPECT_EQ(rig.equalizer.recomputes, 2);
    EXPECT_EQ(rig.host.GetUpdateListCount(), 1);
    rig.host.OnAutomationUpdateRequest();
    EXPECT_EQ(rig.equalizer.refreshes, 1);
    // Host changes never reach the host back.
    EXPECT_TRUE(rig.recorder.sent.empty());
}

TEST(BandAutomationAdapter, EditorEditsSendOnlyRealChanges) {
    BandRig<10, 1> rig(3);
    // Five parameters with order key 0 ahead of the bands' key 3 move the first band parameter to
    // host index 5, so a forgotten offset shows in the indices below.
    CountingAdapter* before = new CountingAdapter(5, 0);
    rig.host.AddAutomationAdapter(before);
    rig.Register();
    ASSERT_EQ(rig.adapter->firstIndex, 5u);
    rig.adapter->SendBandAutomation(1);
    // Before the first send the remembered values are -1, which no parameter in 0..1 can equal, so
    // all seven of the band go out. The first has index 5 + 7, the second band's enable.
    EXPECT_EQ(rig.recorder.sent.size(), 7u);
    EXPECT_EQ(rig.recorder.sent.front().first, 5 + 7);
    EXPECT_EQ(rig.equalizer.edited, (std::vector<int32_t>{1}));
    rig.recorder.sent.clear();
    rig.adapter->SendBandAutomation(1);  // dragged to the same place
    EXPECT_TRUE(rig.recorder.sent.empty());
    // The rebuild happens for each call, also when no value is left to send.
    EXPECT_EQ(rig.equalizer.recomputes, 2);

    BandPoint& band = rig.equalizer.bands[1];
    const double gain = band.gain;
    band.gain = gain + 3.0;
    rig.adapter->SendBandAutomation(1);
    band.gain = gain;
    rig.adapter->SendBandAutomation(1);
    // One message for the move up and one for the move back; the other six parameters did not
    // change.
    ASSERT_EQ(rig.recorder.sent.size(), 2u);
    EXPECT_EQ(rig.recorder.sent[1].first, 5 + 7 + 2);

    // A host change, then an edit back to the value sent last: nothing.
    rig.recorder.sent.clear();
    // The host's change does not replace the remembered value, so going back to the old gain
    // matches what was sent last.
    rig.host.SetParameter(5 + 7 + 2, 0.9);
    band.gain = gain;
    rig.adapter->SendBandAutomation(1);
    EXPECT_TRUE(rig.recorder.sent.empty());

    // The reset takes over the bands' present values. If it went back to -1, the next call would
    // send all seven again.
    rig.adapter->ResetLastSent();
    rig.adapter->SendBandAutomation(1);
    EXPECT_TRUE(rig.recorder.sent.empty());

    rig.equalizer.bands[2].type = 3;
    rig.equalizer.bands[2].gain += 1.0;
    const int32_t bandIndex = 2;
    const int32_t parameter = 4;
    // Both type and gain of the third band have changed, but only the named parameter goes out: 2
    // * 7 + 4 = 18, shifted by 5.
    rig.adapter->SendChangedBandParameter(&bandIndex, &parameter);
    using Sent = std::vector<std::pair<int32_t, double>>;
    EXPECT_EQ(rig.recorder.sent, (Sent{{5 + 18, rig.adapter->GetValue(18)}}));
    EXPECT_EQ(rig.equalizer.invalidations, 1);
    rig.recorder.sent.clear();
    rig.equalizer.bands[3].gain += 1.0;
    rig.equalizer.bands[3].enabled ^= 1;
    const int32_t third = 3;
    // Without a parameter the whole band is compared, and just the two changed values are sent,
    // enable at 21 and gain at 23. Without a band, as below, there is nothing to compare.
    rig.adapter->SendChangedBandParameter(&third, nullptr);
    EXPECT_EQ(rig.recorder.sent, (Sent{{5 + 21, rig.adapter->GetValue(21)}, {5 + 23, rig.adapter->GetValue(23)}}));
    rig.recorder.sent.clear();
    rig.adapter->SendChangedBandParameter(nullptr, &parameter);
    EXPECT_TRUE(rig.recorder.sent.empty());

    // Without a plug-in nothing is sent, but the band still rebuilds.
    NuBandTestEqualizer<6, 0> alone;
    // A second adapter on the same equalizer that has no owner. Its remembered value stays at -1,
    // because nothing was sent.
    NuBandAutomationAdapter orphan(alone);
    orphan.SendBandAutomation(0);
    EXPECT_EQ(alone.recomputes, 1);
    EXPECT_EQ(orphan.GetLastSent(0), -1.0);
}

// Identifiers of the test definitions with the bands placed between the
// definitions of order key 0 and those of 10; frozen for saved projects.
std::vector<std::string> Identifiers(NuAudioPlugin& host) {
    std::vector<std::string> ids;
    for (int32_t i = 0; i < host.GetTotalParameterCount(); ++i)
        ids.push_back(NuToStdString(host.GetParameterID(i)));
    return ids;
}

// Builds the expected list for N bands: one definition before the bands, seven names per band, six
// definitions after them.
template <int N>
std::vector<std::string> GoldenFor() {
    std::vector<std::string> ids = {"Processing - Mode - Mode"};
    const char* names[] = {"Enable", "Frequency", "Gain", "Q", "Type", "Harmonics", "Harmonics semitones"};
    for (int b = 1; b <= N; ++b)
        for (const char* name : names)
            ids.push_back("Equalizer band " + std::to_string(b) + " - " + name + " " + std::to_string(b));
    for (const char* tail : {"Output", "Output - Gain", "Output - Amount", "Output - Depth", "Output - Offset",
                             "Soft saturation"})
        ids.push_back(tail);
    return ids;
}

TEST(BandAutomationAdapter, GoldenIdentifierList) {
    {
        BandRig<6, 0> rig(5);
        RecordingProduct product;
        uint8_t groupSwitch = 1;
        FillTestDefinitions(product.GetInformation().parameters, &groupSwitch);
        CreateParameterAdapters(rig.host, product, nullptr);
        // The bands are added last, yet order key 5 places them between the definitions with keys
        // 0 and 10.
        rig.Register();
        const std::vector<std::string> golden = {
            "Processing - Mode - Mode",
            "Equalizer band 1 - Enable 1", "Equalizer band 1 - Frequency 1", "Equalizer band 1 - Gain 1",
            "Equalizer band 1 - Q 1", "Equalizer band 1 - Type 1", "Equalizer band 1 - Harmonics 1",
            "Equalizer band 1 - Harmonics semitones 1",
            "Equalizer band 2 - Enable 2", "Equalizer band 2 - Frequency 2", "Equalizer band 2 - Gain 2",
            "Equalizer band 2 - Q 2", "Equalizer band 2 - Type 2", "Equalizer band 2 - Harmonics 2",
            "Equalizer band 2 - Harmonics semitones 2",
            "Equalizer band 3 - Enable 3", "Equalizer band 3 - Frequency 3", "Equalizer band 3 - Gain 3",
            "Equalizer band 3 - Q 3", "Equalizer band 3 - Type 3", "Equalizer band 3 - Harmonics 3",
            "Equalizer band 3 - Harmonics semitones 3",
            "Equalizer band 4 - Enable 4", "Equalizer band 4 - Frequency 4", "Equalizer band 4 - Gain 4",
            "Equalizer band 4 - Q 4", "Equalizer band 4 - Type 4", "Equalizer band 4 - Harmonics 4",
            "Equalizer band 4 - Harmonics semitones 4",
            "Equalizer band 5 - Enable 5", "Equalizer band 5 - Frequency 5", "Equalizer band 5 - Gain 5",
            "Equalizer band 5 - Q 5", "Equalizer band 5 - Type 5", "Equalizer band 5 - Harmonics 5",
            "Equalizer band 5 - Harmonics semitones 5",
            "Equalizer band 6 - Enable 6", "Equalizer band 6 - Frequency 6", "Equalizer band 6 - Gain 6",
            "Equalizer band 6 - Q 6", "Equalizer band 6 - Type 6", "Equalizer band 6 - Harmonics 6",
            "Equalizer band 6 - Harmonics semitones 6",
            "Output", "Output - Gain", "Output - Amount", "Output - Depth", "Output - Offset", "Soft saturation"};
        EXPECT_EQ(Identifiers(rig.host), golden);
        // The list written out in full checks the generator too, which then supplies the expected
        // list for ten bands.
        EXPECT_EQ(GoldenFor<6>(), golden);
        // 1 + 6 * 7 + 6 = 49; with ten bands below it is 1 + 70 + 6 = 77.
        EXPECT_EQ(rig.host.GetVisibleParameterCount(), 49);
    }
    {
        BandRig<10, 1> rig(5);
        RecordingProduct product;
        uint8_t groupSwitch = 1;
        FillTestDefinitions(product.GetInformation().parameters, &groupSwitch);
        CreateParameterAdapters(rig.host, product, nullptr);
        rig.Register();
        EXPECT_EQ(Identifiers(rig.host), GoldenFor<10>());
        EXPECT_EQ(rig.host.GetTotalParameterCount(), 77);
        // The name is found without the dash its identifier has. The index is one leading
        // definition, nine bands of seven, then gain at 2.
        EXPECT_EQ(rig.host.FindParameterByName(NuString("Equalizer band 10 Gain 10")), 1 + 63 + 2);
    }
}

}  // namespace
