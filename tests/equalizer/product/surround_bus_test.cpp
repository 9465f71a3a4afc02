// An instance made with surround on in the plug-in configuration, on a bus
// of eight channels (or fewer), behind the VST 3 or the VST 2 adapter as a
// host drives it. The channel modes that process a pair leave the other
// six channels of the bus to play their input a latency later, sample for
// sample, bypassed or not, through the host's stop and start, its bus
// changes and the channel-mode menu; nothing old plays after a stop and
// start, no channel of the bus goes silent and no processing call
// allocates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "effect/korvell_audio_effect_plugin.h"
#include "io/xml_item.h"
#include "plugin/plugin_configuration.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "plugin/vst2/vst2_interface.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "plugin/vst3/vst3_interface.h"
#include "tests/core/scratch_folder.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/host_instance.h"
#include "tests/support/allocation_counter.h"
#include "tools/vst3host/host_objects.h"

namespace {

using nu_analysis_test::EditionCase;
using nu_analysis_test::kNamedEditions;

enum class Format { kVst3, kVst2 };
const char* const kFormatNames[] = {"Vst3", "Vst2"};

constexpr int32_t kBus = 8;
constexpr int32_t kMaxBlock = 4096;
constexpr int32_t kSurroundMode = 7;
// Below -120 dBFS: nothing of what played before.
constexpr double kSilent = 1e-6;

// The same noise whatever the calls, another in every channel.
float Noise(int32_t channel, int64_t position) {
    uint32_t x = static_cast<uint32_t>(position) * 2654435761u ^ static_cast<uint32_t>(channel + 1) * 40503u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<float>(static_cast<int32_t>(x >> 8) - (1 << 23)) * (0.25f / static_cast<float>(1 << 23));
}

// Surround on or off in the plug-in configuration that new instances read.
void ConfigureSurround(bool on) {
    NuXMLItem configuration;
    NuPluginConfiguration::Load(configuration);
    configuration.SetAttribute(NuString("Surround"), NuString(on ? "1" : "0"));
    NuPluginConfiguration::Save(configuration);
}

// What the wrapper's settings make of the path before the host's set-up.
struct Settings {
    int32_t factor = 1;
    int32_t channelMode = 0;
    bool gainCompensation = false;
};

// One instance behind one adapter, on a main bus of 1 to 8 channels (the
// side-chain bus, where the format has one, silent), set up for 4096-sample
// calls.
class SurroundHost {
public:
    SurroundHost(Format format, const EditionCase& edition, double rate, int32_t channels, const Settings& s)
        : channels_(channels) {
        plugin_ = nu_host_test::HostInstance::MakePlugin(edition);
        plugin_->SetUpsamplingFactor(s.factor);
        plugin_->SetGainCompensationRequested(s.gainCompensation);
        plugin_->SetRequestedChannelMode(s.channelMode);
        if (format == Format::kVst3) {
            vst3_ = new NuAudioPluginVST3Adapter(plugin_);
            EXPECT_EQ(vst3_->initialize(&context_), Vst3::kResultOk);
            Arrange(channels);
            Vst3::ProcessSetup setup{Vst3::kRealtime, Vst3::kSample32, kMaxBlock, rate};
            EXPECT_EQ(vst3_->setupProcessing(setup), Vst3::kResultOk);
            EXPECT_EQ(vst3_->setActive(1), Vst3::kResultOk);
            vst3_->setProcessing(1);
        } else {
            vst2_ = new Vst2::NuAudioPluginVSTAdapter(&Callback, plugin_, Vst2::FourCharacters('N', 'u', 'S', '8'));
            effect_ = vst2_->getAeffect();
            Dispatch(Vst2::effSetSampleRate, 0, nullptr, static_cast<float>(rate));
            Dispatch(Vst2::effSetBlockSize, kMaxBlock, nullptr, 0.0f);
            Arrange(channels);
            Dispatch(Vst2::effMainsChanged, 1, nullptr, 0.0f);
            Dispatch(Vst2::effStartProcess, 0, nullptr, 0.0f);
        }
        // Every pin a host gives: the ones beyond the bus hold what the host
        // left there, which the plug-in must not play.
        const int32_t ins = std::max<int32_t>(format == Format::kVst2 ? effect_->numInputs : kBus, kBus);
        EXPECT_LE(ins, kMaxPins);
        in_.assign(static_cast<size_t>(ins), std::vector<float>(kMaxBlock, 0.0f));
        out_.assign(static_cast<size_t>(std::max<int32_t>(kBus, format == Format::kVst2 ? effect_->numOutputs : 0)),
                    std::vector<float>(kMaxBlock, 0.0f));
    }
    ~SurroundHost() {
        if (vst2_ != nullptr) {
            Dispatch(Vst2::effMainsChanged, 0, nullptr, 0.0f);
            Dispatch(Vst2::effClose, 0, nullptr, 0.0f);
        } else {
            vst3_->setProcessing(0);
            vst3_->setActive(0);
            vst3_->terminate();
            vst3_->release();
        }
    }
    SurroundHost(const SurroundHost&) = delete;
    SurroundHost& operator=(const SurroundHost&) = delete;

