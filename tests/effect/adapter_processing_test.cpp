/*
 * Sends host blocks through ProcessHostBuffers and checks the output, the calls the product
 * received and the levels the meters were fed. The common order is to build the adapter, call
 * InitializeWith and PrepareStereo, and only then process. The threading tests rest on one
 * contract: the set-up may wait for its locks, while the audio side never waits and outputs zeros
 * when the processing lock is taken. RecordingMeter and LockHolder make both sides observable, the
 * second by arranging contention instead of leaving it to chance. Ramps and meters differ between
 * the editions, so several expectations depend on GetParam().
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "core/event_processor.h"
#include "core/scoped_lock.h"
#include "tests/effect/effect_fixture.h"
#include "tests/support/allocation_counter.h"
#include "ui/window/control.h"

// The processing path through the adapter: locks, sub-block limits, meters,
// the output-gain correction and the audio thread's allocations.

namespace {

using Definition = NuPluginParameterDefinition;

// Records what the path feeds a meter; never allocates.
class RecordingMeter : public NuAdapterMeter {
public:
    // Fixed arrays keep the meter free of allocations, which matters because it runs inside the
    // blocks that the allocation test counts. Channels outside 0 to 7 are ignored.
    static constexpr int32_t kChannels = 8;
    void SetLevel(int32_t channel, double level, int32_t length) override {
        if (channel >= 0 && channel < kChannels) {
            levels[channel] = level;
            ++levelCalls[channel];
        }
        lastLength = length;
    }
    // Stores the largest magnitude of this one block and not a running maximum: 0.1, -0.6, 0.3
    // gives 0.6. Null samples or an empty block leave level and call count as they were, and only
    // the length is noted.
    void Measure(int32_t channel, const float* samples, int32_t length) override {
        if (channel >= 0 && channel < kChannels && samples != nullptr && length > 0) {
            float peak = 0.0f;
            for (int32_t i = 0; i < length; ++i)
                peak = std::fabs(samples[i]) > peak ? std::fabs(samples[i]) : peak;
            levels[channel] = peak;
            ++levelCalls[channel];
        }
        lastLength = length;
    }
    // One commit is expected for a metered block, so this count shows whether metering was active
    // at all.
    void Commit() override { ++commits; }

    double levels[kChannels] = {};
    int32_t levelCalls[kChannels] = {};
    int32_t lastLength = 0;
    int32_t commits = 0;
};

class AdapterProcessing : public NuEffectEditionTest {};

INSTANTIATE_TEST_SUITE_P(Editions, AdapterProcessing, ::testing::Values(true, false), NuEditionTestName);

// Starts a thread that holds one lock until released.
class LockHolder {
public:
    // Returns only when the thread has reported that it owns the lock, so the caller can rely on
    // contention from the next statement on. A second thread is needed because these locks let
    // their owner in again: a lock held by the test thread itself would not stop the test thread.
    explicit LockHolder(NuSynchronizer& lock) : thread_([this, &lock]() {
        lock.Lock(kNuWaitForever);
        {
            std::unique_lock<std::mutex> guard(mutex_);
            held_ = true;
            changed_.notify_all();
            // Waiting gives up mutex_ but not the lock under test, which stays with this thread
            // until Release.
            changed_.wait(guard, [this]() { return release_; });
        }
        lock.Unlock();
    }) {
        std::unique_lock<std::mutex> guard(mutex_);
        // The predicate covers the case where the thread signals before this wait begins; without
        // it that notification would be lost and the wait might never end.
        changed_.wait(guard, [this]() { return held_; });
    }
    // Covers a test that leaves its scope early through a failed ASSERT, so the lock does not stay
    // taken.
    ~LockHolder() { Release(); }
    void Release() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            release_ = true;
            changed_.notify_all();
        }
        // Joined after the guard has ended, because the thread needs mutex_ again to return from
        // its wait. A second call finds nothing to join, so an explicit Release followed by the
        // destructor is fine.
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool release_ = false;
    // Must stay the last member: members are initialised in declaration order, and the thread uses
    // the mutex, the condition variable and both flags as soon as it starts.
    std::thread thread_;
};

}  // namespace

TEST_P(AdapterProcessing, TheProductProcessesEveryHostBlock) {
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    NuEffectTestProduct& product = *adapter.TestProduct();
    product.gain = 0.5f;
    PrepareStereo(adapter, 44100.0);
    EXPECT_EQ(product.channels, 2);
    EXPECT_EQ(product.rate, 44100.0);
    // Taken after PrepareStereo, so that resets made during the set-up do not count.
    const int32_t resets = product.resetCount;
    NuEffectHostBlock block(128);
    block.Fill(0, 0.5f);
    block.Fill(1, -1.0f);
    adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
    // 0.5 * 0.5 and -1.0 * 0.5 are exact in binary, so the samples can be compared without a
    // tolerance.
    EXPECT_EQ(block.out[0][0], 0.25f);
    EXPECT_EQ(block.out[1][127], -0.5f);
    // A reset request of the product runs before its next block.
    product.GetInformation().flags2 |= NuPluginInformation::kResetPending;
    block.Rebind();
    adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
    // Exactly one more reset, and the request bit is cleared with it; a bit left standing would
    // ask for a reset again at the next block.
    EXPECT_EQ(product.resetCount, resets + 1);
    EXPECT_EQ(product.GetInformation().flags2 & NuPluginInformation::kResetPending, 0);
}

TEST_P(AdapterProcessing, InitProcessingTakesProcessingThenEditorThenStateLock) {
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    PrepareStereo(adapter);
    NuEffectTestProduct& product = *adapter.TestProduct();

    // Re-entered from under all three locks, as loading settings does.
    {
        // Nested in the same order as the set-up takes them. Two threads that take these locks in
        // different orders could wait for each other forever.
        NuScopedLock a(adapter.GetProcessingLock(), kNuWaitForever);
        NuScopedLock c(adapter.GetSetUpLock(), kNuWaitForever);
        NuScopedLock b(adapter.GetStateLock(), kNuWaitForever);
        const int32_t before = product.initCount;
        // Returns only because the owner may take the three locks again; otherwise the thread
        // would wait for itself.
        adapter.InitProcessing();
        EXPECT_EQ(product.initCount, before + 1);
    }

    // With the editor mutex busy, the set-up holds A and waits before B.
    std::atomic<bool> done{false};
    {
        LockHolder editor(adapter.GetSetUpLock());
        std::thread setUp([&]() {
            adapter.InitProcessing();
            done.store(true);
        });
        // Wait until the set-up thread owns A.
        bool aTaken = false;
        for (int32_t i = 0; i < 20000 && !aTaken; ++i) {
            // Lock(0) tries without waiting and returns 0 on success, in which case the lock is
            // given back at once for the set-up thread to take. A failed try is the sign that the
            // set-up owns it. The number of tries is limited, so a set-up that never takes the
            // lock fails the test instead of hanging it.
            if (adapter.GetProcessingLock().Lock(0) == 0)
                adapter.GetProcessingLock().Unlock();
            else
                aTaken = true;
            if (!aTaken)
                std::this_thread::yield();
        }
        ASSERT_TRUE(aTaken);
        // The set-up cannot have finished while the editor lock is held elsewhere.
        EXPECT_FALSE(done.load());
        // B is still free.
        ASSERT_EQ(adapter.GetStateLock().Lock(0), 0);
        // Given back at once, because the set-up needs this lock as soon as the editor lock is
        // free.
        adapter.GetStateLock().Unlock();
        // A host block meanwhile is silence, and the audio thread does not wait.
        NuEffectHostBlock block(64);
        // Full-scale input, so that samples passed through by mistake would differ from silence.
        block.Fill(0, 1.0f);
        const int64_t processed = product.processCount.load();
        adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
        for (int32_t ch = 0; ch < 2; ++ch)
            for (float x : block.out[ch])
                ASSERT_EQ(x, 0.0f);
        // An unchanged count shows that the zeros come from the adapter and that the product was
        // not called for this block.
        EXPECT_EQ(product.processCount.load(), processed);
        // The release has to come before the join: the set-up thread still waits for this lock,
        // and joining first would never return.
        editor.Release();
        setUp.join();
    }
    EXPECT_TRUE(done.load());
}

TEST_P(AdapterProcessing, BlocksWhileAnotherThreadHoldsTheProcessingLockAreExactZeros) {
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    PrepareStereo(adapter);
    NuEffectHostBlock block(512);
    block.Fill(0, 0.75f);
    block.Fill(1, 0.75f);
    {
        LockHolder holder(adapter.GetProcessingLock());
        adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
        for (int32_t ch = 0; ch < 2; ++ch)
            for (float x : block.out[ch])
                ASSERT_EQ(x, 0.0f);
    }
    block.Rebind();
    // With the lock free again the very next block is processed normally, so a dropped block has
    // no after-effect.
    adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
    EXPECT_EQ(block.out[0][0], 0.75f);
}

TEST_P(AdapterProcessing, AudioSetUpAndHostThreadsRunTogetherWithoutDeadlock) {
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) {
        Definition& steps = p.Add(Definition::kKindInteger, "Steps", 0x01, 1);
        steps.intMaximum = 100;
        // A floating-point record too: the set-up copies its value.
        Definition& level = p.Add(Definition::kKindFloat, "Level", 0x01, 2);
        level.maximum = 10.0;
        // A host block of 256 then splits into five sub-blocks of 48 and one of 16, so the product
        // is called several times within one host block.
        p.GetInformation().maximumBlockLength = 48;
    };
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    PrepareStereo(adapter);
    NuRecordingHostAdapter host;
    adapter.SetHostAdapter(&host);

    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&]() {
        NuEffectHostBlock block(256);
        block.Fill(0, 0.25f);
        // Goes on until both conditions are met: the other threads are done and at least 200
        // blocks have run, even if those threads finish early.
        while (!stop.load() || blocks.load() < 200) {
            block.Rebind();
            adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
            // Either the product's copy or silence; nothing else.
            const float x = block.out[0][100];
            if (x != 0.25f && x != 0.0f)
                ADD_FAILURE() << "unexpected sample " << x;
            blocks.fetch_add(1);
        }
    });
    std::thread setUp([&]() {
        for (int32_t i = 0; i < 150; ++i)
            adapter.InitProcessing();
    });
    std::thread hostThread([&]() {
        for (int32_t i = 0; i < 3000; ++i) {
            adapter.SetParameter(0, (i % 101) / 100.0);
            // The last round has i = 2999, and 2999 % 37 is 2, so the record must end at 2/36. The
            // set-up copies this value at the same time and must not bring back an older one.
            adapter.SetParameter(1, (i % 37) / 36.0);
        }
    });
    // The audio thread is stopped only after both other threads have ended, so it keeps processing
    // during all of their work.
    setUp.join();
    hostThread.join();
    stop.store(true);
    audio.join();
    EXPECT_GE(blocks.load(), 200);
    // The last host value of the floating-point record holds.
    EXPECT_NEAR(adapter.GetParameter(1), 2.0 / 36.0, 1e-9);
    // The host adapter is declared after the plug-in adapter and is destroyed first, so the
    // pointer is taken back before that.
    adapter.SetHostAdapter(nullptr);
}

TEST_P(AdapterProcessing, SubBlocksFollowTheProductLimitAndShortenWhileARampRuns) {
    struct Case {
        const char* name;
        bool ramp;
        int32_t productLimit;
        int32_t lfoBlock;
        int32_t expectedFull;      // maximal sub-block in the full editions
        int32_t expectedReduced;   // the reduced editions never ramp
    };
    // While a ramp runs, the full editions use the smaller of product limit and LFO block: 100 and
    // 32 give 32, 20 and 32 give 20. Without a ramp, and in the reduced editions, the product
    // limit counts alone.
    const Case cases[] = {
        {"no ramp, no limit", false, 2147483647, 32, 2147483647, 2147483647},
        {"no ramp, product limit", false, 100, 32, 100, 100},
        {"ramp, product limit above the LFO block", true, 100, 32, 32, 100},
        {"ramp, product limit below the LFO block", true, 20, 32, 20, 20},
        {"ramp, no limit, stored LFO block", true, 2147483647, 64, 64, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuEffectTestProduct::Configure = [&](NuEffectTestProduct& p) {
            p.GetInformation().maximumBlockLength = c.productLimit;
        };
        NuTestEffectAdapter adapter(Edition());
        adapter.InitializeWith();
        adapter.SetMaxLFOBlockSize(c.lfoBlock);
        adapter.rampRunning = c.ramp;
        PrepareStereo(adapter);
        std::vector<int32_t> lengths;
        adapter.TestProduct()->onProcess = [&](int32_t n) { lengths.push_back(n); };
        NuEffectHostBlock block(256);
        adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);

        const int32_t expected = GetParam() ? c.expectedFull : c.expectedReduced;
        EXPECT_EQ(adapter.GetMaximumSubBlock(), expected);
        EXPECT_EQ(adapter.GetInterpolationBlock(), c.lfoBlock);
        EXPECT_EQ(adapter.IsRampRunning(), GetParam() && c.ramp);
        std::vector<int32_t> expectedLengths;
        // Rebuilds the expected split: a limit of 100 gives 100, 100 and 56, and the largest limit
        // gives one block of 256. The last step may take left below zero, which ends the loop.
        for (int32_t left = 256; left > 0; left -= expected)
            expectedLengths.push_back(left < expected ? left : expected);
        EXPECT_EQ(lengths, expectedLengths);
    }
}

TEST_P(AdapterProcessing, OutputGainCorrectionAddsDecibelsWithinTheRange) {
    struct Case {
        const char* name;
        double factor;
        double minimum;
        double maximum;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The correction is 20 * log10(factor), so 100 gives +40 and 0.01 gives -40, held within the
    // record's own minimum and maximum. Factors that are zero, negative, infinite or not a number
    // change nothing.
    const Case cases[] = {
        {"unity", 1.0, -60.0, 60.0, 0.0},
        {"+40 dB", 100.0, -60.0, 60.0, 40.0},
        {"-40 dB", 0.01, -60.0, 60.0, -40.0},
        {"clamped high", 100.0, -24.0, 24.0, 24.0},
        {"clamped low", 0.01, -24.0, 24.0, -24.0},
        {"zero: no measurement yet", 0.0, -60.0, 60.0, 0.0},
        {"negative", -2.0, -60.0, 60.0, 0.0},
        {"not a number", nan, -60.0, 60.0, 0.0},
        {"infinite", infinity, -60.0, 60.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuEffectTestProduct::Configure = [&](NuEffectTestProduct& p) {
            p.Add(Definition::kKindFloat, "Other", 0x01, 1);
            Definition& gain = p.Add(Definition::kKindFloat, "Output gain", 0x01, 1);
            // The record is found by this flag and not by its name or position: the record in
            // front of it must stay at 0.
            gain.flags3 = NuAudioEffectPluginToAudioPluginAdapter::kOutputGainFlag;
            gain.minimum = c.minimum;
            gain.maximum = c.maximum;
        };
        NuTestEffectAdapter adapter(Edition());
        adapter.InitializeWith();
        // True for the unusable factors as well: the result tells that a flagged record exists,
        // not that its value changed. Without such a record the call returns false, as the end of
        // the test shows.
        EXPECT_TRUE(adapter.ApplyOutputGainCorrection(&c.factor));
        const Definition& gain = adapter.TestProduct()->GetInformation().parameters[1];
        EXPECT_NEAR(gain.value, c.expected, 1e-12);
        EXPECT_EQ(adapter.TestProduct()->GetInformation().parameters[0].value, 0.0);
    }
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) { p.Add(Definition::kKindFloat, "Gain", 0x01, 1); };
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    const double unity = 1.0;
    EXPECT_FALSE(adapter.ApplyOutputGainCorrection(&unity));
    EXPECT_EQ(adapter.TestProduct()->GetInformation().parameters[0].value, 0.0);
}

TEST_P(AdapterProcessing, MetersAreFedOnlyWhileTheInvalidatorIsActive) {
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) {
        p.GetInformation().flags2 |= NuPluginInformation::kProductMeter;
        p.meterValue = 0.25;
    };
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    PrepareStereo(adapter);
    RecordingMeter input, sideChain, output, product;
    adapter.SetMeter(NuAudioEffectPluginToAudioPluginAdapter::kInputMeter, &input);
    adapter.SetMeter(NuAudioEffectPluginToAudioPluginAdapter::kSideChainMeter, &sideChain);
    adapter.SetMeter(NuAudioEffectPluginToAudioPluginAdapter::kOutputMeter, &output);
    adapter.SetMeter(NuAudioEffectPluginToAudioPluginAdapter::kProductMeterKind, &product);
    NuControl control;
    // The invalidator can be missing in the reduced editions, so code that runs for both editions
    // has to test the pointer.
    if (NuAdapterMeterInvalidator* invalidator = adapter.GetMeterInvalidator())
        invalidator->SetControl(&control);

    NuEffectHostBlock block(3);   // below 4 samples: the plain loop
    block.in[0] = {0.1f, -0.6f, 0.3f};
    block.in[1] = {0.2f, 0.2f, -0.2f};
    block.Rebind();
    adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
    // No window system yet: nothing measured.
    EXPECT_EQ(input.levelCalls[0] + output.levelCalls[0] + input.commits, 0);

    // The processing set-up marks the meters for repaint as well.
    const int64_t setUpInvalidations =
        adapter.GetMeterInvalidator() != nullptr ? adapter.GetMeterInvalidator()->GetInvalidationCount() : 0;
    // From here on both conditions are met, a control and a window system, so the next block is
    // the first to be measured.
    NuWindowsScope windows;
    block.Rebind();
    adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
    if (!GetParam()) {
        // The reduced editions have no meters at all.
        EXPECT_EQ(adapter.GetMeter(NuAudioEffectPluginToAudioPluginAdapter::kInputMeter), nullptr);
        EXPECT_EQ(input.levelCalls[0] + output.levelCalls[0] + input.commits, 0);
        return;
    }
    // The meter keeps the float peak in a double; casting back avoids comparing it with the double
    // 0.6, which is a different number.
    EXPECT_FLOAT_EQ(static_cast<float>(input.levels[0]), 0.6f);
    EXPECT_FLOAT_EQ(static_cast<float>(input.levels[1]), 0.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(output.levels[0]), 0.6f);
    // The product supplies a single value here, and both channels of its meter show it.
    EXPECT_EQ(product.levels[0], 0.25);
    EXPECT_EQ(product.levels[1], 0.25);
    EXPECT_EQ(input.levelCalls[2], 0);
    // One input bus only: the side-chain meter is not fed.
    EXPECT_EQ(sideChain.levelCalls[0], 0);
    // The commit reaches the side-chain meter too, although it was fed no level in this block.
    for (RecordingMeter* m : {&input, &sideChain, &output, &product})
        EXPECT_EQ(m->commits, 1);
    // One host block adds one invalidation, however many meters were fed.
    EXPECT_EQ(adapter.GetMeterInvalidator()->GetInvalidationCount(), setUpInvalidations + 1);
    // The product meter values are neutral again after the block.
    for (double v : adapter.GetBlockRecord().gainReduction)
        EXPECT_EQ(v, 1.0);

    // A larger block takes the vector routine; the window moves the indices.
    adapter.SetMeterChannelWindow(1, 8);
    NuEffectHostBlock large(256);
    large.Fill(1, -0.5f);
    large.in[1][200] = 0.875f;
    large.Rebind();
    const int32_t before = input.levelCalls[0];
    adapter.ProcessHostBuffers(large.inPointers, large.outPointers, large.n, true);
    // Sample 200 with 0.875 exceeds the magnitude 0.5 of the others, so the peak search must cover
    // the whole block and not just its beginning.
    EXPECT_EQ(input.levels[0], 0.875);
    // One call only: input channel 0 now lies before the window and must not overwrite index 0.
    EXPECT_EQ(input.levelCalls[0], before + 1);

    // Without a control the invalidator is inactive again.
    adapter.GetMeterInvalidator()->SetControl(nullptr);
    const int32_t commits = input.commits;
    large.Rebind();
    adapter.ProcessHostBuffers(large.inPointers, large.outPointers, large.n, true);
    EXPECT_EQ(input.commits, commits);
}

TEST_P(AdapterProcessing, TheLayersOwnMetersOutliveTheEditor) {
    if (!GetParam())
        GTEST_SKIP() << "no meters in the reduced editions";
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) {
        p.GetInformation().flags2 |= NuPluginInformation::kProductMeter;
        p.meterValue = 0.25;
    };
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    PrepareStereo(adapter, 44100.0);
    NuPeakMeter::SharedState& state = *adapter.GetMeterState();
    EXPECT_EQ(state.repaintQueue, adapter.GetMeterInvalidator());
    EXPECT_EQ(state.totalChannels, 2);
    EXPECT_EQ(state.shownChannels, 2);
    // 88200 samples are two seconds at 44100.
    EXPECT_EQ(state.levels[0].GetHoldLength(0), 88200);
    NuWindowsScope windows;
    // Two rounds act as two editors in turn, each with a panel of its own, while the state is that
    // of the one adapter.
    for (int32_t round = 0; round < 2; ++round) {
        NuControl panel;
        adapter.GetMeterInvalidator()->SetControl(&panel);
        NuEffectHostBlock block(64);
        block.Fill(0, 0.5f);
        block.Fill(1, -0.25f);
        adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
        EXPECT_EQ(state.levels[0].GetHeldPeak(0), 0.5) << round;
        EXPECT_EQ(state.levels[0].GetHeldPeak(1), 0.25) << round;
        EXPECT_GT(state.levels[2].GetHeldPeak(0), 0.0) << round;
        // "R" shows the reduction of the product's gain factor.
        EXPECT_EQ(state.levels[3].GetHeldPeak(0), 0.75) << round;
        // Closing the editor keeps the feeds; the next editor sees them fed.
        adapter.BeforeEditorDestroyed(panel);
        for (int32_t kind = 0; kind < 4; ++kind)
            EXPECT_NE(adapter.GetMeter(static_cast<NuAudioEffectPluginToAudioPluginAdapter::MeterKind>(kind)),
                      nullptr);
        // Peaks are held for two seconds, so without the reset the second round could pass on
        // values left by the first.
        state.levels[0].Reset();
    }
}

TEST_P(AdapterProcessing, TheSideChainMeterShowsZeroWhenTheProductAllowsOneInputBus) {
    if (!GetParam())
        GTEST_SKIP() << "no meters in the reduced editions";
    for (int32_t allowed : {1, 2}) {
        SCOPED_TRACE(allowed);
        NuEffectTestProduct::Configure = [&](NuEffectTestProduct& p) {
            p.GetInformation().inputBusCount = 2;
            p.GetInformation().maximumInputBusCount = allowed;
        };
        NuTestEffectAdapter adapter(Edition());
        adapter.InitializeWith();
        PrepareStereo(adapter);
        RecordingMeter sideChain;
        // A peak is never negative, so -1 left in place would reveal a meter that was not fed at
        // all.
        for (double& v : sideChain.levels)
            v = -1.0;
        adapter.SetMeter(NuAudioEffectPluginToAudioPluginAdapter::kSideChainMeter, &sideChain);
        NuControl control;
        adapter.GetMeterInvalidator()->SetControl(&control);
        NuWindowsScope windows;
        // Two buses of two channels: channels 2 and 3 are the side chain.
        NuEffectHostBlock block(64, 2);
        block.Fill(2, 0.5f);
        block.Fill(3, -0.25f);
        block.Rebind(2);
        adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
        // Fed once in both cases. If the product allows one bus only, zeros are written, so an
        // earlier reading does not stay on display.
        EXPECT_EQ(sideChain.levelCalls[0], 1);
        EXPECT_EQ(sideChain.levels[0], allowed == 2 ? 0.5 : 0.0);
        EXPECT_EQ(sideChain.levels[1], allowed == 2 ? 0.25 : 0.0);
    }
}

TEST_P(AdapterProcessing, SteadyHostBlocksAllocateNothing) {
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    PrepareStereo(adapter);
    RecordingMeter input, output;
    adapter.SetMeter(NuAudioEffectPluginToAudioPluginAdapter::kInputMeter, &input);
    adapter.SetMeter(NuAudioEffectPluginToAudioPluginAdapter::kOutputMeter, &output);
    NuControl control;
    if (NuAdapterMeterInvalidator* invalidator = adapter.GetMeterInvalidator())
        invalidator->SetControl(&control);
    NuWindowsScope windows;
    NuEffectHostBlock block(64);
    block.Fill(0, 0.5f);
    // Runs the path for a while first, so that allocations made only once are over before the
    // counter starts.
    for (int32_t i = 0; i < 100; ++i) {
        block.Rebind();
        adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
    }
    NuAllocationCounter counter;
    for (int32_t i = 0; i < 10000; ++i) {
        block.Rebind();
        adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
    }
    EXPECT_EQ(counter.GetCount(), 0);
    if (GetParam()) {
        // Shows that the meters were running during the count; zero allocations on an idle
        // metering path would prove little.
        EXPECT_GE(input.commits, 10000);
    }
}

TEST_P(AdapterProcessing, LatencyTailTransportAndTheEditorSideSetUpComeFromTheProduct) {
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) {
        p.GetInformation().flags |= NuPluginInformation::kUsesTransport;
        p.latency = 480;
        p.tail = 2048;
    };
    NuTestEffectAdapter adapter(Edition());
    adapter.InitializeWith();
    NuRecordingHostAdapter host;
    // Set before the set-up, so that the host can receive the latency report checked below.
    adapter.SetHostAdapter(&host);
    PrepareStereo(adapter);
    EXPECT_EQ(adapter.GetProcessingLatency(), 480);
    EXPECT_EQ(adapter.GetLatency(), 480);
    EXPECT_EQ(adapter.GetTailLength(), 2048);
    EXPECT_GE(host.latencyReports, 1);

    // The snapshot follows the plug-in's transport before each product block.
    adapter.tempo = 140.0;
    NuEffectHostBlock block(64);
    adapter.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
    NuTransportInfo expected;
    adapter.GetTransportInfo(expected);
    // The tempo was changed after the set-up, so 140 can only have arrived with the block.
    EXPECT_EQ(adapter.GetTransportSnapshot().tempo, 140.0);
    EXPECT_EQ(adapter.GetTransportSnapshot().songPosition, expected.songPosition);
    EXPECT_EQ(adapter.GetTransportSnapshot().timeSignatureNumerator, expected.timeSignatureNumerator);

    // With the editor attached, the set-up queues its editor side for the
    // user-interface thread.
    NuWindowsScope windows;
    // Drops wake-ups from earlier steps, so that the check below sees only the one caused by
    // InitProcessing.
    windows.ClearWakeUps();
    adapter.editorAttached_ = true;
    adapter.InitProcessing();
    // The calling thread only queues the editor side; it runs in ExecuteEvents, which takes the
    // part of the user-interface thread here.
    EXPECT_EQ(adapter.GetProcessingInitialisedEvent().GetQueueCount(), 1);
    EXPECT_TRUE(windows.WokeTheUserInterface());
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(adapter.GetProcessingInitialisedEvent().GetQueueCount(), 0);
    // No editor was created, only the flag was set, so it is taken back before the adapter goes
    // on.
    adapter.editorAttached_ = false;

    adapter.SetEditorOpen(false);
    EXPECT_FALSE(adapter.GetEditorOpenCopy());
    EXPECT_FALSE(adapter.IsEditorOpen());
    adapter.SetHostAdapter(nullptr);
}
