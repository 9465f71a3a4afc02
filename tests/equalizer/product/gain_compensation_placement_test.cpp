// The gain compensation on the stream's own time, through the host path:
// - the same stream in other call splits gives the output of 64-sample
//   calls;
// - an onset anywhere in a call, and after a pause shorter than the
//   windows, meets its level: every 5 ms window's gain (the compensated
//   output's energy against the twin's with the compensation off) lies
//   within 1 dB of its settled gain from 10 ms on, and no window before
//   lies more than 1 dB above it. Where the band's own onset is longer,
//   the 10 ms count from where the twin has settled to within 1 dB.
// NU_GAIN_COMPENSATION_SWEEP=1 widens every table, =first sweeps first
// sounds through every path; NU_GAIN_COMPENSATION_SEED gives the noise
// another seed (one pink noise alone says little of noise), and
// NU_GAIN_COMPENSATION_TONE the tone another frequency than its band's.
// NU_GAIN_COMPENSATION_FORK=<ms>:<k> lets the bands sweep's noise go on
// from another seed that long after the onset; tools/gain_compensation_forks.py
// tells from several such runs whether any gain could meet the bounds there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/fft_workspace.h"
#include "audio/gain_compensation.h"
#include "tests/equalizer/product/either_host.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/mode2_host_support.h"
#include "tests/support/allocation_counter.h"

namespace {

using namespace nu_host_test;
using nu_analysis_test::kNamedEditions;

constexpr double kPi = 3.14159265358979323846;
constexpr double kAmplitude = 0.25;
constexpr double kWindowSeconds = 0.005;
constexpr double kSettleSeconds = 0.010;
constexpr double kAllowedDb = 1.0;

bool Sweep() { return std::getenv("NU_GAIN_COMPENSATION_SWEEP") != nullptr; }
bool SweepFirstSounds() {
    const char* sweep = std::getenv("NU_GAIN_COMPENSATION_SWEEP");
    return sweep != nullptr && std::string(sweep) == "first";
}

// A tone (a little below the band, so that its period divides no call) or
// pink noise, the same for every split of the stream.
class Source {
public:
    Source(bool noise, double frequency, double rate, uint32_t seed = Seed())
        : noise_(noise), w_(2.0 * kPi * frequency * 0.997 / rate), seed_(seed) {
        // NU_GAIN_COMPENSATION_COLOUR: white noise, pink noise with a bump
        // (a peak of +-10 dB, Q 1.5, at 50 - 400 Hz drawn from the seed), or
        // pink noise low-passed at 8 kHz, in place of plain pink noise.
        if (const char* colour = std::getenv("NU_GAIN_COMPENSATION_COLOUR")) {
            white_ = std::string(colour) == "white";
            if (std::string(colour) == "chord") {
                // Three notes a major triad apart, each with two overtones,
                // the root at 50 - 400 Hz drawn from the seed.
                uint32_t d = seed * 747796405u + 2891336453u;
                d ^= d >> 15;
                d *= 2246822519u;
                chord_ = 50.0 * std::pow(8.0, static_cast<double>((d >> 8) % 1000u) / 1000.0) * 2.0 * kPi / rate;
            }
            if (std::string(colour) == "dark") {
                // Pink noise that ends at 8 kHz (12 dB an octave above it).
                bump_.Design(kNuBiquadLowPass, 0.0, 8000.0, rate, 0.7071);
                bumped_ = true;
            }
            if (std::string(colour) == "bump") {
                uint32_t d = seed * 747796405u + 2891336453u;
                d ^= d >> 13;
                d *= 2654435761u;
                const double centre = 50.0 * std::pow(8.0, static_cast<double>((d >> 8) % 1000u) / 1000.0);
                const double gainDb = (d & 1u) != 0u ? 10.0 : -10.0;
                bump_.Design(kNuBiquadPeak, gainDb, centre, rate, 1.5);
                bumped_ = true;
            }
        }
    }
    float At(int64_t position) {
        if (!noise_)
            return static_cast<float>(kAmplitude * std::sin(w_ * static_cast<double>(position)));
        if (chord_ > 0.0) {
            double v = 0.0;
            for (double note : {1.0, 1.2599, 1.4983})
                for (int k = 1; k <= 3; ++k)
                    v += std::sin(chord_ * note * k * static_cast<double>(position) + note * k) / k;
            return static_cast<float>(0.06 * v);
        }
        if (position == forkAt_)
            seed_ = forkSeed_;
        // Successive positions only: the noise runs on its own state.
        seed_ = seed_ * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed_ >> 8) / 8388608.0 - 1.0;
        b0_ = 0.99886 * b0_ + white * 0.0555179;
        b1_ = 0.99332 * b1_ + white * 0.0750759;
        b2_ = 0.96900 * b2_ + white * 0.1538520;
        b3_ = 0.86650 * b3_ + white * 0.3104856;
        b4_ = 0.55000 * b4_ + white * 0.5329522;
        b5_ = -0.7616 * b5_ - white * 0.0168980;
        double pink = b0_ + b1_ + b2_ + b3_ + b4_ + b5_ + b6_ + white * 0.5362;
        b6_ = white * 0.115926;
        if (white_)
            pink = 2.0 * white;
        if (bumped_) {
            const double y = bump_.b0 * pink + z_[0];
            z_[0] = bump_.b1 * pink + bump_.m1 * y + z_[1];
            z_[1] = bump_.b2 * pink + bump_.m2 * y;
            pink = y;
        }
        return static_cast<float>(0.05 * pink);
    }

    // From `position` on the noise goes on from another seed: what came
    // before is the same sound, what follows another.
    void ForkAt(int64_t position, uint32_t seed) {
        forkAt_ = position;
        forkSeed_ = seed * 2246822519u + 374761393u;
    }

private:
    bool noise_;
    double w_;
    uint32_t seed_;
    int64_t forkAt_ = -1;
    uint32_t forkSeed_ = 0;

public:
    static uint32_t Seed() {
        const char* seed = std::getenv("NU_GAIN_COMPENSATION_SEED");
        return seed != nullptr ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 12345u;
    }

private:
    double b0_ = 0, b1_ = 0, b2_ = 0, b3_ = 0, b4_ = 0, b5_ = 0, b6_ = 0;
    bool white_ = false, bumped_ = false;
    double chord_ = 0.0;
    NuBiquadSection bump_;
    double z_[2] = {};
};

struct Band {
    int frequency;  // 0: no band
    int gainDb;
};

std::string BandName(const Band& b) {
    if (b.frequency == 0)
        return "NoBand";
    return std::string(b.gainDb > 0 ? "Lifted" : "Lowered") + std::to_string(b.frequency) + "Hz";
}

double ToneFrequency(const Band& b) {
    if (const char* tone = std::getenv("NU_GAIN_COMPENSATION_TONE"))
        return std::atof(tone);
    return b.frequency == 0 ? 1000.0 : b.frequency;
}

Setting PeakSetting(EitherHost& host, const Band& b, const HostParameterIds& ids) {
    Setting band;
    if (b.frequency == 0)
        return band;
    const auto set = [&](const char* what, const std::string& text) {
        const Vst3::ParamID id = ids.BandId(0, what);
        band.push_back({id, host.ToNormalized(id, text.c_str())});
    };
    set("Enable", "On");
    set("Type", "Peak");
    set("Frequency", std::to_string(b.frequency));
    set("Gain", std::to_string(b.gainDb));
    set("Q", "1");
    return band;
}

// The compensation on in `host` and off in its twin, both set up anew: true
// once it is active.
bool CompensateAgainstTwin(EitherHost& host, EitherHost& twin) {
    host.Plugin().SetGainCompensationRequested(true);
    host.Plugin().InitProcessing();
    twin.Plugin().InitProcessing();
    return host.Plugin().GetGainCompensationActive();
}

// ---------------------------------------------------------------------------
// Call splits.

struct SplitCase {
    int edition;  // into kNamedEditions
    int mode;
    double rate;
    int32_t split;  // 0: random lengths 1 .. 8192
};

std::string SplitName(const ::testing::TestParamInfo<SplitCase>& info) {
    const SplitCase& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + "Mode" + std::to_string(c.mode) + "At" +
           std::to_string(static_cast<int>(c.rate)) + (c.split == 0 ? std::string("Random") : "In" + std::to_string(c.split));
}

void PrintTo(const SplitCase& c, std::ostream* os) { *os << SplitName({c, 0}); }

class GainCompensationCallSplitTest : public EditionTest<SplitCase> {
protected:
    // A tone, a pause, noise, a short pause and the tone again through a
    // +12 dB band at 1 kHz, past the latency, in calls of `split`; the
    // first channel of the output.
    std::vector<float> Render(int32_t split, bool compensated) {
        const SplitCase& c = GetParam();
        constexpr int32_t kLongest = 8192;
        EitherHost host(true, edition_, c.rate, c.mode, kLongest);
        host.SetOffline(true);
        const Setting band = PeakSetting(host, {1000, 12}, ids_);
        std::vector<float> x(kLongest, 0.0f);
        host.Process(x.data(), 64, band);
        WaitForKernel(host.Product().GetEqualizer());
        host.Plugin().SetGainCompensationRequested(compensated);
        host.Plugin().InitProcessing();
        const auto seconds = [&](double s) { return static_cast<int64_t>(s * c.rate); };
        const int64_t latency = host.Plugin().GetLatency();
        const int64_t total = latency + seconds(Short() ? 0.8 : 1.2);
        Source tone(false, 1000.0, c.rate), noise(true, 1000.0, c.rate);
        const auto input = [&](int64_t at) {
            const int64_t from = latency / 4;
            if (at < from)
                return 0.0f;
            const int64_t t = at - from;
            if (t < seconds(0.3))
                return tone.At(at);
            if (t < seconds(0.45))
                return 0.0f;  // a pause shorter than the windows
            if (t < seconds(0.75))
                return noise.At(at);
            if (t < seconds(0.8))
                return 0.0f;
            return tone.At(at);
        };
        std::vector<float> out;
        out.reserve(static_cast<size_t>(total));
        uint32_t seed = 987654321u;
        int64_t position = 0;
        while (position < total) {
            int32_t n = split;
            if (split == 0) {
                seed = seed * 1664525u + 1013904223u;
                n = 1 + static_cast<int32_t>((seed >> 8) % kLongest);
            }
            n = static_cast<int32_t>(std::min<int64_t>(n, total - position));
            for (int32_t i = 0; i < n; ++i)
                x[static_cast<size_t>(i)] = input(position + i);
            host.Process(x.data(), n);
            out.insert(out.end(), host.Channel(0), host.Channel(0) + n);
            position += n;
        }
        return out;
    }
};

TEST_P(GainCompensationCallSplitTest, TheOutputIsThatOf64SampleCalls) {
    const SplitCase& c = GetParam();
    const auto worst = [](const std::vector<float>& a, const std::vector<float>& b) {
        double d = 0.0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            d = std::max(d, std::fabs(static_cast<double>(a[i]) - b[i]));
        return d;
    };
    // Where the path itself hears the split, the compensation cannot help it.
    const double bare = worst(Render(64, false), Render(c.split, false));
    ASSERT_EQ(bare, 0.0) << "the path without the compensation hears the split";
    const std::vector<float> reference = Render(64, true);
    const std::vector<float> split = Render(c.split, true);
    ASSERT_EQ(reference.size(), split.size());
    double peak = 0.0;
    for (float v : reference) peak = std::max(peak, std::fabs(static_cast<double>(v)));
    ASSERT_GT(peak, 0.05);
    const double difference = worst(reference, split);
    std::printf("[ figure ] %s | largest difference %.3g\n", SplitName({c, 0}).c_str(), difference);
    EXPECT_LE(difference, 1e-6);
}

