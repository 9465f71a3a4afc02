#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "tests/ui/text/text_fixture.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"
#include "ui/style/stml.h"
#include "ui/text/font.h"

using namespace nu_text_test;

namespace {

// Answers fonts, colours and a 16 x 16 icon, and records the drawing.
class MarkupDrawer : public NuDrawer {
public:
    struct Call {
        std::string name;
        NuRect rect;
        NuColor color;
    };

    NuFont* GetStdFont(int32_t index) override { return index == 1 ? large : small; }
    NuColor GetStyleColor(int32_t index) override { return NuColor{uint8_t(index), 0x20, 0x40, 255}; }
    NuBitmap* GetStdIcon(int32_t) override { return &icon; }
    void AlphaMask(const NuRect& d, NuAlphaMask*, NuPoint, const NuColor& c, int32_t) override {
        calls.push_back(Call{"Glyph", d, c});
    }
    void FillRectangle(const NuRect& r, const NuColor& c, int32_t) override { calls.push_back(Call{"Fill", r, c}); }
    void FillRectangleGradient(const NuRect& r, const NuColor& c, const NuColor&, int32_t, int32_t) override {
        calls.push_back(Call{"Gradient", r, c});
    }
    void Rectangle(const NuRect& r, const NuColor& c, int32_t) override { calls.push_back(Call{"Frame", r, c}); }
    void StretchBlt(const NuRect& d, NuBitmap*, const NuRect&, uint8_t, int32_t) override {
        calls.push_back(Call{"Image", d, NuColor{}});
    }

    std::vector<Call> Only(const char* name) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }

    NuFont* small = nullptr;
    NuFont* large = nullptr;
    NuBitmap icon{NuSize{16, 16}, false};
    std::vector<Call> calls;
};

// The bitmap font of the text tests: a 5, b 6, c 7, d 8, space 3 pixels,
// line height 10, ascent 8; the large one has line height 14.
class STMLLayoutTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        LoadBitmapFonts(small_, large_, 12, 14);
        drawer_.small = &small_;
        drawer_.large = &large_;
        context_.drawer = &drawer_;
    }
    void TearDown() override {
        small_.Close();
        large_.Close();
        TextTest::TearDown();
    }

    NuFont small_;
    NuFont large_;
    MarkupDrawer drawer_;
    NuSTMLDrawContext context_;
};

// Markup before a "|" goes through SetText, the rest is appended as it is
// (the tokenizer makes every run of white space one space).
void Build(NuSTML& document, const char* text) {
    const std::string all(text);
    const size_t bar = all.find('|');
    document.SetText(NuString::FromNarrow(all.substr(0, bar).c_str()));
    if (bar != std::string::npos) document.AppendText(NuString::FromNarrow(all.substr(bar + 1).c_str()));
}

NuSTMLParagraph* FirstParagraph(NuSTML& document) { return dynamic_cast<NuSTMLParagraph*>(document.items[0]); }

TEST_F(STMLLayoutTest, LineBreaking) {
    struct Line {
        int32_t shown;
        int32_t width;
    };
    const struct {
        const char* markup;
        int32_t width;
        std::vector<Line> lines;
    } cases[] = {
        {"a b", 8, {{1, 5}, {1, 6}}},                       // the space is consumed, not shown
        {"abcd", 12, {{2, 11}, {1, 7}, {1, 8}}},            // a long word is cut between characters
        {"d", 7, {}},                                       // a first character wider than the width
        {"|a\nb", 100, {{1, 5}, {1, 6}}},                   // a line feed ends a line
        {"<p singleline=1>|a\nb", 1, {{1, 5}}},             // single line: up to the line feed, no limit
        {"<p singleline=1>|ab ", 1, {{2, 14}}},             // a trailing blank keeps its advance only
        {"a <img icon=bullet1> b", 25, {{3, 24}, {1, 6}}},  // an image is one element of its width
    };
    for (const auto& c : cases) {
        NuSTML document;
        Build(document, c.markup);
        NuSTMLParagraph* paragraph = FirstParagraph(document);
        ASSERT_NE(paragraph, nullptr) << c.markup;
        const auto lines = paragraph->BreakLines(context_, c.width);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.markup;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].shown, c.lines[i].shown) << c.markup << " line " << i;
            EXPECT_EQ(lines[i].width, c.lines[i].width) << c.markup << " line " << i;
        }
    }
}

