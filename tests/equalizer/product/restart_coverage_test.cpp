// What a restart of the path silences that the other host tests do not
// hear, each through the VST 3 adapter (and the VST 2 one for the gain
// compensation) as a user meets it: a tone, the host's stop and start,
// silence, the way back. The input analyser is fed nothing of the tone from
// before; the high-quality and the IIR resamplers play nothing of it; in
// the surround mode the channels left out, which play the input a latency
// later, play nothing of it either; and the gain compensation starts again
// under its hold, with nothing of the old level in its windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "io/xml_item.h"
#include "plugin/plugin_configuration.h"
#include "tests/core/scratch_folder.h"
#include "tests/equalizer/product/either_host.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/listening_host.h"

namespace {

using namespace nu_listening;
using nu_analysis_test::kNamedEditions;

constexpr double kPi = 3.14159265358979323846;

// The host's stop and start (VST 3 setProcessing off and on).
void StopAndStart(ListeningHost& host) {
    host.SetProcessing(false);
    host.SetProcessing(true);
}

// After a restart: silence as long as a latency twice and more, below
// -120 dBFS, then the tone again at its level.
void ExpectNothingOldAndTheToneBack(ListeningHost& host) {
    const int64_t latency = std::max<int64_t>(host.Latency(), 1);
    EXPECT_LT(host.Silence(2 * latency + static_cast<int64_t>(host.Seconds(0.1))), kSilent)
        << "the old tone plays again";
    host.Tone(latency);
    EXPECT_GT(host.Tone(static_cast<int64_t>(host.Seconds(0.1))), 0.9 * kTone) << "the tone does not come back";
    EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0);
    EXPECT_EQ(host.NonFinite(), 0);
}

// ---- The display delay: what the input analyser is fed.

enum class Restart { kStop, kModeSwitch };
const char* const kRestartNames[] = {"Stop", "ModeSwitch"};

// An edition (a linear-phase one: only they delay the input for display),
// its mode, the restart and, for a mode switch, the mode switched to.
struct DisplayCase {
    int edition;
    int mode;
    Restart restart;
    int to = 0;
};

std::string DisplayCaseName(const ::testing::TestParamInfo<DisplayCase>& info) {
    const DisplayCase& c = info.param;
    std::string name = std::string(kNamedEditions[c.edition].productName) + "Mode" + std::to_string(c.mode) +
                       kRestartNames[static_cast<int>(c.restart)];
    if (c.restart == Restart::kModeSwitch) name += "To" + std::to_string(c.to);
    return name;
}
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << DisplayCaseName({c, 0}); }

class DisplayDelayRestartTest : public nu_host_test::EditionTest<DisplayCase> {};

