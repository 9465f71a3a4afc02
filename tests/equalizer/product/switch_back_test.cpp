// Nothing plays old audio. Through the VST 3 adapter, as a user meets it: a
// tone, an action (bypass on, the host's stop, a switch of the mode, a new
// bus, the channel-mode menu), silence, the way back, and then what the
// output plays while the input stays silent: nothing of the tone, below
// -120 dBFS. Then the tone again, which must come back at its level.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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
};

const char* const kActionNames[] = {"Bypass",      "Stop",          "Deactivate", "Modes",       "ModesBypassed",
                                    "MonoToStereo", "StereoMonoStereo", "EightToTwo", "ChannelMode", "ChannelModeBypassed"};

// An edition (into kNamedEditions), the rate, the action, the mode the tone
// plays in and the one the action switches to.
struct Case {
    int edition;
    double rate;
    Action action;
    int from;
    int to;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + kActionNames[static_cast<int>(c.action)] +
           std::to_string(c.from) + std::to_string(c.to) + "At" + std::to_string(static_cast<int>(c.rate));
}

// Channel modes of the menu.
constexpr int32_t kLeftRight = 0;
constexpr int32_t kMid = 3;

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
    const int64_t latency = std::max<int64_t>(host.Latency(), 1);
    const int64_t silence = latency + static_cast<int64_t>(host.Seconds(0.25));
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
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, SwitchBackTest, ::testing::ValuesIn(Cases()), CaseName);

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
