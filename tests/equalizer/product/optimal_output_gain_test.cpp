// The header's "Set" button as a user meets it, through the host adapters:
// the compensation off, the command switches it on, sets up, lets 4 s of
// audio run in the host's calls while its progress window waits, and adds
// the measured correction to the output gain. A band at the tone's
// frequency makes the right correction its gain, negated. Only a window's
// length of sound since the set-up (0.4 s) is a measurement: a sound of a
// few milliseconds, one that comes just before the read, or silence change
// nothing and say so. A second press measures afresh; one in a pause hears
// only silence. The correction is what the windows measured, also where the
// start-up hold still caps what plays: sound only inside the hold, or a
// press inside it with the compensation already on. With it on, a second
// press before a window of new sound, or one before the compensation has
// heard a window since a restart, applies nothing and says which.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "effect/effect_dialogs.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/equalizer/product/either_host.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/mode2_host_support.h"

namespace {

using namespace nu_host_test;
using nu_analysis_test::kNamedEditions;

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 44100.0;
constexpr double kTone = 0.1;
constexpr double kAllowedDb = 0.5;
const char* const kNoAudio = "The output gain could not be computed: no audio has been played through the plugin.";
const char* const kTooLittle =
    "The output gain could not be computed: too little audio has been played through the plugin.";
const char* const kNothingNew =
    "The output gain could not be computed: nothing new has been heard since the last correction.";
const char* const kSettling = "The output gain could not be computed: the gain compensation is still settling.";

// What the host plays while the command waits.
enum class Sound {
    k5Milliseconds,   // from the start
    k50Milliseconds,  // from the start
    kSilence,
    kJustBeforeTheRead,  // the last 10 ms before the read
    kThroughout,
    kEndsBeforeTheRead,      // ends 0.3 s before the read
    kEndsLongBeforeTheRead,  // ends 1.5 s before the read
    kFirstSecond,            // from the start for 1 s, all inside the start-up hold
};
const char* const kSoundNames[] = {"5ms",        "50ms",        "Silence",          "JustBeforeTheRead",
                                   "Throughout", "Ends300msBefore", "Ends1500msBefore", "FirstSecond"};

bool Measures(Sound s) { return s >= Sound::kThroughout; }

struct Case {
    int edition;  // into kNamedEditions
    bool vst2;
    double frequency;  // of the band and the tone
    double bandGain;   // dB
    Sound sound;
    int32_t call;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + (c.vst2 ? "Vst2" : "Vst3") +
           std::to_string(static_cast<int>(c.frequency)) + "Hz" + (c.bandGain > 0.0 ? "Plus" : "Minus") +
           std::to_string(static_cast<int>(std::fabs(c.bandGain))) + "dB" + kSoundNames[static_cast<int>(c.sound)] +
           "In" + std::to_string(c.call);
}
void PrintTo(const Case& c, std::ostream* os) { *os << CaseName({c, 0}); }

// The layer's dialogs while the command runs: every wait plays as much
// audio as the host's clock has reached, in whole calls of its length.
class PlayingDialogs : public NuEffectDialogs {
public:
    PlayingDialogs(EitherHost& host, int32_t call, double frequency)
        : host_(host), call_(call), w_(2.0 * kPi * frequency / kRate) {
        previous_ = NuSetEffectDialogs(this);
    }
    ~PlayingDialogs() override { NuSetEffectDialogs(previous_); }

    void ShowError(const NuString& message, NuControl*) override { errors.push_back(S(message)); }
    bool AskQuestion(const NuString&, NuControl*, bool) override { return false; }
    int32_t ShowModal(NuControl&, NuControl*) override { return 0; }
    void OpenProgress(const NuString&, double, NuControl*) override {}
    void AdvanceProgress(double) override {}
    void CloseProgress() override {}
    void Sleep(uint32_t milliseconds) override {
        clock_ += static_cast<int64_t>(milliseconds) * static_cast<int64_t>(kRate) / 1000;
        while (position_ + call_ <= clock_) Call(changes_);
    }

    // Calls of silence for `samples`, the first bringing `changes`.
    void PlaySilence(int64_t samples, const Setting& changes) {
        soundFrom = soundUntil = 0;
        changes_ = changes;
        for (const int64_t end = position_ + samples; position_ < end;) Call(changes_);
    }
    // Calls for exactly `samples` (the last one shorter where needed), the
    // tone where it is set to sound.
    void Play(int64_t samples) {
        for (const int64_t end = position_ + samples; position_ < end;)
            Call(changes_, static_cast<int32_t>(std::min<int64_t>(call_, end - position_)));
    }
    // One call of the host's length.
    void PlayCall() { Call(changes_); }
    // The stream position the next press starts from: the tone sounds over
    // [soundFrom, soundUntil) counted from there.
    void Press() { start_ = clock_ = position_; }

