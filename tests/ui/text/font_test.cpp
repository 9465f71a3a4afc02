/*
 * Tests the font class on real font files: copies of two DejaVu faces and a small bitmap font that
 * the fixture writes. A test loads a file or a memory block, gives the font a size and then asks
 * for glyphs or metrics, since a freshly loaded font has no size yet. Several tests also count the
 * cached glyphs, because setting a size, setting a style and closing the font each have to empty
 * the cache, whose glyphs depend on all three.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/exception.h"
#include "text_fixture.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/text/font.h"

using namespace nu_text_test;

namespace {

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class FontTest : public TextTest {};

// The message and code of the NuException a call throws.
template <class F>
std::pair<std::string, int32_t> Failure(F&& call) {
    try {
        // Only NuException is turned into a result. Any other exception leaves the function and
        // fails the test by itself.
        call();
    } catch (const NuException& e) {
        return {NuToStdString(e.GetMessageText()), e.GetCode()};
    }
    // Neither value equals one that a test expects, so a call that wrongly succeeds shows up as a
    // readable mismatch.
    return {"(nothing thrown)", -1};
}

// Walks the buckets directly instead of asking for glyphs, as GetGlyph would add entries to the
// cache being counted.
int32_t CachedCount(const NuFont& font) {
    int32_t n = 0;
    for (int32_t b = 0; b < NuFont::kBucketCount; ++b)
        n += font.GetBucket(b).entries.GetCount();
    return n;
}

}  // namespace

TEST_F(FontTest, LoadsFromPathAndFromMemoryKeepingThePreviousPath) {
    const NuString sans = CopyDejaVu("DejaVuSans.ttf", Path("DejaVuSans.ttf"));
    const NuString bold = CopyDejaVu("DejaVuSans-Bold.ttf", Path("DejaVuSans-Bold.ttf"));
    NuFont font;
    EXPECT_FALSE(font.IsOpen());
    font.LoadFromFile(sans);
    ASSERT_TRUE(font.IsOpen());
    EXPECT_EQ(font.GetPath(), sans);
    // DejaVu's regular style is called "Book", which is kept in the name.
    EXPECT_EQ(NuToStdString(font.GetFaceName()), "DejaVu Sans Book");
    EXPECT_EQ(font.GetStyleFlags(), 0);
    // Metrics stay at 0 until SetSize is called.
    EXPECT_EQ(font.GetLineHeight(), 0);

    const std::vector<unsigned char> image = ReadFile(bold);
    // Set before the second load to show that the spacing belongs to the font object and survives
    // a change of face.
    font.SetCharSpacing(3);
    font.LoadFromMemory(image.data(), static_cast<int32_t>(image.size()));
    EXPECT_EQ(font.GetPath(), sans);
    // The bold style is reported through the flag and left out of the name, unlike the regular
    // style above.
    EXPECT_EQ(NuToStdString(font.GetFaceName()), "DejaVu Sans");
    EXPECT_EQ(font.GetStyleFlags(), NuFont::kBold);
    EXPECT_EQ(font.GetCharSpacing(), 3);
    // The size has to be set again for the new face before its glyphs can be measured.
    font.SetSize(-14, 0);
    EXPECT_GT(font.GetGlyph(u'M')->advanceX, 0);
}

// A failed load does not bring the former face back: the font is closed, although it still reports
// the path of the last file that opened.
TEST_F(FontTest, DamagedFilesFailWithTheirMessagesAndLeaveTheFontClosed) {
    const NuString sans = CopyDejaVu("DejaVuSans.ttf", Path("DejaVuSans.ttf"));
    std::vector<unsigned char> broken = ReadFile(sans);
    // Stops the test before header bytes are read from a vector that might be too short.
    ASSERT_GT(broken.size(), 1000u);
    // A valid header whose horizontal header table is renamed away.
    const int tables = (broken[4] << 8) | broken[5];
    for (int i = 0; i < tables; ++i) {
        // A TrueType file starts with a 12-byte header whose bytes 4 and 5 hold the number of
        // tables, high byte first. Records of 16 bytes follow, each beginning with its four-letter
        // tag, so renaming the tag hides the table and leaves the rest of the file intact.
        unsigned char* record = broken.data() + 12 + 16 * i;
        if (std::memcmp(record, "hhea", 4) == 0)
            std::memcpy(record, "zzzz", 4);
    }
    WriteFile(Path("broken.ttf"), broken.data(), broken.size());
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "This is a line of a plain text file, not a font.\n";
    WriteFile(Path("notes.ttf"), text);

    const std::string unknown = "Invalid file contents. Unknown font file format.";
    const std::string invalid = "Invalid file contents. Invalid font file format.";
    struct Case {
        const char* file;
        const std::string* message;
    };
    // The text file is not recognised as any font format. The damaged file is recognised but
    // cannot be opened, and a missing file is reported with that same message.
    for (const Case& c : {Case{"notes.ttf", &unknown}, Case{"broken.ttf", &invalid}, Case{"missing.ttf", &invalid}}) {
        SCOPED_TRACE(c.file);
        NuFont font;
        // Each case starts from a working font with a size, so that the failed load has something
        // to close.
        font.LoadFromFile(sans);
        font.SetSize(12, 0);
        const auto failure = Failure([&] { font.LoadFromFile(Path(c.file)); });
        EXPECT_EQ(failure.first, *c.message);
        EXPECT_EQ(failure.second, 256);
        EXPECT_FALSE(font.IsOpen());
        EXPECT_EQ(font.GetPath(), sans);
        EXPECT_EQ(font.GetGlyph(u'A')->mask, nullptr);
    }
    // Loading from memory must tell the two kinds of damage apart in the same way as loading from
    // a file.
    NuFont font;
    EXPECT_EQ(Failure([&] { font.LoadFromMemory(text.data(), int32_t(text.size())); }).first, unknown);
    EXPECT_EQ(Failure([&] { font.LoadFromMemory(broken.data(), int32_t(broken.size())); }).first, invalid);
    EXPECT_FALSE(font.IsOpen());
}

// A positive size is in points and a negative one in pixels. Both give the same metrics for 12, so
// a point is one pixel here, as at 72 dpi.
TEST_F(FontTest, SizesInPointsAndPixelsAndRefusedSizes) {
    const NuString sans = CopyDejaVu("DejaVuSans.ttf", Path("DejaVuSans.ttf"));
    NuFont points, pixels;
    points.LoadFromFile(sans);
    pixels.LoadFromFile(sans);
    points.SetSize(12, 0);
    pixels.SetSize(-12, 0);
    EXPECT_GT(points.GetAscent(), 0);
    EXPECT_GT(points.GetDescent(), 0);
    EXPECT_GE(points.GetLineHeight(), points.GetAscent() + points.GetDescent());
    EXPECT_EQ(points.GetAscent(), pixels.GetAscent());
    EXPECT_EQ(points.GetDescent(), pixels.GetDescent());
    EXPECT_EQ(points.GetLineHeight(), pixels.GetLineHeight());
    EXPECT_EQ(points.GetGlyph(u'W')->advanceX, pixels.GetGlyph(u'W')->advanceX);

    // 10.9 points is 697.6/64: truncated to 697/64, never rounded up.
    points.SetSize(10.9, 0);
    NuFont exact;
    exact.LoadFromFile(sans);
    // FreeType takes the size in 1/64 point. The width of 0 means the same as the height, and the
    // resolutions of 0 mean 72 dpi.
    ASSERT_EQ(FT_Set_Char_Size(exact.GetFace(), 0, 697, 0, 0), 0);
    // The scales are compared because they are much finer than the ascent in whole pixels, which
    // could hide a difference of 1/64 point.
    EXPECT_EQ(points.GetFace()->size->metrics.y_scale, exact.GetFace()->size->metrics.y_scale);
    EXPECT_EQ(points.GetFace()->size->metrics.x_scale, exact.GetFace()->size->metrics.x_scale);

    // A bitmap font takes only its own strike.
    NuFont bitmap;
    bitmap.LoadFromFile(WriteBdf("sans.bdf"));
    bitmap.SetSize(-10, 0);
    EXPECT_EQ(bitmap.GetAscent(), 8);
    EXPECT_EQ(bitmap.GetDescent(), 2);
    EXPECT_EQ(bitmap.GetLineHeight(), 10);
    // Puts one glyph into the cache, so that the count of 0 after the refused size means
    // something.
    bitmap.GetGlyph(u'a');
    ASSERT_EQ(CachedCount(bitmap), 1);
    const auto failure = Failure([&] { bitmap.SetSize(31, 0); });
    EXPECT_EQ(failure.first, "Unable to accept required font size.");
    EXPECT_EQ(failure.second, 0);
    // A refused size leaves the old metrics in force but still empties the cache, so glyph
    // pointers obtained earlier must not be used after any call of SetSize.
    EXPECT_EQ(bitmap.GetAscent(), 8);
    EXPECT_EQ(bitmap.GetLineHeight(), 10);
    EXPECT_EQ(CachedCount(bitmap), 0);

    NuFont closed;
    EXPECT_EQ(Failure([&] { closed.SetSize(12, 0); }).first, "Unable to accept required font size.");
}

TEST_F(FontTest, EmulationIsGivenToFreeTypeOnlyForMissingStyles) {
    const NuString regular = CopyDejaVu("DejaVuSans.ttf", Path("DejaVuSans.ttf"));
    const NuString bold = CopyDejaVu("DejaVuSans-Bold.ttf", Path("DejaVuSans-Bold.ttf"));
    using T = NuFont::Transform;
    const T none{};
    // The matrix is in 16.16 fixed point: 0x10000 is 1, 0x14000 widens by 1.25, and 0x4000 slants
    // by a quarter of the height.
    const T boldItalic{0x14000, 0x4000, 0, 0x10000};
    const T italic{0x10000, 0x4000, 0, 0x10000};
    const T stretched{0x14000, 0, 0, 0x10000};
    struct Case {
        const NuString* file;
        bool bold;
        bool italic;
        T expected;
        uint8_t flags;
    };
    // Only what the face lacks is emulated. The bold file asked for bold and italic gets the slant
    // but no widening, yet its flags report both styles: 1 for italic, 2 for bold, 3 together.
    const Case cases[] = {
        {&regular, true, true, boldItalic, 3}, {&regular, false, true, italic, 1}, {&regular, true, false, stretched, 2},
        {&regular, false, false, none, 0},     {&bold, true, true, italic, 3},     {&bold, true, false, none, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bold << c.italic << NuToStdString(*c.file));
        NuFont font;
        font.LoadFromFile(*c.file);
        font.SetSize(-20, 0);
        // Measured before the style is set, as the reference for the widened advance. It also
        // fills the cache that SetStyle then has to empty.
        const int32_t plain = font.GetGlyph(u'M')->advanceX;
        font.SetStyle(c.bold, c.italic);
        EXPECT_EQ(CachedCount(font), 0);
        EXPECT_EQ(font.GetTransform().xx, c.expected.xx);
        EXPECT_EQ(font.GetTransform().xy, c.expected.xy);
        EXPECT_EQ(font.GetTransform().yx, c.expected.yx);
        EXPECT_EQ(font.GetTransform().yy, c.expected.yy);
        EXPECT_EQ(font.GetStyleFlags(), c.flags);
        // FreeType stretches the advance with the outline.
        const int32_t styled = font.GetGlyph(u'M')->advanceX;
        if (c.expected.xx == 0x14000)
            EXPECT_NEAR(styled, plain * 1.25, 1.0);
        else
            EXPECT_EQ(styled, plain);
        // Styles only accumulate.
        font.GetGlyph(u'A');
        // Asking for neither style does not take the earlier ones back, but it still empties the
        // cache that was filled one line before.
        font.SetStyle(false, false);
        EXPECT_EQ(font.GetStyleFlags(), c.flags);
        EXPECT_EQ(font.GetTransform().xx, c.expected.xx);
        EXPECT_EQ(CachedCount(font), 0);
    }
}

TEST_F(FontTest, GlyphCacheBucketsAndEmptyGlyphs) {
    NuFont font;
    font.LoadFromFile(CopyDejaVu("DejaVuSans.ttf", Path("DejaVuSans.ttf")));
    font.SetSize(-16, 0);
    // A glyph without an outline has an advance but no mask, so drawing code has to expect a null
    // mask.
    const NuGlyph* space = font.GetGlyph(u' ');
    EXPECT_GT(space->advanceX, 0);
    EXPECT_EQ(space->mask, nullptr);

    // The three codes differ by multiples of 64 and meet in bucket 1. They are asked for out of
    // order, yet the bucket keeps them sorted by code.
    const NuGlyph* a = font.GetGlyph(0x41);
    const NuGlyph* other = font.GetGlyph(0x81);
    const NuGlyph* c = font.GetGlyph(0x01);
    ASSERT_NE(a->mask, nullptr);
    EXPECT_NE(a->mask->GetSpans(), nullptr);
    const NuArray<NuGlyphBucket::Entry>& bucket = font.GetBucket(1).entries;
    ASSERT_EQ(bucket.GetCount(), 3);
    EXPECT_EQ(bucket[0].code, 0x01);
    EXPECT_EQ(bucket[1].code, 0x41);
    EXPECT_EQ(bucket[2].code, 0x81);
    // Adding 0x01 moved the other entries back, but the glyph pointers handed out before it remain
    // valid.
    EXPECT_EQ(font.GetGlyph(0x41), a);
    EXPECT_EQ(font.GetGlyph(0x81), other);
    EXPECT_EQ(font.GetGlyph(0x01), c);
    // The mask lies on the baseline: its top edge is ascent - topOffset above it.
    EXPECT_GT(font.GetAscent() - a->topOffset, 0);
    EXPECT_LE(font.GetAscent() - a->topOffset, font.GetAscent());

    font.Close();
    EXPECT_EQ(CachedCount(font), 0);
    // A closed font answers with an all-zero glyph instead of failing, and caches it, so the
    // second request returns the same pointer.
    const NuGlyph* empty = font.GetGlyph(u'A');
    EXPECT_EQ(empty->advanceX, 0);
    EXPECT_EQ(empty->advanceY, 0);
    EXPECT_EQ(empty->left, 0);
    EXPECT_EQ(empty->topOffset, 0);
    EXPECT_EQ(empty->mask, nullptr);
    EXPECT_EQ(font.GetGlyph(u'A'), empty);
}

TEST_F(FontTest, BitmapFontGlyphsBecomeFullCoverage) {
    NuFont font;
    font.LoadFromFile(WriteBdf("sans.bdf"));
    EXPECT_EQ(NuToStdString(font.GetFaceName()), "Sans");
    font.SetSize(-10, 0);
    struct Case {
        char16_t code;
        int advance, width, height, top;
    };
    // The top offset counts down from the ascent line, which is 8 above the baseline. The a covers
    // rows 3 to 7 and ends on the baseline, while the g covers rows 4 to 9 and fills the descent
    // of 2.
    for (const Case& c : {Case{u'a', 5, 4, 5, 3}, Case{u'd', 8, 7, 8, 0}, Case{u'g', 5, 4, 6, 4}}) {
        SCOPED_TRACE(static_cast<int>(c.code));
        const NuGlyph* g = font.GetGlyph(c.code);
        EXPECT_EQ(g->advanceX, c.advance);
        ASSERT_NE(g->mask, nullptr);
        EXPECT_EQ(g->mask->GetWidth(), c.width);
        EXPECT_EQ(g->mask->GetHeight(), c.height);
        EXPECT_EQ(g->topOffset, c.top);
        EXPECT_EQ(g->left, 0);
        // A pixel of a bitmap font is either on or off, and one that is on must become full
        // coverage of 255, not 1.
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                ASSERT_EQ(g->mask->GetCoverage(x, y), 255) << x << "," << y;
    }
    EXPECT_EQ(font.GetGlyph(u' ')->mask, nullptr);
    EXPECT_EQ(font.GetGlyph(u' ')->advanceX, 3);
}

TEST_F(FontTest, AFontUnderANonAsciiFolderOpens) {
    // Folder and file name both hold characters outside ASCII, so the path has to reach the file
    // system without being narrowed to ASCII.
    const NuString sub = Path(NuString(u"Schrift\u00e9n \u65e5\u672c"));
    NuFile::CreatePath(sub);
    const NuString path = CopyDejaVu("DejaVuSans-Bold.ttf", NuFile::CombinePath(sub, NuString(u"f\u00f6nt.ttf")));
    NuFont font;
    font.LoadFromFile(path);
    EXPECT_TRUE(font.IsOpen());
    EXPECT_EQ(NuToStdString(font.GetFaceName()), "DejaVu Sans");
    font.SetSize(-12, 0);
    // Asking for a mask shows that glyph data can be read from this file, not only that it opened.
    EXPECT_NE(font.GetGlyph(u'x')->mask, nullptr);
}
