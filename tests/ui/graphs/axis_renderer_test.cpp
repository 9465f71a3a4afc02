// The label sets of the axis renderers, the placement that keeps labels
// apart, and the static axis's orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/content_data.h"
#include "ui/draw/drawer.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/graphs/static_axis.h"

namespace {

// Keeps only the low byte of each character, so comparisons hold for ASCII texts, which is what
// the expected labels here are.
std::string Narrow(const NuString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text.GetChar(i));
    return out;
}

// Reads the label set in list order. No layout is needed, so this shows what a build produced
// whether or not the labels would fit.
std::vector<std::string> Texts(const NuAxisRendererList& list) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.GetLabelCount(); ++i)
        texts.push_back(Narrow(list.GetLabel(i).content->GetText()));
    return texts;
}

// The layout points at the labels of the list that was laid out instead of owning copies, so that
// list must still exist and must not be rebuilt before this is called.
std::vector<std::string> Visible(const NuAxisLayout& layout) {
    std::vector<std::string> texts;
    for (const NuAxisLabel* label : layout.visibleLabels)
        texts.push_back(Narrow(label->content->GetText()));
    return texts;
}

// A content of a fixed measured size, so layouts do not depend on fonts.
class FixedSize : public NuContentObject {
public:
    explicit FixedSize(int32_t size) : size_(size) {}
    NuContentObject* Clone() const override { return new FixedSize(size_); }
    // Reports a square, so the same object gives a known extent along the axis in either
    // orientation.
    void GetNaturalSize(const NuContentDataRef&, NuDrawer&, int32_t& width, int32_t& height) override {
        width = size_;
        height = size_;
    }

private:
    int32_t size_;
};

// Every label of the list measures size pixels; the text stays.
void FixSizes(NuAxisRendererList& list, int32_t size) {
    // Each label gets a FixedSize of its own. Only the measurement is replaced, so Visible() can
    // still tell the labels apart by their text.
    for (int32_t i = 0; i < list.GetLabelCount(); ++i)
        list.GetLabel(i).content.MakeUnique().SetCustomObject(new FixedSize(size), true);
}

// start and end select the stretch of the axis that is in view, the whole of it by default. They
// are handed on as addresses of this function's own copies, so anything written back to them is
// dropped.
void Layout(NuAxisRendererList& list, const NuRect& rect, int32_t orientation, NuAxisLayout& layout,
            double start = 0.0, double end = 1.0) {
    NuDrawer drawer;
    NuAxisLayoutSettings settings;
    list.LayoutLabels(drawer, rect, orientation, layout, settings, &start, &end);
}

}  // namespace

TEST(AxisRenderers, LinearDecibelLabels) {
    struct Case {
        double from, to;
        int32_t step;
        bool unit;
        std::vector<std::string> texts;
        // Compared only when texts is not empty. Positions are (value - from) / (to - from) with
        // the unrounded ends, so 0 dB on -60.2 .. 6.3 sits at 60.2 / 66.5, about 0.905.
        double lastPosition;
    };
    // The ends are rounded before the labels are chosen: -60.2 gives -60 and 6.3 gives 6, so steps
    // of 12 run from -60 to 0 and the next, 12, is past the end. In the same way -59.6 starts at
    // -60.
    const Case cases[] = {
        // 12 lies beyond round(6.3): nothing sits at the end.
        {-60.2, 6.3, 12, true, {"-60 dB", "-48 dB", "-36 dB", "-24 dB", "-12 dB", "0 dB"}, (0 + 60.2) / 66.5},
        {-59.6, 0.0, 10, true, {"-60 dB", "-50 dB", "-40 dB", "-30 dB", "-20 dB", "-10 dB", "0 dB"}, 1.0},
        // The first label moves towards zero onto the step's grid.
        {-22.0, 0.0, 5, false, {"-20", "-15", "-10", "-5", "0"}, 1.0},
        {-20.0, 0.0, 5, true, {"-20 dB", "-15 dB", "-10 dB", "-5 dB", "0 dB"}, 1.0},
        {5.0, 2.0, 1, true, {}, 0.0},
        // A step that would never reach the end builds nothing.
        {-20.0, 0.0, 0, true, {}, 0.0},
    };
    for (const Case& c : cases) {
        NuAxisRendererVolumedBValues list;
        list.BuildLabels(-1.0, 1.0, 1, true);  // replaced by the next build
        list.BuildLabels(c.from, c.to, c.step, c.unit);
        EXPECT_EQ(Texts(list), c.texts) << c.from << " .. " << c.to;
        // An empty list has no last label; the index would be -1.
        if (!c.texts.empty()) {
            EXPECT_DOUBLE_EQ(list.GetLabel(list.GetLabelCount() - 1).position, c.lastPosition) << c.from;
            EXPECT_FALSE(list.HasSecondaryLines());
        }
    }
    NuAxisRendererVolumedBValues pinned;
    pinned.BuildLabels(-59.6, 0.0, 10, true);
    EXPECT_EQ(pinned.GetLabel(6).position, 1.0);
    // The label -60 lies slightly before the axis start of -59.6, at about -0.0067. The position
    // is not clamped to 0.
    EXPECT_DOUBLE_EQ(pinned.GetLabel(0).position, (-60 + 59.6) / 59.6);
}

