#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/host_instance.h"
#include "tests/equalizer/product/host_sine.h"

// One band changed as a host changes it, under a steady low sine: the
// change must move only that band and, when small, glide.
//
// BandChangeTest: a 60 Hz sine at -12 dBFS peak through ten (or six) bands
// on, band 6 a Q 8 peak (or notch) at 60 Hz; one parameter of band 1
// changed and, once settled, changed back. Every two-period window of the
// output stays within 0.5 dB of the range between the two settings' own
// steady levels, each taken from a fresh instance held at it: a band after
// the changed one whose state was restarted sounds half settled (a dip), or
// lets back the hum a notch removed. With the notch the top of the range is
// at least -60 dBFS, and a deeper null is no fault. A notch that merely
// kept its state would still let through most of the step the change
// makes in its input (0.01 to 0.1 here) while it rings in.
//
// SmallMoveTest: a band alone moved a little under a sine near it: the
// largest second difference over the move stays near the steady sine's (a
// coefficient step shows as a kink), at several sine phases and host block
// lengths.
//
// The sanitizer and Wine trees set NU_SHORT_AUTOMATION and run the lower
// rate only, with fewer set-ups and one block length.

namespace {

using namespace Vst3;
using namespace nu_host_test;

constexpr double kSinePeak = 0.2511886; // -12 dBFS
constexpr double kPi = 3.14159265358979323846;
// Changes fall on block starts of every block length played (all divide it).
constexpr int64_t kGrid = 4096;

// One band parameter as a host types it; bands count from 0.
struct Typed {
    int band;
    const char* what;
    const char* text;
};

// The typed values as host changes, a later one of the same parameter in
// place of the earlier.
Setting Typing(HostInstance& host, const HostParameterIds& ids, const std::vector<Typed>& typed) {
    Setting s;
    for (const Typed& t : typed) {
        const Change c{ids.BandId(t.band, t.what), host.ToNormalized(ids.BandId(t.band, t.what), t.text)};
        auto same = std::find_if(s.begin(), s.end(), [&](const Change& o) { return o.id == c.id; });
        if (same != s.end())
            *same = c;
        else
            s.push_back(c);
    }
    return s;
}

// A change reaches the output past the latency; the linear-phase modes
// take up to an FFT length more to take it all in, and then the bands
// ring out: a Q 8 band at 60 Hz started from rest is within 0.05 dB of its
// level after about 0.6 s (the tests check that what they read has
// settled).
int64_t Hold(HostInstance& host, double rate, double ring) {
    const int64_t settle = host.GetLatency() + kNuEqualizerFFTSize + static_cast<int64_t>(ring * rate);
    return (settle + kGrid - 1) / kGrid * kGrid;
}

// The sine's phase at the first sample: the changes meet the sine within
// an eighth of a cycle of its crest in one of them. The short trees take
// the first.
std::vector<double> Phases() {
    const std::vector<double> phases = {0.0, 0.25 * kPi, 0.5 * kPi, 0.75 * kPi};
    return Short() ? std::vector<double>{phases[0]} : phases;
}

double Db(double ratio) { return 20.0 * std::log10(ratio); }

class ThereAndBackTest : public HostEditionTest {
protected:
    // The sine through the host: `start` in the first block, the
    // parameter `id` typed to `to` after a hold and back to `from` after
    // another; the output into y_, the change samples and the end into
    // switches_.
    void PlayThereAndBack(HostInstance& host, const Sine& sine, int32_t block, double ring,
                          const Setting& start, ParamID id, const char* from, const char* to) {
        const Config& c = GetParam();
        const int64_t hold = Hold(host, c.rate, ring);
        for (int k = 0; k < 3; ++k) switches_[k] = (k + 1) * hold;
        PlaySine(host, c.mode, c.rate, sine, block, switches_[2],
                 {{0, start},
                  {switches_[0], {{id, host.ToNormalized(id, to)}}},
                  {switches_[1], {{id, host.ToNormalized(id, from)}}}},
                 y_);
    }

