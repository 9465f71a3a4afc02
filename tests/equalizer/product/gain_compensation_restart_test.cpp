// The gain compensation across every kind of restart, through the host
// path as a user meets it: the AGC switched on, a steady tone long past the
// compensation's hold, a restart (the host's stop and start, suspend and
// resume, deactivation, a new set-up, a mode edit, a state load, the slot
// switch, the channel-mode menu), the tone again. From when the sound comes
// back after the silent latency, no 50 ms of the output are louder than
// 0.5 dB above the steady compensated output that follows: also when the
// tone before the restart was louder, and with a band that lifts the tone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/equalizer/product/either_host.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/mode2_host_support.h"

namespace {

using namespace nu_host_test;
using nu_analysis_test::kNamedEditions;

constexpr double kPi = 3.14159265358979323846;
// Its period divides no block and no stretch of the stream.
constexpr double kFrequency = 997.0;
constexpr double kWindowSeconds = 0.05;
constexpr double kAllowedDb = 0.5;
// Far more blocks than a mode switch waits for its queues.
constexpr int kSwitchBlocks = 64;

enum class Restart {
    kVst3Stop,        // setProcessing off and on
    kVst3Deactivate,  // stopped and deactivated, then activated and started
    kVst3SetUp,       // the same with a processing set-up between
    kVst2Stop,        // effStopProcess, effStartProcess
    kVst2Suspend,     // effMainsChanged 0, then 1
    kModeEdit,        // the editor's Mode control
    kModeSwitchBack,  // a mode and back, each switch played
    kStateLoad,       // the host's getState and setState
    kSlotSwitch,      // the header's settings slots: B, then back to A
    kChannelMode,     // the channel-mode menu: Mid, then back to left/right
};
const char* const kRestartNames[] = {"Vst3Stop",   "Vst3Deactivate", "Vst3SetUp", "Vst2Stop",  "Vst2Suspend",
                                     "ModeEdit",   "ModeSwitchBack", "StateLoad", "SlotSwitch", "ChannelMode"};

bool ThroughVst2(Restart r) { return r == Restart::kVst2Stop || r == Restart::kVst2Suspend; }

// The same tone before and after, a louder one before, or the same tone
// lifted by a band.
enum class Tone { kSame, kLouderBefore, kLifted };
const char* const kToneNames[] = {"Same", "LouderBefore", "Lifted"};

double AmplitudeBefore(Tone t) { return t == Tone::kLouderBefore ? 0.5 : 0.1; }
double AmplitudeAfter(Tone t) { return t == Tone::kLouderBefore ? 0.01 : 0.1; }

// An edition (into kNamedEditions), the rate and host block, the restart,
// the mode the tone plays in and the one a mode edit switches to.
struct Case {
    int edition;
    double rate;
    int32_t block;
    Restart restart;
    int from;
    int to;
    Tone tone;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    std::string name = std::string(kNamedEditions[c.edition].productName) + kRestartNames[static_cast<int>(c.restart)] +
                       "Mode" + std::to_string(c.from);
    if (c.restart == Restart::kModeEdit || c.restart == Restart::kModeSwitchBack) name += "To" + std::to_string(c.to);
    return name + kToneNames[static_cast<int>(c.tone)] + "At" + std::to_string(static_cast<int>(c.rate)) + "Block" +
           std::to_string(c.block);
}

void PrintTo(const Case& c, std::ostream* os) { *os << CaseName({c, 0}); }

class GainCompensationRestartTest : public EditionTest<Case> {};

TEST_P(GainCompensationRestartTest, TheReturnIsNoLouderThanTheSteadyOutput) {
    const Case& c = GetParam();
    // Rendered offline: mode 2's frames take their kernel however fast the
    // blocks come.
    EitherHost host(ThroughVst2(c.restart), edition_, c.rate, c.from, c.block);
    host.SetOffline(true);
    // Band 1 lifts the tone by 12 dB.
    const Setting band = c.tone == Tone::kLifted ? PeakAtOneKilohertz(host, "12") : Setting{};
    // The editor's AGC button.
    host.Plugin().SetGainCompensationRequested(true);
    host.Plugin().InitProcessing();
    ASSERT_TRUE(host.Plugin().GetGainCompensationActive());

    // Both channels' mean square, summed up sample by sample.
    std::vector<double> sums{0.0};
    std::vector<float> x(static_cast<size_t>(c.block));
    int64_t position = 0;
    const double w = 2.0 * kPi * kFrequency / c.rate;
    const auto block = [&](double amplitude) {
        for (int32_t i = 0; i < c.block; ++i)
            x[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(w * static_cast<double>(position + i)));
        host.Process(x.data(), c.block, position == 0 ? band : Setting{});
        const float* left = host.Channel(0);
        const float* right = host.Channel(1);
        for (int32_t i = 0; i < c.block; ++i)
            sums.push_back(sums.back() + 0.5 * (static_cast<double>(left[i]) * left[i] +
                                                static_cast<double>(right[i]) * right[i]));
        position += c.block;
    };
    const auto play = [&](int64_t n, double amplitude) {
        const int64_t end = position + n;
        while (position < end) block(amplitude);
    };
    const auto seconds = [&](double s) { return static_cast<int64_t>(s * c.rate); };
    const int64_t latency = host.Plugin().GetLatency();

    // The editor's Mode control; the blocks until the mode plays, in the old
    // one (a switch may wait a few blocks for the new mode's queues), with
    // the tone at `amplitude`. The switch takes effect at the start of the
    // call after which the mode reports it: the restart's position, and the
    // tone of that call plays after it.
    const auto switchMode = [&](int mode, double amplitude) {
        nu_mode2_support::EditMode(host.Product(), mode);
        int64_t at = position;
        for (int waited = 0; host.Product().GetEqualizer().GetMode() != mode && waited < kSwitchBlocks; ++waited) {
            at = position;
            block(amplitude);
        }
        EXPECT_EQ(host.Product().GetEqualizer().GetMode(), mode);
        return at;
    };

    // Steady, and past the hold that follows the set-up.
    play(std::max(seconds(2.2), latency + seconds(1.0)), AmplitudeBefore(c.tone));
    int64_t restart = position;
    switch (c.restart) {
    case Restart::kVst3Stop:
        host.Vst3().SetProcessing(false);
        host.Vst3().SetProcessing(true);
        break;
    case Restart::kVst3Deactivate:
        host.Vst3().SetProcessing(false);
        host.Vst3().SetActive(false);
        host.Vst3().SetActive(true);
        host.Vst3().SetProcessing(true);
        break;
    case Restart::kVst3SetUp:
        host.Vst3().SetProcessing(false);
        host.Vst3().SetActive(false);
        EXPECT_EQ(host.Vst3().SetUpProcessing(c.rate), kResultOk);
        host.Vst3().SetActive(true);
        host.Vst3().SetProcessing(true);
        break;
    case Restart::kVst2Stop:
        host.Vst2().Dispatch(Vst2::effStopProcess, 0, nullptr, 0.0f);
        host.Vst2().Dispatch(Vst2::effStartProcess, 0, nullptr, 0.0f);
        break;
    case Restart::kVst2Suspend:
        host.Vst2().Dispatch(Vst2::effMainsChanged, 0, nullptr, 0.0f);
        host.Vst2().Dispatch(Vst2::effMainsChanged, 1, nullptr, 0.0f);
        break;
    case Restart::kModeEdit:
        restart = switchMode(c.to, AmplitudeAfter(c.tone));
        break;
    case Restart::kModeSwitchBack:
        switchMode(c.to, AmplitudeBefore(c.tone));
        restart = switchMode(c.from, AmplitudeAfter(c.tone));
        break;
    case Restart::kStateLoad: {
        Vst3Host::MemoryStream saved;
        ASSERT_EQ(host.Vst3().GetState(saved), kResultOk);
        Vst3Host::MemoryStream reading(saved.data);
        ASSERT_EQ(host.Vst3().SetState(reading), kResultOk);
        break;
    }
    case Restart::kSlotSwitch:
        host.Plugin().SelectSlot(1);
        host.Plugin().SelectSlot(0);
        break;
    case Restart::kChannelMode:
        // Mid and back to left/right.
        host.Plugin().ChooseChannelMode(3);
        host.Plugin().ChooseChannelMode(0);
        break;
    }
    ASSERT_TRUE(host.Plugin().GetGainCompensationActive());
    // The sound comes back one latency after the restart.
    const int64_t back = restart + latency;
    play(back - position + seconds(2.0), AmplitudeAfter(c.tone));

    // The loudest 50 ms (a window sliding sample by sample) from the return
    // on, and in the last half second, once steady; where the first starts.
    const int64_t window = seconds(kWindowSeconds);
    const auto loudest = [&](int64_t from, int64_t& at) {
        double peak = 0.0;
        for (int64_t s = from; s + window <= position; ++s) {
            const double meanSquare = (sums[static_cast<size_t>(s + window)] - sums[static_cast<size_t>(s)]) /
                                      static_cast<double>(window);
            if (meanSquare > peak) {
                peak = meanSquare;
                at = s;
            }
        }
        return std::sqrt(peak);
    };
    int64_t burstAt = back, steadyAt = 0;
    const double burst = loudest(back, burstAt);
    const double steady = loudest(position - seconds(0.5), steadyAt);
    // The steady output is the compensated tone, at the input's level.
    const double input = AmplitudeAfter(c.tone) / std::sqrt(2.0);
    ASSERT_NEAR(20.0 * std::log10(steady / input), 0.0, 1.0) << "the steady output is not compensated";
    const double above = 20.0 * std::log10(burst / steady);
    char figure[96];
    std::snprintf(figure, sizeof(figure), "%+.2f dB above the steady output, %.0f ms after the return", above,
                  1000.0 * static_cast<double>(burstAt - back) / c.rate);
    EXPECT_LE(above, kAllowedDb) << "the loudest 50 ms lie " << figure;
}

// The restarts that come in every mode.
const Restart kEveryMode[] = {Restart::kVst3Stop,   Restart::kVst3Deactivate, Restart::kVst3SetUp,
                             Restart::kVst2Stop,   Restart::kVst2Suspend,    Restart::kStateLoad,
                             Restart::kSlotSwitch, Restart::kChannelMode};
const Tone kTones[] = {Tone::kSame, Tone::kLouderBefore, Tone::kLifted};
const std::pair<int, int> kModePairs[] = {{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}};

// Every restart in every mode of both editions at 48 kHz in blocks of 1024,
// the full edition's at 192 kHz in blocks of 4096 (a latency shorter than
// the compensation's windows there), and the full edition's restarts from
// mode 1 in blocks of 512 and 4096 at 48 kHz (the compensation ramps once
// per block). The shorter runs: the full edition at 48 kHz, each
// restart once.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    if (Short()) {
        for (Tone tone : kTones) {
            int mode = 0;
            for (Restart r : kEveryMode) {
                cases.push_back({0, 48000.0, 1024, r, mode, mode, tone});
                mode = (mode + 1) % 3;
            }
            for (const auto& [from, to] : {std::pair<int, int>{0, 1}, {1, 2}, {2, 0}})
                cases.push_back({0, 48000.0, 1024, Restart::kModeEdit, from, to, tone});
            cases.push_back({0, 48000.0, 1024, Restart::kModeSwitchBack, 0, 2, tone});
        }
        return cases;
    }
    const auto all = [&](int edition, double rate, int32_t block) {
        for (Tone tone : kTones) {
            for (int mode : {0, 1, 2})
                for (Restart r : kEveryMode) cases.push_back({edition, rate, block, r, mode, mode, tone});
            for (const auto& [from, to] : kModePairs)
                for (Restart r : {Restart::kModeEdit, Restart::kModeSwitchBack})
                    cases.push_back({edition, rate, block, r, from, to, tone});
        }
    };
    all(0, 48000.0, 1024);
    all(1, 48000.0, 1024);
    all(0, 192000.0, 4096);
    for (int32_t block : {512, 4096})
        for (Tone tone : kTones) {
            for (Restart r : kEveryMode) cases.push_back({0, 48000.0, block, r, 1, 1, tone});
            for (const auto& [from, to] : {std::pair<int, int>{1, 0}, {1, 2}})
                cases.push_back({0, 48000.0, block, Restart::kModeEdit, from, to, tone});
            cases.push_back({0, 48000.0, block, Restart::kModeSwitchBack, 1, 2, tone});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, GainCompensationRestartTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
