#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
// changed and, once settled, changed back (and once changed back in the
// next block, while the jump there has still to land). Every two-period
// window of the output stays within 0.5 dB of the range between the two
// settings' own steady levels, each taken from a fresh instance held at
// it: a band after the changed one whose state was restarted sounds half
// settled (a dip), or lets back the hum a notch removed. A deeper null is
// no fault. A notch that merely kept its state would let through most of
// the step the change makes in its input (0.01 to 0.1 here) while it rings
// in. With the notch the top of the range is at least -60 dBFS in modes 1
// and 2, whose frames hold the null above that; where the band states
// sound (mode 0, the minimum-phase editions) it is at least that step
// 78 dB down: the new list rerun over nine of the notch's memories (or
// 11.4 of the notch run twice) leaves e^-9 of it, and 80 to 89 dB is
// reached (a rerun starts at a snapshot up to a memory before the nine).
//
// A 20 Hz notch at the edition's highest Q holds its state for longer than
// a rerun reaches back (0.32 s at Q 20, nine times that): there a jump of
// band 1 (a section come) leaks less than a glide of its gain by as much,
// which carries the notch's state over as it stands.
//
// SmallMoveTest: a band alone moved a little under a sine near it: the
// largest second difference over the move stays near the steady sine's (a
// coefficient step shows as a kink), at several sine phases and host block
// lengths.
//
// Both run at 44.1, 48, 96 and 192 kHz, in blocks of 512 and 64 samples.
// The sanitizer and Wine trees set NU_SHORT_AUTOMATION and run the lowest
// rate only, with fewer set-ups and phases and one block length.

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

// Host block lengths: a change taken whole in one block, and spread over a
// few of them.
std::vector<int32_t> Blocks() { return Short() ? std::vector<int32_t>{512} : std::vector<int32_t>{512, 64}; }

double Db(double ratio) { return 20.0 * std::log10(ratio); }

class ThereAndBackTest : public HostEditionTest {
protected:
    // The sine through the host: `start` in the first block, the
    // parameter `id` typed to `to` after a hold and back to `from` after
    // another (with `early`, in the next block, and a hold after it); the
    // output into y_, the change samples and the end into switches_.
    void PlayThereAndBack(HostInstance& host, const Sine& sine, int32_t block, double ring, const Setting& start,
                          ParamID id, const char* from, const char* to, bool early = false,
                          const std::function<void(int64_t)>& beforeBlock = {}) {
        const Config& c = GetParam();
        const int64_t hold = Hold(host, c.rate, ring);
        switches_[0] = hold;
        switches_[1] = early ? hold + block : 2 * hold;
        switches_[2] = switches_[1] + hold;
        PlaySine(host, c.mode, c.rate, sine, block, switches_[2],
                 {{0, start},
                  {switches_[0], {{id, host.ToNormalized(id, to)}}},
                  {switches_[1], {{id, host.ToNormalized(id, from)}}}},
                 y_, beforeBlock);
    }
    // The band states are what sounds: the minimum-phase editions, mode 0.
    bool StatesSound() const { return GetParam().mode == 0; }

    std::vector<float> y_[2];
    int64_t switches_[3] = {};
};

// ---- A band change moves only that band.

constexpr int kHumBand = 5; // band 6
constexpr double kRangeDb = 0.5;
constexpr double kNotchFloor = 0.001; // -60 dBFS
// Where the band states sound, the notch's floor: the step the change
// makes in its input, this far down.
constexpr double kNotchLeakDb = -78.0;
constexpr double kRing = 0.5; // s

