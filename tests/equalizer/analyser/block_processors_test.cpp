/*
 * Checks the four block processors first on their own, then as the factory installs them in a
 * channel. The direct tests call Configure, then AddBlock, and read back through GetResult, with
 * blocks whose results can be worked out by hand. The factory tests configure an analyzer, hand it
 * to NuCreateBlockProcessor with the settings, and inspect the channel's slots, buffers and keep
 * count or read spectra from it. Slot order is fixed throughout: 0 moving average, 1 infinite
 * average, 2 falling maximum, 3 held maximum. The last tests cover swaps without allocation and
 * the smoothing radius.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_block_processors.h"
#include "tests/support/allocation_counter.h"

namespace {

using Analyzer = NuSpectralAnalyzerT<float, 1024>;

// The number of values must be half the fftSize given to Configure: four values go with 8, two
// with 4.
NuSampleArray Vector(std::initializer_list<float> values) {
    NuSampleArray v;
    v.SetSize(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (float x : values)
        v[i++] = x;
    return v;
}

// GetResult fills an array the caller has already sized, so `n` is set before the call and the
// values are copied out for comparison.
std::vector<float> Result(Analyzer::BlockProcessor& p, int32_t n) {
    NuSampleArray out;
    out.SetSize(n);
    p.GetResult(out);
    return std::vector<float>(out.GetData(), out.GetData() + n);
}

Analyzer::RateRecord Rate(double blocksPerSecond) {
    Analyzer::RateRecord r;
    r.blocksPerSecond = blocksPerSecond;
    return r;
}

// Switches on the four slots in the logarithmic domain, so a test varies only the averaging time,
// the overlap and the number of levels.
NuBlockProcessorSettings AllSlots(double seconds, double overlap, bool superResolution = false) {
    NuBlockProcessorSettings s;
    s.averagingLength = seconds;
    s.overlap = overlap;
    s.superResolution = superResolution;
    s.logarithmic = true;
    for (bool& e : s.enabled)
        e = true;
    return s;
}

TEST(BlockProcessors, MovingAverageKeepsTheLastThreeBlocks) {
    NuBlockProcessorAverage p;
    p.Configure(3, 8, Rate(10.0));
    const NuSampleArray a = Vector({1, 2, 3, 4}), b = Vector({10, 20, 30, 40}), c = Vector({-5, 0, 5, 100}),
                        d = Vector({7, 7, 7, 7});
    p.AddBlock(a);
    // With one of three places filled, the result is that block itself: the sum is divided by the
    // blocks present, not by the history length.
    EXPECT_EQ(Result(p, 4), (std::vector<float>{1, 2, 3, 4}));
    p.AddBlock(b);
    p.AddBlock(c);
    p.AddBlock(d);
    const std::vector<float> r = Result(p, 4);
    // The fourth block has pushed out `a`. At index 3 that gives (40 + 100 + 7) / 3 = 49; with `a`
    // still counted the mean of four would be 37.75.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(r[i], (b[i] + c[i] + d[i]) / 3.0f) << i;
    EXPECT_EQ(p.GetFilled(), 3);

    // The same shape keeps the history; another history length restarts.
    p.Configure(3, 8, Rate(10.0));
    EXPECT_EQ(p.GetFilled(), 3);
    p.Configure(4, 8, Rate(10.0));
    EXPECT_EQ(p.GetFilled(), 0);
    EXPECT_EQ(Result(p, 4)[0], Analyzer::kLogFloor);
}

TEST(BlockProcessors, ResultsBeforeAnyBlockAndAfterReset) {
    NuBlockProcessorAverage average;
    NuBlockProcessorAverageInfinite infinite;
    NuBlockProcessorMaximum maximum;
    NuBlockProcessorMaximumInfinite held;
    Analyzer::BlockProcessor* all[] = {&average, &infinite, &maximum, &held};
    // Listed in the order of `all`: the averages start at the log floor, the maxima at -400.
    const float empty[] = {Analyzer::kLogFloor, Analyzer::kLogFloor, -400.0f, -400.0f};
    const NuSampleArray x = Vector({1, -2, 3, -4});
    for (int32_t k = 0; k < 4; ++k) {
        all[k]->Configure(5, 8, Rate(20.0));
        for (float v : Result(*all[k], 4))
            EXPECT_EQ(v, empty[k]) << k;
        all[k]->AddBlock(x);
        all[k]->AddBlock(x);
        // Index 2 holds 3 in both blocks. The tolerance leaves room for one step of the falling
        // maximum, 1 / 20 = 0.05 at 20 blocks per second.
        EXPECT_NEAR(Result(*all[k], 4)[2], 3.0f, 0.06f) << k;
        all[k]->Reset();
        for (float v : Result(*all[k], 4))
            EXPECT_EQ(v, empty[k]) << k;
    }
}

// The history length of 1 must not limit either processor. The average covers all four blocks, (1
// + 2 + 6 - 3) / 4 = 1.5, and the maximum holds 6 although -3 comes last. The second value runs
// through -1, -2, -6, 3, so its maximum is 3.
TEST(BlockProcessors, InfiniteAverageAndHeldMaximum) {
    NuBlockProcessorAverageInfinite average;
    NuBlockProcessorMaximumInfinite held;
    average.Configure(1, 4, Rate(1.0));
    held.Configure(1, 4, Rate(1.0));
    for (float v : {1.0f, 2.0f, 6.0f, -3.0f}) {
        const NuSampleArray x = Vector({v, -v});
        average.AddBlock(x);
        held.AddBlock(x);
    }
    EXPECT_EQ(Result(average, 2), (std::vector<float>{1.5f, -1.5f}));
    EXPECT_EQ(Result(held, 2), (std::vector<float>{6.0f, 3.0f}));
}

// The decay per block is -1 divided by the block rate, so the fall per second is the same at any
// rate: 44100 / 2048 is about 21.53 blocks per second, hence -0.04644 a block.
TEST(BlockProcessors, FallingMaximumLosesOnePerSecondOfBlocks) {
    const double rate = 44100.0 / 2048.0;
    NuBlockProcessorMaximum p;
    p.Configure(21, 4096, Rate(rate));
    EXPECT_NEAR(p.GetDecay(), -0.046440, 5e-7);
    EXPECT_EQ(p.GetDecay(), static_cast<float>(-1.0 / rate));

    NuSampleArray x;
    x.SetSize(2048);
    for (int32_t i = 0; i < 2048; ++i)
        x[i] = 0.0f;
    p.AddBlock(x);
    // Far below anything the maximum reaches in 21 steps, so what is read next is the decay alone:
    // 21 * -0.04644, about -0.975.
    for (int32_t i = 0; i < 2048; ++i)
        x[i] = -1000.0f;
    // It falls in even steps and jumps up at once.
    for (int32_t b = 0; b < 21; ++b)
        p.AddBlock(x);
    EXPECT_NEAR(Result(p, 2048)[100], 21.0 * -1.0 / rate, 1e-4);
    x[100] = 5.0f;
    p.AddBlock(x);
    EXPECT_EQ(Result(p, 2048)[100], 5.0f);
}

// One row of inputs for the factory and the values that must come out of them.
struct RateCase {
    double inputRate;
    int32_t fftSize;
    double overlap;
    double seconds;
    double blocksPerSecond;
    int32_t historyLength;
    int32_t keepCount;
};

TEST(BlockProcessorFactory, RatesHistoryLengthsAndKeepCounts) {
    // The history is the block rate times the seconds, cut to a whole number: 93.75 * 0.1 = 9.375
    // gives 9. The second row's rate is 96000 / 1024, so the effective sample rate there is half
    // the input rate. In the third row 2048 * 0.9 = 1843.2 is kept as 1840, a multiple of 4, while
    // the block rate still uses the exact overlap, 44100 / 204.8.
    const RateCase cases[] = {
        {44100.0, 4096, 0.5, 1.0, 44100.0 / 2048.0, 21, 2048},
        {192000.0, 4096, 0.75, 0.1, 93.75, 9, 3072},
        {44100.0, 2048, 0.9, 0.1, 44100.0 / (0.1 * 2048.0), 21, 1840},
        {44100.0, 4096, 0.0, 0.05, 44100.0 / 4096.0, 1, 0}, // below 2 blocks: 1
    };
    for (const RateCase& c : cases) {
        NuSpectralAnalyzer analyzer;
        analyzer.Configure(c.inputRate, c.fftSize, 20000, 0.0);
        NuSpectralAnalyzer::Channel channel;
        NuCreateBlockProcessor(analyzer, channel, AllSlots(c.seconds, c.overlap));
        SCOPED_TRACE(c.inputRate);
        EXPECT_EQ(channel.keepCount, c.keepCount);
        EXPECT_EQ(channel.averagingLength, c.seconds);
        EXPECT_TRUE(channel.logarithmic);
        EXPECT_FALSE(channel.superResolution);
        const double rate = NuBlockRate(analyzer.GetEffectiveSampleRate(), 0, c.overlap, c.fftSize);
        EXPECT_NEAR(rate, c.blocksPerSecond, 1e-9);
        // The casts prove which class sits in which slot; a swapped order would give null here.
        auto* average = dynamic_cast<NuBlockProcessorAverage*>(channel.processors[0][0].get());
        auto* maximum = dynamic_cast<NuBlockProcessorMaximum*>(channel.processors[0][2].get());
        ASSERT_NE(average, nullptr);
        ASSERT_NE(maximum, nullptr);
        EXPECT_NE(dynamic_cast<NuBlockProcessorAverageInfinite*>(channel.processors[0][1].get()), nullptr);
        EXPECT_NE(dynamic_cast<NuBlockProcessorMaximumInfinite*>(channel.processors[0][3].get()), nullptr);
        EXPECT_EQ(average->GetHistoryLength(), c.historyLength);
        EXPECT_EQ(average->GetSize(), c.fftSize / 2);
        EXPECT_EQ(maximum->GetDecay(), static_cast<float>(-1.0 / c.blocksPerSecond));
        EXPECT_EQ(channel.levels[0].buffer.GetSize(), c.fftSize);
        // Without super resolution only level 0 may own a buffer or processors.
        for (int32_t l = 1; l < NuSpectralAnalyzer::kLevels; ++l) {
            EXPECT_EQ(channel.levels[l].buffer.GetSize(), 0);
            for (int32_t k = 0; k < 4; ++k)
                EXPECT_EQ(channel.processors[l][k], nullptr);
        }
    }
    EXPECT_EQ(NuKeepCount(2048, 0.9), 1840);
    // A NaN must still give a usable length of 1, and an infinite one is capped at 65536 blocks.
    EXPECT_EQ(NuHistoryLength(std::nan(""), 1.0), 1);
    EXPECT_EQ(NuHistoryLength(INFINITY, 1.0), 1 << 16);
}

TEST(BlockProcessorFactory, SuperResolutionLevelsRunAtHalvedRates) {
    NuSpectralAnalyzer analyzer;
    analyzer.Configure(44100.0, 2048, 20000, 0.0);
    NuSpectralAnalyzer::Channel channel;
    NuCreateBlockProcessor(analyzer, channel, AllSlots(1.0, 0.75, true));
    EXPECT_TRUE(channel.superResolution);
    // An overlap of 0.75 on 2048 samples leaves a hop of 512, about 86.13 blocks per second. The
    // transform size is the same on each level, so halving the rate halves the history and doubles
    // the decay step: level 1 keeps 43 blocks.
    const double rate0 = 44100.0 / 512.0;
    for (int32_t l = 0; l < NuSpectralAnalyzer::kLevels; ++l) {
        SCOPED_TRACE(l);
        const double rate = rate0 / (1 << l);
        auto* average = dynamic_cast<NuBlockProcessorAverage*>(channel.processors[l][0].get());
        auto* maximum = dynamic_cast<NuBlockProcessorMaximum*>(channel.processors[l][2].get());
        ASSERT_NE(average, nullptr);
        ASSERT_NE(maximum, nullptr);
        EXPECT_EQ(average->GetHistoryLength(), static_cast<int32_t>(rate));
        EXPECT_EQ(maximum->GetDecay(), static_cast<float>(-1.0 / rate));
        EXPECT_EQ(channel.levels[l].buffer.GetSize(), 2048);
    }
    // Level 4: a sixteenth of the history (86 -> 5 blocks).
    EXPECT_EQ(dynamic_cast<NuBlockProcessorAverage*>(channel.processors[0][0].get())->GetHistoryLength(), 86);
    EXPECT_EQ(dynamic_cast<NuBlockProcessorAverage*>(channel.processors[4][0].get())->GetHistoryLength(), 5);

    // Back to one level: the others are freed.
    NuCreateBlockProcessor(analyzer, channel, AllSlots(1.0, 0.75, false));
    for (int32_t l = 1; l < NuSpectralAnalyzer::kLevels; ++l) {
        // Capacity, not size, is checked: the storage itself must be released.
        EXPECT_EQ(channel.levels[l].buffer.GetCapacity(), 0);
        for (int32_t k = 0; k < 4; ++k)
            EXPECT_EQ(channel.processors[l][k], nullptr);
    }
}

// Feeds a sine and reads every slot through the core's readout.
std::vector<float> Read(NuSpectralAnalyzer& analyzer, NuSpectralAnalyzer::Channel& channel, int32_t slot) {
    // Prefilled with -1, which none of the expected spectra contain, so points the readout left
    // alone would show.
    std::vector<float> out(1024, -1.0f);
    analyzer.ReadSpectrum(channel, out.data(), slot, 0.0);
    return out;
}

// The 1 kHz tone is computed for 48000 samples per second, so the analyzer must be configured at
// that rate. The phase starts at zero on each call.
void FeedSine(NuSpectralAnalyzer& analyzer, NuSpectralAnalyzer::Channel& channel, int32_t samples) {
    std::vector<float> x(static_cast<size_t>(samples));
    for (int32_t i = 0; i < samples; ++i)
        x[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * 1000.0 * i / 48000.0));
    analyzer.FeedBlock(channel, x.data(), samples);
}

TEST(BlockProcessorFactory, ReadoutBeforeAnyBlockAndSlotsSwitchedOffAndOn) {
    NuSpectralAnalyzer analyzer;
    analyzer.Configure(48000.0, 4096, 20000, 0.0);
    NuSpectralAnalyzer::Channel channel;
    NuCreateBlockProcessor(analyzer, channel, AllSlots(1.0, 0.75));
    for (int32_t k = 0; k < 4; ++k) {
        // The averages' floor reads back as 1e-10, while the maxima's lower start reads as 0. An
        // empty average can thus be told from a slot without a processor, which reads exactly 0.
        const float expected = k < 2 ? 1e-10f : 0.0f;
        for (float v : Read(analyzer, channel, k))
            ASSERT_NEAR(v, expected, 1e-15f) << k;
    }

    FeedSine(analyzer, channel, 48000);
    for (int32_t k = 0; k < 4; ++k) {
        const std::vector<float> r = Read(analyzer, channel, k);
        EXPECT_GT(*std::max_element(r.begin(), r.end()), 0.3f) << k;
    }

    // Unchanged settings keep every processor and its state.
    Analyzer::BlockProcessor* before = channel.processors[0][1].get();
    NuCreateBlockProcessor(analyzer, channel, AllSlots(1.0, 0.75));
    EXPECT_EQ(channel.processors[0][1].get(), before);
    {
        const std::vector<float> r = Read(analyzer, channel, 1);
        EXPECT_GT(*std::max_element(r.begin(), r.end()), 0.3f);
    }

    NuBlockProcessorSettings off = AllSlots(1.0, 0.75);
    off.enabled[1] = off.enabled[3] = false;
    NuCreateBlockProcessor(analyzer, channel, off);
    EXPECT_EQ(channel.processors[0][1], nullptr);
    EXPECT_EQ(channel.processors[0][3], nullptr);
    for (float v : Read(analyzer, channel, 1))
        ASSERT_EQ(v, 0.0f);

    // Switching a slot on again builds a fresh processor: the earlier sine must not reappear in
    // either slot.
    NuCreateBlockProcessor(analyzer, channel, AllSlots(1.0, 0.75));
    for (float v : Read(analyzer, channel, 1))
        ASSERT_NEAR(v, 1e-10f, 1e-15f);
    for (float v : Read(analyzer, channel, 3))
        ASSERT_EQ(v, 0.0f);
}

TEST(BlockProcessorFactory, SwapAndBlocksDoNotAllocate) {
    NuSpectralAnalyzer analyzer;
    analyzer.Configure(48000.0, 4096, 20000, 0.0);
    NuSpectralAnalyzer::Channel channel;
    NuCreateBlockProcessor(analyzer, channel, AllSlots(1.0, 0.75));
    // Each swap changes the transform size, and the level count goes up and back down, so buffers
    // have to grow, shrink and disappear.
    for (bool superResolution : {false, true, false}) {
        for (int32_t size : {2048, 4096}) {
            // Prepared away from the lock; the swap itself only moves parts.
            auto prepared = NuPrepareBlockProcessors(size, 48000.0, AllSlots(0.5, 0.9375, superResolution));
            // Created after the preparation, which may allocate, so that only the swap is counted.
            NuAllocationCounter counter;
            NuSwapBlockProcessors(channel, *prepared);
            EXPECT_EQ(counter.GetCount(), 0) << size << " " << superResolution;
            // Dropped before the channel is inspected: the channel must own its new parts by now.
            prepared.reset();
            EXPECT_EQ(channel.levels[0].buffer.GetSize(), size);
            EXPECT_EQ(channel.keepCount, NuKeepCount(size, 0.9375));
        }
    }
    NuSampleArray block, out;
    // The last swap left a 4096 transform, so blocks hold 2048 values. Both arrays are sized
    // before counting starts.
    block.SetSize(2048);
    out.SetSize(2048);
    for (int32_t i = 0; i < 2048; ++i)
        block[i] = -static_cast<float>(i % 17);
    NuAllocationCounter counter;
    // With a hop of 256 the rate is 187.5 blocks per second, so half a second keeps 93. A hundred
    // blocks therefore fill the history and also replace old entries.
    for (int32_t b = 0; b < 100; ++b)
        for (int32_t k = 0; k < 4; ++k) {
            channel.processors[0][k]->AddBlock(block);
            channel.processors[0][k]->GetResult(out);
        }
    EXPECT_EQ(counter.GetCount(), 0);
}

// The radius is the fraction of 1024 points, rounded and at least 1: 0.2 gives 204.8, so 205, and
// 0.0 gives 1. The first check is the default, before any call to SetSmoothness.
TEST(AdvancedAnalyzer, SmoothnessSetsTheKernelRadius) {
    NuSpectralAnalyzerAdvanced analyzer;
    EXPECT_EQ(analyzer.smoothingKernel.GetRadius(), 10);
    const struct {
        double fraction;
        int32_t radius;
    } cases[] = {{0.01, 10}, {0.001, 1}, {0.2, 205}, {0.0, 1}};
    for (const auto& c : cases) {
        analyzer.SetSmoothness(c.fraction);
        EXPECT_EQ(analyzer.smoothingKernel.GetRadius(), c.radius) << c.fraction;
        EXPECT_EQ(analyzer.smoothingKernel.GetTaps().GetSize(), 2 * c.radius + 1) << c.fraction;
        // The requested fraction is stored as given, even where the radius was raised to 1.
        EXPECT_EQ(analyzer.smoothness, c.fraction);
    }
}

} // namespace
