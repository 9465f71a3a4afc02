/*
 * Draws text with fonts of known glyph sizes and checks three levels: the glyph rectangles and
 * masks that NuTextGlyphs reports for a layout, the pixels a bitmap drawer leaves, and the calls
 * DrawTextBox makes on a recording drawer. Rectangles include their right and bottom edges, which
 * the expected numbers rely on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "text_fixture.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"
#include "ui/text/font.h"
#include "ui/text/text_glyphs.h"

using namespace nu_text_test;

namespace {

// mask holds the address of the font's own mask, not a copy, so it can be compared with GetGlyph
// and is meant for use while the font is open.
struct Blit {
    NuRect rect;
    const NuAlphaMask* mask;
};

// The bitmap font at line height 10 and, with ascent 10 and descent 2, at 12.
class TextDrawingTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        LoadBitmapFonts(small_, large_, 10, 12);
    }
    // The fonts are members and would outlive the module that the base TearDown deletes, so they
    // are closed first.
    void TearDown() override {
        small_.Close();
        large_.Close();
        TextTest::TearDown();
    }

    std::vector<Blit> Record(NuFont& font, const char* text, const NuRect& rect, uint8_t flags,
                             int32_t remainder = -1, int32_t spaces = -1) {
        NuTextLayout::Source source{NuString(text), &font, 0};
        NuTextLayout layout;
        // Begin fills the layout, so the override must come after it and before NuTextGlyphs reads
        // the values. A negative remainder keeps what Begin computed, and spaces is then ignored.
        NuTextLayout::Begin(layout, rect, source, flags);
        if (remainder >= 0) {
            layout.justifyRemainder = remainder;
            layout.spaceCount = spaces;
        }
        std::vector<Blit> blits;
        NuTextGlyphs(layout, NuColor{1, 2, 3, 255},
                     [&blits](NuRect r, const NuAlphaMask& mask, const NuColor&) { blits.push_back({r, &mask}); });
        return blits;
    }

    NuFont small_;
    NuFont large_;
};

NuColor Pixel(const NuBitmap& bitmap, int32_t x, int32_t y) {
    NuColor c;
    // x and y must lie inside the bitmap. Copying the bytes avoids an aliasing cast.
    std::memcpy(&c, bitmap.GetRow(y) + x, sizeof c);
    return c;
}

bool Same(const NuColor& a, const NuColor& b) {
    return a.blue == b.blue && a.green == b.green && a.red == b.red && a.alpha == b.alpha;
}

// Alphablend of a colour at full coverage: the pixel's alpha byte stays.
NuColor Blend(const NuColor& pixel, const NuColor& colour) {
    // Full alpha stays full, 256 * 255 >> 8 = 255, and 99 gives 100 * 255 >> 8 = 99.
    const int a = ((colour.alpha + 1) * 255) >> 8;
    // The weights add up to 255 but the shift divides by 256, so results come out slightly low:
    // 200 at a = 255 becomes 51000 >> 8 = 199. The sum never passes 65025, so the result fits a
    // byte.
    auto mix = [a](int c, int p) { return uint8_t((c * a + p * (255 - a)) >> 8); };
    return NuColor{mix(colour.blue, pixel.blue), mix(colour.green, pixel.green), mix(colour.red, pixel.red),
                   pixel.alpha};
}

}  // namespace

// The text literal is split after \x01 because a hex escape would take the following a as another
// digit.
TEST_F(TextDrawingTest, GlyphsSitOnTheBaselineAndAdvance) {
    // a: 4 x 5 on the baseline; g: 4 x 6 reaching 2 below it; carriage
    // return and other controls draw nothing and take no room.
    const std::vector<Blit> blits = Record(small_, "a\rg\x01" "a", NuRect{10, 20, 200, 100}, 0);
    ASSERT_EQ(blits.size(), 3u);
    // The baseline is 20 + ascent 8 = 28. The a is 5 high and fills rows 23 to 27; the g has
    // offset -2, so its 6 rows are 24 to 29. Each advance is 5, giving lefts of 10, 15 and 20.
    const NuRect expected[] = {{10, 23, 13, 27}, {15, 24, 18, 29}, {20, 23, 23, 27}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(blits[i].rect.left, expected[i].left) << i;
        EXPECT_EQ(blits[i].rect.top, expected[i].top) << i;
        EXPECT_EQ(blits[i].rect.right, expected[i].right) << i;
        EXPECT_EQ(blits[i].rect.bottom, expected[i].bottom) << i;
    }
    EXPECT_EQ(blits[0].mask, small_.GetGlyph(u'a')->mask);
}

TEST_F(TextDrawingTest, JustificationTabsAndLinesBelowTheRectangle) {
    // A remainder of 5 over two spaces widens them by 2 and 3.
    std::vector<Blit> blits = Record(small_, "a b c", NuRect{10, 20, 200, 100}, 0, 5, 2);
    ASSERT_EQ(blits.size(), 3u);
    // The first space gets 5 / 2 = 2 and the last takes the 3 left, putting b at 20 and c at 32.
    // Spaces have no pixels, so they report no glyph.
    EXPECT_EQ(blits[1].rect.left, 10 + 5 + 3 + 2);
    EXPECT_EQ(blits[2].rect.left, 10 + 5 + 3 + 2 + 6 + 3 + 3);

    // A tab is drawn with glyph 9 and widened like a space.
    blits = Record(small_, "a\tb", NuRect{10, 20, 200, 100}, 0, 4, 1);
    ASSERT_EQ(blits.size(), 3u);
    EXPECT_EQ(blits[1].mask, small_.GetGlyph(9)->mask);
    EXPECT_EQ(blits[2].rect.left, 10 + 5 + 9 + 4);

    // A justified wrapped line spreads its room over every character.
    blits = Record(small_, "aaaa aaaa aaaa", NuRect{10, 20, 72, 100}, kNuTextJustify);
    // The width is 72 - 10 + 1 = 63 and two words take 8 * 5 + 3 = 43; a third would need 66, so
    // it wraps. The spare 20 is 2 for each of 9 characters, and the 2 left go to the space.
    ASSERT_EQ(blits.size(), 12u);
    EXPECT_EQ(blits[1].rect.left, 10 + 5 + 2);
    // After the space (extra 2 after each character, remainder 2 on the space).
    EXPECT_EQ(blits[4].rect.left, 10 + 4 * 7 + 3 + 2 + 2);
    EXPECT_EQ(blits[8].rect.left, 10);

    // The second line starts at 30, inside 20..35; the third at 40 is not drawn.
    blits = Record(small_, "a\nb\nc", NuRect{10, 20, 200, 35}, 0);
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[1].mask, small_.GetGlyph(u'b')->mask);
    // The first line is drawn even when it starts below the rectangle.
    EXPECT_EQ(Record(small_, "a", NuRect{10, 20, 200, 15}, 0).size(), 1u);
}

TEST_F(TextDrawingTest, NothingIsDrawnForAlphaZeroOrOperationsOutsideTheRange) {
    NuBitmap bitmap(NuSize{60, 40}, false);
    bitmap.Fill(NuColor{10, 20, 30, 255});
    const std::vector<uint32_t> before(bitmap.GetPixels(), bitmap.GetPixels() + 60 * 40);
    NuDrawerToNuBitmap drawer(&bitmap);
    // The large font does get shadows, so a skipped text must skip its shadow too. Each call below
    // has one disqualifying argument: alpha 0, operation 0, operation 17, no font, empty text.
    drawer.SetTextShadow(255);
    drawer.AlignedTextOut(&large_, NuRect{2, 2, 50, 30}, NuString("Mad"), 0, NuColor{200, 200, 200, 0}, 1);
    drawer.AlignedTextOut(&large_, NuRect{2, 2, 50, 30}, NuString("Mad"), 0, NuColor{200, 200, 200, 255}, 0);
    drawer.AlignedTextOut(&large_, NuRect{2, 2, 50, 30}, NuString("Mad"), 0, NuColor{200, 200, 200, 255}, 17);
    drawer.AlignedTextOut(nullptr, NuRect{2, 2, 50, 30}, NuString("Mad"), 0, NuColor{200, 200, 200, 255}, 1);
    drawer.AlignedTextOut(&large_, NuRect{2, 2, 50, 30}, NuString(""), 0, NuColor{200, 200, 200, 255}, 1);
    EXPECT_EQ(std::memcmp(bitmap.GetPixels(), before.data(), 60 * 40 * 4), 0);
}

TEST_F(TextDrawingTest, TheShadowLiesUnderLargeTextOnly) {
    const NuColor background{0, 0, 0, 255};
    const NuColor colour{200, 100, 50, 99};
    // M: 8 x 8 solid, its top 8 above the baseline.
    {
        NuBitmap bitmap(NuSize{40, 40}, false);
        bitmap.Fill(background);
        NuDrawerToNuBitmap drawer(&bitmap);
        drawer.SetTextShadow(128);
        drawer.AlignedTextOut(&large_, NuRect{10, 20, 39, 39}, NuString("M"), 0, colour, 1);
        // Each channel is 255 minus the colour's: 255 - 200 = 55, 255 - 100 = 155, 255 - 50 = 205.
        // The alpha agrees with (99 + 1) * 128 >> 8 = 50.
        const NuColor shadow{55, 155, 205, 50};
        // Top 20 + 10 - 8: rows 22 to 29, columns 10 to 17; the shadow one
        // pixel right and down, drawn first.
        EXPECT_TRUE(Same(Pixel(bitmap, 10, 22), Blend(background, colour)));
        EXPECT_TRUE(Same(Pixel(bitmap, 18, 30), Blend(background, shadow)));
        // The shadow covers columns 11 to 18 and rows 23 to 30, so both overlap here. Shadow first
        // gives blue 55 * 50 >> 8 = 10, then (200 * 99 + 10 * 156) >> 8 = 83; the other order
        // would give 72.
        EXPECT_TRUE(Same(Pixel(bitmap, 11, 23), Blend(Blend(background, shadow), colour)));
        EXPECT_TRUE(Same(Pixel(bitmap, 19, 30), background));
        EXPECT_TRUE(Same(Pixel(bitmap, 18, 22), background));
    }
    {
        NuBitmap bitmap(NuSize{40, 40}, false);
        bitmap.Fill(background);
        NuDrawerToNuBitmap drawer(&bitmap);
        drawer.SetTextShadow(255);
        drawer.AlignedTextOut(&small_, NuRect{10, 20, 39, 39}, NuString("M"), 0, colour, 1);
        // Top 20 + 8 - 8: rows 20 to 27; line height 10 has no shadow.
        EXPECT_TRUE(Same(Pixel(bitmap, 10, 20), Blend(background, colour)));
        // This pixel and the next are the right-hand corners a shadow would have, and strength 255
        // would make it plain to see.
        EXPECT_TRUE(Same(Pixel(bitmap, 18, 28), background));
        EXPECT_TRUE(Same(Pixel(bitmap, 18, 21), background));
    }
}

TEST_F(TextDrawingTest, DrawnPixelsLieInsideTheLaidOutBox) {
    NuFont font;
    font.LoadFromFile(CopyDejaVu("DejaVuSans.ttf", Path("DejaVuSans.ttf")));
    font.SetSize(-15, 0);
    struct Case {
        const char* text;
        uint8_t flags;
    };
    const NuRect rect{7, 5, 150, 90};
    for (const Case& c : {Case{"Hello, World of text", 0}, Case{"Centred lines of text here", kNuTextCentre},
                          Case{"Right and bottom", kNuTextRight | kNuTextBottom},
                          Case{"Evenly set text that wraps over lines", kNuTextJustify},
                          Case{"One single line", kNuTextSingleLine | kNuTextVerticalCentre}}) {
        SCOPED_TRACE(c.text);
        NuBitmap bitmap(NuSize{200, 120}, false);
        bitmap.Fill(NuColor{255, 255, 255, 255});
        NuDrawerToNuBitmap drawer(&bitmap);
        drawer.AlignedTextOut(&font, rect, NuString(c.text), c.flags, NuColor{0, 0, 0, 255}, 1);
        // A second layout from the same input gives the box to check the drawn pixels against.
        NuTextLayout::Source source{NuString(c.text), &font, 0};
        NuTextLayout layout;
        NuTextLayout::Begin(layout, rect, source, c.flags);
        // The box: the block's top, the rectangle's sides (each line is
        // placed inside them), the block's height.
        const int32_t top = layout.y;
        const int32_t bottom = layout.y + layout.totalHeight - 1;
        int32_t covered = 0;
        for (int32_t y = 0; y < 120; ++y)
            for (int32_t x = 0; x < 200; ++x) {
                if (Same(Pixel(bitmap, x, y), NuColor{255, 255, 255, 255}))
                    continue;
                ++covered;
                ASSERT_TRUE(x >= rect.left && x <= rect.right && y >= top && y <= bottom) << x << "," << y;
            }
        // Without this, a case that draws nothing would pass.
        EXPECT_GT(covered, 20);
    }
    font.Close();
}

namespace {

// Records the calls DrawTextBox makes.
class RecordingDrawer : public NuDrawer {
public:
    struct Call {
        std::string what;
        NuRect rect;
        NuColor color;
    };
    // Answers with a visible colour for index 1 alone, so a request for another index would show
    // as a wrong text colour.
    NuColor GetStyleColor(int32_t index) override {
        return index == 1 ? NuColor{10, 20, 30, 77} : NuColor{0, 0, 0, 0};
    }
    void Rectangle(const NuRect& rect, const NuColor& color, int32_t) override { calls.push_back({"frame", rect, color}); }
    void FillRectangle(const NuRect& rect, const NuColor& color, int32_t) override {
        calls.push_back({"fill", rect, color});
    }
    void AlignedTextOut(NuFont*, const NuRect& rect, const NuString& text, uint8_t flags, const NuColor& color,
                        int32_t) override {
        calls.push_back({"text " + NuToStdString(text) + " " + std::to_string(flags), rect, color});
    }
    std::vector<Call> calls;
};

}  // namespace

TEST_F(TextDrawingTest, TextBoxFramesFillsAndInsetsTheText) {
    struct Case {
        NuColor text;
        NuColor frame;
        NuColor expectedText;
        uint8_t fillAlpha;
    };
    // A visible text colour is kept; alpha 0 asks for the style colour with its channels inverted,
    // 255 - 10 = 245, and its alpha 77 kept. The fill alpha agrees with (frame alpha + 1) * 100 >>
    // 8: 100 for 255 and 50 for 127.
    const Case cases[] = {
        {NuColor{1, 2, 3, 200}, NuColor{40, 50, 60, 255}, NuColor{1, 2, 3, 200}, 100},
        {NuColor{1, 2, 3, 0}, NuColor{40, 50, 60, 127}, NuColor{245, 235, 225, 77}, 50},
    };
    for (const Case& c : cases) {
        RecordingDrawer drawer;
        NuRect rect{10, 20, 60, 40};
        NuColor text = c.text;
        // The call changes text and rect, so each case works on copies. The frame keeps the full
        // rectangle, the fill is inset by 1 and the text by 2.
        drawer.DrawTextBox(NuString("hint"), text, c.frame, &small_, rect);
        EXPECT_TRUE(Same(text, c.expectedText));
        EXPECT_EQ(rect.left, 12);
        EXPECT_EQ(rect.top, 22);
        EXPECT_EQ(rect.right, 58);
        EXPECT_EQ(rect.bottom, 38);
        ASSERT_EQ(drawer.calls.size(), 3u);
        EXPECT_EQ(drawer.calls[0].what, "frame");
        EXPECT_EQ(drawer.calls[0].rect.left, 10);
        EXPECT_EQ(drawer.calls[0].rect.bottom, 40);
        EXPECT_TRUE(Same(drawer.calls[0].color, c.frame));
        EXPECT_EQ(drawer.calls[1].what, "fill");
        EXPECT_EQ(drawer.calls[1].rect.left, 11);
        EXPECT_EQ(drawer.calls[1].rect.bottom, 39);
        EXPECT_EQ(drawer.calls[1].color.alpha, c.fillAlpha);
        EXPECT_EQ(drawer.calls[1].color.red, c.frame.red);
        EXPECT_EQ(drawer.calls[2].what, "text hint 0");
        EXPECT_EQ(drawer.calls[2].rect.left, 12);
        EXPECT_EQ(drawer.calls[2].rect.right, 58);
        EXPECT_TRUE(Same(drawer.calls[2].color, c.expectedText));
    }
}