    std::vector<float> y_[2];
    int64_t switches_[3] = {};
};

// ---- A band change moves only that band.

constexpr double kHumFrequency = 60.0;
constexpr int kHumBand = 5; // band 6
constexpr double kRangeDb = 0.5;
constexpr double kNotchFloor = 0.001; // -60 dBFS
constexpr double kRing = 0.5;          // s

// Band 6 at 60 Hz, Q 8.
struct HumSetUp {
    const char* name;
    const char* type;
    bool notch;
};
const HumSetUp kHumSetUps[] = {
    {"Q 8 peak +12 dB at 60 Hz", "Peak", false},
    {"Q 8 notch at 60 Hz", "Notch", true},
};

// Band 1, a peak at 37.5 Hz at `gain`, its `parameter` taken from one text
// to another.
struct BandChange {
    const char* name;
    const char* gain;
    const char* parameter;
    const char* from;
    const char* to;
};
const BandChange kBandChanges[] = {
    // At 0 dB the band designs no section: the first touch brings one.
    {"Gain 0 to +0.5 dB", "0", "Gain", "0", "0.5"},
    {"Enable off to on at +3 dB", "3", "Enable", "Off", "On"},
    {"Frequency 37.5 to 250 Hz at +3 dB", "3", "Frequency", "37.5", "250"},
    {"Type Peak to Low-shelf at +3 dB", "3", "Type", "Peak", "Low-shelf"},
};

class BandChangeTest : public ThereAndBackTest {
protected:
    // Every band set in one change list: band 1 with its parameter at
    // `value`, band 6 the hum's band (off without one), the others on at
    // +1 dB.
    Setting Bands(HostInstance& host, const HumSetUp* hum, const BandChange& change, const char* value) {
        std::vector<Typed> typed = {{0, "Enable", "On"},      {0, "Type", "Peak"},
                                    {0, "Frequency", "37.5"}, {0, "Gain", change.gain},
                                    {0, change.parameter, value}};
        for (int b = 1; b < edition_.edition.bandCount; ++b)
            if (b == kHumBand && hum != nullptr) {
                const std::vector<Typed> band = {{b, "Enable", "On"}, {b, "Type", hum->type}, {b, "Frequency", "60"},
                                                 {b, "Gain", "12"},   {b, "Q", "8"}};
                typed.insert(typed.end(), band.begin(), band.end());
            } else {
                typed.push_back({b, "Enable", b == kHumBand ? "Off" : "On"});
                typed.push_back({b, "Gain", "1"});
            }
        return Typing(host, ids_, typed);
    }

    int64_t Window() const { return static_cast<int64_t>(std::lround(2.0 * GetParam().rate / kHumFrequency)); }

    // The time a held instance's steady level is read over. The frames of
    // modes 1 and 2 beat against the sine: the level swings by up to 0.3 dB
    // (a notch's null by far more) over about 1.3 s.
    double SpanSeconds() const { return GetParam().mode != 0 ? 3.0 : 0.2; }
    int64_t Span() const { return static_cast<int64_t>(SpanSeconds() * GetParam().rate) / Window() * Window(); }

    // A fresh instance held at the setting from the start, into y; the
    // start of its steady span.
    int64_t PlayHeld(const HumSetUp* hum, const BandChange& change, const char* value, std::vector<float> (&y)[2]) {
        const Config& c = GetParam();
        HostInstance host(edition_, c.rate, c.mode);
        const int64_t total = Hold(host, c.rate, kRing + SpanSeconds());
        PlaySine(host, c.mode, c.rate, {kHumFrequency, kSinePeak, 0.0}, 512, total,
                 {{0, Bands(host, hum, change, value)}}, y);
        return total - Span();
    }

