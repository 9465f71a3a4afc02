/*
 * Drives the spectral analyzer with sines, noise and non-finite samples and checks levels, display
 * points, set-up values, error handling, decimation, allocation and locking. The usual order is
 * Configure, SetUpChannel, FeedBlock, then ReadSpectrum into 1024 floats; a channel has to be set
 * up for the current FFT size before it yields anything. Where the display readout is not enough,
 * the tests cast a channel's processors to LastBlockProcessor and look at the block it recorded.
 * Expected numbers are mostly worked out independently of the analyzer, or taken from a second
 * analyzer that differs in one respect.
 */
#include "equalizer/analyser/spectral_analyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "core/exception.h"
#include "tests/support/allocation_counter.h"
#include "tests/equalizer/analyser/analyser_test_support.h"

using namespace nu_analyser_test;

namespace {

// Index of the highest display point.
int32_t PeakPoint(const float* out) { return static_cast<int32_t>(std::max_element(out, out + 1024) - out); }

std::string ExceptionText(const NuException& e) { return NuToStdString(e.GetMessageText()); }

} // namespace

// A sine of amplitude 1 on an FFT bin reads 0.5 at its display point.
TEST(SpectralAnalyzerLevel, SineOnBinReadsHalfForEverySizeWindowAndTimeResolution) {
    const double rate = 44100.0;
    for (int32_t pow = 10; pow <= 18; ++pow) {
        const int32_t N = int32_t(1) << pow;
        // Rounds 10 kHz to a whole bin, so the block holds a whole number of periods. With N =
        // 1024 this is 10000 * 1024 / 44100 = 232.2, so bin 232 and a sine of about 9991.4 Hz.
        const int32_t bin = static_cast<int32_t>(std::lround(10000.0 * N / rate));
        const double frequency = bin * rate / N;
        const std::vector<float> x = Sine(N, frequency, rate);
        for (int32_t type = 0; type < kNuSignalWindowTypeCount; ++type) {
            for (double tr : {0.0, 0.5, 1.0}) {
                Analyzer analyzer;
                analyzer.SetWindowType(type);
                analyzer.Configure(rate, N, 20000, tr);
                Analyzer::Channel channel;
                SetUpChannel(analyzer, channel, false);
                analyzer.FeedBlock(channel, x.data(), N);
                float out[1024];
                analyzer.ReadSpectrum(channel, out, 0, 0.0);
                const int32_t peak = PeakPoint(out);
                // An amplitude of 0.5 is 20 * log10(0.5) = -6.0206 dB. The tolerance of 0.02 dB
                // allows an error of about 0.23 percent, whatever the window's shape or length.
                EXPECT_NEAR(ToDB(out[peak]), -6.0206f, 0.02f)
                    << "pow " << pow << " window " << type << " tr " << tr;
                // The tolerance of 100 Hz covers both roundings: up to half a bin (21.5 Hz at N =
                // 1024) and the spacing of display points, about 68 Hz near 10 kHz.
                EXPECT_NEAR(analyzer.GetSetup()->map.frequencies[peak], 10000.0, 100.0);
            }
        }
    }
}

TEST(SpectralAnalyzerLevel, HighestPointLiesAtTheSineFrequency) {
    const double rate = 44100.0;
    const int32_t N = 4096;
    Analyzer analyzer;
    analyzer.Configure(rate, N, 20000, 0.0);
    const auto& map = analyzer.GetSetup()->map;
    const double binWidth = rate / N;
    // Neighbouring points differ by a constant factor: 20 Hz to 20 kHz is a ratio of 1000 spread
    // over 1024 steps, which gives about 1.00677.
    const double pointRatio = std::pow(1000.0, 1.0 / 1024.0);
    // Steps of 7 percent give 103 sines, most of them between bins, unlike the level test above.
    for (double f = 20.0; f <= 20000.0; f *= 1.07) {
        // A new channel for each sine keeps samples of the previous frequency out of the block.
        Analyzer::Channel channel;
        SetUpChannel(analyzer, channel, false);
        const std::vector<float> x = Sine(N, f, rate);
        analyzer.FeedBlock(channel, x.data(), N);
        float out[1024];
        analyzer.ReadSpectrum(channel, out, 0, 0.0);
        const double pointFrequency = map.frequencies[PeakPoint(out)];
        // The step grows with frequency, from about 0.14 Hz at 20 Hz to about 135 Hz at 20 kHz,
        // while a bin is 10.8 Hz wide throughout. The bin therefore dominates the allowed error at
        // the low end and the step at the high end.
        const double step = pointFrequency * (pointRatio - 1.0);
        // A point reports the bins between the previous point and itself,
        // so it can lie up to one step plus one bin above the sine.
        EXPECT_LE(std::fabs(pointFrequency - f), (binWidth + step) * 1.0001) << f;
    }
}

