// The band sections' state-variable form: its response against the biquad
// taps it is mapped from, its state under changing taps, and the states
// following their sections when the list is rebuilt.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "audio/biquad_section.h"
#include "audio/state_variable_section.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/band_section_states.h"
#include "equalizer/filter_type.h"
#include "processor_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Plain direct form of the taps in double: the response the form must have.
std::vector<double> BiquadImpulse(const NuBiquadSection* sections, int32_t count, int32_t length) {
    std::vector<double> h(static_cast<size_t>(length), 0.0);
    h[0] = 1.0;
    for (int32_t k = 0; k < count; ++k) {
        const NuBiquadSection& s = sections[k];
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (double& v : h) {
            const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 + s.m1 * y1 + s.m2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
    return h;
}

std::vector<double> FormImpulse(const NuBiquadSection* sections, int32_t count, int32_t length) {
    std::vector<double> h(static_cast<size_t>(length), 0.0);
    h[0] = 1.0;
    for (int32_t k = 0; k < count; ++k) {
        NuStateVariableSection form;
        form.Refresh(sections[k]);
        form.Process(h.data(), h.data(), length);
    }
    return h;
}

double Peak(const std::vector<float>& y) {
    double p = 0.0;
    for (float v : y) p = std::max(p, std::fabs(static_cast<double>(v)));
    return p;
}

struct BandCase {
    int type;
    double hz;
    double gain;
    double q;
    int order;
};

// Every band type, slopes included, over frequencies from the bottom of the
// range to the design limit, gains and Q: the settled form's impulse
// response is the taps' own, within 1e-9 of its peak.
TEST(StateVariableSectionTest, ImpulseResponseIsTheBiquads) {
    const double rates[] = {44100.0, 96000.0};
    const double frequencies[] = {20.0, 97.0, 1000.0, 6300.0, 19000.0, 30000.0};
    const double gains[] = {-24.0, -6.0, 6.0, 24.0};
    const double qs[] = {0.3, 0.707, 5.0, 20.0};
    std::vector<BandCase> cases;
    for (int type = FilterType::kFirstBandType; type <= FilterType::kLastBandType; ++type)
        for (double hz : frequencies)
            for (double q : qs) {
                if (type <= FilterType::HighShelf) {
                    for (double gain : gains) cases.push_back({type, hz, gain, q, 0});
                } else {
                    for (int order : {0, 3, 9}) cases.push_back({type, hz, 0.0, q, order});
                }
            }
    NuBiquadSection list[40];
    for (double rate : rates)
        for (const BandCase& c : cases) {
            BandPoint band;
            SetBand(band, c.type, c.hz, c.gain, c.q, 20.0);
            band.order = c.order;
            band.harmonicsMaxCount = 0;
            NuBandExpansion how;
            how.sampleRate = rate;
            how.qMax = 20.0;
            how.minimumPhase = true;
            int32_t count = 0;
            NuAddBandSections(band, how, list, count, 40);
            ASSERT_GT(count, 0);
            const int32_t length = 8192;
            const auto want = BiquadImpulse(list, count, length);
            const auto got = FormImpulse(list, count, length);
            // Relative to the response's own peak: ten resonant sections in a
            // row ring far above 1.
            double worst = 0.0;
            double peak = 1.0;
            for (int32_t i = 0; i < length; ++i) {
                worst = std::max(worst, std::fabs(want[i] - got[i]));
                peak = std::max(peak, std::fabs(want[i]));
            }
            EXPECT_LE(worst / peak, 1e-9) << "type " << c.type << " " << c.hz << " Hz " << c.gain << " dB Q " << c.q
                                   << " order " << c.order << " at " << rate;
        }
    // The first-order sections and the all-passes, which no band makes.
    for (int type : {FilterType::LowPass6, FilterType::HighPass6, FilterType::AllPass, FilterType::AllPass6})
        for (double hz : frequencies) {
            NuBiquadSection s;
            s.Design(type, 0.0, std::min(hz, 0.49 * 48000.0), 48000.0, 0.707);
            const auto want = BiquadImpulse(&s, 1, 4096);
            const auto got = FormImpulse(&s, 1, 4096);
            for (int32_t i = 0; i < 4096; ++i) ASSERT_NEAR(got[i], want[i], 1e-9) << type << " " << hz << " " << i;
        }
}

TEST(StateVariableSectionTest, PeakMapsToItsPrototype) {
    for (double hz : {30.0, 1000.0, 15000.0})
        for (double gain : {-12.0, 12.0})
            for (double q : {0.5, 4.0}) {
                NuBiquadSection s;
                s.Design(FilterType::Peak, gain, hz, 48000.0, q);
                NuStateVariableCoefficients c;
                ASSERT_TRUE(c.FromSection(s));
                const double A = std::pow(10.0, gain / 40.0);
                EXPECT_NEAR(c.g, std::tan(kPi * hz / 48000.0), 1e-9 * c.g);
                EXPECT_NEAR(c.k, 1.0 / (q * A), 1e-9);
                EXPECT_NEAR(c.m0, 1.0, 1e-9);
                EXPECT_NEAR(c.m1, c.k * (A * A - 1.0), 1e-8);
                EXPECT_NEAR(c.m2, 0.0, 1e-8);
            }
}

// Taps with a pole on or outside the unit circle are refused and counted;
// the form keeps what it had and stays finite. Stable taps, however close
// to the circle, are taken.
TEST(StateVariableSectionTest, UnstableTapsAreRefusedAndCounted) {
    NuBiquadSection good;
    good.Design(FilterType::Peak, 6.0, 1000.0, 48000.0, 1.0);
    NuBiquadSection nearHalfRate;
    nearHalfRate.Design(FilterType::BandPass, 0.0, 0.49 * 32000.0, 32000.0, 10.0);
    NuBiquadSection lowPass6;
    lowPass6.Design(FilterType::LowPass6, 0.0, 1000.0, 48000.0, 0.707);
    // The cookbook band-pass designed past half the rate (20 kHz at 32 kHz):
    // sin w < 0, so a2 = (1 - alpha) / (1 + alpha) > 1.
    NuBiquadSection pastHalfRate;
    pastHalfRate.type = FilterType::BandPass;
    pastHalfRate.cosW = std::cos(2.0 * kPi * 20000.0 / 32000.0);
    pastHalfRate.alpha = std::sin(2.0 * kPi * 20000.0 / 32000.0) / (2.0 * 1.63);
    pastHalfRate.DesignFilter(1.0);
    ASSERT_GT(-pastHalfRate.m2, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // The section with its denominator replaced: m1 = -a1, m2 = -a2.
    const auto poles = [](NuBiquadSection s, double m1, double m2) {
        s.m1 = m1;
        s.m2 = m2;
        return s;
    };

    struct Case {
        const char* name;
        NuBiquadSection section;
        bool taken;
    };
    const Case cases[] = {
        {"complex poles, a2 = 1.2", poles(good, 0.5, -1.2), false},
        {"complex poles past half the rate", pastHalfRate, false},
        {"complex poles on the circle, a2 = 1", poles(good, 1.0, -1.0), false},
        {"real pole beyond +1", poles(good, 2.0, -0.5), false},
        {"real pole beyond -1", poles(good, -2.0, -0.5), false},
        {"real pole at +1", poles(good, 1.5, -0.5), false},
        {"first-order pole beyond +1", poles(lowPass6, 1.01, 0.0), false},
        {"not finite", poles(good, nan, -0.5), false},
        {"a peak", good, true},
        {"a first-order low-pass", lowPass6, true},
        {"a narrow band-pass just below half the rate", nearHalfRate, true},
        {"complex poles just inside, a2 = 0.999999", poles(good, 1.0, -0.999999), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const NuBiquadSection& s = k.section;
        NuStateVariableCoefficients c;
        c.g = 0.25;
        const uint64_t before = NuStateVariableCoefficients::RefusedCount();
        EXPECT_EQ(c.FromSection(s), k.taken);
        EXPECT_EQ(NuStateVariableCoefficients::RefusedCount() - before, k.taken ? 0u : 1u);
        if (!k.taken) {
            EXPECT_EQ(c.g, 0.25);
        }

        // A state running other taps keeps them, settled.
        NuStateVariableSection form;
        form.Refresh(good);
        const NuStateVariableCoefficients held = form.GetCoefficients();
        form.Refresh(s);
        if (!k.taken) {
            EXPECT_EQ(form.GetCoefficients().g, held.g);
            EXPECT_EQ(form.GetCoefficients().k, held.k);
            EXPECT_FALSE(form.IsGliding());
            EXPECT_FALSE(form.Holds(s));
        } else {
            EXPECT_TRUE(form.Holds(s));
        }
        auto x = Noise(48000, 3);
        form.Process(x.data(), x.data(), 48000);
        EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); }));
    }
}

// A tap change keeps the integrators and glides the coefficients to the
// new ones, which hold exactly once the glide is over.
TEST(StateVariableSectionTest, TapChangeKeepsTheStateAndGlides) {
    NuBiquadSection a, b;
    a.Design(FilterType::Peak, 12.0, 200.0, 44100.0, 5.0);
    b.Design(FilterType::Peak, 12.0, 9000.0, 44100.0, 5.0);
    NuStateVariableSection form;
    form.Refresh(a);
    auto x = Noise(1000, 5);
    form.Process(x.data(), x.data(), 1000);
    const double s1 = form.GetIntegrator1();
    const double s2 = form.GetIntegrator2();
    ASSERT_NE(s1, 0.0);
    form.Refresh(b);
    EXPECT_EQ(form.GetIntegrator1(), s1);
    EXPECT_EQ(form.GetIntegrator2(), s2);
    EXPECT_TRUE(form.IsGliding());
    NuStateVariableCoefficients want;
    ASSERT_TRUE(want.FromSection(b));
    float y[NuStateVariableSection::kGlideLength] = {};
    form.Process(y, y, NuStateVariableSection::kGlideLength - 1);
    EXPECT_TRUE(form.IsGliding());
    EXPECT_NE(form.GetCoefficients().g, want.g);
    form.Process(y, y, 1);
    EXPECT_FALSE(form.IsGliding());
    EXPECT_EQ(form.GetCoefficients().g, want.g);
    EXPECT_EQ(form.GetCoefficients().k, want.k);
    EXPECT_EQ(form.GetCoefficients().m0, want.m0);
    EXPECT_EQ(form.GetCoefficients().m1, want.m1);
    EXPECT_EQ(form.GetCoefficients().m2, want.m2);
    // The same taps again start nothing.
    form.Refresh(b);
    EXPECT_FALSE(form.IsGliding());
}

