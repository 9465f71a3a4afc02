/*
 * Checks how one band becomes a chain of biquad sections and what that chain does to a signal's
 * level. Expand gathers the sections for a band and a set of expansion options; the tests compare
 * them with a model, with worked numbers, or with bounds on count and stability. A band holds its
 * frequency as log10 of hertz while a section holds hertz, and a section's m1 and m2 are the
 * negated denominator terms. The last tests cover the response's dry and wet blend, complex
 * division and the product of float vectors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "audio/state_variable_section.h"
#include "core/exception.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/filter_type.h"
#include "tests/equalizer/design_model.h"

namespace {

constexpr int kCapacity = 376;

// Relative for references above 1 and absolute below, so a coefficient near 0 does not blow the
// error up: against 1000 a difference of 1 gives 0.001, and so does a difference of 0.001 against
// 0.01. A NaN on either side makes EXPECT_LT fail.
double RelativeError(double a, double b) { return std::fabs(a - b) / std::max(1.0, std::fabs(b)); }

// Takes hertz but stores log10, so 1000 Hz becomes 3. q goes in as the band stores it, before qMax
// turns it into a section's Q.
BandPoint MakeBand(int type, double hz, double gain, double q) {
    BandPoint b;
    b.type = type;
    b.frequency = std::log10(hz);
    b.gain = gain;
    b.q = q;
    b.enabled = 1;
    return b;
}

// Sections are appended at count, which starts at 0 here, and the buffer is then cut to what was
// written; an empty result means that nothing was built.
std::vector<NuBiquadSection> Expand(const BandPoint& band, const NuBandExpansion& how) {
    std::vector<NuBiquadSection> list(kCapacity);
    int32_t count = 0;
    NuAddBandSections(band, how, list.data(), count, kCapacity);
    list.resize(static_cast<size_t>(count));
    return list;
}

// Sections run in series, so their magnitudes multiply and their decibels add: two of +6 dB give
// +12 dB. An empty list leaves p at 1, which is 0 dB.
double ChainDB(const std::vector<NuBiquadSection>& list, double f) {
    double p = 1.0;
    for (const auto& s : list) p *= NuBandResponse::SectionMagnitude(s, f);
    return 20.0 * std::log10(p);
}

}  // namespace

TEST(BandFilterDesignTest, PeakOfSixDecibelsAtOneKilohertz) {
    NuBiquadSection s;
    // With A = 10^(6/40) = 1.41254 and alpha = sin(2 pi / 48) / 2 = 0.065263, b0 = (1 + alpha A) /
    // (1 + alpha / A) = 1.092187 / 1.046203 = 1.043953. A peak has the same middle term in
    // numerator and denominator, hence m1 = -b1.
    s.Design(0, 6.0, 1000.0, 48000.0, 1.0);
    EXPECT_NEAR(s.b0, 1.0439530870, 1e-9);
    EXPECT_NEAR(s.b1, -1.8953207239, 1e-9);
    EXPECT_NEAR(s.b2, 0.8677222848, 1e-9);
    EXPECT_NEAR(s.m1, 1.8953207239, 1e-9);
    EXPECT_NEAR(s.m2, -0.9116753718, 1e-9);
    EXPECT_NEAR(20.0 * std::log10(NuBandResponse::SectionMagnitude(s, 1000.0)), 6.0, 5e-4);
}

TEST(BandFilterDesignTest, ExpansionMatchesTheModelForEveryTypeOrderAndHarmonics) {
    struct Harmonics {
        double depth;
        bool linear;
        double semitones;
    };
    const Harmonics harmonics[] = {{0.0, false, 12}, {0.5, false, 12}, {-1.0, false, 12},
                                   {0.5, true, 12},  {-1.0, true, 7},  {0.5, false, 5}};
    int checked = 0;
    for (int type = 0; type <= 8; ++type)
        for (int order = 0; order <= 9; ++order)
            for (const Harmonics& h : harmonics)
                for (int twice = 0; twice < 2; ++twice)
                    for (int mode : {0, 1}) {
                        BandPoint b = MakeBand(type, 150.0, 7.5, 0.3);
                        b.order = order;
                        b.harmonicsDepth = h.depth;
                        b.harmonicsLinear = h.linear;
                        b.harmonicsSemitones = h.semitones;
                        // Index 0 is the first copy above the fundamental, so this drops the
                        // third: with octave spacing 300 and 600 Hz stay and 1200 Hz goes, which
                        // tests that a gap does not end the series.
                        b.harmonicEnabled[2] = 0;
                        NuBandExpansion how;
                        how.sampleRate = 44100;
                        how.applyTwice = twice != 0;
                        how.mode = mode;
                        how.depth = 0.75f;
                        ModelSettings m;
                        m.rate = 44100;
                        m.applyTwice = how.applyTwice;
                        m.mode = mode;
                        m.depth = 0.75f;
                        const auto got = Expand(b, how);
                        const auto want = ModelExpand(b, m);
                        SCOPED_TRACE(testing::Message() << "type " << type << " order " << order << " depth "
                                                        << h.depth << " linear " << h.linear << " twice " << twice
                                                        << " mode " << mode);
                        ASSERT_EQ(got.size(), want.size());
                        for (size_t i = 0; i < got.size(); ++i) {
                            EXPECT_EQ(got[i].type, want[i].type);
                            EXPECT_LT(RelativeError(got[i].b0, want[i].b0), 1e-12);
                            EXPECT_LT(RelativeError(got[i].b1, want[i].b1), 1e-12);
                            EXPECT_LT(RelativeError(got[i].b2, want[i].b2), 1e-12);
                            EXPECT_LT(RelativeError(got[i].m1, want[i].m1), 1e-12);
                            EXPECT_LT(RelativeError(got[i].m2, want[i].m2), 1e-12);
                        }
                        // The chain's response agrees with the model's.
                        for (double f : {40.0, 150.0, 1000.0, 9000.0}) {
                            double p = 1.0;
                            for (const auto& s : want) p *= ModelMagnitude(s, f, 44100);
                            // A magnitude of 1e-10 is -200 dB, and an exact 0 gives minus
                            // infinity; neither passes the check below, so a notch centred on the
                            // 150 Hz probe is left out.
                            const double modelDB = 20.0 * std::log10(p);
                            const double dB = NuBandResponse::EvaluateResponse(got.data(),
                                                                               static_cast<int32_t>(got.size()),
                                                                               44100, 1.0f, std::log10(f));
                            // (A notch's null itself is below any precision.)
                            if (modelDB > -200.0) {
                                EXPECT_NEAR(dB, modelDB, 0.01);
                            }
                        }
                        ++checked;
                    }
    EXPECT_EQ(checked, 9 * 10 * 6 * 2 * 2);
}

TEST(BandFilterDesignTest, MinimumPhaseAndAutoListenFormsMatchTheModel) {
    for (int type = 0; type <= 8; ++type)
        for (int listen = 0; listen < 2; ++listen) {
            BandPoint b = MakeBand(type, 700.0, -9.0, 0.6);
            b.order = 2;
            b.harmonicsDepth = 0.5;
            NuBandExpansion how;
            how.sampleRate = 48000;
            how.qMax = 20;
            how.minimumPhase = true;
            // The minimum-phase form takes its gain factor from scale, not from depth, while the
            // model has one depth for both; 0.5 must therefore go to both sides.
            how.scale = 0.5f;
            how.autoListen = listen != 0;
            ModelSettings m;
            m.qMax = 20;
            m.minimumPhase = true;
            m.depth = 0.5f;
            m.autoListen = how.autoListen;
            const auto got = Expand(b, how);
            const auto want = ModelExpand(b, m);
            SCOPED_TRACE(testing::Message() << "type " << type << " listen " << listen);
            ASSERT_EQ(got.size(), want.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_LT(RelativeError(got[i].b0, want[i].b0), 1e-12);
                EXPECT_LT(RelativeError(got[i].b2, want[i].b2), 1e-12);
                EXPECT_LT(RelativeError(got[i].m2, want[i].m2), 1e-12);
            }
        }
}

TEST(BandFilterDesignTest, ExamplesOfTheExpansion) {
    NuBandExpansion how;
    how.sampleRate = 48000;
    how.mode = 1;
    // +12 dB low shelf: two +6 dB sections, +12 dB at 0 Hz.
    const auto shelf = Expand(MakeBand(1, 200, 12.0, 0.5), how);
    ASSERT_EQ(shelf.size(), 2u);
    // In this mode the chain is laid down twice, so each section carries half the decibels.
    EXPECT_DOUBLE_EQ(shelf[0].gain, 6.0);
    EXPECT_NEAR(ChainDB(shelf, 0.0), 12.0, 1e-6);
    // Order-0 low-pass: two sections, or one applied twice.
    EXPECT_EQ(Expand(MakeBand(3, 2000, 0, 0.5), how).size(), 2u);
    how.applyTwice = true;
    EXPECT_EQ(Expand(MakeBand(3, 2000, 0, 0.5), how).size(), 1u);
    how.applyTwice = false;

    // Harmonics of 5 kHz at 44.1 kHz: 5, 10 and 20 kHz, then 40 kHz ends it.
    how.sampleRate = 44100;
    BandPoint h = MakeBand(0, 5000, 6.0, 0.5);
    h.harmonicsDepth = 0.5;
    const auto harm = Expand(h, how);
    ASSERT_EQ(harm.size(), 3u);
    EXPECT_NEAR(harm[1].frequency, 10000, 1e-9);
    EXPECT_NEAR(harm[2].frequency, 20000, 1e-9);
    // Each copy has depth times the gain of the one before: 6, 3, then 1.5 dB.
    EXPECT_DOUBLE_EQ(harm[2].gain, 1.5);
    // Depth 0: the fundamental alone; depth -1 alternates the sign.
    h.harmonicsDepth = 0.0;
    EXPECT_EQ(Expand(h, how).size(), 1u);
    h.frequency = std::log10(1000.0);
    h.harmonicsDepth = -1.0;
    const auto alt = Expand(h, how);
    ASSERT_EQ(alt.size(), 5u); // 1, 2, 4, 8, 16 kHz
    EXPECT_LT(alt[1].gain, 0);
    EXPECT_GT(alt[2].gain, 0);
    // Linear spacing: 100, 200, 300, 400 Hz with Q moving toward 20.
    BandPoint lin = MakeBand(0, 100, 6.0, 0.5);
    lin.harmonicsDepth = 0.5;
    lin.harmonicsLinear = 1;
    const auto l = Expand(lin, how);
    ASSERT_GE(l.size(), 4u);
    EXPECT_NEAR(l[1].frequency, 200, 1e-9);
    EXPECT_NEAR(l[2].frequency, 300, 1e-9);
    EXPECT_NEAR(l[3].frequency, 400, 1e-9);
    // The first copy's Q moves a tenth of the way from the fundamental's Q to 20.
    EXPECT_NEAR(l[1].q, l[0].q + (20 - l[0].q) * 0.1, 1e-12);
    // A switched-off copy is skipped, the ones after it stay.
    h.harmonicsDepth = 0.5;
    // h is still at 1 kHz, so without its first copy at 2 kHz the list is 1, 4, 8 and 16 kHz.
    h.harmonicEnabled[0] = 0;
    const auto gated = Expand(h, how);
    ASSERT_EQ(gated.size(), 4u);
    EXPECT_NEAR(gated[1].frequency, 4000, 1e-9);
}

TEST(BandFilterDesignTest, ModeZeroFoldsDepthIntoTheGain) {
    NuBandExpansion how;
    how.sampleRate = 48000;
    how.mode = 0;
    how.depth = 0.5f;
    const auto s = Expand(MakeBand(0, 1000, 6.0, 0.5), how);
    ASSERT_EQ(s.size(), 1u);
    // The blend is made on the linear gain: 10^0.3 = 1.9953, halfway to 1 is 1.4976, and that is
    // about 3.51 dB, carried by a single section.
    EXPECT_NEAR(s[0].gain, 20 * std::log10(std::pow(10.0, 0.3) * 0.5 + 0.5), 1e-12);
    // Depth 0 folds every gain to 0 dB: a pass-through, no section.
    how.depth = 0.0f;
    EXPECT_TRUE(Expand(MakeBand(0, 1000, 6.0, 0.5), how).empty());
}

// A peak or shelf at 0 dB is designed as a pass-through and gets no section,
// in every expansion, harmonics and copies included, whatever Dry/wet does
// to the gain on the way (mode 0 folds it in, and 0 dB need not come out
// exactly 0 there), and so does any band at a depth of 0 in the minimum-
// phase editions; a gain off 0 dB, the types whose gain does not shape them
// and the auto-listen forms (which are no pass-through) keep theirs.
TEST(BandFilterDesignTest, AGainTypeAtZeroDecibelsGetsNoSection) {
    struct Case {
        int type;
        double gain;
        bool minimumPhase, applyTwice, autoListen;
        size_t sections;
        int mode = 1;
        // Mode 0's Dry/wet, or the minimum-phase editions' gain factor.
        float depth = 1.0f;
    };
    // Counts come from the six harmonics and the copy. The -0.01 dB shelf gives 6 x 2 = 12
    // sections in the linear-phase form, the 1e-3 dB peak 6 in the minimum-phase form, and the 1
    // dB peak in mode 0 also 6, since that mode makes no copy. Notch and band-pass take no
    // harmonics: 1 section, or 2 when copied. Auto-listen gives 1, with neither harmonics nor
    // copy. The last row has a gain of 6 dB but a factor of 0.
    const Case cases[] = {
        {FilterType::Peak, 0.0, true, false, false, 0},       {FilterType::LowShelf, 0.0, true, false, false, 0},
        {FilterType::HighShelf, -0.0, true, false, false, 0}, {FilterType::LowShelf, 0.0, false, false, false, 0},
        {FilterType::Peak, 0.0, false, true, false, 0},       {FilterType::HighShelf, 0.0, false, true, false, 0},
        {FilterType::Peak, 1e-3, true, false, false, 6},       {FilterType::LowShelf, -0.01, false, false, false, 12},
        {FilterType::Notch, 0.0, true, false, false, 1},      {FilterType::BandPass, 0.0, false, false, false, 2},
        {FilterType::Peak, 0.0, true, false, true, 1},        {FilterType::HighShelf, 0.0, false, false, true, 1},
        {FilterType::Peak, 0.0, false, false, false, 0, 0, 0.1f},
        {FilterType::LowShelf, 0.0, false, false, false, 0, 0, 0.2f},
        {FilterType::HighShelf, -0.0, false, true, false, 0, 0, 0.33f},
        {FilterType::Peak, 0.0, false, true, false, 0, 0, 0.33f},
        {FilterType::Peak, 1.0, false, false, false, 6, 0, 0.33f},
        {FilterType::LowShelf, 6.0, true, false, false, 0, 1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " gain " << c.gain << " minimum phase "
                                        << c.minimumPhase << " twice " << c.applyTwice << " listen "
                                        << c.autoListen << " mode " << c.mode << " depth " << c.depth);
        BandPoint b = MakeBand(c.type, 500.0, c.gain, 0.5);
        // Harmonics at full depth: 500 Hz to 16 kHz, six of them (each twice
        // where the linear-phase form copies), a gain of 0 dB copied too.
        b.harmonicsDepth = 1.0;
        NuBandExpansion how;
        how.sampleRate = 48000;
        how.minimumPhase = c.minimumPhase;
        how.applyTwice = c.applyTwice;
        how.mode = c.mode;
        how.depth = c.depth;
        how.scale = c.depth;
        how.autoListen = c.autoListen;
        EXPECT_EQ(Expand(b, how).size(), c.sections);
    }
}

TEST(BandFilterDesignTest, AutoListenGivesWhatTheBandAdds) {
    NuBandExpansion how;
    how.sampleRate = 48000;
    how.mode = 1;
    how.autoListen = true;
    const auto s = Expand(MakeBand(0, 1000, 6.0, 0.5), how);
    ASSERT_EQ(s.size(), 1u);
    // H - 1 of a peak vanishes far from its centre.
    EXPECT_LT(NuBandResponse::SectionMagnitude(s[0], 20.0), 0.02);
    // At the centre the magnitude is 10^0.3 = 1.995, the band's full 6 dB, though mode 1 otherwise
    // splits the gain over two sections.
    EXPECT_NEAR(NuBandResponse::SectionMagnitude(s[0], 1000.0), std::pow(10.0, 6.0 / 20.0), 1e-9);
    BandPoint lp = MakeBand(3, 1000, 0, 0.5);
    lp.order = 3;
    // Order 3 means order + 1 = 4 sections, laid down once even in mode 1.
    EXPECT_EQ(Expand(lp, how).size(), 4u);
}

TEST(BandFilterDesignTest, DamagedBandsBuildNothingOrStayInside) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    NuBandExpansion how;
    how.sampleRate = 48000;
    how.mode = 0;
    for (double bad : {nan, inf, -inf}) {
        for (int field = 0; field < 3; ++field) {
            BandPoint b = MakeBand(0, 1000, 6, 0.5);
            (field == 0 ? b.frequency : field == 1 ? b.gain : b.q) = bad;
            EXPECT_TRUE(Expand(b, how).empty());
        }
    }
    for (int type : {-1, 9, 1000}) EXPECT_TRUE(Expand(MakeBand(type, 1000, 6, 0.5), how).empty());
    BandPoint b = MakeBand(3, 1000, 0, 0.5);
    for (int order : {-3, 10, 1000000}) {
        b.order = order;
        // Order 9 is the steepest slope, ten sections; 20 leaves room for them twice, and a
        // damaged order may not go beyond that.
        EXPECT_LE(Expand(b, how).size(), 20u);
    }
    BandPoint h = MakeBand(1, 30, 6, 0.5);
    h.harmonicsDepth = 1.0;
    // At semitone steps 16 copies of 30 Hz reach only 75.6 Hz, so half the sample rate never ends
    // the series and only the limit on the count can.
    h.harmonicsSemitones = 1.0;
    for (int count : {-1, 17, 1000000}) {
        h.harmonicsMaxCount = count;
        const auto list = Expand(h, how);
        // 34 is a fundamental and 16 copies, each laid down twice.
        EXPECT_LE(list.size(), 34u);
        for (const auto& s : list) EXPECT_TRUE(std::isfinite(s.b0) && std::isfinite(s.m1) && std::isfinite(s.m2));
    }
    // Capacity is checked before every write.
    std::vector<NuBiquadSection> small(3);
    int32_t count = 0;
    h.harmonicsMaxCount = 16;
    // The band has more sections to give than the three slots; count must stop at 3, since one
    // write more would run past the vector.
    NuAddBandSections(h, how, small.data(), count, 3);
    EXPECT_EQ(count, 3);
}

// Bands reach 20 kHz; at low host rates they lie past the Nyquist frequency,
// where a cookbook design is unstable.
TEST(BandFilterDesignTest, BandsAboveHalfTheRateStayStable) {
    for (double rate : {22050.0, 32000.0}) {
        for (int type : {0, 1, 2, 3, 4, 7, 8}) {
            NuBandExpansion how;
            how.sampleRate = rate;
            how.mode = 0;
            const auto list = Expand(MakeBand(type, 20000, 12, 0.9), how);
            ASSERT_FALSE(list.empty()) << type;
            for (const auto& s : list) {
                // A 20 kHz band has to come down to 0.49 of the rate or less: 10804.5 Hz at 22.05
                // kHz and 15680 Hz at 32 kHz.
                EXPECT_LE(s.frequency, rate * 0.49);
                // Poles inside the unit circle: |a2| < 1 and |a1| < 1 + a2.
                const double a1 = -s.m1, a2 = -s.m2;
                EXPECT_LT(std::fabs(a2), 1.0) << rate << " " << type;
                EXPECT_LT(std::fabs(a1), 1.0 + a2) << rate << " " << type;
            }
        }
    }
}

// The free auto-listen band-pass follows the pointer over the graph's whole
// range (20 Hz to 20 kHz), which at low host rates passes half the rate: it
// is designed as a band-pass band at that frequency is, so it stays stable
// and the form takes it.
TEST(BandFilterDesignTest, ListenBandPassIsTheBandDesignAtEveryFrequencyOfTheGraph) {
    constexpr double kLog20 = 1.3010299956639813;
    constexpr int kSteps = 1000;
    for (double rate : {22050.0, 32000.0, 44100.0, 96000.0})
        for (double qMax : {10.0, 20.0})
            for (double rawQ : {0.0, 0.5, 1.0})
                for (int i = 0; i <= kSteps; ++i) {
                    // Even steps in log frequency over three decades: i = 0 is 20 Hz, 500 about
                    // 632 Hz and 1000 is 20 kHz.
                    const double x = 3.0 * i / kSteps + kLog20;
                    NuBiquadSection listen;
                    ASSERT_TRUE(NuDesignListenBandPass(listen, std::pow(10.0, x), rawQ, rate, qMax));

                    BandPoint band = MakeBand(FilterType::BandPass, 1000.0, 0.0, rawQ);
                    // Replaces the 1000 Hz given above with x itself. A trip through hertz and
                    // back could round, and the comparisons below ask for exact equality.
                    band.frequency = x;
                    NuBandExpansion how;
                    how.sampleRate = rate;
                    how.qMax = qMax;
                    how.mode = 1;
                    how.autoListen = true;
                    const auto list = Expand(band, how);
                    ASSERT_EQ(list.size(), 1u);
                    const NuBiquadSection& want = list[0];
                    const std::string where = std::to_string(rate) + " Hz rate, " +
                                              std::to_string(std::pow(10.0, x)) + " Hz, Q " + std::to_string(rawQ);
                    ASSERT_EQ(listen.frequency, want.frequency) << where;
                    ASSERT_EQ(listen.b0, want.b0) << where;
                    ASSERT_EQ(listen.b1, want.b1) << where;
                    ASSERT_EQ(listen.b2, want.b2) << where;
                    ASSERT_EQ(listen.m1, want.m1) << where;
                    ASSERT_EQ(listen.m2, want.m2) << where;

                    ASSERT_LT(listen.frequency, rate / 2.0) << where;
                    const double a1 = -listen.m1, a2 = -listen.m2;
                    ASSERT_LT(std::fabs(a2), 1.0) << where;
                    ASSERT_LT(std::fabs(a1), 1.0 + a2) << where;
                    NuStateVariableCoefficients form;
                    // FromSection refuses poles on or outside the unit circle, so this asks the
                    // filter form itself whether it accepts the design.
                    ASSERT_TRUE(form.FromSection(listen)) << where;
                }
}

TEST(BandFilterDesignTest, ResponseAndComplexDivision) {
    // No section means a magnitude of 1, and blending that with the dry 1 stays at 0 dB at any
    // depth; with a count of 0 the null list must not be read.
    EXPECT_DOUBLE_EQ(NuBandResponse::EvaluateResponse(nullptr, 0, 48000, 0.3f, 3.0), 0.0);
    NuBiquadSection s;
    s.Design(0, 6.0, 1000.0, 48000.0, 1.0);
    // Half depth: 20 log10(0.5 + 0.5 * 10^(6/20)).
    EXPECT_NEAR(NuBandResponse::EvaluateResponse(&s, 1, 48000, 0.5f, 3.0),
                20 * std::log10(0.5 + 0.5 * NuBandResponse::SectionMagnitude(s, 1000.0)), 1e-12);

    // (3 + 4i)(1 - 2i) / 5 = (11 - 2i) / 5 = 2.2 - 0.4i, written over the dividend.
    NuComplexDouble a{3.0, 4.0};
    NuComplexDivide(a, {1.0, 2.0});
    EXPECT_NEAR(a.re, 2.2, 1e-15);
    EXPECT_NEAR(a.im, -0.4, 1e-15);
    NuComplexDouble b{1.0, 1.0};
    try {
        NuComplexDivide(b, {0.0, 0.0});
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString("Complex division by zero."));
        EXPECT_EQ(e.GetCode(), 0);
    }
    // The check for zero comes before the first write, so the dividend keeps its value.
    EXPECT_EQ(b.re, 1.0);
}

TEST(BandFilterDesignTest, MultiplyFloatVectors) {
    float x[7] = {1, 2, 3, 4, 5, 6, 7};
    const float f[7] = {2, 2, 2, 0.5f, 0.5f, 0.5f, -1};
    // Output and first input are the same array, and 7 is no multiple of 4, so a loop working in
    // fours would have a remainder to handle.
    NuMultiplyFloatVectors(x, x, f, 7);
    EXPECT_EQ(x[0], 2);
    EXPECT_EQ(x[5], 3);
    EXPECT_EQ(x[6], -7);
}