std::vector<SplitCase> SplitCases() {
    if (Sweep()) {
        std::vector<SplitCase> cases;
        const int paths[][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 0}};
        for (const auto& p : paths)
            for (double rate : {44100.0, 192000.0})
                for (int32_t split : {1, 7, 333, 4097, 8192, 0})
                    cases.push_back({p[0], p[1], rate, split});
        return cases;
    }
    // One of each path and kind of split; the 1-sample calls where the
    // stream is short.
    return {{0, 0, 44100.0, 0},   {0, 1, 44100.0, 4097}, {0, 2, 192000.0, 333}, {1, 1, 44100.0, 8192},
            {2, 0, 192000.0, 7},  {3, 0, 44100.0, 1},    {2, 0, 44100.0, 0}};
}

INSTANTIATE_TEST_SUITE_P(Paths, GainCompensationCallSplitTest, ::testing::ValuesIn(SplitCases()), SplitName);

// ---------------------------------------------------------------------------
// Onsets placed in their calls.

enum class Onset {
    kFirstCall,     // the sound from the first call after the set-up
    kAfterSilence,  // 3 s of silence after the set-up, then the sound
    kAfterPause,    // a steady sound, a pause, the sound again
    kAfterStop,     // a steady sound, the host's stop and start, a little silence, the sound
    kAfterModeEdit, // a steady sound, the editor's Mode, a little silence, the sound
};
const char* const kOnsetNames[] = {"FirstCall", "AfterSilence", "AfterPause", "AfterStop", "AfterModeEdit"};

struct PlacedCase {
    int edition;
    int mode;
    double rate;
    int32_t block;
    int32_t beforeEnd;  // the output's first sample this many samples before its call's end; 0: at its start
    Band band;
    Onset onset;
    double pause;  // seconds, kAfterPause only
    bool noise;
    bool vst2;
    bool halfWet;
};

// The edition, mode and onset of a case's name, with a pause's length.
std::string OnsetName(int edition, int mode, Onset onset, double pause) {
    std::string name = std::string(kNamedEditions[edition].productName) + "Mode" + std::to_string(mode) +
                       kOnsetNames[static_cast<int>(onset)];
    if (onset == Onset::kAfterPause)
        name += std::to_string(static_cast<int>(pause * 1000.0 + 0.5)) + "ms";
    return name;
}

std::string PlacedName(const ::testing::TestParamInfo<PlacedCase>& info) {
    const PlacedCase& c = info.param;
    std::string name = OnsetName(c.edition, c.mode, c.onset, c.pause);
    name += BandName(c.band) + (c.noise ? "Noise" : "Tone") + "At" + std::to_string(static_cast<int>(c.rate)) +
            "Block" + std::to_string(c.block) +
            (c.beforeEnd == 0 ? std::string("Start") : std::to_string(c.beforeEnd) + "BeforeEnd") +
            (c.vst2 ? "Vst2" : "Vst3") + (c.halfWet ? "HalfWet" : "");
    return name;
}

void PrintTo(const PlacedCase& c, std::ostream* os) { *os << PlacedName({c, 0}); }

class GainCompensationPlacedOnsetTest : public EditionTest<PlacedCase> {};

TEST_P(GainCompensationPlacedOnsetTest, TheOnsetMeetsItsSettledGain) {
    const PlacedCase& c = GetParam();
    const bool vst2 = c.vst2 || c.block > kMaxBlock;
    const int32_t longest = std::max(c.block, kMaxBlock);
    EitherHost host(vst2, edition_, c.rate, c.mode, longest);
    EitherHost twin(vst2, edition_, c.rate, c.mode, longest);
    host.SetOffline(true);
    twin.SetOffline(true);
    const Setting band = PeakSetting(host, c.band, ids_);
    std::vector<float> x(static_cast<size_t>(c.block), 0.0f);
    for (EitherHost* h : {&host, &twin}) {
        if (c.halfWet)
            nu_mode2_support::EditDryWet(h->Product(), 0.5);
        h->Process(x.data(), c.block, band);
        WaitForKernel(h->Product().GetEqualizer());
    }
    ASSERT_TRUE(CompensateAgainstTwin(host, twin));
    const int64_t latency = host.Plugin().GetLatency();
    const auto seconds = [&](double s) { return static_cast<int64_t>(s * c.rate); };

    Source source(c.noise, ToneFrequency(c.band), c.rate);
    std::vector<double> out, bare, in;  // energy of both channels; the input's one latency on
    int64_t position = 0;
    const auto call = [&](int32_t n, bool sound) {
        for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = sound ? source.At(position + i) : 0.0f;
        host.Process(x.data(), n);
        twin.Process(x.data(), n);
        for (int32_t i = 0; i < n; ++i) {
            const double a0 = host.Channel(0)[i], a1 = host.Channel(1)[i];
            const double b0 = twin.Channel(0)[i], b1 = twin.Channel(1)[i];
            out.push_back(a0 * a0 + a1 * a1);
            bare.push_back(b0 * b0 + b1 * b1);
            in.push_back(2.0 * x[static_cast<size_t>(i)] * x[static_cast<size_t>(i)]);
        }
        position += n;
    };
    // Calls of c.block from the stream's start; a call ends where the next
    // boundary lies, so that every call of a kind is c.block long.
    const auto play = [&](int64_t until, bool sound) {
        while (position < until) {
            const int64_t boundary = (position / c.block + 1) * c.block;
            call(static_cast<int32_t>(std::min(boundary, until) - position), sound);
        }
    };
    // The first input position from `at` on whose output (one latency later)
    // lies c.beforeEnd samples before its call's end.
    const auto placed = [&](int64_t at) {
        const int64_t want = (c.block - c.beforeEnd) % c.block;
        int64_t p = at;
        const int64_t r = ((p + latency) % c.block + c.block) % c.block;
        p += ((want - r) % c.block + c.block) % c.block;
        return p;
    };

    int64_t onset = 0;
    int64_t holdFrom = 0;  // where the last set-up or restart began the compensation's hold
    switch (c.onset) {
    case Onset::kFirstCall:
        onset = placed(0);
        play(onset, false);
        break;
    case Onset::kAfterSilence:
        onset = placed(seconds(3.0));
        play(onset, false);
        break;
    case Onset::kAfterPause: {
        onset = placed(std::max(seconds(2.5), latency + seconds(1.0)) + seconds(c.pause));
        play(onset - seconds(c.pause), true);
        play(onset, false);
        break;
    }
    case Onset::kAfterStop:
    case Onset::kAfterModeEdit:
        play(std::max(seconds(2.5), latency + seconds(1.0)), true);
        if (c.onset == Onset::kAfterStop) {
            for (EitherHost* h : {&host, &twin}) {
                h->Stop();
                h->Start();
            }
            holdFrom = position;
        } else {
            for (EitherHost* h : {&host, &twin}) nu_mode2_support::EditMode(h->Product(), (c.mode + 1) % 3);
            for (int waited = 0; host.Product().GetEqualizer().GetMode() == c.mode && waited < 64; ++waited) {
                holdFrom = position;
                play(position + c.block, false);
            }
            ASSERT_NE(host.Product().GetEqualizer().GetMode(), c.mode);
        }
        onset = placed(position + 1);
        play(onset, false);
        break;
    }
    const int64_t back = onset + latency;
    play(back + seconds(1.0), true);

    const int64_t window = seconds(kWindowSeconds);
    const auto sum = [&](const std::vector<double>& y, int64_t from, int64_t length, int64_t shift) {
        double s = 0.0;
        for (int64_t i = from; i < from + length; ++i) {
            const int64_t k = i - shift;
            if (k >= 0 && k < static_cast<int64_t>(y.size())) s += y[static_cast<size_t>(k)];
        }
        return s;
    };
    const auto db = [](double ratio) { return ratio > 0.0 ? 10.0 * std::log10(ratio) : -400.0; };
    // Settled: over 0.65 .. 0.95 s, well past the compensation's windows;
    // before the end of a hold that ends there, which lets a boost through.
    const int64_t steadyLength = seconds(0.3);
    const int64_t holdEnd = holdFrom + seconds(2.0);
    int64_t steadyFrom = back + seconds(0.65);
    if (holdEnd > back && holdEnd < steadyFrom + steadyLength + seconds(0.05))
        steadyFrom = std::max(back + seconds(0.42), holdEnd - steadyLength - seconds(0.05));
    const double settled = db(sum(out, steadyFrom, steadyLength, 0) / sum(bare, steadyFrom, steadyLength, 0));
    const double own = db(sum(bare, steadyFrom, steadyLength, 0) / sum(in, steadyFrom, steadyLength, latency));
    ASSERT_GT(settled, -100.0);
    // No frequency comes through louder than the path's largest gain,
    // known from the set-up on (it is looked for again only while the
    // compensation has measured nothing).
    const double largest = host.Product().GetLargestGain();
    if (c.onset == Onset::kFirstCall || c.onset == Onset::kAfterSilence) {
        ASSERT_GT(largest, 0.0);
    }
    if (largest > 0.0) {
        EXPECT_LE(own, 20.0 * std::log10(largest) + 0.05);
    }
    // Where the twin has settled: from here on every window of the twin
    // (at least a period of the tone long) lies within 1 dB of its own
    // steady gain. Noise through a band strays more than that in any
    // short window: it counts from its first sample.
    const double frequency = ToneFrequency(c.band);
    const int64_t ownWindow = std::max(window, static_cast<int64_t>(c.rate / frequency) + 1);
    int64_t twinSettled = back;
    for (int64_t s = back; !c.noise && s + ownWindow <= steadyFrom; s += window / 5) {
        const double level = db(sum(bare, s, ownWindow, 0) / sum(in, s, ownWindow, latency));
        if (std::fabs(level - own) > kAllowedDb) twinSettled = s + window / 5;
    }
    const int64_t judgedFrom = std::max(back, twinSettled) + seconds(kSettleSeconds);
    double above = -400.0, below = 0.0, aboveAt = 0.0, belowAt = 0.0;
    const double floor = 1e-9 * sum(bare, steadyFrom, window, 0);
    for (int64_t s = (latency > 0 ? back - window : back); s + window <= steadyFrom; s += window) {
        const double b = sum(bare, s, window, 0);
        if (!(b > floor)) continue;
        const double level = db(sum(out, s, window, 0) / b) - settled;
        const double ms = 1000.0 * static_cast<double>(s - back) / c.rate;
        if (level > above) {
            above = level;
            aboveAt = ms;
        }
        if (s >= judgedFrom && level < below) {
            below = level;
            belowAt = ms;
        }
    }
    std::printf("[ figure ] %s | %+.2f dB at %.0f ms, %+.2f dB at %.0f ms | the twin settles at %.1f ms\n",
                PlacedName({c, 0}).c_str(), above, aboveAt, below, belowAt,
                1000.0 * static_cast<double>(twinSettled - back) / c.rate);
    EXPECT_LE(above, kAllowedDb) << "a 5 ms window " << above << " dB above the settled gain at " << aboveAt << " ms";
    EXPECT_GE(below, -kAllowedDb) << "a 5 ms window " << below << " dB below the settled gain at " << belowAt
                                  << " ms";
}