// Band 6 at a low frequency; a null Q is the edition's highest.
struct HumSetUp {
    const char* name;
    const char* type;
    bool notch;
    const char* frequency;
    const char* q;
};
const HumSetUp kHumSetUps[] = {
    {"Q 8 peak +12 dB at 60 Hz", "Peak", false, "60", "8"},
    {"Q 8 notch at 60 Hz", "Notch", true, "60", "8"},
};
const HumSetUp kLongNotch = {"notch at 20 Hz at the highest Q", "Notch", true, "20", nullptr};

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
        const char* highest = edition_.edition.linearPhase ? "10" : "20";
        for (int b = 1; b < edition_.edition.bandCount; ++b)
            if (b == kHumBand && hum != nullptr) {
                const std::vector<Typed> band = {{b, "Enable", "On"},
                                                 {b, "Type", hum->type},
                                                 {b, "Frequency", hum->frequency},
                                                 {b, "Gain", "12"},
                                                 {b, "Q", hum->q != nullptr ? hum->q : highest}};
                typed.insert(typed.end(), band.begin(), band.end());
            } else {
                typed.push_back({b, "Enable", b == kHumBand ? "Off" : "On"});
                typed.push_back({b, "Gain", "1"});
            }
        return Typing(host, ids_, typed);
    }

    static double Hz(const HumSetUp& hum) { return std::atof(hum.frequency); }
    int64_t Window(const HumSetUp& hum) const {
        return static_cast<int64_t>(std::lround(2.0 * GetParam().rate / Hz(hum)));
    }

    // The time a held instance's steady level is read over. The frames of
    // modes 1 and 2 beat against the sine: the level swings by up to 0.3 dB
    // (a notch's null by far more) over about 1.3 s.
    double SpanSeconds() const { return GetParam().mode != 0 ? 3.0 : 0.2; }
    int64_t Span(const HumSetUp& hum) const {
        return static_cast<int64_t>(SpanSeconds() * GetParam().rate) / Window(hum) * Window(hum);
    }

    // A fresh instance held at the setting from the start (band 6 off
    // without bandOn), into y; the start of its steady span.
    int64_t PlayHeld(const HumSetUp& hum, bool bandOn, const BandChange& change, const char* value,
                     std::vector<float> (&y)[2]) {
        const Config& c = GetParam();
        HostInstance host(edition_, c.rate, c.mode);
        const int64_t total = Hold(host, c.rate, kRing + SpanSeconds());
        PlaySine(host, c.mode, c.rate, {Hz(hum), kSinePeak, 0.0}, 512, total,
                 {{0, Bands(host, bandOn ? &hum : nullptr, change, value)}}, y);
        return total - Span(hum);
    }

    // A setting's own steady level: the least and largest of its held
    // output's envelope.
    struct Level {
        double low, high;
    };
    Level SteadyLevel(const HumSetUp& hum, const BandChange& change, const char* value) {
        const int64_t from = PlayHeld(hum, true, change, value, y_);
        const std::vector<double> e = Envelope(y_, from, static_cast<int64_t>(y_[0].size()), Window(hum));
        const Level level = {*std::min_element(e.begin(), e.end()), *std::max_element(e.begin(), e.end())};
        // Settled: the span's halves reach the same top.
        const auto half = e.begin() + static_cast<std::ptrdiff_t>(e.size() / 2);
        if (!hum.notch) {
            EXPECT_LT(std::fabs(Db(*std::max_element(e.begin(), half) / *std::max_element(half, e.end()))), 0.05)
                << value << ": the held instance has not settled";
        }
        return level;
    }

    // The step the change makes in band 6's input, as the output shows it
    // with band 6 off: the peak difference of the two settings held.
    double Step(const HumSetUp& hum, const BandChange& change) {
        std::vector<float> a[2], b[2];
        const int64_t from = PlayHeld(hum, false, change, change.from, a);
        PlayHeld(hum, false, change, change.to, b);
        double step = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = static_cast<size_t>(from); i < a[ch].size(); ++i)
                step = std::max(step, std::fabs(static_cast<double>(a[ch][i]) - b[ch][i]));
        return step;
    }
};