struct JumpCase {
    double gain;
    double q;
};

// One section whose frequency jumps to a random value every 512 samples of
// white noise: the output peak stays within twice the largest peak of the
// same noise through the section held at each visited frequency.
TEST(StateVariableSectionTest, FrequencyJumpsStayWithinTheStaticPeak) {
    const JumpCase cases[] = {{12.0, 0.707}, {12.0, 5.0}, {12.0, 20.0}, {24.0, 10.0}, {-12.0, 0.707}, {-24.0, 0.3}};
    constexpr int kBlock = 512;
    constexpr int kBlocks = 200;
    const double rate = 44100.0;
    const auto x = Noise(static_cast<size_t>(kBlock) * kBlocks, 11);
    for (const JumpCase& c : cases) {
        uint32_t seed = 99;
        std::vector<double> visited;
        for (int b = 0; b < kBlocks; ++b) {
            seed = seed * 1664525u + 1013904223u;
            visited.push_back(20.0 * std::pow(1000.0, (seed >> 8) / 16777216.0));
        }
        std::vector<float> y(x.size());
        NuStateVariableSection form;
        for (int b = 0; b < kBlocks; ++b) {
            NuBiquadSection s;
            s.Design(FilterType::Peak, c.gain, visited[b], rate, c.q);
            form.Refresh(s);
            form.Process(x.data() + b * kBlock, y.data() + b * kBlock, kBlock);
        }
        double still = 0.0;
        for (double hz : visited) {
            NuBiquadSection s;
            s.Design(FilterType::Peak, c.gain, hz, rate, c.q);
            NuStateVariableSection held;
            held.Refresh(s);
            std::vector<float> z(x.size());
            held.Process(x.data(), z.data(), static_cast<int32_t>(x.size()));
            still = std::max(still, Peak(z));
        }
        EXPECT_LE(Peak(y), 2.0 * still) << c.gain << " dB Q " << c.q;
    }
}

// Runs the states side by side (NuStateVariableProcessSections) and one
// after another through Process over blocks of the given lengths, each
// refreshed from its section before the block, and expects after every
// block the same output, integrators and coefficients to the bit. Every
// retapEvery-th section gets new taps before block retapBlock, a glide
// starting on top of whatever stands.
void ExpectSideBySideIsOneAfterAnother(std::vector<NuBiquadSection> sections,
                                       const std::vector<NuStateVariableSection>& states,
                                       const std::vector<int32_t>& blocks, bool inPlace, int32_t retapBlock,
                                       int32_t retapEvery, const std::string& what) {
    const size_t count = sections.size();
    std::vector<NuStateVariableSection> together(states), alone(states);
    int32_t total = 0;
    for (int32_t n : blocks) total += n;
    // Loud noise, then a decay into silence over the last block.
    auto x = Noise(static_cast<size_t>(total), 7 + static_cast<uint32_t>(count));
    for (size_t i = 0; i < x.size(); ++i) x[i] = i + blocks.back() < x.size() ? 4.0f * x[i] : 0.0f;
    std::vector<float> y(x.size()), z(x.size());
    int32_t at = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        const int32_t n = blocks[b];
        if (static_cast<int32_t>(b) == retapBlock)
            for (size_t k = 0; k < count; k += static_cast<size_t>(retapEvery)) {
                NuBiquadSection& s = sections[k];
                s.Design(FilterType::Peak, -6.0 + 0.5 * static_cast<double>(k), 0.7 * s.frequency, s.sampleRate, 2.0);
            }
        const float* in = x.data() + at;
        float* out = y.data() + at;
        if (inPlace) std::copy(in, in + n, out);
        NuStateVariableProcessSections(sections.data(), static_cast<int32_t>(count), together.data(),
                                       inPlace ? out : in, out, n);
        float* ref = z.data() + at;
        for (size_t k = 0; k < count; ++k) {
            alone[k].Refresh(sections[k]);
            alone[k].Process(k == 0 ? in : ref, ref, n);
            for (int32_t i = 0; i < n; ++i) ref[i] += static_cast<float>(kNuBiquadEpsilon);
        }
        for (int32_t i = at; i < at + n; ++i)
            ASSERT_EQ(y[i], z[i]) << what << ", block " << b << " at " << i << ": " << y[i] << " " << z[i];
        for (size_t k = 0; k < count; ++k) {
            const NuStateVariableCoefficients& c = together[k].GetCoefficients();
            const NuStateVariableCoefficients& d = alone[k].GetCoefficients();
            const std::string where = what + ", block " + std::to_string(b) + " section " + std::to_string(k);
            ASSERT_EQ(together[k].GetIntegrator1(), alone[k].GetIntegrator1()) << where;
            ASSERT_EQ(together[k].GetIntegrator2(), alone[k].GetIntegrator2()) << where;
            ASSERT_TRUE(c.g == d.g && c.k == d.k && c.m0 == d.m0 && c.m1 == d.m1 && c.m2 == d.m2) << where;
            ASSERT_EQ(together[k].IsGliding(), alone[k].IsGliding()) << where;
        }
        at += n;
    }
}

struct SideBySideCase {
    int32_t count;
    // Samples of glide each section has left as the run starts (0: settled),
    // repeated over the sections.
    std::vector<int32_t> lefts;
    std::vector<int32_t> blocks;
    // Every retapEvery-th section gets new taps before block retapBlock (-1:
    // none).
    int32_t retapBlock;
    int32_t retapEvery;
};

// Sections gliding and settled in every mix run side by side, one
// wavefront of up to sixteen after another, and give what one section
// after another gives, bit for bit: glides of 1 to 32 samples left, ending
// inside a block, at its end or blocks later, new glides on top of running
// ones, counts of 1 to more than two wavefronts, blocks of 1 to 4096.
TEST(StateVariableSectionTest, SectionsSideBySideMatchOneAfterAnother) {
    std::vector<int32_t> oneToThirtyTwo;
    for (int32_t left = 1; left <= 32; ++left) oneToThirtyTwo.push_back(left);
    const std::vector<int32_t> ones(40, 1);
    const SideBySideCase cases[] = {
        {1, {32}, {1, 3, 31, 64}, 2, 1},
        {1, {5}, {3, 3, 64}, -1, 1},
        {2, {32, 0}, ones, 20, 1},
        {2, {0, 32}, {31, 1, 1, 64}, 1, 2},
        {3, {0, 0, 17}, {5, 5, 5, 5, 64}, 2, 3},
        {4, {1, 32, 2, 31}, {1, 30, 2, 64}, 2, 2},
        {5, {16, 0, 0, 0, 3}, {32, 32, 32}, 1, 2},
        {7, {0, 1}, {2, 33, 64}, 1, 3},
        {8, {32, 31, 30, 29, 28, 27, 26, 25}, {7, 7, 7, 7, 7, 7, 301}, 3, 1},
        {9, {0}, {1, 2, 3, 5, 64, 301}, 2, 2},
        {15, {5, 0, 0}, {64, 64, 64}, 1, 4},
        {16, {32}, {64, 64, 64}, 1, 1},
        {16, {32, 1, 0, 16}, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 64}, 4, 5},
        {16, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32}, {1, 16, 17, 64}, 2, 15},
        {16, {32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {9, 9, 9, 9, 64}, -1, 1},
        {17, {0, 24}, {9, 9, 9, 9, 9, 64}, 2, 3},
        {21, {12, 0, 32}, {4096, 4096}, 1, 2},
        {32, oneToThirtyTwo, {13, 13, 13, 64}, 1, 7},
        {33, {3, 32, 0, 0, 8}, {2, 40, 4096}, 1, 1},
    };
    const int32_t types[] = {FilterType::Peak, FilterType::LowShelf, FilterType::HighPass, FilterType::LowPass6};
    for (const SideBySideCase& c : cases)
        for (bool inPlace : {false, true}) {
            std::vector<NuBiquadSection> sections(static_cast<size_t>(c.count));
            std::vector<NuStateVariableSection> states(sections.size());
            const auto warm = Noise(64, 3 + static_cast<uint32_t>(c.count));
            std::vector<float> sink(warm.size());
            for (int32_t k = 0; k < c.count; ++k) {
                NuBiquadSection& s = sections[k];
                const double hz = 35.0 * std::pow(1.55, k % 14);
                s.Design(types[k % 4], 15.0 - 2.5 * (k % 16), hz, 44100.0, 0.4 + 1.3 * (k % 16));
                // Running on the section's first taps, then gliding to these
                // with the given samples left.
                NuBiquadSection before = s;
                before.Design(types[k % 4], 9.0 - 2.0 * (k % 16), 1.3 * hz, 44100.0, 0.7 + (k % 16));
                const int32_t left = c.lefts[static_cast<size_t>(k) % c.lefts.size()];
                states[k].Refresh(left > 0 ? before : s);
                states[k].Process(warm.data(), sink.data(), static_cast<int32_t>(warm.size()));
                if (left > 0) {
                    states[k].Refresh(s);
                    states[k].Process(warm.data(), sink.data(), NuStateVariableSection::kGlideLength - left);
                }
                ASSERT_EQ(states[k].IsGliding(), left > 0) << k;
            }
            std::string what = std::to_string(c.count) + " sections, lefts";
            for (int32_t left : c.lefts) what += " " + std::to_string(left);
            what += inPlace ? ", in place" : "";
            ExpectSideBySideIsOneAfterAnother(sections, states, c.blocks, inPlace, c.retapBlock, c.retapEvery, what);
            if (HasFatalFailure()) return;
        }
}

