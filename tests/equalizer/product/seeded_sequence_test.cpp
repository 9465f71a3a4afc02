// Seeded sequences of what hosts and users do, through the VST 3 adapter:
// set-ups of none, one, two or eight channels at rates from 44.1 to 192 kHz, the
// host's stops, starts (also one with no stop before it) and deactivations,
// a transport's stop and start under a tone, the editor's Mode (also tried
// and left again) and Bypass, the channel-mode menu, and tone and silence
// in calls of any length; a quarter of the shares with the gain
// compensation on. Every output sample is held against what it may hold:
// with no band on, the input one latency earlier, on the processed side and
// on the bypassed side, unless that side restarted since, and then nothing
// of the input from before the restart (each stretch of tone has its own
// frequency and phase, so that one is never taken for another); a mode
// switch restarts the processed side only, the host's stop and start both.
// In none of them does an exception cut a block short or a sample come out
// not finite, and every channel set up runs the mode the equalizer shows.
// The sequences of a share run one after another on one instance, each from
// where the last left it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/scoped_lock.h"
#include "tests/equalizer/product/audio_thread_pause.h"
#include "tests/equalizer/product/listening_host.h"
#include "tests/plugin/test_edition.h"

namespace {

using namespace nu_listening;
using nu_analysis_test::kNamedEditions;

// How far a sample the path passes through may lie from the input it
// passes: the rounding of the linear-phase modes' transforms, far below
// any tone (an old stretch, or one lost, is off by the tone's own size).
constexpr double kPassed = 1e-4;

// What each output sample may hold, from the actions around it and the
// input a latency earlier: the processed side and the bypassed side each
// play that input unless they restarted after it, and silence otherwise.
// Bypassed alone the output is the bypassed side to the bit; processed
// alone it is the processed side (scaled by the gain compensation, when
// on); across a bypass crossfade anything between the two. The actions
// land at the start of the next call. A mode switch restarts the processed
// side alone: the bypass delay lines hold only the present input, every
// mode having the same latency. A switch waits while the bypass crossfade
// hears the processed side, which turns to the dry input meanwhile: after
// a bypass change, the dry input may fade out from the switch on.
class OutputOracle {
public:
    OutputOracle(int64_t latency, double rate, int mode) : latency_(latency), rate_(rate), mode_(mode) {}

    // The host's stop or deactivation: the first call after the start
    // restarts the whole path.
    void Stop() { restartAll_ = true; }
    // A processing set-up: the processed side restarts, the bypass lines go
    // on. A mode switch the set-up made (one waiting for a call) is its own:
    // `mode` is the mode the equalizer shows after it.
    void SetUp(int mode) {
        setUp_ = true;
        mode_ = mode;
    }
    void Bypass(bool on) {
        bypassed_ = on;
        fadePending_ = true;
    }
    // Another thread may have turned the bypass over while the next call
    // ran: anything between the two sides over it, and a crossfade from its
    // start.
    void BypassUnsure() { unsure_ = true; }
    void GainCompensation(bool on) { scaled_ = on; }
    void Rate(double rate) { rate_ = rate; }
    void Latency(int64_t latency) { latency_ = latency; }

