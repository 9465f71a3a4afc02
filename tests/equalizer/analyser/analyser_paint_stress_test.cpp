// The analyser fed on an audio thread in 256-sample blocks while the
// painting thread paints every 50 ms and reconfigures: race-free under the
// thread sanitizer, and nothing is drawn while the analyser's lock is held.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "core/lock.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_spectrum_graphs.h"
#include "tests/equalizer/analyser/analyser_test_support.h"
#include "tests/support/sanitizers.h"
#include "ui/draw/drawer.h"
#include "ui/graphs/graph_editor.h"

namespace {

using Advanced = NuSpectralAnalyzerAdvancedT<float, 1024>;
using Clock = std::chrono::steady_clock;

// The product mutex as the analyser sees it, telling whether the calling
// thread holds it and how long the painting thread held it at most.
class WatchedLock : public NuSynchronizer {
public:
    int32_t Lock(int32_t timeoutMs) override {
        const int32_t result = lock_.Lock(timeoutMs);
        if (result == 0 && depth_++ == 0)
            since_ = Clock::now();
        return result;
    }
    void Unlock() override {
        if (--depth_ == 0 && std::this_thread::get_id() == painter) {
            const auto held = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - since_).count();
            lastPainterHold = held;
            if (held > longestPainterHold)
                longestPainterHold = held;
        }
        lock_.Unlock();
    }
    bool HeldHere() const noexcept { return depth_ > 0; }

    std::thread::id painter;
    // Of the painting thread's holds (the paints' and the reconfigurations').
    int64_t lastPainterHold = 0;
    int64_t longestPainterHold = 0;

private:
    NuLock lock_;
    // Per thread, so reading it from the painting thread races with nobody.
    static thread_local int32_t depth_;
    static thread_local Clock::time_point since_;
};
thread_local int32_t WatchedLock::depth_ = 0;
thread_local Clock::time_point WatchedLock::since_;

// Counts what would be drawn and whether the analyser's lock was held then.
class CheckingDrawer : public NuDrawer {
public:
    explicit CheckingDrawer(const WatchedLock& lock) : lock_(lock) {}
    NuRect GetClipRect() override { return clip_; }
    void SetClipRect(const NuRect& rect) override { clip_ = rect; }
    void BitBlt(const NuRect&, NuBitmap* source, NuPoint, uint8_t, int32_t) override {
        Drawn();
        if (source != nullptr && source->GetWidth() > 0)
            checksum += source->GetRow(0)[0];
    }
    void FillRectangle(const NuRect&, const NuColor&, int32_t) override { Drawn(); }
    void LineToF(NuPointF, const NuColor&, int32_t) override { Drawn(); }
    void Rectangle(const NuRect&, const NuColor&, int32_t) override { Drawn(); }
    void AlignedTextOut(NuFont*, const NuRect&, const NuString&, uint8_t, const NuColor&, int32_t) override { Drawn(); }

    int64_t draws = 0;
    int64_t drawsUnderLock = 0;
    uint64_t checksum = 0;

private:
    void Drawn() {
        ++draws;
        if (lock_.HeldHere())
            ++drawsUnderLock;
    }
    const WatchedLock& lock_;
    NuRect clip_{0, 0, 4000, 4000};
};

TEST(AnalyserPaintStress, FeedingWhilePaintingAndReconfiguring) {
    WatchedLock lock;
    lock.painter = std::this_thread::get_id();
    Advanced analyzer;
    analyzer.lock = &lock;
    analyzer.settings.sonogramEnabled = true;
    analyzer.settings.channelMode = kAnalyzerChannelLeftAndRight;
    for (NuAnalyzerGraphSettings& g : analyzer.settings.processors) {
        g.enabled = true;
        g.fill = true;
        g.peaks = true;
        g.showColorValues = true;
    }
    analyzer.settings.comparisonEnable = true;
    for (int32_t i = 0; i < Advanced::kPoints; ++i)
        analyzer.settings.comparison[i] = 0.01f * static_cast<float>(1 + i % 37);
    analyzer.settings.decay = 0.81;
    // Under the thread sanitizer FFT sizes stay at 2^15 or below.
    const int32_t sizes[] = {11, 12, 15, 13};
    analyzer.settings.fftSizePow = sizes[0];
    analyzer.Reconfigure(44100.0, true);

    NuGraphEditor editor(nullptr, NuString("Analyser"));
    editor.SetSize(800, 300);
    editor.Layout();
    ASSERT_TRUE(editor.HasPlottingArea());
    CheckingDrawer drawer(lock);
    NuAnalyzerSpectrumGraphs graphs(analyzer);
    graphs.AddTo(editor);
    std::vector<NuGraph*> painted;
    for (auto& pair : graphs.processors)
        for (NuSpectrumGraph& graph : pair)
            painted.push_back(&graph);
    painted.push_back(&graphs.comparison);

    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0};
    std::thread audio([&] {
        nu_analyser_test::FeedToneUntil(stop, lock, analyzer, {&analyzer.channels[0], &analyzer.channels[1]}, 0.031,
                                        blocks);
    });

    const int32_t paints = NU_TEST_THREAD_SANITIZER ? 24 : 40;
    int64_t longestPaintHold = 0, graphsPainted = 0;
    const auto paint = [&] {
        // Snapshots under the lock, release and painting after it.
        graphs.Update();
        longestPaintHold = std::max(longestPaintHold, lock.lastPainterHold);
        for (NuGraph* graph : painted) {
            if (!graph->IsVisibleGraph())
                continue;
            graph->Paint(editor, drawer);
            ++graphsPainted;
        }
        analyzer.sonogram.Paint(editor, drawer);
    };
    for (int32_t p = 0; p < paints; ++p) {
        // The settings window edits the settings without the lock.
        analyzer.settings.deharmonize = 0.25 * (p % 3);
        paint();
        if (p % 6 == 5) {
            analyzer.settings.fftSizePow = sizes[(p / 6) % 4];
            // Now and then the sonogram is switched off for one round.
            analyzer.settings.sonogramEnabled = p % 12 != 11;
            analyzer.Reconfigure(44100.0, true);
        } else if (!analyzer.settings.sonogramEnabled) {
            analyzer.settings.sonogramEnabled = true;
            analyzer.Reconfigure(44100.0, true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!analyzer.settings.sonogramEnabled) {
        analyzer.settings.sonogramEnabled = true;
        analyzer.Reconfigure(44100.0, true);
    }
    paint();
    stop = true;
    audio.join();

    std::printf("analyser paint stress: %lld blocks, %lld draws, longest lock hold of one paint %lld us "
                "(of any hold of the painting thread, reconfiguring included, %lld us)\n",
                static_cast<long long>(blocks.load()), static_cast<long long>(drawer.draws),
                static_cast<long long>(longestPaintHold), static_cast<long long>(lock.longestPainterHold));
    EXPECT_GT(blocks.load(), 100);
    EXPECT_GT(drawer.draws, 0);
    // Eight processor graphs and the comparison shown in every paint.
    EXPECT_EQ(graphsPainted, 9 * (paints + 1));
    EXPECT_EQ(drawer.drawsUnderLock, 0);
    EXPECT_EQ(analyzer.sonogram.GetRingSize(), editor.GetGraphRect().bottom - editor.GetGraphRect().top + 1);
}

} // namespace