// The band sets of the equalizer, settled from rest (up to sixteen
// sections in a wavefront and more in groups, loud noise and a decay into
// silence, in place and not), give the doubles of one section after
// another rounded the same way.
TEST(StateVariableSectionTest, VectorWavefrontMatchesOneAfterAnother) {
    const int32_t types[] = {FilterType::Peak, FilterType::LowShelf, FilterType::HighPass, FilterType::LowPass6};
    for (int32_t count : {2, 3, 6, 8, 10, 12, 16, 21})
        for (int32_t n : {1, 3, 7, 8, 9, 17, 4096})
            for (bool inPlace : {false, true}) {
                std::vector<NuBiquadSection> sections(static_cast<size_t>(count));
                for (int32_t k = 0; k < count; ++k)
                    sections[k].Design(types[k % 4], 15.0 - 2.5 * k, 35.0 * std::pow(1.55, k % 14), 96000.0,
                                       0.4 + 1.3 * k);
                const std::string what = std::to_string(count) + " sections, " + std::to_string(n) + " samples" +
                                         (inPlace ? ", in place" : "");
                const std::vector<NuStateVariableSection> rest(sections.size());
                ExpectSideBySideIsOneAfterAnother(sections, rest, {n, n}, inPlace, -1, 1, what);
                if (HasFatalFailure()) return;
            }
}

NuBiquadSection PeakAt(double hz, double gain) {
    NuBiquadSection s;
    s.Design(FilterType::Peak, gain, hz, 48000.0, 2.0);
    return s;
}

// A move of a band's gain or Q under a low sine, taken as a host's ramp
// reaches the section (at once, or in two halves a sub-block apart): the
// output bends no more than the steady sine does. The largest second
// difference |y[i] - 2y[i-1] + y[i-2]| over the move stays within 1.25
// times the steady sine's, at four phases of the sine and at every rate (a
// glide counted in samples is shorter in time at a higher one). A straight
// glide of the mix over a few samples kinks the output by many times that.
TEST(StateVariableSectionTest, SmallMovesBendTheOutputNoMoreThanTheSine) {
    struct Move {
        const char* name;
        double hz, fromGain, toGain, fromQ, toQ, sine;
    };
    const Move moves[] = {
        {"a 37.5 Hz peak +6.5 to +7 dB under 60 Hz", 37.5, 6.5, 7.0, 0.7071, 0.7071, 60.0},
        {"a 37.5 Hz peak's Q 0.71 to 0.78 under 60 Hz", 37.5, 6.0, 6.0, 0.71, 0.78, 60.0},
        {"a 150 Hz peak +6 to +6.5 dB under 100 Hz", 150.0, 6.0, 6.5, 0.7071, 0.7071, 100.0},
        {"a 50 Hz peak's Q 0.84 to 0.71 under 60 Hz", 50.0, 6.0, 6.0, 0.84, 0.71, 60.0},
    };
    for (double rate : {44100.0, 96000.0, 192000.0})
        for (const Move& m : moves)
            for (int halves : {1, 2})
                for (double phase : {0.0, 0.25 * kPi, 0.5 * kPi, 0.75 * kPi}) {
                    const int32_t length = static_cast<int32_t>(rate);
                    const int32_t at = length / 2;
                    std::vector<float> y(static_cast<size_t>(length));
                    for (int32_t i = 0; i < length; ++i)
                        y[i] = static_cast<float>(0.25 * std::sin(2.0 * kPi * m.sine * i / rate + phase));
                    NuStateVariableSection form;
                    NuBiquadSection s;
                    s.Design(FilterType::Peak, m.fromGain, m.hz, rate, m.fromQ);
                    form.Refresh(s);
                    int32_t done = 0;
                    for (int32_t step = 0; step <= halves; ++step) {
                        const int32_t until = step == 0 ? at : step == halves ? length : at + 256;
                        if (step > 0) {
                            const double share = static_cast<double>(step) / halves;
                            s.Design(FilterType::Peak, m.fromGain + share * (m.toGain - m.fromGain), m.hz, rate,
                                     m.fromQ + share * (m.toQ - m.fromQ));
                            form.Refresh(s);
                        }
                        form.Process(y.data() + done, y.data() + done, until - done);
                        done = until;
                    }
                    const auto bend = [&y](int32_t from, int32_t to) {
                        double largest = 0.0;
                        for (int32_t i = from; i < to; ++i)
                            largest = std::max(largest, std::fabs(static_cast<double>(y[i]) - 2.0 * y[i - 1] + y[i - 2]));
                        return largest;
                    };
                    const int32_t steady = static_cast<int32_t>(0.1 * rate);
                    const double still = std::max(bend(at - steady, at), bend(length - steady, length));
                    EXPECT_LE(bend(at - steady, length), 1.25 * still)
                        << m.name << " at " << rate << " Hz, in " << halves << " steps, phase " << phase;
                }
}

// A glide retaken towards the target it already has goes on along the same
// curve; one retaken towards a new target leaves with the slope it had.
TEST(StateVariableSectionTest, AMixGlideRetakenKeepsItsCurve) {
    const double rate = 48000.0;
    NuBiquadSection from, to, further;
    from.Design(FilterType::Peak, 3.0, 500.0, rate, 1.0);
    to.Design(FilterType::Peak, 4.0, 500.0, rate, 1.0);
    further.Design(FilterType::Peak, 4.5, 500.0, rate, 1.0);
    NuStateVariableSection straight, retaken, turned;
    for (NuStateVariableSection* f : {&straight, &retaken, &turned}) {
        f->Refresh(from);
        f->Refresh(to);
    }
    const int32_t length = straight.GetGlideLeft();
    ASSERT_GT(length, 4 * NuStateVariableSection::kGlideLength);
    std::vector<double> a(static_cast<size_t>(length)), b(a.size()), c(a.size());
    std::vector<double> x(a.size(), 0.0);
    const auto m1 = [](const NuStateVariableSection& f) { return f.GetCoefficients().m1; };
    for (int32_t i = 0; i < length; ++i) {
        if (i == length / 3) {
            // The same taps again start nothing; other taps with the same
            // target take over where the glide stands.
            retaken.Refresh(to);
            turned.Refresh(further);
        }
        straight.Process(&x[i], &a[i], 1);
        retaken.Process(&x[i], &b[i], 1);
        turned.Process(&x[i], &c[i], 1);
        a[i] = m1(straight);
        b[i] = m1(retaken);
        c[i] = m1(turned);
    }
    EXPECT_EQ(straight.GetGlideLeft(), 0);
    for (int32_t i = 0; i < length; ++i) ASSERT_EQ(a[i], b[i]) << i;
    // The turned glide's first step matches the slope the straight one had.
    const int32_t t = length / 3;
    const double before = a[t - 1] - a[t - 2];
    EXPECT_NEAR(c[t] - c[t - 1], before, 0.02 * std::fabs(before));
    EXPECT_GT(turned.GetGlideLeft(), 0);
}


// A state follows its key when the list is rebuilt around it; a key new to
// the list starts at rest; keys that left are forgotten.
TEST(BandSectionStatesTest, StatesFollowTheirKeys) {
    NuBandSectionStates states(8);
    const NuBiquadSection one[] = {PeakAt(100.0, 6.0), PeakAt(1000.0, 6.0), PeakAt(5000.0, 6.0)};
    const int32_t keys[] = {NuBandSectionKey(0, 0), NuBandSectionKey(2, 0), NuBandSectionKey(2, 2)};
    states.Follow(keys, one, 3);
    auto x = Noise(500, 7);
    std::vector<float> y(500);
    states.Process(one, 3, x.data(), y.data(), 500);
    const double band2place2 = states[2].GetIntegrator1();
    const double band0 = states[0].GetIntegrator1();
    ASSERT_NE(band2place2, 0.0);

    // Band 0 leaves, band 1 comes in before band 2, band 2 keeps place 2 only.
    const NuBiquadSection two[] = {PeakAt(300.0, 6.0), PeakAt(5000.0, 6.0)};
    const int32_t keys2[] = {NuBandSectionKey(1, 0), NuBandSectionKey(2, 2)};
    states.Follow(keys2, two, 2);
    EXPECT_EQ(states.GetCount(), 2);
    EXPECT_EQ(states[0].GetIntegrator1(), 0.0);
    EXPECT_TRUE(states[0].Holds(two[0]));
    EXPECT_TRUE(states[0].IsGliding());
    EXPECT_EQ(states[0].GetCoefficients().m0, 1.0);
    EXPECT_EQ(states[1].GetIntegrator1(), band2place2);
    EXPECT_TRUE(states[1].Holds(two[1]));
    EXPECT_EQ(states[2].GetIntegrator1(), 0.0);

    // Band 0 back: at rest, not with what it had.
    const int32_t keys3[] = {NuBandSectionKey(0, 0), NuBandSectionKey(1, 0), NuBandSectionKey(2, 2)};
    const NuBiquadSection three[] = {PeakAt(100.0, 6.0), PeakAt(300.0, 6.0), PeakAt(5000.0, 6.0)};
    states.Follow(keys3, three, 3);
    EXPECT_NE(band0, 0.0);
    EXPECT_EQ(states[0].GetIntegrator1(), 0.0);
    EXPECT_EQ(states[2].GetIntegrator1(), band2place2);
    states.Clear();
    EXPECT_EQ(states.GetCount(), 0);
    EXPECT_EQ(states[2].GetIntegrator1(), 0.0);
}

// A band's harmonic copies come and go with its amount: the copies that
// stay keep their own states, so the output does not burst.
TEST(BandSectionStatesTest, HarmonicCopiesKeepTheirStates) {
    constexpr double rate = 44100.0;
    constexpr int kBlock = 512;
    constexpr int kBlocks = 120;
    const auto x = Noise(static_cast<size_t>(kBlock) * kBlocks, 23);
    constexpr int kCapacity = 2 * 18;
    NuBiquadSection list[kCapacity];
    int32_t keys[kCapacity];
    NuBandSectionStates states(kCapacity);
    std::vector<float> y(x.size());
    uint32_t seed = 5;
    double still = 0.0;
    for (int b = 0; b < kBlocks; ++b) {
        seed = seed * 1664525u + 1013904223u;
        const double depth = (seed >> 8) / 16777216.0 * 0.9;
        int32_t count = 0;
        NuBandExpansion how;
        how.sampleRate = rate;
        how.qMax = 20.0;
        how.minimumPhase = true;
        BandPoint low, high;
        SetBand(low, FilterType::Peak, 40.0, 18.0, 10.0, 20.0);
        SetBand(high, FilterType::Peak, 8000.0, 18.0, 10.0, 20.0);
        low.harmonicsDepth = high.harmonicsDepth = depth;
        for (int band = 0; band < 2; ++band) {
            const int32_t start = count;
            NuAddBandSections(band == 0 ? low : high, how, list, count, kCapacity, keys);
            for (int32_t i = start; i < count; ++i) keys[i] = NuBandSectionKey(band, keys[i]);
        }
        states.Follow(keys, list, count);
        states.Process(list, count, x.data() + b * kBlock, y.data() + b * kBlock, kBlock);
        NuBandSectionStates held(kCapacity);
        held.Follow(keys, list, count);
        std::vector<float> z(x.size());
        held.Process(list, count, x.data(), z.data(), static_cast<int32_t>(x.size()));
        still = std::max(still, Peak(z));
    }
    EXPECT_LE(Peak(y), 2.0 * still);
}