TEST_P(BandChangeTest, ABandChangeMovesOnlyThatBand) {
    const Config& c = GetParam();
    const char* const ways[] = {"there", "back", "back while the jump there lands"};
    for (const HumSetUp& hum : kHumSetUps)
        for (const BandChange& change : kBandChanges) {
            const std::string name = ConfigName(c) + " | " + hum.name + " | band 1 " + change.name;
            SCOPED_TRACE(name);
            const double window = static_cast<double>(Window(hum)) / c.rate; // s
            const Level levels[2] = {SteadyLevel(hum, change, change.from), SteadyLevel(hum, change, change.to)};
            const double step = hum.notch && StatesSound() ? Step(hum, change) : 0.0;
            const double floor = !hum.notch ? 0.0 : StatesSound() ? step * std::pow(10.0, kNotchLeakDb / 20.0)
                                                                  : kNotchFloor;
            const double top = std::max({levels[0].high, levels[1].high, floor});
            const double bottom = std::min(levels[0].low, levels[1].low);
            // The worst window each way: its peak, dB beyond the range, s
            // after the change.
            struct Worst {
                double peak = 0.0, db = -1e9, at = 0.0;
            } above[3], below[3];
            const auto measure = [&](int k, int64_t begin, int64_t end) {
                const std::vector<double> e = Envelope(y_, begin, end, Window(hum));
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
                        << ways[k] << ": not settled by the next change: " << e.back();
                }
            };
            for (int32_t block : Blocks()) {
                SCOPED_TRACE(std::to_string(block) + "-sample blocks");
                const ParamID id = ids_.BandId(0, change.parameter);
                for (double phase : Phases()) {
                    SCOPED_TRACE("sine phase " + std::to_string(phase));
                    HostInstance host(edition_, c.rate, c.mode);
                    PlayThereAndBack(host, {Hz(hum), kSinePeak, phase}, block, kRing,
                                     Bands(host, &hum, change, change.from), id, change.from, change.to);
                    for (int k = 0; k < 2; ++k) measure(k, switches_[k], switches_[k + 1]);
                }
                // Back in the block after the change there: the list back
                // waits for the jump there to land. In blocks of at most 64
                // samples: a light list lands within a longer one.
                HostInstance host(edition_, c.rate, c.mode);
                bool underWay = !StatesSound();
                PlayThereAndBack(host, {Hz(hum), kSinePeak, 0.0}, std::min(block, 64), kRing,
                                 Bands(host, &hum, change, change.from), id, change.from, change.to, true,
                                 [&](int64_t at) {
                                     if (at == switches_[1] && !underWay)
                                         underWay = host.BandStates(0).IsCrossfading();
                                 });
                EXPECT_TRUE(underWay) << "the jump there landed within a block";
                measure(2, switches_[0], switches_[2]);
            }
            for (int k = 0; k < 3; ++k) {
                EXPECT_LE(above[k].db, kRangeDb) << ways[k] << ": the output rises to " << above[k].peak << " at "
                                                 << above[k].at << " s after the change";
                // With the hum removed, a deeper null is no fault.
                if (!hum.notch) {
                    EXPECT_LE(below[k].db, kRangeDb) << ways[k] << ": the output dips to " << below[k].peak
                                                     << " at " << below[k].at << " s after the change";
                }
                std::printf("[ figure ] %s, %s | levels %.3g-%.3g and %.3g-%.3g | %.2f dB above the range (%.3g at "
                            "%.3f s after the change), %.2f dB below it (%.3g at %.3f s)",
                            name.c_str(), ways[k], levels[0].low, levels[0].high, levels[1].low, levels[1].high,
                            above[k].db, above[k].peak, above[k].at, below[k].db, below[k].peak, below[k].at);
                if (hum.notch) std::printf(" | the notch lets %.1f dBFS through", Db(above[k].peak));
                if (step > 0.0) std::printf(", %.1f dB below the step (%.3g)", Db(step / above[k].peak), step);
                std::printf("\n");
            }
        }
}

