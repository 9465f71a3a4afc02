#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/dynamic_library.h"
#include "core/file_system.h"
#include "core/resource_package.h"
#include "core/scoped_lock.h"
#include "io/memory_stream.h"
#include "plugin/audio_plugin.h"
#include "plugin/current_directory.h"
#include "plugin/event_queue_set.h"
#include "plugin/module_instance.h"
#include "plugin/object_tree.h"
#include "tests/core/scratch_folder.h"
#include "tests/plugin/module_fixture.h"
#include "tests/plugin/test_plugin.h"
#include "tests/support/sanitizers.h"

namespace {

// Reversals a test provokes on purpose; every other one fails the program.
std::atomic<int32_t> gDeliberateReversals{0};

// Wraps the whole run: googletest calls SetUp before the first test and TearDown after the last,
// so the check covers the locks taken by all tests in the program and not just the lock tests.
class LockOrderEnvironment : public ::testing::Environment {
public:
    void SetUp() override { NuPluginLock::SetOrderChecked(true); }
    void TearDown() override {
        // Equality works both ways: an unplanned reversal makes the count too high, and a planned
        // one that goes undetected makes it too low.
        EXPECT_EQ(NuPluginLock::GetOrderViolations(), gDeliberateReversals.load())
            << "a plug-in lock was taken against the order A, C, B";
    }
};

// A namespace-scope initialiser runs before main, which gets the environment registered before the
// tests start. googletest takes ownership of the object and deletes it, so nothing here may delete
// it.
const ::testing::Environment* const gLockOrderEnvironment =
    ::testing::AddGlobalTestEnvironment(new LockOrderEnvironment);

// Plays the host: it stores what the plug-in sends so that a test can read it back afterwards.
// Bypass automation is accepted and dropped.
class RecordingAdapter : public NuAudioPluginAdapter {
public:
    void SendAutomation(int32_t index, double value) override { automation.push_back({index, value}); }
    void SendBypassAutomation(bool on) override { (void)on; }
    void GenerateMIDIEvent(int32_t sampleOffset, const uint8_t* message) override {
        midiTime = sampleOffset;
        // Copies four bytes out of the message, so the record does not depend on the caller's
        // buffer. The pointer must have four readable bytes behind it.
        midi.assign(message, message + 4);
    }
    void ReportLatency() override { ++latencyReports; }
    bool ChangeEditorSize(int32_t width, int32_t height) override {
        lastSize = {width, height};
        // The answer is set by the test, which lets it play both a host that accepts a new size
        // and one that refuses.
        return acceptSize;
    }

    std::vector<std::pair<int32_t, double>> automation;
    std::vector<uint8_t> midi;
    int32_t midiTime = -1;
    int32_t latencyReports = 0;
    std::pair<int32_t, int32_t> lastSize{0, 0};
    bool acceptSize = true;
};

// Counts the set-ups; reports a settable latency and tail.
class CountingPlugin : public NuAudioPlugin {
public:
    void InitProcessing() override {
        // Counts first and then runs the base set-up, without which the cached channel counts the
        // tests read would not be worked out.
        ++setUps;
        NuAudioPlugin::InitProcessing();
    }
    int32_t GetProcessingLatency() override { return latency; }
    int32_t GetTailLength() override { return tail; }

    using NuAudioPlugin::automationAdapters_;
    using NuAudioPlugin::visibleParameterCount_;

