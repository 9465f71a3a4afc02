/*
 * Checks how NuContentData::PaintImage turns an image into a blit. StyleDrawer takes the place of
 * a real target: it answers the request for a style colour and keeps the arguments and pixels of
 * the last blit, so the tests paint first and read its fields afterwards. One test paints an alpha
 * mask, which reaches the drawer as a coloured bitmap; the other paints a bitmap larger than its
 * rectangle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/content_data.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"

namespace {

// Answers one style colour and keeps what the blits receive.
class StyleDrawer : public NuDrawer {
public:
    NuColor GetStdColor(int32_t index) override {
        askedIndex = index;
        return {10, 20, 30, 255};
    }
    void BitBlt(const NuRect& d, NuBitmap* source, NuPoint, uint8_t alpha, int32_t op) override {
        Record("BitBlt", d, source, alpha, op);
    }
    void StretchBlt(const NuRect& d, NuBitmap* source, const NuRect&, uint8_t alpha, int32_t op) override {
        Record("StretchBlt", d, source, alpha, op);
    }
    void Record(const char* name, const NuRect& d, NuBitmap* source, uint8_t alpha, int32_t op) {
        call = name;
        destination = d;
        sourcePointer = source;
        passedAlpha = alpha;
        passedOp = op;
        // Copied during the call, so the later checks do not depend on the source bitmap outliving
        // PaintImage.
        pixels.assign(source->GetPixels(), source->GetPixels() + source->GetWidth() * source->GetHeight());
    }
    int32_t askedIndex = -1;
    const char* call = nullptr;
    NuRect destination;
    NuBitmap* sourcePointer = nullptr;
    uint8_t passedAlpha = 0;
    int32_t passedOp = 0;
    std::vector<uint32_t> pixels;
};

TEST(ContentImageTest, MasksTakeTheStyleColourAndTheAlpha) {
    NuAlphaMask mask;
    mask.Create(4, 2);
    mask.SetCoverage(0, 0, 255);
    mask.SetCoverage(1, 0, 100);
    struct Case {
        uint8_t alpha;
        uint32_t first, second;
    };
    // The alpha scales the coverage: with 128, coverage 255 gives 128 and coverage 100 gives 100 *
    // 128 / 255 = 50.
    const Case cases[] = {{255, 255, 100}, {128, 128, 50}};
    for (const Case& c : cases) {
        NuContentData content;
        content.SetImage(NuContentData::kImageTintedBitmap, 0);
        content.SetImageColorIndex(7);
        StyleDrawer drawer;
        content.PaintImage(drawer, {0, 0, 9, 9}, &mask, 0, c.alpha, kNuColorOpAlphablend);
        EXPECT_EQ(drawer.askedIndex, 7);
        // Ends the test when nothing was drawn, since call is then null and pixels is empty.
        ASSERT_STREQ(drawer.call, "BitBlt");
        EXPECT_EQ(drawer.passedAlpha, 255) << "the alpha is in the colour";
        EXPECT_EQ(drawer.pixels[0] >> 24, c.first);
        EXPECT_EQ(drawer.pixels[1] >> 24, c.second);
        // Blue is the lowest byte, so {10, 20, 30} reads as 0x1E140A.
        EXPECT_EQ(drawer.pixels[0] & 0xFFFFFF, 0x1E140Au);
        EXPECT_EQ(drawer.pixels[2] >> 24, 0u);
    }
}

TEST(ContentImageTest, BitmapsAreDrawnAsTheyAreAndLargeImagesShrink) {
    NuBitmap bitmap({40, 20}, false);
    NuContentData content;
    content.SetImage(NuContentData::kImageBitmap, 0);
    StyleDrawer drawer;
    content.PaintImage(drawer, {0, 0, 19, 19}, &bitmap, 0, 77, kNuColorOpModulate);
    EXPECT_EQ(drawer.askedIndex, -1) << "no style colour for bitmaps";
    ASSERT_STREQ(drawer.call, "StretchBlt");
    EXPECT_EQ(drawer.sourcePointer, &bitmap);
    EXPECT_EQ(drawer.passedAlpha, 77);
    EXPECT_EQ(drawer.passedOp, kNuColorOpModulate);
    // Edges are inclusive: 40 x 20 halved is 20 x 10, hence differences of 19 and 9.
    EXPECT_EQ(drawer.destination.right - drawer.destination.left, 19);
    EXPECT_EQ(drawer.destination.bottom - drawer.destination.top, 9) << "proportions kept";
}

}  // namespace