    // The mode the equalizer shows before a call, where another thread may
    // switch it between calls: a switch made then takes effect at the next.
    void Saw(int mode) {
        switched_ = switched_ || mode != mode_;
        mode_ = mode;
    }
    // A call, and the mode the equalizer shows after it: a switch takes
    // effect, restarting the processed side, at the start of the call over
    // which the mode shown changes.
    void Check(const ListeningHost::Call& call, int mode) {
        const int64_t start = call.start;
        channels_ = call.channels;
        Saw(mode);
        if (switched_) restarts_ << " mode " << mode << "@" << start;
        if (restartAll_) bypassedFrom_ = start;
        const int64_t fadeEnd = start + static_cast<int64_t>(0.005 * rate_ + 0.5) + 1;
        if (switched_ && crossed_ && !bypassed_) fadeUntil_ = std::max(fadeUntil_, fadeEnd);
        if (switched_ || restartAll_ || setUp_) {
            processedFrom_ = start;
            crossed_ = false;
        }
        restartAll_ = setUp_ = switched_ = false;
        if (fadePending_ || unsure_) {
            fadeUntil_ = fadeEnd;
            crossed_ = true;
        }
        fadePending_ = false;
        const bool unsure = std::exchange(unsure_, false);
        for (int32_t i = 0; i < call.n; ++i) history_[static_cast<size_t>((start + i) & kMask)] = call.input[i];
        for (int32_t i = 0; i < call.n; ++i) {
            const int64_t t = start + i;
            const int64_t s = t - latency_;
            const double x = s >= 0 ? history_[static_cast<size_t>(s & kMask)] : 0.0;
            // What each side may hold: [low, high].
            double processed[2] = {0.0, 0.0};
            double bypassed[2] = {0.0, 0.0};
            if (s >= processedFrom_) {
                processed[0] = processed[1] = x;
                // Scaled by the gain compensation (which may be 0 at
                // first): anything from silence on the input's side.
                if (scaled_) {
                    (x < 0.0 ? processed[1] : processed[0]) = 0.0;
                    (x < 0.0 ? processed[0] : processed[1]) = x < 0.0 ? -HUGE_VAL : HUGE_VAL;
                }
            }
            if (s >= bypassedFrom_) bypassed[0] = bypassed[1] = x;
            const bool crossing = t < fadeUntil_ || unsure;
            double low = bypassed_ ? bypassed[0] : processed[0];
            double high = bypassed_ ? bypassed[1] : processed[1];
            if (crossing) {
                low = std::min(processed[0], bypassed[0]);
                high = std::max(processed[1], bypassed[1]);
            }
            const bool silent = low == 0.0 && high == 0.0;
            const double tolerance = silent ? kSilent : kPassed;
            for (int32_t c = 0; c < call.channels; ++c) {
                const double y = call.outputs[c][i];
                if (std::isfinite(y) && y >= low - tolerance && y <= high + tolerance) continue;
                const char* fault = !std::isfinite(y) ? "not finite"
                                    : silent          ? (x != 0.0 ? "old input" : "sound out of silence")
                                                      : "not the input";
                Fail(fault, t, c, y, x, low, high, crossing);
            }
        }
    }

    int64_t Failures() const { return failures_; }
    // The first sample that held what it may not, and the restarts before it.
    std::string Report() const { return first_ + "; restarts" + restarts_.str(); }
    // From here on a fresh account (the state of the path goes on).
    void Clear() {
        failures_ = 0;
        first_.clear();
        restarts_.str("");
    }

private:
    void Fail(const char* fault, int64_t t, int32_t c, double y, double x, double low, double high, bool crossing) {
        if (failures_++ > 0) return;
        std::ostringstream text;
        text << fault << " at " << t << " in channel " << c << " of " << channels_ << ": " << y
             << " where the input a latency earlier was " << x << " and the output may lie from " << low << " to "
             << high << " (the processed side holds the input from " << processedFrom_ << ", the bypassed side from "
             << bypassedFrom_ << (bypassed_ ? "; bypassed" : "; processing") << (crossing ? ", crossfading" : "")
             << (scaled_ ? ", gain compensation on" : "") << ")";
        first_ = text.str();
    }

    static constexpr int64_t kMask = (int64_t{1} << 17) - 1;
    std::vector<float> history_ = std::vector<float>(static_cast<size_t>(kMask + 1), 0.0f);
    int64_t latency_;
    double rate_;
    int mode_;
    int64_t processedFrom_ = 0;
    int64_t bypassedFrom_ = 0;
    int64_t fadeUntil_ = 0;
    bool restartAll_ = false;
    bool setUp_ = false;
    bool switched_ = false;
    bool bypassed_ = false;
    bool fadePending_ = false;
    // A bypass crossfade since the processed side last restarted.
    bool crossed_ = false;
    bool unsure_ = false;
    bool scaled_ = false;
    int64_t failures_ = 0;
    int32_t channels_ = 0;
    std::string first_;
    std::ostringstream restarts_;
};

// The channels the equalizer set up whose running mode is not the one it
// shows (a linear-phase edition's; none in the others).
template <typename Processor>
int StrayChannels(NuProductEqualizer& equalizer) {
    auto* processor = dynamic_cast<Processor*>(&equalizer);
    if (processor == nullptr) return 0;
    int stray = 0;
    for (int32_t c = 0; c < processor->GetInitializedChannelCount(); ++c)
        if (processor->GetChannelState(c).runningMode != equalizer.GetMode()) ++stray;
    return stray;
}
int StrayChannels(NuProductEqualizer& equalizer) {
    return StrayChannels<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 1, 0>>(equalizer) +
           StrayChannels<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 6, 1, 0>>(equalizer);
}

// Shares of the sequences, each with its own instance and seeds.
constexpr int kShares = 32;
// The shares from here on switch the gain compensation on at their start.
constexpr int kScaledShares = 24;

int SequencesPerShare() { return nu_host_test::Short() ? 8 : 100; }

class SeededSequenceTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { NuTestEdition() = NuEdition{6, false, false, false}; }
};