TEST(AxisRenderers, SquareRootDecibelScale) {
    NuAxisRendererVolumedB list(0);
    // One label for silence plus -120 to 0 dB in steps of 6, which is 21 more.
    ASSERT_EQ(list.GetLabelCount(), 22);
    EXPECT_TRUE(list.HasSecondaryLines());
    EXPECT_EQ(Texts(list).front(), "silence");
    EXPECT_EQ(list.GetLabel(0).position, 0.0);
    EXPECT_EQ(Narrow(list.GetLabel(1).content->GetText()), "-120 dB");
    // A level sits at 10^(dB / 40), the square root of its amplitude 10^(dB / 20): -120 dB gives
    // 10^-3, and -6 dB, checked below, about 0.708.
    EXPECT_NEAR(list.GetLabel(1).position, 0.001, 1e-15);
    EXPECT_EQ(Narrow(list.GetLabel(21).content->GetText()), "0 dB");
    EXPECT_EQ(list.GetLabel(21).position, 1.0);
    EXPECT_NEAR(list.GetLabel(20).position, std::pow(10.0, -6.0 / 40.0), 1e-15);
    // An upper end of -121 is already below the lowest level label, so a single label is left.
    EXPECT_EQ(NuAxisRendererVolumedB(-121).GetLabelCount(), 1);

    // "silence" and -120 dB overlap on a short axis: -120 dB is hidden and
    // becomes a secondary line; the pinned ends stay.
    FixSizes(list, 8);
    NuAxisLayout layout;
    // The axis is about 100 pixels long, so position 0.001 is a tenth of a pixel from "silence"
    // and their 8-pixel boxes must collide.
    Layout(list, NuRect{0, 0, 9, 99}, NuAxisRenderer::kVertical, layout);
    const std::vector<std::string> shown = Visible(layout);
    // Has to stop the test on failure, because front() and back() below need a filled vector.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), "silence");
    EXPECT_EQ(shown.back(), "0 dB");
    for (const std::string& text : shown)
        EXPECT_NE(text, "-120 dB");
    bool line = false;
    // The line carries the axis position of the hidden label, not its pixel, so it is compared
    // with 0.001.
    for (const NuAxisLayout::Line& l : layout.secondaryLines)
        line |= std::fabs(l.position - 0.001) < 1e-12;
    EXPECT_TRUE(line);
}

TEST(AxisRenderers, FrequencyScaleWithExtraPositions) {
    NuAxisRendererFrequencyLog list(std::log10(100.0), std::log10(1000.0));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"100", "200", "500", "1k"}));
    // Turns extra positions back into hertz. The axis covers exactly one decade from 10^2, so a
    // position p means 10^(2 + p): 0.477 gives 300. Rounding removes the error of the logarithms.
    auto extras = [&](int32_t index) {
        std::vector<double> hz;
        for (double p : list.GetLabel(index).extraPositions)
            hz.push_back(std::round(std::pow(10.0, 2.0 + p)));
        return hz;
    };
    EXPECT_TRUE(extras(0).empty());
    EXPECT_EQ(extras(1), (std::vector<double>{300, 400}));
    EXPECT_EQ(extras(2), (std::vector<double>{600, 700, 800, 900}));
    EXPECT_TRUE(extras(3).empty());
    EXPECT_NEAR(list.GetLabel(3).position, 1.0, 1e-12);

    // The whole range, with the extras of 20 Hz beyond the end kept.
    NuAxisRendererFrequencyLog low(std::log10(20.0), std::log10(30.0));
    ASSERT_EQ(Texts(low), (std::vector<std::string>{"20"}));
    // Following the pattern of 200 above, the extras of 20 Hz are 30 and 40. On an axis ending at
    // 30, the second lies at log10(2) / log10(1.5), about 1.71, and is still stored.
    EXPECT_EQ(low.GetLabel(0).extraPositions.size(), 2u);
}