// Six loud bands jumping together every 512 samples among 16 settings (each
// frequency, gain and Q drawn at random): a setting that boosts what the
// next one cuts leaves its integrators full of what the output never
// showed, which a glide releases through the next setting's narrow
// resonances (3 to 4 times the still peaks in the product). Crossfaded
// from the list run over the recent input, the output stays within the
// still peaks of the visited settings.
TEST(BandSectionStatesTest, ACascadeJumpingTogetherStaysWithinTheStillPeaks) {
    constexpr double rate = 44100.0;
    constexpr int kBands = 6;
    constexpr int kBlock = 512;
    constexpr int kBlocks = 400;
    const double gains[] = {-24.0, -12.0, 6.0, 12.0, 24.0};
    const double qs[] = {0.3, 0.707, 2.0, 5.0, 10.0};
    const auto x = Noise(static_cast<size_t>(kBlock) * kBlocks, 41);
    for (uint32_t draw : {77u, 78u, 79u}) {
        uint32_t seed = draw;
        const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        std::vector<std::vector<NuBiquadSection>> table(16, std::vector<NuBiquadSection>(kBands));
        for (auto& setting : table)
            for (NuBiquadSection& s : setting) {
                const double hz = 20.0 * std::pow(1000.0, next() / 16777216.0);
                const double gain = gains[next() % 5];
                s.Design(FilterType::Peak, gain, hz, rate, qs[next() % 5]);
            }
        int32_t keys[kBands];
        for (int b = 0; b < kBands; ++b) keys[b] = NuBandSectionKey(b, 0);
        std::vector<float> y(x.size());
        NuBandSectionStates states(kBands);
        for (int b = 0; b < kBlocks; ++b) {
            const std::vector<NuBiquadSection>& setting = table[next() % table.size()];
            states.Follow(keys, setting.data(), kBands, true);
            states.Process(setting.data(), kBands, x.data() + b * kBlock, y.data() + b * kBlock, kBlock);
        }
        double still = 0.0;
        for (const auto& setting : table) {
            NuBandSectionStates held(kBands);
            held.Follow(keys, setting.data(), kBands);
            std::vector<float> z(x.size());
            held.Process(setting.data(), kBands, x.data(), z.data(), static_cast<int32_t>(x.size()));
            still = std::max(still, Peak(z));
        }
        EXPECT_LE(Peak(y), 1.5 * still) << "draw " << draw;
    }
}

// What a glide carries well is glided, the states kept. A jump leaves the
// list that sounded as it is until it has run the new one over the recent
// input; then the moved place holds its new taps, and the place before it
// has run on exactly as it would have without the jump.
TEST(BandSectionStatesTest, SmallMovesGlideAndAJumpLeavesThePlacesBeforeIt) {
    const int32_t keys[] = {NuBandSectionKey(0, 0), NuBandSectionKey(1, 0), NuBandSectionKey(2, 0)};
    const NuBiquadSection one[] = {PeakAt(100.0, 6.0), PeakAt(1000.0, 6.0), PeakAt(5000.0, 6.0)};
    NuBandSectionStates states(3);
    states.Follow(keys, one, 3, true);
    const auto x = Noise(2000, 9);
    std::vector<float> y(2000);
    states.Process(one, 3, x.data(), y.data(), 1000);
    const double kept[] = {states[0].GetIntegrator1(), states[1].GetIntegrator1(), states[2].GetIntegrator1()};

    // A tenth of an octave and a decibel: glided.
    const NuBiquadSection near[] = {PeakAt(100.0, 6.0), PeakAt(1072.0, 7.0), PeakAt(5000.0, 6.0)};
    states.Follow(keys, near, 3, true);
    EXPECT_FALSE(states.IsCrossfading());
    EXPECT_TRUE(states[1].IsGliding());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(states[i].GetIntegrator1(), kept[i]);
    states.Process(near, 3, x.data() + 1000, y.data() + 1000, 500);

    // The middle band an octave away.
    NuStateVariableSection alone = states[0];
    const double before[] = {states[0].GetIntegrator1(), states[1].GetIntegrator1(), states[2].GetIntegrator1()};
    const NuBiquadSection far[] = {PeakAt(100.0, 6.0), PeakAt(2144.0, 7.0), PeakAt(5000.0, 6.0)};
    states.Follow(keys, far, 3, true);
    EXPECT_TRUE(states.IsCrossfading());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(states[i].GetIntegrator1(), before[i]);
    states.Process(far, 3, x.data() + 1500, y.data() + 1500, 500);
    EXPECT_FALSE(states.IsCrossfading());
    EXPECT_TRUE(states[1].Holds(far[1]));
    std::vector<float> z(500);
    alone.Process(x.data() + 1500, z.data(), 500);
    EXPECT_EQ(states[0].GetIntegrator1(), alone.GetIntegrator1());
    EXPECT_EQ(states[0].GetIntegrator2(), alone.GetIntegrator2());
}

// The issue of a jump anywhere in a cascade: a band before a long-ringing
// one switched on at half a decibel (a section come) under a steady 60 Hz
// sine. A Q 8 notch at 60 Hz after it keeps the hum out, and a Q 8 boost
// there keeps its level: the output never leaves the range of the two
// settings' own steady levels by more than half a decibel, the notch's
// floor at -60 dB. Restarting the later band from rest let the hum through.
TEST(BandSectionStatesTest, AJumpLeavesTheLaterPlacesRunning) {
    for (double rate : {44100.0, 96000.0})
        for (bool notch : {false, true}) {
            std::vector<NuBiquadSection> before(1), after(2);
            NuBiquadSection& ring = before[0];
            if (notch)
                ring.Design(FilterType::Notch, 0.0, 60.0, rate, 8.0);
            else
                ring.Design(FilterType::Peak, 12.0, 60.0, rate, 8.0);
            after[0].Design(FilterType::Peak, 0.5, 37.5, rate, 0.7071);
            after[1] = ring;
            const std::vector<int32_t> keysBefore = {NuBandSectionKey(5, 0)};
            const std::vector<int32_t> keysAfter = {NuBandSectionKey(0, 0), NuBandSectionKey(5, 0)};
            const int32_t length = static_cast<int32_t>(2.0 * rate);
            const int32_t at = length / 2 / 512 * 512;
            std::vector<float> x(static_cast<size_t>(length));
            for (int32_t i = 0; i < length; ++i) x[i] = static_cast<float>(0.2511886 * std::sin(2.0 * kPi * 60.0 * i / rate));
            // The output's peak over windows of two periods.
            const int32_t window = static_cast<int32_t>(std::lround(2.0 * rate / 60.0));
            const auto envelope = [&](const std::vector<float>& y, int32_t from, int32_t to) {
                std::vector<double> e;
                for (int32_t w = from; w + window <= to; w += window) {
                    double peak = 0.0;
                    for (int32_t i = w; i < w + window; ++i) peak = std::max(peak, std::fabs(static_cast<double>(y[i])));
                    e.push_back(peak);
                }
                return e;
            };
            const auto held = [&](const std::vector<NuBiquadSection>& list, const std::vector<int32_t>& keys) {
                NuBandSectionStates states(4, rate);
                std::vector<float> y(x.size());
                states.Follow(keys.data(), list.data(), static_cast<int32_t>(list.size()), true);
                for (int32_t done = 0; done < length; done += 512)
                    states.Process(list.data(), static_cast<int32_t>(list.size()), x.data() + done, y.data() + done,
                                   std::min(512, length - done));
                const std::vector<double> e = envelope(y, length - 10 * window, length);
                return *std::max_element(e.begin(), e.end());
            };
            const double levelBefore = held(before, keysBefore), levelAfter = held(after, keysAfter);
            NuBandSectionStates states(4, rate);
            std::vector<float> y(x.size());
            for (int32_t done = 0; done < length; done += 512) {
                const bool switched = done >= at;
                const std::vector<NuBiquadSection>& list = switched ? after : before;
                const std::vector<int32_t>& keys = switched ? keysAfter : keysBefore;
                states.Follow(keys.data(), list.data(), static_cast<int32_t>(list.size()), true);
                states.Process(list.data(), static_cast<int32_t>(list.size()), x.data() + done, y.data() + done,
                               std::min(512, length - done));
            }
            const double tolerance = std::pow(10.0, 0.5 / 20.0);
            const double high = std::max({levelBefore, levelAfter, notch ? 0.001 : 0.0}) * tolerance;
            const double low = notch ? 0.0 : std::min(levelBefore, levelAfter) / tolerance;
            const std::vector<double> e = envelope(y, at - 10 * window, length);
            for (size_t w = 0; w < e.size(); ++w) {
                ASSERT_LE(e[w], high) << (notch ? "notch" : "peak") << " at " << rate << ", window " << w;
                ASSERT_GE(e[w], low) << (notch ? "notch" : "peak") << " at " << rate << ", window " << w;
            }
        }
}

