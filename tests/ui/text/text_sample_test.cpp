/*
 * Paints the text sample into a bitmap at factor 1 and checks that each pixel differing from the
 * background lies in one of the sample's boxes, and that every box has received text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/ui/text/text_sample.h"
#include "text_fixture.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"

using namespace nu_text_test;

namespace {

class TextSampleTest : public TextTest {};

// Both edges belong to the rectangle, as in the boxes themselves.
bool Inside(const NuRect& r, int32_t x, int32_t y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

}  // namespace

TEST_F(TextSampleTest, TextStaysInItsBoxes) {
    NuBitmap image(NuSize{kNuTextSampleWidth, kNuTextSampleHeight}, false);
    {
        // The inner scope ends the drawer and the window before the pixels are read.
        NuTextSampleWindow window;
        ASSERT_TRUE(window.HasFonts()) << "fonts-dejavu-core is not installed";
        window.SetSize(kNuTextSampleWidth, kNuTextSampleHeight);
        NuDrawerToNuBitmap drawer(&image);
        window.Paint(drawer);
    }
    uint32_t background;
    // The colour's four bytes are copied as they lie in memory, to be compared with whole pixels
    // of the bitmap.
    std::memcpy(&background, &kNuTextSampleBackground, 4);
    std::vector<int32_t> covered(NuTextSampleBoxes().size(), 0);
    for (int32_t y = 0; y < kNuTextSampleHeight; ++y)
        for (int32_t x = 0; x < kNuTextSampleWidth; ++x) {
            if (image.GetRow(y)[x] == background)
                continue;
            bool found = false;
            for (size_t i = 0; i < NuTextSampleBoxes().size(); ++i) {
                NuRect r = NuTextSampleBoxes()[i].rect;
                // The shadow lies one pixel right of and below its text.
                if (NuTextSampleBoxes()[i].large) {
                    // r is a copy, so the shared list of boxes stays as it is.
                    ++r.right;
                    ++r.bottom;
                }
                if (Inside(r, x, y)) {
                    ++covered[i];
                    found = true;
                }
            }
            // A stray pixel ends the test at once, or one misplaced text would report thousands.
            ASSERT_TRUE(found) << "text pixel outside every box at " << x << ", " << y;
        }
    // An empty picture would pass the check above, so each box also needs more than 100 changed
    // pixels.
    for (size_t i = 0; i < covered.size(); ++i)
        EXPECT_GT(covered[i], 100) << NuTextSampleBoxes()[i].text;
}
