// The readout split in two: the copy under the channel's lock and the
// mapping after it give what the readout in one step gives, and a
// reconfiguration between them (or racing with painting on its own thread)
// leaves the mapping with what was copied.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "core/lock.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_spectrum_graphs.h"
#include "tests/equalizer/analyser/analyser_test_support.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/sanitizers.h"
#include "ui/draw/drawer.h"
#include "ui/graphs/graph_editor.h"

using namespace nu_analyser_test;

namespace {

using Advanced = NuSpectralAnalyzerAdvancedT<float, 1024>;
constexpr int32_t kPoints = Analyzer::kPoints;

bool SameBytes(const float* a, const float* b) { return std::memcmp(a, b, kPoints * sizeof(float)) == 0; }

TEST(SpectrumCopy, CopyThenMapGivesWhatTheReadoutGives) {
    struct Case {
        bool superResolution;
        bool logarithmic;
        double deharmonize;
    };
    const Case cases[] = {
        {false, true, 0.0}, {false, false, 0.0}, {false, true, 0.6}, {true, true, 0.0}, {true, false, 0.4},
    };
    const std::vector<float> x = Noise(40000, 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.superResolution << " " << c.logarithmic << " " << c.deharmonize);
        Analyzer analyzer;
        analyzer.Configure(48000.0, 2048, 20000, 0.0);
        Analyzer::Channel channel;
        SetUpChannel(analyzer, channel, c.superResolution, c.logarithmic);
        analyzer.FeedBlock(channel, x.data(), static_cast<int32_t>(x.size()));
        float expected[kPoints], actual[kPoints];
        analyzer.ReadSpectrum(channel, expected, 0, c.deharmonize);

        Analyzer::SpectrumCopy copy;
        // An empty copy has no room: nothing is copied until it is made.
        EXPECT_FALSE(analyzer.CopySpectrum(channel, 0, copy, c.deharmonize));
        EXPECT_TRUE(copy.Reserve());
        ASSERT_TRUE(analyzer.CopySpectrum(channel, 0, copy, c.deharmonize));
        EXPECT_FALSE(copy.Reserve());
        Analyzer::MapSpectrum(copy, actual);
        EXPECT_TRUE(SameBytes(expected, actual));

        // The same copy again, with the room it has, allocates nothing.
        {
            NuAllocationCounter counter;
            ASSERT_TRUE(analyzer.CopySpectrum(channel, 0, copy, c.deharmonize));
            Analyzer::MapSpectrum(copy, actual);
            EXPECT_EQ(counter.GetCount(), 0);
        }
        EXPECT_TRUE(SameBytes(expected, actual));

        // An absent processor and a slot outside 0..3 read zeros.
        for (int32_t slot : {1, 7}) {
            std::fill(actual, actual + kPoints, 1.0f);
            EXPECT_TRUE(analyzer.CopySpectrum(channel, slot, copy, c.deharmonize));
            EXPECT_FALSE(copy.present);
            Analyzer::MapSpectrum(copy, actual);
            EXPECT_TRUE(std::all_of(actual, actual + kPoints, [](float v) { return v == 0.0f; })) << slot;
        }
    }
}

// The product mutex; when armed, the painting thread's next release of it
// runs `between` on another thread and waits for it, so it happens after a
// graph's copy and before its mapping.
class InterposingLock : public NuSynchronizer {
public:
    int32_t Lock(int32_t timeoutMs) override { return lock_.Lock(timeoutMs); }
    void Unlock() override {
        lock_.Unlock();
        if (between && std::this_thread::get_id() == painter) {
            const std::function<void()> run = std::move(between);
            between = nullptr;
            std::thread other(run);
            other.join();
        }
    }
    std::function<void()> between;
    std::thread::id painter = std::this_thread::get_id();

private:
    NuLock lock_;
};

// An analyser with processor 0 of channel 0 shown, fed with a tone.
void SetUpShown(Advanced& analyzer, int32_t fftPow) {
    for (NuAnalyzerGraphSettings& g : analyzer.settings.processors)
        g.enabled = false;
    analyzer.settings.processors[0].enabled = true;
    analyzer.settings.processors[0].peaks = true;
    analyzer.settings.comparisonEnable = false;
    analyzer.settings.sonogramEnabled = false;
    analyzer.settings.deharmonize = 0.3;
    analyzer.settings.fftSizePow = fftPow;
    analyzer.Reconfigure(48000.0, true);
    const std::vector<float> x = Sine(1 << 15, 1000.0, 48000.0, 0.5);
    NuLocker hold(analyzer.lock, kNuWaitForever);
    analyzer.FeedBlock(analyzer.channels[0], x.data(), static_cast<int32_t>(x.size()));
}

