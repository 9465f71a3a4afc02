/*
 * Exercises Reconfigure, which carries plainly edited settings over to the channels, graphs,
 * prefilter gains and attached editor; the tests read the results back from the analyser's fields.
 * Its second argument decides whether processors are built, so several tests call it both ways.
 * The later tests feed noise, once to count allocations over a grid of configurations and once
 * from a second thread that takes the lock installed in the analyser.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/color_hsv.h"
#include "core/exception.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_configuration.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/sanitizers.h"
#include "tests/equalizer/analyser/analyser_test_support.h"

namespace {

using Advanced = NuSpectralAnalyzerAdvancedT<float, 1024>;

// Keeps what the analyser sends to its editor. Ranges and labelled axes pile up call by call,
// while labels holds just the latest set. The axis is stored as a double so that a whole range
// call compares as one vector.
class RecordingEditor : public NuAnalyzerGraphEditor {
public:
    void SetLevelAxisRange(Axis axis, double bottom, double top) override {
        ranges.push_back({static_cast<double>(axis), bottom, top});
    }
    void SetLevelAxisLabels(Axis axis, const std::vector<NuString>& l) override {
        labelAxes.push_back(axis);
        labels = l;
    }
    void Refresh() override { ++refreshes; }

    std::vector<std::vector<double>> ranges;
    std::vector<int32_t> labelAxes;
    std::vector<NuString> labels;
    int32_t refreshes = 0;
};

// Counts the filled slots over all levels of a channel; an empty slot is a processor that was not
// built.
int32_t ProcessorCount(const Advanced::Channel& channel) {
    int32_t n = 0;
    for (const auto& level : channel.processors)
        for (const auto& p : level)
            n += p ? 1 : 0;
    return n;
}

} // namespace

TEST(AnalyserReconfigure, SonogramAloneBuildsProcessorZeroOnly) {
    Advanced analyzer;
    // The analyser itself is off but the sonogram still needs processor 0, so that one is built.
    // Processor 1 is enabled in the settings and stays unbuilt, which gives a count of 1.
    analyzer.settings.enabled = false;
    analyzer.settings.sonogramEnabled = true;
    analyzer.settings.processors[1].enabled = true;
    analyzer.Reconfigure(48000.0, true);
    EXPECT_TRUE(analyzer.channels[0].processors[0][0] != nullptr);
    EXPECT_EQ(ProcessorCount(analyzer.channels[0]), 1);
    EXPECT_EQ(ProcessorCount(analyzer.channels[1]), 0);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_FALSE(analyzer.processorGraphs[k][0].visible);
        EXPECT_FALSE(analyzer.processorGraphs[k][1].visible);
        EXPECT_FALSE(analyzer.processorEnabledApplied[k]);
    }
    EXPECT_TRUE(analyzer.sonogramGraph.visible);
    EXPECT_FALSE(analyzer.enabledApplied);
    EXPECT_TRUE(analyzer.sonogramApplied);
}

TEST(AnalyserReconfigure, WithoutRebuildNothingIsBuilt) {
    Advanced analyzer;
    analyzer.Reconfigure(44100.0, true);
    EXPECT_EQ(ProcessorCount(analyzer.channels[0]), 1);
    analyzer.settings.processors[2].enabled = true;
    // With false the newly enabled processor 2 is neither built nor shown; the same settings take
    // effect in the next call with true.
    analyzer.Reconfigure(44100.0, false);
    EXPECT_EQ(ProcessorCount(analyzer.channels[0]), 1);
    EXPECT_FALSE(analyzer.processorGraphs[2][0].visible);
    analyzer.Reconfigure(44100.0, true);
    EXPECT_TRUE(analyzer.channels[0].processors[0][2] != nullptr);
    EXPECT_TRUE(analyzer.processorGraphs[2][0].visible);
    EXPECT_FALSE(analyzer.processorGraphs[2][1].visible);

    // "Left and right" builds channel 1 and shows the second graphs.
    analyzer.settings.channelMode = kAnalyzerChannelLeftAndRight;
    analyzer.Reconfigure(44100.0, true);
    // Channel 1 gets processors 0 and 2, the same two that channel 0 has by now.
    EXPECT_EQ(ProcessorCount(analyzer.channels[1]), 2);
    EXPECT_TRUE(analyzer.processorGraphs[0][1].visible);
    EXPECT_EQ(analyzer.channelModeApplied, kAnalyzerChannelLeftAndRight);
}

TEST(AnalyserReconfigure, SizesOverlapAndRates) {
    Advanced analyzer;
    analyzer.settings.fftSizePow = 14;
    analyzer.settings.overlapPow = 12; // acts as 6
    analyzer.Reconfigure(192000.0, true);
    EXPECT_EQ(analyzer.GetFFTSize(), 16384);
    EXPECT_EQ(analyzer.GetDecimation(), 2);
    // An overlap power of 6 makes the step 16384 / 64 = 256, so 16128 samples are kept; that is
    // already a multiple of 4, and the mask changes nothing. The limit applies on use only, as the
    // stored setting is still 12 below.
    EXPECT_EQ(analyzer.channels[0].keepCount, (16384 - 16384 / 64) & ~3);
    EXPECT_EQ(analyzer.settings.overlapPow, 12);

    // fftSizePow is still 14 here, yet super-resolution sets the size to 2048 by itself.
    analyzer.settings.superResolution = true;
    analyzer.Reconfigure(48000.0, true);
    EXPECT_EQ(analyzer.GetFFTSize(), 2048);
    EXPECT_TRUE(analyzer.channels[0].superResolution);

    // A bad rate leaves the configuration as it was.
    try {
        // The failure line is reached only if nothing is thrown. The size and rate checked after
        // the catch are those of the 48000 Hz call.
        analyzer.Reconfigure(0.0, true);
        ADD_FAILURE();
    } catch (const NuException& e) {
        EXPECT_EQ(NuToStdString(e.GetMessageText()), "Invalid sample rate.");
    }
    EXPECT_EQ(analyzer.GetFFTSize(), 2048);
    EXPECT_DOUBLE_EQ(analyzer.GetInputSampleRate(), 48000.0);
}

TEST(AnalyserReconfigure, PrefilterFollowsCurveAndDepth) {
    Advanced analyzer;
    float spectrum[1024];
    // With every bin at 1 the spectrum shows the applied gain directly, which the last check of
    // this test relies on.
    std::fill(spectrum, spectrum + 1024, 1.0f);
    analyzer.ApplyPrefilter(spectrum); // before any reconfiguration: nothing
    EXPECT_EQ(spectrum[0], 1.0f);

    // The prefilter is worked out even without a rebuild, so false is enough throughout this test.
    analyzer.Reconfigure(48000.0, false);
    EXPECT_FALSE(analyzer.prefilterActive); // the flat 0 dB curve of a new analyser

    // Depth 0 counts as active although the curve is still flat at 0 dB, and every gain is then
    // exactly 1.
    analyzer.settings.depth = 0.0;
    analyzer.Reconfigure(48000.0, false);
    EXPECT_TRUE(analyzer.prefilterActive);
    for (float g : analyzer.prefilterGains)
        EXPECT_EQ(g, 1.0f);

    for (int32_t i = 0; i < analyzer.settings.prefilter.Points.GetCount(); ++i)
        analyzer.settings.prefilter.Points[i]->y = 6.0;
    analyzer.settings.depth = 1.0;
    // The handler alone brings the gains up to date. The curve is subtracted, so +6 dB at depth 1
    // gives 10^(-6/20), about 0.501.
    NuAnalyzerOnPrefilterChanged(analyzer);
    ASSERT_TRUE(analyzer.prefilterActive);
    analyzer.ApplyPrefilter(spectrum);
    EXPECT_NEAR(spectrum[512], std::pow(10.0, -6.0 / 20.0), 1e-5);
}

TEST(AnalyserReconfigure, GraphsAndEditor) {
    Advanced analyzer;
    RecordingEditor editor;
    analyzer.graphEditor = &editor;
    analyzer.leftAxisRange = false;
    analyzer.rightAxisRange = true;
    analyzer.settings.channelMode = kAnalyzerChannelLeftAndRight;
    // Processor 2 is hidden and processor 3 shows the full form, which leaves processors 0 and 1
    // with two channels each for bar rows 0 to 3.
    for (int32_t k = 0; k < 4; ++k) {
        analyzer.settings.processors[k].enabled = k != 2;
        analyzer.settings.processors[k].showColorValues = true;
        analyzer.settings.processors[k].showColorValuesFill = k == 3;
    }
    analyzer.settings.processors[0].overrideColor = false;
    analyzer.settings.processors[1].overrideColor = true;
    analyzer.settings.processors[1].color = NuColor{0, 172, 0, 255};
    analyzer.settings.alpha = 0.5;
    analyzer.settings.sonogramAlpha = 0.5;
    analyzer.settings.resolutiondB = -90;
    // NuColor lists blue, green, red, alpha, so the 3 is the red value checked in the colour map.
    analyzer.settings.colors[4] = NuColor{1, 2, 3, 4};
    analyzer.Reconfigure(48000.0, true);
    EXPECT_EQ(analyzer.colorMap[4].red, 3);

    // Rows go to visible graphs that show the bar and not its full form.
    EXPECT_EQ(analyzer.processorGraphs[0][0].colorBarRow, 0u);
    EXPECT_EQ(analyzer.processorGraphs[0][1].colorBarRow, 1u);
    EXPECT_EQ(analyzer.processorGraphs[1][0].colorBarRow, 2u);
    EXPECT_EQ(analyzer.processorGraphs[1][1].colorBarRow, 3u);
    EXPECT_FLOAT_EQ(analyzer.processorGraphs[1][0].opacity, 0.5f);
    // The two opacities multiply: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(analyzer.sonogramGraph.opacity, 0.25f);

    // Without an override the graph carries a colour of alpha 0 together with a style index.
    EXPECT_EQ(analyzer.processorGraphs[0][0].color.alpha, 0);
    EXPECT_EQ(analyzer.processorGraphs[0][0].styleColorIndex, 1u);
    const NuColor first = analyzer.processorGraphs[1][0].color;
    EXPECT_EQ(first.green, 172);
    const NuColor second = analyzer.processorGraphs[1][1].color;
    uint8_t h, s, v;
    NuRGBToHSV(second, h, s, v);
    // The second channel's graph gets a variant of the first one's colour with its brightness
    // moved by 64: 172 becomes 108. The tolerance allows for rounding in the HSV conversion.
    EXPECT_NEAR(v, 108, 1);
    EXPECT_EQ(second.alpha, 255);

    EXPECT_DOUBLE_EQ(analyzer.displayFloor, -90.0);
    ASSERT_FALSE(editor.ranges.empty());
    EXPECT_EQ(editor.ranges.back(), (std::vector<double>{1.0, -90.0, 0.0}));
    // Only the right axis range is switched on, so no label call may name the left axis. From -90
    // to 0 dB in steps of 10 there are ten labels.
    for (int32_t axis : editor.labelAxes)
        EXPECT_EQ(axis, NuAnalyzerGraphEditor::kRightAxis);
    ASSERT_EQ(editor.labels.size(), 10u);
    EXPECT_EQ(NuToStdString(editor.labels.front()), "-90 dB");
    EXPECT_EQ(analyzer.appliedResolutiondB, -90);
    EXPECT_GT(editor.refreshes, 0);
}

TEST(AnalyserReconfigure, TimeResolutionOnlyRenewsTheWindow) {
    Advanced analyzer;
    analyzer.Reconfigure(44100.0, true);
    const Advanced::Setup* setup = analyzer.GetSetup();
    analyzer.settings.timeResolution = 0.5;
    NuAnalyzerOnTimeResolutionChanged(analyzer);
    // The same set-up object must survive the change, with its window renewed in place.
    EXPECT_EQ(analyzer.GetSetup(), setup);
    EXPECT_EQ(setup->window.length, 1685);
}

// With the real processors, nothing allocates on the feed and readout path
// in any configuration of the benchmark grid.
TEST(AnalyserReconfigure, FeedAndReadDoNotAllocateOverTheGrid) {
    // The five blocks below use 29512 samples, which leaves 270488 for the last feed. That is more
    // than 2^18 = 262144, so even the largest transform gets a full input.
    const std::vector<float> x = nu_analyser_test::Noise(300000, 5);
    for (int32_t pow : {10, 12, 14, 16, 18})
        for (int32_t overlap : {0, 2, 4, 6})
            for (bool sr : {false, true})
                for (double rate : {48000.0, 192000.0}) {
                    // One size is enough for super-resolution, which leaves 40 plain and 8
                    // super-resolution configurations.
                    if (sr && pow != 10)
                        continue; // super-resolution always runs 2048 points
                    Advanced analyzer;
                    analyzer.settings.fftSizePow = pow;
                    analyzer.settings.overlapPow = overlap;
                    analyzer.settings.superResolution = sr;
                    for (auto& p : analyzer.settings.processors)
                        p.enabled = true;
                    analyzer.Reconfigure(rate, true);
                    float out[1024];
                    // Counting starts after Reconfigure, which may allocate; from here on the test
                    // itself uses only the stack and the ready noise.
                    NuAllocationCounter counter;
                    size_t offset = 0;
                    for (int32_t n : {1, 255, 256, 9000, 20000}) {
                        analyzer.FeedBlock(analyzer.channels[0], x.data() + offset, n);
                        offset += static_cast<size_t>(n);
                    }
                    const int32_t rest = static_cast<int32_t>(x.size() - offset);
                    analyzer.FeedBlock(analyzer.channels[0], x.data() + offset, rest);
                    for (int32_t k = 0; k < 4; ++k)
                        analyzer.ReadSpectrum(analyzer.channels[0], out, k, 0.3);
                    EXPECT_EQ(counter.GetCount(), 0) << pow << " " << overlap << " " << sr << " " << rate;
                }
}

// A feeding thread against reconfigurations from 2^10 to 2^18 and back,
// with rebuilds; the feeder holds the owner's lock per block as the product
// does.
TEST(AnalyserReconfigure, FeedingWhileReconfiguringWithRebuilds) {
    Advanced analyzer;
    NuLock owner;
    // Installed before the first Reconfigure and before the feeder starts, so both threads work
    // with the same lock from the beginning.
    analyzer.lock = &owner;
    analyzer.settings.fftSizePow = 10;
    analyzer.Reconfigure(48000.0, true);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> fed{0};
    const std::vector<float> x = nu_analyser_test::Noise(2048, 6);
    std::thread feeder([&] {
        float out[1024];
        while (!stop.load()) {
            owner.Lock(kNuWaitForever);
            analyzer.FeedBlock(analyzer.channels[0], x.data(), 512);
            analyzer.ReadSpectrum(analyzer.channels[0], out, 0, 0.0);
            for (float v : out)
                if (!(v >= 0.0f))
                    ADD_FAILURE() << "bad readout";
            owner.Unlock();
            fed.fetch_add(1);
            // A plain mutex is not fair: a feeder that takes it back at once
            // (a yield is no pause when cores are free) keeps the
            // reconfiguring thread waiting for seconds.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
#if NU_TEST_THREAD_SANITIZER
    // Every access is instrumented: the largest transforms would take
    // minutes, and the smaller ones rebuild just the same.
    const int32_t pows[] = {10, 12, 14, 15, 13, 11, 10};
#else
    const int32_t pows[] = {10, 12, 14, 16, 18, 17, 15, 13, 11, 10};
#endif
    for (int32_t pow : pows) {
        analyzer.settings.fftSizePow = pow;
        analyzer.Reconfigure(48000.0, true);
        // The feeder counts a block after unlocking, so the first increase may belong to a block
        // fed before this reconfiguration. The second one proves a block with the new size.
        const int64_t seen = fed.load();
        while (fed.load() < seen + 2)
            std::this_thread::yield();
    }
    stop.store(true);
    // The feeder uses the locals by reference, so it has to end before they go out of scope.
    feeder.join();
    EXPECT_EQ(analyzer.GetFFTSize(), 1024);
}
