#include "core/color.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/string.h"

namespace {

TEST(Color, LaysOutBlueGreenRedAlpha) {
    static_assert(sizeof(NuColor) == 4, "a colour is one 32-bit pixel");
    const NuColor c = NuColor::FromHexText(NuString("11223344"));
    uint8_t bytes[4];
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 0x33);  // blue
    EXPECT_EQ(bytes[1], 0x22);  // green
    EXPECT_EQ(bytes[2], 0x11);  // red
    EXPECT_EQ(bytes[3], 0x44);  // alpha
}

TEST(Color, FromHexTextReadsRGBOrRGBAByLength) {
    struct Row {
        const char16_t* text;
        uint8_t red, green, blue, alpha;
    } rows[] = {
        {u"FF8000", 255, 128, 0, 255},
        {u"FF800040", 255, 128, 0, 64},
        {u"ff8000", 255, 128, 0, 255},
        {u"fF80004a", 255, 128, 0, 0x4A},
        {u"12", 0, 0, 0x12, 255},
        {u"", 0, 0, 0, 255},
        {u"FF80004", 0xF8, 0x00, 0x04, 255},     // seven digits: the low 24 bits
        {u"123456789", 0x45, 0x67, 0x89, 255},   // nine digits: the low 24 bits
        {u"FF8000zz", 0x00, 0xFF, 0x80, 0x00},   // eight characters, six digits
        {u"-1", 255, 255, 255, 255},
        {u"-0000001", 255, 255, 255, 255},      // eight characters: alpha from the low byte
        {u"C0C0C0C0", 0xC0, 0xC0, 0xC0, 0xC0},
        {u"000000A0", 0, 0, 0, 0xA0},
        {u"80\u00E9", 0, 0, 0x80, 255},
    };
    for (const Row& r : rows) {
        const NuColor c = NuColor::FromHexText(NuString(r.text));
        EXPECT_EQ(c.red, r.red) << NuToStdString(NuString(r.text));
        EXPECT_EQ(c.green, r.green) << NuToStdString(NuString(r.text));
        EXPECT_EQ(c.blue, r.blue) << NuToStdString(NuString(r.text));
        EXPECT_EQ(c.alpha, r.alpha) << NuToStdString(NuString(r.text));
    }
    // Narrow and owned texts read alike.
    const NuColor narrow = NuColor::FromHexText(NuString("FF800040"));
    EXPECT_EQ(narrow.red, 255);
    EXPECT_EQ(narrow.alpha, 64);
}

}  // namespace
