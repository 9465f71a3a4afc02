// The gain compensation meets every onset at its level, through the host
// path: the AGC switched on, a tone through no band or through a band that
// lifts or lowers it by 12 dB, in calls of 32 to 8192 samples. The sound
// comes in the very first call after a set-up, after a silence that follows
// the set-up, after a pause in a steady stream (also one in which the band
// flips), and after each kind of restart. Judged by the peaks of 5 ms
// windows from one window before the sound's first output sample on,
// against the steady level that follows: nothing lies more than 1 dB above
// it, and from 10 ms on every window lies within 1 dB of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/equalizer/product/either_host.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/mode2_host_support.h"

namespace {

using namespace nu_host_test;
using nu_analysis_test::kNamedEditions;

constexpr double kPi = 3.14159265358979323846;
// Its period divides no call and no stretch of the stream.
constexpr double kFrequency = 997.0;
constexpr double kAmplitude = 0.25;
constexpr double kWindowSeconds = 0.005;
constexpr double kSettleSeconds = 0.010;
constexpr double kAllowedDb = 1.0;

enum class Onset {
    kFirstCall,      // the tone from the first call after the set-up
    kAfterSilence,   // 3 s of silence after the set-up, then the tone
    kAfterPause,     // a steady tone, a pause, the tone again
    kAfterStop,      // a steady tone, the host's stop and start, the tone
    kAfterModeEdit,  // a steady tone, the editor's Mode, the tone
    kAfterEdit,      // a steady tone, a pause in which the band flips, the tone
};
const char* const kOnsetNames[] = {"FirstCall", "AfterSilence", "AfterPause", "AfterStop", "AfterModeEdit",
                                   "AfterEdit"};

struct Case {
    int edition;  // into kNamedEditions
    double rate;
    int32_t block;
    int bandDb;  // 0: no band
    Onset onset;
    double pause;  // seconds, kAfterPause and kAfterEdit only
    int mode;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    std::string name = std::string(kNamedEditions[c.edition].productName) + kOnsetNames[static_cast<int>(c.onset)];
    if (c.onset == Onset::kAfterPause || c.onset == Onset::kAfterEdit)
        name += std::to_string(static_cast<int>(c.pause * 1000.0)) + "ms";
    name += "Mode" + std::to_string(c.mode);
    name += c.bandDb == 0 ? std::string("NoBand") : (c.bandDb > 0 ? "Lifted" : "Lowered");
    return name + "At" + std::to_string(static_cast<int>(c.rate)) + "Block" + std::to_string(c.block);
}

void PrintTo(const Case& c, std::ostream* os) { *os << CaseName({c, 0}); }

class GainCompensationOnsetTest : public EditionTest<Case> {};

TEST_P(GainCompensationOnsetTest, EveryOnsetMeetsItsSteadyLevel) {
    const Case& c = GetParam();
    // Longer calls than the VST 3 harness holds go through VST 2, which the
    // restart kinds of both formats share.
    const bool vst2 = c.block > kMaxBlock || (c.block % 3) == 1;
    // The same stream through a twin with the compensation off: what the
    // equalizer's own onset does to the level, which the compensation must
    // leave as it is.
    EitherHost host(vst2, edition_, c.rate, c.mode, std::max(c.block, kMaxBlock));
    EitherHost twin(vst2, edition_, c.rate, c.mode, std::max(c.block, kMaxBlock));
    host.SetOffline(true);
    twin.SetOffline(true);
    const Setting band = c.bandDb == 0 ? Setting{} : PeakAtOneKilohertz(host, c.bandDb > 0 ? "12" : "-12");
    std::vector<float> silence(static_cast<size_t>(c.block), 0.0f);
    // The band in place before the set-up that the sound follows (mode 2's
    // kernel made), so that nothing of the equalizer moves under the onset.
    for (EitherHost* h : {&host, &twin}) {
        h->Process(silence.data(), c.block, band);
        WaitForKernel(h->Product().GetEqualizer());
    }
    // The editor's AGC button; the twin's set-up alike.
    host.Plugin().SetGainCompensationRequested(true);
    host.Plugin().InitProcessing();
    twin.Plugin().InitProcessing();
    ASSERT_TRUE(host.Plugin().GetGainCompensationActive());
    ASSERT_FALSE(twin.Plugin().GetGainCompensationActive());
    const int64_t latency = host.Plugin().GetLatency();
    const auto seconds = [&](double s) { return static_cast<int64_t>(s * c.rate); };

    std::vector<float> out, bare;  // the louder channel of each sample
    std::vector<float> x(static_cast<size_t>(c.block));
    int64_t position = 0;
    const double w = 2.0 * kPi * kFrequency / c.rate;
    const auto call = [&](int32_t n, bool tone, const Setting& changes = {}) {
        for (int32_t i = 0; i < n; ++i)
            x[static_cast<size_t>(i)] =
                tone ? static_cast<float>(kAmplitude * std::sin(w * static_cast<double>(position + i))) : 0.0f;
        host.Process(x.data(), n, changes);
        twin.Process(x.data(), n, changes);
        for (int32_t i = 0; i < n; ++i) {
            out.push_back(std::max(std::fabs(host.Channel(0)[i]), std::fabs(host.Channel(1)[i])));
            bare.push_back(std::max(std::fabs(twin.Channel(0)[i]), std::fabs(twin.Channel(1)[i])));
        }
        position += n;
    };
    const auto play = [&](int64_t n, bool tone) {
        const int64_t end = position + n;
        while (position < end) call(static_cast<int32_t>(std::min<int64_t>(c.block, end - position)), tone);
    };

    int64_t onset = 0;  // where the tone comes back in the input
    switch (c.onset) {
    case Onset::kFirstCall:
        break;
    case Onset::kAfterSilence:
        play(seconds(3.0), false);
        onset = position;
        break;
    case Onset::kAfterPause:
    case Onset::kAfterEdit:
    case Onset::kAfterStop:
    case Onset::kAfterModeEdit:
        // Steady, and past the hold that follows the set-up.
        play(std::max(seconds(2.5), latency + seconds(1.0)), true);
        if (c.onset == Onset::kAfterPause) {
            play(seconds(c.pause), false);
        } else if (c.onset == Onset::kAfterEdit) {
            // The band lifts what it lowered (or lowers what it lifted, or
            // comes in) halfway through the pause.
            play(seconds(c.pause / 2.0), false);
            const Setting flipped = PeakAtOneKilohertz(host, c.bandDb > 0 ? "-12" : "12");
            call(c.block, false, flipped);
            for (EitherHost* h : {&host, &twin}) WaitForKernel(h->Product().GetEqualizer());
            play(seconds(c.pause / 2.0), false);
        } else if (c.onset == Onset::kAfterStop) {
            for (EitherHost* h : {&host, &twin}) {
                h->Stop();
                h->Start();
            }
        } else {
            // The switch restarts the path at the start of the call after
            // which the mode shows it: the tone from there is the onset.
            for (EitherHost* h : {&host, &twin}) nu_mode2_support::EditMode(h->Product(), (c.mode + 1) % 3);
            int64_t at = position;
            for (int waited = 0; host.Product().GetEqualizer().GetMode() == c.mode && waited < 64; ++waited) {
                at = position;
                call(c.block, true);
            }
            ASSERT_NE(host.Product().GetEqualizer().GetMode(), c.mode);
            ASSERT_EQ(twin.Product().GetEqualizer().GetMode(), host.Product().GetEqualizer().GetMode());
            onset = at;
            break;
        }
        onset = position;
        break;
    }
    // The sound that comes back: one latency later in the output.
    const int64_t back = onset + latency;
    play(back - position + seconds(1.0), true);

    const int64_t window = seconds(kWindowSeconds);
    const auto peak = [&](const std::vector<float>& y, int64_t from) {
        float p = 0.0f;
        for (int64_t s = std::max<int64_t>(from, 0); s < from + window; ++s) p = std::max(p, y[static_cast<size_t>(s)]);
        return static_cast<double>(p);
    };
    // The steady level: the loudest window of the last 0.3 s, well past the
    // compensation's windows (and, after a set-up, inside its hold).
    double steady = 0.0, bareSteady = 0.0;
    for (int64_t s = back + seconds(0.65); s + window <= back + seconds(0.95); s += window) {
        steady = std::max(steady, peak(out, s));
        bareSteady = std::max(bareSteady, peak(bare, s));
    }
    ASSERT_GT(steady, 0.0);
    ASSERT_GT(bareSteady, 0.0);
    const auto db = [&](double level, double to) { return level > 0.0 ? 20.0 * std::log10(level / to) : -400.0; };
    double above = -400.0, below = 0.0, aboveAt = 0.0, belowAt = 0.0, own = -400.0;
    // A linear-phase edition's output may ring in before the sound; with no
    // latency the window before holds what played before the onset.
    const int64_t from = latency > 0 ? back - window : back;
    for (int64_t s = from; s + window <= back + seconds(0.65); s += window) {
        // Beside the equalizer's own onset, where that lies above its steady
        // level (a band that lowers the tone lets its onset through first).
        const double bareLevel = db(peak(bare, s), bareSteady);
        own = std::max(own, std::fabs(bareLevel));
        const double level = db(peak(out, s), steady);
        const double lifted = level - std::max(bareLevel, 0.0), lowered = level - std::min(bareLevel, 0.0);
        const double ms = 1000.0 * static_cast<double>(s - back) / c.rate;
        if (lifted > above) {
            above = lifted;
            aboveAt = ms;
        }
        if (s >= back + seconds(kSettleSeconds) && lowered < below) {
            below = lowered;
            belowAt = ms;
        }
    }
    std::printf("[ figure ] %s | %+.2f dB at %.0f ms, %+.2f dB at %.0f ms | the uncompensated output strays %.2f dB\n",
                CaseName({c, 0}).c_str(), above, aboveAt, below, belowAt, own);
    EXPECT_LE(above, kAllowedDb) << "a 5 ms window " << above << " dB above the steady level, " << aboveAt
                                 << " ms after the sound's first sample";
    EXPECT_GE(below, -kAllowedDb) << "a 5 ms window " << below << " dB below the steady level, " << belowAt
                                  << " ms after the sound's first sample";
}

// Every edition, the full linear-phase edition in its three modes and the
// reduced one in mode 2, at 44.1 and 192 kHz, in calls of 32, 512 and 8192
// samples; the shorter runs at 48 kHz in calls of 32 and 8192, with a band.
std::vector<Case> Cases() {
    struct Path {
        int edition, mode;
    };
    const Path paths[] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 0}, {3, 0}};
    std::vector<double> rates{44100.0, 192000.0};
    std::vector<int32_t> blocks{32, 512, 8192};
    std::vector<int> bands{0, 12, -12};
    if (Short()) {
        rates = {48000.0};
        blocks = {32, 8192};
        bands = {12, -12};
    }
    std::vector<Case> cases;
    for (const Path& p : paths) {
        if (Short() && p.edition != 0 && p.edition != 2) continue;
        const bool linear = kNamedEditions[p.edition].edition.linearPhase;
        for (double rate : rates)
            for (int32_t block : blocks)
                for (int bandDb : bands) {
                    for (Onset o : {Onset::kFirstCall, Onset::kAfterSilence, Onset::kAfterStop, Onset::kAfterModeEdit})
                        if (o != Onset::kAfterModeEdit || linear)
                            cases.push_back({p.edition, rate, block, bandDb, o, 0.0, p.mode});
                    for (double pause : {0.2, 0.5, 8.0})
                        cases.push_back({p.edition, rate, block, bandDb, Onset::kAfterPause, pause, p.mode});
                    cases.push_back({p.edition, rate, block, bandDb, Onset::kAfterEdit, 1.0, p.mode});
                }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, GainCompensationOnsetTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
