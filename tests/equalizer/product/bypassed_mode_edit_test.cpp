// The editor's Mode edited while bypassed, through the VST 3 and VST 2
// adapters, under a tone whose period divides no stretch, in calls of
// lengths that take turns. The bypassed output goes on playing the input a
// latency earlier, sample for sample, through the switch, a switch back that waits
// for its queues and another switch: the mode restarts the processed side
// only. Bypass off after it crosses to the processed side, which plays a
// latency of silence from the switch and then the input, nothing from
// before. The host's stop or suspension during a bypassed edit (also in the
// call that takes it) restarts both sides: silence for a latency from the
// start. An edit inside the bypass crossfade steps no more than the sound
// does, with a band that sets the two sides apart too: the switch waits
// while the crossfade hears the processed side, which turns to the dry
// input meanwhile, and the dry input then fades out over the restarted
// side's silence where the processing was asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "tests/equalizer/product/either_host.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/mode2_host_support.h"

namespace {

using nu_analysis_test::kNamedEditions;
using nu_host_test::EitherHost;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTone = 0.5;
// The bypass copies the input: only the path's denormal offset may differ.
constexpr double kCopied = 1e-6;
// The rounding of the linear-phase modes' transforms, far below the tone.
constexpr double kPassed = 1e-4;
// Below -120 dBFS: nothing of the tone.
constexpr double kSilent = 1e-6;
// The host's calls take these lengths in turn.
constexpr int32_t kCalls[] = {333, 1000, 7, 4096, 64, 2049, 512};
// The most calls a switch may wait for its queues.
constexpr int kSwitchCalls = 200;

// Plays a tone of 1000 * sqrt(2) Hz (no stretch of samples holds whole
// periods of it) through a host and keeps what both channels play.
class Listener {
public:
    Listener(EitherHost& host, double rate, double tone = kTone)
        : host_(host),
          w_(2.0 * kPi * 1000.0 * std::sqrt(2.0) / rate),
          tone_(tone),
          latency_(host.Plugin().GetLatency()) {}

    int64_t Latency() const { return latency_; }
    int64_t Position() const { return static_cast<int64_t>(out_[0].size()); }
    // The tone at stream position t; silence before the stream.
    double Input(int64_t t) const {
        return t < 0 ? 0.0 : static_cast<double>(static_cast<float>(tone_ * std::sin(w_ * static_cast<double>(t))));
    }
    float Output(int c, int64_t t) const { return out_[c][static_cast<size_t>(t)]; }

    // n samples in calls of the lengths in turn, or all of `call` samples.
    void Play(int64_t n, int32_t call = 0) {
        for (const int64_t end = Position() + n; Position() < end;)
            Call(static_cast<int32_t>(std::min<int64_t>(call > 0 ? call : NextLength(), end - Position())));
    }
    void PlayUntil(int64_t t) {
        if (t > Position()) Play(t - Position());
    }
    // The calls until the equalizer shows `mode`: where the call began over
    // which it came to (the switch takes effect at that call's start), the
    // present position if it showed it already, -1 if it never did.
    int64_t PlayUntilMode(int mode) {
        for (calls_ = 0; calls_ < kSwitchCalls; ++calls_) {
            if (host_.Product().GetEqualizer().GetMode() == mode) return Position() - (calls_ > 0 ? last_ : 0);
            Call(NextLength());
        }
        return host_.Product().GetEqualizer().GetMode() == mode ? Position() - last_ : -1;
    }
    // The calls the last PlayUntilMode made.
    int Waited() const { return calls_; }
    // Host parameter changes that the next call brings.
    void ChangeInTheNextCall(const nu_host_test::Setting& changes) { next_changes_ = changes; }

private:
    int32_t NextLength() { return kCalls[next_++ % (sizeof(kCalls) / sizeof(kCalls[0]))]; }
    void Call(int32_t n) {
        x_.resize(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) x_[static_cast<size_t>(i)] = static_cast<float>(Input(Position() + i));
        host_.Process(x_.data(), n, next_changes_);
        next_changes_.clear();
        for (int c = 0; c < 2; ++c) out_[c].insert(out_[c].end(), host_.Channel(c), host_.Channel(c) + n);
        last_ = n;
    }