TEST(SpectralAnalyzerSuperResolution, SineNearTenKilohertzReadsHalf) {
    const double rate = 44100.0;
    Analyzer analyzer;
    analyzer.Configure(rate, 2048, 20000, 0.0);
    Analyzer::Channel channel;
    SetUpChannel(analyzer, channel, true);
    // Gives bin 464, again about 9991.4 Hz. That falls near display point 921, above the first
    // crossfade, so level 0 alone decides the reading.
    const int32_t bin = static_cast<int32_t>(std::lround(10000.0 * 2048 / rate));
    // Enough for every level to analyse a block.
    const std::vector<float> x = Sine(2048 * 40, bin * rate / 2048, rate);
    // Level l runs at the rate divided by 2^l, so of the 81920 samples level 4 gets about 5120,
    // which is more than two blocks of 2048.
    analyzer.FeedBlock(channel, x.data(), static_cast<int32_t>(x.size()));
    for (int32_t l = 0; l < Analyzer::kLevels; ++l)
        EXPECT_GT(static_cast<LastBlockProcessor*>(channel.processors[l][0].get())->blocks, 0) << l;
    float out[1024];
    analyzer.ReadSpectrum(channel, out, 0, 0.0);
    EXPECT_NEAR(ToDB(out[PeakPoint(out)]), -6.0206f, 0.02f);
}

// Inside a crossfade the readout is level i's readout to the power w times
// level i + 1's to the power 1 - w.
TEST(SpectralAnalyzerSuperResolution, CrossfadeIsGeometric) {
    const double rate = 48000.0;
    Analyzer analyzer;
    analyzer.Configure(rate, 2048, 20000, 0.0);
    Analyzer::Channel channel;
    SetUpChannel(analyzer, channel, true);
    // Noise puts energy in the whole spectrum, so the ratios below are not taken between values
    // near zero.
    const std::vector<float> x = Noise(2048 * 40, 7);
    analyzer.FeedBlock(channel, x.data(), static_cast<int32_t>(x.size()));
    float out[1024];
    analyzer.ReadSpectrum(channel, out, 0, 0.0);

    const Analyzer::Setup& s = *analyzer.GetSetup();
    std::vector<float> level[Analyzer::kLevels];
    for (int32_t l = 0; l < Analyzer::kLevels; ++l) {
        const NuSampleArray& last = static_cast<LastBlockProcessor*>(channel.processors[l][0].get())->last;
        std::vector<float> magnitude(1024);
        // The processors were set up to receive logarithms, so the recorded values are turned back
        // into magnitudes with exp before they are mapped.
        magnitude.assign(last.GetData(), last.GetData() + last.GetSize());
        for (float& v : magnitude)
            v = std::exp(v);
        level[l].assign(1024, 0.0f);
        // Each map writes only its own points, starting at kLevelFirst[l]. Shifting the
        // destination by that amount lets level[l] be indexed by the display point, like out;
        // points outside the level stay 0.
        s.levelMaps[l].Apply(magnitude.data(), static_cast<int32_t>(magnitude.size()),
                             level[l].data() + Analyzer::kLevelFirst[l], true);
    }
    // Levels i and i + 1 overlap from the first point of i to the last point of i + 1. For i = 0
    // that is 613 to 818, so c = 206, and point 716 gets w = 103 / 206 = 0.5. The weight of the
    // higher-rate level i rises with frequency.
    for (int32_t i = 0; i + 1 < Analyzer::kLevels; ++i) {
        const int32_t from = Analyzer::kLevelFirst[i];
        const int32_t to = Analyzer::kLevelLast[i + 1];
        const int32_t c = to - from + 1;
        // The end points are left out because neighbouring crossfades meet there: point 613 is
        // both the first of level 0 and the last of level 2.
        for (int32_t p = from + 1; p < to; ++p) {
            const double w = static_cast<double>(p - from) / c;
            const double expected = std::pow(level[i][p], w) * std::pow(level[i + 1][p], 1.0 - w);
            EXPECT_NEAR(out[p] / expected, 1.0, 2e-4) << "level " << i << " point " << p;
        }
    }
    // Above the first crossfade only level 0 counts.
    for (int32_t p = Analyzer::kLevelLast[1] + 1; p < 1024; ++p)
        EXPECT_NEAR(out[p] / std::max(level[0][p], 1e-10f), 1.0, 2e-4) << p;
}

