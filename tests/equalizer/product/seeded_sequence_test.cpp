// Seeded sequences of what hosts and users do, through the VST 3 adapter:
// set-ups of none, one, two or eight channels at rates from 44.1 to 192 kHz, the
// host's stops, starts and deactivations, the editor's Mode and Bypass,
// the channel-mode menu, and tone and silence in calls of any length. In
// none of them does an exception cut a block short or a sample come out
// not finite, and from one latency after the last tone on, silence in
// gives silence out. The sequences of a share run one after another on one
// instance, each from where the last left it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/equalizer/product/audio_thread_pause.h"
#include "tests/equalizer/product/listening_host.h"
#include "tests/plugin/test_edition.h"

namespace {

using namespace nu_listening;
using nu_analysis_test::kNamedEditions;

// Shares of the sequences, each with its own instance and seeds.
constexpr int kShares = 32;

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
    bool processing = true;
    bool active = true;
    for (int sequence = 0; sequence < SequencesPerShare(); ++sequence) {
        SCOPED_TRACE(testing::Message() << "share " << share << " sequence " << sequence);
        int64_t lastTone = host.Position();
        const int actions = pick(3, 10);
        std::string trail;
        for (int a = 0; a < actions; ++a) {
            switch (pick(0, 9)) {
            case 0: {
                const int32_t channels = channelCounts[pick(0, 3)];
                const double rate = rates[pick(0, 5)];
                trail += " set-up " + std::to_string(channels) + "@" + std::to_string(static_cast<int>(rate));
                host.SetUp(channels, rate);
                processing = active = true;
                break;
            }
            case 1:
                if (linear) {
                    const int mode = pick(0, 2);
                    trail += " mode " + std::to_string(mode);
                    host.EditMode(mode);
                }
                break;
            case 2:
                trail += " bypass";
                host.SetBypass(!host.Plugin().GetBypass());
                break;
            case 3:
                trail += processing ? " stop" : " start";
                processing = !processing;
                host.SetProcessing(processing);
                break;
            case 4:
                if (processing) {
                    trail += active ? " deactivate" : " activate";
                    active = !active;
                    host.SetActive(active);
                }
                break;
            case 5: {
                const int32_t mode = channelModes[pick(0, 3)];
                trail += " channel mode " + std::to_string(mode);
                host.ChooseChannelMode(mode);
                break;
            }
            case 6:
            case 7:
            case 8:
                if (processing && active) {
                    const int32_t n = pick(1, 20000);
                    host.SetBlock(pick(1, 4096));
                    trail += " tone " + std::to_string(n);
                    host.Tone(n);
                    lastTone = host.Position();
                }
                break;
            default:
                if (processing && active) {
                    const int32_t n = pick(1, 20000);
                    host.SetBlock(pick(1, 4096));
                    trail += " silence " + std::to_string(n);
                    host.Silence(n);
                }
                break;
            }
        }
        if (!active) host.SetActive(active = true);
        if (!processing) host.SetProcessing(processing = true);
        SCOPED_TRACE(trail);
        // One latency after the last tone nothing of it sounds (a switch
        // that waits for its queues plays the mode that runs meanwhile, at
        // the same latency); what came before it never again.
        const int64_t latency = host.Latency();
        host.SetBlock(pick(1, 4096));
        const double old = host.Silence(latency + 2 * 4096, lastTone + latency);
        ASSERT_LT(old, kSilent);
        ASSERT_EQ(host.NonFinite(), 0);
        ASSERT_EQ(host.Plugin().GetFailedBlockCount(), 0);
    }
    // And the tone still comes through at the end.
    host.SetBypass(false);
    host.SetBlock(512);
    host.Tone(host.Latency() + 4096);
    EXPECT_GT(host.Tone(4096), 0.9 * kTone);
}

INSTANTIATE_TEST_SUITE_P(Shares, SeededSequenceTest, ::testing::Range(0, kShares));

// The editor's Mode and Bypass on the host's main thread while its audio
// thread plays tone and silence, stops and starts; between, the main thread
// pauses the audio thread and changes the bus or the rate, as hosts do.
// Once the edits end the mode the editor shows is the mode that plays, and
// nothing of the tone sounds a latency after it.
TEST(EditsBesideABusChangeTest, TheModeShownPlaysAndNothingOldSounds) {
    for (const int e : {0, 1}) {
        const nu_analysis_test::EditionCase& edition = kNamedEditions[e];
        NuTestEdition() = edition.edition;
        NuTestEdition().productName = edition.productName;
        const int steps = nu_host_test::Short() ? 60 : 300;
        ListeningHost host(edition, 48000.0, 0, 2, 256);
        std::atomic<bool> done{false};
        std::atomic<int64_t> lastTone{0};
        nu_host_test::AudioThreadPause pause;
        std::thread audio([&] {
            uint32_t seed = 3u;
            bool stopped = false;
            for (int k = 0; k < steps || !done.load(); ++k) {
                pause.Allow();
                seed = seed * 1664525u + 1013904223u;
                if ((seed >> 10) % 16 == 0) {
                    host.SetProcessing(stopped);
                    stopped = !stopped;
                }
                if (stopped) {
                    std::this_thread::yield();
                } else if ((seed >> 16) % 3 == 0) {
                    host.Tone(256);
                    lastTone.store(host.Position());
                } else {
                    host.Silence(256);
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
            case 2: host.SetBypass((seed >> 20) % 2 == 0); break;
            default:
                pause.Begin();
                // A mode edit on its way while the bus changes.
                if ((seed >> 22) % 2 == 0) host.EditMode(lastMode = static_cast<int>((seed >> 24) % 3));
                if ((seed >> 20) % 2 == 0)
                    host.SetChannels(1 + static_cast<int32_t>((seed >> 21) % 2));
                else
                    host.SetUp(2, (seed >> 21) % 2 == 0 ? 44100.0 : 96000.0);
                pause.End();
                break;
            }
            std::this_thread::yield();
        }
        done.store(true);
        audio.join();
        host.SetBypass(false);
        const int64_t latency = host.Latency();
        int64_t waited = 0;
        for (; host.Equalizer().GetMode() != lastMode && waited < 32 * 256; waited += 256) host.Silence(256);
        EXPECT_EQ(host.Product().GetModeValue(), lastMode);
        EXPECT_EQ(host.Equalizer().GetMode(), lastMode);
        EXPECT_FALSE(host.Equalizer().IsModeSwitchWaiting());
        EXPECT_LT(host.Silence(latency + 4096, lastTone.load() + latency), kSilent);
        EXPECT_EQ(host.NonFinite(), 0);
        EXPECT_EQ(host.Plugin().GetFailedBlockCount(), 0);
    }
    NuTestEdition() = NuEdition{6, false, false, false};
}

}  // namespace