    EitherHost& host_;
    double w_;
    double tone_;
    int64_t latency_;
    nu_host_test::Setting next_changes_;
    std::vector<float> x_;
    std::vector<float> out_[2];
    size_t next_ = 0;
    int64_t last_ = 0;
    int calls_ = 0;
};

// What a sample may hold, and how far from it.
struct Range {
    double low;
    double high;
    double tolerance;
};
Range Dry(double d) { return {d, d, kCopied}; }
// The processed side passing the input (no band is on); the gain
// compensation scales it by anything from 0 up.
Range Processed(double d, bool scaled) {
    if (!scaled) return {d, d, kPassed};
    return {std::min(0.0, d), d < 0.0 ? 0.0 : HUGE_VAL, kPassed};
}
Range Silence() { return {0.0, 0.0, kSilent}; }
// Across a crossfade, anything between the two sides.
Range Between(const Range& a, const Range& b) {
    return {std::min(a.low, b.low), std::max(a.high, b.high), std::max(a.tolerance, b.tolerance)};
}

// The samples of both channels outside what they may hold, among them
// those silent where they should sound, and the longest run of those in a
// channel.
struct Count {
    int64_t wrong = 0;
    int64_t silent = 0;
    int64_t longestSilence = 0;
    std::string first;
};
std::ostream& operator<<(std::ostream& os, const Count& c) {
    return os << c.wrong << " samples wrong, " << c.silent << " of them silent (" << c.longestSilence
              << " in a row); the first " << c.first;
}

// Each sample from `from` up to `until` against allowed(t, d), d the input
// a latency earlier.
template <typename Allowed>
Count Hold(const Listener& l, int64_t from, int64_t until, Allowed allowed) {
    Count count;
    int64_t run[2] = {0, 0};
    for (int64_t t = std::max<int64_t>(from, 0); t < until && t < l.Position(); ++t) {
        const double d = l.Input(t - l.Latency());
        const Range r = allowed(t, d);
        for (int c = 0; c < 2; ++c) {
            const double y = l.Output(c, t);
            const bool silent = std::fabs(y) < kSilent;
            // Silent where the tone crosses zero, a sample does not end a run.
            if (!silent) run[c] = 0;
            if (std::isfinite(y) && y >= r.low - r.tolerance && y <= r.high + r.tolerance) continue;
            if (silent) {
                ++count.silent;
                count.longestSilence = std::max(count.longestSilence, ++run[c]);
            }
            if (count.wrong++ > 0) continue;
            std::ostringstream text;
            text << "at " << t << " in channel " << c << ": " << y << " where it may lie from " << r.low << " to "
                 << r.high << " (the input a latency earlier " << d << ")";
            count.first = text.str();
        }
    }
    return count;
}

int64_t Samples(double seconds, double rate) { return static_cast<int64_t>(seconds * rate); }
// The bypass crossfade's length, and a sample more.
int64_t FadeOf(double rate) { return static_cast<int64_t>(0.005 * rate + 0.5) + 1; }

void EditMode(EitherHost& host, int mode) { nu_mode2_support::EditMode(host.Product(), mode); }

void SetGainCompensation(EitherHost& host, bool on) {
    host.Plugin().SetGainCompensationRequested(on);
    host.Plugin().InitProcessing();
    ASSERT_EQ(host.Plugin().GetGainCompensationActive(), on);
}

// --- The bypassed sound through mode switches, and bypass off after them.

struct EditCase {
    int edition;  // a linear-phase one, into kNamedEditions
    double rate;
    bool vst2;
    int from;
    int to;
    bool gainCompensation;
    // The oversampling factor, and the channel mode of the menu (1: Left,
    // the right channel passed by the latency's delay).
    int factor = 1;
    int32_t channelMode = 0;
};

std::string EditCaseName(const ::testing::TestParamInfo<EditCase>& info) {
    const EditCase& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + (c.vst2 ? "Vst2" : "Vst3") + "Mode" +
           std::to_string(c.from) + "To" + std::to_string(c.to) + "At" + std::to_string(static_cast<int>(c.rate)) +
           (c.gainCompensation ? "GainCompensation" : "") + (c.factor > 1 ? "X" + std::to_string(c.factor) : "") +
           (c.channelMode != 0 ? "ChannelMode" + std::to_string(c.channelMode) : "");
}
void PrintTo(const EditCase& c, std::ostream* os) { *os << EditCaseName({c, 0}); }

class BypassedModeEditTest : public nu_host_test::EditionTest<EditCase> {};

TEST_P(BypassedModeEditTest, TheBypassedSoundGoesOnAndTheProcessedSideStartsFromTheSwitch) {
    const EditCase& c = GetParam();
    EitherHost host(c.vst2, edition_, c.rate, c.from);
    const int64_t processing = host.Plugin().GetLatency();
    if (c.factor > 1) host.Plugin().SetUpsamplingFactor(c.factor);
    if (c.channelMode != 0) host.Plugin().ChooseChannelMode(c.channelMode);
    if (c.gainCompensation) SetGainCompensation(host, true);
    ASSERT_EQ(host.Plugin().GetOversamplingFactor(), c.factor);
    ASSERT_EQ(host.Plugin().GetEffectiveChannelMode(), c.channelMode);
    Listener l(host, c.rate);
    const int64_t latency = l.Latency();
    ASSERT_GT(latency, 0);
    l.Play(latency + Samples(0.1, c.rate));
    host.Plugin().SetBypass(true);
    l.Play(Samples(0.05, c.rate) + 7);
    const int64_t bypassed = l.Position();

    // There, back at once (the queues left a call ago are not ready: the
    // switch waits for them, unless back to mode 2), and there again.
    EditMode(host, c.to);
    const int64_t there = l.PlayUntilMode(c.to);
    ASSERT_GE(there, 0) << "no switch to " << c.to;
    EditMode(host, c.from);
    const int64_t back = l.PlayUntilMode(c.from);
    ASSERT_GE(back, 0) << "no switch back to " << c.from;
    const int waited = l.Waited();
    l.PlayUntil(back + latency + Samples(0.1, c.rate));
    EditMode(host, c.to);
    const int64_t again = l.PlayUntilMode(c.to);
    ASSERT_GE(again, 0) << "no switch again to " << c.to;
    // Bypass off a third of a latency after the last switch.
    l.PlayUntil(again + latency / 3);
    const int64_t off = l.Position();
    host.Plugin().SetBypass(false);
    l.PlayUntil(again + latency + Samples(0.1, c.rate));
    SCOPED_TRACE(testing::Message() << "bypassed from " << bypassed << ", switches at " << there << ", " << back
                                    << " (after " << waited << " calls) and " << again << ", bypass off at " << off
                                    << ", latency " << latency);

    const Count dry = Hold(l, bypassed, off, [](int64_t, double d) { return Dry(d); });
    EXPECT_EQ(dry.silent, 0) << "bypassed: " << dry;
    EXPECT_EQ(dry.wrong, 0) << "bypassed: " << dry;
    // The processed side from the last switch: silence for a latency, then
    // the input; the crossfade between it and the dry input. Oversampled,
    // the resamplers' filters ring around the onset of the input that
    // entered at the switch, over their own latency either side: there it
    // stays within the tone and the filters' overshoot of its onset.
    const int64_t ringing = latency - processing / c.factor;
    const auto processed = [&](int64_t t, double d) {
        if (t < again + latency - ringing) return Silence();
        if (t < again + latency + ringing) return Range{-1.05 * kTone, 1.05 * kTone, kPassed};
        return Processed(d, c.gainCompensation);
    };
    const int64_t fade = FadeOf(c.rate);
    const Count wet = Hold(l, off, l.Position(), [&](int64_t t, double d) {
        return t < off + fade ? Between(Dry(d), processed(t, d)) : processed(t, d);
    });
    EXPECT_EQ(wet.wrong, 0) << "bypass off: " << wet;
    EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0);
}