    int64_t soundFrom = 0;
    int64_t soundUntil = 0;
    std::vector<std::string> errors;

private:
    static std::string S(const NuString& text) { return NuToStdString(text); }
    void Call(Setting& changes) { Call(changes, call_); }
    void Call(Setting& changes, int32_t n) {
        x_.resize(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            const int64_t t = position_ + i - start_;
            x_[static_cast<size_t>(i)] =
                t >= soundFrom && t < soundUntil ? static_cast<float>(kTone * std::sin(w_ * static_cast<double>(t)))
                                                 : 0.0f;
        }
        host_.Process(x_.data(), n, changes);
        changes.clear();
        position_ += n;
    }

    EitherHost& host_;
    int32_t call_;
    double w_;
    NuEffectDialogs* previous_ = nullptr;
    Setting changes_;
    std::vector<float> x_;
    int64_t position_ = 0;
    int64_t clock_ = 0;
    int64_t start_ = 0;
};

class OptimalOutputGainTest : public EditionTest<Case> {
protected:
    Setting Band(EitherHost& host) const {
        const Case& c = GetParam();
        Setting band;
        const auto set = [&](const char* what, const std::string& text) {
            const Vst3::ParamID id = ids_.BandId(0, what);
            band.push_back({id, host.ToNormalized(id, text.c_str())});
        };
        set("Enable", "On");
        set("Type", "Peak");
        set("Frequency", std::to_string(static_cast<int>(c.frequency)));
        set("Gain", std::to_string(static_cast<int>(c.bandGain)));
        set("Q", "1");
        return band;
    }
};

TEST_P(OptimalOutputGainTest, OnlyAWindowOfSoundIsAMeasurement) {
    const Case& c = GetParam();
    EitherHost host(c.vst2, edition_, kRate, 0, std::max(c.call, kMaxBlock));
    PlayingDialogs dialogs(host, c.call, c.frequency);
    // The band, and half a second for it to land.
    dialogs.PlaySilence(static_cast<int64_t>(0.5 * kRate), Band(host));
    auto& value = host.Product().Definition(kProductParameterGain).value;
    value = 0.0;
    const auto gain = [&] { return static_cast<double>(value); };
    // The command reads after 4 s, at the end of the last whole call.
    const int64_t read = static_cast<int64_t>(4.0 * kRate) / c.call * c.call;
    const auto before = [&](double seconds) { return read - static_cast<int64_t>(seconds * kRate); };
    switch (c.sound) {
    case Sound::k5Milliseconds: dialogs.soundUntil = static_cast<int64_t>(0.005 * kRate); break;
    case Sound::k50Milliseconds: dialogs.soundUntil = static_cast<int64_t>(0.05 * kRate); break;
    case Sound::kSilence: break;
    case Sound::kJustBeforeTheRead:
        dialogs.soundFrom = before(0.01);
        dialogs.soundUntil = read;
        break;
    case Sound::kThroughout: dialogs.soundUntil = INT64_MAX; break;
    case Sound::kEndsBeforeTheRead: dialogs.soundUntil = before(0.3); break;
    case Sound::kEndsLongBeforeTheRead: dialogs.soundUntil = before(1.5); break;
    case Sound::kFirstSecond: dialogs.soundUntil = static_cast<int64_t>(1.0 * kRate); break;
    }
    dialogs.Press();
    const bool applied = host.Plugin().ComputeOptimalOutputGain(nullptr);
    EXPECT_FALSE(host.Plugin().GetGainCompensationRequested());
    if (!Measures(c.sound)) {
        EXPECT_FALSE(applied);
        EXPECT_EQ(gain(), 0.0) << "applied from " << kSoundNames[static_cast<int>(c.sound)];
        // The last 10 ms may not reach the measurement past the latency.
        const bool heard = c.sound != Sound::kSilence &&
                           (c.sound != Sound::kJustBeforeTheRead || host.Plugin().GetLatency() < 0.01 * kRate);
        EXPECT_EQ(dialogs.errors, std::vector<std::string>{heard ? kTooLittle : kNoAudio});
        return;
    }
    EXPECT_TRUE(applied);
    EXPECT_NEAR(gain(), -c.bandGain, kAllowedDb);
    EXPECT_TRUE(dialogs.errors.empty());

    // Again: with the tone going on, the settings are corrected already; in
    // the pause after the tone, only silence is heard.
    const double first = gain();
    dialogs.Press();
    dialogs.soundFrom = 0;
    dialogs.soundUntil = c.sound == Sound::kThroughout ? INT64_MAX : 0;
    host.Plugin().ComputeOptimalOutputGain(nullptr);
    if (c.sound == Sound::kThroughout) {
        EXPECT_NEAR(gain(), -c.bandGain, kAllowedDb) << "pressed twice";
        EXPECT_TRUE(dialogs.errors.empty());
    } else {
        EXPECT_EQ(gain(), first) << "pressed in a pause";
        EXPECT_EQ(dialogs.errors, std::vector<std::string>{kNoAudio});
    }
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    const int32_t calls[] = {333, 512, 8192};
    int k = 0;
    for (int edition : {0, 2})
        for (double frequency : {1000.0, 150.0})
            for (double bandGain : {12.0, -12.0})
                for (int s = 0; s <= static_cast<int>(Sound::kEndsLongBeforeTheRead); ++s, ++k) {
                    // The sanitizer and Wine trees: each sound once an edition.
                    if (Short() && k % 4 != s % 4) continue;
                    // VST 3's test host takes calls up to kMaxBlock.
                    const int32_t call = calls[k % 3];
                    cases.push_back(
                        {edition, call > kMaxBlock || k % 2 == 1, frequency, bandGain, static_cast<Sound>(s), call});
                }
    // A cut heard only inside the start-up hold, in each format: the
    // minimum-phase editions, as the linear-phase latency (about 1 s) takes
    // the sound's end past the hold.
    for (int edition : {2, 3})
        for (bool vst2 : {false, true}) {
            if (Short() && vst2 != (edition == 3)) continue;
            cases.push_back({edition, vst2, 1000.0, -12.0, Sound::kFirstSecond, vst2 ? 8192 : 512});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, OptimalOutputGainTest, ::testing::ValuesIn(Cases()), CaseName);

// The compensation already on (the editor's AGC button), a 1 kHz tone
// through a 1 kHz -12 dB peak: where the command is pressed.
enum class Running {
    // The tone reaches the measurement (past the latency) 1 s after the
    // set-up, or at the latency where that is longer; pressed 0.41 s later.
    kInTheHold410Milliseconds,
    kInTheHold500Milliseconds,  // the same, 0.5 s later
    kAtTheHoldsLastSample,      // the tone from the set-up on; one sample of the hold left
    kAfterTwoSeconds,           // the tone from the set-up on; 2 s after the set-up
    kAfterAModeSwitch,          // corrected past the hold; at once after a switch to mode 1
    kAfterStopAndStart,         // the same after the host's stop and start
};
const char* const kRunningNames[] = {"InTheHold410ms", "InTheHold500ms", "AtTheHoldsLastSample",
                                     "After2s",        "AfterAModeSwitch", "AfterStopAndStart"};

bool Restarts(Running r) { return r == Running::kAfterAModeSwitch || r == Running::kAfterStopAndStart; }

struct RunningCase {
    int edition;  // into kNamedEditions
    bool vst2;
    Running press;
    int32_t call;
};

std::string RunningName(const ::testing::TestParamInfo<RunningCase>& info) {
    const RunningCase& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + (c.vst2 ? "Vst2" : "Vst3") +
           kRunningNames[static_cast<int>(c.press)] + "In" + std::to_string(c.call);
}
void PrintTo(const RunningCase& c, std::ostream* os) { *os << RunningName({c, 0}); }

class OptimalOutputGainRunningTest : public EditionTest<RunningCase> {};

TEST_P(OptimalOutputGainRunningTest, TheCorrectionIsWhatTheWindowsMeasured) {
    const RunningCase& c = GetParam();
    EitherHost host(c.vst2, edition_, kRate, 0, std::max(c.call, kMaxBlock));
    PlayingDialogs dialogs(host, c.call, 1000.0);
    dialogs.PlaySilence(static_cast<int64_t>(0.5 * kRate), PeakAtOneKilohertz(host, "-12"));
    auto& value = host.Product().Definition(kProductParameterGain).value;
    value = 0.0;
    const auto gain = [&] { return static_cast<double>(value); };
    const auto seconds = [](double s) { return static_cast<int64_t>(s * kRate); };
    NuKorvellAudioEffectPlugin& plugin = host.Plugin();
    plugin.SetGainCompensationRequested(true);
    plugin.InitProcessing();
    ASSERT_TRUE(plugin.GetGainCompensationActive());
    const NuAudioPluginGainCompensationState& state = plugin.GetGainCompensationState();
    const int64_t latency = plugin.GetLatency();
    // The tone's times count from the set-up.
    dialogs.Press();
    dialogs.soundUntil = INT64_MAX;
    switch (c.press) {
    case Running::kInTheHold410Milliseconds:
    case Running::kInTheHold500Milliseconds:
        dialogs.soundFrom = std::max<int64_t>(0, seconds(1.0) - latency);
        dialogs.Play(dialogs.soundFrom + latency +
                     seconds(c.press == Running::kInTheHold410Milliseconds ? 0.41 : 0.5));
        ASSERT_GT(state.holdCounter, 0) << "pressed after the hold";
        break;
    case Running::kAtTheHoldsLastSample:
        dialogs.Play(state.holdCounter - 1);
        ASSERT_EQ(state.holdCounter, 1);
        break;
    case Running::kAfterTwoSeconds: dialogs.Play(seconds(2.0)); break;
    case Running::kAfterAModeSwitch:
    case Running::kAfterStopAndStart: dialogs.Play(std::max(seconds(2.2), latency + seconds(1.0))); break;
    }
    EXPECT_TRUE(plugin.ComputeOptimalOutputGain(nullptr));
    EXPECT_NEAR(gain(), 12.0, kAllowedDb);
    EXPECT_TRUE(dialogs.errors.empty());
    const double first = gain();

    if (!Restarts(c.press)) {
        // Again, the tone going on: at once, and 0.1 s later, less than a
        // window is new.
        for (const int64_t between : {int64_t{0}, seconds(0.1)}) {
            dialogs.errors.clear();
            dialogs.Play(between);
            EXPECT_FALSE(plugin.ComputeOptimalOutputGain(nullptr));
            EXPECT_EQ(gain(), first) << "pressed again after " << between << " samples";
            EXPECT_EQ(dialogs.errors, std::vector<std::string>{kNothingNew}) << "after " << between << " samples";
        }
        return;
    }

    // The restart takes effect at the start of a call, which plays after it.
    const uint64_t starts = plugin.GetGainCompensationStarts();
    if (c.press == Running::kAfterAModeSwitch) {
        nu_mode2_support::EditMode(host.Product(), 1);
        for (int waited = 0; host.Product().GetEqualizer().GetMode() != 1 && waited < 64; ++waited)
            dialogs.PlayCall();
        ASSERT_EQ(host.Product().GetEqualizer().GetMode(), 1);
    } else {
        host.Stop();
        host.Start();
        dialogs.PlayCall();
    }
    ASSERT_GT(plugin.GetGainCompensationStarts(), starts);
    ASSERT_LT(state.HeardSoundSeconds(), state.windowLength) << "a window heard since the restart";
    EXPECT_FALSE(plugin.ComputeOptimalOutputGain(nullptr));
    EXPECT_EQ(gain(), first) << "pressed after the restart";
    EXPECT_EQ(dialogs.errors, std::vector<std::string>{kSettling});

    // Settled: the settings are corrected already.
    dialogs.errors.clear();
    dialogs.Play(latency + seconds(0.5));
    EXPECT_TRUE(plugin.ComputeOptimalOutputGain(nullptr));
    EXPECT_NEAR(gain(), 12.0, kAllowedDb) << "settled";
    EXPECT_TRUE(dialogs.errors.empty());
}

std::vector<RunningCase> RunningCases() {
    std::vector<RunningCase> cases;
    int k = 0;
    const auto add = [&](int edition, bool vst2, Running press) {
        // The sanitizer and Wine trees: every other case.
        if (!Short() || k % 2 == 0)
            cases.push_back({edition, vst2, press, k % 2 == 0 ? 333 : 512});
        ++k;
    };
    for (Running press : {Running::kInTheHold410Milliseconds, Running::kInTheHold500Milliseconds})
        for (int edition : {0, 2})
            for (bool vst2 : {false, true}) add(edition, vst2, press);
    for (int edition : {0, 2}) add(edition, edition == 2, Running::kAtTheHoldsLastSample);
    // The minimum-phase editions.
    for (int edition : {2, 3}) add(edition, edition == 3, Running::kAfterTwoSeconds);
    // Modes are the full linear-phase edition's.
    for (bool vst2 : {false, true}) add(0, vst2, Running::kAfterAModeSwitch);
    for (int edition : {0, 2}) add(edition, edition == 0, Running::kAfterStopAndStart);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, OptimalOutputGainRunningTest, ::testing::ValuesIn(RunningCases()), RunningName);

}  // namespace