TEST(SpectralAnalyzerConfiguration, DecimationAndEffectiveRate) {
    struct Case {
        double rate;
        int32_t factor;
        double effective;
    };
    // In these cases the factor is the smallest power of two that brings the rate to 100 kHz or
    // less: 100000 stays as it is, 120000 is halved to 60000, and 768000 needs 8 to reach 96000.
    const Case cases[] = {{44100.0, 1, 44100.0},   {96000.0, 1, 96000.0},   {100000.0, 1, 100000.0},
                          {176400.0, 2, 88200.0},  {192000.0, 2, 96000.0},  {384000.0, 4, 96000.0},
                          {120000.0, 2, 60000.0},  {768000.0, 8, 96000.0}};
    for (const Case& c : cases) {
        Analyzer analyzer;
        analyzer.Configure(c.rate, 4096, 20000, 0.0);
        EXPECT_EQ(analyzer.GetDecimation(), c.factor) << c.rate;
        EXPECT_DOUBLE_EQ(analyzer.GetEffectiveSampleRate(), c.effective) << c.rate;
        EXPECT_DOUBLE_EQ(analyzer.GetInputSampleRate(), c.rate);
        const auto& map = analyzer.GetSetup()->map;
        EXPECT_DOUBLE_EQ(map.low, 20.0);
        EXPECT_DOUBLE_EQ(map.high, 20000.0);
        // The low-pass runs on the samples before any are dropped, so its sections are designed
        // for the input rate and not for the effective one. Its corner stays at 24900 Hz for each
        // decimated case.
        if (c.factor > 1) {
            const auto& lp = analyzer.GetSetup()->inputLowPass;
            EXPECT_FLOAT_EQ(lp.sections[0].frequency, 24900.0f);
            EXPECT_FLOAT_EQ(lp.sections[0].sampleRate, static_cast<float>(c.rate));
        }
    }
    // Half of 32 kHz is below the requested 20 kHz, so the display ends at 16 kHz instead.
    Analyzer low;
    low.Configure(32000.0, 4096, 20000, 0.0);
    EXPECT_DOUBLE_EQ(low.GetSetup()->map.high, 16000.0);
}

TEST(SpectralAnalyzerConfiguration, WindowLengths) {
    Analyzer analyzer;
    const double trs[] = {0.0, 1.0, 0.5};
    // Resolution 0 uses the whole FFT and 1 uses 20 ms, 44100 * 0.02 = 882 samples. At 0.5 the
    // length lies a quarter of the way up from 882 to 4096: 882 + 3214 / 4 = 1685.5, cut to 1685.
    const int32_t lengths[] = {4096, 882, 1685};
    for (int32_t i = 0; i < 3; ++i) {
        analyzer.Configure(44100.0, 4096, 20000, trs[i]);
        EXPECT_EQ(analyzer.GetSetup()->window.length, lengths[i]);
        // Dividing by the window's sum makes a sine's level independent of the window's length and
        // shape.
        EXPECT_FLOAT_EQ(analyzer.GetSetup()->windowNormalisation, 1.0f / analyzer.GetSetup()->window.sum);
    }
    // A new time resolution alone: only the window changes.
    analyzer.Configure(44100.0, 4096, 20000, 0.0);
    const Analyzer::Setup* setup = analyzer.GetSetup();
    NuSignalWindow window;
    // Returns false when the resolution is the current one, so the caller has nothing to swap.
    EXPECT_FALSE(analyzer.PrepareWindow(0.0, window));
    ASSERT_TRUE(analyzer.PrepareWindow(1.0, window));
    // The swap exchanges the two windows in place: the Setup object keeps its address, and the
    // caller's variable ends up with the previous window of 4096 samples. The normalisation has to
    // change along with it, as checked below.
    analyzer.SwapWindow(window, 1.0);
    EXPECT_EQ(analyzer.GetSetup(), setup);
    EXPECT_EQ(setup->window.length, 882);
    EXPECT_EQ(window.length, 4096);
    EXPECT_FLOAT_EQ(setup->windowNormalisation, 1.0f / setup->window.sum);
    // 20 ms longer than the FFT: the whole FFT.
    EXPECT_EQ(Analyzer::WindowLength(512, 44100.0, 1.0), 512);
}