std::vector<EditCase> EditCases() {
    std::vector<EditCase> cases;
    const std::pair<int, int> pairs[] = {{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}};
    int k = 0;
    for (double rate : {44100.0, 48000.0, 192000.0})
        for (int edition : {0, 1})
            for (const auto& [from, to] : pairs)
                for (bool vst2 : {false, true}) {
                    const bool gainCompensation = k++ % 3 == 1;
                    // The sanitizer and Wine trees: each pair once at 48 kHz.
                    const bool shortShare = rate == 48000.0 && vst2 == (edition == 1) && (from + to) % 2 == edition;
                    if (nu_host_test::Short() && !shortShare) continue;
                    cases.push_back({edition, rate, vst2, from, to, gainCompensation});
                }
    // Oversampled (the bypass lines hold the resamplers' latency too), and
    // the Left channel mode, whose right channel the processed side delays.
    for (const auto& [from, to] : {std::pair<int, int>{0, 1}, {1, 2}, {2, 0}})
        for (bool vst2 : {false, true}) {
            const int edition = (from + (vst2 ? 1 : 0)) % 2;
            if (nu_host_test::Short() && vst2 != (from == 1)) continue;
            cases.push_back({edition, 48000.0, vst2, from, to, false, 2, 0});
            cases.push_back({edition, 48000.0, vst2, from, to, to == 2, 1, 1});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, BypassedModeEditTest, ::testing::ValuesIn(EditCases()), EditCaseName);

// --- The host's stop during a bypassed mode edit.

enum class StopMoment {
    kBeforeTheCall,       // the edit, the stop and the start before any call: both marks in one call
    kAfterTheEditsCall,   // a call takes the edit, then the stop and the start
    kInsideTheEditsCall,  // VST 2: the host stops inside the call that takes the edit
};
const char* const kStopMomentNames[] = {"BeforeTheCall", "AfterTheEditsCall", "InsideTheEditsCall"};

struct StopCase {
    int edition;
    bool vst2;
    StopMoment moment;
    bool suspend;  // the host deactivates (VST 2: suspends) and activates again
    int from;
    int to;
};

std::string StopCaseName(const ::testing::TestParamInfo<StopCase>& info) {
    const StopCase& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + (c.vst2 ? "Vst2" : "Vst3") +
           (c.suspend ? "Suspend" : "Stop") + kStopMomentNames[static_cast<int>(c.moment)] + "Mode" +
           std::to_string(c.from) + "To" + std::to_string(c.to);
}
void PrintTo(const StopCase& c, std::ostream* os) { *os << StopCaseName({c, 0}); }

class StopInABypassedModeEditTest : public nu_host_test::EditionTest<StopCase> {};

TEST_P(StopInABypassedModeEditTest, BothSidesPlaySilenceForALatencyFromTheStart) {
    const StopCase& c = GetParam();
    constexpr double kRate = 44100.0;
    EitherHost host(c.vst2, edition_, kRate, c.from);
    Listener l(host, kRate);
    const int64_t latency = l.Latency();
    ASSERT_GT(latency, 0);
    const auto stop = [&] {
        if (!c.suspend) {
            host.Stop();
        } else if (c.vst2) {
            host.Deactivate();
        } else {
            host.Stop();
            host.Deactivate();
        }
    };
    const auto start = [&] {
        if (!c.suspend) {
            host.Start();
        } else if (c.vst2) {
            host.Activate();
        } else {
            host.Activate();
            host.Start();
        }
    };
    l.Play(latency + Samples(0.1, kRate));
    host.Plugin().SetBypass(true);
    l.Play(Samples(0.05, kRate) + 7);
    const int64_t bypassed = l.Position();
    EditMode(host, c.to);
    switch (c.moment) {
    case StopMoment::kBeforeTheCall: stop(); break;
    case StopMoment::kAfterTheEditsCall:
        l.Play(64, 64);
        stop();
        break;
    case StopMoment::kInsideTheEditsCall:
        host.Vst2().RunInsideNextCall(stop);
        l.Play(64, 64);
        break;
    }
    const int64_t stopped = c.moment == StopMoment::kAfterTheEditsCall ? l.Position() : bypassed;
    start();
    const int64_t started = l.Position();
    ASSERT_GE(l.PlayUntilMode(c.to), 0) << "no switch to " << c.to;
    // Half a latency on bypassed, then the processed side.
    l.PlayUntil(started + latency / 2);
    host.Plugin().SetBypass(false);
    l.PlayUntil(started + latency + Samples(0.1, kRate));
    SCOPED_TRACE(testing::Message() << "bypassed from " << bypassed << ", started at " << started << ", latency "
                                    << latency);

    const Count before = Hold(l, bypassed, stopped, [](int64_t, double d) { return Dry(d); });
    EXPECT_EQ(before.wrong, 0) << "bypassed before the stop: " << before;
    const Count after = Hold(l, started, l.Position(), [&](int64_t t, double d) {
        return t < started + latency ? Silence() : Processed(d, false);
    });
    EXPECT_EQ(after.wrong, 0) << "after the start: " << after;
    EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0);
}