    int32_t setUps = 0;
    int32_t latency = 0;
    // The same value the base class reports by default, so a test that leaves it alone sees the
    // ordinary tail.
    int32_t tail = -1;
};

// A range of parameters whose value is 0.1 x (local index + 1).
class ValueAdapter : public NuAudioPlugin::AutomationAdapter {
public:
    // The index is local to this adapter, starting at 0: index 2 gives 0.1 x 3, about 0.3.
    double GetValue(uint32_t index) override { return 0.1 * (index + 1); }
};

// Pins the values a plug-in has before any host call. Later tests lean on some of them, such as
// two channels per bus and all eight surround channels requested.
TEST(AudioPlugin, DefaultsOfANewInstance) {
    NuAudioPlugin plugin;
    EXPECT_TRUE(plugin.VendorName == NuString("Korvell"));
    EXPECT_TRUE(plugin.ProductName.IsEmpty());
    EXPECT_EQ(plugin.GetChannelsPerBus(), 2);
    EXPECT_EQ(plugin.GetHostInputChannels(), -1);
    EXPECT_EQ(plugin.GetOversamplingFactor(), 1);
    EXPECT_TRUE(plugin.GetLinearPhaseResampling());
    EXPECT_TRUE(plugin.GetCopyInputsWhenInPlace());
    EXPECT_TRUE(plugin.GetAdvanceSongPosition());
    EXPECT_FALSE(plugin.GetReceivesMIDI());
    // The largest int32_t, so by default no block a host can pass in an int32_t exceeds it.
    EXPECT_EQ(plugin.GetMaximumSubBlock(), 2147483647);
    EXPECT_EQ(plugin.GetInterpolationBlock(), 256);
    EXPECT_EQ(plugin.GetHostSampleRate(), 44100.0);
    EXPECT_EQ(plugin.sampleRate, 44100.0);
    EXPECT_EQ(plugin.tempo, 120.0);
    EXPECT_EQ(plugin.GetTailLength(), -1);
    EXPECT_EQ(plugin.GetOutputClipLevel(), -1.0);
    // No automation adapter has been added, so this index belongs to no parameter, and the answer
    // is still true.
    EXPECT_TRUE(plugin.CanParameterBeAutomated(12345));
    EXPECT_TRUE(plugin.GetProgramList().IsEmpty());   // no module, no built-in programs
    for (int32_t c = 0; c < 8; ++c)
        EXPECT_TRUE(plugin.GetRequestedSurroundChannel(c));
}

TEST(AudioPlugin, ChannelCountsFollowNamesRequestAndMode) {
    // No channel names at all: no inputs whatever the mode.
    CountingPlugin bare;
    bare.InitProcessing();
    EXPECT_EQ(bare.GetPathInputChannels(), 0);
    EXPECT_EQ(bare.GetProductInputChannels(), 0);
    EXPECT_EQ(bare.GetPathOutputChannels(), 2);   // min(C, Q) whether or not there are outputs
    EXPECT_EQ(bare.GetInputBusCount(), 0);

    struct Case {
        int32_t mode;
        int32_t productIn, productOut, pathIn, pathOut;
    };
    // Stereo names, before any SetChannelCounts: C = channels per bus = 2.
    const Case stereo[] = {
        {0, 2, 2, 2, 2}, {1, 1, 1, 2, 2}, {2, 1, 1, 2, 2}, {3, 1, 1, 2, 2},
        {4, 1, 1, 2, 2}, {5, 2, 2, 2, 2}, {6, 2, 2, 2, 2}, {7, 2, 2, 2, 2},
    };
    for (const Case& c : stereo) {
        // A fresh instance for each mode, so that no cached count can carry over from the case
        // before.
        CountingPlugin plugin;
        plugin.SetChannelNames(1, false);
        plugin.SetRequestedChannelMode(c.mode);
        // The cached counts are read after this call, so names and mode must be set before it.
        // Mode 3, for example, gives the product 1 channel in and out while the path keeps 2 and
        // 2.
        plugin.InitProcessing();
        EXPECT_EQ(plugin.GetCachedProductInputChannels(), c.productIn) << c.mode;
        EXPECT_EQ(plugin.GetCachedProductOutputChannels(), c.productOut) << c.mode;
        EXPECT_EQ(plugin.GetCachedPathInputChannels(), c.pathIn) << c.mode;
        EXPECT_EQ(plugin.GetCachedPathOutputChannels(), c.pathOut) << c.mode;
    }
    // Surround names with a request of 8 channels, 3 of them enabled.
    CountingPlugin surround;
    surround.SetChannelNames(1, true);
    surround.SetRequestedChannelMode(7);
    // All eight channels are requested by default, so the loop has to switch the others off as
    // well as leave 0, 1 and 5 on.
    for (int32_t c = 0; c < 8; ++c)
        surround.SetRequestedSurroundChannel(c, c == 0 || c == 1 || c == 5);
    // No explicit InitProcessing is needed here: the changed counts run the set-up themselves. The
    // product then gets the 3 enabled channels, while the path keeps all 8.
    surround.SetChannelCounts(8, 8);
    EXPECT_EQ(surround.GetCachedProductInputChannels(), 3);
    EXPECT_EQ(surround.GetCachedPathInputChannels(), 8);
    EXPECT_EQ(surround.GetCachedPathOutputChannels(), 8);
    EXPECT_EQ(surround.GetInputBusCount(), 1);
    // A pair-converting mode with a mono request: product output = C.
    CountingPlugin mono;
    mono.SetChannelNames(1, false);
    mono.SetRequestedChannelMode(3);
    mono.SetChannelCounts(1, 1);
    EXPECT_EQ(mono.GetCachedPathInputChannels(), 1);
    EXPECT_EQ(mono.GetCachedProductOutputChannels(), 1);
    // Unknown modes fall back to 0.
    mono.SetRequestedChannelMode(9);
    // This reads the stored request itself, so no set-up is needed between the two calls: 9 has
    // already become 0.
    EXPECT_EQ(mono.GetRequestedChannelMode(), 0);
}

// What triggers a set-up is the larger of the two counts. (2, 2) sets up once and its repeat does
// nothing; (1, 2) still has a maximum of 2; (1, 1) lowers it to 1 and sets up again.
TEST(AudioPlugin, SetChannelCountsRunsTheSetUpOnlyOnChange) {
    CountingPlugin plugin;
    plugin.SetChannelNames(1, false);
    plugin.SetChannelCounts(2, 2);
    plugin.SetChannelCounts(2, 2);
    EXPECT_EQ(plugin.setUps, 1);
    EXPECT_EQ(plugin.GetHostInputChannels(), 2);
    plugin.SetChannelCounts(1, 2);   // max unchanged
    EXPECT_EQ(plugin.setUps, 1);
    // The new count is stored even though no set-up ran, so the two must not be treated as one
    // step.
    EXPECT_EQ(plugin.GetHostInputChannels(), 1);
    plugin.SetChannelCounts(1, 1);
    EXPECT_EQ(plugin.setUps, 2);
}

TEST(AudioPlugin, ChannelNames) {
    // Turns the list into plain strings, so that a failed comparison prints readable names. Each
    // character is narrowed to one char, which is enough for the ASCII names expected here.
    auto names = [](const NuArray<NuString>& list) {
        std::vector<std::string> out;
        for (const NuString& name : list) {
            std::string text;
            for (int32_t i = 0; i < name.GetLength(); ++i)
                text.push_back(static_cast<char>(name.GetChar(i)));
            out.push_back(text);
        }
        return out;
    };
    NuAudioPlugin plugin;
    plugin.SetChannelNames(1, false);
    EXPECT_EQ(names(plugin.GetInputChannelNames()), (std::vector<std::string>{"In L", "In R"}));
    EXPECT_EQ(names(plugin.GetOutputChannelNames()), (std::vector<std::string>{"Out L", "Out R"}));
    // A single sidechain bus carries no number. With two of them, as in the next call, they are
    // numbered from 1 after the channel letter.
    plugin.SetChannelNames(2, false);
    EXPECT_EQ(names(plugin.GetInputChannelNames()),
              (std::vector<std::string>{"In L", "In R", "Sidechain L", "Sidechain R"}));
    EXPECT_EQ(plugin.GetInputBusCount(), 2);
    plugin.SetChannelNames(3, false);
    EXPECT_EQ(names(plugin.GetInputChannelNames()),
              (std::vector<std::string>{"In L", "In R", "Sidechain L 1", "Sidechain R 1", "Sidechain L 2",
                                        "Sidechain R 2"}));
    plugin.SetChannelNames(2, true);
    const std::vector<std::string> in = names(plugin.GetInputChannelNames());
    // An assertion that stops the test, because the lines below index up to 15 and would read past
    // a shorter list.
    ASSERT_EQ(in.size(), 16u);
    EXPECT_EQ(in[0], "In 0");
    EXPECT_EQ(in[7], "In 7");
    EXPECT_EQ(in[8], "Sidechain 0");
    EXPECT_EQ(in[15], "Sidechain 7");
    EXPECT_EQ(plugin.GetOutputChannelNames().GetCount(), 8);
    EXPECT_EQ(plugin.GetChannelsPerBus(), 8);
    // With several surround sidechains the bus number comes before the channel number. Entry 23 is
    // bus 23 / 8 = 2, channel 23 % 8 = 7, hence "Sidechain 2 7".
    plugin.SetChannelNames(3, true);
    const std::vector<std::string> more = names(plugin.GetInputChannelNames());
    ASSERT_EQ(more.size(), 24u);
    EXPECT_EQ(more[8], "Sidechain 1 0");
    EXPECT_EQ(more[23], "Sidechain 2 7");
    // More buses than the pointer arrays hold are not addressed.
    plugin.SetChannelNames(40, false);
    EXPECT_EQ(plugin.GetInputBusCount(), 16);
}

TEST(AudioPlugin, UpdateLatencyReportsOnlyChanges) {
    CountingPlugin plugin;
    RecordingAdapter adapter;
    plugin.SetHostAdapter(&adapter);
    // The latency is 0, which already equals the last reported value of a new instance, so the
    // host hears nothing.
    plugin.UpdateLatency();
    EXPECT_EQ(adapter.latencyReports, 0);
    plugin.latency = 300;
    plugin.UpdateLatency();
    EXPECT_EQ(adapter.latencyReports, 1);
    EXPECT_EQ(plugin.GetLastReportedLatency(), 300);
    // The latency is still 300, so the count of reports must stay at 1.
    plugin.UpdateLatency();
    EXPECT_EQ(adapter.latencyReports, 1);
    plugin.SetHostAdapter(nullptr);
    plugin.latency = 10;
    plugin.UpdateLatency();   // stored without an adapter
    EXPECT_EQ(plugin.GetLastReportedLatency(), 10);
}

TEST(AudioPlugin, HostAdapterForwarding) {
    CountingPlugin plugin;
    RecordingAdapter adapter;
    plugin.GenerateNote(3, 1, 60, 1.0, true);   // no adapter: nothing
    plugin.SetHostAdapter(&adapter);
    plugin.GenerateNote(3, 1, 60, 1.0, true);
    EXPECT_EQ(adapter.midiTime, 3);
    // 0x91 is a MIDI note-on (0x90) for channel index 1, 60 is the note, and the velocity of 1.0
    // becomes 127. The record has a fourth byte, which is 1 here.
    EXPECT_EQ(adapter.midi, (std::vector<uint8_t>{0x91, 60, 127, 1}));
    plugin.SendAutomationToHost(4, 0.75);
    EXPECT_TRUE(plugin.ChangeEditorSize(800, 560));
    adapter.acceptSize = false;
    EXPECT_FALSE(plugin.ChangeEditorSize(10, 10));

    // All visible parameters, by their values.
    ValueAdapter* values = new ValueAdapter;
    values->count = 3;
    ValueAdapter* hidden = new ValueAdapter;
    hidden->count = 2;
    // Parameters of a temporary adapter are not counted as visible: five are added in all, and the
    // count below is 3.
    hidden->temporary = true;
    hidden->order = 1;
    plugin.AddAutomationAdapter(values);
    plugin.AddAutomationAdapter(hidden);
    // Has to follow the additions, since the visible count and the indices sent to the host are
    // checked against the adapters just added.
    plugin.UpdateParameterIndices();
    ASSERT_EQ(plugin.GetVisibleParameterCount(), 3);
    // Drops the entry left by SendAutomationToHost above, so that the size checked next counts the
    // parameter values alone.
    adapter.automation.clear();
    plugin.SendAllParameterValues();
    ASSERT_EQ(adapter.automation.size(), 3u);
    EXPECT_EQ(adapter.automation[0].first, 0);
    EXPECT_EQ(adapter.automation[2].first, 2);
    // Compared with a tolerance of a few units in the last place, because 0.1 x 3 in double
    // arithmetic is not exactly the literal 0.3.
    EXPECT_DOUBLE_EQ(adapter.automation[2].second, 0.3);
    // An index beyond the parameters yields 0.0 rather than reaching into an adapter.
    EXPECT_EQ(plugin.GetParameter(99), 0.0);
}

TEST(AudioPlugin, TailAndTransport) {
    struct Case {
        int32_t tail, factor, expected;
    };
    // A tail of -1 passes through at any factor, and factor 1 changes nothing. Otherwise the tail
    // is divided by the factor, rounding down, and 16384 is added: 1001 at factor 4 gives 250 +
    // 16384. A tail of 0 still gets the addition.
    const Case cases[] = {
        {-1, 1, -1}, {-1, 2, -1}, {-1, 4, -1}, {1000, 1, 1000}, {1000, 2, 500 + 16384}, {1001, 4, 250 + 16384},
        {0, 2, 16384},
    };
    for (const Case& c : cases) {
        CountingPlugin plugin;
        plugin.tail = c.tail;
        plugin.SetOversamplingFactor(c.factor);
        EXPECT_EQ(plugin.GetTailSamples(), c.expected) << c.tail << " " << c.factor;
    }

    CountingPlugin plugin;
    plugin.SetOversamplingFactor(2);
    plugin.SetSampleRate(48000.0);
    EXPECT_EQ(plugin.GetHostSampleRate(), 48000.0);
    // The plug-in's own rate is the host's times the oversampling factor, 48000 x 2, while the
    // host rate is kept separately.
    EXPECT_EQ(plugin.sampleRate, 96000.0);
    plugin.tempo = 90.0;
    plugin.songPosition = 12.5;
    plugin.barStart = 12.0;
    plugin.timeSignatureNumerator = 3;
    NuTransportInfo info;
    // While the transport is stopped only the tempo is reported; position, bar start and both
    // parts of the time signature read -1 although values are stored.
    plugin.GetTransportInfo(info);
    EXPECT_EQ(info.tempo, 90.0);
    EXPECT_EQ(info.songPosition, -1.0);
    EXPECT_EQ(info.barStart, -1.0);
    EXPECT_EQ(info.timeSignatureNumerator, -1);
    EXPECT_EQ(info.timeSignatureDenominator, -1);
    plugin.SetPlaying(true);
    plugin.GetTransportInfo(info);
    EXPECT_EQ(info.songPosition, 12.5);
    EXPECT_EQ(info.barStart, 12.0);
    EXPECT_EQ(info.timeSignatureNumerator, 3);
    // The denominator was never set in this test, so this is the instance's default.
    EXPECT_EQ(info.timeSignatureDenominator, 4);
}

TEST(AudioPlugin, EnsureChannelBuffersGrowsOnce) {
    CountingPlugin plugin;
    plugin.SetChannelNames(2, false);
    plugin.SetChannelCounts(2, 2);
    plugin.EnsureChannelBuffers(1024);
    // Buffers are indexed by bus x 8 + channel, so 0 and 1 are the main pair and 8 and 9 the
    // sidechain pair. Index 2 would be a third channel and 16 a third bus, which this layout
    // lacks.
    for (int32_t p : {0, 1, 8, 9}) {
        EXPECT_EQ(plugin.GetWorkBufferSize(p), 1024) << p;
        EXPECT_EQ(plugin.GetWorkBufferCapacity(p), 1024) << p;
    }
    EXPECT_EQ(plugin.GetWorkBufferSize(2), 0);    // channel beyond the path
    EXPECT_EQ(plugin.GetWorkBufferSize(16), 0);   // bus beyond the buses
    // Size and capacity part ways here: 3000 samples get a capacity of 4096, whereas 1024 got
    // exactly 1024.
    plugin.EnsureChannelBuffers(3000);
    EXPECT_EQ(plugin.GetWorkBufferSize(9), 3000);
    EXPECT_EQ(plugin.GetWorkBufferCapacity(9), 4096);
    // A smaller request shrinks neither the size nor the capacity; zero and negative requests
    // below are ignored likewise.
    plugin.EnsureChannelBuffers(512);
    EXPECT_EQ(plugin.GetWorkBufferSize(9), 3000);
    EXPECT_EQ(plugin.GetWorkBufferCapacity(9), 4096);
    plugin.EnsureChannelBuffers(0);
    plugin.EnsureChannelBuffers(-5);
    EXPECT_EQ(plugin.GetWorkBufferCapacity(0), 4096);
}

// --- Locks

TEST(PluginLocks, OrderCheckCatchesAReversal) {
#if NU_TEST_THREAD_SANITIZER
    GTEST_SKIP() << "ThreadSanitizer reports the deliberate reversal itself";
#endif
    // Without the check switched on by the environment, no reversal would be counted and the
    // comparisons below would mean nothing.
    ASSERT_TRUE(NuPluginLock::IsOrderChecked());
    NuAudioPlugin plugin;
    NuAudioPlugin other;
    // The counter is shared by the whole program, so the test compares against its value at the
    // start rather than against 0.
    const int32_t before = NuPluginLock::GetOrderViolations();
    {
        // The order of the Parts: A, C, B, with re-entry.
        NuScopedLock a(plugin.GetProcessingLock(), kNuWaitForever);
        NuScopedLock c(plugin.GetSetUpLock(), kNuWaitForever);
        NuScopedLock b(plugin.GetStateLock(), kNuWaitForever);
        NuScopedLock again(plugin.GetProcessingLock(), kNuWaitForever);   // re-entry is no reversal
        NuScopedLock b2(plugin.GetStateLock(), kNuWaitForever);
        // Another instance's locks are ordered on their own.
        NuScopedLock otherA(other.GetProcessingLock(), kNuWaitForever);
    }
    {
        // Skipping a lock is allowed.
        NuScopedLock a(plugin.GetProcessingLock(), kNuWaitForever);
        NuScopedLock b(plugin.GetStateLock(), kNuWaitForever);
    }
    EXPECT_EQ(NuPluginLock::GetOrderViolations(), before);
    {
        NuScopedLock b(plugin.GetStateLock(), kNuWaitForever);
        // Each planned reversal is added to the tally, since the final comparison in the
        // environment expects the two numbers to match.
        gDeliberateReversals.fetch_add(1);
        NuScopedLock c(plugin.GetSetUpLock(), kNuWaitForever);
    }
    EXPECT_EQ(NuPluginLock::GetOrderViolations(), before + 1);
    {
        NuScopedLock c(plugin.GetSetUpLock(), kNuWaitForever);
        gDeliberateReversals.fetch_add(1);
        // Taking A while holding C is the second reversal. The braces released B and C from the
        // case before, so exactly one more violation is expected.
        NuScopedLock a(plugin.GetProcessingLock(), kNuWaitForever);
    }
    EXPECT_EQ(NuPluginLock::GetOrderViolations(), before + 2);
}

// Holds a lock on another thread until told to let go.
class LockHolder {
public:
    // Locking and unlocking both happen on the new thread, because a lock belongs to the thread
    // that took it.
    explicit LockHolder(NuSynchronizer& lock) : thread_([this, &lock] {
        lock.Lock(kNuWaitForever);
        {
            std::unique_lock<std::mutex> guard(mutex_);
            held_ = true;
        }
        changed_.notify_all();
        std::unique_lock<std::mutex> guard(mutex_);
        // The predicate covers both a spurious wake-up and a release requested before this wait
        // begins.
        changed_.wait(guard, [this] { return release_; });
        lock.Unlock();
    }) {
        std::unique_lock<std::mutex> guard(mutex_);
        // The constructor returns only once the other thread really holds the lock, so a test can
        // rely on it from the next statement on.
        changed_.wait(guard, [this] { return held_; });
    }
    // Joins after the guard's block has closed: the other thread needs the mutex to leave its
    // wait, so joining while holding it would never end. Once this returns, the lock is free.
    ~LockHolder() {
        {
            std::unique_lock<std::mutex> guard(mutex_);
            release_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool release_ = false;
    // Must stay the last member. Members are initialised in order of declaration, and the thread
    // starts using the mutex, the condition and the flags at once.
    std::thread thread_;
};

TEST(PluginLocks, BusyProcessingLockGivesSilenceWithoutWaiting) {
    NuTestPlugin plugin;
    plugin.SetChannelCounts(2, 2);
    // The outputs start at 7.0, so zeros afterwards prove that silence was written and not merely
    // left there.
    std::vector<float> inL(256, 0.5f), inR(256, -0.5f), outL(256, 7.0f), outR(256, 7.0f);
    // The remaining 14 pointers are null, as the list initialises only the first two.
    float* inputs[16] = {inL.data(), inR.data()};
    float* outputs[16] = {outL.data(), outR.data()};
    {
        // The lock has to be held by another thread: it can be re-entered, so holding it here
        // would let the processing call straight through.
        LockHolder holder(plugin.GetProcessingLock());
        // Returns although lock A stays held by the other thread.
        plugin.ProcessHostBuffers(inputs, outputs, 256, true);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(outL[i], 0.0f) << i;
            ASSERT_EQ(outR[i], 0.0f) << i;
        }
        // The product was not run at all; the silence does not come from processed audio.
        EXPECT_EQ(plugin.Product().processCount, 0);
    }
    // Released: the locks are free again and the block is processed.
    plugin.ProcessHostBuffers(inputs, outputs, 256, true);
    EXPECT_NEAR(outL[10], 0.5f, 1e-6f);
    EXPECT_NEAR(outR[10], -0.5f, 1e-6f);
    // With a waiting time of 0 the call cannot block, and a result of 0 means the lock was taken,
    // which is why it is released on the next line.
    EXPECT_EQ(plugin.GetStateLock().Lock(0), 0);
    plugin.GetStateLock().Unlock();
}

// A deadlock would show as this test never ending, as both loops must finish for it to return.
TEST(PluginLocks, SetUpOnAnotherThreadNeverDeadlocksTheAudioThread) {
    // The host thread changes the factor the way the wrapper does (A, C, B
    // around the set-up) while the audio thread keeps processing.
    NuTestPlugin plugin;
    plugin.recordSubBlocks = false;
    plugin.SetChannelCounts(2, 2);
    std::atomic<bool> stop{false};
    std::thread host([&] {
        int32_t round = 0;
        while (!stop.load()) {
            // The locks are scoped to one round, so they are all released between rounds and the
            // audio thread gets its chance to take them.
            NuScopedLock a(plugin.GetProcessingLock(), kNuWaitForever);
            NuScopedLock c(plugin.GetSetUpLock(), kNuWaitForever);
            NuScopedLock b(plugin.GetStateLock(), kNuWaitForever);
            // Alternates between the factors: round 1 sets 1, round 2 sets 2, and so on. The
            // sample rate and the set-up follow under the same locks, so the audio thread cannot
            // process between these steps.
            plugin.SetOversamplingFactor(++round % 2 == 0 ? 2 : 1);
            plugin.SetLinearPhaseResampling(false);
            plugin.SetSampleRate(44100.0);
            plugin.InitProcessing();
        }
    });
    std::vector<float> inL(128, 0.25f), inR(128, 0.25f), outL(128), outR(128);
    int32_t silent = 0;
    for (int32_t block = 0; block < 400; ++block) {
        float* inputs[16] = {inL.data(), inR.data()};
        float* outputs[16] = {outL.data(), outR.data()};
        plugin.ProcessHostBuffers(inputs, outputs, 128, true);
        // Counts blocks whose last sample is 0, as happens when the host thread holds the locks
        // and the block is silenced.
        silent += outL[127] == 0.0f ? 1 : 0;
        for (int i = 0; i < 128; ++i)
            ASSERT_TRUE(outL[i] == outL[i]) << "finite output";
    }
    // Must come before the join, as the host loop ends only on this flag.
    stop = true;
    host.join();
    EXPECT_LE(silent, 400);
}

// --- Program list

class ProgramListTest : public NuModuleFixture {};

void WriteFile(const NuString& path, const std::string& bytes) {
    // Binary mode writes the bytes unchanged on every platform, without line-end conversion. A
    // failed open makes the assertion below leave this helper only; the calling test goes on.
    std::FILE* file = NuFileSystem::OpenFile(path, "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::string NameOf(const NuXMLItem* item) {
    // An item without a name gives the empty string, the fallback passed here.
    const NuString name = item->GetAttribute(NuString("name"), NuString());
    std::string text;
    for (int32_t i = 0; i < name.GetLength(); ++i)
        text.push_back(static_cast<char>(name.GetChar(i)));
    return text;
}

TEST_F(ProgramListTest, WithoutBuiltInProgramsTheListStartsEmpty) {
    NuEnsureModuleInstance();
    // Makes sure a module does exist, so the empty list below comes from the absence of built-in
    // programs and not of the module.
    ASSERT_NE(NuGetModuleInstance(), nullptr);
    NuTestPlugin plugin;
    EXPECT_TRUE(plugin.GetProgramList().IsEmpty());
}

TEST_F(ProgramListTest, LoadProgramListListsThePresetsInOrder) {
    NuScratchFolder folder;
    const NuString path = folder / "presets.xml";
    // Of the three presets only two count: the one inside the Directory is not at the top level.
    // The upper-case tag is accepted, so tag names match regardless of case.
    WriteFile(path,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><Presets>"
              "<preset name=\"First\"/><Directory name=\"Folder\"><preset name=\"Inner\"/></Directory>"
              "<PRESET name=\"Second\"/></Presets>");
    NuAudioPlugin plugin;
    plugin.LoadProgramList(path);
    ASSERT_EQ(plugin.GetProgramList().GetCount(), 2);
    EXPECT_EQ(NameOf(plugin.GetProgramList()[0]), "First");
    EXPECT_EQ(NameOf(plugin.GetProgramList()[1]), "Second");

    // An empty path, a missing file and a damaged file change nothing.
    plugin.LoadProgramList(NuString());
    plugin.LoadProgramList(folder / "missing.xml");
    const NuString damaged = folder / "damaged.xml";
    // Begins with a complete preset "X" before it breaks off. A loader that kept what it had read
    // so far would show that name in the list.
    WriteFile(damaged, "<Presets><preset name=\"X\"/><preset");
    plugin.LoadProgramList(damaged);
    ASSERT_EQ(plugin.GetProgramList().GetCount(), 2);
    EXPECT_EQ(NameOf(plugin.GetProgramList()[1]), "Second");

    // A damaged file on a fresh instance leaves its list empty.
    NuAudioPlugin fresh;
    fresh.LoadProgramList(damaged);
    EXPECT_TRUE(fresh.GetProgramList().IsEmpty());
}

// A package with one plain resource "nupresets".
std::string PackageWithPresets(const std::string& document, bool compressed = false) {
    // Appends a 32-bit value with its lowest byte first: 0x0102 becomes 02 01 00 00.
    auto word = [](std::string& bytes, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    // Built before the header, which needs its length. The offset of 0 counts from the start of
    // the document, which follows directly behind the index, and the size is that of the stored
    // bytes, compressed or not.
    const std::string index = "<?xml version=\"1.0\" encoding=\"utf-8\"?><solution><resources>"
                              "<resource id=\"nupresets\" offset=\"0\" compressed=\"" +
                              std::string(compressed ? "1" : "0") + "\" size=\"" +
                              std::to_string(document.size()) + "\"/></resources></solution>";
    std::string bytes;
    // The header is three words: 0, the length of the index and the length of the document.
    word(bytes, 0);
    word(bytes, static_cast<uint32_t>(index.size()));
    word(bytes, static_cast<uint32_t>(document.size()));
    return bytes + index + document;
}

TEST_F(ProgramListTest, BuiltInProgramsFillTheListAndDamagedOnesAreSkipped) {
    // Registration gets a raw pointer and a length; static storage keeps the bytes valid until the
    // program ends. The element that is not a preset is left out of the list, so B lands at index
    // 1.
    static const std::string good =
        PackageWithPresets("<Presets><preset name=\"A\"/><other/><preset name=\"B\"/></Presets>");
    NuRegisterResourcePackage(good.data(), static_cast<int32_t>(good.size()));
    NuEnsureModuleInstance();
    {
        // The braces end the plug-in's life before the library is detached below.
        NuAudioPlugin plugin;
        ASSERT_EQ(plugin.GetProgramList().GetCount(), 2);
        EXPECT_EQ(NameOf(plugin.GetProgramList()[0]), "A");
        EXPECT_EQ(NameOf(plugin.GetProgramList()[1]), "B");
    }
    NuLibraryDetach();
    // Clears the unloading flag again, so that the next round can create a fresh module that reads
    // the newly registered package.
    NuSetUnloading(false);

    // The same collection stored compressed.
    NuXMLItem source(NuString("Presets"));
    source.AddSubItem(NuString("preset"))->SetAttribute(NuString("name"), NuString("Z"));
    NuMemoryStream zipped;
    source.SaveCompressed(zipped);
    static std::string compressed;
    // Assigned apart from the declaration, because a static's initialiser runs only once while
    // this runs each time the test does. The explicit length matters as compressed data may
    // contain zero bytes.
    compressed = PackageWithPresets(
        std::string(reinterpret_cast<const char*>(zipped.GetData()), static_cast<size_t>(zipped.GetLength())), true);
    NuRegisterResourcePackage(compressed.data(), static_cast<int32_t>(compressed.size()));
    NuEnsureModuleInstance();
    {
        NuAudioPlugin plugin;
        ASSERT_EQ(plugin.GetProgramList().GetCount(), 1);
        EXPECT_EQ(NameOf(plugin.GetProgramList()[0]), "Z");
    }
    NuLibraryDetach();
    NuSetUnloading(false);

    // Cut off inside the second element. Preset A is complete, yet the list is expected to stay
    // empty: a damaged collection is dropped as a whole.
    static const std::string damaged = PackageWithPresets("<Presets><preset name=\"A\"/><pre");
    NuRegisterResourcePackage(damaged.data(), static_cast<int32_t>(damaged.size()));
    NuEnsureModuleInstance();
    NuAudioPlugin plugin;
    EXPECT_TRUE(plugin.GetProgramList().IsEmpty());
}

}  // namespace

// --- Small services

namespace {

TEST(PluginServices, FindByIDIsDepthFirstAndFirstMet) {
    NuObjectTree root, a, b, a1, a2, b1;
    root.id = 1;
    a.id = 2;
    b.id = 3;
    a1.id = 7;
    a2.id = 5;
    b1.id = 5;   // shares the identifier with a2
    root.children.Append(&a);
    root.children.Append(&b);
    a.children.Append(&a1);
    a.children.Append(&a2);
    b.children.Append(&b1);
    EXPECT_EQ(NuObjectTree::FindByID(&root, 1), &root);
    // The order of the search is root, a, a1, a2, b, b1, so a2 is met before b1, which has the
    // same identifier.
    EXPECT_EQ(NuObjectTree::FindByID(&root, 5), &a2);
    EXPECT_EQ(NuObjectTree::FindByID(&root, 3), &b);
    EXPECT_EQ(NuObjectTree::FindByID(&root, 99), nullptr);
    EXPECT_EQ(NuObjectTree::FindByID(nullptr, 1), nullptr);
}

TEST(PluginServices, EventQueueSetClear) {
    NuEventQueueSet set;
    uint8_t buffer[4] = {};
    // All four queues start with 3 of 4 places used and the write position moved on, so each reset
    // is visible.
    for (NuEventQueueSet::Queue& queue : set.queues) {
        queue.first = 9;
        queue.count = 3;
        queue.limit = 4;
        queue.bufferStart = buffer;
        queue.writePosition = buffer + 3;
    }
    set.queues[2].count = 4;   // full: its first field stays
    // Count and write position are reset in all queues. The first field goes to 0 only where the
    // count is below the limit: the queue with 4 of 4 keeps its 9.
    set.Clear();
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(set.queues[i].count, 0);
        EXPECT_EQ(set.queues[i].writePosition, buffer);
        EXPECT_EQ(set.queues[i].first, i == 2 ? 9 : 0);
    }
}

TEST(PluginServices, CurrentDirectoryIsAbsoluteWithForwardSlashes) {
    const NuString directory = NuGetCurrentDirectory();
    ASSERT_GT(directory.GetLength(), 0);
    EXPECT_EQ(directory.FindNoCase(NuString("\\"), 0), -1);
    EXPECT_TRUE(NuFileSystem::IsAbsolutePath(directory));
    const int32_t length = directory.GetLength();
    // No slash at the end, unless the whole path is the single character of the root.
    EXPECT_TRUE(length == 1 || directory.GetChar(length - 1) != u'/');
    // A relative name goes behind it.
    const NuString relative = NuFileSystem::MakeAbsolutePath(NuString("name.xml"));
    NuString expected = directory;
    // Adds the separator only when it is missing, so a root of "/" gives "/name.xml" and not
    // "//name.xml".
    if (expected.GetChar(expected.GetLength() - 1) != u'/')
        expected += "/";
    expected += "name.xml";
    EXPECT_TRUE(relative == expected);
    // Rooted and network paths stay as they are.
    EXPECT_TRUE(NuFileSystem::MakeAbsolutePath(NuString("//server/share/")) == NuString("//server/share"));
}

}  // namespace

namespace {

TEST(PluginServices, UnloadWithoutHandleClearsTheLibrary) {
    NuDynamicLibrary library(NuString("product.dll"));
    // Nothing was loaded, so there is no handle to release, but the stored path must be cleared
    // all the same.
    library.Unload();
    EXPECT_TRUE(library.GetPath().IsEmpty());
    EXPECT_EQ(library.GetHandle(), nullptr);
    EXPECT_EQ(library.GetModule(), nullptr);
    library.Unload();   // twice is harmless
}

}  // namespace
