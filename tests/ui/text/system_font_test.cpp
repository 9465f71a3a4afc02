/*
 * Checks the ordering of font descriptors and the life cycle of the shared system font list
 * without reading a folder, and the state of a bitmap made without a size.
 */
#include <gtest/gtest.h>

#include "ui/graphics/bitmap.h"
#include "ui/text/system_font.h"

namespace {

NuFontDescriptor Font(const char* face, uint8_t flags) {
    NuFontDescriptor font;
    font.SetFaceName(NuString::FromNarrow(face));
    font.SetStyleFlags(flags);
    return font;
}

int Sign(int32_t value) { return (value > 0) - (value < 0); }

}  // namespace

TEST(SystemFontTest, FacesCompareWithoutCaseThenByStyle) {
    constexpr uint8_t kItalic = NuFontDescriptor::kItalic;
    constexpr uint8_t kBold = NuFontDescriptor::kBold;
    struct Case {
        const char* a;
        uint8_t aFlags;
        const char* b;
        uint8_t bFlags;
        int expected;
    };
    // The name decides first, so Zeta follows alpha despite its flags; then fewer styles come
    // first. Bold alone and italic alone tie, although their flag values differ.
    const Case cases[] = {
        {"Arial", 0, "Verdana", 0, -1},
        {"sans", 0, "SANS", 0, 0},
        {"Sans", 0, "Sans", kBold, -1},
        {"Sans", kBold | kItalic, "Sans", kBold, 1},
        {"Sans", kItalic, "Sans", kBold, 0},
        {"Zeta", 0, "alpha", kBold | kItalic, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "/" << c.b);
        EXPECT_EQ(Sign(NuSystemFont::CompareByName(Font(c.a, c.aFlags), Font(c.b, c.bFlags))), c.expected);
        // The swapped pair must give the opposite sign, as sorting needs a consistent order.
        EXPECT_EQ(Sign(NuSystemFont::CompareByName(Font(c.b, c.bFlags), Font(c.a, c.aFlags))), -c.expected);
    }
}

TEST(SystemFontTest, TheListStartsEmptyAndClearingEmptiesIt) {
    EXPECT_EQ(NuSystemFont::GetList().GetCount(), 0);
    // Reading the list does not start a scan by itself.
    EXPECT_FALSE(NuSystemFont::IsScanned());
    // Set by hand so that the reset by Clear shows.
    NuSystemFont::SetScanned(true);
    NuSystemFont::GetList().Add(new NuFontDescriptor());
    NuSystemFont::GetList().Add(new NuFontDescriptor());
    NuSystemFont::Clear();
    EXPECT_EQ(NuSystemFont::GetList().GetCount(), 0);
    // Zero capacity means the storage goes too, not just the entries.
    EXPECT_EQ(NuSystemFont::GetList().GetCapacity(), 0);
    EXPECT_FALSE(NuSystemFont::IsScanned());
}

TEST(SystemFontTest, ADefaultBitmapIsEmpty) {
    NuBitmap bitmap;
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetHeight(), 0);
    for (int32_t i = 0; i < NuBitmap::kVariantCount; ++i)
        EXPECT_EQ(bitmap.GetVariant(i), nullptr);
}