TEST_F(STMLLayoutTest, ParagraphHeightsAndWidths) {
    const struct {
        const char* markup;
        int32_t width;
        int32_t height;
        int32_t minimalWidth;
        int32_t minimalHeight;
    } cases[] = {
        {"a b", 8, 20, 6, 10},
        {"d", 7, 10, 8, 10},                        // no line: one line of the first run's font
        {"<b>ab</b> a", 100, 14, 11, 14},           // the bold font's line decides
        {"a <img icon=bullet1>", 100, 16, 16, 10},  // a line with an image takes its height
        {"<p singleline=1>ab ab", 4, 10, 25, 10},   // single line: the whole text is the minimum
    };
    for (const auto& c : cases) {
        NuSTML document;
        Build(document, c.markup);
        NuSTMLParagraph* paragraph = FirstParagraph(document);
        ASSERT_NE(paragraph, nullptr) << c.markup;
        EXPECT_EQ(paragraph->Layout(context_, NuSize{c.width, 1000}), c.height) << c.markup;
        EXPECT_EQ(paragraph->height, c.height) << c.markup;
        EXPECT_EQ(paragraph->GetMinimalWidth(context_), c.minimalWidth) << c.markup;
        EXPECT_EQ(paragraph->GetMinimalHeight(context_), c.minimalHeight) << c.markup;
    }
}

std::vector<int32_t> GlyphLefts(const MarkupDrawer& drawer) {
    std::vector<int32_t> lefts;
    for (const auto& call : drawer.Only("Glyph")) lefts.push_back(call.rect.left);
    return lefts;
}

TEST_F(STMLLayoutTest, PlacementOfLines) {
    const struct {
        const char* markup;
        std::vector<int32_t> lefts;
    } cases[] = {
        // justified: a + step 2, the space gets the rest 1; the last line is not stretched
        {"a a a a", {10, 23, 10, 18}},
        {"<left>a a a a", {10, 18, 10, 18}},
        {"<center>ab", {10 + ((20 - 11 + 1) >> 1), 10 + ((20 - 11 + 1) >> 1) + 5}},
        {"<right>ab", {10 + 20 - 11, 10 + 20 - 11 + 5}},
        {"|a a\na", {10, 18, 10}},  // a line ended by a line feed is not justified
    };
    for (const auto& c : cases) {
        NuSTML document;
        Build(document, c.markup);
        drawer_.calls.clear();
        document.Draw(drawer_, NuRect{10, 5, 29, 100}, false, -1, nullptr);
        EXPECT_EQ(GlyphLefts(drawer_), c.lefts) << c.markup;
    }
}

TEST_F(STMLLayoutTest, JustifiedLinesReachTheRightEdge) {
    NuSTML document;
    document.SetText("ab ab cd a b c d ab cd abcd a b");
    for (int32_t width : {30, 37, 41, 55}) {
        NuSTMLParagraph* paragraph = FirstParagraph(document);
        const auto lines = paragraph->BreakLines(context_, width);
        ASSERT_GE(lines.size(), 2u) << width;
        drawer_.calls.clear();
        document.Draw(drawer_, NuRect{0, 0, width - 1, 1000}, false, -1, nullptr);
        // The last glyph of every line but the last ends within a step of the edge.
        std::vector<MarkupDrawer::Call> glyphs = drawer_.Only("Glyph");
        size_t g = 0;
        for (size_t l = 0; l < lines.size(); ++l) {
            int32_t letters = 0;
            for (int32_t i = 0; i < lines[l].shown; ++i) {
                const char16_t ch = paragraph->runs[0]->text.GetChar(lines[l].first + i);
                letters += ch > 32 ? 1 : 0;
            }
            ASSERT_LE(g + size_t(letters), glyphs.size());
            const NuSTMLRun* run = paragraph->runs[0];
            const char16_t lastChar = run->text.GetChar(lines[l].first + lines[l].shown - 1);
            const int32_t right = glyphs[g + size_t(letters) - 1].rect.left + small_.GetCharWidth(lastChar);
            const int32_t step = lines[l].consumed >= 2 ? (width - lines[l].width) / (lines[l].consumed - 1) : 0;
            if (l + 1 < lines.size()) {
                EXPECT_EQ(right + step, width) << width << " line " << l;
            } else {
                EXPECT_EQ(right, lines[l].width) << width << " last line";
            }
            g += size_t(letters);
        }
    }
}