std::vector<PlacedCase> PlacedCases() {
    std::vector<PlacedCase> cases;
    const std::vector<int32_t> placements{0, 1, 16, 100, 400};
    if (SweepFirstSounds()) {
        // First sounds through every path.
        for (int e = 0; e < 4; ++e)
            for (int mode : {0, 1, 2}) {
                if (mode > 0 && !kNamedEditions[e].edition.linearPhase) continue;
                for (double rate : {44100.0, 96000.0})
                    for (int32_t block : {64, 1024, 8192})
                        for (Band b : {Band{60, 12}, Band{150, 12}, Band{1000, 12}, Band{150, -12}})
                            for (bool noise : {false, true})
                                for (bool half : {false, true})
                                    cases.push_back({e, mode, rate, block, 16, b,
                                                     block == 1024 ? Onset::kAfterSilence : Onset::kFirstCall, 0.0,
                                                     noise, block == 64, half});
            }
        return cases;
    }
    if (Sweep()) {
        // Onsets in their calls: the full linear-phase edition, mode 0.
        for (double rate : {44100.0, 48000.0, 96000.0})
            for (int32_t block : {256, 1024, 4096, 8192})
                for (int32_t k : placements)
                    for (Band b : {Band{60, 12}, Band{150, -12}, Band{1000, 12}, Band{1000, -12}})
                        for (Onset o : {Onset::kFirstCall, Onset::kAfterSilence, Onset::kAfterPause, Onset::kAfterStop})
                            cases.push_back({0, 0, rate, block, k, b, o, 1.0, false, false, false});
        // Short pauses.
        for (double pause : {0.05, 0.1, 0.2, 0.3, 0.39, 0.5})
            for (int32_t block : {512, 4096})
                for (int32_t k : placements)
                    for (Band b : {Band{60, 12}, Band{60, -12}, Band{150, 12}, Band{150, -12}, Band{1000, 12},
                                   Band{1000, -12}})
                        for (int mode : {0, 2})
                            cases.push_back({0, mode, 48000.0, block, k, b, Onset::kAfterPause, pause, false, false, false});
        // The other paths, noise, Dry/wet, VST 3 and VST 2, 8 kHz and no band.
        const int paths[][2] = {{0, 1}, {0, 2}, {1, 2}, {2, 0}, {3, 0}};
        for (const auto& p : paths)
            for (double rate : {44100.0, 192000.0})
                for (int32_t block : {1, 7, 333, 4097, 8192})
                    for (Band b : {Band{0, 0}, Band{60, -12}, Band{8000, 12}, Band{150, 12}})
                        for (Onset o : {Onset::kFirstCall, Onset::kAfterSilence, Onset::kAfterPause, Onset::kAfterStop,
                                        Onset::kAfterModeEdit}) {
                            if (o == Onset::kAfterModeEdit && !kNamedEditions[p[0]].edition.linearPhase) continue;
                            if (block == 1 && rate > 50000.0) continue;
                            const bool noise = (block + static_cast<int>(o)) % 2 == 0;
                            cases.push_back({p[0], p[1], rate, block, block > 16 ? 16 : 0, b, o, 0.3, noise,
                                             (block % 2) == 1, o == Onset::kAfterStop});
                        }
        return cases;
    }
    // One of each kind the sweep found out of its bounds before.
    cases.push_back({0, 0, 48000.0, 8192, 16, {60, 12}, Onset::kAfterPause, 1.0, false, false, false});
    cases.push_back({0, 0, 96000.0, 8192, 16, {60, -12}, Onset::kFirstCall, 0.0, false, false, false});
    cases.push_back({0, 0, 44100.0, 4096, 100, {1000, 12}, Onset::kAfterSilence, 0.0, false, false, false});
    cases.push_back({0, 0, 48000.0, 1024, 400, {150, -12}, Onset::kAfterPause, 1.0, false, false, false});
    cases.push_back({0, 2, 48000.0, 4096, 16, {150, -12}, Onset::kAfterPause, 0.3, false, false, false});
    cases.push_back({0, 0, 48000.0, 512, 1, {60, 12}, Onset::kAfterPause, 0.1, false, false, false});
    cases.push_back({0, 1, 48000.0, 4096, 0, {1000, -12}, Onset::kAfterPause, 0.2, false, false, false});
    cases.push_back({0, 1, 44100.0, 8192, 1, {1000, -12}, Onset::kAfterStop, 0.0, true, true, false});
    cases.push_back({0, 0, 88200.0, 4097, 16, {1000, 12}, Onset::kAfterModeEdit, 0.0, false, true, false});
    cases.push_back({0, 2, 44100.0, 333, 16, {1000, 12}, Onset::kAfterModeEdit, 0.0, false, false, true});
    cases.push_back({2, 0, 44100.0, 8192, 16, {150, 12}, Onset::kAfterPause, 0.3, false, false, false});
    cases.push_back({3, 0, 192000.0, 4097, 400, {8000, 12}, Onset::kFirstCall, 0.0, true, true, false});
    // After a restart the sound meets the gain it had before it, not a
    // slow boost's onset measured from nothing.
    cases.push_back({0, 0, 48000.0, 8192, 16, {60, 12}, Onset::kAfterStop, 0.0, false, false, false});
    cases.push_back({1, 2, 44100.0, 333, 16, {150, 12}, Onset::kAfterModeEdit, 0.0, false, true, false});
    // What the sound's tail leaves in the pause is not the sound before.
    cases.push_back({0, 0, 48000.0, 512, 1, {150, 12}, Onset::kAfterPause, 0.39, false, false, false});
    // A low cut's onset burst after a pause is not a louder sound.
    cases.push_back({0, 0, 48000.0, 512, 0, {60, -12}, Onset::kAfterPause, 0.5, false, false, false});
    // Nor, after a shorter one, are the cut's bursts the windows hold
    // (the end of the sound before, this one's onset).
    cases.push_back({0, 0, 48000.0, 512, 100, {60, -12}, Onset::kAfterPause, 0.3, false, false, false});
    // Nor a boost's slow onset, which the windows take in after a short
    // pause, a quieter one.
    cases.push_back({0, 2, 48000.0, 4096, 0, {60, 12}, Onset::kAfterPause, 0.39, false, false, false});
    // A first sound through a slow low boost: its own ratio, still falling,
    // runs far above what it settles to.
    cases.push_back({0, 0, 44100.0, 1024, 16, {60, 12}, Onset::kFirstCall, 0.0, false, false, false});
    cases.push_back({0, 0, 48000.0, 4096, 100, {60, 12}, Onset::kAfterSilence, 0.0, false, false, false});
    cases.push_back({3, 0, 44100.0, 4097, 16, {150, 12}, Onset::kFirstCall, 0.0, false, true, false});
    // Noise wanders about its level, where a boost's onset falls far: its
    // bound is let go near the highest it has been.
    cases.push_back({2, 0, 96000.0, 64, 16, {150, 12}, Onset::kFirstCall, 0.0, true, true, true});
    // Once let go, its later half keeps all of it from there: pink noise
    // strays less over more of it.
    cases.push_back({2, 0, 44100.0, 8192, 16, {150, 12}, Onset::kFirstCall, 0.0, true, false, false});
    // Not where that lies near the bound: a boost's onset from there.
    cases.push_back({0, 1, 44100.0, 4097, 16, {150, 12}, Onset::kFirstCall, 0.0, false, true, false});
    // After a pause the sound ends with its input; what the weighting
    // rings of the input's end is no sound of its own (it took the law's
    // floor as the gain of the sound before: -28 dB).
    cases.push_back({0, 0, 48000.0, 8192, 1, {60, 12}, Onset::kAfterPause, 1.0, false, false, false});
    // The minimum-phase editions' Dry/wet scales the bands: no dry mix.
    cases.push_back({3, 0, 44100.0, 8192, 16, {150, 12}, Onset::kAfterStop, 0.0, false, false, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Placements, GainCompensationPlacedOnsetTest, ::testing::ValuesIn(PlacedCases()),
                         PlacedName);

// ---------------------------------------------------------------------------
// Bands as users dial them: peaks and shelves, resonant and plain, one to
// three at once, under tones and noise of several seeds, each render
// judged against its twin with the compensation off. From 10 ms after the
// sound's first output sample no 5 ms window of the compensation's gain
// lies more than 6 dB below its settled gain, from 25 ms none more than
// 3 dB; and no window of the compensated output lies more than 3 dB above
// its own settled level beyond what the twin overshoots its own.
// NU_GAIN_COMPENSATION_WINDOWS prints each case's windows of its first
// 0.2 s (=<ms>: of its first that many milliseconds).
// NU_GAIN_COMPENSATION_SWEEP=resonant (noise through a resonant band),
// =low (tones of 30 - 50 Hz through boosts), =pauses (pauses through bands
// that ring), =edits (the same, the band turned over in the pause) and
// =wide (one to three bands of any kind; =full the same over all of the
// range users dial) draw wide tables;
// =trace and =stops run noise through a slow resonance.
// NU_GAIN_COMPENSATION_WEIGHTED also judges the output's level through the
// loudness weighting, NU_GAIN_COMPENSATION_IDEAL the plain law fed
// this sound alone: what all of it heard so far asks for,
// NU_GAIN_COMPENSATION_ORACLE the gain the source's long run (8 s more of
// it) asks beside the settled gain, and NU_GAIN_COMPENSATION_SPECTRAL a
// law that played outright what the sound's input so far gets through the
// path's magnitude, as heard, tapered, and through that magnitude averaged
// over a third and a whole octave, and the render's own gain held below
// the octave's.

// A render and its twin with the compensation off, as each sample's
// squares of both channels, judged in 5 ms windows from the sound's first
// output sample (one latency after its input's `back - latency`; a
// linear-phase path that rings in ahead of it is judged for its level
// alone: what plays before any input is not the sound's gain) against
// their settled levels over 0.45 - 0.75 s after `back`. The gain's bounds
// count from `gainFrom`. Nothing before `earliest` is judged: after a pause
// shorter than a linear-phase path's latency the first windows would hold
// the sound before, which an edit in the pause played through other bands.
struct TwinFigures {
    double settled = 0.0;  // the compensation's settled gain, dB
    double outSettled = 0.0, bareSettled = 0.0;
    double below10 = 0.0, at10 = 0.0;  // the lowest gain from 10 ms on, dB against the settled gain
    double below25 = 0.0, at25 = 0.0;
    double louder = -400.0, louderAt = 0.0;  // the output above its settled level beyond the twin's
    // From 25 ms on, the output below its settled level beyond the twin's
    // own dip: what a listener hears swallowed (NU_GAIN_COMPENSATION_QUIETER
    // prints it).
    double quieter = 400.0, quieterAt = 0.0;
};

double WindowSum(const std::vector<double>& y, int64_t from, int64_t length) {
    double s = 0.0;
    for (int64_t i = std::max<int64_t>(from, 0); i < from + length && i < static_cast<int64_t>(y.size()); ++i)
        s += y[static_cast<size_t>(i)];
    return s;
}

double Db(double ratio) { return ratio > 0.0 ? 10.0 * std::log10(ratio) : -400.0; }

// How much of a case NU_GAIN_COMPENSATION_WINDOWS prints.
double PrintedMs() {
    const char* value = std::getenv("NU_GAIN_COMPENSATION_WINDOWS");
    const double ms = value != nullptr ? std::atof(value) : 0.0;
    return ms > 0.0 ? ms : 200.0;
}

TwinFigures JudgeAgainstTwin(const std::vector<double>& out, const std::vector<double>& bare, int64_t back,
                             int64_t latency, double rate, int64_t gainFrom, int64_t earliest, bool print,
                             std::vector<std::pair<double, double>>* levels = nullptr) {
    TwinFigures f;
    const auto seconds = [&](double s) { return static_cast<int64_t>(s * rate); };
    const int64_t window = seconds(kWindowSeconds);
    const int64_t steadyFrom = back + seconds(0.45), steadyLength = seconds(0.3);
    f.outSettled = WindowSum(out, steadyFrom, steadyLength) / static_cast<double>(steadyLength);
    f.bareSettled = WindowSum(bare, steadyFrom, steadyLength) / static_cast<double>(steadyLength);
    f.settled = Db(f.outSettled / f.bareSettled);
    if (!(f.settled > -100.0))
        return f;
    int64_t first = std::max(back - latency, earliest);
    while (first < back && !(bare[static_cast<size_t>(first)] > 1e-6 * f.bareSettled)) ++first;
    first = back - (back - first + window - 1) / window * window;
    for (int64_t s = first; s + window <= steadyFrom; s += window) {
        const double o = WindowSum(out, s, window) / static_cast<double>(window);
        const double b = WindowSum(bare, s, window) / static_cast<double>(window);
        if (!(b > 1e-6 * f.bareSettled)) continue;
        const double ms = 1000.0 * static_cast<double>(s - back) / rate;
        const double fromGain = 1000.0 * static_cast<double>(s - gainFrom) / rate;
        const double gain = Db(o / b) - f.settled;
        if (fromGain >= 10.0 - 1e-9 && gain < f.below10) {
            f.below10 = gain;
            f.at10 = ms;
        }
        if (fromGain >= 25.0 - 1e-9 && gain < f.below25) {
            f.below25 = gain;
            f.at25 = ms;
        }
        const double level = Db(o / f.outSettled) - std::max(0.0, Db(b / f.bareSettled));
        if (print && ms < PrintedMs())
            std::printf("  %5.0f ms | gain %+7.2f | output %+7.2f | twin %+7.2f\n", ms, gain, Db(o / f.outSettled),
                        Db(b / f.bareSettled));
        if (levels != nullptr)
            levels->push_back({ms, level});
        if (level > f.louder) {
            f.louder = level;
            f.louderAt = ms;
        }
        const double dip = Db(o / f.outSettled) - std::min(0.0, Db(b / f.bareSettled));
        if (fromGain >= 25.0 - 1e-9 && dip < f.quieter) {
            f.quieter = dip;
            f.quieterAt = ms;
        }
    }
    return f;
}

struct BandsCase {
    int edition;
    int mode;
    double rate;
    int32_t block;  // 0: random lengths 1 .. 8192
    std::vector<DialledBand> bands;
    Onset onset;  // kFirstCall, kAfterSilence, kAfterPause or kAfterStop
    double pause;
    bool noise;
    uint32_t seed;     // of the noise, and of random calls
    double frequency;  // of the tone
    bool vst2;
    bool edited = false;  // after a pause: every band's gain turned over halfway through it
    // An onset that rings far above the sound, which no gain can be judged
    // beside: from this long after it (s), once the ring has died, its gain
    // lies within 10 dB of its settled gain, and is not judged before.
    double ringDies = 0.0;
};

std::string BandsName(const ::testing::TestParamInfo<BandsCase>& info) {
    const BandsCase& c = info.param;
    std::string name = OnsetName(c.edition, c.mode, c.onset, c.pause);
    name += DialledBandsName(c.bands);
    name += (c.noise ? "Noise" + std::to_string(c.seed) : "Tone" + std::to_string(static_cast<int>(c.frequency))) +
            "At" + std::to_string(static_cast<int>(c.rate)) +
            (c.block == 0 ? std::string("Random") : "Block" + std::to_string(c.block)) + (c.vst2 ? "Vst2" : "Vst3") +
            (c.edited ? "Edited" : "");
    return name;
}

void PrintTo(const BandsCase& c, std::ostream* os) { *os << BandsName({c, 0}); }

class GainCompensationBandsTest : public EditionTest<BandsCase> {};

TEST_P(GainCompensationBandsTest, TheSoundIsNeitherSwallowedNorLouder) {
    const BandsCase& c = GetParam();
    constexpr int32_t kLongest = 8192;
    const bool vst2 = c.vst2 || c.block > kMaxBlock || c.block == 0;
    EitherHost host(vst2, edition_, c.rate, c.mode, kLongest);
    EitherHost twin(vst2, edition_, c.rate, c.mode, kLongest);
    host.SetOffline(true);
    twin.SetOffline(true);
    const Setting bands = DialledBands(ids_, host, c.bands);
    std::vector<float> x(kLongest, 0.0f);
    for (EitherHost* h : {&host, &twin}) {
        h->Process(x.data(), 512, bands);
        WaitForKernel(h->Product().GetEqualizer());
    }
    ASSERT_TRUE(CompensateAgainstTwin(host, twin));
    const int64_t latency = host.Plugin().GetLatency();
    const auto seconds = [&](double s) { return static_cast<int64_t>(s * c.rate); };

    Source source(c.noise, c.frequency / 0.997, c.rate, c.seed);
    std::vector<double> out, bare;
    int64_t position = 0;
    uint32_t draw = c.seed * 2654435761u + 1u;
    std::vector<DialledBand> turned = c.bands;
    for (DialledBand& b : turned) b.gainDb = -b.gainDb;
    const Setting edit = DialledBands(ids_, host, turned);
    bool editing = false;  // the next call carries the edit
    // The weighted squares of both renders and of the input, where asked.
    const bool ideal = std::getenv("NU_GAIN_COMPENSATION_IDEAL") != nullptr;
    const bool oracle = std::getenv("NU_GAIN_COMPENSATION_ORACLE") != nullptr;
    const bool spectral = std::getenv("NU_GAIN_COMPENSATION_SPECTRAL") != nullptr;
    const bool weighted = ideal || oracle || spectral || std::getenv("NU_GAIN_COMPENSATION_WEIGHTED") != nullptr;
    std::vector<double> inWs;
    std::unique_ptr<NuAudioPluginGainCompensationState> weighting;
    if (weighted) {
        weighting = std::make_unique<NuAudioPluginGainCompensationState>();
        weighting->DesignWeighting(c.rate);
    }
    NuBiquadSectionState weightStates[5][2] = {};
    std::vector<float> weightedOut(kLongest);
    std::vector<double> outW, bareW, inW;
    const auto play = [&](int64_t until, bool sound) {
        while (position < until) {
            int32_t n = c.block;
            if (n == 0) {
                draw = draw * 1664525u + 1013904223u;
                n = 1 + static_cast<int32_t>((draw >> 8) % kLongest);
            }
            n = static_cast<int32_t>(std::min<int64_t>(n, until - position));
            for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = sound ? source.At(position + i) : 0.0f;
            host.Process(x.data(), n, editing ? edit : Setting{});
            twin.Process(x.data(), n, editing ? edit : Setting{});
            if (editing)
                for (EitherHost* h : {&host, &twin}) WaitForKernel(h->Product().GetEqualizer());
            editing = false;
            for (int32_t i = 0; i < n; ++i) {
                const double a0 = host.Channel(0)[i], a1 = host.Channel(1)[i];
                const double b0 = twin.Channel(0)[i], b1 = twin.Channel(1)[i];
                out.push_back(a0 * a0 + a1 * a1);
                bare.push_back(b0 * b0 + b1 * b1);
            }
            if (weighted) {
                const size_t at = outW.size();
                outW.resize(at + static_cast<size_t>(n), 0.0);
                bareW.resize(at + static_cast<size_t>(n), 0.0);
                for (int k = 0; k < 4; ++k) {
                    EitherHost& h = k < 2 ? host : twin;
                    std::vector<double>& sums = k < 2 ? outW : bareW;
                    weighting->weighting.Process(weightStates[k], h.Channel(k % 2), weightedOut.data(), n);
                    for (int32_t i = 0; i < n; ++i) {
                        const double w = weightedOut[static_cast<size_t>(i)];
                        sums[at + static_cast<size_t>(i)] += w * w;
                    }
                }
                // The input, as either channel of it (the law takes their mean).
                weighting->weighting.Process(weightStates[4], x.data(), weightedOut.data(), n);
                for (int32_t i = 0; i < n; ++i) {
                    const double w = weightedOut[static_cast<size_t>(i)];
                    inW.push_back(w * w);
                    inWs.push_back(w);
                }
            }
            position += n;
        }
    };
    int64_t onset = 0;
    int64_t holdEnd = seconds(2.0); // of the start-up hold, on the output's time
    switch (c.onset) {
    case Onset::kFirstCall: break;
    case Onset::kAfterSilence:
        onset = seconds(3.0);
        play(onset, false);
        break;
    case Onset::kAfterPause:
        play(std::max(seconds(2.5), latency + seconds(1.0)), true);
        onset = position + seconds(c.pause);
        if (c.edited) {
            play(position + seconds(c.pause / 2.0), false);
            editing = true;
        }
        play(onset, false);
        break;
    default:
        play(std::max(seconds(2.5), latency + seconds(1.0)), true);
        for (EitherHost* h : {&host, &twin}) {
            h->Stop();
            h->Start();
        }
        holdEnd = position + seconds(2.0);
        onset = position + seconds(0.05);
        play(onset, false);
        break;
    }
    // NU_GAIN_COMPENSATION_FORK=<ms>:<seed>: the noise goes on from another
    // seed that long after the onset, and the windows before it are printed
    // as they stand ("[ fork ]"): the same sound so far, another to come.
    const char* forkSpec = std::getenv("NU_GAIN_COMPENSATION_FORK");
    double forkMs = 0.0;
    if (forkSpec != nullptr) {
        unsigned forkSeed = 0;
        if (std::sscanf(forkSpec, "%lf:%u", &forkMs, &forkSeed) == 2)
            source.ForkAt(onset + seconds(forkMs / 1000.0), forkSeed);
        else
            forkSpec = nullptr;
    }
    const int64_t back = onset + latency;
    // NU_GAIN_COMPENSATION_STEADY also judges the windows of 0.8 - 1.7 s,
    // after any onset rule: how far the settled law itself strays from the
    // reference.
    const bool steady = std::getenv("NU_GAIN_COMPENSATION_STEADY") != nullptr;
    play(back + seconds(steady ? 1.8 : 0.8), true);

    // The middle of a pause on the output: a linear-phase path rings the
    // sound before out ahead of it and this one in after it.
    const int64_t earliest = c.onset == Onset::kAfterPause ? back - seconds(c.pause) / 2 : 0;
    const TwinFigures f = JudgeAgainstTwin(out, bare, back, latency, c.rate, back, earliest,
                                           std::getenv("NU_GAIN_COMPENSATION_WINDOWS") != nullptr);
    ASSERT_GT(f.settled, -100.0);
    std::printf("[ figure ] %s | %+.2f dB at %.0f ms, %+.2f dB at %.0f ms, output %+.2f dB at %.0f ms\n",
                BandsName({c, 0}).c_str(), f.below10, f.at10, f.below25, f.at25, f.louder, f.louderAt);
    if (std::getenv("NU_GAIN_COMPENSATION_QUIETER") != nullptr)
        std::printf("[ quieter ] %s | %+.2f dB at %.0f ms\n", BandsName({c, 0}).c_str(), f.quieter, f.quieterAt);
    if (weighted) {
        const TwinFigures w = JudgeAgainstTwin(outW, bareW, back, latency, c.rate, back, earliest,
                                               std::getenv("NU_GAIN_COMPENSATION_WINDOWS") != nullptr);
        std::printf("[ weighted ] %s | output %+.2f dB at %.0f ms, quieter %+.2f dB at %.0f ms\n",
                    BandsName({c, 0}).c_str(), w.louder, w.louderAt, w.quieter, w.quieterAt);
    }
    if (ideal) {
        // The plain law with windows that hold this sound alone, with no
        // onset rule: its gain from the sums up to the sample before, over
        // at most a window length, from the sound's first output sample (its
        // input one latency later).
        const int64_t length = seconds(NuAudioPluginGainCompensationState::kDefaultWindowLength);
        const int64_t from = std::max(onset, earliest);
        std::vector<double> played(bare.size(), 0.0);
        double sumIn = 0.0, sumOut = 0.0;
        const auto inputAt = [&](int64_t s) {
            const int64_t t = s - latency;
            return t >= onset && t < static_cast<int64_t>(inW.size()) ? inW[static_cast<size_t>(t)] : 0.0;
        };
        for (int64_t s = from; s < static_cast<int64_t>(bare.size()); ++s) {
            // Before any input, the law's floor (a linear-phase onset ringing in).
            const double g2 = sumOut > 0.0 && sumIn > 0.0 ? std::min(1e4, std::max(1e-4, sumIn / sumOut)) : 1e-4;
            played[static_cast<size_t>(s)] = g2 * bare[static_cast<size_t>(s)];
            sumIn += inputAt(s);
            sumOut += 0.5 * bareW[static_cast<size_t>(s)];
            if (s - length >= from) {
                sumIn -= inputAt(s - length);
                sumOut -= 0.5 * bareW[static_cast<size_t>(s - length)];
            }
        }
        std::vector<std::pair<double, double>> levels;
        const TwinFigures i = JudgeAgainstTwin(played, bare, back, latency, c.rate, back, earliest, false, &levels);
        // Its output where the render's was loudest.
        double there = -400.0;
        for (const auto& l : levels)
            if (std::abs(l.first - f.louderAt) < 1e-6)
                there = l.second;
        std::printf("[ ideal ] %s | %+.2f dB at %.0f ms, %+.2f dB at %.0f ms, output %+.2f dB at %.0f ms, "
                    "%+.2f dB there\n",
                    BandsName({c, 0}).c_str(), i.below10, i.at10, i.below25, i.at25, i.louder, i.louderAt, there);
    }
    if (oracle) {
        // The gain the source's long run asks through the path: what a law
        // that knew the source's spectrum, not only what it has heard of it,
        // would hold from the first output sample, beside the gain this
        // render settles to.
        const size_t judged = bare.size();
        play(static_cast<int64_t>(judged) + seconds(8.0), true);
        double sumIn = 0.0, sumOut = 0.0;
        for (size_t s = judged; s < bare.size(); ++s) {
            sumIn += inW[s - static_cast<size_t>(latency)];
            sumOut += 0.5 * bareW[s];
        }
        std::printf("[ oracle ] %s | settled %+.2f dB, long run %+.2f dB\n", BandsName({c, 0}).c_str(), f.settled,
                    Db(sumIn / sumOut));
    }

    if (spectral) {
        // A law that played outright, in each 5 ms window, what the sound's
        // input so far gets through the path: as the copy hears it (cut off
        // where it stands, its ring counted), tapered (Hann, which keeps a
        // tone's line from leaking into a resonance beside it), and through
        // the magnitude averaged over a band about each frequency (what a
        // source whose spectrum is smooth there gets through it in the long
        // run: noise's estimate then rests on more of what was heard). Each
        // judged as the render is, its settled gain taken as the render's.
        EitherHost probe(vst2, edition_, c.rate, c.mode, kLongest);
        probe.SetOffline(true);
        std::vector<float> z(kLongest, 0.0f);
        probe.Process(z.data(), 512, DialledBands(ids_, probe, c.edited ? turned : c.bands));
        WaitForKernel(probe.Product().GetEqualizer());
        probe.Plugin().InitProcessing();
        for (int k = 0; k < 20; ++k) probe.Process(z.data(), 4096);
        // The path's impulse response, long enough that its ring and the
        // longest input judged do not wrap.
        NuFFTWorkspace fft;
        int32_t order = 1;
        while (static_cast<double>(int64_t{1} << order) < 2.0 * c.rate) ++order;
        fft.Create(order);
        const size_t N = static_cast<size_t>(fft.size);
        std::vector<float> spectrum(N, 0.0f);
        constexpr float kImpulse = 0.01f;
        for (size_t got = 0; got < N;) {
            std::fill(z.begin(), z.end(), 0.0f);
            z[0] = got == 0 ? kImpulse : 0.0f;
            probe.Process(z.data(), 4096);
            for (int32_t i = 0; i < 4096 && got < N; ++i) spectrum[got++] = probe.Channel(0)[i] / kImpulse;
        }
        fft.Forward(spectrum.data());
        // |X|^2 at bins 0 .. N/2 of a packed spectrum (mirror: twice it).
        const auto power = [N](const std::vector<float>& x, size_t k) {
            if (k == 0) return double{x[0]} * x[0];
            if (k == N / 2) return double{x[1]} * x[1];
            return double{x[2 * k]} * x[2 * k] + double{x[2 * k + 1]} * x[2 * k + 1];
        };
        std::vector<double> response(N / 2 + 1);
        for (size_t k = 0; k <= N / 2; ++k) response[k] = power(spectrum, k);
        // The same averaged over a band of fixed relative width about each bin.
        std::vector<double> prefix(N / 2 + 2, 0.0);
        for (size_t k = 0; k <= N / 2; ++k) prefix[k + 1] = prefix[k] + response[k];
        const auto smoothed = [&](double octaves) {
            std::vector<double> r(N / 2 + 1);
            const double half = std::pow(2.0, octaves / 2.0);
            for (size_t k = 0; k <= N / 2; ++k) {
                const size_t lo = static_cast<size_t>(std::floor(static_cast<double>(k) / half));
                const size_t hi = std::min(N / 2, static_cast<size_t>(std::ceil(static_cast<double>(k) * half)));
                r[k] = (prefix[hi + 1] - prefix[lo]) / static_cast<double>(hi + 1 - lo);
            }
            return r;
        };
        const std::vector<double> third = smoothed(1.0 / 3.0), octave = smoothed(1.0);
        std::vector<float> segment(N);
        const auto estimate = [&](size_t length, bool tapered, const std::vector<double>& magnitude) {
            std::fill(segment.begin(), segment.end(), 0.0f);
            double in = 0.0;
            for (size_t i = 0; i < length && static_cast<size_t>(onset) + i < inWs.size(); ++i) {
                const double u = std::sin(kPi * (static_cast<double>(i) + 0.5) / static_cast<double>(length));
                const double v = (tapered ? u * u : 1.0) * inWs[static_cast<size_t>(onset) + i];
                segment[i] = static_cast<float>(v);
                in += v * v;
            }
            fft.Forward(segment.data());
            double through = 0.0;
            for (size_t k = 0; k <= N / 2; ++k)
                through += (k == 0 || k == N / 2 ? 1.0 : 2.0) * power(segment, k) * magnitude[k];
            return Db(in / (through / static_cast<double>(N)));
        };
        const int64_t w5 = seconds(0.005);
        // A gain a window from 5 ms on (dB against the settled gain), judged
        // as the render is.
        const auto judge = [&](const char* name, const std::vector<double>& gains) {
            double below10 = 0.0, below25 = 0.0, louder = -400.0;
            size_t k = 0;
            for (int64_t t = w5; t + w5 <= seconds(0.45); t += w5, ++k) {
                const double b = WindowSum(bare, back + t, w5) / static_cast<double>(w5);
                if (!(b > 1e-6 * f.bareSettled)) continue;
                const double ms = 1000.0 * static_cast<double>(t) / c.rate;
                if (ms >= 10.0 - 1e-9) below10 = std::min(below10, gains[k]);
                if (ms >= 25.0 - 1e-9) below25 = std::min(below25, gains[k]);
                louder = std::max(louder, gains[k] + std::min(0.0, Db(b / f.bareSettled)));
            }
            std::printf(" %s %+.2f %+.2f %+.2f;", name, below10, below25, louder);
        };
        std::printf("[ spectral ] %s |", BandsName({c, 0}).c_str());
        const std::vector<double>* const magnitudes[] = {&response, &response, &third, &octave};
        const char* const names[] = {"heard", "tapered", "third", "octave"};
        std::vector<double> gains, octaveGains;
        for (int form = 0; form < 4; ++form) {
            gains.clear();
            double gain = 0.0;
            int64_t next = 0;
            for (int64_t t = w5; t + w5 <= seconds(0.45); t += w5) {
                // Taken less often once it changes slowly.
                if (t >= next) {
                    gain = estimate(static_cast<size_t>(t), form == 1, *magnitudes[form]) - f.settled;
                    next = t + (t < seconds(0.1) ? w5 : t < seconds(0.2) ? 2 * w5 : 5 * w5);
                }
                gains.push_back(gain);
            }
            judge(names[form], gains);
            if (magnitudes[form] == &octave)
                octaveGains = gains;
        }
        std::printf("\n");
        // The render's own gain, held no higher than the octave's estimate
        // and a room.
        std::printf("[ specgain ] %s |", BandsName({c, 0}).c_str());
        std::vector<double> held;
        for (double room : {1.0, 2.0, 3.0}) {
            held.clear();
            size_t k = 0;
            for (int64_t t = w5; t + w5 <= seconds(0.45); t += w5, ++k) {
                const double o = WindowSum(out, back + t, w5) / static_cast<double>(w5);
                const double b = WindowSum(bare, back + t, w5) / static_cast<double>(w5);
                held.push_back(std::min(Db(o / b) - f.settled, octaveGains[k] + room));
            }
            const std::string name = "octave+" + std::to_string(static_cast<int>(room));
            judge(name.c_str(), held);
        }
        std::printf("\n");
    }
    const int64_t window = seconds(kWindowSeconds);
    if (forkSpec != nullptr) {
        // The settled gain and twin, then each window's start, twin and
        // gain (dB, absolute) up to the fork's reach in the output.
        std::printf("[ fork ] %s | %.4f %.4f |", BandsName({c, 0}).c_str(), f.settled, Db(f.bareSettled));
        for (int64_t s = back - window * (latency / window + 1); s < back + seconds(forkMs / 1000.0); s += window) {
            if (s < 0) continue;
            const double o = WindowSum(out, s, window) / static_cast<double>(window);
            const double b = WindowSum(bare, s, window) / static_cast<double>(window);
            if (!(b > 1e-6 * f.bareSettled)) continue;
            std::printf(" %.1f:%.4f:%.4f", 1000.0 * static_cast<double>(s - back) / c.rate, Db(b), Db(o / b));
        }
        std::printf("\n");
    }
    if (steady) {
        double low = 400.0, high = -400.0, loud = -400.0;
        // Inside the start-up hold where the reference is, for the gain
        // that rises past its end is no stray.
        const int64_t end = holdEnd > back + seconds(0.75) ? std::min(holdEnd, back + seconds(1.7)) : back + seconds(1.7);
        for (int64_t s = back + seconds(0.8); s + window <= end; s += window) {
            const double o = WindowSum(out, s, window) / static_cast<double>(window);
            const double b = WindowSum(bare, s, window) / static_cast<double>(window);
            if (!(b > 1e-6 * f.bareSettled)) continue;
            const double gain = Db(o / b) - f.settled;
            low = std::min(low, gain);
            high = std::max(high, gain);
            loud = std::max(loud, Db(o / f.outSettled) - std::max(0.0, Db(b / f.bareSettled)));
        }
        std::printf("[ steady ] %s | gain %+.2f .. %+.2f dB, output %+.2f dB\n", BandsName({c, 0}).c_str(), low, high,
                    loud);
    }
    EXPECT_LE(f.louder, 3.0) << "louder than it settles, at " << f.louderAt << " ms";
    if (c.ringDies > 0.0) {
        const TwinFigures late = JudgeAgainstTwin(out, bare, back, latency, c.rate,
                                                  back + seconds(c.ringDies) - seconds(0.01), earliest, false);
        EXPECT_GE(late.below10, -10.0) << "swallowed past the onset's ring, at " << late.at10 << " ms";
        return;
    }
    EXPECT_GE(f.below10, -6.0) << "swallowed from 10 ms on, at " << f.at10 << " ms";
    EXPECT_GE(f.below25, -3.0) << "swallowed from 25 ms on, at " << f.at25 << " ms";
}

// The table a sweep draws ("resonant", "low", "pauses", "wide" or "full") from a
// seed: every factor drawn, for the table of one seed is no table for the
// next.
std::vector<BandsCase> DrawnCases(const std::string& kind, uint32_t seed) {
    std::vector<BandsCase> cases;
    uint32_t r = seed;
    const auto next = [&](uint32_t n) {
        r = r * 1664525u + 1013904223u;
        return (r >> 8) % n;
    };
    const auto uniform = [&](double low, double high) {
        return low + (high - low) * static_cast<double>(next(100000)) / 100000.0;
    };
    const auto logDraw = [&](double low, double high) { return low * std::pow(high / low, uniform(0.0, 1.0)); };
    const char* const types[] = {"Peak", "Low-shelf", "High-shelf"};
    const double rates[] = {44100.0, 48000.0, 96000.0, 192000.0};
    const int32_t blocks[] = {0, 64, 512, 2048, 8192};
    const Onset onsets[] = {Onset::kFirstCall, Onset::kAfterSilence, Onset::kAfterStop};
    const int paths[][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {3, 0}};
    const double resonantQ[] = {4.0, 7.0, 10.0};
    // =full: the wide table over the whole range users dial (bands at
    // 20 Hz - 20 kHz, tones at 20 Hz - 10 kHz).
    const bool full = kind == "full";
    for (int i = 0; i < (kind == "wide" || full ? 393 : 192); ++i) {
        BandsCase c;
        const auto& p = paths[next(6)];
        c.edition = p[0];
        c.mode = p[1];
        c.rate = rates[next(4)];
        c.block = blocks[next(5)];
        c.vst2 = next(2) == 1;
        c.seed = seed + 1000u + static_cast<uint32_t>(i);
        c.onset = onsets[next(3)];
        c.pause = 0.0;
        c.frequency = full ? logDraw(20.0, 10000.0) : logDraw(40.0, 1000.0);
        c.noise = true;
        if (kind == "resonant") {
            // Noise through one resonant peak or shelf.
            c.bands.push_back({types[next(3)], static_cast<int>(logDraw(60.0, 3000.0)), next(2) == 0 ? 6 : 12,
                               resonantQ[next(3)]});
        } else if (kind == "low") {
            // Tones of 30 - 50 Hz through a boost.
            c.noise = false;
            c.frequency = uniform(30.0, 50.0);
            c.bands.push_back({next(2) == 0 ? "Peak" : "Low-shelf", static_cast<int>(logDraw(20.0, 200.0)),
                               3 + static_cast<int>(next(10)), logDraw(0.3, 10.0)});
        } else if (kind == "pauses" || kind == "edits") {
            // Pauses after a tone or noise through bands that ring (=edits:
            // the band turned over halfway through the pause).
            c.noise = next(2) == 0;
            c.onset = Onset::kAfterPause;
            c.pause = uniform(0.45, 2.0);
            c.bands.push_back({types[next(3)], static_cast<int>(logDraw(40.0, 200.0)),
                               (next(2) == 0 ? -1 : 1) * (6 + static_cast<int>(next(7))), uniform(4.0, 10.0)});
            c.edited = kind == "edits";
        } else {
            // One to three bands of any kind.
            c.noise = next(2) == 0;
            if (next(4) == 0) {
                c.onset = Onset::kAfterPause;
                c.pause = uniform(0.05, 2.0);
            }
            for (int k = 1 + static_cast<int>(next(3)); k > 0; --k) {
                const char* type = types[next(3)];
                const double at = full ? logDraw(20.0, 20000.0) : logDraw(40.0, 3000.0);
                c.bands.push_back({type, static_cast<int>(at), static_cast<int>(next(25)) - 12, logDraw(0.3, 10.0)});
            }
        }
        cases.push_back(c);
    }
    return cases;
}

std::vector<BandsCase> BandsCases() {
    const char* sweep = std::getenv("NU_GAIN_COMPENSATION_SWEEP");
    const std::string kind = sweep != nullptr ? sweep : "";
    if (kind == "resonant" || kind == "low" || kind == "pauses" || kind == "edits" || kind == "wide" ||
        kind == "full")
        return DrawnCases(kind, Source::Seed());
    // Noise through a slow resonance (a low shelf at 80 - 150 Hz, +12 dB,
    // Q 10), seeds 1 - 16, both phases: =trace from the first call, after
    // silence and after a stop at 48 kHz in 2048-sample calls; =stops after
    // a stop at three rates in 512-sample calls.
    if (kind == "trace" || kind == "stops") {
        std::vector<BandsCase> cases;
        const bool stops = kind == "stops";
        for (uint32_t seed = 1; seed <= (stops ? 16u : 8u); ++seed)
            for (int edition : {0, 2})
                for (double rate : stops ? std::vector<double>{44100.0, 48000.0, 96000.0} : std::vector<double>{48000.0})
                    for (int f : stops ? std::vector<int>{80, 100, 150} : std::vector<int>{100})
                        for (Onset onset : stops ? std::vector<Onset>{Onset::kAfterStop}
                                                 : std::vector<Onset>{Onset::kFirstCall, Onset::kAfterSilence,
                                                                      Onset::kAfterStop})
                            cases.push_back({edition, 0, rate, stops ? 512 : 2048, {{"Low-shelf", f, 12, 10.0}}, onset,
                                             0.0, true, seed, 100.0, false});
        return cases;
    }
    // Cases of the sweeps out of the tables of seed 12345, each one that an
    // onset rule once swallowed or played louder (as said beside it).
    const std::pair<const char*, const char*> picked[] = {
        // Noise through a resonant low shelf (-18.5 dB at 15 - 35 ms).
        {"resonant", "TonalignLinearPhaseMode0FirstCallLowshelf443HzPlus12Q100Noise13360At44100Block2048Vst3"},
        // Noise through a resonant peak among two other bands, after 3 s
        // of silence (-8.5 dB at 10 ms).
        {"wide", "TonalignMode0AfterSilencePeak2335HzMinus5Q47Peak1379HzPlus11Q10Lowshelf270HzMinus7Q5Noise13473At192000Block512Vst3"},
        // A tone after a pause through a high shelf that rings (+4.1 dB).
        {"pauses", "TonalignMode0AfterPause576msHighshelf85HzMinus7Q95Tone75At48000Block64Vst2"},
        // A low tone through a resonant low shelf after the host's stop
        // and start (+3.5 dB).
        {"low", "TonalignMiniMode0AfterStopLowshelf70HzPlus4Q72Tone48At192000RandomVst3"},
        // A tone through a resonant high shelf after a stop (+3.2 dB).
        {"wide", "TonalignMode0AfterStopHighshelf120HzMinus10Q94Tone87At44100Block64Vst2"},
        // Noise through a resonant high shelf beside a low shelf, held at
        // the lowest gain while its heard ratio wandered (-12.7 dB at
        // 10 ms).
        {"wide", "TonalignLinearPhaseMiniMode0FirstCallLowshelf165HzPlus5Q7Highshelf2971HzPlus7Q95Noise13456At96000Block2048Vst3"},
        // A tone after a pause through a resonant low shelf, let go as
        // louder while the shelf rang up (-8.5 dB at 10 ms).
        {"pauses", "TonalignMode0AfterPause693msLowshelf130HzPlus11Q74Tone166At44100Block2048Vst2"},
        // The band turned over in the pause: the gain before is not the
        // sound's, however slowly the band rings up (+37.5 dB while it was
        // held to it).
        {"edits", "TonalignLinearPhaseMode1AfterPause1068msHighshelf77HzMinus8Q75Tone87At48000RandomVst3Edited"},
        // The gain before, through the band before the edit, is not the
        // sound's at all (+8.5 dB at 5 ms while the sound started from it).
        {"edits", "TonalignMiniMode0AfterPause704msHighshelf155HzPlus6Q45Tone110At44100Block512Vst2Edited"},
        // Noise after the host's stop through a resonant low shelf, let go
        // as louder where its later half alone asked for less, while the
        // path's copy heard it at the gain it was held to (+3.1 dB at
        // 20 ms, -3.3 dB at 50 ms).
        {"resonant", "TonalignLinearPhaseMode1AfterStopLowshelf522HzPlus12Q40Noise13415At96000Block2048Vst3"},
        // Noise and a low tone after the host's stop through resonant low
        // shelves, past the hold let down to their later halves before
        // those held steady (-3.9 and -4.3 dB at 105 - 115 ms).
        {"resonant", "TonalignLinearPhaseMode0AfterStopLowshelf148HzPlus12Q70Noise13418At44100RandomVst2"},
        {"low", "TonalignLinearPhaseMode0AfterStopLowshelf67HzPlus12Q99Tone48At48000RandomVst2"},
        // A tone after a pause through a resonant high shelf whose onset
        // rang 20 dB above it: let go as louder before that ring had died
        // (-9.0 dB at 50 ms), and held, let down where the full windows
        // took over while they still held it (-6.5 dB at 405 ms).
        {"pauses", "TonalignMode0AfterPause871msHighshelf76HzPlus11Q74Tone49At48000Block512Vst2"},
        // Noise after a pause through a resonant high shelf cut, let go to
        // its later half before the onset's ring had died (-5.5 dB at
        // 105 ms).
        {"pauses", "TonalignLinearPhaseMode1AfterPause1968msHighshelf54HzMinus11Q59Noise13437At44100Block512Vst3"},
        // A tone after a pause through a resonant low shelf whose onset
        // rings on into the later half: let down to that later half where
        // the full windows took over (-8.4 dB at 405 ms).
        {"pauses", "TonalignLinearPhaseMiniMode0AfterPause1029msLowshelf64HzPlus8Q84Tone79At96000RandomVst2"},
        // A tone after silence through a cut at 173 Hz and boosts at 56 Hz
        // and 2.5 kHz, held at the lowest gain while what its input got
        // through the path still fell (-16.4 dB at 10 ms).
        {"wide", "TonalignLinearPhaseMode2AfterSilenceHighshelf2493HzPlus10Q81Highshelf173HzMinus7Q14Peak56HzPlus9Q3Tone103At48000Block8192Vst2"},
        // A tone after a high shelf was turned over in the pause, held to
        // what its heard ratio asks of a tone on the shelf's slowest pole
        // while that ratio hardly fell (-6.6 dB at 10 ms).
        {"edits", "TonalignMiniMode0AfterPause1277msHighshelf46HzMinus7Q52Tone115At192000Block2048Vst2Edited"},
        // Tones after a resonant shelf was turned over in the pause, held
        // to what the path's copy heard while the shelf rang up, not at the
        // path's gain at their frequency (-10.8 and -16.2 dB at 10 ms).
        {"edits", "TonalignMiniMode0AfterPause1043msHighshelf89HzPlus12Q80Tone131At44100RandomVst2Edited"},
        {"edits", "TonalignLinearPhaseMode0AfterPause976msLowshelf69HzMinus8Q97Tone88At96000Block2048Vst2Edited"},
        // Noise after a resonant low shelf was turned over in the pause,
        // let go of its bound to its later half while the shelf rang up
        // (+7.0 dB at 45 ms).
        {"edits", "TonalignLinearPhaseMiniMode0AfterPause1135msLowshelf41HzMinus12Q72Noise13448At96000Block64Vst3Edited"},
    };
    std::vector<BandsCase> cases;
    for (const auto& p : picked)
        for (const BandsCase& c : DrawnCases(p.first, 12345u))
            if (BandsName({c, 0}) == p.second)
                cases.push_back(c);
    // Tones after a pause at the bottom of a resonant cut and of a resonant
    // shelf's dip, out of the table of seed 4242: let go as louder at 0.1 s
    // while what the path's copy heard still held the onset the band let
    // through (-20.6 and -13.2 dB at 50 - 90 ms).
    for (const BandsCase& c : DrawnCases("pauses", 4242u)) {
        const std::string name = BandsName({c, 0});
        if (name == "TonalignLinearPhaseMiniMode0AfterPause940msLowshelf114HzMinus8Q89Tone99At44100Block64Vst2" ||
            name == "TonalignLinearPhaseMiniMode0AfterPause1781msHighshelf162HzPlus12Q73Tone112At96000Block8192Vst2")
            cases.push_back(c);
    }
    // Tones after a resonant shelf was turned over in the pause, whose
    // onsets rang 30 dB above them, out of the table of seed 999: kept to
    // the later half of 0.1 s on, while the ring died away in it (-23.0 and
    // -19.3 dB at 0.35 s).
    for (BandsCase c : DrawnCases("edits", 999u)) {
        const std::string name = BandsName({c, 0});
        c.ringDies = 0.35;
        if (name == "TonalignLinearPhaseMode0AfterPause1129msHighshelf74HzPlus12Q73Tone87At48000Block64Vst3Edited" ||
            name == "TonalignLinearPhaseMode2AfterPause1229msLowshelf122HzMinus10Q91Tone145At44100Block8192Vst2Edited")
            cases.push_back(c);
    }
    // Noise whose gain is not known through resonant shelves, out of the
    // tables of seed 31337: after a low shelf was turned over in the pause,
    // and after silence through three bands, held only by what the path's
    // copy heard while the shelves rang up (+7.9 and +8.7 dB). And a tone
    // after a resonant low shelf was turned over in the pause, whose onset
    // rang 16 dB above it: let go of its gain where the full windows took
    // over while they still held that ring (-8.1 dB at 415 ms).
    for (const char* table : {"edits", "wide"})
        for (const BandsCase& c : DrawnCases(table, 31337u)) {
            const std::string name = BandsName({c, 0});
            if (name == "TonalignLinearPhaseMiniMode0AfterPause1639msLowshelf196HzMinus9Q81Noise32451At44100Block2048Vst3Edited" ||
                name == "TonalignLinearPhaseMiniMode0AfterSilenceLowshelf196HzPlus11Q80Highshelf101HzMinus1Q4Peak218HzPlus4Q4Noise32696At44100Block2048Vst3" ||
                name == "TonalignLinearPhaseMode0AfterPause534msLowshelf74HzMinus6Q97Tone86At96000Block512Vst2Edited")
                cases.push_back(c);
        }
    // Noise after silence through resonant low shelves, out of the tables
    // of seeds 999 and 777, whose bound took what a narrow band had let
    // through of the noise's low octaves so far as their share of it (+5.9
    // and +4.4 dB at 10 - 20 ms).
    for (const BandsCase& c : DrawnCases("wide", 999u))
        if (BandsName({c, 0}) == "TonalignLinearPhaseMode2AfterSilenceHighshelf127HzMinus8Q4Lowshelf75HzPlus12Q13Highshelf69HzMinus5Q7Noise2160At96000Block512Vst2")
            cases.push_back(c);
    for (const BandsCase& c : DrawnCases("resonant", 777u))
        if (BandsName({c, 0}) == "TonalignMode0AfterSilenceLowshelf71HzPlus12Q70Noise1799At192000Block2048Vst3")
            cases.push_back(c);
    // A 31 Hz tone after silence through a resonant low shelf at 43 Hz, out
    // of the table of seed 777, let go of its bound within its first cycle
    // (+9.5 dB).
    for (const BandsCase& c : DrawnCases("low", 777u))
        if (BandsName({c, 0}) == "TonalignMiniMode0AfterSilenceLowshelf43HzPlus9Q56Tone31At44100Block512Vst2")
            cases.push_back(c);
    // A band that rings through a pause longer than the windows: the sound
    // after it is an onset (+12 dB at 10 ms when the ring hid the pause).
    cases.push_back({2, 0, 192000.0, 8192, {{"Peak", 80, 12, 10.0}, {"Low-shelf", 40, -12, 4.0}}, Onset::kAfterPause,
                     0.67, false, 1u, 80.0, true});
    // Noise through a slow resonance from the first call, linear phase, let
    // go of its bound to its later half while the resonance rang up, where
    // what its input got through the path's copy asked 12 dB less (+9.7 dB
    // at 10 ms).
    cases.push_back({0, 0, 48000.0, 2048, {{"Low-shelf", 100, 12, 10.0}}, Onset::kFirstCall, 0.0, true, 1u, 100.0, false});
    // The same after silence, seed 8: +7.1 dB at 185 ms.
    cases.push_back({0, 0, 48000.0, 2048, {{"Low-shelf", 100, 12, 10.0}}, Onset::kAfterSilence, 0.0, true, 8u, 100.0, false});
    // Noise through a slow resonance after the host's stop, in both phases:
    // let go as far quieter while the resonance had not yet rung up
    // (+9.9 and +7.3 dB).
    cases.push_back({0, 0, 48000.0, 512, {{"Low-shelf", 80, 12, 10.0}}, Onset::kAfterStop, 0.0, true, 4u, 100.0, false});
    cases.push_back({2, 0, 48000.0, 512, {{"Low-shelf", 100, 12, 10.0}}, Onset::kAfterStop, 0.0, true, 12u, 100.0, false});
    // Noise through a slow resonance after a stop whose later half went on
    // moving past the onset: +7.2 dB at 205 ms.
    cases.push_back({0, 0, 48000.0, 512, {{"Low-shelf", 150, 12, 10.0}}, Onset::kAfterStop, 0.0, true, 6u, 100.0, false});
    // The same after a stop, let go to its later half once 0.1 s of it was
    // heard: +10.3 dB at 145 ms.
    cases.push_back({0, 0, 96000.0, 512, {{"Low-shelf", 100, 12, 10.0}}, Onset::kAfterStop, 0.0, true, 16u, 100.0, false});
    // The same through 80 Hz, linear phase: kept from 50 ms on while the
    // shelf still rang the onset in, +4.5 dB at 90 ms.
    cases.push_back({0, 0, 48000.0, 512, {{"Low-shelf", 80, 12, 10.0}}, Onset::kAfterStop, 0.0, true, 12u, 100.0, false});
    // The same after a stop in both phases, held at the gain of one step
    // before it, not the noise's over its last second: -3.7 and -4.0 dB at
    // 165 - 235 ms.
    cases.push_back({2, 0, 44100.0, 512, {{"Low-shelf", 100, 12, 10.0}}, Onset::kAfterStop, 0.0, true, 4u, 100.0, false});
    cases.push_back({0, 0, 44100.0, 512, {{"Low-shelf", 100, 12, 10.0}}, Onset::kAfterStop, 0.0, true, 4u, 100.0, false});
    // The same at 96 kHz, past the hold let go to its later half at each
    // grid point where that half and its quarter crossed: -8.0 dB at 215 ms.
    cases.push_back({0, 0, 96000.0, 512, {{"Low-shelf", 100, 12, 10.0}}, Onset::kAfterStop, 0.0, true, 9u, 100.0, false});
    // The same, let go as far quieter at 22 ms, before the resonance rang
    // up: +11.4 dB at 70 ms.
    cases.push_back({0, 0, 44100.0, 512, {{"Low-shelf", 100, 12, 10.0}}, Onset::kAfterStop, 0.0, true, 8u, 100.0, false});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Dialled, GainCompensationBandsTest, ::testing::ValuesIn(BandsCases()), BandsName);

// ---------------------------------------------------------------------------
// Odd input and odd bands, each render against its twin as above: the
// sound's level within the same bounds, nothing played where the twin is
// silent, and no processing call allocating.

enum class Oddity {
    kNone,              // a sound after a pause, through the case's bands
    kEditInPause,       // band 1's frequency and gain changed in the pause's middle
    kEditEarly,         // the same 12 ms after the sound's first output sample
    kOneChannelSilent,  // the sound in the first channel only
    kWindowPause,       // a pause of exactly the windows' length
    kDenormalPause,     // the pause denormal noise, not silence
    kNonFinite,         // a NaN and an infinity in the sound, no pause
};
const char* const kOddityNames[] = {"",           "EditInPause",   "EditEarly", "OneChannelSilent",
                                    "WindowPause", "DenormalPause", "NonFinite"};

struct OddCase {
    Oddity oddity;
    int edition;
    double rate;
    int32_t block;
    bool vst2;
    std::vector<DialledBand> bands;
    bool noise;
    bool firstSound;  // judged at the first call's sound, not after the pause
};

std::string OddName(const ::testing::TestParamInfo<OddCase>& info) {
    const OddCase& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + kOddityNames[static_cast<int>(c.oddity)] +
           (c.firstSound ? "FirstSound" : "") + DialledBandsName(c.bands) + (c.noise ? "Noise" : "Tone") + "At" +
           std::to_string(static_cast<int>(c.rate)) + "Block" + std::to_string(c.block) + (c.vst2 ? "Vst2" : "Vst3");
}

void PrintTo(const OddCase& c, std::ostream* os) { *os << OddName({c, 0}); }

class GainCompensationOddInputTest : public EditionTest<OddCase> {};

TEST_P(GainCompensationOddInputTest, TheSoundKeepsItsBounds) {
    const OddCase& c = GetParam();
    const bool vst2 = c.vst2 || c.block > kMaxBlock;
    EitherHost host(vst2, edition_, c.rate, 0, std::max(c.block, kMaxBlock));
    EitherHost twin(vst2, edition_, c.rate, 0, std::max(c.block, kMaxBlock));
    host.SetOffline(true);
    twin.SetOffline(true);
    const Setting bands = DialledBands(ids_, host, c.bands);
    std::vector<DialledBand> edited = c.bands;
    edited[0].frequency = edited[0].frequency * 3 / 2;
    edited[0].gainDb = -edited[0].gainDb;
    const Setting edit = DialledBands(ids_, host, {edited[0]});
    std::vector<float> x(static_cast<size_t>(std::max(c.block, kMaxBlock)), 0.0f);
    for (EitherHost* h : {&host, &twin}) {
        h->Process(x.data(), 512, bands);
        WaitForKernel(h->Product().GetEqualizer());
        h->SetSecondChannelSilent(c.oddity == Oddity::kOneChannelSilent);
    }
    ASSERT_TRUE(CompensateAgainstTwin(host, twin));
    const int64_t latency = host.Plugin().GetLatency();
    const auto seconds = [&](double s) { return static_cast<int64_t>(s * c.rate); };

    Source source(c.noise, (c.noise ? 1000.0 : c.bands[0].frequency * 0.8) / 0.997, c.rate, 7u);
    std::vector<double> out, bare;
    int64_t position = 0, editAt = -1, oddAt = -1, allocations = 0, old = 0;
    uint32_t denormal = 99u;
    NuAllocationCounter counter;
    // What plays over [position, until): the sound, silence or denormals.
    enum class Input { kSound, kSilence, kDenormals };
    const auto play = [&](int64_t until, Input input) {
        while (position < until) {
            int32_t n = static_cast<int32_t>(std::min<int64_t>(c.block, until - position));
            // A call ends at the edit, which the next one brings.
            if (editAt > position && editAt < position + n) n = static_cast<int32_t>(editAt - position);
            for (int32_t i = 0; i < n; ++i) {
                float& v = x[static_cast<size_t>(i)];
                if (input == Input::kSound) {
                    v = source.At(position + i);
                } else if (input == Input::kDenormals) {
                    denormal = denormal * 1664525u + 1013904223u;
                    v = static_cast<float>((static_cast<double>(denormal >> 8) / 8388608.0 - 1.0) * 1e-39);
                } else {
                    v = 0.0f;
                }
                if (oddAt >= 0 && position + i == oddAt) v = std::numeric_limits<float>::quiet_NaN();
                if (oddAt >= 0 && position + i == oddAt + 7) v = std::numeric_limits<float>::infinity();
            }
            const Setting& changes = position == editAt ? edit : Setting{};
            // The test host's own event queue allocates in a call with changes.
            counter.Reset();
            host.Process(x.data(), n, changes);
            if (changes.empty()) allocations += counter.GetCount();
            twin.Process(x.data(), n, changes);
            for (int32_t i = 0; i < n; ++i) {
                const double a0 = host.Channel(0)[i], a1 = host.Channel(1)[i];
                const double b0 = twin.Channel(0)[i], b1 = twin.Channel(1)[i];
                // The compensation is a gain on the path's output: where the
                // twin is silent nothing plays.
                old += std::fabs(b0) + std::fabs(b1) < 1e-12 && std::fabs(a0) + std::fabs(a1) > 1e-9 ? 1 : 0;
                out.push_back(a0 * a0 + a1 * a1);
                bare.push_back(b0 * b0 + b1 * b1);
            }
            position += n;
        }
    };
    int64_t onset = 0;
    int64_t earliest = 0;  // the middle of a pause on the output
    if (!c.firstSound) {
        play(std::max(seconds(2.5), latency + seconds(1.0)), Input::kSound);
        const int64_t pause = c.oddity == Oddity::kWindowPause
                                  ? static_cast<int64_t>(c.rate * host.Plugin().GetGainCompensationState().windowLength)
                                  : seconds(0.6);
        if (c.oddity == Oddity::kNonFinite) {
            oddAt = position + seconds(0.3);
            onset = oddAt;
        } else {
            onset = position + pause;
            earliest = onset + latency - pause / 2;
            if (c.oddity == Oddity::kEditInPause) editAt = position + pause / 2;
            play(onset, c.oddity == Oddity::kDenormalPause ? Input::kDenormals : Input::kSilence);
        }
    }
    const int64_t back = onset + latency;
    if (c.oddity == Oddity::kEditEarly) editAt = back + seconds(0.012);
    play(back + seconds(0.8), Input::kSound);

    const int64_t gainFrom = c.oddity == Oddity::kEditEarly ? editAt : back;
    const TwinFigures f = JudgeAgainstTwin(out, bare, back, latency, c.rate, gainFrom, earliest,
                                           std::getenv("NU_GAIN_COMPENSATION_WINDOWS") != nullptr);
    std::printf("[ figure ] %s | %+.2f dB at %.0f ms, %+.2f dB at %.0f ms, output %+.2f dB at %.0f ms\n",
                OddName({c, 0}).c_str(), f.below10, f.at10, f.below25, f.at25, f.louder, f.louderAt);
    ASSERT_GT(f.settled, -100.0);
    EXPECT_GE(f.below10, -6.0) << "swallowed from 10 ms on, at " << f.at10 << " ms";
    EXPECT_GE(f.below25, -3.0) << "swallowed from 25 ms on, at " << f.at25 << " ms";
    EXPECT_LE(f.louder, 3.0) << "louder than it settles, at " << f.louderAt << " ms";
    EXPECT_EQ(old, 0) << "output samples where the twin is silent";
    EXPECT_EQ(allocations, 0) << "allocations in processing calls";
}

std::vector<OddCase> OddCases() {
    const std::vector<DialledBand> resonant = {{"Peak", 1000, 9, 7.0}};
    const std::vector<DialledBand> peak = {{"Peak", 300, 9, 4.0}};
    // Every band of the path at Q 10 at once, boosts and cuts over the range.
    std::vector<DialledBand> all;
    const int count = kNamedEditions[0].edition.bandCount;
    for (int k = 0; k < count; ++k)
        all.push_back({"Peak", static_cast<int>(40.0 * std::pow(400.0, static_cast<double>(k) / std::max(count - 1, 1))),
                       k % 2 == 0 ? 9 : -9, 10.0});
    std::vector<OddCase> cases;
    for (Oddity o : {Oddity::kEditInPause, Oddity::kEditEarly, Oddity::kOneChannelSilent, Oddity::kWindowPause,
                     Oddity::kDenormalPause, Oddity::kNonFinite})
        for (bool noise : {true, false})
            cases.push_back({o, noise ? 0 : 2, 48000.0, 512, !noise, noise ? resonant : peak, noise, false});
    // The highest Q a band allows at the range's ends, and all bands at Q 10.
    for (bool first : {true, false}) {
        cases.push_back({Oddity::kNone, 0, 44100.0, 512, false, {{"Peak", 20, 12, 10.0}}, true, first});
        cases.push_back({Oddity::kNone, 2, 48000.0, 512, true, {{"Low-shelf", 20, 12, 20.0}}, true, first});
        cases.push_back({Oddity::kNone, 0, 44100.0, 2048, false, {{"Peak", 20000, 12, 10.0}}, true, first});
        cases.push_back({Oddity::kNone, 2, 96000.0, 512, false, {{"High-shelf", 20000, 12, 20.0}}, true, first});
        cases.push_back({Oddity::kNone, 0, 48000.0, 512, false, all, true, first});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Odd, GainCompensationOddInputTest, ::testing::ValuesIn(OddCases()), OddName);

// ---------------------------------------------------------------------------
// The path's largest gain, the bound of a first sound.

struct LargestCase {
    int edition;
    int mode;
    bool halfWet;
};

std::string LargestName(const ::testing::TestParamInfo<LargestCase>& info) {
    const LargestCase& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + "Mode" + std::to_string(c.mode) +
           (c.halfWet ? "HalfWet" : "");
}

void PrintTo(const LargestCase& c, std::ostream* os) { *os << LargestName({c, 0}); }

class GainCompensationLargestGainTest : public EditionTest<LargestCase> {};

// Known at the set-up, before any call; found again within the call that
// changes a band (and the output Gain) while the compensation is on, before
// and after it has measured a sound (any onset is bounded by the path).
TEST_P(GainCompensationLargestGainTest, IsKnownWhereAnOnsetNeedsIt) {
    const LargestCase& c = GetParam();
    constexpr double kRate = 48000.0;
    constexpr int32_t kCall = 512;
    EitherHost host(false, edition_, kRate, c.mode, kCall);
    host.SetOffline(true);
    std::vector<float> x(kCall, 0.0f);
    if (c.halfWet)
        nu_mode2_support::EditDryWet(host.Product(), 0.5);
    host.Process(x.data(), kCall, PeakSetting(host, {60, 12}, ids_));
    WaitForKernel(host.Product().GetEqualizer());
    host.Plugin().SetGainCompensationRequested(true);
    host.Plugin().InitProcessing();
    ASSERT_TRUE(host.Plugin().GetGainCompensationActive());
    // Dry/wet mixes the dry signal in, but for the minimum-phase editions,
    // where it scales the band's gain.
    const auto expected = [&](double bandDb, double gainDb) {
        const double band = std::pow(10.0, bandDb / 20.0);
        const double mixed = !c.halfWet ? band
                             : kNamedEditions[c.edition].edition.linearPhase ? 0.5 + 0.5 * band
                                                                             : std::pow(10.0, 0.5 * bandDb / 20.0);
        return 20.0 * std::log10(mixed) + gainDb;
    };
    const auto largestDb = [&] { return 20.0 * std::log10(host.Product().GetEqualizer().GetLargestGain()); };
    EXPECT_NEAR(largestDb(), expected(12.0, 0.0), 0.05) << "at the set-up";

    Setting edit = PeakSetting(host, {60, 6}, ids_);
    edit.push_back({ids_.Id("Gain"), host.ToNormalized(ids_.Id("Gain"), "-6")});
    host.Process(x.data(), kCall, edit);
    EXPECT_NEAR(largestDb(), expected(6.0, -6.0), 0.05) << "after the call that changed them";

    Source tone(false, 1000.0, kRate);
    for (int64_t p = 0; p < static_cast<int64_t>(kRate) + host.Plugin().GetLatency(); p += kCall) {
        for (int32_t i = 0; i < kCall; ++i) x[static_cast<size_t>(i)] = tone.At(p + i);
        host.Process(x.data(), kCall);
    }
    ASSERT_GT(host.Plugin().GetGainCompensationState().soundGain, 0.0);
    host.Process(x.data(), kCall, PeakSetting(host, {60, 3}, ids_));
    EXPECT_NEAR(largestDb(), expected(3.0, -6.0), 0.05) << "after the sound was measured";

    host.Plugin().SetGainCompensationRequested(false);
    host.Plugin().InitProcessing();
    ASSERT_FALSE(host.Plugin().GetGainCompensationActive());
    host.Process(x.data(), kCall, PeakSetting(host, {60, 9}, ids_));
    EXPECT_EQ(host.Product().GetEqualizer().GetLargestGain(), 0.0) << "looked for with the compensation off";
}

std::vector<LargestCase> LargestCases() {
    return {{0, 0, false}, {0, 0, true}, {0, 1, true}, {0, 2, false}, {1, 2, true}, {2, 0, false}, {3, 0, true}};
}

INSTANTIATE_TEST_SUITE_P(Paths, GainCompensationLargestGainTest, ::testing::ValuesIn(LargestCases()), LargestName);

}  // namespace
