#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "audio/path_energy_model.h"

namespace {

struct Band {
    int32_t type;
    double gainDb;
    double frequency;
    double q;
    int copies;  // a linear-phase band's halves are two copies
};

struct ChainCase {
    const char* name;
    double rate;
    std::vector<Band> bands;
    double depth;
};

std::vector<NuBiquadSection> Sections(const ChainCase& c) {
    std::vector<NuBiquadSection> sections;
    for (const Band& b : c.bands)
        for (int k = 0; k < b.copies; ++k) {
            NuBiquadSection s;
            s.Design(b.type, b.gainDb, b.frequency, c.rate, b.q);
            sections.push_back(s);
        }
    return sections;
}

// The ring read from the copy's state is the energy its output still has
// once the input stops, summed sample by sample; and what it owes after
// a burst, added to what it gave during it, is what the chain gives the
// burst in all.
// Chains of each kind the copy holds.
std::vector<ChainCase> Chains() {
    return {
        {"a resonant peak", 48000.0, {{kNuBiquadPeak, 12.0, 100.0, 10.0, 1}}, 1.0},
        {"a resonant low shelf at 192 kHz", 192000.0, {{kNuBiquadLowShelf, 12.0, 40.0, 10.0, 1}}, 1.0},
        {"linear-phase halves", 44100.0, {{kNuBiquadPeak, 6.0, 60.0, 7.0, 2}, {kNuBiquadHighShelf, -6.0, 3000.0, 0.7, 2}},
         1.0},
        {"half wet with a first-order section", 48000.0,
         {{kNuBiquadHighShelf, 9.0, 500.0, 4.0, 1}, {kNuBiquadLowPass1, 0.0, 8000.0, 0.7, 1}}, 0.5},
        {"a resonant low shelf's halves", 48000.0, {{kNuBiquadLowShelf, 6.0, 100.0, 10.0, 2}}, 1.0},
        {"no section", 48000.0, {}, 1.0},
    };
}

TEST(PathEnergyModelTest, TheRingReadFromTheStateIsTheOutputThatFollows) {
    for (const ChainCase& c : Chains()) {
        SCOPED_TRACE(c.name);
        const std::vector<NuBiquadSection> sections = Sections(c);
        NuPathEnergyModel model;
        model.SetPath(sections.data(), static_cast<int32_t>(sections.size()), c.depth, 1.0, c.rate);
        ASSERT_TRUE(model.IsModelled());
        model.CompleteGramian();
        ASSERT_TRUE(model.IsReady());

        std::vector<double> state(NuPathEnergyModel::kMaxStates, 0.0);
        std::mt19937 random(7);
        std::normal_distribution<float> noise(0.0f, 0.3f);
        std::vector<float> burst(3000), squares(burst.size(), 0.0f);
        for (float& x : burst) x = noise(random);
        model.Run(state.data(), burst.data(), static_cast<int32_t>(burst.size()), squares.data());
        const double tail = model.TailEnergy(state.data());

        // The ring, sample by sample, until nothing is left of it.
        const int32_t length = static_cast<int32_t>(c.rate * 4.0);
        std::vector<float> silence(static_cast<size_t>(length), 0.0f), ring(static_cast<size_t>(length), 0.0f);
        model.Run(state.data(), silence.data(), length, ring.data());
        double rang = 0.0;
        for (float v : ring) rang += v;
        EXPECT_NEAR(tail, rang, 1e-5 * rang + 1e-12);
        EXPECT_LT(model.TailEnergy(state.data()), 1e-12 * (rang + 1e-30) + 1e-30);
    }
}

// Spread a doubling a call, the sum comes out as it does at once.
TEST(PathEnergyModelTest, TheRingSummedStepByStepIsTheRingSummedAtOnce) {
    const ChainCase c{"", 96000.0, {{kNuBiquadPeak, 12.0, 30.0, 10.0, 2}, {kNuBiquadLowShelf, -6.0, 200.0, 4.0, 1}}, 1.0};
    const std::vector<NuBiquadSection> sections = Sections(c);
    NuPathEnergyModel atOnce, stepped;
    atOnce.SetPath(sections.data(), static_cast<int32_t>(sections.size()), 1.0, 1.0, c.rate);
    stepped.SetPath(sections.data(), static_cast<int32_t>(sections.size()), 1.0, 1.0, c.rate);
    atOnce.CompleteGramian();
    int doublings = 0;
    while (!stepped.IsReady()) {
        stepped.AdvanceGramian();
        ++doublings;
    }
    // A ring of a second at 96 kHz needs about 2^17 samples and more.
    EXPECT_GT(doublings, 16);
    std::vector<double> state(NuPathEnergyModel::kMaxStates, 0.0);
    for (int32_t i = 0; i < stepped.GetStateCount(); ++i) state[static_cast<size_t>(i)] = 0.01 * (i + 1);
    EXPECT_EQ(atOnce.TailEnergy(state.data()), stepped.TailEnergy(state.data()));
    EXPECT_GT(atOnce.TailEnergy(state.data()), 0.0);
    // Before the sum is complete the copy says it does not know.
    stepped.SetPath(sections.data(), static_cast<int32_t>(sections.size()), 1.0, 1.0, c.rate);
    EXPECT_FALSE(stepped.IsReady());
}

// The ring length is the time its ring takes to fall by 1/e far into it,
// where the slowest pole alone is left: its energy then falls by e^-2 over
// each length.
TEST(PathEnergyModelTest, TheRingLengthIsHowFastItsRingFalls) {
    const ChainCase cases[] = {
        {"a resonant peak", 48000.0, {{kNuBiquadPeak, 12.0, 100.0, 10.0, 1}}, 1.0},
        {"a resonant cut", 96000.0, {{kNuBiquadPeak, -12.0, 80.0, 10.0, 1}}, 1.0},
        {"a resonant low shelf beside a plain high shelf", 44100.0,
         {{kNuBiquadHighShelf, 6.0, 3000.0, 0.7, 1}, {kNuBiquadLowShelf, 12.0, 100.0, 10.0, 1}}, 1.0},
        {"a first-order section", 48000.0, {{kNuBiquadLowPass1, 0.0, 200.0, 0.7, 1}}, 0.5},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<NuBiquadSection> sections = Sections(c);
        NuPathEnergyModel model;
        model.SetPath(sections.data(), static_cast<int32_t>(sections.size()), c.depth, 1.0, c.rate);
        model.CompleteGramian();
        ASSERT_TRUE(model.IsReady());
        const double length = model.GetRingLength();
        ASSERT_GT(length, 1.0);
        std::vector<double> state(NuPathEnergyModel::kMaxStates, 0.0);
        const auto ringAfter = [&](double lengths) {
            std::vector<float> x(static_cast<size_t>(lengths * length), 0.0f), squares(x.size(), 0.0f);
            x[0] = 1.0f;
            std::fill(state.begin(), state.end(), 0.0);
            model.Run(state.data(), x.data(), static_cast<int32_t>(x.size()), squares.data());
            return model.TailEnergy(state.data());
        };
        const double fall = std::log(ringAfter(10.0) / ringAfter(15.0)) / 5.0;
        EXPECT_NEAR(fall, 2.0, 0.06);
    }
    NuPathEnergyModel model;
    model.SetPath(nullptr, 0, 1.0, 1.0, 48000.0);
    EXPECT_EQ(model.GetRingLength(), 0.0);
}

// A restart sets the same chain again: its version moves on, what it is
// does not; another gain, mix or rate is another chain.
TEST(PathEnergyModelTest, TheIdentityIsTheChainsNotTheCalls) {
    const ChainCase c{"", 48000.0, {{kNuBiquadLowShelf, 12.0, 100.0, 10.0, 1}}, 1.0};
    const std::vector<NuBiquadSection> sections = Sections(c);
    NuPathEnergyModel model;
    model.SetPath(sections.data(), 1, 1.0, 1.0, 48000.0);
    const uint64_t identity = model.GetIdentity();
    const uint32_t version = model.GetVersion();
    model.SetPath(sections.data(), 1, 1.0, 2.0, 48000.0);
    EXPECT_EQ(model.GetIdentity(), identity);
    EXPECT_NE(model.GetVersion(), version);

    ChainCase turned = c;
    turned.bands[0].gainDb = -12.0;
    const std::vector<NuBiquadSection> other = Sections(turned);
    model.SetPath(other.data(), 1, 1.0, 1.0, 48000.0);
    EXPECT_NE(model.GetIdentity(), identity);
    model.SetPath(sections.data(), 1, 0.5, 1.0, 48000.0);
    EXPECT_NE(model.GetIdentity(), identity);
    model.SetPath(sections.data(), 1, 1.0, 1.0, 96000.0);
    EXPECT_NE(model.GetIdentity(), identity);
    model.SetPath(sections.data(), 0, 1.0, 1.0, 48000.0);
    EXPECT_NE(model.GetIdentity(), identity);

    // A chain too long for the copy still tells an edit apart.
    std::vector<NuBiquadSection> many(NuPathEnergyModel::kMaxSections + 1);
    for (NuBiquadSection& s : many) s.Design(kNuBiquadPeak, 3.0, 1000.0, 48000.0, 1.0);
    model.SetPath(many.data(), static_cast<int32_t>(many.size()), 1.0, 1.0, 48000.0);
    const uint64_t long1 = model.GetIdentity();
    many.back().Design(kNuBiquadPeak, -3.0, 1000.0, 48000.0, 1.0);
    model.SetPath(many.data(), static_cast<int32_t>(many.size()), 1.0, 1.0, 48000.0);
    EXPECT_FALSE(model.IsModelled());
    EXPECT_NE(model.GetIdentity(), long1);
}

// A chain longer than the copy holds, or one that does not decay, is not
// modelled: the compensation then keeps to the path's largest gain.
TEST(PathEnergyModelTest, AChainItCannotSumIsNotModelled) {
    std::vector<NuBiquadSection> many(NuPathEnergyModel::kMaxSections + 1);
    for (NuBiquadSection& s : many) s.Design(kNuBiquadPeak, 3.0, 1000.0, 48000.0, 1.0);
    NuPathEnergyModel model;
    model.SetPath(many.data(), static_cast<int32_t>(many.size()), 1.0, 1.0, 48000.0);
    EXPECT_FALSE(model.IsModelled());
    EXPECT_FALSE(model.IsReady());

    NuBiquadSection growing;
    growing.b0 = 1.0;
    growing.m1 = 1.5;  // a pole outside the unit circle
    model.SetPath(&growing, 1, 1.0, 1.0, 48000.0);
    EXPECT_TRUE(model.IsModelled());
    model.CompleteGramian();
    EXPECT_FALSE(model.IsModelled());
    EXPECT_FALSE(model.IsReady());

    const uint32_t before = model.GetVersion();
    model.SetPath(many.data(), 2, 1.0, 1.0, 48000.0);
    EXPECT_EQ(model.GetVersion(), before + 1);
    EXPECT_TRUE(model.IsModelled());
}

}  // namespace

namespace {

// The copy's magnitude at a frequency is the chain's, mixed with the dry
// signal as the copy runs it: (1 - depth) + depth H, both complex.
TEST(PathEnergyModelTest, ItsMagnitudeIsTheChainsMixedAsItRuns) {
    for (const ChainCase& c : Chains()) {
        SCOPED_TRACE(c.name);
        const std::vector<NuBiquadSection> sections = Sections(c);
        NuPathEnergyModel model;
        model.SetPath(sections.data(), static_cast<int32_t>(sections.size()), c.depth, 1.0, c.rate);
        for (double f : {20.0, 59.0, 100.0, 1000.0, 2990.0, 15000.0}) {
            const double w = 2.0 * 3.14159265358979323846 * f / c.rate;
            const std::complex<double> z1 = std::polar(1.0, -w);
            std::complex<double> h = 1.0;
            for (const NuBiquadSection& s : sections)
                h *= (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.m1 * z1 - s.m2 * z1 * z1);
            EXPECT_NEAR(model.MagnitudeAt(w), std::abs((1.0 - c.depth) + c.depth * h), 1e-9 * std::abs(h) + 1e-12) << f;
        }
    }
}

}  // namespace