// The analyser's first channel holds the samples fed last, the newest at
// the end: after a block it keeps its overlap, longer than a host call, so
// after every call all that call fed is still there.
TEST_P(DisplayDelayRestartTest, TheAnalyserIsFedNothingOld) {
    const DisplayCase& c = GetParam();
    ListeningHost host(edition_, 48000.0, c.mode);
    // The analyser runs while an editor shows it.
    nu_analysis_test::HeadlessEditor editor;
    host.Product().AttachEditor(&editor);
    NuSpectralAnalyzerAdvanced& analyser = host.Product().analyser;
    const auto& fed = analyser.channels[0].levels[0];
    // From the restart on (-1: not yet), the samples fed since and the
    // loudest of them; the loudest fed in the stretch being played.
    int64_t since = -1, restartAt = -1;
    double oldPeak = 0.0, stretchPeak = 0.0;
    int mode = host.Equalizer().GetMode();
    host.Observe([&](const ListeningHost::Call& call) {
        // A mode switch restarts the path at the start of the call after
        // which the mode shows.
        if (c.restart == Restart::kModeSwitch && since < 0 && host.Equalizer().GetMode() != mode) {
            since = 0;
            restartAt = call.start;
        }
        mode = host.Equalizer().GetMode();
        const int32_t fill = fed.fill;
        ASSERT_LE(call.n, analyser.channels[0].keepCount) << "a call longer than the overlap the analyser keeps";
        ASSERT_EQ(analyser.GetDecimation(), 1);
        const float* samples = fed.buffer.GetData();
        for (int32_t i = fill - std::min(call.n, fill); i < fill; ++i)
            stretchPeak = std::max(stretchPeak, static_cast<double>(std::fabs(samples[i])));
        if (since < 0) return;
        since += call.n;
        for (int32_t i = fill - static_cast<int32_t>(std::min<int64_t>(since, fill)); i < fill; ++i)
            oldPeak = std::max(oldPeak, static_cast<double>(std::fabs(samples[i])));
    });
    const int64_t latency = host.Latency();
    ASSERT_GT(latency, 0);
    host.Tone(latency + static_cast<int64_t>(host.Seconds(0.1)));
    ASSERT_GT(stretchPeak, 0.9 * kTone) << "the analyser is fed the tone";
    if (c.restart == Restart::kModeSwitch) {
        host.EditMode(c.to);
        for (int waited = 0; host.Equalizer().GetMode() != c.to && waited < 64; ++waited) host.Silence(512);
        ASSERT_EQ(host.Equalizer().GetMode(), c.to);
    } else {
        StopAndStart(host);
        since = 0;
        restartAt = host.Position();
    }
    host.Silence(2 * latency);
    char figure[96];
    std::snprintf(figure, sizeof(figure), "fed %.3g of the old tone after the restart at %lld", oldPeak,
                  static_cast<long long>(restartAt));
    EXPECT_LT(oldPeak, kSilent) << figure;
    // The way back: the tone reaches the analyser a latency after it starts.
    host.Tone(latency);
    stretchPeak = 0.0;
    host.Tone(static_cast<int64_t>(host.Seconds(0.1)));
    EXPECT_GT(stretchPeak, 0.9 * kTone) << "the analyser is not fed the tone again";
    host.Observe(nullptr);
    host.Product().AttachEditor(nullptr);
}

std::vector<DisplayCase> DisplayCases() {
    if (nu_host_test::Short()) return {{0, 0, Restart::kStop}, {0, 0, Restart::kModeSwitch, 1}};
    return {{0, 0, Restart::kStop},
            {0, 2, Restart::kStop},
            {1, 1, Restart::kStop},
            {0, 0, Restart::kModeSwitch, 1},
            {1, 2, Restart::kModeSwitch, 0}};
}

INSTANTIATE_TEST_SUITE_P(Editions, DisplayDelayRestartTest, ::testing::ValuesIn(DisplayCases()), DisplayCaseName);

// ---- The resamplers: standard and high-quality FIR, and IIR.

// An edition, the host rate, the oversampling factor and whether the
// resampling is linear-phase (FIR) or IIR.
struct ResamplerCase {
    int edition;
    double rate;
    int factor;
    bool linearPhase;
};

std::string ResamplerCaseName(const ::testing::TestParamInfo<ResamplerCase>& info) {
    const ResamplerCase& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + "At" + std::to_string(static_cast<int>(c.rate)) + "X" +
           std::to_string(c.factor) + (c.linearPhase ? "Fir" : "Iir");
}
void PrintTo(const ResamplerCase& c, std::ostream* os) { *os << ResamplerCaseName({c, 0}); }

class ResamplerRestartTest : public nu_host_test::EditionTest<ResamplerCase> {};

TEST_P(ResamplerRestartTest, AStopAndStartPlayNothingOld) {
    const ResamplerCase& c = GetParam();
    ListeningHost host(edition_, c.rate, 0);
    // Linear-phase (FIR) or IIR resampling, as the instance's flag says
    // (the wrapper copies it from the product), then the factor, whose
    // set-up takes the flag in.
    host.Plugin().SetLinearPhaseResampling(c.linearPhase);
    host.Plugin().SetUpsamplingFactor(c.factor);
    ASSERT_EQ(host.Plugin().GetOversamplingFactor(), c.factor);
    const NuAudioPlugin::ProcessingState& state = host.Plugin().GetProcessingState(0);
    ASSERT_EQ(state.linearPhaseResampling, c.linearPhase);
    // The high-quality filter above 200 kHz.
    if (c.linearPhase) {
        ASSERT_EQ(state.highQuality, c.rate * c.factor > 200000.0);
    }
    // No whole number of the tone's periods in a block or in the stretch.
    host.SetTone(1009.0, 0.3);
    host.Tone(host.Latency() + static_cast<int64_t>(host.Seconds(0.1)) + 11);
    StopAndStart(host);
    ExpectNothingOldAndTheToneBack(host);
}