TEST(SpectralAnalyzerConfiguration, LevelBoundsAndMaps) {
    const int32_t first[] = {613, 408, 203, 0, 0};
    const int32_t last[] = {1023, 818, 613, 408, 203};
    Analyzer analyzer;
    analyzer.Configure(48000.0, 2048, 20000, 0.0);
    const Analyzer::Setup& s = *analyzer.GetSetup();
    for (int32_t i = 0; i < Analyzer::kLevels; ++i) {
        EXPECT_EQ(Analyzer::kLevelFirst[i], first[i]);
        EXPECT_EQ(Analyzer::kLevelLast[i], last[i]);
        EXPECT_EQ(s.levelMaps[i].count, last[i] - first[i] + 1);
        // A level's map starts and ends on frequencies of the full map, so its points coincide
        // with display points and can be blended one to one.
        EXPECT_DOUBLE_EQ(s.levelMaps[i].low, s.map.frequencies[first[i]]);
        EXPECT_DOUBLE_EQ(s.levelMaps[i].high, s.map.frequencies[last[i]]);
        EXPECT_DOUBLE_EQ(s.levelMaps[i].sampleRate, 48000.0 / (1 << i));
    }
    // Band centres: the first point lies half a step above 20 Hz.
    EXPECT_NEAR(s.map.frequencies[0], 20.0 * std::pow(1000.0, 0.5 / 1024.0), 1e-3);
    // A position is a frequency counted in bins: the first point, 20.07 Hz, lies at 20.07 * 2048 /
    // 48000 = 0.856, below bin 1.
    EXPECT_NEAR(s.map.positions[0], s.map.frequencies[0] * 2048.0 / 48000.0, 1e-4);
}

TEST(SpectralAnalyzerConfiguration, ButterworthSections) {
    // The Q values of an eighth-order Butterworth filter split into four sections: 1 / (2 *
    // sin((2k + 1) * pi / 16)), for example 1 / (2 * 0.19509) = 2.5629 for k = 0.
    const double qs[] = {2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791};
    NuFloatBiquadCascade cascade;
    cascade.DesignButterworthLowPass(24900.0f, 192000.0f);
    EXPECT_EQ(cascade.count, 4);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(NuFloatBiquadCascade::kButterworthQ[k], qs[k], 1e-10);
        EXPECT_EQ(cascade.sections[k].type, 3);
        EXPECT_EQ(cascade.sections[k].designCount, 1u);
        // Unity gain at 0 Hz.
        const NuFloatBiquadSection& s = cascade.sections[k];
        // At 0 Hz the delays drop out and the gain is the sum of the b terms over 1 - m1 - m2. The
        // minus signs show that the feedback terms are stored ready to be added.
        EXPECT_NEAR((s.b0 + s.b1 + s.b2) / (1.0 - s.m1 - s.m2), 1.0, 1e-4);
    }
    NuFloatBiquadSection first;
    first.type = 5;
    // This call catches a missing exception; the second one below exists only to read the text and
    // the code.
    EXPECT_THROW(first.Design(1.0), NuException);
    try {
        first.Design(1.0);
    } catch (const NuException& e) {
        EXPECT_EQ(ExceptionText(e), "Invalid filter type.");
        EXPECT_EQ(e.GetCode(), 2);
    }
}