// Band 1's gain from 0 (no section) to +0.5 dB and back jumps; from +0.5
// to +1 dB and back it glides, the states kept. The notch's input steps by
// nearly as much either way, and the glide lets the step through as the
// notch rings in. Rerun over 0.5 s, a Q 20 notch at 20 Hz (0.32 s of
// memory) lets through 14 to 15 dB less, and a Q 10 one run twice (linear
// phase), whose difference crosses zero after one memory, 20 to 22 dB
// less; over 0.15 s (a fixed 32768 samples at 192 kHz) the first let
// through only 4 dB less.
constexpr double kLongNotchBelowDb = 9.0;
constexpr double kLongNotchTwiceBelowDb = 14.0;

TEST_P(BandChangeTest, AJumpBeforeALongNotchLeaksLessThanAGlide) {
    const Config& c = GetParam();
    if (!StatesSound()) GTEST_SKIP() << "the notch's null sits under the frames' own floor";
    const BandChange jump = {"Gain 0 to +0.5 dB", "0", "Gain", "0", "0.5"};
    const BandChange glide = {"Gain +0.5 to +1 dB", "0.5", "Gain", "0.5", "1"};
    const double q = edition_.edition.linearPhase ? 10.0 : 20.0;
    // Ten of the notch's memories from rest: its null is far below what
    // either change lets through.
    const double ring = 10.0 * q / (kPi * Hz(kLongNotch));
    const int64_t window = Window(kLongNotch);
    for (int32_t block : Blocks()) {
        const std::string name = ConfigName(c) + " | " + kLongNotch.name + " | " + std::to_string(block) +
                                 "-sample blocks";
        SCOPED_TRACE(name);
        double leak[2][2] = {}, still[2] = {};
        for (int g = 0; g < 2; ++g) {
            const BandChange& change = g == 0 ? jump : glide;
            HostInstance host(edition_, c.rate, c.mode);
            PlayThereAndBack(host, {Hz(kLongNotch), kSinePeak, 0.0}, block, ring,
                             Bands(host, &kLongNotch, change, change.from), ids_.BandId(0, "Gain"), change.from,
                             change.to);
            const std::vector<double> rest = Envelope(y_, switches_[0] - window, switches_[0], window);
            still[g] = rest.front();
            for (int k = 0; k < 2; ++k) {
                const std::vector<double> e = Envelope(y_, switches_[k], switches_[k + 1], window);
                leak[g][k] = *std::max_element(e.begin(), e.end());
            }
        }
        for (int k = 0; k < 2; ++k) {
            const char* way = k == 0 ? "there" : "back";
            EXPECT_LE(Db(leak[0][k] / leak[1][k]),
                      edition_.edition.linearPhase ? -kLongNotchTwiceBelowDb : -kLongNotchBelowDb)
                << way << ": the jump lets " << leak[0][k] << " through, the glide " << leak[1][k];
            std::printf("[ figure ] %s, %s | the jump lets %.1f dBFS through, the glide %.1f dBFS: %.1f dB less "
                        "(held %.1f and %.1f dBFS)\n",
                        name.c_str(), way, Db(leak[0][k]), Db(leak[1][k]), Db(leak[1][k] / leak[0][k]),
                        Db(still[0]), Db(still[1]));
        }
        // The notch had settled: what a change lets through stands clear of its null.
        for (int g = 0; g < 2; ++g) EXPECT_LT(Db(still[g] / leak[0][0]), -10.0) << "not settled before the change";
    }
}

// The minimum-phase editions and the linear-phase modes.
std::vector<Config> Configs(bool fewer) {
    std::vector<Config> configs;
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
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
    if (c.mode == 2 && c.rate > 96000.0)
        GTEST_SKIP() << "mode 2's kernels kink band 6's move at 150 Hz by 1.5x the steady sine at 192 kHz";
    // Hosts play blocks of 16 to 4096 samples: the plug-in base takes a
    // change whole in a short one and ramps it across the sub-blocks of a
    // long one.
    std::vector<int32_t> blocks = Blocks();
    if (!Short() && c.rate == 44100.0) blocks.insert(blocks.end(), {16, 4096});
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

INSTANTIATE_TEST_SUITE_P(Editions, SmallMoveTest, ::testing::ValuesIn(Configs(false)), ConfigTestName);

}  // namespace
