// The header's "Set" button as a user meets it, through the host adapters:
// the compensation off, the command switches it on, sets up, lets 4 s of
// audio run in the host's calls while its progress window waits, and adds
// the measured correction to the output gain. A band at the tone's
// frequency makes the right correction its gain, negated. Only a window's
// length of sound since the set-up (0.4 s) is a measurement: a sound of a
// few milliseconds, one that comes just before the read, or silence change
// nothing and say so. A second press measures afresh; one in a pause hears
// only silence.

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

// What the host plays while the command waits.
enum class Sound {
    k5Milliseconds,   // from the start
    k50Milliseconds,  // from the start
    kSilence,
    kJustBeforeTheRead,  // the last 10 ms before the read
    kThroughout,
    kEndsBeforeTheRead,      // ends 0.3 s before the read
    kEndsLongBeforeTheRead,  // ends 1.5 s before the read
};
const char* const kSoundNames[] = {"5ms",        "50ms",        "Silence",          "JustBeforeTheRead",
                                   "Throughout", "Ends300msBefore", "Ends1500msBefore"};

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
    // The stream position the next press starts from: the tone sounds over
    // [soundFrom, soundUntil) counted from there.
    void Press() { start_ = clock_ = position_; }

    int64_t soundFrom = 0;
    int64_t soundUntil = 0;
    std::vector<std::string> errors;

private:
    static std::string S(const NuString& text) { return NuToStdString(text); }
    void Call(Setting& changes) {
        x_.resize(static_cast<size_t>(call_));
        for (int32_t i = 0; i < call_; ++i) {
            const int64_t t = position_ + i - start_;
            x_[static_cast<size_t>(i)] =
                t >= soundFrom && t < soundUntil ? static_cast<float>(kTone * std::sin(w_ * static_cast<double>(t)))
                                                 : 0.0f;
        }
        host_.Process(x_.data(), call_, changes);
        changes.clear();
        position_ += call_;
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
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, OptimalOutputGainTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
