// Nothing plays old audio. Through the VST 3 adapter, as a user meets it: a
// tone, an action (bypass on, the host's stop, a switch of the mode, a new
// bus, the channel-mode menu), silence, the way back, and then what the
// output plays while the input stays silent: nothing of the tone, below
// -120 dBFS. Then the tone again, which must come back at its level. The
// host's stops come also bypassed, around a bypass and inside its
// crossfade, oversampled and in a channel mode other than Left+Right; a
// start that follows no stop restarts nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/listening_host.h"
#include "tests/equalizer/product/vst2_host_instance.h"

namespace {

using namespace nu_listening;
using nu_analysis_test::kNamedEditions;

enum class Action {
    kBypass,
    kStop,
    kDeactivate,
    kModes,
    kModesBypassedInTheSilence,
    kMonoToStereo,
    kStereoMonoStereo,
    kEightToTwo,
    kChannelMode,
    kChannelModeBypassed,
    // The host's stop and start and the editor's Bypass.
    kStopBypassed,
    kBypassOnInTheStop,
    kBypassOffInTheStop,
    kBypassOffAfterTheStart,
    kStopInTheCrossfadeOn,
    kStopInTheCrossfadeOff,
    // Stops without a start between.
    kTwoStops,
    kStopsBetweenCalls,
};

const char* const kActionNames[] = {"Bypass",
                                    "Stop",
                                    "Deactivate",
                                    "Modes",
                                    "ModesBypassed",
                                    "MonoToStereo",
                                    "StereoMonoStereo",
                                    "EightToTwo",
                                    "ChannelMode",
                                    "ChannelModeBypassed",
                                    "StopBypassed",
                                    "BypassOnInTheStop",
                                    "BypassOffInTheStop",
                                    "BypassOffAfterTheStart",
                                    "StopInTheCrossfadeOn",
                                    "StopInTheCrossfadeOff",
                                    "TwoStops",
                                    "StopsBetweenCalls"};

// Channel modes of the menu.
constexpr int32_t kLeftRight = 0;
constexpr int32_t kLeft = 1;
constexpr int32_t kMid = 3;

// An edition (into kNamedEditions), the rate, the action, the mode the tone
// plays in and the one the action switches to; the oversampling factor and
// the channel mode of the menu the instance plays in from its start.
struct Case {
    int edition;
    double rate;
    Action action;
    int from;
    int to;
    int factor = 1;
    int32_t channelMode = kLeftRight;
};

std::string NameOf(const Case& c) {
    std::string name = std::string(kNamedEditions[c.edition].productName) + kActionNames[static_cast<int>(c.action)] +
                       std::to_string(c.from) + std::to_string(c.to) + "At" + std::to_string(static_cast<int>(c.rate));
    if (c.factor > 1) name += "X" + std::to_string(c.factor);
    if (c.channelMode != kLeftRight) name += "ChannelMode" + std::to_string(c.channelMode);
    return name;
}
std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return NameOf(info.param); }
void PrintTo(const Case& c, std::ostream* os) { *os << NameOf(c); }

class SwitchBackTest : public nu_host_test::EditionTest<Case> {
protected:
    // The loudest sample after the way back while the input stays silent
    // (as long as a switch may wait and a latency), then checks that the
    // tone comes back.
    // The editor's Mode control (the minimum-phase editions have none), and
    // the blocks until the mode plays: a switch waits a few blocks at most
    // for the mode's queues.
    void EditMode(ListeningHost& host, int mode) {
        if (!edition_.edition.linearPhase) return;
        host.EditMode(mode);
        int64_t waited = 0;
        for (; host.Equalizer().GetMode() != mode && waited <= kSwitchWait; waited += 512) host.Silence(512);
        EXPECT_EQ(host.Equalizer().GetMode(), mode) << "still waiting after " << waited << " samples";
    }
    static constexpr int64_t kSwitchWait = 32 * 512;
    void ExpectNothingOld(ListeningHost& host, const char* what) {
        const int64_t latency = std::max<int64_t>(host.Latency(), 1);
        const double old = host.Silence(2 * latency + host.Seconds(0.1));
        EXPECT_LT(old, kSilent) << what << ": the old tone plays again";
        host.Tone(latency);
        EXPECT_GT(host.Tone(host.Seconds(0.1)), 0.9 * kTone) << what << ": the tone does not come back";
        EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0) << what;
    }
};