// A jump is a move a glide of a few samples cannot carry: poles moved far,
// or the output mix moved by much of the response's level (a boost turned
// into a notch over the same poles steps as loud as a switch). A move of a
// decibel or a tenth of an octave glides.
TEST(StateVariableSectionTest, FarPolesOrAFarMixAreJumps) {
    struct Move {
        const char* name;
        int fromType;
        double fromHz, fromGain;
        int toType;
        double toHz, toGain;
        bool jump;
    };
    const Move moves[] = {
        {"a peak a decibel up", FilterType::Peak, 1000.0, 6.0, FilterType::Peak, 1000.0, 7.0, false},
        {"a peak a tenth of an octave up", FilterType::Peak, 1000.0, 12.0, FilterType::Peak, 1072.0, 12.0, false},
        {"a shelf half a decibel up", FilterType::LowShelf, 300.0, 9.0, FilterType::LowShelf, 300.0, 9.5, false},
        {"a peak an octave up", FilterType::Peak, 1000.0, 6.0, FilterType::Peak, 2000.0, 6.0, true},
        {"a peak from +12 to -12 dB", FilterType::Peak, 1000.0, 12.0, FilterType::Peak, 1000.0, -12.0, true},
        {"a +6 dB peak to a notch", FilterType::Peak, 1000.0, 6.0, FilterType::Notch, 1000.0, 0.0, true},
        {"a notch to a +6 dB peak", FilterType::Notch, 1000.0, 0.0, FilterType::Peak, 1000.0, 6.0, true},
    };
    for (double rate : {44100.0, 96000.0})
        for (const Move& m : moves) {
            NuBiquadSection from, to;
            from.Design(m.fromType, m.fromGain, m.fromHz, rate, 1.0);
            to.Design(m.toType, m.toGain, m.toHz, rate, 1.0);
            NuStateVariableSection form;
            form.Refresh(from);
            EXPECT_EQ(form.Jumps(to), m.jump) << m.name << " at " << rate;
            EXPECT_FALSE(form.Jumps(from)) << m.name;
        }
}

// The lists of the rerun tests: count peaks at rising keys from 100 Hz up
// to a tenth of the rate, and the same with the places from `moved` on two
// octaves up.
struct RerunLists {
    std::vector<int32_t> keys;
    std::vector<NuBiquadSection> near, far;
};

RerunLists MakeRerunLists(double rate, int32_t count, int32_t moved) {
    RerunLists lists;
    for (int32_t i = 0; i < count; ++i) {
        const double hz = 100.0 * std::pow(0.001 * rate, static_cast<double>(i) / std::max(count - 1, 1));
        NuBiquadSection a, b;
        a.Design(FilterType::Peak, 6.0, hz, rate, 1.0);
        b.Design(FilterType::Peak, 6.0, i >= moved ? 4.0 * hz : hz, rate, 1.0);
        lists.keys.push_back(NuBandSectionKey(i, 0));
        lists.near.push_back(a);
        lists.far.push_back(b);
    }
    return lists;
}

// The samples from the first after the last TakeLandings to the last
// crossfade that started since (-1: none).
int32_t LastFadeStart(NuBandSectionStates& states) {
    NuBandSectionStates::Landing landings[NuBandSectionStates::kMaxLandings];
    int32_t at = -1;
    const int32_t count = states.TakeLandings(landings);
    for (int32_t k = 0; k < count; ++k)
        if (landings[k].faded) at = landings[k].at;
    return at;
}

// A host bringing a jump in every callback, of 1 to 4096 samples, to
// lists of 20 to 376 places at 48 and 192 kHz, the rerun budget shared by
// one to eight channels: in each callback the reruns run no more sections
// than three quarters of what the list runs for its samples, or the
// channel's share of the fixed budget where that is more (a light list
// with the reserve besides). Where that would gain less than an eighth of
// the list (or the share) a sample on the input they run up to the list's
// whole steady work, and a list whose first eighth moves and that
// outweighs its share, which would then not gain, runs the share on top of
// the pace. With the crossfade beside it, a callback runs at most that
// besides its own list (both in whole samples of the rerun). Jumps land
// while they come, and one after a quiet spell reruns as far back as it
// wants (at least kWarmSeconds), paid for by the samples it waited.
TEST(BandSectionStatesTest, RerunsAreBoundedPerCallback) {
    struct Case {
        const char* name;
        double rate;
        int32_t channels;
        int32_t count;
        int32_t moved;
    };
    const Case cases[] = {
        {"20 places, all moved, alone", 48000.0, 1, 20, 0},
        {"20 places, all moved, in a pair", 48000.0, 2, 20, 0},
        {"172 places, the last third moved, in a pair", 192000.0, 2, 172, 115},
        {"172 places, the last half moved, among eight", 48000.0, 8, 172, 86},
        {"376 places, the last half moved, among eight", 192000.0, 8, 376, 188},
        {"376 places, from the third wavefront on, among eight", 192000.0, 8, 376, 32},
        {"376 places, all moved, in a pair", 192000.0, 2, 376, 0},
    };
    for (const Case& c : cases) {
        const RerunLists lists = MakeRerunLists(c.rate, c.count, c.moved);
        const int64_t share =
            static_cast<int64_t>(NuBandSectionStates::kRerunSectionsPerSecond / (c.rate * c.channels));
        // The places the rerun runs per sample once it has reached the jump.
        const int64_t tail = c.count - c.moved / NuStateVariableSection::kMaxWavefront *
                                           NuStateVariableSection::kMaxWavefront;
        const int64_t gain = std::max<int64_t>(1, std::min<int64_t>(share, c.count / 8));
        const int64_t light = std::max<int64_t>(c.count * 3 / 4, share);
        const int64_t bound = light >= tail + gain   ? light
                              : tail + gain <= c.count ? tail + gain
                                                       : tail + std::max(share, gain);
        // A light list's reserve, drawn at once, and the rest of one sample of
        // the rerun.
        const int64_t besides =
            (bound == share ? share * NuBandSectionStates::kRerunReserveSamples : 0) + c.count - 1;
        const auto x = Noise(static_cast<size_t>(c.rate), 71);
        std::vector<float> y(x.size());
        for (int32_t block : {1, 16, 64, 257, 4096}) {
            // The longest lists at the shortest and the longest blocks only.
            if ((block == 1 && c.count > 32) || (c.count > 200 && block != 16 && block != 4096)) continue;
            SCOPED_TRACE(testing::Message() << c.name << " at " << c.rate << ", blocks of " << block);
            NuBandSectionStates states(c.count, c.rate);
            states.ShareRerunBudget(c.channels);
            int64_t at = 0;
            const auto feed = [&](const std::vector<NuBiquadSection>& list, int32_t n) {
                const int64_t rerun = states.GetRerunWork(), work = states.GetWork();
                for (int32_t done = 0; done < n;) {
                    const int32_t from = static_cast<int32_t>(at % static_cast<int64_t>(x.size()));
                    const int32_t m = std::min(n - done, static_cast<int32_t>(x.size()) - from);
                    states.Process(list.data(), c.count, x.data() + from, y.data(), m);
                    done += m;
                    at += m;
                }
                ASSERT_LE(states.GetRerunWork() - rerun, bound * n + besides);
                ASSERT_LE(states.GetWork() - work, (c.count + bound) * n + besides);
            };
            int32_t fades = 0;
            for (int32_t k = 0; at < static_cast<int64_t>(0.5 * c.rate); ++k) {
                const std::vector<NuBiquadSection>& list = k % 2 != 0 ? lists.far : lists.near;
                states.Follow(lists.keys.data(), list.data(), c.count, true);
                feed(list, block);
                if (HasFatalFailure()) return;
                fades += LastFadeStart(states) >= 0 ? 1 : 0;
            }
            EXPECT_GT(fades, 0);
            // Quiet until whatever waited has landed and the recent input
            // holds the reach again.
            states.Follow(lists.keys.data(), lists.near.data(), c.count, true);
            while (states.IsCrossfading() || states.IsWaiting()) feed(lists.near, block);
            // (feed moves `at` on.)
            const int64_t quiet = at + static_cast<int64_t>(NuBandSectionStates::kWarmSeconds * c.rate);
            while (at < quiet) feed(lists.near, block);
            LastFadeStart(states);
            const int64_t before = states.GetRerunWork();
            states.Follow(lists.keys.data(), lists.far.data(), c.count, true);
            int32_t landed = -1;
            for (int32_t waited = 0; landed < 0; waited += block) {
                ASSERT_LT(waited, static_cast<int32_t>(4.0 * c.rate)) << "never landed";
                feed(lists.far, block);
                if (HasFatalFailure()) return;
                const int32_t fade = LastFadeStart(states);
                if (fade >= 0) landed = waited + fade;
            }
            const int32_t reach = states.GetLastRerunLength();
            EXPECT_GE(reach, static_cast<int32_t>(NuBandSectionStates::kWarmSeconds * c.rate));
            EXPECT_LE(reach, static_cast<int32_t>(NuBandSectionStates::kWarmSeconds * c.rate) +
                                 NuBandSectionStates::kSnapshotSpacing);
            const int64_t work = states.GetRerunWork() - before;
            EXPECT_GE(work, int64_t{reach} * c.count);
            EXPECT_LE(work, int64_t{reach + landed} * c.count);
            EXPECT_LE(work, bound * landed + besides);
        }
    }
}