std::vector<StopCase> StopCases() {
    std::vector<StopCase> cases;
    const std::pair<int, int> pairs[] = {{0, 1}, {1, 2}, {2, 0}};
    int k = 0;
    for (bool vst2 : {false, true})
        for (StopMoment moment :
             {StopMoment::kBeforeTheCall, StopMoment::kAfterTheEditsCall, StopMoment::kInsideTheEditsCall})
            for (bool suspend : {false, true}) {
                if (moment == StopMoment::kInsideTheEditsCall && !vst2) continue;
                const auto& [from, to] = pairs[k % 3];
                cases.push_back({k % 2, vst2, moment, suspend, from, to});
                ++k;
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, StopInABypassedModeEditTest, ::testing::ValuesIn(StopCases()), StopCaseName);

// --- The host's stop while bypassed, with calls between the stop and the
// start (hosts that go on calling while stopped): from the stop, the
// bypass lines play nothing from before it, and from the start nothing
// from before that.

struct StopBypassedCase {
    int edition;
    bool vst2;
    bool suspend;  // the host deactivates (VST 2: suspends) and activates again
};

std::string StopBypassedCaseName(const ::testing::TestParamInfo<StopBypassedCase>& info) {
    const StopBypassedCase& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + (c.vst2 ? "Vst2" : "Vst3") +
           (c.suspend ? "Suspend" : "Stop");
}
void PrintTo(const StopBypassedCase& c, std::ostream* os) { *os << StopBypassedCaseName({c, 0}); }

class StopWhileBypassedTest : public nu_host_test::EditionTest<StopBypassedCase> {};

TEST_P(StopWhileBypassedTest, TheBypassLinesPlayNothingFromBeforeTheStop) {
    const StopBypassedCase& c = GetParam();
    constexpr double kRate = 44100.0;
    EitherHost host(c.vst2, edition_, kRate, 0);
    Listener l(host, kRate);
    const int64_t latency = l.Latency();
    ASSERT_GT(latency, 0);
    l.Play(latency + Samples(0.1, kRate));
    host.Plugin().SetBypass(true);
    l.Play(Samples(0.05, kRate) + 7);
    const int64_t stopped = l.Position();
    if (!c.suspend) {
        host.Stop();
    } else {
        if (!c.vst2) host.Stop();
        host.Deactivate();
    }
    l.Play(Samples(0.05, kRate));
    const int64_t started = l.Position();
    if (!c.suspend) {
        host.Start();
    } else {
        host.Activate();
        if (!c.vst2) host.Start();
    }
    l.Play(latency + Samples(0.1, kRate));
    SCOPED_TRACE(testing::Message() << "stopped at " << stopped << ", started at " << started << ", latency "
                                    << latency);

    const Count between = Hold(l, stopped, started, [](int64_t, double) { return Silence(); });
    EXPECT_EQ(between.wrong, 0) << "between the stop and the start: " << between;
    const Count after = Hold(l, started, l.Position(), [&](int64_t t, double d) {
        return t < started + latency ? Silence() : Dry(d);
    });
    EXPECT_EQ(after.wrong, 0) << "after the start: " << after;
    EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, StopWhileBypassedTest,
                         ::testing::Values(StopBypassedCase{0, false, false}, StopBypassedCase{1, false, true},
                                           StopBypassedCase{1, true, false}, StopBypassedCase{0, true, true}),
                         StopBypassedCaseName);

// --- A mode edit inside the bypass crossfade.

struct FadeCase {
    int edition;
    double rate;
    bool vst2;
    bool towardTheBypass;
    int from;
    int to;
    bool gainCompensation;
    // A +12 dB peak at 1 kHz under a tone of 0.4: the processed side
    // differs from the dry input.
    bool band = false;
};

std::string FadeCaseName(const ::testing::TestParamInfo<FadeCase>& info) {
    const FadeCase& c = info.param;
    return std::string(kNamedEditions[c.edition].productName) + (c.vst2 ? "Vst2" : "Vst3") +
           (c.towardTheBypass ? "BypassOn" : "BypassOff") + "Mode" + std::to_string(c.from) + "To" +
           std::to_string(c.to) + "At" + std::to_string(static_cast<int>(c.rate)) +
           (c.gainCompensation ? "GainCompensation" : "") + (c.band ? "Band" : "");
}
void PrintTo(const FadeCase& c, std::ostream* os) { *os << FadeCaseName({c, 0}); }

// The largest step between two neighbouring samples of a channel over
// [from, until), and where it lies.
struct Step {
    double size = 0.0;
    int64_t at = -1;
};
Step LargestStep(const Listener& l, int64_t from, int64_t until) {
    Step step;
    for (int c = 0; c < 2; ++c)
        for (int64_t t = std::max<int64_t>(from, 1); t < until && t < l.Position(); ++t) {
            const double d = std::fabs(static_cast<double>(l.Output(c, t)) - l.Output(c, t - 1));
            if (!(d <= step.size)) step = {d, t};
        }
    return step;
}
// The same of the input a latency earlier: what the dry side steps by.
double LargestDryStep(const Listener& l, int64_t from, int64_t until) {
    double largest = 0.0;
    for (int64_t t = std::max<int64_t>(from, 1); t < until; ++t)
        largest = std::max(largest, std::fabs(l.Input(t - l.Latency()) - l.Input(t - 1 - l.Latency())));
    return largest;
}

class ModeEditInTheBypassCrossfadeTest : public nu_host_test::EditionTest<FadeCase> {};

TEST_P(ModeEditInTheBypassCrossfadeTest, TheCrossfadeNeitherDipsNorSteps) {
    const FadeCase& c = GetParam();
    EitherHost host(c.vst2, edition_, c.rate, c.from);
    if (c.gainCompensation) SetGainCompensation(host, true);
    Listener l(host, c.rate, c.band ? 0.4 : kTone);
    if (c.band) l.ChangeInTheNextCall(PeakAtOneKilohertz(host, "12"));
    const int64_t latency = l.Latency();
    ASSERT_GT(latency, 0);
    host.Plugin().SetBypass(!c.towardTheBypass);
    l.Play(latency + Samples(0.1, c.rate));
    // The edit after a call that ends halfway through the crossfade.
    host.Plugin().SetBypass(c.towardTheBypass);
    const int64_t crossing = l.Position();
    const int64_t fade = FadeOf(c.rate);
    l.Play(fade / 2, static_cast<int32_t>(fade / 2));
    EditMode(host, c.to);
    const int64_t switched = l.PlayUntilMode(c.to);
    ASSERT_GE(switched, 0) << "no switch to " << c.to;
    l.PlayUntil(switched + latency + Samples(0.1, c.rate));
    SCOPED_TRACE(testing::Message() << "crossing from " << crossing << " to " << crossing + fade
                                    << ", the switch at " << switched << ", latency " << latency);

    // No step larger than the two sides' own: the dry input's, and the
    // processed side's where it plays alone (before the crossfade toward
    // the bypass, at the end toward the processing). The processed side's
    // return a latency after the switch is its own restart's.
    const int64_t window = Samples(0.02, c.rate);
    const int64_t end = l.Position();
    const Step processedAlone =
        c.towardTheBypass ? LargestStep(l, crossing - window, crossing) : LargestStep(l, end - window, end);
    const double own = std::max(processedAlone.size, LargestDryStep(l, crossing, switched + latency));
    const Step largest = LargestStep(l, crossing, switched + latency);
    EXPECT_LE(largest.size, 1.1 * own) << "a step of " << largest.size << " at " << largest.at
                                       << " where the sides' own are at most " << own;

    if (!c.band) {
        const Count before = Hold(l, crossing, switched, [&](int64_t, double d) {
            return Between(Dry(d), Processed(d, c.gainCompensation));
        });
        EXPECT_EQ(before.wrong, 0) << "before the switch: " << before;
    }
    if (c.towardTheBypass) {
        // The processed side restarted: the dry input alone.
        const Count after = Hold(l, switched, l.Position(), [](int64_t, double d) { return Dry(d); });
        EXPECT_EQ(after.silent, 0) << "bypassed after the switch: " << after;
        EXPECT_EQ(after.wrong, 0) << "bypassed after the switch: " << after;
        EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0);
        return;
    }
    // The dry input fading out beside the silence of the restarted side,
    // then that silence for a latency from the switch, then the input. The
    // band rings in ahead of the input's return.
    const int64_t ringing = c.band ? Samples(0.02, c.rate) : 0;
    const Count after = Hold(l, switched, l.Position(), [&](int64_t t, double d) {
        if (t >= switched + latency - ringing)
            return c.band ? Range{-HUGE_VAL, HUGE_VAL, 0.0} : Processed(d, c.gainCompensation);
        return t < switched + fade ? Between(Dry(d), Silence()) : Silence();
    });
    EXPECT_EQ(after.wrong, 0) << "crossing to the processing after the switch: " << after;
    // What of the dry input sounds, where it is loud enough to tell: no
    // cut, no rise, no step steeper than the crossfade's.
    const double steepest = kPi / (2.0 * static_cast<double>(fade - 1));
    for (int ch = 0; ch < 2; ++ch) {
        double last = -1.0;
        int64_t lastAt = switched;
        for (int64_t t = switched; t < switched + fade; ++t) {
            const double d = l.Input(t - latency);
            if (std::fabs(d) < 0.2 * kTone) continue;
            const double share = l.Output(ch, t) / d;
            if (last < 0.0) {
                EXPECT_GT(share, 0.5) << "the dry input cut at " << t << " in channel " << ch;
            } else {
                EXPECT_LE(share, last + 1e-3) << "the dry input rises at " << t << " in channel " << ch;
                EXPECT_LE(last - share, steepest * static_cast<double>(t - lastAt) + 1e-3)
                    << "the dry input steps down at " << t << " in channel " << ch;
            }
            last = share;
            lastAt = t;
        }
    }
    EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0);
}