TEST(AxisRenderers, PercentsAndIntegers) {
    NuAxisRendererPercents percents;
    percents.BuildLabels(-100, 100, 50);
    EXPECT_EQ(Texts(percents), (std::vector<std::string>{"-100%", "-50%", "0%", "50%", "100%"}));
    // (-50 + 100) / 200 = 0.25.
    EXPECT_DOUBLE_EQ(percents.GetLabel(1).position, 0.25);
    NuAxisRendererIntegers integers;
    integers.BuildLabels(0, 10, 1);
    EXPECT_EQ(integers.GetLabelCount(), 11);
    EXPECT_DOUBLE_EQ(integers.GetLabel(5).position, 0.5);
    // A start above the end builds nothing, and the eleven labels of the previous build are gone
    // as well.
    integers.BuildLabels(3, 1, 1);
    EXPECT_EQ(integers.GetLabelCount(), 0);
}

TEST(AxisRenderers, LabelsExactlyTheGapApartBothShow) {
    // Labels of 10 pixels on a horizontal axis 0 .. 1000: centred boxes
    // start at trunc(p) - 5. Two labels 20 pixels apart leave exactly 10
    // pixels between them; 19 pixels apart leave 9, and the lower one goes.
    struct Case {
        double lowerPixel;
        std::vector<std::string> shown;
    };
    // With b covering 495 .. 504, a at 480 covers 475 .. 484 and leaves 485 .. 494 free, ten
    // pixels. At 481 it covers 476 .. 485 and leaves nine.
    const Case cases[] = {{480.0, {"a", "b"}}, {481.0, {"b"}}};
    for (const Case& c : cases) {
        NuAxisRendererIntegers list;
        list.AddLabel(NuString("a"), c.lowerPixel / 1000.0);
        list.AddLabel(NuString("b"), 500.0 / 1000.0);
        FixSizes(list, 10);
        NuAxisLayout layout;
        Layout(list, NuRect{0, 0, 1000, 20}, NuAxisRenderer::kHorizontal, layout);
        EXPECT_EQ(Visible(layout), c.shown) << c.lowerPixel;
        // The layout writes the boxes into the labels of the list. Right is inclusive, so ten
        // pixels from 495 end at 504; across the axis the box takes the rectangle's full extent,
        // not the measured size.
        const NuAxisLabel& b = list.GetLabel(1);
        EXPECT_EQ(b.box.left, 495);
        EXPECT_EQ(b.box.right, 504);
        EXPECT_EQ(b.box.top, 0);
        EXPECT_EQ(b.box.bottom, 20);
    }
}

