#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "equalizer/analyser/analyser_block_processors.h"
#include "equalizer/analyser/spectral_analyzer.h"
#include "tests/equalizer/analyser/analyser_test_support.h"

// Large transforms handed to a worker: the four processors (average,
// maxima and the others) must hold exactly what the direct road gives,
// at most one hop later, however the worker keeps up.

namespace {

using Analyzer = NuSpectralAnalyzerT<float, 1024>;
using nu_analyser_test::LastBlockProcessor;

constexpr int32_t kCall = 256;

std::vector<float> Noise(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = d(random);
    return x;
}

// Every slot's result over N/2 values, one after the other.
std::vector<float> Results(Analyzer::Channel& channel, int32_t N) {
    std::vector<float> all;
    NuSampleArray result;
    result.SetSize(N / 2);
    for (int32_t k = 0; k < Analyzer::kSlots; ++k) {
        if (!channel.processors[0][k])
            continue;
        channel.processors[0][k]->GetResult(result);
        all.insert(all.end(), result.GetData(), result.GetData() + N / 2);
    }
    return all;
}

bool Same(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

enum class Worker { kNone, kStandInEveryCall, kStandInEveryThirdCall, kThread };

struct Case {
    int32_t fftSize;
    double overlap;
    bool logarithmic;
    double peakDetection;
    Worker worker;
    int32_t call; // samples per feeding call
};

class DeferredTransformTest : public ::testing::TestWithParam<Case> {};

TEST_P(DeferredTransformTest, ProcessorsHoldTheDirectResultsAtMostOneHopLater) {
    const Case c = GetParam();
    Analyzer direct, deferred;
    deferred.SetTransformJobs(3);
    for (Analyzer* a : {&direct, &deferred}) {
        a->peakDetection = c.peakDetection;
        a->Configure(48000.0, c.fftSize, 20000, 0.3);
    }
    if (c.worker == Worker::kThread)
        deferred.StartTransformWorker();
    NuBlockProcessorSettings settings;
    settings.averagingLength = 0.5;
    settings.overlap = c.overlap;
    settings.logarithmic = c.logarithmic;
    for (bool& on : settings.enabled)
        on = true;
    Analyzer::Channel directChannel, deferredChannel;
    NuCreateBlockProcessor(direct, directChannel, settings);
    NuCreateBlockProcessor(deferred, deferredChannel, settings);

    const int32_t hop = c.fftSize - directChannel.keepCount;
    const std::vector<float> x = Noise(static_cast<size_t>(c.fftSize + 5 * hop), 7);
    std::vector<float> current = Results(directChannel, c.fftSize);
    std::vector<float> previous = current;
    int32_t changes = 0, late = 0;
    const size_t step = static_cast<size_t>(c.call);
    for (size_t offset = 0, call = 0; offset + step <= x.size(); offset += step, ++call) {
        direct.FeedBlock(directChannel, x.data() + offset, c.call);
        deferred.FeedBlock(deferredChannel, x.data() + offset, c.call);
        if (c.worker == Worker::kStandInEveryCall || (c.worker == Worker::kStandInEveryThirdCall && call % 3 == 0))
            while (deferred.RunTransformJob()) {
            }
        std::vector<float> now = Results(directChannel, c.fftSize);
        if (!Same(now, current)) {
            previous.swap(current);
            current.swap(now);
            ++changes;
        }
        const std::vector<float> seen = Results(deferredChannel, c.fftSize);
        const bool onTime = Same(seen, current);
        ASSERT_TRUE(onTime || Same(seen, previous)) << "call " << call;
        late += onTime ? 0 : 1;
    }
    EXPECT_GE(changes, 5);
    // The hand-over really happened: some spectra came in after the direct ones.
    EXPECT_GT(late, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DeferredTransformTest,
    ::testing::Values(Case{16384, 0.75, true, 0.0, Worker::kStandInEveryCall, kCall},
                      Case{16384, 0.5, false, 0.0, Worker::kNone, kCall},
                      Case{16384, 0.9375, true, 0.5, Worker::kStandInEveryThirdCall, kCall},
                      Case{65536, 0.75, true, 0.0, Worker::kThread, 2048},
                      Case{65536, 0.875, false, 0.3, Worker::kStandInEveryThirdCall, 2048},
                      // The default size, at a host's short calls.
                      Case{4096, 0.75, true, 0.0, Worker::kThread, 64},
                      Case{4096, 0.75, true, 0.0, Worker::kStandInEveryThirdCall, 37}));

// Whatever the worker has done, collecting the pending spectra leaves the
// processors with every block fed, as on the direct road.
TEST(DeferredTransform, CollectingThePendingSpectraCatchesUpWithTheDirectRoad) {
    for (const Worker worker : {Worker::kNone, Worker::kStandInEveryCall, Worker::kThread}) {
        Analyzer direct, deferred;
        deferred.SetTransformJobs(3);
        for (Analyzer* a : {&direct, &deferred})
            a->Configure(48000.0, 4096, 20000, 0.3);
        if (worker == Worker::kThread)
            deferred.StartTransformWorker();
        NuBlockProcessorSettings settings;
        settings.averagingLength = 0.5;
        settings.overlap = 0.75;
        for (bool& on : settings.enabled)
            on = true;
        Analyzer::Channel directChannel, deferredChannel;
        NuCreateBlockProcessor(direct, directChannel, settings);
        NuCreateBlockProcessor(deferred, deferredChannel, settings);
        ASSERT_GT(deferred.GetSetup()->jobCount, 0);
        const std::vector<float> x = Noise(4096 * 3, 5);
        for (size_t offset = 0; offset + kCall <= x.size(); offset += kCall) {
            direct.FeedBlock(directChannel, x.data() + offset, kCall);
            deferred.FeedBlock(deferredChannel, x.data() + offset, kCall);
            if (worker == Worker::kStandInEveryCall)
                while (deferred.RunTransformJob()) {
                }
            deferred.CollectPendingSpectra(deferredChannel);
            ASSERT_TRUE(Same(Results(deferredChannel, 4096), Results(directChannel, 4096))) << offset;
        }
        // Nothing is left to arrive twice.
        deferred.CollectPendingSpectra(deferredChannel);
        EXPECT_TRUE(Same(Results(deferredChannel, 4096), Results(directChannel, 4096)));
    }
}

// Below the deferred size nothing changes: every block is in at once.
TEST(DeferredTransform, SmallSizesStayDirect) {
    Analyzer analyzer;
    analyzer.SetTransformJobs(3);
    analyzer.Configure(48000.0, Analyzer::kDeferredMinimumSize / 2, 20000, 0.0);
    Analyzer::Channel channel;
    nu_analyser_test::SetUpChannel(analyzer, channel, false);
    const std::vector<float> x = Noise(static_cast<size_t>(Analyzer::kDeferredMinimumSize / 2), 3);
    analyzer.FeedBlock(channel, x.data(), static_cast<int32_t>(x.size()));
    EXPECT_EQ(static_cast<LastBlockProcessor*>(channel.processors[0][0].get())->blocks, 1);
    EXPECT_EQ(analyzer.GetSetup()->jobCount, 0);
}

// The worker sleeps only when no job waits; once asleep, the next block
// wakes it (it would otherwise sleep for good and leave the transform to
// the feeding thread's next hop).
TEST(DeferredTransform, AWorkerAsleepIsWokenByTheNextBlock) {
    const std::vector<float> x = Noise(4096, 9);
    {
        Analyzer analyzer;
        analyzer.SetTransformJobs(2);
        analyzer.Configure(48000.0, 4096, 20000, 0.0);
        Analyzer::Channel channel;
        nu_analyser_test::SetUpChannel(analyzer, channel, false);
        EXPECT_TRUE(analyzer.EnterWorkerSleep());
        analyzer.LeaveWorkerSleep();
        analyzer.FeedBlock(channel, x.data(), 4096);
        ASSERT_GE(channel.pendingJob[0], 0);
        EXPECT_FALSE(analyzer.EnterWorkerSleep());
    }
    Analyzer analyzer;
    analyzer.SetTransformJobs(2);
    analyzer.Configure(48000.0, 4096, 20000, 0.0);
    analyzer.StartTransformWorker();
    Analyzer::Channel channel;
    nu_analyser_test::SetUpChannel(analyzer, channel, false);
    for (const int32_t pause : {0, 1500}) {
        // After a quiet second and a half the worker has stopped looking.
        NuThread::Sleep(static_cast<uint32_t>(pause));
        analyzer.FeedBlock(channel, x.data(), 4096);
        const int32_t index = channel.pendingJob[0];
        ASSERT_GE(index, 0);
        const Analyzer::TransformJob& job = analyzer.GetSetup()->jobs[index];
        for (int32_t wait = 0; wait < 1000 && job.state.load() != Analyzer::TransformJob::kDone; ++wait)
            NuThread::Sleep(5);
        EXPECT_EQ(job.state.load(), Analyzer::TransformJob::kDone) << pause;
        analyzer.CollectPendingSpectra(channel);
    }
}

// A reconfiguration (new size, or the same size afresh) and a reset while a
// block is with the worker: no old spectrum reaches the new processors and
// none reaches a reset history.
TEST(DeferredTransform, ReconfigurationAndResetInTheMiddleOfATransform) {
    for (const int32_t next : {16384, 32768}) {
        Analyzer analyzer;
        analyzer.SetTransformJobs(2);
        analyzer.Configure(48000.0, 16384, 20000, 0.0);
        analyzer.StartTransformWorker();
        Analyzer::Channel channel;
        nu_analyser_test::SetUpChannel(analyzer, channel, false, true, 0.5);
        const std::vector<float> x = Noise(16384 * 4, 11);
        analyzer.FeedBlock(channel, x.data(), 16384);
        analyzer.Configure(48000.0, next, 20000, 0.5);
        nu_analyser_test::SetUpChannel(analyzer, channel, false, true, 0.5);
        auto* p = static_cast<LastBlockProcessor*>(channel.processors[0][0].get());
        EXPECT_EQ(p->blocks, 0);
        // One block goes to the worker; the reset comes once it is done
        // (or not: either way it must never arrive).
        analyzer.FeedBlock(channel, x.data(), next);
        NuThread::Sleep(20);
        analyzer.ResetChannel(channel);
        analyzer.FeedBlock(channel, x.data(), kCall);
        EXPECT_EQ(p->blocks, 0);
        for (int32_t offset = 0; offset + kCall <= next; offset += kCall)
            analyzer.FeedBlock(channel, x.data() + offset, kCall);
        EXPECT_GE(p->blocks, 1);
        EXPECT_EQ(p->mismatches, 0);
    }
}

}  // namespace