TEST_P(SeededSequenceTest, NothingOldNothingLostNothingNonFinite) {
    const int share = GetParam();
    const nu_analysis_test::EditionCase& edition = kNamedEditions[share % 4];
    NuTestEdition() = edition.edition;
    NuTestEdition().productName = edition.productName;
    const bool linear = edition.edition.linearPhase;
    std::mt19937 random(static_cast<uint32_t>(7919 * share + 17));
    const auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    const double rates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};
    // No channel and eight are refused: the bus stays as it was.
    const int32_t channelCounts[] = {0, 1, 2, 8};
    const int32_t channelModes[] = {0, 1, 3, 5};

    ListeningHost host(edition, 48000.0, linear ? pick(0, 2) : 0, 2, 512);
    OutputOracle oracle(host.Latency(), host.Rate(), host.Equalizer().GetMode());
    int stray = 0;
    int64_t strayAt = -1;
    host.Observe([&](const ListeningHost::Call& call) {
        oracle.Check(call, host.Equalizer().GetMode());
        if (stray == 0 && (stray = StrayChannels(host.Equalizer())) > 0) strayAt = call.start;
    });
    const bool scaled = share >= kScaledShares;
    if (scaled) {
        host.SetGainCompensation(true);
        oracle.SetUp(host.Equalizer().GetMode());
        oracle.GainCompensation(true);
    }
    // Each stretch of tone its own.
    const auto tone = [&] {
        host.SetTone(std::uniform_real_distribution<double>(100.0, 5000.0)(random),
                     std::uniform_real_distribution<double>(0.0, 6.283185307179586)(random));
    };
    bool processing = true;
    bool active = true;
    // The sequence before, whose state this one starts from.
    std::string before;
    for (int sequence = 0; sequence < SequencesPerShare(); ++sequence) {
        SCOPED_TRACE(testing::Message() << "share " << share << " sequence " << sequence);
        int64_t lastTone = host.Position();
        const int actions = pick(3, 10);
        std::string trail;
        const auto at = [&] { return "@" + std::to_string(host.Position()); };
        for (int a = 0; a < actions; ++a) {
            switch (pick(0, 10)) {
            case 0: {
                const int32_t channels = channelCounts[pick(0, 3)];
                const double rate = rates[pick(0, 5)];
                trail += " set-up " + std::to_string(channels) + "@" + std::to_string(static_cast<int>(rate)) + at();
                host.SetUp(channels, rate);
                oracle.Stop();
                oracle.SetUp(host.Equalizer().GetMode());
                oracle.Rate(rate);
                oracle.Latency(host.Latency());
                processing = active = true;
                break;
            }
            case 1:
                if (linear) {
                    const int mode = pick(0, 2);
                    trail += " mode " + std::to_string(mode) + at();
                    host.EditMode(mode);
                }
                break;
            case 2:
                trail += " bypass" + at();
                host.SetBypass(!host.Plugin().GetBypass());
                oracle.Bypass(host.Plugin().GetBypass());
                break;
            case 3:
                if (processing && pick(0, 3) == 0) {
                    // A start with no stop before it: nothing restarts.
                    trail += " start again" + at();
                    host.SetProcessing(true);
                    break;
                }
                if (processing && active && pick(0, 1) == 0) {
                    // A transport's stop under a tone, and its start
                    // right after; the tone up to a latency longer, so
                    // that a block under way may hold it.
                    const int32_t n = pick(1, 20000 + static_cast<int32_t>(host.Latency()));
                    host.SetBlock(pick(1, 4096));
                    trail += " tone " + std::to_string(n) + at();
                    tone();
                    host.Tone(n);
                    lastTone = host.Position();
                    trail += " stop and start" + at();
                    host.SetProcessing(false);
                    oracle.Stop();
                    host.SetProcessing(true);
                    break;
                }
                trail += (processing ? " stop" : " start") + at();
                processing = !processing;
                host.SetProcessing(processing);
                if (!processing) oracle.Stop();
                break;
            case 4:
                if (processing) {
                    trail += (active ? " deactivate" : " activate") + at();
                    active = !active;
                    host.SetActive(active);
                    // The activation sets the processing up.
                    if (active)
                        oracle.SetUp(host.Equalizer().GetMode());
                    else
                        oracle.Stop();
                }
                break;
            case 5: {
                const int32_t mode = channelModes[pick(0, 3)];
                trail += " channel mode " + std::to_string(mode) + at();
                host.ChooseChannelMode(mode);
                oracle.SetUp(host.Equalizer().GetMode());
                break;
            }
            case 6:
            case 7:
            case 8:
                if (processing && active) {
                    const int32_t n = pick(1, 20000);
                    host.SetBlock(pick(1, 4096));
                    trail += " tone " + std::to_string(n) + at();
                    tone();
                    host.Tone(n);
                    lastTone = host.Position();
                }
                break;
            case 9:
                if (processing && active) {
                    const int32_t n = pick(1, 20000);
                    host.SetBlock(pick(1, 4096));
                    trail += " silence " + std::to_string(n) + at();
                    host.Silence(n);
                }
                break;
            default:
                // Under a tone, a mode tried and left again a few blocks
                // later.
                if (linear && processing && active) {
                    const int back = host.Product().GetModeValue();
                    const int mode = pick(0, 2);
                    const int32_t block = pick(1, 4096);
                    const int32_t n = pick(1, 20000);
                    const int32_t tried = block * pick(1, 8);
                    host.SetBlock(block);
                    trail += " tone " + std::to_string(n) + at();
                    tone();
                    host.Tone(n);
                    lastTone = host.Position();
                    trail += " mode " + std::to_string(mode) + at() + " for " + std::to_string(tried) + " of silence";
                    host.EditMode(mode);
                    host.Silence(tried);
                    trail += " and back" + at();
                    host.EditMode(back);
                }
                break;
            }
        }
        if (!active) {
            host.SetActive(active = true);
            oracle.SetUp(host.Equalizer().GetMode());
        }
        if (!processing) host.SetProcessing(processing = true);
        SCOPED_TRACE("after" + before + " then" + trail);
        // One latency after the last tone nothing of it sounds (a switch
        // that waits for its queues plays the mode that runs meanwhile, at
        // the same latency); what came before it never again.
        const int64_t latency = host.Latency();
        host.SetBlock(pick(1, 4096));
        const double old = host.Silence(latency + 2 * 4096, lastTone + latency);
        ASSERT_LT(old, kSilent);
        ASSERT_EQ(oracle.Failures(), 0) << oracle.Report();
        ASSERT_EQ(stray, 0) << "channels that do not run the mode shown, from the call at " << strayAt;
        ASSERT_EQ(host.NonFinite(), 0);
        ASSERT_EQ(host.Plugin().GetFailedBlockCount(), 0);
        oracle.Clear();
        before = trail;
    }
    // And the tone still comes through at the end.
    host.SetBypass(false);
    oracle.Bypass(false);
    host.SetBlock(512);
    host.SetTone(1000.0, 0.0);
    host.Tone(host.Latency() + 4096);
    EXPECT_GT(host.Tone(4096), 0.9 * kTone);
    EXPECT_EQ(oracle.Failures(), 0) << oracle.Report();
    EXPECT_EQ(stray, 0) << "channels that do not run the mode shown, from the call at " << strayAt;
}