TEST_F(STMLLayoutTest, InverseRunsAndInvertedPainting) {
    NuSTML document;
    document.SetText("<ci>a</ci>");
    drawer_.calls.clear();
    document.Draw(drawer_, NuRect{0, 0, 49, 49}, true, -1, nullptr);
    const auto fills = drawer_.Only("Fill");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect.left, 0);
    EXPECT_EQ(fills[0].rect.right, 4);
    EXPECT_EQ(fills[0].rect.bottom, 9);
    // The block is the inverted text colour, the glyph the plain run colour.
    EXPECT_EQ(fills[0].color.red, 255 - 0x40);
    const auto glyphs = drawer_.Only("Glyph");
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].color.red, 0x40);
    EXPECT_EQ(glyphs[0].color.green, 0x20);
}

TEST_F(STMLLayoutTest, TableCellWidths) {
    const struct {
        const char* markup;
        int32_t width;
        std::vector<int32_t> assigned;
        std::vector<int32_t> percent;
    } cases[] = {
        {"<tr><td>a<td>b<td>c</tr>", 100, {33, 33, 34}, {33, 33, 34}},
        {"<tr><td width=50%>a<td>b</tr>", 100, {50, 50}, {50, 50}},
        {"<tr cellspaces=4><td width=50%>a<td width=50%>b</tr>", 104, {50, 50}, {50, 50}},
        {"<tr cellspaces=-4 padding=-9><td width=50%>a<td>b</tr>", 100, {50, 50}, {50, 50}},  // no negative room
        {"<tr><td autosize=1 padding=2><img icon=bullet1><td>x</tr>", 124, {24, 100}, {0, 100}},
        {"<tr><td width=30>a<td>b</tr>", 100, {30, 70}, {30, 100}},
        {"<tr><td width=70%>a<td width=40%>b<td>c</tr>", 100, {70, 40, -10}, {70, 40, -10}},
    };
    for (const auto& c : cases) {
        NuSTML document;
        document.SetText(NuString(c.markup));
        auto* row = dynamic_cast<NuSTMLTableRow*>(document.items[0]);
        ASSERT_NE(row, nullptr) << c.markup;
        for (int pass = 0; pass < 2; ++pass) {  // the shares are computed once and kept
            row->Layout(context_, NuSize{c.width, 100});
            ASSERT_EQ(size_t(row->cells.GetCount()), c.assigned.size()) << c.markup;
            for (size_t i = 0; i < c.assigned.size(); ++i) {
                EXPECT_EQ(row->cells[int32_t(i)]->assignedWidth, c.assigned[i]) << c.markup << " cell " << i;
                if (row->cells[int32_t(i)]->width.kind == NuDimension::kPercent && !row->cells[int32_t(i)]->autosize) {
                    EXPECT_EQ(row->cells[int32_t(i)]->width.value, c.percent[i]) << c.markup << " cell " << i;
                }
            }
        }
        int32_t natural = 0;  // unbounded room, as a pop-up measures it
        row->Measure(context_, INT32_MAX, natural);
        EXPECT_GE(natural, 0) << c.markup;
    }
}

// Shares far past 100% give a cell a width far below zero; the cell still
// takes its padding from it without leaving the integers' range.
TEST_F(STMLLayoutTest, CellsWithWidthsFarBelowZeroStayInRange) {
    for (const char* markup : {"<li>cellspaces=4><td width=330%>a<td autowidd>red</cred>, <jtl>c</t2>",
                               "<tr cellspaces=4 padding=3><td width=330%>a<td padding=5>red<td>c</tr>"}) {
        NuSTML document;
        try {
            document.SetText(NuString(markup));
        } catch (const NuException&) {
            // A stray end tag: what was built before it stays.
        }
        ASSERT_GT(document.items.GetCount(), 0) << markup;
        for (int32_t maxHeight : {1, 40, 1000})
            EXPECT_GE(NuContentData::LayoutItems(document, drawer_, maxHeight, -1), 0) << markup;
        for (int32_t width : {INT32_MAX, 1, 0}) {
            int32_t natural = 0;
            for (NuSTMLItem* item : document.items)
                item->Measure(context_, width, natural);
            EXPECT_GE(document.Layout(context_, NuSize{width, 100}), 0) << markup;
        }
    }
}

TEST_F(STMLLayoutTest, TablePainting) {
    NuSTML document;
    document.SetText("<tr cellspaces=4><td width=50% border=1>a<td width=50% fill=FF0000>b</tr>");
    drawer_.calls.clear();
    document.Draw(drawer_, NuRect{0, 0, 103, 99}, false, -1, nullptr);
    const auto frames = drawer_.Only("Frame");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rect.left, 0);
    EXPECT_EQ(frames[0].rect.right, 49);
    const auto gradients = drawer_.Only("Gradient");
    ASSERT_EQ(gradients.size(), 2u);
    EXPECT_EQ(gradients[0].rect.left, 54);
    EXPECT_EQ(gradients[0].rect.right, 103);
    EXPECT_EQ(gradients[0].color.red, 0xFF);
    const auto glyphs = drawer_.Only("Glyph");
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].rect.left, 1);  // inside the border
    EXPECT_EQ(glyphs[1].rect.left, 54);
    EXPECT_EQ(document.height, 12);  // one line and the border
}

