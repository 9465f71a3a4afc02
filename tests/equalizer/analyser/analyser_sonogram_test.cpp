/*
 * Tests the scrolling sonogram, which has an audio side and a paint side. Each analysed block puts
 * one spectrum row into a queue through OnBlockAnalysed, and Prepare, the first step of a paint,
 * moves the queued rows into a ring and renders each as a one-row bitmap strip. Queue and ring get
 * their size from Prepare, so blocks that arrive before it are dropped. The first tests drive the
 * sonogram through Rig with a spectrum set by hand; later ones feed samples to the real analyser
 * and record what Paint draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_sonogram.h"
#include "tests/support/allocation_counter.h"
#include "ui/draw/drawer.h"
#include "ui/graphs/graph_editor.h"

namespace {

using Analyzer = NuSpectralAnalyzerT<float, 1024>;
using Sonogram = Analyzer::GraphSonogramBase;
using Advanced = NuSpectralAnalyzerAdvancedT<float, 1024>;

// Reads whatever spectrum the test sets; the default colour map of the
// settings and a -60 dB floor.
class FakeAnalyzer : public Analyzer {
public:
    // NuColor lists blue, green, red, alpha in that order, so colorMap[2] is blue and colorMap[4]
    // is red. SetLevel gives the spectrum its first values, as the array has no initialiser.
    FakeAnalyzer() {
        displayFloor = -60.0;
        colorMap[0] = NuColor{0, 0, 0, 0};
        colorMap[1] = NuColor{0, 0, 0, 128};
        colorMap[2] = NuColor{255, 0, 0, 255};
        colorMap[3] = NuColor{0, 255, 0, 255};
        colorMap[4] = NuColor{0, 0, 255, 255};
        SetLevel(0.0f);
    }
    // Always writes kPoints values, so out needs room for that many. The deharmonize argument is
    // only recorded, which lets a test see the value the sonogram passed.
    void ReadSpectrum(Channel&, float* out, int32_t, double deharmonize) override {
        lastDeharmonize = deharmonize;
        for (int32_t i = 0; i < kPoints; ++i)
            out[i] = spectrum[i];
    }
    void SetLevel(float v) {
        for (float& x : spectrum)
            x = v;
    }
    // The linear magnitude that shows as display value d.
    static float Level(double d) { return static_cast<float>(std::pow(10.0, (d - 1.0) * 60.0 / 20.0)); }

    float spectrum[kPoints];
    // -1 is a value no test passes, so it means that no spectrum was read yet.
    double lastDeharmonize = -1.0;
};

// The sonogram holds plain pointers to the other two members. It is declared last and therefore
// destroyed first, while both still exist.
struct Rig {
    Rig() {
        sonogram.analyser = &analyzer;
        sonogram.channel = &channel;
    }
    // Plays the audio side: one call adds one row at most.
    void Blocks(int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            sonogram.OnBlockAnalysed(channel);
    }
    void Prepare(int32_t rows, int32_t width = 64) { sonogram.Prepare(width, rows, 0.0, 1.0); }

    FakeAnalyzer analyzer;
    Analyzer::Channel channel;
    NuAnalyzerSonogram sonogram;
};

uint32_t Pixel(const NuColor& c) { return c.ToPixel(); }

// The last colour as the blend gives it (weight 255 of 256).
uint32_t Top(const NuColor& c) {
    // Whole-number division makes 255 * 255 / 256 = 254, so a full channel ends one step short; 10
    // becomes 9 and 0 stays 0.
    return Pixel({uint8_t(c.blue * 255 / 256), uint8_t(c.green * 255 / 256), uint8_t(c.red * 255 / 256),
                  uint8_t(c.alpha * 255 / 256)});
}

// These tests use flat spectra, so all pixels of a strip are alike and the first one stands for
// the row.
uint32_t FirstPixel(const Sonogram& s, int32_t index) { return s.GetStripInOrder(index)->GetRow(0)[0]; }

class FailingLock : public NuSynchronizer {
public:
    // A nonzero result means the lock was not obtained, so the caller must not go on to the shared
    // data.
    int32_t Lock(int32_t) override { return 1; }
    void Unlock() override {}
};

TEST(AnalyserSonogram, BlocksBeforeTheFirstPaintAreIgnored) {
    Rig r;
    r.Blocks(10);
    EXPECT_EQ(r.sonogram.GetPendingCount(), 0);
    EXPECT_EQ(r.sonogram.GetPendingCapacity(), 0);
    r.Prepare(20);
    EXPECT_EQ(r.sonogram.GetRingSize(), 20);
    EXPECT_EQ(r.sonogram.GetPendingCapacity(), Sonogram::kMaxPending);
}

// The queue holds 256 rows, so 44 of the 300 are lost when no paint comes in between.
TEST(AnalyserSonogram, ThreeHundredBlocksQueueTwoHundredFiftySix) {
    Rig r;
    r.Prepare(300);
    r.Blocks(300);
    EXPECT_EQ(r.sonogram.GetPendingCount(), 256);
    const int32_t before = r.sonogram.GetWritePosition();
    r.Prepare(300);
    // One Prepare takes all the waiting rows. The ring has 300 rows, so the position moves on by
    // 256 without wrapping.
    EXPECT_EQ(r.sonogram.GetWritePosition(), before + 256);
    EXPECT_EQ(r.sonogram.GetPendingCount(), 0);
}

TEST(AnalyserSonogram, TheNewestRowIsAtTheBottomAndTheRingScrolls) {
    Rig r;
    r.Prepare(200);
    // Level i + 1 marks each row, so its place can be read back later. Painting after 50, 100, 150
    // and 200 blocks fills the ring in four batches.
    for (int32_t i = 0; i < 200; ++i) {
        r.analyzer.SetLevel(static_cast<float>(i + 1));
        r.Blocks(1);
        if (i % 50 == 49)
            r.Prepare(200);
    }
    EXPECT_EQ(r.sonogram.GetRingSize(), 200);
    EXPECT_EQ(r.sonogram.GetRowInOrder(0)[0], 1.0f);
    EXPECT_EQ(r.sonogram.GetRowInOrder(199)[0], 200.0f);
    r.analyzer.SetLevel(201.0f);
    r.Blocks(1);
    r.Prepare(200);
    // The ring was full, so row 201 pushes out the row with level 1 and each remaining row moves
    // up by one place.
    EXPECT_EQ(r.sonogram.GetRowInOrder(0)[0], 2.0f);
    EXPECT_EQ(r.sonogram.GetRowInOrder(198)[0], 200.0f);
    EXPECT_EQ(r.sonogram.GetRowInOrder(199)[0], 201.0f);
    // The one rebuild comes from the first Prepare; scrolling renders new strips without another.
    EXPECT_EQ(r.sonogram.GetRebuildCount(), 1);
}

// The colour of a row at one display value, for the default map.
TEST(AnalyserSonogram, LevelsPassThroughTheColourMap) {
    // Level(0.5) is 10^-1.5, about 0.032 or -30 dB, which is half of the 60 dB range. With five
    // colours 0.5 * 5 = 2.5 lies midway between colour 2, blue, and colour 3, green. The weights
    // are 128 and 127 of 256: blue 255 * 128 / 256 = 127, green 255 * 127 / 256 = 126 and alpha
    // 254.
    const struct {
        float level;
        uint32_t pixel;
    } cases[] = {
        {0.0f, Pixel({0, 0, 0, 0})},                              // silence: colour 0
        {std::nanf(""), Pixel({0, 0, 0, 0})},                     // NaN reads as the floor
        {FakeAnalyzer::Level(0.5), Pixel({127, 126, 0, 254})},    // halfway blue to green
        {FakeAnalyzer::Level(0.9), Top({0, 0, 255, 255})},      // the top fifth stays red
        {INFINITY, Top({0, 0, 255, 255})},
    };
    for (const auto& c : cases) {
        Rig r;
        r.Prepare(4);
        r.analyzer.SetLevel(c.level);
        r.Blocks(1);
        r.Prepare(4);
        // With four rows the newest strip has index 3; the three before it are still silent.
        const NuBitmap* strip = r.sonogram.GetStripInOrder(3);
        ASSERT_EQ(strip->GetWidth(), 64);
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_EQ(strip->GetRow(0)[x], c.pixel) << c.level << " " << x;
    }
}

TEST(AnalyserSonogram, ChangingTheFifthColourRerendersTheHistory) {
    Rig r;
    r.Prepare(10);
    r.analyzer.SetLevel(1.0f);
    r.Blocks(10);
    r.Prepare(10);
    ASSERT_EQ(r.sonogram.GetRebuildCount(), 1);
    EXPECT_EQ(FirstPixel(r.sonogram, 0), Top({0, 0, 255, 255}));
    // A paint with nothing changed must not count as a rebuild, or the history would be rendered
    // again each time.
    r.Prepare(10);
    EXPECT_EQ(r.sonogram.GetRebuildCount(), 1);
    // Level 1 is 0 dB and shows as the last colour, so changing that entry affects the whole
    // history. The rows are kept as spectra, which is what makes rendering them again possible.
    r.analyzer.colorMap[4] = NuColor{10, 20, 30, 255};
    r.Prepare(10);
    EXPECT_EQ(r.sonogram.GetRebuildCount(), 2);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(FirstPixel(r.sonogram, i), Top({10, 20, 30, 255})) << i;
}

// More rows than the ring holds between two paints replace every row.
TEST(AnalyserSonogram, AFullTurnOfTheRingRerendersEveryStrip) {
    Rig r;
    r.Prepare(200);
    r.analyzer.SetLevel(1.0f);
    // 256 rows are 56 more than the ring holds, so none of its first, silent strips may remain.
    r.Blocks(256);
    r.Prepare(200);
    for (int32_t i = 0; i < 200; ++i)
        ASSERT_EQ(FirstPixel(r.sonogram, i), Top({0, 0, 255, 255})) << i;
}

// Zero or negative in either direction counts as no area, and the queue then stays closed as it is
// before a first paint.
TEST(AnalyserSonogram, AnAreaOfNoSizeBuildsNoRing) {
    for (const auto& size : {std::pair<int32_t, int32_t>{0, 10}, {10, 0}, {-5, 10}, {10, -3}}) {
        Rig r;
        r.sonogram.Prepare(size.first, size.second, 0.0, 1.0);
        EXPECT_EQ(r.sonogram.GetRingSize(), 0);
        r.Blocks(3);
        EXPECT_EQ(r.sonogram.GetPendingCount(), 0);
    }
}

TEST(AnalyserSonogram, AFailedLockEndsThePaintWithEveryRowAsItWas) {
    Rig r;
    r.Prepare(5);
    r.analyzer.SetLevel(1.0f);
    r.Blocks(2);
    r.Prepare(5);
    const uint32_t newest = FirstPixel(r.sonogram, 4);
    const int32_t position = r.sonogram.GetWritePosition();
    FailingLock failing;
    r.sonogram.SetLockForTest(&failing);
    try {
        // Seven rows would need a new ring. The failed lock must end the call before anything is
        // resized, hence the check for the old size of 5 below.
        r.Prepare(7);
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString("Could not acquire mutex."));
    }
    r.Blocks(3); // the audio side drops blocks instead of throwing
    EXPECT_EQ(r.sonogram.GetRingSize(), 5);
    EXPECT_EQ(r.sonogram.GetWritePosition(), position);
    EXPECT_EQ(FirstPixel(r.sonogram, 4), newest);
    // Null takes the failing lock out of use. That has to happen here because it is declared after
    // the rig and is destroyed before it.
    r.sonogram.SetLockForTest(nullptr);
    EXPECT_EQ(r.sonogram.GetPendingCount(), 0);
}

TEST(AnalyserSonogram, ClearEmptiesTheHistoryUntilTheNextPaint) {
    Rig r;
    r.Prepare(8);
    r.analyzer.SetLevel(1.0f);
    r.Blocks(8);
    // Clear gives up the queue as well as the ring, which brings back the state before the first
    // paint: the four blocks that follow are dropped.
    r.sonogram.Clear();
    EXPECT_EQ(r.sonogram.GetRingSize(), 0);
    EXPECT_EQ(r.sonogram.GetPendingCapacity(), 0);
    r.Blocks(4);
    EXPECT_EQ(r.sonogram.GetPendingCount(), 0);
    r.Prepare(8);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(FirstPixel(r.sonogram, i), Pixel({0, 0, 0, 0})) << i;
}

// The settings window edits Deharmonize without the analyser's lock, so the
// audio thread reads the value the last paint took over.
TEST(AnalyserSonogram, RowsUseTheDeharmonizeOfTheLastPaint) {
    Rig r;
    double deharmonize = 0.5;
    // The sonogram keeps a pointer to the setting, and Prepare copies the value. The change to
    // 0.75 therefore has no effect on the block fed before the next Prepare.
    r.sonogram.deharmonize = &deharmonize;
    r.Prepare(4);
    deharmonize = 0.75;
    r.Blocks(1);
    EXPECT_EQ(r.analyzer.lastDeharmonize, 0.5);
    r.Prepare(4);
    r.Blocks(1);
    EXPECT_EQ(r.analyzer.lastDeharmonize, 0.75);
}

TEST(AnalyserSonogram, ListenersLeaveTheirChannels) {
    FakeAnalyzer analyzer;
    Analyzer::Channel channel;
    {
        NuAnalyzerSonogram sonogram;
        // The channel keeps a pointer to its listener, so the sonogram must take itself off the
        // list when it is destroyed at the end of this block.
        channel.AddListener(&sonogram);
        EXPECT_EQ(channel.listeners.size(), 1u);
    }
    EXPECT_TRUE(channel.listeners.empty());
    // A channel that goes first leaves nothing behind for the listener.
    NuAnalyzerSonogram survivor;
    {
        Analyzer::Channel shortLived;
        // Here the channel is destroyed first. The survivor, destroyed at the end of the test,
        // must then no longer refer to it.
        shortLived.AddListener(&survivor);
    }
}

// The product's analyser: disabling and enabling starts an empty history,
// and the real feed queues rows without allocating.
TEST(AnalyserSonogram, TheAnalyserFeedsClearsAndNeverAllocatesInTheFeed) {
    Advanced analyzer;
    analyzer.settings.sonogramEnabled = true;
    analyzer.Reconfigure(44100.0, true);
    EXPECT_TRUE(analyzer.sonogram.IsVisibleGraph());
    // Has to come before the counted feed: this call allocates the queue, so the audio side does
    // not need to.
    analyzer.sonogram.Prepare(100, 50, 0.0, 1.0);
    std::vector<float> x(44100);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    {
        // Lives only around the feed, so the allocations for the sample vector and the set-up are
        // not counted.
        NuAllocationCounter counter;
        analyzer.FeedBlock(analyzer.channels[0], x.data(), static_cast<int32_t>(x.size()));
        EXPECT_EQ(counter.GetCount(), 0);
    }
    // With 4096 samples for the first block and 1024 for each further one, 44100 samples make 40
    // blocks; the check asks only for more than 10.
    EXPECT_GT(analyzer.sonogram.GetPendingCount(), 10);

    analyzer.settings.sonogramEnabled = false;
    analyzer.Reconfigure(44100.0, true);
    EXPECT_FALSE(analyzer.sonogram.IsVisibleGraph());
    EXPECT_EQ(analyzer.sonogram.GetRingSize(), 0);
    analyzer.settings.sonogramEnabled = true;
    analyzer.Reconfigure(44100.0, true);
    analyzer.sonogram.Prepare(100, 50, 0.0, 1.0);
    EXPECT_EQ(analyzer.sonogram.GetPendingCount(), 0);
    // The ring is new and silent: nothing of the sine fed before the switch-off may come back.
    for (int32_t i = 0; i < 50; ++i)
        EXPECT_EQ(analyzer.sonogram.GetRowInOrder(i)[10], 0.0f) << i;
}

} // namespace

namespace {

// Records where each strip goes.
class StripDrawer : public NuDrawer {
public:
    NuRect GetClipRect() override { return clip; }
    void SetClipRect(const NuRect& rect) override { clip = rect; }
    // Draws nothing and keeps only the arguments. The strips are pointers to bitmaps that belong
    // to the sonogram, so they are usable only while its ring stays as it is.
    void BitBlt(const NuRect& destination, NuBitmap* source, NuPoint, uint8_t alpha, int32_t) override {
        rects.push_back(destination);
        strips.push_back(source);
        alphas.push_back(alpha);
    }
    // Larger than the editor in the test, so the starting clip does not cut anything off.
    NuRect clip{0, 0, 4000, 4000};
    std::vector<NuRect> rects;
    std::vector<const NuBitmap*> strips;
    std::vector<uint8_t> alphas;
};

} // namespace

// The picture's layout: one strip per area row from the top down, the
// newest row of a rising sweep at the bottom and bright at the right end.
TEST(AnalyserSonogram, PaintsTheRingIntoTheAreaNewestAtTheBottom) {
    Advanced analyzer;
    analyzer.settings.sonogramEnabled = true;
    analyzer.settings.sonogramAlpha = 0.5;
    analyzer.Reconfigure(44100.0, true);
    analyzer.UpdateGraphs();
    analyzer.displayFloor = analyzer.settings.resolutiondB;
    NuGraphEditor editor(nullptr, NuString("Analyser"));
    editor.SetSize(800, 280);
    editor.Layout();
    const NuRect area = editor.GetGraphRect();
    // The edges of the rectangle both belong to the area, hence the + 1.
    const int32_t rows = area.bottom - area.top + 1;
    // The sweep makes 40 rows; a taller area makes sure that the top row is still empty when it is
    // checked below.
    ASSERT_GT(rows, 50);
    StripDrawer first;
    // This first paint sizes the ring and opens the queue. Without it the blocks of the sweep
    // would be ignored.
    analyzer.sonogram.Paint(editor, first);

    // The first block needs 4096 samples and each further one 1024, so 4096 + 39 * 1024 = 44032
    // samples give exactly 40 blocks.
    const int32_t blocks = 40, n = 4096 + (blocks - 1) * 1024;
    std::vector<float> sweep(n);
    double phase = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        // The frequency is 20 * 1000^(i/n) Hz: 20 Hz at the start, about 632 Hz in the middle and
        // close to 20 kHz at the end. The phase is summed step by step because the frequency
        // changes with each sample.
        phase += 2 * 3.141592653589793 * 20.0 * std::exp(std::log(1000.0) * i / n) / 44100.0;
        sweep[i] = static_cast<float>(0.5 * std::sin(phase));
    }
    analyzer.FeedBlock(analyzer.channels[0], sweep.data(), n);
    StripDrawer drawer;
    analyzer.sonogram.Paint(editor, drawer);

    // Fatal because the loops below index the recorded strips up to this count.
    ASSERT_EQ(static_cast<int32_t>(drawer.rects.size()), rows);
    for (int32_t i = 0; i < rows; ++i) {
        EXPECT_EQ(drawer.rects[i].left, area.left);
        EXPECT_EQ(drawer.rects[i].right, area.right);
        EXPECT_EQ(drawer.rects[i].top, area.top + i);
        EXPECT_EQ(drawer.rects[i].bottom, area.top + i);
        EXPECT_EQ(drawer.alphas[i], 127); // trunc(0.5 * 255)
    }
    EXPECT_EQ(drawer.clip.left, first.clip.left); // the drawer's clip is restored
    const int32_t width = area.right - area.left + 1;
    // Finds the column with the most red, the colour at the loud end of the default map. The first
    // column wins a tie, and -1 means the strip has no red at all.
    const auto brightest = [&](const NuBitmap* strip) {
        int32_t at = -1, best = 0;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t red = (strip->GetRow(0)[x] >> 16) & 0xFF;
            if (red > best) {
                best = red;
                at = x;
            }
        }
        return at;
    };
    // Strips are recorded from the top down, so the last one is the newest row.
    const NuBitmap* newest = drawer.strips.back();
    const NuBitmap* oldest = drawer.strips.front();
    EXPECT_EQ(oldest->GetRow(0)[width / 2], 0u); // an empty row is transparent
    // The sweep ends near 20 kHz at the right; the row before ends lower.
    EXPECT_GT(brightest(newest), width * 9 / 10);
    // rows - 10 is nine rows above the newest, when the sweep was still at a lower frequency and
    // so further left.
    EXPECT_LT(brightest(drawer.strips[rows - 10]), brightest(newest));
}

// An editor too small for a plotting area: no ring, nothing drawn, and
// blocks are still ignored.
TEST(AnalyserSonogram, AnEditorWithoutAreaPaintsNothing) {
    Advanced analyzer;
    analyzer.settings.sonogramEnabled = true;
    analyzer.Reconfigure(44100.0, true);
    NuGraphEditor editor(nullptr, NuString("Analyser"));
    editor.SetSize(20, 12);
    editor.Layout();
    const NuRect area = editor.GetGraphRect();
    // Checks the premise: edges in reverse order mean that the layout left no plotting area.
    ASSERT_TRUE(area.right < area.left || area.bottom < area.top);
    StripDrawer drawer;
    analyzer.sonogram.Paint(editor, drawer);
    EXPECT_EQ(analyzer.sonogram.GetRingSize(), 0);
    EXPECT_TRUE(drawer.rects.empty());
    std::vector<float> x(8192, 0.25f);
    // 8192 samples are enough for five blocks, so the empty queue is due to the missing ring and
    // not to a lack of input.
    analyzer.FeedBlock(analyzer.channels[0], x.data(), static_cast<int32_t>(x.size()));
    EXPECT_EQ(analyzer.sonogram.GetPendingCount(), 0);
}