// How far a jump reaches back, and what a Q 8 notch at 60 Hz (42 ms of
// memory) after the first change lets through of the step the change makes
// in its input: a 60 Hz sine at -12 dBFS through fast +-1 dB peaks, one of
// them a 37.5 Hz peak moved to 250 Hz, and the notch at the given places.
// The reach is that of the places from the first change on: nine memories
// of the notch, 11.4 for the notch repeated (in a row, or as bands set
// alike), kWarmSeconds where the notch comes before the change; at 192 kHz
// and in a list of the linear-phase editions' 376 places as well, also
// where the change comes late and the rerun runs fewer places a sample
// than the list has (it falls behind the input meanwhile). What
// leaks stays e^-9 below the step, a little under what is reached.
TEST(BandSectionStatesTest, TheReachCoversThePlacesFromTheFirstChangeOn) {
    struct Case {
        const char* name;
        double rate;
        int32_t count;
        int32_t moved;
        std::vector<int32_t> notches;
        double memories; // 0: kWarmSeconds
    };
    const Case cases[] = {
        {"the notch after the change", 44100.0, 12, 0, {11}, 9.0},
        {"the notch twice in a row", 44100.0, 12, 0, {10, 11}, 11.43},
        {"the notch in two bands", 48000.0, 12, 0, {5, 11}, 11.43},
        {"the notch before the change", 44100.0, 12, 6, {2}, 0.0},
        {"the notch after the change, 376 places", 192000.0, 376, 0, {375}, 9.0},
        {"the notch twice in a row, 376 places", 192000.0, 376, 0, {374, 375}, 11.43},
        {"the notch twice before the change", 192000.0, 376, 100, {10, 11}, 0.0},
        {"the notch twice after a late change, 376 places", 192000.0, 376, 300, {374, 375}, 11.43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.rate << " Hz");
        const double rate = c.rate;
        std::vector<int32_t> keys(static_cast<size_t>(c.count));
        std::vector<NuBiquadSection> before(keys.size()), after;
        for (int32_t i = 0; i < c.count; ++i) {
            keys[i] = i;
            before[i].Design(FilterType::Peak, i % 2 == 0 ? 1.0 : -1.0, 2000.0 + 40.0 * i, rate, 1.0);
        }
        before[c.moved].Design(FilterType::Peak, 3.0, 37.5, rate, 0.7071);
        after = before;
        after[c.moved].Design(FilterType::Peak, 3.0, 250.0, rate, 0.7071);
        // The step, from the lists without the notch.
        std::vector<int32_t> openKeys;
        std::vector<NuBiquadSection> openBefore, openAfter;
        for (int32_t i = 0; i < c.count; ++i)
            if (std::find(c.notches.begin(), c.notches.end(), i) == c.notches.end()) {
                openKeys.push_back(i);
                openBefore.push_back(before[i]);
                openAfter.push_back(after[i]);
            }
        for (int32_t i : c.notches) before[i].Design(FilterType::Notch, 0.0, 60.0, rate, 8.0);
        for (int32_t i : c.notches) after[i] = before[i];

        // The jump after a second, and 0.3 s after its rerun has caught up:
        // within eight reaches (it gains an eighth of the list a sample, or
        // the budget's share where that is less).
        const int32_t at = static_cast<int32_t>(1.0 * rate) / 512 * 512;
        const double share = NuBandSectionStates::kRerunSectionsPerSecond / rate;
        const double catchUp = NuBandSectionStates::kMaxWarmSeconds * c.count /
                               std::max(1.0, std::min(share, std::floor(c.count / 8.0)));
        const int32_t most = at + static_cast<int32_t>((catchUp + 0.3) * rate);
        std::vector<float> x(static_cast<size_t>(most));
        for (int32_t i = 0; i < most; ++i)
            x[i] = static_cast<float>(0.2511886 * std::sin(2.0 * kPi * 60.0 * i / rate));
        int32_t length = most;
        const auto play = [&](NuBandSectionStates& states, const std::vector<int32_t>& k,
                              const std::vector<NuBiquadSection>& one, const std::vector<NuBiquadSection>& two,
                              bool landing) {
            std::vector<float> y(x.size());
            const int32_t count = static_cast<int32_t>(k.size());
            for (int32_t done = 0; done < length; done += 512) {
                const std::vector<NuBiquadSection>& list = done >= at ? two : one;
                states.Follow(k.data(), list.data(), count, true);
                states.Process(list.data(), count, x.data() + done, y.data() + done, std::min(512, length - done));
                if (landing && done >= at && !states.IsCrossfading())
                    length = std::min(length, done + 512 + static_cast<int32_t>(0.3 * rate));
            }
            return y;
        };
        NuBandSectionStates openOne(c.count, rate), openTwo(c.count, rate), states(c.count, rate);
        const std::vector<float> y = play(states, keys, before, after, true);
        const std::vector<float> a = play(openOne, openKeys, openBefore, openBefore, false);
        const std::vector<float> b = play(openTwo, openKeys, openAfter, openAfter, false);
        double step = 0.0, leak = 0.0;
        for (int32_t i = at; i < length; ++i) {
            step = std::max(step, std::fabs(static_cast<double>(a[i]) - b[i]));
            leak = std::max(leak, std::fabs(static_cast<double>(y[i])));
        }
        NuStateVariableSection notch;
        notch.Refresh(before[c.notches[0]]);
        const double memory = NuStateVariableSection::MemoryOf(notch.GetDecay());
        const double wanted = c.memories > 0.0
                                  ? std::min(c.memories * memory, NuBandSectionStates::kMaxWarmSeconds * rate)
                                  : NuBandSectionStates::kWarmSeconds * rate;
        const int32_t reach = states.GetLastRerunLength();
        EXPECT_FALSE(states.IsCrossfading());
        EXPECT_GE(reach, wanted * 0.999);
        EXPECT_LE(reach, wanted + NuBandSectionStates::kSnapshotSpacing);
        EXPECT_LE(leak, step * std::exp(-NuBandSectionStates::kSettleMemories));
        std::printf("[ figure ] %s at %.0f Hz: reach %d samples (%.2f memories), the notch lets %.1f dB of the step "
                    "through (%.1f dBFS)\n",
                    c.name, rate, reach, reach / memory, 20.0 * std::log10(leak / step), 20.0 * std::log10(leak));
    }
}

// Three lists of a band and a slow notch kept after it (a 20 Hz notch at
// Q 20), so that each jump between them reruns far back and lasts: the
// Gain tests' lists a, b and c.
struct SlowLists {
    int32_t keys[2] = {NuBandSectionKey(0, 0), NuBandSectionKey(1, 0)};
    NuBiquadSection a[2], b[2], c[2];
    // The noise the states run on, and room for their output.
    std::vector<float> x, y;
    SlowLists(size_t length, uint32_t seed) : x(Noise(length, seed)), y(length) {
        NuBiquadSection notch;
        notch.Design(FilterType::Notch, 0.0, 20.0, 48000.0, 20.0);
        a[0] = PeakAt(200.0, 12.0);
        b[0] = PeakAt(3000.0, -12.0);
        c[0] = PeakAt(900.0, 9.0);
        a[1] = b[1] = c[1] = notch;
    }
};

// A Gain changed with a band change is tied to the list that change made
// (followed since the last Process, still to land: planned or waiting);
// one changed in a later block, with nothing new followed, ramps on its
// own, also once the list that waited was taken inside a Process.
TEST(BandSectionStatesTest, AGainTiesOnlyToAListFollowedSinceTheLastProcess) {
    SlowLists lists(48000, 29);
    const auto& keys = lists.keys;
    const auto &a = lists.a, &b = lists.b, &c = lists.c;
    const std::vector<float>& x = lists.x;
    std::vector<float>& y = lists.y;
    NuBandSectionStates states(2);
    states.Follow(keys, a, 2, true);
    int32_t at = 0;
    states.Process(a, 2, x.data(), y.data(), 24000);
    at += 24000;
    states.Follow(keys, b, 2, true);
    EXPECT_TRUE(states.ScaleFollowedLevel(2.0));
    states.Process(b, 2, x.data() + at, y.data(), 16);
    at += 16;
    EXPECT_FALSE(states.ScaleFollowedLevel(2.0)) << "nothing followed since";
    states.Follow(keys, c, 2, true);
    ASSERT_TRUE(states.IsWaiting());
    EXPECT_TRUE(states.ScaleFollowedLevel(0.5));
    // One sample a call: the list taken is still being rerun after it.
    while (states.IsWaiting()) states.Process(c, 2, x.data() + at, y.data(), 1), ++at;
    ASSERT_TRUE(states.IsPreparing());
    EXPECT_FALSE(states.ScaleFollowedLevel(3.0)) << "the list that waited was taken in a Process";
}

// A host that changes the bands and the Gain in every block, and comes
// back to the list under way while another waits (the one that waited is
// given up): that list lands at the Gain followed now, so the output's
// share holds where it stood (before the jump it keeps the old list at its
// own Gain) and a Gain changed with it goes with it; come back during the
// crossfade, the list keeps its level over it (a Gain changed with it as
// well) and the rest of the Gain ramps in once the crossfade is over.
TEST(BandSectionStatesTest, BackToTheListUnderWayKeepsTheGainsFollowed) {
    SlowLists lists(96000, 31);
    const auto& keys = lists.keys;
    const auto &a = lists.a, &b = lists.b, &c = lists.c;
    const std::vector<float>& x = lists.x;
    std::vector<float>& y = lists.y;
    NuBandSectionStates::Landing landings[NuBandSectionStates::kMaxLandings];
    for (bool fading : {false, true}) {
        SCOPED_TRACE(fading ? "back over the crossfade" : "back before it");
        NuBandSectionStates states(2);
        int32_t at = 0;
        const auto play = [&](const NuBiquadSection* list, int32_t n) {
            states.Process(list, 2, x.data() + at, y.data(), n);
            at += n;
        };
        states.Follow(keys, a, 2, true);
        play(a, 24000);
        states.Follow(keys, b, 2, true);
        ASSERT_TRUE(states.ScaleFollowedLevel(2.0));
        play(b, 16);
        states.Follow(keys, c, 2, true);
        ASSERT_TRUE(states.IsWaiting());
        ASSERT_TRUE(states.ScaleFollowedLevel(4.0));
        EXPECT_EQ(states.GetSoundingShare(), 0.125);
        if (fading)
            while (states.IsPreparing()) play(c, 1);
        ASSERT_TRUE(states.IsCrossfading());
        states.TakeLandings(landings);
        states.Follow(keys, b, 2, true);
        EXPECT_FALSE(states.IsWaiting());
        if (!fading) {
            EXPECT_EQ(states.GetSoundingShare(), 0.125);
            EXPECT_TRUE(states.ScaleFollowedLevel(0.5));
            EXPECT_EQ(states.GetSoundingShare(), 0.25);
        } else {
            // The new list sounds at the level it was planned with, the
            // Gain changed with it held until its crossfade is over.
            EXPECT_EQ(states.GetSoundingShare(), 0.25);
            EXPECT_TRUE(states.ScaleFollowedLevel(0.5));
            EXPECT_EQ(states.GetSoundingShare(), 0.5);
        }
        int32_t count = 0;
        bool ramped = false;
        while (states.IsCrossfading()) {
            play(b, 64);
            count = states.TakeLandings(landings);
            for (int32_t k = 0; k < count; ++k) ramped = ramped || (!landings[k].faded && landings[k].share == 1.0);
        }
        EXPECT_EQ(states.GetSoundingShare(), 1.0);
        if (fading) {
            EXPECT_TRUE(ramped) << "the rest of the Gain ramps in after the crossfade";
        }
    }
}

