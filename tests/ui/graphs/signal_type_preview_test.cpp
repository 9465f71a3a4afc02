// The signal-type menu's shape pictures: which rows a sample fills, and the
// transparent background.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/graphs/graph_editor_fixture.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/signal_type_preview.h"

using namespace nu_graphs_test;

namespace {

class PreviewDrawer : public RecordingDrawer {
public:
    NuColor GetStdColor(int32_t) override { return shape; }
    NuColor shape{30, 60, 90, 200};
};

}  // namespace

TEST(SignalTypePreview, ASampleFillsFromTheZeroRow) {
    const struct {
        float sample;
        int32_t top, bottom;
        double y;
    } cases[] = {{1.0f, 0, 12, 0.0}, {-1.0f, 12, 24, 24.0}, {0.0f, 12, 12, 12.0}, {0.55f, 6, 12, 5.4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        std::vector<float> waveform(8193, c.sample);
        NuBitmap bitmap(NuSize{kNuSignalTypePreviewWidth, kNuSignalTypePreviewHeight}, false);
        PreviewDrawer drawer;
        NuDrawSignalTypePreview(bitmap, drawer, waveform.data());
        ASSERT_EQ(drawer.fills.size(), 54u);
        for (size_t x = 0; x < drawer.fills.size(); ++x) {
            EXPECT_EQ(drawer.fills[x].left, static_cast<int32_t>(x));
            EXPECT_EQ(drawer.fills[x].top, c.top);
            EXPECT_EQ(drawer.fills[x].bottom, c.bottom);
        }
        ASSERT_EQ(drawer.lines.size(), 53u);
        EXPECT_NEAR(drawer.lines.back().y1, c.y, 1e-6);
        EXPECT_EQ(drawer.lines[0].color.alpha, 255);
        EXPECT_EQ(drawer.fillColors[0].red, 255 - 90);
        EXPECT_EQ(drawer.fillColors[0].alpha, 200);
        EXPECT_EQ(bitmap.GetPixels()[0] >> 24, 0u);
    }
}