TEST(SpectralAnalyzerConfiguration, InvalidSampleRateKeepsTheConfiguration) {
    Analyzer analyzer;
    analyzer.Configure(48000.0, 4096, 20000, 0.0);
    const Analyzer::Setup* before = analyzer.GetSetup();
    // NaN needs its own case because it fails ordered comparisons, so a test such as rate <= 0
    // would let it through.
    for (double rate : {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()}) {
        try {
            analyzer.Configure(rate, 4096, 20000, 0.0);
            ADD_FAILURE() << "no exception for " << rate;
        } catch (const NuException& e) {
            EXPECT_EQ(ExceptionText(e), "Invalid sample rate.");
        }
        // The same pointer shows that the rate was rejected before the active set-up was replaced.
        EXPECT_EQ(analyzer.GetSetup(), before);
        EXPECT_EQ(analyzer.GetFFTSize(), 4096);
    }
}

TEST(SpectralAnalyzerReadout, OutOfRangeSlotsAndUnconfiguredChannelsGiveZeros) {
    Analyzer analyzer;
    Analyzer::Channel channel;
    float out[1024];
    // The fill value of 5 makes sure that the zeros come from ReadSpectrum and not from what the
    // array held before.
    std::fill(out, out + 1024, 5.0f);
    analyzer.ReadSpectrum(channel, out, 0, 0.0); // before any Configure
    EXPECT_TRUE(std::all_of(out, out + 1024, [](float v) { return v == 0.0f; }));
    const std::vector<float> x = Noise(5000, 1);
    analyzer.FeedBlock(channel, x.data(), 5000); // must not crash

    analyzer.Configure(48000.0, 1024, 20000, 0.0);
    std::fill(out, out + 1024, 5.0f);
    analyzer.ReadSpectrum(channel, out, 0, 0.0); // channel not set up
    EXPECT_TRUE(std::all_of(out, out + 1024, [](float v) { return v == 0.0f; }));

    SetUpChannel(analyzer, channel, false);
    analyzer.FeedBlock(channel, x.data(), 5000);
    // Slot 1 is a valid index without a processor, 4 is the first index past the end, and -1 and
    // 100 lie further out. They all have to read as silence.
    for (int32_t slot : {-1, 1, 4, 100}) {
        std::fill(out, out + 1024, 5.0f);
        analyzer.ReadSpectrum(channel, out, slot, 0.0);
        EXPECT_TRUE(std::all_of(out, out + 1024, [](float v) { return v == 0.0f; })) << slot;
    }
    // A configuration of another FFT size leaves the channel unfed until it
    // is set up again.
    analyzer.Configure(48000.0, 2048, 20000, 0.0);
    analyzer.FeedBlock(channel, x.data(), 5000);
    analyzer.ReadSpectrum(channel, out, 0, 0.0);
    EXPECT_TRUE(std::all_of(out, out + 1024, [](float v) { return v == 0.0f; }));
}

// Nothing is asserted about the values: the test passes if feeding, reading and resetting run to
// the end.
TEST(SpectralAnalyzerReadout, NonFiniteInputNeverCrashes) {
    for (bool superResolution : {false, true}) {
        Analyzer analyzer;
        analyzer.peakDetection = 1.0;
        // At 192 kHz the input goes through the low-pass and a decimation by 2, so the bad samples
        // exercise that path too.
        analyzer.Configure(192000.0, superResolution ? 2048 : 4096, 20000, 0.0);
        Analyzer::Channel channel;
        SetUpChannel(analyzer, channel, superResolution);
        std::vector<float> x = Noise(60000, 3);
        // A NaN every 97 samples is close enough to leave no block without one.
        for (size_t i = 0; i < x.size(); i += 97)
            x[i] = std::numeric_limits<float>::quiet_NaN();
        x[5] = std::numeric_limits<float>::infinity();
        x[6] = -std::numeric_limits<float>::infinity();
        analyzer.FeedBlock(channel, x.data(), static_cast<int32_t>(x.size()));
        float out[1024];
        analyzer.ReadSpectrum(channel, out, 0, 0.7);
        analyzer.ResetChannel(channel);
        analyzer.ReadSpectrum(channel, out, 0, 0.0);
    }
}

