// A host's stop as hosts drive it: from inside a call (its own code that the
// call runs, its parameter queue or its time callback, or another thread
// the call waits for), processed and bypassed, through VST 3 and VST 2.
// The start after it plays nothing from before it, not even the call the
// stop landed in, whose input entered the queues after the stop; then the
// tone comes back. The accumulating call (VST 2 process) adds what it
// plays to the host's buffer in every state of the bypass and with the gain
// compensation on, as the replacing call plays it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/listening_host.h"
#include "tests/equalizer/product/vst2_host_instance.h"

namespace {

using namespace nu_listening;
using nu_analysis_test::kNamedEditions;

enum class Where { kVst3Queue, kVst3OtherThread, kVst2TimeCallback };
const char* const kWhereNames[] = {"Vst3Queue", "Vst3OtherThread", "Vst2TimeCallback"};

struct Case {
    int edition;
    int mode;
    Where where;
    bool bypassed;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + "Mode" + std::to_string(c.mode) +
           kWhereNames[static_cast<int>(c.where)] + (c.bypassed ? "Bypassed" : "");
}

class StopInsideACallTest : public nu_host_test::EditionTest<Case> {};

TEST_P(StopInsideACallTest, TheStartPlaysNothingOfTheCallTheStopLandedIn) {
    const Case& c = GetParam();
    constexpr double kRate = 48000.0;
    if (c.where == Where::kVst2TimeCallback) {
        nu_host_test::Vst2HostInstance host(edition_, kRate, c.mode, 512);
        host.Plugin().SetBypass(c.bypassed);
        const int64_t latency = std::max<int64_t>(host.Plugin().GetLatency(), 1);
        std::vector<float> x(512), y(512);
        int64_t position = 0;
        // The loudest output of n samples (in calls of 517 at most) of the
        // tone at `amplitude`.
        const auto play = [&](int64_t n, double amplitude) {
            double peak = 0.0;
            for (int64_t done = 0; done < n;) {
                const int32_t m = static_cast<int32_t>(std::min<int64_t>(512, n - done));
                for (int32_t i = 0; i < m; ++i)
                    x[static_cast<size_t>(i)] =
                        static_cast<float>(amplitude * std::sin(0.1309 * static_cast<double>(position + i)));
                host.Process(x.data(), y.data(), m, {});
                for (int32_t i = 0; i < m; ++i) peak = std::max(peak, static_cast<double>(y[static_cast<size_t>(i)]));
                position += m;
                done += m;
            }
            return peak;
        };
        play(latency + 4800, kTone);
        host.RunInsideNextCall([&] { host.Dispatch(Vst2::effStopProcess, 0, nullptr, 0.0f); });
        play(300, kTone);
        host.Dispatch(Vst2::effStartProcess, 0, nullptr, 0.0f);
        EXPECT_LT(play(2 * latency + 4800, 0.0), kSilent) << "the call the stop landed in plays";
        play(latency, kTone);
        EXPECT_GT(play(4800, kTone), 0.9 * kTone);
        EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0);
        return;
    }
    ListeningHost host(edition_, kRate, c.mode);
    host.SetBypass(c.bypassed);
    const int64_t latency = std::max<int64_t>(host.Latency(), 1);
    host.Tone(latency + static_cast<int64_t>(host.Seconds(0.1)));
    if (c.where == Where::kVst3Queue) {
        host.RunInsideNextCall([&] { host.SetProcessing(false); });
    } else {
        // The call waits inside for another thread that stops the host.
        host.RunInsideNextCall([&] { std::thread([&] { host.SetProcessing(false); }).join(); });
    }
    host.SetBlock(300);
    host.Tone(300);
    host.SetProcessing(true);
    host.SetBlock(512);
    EXPECT_LT(host.Silence(2 * latency + static_cast<int64_t>(host.Seconds(0.1))), kSilent)
        << "the call the stop landed in plays";
    host.Tone(latency);
    EXPECT_GT(host.Tone(static_cast<int64_t>(host.Seconds(0.1))), 0.9 * kTone);
    EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0);
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (int edition : {0, 1, 2, 3}) {
        const bool linear = kNamedEditions[edition].edition.linearPhase;
        for (int mode = 0; mode < (linear ? 3 : 1); ++mode)
            for (Where where : {Where::kVst3Queue, Where::kVst3OtherThread, Where::kVst2TimeCallback})
                for (bool bypassed : {false, true}) {
                    if (nu_host_test::Short() && edition == 1) continue;
                    cases.push_back({edition, mode, where, bypassed});
                }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, StopInsideACallTest, ::testing::ValuesIn(Cases()), CaseName);

// A stop while a mode edit waits for its block (and, with the mode's queues
// not ready yet, for the blocks that make them so): the start plays the new
// mode, every channel running it, and nothing of the tone from before.
class StopWhileASwitchWaitsTest : public nu_host_test::EditionTest<nu_host_test::Config> {};