TEST_P(SwitchBackTest, TheWayBackPlaysNothingOld) {
    const Case& c = GetParam();
    const bool monoFirst = c.action == Action::kMonoToStereo;
    ListeningHost host(edition_, c.rate, c.from, monoFirst ? 1 : 2);
    if (c.factor > 1) host.Plugin().SetUpsamplingFactor(c.factor);
    if (c.channelMode != kLeftRight) host.ChooseChannelMode(c.channelMode);
    ASSERT_EQ(host.Plugin().GetOversamplingFactor(), c.factor);
    ASSERT_EQ(host.Plugin().GetEffectiveChannelMode(), c.channelMode);
    const int64_t latency = std::max<int64_t>(host.Latency(), 1);
    const int64_t silence = latency + static_cast<int64_t>(host.Seconds(0.25));
    // Past the bypass crossfade (5 ms), and no whole number of periods of
    // the tone.
    const int64_t afterFade = static_cast<int64_t>(host.Seconds(0.05)) + 7;
    host.Tone(latency + static_cast<int64_t>(host.Seconds(0.1)));
    switch (c.action) {
    case Action::kBypass:
        host.SetBypass(true);
        host.Silence(silence);
        host.SetBypass(false);
        break;
    case Action::kStop:
        host.SetProcessing(false);
        host.SetProcessing(true);
        break;
    case Action::kDeactivate:
        host.SetProcessing(false);
        host.SetActive(false);
        host.SetActive(true);
        host.SetProcessing(true);
        break;
    case Action::kModes:
    case Action::kModesBypassedInTheSilence:
        EditMode(host, c.to);
        host.Silence(silence);
        if (c.action == Action::kModesBypassedInTheSilence) {
            host.SetBypass(true);
            host.Silence(latency / 2);
            host.SetBypass(false);
            host.Silence(latency / 4);
        }
        EditMode(host, c.from);
        break;
    case Action::kMonoToStereo:
        host.SetChannels(2);
        host.Tone(latency);
        EditMode(host, c.to);
        host.Silence(silence);
        EditMode(host, c.from);
        break;
    case Action::kStereoMonoStereo:
        // The mode changes while the second channel sits out.
        host.SetChannels(1);
        EditMode(host, c.to);
        host.Tone(latency);
        host.SetChannels(2);
        host.Tone(latency);
        EditMode(host, c.from);
        host.Silence(silence);
        EditMode(host, c.to);
        break;
    case Action::kEightToTwo:
        host.SetProcessing(false);
        host.SetActive(false);
        EXPECT_NE(host.ProposeChannels(8), kResultOk) << "eight channels on a stereo bus";
        EXPECT_EQ(host.ProposeChannels(2), kResultOk);
        host.SetActive(true);
        host.SetProcessing(true);
        host.Tone(latency);
        EditMode(host, c.to);
        host.Silence(silence);
        EditMode(host, c.from);
        break;
    case Action::kChannelMode:
        host.ChooseChannelMode(kMid);
        host.Silence(silence);
        host.ChooseChannelMode(kLeftRight);
        break;
    case Action::kChannelModeBypassed:
        host.SetBypass(true);
        host.Tone(latency);
        host.ChooseChannelMode(kMid);
        host.Silence(silence);
        host.ChooseChannelMode(kLeftRight);
        host.SetBypass(false);
        break;
    case Action::kStopBypassed:
        host.SetBypass(true);
        host.Tone(afterFade);
        host.SetProcessing(false);
        host.SetProcessing(true);
        break;
    case Action::kBypassOnInTheStop:
        host.SetProcessing(false);
        host.SetBypass(true);
        host.SetProcessing(true);
        break;
    case Action::kBypassOffInTheStop:
        host.SetBypass(true);
        host.Tone(afterFade);
        host.SetProcessing(false);
        host.SetBypass(false);
        host.SetProcessing(true);
        break;
    case Action::kBypassOffAfterTheStart:
        host.SetBypass(true);
        host.Tone(afterFade);
        host.SetProcessing(false);
        host.SetProcessing(true);
        host.SetBlock(64);
        host.Silence(64);
        host.SetBypass(false);
        host.SetBlock(512);
        break;
    case Action::kStopInTheCrossfadeOn:
    case Action::kStopInTheCrossfadeOff:
        // A call shorter than the crossfade, then the stop.
        if (c.action == Action::kStopInTheCrossfadeOff) {
            host.SetBypass(true);
            host.Tone(afterFade);
        }
        host.SetBlock(64);
        host.SetBypass(c.action == Action::kStopInTheCrossfadeOn);
        host.Tone(64);
        host.SetProcessing(false);
        host.SetProcessing(true);
        host.SetBlock(512);
        break;
    case Action::kTwoStops:
        host.SetProcessing(false);
        host.SetProcessing(false);
        host.SetProcessing(true);
        break;
    case Action::kStopsBetweenCalls:
        // A host that goes on calling while stopped, and stops again.
        host.SetProcessing(false);
        host.Tone(333);
        host.SetProcessing(false);
        host.Tone(333);
        host.SetProcessing(true);
        break;
    }
    ExpectNothingOld(host, kActionNames[static_cast<int>(c.action)]);
    if (kNamedEditions[c.edition].edition.linearPhase) {
        EXPECT_EQ(host.Equalizer().GetMode(), c.action == Action::kStereoMonoStereo ? c.to : c.from);
    }
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    const std::pair<int, int> pairs[] = {{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}};
    for (double rate : {48000.0, 192000.0}) {
        const bool both = !nu_host_test::Short() || rate == 48000.0;
        for (int edition : {0, 1, 2, 3}) {
            const bool linear = kNamedEditions[edition].edition.linearPhase;
            for (int mode = 0; mode < (linear ? 3 : 1); ++mode)
                for (Action a : {Action::kBypass, Action::kStop, Action::kDeactivate})
                    if (both) cases.push_back({edition, rate, a, mode, mode});
            if (!linear || !both) continue;
            for (const auto& [from, to] : pairs)
                for (Action a : {Action::kModes, Action::kModesBypassedInTheSilence})
                    cases.push_back({edition, rate, a, from, to});
        }
    }
    // The host's buses and the channel-mode menu, in the full editions.
    for (int edition : {0, 2}) {
        const bool linear = kNamedEditions[edition].edition.linearPhase;
        for (const auto& [from, to] : linear ? std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 2}, {2, 0}}
                                             : std::vector<std::pair<int, int>>{{0, 0}})
            for (Action a : {Action::kMonoToStereo, Action::kStereoMonoStereo, Action::kEightToTwo})
                cases.push_back({edition, 48000.0, a, from, to});
        for (int mode = 0; mode < (linear ? 3 : 1); ++mode)
            for (Action a : {Action::kChannelMode, Action::kChannelModeBypassed})
                cases.push_back({edition, 48000.0, a, mode, mode});
    }
    // The host's stops with the editor's Bypass, and stops without a start
    // between, in every edition and mode (the full linear-phase edition at
    // 192 kHz too).
    const Action stops[] = {Action::kStopBypassed,          Action::kBypassOnInTheStop,
                            Action::kBypassOffInTheStop,    Action::kBypassOffAfterTheStart,
                            Action::kStopInTheCrossfadeOn,  Action::kStopInTheCrossfadeOff,
                            Action::kTwoStops,              Action::kStopsBetweenCalls};
    for (double rate : {48000.0, 192000.0})
        for (int edition : {0, 1, 2, 3}) {
            if (rate != 48000.0 && (edition != 0 || nu_host_test::Short())) continue;
            const bool linear = kNamedEditions[edition].edition.linearPhase;
            for (int mode = 0; mode < (linear ? 3 : 1); ++mode)
                for (Action a : stops) cases.push_back({edition, rate, a, mode, mode});
        }
    // Oversampled, and in another channel mode than Left+Right, stopped
    // processing and bypassed.
    for (int edition : {0, 2}) {
        const bool linear = kNamedEditions[edition].edition.linearPhase;
        for (int mode = 0; mode < (linear ? 3 : 1); ++mode)
            for (Action a : {Action::kStop, Action::kStopBypassed}) {
                for (int factor : {2, 4}) cases.push_back({edition, 48000.0, a, mode, mode, factor});
                for (int32_t channelMode : {kLeft, kMid})
                    cases.push_back({edition, 48000.0, a, mode, mode, 1, channelMode});
                cases.push_back({edition, 48000.0, a, mode, mode, 2, kLeft});
            }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, SwitchBackTest, ::testing::ValuesIn(Cases()), CaseName);