TEST(SpectralAnalyzerReadout, PeakDetectionKeepsOnlyTheSineBin) {
    const double rate = 48000.0;
    const int32_t N = 1024;
    Analyzer analyzer;
    analyzer.peakDetection = 1.0;
    analyzer.Configure(rate, N, 20000, 0.0);
    Analyzer::Channel channel;
    // The last argument selects plain magnitudes instead of logarithms, so the recorded bins can
    // be compared directly with 0.5 and scaled by a factor.
    SetUpChannel(analyzer, channel, false, false);
    const int32_t bin = 100;
    const std::vector<float> x = Sine(N, bin * rate / N, rate);
    analyzer.FeedBlock(channel, x.data(), N);
    const NuSampleArray& m = static_cast<LastBlockProcessor*>(channel.processors[0][0].get())->last;
    EXPECT_NEAR(m[bin], 0.5f, 0.01f);
    // The same input without peak detection supplies the values that the other bins had before
    // they were lowered.
    Analyzer plain;
    plain.Configure(rate, N, 20000, 0.0);
    Analyzer::Channel reference;
    SetUpChannel(plain, reference, false, false);
    plain.FeedBlock(reference, x.data(), N);
    const NuSampleArray& r = static_cast<LastBlockProcessor*>(reference.processors[0][0].get())->last;
    for (int32_t k = 0; k < N / 2; ++k) {
        if (k != bin) {
            // At full strength a bin that is not a peak is multiplied by 1e-6, which is -120 dB,
            // rather than set to zero. This holds for bins 99 and 101 next to the peak as well.
            EXPECT_FLOAT_EQ(m[k], r[k] * 1e-6f) << k;
        }
    }
}

TEST(SpectralAnalyzerReadout, DeharmonizeKeepsTheMaximum) {
    Analyzer analyzer;
    analyzer.Configure(48000.0, 1024, 20000, 0.0);
    std::vector<float> v(512, 0.001f);
    // Bin 20 is twice bin 10 and so counts as its second harmonic. Whatever happens to it, the
    // largest value has to stay 1.
    v[10] = 1.0f;
    v[20] = 0.5f;
    analyzer.Deharmonize(v.data(), 512, 0.5);
    EXPECT_FLOAT_EQ(*std::max_element(v.begin(), v.end()), 1.0f);
    // Amount 0, or a spectrum whose maximum is not above 1e-5: unchanged.
    std::vector<float> unchanged(512, 0.001f);
    analyzer.Deharmonize(unchanged.data(), 512, 0.0);
    EXPECT_EQ(unchanged, std::vector<float>(512, 0.001f));
    std::vector<float> quiet(512, 1e-6f);
    analyzer.Deharmonize(quiet.data(), 512, 1.0);
    EXPECT_EQ(quiet, std::vector<float>(512, 1e-6f));
}