    // A setting's own steady level: the least and largest of its held
    // output's envelope.
    struct Level {
        double low, high;
    };
    Level SteadyLevel(const HumSetUp& hum, const BandChange& change, const char* value) {
        const int64_t from = PlayHeld(&hum, change, value, y_);
        const std::vector<double> e = Envelope(y_, from, static_cast<int64_t>(y_[0].size()), Window());
        const Level level = {*std::min_element(e.begin(), e.end()), *std::max_element(e.begin(), e.end())};
        // Settled: the span's halves reach the same top.
        const auto half = e.begin() + static_cast<std::ptrdiff_t>(e.size() / 2);
        if (!hum.notch) {
            EXPECT_LT(std::fabs(Db(*std::max_element(e.begin(), half) / *std::max_element(half, e.end()))), 0.05)
                << value << ": the held instance has not settled";
        }
        return level;
    }
};

TEST_P(BandChangeTest, ABandChangeMovesOnlyThatBand) {
    const Config& c = GetParam();
    const double window = static_cast<double>(Window()) / c.rate; // s
    for (const HumSetUp& hum : kHumSetUps)
        for (const BandChange& change : kBandChanges) {
            const std::string name = ConfigName(c) + " | " + hum.name + " | band 1 " + change.name;
            SCOPED_TRACE(name);
            const Level levels[2] = {SteadyLevel(hum, change, change.from), SteadyLevel(hum, change, change.to)};
            const double top = std::max({levels[0].high, levels[1].high, hum.notch ? kNotchFloor : 0.0});
            const double bottom = std::min(levels[0].low, levels[1].low);
            // The worst window there and back: its peak, dB beyond the
            // range, s after the change.
            struct Worst {
                double peak = 0.0, db = -1e9, at = 0.0;
            } above[2], below[2];
            for (double phase : Phases()) {
                SCOPED_TRACE("sine phase " + std::to_string(phase));
                HostInstance host(edition_, c.rate, c.mode);
                PlayThereAndBack(host, {kHumFrequency, kSinePeak, phase}, 512, kRing,
                                 Bands(host, &hum, change, change.from), ids_.BandId(0, change.parameter), change.from,
                                 change.to);
                for (int k = 0; k < 2; ++k) {
                    SCOPED_TRACE(k == 0 ? "there" : "back");
                    const std::vector<double> e = Envelope(y_, switches_[k], switches_[k + 1], Window());
                    for (size_t i = 0; i < e.size(); ++i) {
                        const double at = window * static_cast<double>(i);
                        if (Db(e[i] / top) > above[k].db) above[k] = {e[i], Db(e[i] / top), at};
                        if (Db(bottom / e[i]) > below[k].db) below[k] = {e[i], Db(bottom / e[i]), at};
                    }
                    // The hold covers the whole change: it ends at the
                    // setting's own level.
                    const Level& own = levels[k == 0 ? 1 : 0];
                    if (!hum.notch) {
                        EXPECT_TRUE(e.back() > 0.99 * own.low && e.back() < 1.01 * own.high)
                            << "not settled by the next change: " << e.back();
                    }
                }
            }
            for (int k = 0; k < 2; ++k) {
                const char* way = k == 0 ? "there" : "back";
                EXPECT_LE(above[k].db, kRangeDb) << way << ": the output rises to " << above[k].peak << " at "
                                                 << above[k].at << " s after the change";
                // With the hum removed, a deeper null is no fault.
                if (!hum.notch) {
                    EXPECT_LE(below[k].db, kRangeDb) << way << ": the output dips to " << below[k].peak << " at "
                                                     << below[k].at << " s after the change";
                }
                std::printf("[ figure ] %s, %s | levels %.3g-%.3g and %.3g-%.3g | %.2f dB above the range (%.3g at "
                            "%.3f s after the change), %.2f dB below it (%.3g at %.3f s)",
                            name.c_str(), way, levels[0].low, levels[0].high, levels[1].low, levels[1].high,
                            above[k].db, above[k].peak, above[k].at, below[k].db, below[k].peak, below[k].at);
                if (hum.notch) std::printf(" | %.2f dB above -60 dBFS", Db(above[k].peak / kNotchFloor));
                std::printf("\n");
            }
        }
}

// The minimum-phase editions and the linear-phase modes.
std::vector<Config> Configs(bool fewer) {
    std::vector<Config> configs;
    for (double rate : {44100.0, 96000.0}) {
        if (Short() && rate != 44100.0) continue;
        for (int mode : {0, 1, 2}) configs.push_back({0, rate, mode});
        configs.push_back({2, rate, 0});
        if (!(Short() && fewer)) configs.push_back({3, rate, 0});
    }
    return configs;
}

INSTANTIATE_TEST_SUITE_P(Editions, BandChangeTest, ::testing::ValuesIn(Configs(true)), ConfigTestName);

// ---- A small move glides.

constexpr double kSecondDifferenceBound = 1.25;

// One band alone, a peak, with one parameter moved a little and back.
struct SmallMove {
    const char* name;
    int band;
    double sine; // Hz
    std::vector<Typed> set;
    const char* parameter;
    const char* from;
    const char* to;
};
const SmallMove kSmallMoves[] = {
    {"band 1 at 37.5 Hz, Gain +6.5 to +7 dB, 60 Hz sine", 0, 60.0, {{0, "Frequency", "37.5"}}, "Gain", "6.5", "7"},
    {"band 6 at 150 Hz, Gain +6 to +6.5 dB, 100 Hz sine", 5, 100.0, {{5, "Frequency", "150"}}, "Gain", "6", "6.5"},
    {"band 1 at 37.5 Hz +6 dB, Q 0.71 to 0.78, 60 Hz sine", 0, 60.0,
     {{0, "Frequency", "37.5"}, {0, "Gain", "6"}}, "Q", "0.71", "0.78"},
    {"band 1 at 50 Hz +6 dB, Q 0.71 to 0.84, 60 Hz sine", 0, 60.0, {{0, "Frequency", "50"}, {0, "Gain", "6"}}, "Q",
     "0.71", "0.84"},
    // Moves that glide already.
    {"band 1 at 37.5 Hz +12 dB, Frequency 37.5 to 39 Hz, 60 Hz sine", 0, 60.0, {{0, "Gain", "12"}}, "Frequency",
     "37.5", "39"},
    {"band 6 at 1 kHz, Gain +6 to +6.5 dB, 200 Hz sine", 5, 200.0, {{5, "Frequency", "1000"}}, "Gain", "6", "6.5"},
};

// Hosts play blocks of 16 to 4096 samples: the plug-in base takes a change
// whole in a short one and ramps it across the sub-blocks of a long one.
// The block lengths played at each rate; the short trees play the first.
struct SmallMoveRate {
    double rate;
    std::vector<int32_t> blocks;
};
const SmallMoveRate kSmallMoveRates[] = {
    {44100.0, {512, 16, 64, 4096}},
    {96000.0, {512, 64}},
    {192000.0, {512, 64}},
};

const std::vector<int32_t>& SmallMoveBlocks(double rate) {
    for (const SmallMoveRate& r : kSmallMoveRates)
        if (r.rate == rate) return r.blocks;
    ADD_FAILURE() << "no block lengths at " << rate;
    return kSmallMoveRates[0].blocks;
}

class SmallMoveTest : public ThereAndBackTest {
protected:
    // The worst ratio over the move there and back, and where it fell.
    struct Worst {
        double ratio = 0.0;
        double where = 0.0; // s after the change
    };

