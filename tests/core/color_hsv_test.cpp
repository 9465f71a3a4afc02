#include "core/color_hsv.h"

#include <gtest/gtest.h>

namespace {

NuColor Make(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 77) {
    NuColor c;
    c.red = red;
    c.green = green;
    c.blue = blue;
    c.alpha = alpha;
    return c;
}

} // namespace

TEST(ColorHSV, IntegerConversionBySector) {
    NuColor c = Make(1, 2, 3);
    NuHSVToRGB(c, 0, 0, 200); // grey
    EXPECT_EQ(c.red, 200);
    EXPECT_EQ(c.green, 200);
    EXPECT_EQ(c.blue, 200);
    EXPECT_EQ(c.alpha, 77);
    NuHSVToRGB(c, 0, 255, 255); // sector 0, f 0: red
    EXPECT_EQ(c.red, 255);
    EXPECT_EQ(c.blue, 0);
    // Hue 255: q = 1530, sector 5, f = 250; odd sector.
    NuHSVToRGB(c, 255, 255, 255);
    const int32_t x = ((255 - ((256 * 250) >> 8)) * 256) >> 8;
    EXPECT_EQ(c.red, 255);
    EXPECT_EQ(c.green, 0);
    EXPECT_EQ(c.blue, x);
    // Hue 85: q = 510, sector 1 (odd), f = 254.
    NuHSVToRGB(c, 85, 255, 255);
    EXPECT_EQ(c.green, 255);
    EXPECT_EQ(c.red, ((255 - ((256 * 254) >> 8)) * 256) >> 8);
}

TEST(ColorHSV, FloatConversionRoundsExceptForGrey) {
    NuColor c = Make(9, 9, 9);
    NuHSVToRGBF(c, 0.3f, 0.0f, 0.5f);
    EXPECT_EQ(c.red, 127);
    EXPECT_EQ(c.green, 127);
    EXPECT_EQ(c.blue, 127);
    NuHSVToRGBF(c, 0.0f, 1.0f, 0.5f);
    EXPECT_EQ(c.red, 128);
    EXPECT_EQ(c.green, 0);
    EXPECT_EQ(c.blue, 0);
    EXPECT_EQ(c.alpha, 77);
    // Hue 1 writes nothing.
    c = Make(1, 2, 3);
    NuHSVToRGBF(c, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(c.red, 1);
    EXPECT_EQ(c.green, 2);
    EXPECT_EQ(c.blue, 3);
    // The colour-map stops: hue 0.8 is sector 4 (T, P, V).
    NuHSVToRGBF(c, 0.8f, 1.0f, 0.5f);
    EXPECT_EQ(c.blue, 128);
    EXPECT_EQ(c.green, 0);
}

TEST(ColorHSV, RGBToHSV) {
    uint8_t h = 1, s = 1, v = 1;
    NuRGBToHSV(Make(50, 50, 50), h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(v, 50);
    NuRGBToHSV(Make(255, 0, 0), h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 255);
    EXPECT_EQ(v, 255);
    NuRGBToHSV(Make(0, 172, 0), h, s, v);
    EXPECT_EQ(h, 85);
    NuRGBToHSV(Make(0, 0, 172), h, s, v);
    EXPECT_EQ(h, 170);
    EXPECT_EQ(v, 172);
    // Red largest with blue above green: negative, wraps to the top.
    NuRGBToHSV(Make(200, 0, 100), h, s, v);
    EXPECT_EQ(h, static_cast<uint8_t>((-100 * 255 / (6 * 200)) & 255));
    // Round trip of a saturated colour stays close.
    NuColor back = Make(0, 0, 0);
    NuRGBToHSV(Make(172, 0, 172), h, s, v);
    NuHSVToRGB(back, h, s, v);
    EXPECT_NEAR(back.red, 172, 4);
    EXPECT_NEAR(back.blue, 172, 4);
    EXPECT_NEAR(back.green, 0, 4);
}