TEST_P(StopWhileASwitchWaitsTest, TheStartPlaysTheNewModeAndNothingOld) {
    const nu_host_test::Config& c = GetParam();
    for (const int to : {0, 1, 2}) {
        if (to == c.mode) continue;
        SCOPED_TRACE(testing::Message() << "to mode " << to);
        ListeningHost host(edition_, c.rate, c.mode);
        const int64_t latency = host.Latency();
        host.Tone(latency + static_cast<int64_t>(host.Seconds(0.1)));
        host.EditMode(to);
        host.SetProcessing(false);
        host.SetProcessing(true);
        EXPECT_LT(host.Silence(2 * latency + static_cast<int64_t>(host.Seconds(0.1))), kSilent);
        EXPECT_EQ(host.Equalizer().GetMode(), to);
        EXPECT_FALSE(host.Equalizer().IsModeSwitchWaiting());
        host.Tone(latency);
        EXPECT_GT(host.Tone(static_cast<int64_t>(host.Seconds(0.1))), 0.9 * kTone);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, StopWhileASwitchWaitsTest,
                         ::testing::Values(nu_host_test::Config{0, 48000.0, 0}, nu_host_test::Config{0, 48000.0, 1},
                                           nu_host_test::Config{0, 48000.0, 2}, nu_host_test::Config{1, 48000.0, 1}),
                         nu_host_test::ConfigTestName);

// The accumulating call against a replacing twin of the same stream: every
// output sample is the host's buffer plus what the replacing call plays,
// bit for bit, processing, bypassed, across both crossfades (a band lifts
// the tone, so the two sides differ) and with the gain compensation on.
class AccumulatingCallTest : public nu_host_test::HostEditionTest {};

TEST_P(AccumulatingCallTest, ItAddsWhatTheReplacingCallPlays) {
    const nu_host_test::Config& c = GetParam();
    for (const bool compensated : {false, true}) {
        SCOPED_TRACE(compensated ? "gain compensation on" : "gain compensation off");
        nu_host_test::Vst2HostInstance replacing(edition_, c.rate, c.mode, 512), adding(edition_, c.rate, c.mode, 512);
        nu_host_test::HostInstance probe(edition_, c.rate, 0);
        const nu_host_test::Setting band = PeakAtOneKilohertz(probe, "12");
        for (auto* host : {&replacing, &adding}) {
            host->SetOffline(true);
            host->Plugin().SetGainCompensationRequested(compensated);
            host->Plugin().InitProcessing();
        }
        std::vector<float> x(512), prior(512), expected[2];
        int64_t position = 0, mismatches = 0, first = -1;
        const auto play = [&](int64_t n) {
            for (int64_t done = 0; done < n;) {
                const int32_t m = static_cast<int32_t>(std::min<int64_t>(389, n - done));
                for (int32_t i = 0; i < m; ++i) {
                    const double t = static_cast<double>(position + i);
                    x[static_cast<size_t>(i)] = static_cast<float>(0.1 * std::sin(0.1309 * t));
                    prior[static_cast<size_t>(i)] = static_cast<float>(0.3 * std::sin(0.0217 * t));
                }
                if (position == 0) {
                    replacing.Process(x.data(), 0, band);
                    adding.Process(x.data(), 0, band);
                }
                replacing.Process(x.data(), m);
                adding.ProcessAccumulating(x.data(), prior.data(), m);
                for (int ch = 0; ch < 2; ++ch)
                    for (int32_t i = 0; i < m; ++i) {
                        const float want = prior[static_cast<size_t>(i)] + replacing.Channel(ch)[i];
                        if (std::memcmp(&want, adding.Channel(ch) + i, sizeof(float)) != 0) {
                            if (first < 0) first = position + i;
                            ++mismatches;
                        }
                    }
                position += m;
                done += m;
            }
        };
        const int64_t latency = replacing.Plugin().GetLatency();
        const int64_t stretch = latency + static_cast<int64_t>(0.05 * c.rate) + 13;
        play(stretch);
        for (const bool on : {true, false, true, false}) {
            replacing.Plugin().SetBypass(on);
            adding.Plugin().SetBypass(on);
            play(stretch);
        }
        EXPECT_EQ(mismatches, 0) << "from sample " << first;
    }
}

std::vector<nu_host_test::Config> AccumulatingConfigs() {
    return {{0, 48000.0, 0}, {0, 48000.0, 1}, {0, 48000.0, 2}, {2, 48000.0, 0}};
}

INSTANTIATE_TEST_SUITE_P(Editions, AccumulatingCallTest, ::testing::ValuesIn(AccumulatingConfigs()),
                         nu_host_test::ConfigTestName);

}  // namespace