std::vector<ResamplerCase> ResamplerCases() {
    if (nu_host_test::Short()) return {{2, 96000.0, 4, true}, {0, 192000.0, 2, true}, {2, 48000.0, 2, false}};
    std::vector<ResamplerCase> cases;
    for (int edition : {0, 2})
        for (bool linear : {true, false}) {
            cases.push_back({edition, 48000.0, 2, linear});
            cases.push_back({edition, 96000.0, 4, linear});
            cases.push_back({edition, 192000.0, 2, linear});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, ResamplerRestartTest, ::testing::ValuesIn(ResamplerCases()), ResamplerCaseName);

// ---- The surround delay lines.

// An edition (a linear-phase one: only they have a latency to delay by),
// its mode, and which of the eight channels the surround mode processes
// (bit c for channel c); the others play the input a latency later.
struct SurroundCase {
    int edition;
    int mode;
    unsigned processed;
};

std::string SurroundCaseName(const ::testing::TestParamInfo<SurroundCase>& info) {
    const SurroundCase& c = info.param;
    std::string channels;
    for (int32_t k = 0; k < 8; ++k) channels += (c.processed >> k & 1u) != 0 ? '1' : '0';
    return std::string(kNamedEditions[c.edition].productName) + "Mode" + std::to_string(c.mode) + "Channels" + channels;
}
void PrintTo(const SurroundCase& c, std::ostream* os) { *os << SurroundCaseName({c, 0}); }

class SurroundRestartTest : public nu_host_test::EditionTest<SurroundCase> {
protected:
    void SetUp() override {
        nu_host_test::EditionTest<SurroundCase>::SetUp();
        // Surround is on in the plug-in configuration the instance reads.
        NuXMLItem configuration;
        NuPluginConfiguration::Load(configuration);
        configuration.SetAttribute(NuString("Surround"), NuString("1"));
        NuPluginConfiguration::Save(configuration);
    }
    NuScratchFolder folder_;
};

TEST_P(SurroundRestartTest, TheChannelsLeftOutPlayNothingOld) {
    const SurroundCase& c = GetParam();
    constexpr int32_t kChannels = 8;
    ListeningHost host(edition_, 48000.0, c.mode, kChannels);
    ASSERT_EQ(host.Channels(), kChannels);
    // The surround settings' channel boxes, then the channel-mode menu.
    for (int32_t k = 0; k < kChannels; ++k) host.Plugin().SetRequestedSurroundChannel(k, (c.processed >> k & 1u) != 0);
    host.ChooseChannelMode(7);
    ASSERT_EQ(host.Plugin().GetEffectiveChannelMode(), 7);
    const int64_t latency = host.Latency();
    ASSERT_GT(latency, 0);

    // Every output sample of a channel left out is the input a latency
    // earlier, or silence where that came before the restart (the
    // instance's start until there is one).
    std::vector<float> input;
    int64_t restartAt = 0, wrong = 0, firstWrong = -1;
    float heard = 0.0f, expected = 0.0f;
    host.Observe([&](const ListeningHost::Call& call) {
        input.insert(input.end(), call.input, call.input + call.n);
        for (int32_t k = 0; k < kChannels; ++k) {
            if ((c.processed >> k & 1u) != 0) continue;
            for (int32_t i = 0; i < call.n; ++i) {
                const int64_t from = call.start + i - latency;
                const float x = from >= restartAt ? input[static_cast<size_t>(from)] : 0.0f;
                const float y = call.outputs[k][i];
                if (std::fabs(y - x) > 1e-9f && wrong++ == 0) {
                    firstWrong = call.start + i;
                    heard = y;
                    expected = x;
                }
            }
        }
    });
    host.SetTone(1009.0, 0.3);
    host.Tone(latency + static_cast<int64_t>(host.Seconds(0.1)) + 11);
    StopAndStart(host);
    restartAt = host.Position();
    ExpectNothingOldAndTheToneBack(host);
    EXPECT_EQ(wrong, 0) << "a channel left out plays " << heard << " for " << expected << " from sample " << firstWrong
                        << " (the restart at " << restartAt << ", latency " << latency << ")";
    host.Observe(nullptr);
}

std::vector<SurroundCase> SurroundCases() {
    if (nu_host_test::Short()) return {{0, 0, 0x13u}};
    return {{0, 0, 0x13u}, {0, 2, 0x03u}, {1, 1, 0xE4u}};
}

INSTANTIATE_TEST_SUITE_P(Editions, SurroundRestartTest, ::testing::ValuesIn(SurroundCases()), SurroundCaseName);

// ---- The gain compensation's hold and windows.

// An edition, its mode and the rate; the restart through the VST 2 adapter
// (effStopProcess, effStartProcess) or the VST 3 one (setProcessing).
struct CompensationCase {
    int edition;
    int mode;
    double rate;
    bool vst2;
};

std::string CompensationCaseName(const ::testing::TestParamInfo<CompensationCase>& info) {
    const CompensationCase& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + "Mode" + std::to_string(c.mode) + "At" +
           std::to_string(static_cast<int>(c.rate)) + (c.vst2 ? "Vst2" : "Vst3");
}
void PrintTo(const CompensationCase& c, std::ostream* os) { *os << CompensationCaseName({c, 0}); }

class CompensationRestartTest : public nu_host_test::EditionTest<CompensationCase> {};

// Band 1 lowers a tone at 1 kHz by 12 dB, which the compensation lifts
// again once its hold is over; band 2 lifts one at 4 kHz by 12 dB, which it
// lowers at once. Before the stop the louder 4 kHz tone plays, steady and
// compensated; after the start the 1 kHz tone. A twin instance without the
// compensation plays the same. Judged on the peaks of 5 ms windows, from
// 20 ms after the sound comes back (its first milliseconds are the
// fade-in's): up to two seconds after the start the gain stays at 1.0, the
// output the twin's (no hold would lift it, old windows would hold it
// lower), and after them the output is at the input's level.
TEST_P(CompensationRestartTest, TheHoldAndTheWindowsStartAgain) {
    const CompensationCase& c = GetParam();
    constexpr int32_t kBlock = 512;
    constexpr double kLowered = 997.0, kLifted = 4001.0;
    constexpr double kBefore = 0.25, kAfter = 0.05;
    constexpr double kToleranceDb = 1.0;
    nu_host_test::EitherHost host(c.vst2, edition_, c.rate, c.mode, kBlock),
        twin(c.vst2, edition_, c.rate, c.mode, kBlock);
    // Mode 2's frames take their kernel however fast the blocks come, in
    // both alike.
    host.SetOffline(true);
    twin.SetOffline(true);
    nu_host_test::Setting bands = PeakAtOneKilohertz(host, "-12");
    for (const auto& [what, text] : {std::pair<const char*, const char*>{"Enable", "On"},
                                     {"Type", "Peak"},
                                     {"Frequency", "4000"},
                                     {"Gain", "12"},
                                     {"Q", "1"}}) {
        const Vst3::ParamID id = ids_.BandId(1, what);
        bands.push_back({id, host.ToNormalized(id, text)});
    }
    // The editor's AGC button.
    host.Plugin().SetGainCompensationRequested(true);
    host.Plugin().InitProcessing();
    ASSERT_TRUE(host.Plugin().GetGainCompensationActive());

    // The louder channel of each output sample, of both instances.
    std::vector<float> x(kBlock), out, plain;
    int64_t position = 0;
    const auto play = [&](int64_t n, double amplitude, double frequency) {
        const double w = 2.0 * kPi * frequency / c.rate;
        for (const int64_t end = position + n; position < end; position += kBlock) {
            for (int32_t i = 0; i < kBlock; ++i)
                x[static_cast<size_t>(i)] =
                    static_cast<float>(amplitude * std::sin(w * static_cast<double>(position + i)));
            for (auto [h, y] : {std::pair{&host, &out}, std::pair{&twin, &plain}}) {
                h->Process(x.data(), kBlock, position == 0 ? bands : nu_host_test::Setting{});
                for (int32_t i = 0; i < kBlock; ++i)
                    y->push_back(std::max(std::fabs(h->Channel(0)[i]), std::fabs(h->Channel(1)[i])));
            }
        }
    };
    const auto seconds = [&](double s) { return static_cast<int64_t>(s * c.rate); };
    // The loudest and the quietest of the output's 5 ms windows' peaks in
    // [from, to), in dB against a level or against the twin's peaks, and
    // where they lie.
    struct Range {
        double loudest = -1e9, quietest = 1e9;
        int64_t loudestAt = 0, quietestAt = 0;
    };
    const auto range = [&](int64_t from, int64_t to, double level) {
        Range r;
        const int64_t window = seconds(0.005);
        const auto peak = [&](const std::vector<float>& y, int64_t s) {
            return static_cast<double>(*std::max_element(y.begin() + s, y.begin() + s + window));
        };
        for (int64_t s = from; s + window <= to; s += window) {
            const double reference = level > 0.0 ? level : peak(plain, s);
            const double db = 20.0 * std::log10(std::max(peak(out, s), 1e-12) / reference);
            if (db > r.loudest) r = {db, r.quietest, s, r.quietestAt};
            if (db < r.quietest) r = {r.loudest, db, r.loudestAt, s};
        }
        return r;
    };
    const auto report = [&](const Range& r, int64_t origin) {
        char text[128];
        std::snprintf(text, sizeof(text), "the loudest %+.2f dB at %.0f ms, the quietest %+.2f dB at %.0f ms",
                      r.loudest, 1000.0 * static_cast<double>(r.loudestAt - origin) / c.rate, r.quietest,
                      1000.0 * static_cast<double>(r.quietestAt - origin) / c.rate);
        return std::string(text);
    };

    const int64_t latency = host.Plugin().GetLatency();
    // Steady and compensated, long past the hold that follows the set-up.
    play(std::max(seconds(2.5), latency + seconds(1.5)), kBefore, kLifted);
    const Range before = range(position - seconds(0.5), position, kBefore);
    ASSERT_LT(std::max(before.loudest, -before.quietest), kToleranceDb)
        << "not compensated before the stop: " << report(before, position);
    const int64_t restart = position;
    for (nu_host_test::EitherHost* h : {&host, &twin}) {
        h->Stop();
        h->Start();
    }
    play(seconds(3.0), kAfter, kLowered);

    // The sound comes back a latency after the start; the hold ends two
    // seconds after it, within the block that reaches them.
    const int64_t back = restart + latency;
    const Range held = range(back + seconds(0.02), restart + seconds(2.0) - kBlock, 0.0);
    EXPECT_LT(std::max(held.loudest, -held.quietest), kToleranceDb)
        << "under the hold, against the output without compensation, " << report(held, back) << " after the return";
    const Range after = range(restart + seconds(2.1), position, kAfter);
    EXPECT_LT(std::max(after.loudest, -after.quietest), kToleranceDb)
        << "after the hold, against the input, " << report(after, back) << " after the return";
    EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0);
}

// The minimum-phase editions have no latency, the full linear-phase one at
// 192 kHz one shorter than the compensation's windows, and at 48 kHz one
// longer.
std::vector<CompensationCase> CompensationCases() {
    if (nu_host_test::Short()) return {{2, 0, 48000.0, false}, {0, 1, 48000.0, true}};
    return {{2, 0, 48000.0, false},
            {3, 0, 48000.0, true},
            {0, 0, 48000.0, false},
            {0, 1, 48000.0, true},
            {0, 2, 192000.0, false}};
}

INSTANTIATE_TEST_SUITE_P(Editions, CompensationRestartTest, ::testing::ValuesIn(CompensationCases()),
                         CompensationCaseName);

}  // namespace
