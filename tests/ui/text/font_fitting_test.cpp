// Fitting text into a width: word breaks, line feeds, control characters
// and the font's extra spacing, on a font of fixed advances.
#include <gtest/gtest.h>

#include "ui/text/font.h"

namespace {

// Every glyph advances 10 pixels, the tab 25; nothing is rendered.
class FixedFont : public NuFont {
public:
    NuGlyph* GetGlyph(const uint16_t& code) override {
        NuGlyph& glyph = code == u'\t' ? tab_ : plain_;
        glyph.advanceX = code == u'\t' ? 25 : 10;
        return &glyph;
    }

private:
    NuGlyph plain_;
    NuGlyph tab_;
};

NuString Text(const char16_t* text) { return NuString(text); }

}  // namespace

TEST(FontFittingTest, WordsBreakAfterTheLastBreakPointOfALineThatGoesOn) {
    FixedFont font;
    const struct {
        const char16_t* text;
        int32_t maxWidth;
        int32_t count;
        int32_t width;
    } rows[] = {
        {u"ab cd", 40, 3, 20},       // room for four: the space ends the line
        {u"ab cd", 100, 5, 50},      // all fits
        {u"abcdef", 35, 3, 30},      // no break point: what fits
        {u"ab\ncd", 1000, 3, 20},    // the line feed ends the line, counted
        {u"ab\n", 1000, 3, 20},
        {u"ab \x01x", 45, 5, 40},    // a control character counts without width
        {u"a\tb", 40, 2, 10},        // tab: measured and a break point
        {u"ab c", 20, 3, 20},        // the space itself does not fit
        {u"", 10, 0, 0},
        {u"abc", 0, 0, 0},
    };
    for (const auto& row : rows) {
        int32_t width = -1;
        EXPECT_EQ(font.FitWords(Text(row.text), row.maxWidth, &width), row.count) << row.maxWidth;
        EXPECT_EQ(width, row.width) << row.maxWidth;
    }
    EXPECT_EQ(font.FitWords(Text(u"ab cd"), 40), 3) << "the width is optional";
}

TEST(FontFittingTest, CharactersStopAtALineFeedUncountedAndSpacingCounts) {
    FixedFont font;
    int32_t width = -1;
    EXPECT_EQ(font.FitCharacters(Text(u"ab\ncd"), 1000, &width), 2);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(font.FitCharacters(Text(u"abcd"), 39, &width), 3);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(font.FitCharacters(Text(u""), 10, &width), 0);
    EXPECT_EQ(width, 0);

    font.SetCharSpacing(2);
    EXPECT_EQ(font.GetTextWidth(Text(u"abc")), 36);
    EXPECT_EQ(font.FitCharacters(Text(u"abcd"), 36, &width), 3);
    EXPECT_EQ(width, 36);
    EXPECT_EQ(font.FitWords(Text(u"ab cd"), 48, &width), 3);
    EXPECT_EQ(width, 24);
}