std::vector<FadeCase> FadeCases() {
    std::vector<FadeCase> cases;
    const std::pair<int, int> pairs[] = {{0, 1}, {1, 2}, {2, 0}, {1, 0}, {2, 1}, {0, 2}};
    int k = 0;
    for (double rate : {44100.0, 192000.0})
        for (bool toward : {true, false})
            for (bool vst2 : {false, true})
                for (int edition : {0, 1}) {
                    if (nu_host_test::Short() && (rate != 44100.0 || vst2 == (edition == 0))) continue;
                    const auto& [from, to] = pairs[k % 6];
                    cases.push_back({edition, rate, vst2, toward, from, to, k % 4 == 3});
                    // The same with a band that sets the sides apart.
                    cases.push_back({edition, rate, vst2, toward, from, to, k % 4 == 1, true});
                    ++k;
                }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, ModeEditInTheBypassCrossfadeTest, ::testing::ValuesIn(FadeCases()),
                         FadeCaseName);

// --- A mode edit handed to the call that the host's bypass comes with.

class ModeEditAndBypassInOneCallTest : public nu_host_test::EditionTest<FadeCase> {};

// The editor's Mode edit and the host's bypass land at the same call's
// start: the switch waits for the crossfade the bypass starts, which
// crosses from the processed sound to the dry input without a step.
TEST_P(ModeEditAndBypassInOneCallTest, TheCrossfadeDoesNotStep) {
    const FadeCase& c = GetParam();
    EitherHost host(c.vst2, edition_, c.rate, c.from);
    if (c.gainCompensation) SetGainCompensation(host, true);
    Listener l(host, c.rate, 0.4);
    l.ChangeInTheNextCall(PeakAtOneKilohertz(host, "12"));
    const int64_t latency = l.Latency();
    ASSERT_GT(latency, 0);
    l.Play(latency + Samples(0.1, c.rate));

    EditMode(host, c.to);
    // VST 2 has no host bypass: the editor's, after the Mode edit.
    if (c.vst2)
        host.Plugin().SetBypass(true);
    else
        l.ChangeInTheNextCall({{NuAudioPluginVST3Adapter::kBypassId, 1.0}});
    const int64_t crossing = l.Position();
    l.Play(64, 64);
    ASSERT_TRUE(host.Plugin().GetBypass());
    const int64_t switched = l.PlayUntilMode(c.to);
    ASSERT_GE(switched, 0) << "no switch to " << c.to;
    l.PlayUntil(switched + latency + Samples(0.1, c.rate));
    SCOPED_TRACE(testing::Message() << "crossing from " << crossing << ", the switch at " << switched
                                    << ", latency " << latency);
    EXPECT_GE(switched, crossing + FadeOf(c.rate) - 1) << "the switch cut the crossfade";

    const int64_t window = Samples(0.02, c.rate);
    const double own =
        std::max(LargestStep(l, crossing - window, crossing).size, LargestDryStep(l, crossing, switched + latency));
    const Step largest = LargestStep(l, crossing, switched + latency);
    EXPECT_LE(largest.size, 1.1 * own) << "a step of " << largest.size << " at " << largest.at
                                       << " where the sides' own are at most " << own;
    const Count after = Hold(l, switched, l.Position(), [](int64_t, double d) { return Dry(d); });
    EXPECT_EQ(after.wrong, 0) << "bypassed after the switch: " << after;
    EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0);
}

// Bypass on with a +12 dB band; {edition, rate, vst2, toward the bypass,
// from, to, gain compensation, band}.
INSTANTIATE_TEST_SUITE_P(Editions, ModeEditAndBypassInOneCallTest,
                         ::testing::Values(FadeCase{0, 44100.0, false, true, 0, 1, false, true},
                                           FadeCase{1, 44100.0, false, true, 1, 2, true, true},
                                           FadeCase{0, 192000.0, false, true, 2, 0, false, true},
                                           FadeCase{1, 192000.0, false, true, 0, 2, true, true},
                                           FadeCase{0, 48000.0, true, true, 1, 0, false, true},
                                           FadeCase{1, 96000.0, true, true, 2, 1, true, true}),
                         FadeCaseName);

}  // namespace
