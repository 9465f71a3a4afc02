#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/ui/stml/markup_sample.h"
#include "tests/ui/text/text_fixture.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"

using namespace nu_text_test;

namespace {

class MarkupSampleTest : public TextTest {};

// The columns and rows of pixels that differ from the background.
struct Ink {
    int32_t left = INT32_MAX;
    int32_t right = -1;
    int32_t count = 0;
};

}  // namespace

// Every top-level item paints inside the band its layout gave it, the
// paragraphs sit by their alignment and the indicator fills its share.
TEST_F(MarkupSampleTest, ItemsPaintInTheirLaidOutRectangles) {
    NuBitmap image(NuSize{kNuMarkupSampleWidth, kNuMarkupSampleHeight}, false);
    NuMarkupSampleWindow window;
    ASSERT_TRUE(window.HasFonts()) << "fonts-dejavu-core is not installed";
    window.SetSize(kNuMarkupSampleWidth, kNuMarkupSampleHeight);
    {
        NuDrawerToNuBitmap drawer(&image);
        window.Paint(drawer);
    }
    uint32_t background;
    std::memcpy(&background, &kNuMarkupSampleBackground, 4);
    const NuRect doc = window.GetDocumentRect();
    NuSTML& document = window.GetDocument();
    // Four paragraphs, three bullet rows, the table row, the icon line, the indicator.
    ASSERT_EQ(document.items.GetCount(), 10);

    std::vector<NuRect> bands;
    int32_t y = doc.top;
    for (NuSTMLItem* item : document.items) {
        ASSERT_GT(item->height, 0);
        // Glyphs may overhang their advance by a pixel or two.
        bands.push_back(NuRect{doc.left - 2, y, doc.right + 2, y + item->height - 1});
        y += item->height;
    }
    ASSERT_LE(y - 1, doc.bottom);

    std::vector<Ink> ink(bands.size());
    for (int32_t py = 0; py < kNuMarkupSampleHeight; ++py)
        for (int32_t px = 0; px < kNuMarkupSampleWidth; ++px) {
            if (image.GetRow(py)[px] == background) continue;
            bool found = false;
            for (size_t i = 0; i < bands.size(); ++i) {
                const NuRect& b = bands[i];
                if (px < b.left || px > b.right || py < b.top || py > b.bottom) continue;
                ink[i].left = std::min(ink[i].left, px);
                ink[i].right = std::max(ink[i].right, px);
                ++ink[i].count;
                found = true;
            }
            ASSERT_TRUE(found) << "ink outside every item at " << px << ", " << py;
        }
    for (size_t i = 0; i < ink.size(); ++i) EXPECT_GT(ink[i].count, 20) << "item " << i;

    // Left starts at the margin, right ends there, centred is centred.
    EXPECT_LE(ink[0].left, doc.left + 1);
    EXPECT_GE(ink[2].right, doc.right - 2);
    EXPECT_GE(ink[2].left, doc.left + 10);
    const int32_t centreSlack = std::abs((ink[1].left - doc.left) - (doc.right - ink[1].right));
    EXPECT_LE(centreSlack, 3);
    // Justified lines reach both edges.
    EXPECT_LE(ink[3].left, doc.left + 1);
    EXPECT_GE(ink[3].right, doc.right - 2);

    // The indicator is 300 wide at 0.6: a green frame of that width, filled
    // green over 60 % of it, the background inside the frame after that.
    const NuRect& indicator = bands[9];
    const uint32_t* row = image.GetRow((indicator.top + indicator.bottom) / 2);
    auto green = [](uint32_t p) {
        const int32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        return g > r + 60 && g > b + 60;
    };
    int32_t first = -1, last = -1, fillEnd = -1;
    for (int32_t x = 0; x < kNuMarkupSampleWidth; ++x) {
        if (row[x] == background) continue;
        if (first < 0) first = x;
        last = x;
        if (green(row[x]) && (fillEnd < 0 || fillEnd == x - 1)) fillEnd = x;
    }
    // The tick of the middle value (here the minimum) is three pixels
    // wide around it, so it starts one pixel before the object.
    EXPECT_EQ(first, doc.left - 1);
    EXPECT_NEAR(last - doc.left + 1, 300, 1);
    EXPECT_NEAR(fillEnd - doc.left + 1, 180, 3);
    EXPECT_TRUE(green(row[last]));
}
