// The signal-type menu's shape pictures: which rows a sample fills, and the
// transparent background.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/graphs/graph_editor_fixture.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/signal_type_preview.h"

using namespace nu_graphs_test;

namespace {

// Gives one known colour for whatever index is asked, so the colours expected below follow from it
// alone.
class PreviewDrawer : public RecordingDrawer {
public:
    NuColor GetStdColor(int32_t) override { return shape; }
    NuColor shape{30, 60, 90, 200};
};

}  // namespace

TEST(SignalTypePreview, ASampleFillsFromTheZeroRow) {
    // The preview's size at the scales 1.0 and 2.0.
    const struct {
        float sample;
        int32_t width, height;
        int32_t top, bottom;
        // The line's height before it is brought to whole rows. At height 25 the zero row is 12,
        // so 0.55 gives 12 - 0.55 * 12 = 5.4 and the fill starts at row 6; at height 50 it is 24 -
        // 13.2 = 10.8 and row 11.
        double y;
    } cases[] = {{1.0f, 54, 25, 0, 12, 0.0},    {-1.0f, 54, 25, 12, 24, 24.0}, {0.0f, 54, 25, 12, 12, 12.0},
                 {0.55f, 54, 25, 6, 12, 5.4},   {1.0f, 108, 50, 0, 24, 0.0},   {-1.0f, 108, 50, 24, 48, 48.0},
                 {0.55f, 108, 50, 11, 24, 10.8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sample << " at " << c.width << " x " << c.height);
        std::vector<float> waveform(8193, c.sample);
        NuBitmap bitmap(NuSize{c.width, c.height}, false);
        PreviewDrawer drawer;
        NuDrawSignalTypePreview(bitmap, drawer, waveform.data());
        ASSERT_EQ(drawer.fills.size(), size_t(c.width));
        for (size_t x = 0; x < drawer.fills.size(); ++x) {
            EXPECT_EQ(drawer.fills[x].left, static_cast<int32_t>(x));
            EXPECT_EQ(drawer.fills[x].top, c.top);
            EXPECT_EQ(drawer.fills[x].bottom, c.bottom);
        }
        // A line joins two neighbouring columns, so there is one fewer than there are fills.
        ASSERT_EQ(drawer.lines.size(), size_t(c.width - 1));
        EXPECT_NEAR(drawer.lines.back().y1, c.y, 1e-5);
        // The line is opaque although the colour has alpha 200, while the fill inverts the
        // channels and keeps the 200.
        EXPECT_EQ(drawer.lines[0].color.alpha, 255);
        EXPECT_EQ(drawer.fillColors[0].red, 255 - 90);
        EXPECT_EQ(drawer.fillColors[0].alpha, 200);
        // The top byte of a pixel is its alpha.
        EXPECT_EQ(bitmap.GetPixels()[0] >> 24, 0u);
    }
}
