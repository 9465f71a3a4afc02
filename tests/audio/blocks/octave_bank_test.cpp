#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "audio/octave_bank.h"
#include "audio/path_energy_model.h"

namespace {

// Each band's ring read from its state is the energy it still gives once
// its input stops, summed sample by sample; the bands span 15.6 Hz up to
// about a third of the rate.
TEST(OctaveBankTest, EachBandsRingReadFromItsStateIsTheOutputThatFollows) {
    const struct {
        double rate;
        int32_t bands;
        double top;
    } cases[] = {{44100.0, 10, 8000.0}, {48000.0, 11, 16000.0}, {96000.0, 12, 32000.0}, {192000.0, 13, 64000.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        NuOctaveBank bank;
        bank.Design(c.rate);
        ASSERT_EQ(bank.count, c.bands);
        EXPECT_DOUBLE_EQ(bank.bands[0].frequency, 15.625);
        EXPECT_DOUBLE_EQ(bank.bands[bank.count - 1].frequency, c.top);
        std::mt19937 random(3);
        std::normal_distribution<double> noise(0.0, 0.3);
        for (int32_t b = 0; b < bank.count; ++b) {
            SCOPED_TRACE(bank.bands[b].frequency);
            double state[2] = {};
            for (int32_t i = 0; i < 2000; ++i) NuOctaveBank::Run(bank.bands[b], state, noise(random));
            const double tail = bank.TailEnergy(b, state);
            double rang = 0.0;
            for (int64_t i = 0; i < static_cast<int64_t>(c.rate * 2.0); ++i) {
                const double y = NuOctaveBank::Run(bank.bands[b], state, 0.0);
                rang += y * y;
            }
            EXPECT_GT(rang, 0.0);
            EXPECT_NEAR(tail, rang, 1e-7 * rang);
        }
    }
    NuOctaveBank none;
    for (double rate : {0.0, -1.0, std::nan(""), 40.0}) {
        none.Design(rate);
        EXPECT_EQ(none.count, 0);
    }
}

// The path's octave gains are unknown after every new path until they are
// set, and through a path it does not model.
TEST(OctaveBankTest, APathsOctaveGainsAreKnownOnlyOnceSetForIt) {
    NuPathEnergyModel model;
    NuBiquadSection peak;
    peak.Design(kNuBiquadPeak, 12.0, 100.0, 48000.0, 10.0);
    model.SetPath(&peak, 1, 1.0, 4.0, 48000.0);
    EXPECT_FALSE(model.HasOctaveGains());
    ASSERT_EQ(model.GetBank().count, 11);
    double gains[NuOctaveBank::kMaxBands];
    for (int32_t b = 0; b < NuOctaveBank::kMaxBands; ++b) gains[b] = 1.0 + b;
    model.SetOctaveGains(gains);
    EXPECT_TRUE(model.HasOctaveGains());
    EXPECT_EQ(model.GetOctaveGain(3), 4.0);
    model.SetPath(&peak, 1, 1.0, 4.0, 96000.0);
    EXPECT_FALSE(model.HasOctaveGains());
    EXPECT_EQ(model.GetBank().count, 12);
    model.SetPath(&peak, 1, std::nan(""), 4.0, 96000.0);
    model.SetOctaveGains(gains);
    EXPECT_FALSE(model.HasOctaveGains());
}

}  // namespace