INSTANTIATE_TEST_SUITE_P(Shares, SeededSequenceTest, ::testing::Range(0, kShares));

// The editor's Mode and Bypass on the host's main thread while its audio
// thread plays tone and silence, stops and starts; between, the main thread
// pauses the audio thread and changes the bus or the rate, as hosts do.
// Every output sample holds the input a latency earlier or, from each
// restart (a stop and start, a mode switch, a new bus) for one latency,
// silence; a mode switch restarts the processed side alone, so the oracle
// follows the bypass as each call saw it, and where the main thread turned
// it over while a call ran allows that call anything between the two
// sides. Once the edits end the mode the editor shows is the mode that
// plays, and nothing of the tone sounds a latency after it.
TEST(EditsBesideABusChangeTest, TheModeShownPlaysAndNothingOldSounds) {
    for (const int e : {0, 1}) {
        const nu_analysis_test::EditionCase& edition = kNamedEditions[e];
        NuTestEdition() = edition.edition;
        NuTestEdition().productName = edition.productName;
        const int steps = nu_host_test::Short() ? 60 : 300;
        ListeningHost host(edition, 48000.0, 0, 2, 256);
        OutputOracle oracle(host.Latency(), host.Rate(), host.Equalizer().GetMode());
        int stray = 0;
        int64_t strayAt = -1;
        // The main thread's bypass edits, counted before and after each
        // (odd while one is under way), and their count before a call: a
        // call over which it stayed even and the same saw the bypass read
        // after it.
        std::atomic<int64_t> bypassEdits{0};
        int64_t editsBefore = 0;
        bool bypassSeen = false;
        const auto setBypass = [&](bool on) {
            bypassEdits.fetch_add(1);
            host.SetBypass(on);
            bypassEdits.fetch_add(1);
        };
        // The mode is read under the product's mutex, as a switch made on
        // the main thread between calls writes it.
        host.Observe([&](const ListeningHost::Call& call) {
            const bool bypassed = host.Plugin().GetBypass();
            // Read-modify-write, so the bypass read stays before it (the
            // thread sanitizer takes no fences).
            if (bypassEdits.fetch_add(0, std::memory_order_acq_rel) != editsBefore || editsBefore % 2 != 0) {
                oracle.BypassUnsure();
            } else if (bypassed != bypassSeen) {
                oracle.Bypass(bypassSeen = bypassed);
            }
            NuScopedLock lock(host.Product().GetProductMutex(), kNuWaitForever);
            oracle.Check(call, host.Equalizer().GetMode());
            if (stray == 0 && (stray = StrayChannels(host.Equalizer())) > 0) strayAt = call.start;
        });
        const auto play = [&](bool tone) {
            {
                NuScopedLock lock(host.Product().GetProductMutex(), kNuWaitForever);
                oracle.Saw(host.Equalizer().GetMode());
            }
            editsBefore = bypassEdits.load();
            tone ? host.Tone(256) : host.Silence(256);
        };
        std::atomic<bool> done{false};
        std::atomic<int64_t> lastTone{0};
        nu_host_test::AudioThreadPause pause;
        // What the audio thread did, where (read once it has ended).
        std::string trail;
        std::thread audio([&] {
            uint32_t seed = 3u;
            bool stopped = false;
            for (int k = 0; k < steps || !done.load(); ++k) {
                pause.Allow();
                seed = seed * 1664525u + 1013904223u;
                if ((seed >> 10) % 16 == 0) {
                    trail += (stopped ? " start@" : " stop@") + std::to_string(host.Position());
                    host.SetProcessing(stopped);
                    if (!stopped) oracle.Stop();
                    stopped = !stopped;
                }
                if (stopped) {
                    std::this_thread::yield();
                } else if ((seed >> 16) % 3 == 0) {
                    host.SetTone(200.0 + static_cast<double>((seed >> 4) % 4000),
                                 static_cast<double>(seed % 628) / 100.0);
                    play(true);
                    lastTone.store(host.Position());
                } else {
                    play(false);
                }
            }
            if (stopped) host.SetProcessing(true);
        });
        uint32_t seed = 9u;
        int lastMode = 0;
        for (int k = 0; k < steps / 3; ++k) {
            seed = seed * 1664525u + 1013904223u;
            switch ((seed >> 12) % 4) {
            case 0:
            case 1:
                lastMode = static_cast<int>((seed >> 20) % 3);
                host.EditMode(lastMode);
                break;
            case 2: setBypass((seed >> 20) % 2 == 0); break;
            default:
                pause.Begin();
                // A mode edit on its way while the bus changes.
                if ((seed >> 22) % 2 == 0) host.EditMode(lastMode = static_cast<int>((seed >> 24) % 3));
                trail += " bus@" + std::to_string(host.Position());
                if ((seed >> 20) % 2 == 0)
                    host.SetChannels(1 + static_cast<int32_t>((seed >> 21) % 2));
                else
                    host.SetUp(2, (seed >> 21) % 2 == 0 ? 44100.0 : 96000.0);
                oracle.Stop();
                oracle.SetUp(host.Equalizer().GetMode());
                pause.End();
                break;
            }
            std::this_thread::yield();
        }
        done.store(true);
        audio.join();
        SCOPED_TRACE(edition.productName + trail);
        setBypass(false);
        editsBefore = bypassEdits.load();
        const int64_t latency = host.Latency();
        int64_t waited = 0;
        for (; host.Equalizer().GetMode() != lastMode && waited < 32 * 256; waited += 256) host.Silence(256);
        EXPECT_EQ(host.Product().GetModeValue(), lastMode);
        EXPECT_EQ(host.Equalizer().GetMode(), lastMode);
        EXPECT_FALSE(host.Equalizer().IsModeSwitchWaiting());
        EXPECT_EQ(stray, 0) << "channels that do not run the mode shown, from the call at " << strayAt;
        EXPECT_LT(host.Silence(latency + 4096, lastTone.load() + latency), kSilent);
        EXPECT_EQ(oracle.Failures(), 0) << oracle.Report();
        EXPECT_EQ(host.NonFinite(), 0);
        EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0);
    }
    NuTestEdition() = NuEdition{6, false, false, false};
}

}  // namespace