// Random splits of the input give the readout of one long call.
TEST(SpectralAnalyzerFeeding, RandomSplitsMatchOneCall) {
    struct Case {
        double rate;
        bool superResolution;
        bool exact;
    };
    // The 48 kHz cases are not decimated and must match byte for byte. The 192 kHz cases pass
    // through the low-pass and are compared with a tolerance.
    const Case cases[] = {{48000.0, false, true}, {48000.0, true, true}, {192000.0, false, false},
                          {192000.0, true, false}};
    const std::vector<float> x = Noise(300000, 11);
    for (const Case& c : cases) {
        const int32_t N = c.superResolution ? 2048 : 4096;
        Analyzer whole;
        whole.Configure(c.rate, N, 20000, 0.3);
        Analyzer::Channel a;
        SetUpChannel(whole, a, c.superResolution, true, 0.75);
        whole.FeedBlock(a, x.data(), static_cast<int32_t>(x.size()));
        float expected[1024];
        whole.ReadSpectrum(a, expected, 0, 0.0);

        Analyzer split;
        split.Configure(c.rate, N, 20000, 0.3);
        Analyzer::Channel b;
        SetUpChannel(split, b, c.superResolution, true, 0.75);
        // The fixed seed repeats the same splits on each run, so a failure can be reproduced.
        std::mt19937 random(5);
        std::uniform_int_distribution<int32_t> length(1, 20000);
        size_t offset = 0;
        int32_t calls = 0;
        while (offset < x.size()) {
            // One-sample calls now and then, which at high rates used to
            // analyse nothing.
            int32_t n = (calls++ % 7 == 3) ? 1 : length(random);
            // Shortens the last call to the samples that are left, so both analyzers receive the
            // same 300000.
            n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(n), x.size() - offset));
            split.FeedBlock(b, x.data() + offset, n);
            offset += static_cast<size_t>(n);
        }
        float actual[1024];
        split.ReadSpectrum(b, actual, 0, 0.0);
        // The readout shows only the recorded block, so equal counts are needed to show that no
        // earlier block was skipped or analysed twice.
        EXPECT_EQ(static_cast<LastBlockProcessor*>(a.processors[0][0].get())->blocks,
                  static_cast<LastBlockProcessor*>(b.processors[0][0].get())->blocks);
        if (c.exact) {
            EXPECT_EQ(std::memcmp(expected, actual, sizeof expected), 0) << c.rate << " " << c.superResolution;
        } else {
            // The limit is relative, with 1e-9 added so that points near zero do not demand an
            // exact match.
            for (int32_t i = 0; i < 1024; ++i)
                EXPECT_NEAR(actual[i], expected[i], 1e-4f * expected[i] + 1e-9f) << i;
        }
    }
}

TEST(SpectralAnalyzerFeeding, DecimationKeepsItsPhaseAcrossCalls) {
    // At 384 kHz (D = 4) calls of 510 samples append 128 and 127 samples in
    // turn, and the analysed stream is every fourth filtered sample.
    Analyzer analyzer;
    analyzer.Configure(384000.0, 1024, 20000, 0.0);
    ASSERT_EQ(analyzer.GetDecimation(), 4);
    Analyzer::Channel channel;
    SetUpChannel(analyzer, channel, false);
    const std::vector<float> x = Noise(510 * 2, 2);
    // The test stays well below 1024 kept samples, so no block completes and fill is a plain count
    // of what was kept.
    analyzer.FeedBlock(channel, x.data(), 510);
    EXPECT_EQ(channel.levels[0].fill, 128);
    analyzer.FeedBlock(channel, x.data() + 510, 510);
    // Keeping samples 0, 4, 8 and so on of 1020 gives 255. If the phase started afresh with each
    // call, the second would add 128 again and the total would be 256.
    EXPECT_EQ(channel.levels[0].fill, 255);
    // Single samples: one kept in four.
    for (int32_t i = 0; i < 8; ++i)
        analyzer.FeedBlock(channel, x.data() + i, 1);
    // The eight single samples continue the stream at positions 1020 to 1027, of which 1020 and
    // 1024 are kept.
    EXPECT_EQ(channel.levels[0].fill, 257);
}

// After Configure and the channel set-up nothing on the feed or readout path
// allocates, whatever the call lengths.
TEST(SpectralAnalyzerRealTime, FeedAndReadDoNotAllocate) {
    struct Case {
        double rate;
        int32_t pow;
        bool superResolution;
        double overlap;
    };
    const Case cases[] = {{48000.0, 10, false, 0.0},   {48000.0, 12, false, 0.75},  {48000.0, 14, false, 0.9375},
                          {192000.0, 12, false, 0.75}, {48000.0, 11, true, 0.75},   {192000.0, 11, true, 0.984375},
                          {48000.0, 16, false, 0.5}};
    const std::vector<float> x = Noise(40000, 9);
    for (const Case& c : cases) {
        Analyzer analyzer;
        analyzer.peakDetection = 0.5;
        analyzer.Configure(c.rate, int32_t(1) << c.pow, 20000, 0.2);
        Analyzer::Channel channel;
        SetUpChannel(analyzer, channel, c.superResolution, true, c.overlap);
        float out[1024];
        // The counter is created after the set-up, whose allocations are permitted, so it sees
        // only feeding, reading and analysing.
        NuAllocationCounter counter;
        // The lengths add up to 84840 samples, enough to complete a block even at the largest FFT
        // size of 65536. No length exceeds the 40000 samples of noise, as each call starts at its
        // beginning.
        for (int32_t n : {1, 7, 256, 8191, 8192, 8193, 20000, 40000})
            analyzer.FeedBlock(channel, x.data(), n);
        analyzer.ReadSpectrum(channel, out, 0, 0.5);
        // Slot 3 has no processor, which covers the path that writes zeros.
        analyzer.ReadSpectrum(channel, out, 3, 0.0);
        analyzer.AnalyseBlock(channel, 0);
        EXPECT_EQ(counter.GetCount(), 0) << c.rate << " " << c.pow << " " << c.superResolution;
    }
}