// Mode 1 makes a block twice only where a jump to a list of its own, rerun
// over the part of the block before the switch, starts its crossfade
// within the rest of the block (CanRerun): at the smallest rest it
// promises, for lists of 10 to 376 places, a budget shared by one to eight
// channels at 48 and 192 kHz, the crossfade does start there.
TEST(BandSectionStatesTest, WhatCanRerunPromisesStartsItsCrossfadeInTime) {
    struct Case {
        int32_t count, channels;
        double rate;
        int32_t reach;
    };
    const Case cases[] = {{10, 1, 48000.0, 4096},  {10, 8, 192000.0, 16384}, {172, 2, 48000.0, 8192},
                          {376, 2, 48000.0, 2048}, {376, 8, 192000.0, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " places, " << c.channels << " channels at " << c.rate);
        std::vector<int32_t> keys(static_cast<size_t>(c.count)), own(keys.size());
        std::vector<NuBiquadSection> a(keys.size()), b(keys.size());
        for (int32_t i = 0; i < c.count; ++i) {
            keys[static_cast<size_t>(i)] = NuBandSectionKey(i % 10, i / 10);
            own[static_cast<size_t>(i)] = NuBandSectionKey(i % 10, i / 10 + 40);
            a[static_cast<size_t>(i)].Design(FilterType::Peak, 3.0, 100.0 + 37.0 * i, c.rate, 1.0);
            b[static_cast<size_t>(i)].Design(FilterType::Peak, -3.0, 120.0 + 37.0 * i, c.rate, 1.0);
        }
        std::sort(own.begin(), own.end());
        std::sort(keys.begin(), keys.end());
        NuBandSectionStates states(c.count, c.rate);
        states.ShareRerunBudget(c.channels, c.rate);
        ASSERT_FALSE(states.CanRerun(c.count, c.reach, 0));
        int32_t within = 1;
        while (!states.CanRerun(c.count, c.reach, within)) within *= 2;
        for (int32_t step = within / 2; step > 0; step /= 2)
            if (states.CanRerun(c.count, c.reach, within - step)) within -= step;
        const auto x = Noise(static_cast<size_t>(c.reach + within + 8192), 23);
        std::vector<float> y(x.size());
        states.Follow(keys.data(), a.data(), c.count, true);
        states.Process(a.data(), c.count, x.data(), y.data(), c.reach + 4096);
        LastFadeStart(states);
        states.FollowOwnInput(own.data(), b.data(), c.count, x.data() + 4096, c.reach);
        ASSERT_TRUE(states.IsPreparing());
        states.Process(b.data(), c.count, x.data() + c.reach + 4096, y.data(), within, x.data() + c.reach + 4096);
        const int32_t fade = LastFadeStart(states);
        EXPECT_GE(fade, 0) << "within " << within << " samples";
        EXPECT_LE(fade, within);
    }
}

// Ten peaks, one of them a Q 8 boost at 60 Hz whose memory asks for a long
// reach, the rerun budget shared by a pair at 48 kHz: a band's type
// toggled, before the 60 Hz one or after it, lands within 50 ms at 64 to
// 4096-sample blocks.
TEST(BandSectionStatesTest, ALightListLandsWithinFiftyMilliseconds) {
    constexpr double rate = 48000.0;
    constexpr int32_t kBands = 10;
    int32_t keys[kBands];
    NuBiquadSection peaks[kBands];
    for (int32_t b = 0; b < kBands; ++b) {
        keys[b] = NuBandSectionKey(b, 0);
        const bool hum = b == 3;
        peaks[b].Design(FilterType::Peak, 6.0, hum ? 60.0 : 40.0 * std::pow(1.8, b), rate, hum ? 8.0 : 1.0);
    }
    const auto x = Noise(static_cast<size_t>(rate), 19);
    std::vector<float> y(x.size());
    for (int32_t toggled : {0, 5})
        for (int32_t block : {64, 512, 4096}) {
            SCOPED_TRACE(testing::Message() << "band " << toggled << ", blocks of " << block);
            NuBiquadSection shelved[kBands];
            std::copy(peaks, peaks + kBands, shelved);
            shelved[toggled].Design(FilterType::LowShelf, 6.0, shelved[toggled].frequency, rate, 1.0);
            NuBandSectionStates states(kBands);
            states.ShareRerunBudget(2);
            states.Follow(keys, peaks, kBands, true);
            const int32_t quiet = static_cast<int32_t>(x.size()) / block * block;
            for (int32_t done = 0; done < quiet; done += block)
                states.Process(peaks, kBands, x.data() + done, y.data(), block);
            LastFadeStart(states);
            states.Follow(keys, shelved, kBands, true);
            ASSERT_TRUE(states.IsPreparing());
            int32_t landed = -1;
            for (int32_t done = 0; landed < 0 && done < quiet; done += block) {
                states.Process(shelved, kBands, x.data() + done, y.data(), block);
                const int32_t fade = LastFadeStart(states);
                if (fade >= 0) landed = done + fade;
            }
            // The reach the 60 Hz boost after the change asks for.
            if (toggled == 0) {
                EXPECT_GE(states.GetLastRerunLength(), static_cast<int32_t>(0.3 * rate));
            }
            EXPECT_GE(landed, 0);
            EXPECT_LE(landed, static_cast<int32_t>(0.05 * rate));
        }
}

// A host's parameters arrive one by one before a block, each rebuilding the
// list: the crossfade starts from the list that sounded, not from one that
// stood between, and gives what one change to the last list gives.
TEST(BandSectionStatesTest, ChangesBeforeABlockCrossfadeFromTheListThatSounded) {
    const int32_t keys[] = {NuBandSectionKey(0, 0), NuBandSectionKey(1, 0)};
    const NuBiquadSection before[] = {PeakAt(200.0, 12.0), PeakAt(3000.0, -12.0)};
    const NuBiquadSection between[] = {PeakAt(3000.0, 24.0), PeakAt(3000.0, 24.0)};
    const NuBiquadSection after[] = {PeakAt(3000.0, -12.0), PeakAt(200.0, 12.0)};
    const auto x = Noise(3000, 13);
    std::vector<float> y(3000), z(3000);
    NuBandSectionStates direct(2), steps(2);
    for (NuBandSectionStates* s : {&direct, &steps}) {
        s->Follow(keys, before, 2, true);
        s->Process(before, 2, x.data(), (s == &direct ? y : z).data(), 2000);
    }
    direct.Follow(keys, after, 2, true);
    steps.Follow(keys, between, 2, true);
    steps.Follow(keys, after, 2, true);
    direct.Process(after, 2, x.data() + 2000, y.data() + 2000, 1000);
    steps.Process(after, 2, x.data() + 2000, z.data() + 2000, 1000);
    for (int t = 0; t < 3000; ++t) ASSERT_EQ(y[t], z[t]) << "sample " << t;
}

// Two channels following one list through ProcessPair give, bit for bit,
// what each gives through Process alone: lists of one to seventeen sections
// (an odd last one runs beside the other channel's), each channel its own
// input, one of them in place, small moves gliding both, jumps crossfading
// both (one while a crossfade runs waits for its end, within a later
// block; one in every small block draws the reruns' credit down, and the
// steady blocks between jumps of a long list build it up again), and the
// second channel restarted from rest as the first starts a glide or a
// jump, so that one glides or crossfades while the other does not, and
// a jump long after such a restart, in blocks that do not fall on the
// second channel's own snapshot positions. Where neither restarts, every
// kernel ran for both side by side. The schedule has a letter a block: g a
// glide, j a jump, G and J the same with the second channel restarted, .
// nothing.
TEST(BandSectionStatesTest, TwoChannelsTogetherMatchEachAlone) {
    struct Case {
        int32_t count;
        std::vector<int32_t> blocks;
        const char* schedule;
    };
    const std::vector<int32_t> sixtyFours(16, 64);
    const std::vector<int32_t> sixteens(48, 16);
    std::vector<int32_t> longFirst(sixteens);
    longFirst.insert(longFirst.begin(), 1000);
    const std::vector<int32_t> hosts(24, 480);
    const Case cases[] = {{1, {64, 64, 64, 64, 64, 64}, "..g.j."},
                          {1, {1, 7, 64, 33, 512, 64}, "..G.j."},
                          {2, {64, 64, 64, 64, 64, 64}, "..G.j."},
                          {3, {17, 64, 5, 64, 64, 300}, "..g.j."},
                          {3, {64, 64, 64, 64, 64, 64}, "..G.j."},
                          {17, {64, 64, 9, 64, 64, 64}, "..G.j."},
                          {0, {64, 64, 64, 64, 64, 64}, "..g.j."},
                          {3, sixtyFours, "..g.jj..j....g.."},
                          {4, sixtyFours, "..J..g.jg..j...."},
                          {17, sixteens, "..jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj........"},
                          {17, longFirst, ".j....................j.........................."},
                          {5, {300, 100, 300, 77, 300, 1, 300, 300}, ".j.jJ.j."},
                          {1, {1000, 3, 1000, 50, 1000}, ".jj.j"},
                          {3, hosts, "..G..................j.."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " sections, " << c.schedule);
        ASSERT_EQ(std::strlen(c.schedule), c.blocks.size());
        std::vector<int32_t> keys(static_cast<size_t>(c.count));
        std::vector<NuBiquadSection> list(static_cast<size_t>(c.count));
        const auto design = [&](double shift, double gain) {
            for (int32_t k = 0; k < c.count; ++k) {
                keys[k] = NuBandSectionKey(k, 0);
                list[k] = PeakAt(60.0 * std::pow(1.45, k) * shift, gain - 1.5 * (k % 5));
            }
        };
        double shift = 1.0, gain = 6.0;
        design(shift, gain);
        int32_t total = 0;
        for (int32_t n : c.blocks) total += n;
        const auto x0 = Noise(static_cast<size_t>(total), 21);
        const auto x1 = Noise(static_cast<size_t>(total), 22);
        NuBandSectionStates together0(20), together1(20), alone0(20), alone1(20);
        NuBandSectionStates* all[] = {&together0, &together1, &alone0, &alone1};
        std::vector<float> y0(x0.size()), y1(x1), z0(x0.size()), z1(x1);
        int32_t at = 0;
        for (size_t b = 0; b < c.blocks.size(); ++b) {
            const char what = c.schedule[b];
            if (what == 'g' || what == 'G') design(shift *= 1.02, gain += 0.5);
            // Two octaves up and down by turns, the gain's sign turned.
            if (what == 'j' || what == 'J') design(shift = shift > 2.0 ? 1.0 : 4.0, gain = -gain);
            if (what == 'G' || what == 'J')
                for (NuBandSectionStates* s : {&together1, &alone1}) s->Clear();
            for (NuBandSectionStates* s : all) s->Follow(keys.data(), list.data(), c.count, true);
            const int32_t n = c.blocks[b];
            // The second channel in place, the first from its input.
            NuBandSectionStates::ProcessPair(together0, together1, list.data(), c.count, x0.data() + at,
                                             y0.data() + at, y1.data() + at, y1.data() + at, n);
            alone0.Process(list.data(), c.count, x0.data() + at, z0.data() + at, n);
            alone1.Process(list.data(), c.count, z1.data() + at, z1.data() + at, n);
            for (int32_t i = at; i < at + n; ++i) {
                ASSERT_EQ(y0[i], z0[i]) << "block " << b << ", first channel at " << i;
                ASSERT_EQ(y1[i], z1[i]) << "block " << b << ", second channel at " << i;
            }
            for (int32_t k = 0; k < c.count; ++k) {
                ASSERT_EQ(together0[k].GetIntegrator2(), alone0[k].GetIntegrator2()) << "block " << b << " " << k;
                ASSERT_EQ(together1[k].GetIntegrator2(), alone1[k].GetIntegrator2()) << "block " << b << " " << k;
            }
            ASSERT_EQ(together0.GetRerunWork(), alone0.GetRerunWork()) << "block " << b;
            ASSERT_EQ(together1.GetRerunWork(), alone1.GetRerunWork()) << "block " << b;
            at += n;
        }
        // Neither restarted: every section of both ran beside the other's,
        // the reruns and crossfades too.
        if (std::strpbrk(c.schedule, "GJ") == nullptr) {
            EXPECT_EQ(together0.GetPairedWork(), together0.GetWork());
            EXPECT_EQ(together1.GetPairedWork(), together1.GetWork());
            EXPECT_EQ(together0.GetRerunWork() > 0, c.count > 0);
        }
    }
}

}  // namespace

