/*
 * Tests the drawing layer from parsing text down to single pixels. RecordingDrawer takes the place
 * of a target, so that view offsets and the splitting of tiles, bands and aligned blits show up as
 * a list of calls. The bitmap drawer tests read pixel words instead, and several run the drawer
 * and a raster routine on equally seeded bitmaps and compare the bytes. Clip and pens belong to
 * the bitmap, not to the drawer, so direct routine calls need them set on the bitmap first.
 * Rectangles include their right and bottom edges.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/attribute.h"
#include "core/exception.h"
#include "core/list.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/graphics/sys_bitmap.h"
#include "ui/raster/bitmap_routines.h"

namespace {

// Compares the four edges as they are, so two empty rectangles with different edges count as
// different.
bool Same(const NuRect& a, const NuRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Gives the four bytes of a colour as one number; memcpy avoids an aliasing cast. On a
// little-endian machine the first field, blue, is the lowest byte and alpha the highest: {1, 1, 1,
// 3} gives 0x03010101.
uint32_t Word(NuColor c) {
    uint32_t w;
    std::memcpy(&w, &c, 4);
    return w;
}

// Narrows the message character by character so it can be compared with plain literals. This keeps
// ASCII text intact, which is what the expected messages hold.
std::string Message(const NuException& e) {
    std::string text;
    const NuString& m = e.GetMessageText();
    for (int32_t i = 0; i < m.GetLength(); ++i)
        text += char(m.GetChar(i));
    return text;
}

// Records what reaches it.
class RecordingDrawer : public NuDrawer {
public:
    // The alpha, the operation and the bitmap are dropped, so expectations on a call cover its
    // name and geometry alone.
    struct Call {
        const char* name;
        NuRect destination;
        NuRect source;  // for BitBlt: the position in left/top
    };
    int32_t GetWidth() override { return 100; }
    int32_t GetHeight() override { return 50; }
    // The clip comes back exactly as it was set, without a cut to 100 x 50, so a test sees the
    // very rectangle that a view or a guard passed on.
    NuRect GetClipRect() override { return clip; }
    void SetClipRect(const NuRect& rect) override { clip = rect; }
    // The bitmap is not touched, so null may be passed. The source point fills both corners to
    // share one layout with StretchBlt: {3, 4} is kept as {3, 4, 3, 4}.
    void BitBlt(const NuRect& d, NuBitmap*, NuPoint p, uint8_t, int32_t) override {
        calls.push_back({"BitBlt", d, {p.x, p.y, p.x, p.y}});
    }
    void StretchBlt(const NuRect& d, NuBitmap*, const NuRect& s, uint8_t, int32_t) override {
        calls.push_back({"StretchBlt", d, s});
    }
    void FillRectangle(const NuRect& r, const NuColor&, int32_t) override { calls.push_back({"Fill", r, {}}); }
    // Reads points[0], so the array must not be empty. The first point is copied at once, while
    // the address is kept for comparison alone, since a translated array may be gone after the
    // call.
    void PolyLine(const NuArray<NuPoint>& points, const NuColor&, int32_t) override {
        lastPoints = &points;
        firstPoint = points[0];
    }
    std::vector<Call> calls;
    NuRect clip = {0, 0, 99, 49};
    const NuArray<NuPoint>* lastPoints = nullptr;
    NuPoint firstPoint;
};

TEST(DrawerTest, ParsersIgnoreCaseAndNameTheBadText) {
    // Empty text is not an error: it gives a default, Alphablend here, Stretch for the bitmap fill
    // and 0 for the alignment further down.
    for (const char* text : {"Alphablend", "ALPHABLEND", "alphaBlend", ""})
        EXPECT_EQ(NuColorOpFromText(text), kNuColorOpAlphablend) << text;
    EXPECT_EQ(NuColorOpFromText("AddAndOverflow"), kNuColorOpAddAndOverflow);
    EXPECT_EQ(NuColorOpFromText("none"), kNuColorOpNone);
    EXPECT_EQ(NuBitmapFillFromText("pattern"), kNuBitmapFillPattern);
    EXPECT_EQ(NuBitmapFillFromText(""), kNuBitmapFillStretch);
    EXPECT_EQ(NuAlignmentFromText("xxx"), 7);
    EXPECT_EQ(NuAlignmentFromText("Right,Bottom"), 10);
    EXPECT_EQ(NuAlignmentFromText(""), 0);
    struct Bad {
        int32_t which;
        const char* text;
        const char* message;
    };
    // The message quotes the text as it was given and names the type whose parser rejected it.
    const Bad bad[] = {
        {0, "Blend", "Invalid NuColorOp identifier to parse (Blend)."},
        {1, "Tile", "Invalid NuBitmapFill identifier to parse (Tile)."},
        {2, "left", "Invalid NuAlignment identifier to parse (left)."},
    };
    for (const Bad& b : bad) {
        try {
            if (b.which == 0)
                NuColorOpFromText(b.text);
            else if (b.which == 1)
                NuBitmapFillFromText(b.text);
            else
                NuAlignmentFromText(b.text);
            // Reached when a parser returns instead of throwing; without it such a parser would
            // pass unnoticed.
            ADD_FAILURE() << b.text;
        } catch (const NuException& e) {
            EXPECT_EQ(Message(e), b.message);
        }
    }
}

TEST(DrawerTest, FillAttributesReadTheirNumbers) {
    // Number parsing stops at the first character that does not belong to the number: 7gz gives 7,
    // and -3x gives -3, which is not zero and so turns invert on.
    struct Case {
        const char* name;
        const char* value;
        NuFillAttributes expected;
    };
    // Six digits are red, green and blue with alpha 255; eight digits add the alpha, so FF000080
    // is red with alpha 128. The five digits 12345 are read as 0x012345, which puts 0x45 in blue,
    // 0x23 in green and 0x01 in red.
    const Case cases[] = {
        {"fill", "FF0000", {false, 0, {0, 0, 255, 255}}},
        {"FILL", "FF000080", {false, 0, {0, 0, 255, 128}}},
        {"fill", "12345", {false, 0, {0x45, 0x23, 0x01, 255}}},
        {"fillalpha", "1ff", {false, 0xFF, {}}},
        {"fillAlpha", "7gz", {false, 7, {}}},
        {"invert", "0", {false, 0, {}}},
        {"invert", "2", {true, 0, {}}},
        {"invert", "-3x", {true, 0, {}}},
        {"other", "1", {false, 0, {}}},
    };
    for (const Case& c : cases) {
        NuList<NuAttribute, 2> list;
        list.Add(new NuAttribute(c.name, c.value));
        // A fresh record per case, and its three fields are compared, so a field that the
        // attribute does not name must still hold its default.
        NuFillAttributes record;
        NuLoadFillAttributes(record, list);
        EXPECT_EQ(record.invert, c.expected.invert) << c.name << "=" << c.value;
        EXPECT_EQ(record.fillAlpha, c.expected.fillAlpha) << c.name << "=" << c.value;
        EXPECT_EQ(Word(record.fillColor), Word(c.expected.fillColor)) << c.name << "=" << c.value;
    }
    NuList<NuAttribute, 2> twice;
    twice.Add(new NuAttribute("invert", "1"));
    twice.Add(new NuAttribute("invert", "0"));
    NuFillAttributes record;
    // Set to something other than the default, so that a loader which resets absent fields is
    // caught.
    record.fillAlpha = 9;
    NuLoadFillAttributes(record, twice);
    EXPECT_FALSE(record.invert) << "the later attribute wins";
    EXPECT_EQ(record.fillAlpha, 9) << "absent fields stay";
}

TEST(DrawerTest, ATranslatingViewMovesDestinationsAndSharesTheClip) {
    RecordingDrawer parent;
    // Without a size, a view takes what the parent has left to the right of and below the origin:
    // 100 - 10 = 90 and 50 - 20 = 30. A size that is given is used as it stands, as the next view
    // shows.
    NuDrawer view(&parent, 10, 20);
    EXPECT_EQ(view.GetWidth(), 90);
    EXPECT_EQ(view.GetHeight(), 30);
    NuDrawer sized(&parent, 10, 20, 40, 7);
    EXPECT_EQ(sized.GetWidth(), 40);
    EXPECT_EQ(sized.GetHeight(), 7);

    view.FillRectangle({0, 0, 5, 5}, {}, kNuColorOpCopy);
    ASSERT_EQ(parent.calls.size(), 1u);
    EXPECT_TRUE(Same(parent.calls[0].destination, {10, 20, 15, 25}));
    view.BitBlt({1, 1, 2, 2}, nullptr, {3, 4}, 255, kNuColorOpCopy);
    EXPECT_TRUE(Same(parent.calls[1].destination, {11, 21, 12, 22}));
    EXPECT_TRUE(Same(parent.calls[1].source, {3, 4, 3, 4})) << "source positions pass unchanged";

    // Reading the clip subtracts the origin, so the parent's columns 0 to 99 become -10 to 89, and
    // setting it adds the origin again. The clip is held by the parent, so a change made through
    // the view is visible there.
    EXPECT_TRUE(Same(view.GetClipRect(), {-10, -20, 89, 29}));
    view.SetClipRect({0, 0, 9, 9});
    EXPECT_TRUE(Same(parent.clip, {10, 20, 19, 29}));

    NuArray<NuPoint> points;
    points.Append({1, 2});
    view.PolyLine(points, {}, kNuColorOpCopy);
    // A shifted view must not alter the caller's array, so it sends a translated copy in which (1,
    // 2) has become (11, 22).
    EXPECT_NE(parent.lastPoints, &points);
    EXPECT_EQ(parent.firstPoint.x, 11);
    EXPECT_EQ(parent.firstPoint.y, 22);
    NuDrawer still(&parent, 0, 0);
    still.PolyLine(points, {}, kNuColorOpCopy);
    EXPECT_EQ(parent.lastPoints, &points) << "no copy at origin (0, 0)";

    // Without a parent there is nowhere to send a call: drawing is dropped, the size is zero and a
    // pixel reads as opaque black.
    NuDrawer orphan;
    orphan.FillRectangle({0, 0, 1, 1}, {}, kNuColorOpCopy);
    EXPECT_EQ(orphan.GetWidth(), 0);
    EXPECT_EQ(Word(orphan.GetPixel({0, 0})), 0xFF000000u);
}

// Of these blits RecordingDrawer overrides BitBlt and StretchBlt, so PatBlt, StretchBltH,
// StretchBltV and AlignedBitBlt run their base versions and show how they break a request into
// those two.
TEST(DrawerTest, BaseOperationsTileStretchAndPlaceThroughBitBltAndStretchBlt) {
    // Large enough for the source rectangles used below, up to {0, 0, 99, 49}, so a case without
    // calls is due to the shape of its rectangle and not to the edge of the bitmap.
    NuBitmap source({100, 50}, false);
    struct Expected {
        const char* name;
        NuRect destination;
        NuRect source;
    };
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get the drawer and the
        // bitmap as arguments.
        void (*draw)(NuDrawer&, NuBitmap*);
        std::vector<Expected> calls;
    };
    // Tiles start at the left edge of the destination and the last one is cut: 25 columns in tiles
    // of 10 leave 5. StretchBltH stretches across and repeats bands as high as the source, here 5
    // rows. StretchBltV stretches down and repeats columns; a cut destination cuts the source too,
    // so 7 columns from a source of 4 end with source columns 0 to 2, which keeps the scale at 1.
    const Case cases[] = {
        {"tiles of 10, 10 and 5 columns",
         [](NuDrawer& d, NuBitmap* s) { d.PatBlt({0, 0, 24, 9}, s, {0, 0, 9, 9}, 255, 1); },
         {{"BitBlt", {0, 0, 9, 9}, {0, 0, 0, 0}},
          {"BitBlt", {10, 0, 19, 9}, {0, 0, 0, 0}},
          {"BitBlt", {20, 0, 24, 9}, {0, 0, 0, 0}}}},
        {"inverted pattern source",
         [](NuDrawer& d, NuBitmap* s) { d.PatBlt({0, 0, 24, 9}, s, {5, 0, 4, 9}, 255, 1); },
         {}},
        {"bands of the source height",
         [](NuDrawer& d, NuBitmap* s) { d.StretchBltH({0, 0, 30, 14}, s, {2, 3, 11, 7}, 255, 1); },
         {{"StretchBlt", {0, 0, 30, 4}, {2, 3, 11, 7}},
          {"StretchBlt", {0, 5, 30, 9}, {2, 3, 11, 7}},
          {"StretchBlt", {0, 10, 30, 14}, {2, 3, 11, 7}}}},
        {"columns cut at the edge",
         [](NuDrawer& d, NuBitmap* s) { d.StretchBltV({0, 0, 6, 9}, s, {0, 0, 3, 49}, 255, 1); },
         {{"StretchBlt", {0, 0, 3, 9}, {0, 0, 3, 49}}, {"StretchBlt", {4, 0, 6, 9}, {0, 0, 2, 49}}}},
        {"inverted band source",
         [](NuDrawer& d, NuBitmap* s) { d.StretchBltH({0, 0, 30, 14}, s, {0, 9, 5, 3}, 255, 1); },
         {}},
        {"shrunk keeping the aspect ratio, centred",
         [](NuDrawer& d, NuBitmap* s) { d.AlignedBitBlt({0, 0, 49, 49}, s, {0, 0, 99, 49}, 0, 255, 1); },
         {{"StretchBlt", {0, 12, 49, 36}, {0, 0, 99, 49}}}},
        {"smaller source copied, centred",
         [](NuDrawer& d, NuBitmap* s) { d.AlignedBitBlt({0, 0, 49, 49}, s, {0, 0, 9, 19}, 0, 255, 1); },
         {{"BitBlt", {20, 15, 29, 34}, {0, 0, 0, 0}}}},
        {"full width stretches",
         [](NuDrawer& d, NuBitmap* s) { d.AlignedBitBlt({0, 0, 49, 49}, s, {0, 0, 9, 19}, 4, 255, 1); },
         {{"StretchBlt", {0, 15, 49, 34}, {0, 0, 9, 19}}}},
        {"right and bottom",
         [](NuDrawer& d, NuBitmap* s) { d.AlignedBitBlt({0, 0, 49, 49}, s, {0, 0, 9, 19}, 2 | 16, 255, 1); },
         {{"BitBlt", {40, 30, 49, 49}, {0, 0, 0, 0}}}},
        {"one-pixel source",
         [](NuDrawer& d, NuBitmap* s) { d.AlignedBitBlt({0, 0, 49, 49}, s, {0, 0, 0, 19}, 0, 255, 1); },
         {}},
    };
    // In the aligned cases above, 100 x 50 shrinks to 50 x 25 in a square of 50, with top (50 -
    // 25) / 2 = 12 and bottom 36. A source of 10 x 20 is not enlarged; it sits at left (50 - 10) /
    // 2 = 20 and top (50 - 20) / 2 = 15. A source one column wide gives no call.
    for (const Case& c : cases) {
        RecordingDrawer drawer;
        c.draw(drawer, &source);
        // Ends the test on a different count, because the loop below indexes both lists.
        ASSERT_EQ(drawer.calls.size(), c.calls.size()) << c.what;
        for (size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_STREQ(drawer.calls[i].name, c.calls[i].name) << c.what;
            EXPECT_TRUE(Same(drawer.calls[i].destination, c.calls[i].destination)) << c.what << " " << i;
            EXPECT_TRUE(Same(drawer.calls[i].source, c.calls[i].source)) << c.what << " " << i;
        }
    }
    // A bitmap without pixels and a null pointer are both accepted and lead to no blit.
    NuBitmap empty;
    RecordingDrawer drawer;
    drawer.PatBlt({0, 0, 9, 9}, &empty, {0, 0, 9, 9}, 255, 1);
    drawer.StretchBltH({0, 0, 9, 9}, &empty, {0, 0, 9, 9}, 255, 1);
    drawer.StretchBltV({0, 0, 9, 9}, nullptr, {0, 0, 9, 9}, 255, 1);
    EXPECT_TRUE(drawer.calls.empty());
}

TEST(DrawerTest, TheClipGuardRestoresAlsoWhenDrawingThrows) {
    RecordingDrawer drawer;
    drawer.clip = {1, 2, 50, 40};
    try {
        // The guard remembers the clip {1, 2, 50, 40} when it is built and puts it back when it is
        // destroyed.
        NuDrawerClipGuard outer(drawer);
        // Narrow intersects, so it cannot widen the clip: left 10 and bottom 30 come from the new
        // rectangle, top 2 and right 50 stay from the old one.
        outer.Narrow({10, 0, 80, 30});
        EXPECT_TRUE(Same(drawer.clip, {10, 2, 50, 30}));
        {
            // The inner guard remembers the clip that is already narrowed. Guards therefore have
            // to end in the reverse order of their construction, which nested scopes ensure.
            NuDrawerClipGuard inner(drawer);
            inner.Narrow({20, 20, 25, 25});
            EXPECT_TRUE(Same(drawer.clip, {20, 20, 25, 25}));
        }
        EXPECT_TRUE(Same(drawer.clip, {10, 2, 50, 30}));
        // Unwinding destroys the outer guard before the handler is entered, so the first clip is
        // back by the time the exception has been caught.
        throw NuException("drawing failed");
    } catch (const NuException&) {
    }
    EXPECT_TRUE(Same(drawer.clip, {1, 2, 50, 40}));
}

TEST(BitmapDrawerTest, SetClipRectCutsToTheBitmap) {
    NuBitmap target({100, 50}, true);
    NuDrawerToNuBitmap drawer(&target);
    drawer.SetClipRect({-5, -5, 1000, 1000});
    EXPECT_TRUE(Same(drawer.GetClipRect(), {0, 0, 99, 49}));
    // Column 100 is one past the last. A read outside the bitmap gives opaque black and does not
    // touch the memory beyond the row.
    EXPECT_EQ(Word(drawer.GetPixel({100, 0})), 0xFF000000u);
    // Left lies beyond right and top beyond bottom, which makes the clip empty. The edges are not
    // swapped into 2 to 5; the untouched pixel at (5, 5) shows that.
    drawer.SetClipRect({5, 5, 2, 2});
    drawer.FillRectangle({0, 0, 99, 49}, {1, 2, 3, 4}, kNuColorOpCopy);
    EXPECT_EQ(target.GetPixels()[0], 0u) << "an empty clip draws nothing";
    EXPECT_EQ(target.GetPixels()[5 * 100 + 5], 0u);
}

TEST(BitmapDrawerTest, FastRoadsAndPixelsAreExact) {
    NuBitmap target({8, 4}, true);
    NuDrawerToNuBitmap drawer(&target);
    for (int32_t i = 0; i < 32; ++i)
        target.GetPixels()[i] = 0x0A102030;  // alpha 10
    // Cut to columns 0 to 2 and rows 1 to 3. Of the pixels read next, (2, 3) is the last one
    // inside, while (3, 1) and (0, 0) lie just outside.
    drawer.FillRectangle({-3, 1, 2, 9}, {1, 2, 3, 255}, kNuColorOpAlphablend);
    EXPECT_EQ(target.GetRow(1)[0], 0xFF030201u) << "opaque Alphablend makes the pixel opaque";
    EXPECT_EQ(target.GetRow(3)[2], 0xFF030201u);
    EXPECT_EQ(target.GetRow(1)[3], 0x0A102030u);
    EXPECT_EQ(target.GetRow(0)[0], 0x0A102030u);
    // Copy treats the colour's alpha as data, so a colour with alpha 0 still replaces the pixel
    // and leaves 0x00090909.
    drawer.FillRectangle({4, 0, 7, 0}, {9, 9, 9, 0}, kNuColorOpCopy);
    EXPECT_EQ(target.GetRow(0)[7], 0x00090909u);
    drawer.FillRectangle({6, 0, 5, 3}, {7, 7, 7, 7}, kNuColorOpCopy);
    EXPECT_EQ(target.GetRow(1)[5], 0x0A102030u) << "inverted rectangles draw nothing";
    // Operations count from 1 and the raster tables are indexed with op - 1, so values outside the
    // range have to be turned away before a lookup.
    for (const int32_t op : {0, 17, -1, 1000})
        drawer.FillRectangle({0, 0, 7, 3}, {5, 5, 5, 255}, op);
    EXPECT_EQ(target.GetRow(0)[0], 0x0A102030u) << "unknown operations draw nothing";

    // The whole word is replaced, alpha included, with no blending.
    drawer.SetPixel({1, 0}, {1, 1, 1, 3});
    EXPECT_EQ(target.GetRow(0)[1], 0x03010101u);
    EXPECT_EQ(Word(drawer.GetPixel({1, 0})), 0x03010101u);
    // One column to the left and one to the right of the bitmap. In a packed buffer x = 8 of row 0
    // is the first pixel of row 1, so a check of the buffer offset alone would not be enough.
    drawer.SetPixel({-1, 0}, {1, 1, 1, 3});
    drawer.SetPixel({8, 0}, {1, 1, 1, 3});

    // Copy ignores the alpha argument and copies alpha as it is.
    NuBitmap source({2, 2}, false);
    // Gives the alphas 0, 0x11, 0x22 and 0x33. A blend would weaken or drop these pixels, so equal
    // words prove a plain copy.
    for (int32_t i = 0; i < 4; ++i)
        source.GetPixels()[i] = 0x11000000u * uint32_t(i) + 0x10u;
    drawer.BitBlt({6, 2, 7, 3}, &source, {0, 0}, 0, kNuColorOpCopy);
    EXPECT_EQ(target.GetRow(2)[6], source.GetPixels()[0]);
    EXPECT_EQ(target.GetRow(3)[7], source.GetPixels()[3]);
    EXPECT_EQ(source.GetAlphaSystemBitmap(), nullptr) << "Copy does not prepare the source";
}

TEST(BitmapDrawerTest, GradientWeightsLinesAndEndsBelowTheEndColour) {
    NuBitmap target({256, 2}, false);
    NuDrawerToNuBitmap drawer(&target);
    // The argument 1 changes the colour from column to column. The weight f runs from 0 at the
    // first column to 255 at the last, and a channel is (start * (255 - f) + end * f) >> 8, so the
    // last column gets 255 * 255 >> 8 = 254 = 0xFE.
    drawer.FillRectangleGradient({0, 0, 255, 1}, {0, 0, 0, 0}, {255, 255, 255, 255}, 1, kNuColorOpCopy);
    EXPECT_EQ(target.GetRow(0)[0], 0u);
    EXPECT_EQ(target.GetRow(1)[255], 0xFEFEFEFEu);
    EXPECT_EQ(target.GetRow(0)[128], 0x7F7F7F7Fu);  // t = 128, (255 * 128) >> 8
    NuBitmap rows({1, 3}, false);
    NuDrawerToNuBitmap rowDrawer(&rows);
    // With 0 the colour changes from row to row. Three rows have the weights 0, 127 and 255, so
    // the last one ends at 0xFE again.
    rowDrawer.FillRectangleGradient({0, 0, 0, 2}, {0, 0, 0, 0}, {255, 255, 255, 255}, 0, kNuColorOpCopy);
    EXPECT_EQ(rows.GetPixels()[0], 0u);
    EXPECT_EQ(rows.GetPixels()[2], 0xFEFEFEFEu);
}

// A drawer whose fill throws: the gradient around it ends quietly.
class ThrowingDrawer : public NuDrawerToNuBitmap {
public:
    using NuDrawerToNuBitmap::NuDrawerToNuBitmap;
    // The gradient draws its stripes through the virtual fill and so reaches this override. The
    // count goes up before the throw, which includes the failing fill.
    void FillRectangle(const NuRect&, const NuColor&, int32_t) override {
        ++fills;
        if (fills == 2)
            throw std::runtime_error("routine failed");
    }
    int32_t fills = 0;
};

TEST(BitmapDrawerTest, AThrowingRoutineEndsItsCallSilently) {
    NuBitmap target({4, 4}, false);
    ThrowingDrawer drawer(&target);
    // The throw at fill 2 ends the call, and the two remaining rows are skipped. The second call
    // makes four more fills, 3 to 6, and none of them throws.
    EXPECT_NO_THROW(drawer.FillRectangleGradient({0, 0, 3, 3}, {}, {}, 0, kNuColorOpCopy));
    EXPECT_EQ(drawer.fills, 2);
    drawer.FillRectangleGradient({0, 0, 3, 3}, {}, {}, 0, kNuColorOpCopy);
    EXPECT_EQ(drawer.fills, 6) << "the drawer stays usable";
}

// A gradient far taller than the target draws only the lines inside the
// clip, weighted as lines of the whole rectangle.
TEST(BitmapDrawerTest, AGradientReachingFarOutsideDrawsOnlyTheClippedLines) {
    struct Counting : NuDrawerToNuBitmap {
        using NuDrawerToNuBitmap::NuDrawerToNuBitmap;
        // Counts and then draws through the base class, so the number of stripes and the resulting
        // pixels can both be checked.
        void FillRectangle(const NuRect& rect, const NuColor& color, int32_t op) override {
            ++fills;
            NuDrawerToNuBitmap::FillRectangle(rect, color, op);
        }
        // 64 bits wide, because a loop over the whole rectangle would make about 4000000000 fills,
        // more than an int32_t can count.
        int64_t fills = 0;
    };
    NuBitmap target({2, 4}, false);
    Counting drawer(&target);
    // The distance between top and bottom, 4000000000, does not fit in an int32_t, and neither
    // does a line offset times 255, so the weight needs wider arithmetic. At row 3 it is
    // 2000000003 * 255 / 4000000000 = 127, and 255 * 127 >> 8 = 126 = 0x7E.
    drawer.FillRectangleGradient({0, -2000000000, 1, 2000000000}, {0, 0, 0, 0}, {255, 255, 255, 255}, 0,
                                 kNuColorOpCopy);
    EXPECT_EQ(drawer.fills, 4);
    EXPECT_EQ(target.GetRow(3)[1], 0x7E7E7E7Eu);  // t = 127 half way down, (255 * 127) >> 8
}

TEST(BitmapDrawerTest, PensMoveOnlyForDrawingOperations) {
    NuBitmap target({4, 4}, false);
    NuDrawerToNuBitmap drawer(&target);
    drawer.MoveTo({1, 1});
    // None returns without moving the pen, so the next line still starts at (1, 1).
    drawer.LineTo({3, 3}, {}, kNuColorOpNone);
    EXPECT_EQ(target.GetPenPosition().x, 1);
    drawer.LineTo({3, 3}, {}, kNuColorOpAlphablend);
    EXPECT_EQ(target.GetPenPosition().x, 3);
    drawer.MoveToF({0.5, 0.5});
    // The fractional pen follows the same rule: the unknown operation 17 leaves it in place, and
    // Copy moves it to the end of the line.
    drawer.LineToF({2.5, 1.0}, {}, 17);
    EXPECT_EQ(target.GetPenPositionF().x, 0.5);
    drawer.LineToF({2.5, 1.0}, {}, kNuColorOpCopy);
    EXPECT_EQ(target.GetPenPositionF().x, 2.5);
    NuDrawerToNuBitmap other(&target);
    EXPECT_EQ(other.GetClipRect().right, 3) << "drawers on one bitmap share its state";
}

TEST(BitmapDrawerTest, SourcesArePreparedAndEmptySourcesDrawNothing) {
    NuBitmap target({4, 4}, true);
    NuDrawerToNuBitmap drawer(&target);
    NuBitmap empty;
    // False tells the caller that the bitmap has no pixels to draw from.
    EXPECT_FALSE(NuDrawerToNuBitmap::PrepareBitmap(empty));
    // The three calls cover Copy, which makes no premultiplied copy, as well as a blend and a
    // tiled pattern; the null or empty source has to be caught on each path.
    drawer.BitBlt({0, 0, 3, 3}, &empty, {0, 0}, 255, kNuColorOpCopy);
    drawer.BitBlt({0, 0, 3, 3}, nullptr, {0, 0}, 255, kNuColorOpAlphablend);
    drawer.PatBlt({0, 0, 3, 3}, &empty, {0, 0, 1, 1}, 255, kNuColorOpAlphablend);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(target.GetPixels()[i], 0u);

    NuBitmap source({2, 2}, false);
    drawer.BitBlt({0, 0, 1, 1}, &source, {0, 0}, 255, kNuColorOpAdd);
    ASSERT_NE(source.GetAlphaSystemBitmap(), nullptr) << "the first blit makes the premultiplied copy";
    // Discards the premultiplied copy, so the PatBlt below has to build a new one from the current
    // pixels.
    NuDrawerToNuBitmap::UpdateBitmap(source);
    EXPECT_EQ(source.GetAlphaSystemBitmap(), nullptr);
    drawer.PatBlt({0, 0, 3, 3}, &source, {0, 0, 1, 1}, 255, kNuColorOpAdd);
    EXPECT_NE(source.GetAlphaSystemBitmap(), nullptr);

    NuBitmap created;
    NuDrawerToNuBitmap::CreateBitmap(created, {3, 2});
    EXPECT_EQ(created.GetWidth(), 3);
    // A system bitmap is expected exactly where sections back drawing. Elsewhere CreateBitmap
    // still delivers a bitmap of the requested width, held in plain memory.
    EXPECT_EQ(created.GetSystemBitmap() != nullptr, NuSysBitmap::BacksDrawing());

    // A palette source is expanded through its palette before it is read.
    NuColor palette[256] = {};
    palette[1] = {4, 5, 6, 7};
    NuBitmap indexed;
    indexed.CreateWithPalette({2, 1}, palette);
    indexed.GetIndices()[1] = 1;
    // Copy makes no premultiplied copy, yet it too needs the indices expanded. Index 1 becomes {4,
    // 5, 6, 7}, read as 0x07060504. The conversion changes the source itself, which has no palette
    // afterwards.
    drawer.BitBlt({0, 0, 1, 0}, &indexed, {0, 0}, 255, kNuColorOpCopy);
    EXPECT_FALSE(indexed.HasPalette());
    EXPECT_EQ(target.GetPixels()[1], 0x07060504u);
}

// Checks the decision alone: the Choose functions are asked and nothing is drawn, so a wrong road
// is found even where two roads would give the same pixels.
TEST(BitmapDrawerTest, RoadsFollowOperationAlphaAndTarget) {
    struct Row {
        // "BitBlt", "PatBlt", "Fill", "Shape" (circles, rounded rectangles,
        // polylines, polygons), "Rectangle", "Stretch", "StretchHV"
        const char* operation;
        int32_t op;
        // Becomes the alpha of the colour for fills, shapes and rectangles. The blit rows leave it
        // at 255, because their Choose functions do not receive it.
        uint8_t alpha;
        // No row expects kPlatform without this: a target in plain memory stays with the drawer's
        // own code or the raster routines.
        bool systemTarget;
        bool systemDrawing;  // the drawer's switch
        // Decides for a stretched Copy, which takes the platform road when source and target are
        // both system bitmaps; for Alphablend a system target is enough. The StretchHV rows keep
        // Copy on the raster even with both.
        bool systemSource;
        NuDrawerToNuBitmap::Road road;
    };
    using Road = NuDrawerToNuBitmap::Road;
    // The alpha limits differ. An Alphablend fill is fast at 255 and goes to the raster at 254,
    // while a shape on a system target goes to the platform from 240 upwards. Copy does not look
    // at the alpha: with 0, Fill is still kFast, and Shape is still kPlatform when the switch is
    // on.
    const Row rows[] = {
        {"BitBlt", kNuColorOpCopy, 255, false, false, false, Road::kFast},
        {"BitBlt", kNuColorOpCopy, 255, true, false, false, Road::kFast},
        {"BitBlt", kNuColorOpAlphablend, 255, false, false, false, Road::kRaster},
        {"BitBlt", kNuColorOpAlphablend, 255, true, false, false, Road::kPlatform},
        {"BitBlt", kNuColorOpModulate, 255, true, false, false, Road::kRaster},
        {"BitBlt", kNuColorOpNone, 255, true, false, false, Road::kNothing},
        {"BitBlt", 17, 255, false, false, false, Road::kNothing},
        {"PatBlt", kNuColorOpAlphablend, 255, true, false, false, Road::kPlatform},
        {"PatBlt", kNuColorOpAlphablend, 255, false, false, false, Road::kRaster},
        {"PatBlt", kNuColorOpCopy, 255, true, false, false, Road::kRaster},
        {"Fill", kNuColorOpCopy, 0, false, false, false, Road::kFast},
        {"Fill", kNuColorOpAlphablend, 255, true, false, false, Road::kFast},
        {"Fill", kNuColorOpAlphablend, 254, false, false, false, Road::kRaster},
        {"Fill", kNuColorOpAdd, 255, false, false, false, Road::kRaster},
        {"Fill", 0, 255, false, false, false, Road::kNothing},
        // A window's back buffer: opaque enough shapes go to the system.
        {"Shape", kNuColorOpAlphablend, 239, true, true, false, Road::kRaster},
        {"Shape", kNuColorOpAlphablend, 240, true, true, false, Road::kPlatform},
        {"Shape", kNuColorOpAlphablend, 255, true, true, false, Road::kPlatform},
        {"Shape", kNuColorOpCopy, 0, true, true, false, Road::kPlatform},
        {"Shape", kNuColorOpCopy, 255, true, false, false, Road::kRaster},
        {"Shape", kNuColorOpModulate, 255, true, true, false, Road::kRaster},
        {"Shape", kNuColorOpCopy, 255, false, true, false, Road::kRaster},
        {"Shape", kNuColorOpAlphablend, 255, false, true, false, Road::kRaster},
        {"Shape", kNuColorOpNone, 255, true, true, false, Road::kNothing},
        {"Shape", 17, 255, false, true, false, Road::kNothing},
        {"Shape", -1, 255, true, true, false, Road::kNothing},
        // Rectangle outlines do not ask the switch.
        {"Rectangle", kNuColorOpCopy, 0, true, false, false, Road::kPlatform},
        {"Rectangle", kNuColorOpAlphablend, 239, true, false, false, Road::kRaster},
        {"Rectangle", kNuColorOpAlphablend, 240, true, false, false, Road::kPlatform},
        {"Rectangle", kNuColorOpAdd, 255, true, true, false, Road::kRaster},
        {"Rectangle", kNuColorOpCopy, 255, false, true, false, Road::kRaster},
        {"Rectangle", 17, 255, true, true, false, Road::kNothing},
        {"Stretch", kNuColorOpCopy, 255, true, false, true, Road::kPlatform},
        {"Stretch", kNuColorOpCopy, 255, true, false, false, Road::kRaster},
        {"Stretch", kNuColorOpCopy, 255, false, false, true, Road::kRaster},
        {"Stretch", kNuColorOpAlphablend, 255, true, false, false, Road::kPlatform},
        {"Stretch", kNuColorOpAlphablend, 255, false, false, false, Road::kRaster},
        {"Stretch", kNuColorOpModulate, 255, true, false, true, Road::kRaster},
        {"Stretch", 0, 255, true, false, true, Road::kNothing},
        {"Stretch", -1, 255, false, false, false, Road::kNothing},
        {"StretchHV", kNuColorOpCopy, 255, true, false, true, Road::kRaster},
        {"StretchHV", kNuColorOpAlphablend, 255, true, false, false, Road::kPlatform},
        {"StretchHV", kNuColorOpAlphablend, 255, false, false, false, Road::kRaster},
        {"StretchHV", kNuColorOpOverlay, 255, true, false, false, Road::kRaster},
        {"StretchHV", 17, 255, true, false, false, Road::kNothing},
    };
    for (const Row& row : rows) {
        // System bitmaps exist where sections back drawing (Windows); memory
        // bitmaps exist on both builds.
        if ((row.systemTarget || row.systemSource) && !NuSysBitmap::BacksDrawing())
            continue;
        NuBitmap source({2, 2}, row.systemSource);
        NuBitmap target({4, 4}, row.systemTarget);
        // Confirms that the constructor delivered the kind of memory asked for; otherwise the row
        // would test a different case than it states.
        ASSERT_EQ(target.GetSystemBitmap() != nullptr, row.systemTarget);
        ASSERT_EQ(source.GetSystemBitmap() != nullptr, row.systemSource);
        NuDrawerToNuBitmap drawer(&target);
        drawer.SetSystemDrawing(row.systemDrawing);
        const NuColor colour = {0, 0, 0, row.alpha};
        Road road;
        if (std::strcmp(row.operation, "BitBlt") == 0)
            road = drawer.ChooseBitBltRoad(&source, row.op);
        else if (std::strcmp(row.operation, "PatBlt") == 0)
            road = drawer.ChoosePatBltRoad(&source, row.op);
        else if (std::strcmp(row.operation, "Fill") == 0)
            road = drawer.ChooseFillRoad(colour, row.op);
        else if (std::strcmp(row.operation, "Shape") == 0)
            road = drawer.ChooseShapeRoad(colour, row.op);
        else if (std::strcmp(row.operation, "Rectangle") == 0)
            road = drawer.ChooseRectangleRoad(colour, row.op);
        else
            road = drawer.ChooseStretchRoad(&source, row.op, std::strcmp(row.operation, "StretchHV") == 0);
        // The cast makes a failure print the number of the road, which gtest cannot do by itself
        // for an enum class.
        EXPECT_EQ(int(road), int(row.road)) << row.operation << " op " << row.op << " alpha " << int(row.alpha)
                                            << " system target " << row.systemTarget << " switch "
                                            << row.systemDrawing << " system source " << row.systemSource;
    }
}

TEST(BitmapDrawerTest, PlatformBlitsDrawOnlyInsideTheirSource) {
    if (!NuSysBitmap::BacksDrawing())
        GTEST_SKIP() << "no sections natively";
    NuBitmap target({30, 30}, true);
    NuDrawerToNuBitmap drawer(&target);
    NuBitmap source({25, 25}, false);
    source.Fill({255, 255, 255, 255});
    // 20 columns starting at 10 would need source column 29, but the source ends at 24. The call
    // is dropped as a whole, including the part that does exist.
    drawer.BitBlt({0, 0, 19, 19}, &source, {10, 10}, 255, kNuColorOpAlphablend);
    EXPECT_EQ(target.GetRow(0)[0], 0u) << "a source area outside the source draws nothing";
    // 10 columns starting at 10 end at 19 and fit. The channels come out one step below white, as
    // 255 * 255 >> 8 = 254 = 0xFE, while the alpha is the full 255.
    drawer.BitBlt({0, 0, 9, 9}, &source, {10, 10}, 255, kNuColorOpAlphablend);
    EXPECT_EQ(target.GetRow(0)[0], 0xFFFEFEFEu) << "premultiplied white over black";
    // 18 columns in tiles of 4 leave a last tile of 2, and the pixel checked, (29, 29), lies in
    // that cut tile, so the tiling has to reach the far corner.
    drawer.PatBlt({12, 12, 29, 29}, &source, {0, 0, 3, 3}, 255, kNuColorOpAlphablend);
    EXPECT_EQ(target.GetRow(29)[29], 0xFFFEFEFEu);
    drawer.PatBlt({12, 0, 29, 5}, &source, {3, 0, 2, 5}, 255, kNuColorOpAlphablend);
    EXPECT_EQ(target.GetRow(0)[20], 0u) << "an inverted pattern source draws nothing";
}

}  // namespace

namespace {

TEST(BitmapDrawerTest, WaveformLinesModulateAndSetTheAlpha) {
    struct Case {
        bool horizontal;
        int32_t a, at, b;  // ends and the fixed coordinate
        NuRect clip;
        int32_t drawn;     // pixels changed
    };
    // The ends may come in either order and both are drawn, so 5 to 1 gives 5 pixels. The line
    // from -4 to 20 is cut by its clip to columns 2 to 6. Row 7 and column 12 lie outside the 10 x
    // 4 bitmap and draw nothing.
    const Case cases[] = {
        {true, 5, 1, 1, {0, 0, 9, 3}, 5},
        {true, 1, 1, 5, {0, 0, 9, 3}, 5},
        {true, -4, 1, 20, {2, 0, 6, 3}, 5},
        {true, 0, 7, 9, {0, 0, 9, 3}, 0},
        {false, 3, 2, 0, {0, 0, 9, 3}, 4},
        {false, 0, 12, 3, {0, 0, 9, 3}, 0},
    };
    for (const Case& c : cases) {
        NuBitmap bitmap({10, 4}, false);
        for (int32_t i = 0; i < 40; ++i)
            bitmap.GetPixels()[i] = 0x10C8C8C8u;
        // The line functions are static and take a bitmap, not a drawer, so the clip is set on the
        // bitmap itself.
        bitmap.SetClip(c.clip);
        // White at full alpha: (d + 1) * 255 >> 8 = d, blended by 255 gives d - 1.
        const NuDrawerToNuBitmap::ColorSetAlpha record = {{255, 255, 255, 255}, 240};
        // The argument order differs: the horizontal line takes its row between the two ends, the
        // vertical one takes its column before them.
        if (c.horizontal)
            NuDrawerToNuBitmap::HLineModulateSetAlpha(bitmap, c.a, c.at, c.b, record);
        else
            NuDrawerToNuBitmap::VLineModulateSetAlpha(bitmap, c.at, c.a, c.b, record);
        int32_t drawn = 0;
        for (int32_t i = 0; i < 40; ++i) {
            // A drawn pixel has its alpha set from 0x10 to 0xF0, so an unchanged word means that
            // it was not drawn. The channels go from 200 over 201 * 255 >> 8 = 200 to 200 * 255 >>
            // 8 = 199 = 0xC7.
            if (bitmap.GetPixels()[i] == 0x10C8C8C8u)
                continue;
            ++drawn;
            EXPECT_EQ(bitmap.GetPixels()[i], 0xF0C7C7C7u);
        }
        EXPECT_EQ(drawn, c.drawn) << c.a << " " << c.at << " " << c.b;
    }
}

}  // namespace

namespace {

// Two equal bitmaps of varied pixels with the same clip.
void Seed(NuBitmap& a, NuBitmap& b, uint32_t seed) {
    // The size of a bounds the writes to both, so b must not be smaller. Unsigned arithmetic wraps
    // by definition, so the same seed gives the same pixels on each run.
    for (int32_t i = 0; i < a.GetWidth() * a.GetHeight(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        a.GetPixels()[i] = seed;
        b.GetPixels()[i] = seed;
    }
    // Smaller than the 30 x 24 bitmaps used here, which leaves a border on all four sides where a
    // write past the clip becomes visible.
    a.SetClip({2, 1, 27, 20});
    b.SetClip({2, 1, 27, 20});
}

// Builds the mask on the first call and returns the same object afterwards; width 0 marks the
// state before that. The function's static owns the mask, so callers must not delete it.
NuAlphaMask* Mask() {
    static NuAlphaMask mask;
    if (mask.GetWidth() == 0) {
        mask.Create(20, 19);
        // The coverage wraps into a byte: x = 19 and y = 18 give 703 + 198 = 901, stored as 133.
        // Neighbours differ, so a mask read from a shifted position changes the picture.
        for (int32_t y = 0; y < 19; ++y)
            for (int32_t x = 0; x < 20; ++x)
                mask.SetCoverage(x, y, uint8_t((x * 37 + y * 11) % 256));
    }
    return &mask;
}

// Compares the whole bitmaps, including the border outside the clip. The length comes from a
// alone, so both must have the same size.
bool SamePixels(const NuBitmap& a, const NuBitmap& b) {
    return std::memcmp(a.GetPixels(), b.GetPixels(), size_t(a.GetWidth()) * a.GetHeight() * 4) == 0;
}

}  // namespace

// Every raster front end reaches its family's routine for the same
// operation, with the same arguments.
TEST(BitmapDrawerTest, RasterFrontEndsDrawThroughTheirFamilies) {
    NuBitmap source({7, 5}, true);
    // The product wraps in 32 bits and gives pixels of varied colour and alpha, so reading from a
    // wrong source position shows in the result.
    for (int32_t i = 0; i < 35; ++i)
        source.GetPixels()[i] = 0x80402010u * uint32_t(i + 1) + 0x01030507u;
    // An alpha between 0 and 255 lets blending operations depend on both the colour and the
    // target.
    const NuColor colour{40, 200, 90, 170};
    // Reaches past the left and the bottom edge of the 30 x 24 targets, so both paths have to
    // clip.
    const NuRect rect{-3, 4, 20, 30};
    const NuRect sourceRect{1, 0, 5, 4};
    NuArray<NuPoint> polygon;
    for (const NuPoint p : {NuPoint{0, 0}, NuPoint{25, 3}, NuPoint{12, 24}, NuPoint{4, 10}})
        polygon.Append(p);

    // Pairs the public method with a direct call of its routine. The direct form spells out what
    // the drawer has to derive: the index op - 1, the alpha packed into a colour and the source
    // rectangle split into its edges.
    struct Case {
        const char* name;
        void (*viaDrawer)(NuDrawerToNuBitmap&, NuBitmap*, const Case&, int32_t);
        void (*viaFamily)(NuBitmap&, NuBitmap&, int32_t);
    };
    // Static because the members of Case are plain function pointers, whose lambdas cannot capture
    // locals. They are assigned at each run, and points refers to a local array, so it is valid
    // during this test alone.
    static NuColor c;
    static NuRect r, s;
    static const NuArray<NuPoint>* points;
    c = colour;
    r = rect;
    s = sourceRect;
    points = &polygon;
    const Case cases[] = {
        {"Circle", [](NuDrawerToNuBitmap& d, NuBitmap*, const Case&, int32_t op) { d.Circle({9, 8}, 7, c, op); },
         [](NuBitmap& t, NuBitmap&, int32_t op) { kNuCircleRoutines[op - 1](t, {9, 8}, 7, c); }},
        {"FillCircle",
         [](NuDrawerToNuBitmap& d, NuBitmap*, const Case&, int32_t op) { d.FillCircle({9, 8}, 7, c, op); },
         [](NuBitmap& t, NuBitmap&, int32_t op) { kNuFillCircleRoutines[op - 1](t, {9, 8}, 7, c); }},
        {"FillRectangle",
         [](NuDrawerToNuBitmap& d, NuBitmap*, const Case&, int32_t op) { d.FillRectangle(r, c, op); },
         [](NuBitmap& t, NuBitmap&, int32_t op) { kNuFillRectangleRoutines[op - 1](t, r, c); }},
        {"PatBlt",
         [](NuDrawerToNuBitmap& d, NuBitmap* src, const Case&, int32_t op) { d.PatBlt(r, src, s, 150, op); },
         [](NuBitmap& t, NuBitmap& src, int32_t op) {
             // The alpha 150 travels in a colour whose other channels are 0. The pattern is
             // anchored at the corner of the uncut rectangle, (-3, 4), so clipping does not shift
             // the tiles.
             kNuPatBltRoutines[op - 1](t, r, src, s, NuColor{0, 0, 0, 150}, {r.left, r.top});
         }},
        {"AlphaMask",
         [](NuDrawerToNuBitmap& d, NuBitmap*, const Case&, int32_t op) { d.AlphaMask(r, Mask(), {1, 2}, c, op); },
         [](NuBitmap& t, NuBitmap&, int32_t op) { kNuAlphaMaskRoutines[op - 1](t, r, *Mask(), {1, 2}, c, 0); }},
        {"Rectangle", [](NuDrawerToNuBitmap& d, NuBitmap*, const Case&, int32_t op) { d.Rectangle(r, c, op); },
         [](NuBitmap& t, NuBitmap&, int32_t op) { kNuRectangleRoutines[op - 1](t, r, c); }},
        {"RoundRectangle",
         [](NuDrawerToNuBitmap& d, NuBitmap*, const Case&, int32_t op) { d.RoundRectangle(r, 5, c, op); },
         [](NuBitmap& t, NuBitmap&, int32_t op) { kNuRoundRectangleRoutines[op - 1](t, r, 5, c); }},
        {"FillRoundRectangle",
         [](NuDrawerToNuBitmap& d, NuBitmap*, const Case&, int32_t op) { d.FillRoundRectangle(r, 5, c, op); },
         [](NuBitmap& t, NuBitmap&, int32_t op) { kNuFillRoundRectangleRoutines[op - 1](t, r, 5, c); }},
        {"FillPolygon",
         [](NuDrawerToNuBitmap& d, NuBitmap*, const Case&, int32_t op) { d.FillPolygon(*points, c, op); },
         [](NuBitmap& t, NuBitmap&, int32_t op) {
             // The routine takes a pointer and a count, so there must be at least one point to
             // take the address of.
             kNuFillPolygonRoutines[op - 1](t, &(*points)[0], points->GetCount(), c);
         }},
        {"StretchBlt",
         [](NuDrawerToNuBitmap& d, NuBitmap* src, const Case&, int32_t op) { d.StretchBlt(r, src, s, 150, op); },
         [](NuBitmap& t, NuBitmap& src, int32_t op) {
             kNuStretchBltRoutines[op - 1](t, r, src, 1.0f, 0.0f, 5.0f, 4.0f, NuColor{0, 0, 0, 150});
         }},
        {"StretchBltH",
         [](NuDrawerToNuBitmap& d, NuBitmap* src, const Case&, int32_t op) { d.StretchBltH(r, src, s, 150, op); },
         [](NuBitmap& t, NuBitmap& src, int32_t op) {
             // Columns are stretched, so their source edges are floats; rows are repeated in bands
             // without scaling, so theirs are integers.
             kNuStretchBltHRoutines[op - 1](t, r, src, 1.0f, 0, 5.0f, 4, NuColor{0, 0, 0, 150});
         }},
        {"StretchBltV",
         [](NuDrawerToNuBitmap& d, NuBitmap* src, const Case&, int32_t op) { d.StretchBltV(r, src, s, 150, op); },
         [](NuBitmap& t, NuBitmap& src, int32_t op) {
             // The axes change places: integer columns are repeated, and the float rows are
             // stretched.
             kNuStretchBltVRoutines[op - 1](t, r, src, 1, 0.0f, 5, 4.0f, NuColor{0, 0, 0, 150});
         }},
        {"LineTo",
         [](NuDrawerToNuBitmap& d, NuBitmap*, const Case&, int32_t op) {
             d.MoveTo({1, 2});
             d.LineTo({26, 17}, c, op);
         },
         [](NuBitmap& t, NuBitmap&, int32_t op) {
             // The routine starts at the pen stored in the bitmap, so the start is set here as
             // MoveTo does on the drawer's side.
             t.SetPenPosition({1, 2});
             kNuLineToRoutines[op - 1](t, {26, 17}, c);
         }},
        {"PolyLine", [](NuDrawerToNuBitmap& d, NuBitmap*, const Case&, int32_t op) { d.PolyLine(*points, c, op); },
         [](NuBitmap& t, NuBitmap&, int32_t op) {
             kNuPolyLineRoutines[op - 1](t, &(*points)[0], points->GetCount(), c);
         }},
        {"LineToF",
         [](NuDrawerToNuBitmap& d, NuBitmap*, const Case&, int32_t op) {
             d.MoveToF({1.25, 2.5});
             d.LineToF({26.75, 17.5}, c, op);
         },
         [](NuBitmap& t, NuBitmap&, int32_t op) {
             t.SetPenPositionF({1.25, 2.5});
             kNuLineToFRoutines[op - 1](t, {26.75, 17.5}, c);
         }},
    };
    for (const Case& k : cases) {
        for (int32_t op = 1; op <= kNuColorOpCount; ++op) {
            // The Alphablend blits of a system bitmap take the platform road.
            NuBitmap viaDrawer({30, 24}, false), viaFamily({30, 24}, false), untouched({30, 24}, false);
            Seed(viaDrawer, viaFamily, uint32_t(op) * 977u);
            // Seeds viaFamily a second time with the same value, which leaves three equal pictures
            // to start from.
            Seed(untouched, viaFamily, uint32_t(op) * 977u);
            NuDrawerToNuBitmap drawer(&viaDrawer);
            k.viaDrawer(drawer, &source, k, op);
            k.viaFamily(viaFamily, source, op);
            EXPECT_TRUE(SamePixels(viaDrawer, viaFamily)) << k.name << " op " << op;
            // Without this, two paths that both draw nothing would count as equal.
            EXPECT_FALSE(SamePixels(viaDrawer, untouched)) << k.name << " op " << op << " draws";
        }
        // The family is left out here, because op - 1 would index outside its table.
        for (const int32_t op : {0, 17, -1}) {
            NuBitmap viaDrawer({30, 24}, false), untouched({30, 24}, false);
            Seed(viaDrawer, untouched, 5u);
            NuDrawerToNuBitmap drawer(&viaDrawer);
            k.viaDrawer(drawer, &source, k, op);
            EXPECT_TRUE(SamePixels(viaDrawer, untouched)) << k.name << " op " << op << " draws nothing";
        }
    }
}

// The drawer's own Copy and opaque Alphablend fill writes the bytes of the
// Copy raster.
TEST(BitmapDrawerTest, OwnFillEqualsTheCopyRaster) {
    // The alphas 0 and 128 are there for Copy, which writes them unchanged.
    for (const NuColor colour : {NuColor{1, 2, 3, 255}, NuColor{200, 100, 50, 0}, NuColor{9, 8, 7, 128}}) {
        for (const int32_t op : {kNuColorOpCopy, kNuColorOpAlphablend}) {
            // A translucent Alphablend fill really blends with the target, so it is not expected
            // to match a copy.
            if (op == kNuColorOpAlphablend && colour.alpha != 255)
                continue;
            NuBitmap own({30, 24}, false), raster({30, 24}, false);
            Seed(own, raster, 77u);
            NuDrawerToNuBitmap drawer(&own);
            // Columns -4 to 40 pass the clip of 2 to 27 on both sides, so both fills have to cut
            // in the same way.
            drawer.FillRectangle({-4, 3, 40, 22}, colour, op);
            // Copy is the reference for both operations, since blending a colour of alpha 255
            // replaces the pixel.
            kNuFillRectangleRoutines[kNuColorOpCopy - 1](raster, {-4, 3, 40, 22}, colour);
            EXPECT_TRUE(SamePixels(own, raster)) << "op " << op << " alpha " << int(colour.alpha);
        }
    }
}

// PolyLine skips repeated points, blends shared corners twice and leaves
// the pen on the last point.
TEST(BitmapDrawerTest, PolyLineWalksThePenThroughItsPoints) {
    NuBitmap target({12, 8}, false);
    NuDrawerToNuBitmap drawer(&target);
    NuArray<NuPoint> points;
    for (const NuPoint p : {NuPoint{1, 1}, NuPoint{1, 1}, NuPoint{6, 1}, NuPoint{6, 5}})
        points.Append(p);
    drawer.PolyLine(points, {0, 0, 200, 255}, kNuColorOpAdd);
    EXPECT_EQ(target.GetPenPosition().x, 6);
    EXPECT_EQ(target.GetPenPosition().y, 5);
    EXPECT_EQ(target.GetRow(1)[1] & 0xFFu, 0u);
    // Red lies in bits 16 to 23. A pixel inside a line is added once and gives 200, while the
    // corner (6, 1) ends one line and begins the next, and 200 + 200 is limited to 255.
    EXPECT_EQ((target.GetRow(1)[3] >> 16) & 0xFFu, 200u);
    EXPECT_EQ((target.GetRow(1)[6] >> 16) & 0xFFu, 255u) << "the corner is added twice";
    // The end point of the last line is drawn too, and it gets a single addition.
    EXPECT_EQ((target.GetRow(5)[6] >> 16) & 0xFFu, 200u);
    NuArray<NuPoint> one;
    one.Append({3, 4});
    // A single point has no line to draw but still moves the pen, here to (3, 4).
    drawer.PolyLine(one, {0, 0, 200, 255}, kNuColorOpAdd);
    EXPECT_EQ(target.GetPenPosition().x, 3);
    EXPECT_EQ((target.GetRow(4)[3] >> 16) & 0xFFu, 0u) << "one point draws nothing";
}

// Gradients are stripes through the drawer's own fill in the call's
// operation; the shift by 8 loses one step at each end.
TEST(BitmapDrawerTest, GradientStripesGoThroughTheFillOfTheirOperation) {
    NuBitmap target({3, 256}, false);
    NuDrawerToNuBitmap drawer(&target);
    drawer.FillRectangleGradient({0, 0, 2, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, 0, kNuColorOpCopy);
    for (int32_t y = 0; y < 256; ++y) {
        // With 256 rows the weight equals y. The alpha goes from 255 to 255 and still comes out as
        // 254: the two weights add up to 255, but the shift divides by 256.
        const uint32_t g = uint32_t(255 * y) >> 8;
        EXPECT_EQ(target.GetRow(y)[2], 0xFE000000u | g << 16 | g << 8 | g) << "row " << y;
    }
    NuBitmap one({2, 2}, false);
    NuDrawerToNuBitmap oneDrawer(&one);
    // First and last column coincide, so their distance is 0 and cannot serve as a divisor; the
    // weight is 0 instead. Then 100 * 255 >> 8 = 99 = 0x63.
    oneDrawer.FillRectangleGradient({1, 1, 1, 1}, {100, 100, 100, 255}, {0, 0, 0, 255}, 1, kNuColorOpCopy);
    EXPECT_EQ(one.GetRow(1)[1], 0xFE636363u) << "a single stripe with f = 0";
    EXPECT_EQ(one.GetRow(0)[0], 0u);

    for (int32_t op = 1; op <= kNuColorOpCount; ++op) {
        NuBitmap viaDrawer({30, 24}, false), stripes({30, 24}, false);
        Seed(viaDrawer, stripes, uint32_t(op));
        NuDrawerToNuBitmap d(&viaDrawer);
        const NuColor a{10, 200, 30, 90}, b{250, 5, 128, 230};
        d.FillRectangleGradient({-2, 3, 28, 30}, a, b, 1, op);
        // The reference walks the uncut rectangle and leaves the clipping to the raster. Weights
        // belong to the whole width: x = 0 has f = 2 * 255 / 30 = 17, although columns -2 to 1 are
        // not visible.
        for (int32_t x = -2; x <= 28; ++x) {
            const int32_t f = (x + 2) * 255 / 30;
            // The channels follow the field order blue, green, red, alpha. At x = 13, f is 127 and
            // blue is (250 * 127 + 10 * 128) >> 8 = 129.
            const NuColor c{uint8_t((b.blue * f + a.blue * (255 - f)) >> 8),
                            uint8_t((b.green * f + a.green * (255 - f)) >> 8),
                            uint8_t((b.red * f + a.red * (255 - f)) >> 8),
                            uint8_t((b.alpha * f + a.alpha * (255 - f)) >> 8)};
            kNuFillRectangleRoutines[op - 1](stripes, {x, 3, x, 30}, c);
        }
        EXPECT_TRUE(SamePixels(viaDrawer, stripes)) << "op " << op;
    }
}