    // The main bus's input of the next call, channel by channel; the
    // outputs of the call come back in Output.
    float* Input(int32_t channel) { return in_[static_cast<size_t>(channel)].data(); }
    const float* Output(int32_t channel) const { return out_[static_cast<size_t>(channel)].data(); }

    void Process(int32_t n) {
        // What a host leaves in its buffers: the last call's output.
        for (size_t c = static_cast<size_t>(channels_); c < in_.size(); ++c)
            std::fill(in_[c].begin(), in_[c].begin() + n, c < kBus ? 0.75f : 0.0f);
        float* in[kMaxPins] = {};
        float* out[kMaxPins] = {};
        for (size_t c = 0; c < in_.size(); ++c) in[c] = in_[c].data();
        for (size_t c = 0; c < out_.size(); ++c) out[c] = out_[c].data();
        if (vst2_ != nullptr) {
            effect_->processReplacing(effect_, in, out, n);
            return;
        }
        Vst3::AudioBusBuffers inBus{}, outBus{};
        inBus.numChannels = outBus.numChannels = channels_;
        inBus.channelBuffers32 = in;
        outBus.channelBuffers32 = out;
        Vst3::ProcessData data;
        std::memset(&data, 0, sizeof(data));
        data.processMode = Vst3::kRealtime;
        data.symbolicSampleSize = Vst3::kSample32;
        data.numSamples = n;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        EXPECT_EQ(vst3_->process(data), Vst3::kResultOk);
    }

    // The host's new bus: as hosts make it (stopped and deactivated around
    // it), or while it plays.
    void SetChannels(int32_t channels, bool whilePlaying) {
        if (!whilePlaying) Suspend(true);
        Arrange(channels);
        if (!whilePlaying) Suspend(false);
    }
    void StopAndStart() {
        if (vst2_ != nullptr) {
            Dispatch(Vst2::effStopProcess, 0, nullptr, 0.0f);
            Dispatch(Vst2::effStartProcess, 0, nullptr, 0.0f);
        } else {
            vst3_->setProcessing(0);
            vst3_->setProcessing(1);
        }
    }
    int32_t Channels() const { return channels_; }
    int64_t Latency() { return plugin_->GetLatency(); }
    NuKorvellAudioEffectPlugin& Plugin() { return *plugin_; }

private:
    static intptr_t Callback(Vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
        return opcode == Vst2::audioMasterVersion ? 2400 : 0;
    }
    intptr_t Dispatch(int32_t opcode, intptr_t value, void* pointer, float option) {
        return effect_->dispatcher(effect_, opcode, 0, value, pointer, option);
    }
    void Suspend(bool on) {
        if (vst2_ != nullptr) {
            Dispatch(on ? Vst2::effStopProcess : Vst2::effMainsChanged, on ? 0 : 1, nullptr, 0.0f);
            Dispatch(on ? Vst2::effMainsChanged : Vst2::effStartProcess, 0, nullptr, 0.0f);
        } else if (on) {
            vst3_->setProcessing(0);
            EXPECT_EQ(vst3_->setActive(0), Vst3::kResultOk);
        } else {
            EXPECT_EQ(vst3_->setActive(1), Vst3::kResultOk);
            vst3_->setProcessing(1);
        }
    }
    void Arrange(int32_t channels) {
        channels_ = channels;
        if (vst2_ != nullptr) {
            Vst2::VstSpeakerArrangement in{}, out{};
            in.type = out.type = channels == 1 ? Vst2::kSpeakerArrMono
                                               : (channels == 2 ? Vst2::kSpeakerArrStereo : Vst2::kSpeakerArr80Music);
            in.numChannels = out.numChannels = channels;
            EXPECT_EQ(Dispatch(Vst2::effSetSpeakerArrangement, reinterpret_cast<intptr_t>(&in), &out, 0.0f), 1);
            return;
        }
        Vst3::SpeakerArrangement in = channels == 1 ? Vst3::kMono : (channels == 2 ? Vst3::kStereo : Vst3::k80Music);
        Vst3::SpeakerArrangement out = in;
        EXPECT_EQ(vst3_->setBusArrangements(&in, 1, &out, 1), Vst3::kResultOk);
    }