namespace {

struct Peaking {
    int32_t key;
    double hz, gain, q;
};

// The list of the given peaks at a rate, in key order.
std::vector<NuBiquadSection> PeakList(const std::vector<Peaking>& peaks, double rate, std::vector<int32_t>& keys) {
    std::vector<NuBiquadSection> list;
    keys.clear();
    for (const Peaking& p : peaks) {
        NuBiquadSection s;
        s.Design(FilterType::Peak, p.gain, p.hz, rate, p.q);
        list.push_back(s);
        keys.push_back(p.key);
    }
    return list;
}

// The input through one list from the start, in one call.
std::vector<float> Through(const std::vector<NuBiquadSection>& list, const std::vector<int32_t>& keys,
                           const std::vector<float>& x) {
    NuBandSectionStates states(8);
    states.Follow(keys.data(), list.data(), static_cast<int32_t>(list.size()));
    std::vector<float> y(x.size());
    states.Process(list.data(), static_cast<int32_t>(list.size()), x.data(), y.data(), static_cast<int32_t>(x.size()));
    return y;
}

}  // namespace

// A jump restarts the places that changed from rest, runs them over the
// recent input and crossfades them in: once the fade is over and the places
// after them have forgotten it, the output is that of the list run from the
// start, for lists whose memory the recent input covers (a few milliseconds
// here). Two lists take turns a little over a third of the
// kept input apart, so that every third jump comes just after the ring of
// the recent input wraps and reads across its end; the cases move a band far,
// keep the first section while a later one moves (its input made by a
// restarted copy), bring a section in and take it away, and switch a band
// on from none.
TEST(BandSectionStatesTest, AfterAJumpTheListSoundsAsIfItHadRunFromTheStart) {
    struct Case {
        const char* name;
        double rate;
        int32_t block;
        std::vector<Peaking> one, two;
    };
    const int32_t b0 = NuBandSectionKey(0, 0), b1 = NuBandSectionKey(1, 0), b2 = NuBandSectionKey(2, 0);
    const Case cases[] = {
        {"a band moved two octaves", 44100.0, 64, {{b0, 600.0, 12.0, 1.0}, {b1, 3000.0, -6.0, 1.0}},
         {{b0, 150.0, 12.0, 1.0}, {b1, 3000.0, -6.0, 1.0}}},
        {"the first kept, the second moved", 96000.0, 16, {{b0, 3000.0, -6.0, 1.0}, {b1, 700.0, 6.0, 1.0}},
         {{b0, 3000.0, -6.0, 1.0}, {b1, 160.0, 12.0, 1.0}}},
        {"a section come and gone", 44100.0, 1000, {{b0, 1000.0, 6.0, 1.0}},
         {{b0, 1000.0, 6.0, 1.0}, {b2, 170.0, 12.0, 1.2}}},
        {"a band on from none", 48000.0, 37, {}, {{b1, 150.0, 12.0, 1.0}}},
    };
    constexpr int32_t kTurns = 7;
    for (const Case& c : cases) {
        NuBandSectionStates states(8, c.rate);
        const int32_t kTurn = states.GetHistoryLength() / 3 + 10;
        std::vector<int32_t> keysOne, keysTwo;
        const auto one = PeakList(c.one, c.rate, keysOne);
        const auto two = PeakList(c.two, c.rate, keysTwo);
        const auto x = Noise(static_cast<size_t>(kTurn) * kTurns, 61);
        const auto fromStartOne = Through(one, keysOne, x);
        const auto fromStartTwo = Through(two, keysTwo, x);
        const int32_t fade = NuBandSectionStates::FadeLengthAt(c.rate);
        ASSERT_LT(fade + 2 * c.block, kTurn);

        std::vector<float> y(x.size());
        for (int32_t done = 0, turn = -1; done < static_cast<int32_t>(x.size());) {
            // Each list from the first block that starts in its turn.
            const bool second = (done / kTurn) % 2 != 0;
            const auto& list = second ? two : one;
            const auto& keys = second ? keysTwo : keysOne;
            const int32_t count = static_cast<int32_t>(list.size());
            states.Follow(keys.data(), list.data(), count, true);
            if (done / kTurn != turn) {
                turn = done / kTurn;
                if (turn > 0) {
                    ASSERT_TRUE(states.IsCrossfading()) << c.name << ", turn " << turn;
                }
            }
            const int32_t m = std::min(c.block, static_cast<int32_t>(x.size()) - done);
            states.Process(list.data(), count, x.data() + done, y.data() + done, m);
            done += m;
        }
        for (int32_t turn = 1; turn < kTurns; ++turn) {
            const auto& fromStart = turn % 2 != 0 ? fromStartTwo : fromStartOne;
            // The first block of the turn, the fade, then a millisecond for
            // the places after a changed one, which filtered the fade.
            const int32_t switched = (turn * kTurn + c.block - 1) / c.block * c.block;
            const int32_t forgotten = switched + fade + static_cast<int32_t>(0.001 * c.rate);
            double peak = 0.0, off = 0.0;
            for (int32_t t = forgotten; t < (turn + 1) * kTurn; ++t) {
                peak = std::max(peak, std::fabs(static_cast<double>(fromStart[t])));
                off = std::max(off, std::fabs(static_cast<double>(y[t]) - fromStart[t]));
            }
            EXPECT_LE(off, 1e-5 * peak) << c.name << ", turn " << turn;
        }
    }
}

// A jump's crossfade keeps its time at every rate served: a low shelf at
// +12 dB switched on from no band, under a steady level, fades in along a
// raised cosine over 5 ms (to a sample) from the first sample that moves,
// at 44.1 to 768 kHz; in calls of one sample or of 4096 (longer than the
// old list's output the crossfade holds at a time), to the bit the same.
TEST(BandSectionStatesTest, ACrossfadeLastsFiveMillisecondsAtEveryRateServed) {
    constexpr double kPi = 3.14159265358979323846;
    for (double rate : {44100.0, 192000.0, 384000.0, NuBandSectionStates::kMaxServedRate}) {
        SCOPED_TRACE(rate);
        NuBiquadSection shelf;
        shelf.Design(FilterType::LowShelf, 12.0, 1000.0, rate, 1.0);
        const int32_t key = NuBandSectionKey(0, 0);
        const int32_t total = static_cast<int32_t>(0.1 * rate);
        const std::vector<float> x(static_cast<size_t>(total), 0.1f);
        std::vector<float> outputs[2];
        for (int32_t calls : {1, 4096}) {
            NuBandSectionStates states(4, rate);
            std::vector<float>& y = outputs[calls == 1 ? 0 : 1];
            y.assign(x.size(), 0.0f);
            // No band for a while, then the shelf.
            const int32_t on = total / 4;
            states.Follow(nullptr, nullptr, 0, true);
            states.Process(nullptr, 0, x.data(), y.data(), on);
            states.Follow(&key, &shelf, 1, true);
            for (int32_t at = on; at < total; at += calls)
                states.Process(&shelf, 1, x.data() + at, y.data() + at, std::min(calls, total - at));
        }
        const std::vector<float>& y = outputs[0];
        for (size_t i = 0; i < y.size(); ++i) ASSERT_EQ(y[i], outputs[1][i]) << "sample " << i;
        int32_t first = -1;
        for (int32_t i = 0; i < total && first < 0; ++i)
            if (y[static_cast<size_t>(i)] != 0.1f) first = i;
        ASSERT_GT(first, 0);
        const double from = 0.1, to = y.back();
        ASSERT_GT(to, 0.35);
        const int32_t length = static_cast<int32_t>(std::lround(0.005 * rate));
        ASSERT_LT(first + length, total);
        for (int32_t k = 0; k < length + 100; ++k) {
            const double f = k < length ? 0.5 - 0.5 * std::cos(kPi * (k + 1) / length) : 1.0;
            ASSERT_NEAR(y[static_cast<size_t>(first + k)], from + (to - from) * f, 1e-5) << "sample " << k << " of the fade";
        }
    }
}