// A feeding thread against a reconfiguring one, with the owner's lock held
// by the feeder per block and by the reconfiguring side only for the swap.
TEST(SpectralAnalyzerRealTime, FeedingWhileReconfiguring) {
    Analyzer analyzer;
    NuLock owner;
    analyzer.Configure(48000.0, 1024, 20000, 0.0);
    Analyzer::Channel channel;
    SetUpChannel(analyzer, channel, false);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> fed{0};
    const std::vector<float> x = Noise(4096, 4);
    std::thread feeder([&] {
        float out[1024];
        while (!stop.load()) {
            owner.Lock(kNuWaitForever);
            analyzer.FeedBlock(channel, x.data(), 512);
            analyzer.ReadSpectrum(channel, out, 0, 0.0);
            owner.Unlock();
            fed.fetch_add(1);
            // A plain mutex is not fair: a feeder that takes it back at once
            // (a yield is no pause when cores are free) keeps the
            // reconfiguring thread waiting for seconds.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
#if defined(__SANITIZE_THREAD__)
    // Every access is instrumented: the largest sizes would take minutes.
    const int32_t sizes[] = {10, 12, 14, 15, 13, 11, 10};
#else
    // The sizes grow and then shrink, and the second round begins with the size that ended the
    // first, so a swap between equal sizes occurs too.
    const int32_t sizes[] = {10, 12, 14, 16, 18, 17, 15, 13, 11, 10};
#endif
    for (int32_t round = 0; round < 2; ++round) {
        for (int32_t pow : sizes) {
            const int32_t N = int32_t(1) << pow;
            // The costly building is done here without the lock, so the feeder is held up only for
            // the exchanges below.
            std::unique_ptr<Analyzer::Setup> prepared = analyzer.PrepareConfiguration(48000.0, N, 20000, 0.5);
            NuSampleArray buffer;
            buffer.SetSize(N);
            std::unique_ptr<LastBlockProcessor> processor(new LastBlockProcessor);
            processor->Configure(1, N, Analyzer::RateRecord{});
            std::unique_ptr<Analyzer::BlockProcessor> old;
            owner.Lock(kNuWaitForever);
            // Set-up, level buffer, keep count and processor all depend on N and change under one
            // hold of the lock. Otherwise the feeder could run a block with a buffer or processor
            // of the other size.
            analyzer.SwapConfiguration(prepared);
            channel.SwapLevelBuffer(0, buffer);
            channel.keepCount = N / 2;
            old = std::move(channel.processors[0][0]);
            channel.processors[0][0] = std::move(processor);
            owner.Unlock();
            // prepared, buffer and old are freed here, outside the lock.
            const int64_t seen = fed.load();
            // The feeder raises fed after it unlocks, so the first of the three passes may have
            // run before the swap. The other two are certain to have used the new set-up.
            while (fed.load() < seen + 3)
                std::this_thread::yield();
            // The feeder can no longer reach the replaced processor, so it is read without the
            // lock. EXPECT is used because returning early would destroy the running thread object
            // and end the program.
            EXPECT_EQ(static_cast<LastBlockProcessor*>(old.get())->mismatches, 0);
        }
    }
    stop.store(true);
    // The processor still in use may be read without the lock only after the feeder has finished.
    feeder.join();
    EXPECT_EQ(static_cast<LastBlockProcessor*>(channel.processors[0][0].get())->mismatches, 0);
}