// A host that sends setProcessing(true) twice: the second start follows no
// stop and restarts nothing. Beside a twin instance that gets no second
// start, the output goes on bit for bit, processed (a band that lifts the
// tone) or bypassed, oversampled too.
struct StartCase {
    int edition;
    int mode;
    int factor;
    bool bypassed;
};

std::string StartCaseName(const ::testing::TestParamInfo<StartCase>& info) {
    const StartCase& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + "Mode" + std::to_string(c.mode) + "X" +
           std::to_string(c.factor) + (c.bypassed ? "Bypassed" : "Processed");
}
void PrintTo(const StartCase& c, std::ostream* os) { *os << StartCaseName({c, 0}); }

class SecondStartTest : public nu_host_test::EditionTest<StartCase> {};

TEST_P(SecondStartTest, AStartWithoutAStopRestartsNothing) {
    const StartCase& c = GetParam();
    constexpr double kRate = 48000.0;
    ListeningHost host(edition_, kRate, c.mode), twin(edition_, kRate, c.mode);
    std::vector<float> heard, expected;
    const nu_host_test::Setting band = PeakAtOneKilohertz(host, "3");
    // The first call: the tone that Tone goes on with, and the band.
    constexpr int32_t kFirst = 512;
    std::vector<float> tone(kFirst), out[2] = {std::vector<float>(kFirst), std::vector<float>(kFirst)};
    for (int32_t i = 0; i < kFirst; ++i)
        tone[static_cast<size_t>(i)] = static_cast<float>(kTone * std::sin(6.283185307179586 * 1000.0 * i / kRate));
    for (ListeningHost* h : {&host, &twin}) {
        // Offline: mode 2's frames take their kernel however fast the
        // blocks come, the same in both.
        h->SetOffline(true);
        if (c.factor > 1) h->Plugin().SetUpsamplingFactor(c.factor);
        h->SetBypass(c.bypassed);
        h->SetBlock(333);
        h->Record(h == &host ? &heard : &expected);
        std::vector<float> left = tone, right = tone;
        float* in[2] = {left.data(), right.data()};
        float* y[2] = {out[0].data(), out[1].data()};
        h->Process(in, y, kFirst, band);
    }
    const int64_t latency = host.Latency();
    const int64_t before = latency + static_cast<int64_t>(host.Seconds(0.1)) + 5;
    host.Tone(before);
    twin.Tone(before);
    host.SetProcessing(true);
    const double level = host.Tone(latency + static_cast<int64_t>(host.Seconds(0.1)));
    twin.Tone(latency + static_cast<int64_t>(host.Seconds(0.1)));
    ASSERT_EQ(heard.size(), expected.size());
    int64_t differ = 0, first = -1;
    for (size_t t = 0; t < heard.size(); ++t)
        if (heard[t] != expected[t] && differ++ == 0) first = static_cast<int64_t>(t);
    EXPECT_EQ(differ, 0) << "from sample " << first << " (" << (first >= 0 ? heard[first] : 0.0f) << " for "
                         << (first >= 0 ? expected[first] : 0.0f) << "), the second start at " << kFirst + before
                         << ", latency " << latency;
    EXPECT_GT(level, 0.9 * kTone) << "the tone plays";
    EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0);
}