    void Measure(Worst& worst) {
        const double rate = GetParam().rate;
        const int64_t steady = static_cast<int64_t>(0.1 * rate);
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k == 0 ? "there" : "back");
            const int64_t at = switches_[k], end = switches_[k + 1];
            const double still =
                std::max(LargestSecondDifference(y_, at - steady, at), LargestSecondDifference(y_, end - steady, end));
            int64_t where = 0;
            const double ratio = LargestSecondDifference(y_, at - steady, end, &where) / still;
            EXPECT_LE(ratio, kSecondDifferenceBound) << static_cast<double>(where - at) / rate << " s after the change";
            if (ratio > worst.ratio) worst = {ratio, static_cast<double>(where - at) / rate};
        }
    }
};

TEST_P(SmallMoveTest, ASmallMoveGlides) {
    const Config& c = GetParam();
    const std::vector<int32_t>& lengths = SmallMoveBlocks(c.rate);
    const std::vector<int32_t> blocks = Short() ? std::vector<int32_t>{lengths[0]} : lengths;
    for (const SmallMove& move : kSmallMoves)
        for (int32_t block : blocks) {
            const std::string name =
                ConfigName(c) + " | " + move.name + " | " + std::to_string(block) + "-sample blocks";
            SCOPED_TRACE(name);
            Worst worst;
            for (double phase : Phases()) {
                SCOPED_TRACE("sine phase " + std::to_string(phase));
                HostInstance host(edition_, c.rate, c.mode);
                std::vector<Typed> typed;
                for (int b = 0; b < edition_.edition.bandCount; ++b)
                    typed.push_back({b, "Enable", b == move.band ? "On" : "Off"});
                typed.push_back({move.band, "Type", "Peak"});
                typed.insert(typed.end(), move.set.begin(), move.set.end());
                typed.push_back({move.band, move.parameter, move.from});
                PlayThereAndBack(host, {move.sine, kSinePeak, phase}, block, 0.5, Typing(host, ids_, typed),
                                 ids_.BandId(move.band, move.parameter), move.from, move.to);
                Measure(worst);
            }
            std::printf("[ figure ] %s | second difference up to %.3f x the steady sine (%.3f s after the change)\n",
                        name.c_str(), worst.ratio, worst.where);
        }
}

// Besides, 192 kHz in the modes whose band sections glide: a glide counted
// in samples would take a quarter of its time at 48 kHz there.
const Config kHighRateSmallMoveConfigs[] = {
    {0, 192000.0, 0},
    {0, 192000.0, 1},
    {2, 192000.0, 0},
};

std::vector<Config> SmallMoveConfigs() {
    std::vector<Config> configs = Configs(false);
    if (!Short())
        configs.insert(configs.end(), std::begin(kHighRateSmallMoveConfigs), std::end(kHighRateSmallMoveConfigs));
    return configs;
}

INSTANTIATE_TEST_SUITE_P(Editions, SmallMoveTest, ::testing::ValuesIn(SmallMoveConfigs()), ConfigTestName);

}  // namespace
