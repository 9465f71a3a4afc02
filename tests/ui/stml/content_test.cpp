/*
 * Checks how a content handle measures, wraps, loads and paints its text, image, markup or custom
 * object. The fixture joins a fixed style, two bitmap fonts and a small black target to one
 * drawer, so expected sizes can be written as sums of glyph widths, image sides, gaps and borders.
 * Measuring tests ask the content or the drawer for sizes. Painting tests fill the target, paint,
 * and search it for the bounding box of a known colour. Contents are changed through MakeUnique,
 * which copies shared data first, and are read through the handle.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/content_data.h"
#include "core/exception.h"
#include "io/xml_item.h"
#include "tests/ui/text/text_fixture.h"
#include "ui/graphics/bitmap.h"
#include "ui/style/stml.h"
#include "ui/style/stml_content.h"
#include "ui/text/font.h"
#include "ui/values/enum_names.h"
#include "ui/window/style.h"
#include "ui/window/style_drawer.h"

using namespace nu_text_test;

namespace {

// Red is the third byte and alpha the fourth.
constexpr NuColor kRed{0, 0, 255, 255};
constexpr NuColor kWhite{255, 255, 255, 255};

// Each of the four channels, alpha included, may differ by at most 2: 0xFFFF0000 is near
// 0xFFFD0000 but not 0xFFFC0000. Channels are taken apart first, so that a small difference in a
// high byte does not look huge.
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = int((a >> shift) & 255) - int((b >> shift) & 255);
        if (d < -2 || d > 2) return false;
    }
    return true;
}

// Copies the bytes in memory order, so the value can be compared with a pixel word from GetRow.
// NuColor must be four bytes long for this.
uint32_t Packed(const NuColor& c) {
    uint32_t v;
    std::memcpy(&v, &c, 4);
    return v;
}

// Metrics 2 to 5 as set; font 0 the small bitmap font, 1 the large one;
// every icon a 16 x 16 red square, every bitmap 30 x 10; opaque colours.
class ContentStyle : public NuStyle {
public:
    ContentStyle() {
        icon.Fill(kRed);
        bitmap.Fill(kRed);
    }
    // Metrics outside 2 to 5 read as 0, so they add nothing to a measured size.
    int32_t GetMetric(NuStdMetric metric) override {
        const int32_t i = int32_t(metric);
        return i >= 2 && i <= 5 ? metrics[i] : 0;
    }
    // Any number but 1 gives the small font. Both pointers are null until the fixture's SetUp has
    // set them.
    NuFont* GetStdFont(int32_t font, NuControl*, uint8_t) override { return font == 1 ? large : small; }
    NuBitmap* GetStdIcon(int32_t, NuControl*, uint8_t) override { return &icon; }
    NuBitmap* GetStdBitmap(int32_t, NuControl*, uint8_t) override { return &bitmap; }
    NuColor& GetColor(NuColor& color, int32_t, NuControl*, uint8_t) override {
        color = NuColor{0, 0, 0, 255};
        return color;
    }

    // Indexed by the metric number itself; entries 0 and 1 are not handed out.
    int32_t metrics[6] = {0, 0, 0, 0, 0, 0};
    NuFont* small = nullptr;
    NuFont* large = nullptr;
    NuBitmap icon{NuSize{16, 16}, false};
    NuBitmap bitmap{NuSize{30, 10}, false};
};

// Measures 30 x 7 and paints that much white from its rectangle's corner.
class Box : public NuContentObject {
public:
    NuContentObject* Clone() const override { return new Box(); }
    // The natural width of 30 differs from the minimal width of 12, so a result tells which of the
    // two methods was asked.
    void GetNaturalSize(const NuContentDataRef&, NuDrawer&, int32_t& w, int32_t& h) override {
        w = 30;
        h = 7;
    }
    int32_t GetMinimalWidth(const NuContentDataRef&, NuDrawer&) override { return 12; }
    int32_t GetWidthForHeight(const NuContentDataRef&, NuDrawer&, int32_t) override { return 30; }
    int32_t GetHeightForWidth(const NuContentDataRef&, NuDrawer&, int32_t, int32_t* used) override {
        if (used) *used = 30;
        return 7;
    }
    // Ignores the size of the rectangle and always fills 30 x 7 pixels from its corner; edges are
    // inclusive, hence 29 and 6. Anything narrower or lower must therefore be enforced by clipping
    // in the caller.
    void Paint(const NuContentDataRef&, NuDrawer& drawer, const NuRect& rect) override {
        drawer.FillRectangle(NuRect{rect.left, rect.top, rect.left + 29, rect.top + 6}, kWhite, kNuColorOpCopy);
    }
};

// Serves by being set: the size test shows that a content with a paint callback is not measured by
// its custom object.
void NoPaint(const NuContentDataRef&, NuDrawer&, const NuRect&) {}

// Measures 4 x 8 = 32 pixels, unlike the stored text "a" of 5, so the size shows which text was
// used.
NuString Provided(const NuContentDataRef&) { return NuString("dddd"); }

// The bitmap font of the text tests: a 5, b 6, c 7, d 8, space 3 pixels,
// line height 10.
class ContentTest : public TextTest {
protected:
    // The metrics are four different numbers, so that a mix-up shows in the sums: 4 is the gap
    // beside an image, 5 the gap below it, 2 the border left and right, 3 the border above and
    // below. Borders thus add 4 to a width and 6 to a height.
    void SetUp() override {
        TextTest::SetUp();
        LoadBitmapFonts(small_, large_, 12, 14);
        style_.small = &small_;
        style_.large = &large_;
        style_.metrics[2] = 4;
        style_.metrics[3] = 5;
        style_.metrics[4] = 2;
        style_.metrics[5] = 3;
        target_.Fill(NuColor{0, 0, 0, 255});
        drawer_.SetTarget(&target_);
        drawer_.SetStyle(&style_);
    }
    // The fonts opened in SetUp are closed before the base fixture is taken down.
    void TearDown() override {
        small_.Close();
        large_.Close();
        TextTest::TearDown();
    }

    NuSize Natural(const NuContentDataRef& handle) {
        // Starts at -1 so that a size left unset cannot pass for a measured 0.
        NuSize size{-1, -1};
        drawer_.MeasureContent(*handle, handle, size.width, size.height);
        return size;
    }

    // The bounding box of pixels of colour c (blending may round each
    // channel by a step or two), or an empty rectangle.
    NuRect Where(const NuColor& c) const {
        // With inclusive edges, a right edge of -1 means no pixels.
        NuRect box{0, 0, -1, -1};
        bool any = false;
        for (int32_t y = 0; y < target_.GetHeight(); ++y)
            for (int32_t x = 0; x < target_.GetWidth(); ++x) {
                if (!Near(target_.GetRow(y)[x], Packed(c))) continue;
                // The first hit replaces the empty box. Without this, the minimum would keep left
                // and top at 0 wherever the colour lies.
                if (!any) box = NuRect{x, y, x, y};
                any = true;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        return box;
    }

    // The style points at the fonts, and the drawer at the target and the style. Members are
    // destroyed in reverse order, so the drawer goes before what it points to.
    NuFont small_;
    NuFont large_;
    ContentStyle style_;
    NuBitmap target_{NuSize{120, 60}, false};
    NuStyleBitmapDrawer drawer_;
    NuBitmap image16_{NuSize{16, 16}, false};
};

// Failures are reported at these lines, not at the caller's, so callers with several cases set a
// trace first. All four edges are checked even if one fails.
void ExpectRect(const NuRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

}  // namespace

TEST_F(ContentTest, NaturalSizeOfEveryKindOfContent) {
    struct Case {
        const char* name;
        NuContentDataRef content;
        NuSize expected;
    };
    const NuString forty("aaaaaaaa");  // 8 x 5 = 40 wide, 10 high
    NuContentDataRef beside = NuContentData::CreateFromString(forty, 0);
    beside.MakeUnique().SetImage(&image16_);
    // The gap is the larger of the content's own space and the style's: 6 against 4 gives 6 and a
    // width of 66, while the 1 set below loses to 4 and gives 64.
    beside.MakeUnique().SetSpace(6);
    NuContentDataRef besideSmallGap = NuContentData::CreateFromString(forty, 0);
    besideSmallGap.MakeUnique().SetImage(&image16_);
    besideSmallGap.MakeUnique().SetSpace(1);
    NuContentDataRef stacked = NuContentData::CreateFromString(NuString("ab"), 0);
    stacked.MakeUnique().SetStdIcon(3);
    // Arrangement 3 puts the text under the image. The width is then the larger of 16 and 11, not
    // their sum, and the heights add up with the gap of 5.
    stacked.MakeUnique().SetArrangement(3);
    NuContentDataRef emptyText = NuContentData::CreateFromString(NuString(), 0);
    NuContentDataRef ownBorders = NuContentData::CreateFromString(NuString("ab"), 0);
    // Own borders replace the style's instead of adding to them: 1 on either side and 0 above and
    // below.
    ownBorders.MakeUnique().SetBorder(1, 0);
    NuContentDataRef provided = NuContentData::CreateFromString(NuString("a"), 0);
    provided.MakeUnique().SetTextProvider(&Provided);
    NuContentDataRef callback = NuContentDataRef::Create();
    // The box is set as well, so the case shows that the callback takes precedence: no width, and
    // a height of just the borders.
    callback.MakeUnique().SetCustomObject(new Box(), true);
    callback.MakeUnique().SetPaintCallback(&NoPaint);
    NuContentDataRef custom = NuContentDataRef::Create();
    custom.MakeUnique().SetCustomObject(new Box(), true);

    // A content without width gets no side borders, yet its height still includes the upper and
    // lower ones. That is why the cases of width 0 have heights of 6 or 16.
    Case cases[] = {
        {"image alone", NuContentData::CreateFromImage(&image16_, 0), {20, 22}},
        {"nothing", NuContentDataRef::Create(), {0, 6}},
        {"image beside text, content gap wins", beside, {16 + 6 + 40 + 4, 16 + 6}},
        {"image beside text, style gap wins", besideSmallGap, {16 + 4 + 40 + 4, 16 + 6}},
        {"icon above a narrower text", stacked, {16 + 4, 16 + 5 + 10 + 6}},
        {"empty text: the font's line height", emptyText, {0, 10 + 6}},
        {"own borders", ownBorders, {11 + 2, 10}},
        {"provided text", provided, {32 + 4, 10 + 6}},
        {"paint callback", callback, {0, 6}},
        {"custom object", custom, {30 + 4, 7 + 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NuSize size = Natural(c.content);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
    }
}

TEST_F(ContentTest, MarkupMeasuresAsItsDocumentLaysOut) {
    auto* document = new NuSTML();
    document->SetText(NuString("<p>ab ab ab ab ab ab<p>cd"));
    NuContentDataRef content = NuContentData::CreateFromSTML(document);
    // The content holds this very document and not a copy, so the raw pointer stays usable below
    // while the content lives.
    ASSERT_EQ(content->GetSTML(), document);
    EXPECT_EQ(content->GetFlags() & NuContentData::kMarkup, NuContentData::kMarkup);

    NuSTMLDrawContext context;
    context.owner = document;
    context.drawer = &drawer_;
    // Works out the expected size independently: the items' minimal heights are summed, and
    // LayoutItems is asked for the width needed at that height. The natural size must be this plus
    // the borders.
    int32_t heights = 0;
    for (NuSTMLItem* item : document->items) heights += item->GetMinimalHeight(context);
    const int32_t width = NuContentData::LayoutItems(*document, drawer_, heights, 0);
    // A width of 0 would get no side borders, and the sum below would not hold.
    ASSERT_GT(width, 0);
    const NuSize size = Natural(content);
    EXPECT_EQ(size.width, width + 4);
    EXPECT_EQ(size.height, heights + 6);

    // Laid out in what it asked for, the document fits its natural height.
    int32_t used = 0;
    EXPECT_LE(content->GetHeightForWidth(content, drawer_, size.width, &used), size.height);
    EXPECT_LE(used, size.width);
    EXPECT_EQ(content->GetWidthForHeight(content, drawer_, size.height), size.width);
}

// The minimal width is what remains when text wraps at every space. Images, gaps and borders do
// not shrink.
TEST_F(ContentTest, MinimalWidths) {
    const NuString text("ab cd");  // 5 + 6 + 3 + 7 + 8 = 29, widest word 15
    NuContentDataRef wrapping = NuContentData::CreateFromString(text, 0);
    NuContentDataRef oneLine = NuContentData::CreateFromString(text, NuContentData::kOneLine);
    NuContentDataRef beside = NuContentData::CreateFromString(text, 0);
    beside.MakeUnique().SetImage(&image16_);
    NuContentDataRef stacked = NuContentData::CreateFromString(NuString("a"), 0);
    stacked.MakeUnique().SetImage(&image16_);
    // Arrangement 2 stacks as well, so the 16 of the image counts and not the 5 of the text.
    stacked.MakeUnique().SetArrangement(2);
    NuContentDataRef custom = NuContentDataRef::Create();
    // The custom object answers with its own minimum of 12, not its natural 30.
    custom.MakeUnique().SetCustomObject(new Box(), true);
    struct Case {
        const char* name;
        NuContentDataRef content;
        int32_t expected;
    } cases[] = {
        {"widest word", wrapping, 15 + 4},
        {"one line: the whole text", oneLine, 29 + 4},
        {"image beside the widest word", beside, 16 + 4 + 15 + 4},
        {"stacked: the image", stacked, 16 + 4},
        {"custom object", custom, 12 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.content->GetMinimalWidth(c.content, drawer_), c.expected);
    }
}

// Each word is 11 wide and each space 3, so the whole text takes 7 x 11 + 6 x 3 = 95 pixels. The
// width found must fit the height, and one pixel less must not, which proves it the narrowest.
TEST_F(ContentTest, WidthForHeightIsTheNarrowestWrapThatFits) {
    NuContentDataRef content = NuContentData::CreateFromString(NuString("ab ab ab ab ab ab ab"), 0);
    const NuContentData& c = *content;
    for (const int32_t lines : {1, 2, 3, 7}) {
        SCOPED_TRACE(lines);
        const int32_t height = lines * 10 + 6;
        const int32_t w = c.GetWidthForHeight(content, drawer_, height);
        EXPECT_LE(c.GetHeightForWidth(content, drawer_, w, nullptr), height);
        // With seven lines each word already stands alone, so a narrower width need not add a line
        // and the check would prove nothing.
        if (lines < 7) {
            EXPECT_GT(c.GetHeightForWidth(content, drawer_, w - 1, nullptr), height);
        }
    }
    // One line wide at one line high; the widest word when every word has its line.
    EXPECT_EQ(c.GetWidthForHeight(content, drawer_, 16), NuDrawer::MeasureText(&small_, c.GetText()).width + 4);
    // However much height there is, the width does not go below the widest word.
    EXPECT_EQ(c.GetWidthForHeight(content, drawer_, 1000), 11 + 4);
}

// Stacked, the text gets the full inner width. Side by side, it gets what the image and the gap
// leave over.
TEST_F(ContentTest, HeightForWidthOfStackedContentKeepsTheSpace) {
    NuContentDataRef content = NuContentData::CreateFromString(NuString("ab ab"), 0);
    content.MakeUnique().SetImage(&image16_);
    content.MakeUnique().SetArrangement(3);
    int32_t used = 0;
    // Wide: one line; narrow: a word a line.
    EXPECT_EQ(content->GetHeightForWidth(content, drawer_, 100, &used), 16 + 5 + 10 + 6);
    EXPECT_EQ(used, 25 + 4);
    // Inside the borders 16 pixels are left. The text needs 11 + 3 + 11 = 25, so it breaks into
    // two lines of 10, and the image is then the widest part.
    EXPECT_EQ(content->GetHeightForWidth(content, drawer_, 20, &used), 16 + 5 + 20 + 6);
    EXPECT_EQ(used, 16 + 4);
    EXPECT_EQ(content->GetNaturalHeight(content, drawer_), 16 + 5 + 10 + 6);

    NuContentDataRef beside = NuContentData::CreateFromString(NuString("ab ab"), 0);
    beside.MakeUnique().SetImage(&image16_);
    // Of the 35 pixels, 4 go to the borders and 20 to image and gap, leaving 11: one word a line.
    // Two lines make 20, which is taller than the image's 16.
    EXPECT_EQ(beside->GetHeightForWidth(beside, drawer_, 16 + 4 + 11 + 4, &used), 20 + 6);
    EXPECT_EQ(used, 16 + 4 + 11 + 4);
    // At its natural width the text is a single line of 10, so the image sets the height.
    EXPECT_EQ(beside->GetNaturalHeight(beside, drawer_), 16 + 6);
}

TEST_F(ContentTest, WidthDependence) {
    auto* document = new NuSTML();
    document->SetText(NuString("wrapping words"));
    NuContentDataRef markup = NuContentData::CreateFromSTML(document);
    // The markup case takes its expected value from the document itself. It checks that the
    // content passes on the document's answer, not which answer that is.
    struct Case {
        const char* name;
        NuContentDataRef content;
        bool expected;
    } cases[] = {
        {"wrapping text", NuContentData::CreateFromString(NuString("a b"), 0), true},
        {"one-line text", NuContentData::CreateFromString(NuString("a b"), NuContentData::kOneLine), false},
        {"image", NuContentData::CreateFromImage(&image16_, 0), false},
        {"markup", markup, document->IsWrapping()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.content->IsWidthDependent(nullptr), c.expected);
    }
}

TEST_F(ContentTest, LoadFromXml) {
    NuContentDataRef content = NuContentDataRef::Create();
    NuXMLItem item(NuString("content"));
    item.SetAttribute(NuString("text"), NuString("plain"));
    // The icon and the bitmap are both given, and the icon must win.
    item.SetAttribute(NuString("icon"), NuStdIconToText(5));
    item.SetAttribute(NuString("bitmap"), NuStdBitmapToText(2));
    item.SetAttribute(NuString("font"), NuStdFontToText(1));
    item.SetAttribute(NuString("alignment"), NuString("Right,Bottom"));
    // The three numbers try different forms: digits followed by a unit give 7, a negative number
    // is kept, and text without a number gives 0.
    item.SetAttribute(NuString("borderx"), NuString("7px"));
    item.SetAttribute(NuString("bordery"), NuString("-3"));
    item.SetAttribute(NuString("spacebetweentextandbitmap"), NuString("x"));
    content.MakeUnique().LoadFromXml(item);
    const NuContentData& c = *content;
    EXPECT_EQ(c.GetText(), NuString("plain"));
    EXPECT_EQ(c.GetImageKind(), NuContentData::kImageStdIcon);
    EXPECT_EQ(c.GetImage(), 5u);
    EXPECT_EQ(c.GetFont(), 1u);
    EXPECT_EQ(c.GetAlignment(), 10);
    EXPECT_EQ(c.GetBorderX(), 7);
    EXPECT_EQ(c.GetBorderY(), -3);
    EXPECT_EQ(c.GetSpace(), 0);
    // The values wait for the own borders: the style's borders still count.
    EXPECT_EQ(c.GetFlags() & NuContentData::kOwnBorders, 0);
    // The icon's 16 is the tallest part. Had the loaded border of -3 been used, the height would
    // be 10 and not 22.
    EXPECT_EQ(Natural(content).height, 16 + 6);

    // "stml" beats "text", "icon" and "bitmap".
    NuXMLItem both(NuString("content"));
    both.SetAttribute(NuString("stml"), NuString("<b>bold</b>"));
    both.SetAttribute(NuString("text"), NuString("plain"));
    both.SetAttribute(NuString("bitmap"), NuStdBitmapToText(2));
    // Starts with text, the one-line flag and own borders, to show what loading markup removes.
    NuContentDataRef markup = NuContentData::CreateFromString(NuString("old"), NuContentData::kOneLine);
    markup.MakeUnique().SetBorder(1, 1);
    markup.MakeUnique().LoadFromXml(both);
    // The whole flag word is compared: the text, one-line and own-border flags must all be gone,
    // while the border value of 1 survives below.
    EXPECT_EQ(markup->GetFlags(), NuContentData::kMarkup);
    ASSERT_NE(markup->GetSTML(), nullptr);
    EXPECT_FALSE(markup->GetSTML()->items.IsEmpty());
    EXPECT_TRUE(markup->GetText().IsEmpty());
    EXPECT_EQ(markup->GetBorderX(), 1);

    // Unknown identifiers: number 0, except the alignment, which throws
    // after the attributes before it.
    NuXMLItem bad(NuString("content"));
    bad.SetAttribute(NuString("bitmap"), NuString("nosuchbitmap"));
    bad.SetAttribute(NuString("font"), NuString("nosuchfont"));
    bad.SetAttribute(NuString("alignment"), NuString("middle"));
    bad.SetAttribute(NuString("borderx"), NuString("9"));
    NuContentDataRef damaged = NuContentDataRef::Create();
    // A font other than 0, so that the 0 found afterwards must come from loading the unknown name
    // and not from the default.
    damaged.MakeUnique().SetFont(3);
    // EXPECT_THROW could not look at the message, so the exception is caught here.
    try {
        damaged.MakeUnique().LoadFromXml(bad);
        ADD_FAILURE() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString("Invalid NuAlignment identifier to parse (middle)."));
    }
    // The bitmap and font were taken before the exception. The alignment keeps its default, and
    // the border of 9 is not reached.
    EXPECT_EQ(damaged->GetImageKind(), NuContentData::kImageStdBitmap);
    EXPECT_EQ(damaged->GetImage(), 0u);
    EXPECT_EQ(damaged->GetFont(), 0u);
    EXPECT_EQ(damaged->GetAlignment(), NuContentData::kDefaultAlignment);
    EXPECT_EQ(damaged->GetBorderX(), 0);
}

// The markup must be parsed before the content gives up anything: a failed call leaves text and
// flags as they were, and no markup flag appears.
TEST_F(ContentTest, MalformedMarkupLeavesTheContent) {
    NuContentDataRef content = NuContentData::CreateFromString(NuString("kept"), 0);
    EXPECT_THROW(content.MakeUnique().SetSTMLText(NuString("<b")), NuException);
    EXPECT_EQ(content->GetText(), NuString("kept"));
    EXPECT_EQ(content->GetFlags(), NuContentData::kHasText);
}

TEST_F(ContentTest, CopyOnWriteCopiesTheDocument) {
    auto* document = new NuSTML();
    document->SetText(NuString("<p>one<p>two"));
    NuContentDataRef first = NuContentData::CreateFromSTML(document);
    NuContentDataRef second = first;
    ASSERT_TRUE(second.SharesWith(first));
    // Any write would do. It makes the second handle copy the shared data, including the document,
    // while the first keeps the original pointer. If both kept one document, a change through one
    // handle would show in the other.
    second.MakeUnique().SetAlignment(0);
    ASSERT_FALSE(second.SharesWith(first));
    EXPECT_EQ(first->GetSTML(), document);
    ASSERT_NE(second->GetSTML(), nullptr);
    EXPECT_NE(second->GetSTML(), document);
    EXPECT_EQ(second->GetSTML()->items.GetCount(), document->items.GetCount());
    EXPECT_EQ(first->GetAlignment(), NuContentData::kDefaultAlignment);
    EXPECT_EQ(Natural(first).width, Natural(second).width);
}

TEST_F(ContentTest, PaintPlacesTheImageByTheAlignment) {
    // The rectangle is 100 x 50 with inclusive edges. Less the borders, 96 x 44 remain from (12,
    // 13), so a centred 16 x 16 image starts at 12 + 40 = 52 and 13 + 14 = 27, written as 10 + 42
    // and 10 + 17. The two settings number their sides differently: top left is 5 as an alignment
    // but 1 | 8 as a placement.
    struct Case {
        const char* name;
        uint8_t alignment;
        uint8_t placement;
        NuRect expected;
    } cases[] = {
        // Alignment 5 paints into the whole rectangle; the placement then
        // puts the image at the top left inside the borders.
        {"left,top fills", 5, 1 | 8, {10 + 2, 10 + 3, 10 + 2 + 15, 10 + 3 + 15}},
        {"left,top fills, centred image", 5, 0, {10 + 42, 10 + 17, 10 + 57, 10 + 32}},
        {"center,center", 0, 1 | 8, {10 + 42, 10 + 17, 10 + 57, 10 + 32}},
        {"right,bottom", 10, 0, {109 - 2 - 15, 59 - 3 - 15, 109 - 2, 59 - 3}},
        // Left keeps the width; the placement centres the image in it.
        {"left,center", 1, 0, {10 + 42, 10 + 17, 10 + 57, 10 + 32}},
        {"left,center, image left", 1, 1, {10 + 2, 10 + 17, 10 + 17, 10 + 32}},
    };
    // Filled before the contents are made. The measuring tests need just the bitmap's size and
    // leave it unfilled.
    image16_.Fill(kRed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Red left over from the case before would widen the box that Where finds.
        target_.Fill(NuColor{0, 0, 0, 255});
        NuContentDataRef content = NuContentData::CreateFromImage(&image16_, c.placement);
        content.MakeUnique().SetAlignment(c.alignment);
        content->Paint(content, drawer_, NuRect{10, 10, 109, 59});
        const NuRect r = Where(kRed);
        ExpectRect(r, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
    }
}

TEST_F(ContentTest, PaintClipsToTheRectangleAndSplitsTextAndImage) {
    image16_.Fill(kRed);
    // A custom content larger than its rectangle stays inside it.
    NuContentDataRef custom = NuContentDataRef::Create();
    custom.MakeUnique().SetCustomObject(new Box(), true);
    custom.MakeUnique().SetAlignment(0);
    // Without borders the clip is the rectangle itself, 20 x 5, smaller than the 30 x 7 the box
    // paints. The white must fill exactly that.
    custom.MakeUnique().SetBorder(0, 0);
    custom->Paint(custom, drawer_, NuRect{5, 5, 24, 9});
    ExpectRect(Where(kWhite), 5, 5, 24, 9);

    // Text right of the image: the image keeps its left columns, the text
    // starts the space after it.
    target_.Fill(NuColor{0, 0, 0, 255});
    NuContentDataRef both = NuContentData::CreateFromString(NuString("dddd"), 0);
    both.MakeUnique().SetImage(&image16_);
    both.MakeUnique().SetImagePlacement(1 | 8);
    // This index selects the explicit colour set next. The style's own colour is black and could
    // not be found on the black target.
    both.MakeUnique().SetTextColorIndex(NuContentData::kAllOnes);
    both.MakeUnique().SetExplicitTextColor(0xFFFFFFFFu);
    both->Paint(both, drawer_, NuRect{0, 0, 119, 59});
    ExpectRect(Where(kRed), 2, 3, 17, 18);
    const NuRect text = Where(kWhite);
    // These are bounds because a glyph's pixels need not reach the edges of its cell. If no text
    // were painted, Where would return a left edge of 0 and the first check would fail.
    EXPECT_GE(text.left, 2 + 16 + 4);
    EXPECT_LE(text.right, 119 - 2);
    EXPECT_GE(text.top, 3);
}