    static constexpr int32_t kMaxPins = 128;
    int32_t channels_;
    NuKorvellAudioEffectPlugin* plugin_ = nullptr;
    NuAudioPluginVST3Adapter* vst3_ = nullptr;
    Vst3Host::HostApplication context_;
    Vst2::NuAudioPluginVSTAdapter* vst2_ = nullptr;
    Vst2::AEffect* effect_ = nullptr;
    std::vector<std::vector<float>> in_, out_;
};

// Plays a host's calls and holds each output sample of the channels a
// channel mode of the pair leaves out (2 to 7) against the input the
// plug-in was given on that channel a latency earlier (nothing beyond the
// bus), or silence where that came before the last stop and start. Every
// call is also counted for allocations.
class Player {
public:
    explicit Player(SurroundHost& host) : host_(host), latency_(host.Latency()) {
        for (auto& channel : seen_) channel.reserve(1 << 18);
    }

    // n samples of the noise (amplitude 0: silence) in the bus's channels,
    // in calls of varied length. Returns the loudest output sample of each
    // channel of the bus (0 beyond it) from `quietFrom` samples into the
    // stretch on.
    std::vector<double> Play(int64_t n, float amplitude, int64_t quietFrom = 0) {
        static const int32_t kLengths[] = {512, 300, 1024, 77, kMaxBlock, 1, 2047, 64};
        std::vector<double> peaks(kBus, 0.0);
        const int64_t start = position_;
        for (int64_t done = 0; done < n;) {
            const int32_t m = static_cast<int32_t>(std::min<int64_t>(kLengths[call_++ % 8], n - done));
            const int32_t channels = host_.Channels();
            for (int32_t c = 0; c < kBus; ++c) {
                for (int32_t i = 0; i < m; ++i) {
                    const float x = c < channels ? amplitude * Noise(c, position_ + i) : 0.0f;
                    if (c < channels) host_.Input(c)[i] = x;
                    seen_[c].push_back(x);
                }
            }
            counter_.Reset();
            host_.Process(m);
            if (counter_.GetCount() != 0 && allocatingCalls_++ == 0) firstAllocation_ = position_;
            const int32_t mode = host_.Plugin().GetEffectiveChannelMode();
            for (int32_t c = 0; c < channels; ++c) {
                const float* y = host_.Output(c);
                for (int32_t i = 0; i < m; ++i) {
                    const int64_t t = position_ + i;
                    if (!std::isfinite(y[i])) ++nonFinite_;
                    if (t - start >= quietFrom) peaks[static_cast<size_t>(c)] =
                        std::max(peaks[static_cast<size_t>(c)], static_cast<double>(std::fabs(y[i])));
                    if (c < 2 || mode == kSurroundMode) continue;
                    const int64_t from = t - latency_;
                    const float x = from >= restartAt_ ? seen_[c][static_cast<size_t>(from)] : 0.0f;
                    if (y[i] != x && wrong_++ == 0) {
                        char text[160];
                        std::snprintf(text, sizeof(text),
                                      "channel %d plays %.9g for %.9g at sample %lld (mode %d, latency %lld, "
                                      "restart at %lld)",
                                      c, y[i], x, static_cast<long long>(t), mode, static_cast<long long>(latency_),
                                      static_cast<long long>(restartAt_));
                        firstWrong_ = text;
                    }
                }
            }
            position_ += m;
            done += m;
        }
        return peaks;
    }
    // The host's stop and start: what came before it is not heard again.
    void StopAndStart() {
        host_.StopAndStart();
        restartAt_ = position_;
    }