TEST_F(STMLLayoutTest, ObjectsPaintInTheirPlaces) {
    NuSTML document;
    document.SetText(
        "<hline size=2 hspace=3 vspace=4><rectangle width=10 height=6 align=center bordercolor=000000>"
        "<indicator width=100% height=8 value=-1 min=0 max=1 middle=0.5><hline alpha=0>");
    drawer_.calls.clear();
    document.Draw(drawer_, NuRect{0, 0, 40, 99}, false, -1, nullptr);
    ASSERT_EQ(document.items.GetCount(), 4);
    EXPECT_EQ(document.items[0]->height, 10);
    EXPECT_EQ(document.items[1]->height, 6);
    EXPECT_EQ(document.items[2]->height, 8);
    EXPECT_EQ(document.items[3]->height, 13);  // laid out, painted as nothing
    const auto fills = drawer_.Only("Fill");
    ASSERT_GE(fills.size(), 3u);
    // the line: 3 pixels in on each side, two rows about the middle of its 10
    EXPECT_EQ(fills[0].rect.left, 3);
    EXPECT_EQ(fills[0].rect.right, 37);
    EXPECT_EQ(fills[0].rect.top, 3);
    EXPECT_EQ(fills[0].rect.bottom, 4);
    // the rectangle: 10 wide, centred, inside its outline
    const auto frames = drawer_.Only("Frame");
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].rect.left, 15);
    EXPECT_EQ(frames[0].rect.right, 24);
    EXPECT_EQ(fills[1].rect.left, 16);
    EXPECT_EQ(fills[1].rect.right, 23);
    // the indicator below its range: a bar from the minimum to the middle
    const auto gradients = drawer_.Only("Gradient");
    ASSERT_EQ(gradients.size(), 2u);
    EXPECT_EQ(gradients[0].rect.left, 0);
    EXPECT_EQ(gradients[0].rect.right, 20);
    EXPECT_EQ(fills.size(), 3u);  // line, rectangle, the indicator's middle mark; nothing for alpha 0
}

TEST_F(STMLLayoutTest, LayoutItemsFindsTheNarrowestWidth) {
    NuSTML document;
    document.SetText("ab ab ab ab ab ab");
    int32_t natural = 0;
    FirstParagraph(document)->Measure(context_, 2147483647, natural);
    EXPECT_EQ(natural, 6 * 11 + 5 * 3);
    // Room for every line: one pixel above the widest word, which the search never tries.
    EXPECT_EQ(NuContentData::LayoutItems(document, drawer_, 1000, -1), 12);
    EXPECT_EQ(NuContentData::LayoutItems(document, drawer_, 5, -1), natural);  // nothing fits
    for (int32_t maxHeight : {10, 20, 30, 40}) {
        const int32_t w = NuContentData::LayoutItems(document, drawer_, maxHeight, -1);
        int32_t used = 0;
        EXPECT_LE(FirstParagraph(document)->Measure(context_, w, used), maxHeight) << maxHeight;
        EXPECT_GT(FirstParagraph(document)->Measure(context_, w - 1, used), maxHeight) << maxHeight;
    }
}

TEST_F(STMLLayoutTest, EmptyAndClonedDocuments) {
    NuSTML document;
    EXPECT_EQ(document.Layout(context_, NuSize{100, 100}), 0);
    EXPECT_EQ(document.GetMinimalWidth(context_), 0);
    document.SetText("<img number=3>a");
    NuBitmap picture(NuSize{7, 9}, false);
    ASSERT_TRUE(document.AddImage(3, NuSTML::kImageBitmap, reinterpret_cast<uintptr_t>(&picture)));
    context_.owner = &document;
    EXPECT_EQ(document.GetMinimalWidth(context_), 7 + 5);
    NuSTMLItem* tree = document.Clone();
    NuSTMLDrawContext plain = context_;
    plain.owner = nullptr;  // a cloned tree resolves no table images
    EXPECT_EQ(tree->GetMinimalWidth(plain), 5);
    delete tree;
}

}  // namespace