TEST(AxisRenderers, PinnedEndsAndVerticalBoxes) {
    NuAxisRendererVolumedBValues list;
    list.BuildLabels(-20.0, 0.0, 5, true);
    FixSizes(list, 10);
    NuAxisLayout layout;
    // Height 100 (rows 10 .. 110): 25 pixels per step.
    Layout(list, NuRect{0, 10, 30, 110}, NuAxisRenderer::kVertical, layout);
    // Stops the test unless all five labels show, since the checks below index into visibleLabels.
    ASSERT_EQ(Visible(layout), (std::vector<std::string>{"-20 dB", "-15 dB", "-10 dB", "-5 dB", "0 dB"}));
    // Pixels count up from the bottom; the ends are pinned inside the axis.
    EXPECT_EQ(layout.visibleLabels.front()->pixel, 110.0);
    // Centred on pixel 110 the box would reach from 105 to 114, so it is shifted to end at 110.
    // The top label is shifted the other way, to 10 .. 19.
    EXPECT_EQ(layout.visibleLabels.front()->box.top, 101);
    EXPECT_EQ(layout.visibleLabels.front()->box.bottom, 110);
    EXPECT_EQ(layout.visibleLabels.back()->pixel, 10.0);
    EXPECT_EQ(layout.visibleLabels.back()->box.top, 10);
    EXPECT_EQ(layout.visibleLabels.back()->box.bottom, 19);
    EXPECT_EQ(layout.visibleLabels[2]->box.left, 0);
    EXPECT_EQ(layout.visibleLabels[2]->box.right, 30);
    EXPECT_TRUE(layout.secondaryLines.empty());

    // On a 30-pixel axis only the pinned ends fit.
    Layout(list, NuRect{0, 0, 30, 30}, NuAxisRenderer::kVertical, layout);
    // The pinned boxes take 0 .. 9 and 21 .. 30. The eleven pixels between them cannot hold a
    // 10-pixel label with its gaps.
    EXPECT_EQ(Visible(layout), (std::vector<std::string>{"-20 dB", "0 dB"}));

    // An empty list leaves the result alone.
    NuAxisRendererIntegers empty;
    Layout(empty, NuRect{0, 0, 30, 30}, NuAxisRenderer::kVertical, layout);
    // The two entries are those of the previous call and still point into list, so a caller that
    // reuses a layout keeps the old result here.
    EXPECT_EQ(layout.visibleLabels.size(), 2u);
}

TEST(AxisRenderers, ZoomedViewTakesOnlyHiddenLabelsInsideAsLines) {
    NuAxisRendererFrequencyLog list(std::log10(20.0), std::log10(20000.0));
    // Boxes of 40 pixels on a 100-pixel axis force most labels out, which gives the test hidden
    // labels to count.
    FixSizes(list, 40);
    NuAxisLayout whole;
    Layout(list, NuRect{0, 0, 99, 10}, NuAxisRenderer::kHorizontal, whole);
    const size_t hiddenWhole = list.GetLabelCount() - whole.visibleLabels.size();
    ASSERT_GT(hiddenWhole, 0u);
    EXPECT_EQ(whole.secondaryLines.size(), hiddenWhole);

    NuAxisLayout zoomed;
    Layout(list, NuRect{0, 0, 99, 10}, NuAxisRenderer::kHorizontal, zoomed, 0.0, 0.5);
    size_t hiddenInside = 0;
    // viewPosition is read from the labels themselves and both layouts wrote to the same list, so
    // this loop has to come after the zoomed layout.
    for (int32_t i = 0; i < list.GetLabelCount(); ++i) {
        const NuAxisLabel& label = list.GetLabel(i);
        bool shown = false;
        for (const NuAxisLabel* v : zoomed.visibleLabels)
            shown |= v == &label;
        // The range is half open: a hidden label exactly at the end of the view, 1.0, yields no
        // line.
        hiddenInside += !shown && label.viewPosition >= 0.0 && label.viewPosition < 1.0;
    }
    EXPECT_EQ(zoomed.secondaryLines.size(), hiddenInside);
}

TEST(StaticAxis, SquareAxisIsVertical) {
    // Handed to each axis by pointer and used again for the next one, so it has to outlive them.
    NuAxisRendererVolumedBValues renderer;
    renderer.BuildLabels(-20.0, 0.0, 5, true);
    struct Case {
        int32_t width, height;
        bool horizontal;
    };
    // The axis turns horizontal only when it is strictly wider than high: 41 x 40 does, 40 x 40
    // does not.
    for (const Case& c : {Case{40, 40, false}, Case{41, 40, true}, Case{20, 80, false}}) {
        NuStaticAxis axis(nullptr, NuString("dB"), &renderer);
        axis.SetSize(c.width, c.height);
        NuDrawer drawer;
        axis.PaintContent(drawer);
        EXPECT_EQ(axis.WasLastPaintHorizontal(), c.horizontal) << c.width << " x " << c.height;
        EXPECT_FALSE(axis.GetLastLayout().visibleLabels.empty());
    }
    // An axis without a renderer can still be painted and ends up with an empty layout.
    NuStaticAxis none(nullptr, NuString("dB"), nullptr);
    NuDrawer drawer;
    none.PaintContent(drawer);
    EXPECT_TRUE(none.GetLastLayout().visibleLabels.empty());
}