std::vector<StartCase> StartCases() {
    std::vector<StartCase> cases;
    const std::pair<int, int> editionModes[] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 0}, {3, 0}};
    for (const auto& [edition, mode] : editionModes)
        for (bool bypassed : {false, true}) cases.push_back({edition, mode, 1, bypassed});
    for (int edition : {0, 2})
        for (int factor : {2, 4}) cases.push_back({edition, 0, factor, factor == 4});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, SecondStartTest, ::testing::ValuesIn(StartCases()), StartCaseName);

// The VST 2 host's stop and start (effStopProcess, effStartProcess) in
// every mode: after them nothing from before the stop plays, and the tone
// comes back.
class Vst2StopTest : public nu_host_test::EditionTest<nu_host_test::Config> {};

TEST_P(Vst2StopTest, AStopAndStartPlayNothingFromBefore) {
    const nu_host_test::Config& c = GetParam();
    nu_host_test::Vst2HostInstance host(edition_, c.rate, c.mode, 512);
    const int32_t latency = kNuEqualizerLatency;
    std::vector<float> tone(512), quiet(512, 0.0f), y(512);
    int64_t position = 0;
    const auto play = [&](const std::vector<float>& x, int32_t n) {
        double peak = 0.0;
        for (int32_t done = 0; done < n; done += 512) {
            for (int32_t i = 0; i < 512; ++i)
                tone[static_cast<size_t>(i)] = static_cast<float>(kTone * std::sin(0.13 * static_cast<double>(position + i)));
            position += 512;
            host.Process(x.data(), y.data(), 512, {});
            for (float v : y) peak = std::max(peak, static_cast<double>(v));
        }
        return peak;
    };
    play(tone, latency + 4096);
    host.Dispatch(Vst2::effStopProcess, 0, nullptr, 0.0f);
    host.Dispatch(Vst2::effStartProcess, 0, nullptr, 0.0f);
    EXPECT_LT(play(quiet, 2 * latency), kSilent);
    play(tone, latency);
    EXPECT_GT(play(tone, 4096), 0.9 * kTone);
}

std::vector<nu_host_test::Config> Vst2Configs() {
    std::vector<nu_host_test::Config> configs;
    for (int edition : {0, 1})
        for (int mode : {0, 1, 2}) configs.push_back({edition, 48000.0, mode});
    return configs;
}

INSTANTIATE_TEST_SUITE_P(Editions, Vst2StopTest, ::testing::ValuesIn(Vst2Configs()), nu_host_test::ConfigTestName);

}  // namespace