TEST(SpectrumCopy, ReconfigurationBetweenCopyAndMappingLeavesTheCopiedReadout) {
    InterposingLock lock;
    Advanced analyzer;
    analyzer.lock = &lock;
    SetUpShown(analyzer, 12);
    // Two updates each, as the first one makes the graph's room.
    NuAnalyzerSpectrumGraphs reference(analyzer);
    reference.Update();
    reference.Update();
    NuAnalyzerSpectrumGraphs graphs(analyzer);
    graphs.Update();
    lock.between = [&] {
        analyzer.settings.fftSizePow = 15;
        analyzer.Reconfigure(96000.0, true);
    };
    graphs.Update();
    ASSERT_FALSE(lock.between);
    ASSERT_EQ(analyzer.GetFFTSize(), 1 << 15);
    const NuSpectrumGraph& shown = graphs.processors[0][0];
    EXPECT_TRUE(SameBytes(shown.current, reference.processors[0][0].current));
    const float* f = shown.GetDisplayFrequencies();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(SameBytes(f, reference.processors[0][0].GetDisplayFrequencies()));

    // The next update copies the new configuration's (larger) readout.
    graphs.Update();
    float expected[kPoints];
    analyzer.ReadSpectrum(analyzer.channels[0], expected, 0, 0.3);
    NuSpectrumGraph fresh;
    NuAnalyzerSpectrumGraphs::Bind(fresh, analyzer);
    fresh.channel = &analyzer.channels[0];
    fresh.Update();
    fresh.ReserveSource();
    fresh.Update();
    fresh.Release();
    EXPECT_TRUE(SameBytes(shown.current, fresh.current));
}

class NullDrawer : public NuDrawer {
public:
    NuRect GetClipRect() override { return clip_; }
    void SetClipRect(const NuRect& rect) override { clip_ = rect; }
    void BitBlt(const NuRect&, NuBitmap*, NuPoint, uint8_t, int32_t) override {}
    void FillRectangle(const NuRect&, const NuColor&, int32_t) override { ++draws; }
    void LineToF(NuPointF, const NuColor&, int32_t) override { ++draws; }
    void Rectangle(const NuRect&, const NuColor&, int32_t) override {}
    void AlignedTextOut(NuFont*, const NuRect&, const NuString&, uint8_t, const NuColor&, int32_t) override {}
    int64_t draws = 0;

private:
    NuRect clip_{0, 0, 4000, 4000};
};

// Audio on one thread, reconfigurations to other FFT sizes on another,
// paints with peaks and colour bars on this one: race-free under the thread
// sanitizer, and every shown readout is a spectrum.
TEST(SpectrumCopy, PaintingWhileAnotherThreadReconfigures) {
    NuLock lock;
    Advanced analyzer;
    analyzer.lock = &lock;
    analyzer.settings.channelMode = kAnalyzerChannelLeftAndRight;
    for (NuAnalyzerGraphSettings& g : analyzer.settings.processors) {
        g.enabled = true;
        g.peaks = true;
        g.showColorValues = true;
    }
    analyzer.settings.comparisonEnable = false;
    analyzer.settings.sonogramEnabled = false;
    analyzer.settings.deharmonize = 0.2;
    analyzer.settings.fftSizePow = 12;
    analyzer.Reconfigure(44100.0, true);

    NuGraphEditor editor(nullptr, NuString("Analyser"));
    editor.SetSize(600, 240);
    editor.Layout();
    ASSERT_TRUE(editor.HasPlottingArea());
    NuAnalyzerSpectrumGraphs graphs(analyzer);
    graphs.AddTo(editor);
    NullDrawer drawer;

    std::atomic<bool> stop{false};
    std::atomic<int32_t> reconfigurations{0};
    std::atomic<int64_t> blocks{0};
    std::thread audio([&] {
        FeedToneUntil(stop, lock, analyzer, {&analyzer.channels[0], &analyzer.channels[1]}, 0.043, blocks);
    });
    // Only this thread writes the settings while it runs.
    std::thread settingsWindow([&] {
        const int32_t sizes[] = {14, 11, 13, 12};
        for (int32_t i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            analyzer.settings.fftSizePow = sizes[i % 4];
            analyzer.Reconfigure(44100.0, true);
            reconfigurations.fetch_add(1, std::memory_order_relaxed);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });

    const int32_t paints = NU_TEST_THREAD_SANITIZER ? 60 : 200;
    bool spectra = true;
    for (int32_t p = 0; p < paints; ++p) {
        graphs.Update();
        for (auto& pair : graphs.processors)
            for (NuSpectrumGraph& graph : pair) {
                if (!graph.IsVisibleGraph())
                    continue;
                graph.Paint(editor, drawer);
                for (float v : graph.current)
                    spectra = spectra && v >= 0.0f && std::isfinite(v);
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    audio.join();
    settingsWindow.join();
    EXPECT_TRUE(spectra);
    EXPECT_GT(reconfigurations.load(), 2);
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(drawer.draws, 0);
}

} // namespace
