// The step type pictures and the rendered step sequence: key pixels only.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/signal_generator_shapes.h"
#include "core/color.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/step_sequencer_drawing.h"
#include "ui/window/control.h"
#include "ui/window/style.h"

namespace {

// Style colour 1: a blue-green with alpha 200.
class TestStyle : public NuStyle {
public:
    // Any index but 1 gives all zeros, so a picture drawn with another style colour fails the
    // comparison with the inverted one.
    NuColor& GetColor(NuColor& color, int32_t index, NuControl*, uint8_t) override {
        color = index == 1 ? NuColor{200, 100, 10, 200} : NuColor{0, 0, 0, 0};
        return color;
    }
};

class StyledControl : public NuControl {
public:
    StyledControl() { SetStyle(&style); }
    TestStyle style;
};

// Compares the four bytes, so two colours that differ only in alpha count as different.
bool Same(const NuColor& a, const NuColor& b) { return std::memcmp(&a, &b, 4) == 0; }

NuColor At(const NuBitmap& bitmap, int32_t x, int32_t y) {
    NuColor c;
    std::memcpy(&c, &bitmap.GetRow(y)[x], 4);
    return c;
}

}  // namespace

TEST(StepSequencerDrawing, TypePicturesFillBelowTheShapeInTheInvertedColour) {
    // The expected outline is read from the shape tables below, so they have to be filled first.
    NuSignalGeneratorInitShapeTables();
    StyledControl control;
    // The valid types run from 0 to 36; the values just outside give no picture instead of an
    // error.
    EXPECT_EQ(NuStepSequencerDrawing::MakeTypePicture(&control, 37), nullptr);
    EXPECT_EQ(NuStepSequencerDrawing::MakeTypePicture(&control, -1), nullptr);
    // Each colour channel is 255 minus the style's, 255 - 200 = 55, 255 - 100 = 155 and 255 - 10 =
    // 245, while alpha stays 200.
    const NuColor inverted{55, 155, 245, 200};
    for (int32_t type : {0, 5, 36}) {
        auto picture = NuStepSequencerDrawing::MakeTypePicture(&control, type);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->GetWidth(), 32);
        ASSERT_EQ(picture->GetHeight(), 32);
        const float* shape = NuSignalGeneratorStepShape(type);
        for (int32_t k = 0; k < 32; ++k) {
            // Takes every 32nd entry of the shape, so the 32 columns reach up to entry 992.
            const double v = shape[k * 32];
            // The topmost filled row: a value of 0.5 gives 31 - 16 = 15, 0 gives the bottom row
            // 31, and 1 gives -1, above the picture. The margins of 2 and 3 rows below leave out
            // columns whose outline comes close to the row being checked.
            const int32_t from = 31 - static_cast<int32_t>(32 * v);
            // Well below the outline: the inverted colour; well above it:
            // the colour with alpha 0.
            if (from + 2 <= 31) {
                EXPECT_TRUE(Same(At(*picture, k, 31), inverted)) << type << " column " << k;
            }
            if (from - 3 >= 0) {
                const NuColor top = At(*picture, k, 0);
                EXPECT_EQ(top.alpha, 0) << type << " column " << k;
            }
        }
    }
}

TEST(StepSequencerDrawing, RenderedStepsFillFromTheSampleToTheBase) {
    // A plotting area of 100 by 51 pixels at (10, 5), unzoomed.
    const NuRect graph{10, 5, 109, 55};
    const NuColor background{0, 0, 0, 255};
    std::vector<float> samples(NuStepSequencerDrawing::kRenderedSamples, 0.5f);
    // The second half low: -1 stands on the bottom row.
    for (size_t i = samples.size() / 2; i < samples.size(); ++i)
        samples[i] = -1.0f;
    const NuColor colour{0, 0, 255, 255};
    struct Case {
        double base;
        // The row on which the base stands: base 0 is the fraction 0.5, so 55 - 50 * 0.5 = 30, and
        // base -1 is the bottom row 55. It only decides which of the two checks below the curve
        // applies.
        int32_t referenceRow;
    } cases[] = {{0.0, 30}, {-1.0, 55}};
    for (const Case& c : cases) {
        NuBitmap target(NuSize{120, 60}, false);
        target.Fill(background);
        NuDrawerToNuBitmap drawer(&target);
        // The view from 0 to 1 shows all samples. Column 30 is (30 - 10) / 100 = 0.2 of the way
        // across, so it lies in the half that holds 0.5.
        NuStepSequencerDrawing::PaintRendered(drawer, graph, 0.0, 1.0, samples.data(), c.base, colour);
        // 0.5 stands at the fraction 0.75: row 55 - 50 * 0.75 = 17.5, rounded 18.
        EXPECT_TRUE(Same(At(target, 30, 10), background)) << "above the curve";
        // Row 24 lies between the curve at 18 and the higher of the two bases at 30, so it is
        // filled in both cases.
        EXPECT_FALSE(Same(At(target, 30, 24), background)) << "between curve and base";
        if (c.referenceRow < 55)
            EXPECT_TRUE(Same(At(target, 30, 40), background)) << "below the base " << c.base;
        else
            EXPECT_FALSE(Same(At(target, 30, 50), background)) << "down to the bottom " << c.base;
        // Outside the area nothing is drawn.
        EXPECT_TRUE(Same(At(target, 5, 24), background));
        // The area's right edge is 109 and its bottom edge 55, so column 115 and row 57 are just
        // past them.
        EXPECT_TRUE(Same(At(target, 115, 24), background));
        EXPECT_TRUE(Same(At(target, 30, 57), background));
    }
    // A flat view draws nothing at all.
    NuBitmap target(NuSize{120, 60}, false);
    target.Fill(background);
    NuDrawerToNuBitmap drawer(&target);
    // Start and end of the view are equal, so its width is zero and there is no range to spread
    // the samples over.
    NuStepSequencerDrawing::PaintRendered(drawer, graph, 0.5, 0.5, samples.data(), 0.0, colour);
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 120; ++x)
            ASSERT_TRUE(Same(At(target, x, y), background)) << x << "," << y;
}