    int64_t Latency() const { return latency_; }
    int32_t Channels() const { return host_.Channels(); }
    // Every check of the run so far.
    void ExpectAllHeld() const {
        EXPECT_EQ(wrong_, 0) << "first: " << firstWrong_;
        EXPECT_EQ(nonFinite_, 0);
        EXPECT_EQ(allocatingCalls_, 0) << "calls that allocated, the first at sample " << firstAllocation_;
        EXPECT_EQ(host_.Plugin().GetFailedBlockCount(), 0);
    }

private:
    SurroundHost& host_;
    int64_t latency_;
    std::vector<float> seen_[kBus];
    int64_t position_ = 0;
    int64_t restartAt_ = 0;
    int64_t call_ = 0;
    int64_t wrong_ = 0;
    std::string firstWrong_;
    int64_t nonFinite_ = 0;
    int64_t allocatingCalls_ = 0;
    int64_t firstAllocation_ = -1;
    NuAllocationCounter counter_;
};

// After a stop and start: silence for twice the latency and more, in which
// nothing plays on any channel of the bus; then the noise again, which
// every channel plays.
void ExpectNothingOldAndEveryChannelBack(Player& player) {
    player.StopAndStart();
    const int64_t latency = std::max<int64_t>(player.Latency(), 1);
    const std::vector<double> quiet = player.Play(2 * latency + 3000, 0.0f);
    const std::vector<double> back = player.Play(latency + 6000, 1.0f, latency + 2000);
    for (int32_t c = 0; c < player.Channels(); ++c) {
        EXPECT_LT(quiet[static_cast<size_t>(c)], kSilent) << "channel " << c << " plays what came before the stop";
        EXPECT_GT(back[static_cast<size_t>(c)], 0.05) << "channel " << c << " does not come back";
    }
}

class SurroundConfigured {
protected:
    SurroundConfigured() { ConfigureSurround(true); }
    NuScratchFolder folder_;
};

// ---- Every channel mode of a pair, every edition, x1 and x2, both formats.

struct BeyondCase {
    int edition;
    Format format;
    int32_t factor;
    int32_t mode;
};

std::string BeyondCaseName(const ::testing::TestParamInfo<BeyondCase>& info) {
    const BeyondCase& c = info.param;
    return std::string(kFormatNames[static_cast<int>(c.format)]) + kNamedEditions[c.edition].productName + "X" +
           std::to_string(c.factor) + "Mode" + std::to_string(c.mode);
}
void PrintTo(const BeyondCase& c, std::ostream* os) { *os << BeyondCaseName({c, 0}); }

class BeyondThePathTest : public nu_host_test::EditionTest<BeyondCase>, protected SurroundConfigured {};

// The noise, bypass on and off on the way, the host's stop and start,
// silence, the noise again.
TEST_P(BeyondThePathTest, TheChannelsAPairModeLeavesOutPlayTheInputALatencyEarlier) {
    const BeyondCase& c = GetParam();
    SurroundHost host(c.format, edition_, 48000.0, kBus, Settings{c.factor, c.mode, false});
    ASSERT_EQ(host.Plugin().GetChannelsPerBus(), kBus);
    ASSERT_EQ(host.Plugin().GetEffectiveChannelMode(), c.mode);
    ASSERT_EQ(host.Plugin().GetCachedPathOutputChannels(), 2);
    Player player(host);
    const int64_t latency = player.Latency();
    if (c.factor >= 2 || edition_.edition.linearPhase) {
        ASSERT_GT(latency, 0);
    }
    player.Play(latency + 5000, 1.0f);
    host.Plugin().SetBypass(true);
    player.Play(3000, 1.0f);
    host.Plugin().SetBypass(false);
    player.Play(latency + 3000, 1.0f);
    ExpectNothingOldAndEveryChannelBack(player);
    player.ExpectAllHeld();
    EXPECT_EQ(host.Latency(), latency);
}

std::vector<BeyondCase> BeyondCases() {
    std::vector<BeyondCase> cases;
    for (Format format : {Format::kVst3, Format::kVst2})
        for (int edition = 0; edition < 4; ++edition)
            for (int32_t factor : {1, 2})
                for (int32_t mode = 0; mode < kSurroundMode; ++mode) {
                    // The shorter runs: every edition, format, factor and
                    // mode, not every combination.
                    if (nu_host_test::Short() && (edition + factor + mode + static_cast<int>(format)) % 7 != 0)
                        continue;
                    cases.push_back({edition, format, factor, mode});
                }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, BeyondThePathTest, ::testing::ValuesIn(BeyondCases()), BeyondCaseName);

// ---- What a host or a user may do to a surround instance.

enum class Scenario {
    kMonoBus,            // put on a mono bus
    kStereoBus,          // put on a stereo bus
    kBusChangesStopped,  // 8, 2, 8 channels, stopped around each change
    kBusChangesPlaying,  // 8, 2, 8 channels while playing
    kChannelModes,       // the channel-mode menu while playing with 8 channels
    kNoSurroundChannel,  // the Surround mode with none of its channels on
    kOneSurroundChannel, // the Surround mode with one of them on
};
const char* const kScenarioNames[] = {"MonoBus",      "StereoBus",         "BusChangesStopped", "BusChangesPlaying",
                                      "ChannelModes", "NoSurroundChannel", "OneSurroundChannel"};

struct BadInputCase {
    int edition;
    Format format;
    int32_t factor;
    Scenario scenario;
    bool gainCompensation = false;
};

std::string BadInputCaseName(const ::testing::TestParamInfo<BadInputCase>& info) {
    const BadInputCase& c = info.param;
    return std::string(kFormatNames[static_cast<int>(c.format)]) + kNamedEditions[c.edition].productName + "X" +
           std::to_string(c.factor) + kScenarioNames[static_cast<int>(c.scenario)] +
           (c.gainCompensation ? "Compensated" : "");
}
void PrintTo(const BadInputCase& c, std::ostream* os) { *os << BadInputCaseName({c, 0}); }

class SurroundBadInputTest : public nu_host_test::EditionTest<BadInputCase>, protected SurroundConfigured {};

TEST_P(SurroundBadInputTest, NothingCrashesNothingOldPlaysNoChannelIsLost) {
    const BadInputCase& c = GetParam();
    const int32_t channels = c.scenario == Scenario::kMonoBus ? 1 : (c.scenario == Scenario::kStereoBus ? 2 : kBus);
    SurroundHost host(c.format, edition_, 48000.0, channels, Settings{c.factor, 0, c.gainCompensation});
    ASSERT_EQ(host.Plugin().GetChannelsPerBus(), kBus);
    Player player(host);
    const int64_t latency = player.Latency();
    player.Play(latency + 3000, 1.0f);
    switch (c.scenario) {
    case Scenario::kMonoBus:
    case Scenario::kStereoBus: break;
    case Scenario::kBusChangesStopped:
    case Scenario::kBusChangesPlaying: {
        const bool playing = c.scenario == Scenario::kBusChangesPlaying;
        for (int32_t bus : {2, 8, 2, 8}) {
            host.SetChannels(bus, playing);
            if (!playing) player.StopAndStart();
            player.Play(latency + 2500, 1.0f);
        }
        break;
    }
    case Scenario::kChannelModes:
        for (int32_t mode : {kSurroundMode, 1, 3, kSurroundMode, 6, 0, 2}) {
            host.Plugin().ChooseChannelMode(mode);
            ASSERT_EQ(host.Plugin().GetEffectiveChannelMode(), mode);
            player.Play(latency + 2500, 1.0f);
        }
        break;
    case Scenario::kNoSurroundChannel:
    case Scenario::kOneSurroundChannel:
        for (int32_t k = 0; k < kBus; ++k)
            host.Plugin().SetRequestedSurroundChannel(k, c.scenario == Scenario::kOneSurroundChannel && k == 3);
        host.Plugin().ChooseChannelMode(kSurroundMode);
        ASSERT_EQ(host.Plugin().GetEffectiveChannelMode(), kSurroundMode);
        player.Play(latency + 2500, 1.0f);
        ExpectNothingOldAndEveryChannelBack(player);
        host.Plugin().ChooseChannelMode(0);
        player.Play(latency + 2500, 1.0f);
        host.Plugin().ChooseChannelMode(kSurroundMode);
        player.Play(latency + 2500, 1.0f);
        break;
    }
    ExpectNothingOldAndEveryChannelBack(player);
    player.ExpectAllHeld();
    EXPECT_EQ(host.Latency(), latency);
}

std::vector<BadInputCase> BadInputCases() {
    std::vector<BadInputCase> cases;
    for (int s = 0; s <= static_cast<int>(Scenario::kOneSurroundChannel); ++s)
        for (Format format : {Format::kVst3, Format::kVst2}) {
            const Scenario scenario = static_cast<Scenario>(s);
            // The full linear-phase edition at x1 and x2, the minimum-phase
            // one (no latency at x1); the compensation in a few.
            cases.push_back({0, format, 1, scenario, s % 3 == 0});
            if (nu_host_test::Short()) continue;
            cases.push_back({0, format, 2, scenario});
            cases.push_back({2, format, s % 2 == 0 ? 1 : 2, scenario, s % 3 == 1});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, SurroundBadInputTest, ::testing::ValuesIn(BadInputCases()), BadInputCaseName);

// ---- On a stereo or mono bus a surround instance is a stereo one.

struct NarrowBusCase {
    int edition;
    Format format;
    int32_t factor;
    int32_t channels;
};

std::string NarrowBusCaseName(const ::testing::TestParamInfo<NarrowBusCase>& info) {
    const NarrowBusCase& c = info.param;
    return std::string(kFormatNames[static_cast<int>(c.format)]) + kNamedEditions[c.edition].productName + "X" +
           std::to_string(c.factor) + (c.channels == 1 ? "Mono" : "Stereo");
}
void PrintTo(const NarrowBusCase& c, std::ostream* os) { *os << NarrowBusCaseName({c, 0}); }

class NarrowBusTest : public nu_host_test::EditionTest<NarrowBusCase> {
protected:
    NuScratchFolder folder_;
};

// Every channel mode of a pair in turn from the menu, bypass on and off,
// a stop and start: the same output, bit for bit.
TEST_P(NarrowBusTest, ASurroundInstancePlaysAsAStereoOne) {
    const NarrowBusCase& c = GetParam();
    ConfigureSurround(false);
    SurroundHost stereo(c.format, edition_, 48000.0, c.channels, Settings{c.factor, 0, false});
    ConfigureSurround(true);
    SurroundHost surround(c.format, edition_, 48000.0, c.channels, Settings{c.factor, 0, false});
    ASSERT_EQ(stereo.Plugin().GetChannelsPerBus(), 2);
    ASSERT_EQ(surround.Plugin().GetChannelsPerBus(), kBus);
    int64_t position = 0, differences = 0;
    const auto play = [&](int64_t n) {
        for (int64_t done = 0; done < n;) {
            const int32_t m = static_cast<int32_t>(std::min<int64_t>(done % 3 == 0 ? 700 : 1024, n - done));
            for (int32_t ch = 0; ch < c.channels; ++ch)
                for (int32_t i = 0; i < m; ++i)
                    stereo.Input(ch)[i] = surround.Input(ch)[i] = Noise(ch, position + i);
            stereo.Process(m);
            surround.Process(m);
            for (int32_t ch = 0; ch < c.channels; ++ch)
                for (int32_t i = 0; i < m; ++i)
                    if (std::memcmp(&stereo.Output(ch)[i], &surround.Output(ch)[i], sizeof(float)) != 0 &&
                        differences++ == 0)
                        ADD_FAILURE() << "channel " << ch << " sample " << position + i << ": "
                                      << surround.Output(ch)[i] << " for " << stereo.Output(ch)[i];
            position += m;
            done += m;
        }
    };
    const int64_t latency = stereo.Latency();
    ASSERT_EQ(surround.Latency(), latency);
    for (int32_t mode = 0; mode < kSurroundMode; ++mode) {
        stereo.Plugin().ChooseChannelMode(mode);
        surround.Plugin().ChooseChannelMode(mode);
        play(latency + 3000);
    }
    for (SurroundHost* host : {&stereo, &surround}) host->Plugin().SetBypass(true);
    play(2000);
    for (SurroundHost* host : {&stereo, &surround}) {
        host->Plugin().SetBypass(false);
        host->StopAndStart();
    }
    play(latency + 3000);
    EXPECT_EQ(differences, 0);
}

std::vector<NarrowBusCase> NarrowBusCases() {
    std::vector<NarrowBusCase> cases;
    for (Format format : {Format::kVst3, Format::kVst2})
        for (int32_t channels : {1, 2}) {
            cases.push_back({0, format, channels == 2 ? 2 : 1, channels});
            if (!nu_host_test::Short()) cases.push_back({3, format, channels, channels});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, NarrowBusTest, ::testing::ValuesIn(NarrowBusCases()), NarrowBusCaseName);

}  // namespace
