/*
 * Lays out short texts in a bitmap font with known advances and compares every line's position,
 * counts, width and justification with numbers worked out by hand. LayOut runs Begin and then
 * NextLine and gathers the lines into a Result for the table of cases. The other tests hold
 * MeasureText against the size the layout itself reports, and run a very long text through a
 * narrow and an extreme rectangle. The font is opened anew for each test, so a character spacing
 * set in one does not reach the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "text_fixture.h"
#include "ui/draw/drawer.h"
#include "ui/text/font.h"
#include "ui/text/text_layout.h"

using namespace nu_text_test;

namespace {

// The bitmap font's advances: a 5, b 6, c 7, d 8, space 3, 0xE9 7; ascent 8,
// line height 10.
class TextLayoutTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        font_.LoadFromFile(WriteBdf("sans.bdf"));
        font_.SetSize(-10, 0);
    }
    // The font is closed before the base class tears down, the reverse of the order in SetUp.
    void TearDown() override {
        font_.Close();
        TextTest::TearDown();
    }
    NuFont font_;
};

// One laid out line. draw counts the characters shown and consumed those taken from the text, so
// the first line of "ab cd" has draw 2 and consumed 3, the space included. extra and remainder
// share out the spare width of a justified line.
struct Line {
    int32_t x, y, draw, consumed, width, extra, remainder;
    bool operator==(const Line& o) const {
        return x == o.x && y == o.y && draw == o.draw && consumed == o.consumed && width == o.width &&
               extra == o.extra && remainder == o.remainder;
    }
};

// gtest prints the lines of a failed comparison through this operator. It is found by argument
// lookup, so it has to stay in Line's namespace.
std::ostream& operator<<(std::ostream& out, const Line& l) {
    return out << "{x " << l.x << ", y " << l.y << ", draw " << l.draw << ", consumed " << l.consumed << ", width "
               << l.width << ", extra " << l.extra << ", remainder " << l.remainder << "}";
}

struct Result {
    int32_t lineCount, totalHeight, maxWidth;
    std::vector<Line> lines;
};

// The totals are copied after Begin and before NextLine, so they describe the whole text even
// where the list of lines is cut at 100.
Result LayOut(NuFont& font, const NuString& text, const NuRect& rect, uint8_t flags) {
    NuTextLayout::Source source{text, &font, 0};
    NuTextLayout layout;
    NuTextLayout::Begin(layout, rect, source, flags);
    Result result{layout.lineCount, layout.totalHeight, layout.maxWidth, {}};
    // Nothing is consumed for an empty text or for a glyph wider than the rectangle, so there is
    // no first line to record. The totals still count: an empty single line reports one line of
    // height 0.
    if (layout.consumedCount == 0)
        return result;
    do {
        // position is the start of the current line, while consumedTotal already includes that
        // line. On the second line of "ab cd" the total is 5, the count 2 and the position 3.
        EXPECT_EQ(source.position, layout.consumedTotal - layout.consumedCount);
        result.lines.push_back({layout.x, layout.y, layout.drawCount, layout.consumedCount, layout.lineWidth,
                                layout.justifyExtra, layout.justifyRemainder});
    } while (result.lines.size() < 100 && NuTextLayout::NextLine(layout));
    return result;
}

// Left 10, top 20, the given width and height.
NuRect Box(int32_t width, int32_t height = 100) { return NuRect{10, 20, 10 + width - 1, 20 + height - 1}; }

}  // namespace

TEST_F(TextLayoutTest, LinesOfTextsAndFlags) {
    constexpr int32_t U = NuTextLayout::kUnbounded;
    struct Case {
        const char* name;
        NuString text;
        NuRect rect;
        uint8_t flags;
        Result expected;
    };
    // Edges are inclusive, so Box(16) spans x 10 to 25. Centring "ab", 11 wide, leaves 5, and half
    // of that rounds up to 3: x is 13. Vertically the half rounds down: 31 - 10 leaves 21, so y is
    // 20 + 10. Justifying shares the spare width among the drawn characters: 63 - 43 is 20, and 20
    // over 9 characters gives extra 2 and remainder 2. The last line of a paragraph gets none.
    const Case cases[] = {
        {"wraps after the space", NuString("ab cd"), Box(21), 0, {2, 20, 15, {{10, 20, 2, 3, 11, 0, 0}, {10, 30, 2, 2, 15, 0, 0}}}},
        {"empty middle line", NuString("a\n\nb"), Box(100), 0,
         {3, 30, 6, {{10, 20, 1, 2, 5, 0, 0}, {10, 30, 0, 1, 0, 0, 0}, {10, 40, 1, 1, 6, 0, 0}}}},
        {"trailing line feed", NuString("ab\n"), Box(100), 0, {1, 10, 11, {{10, 20, 2, 3, 11, 0, 0}}}},
        {"centre rounds up", NuString("ab"), Box(16), kNuTextCentre, {1, 10, 11, {{13, 20, 2, 2, 11, 0, 0}}}},
        {"centre floors when too wide", NuString("abcd"), Box(20), kNuTextCentre | kNuTextSingleLine,
         {1, 10, 26, {{7, 20, 4, 4, 26, 0, 0}}}},
        {"right", NuString("ab"), Box(16), kNuTextRight, {1, 10, 11, {{15, 20, 2, 2, 11, 0, 0}}}},
        {"bottom", NuString("ab"), Box(100, 30), kNuTextBottom, {1, 10, 11, {{10, 40, 2, 2, 11, 0, 0}}}},
        {"bottom never above", NuString("a\nb\nc\nd"), Box(100, 30), kNuTextBottom,
         {4, 40, 8, {{10, 20, 1, 2, 5, 0, 0}, {10, 30, 1, 2, 6, 0, 0}, {10, 40, 1, 2, 7, 0, 0}, {10, 50, 1, 1, 8, 0, 0}}}},
        {"vertical centre wins", NuString("ab"), Box(100, 31), kNuTextBottom | kNuTextVerticalCentre,
         {1, 10, 11, {{10, 30, 2, 2, 11, 0, 0}}}},
        {"justify", NuString("aaaa aaaa aaaa"), Box(63), kNuTextJustify,
         {2, 20, 43, {{10, 20, 9, 10, 43, 2, 2}, {10, 30, 4, 4, 20, 0, 0}}}},
        {"justify ends paragraphs left", NuString("ab\nc"), Box(63), kNuTextJustify,
         {2, 20, 11, {{10, 20, 2, 3, 11, 0, 0}, {10, 30, 1, 1, 7, 0, 0}}}},
        {"justify a cut word", NuString("aaaaa a a"), Box(22), kNuTextJustify,
         {2, 20, 21, {{10, 20, 4, 4, 20, 0, 2}, {10, 30, 5, 5, 21, 0, 0}}}},
        {"measuring", NuString("ab\ncdcd"), NuRect{0, 0, U, U}, 0,
         {2, 20, 30, {{0, 0, 2, 3, 11, 0, 0}, {0, 10, 4, 4, 30, 0, 0}}}},
        {"word cut where it overflows", NuString("abcd"), Box(12), 0,
         {3, 30, 11, {{10, 20, 2, 2, 11, 0, 0}, {10, 30, 1, 1, 7, 0, 0}, {10, 40, 1, 1, 8, 0, 0}}}},
        {"glyph wider than the rectangle", NuString("d"), Box(5), 0, {0, 0, 0, {}}},
        {"empty", NuString(""), Box(50), 0, {0, 0, 0, {}}},
        {"control characters take no room", NuString("a\x01\rb"), Box(100), 0, {1, 10, 11, {{10, 20, 4, 4, 11, 0, 0}}}},
        {"narrow bytes widen unsigned", NuString("a\xe9"), Box(100), 0, {1, 10, 12, {{10, 20, 2, 2, 12, 0, 0}}}},
        {"wide text", NuString(u"a\u00e9b"), Box(100), 0, {1, 10, 18, {{10, 20, 3, 3, 18, 0, 0}}}},
        {"single line keeps a trailing space's advance", NuString("ab "), Box(5), kNuTextSingleLine,
         {1, 10, 14, {{10, 20, 2, 2, 14, 0, 0}}}},
        {"single line stops at a line feed", NuString("ab\ncd"), Box(100), kNuTextSingleLine,
         {1, 10, 11, {{10, 20, 2, 2, 11, 0, 0}}}},
        {"single line is never justified", NuString("a b"), Box(100), kNuTextSingleLine | kNuTextJustify,
         {1, 10, 14, {{10, 20, 3, 3, 14, 0, 0}}}},
        {"single line empty", NuString(""), Box(100), kNuTextSingleLine, {1, 0, 0, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = LayOut(font_, c.text, c.rect, c.flags);
        EXPECT_EQ(r.lineCount, c.expected.lineCount);
        EXPECT_EQ(r.totalHeight, c.expected.totalHeight);
        EXPECT_EQ(r.maxWidth, c.expected.maxWidth);
        EXPECT_EQ(r.lines, c.expected.lines);
    }
}

TEST_F(TextLayoutTest, MeasureTextIsTheLayoutsSize) {
    // Without a width to wrap at, lines end at line feeds alone, so the long text of single
    // letters stays on one line.
    for (const char* text : {"", "ab", "ab\ncdcd", "a b c d a b c d a b c d a b c d a b c d", "\n\n"}) {
        SCOPED_TRACE(text);
        NuTextLayout::Source source{NuString(text), &font_, 0};
        NuTextLayout layout;
        // The inclusive width is 0x7FFFFFFE, which still fits int32_t.
        NuTextLayout::Begin(layout, NuRect{0, 0, 0x7FFFFFFD, 0x7FFFFFFD}, source, 0);
        const NuSize size = NuDrawer::MeasureText(&font_, NuString(text));
        EXPECT_EQ(size.width, layout.maxWidth);
        EXPECT_EQ(size.height, layout.totalHeight);
    }
    // Fixed numbers as well, since the loop would pass if both sides were wrong alike: "cdcd" is 7
    // + 8 + 7 + 8, and two lines are 20 high.
    EXPECT_EQ(NuDrawer::MeasureText(&font_, NuString("ab\ncdcd")).width, 30);
    EXPECT_EQ(NuDrawer::MeasureText(&font_, NuString("ab\ncdcd")).height, 20);
    EXPECT_EQ(NuDrawer::MeasureText(nullptr, NuString("ab")).width, 0);
    font_.SetCharSpacing(2);
    // The spacing follows each character, the last one too: 5 + 2 + 6 + 2.
    EXPECT_EQ(NuDrawer::MeasureText(&font_, NuString("ab")).width, 15);
}

TEST_F(TextLayoutTest, HugeAndHostileTextsStayInBounds) {
    std::u16string big;
    // Every seventh character is a space, so words have six characters. Where i is a multiple of
    // 1000 but not of 7, an unpaired surrogate takes a letter's place, first at i = 1000.
    for (int i = 0; i < 300000; ++i)
        big += static_cast<char16_t>(i % 7 == 0 ? u' ' : (i % 1000 == 0 ? 0xD800 : u'a' + i % 4));
    const NuString text(big.c_str(), static_cast<int32_t>(big.size()));
    const Result r = LayOut(font_, text, Box(200, 0x7FFFFF), kNuTextJustify);
    // LayOut stops at 100 lines, while lineCount covers the whole text.
    ASSERT_EQ(r.lines.size(), 100u);
    EXPECT_GT(r.lineCount, 1000);
    // The width here is 2^32, which 32 bits would turn into 0 and so into no lines at all. The
    // text has no line feed, so the right answer is a single line.
    const Result extreme = LayOut(font_, text, NuRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, kNuTextCentre | kNuTextBottom);
    EXPECT_EQ(extreme.lineCount, 1);
}
