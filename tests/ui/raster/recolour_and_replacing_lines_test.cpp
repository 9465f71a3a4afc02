/*
 * Checks the bitmap recolouring calls and the antialiased and dotted line routines against fixed
 * values, plain formulas or the model's own blend. Each recolouring step starts again from the
 * same random original, so no step sees the result of the one before it. Colours pass through
 * Channels, which compares and prints them as plain integers. Every random sequence starts from a
 * constant seed inside its test, so the tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <ostream>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "tests/ui/raster/raster_test_support.h"
#include "ui/graphics/bitmap.h"
#include "ui/raster/bitmap_routines.h"
#include "ui/raster/integer_line.h"

using namespace raster_test;

namespace {

NuColor At(const NuBitmap& b, int32_t x, int32_t y) { return nu_raster::LoadPixel(b.GetRow(y) + x); }
void Put(NuBitmap& b, int32_t x, int32_t y, NuColor c) { nu_raster::StorePixel(b.GetRow(y) + x, c); }

void RandomPixels(NuBitmap& b, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int32_t i = 0; i < b.GetWidth() * b.GetHeight(); ++i)
        b.GetPixels()[i] = rng();
}

// Ints rather than bytes, so expected values can be written as int expressions without narrowing
// in the braces.
struct Channels {
    int b, g, r, a;
};
Channels Of(NuColor c) { return {c.blue, c.green, c.red, c.alpha}; }
bool operator==(const Channels& x, const Channels& y) { return x.b == y.b && x.g == y.g && x.r == y.r && x.a == y.a; }
std::ostream& operator<<(std::ostream& o, const Channels& c) {
    return o << "(" << c.b << "," << c.g << "," << c.r << "," << c.a << ")";
}

} // namespace

TEST(Recolouring, ColorizeHueSaturationAndAdjustSaturation) {
    NuBitmap original({9, 7}, false);
    RandomPixels(original, 4103);
    // Random words would hardly give a pixel without saturation, and the check with offset 255
    // further down needs greys of known value.
    for (int32_t x = 0; x < 3; ++x)
        Put(original, x, 0, NuColor{uint8_t(40 * x), uint8_t(40 * x), uint8_t(40 * x), 99});  // greys
    const int32_t n = 9 * 7;

    NuBitmap b;
    b.Assign(original);
    b.Colorize(NuColor{10, 200, 30, 0});
    for (int32_t i = 0; i < n; ++i) {
        NuColor o, c;
        std::memcpy(&o, original.GetPixels() + i, 4);
        std::memcpy(&c, b.GetPixels() + i, 4);
        // The shift rounds down: 200 * 255 >> 8 is 199, 1 becomes 0 and 0 stays 0. Alpha takes no
        // part in the mix.
        EXPECT_EQ(Of(c), (Channels{o.blue * 255 >> 8, o.green * 255 >> 8, o.red * 255 >> 8, o.alpha}))
            << "colour alpha 0 lowers each non-zero channel by one, pixel " << i;
    }

    {
        NuBitmap blue({1, 1}, false);
        // Red's hue at full saturation and value 200 gives red 200, and the same rounding makes it
        // 200 * 255 >> 8 = 199.
        Put(blue, 0, 0, NuColor{200, 0, 0, 77});
        blue.Colorize(NuColor{0, 0, 255, 255});
        EXPECT_EQ(Of(At(blue, 0, 0)), (Channels{0, 0, 199, 77})) << "blue takes red's hue at its own S and V";
    }

    b.Assign(original);
    // Unlike Colorize, this call has to ignore the colour's alpha, here 3, and keep the value
    // exactly: the largest channel arrives in red without losing one.
    b.ColorizeHueSaturation(NuColor{0, 0, 255, 3});
    for (int32_t i = 0; i < n; ++i) {
        NuColor o, c;
        std::memcpy(&o, original.GetPixels() + i, 4);
        std::memcpy(&c, b.GetPixels() + i, 4);
        const int v = std::max({o.red, o.green, o.blue});
        EXPECT_EQ(Of(c), (Channels{0, 0, v, o.alpha})) << "red's hue and saturation at the pixel's value " << i;
    }
    b.Assign(original);
    b.ColorizeHueSaturation(NuColor{90, 90, 90, 255});
    for (int32_t i = 0; i < n; ++i) {
        NuColor c;
        std::memcpy(&c, b.GetPixels() + i, 4);
        EXPECT_TRUE(c.red == c.green && c.green == c.blue) << "a grey colour makes grey, pixel " << i;
    }

    b.Assign(original);
    b.AdjustSaturation(0, 0.0f);
    for (int32_t i = 0; i < n; ++i) {
        NuColor o, c;
        std::memcpy(&o, original.GetPixels() + i, 4);
        std::memcpy(&c, b.GetPixels() + i, 4);
        const int v = std::max({o.red, o.green, o.blue});
        EXPECT_EQ(Of(c), (Channels{v, v, v, o.alpha})) << "factor 0 makes grey, pixel " << i;
    }
    b.Assign(original);
    b.AdjustSaturation(255, 1.0f);
    // Pixel 0 is left out because black looks the same at any saturation. A grey has no hue of its
    // own and must come out as red.
    for (int32_t x = 1; x < 3; ++x)
        EXPECT_EQ(Of(At(b, x, 0)), (Channels{0, 0, 40 * x, 99})) << "grey becomes saturated red";
    for (const float factor : {-1e30f, 1e30f, std::numeric_limits<float>::quiet_NaN()})
        for (const int32_t offset : {INT32_MIN, 0, INT32_MAX}) {
            // No pixels are compared here: the loop passes when the calls return, even for NaN.
            b.Assign(original);
            b.AdjustSaturation(offset, factor);  // defined for any input
        }

    // A palette image changes its palette only.
    NuColor palette[NuBitmap::kPaletteEntries];
    for (int32_t i = 0; i < NuBitmap::kPaletteEntries; ++i)
        palette[i] = NuColor{uint8_t(i), uint8_t(255 - i), 7, 200};
    NuBitmap indexed;
    indexed.CreateWithPalette({4, 3}, palette);
    indexed.GetIndices()[0] = 17;
    indexed.AdjustSaturation(0, 0.0f);
    // For a palette image GetPixels gives the palette. Entry 17 was blue 17, green 238, red 7, so
    // factor 0 puts the largest, 238, into all three.
    const NuColor e = nu_raster::LoadPixel(indexed.GetPixels() + 17);
    EXPECT_EQ(Of(e), (Channels{238, 238, 238, 200}));
    EXPECT_EQ(indexed.GetIndices()[0], 17);

    NuBitmap empty;
    empty.Colorize(NuColor{1, 2, 3, 4});
    empty.ColorizeHueSaturation(NuColor{1, 2, 3, 4});
    empty.AdjustSaturation(3, 2.0f);
    EXPECT_TRUE(empty.IsEmpty());
}

// The replacing line: weights of (0,0)-(4,1), an end-point pixel of the
// paint's own alpha, no blending with what lies under it, clipped sides.
TEST(ReplacingLine, WeightsAndClipping) {
    NuBitmap b({8, 4}, false);
    for (int32_t i = 0; i < 32; ++i)
        b.GetPixels()[i] = 0x11223344u;
    b.DrawLineAntialiased({0, 0}, {4, 1}, NuColor{10, 20, 30, 255});
    // The line moves one row in four columns. At x = 1 it lies a quarter of the way to row 1, so
    // row 0 gets 191 and row 1 gets 64; each such pair adds up to 255. The weight is stored as
    // alpha and the colour channels stay whole.
    const std::map<std::pair<int, int>, int> want = {{{0, 0}, 255}, {{1, 0}, 191}, {{1, 1}, 64},
                                                     {{2, 1}, 127}, {{2, 0}, 128}, {{3, 1}, 191},
                                                     {{3, 0}, 64},  {{4, 1}, 255}};
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const auto it = want.find({x, y});
            if (it == want.end())
                EXPECT_EQ(b.GetRow(y)[x], 0x11223344u) << x << "," << y;
            else
                EXPECT_EQ(Of(At(b, x, y)), (Channels{10, 20, 30, it->second})) << x << "," << y;
        }
    NuBitmap one({3, 3}, false);
    one.DrawLineAntialiased({1, 1}, {1, 1}, NuColor{5, 6, 7, 240});
    EXPECT_EQ(Of(At(one, 1, 1)), (Channels{5, 6, 7, 240}));
    NuBitmap clipped({8, 4}, false);
    // Four of the line's eight pixels lie in row 0 and must be dropped. The check counts on a new
    // bitmap starting at zero.
    clipped.SetClip({0, 1, 7, 3});
    clipped.DrawLineAntialiased({0, 0}, {4, 1}, NuColor{10, 20, 30, 255});
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(clipped.GetRow(0)[x], 0u) << "row 0 lies outside the clip";
}

// The dotted line's checkerboard, and every touched pixel blended at its
// colour's full alpha on random lines and clips.
TEST(DottedLine, CheckerboardAndModel) {
    NuBitmap b({10, 4}, false);
    const NuColor pair[2] = {NuColor{0, 0, 255, 255}, NuColor{255, 0, 0, 0}};
    // The colour is picked by (x + y) % 2, not by steps from the start, so the second line runs
    // right to left to show that direction does not matter. Red over black ends at 255 * 255 >> 8
    // = 254.
    NuLineDotted(b, {0, 1}, {9, 1}, pair);
    NuLineDotted(b, {9, 2}, {0, 2}, pair);
    for (int32_t x = 0; x < 10; ++x) {
        EXPECT_EQ(At(b, x, 1).red, (x + 1) % 2 == 0 ? 254 : 0) << x;
        EXPECT_EQ(At(b, x, 2).red, x % 2 == 0 ? 254 : 0) << "opposite phase on the next row, " << x;
        EXPECT_EQ(At(b, x, 2).blue, 0) << "alpha 0 leaves the odd pixels";
    }

    std::mt19937 rng(4113);
    auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int trial = 0; trial < 200; ++trial) {
        Canvas got(25, 19);
        for (auto& p : got.pixels)
            p = rng();
        // The limits are drawn independently, so the clip can also come out empty, for example
        // with left 8 and right 5.
        got.Clip(rand(0, 8), rand(0, 6), rand(5, 24), rand(4, 18));
        Canvas want(got);
        const NuColor colours[2] = {NuColor{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())},
                                    NuColor{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())}};
        const NuPoint a{rand(-30, 50), rand(-30, 50)}, c{rand(-30, 50), rand(-30, 50)};
        nu_raster::LineDotted(got.target, a, c, colours);
        // Canvas::At and Put check no bounds, so this relies on WalkLine to report only pixels
        // inside the target, although the end points may lie far outside it.
        nu_raster::WalkLine(want.target, a, c, [&](int32_t x, int32_t y, uint8_t) {
            NuColor d = want.At(x, y);
            const NuColor& k = colours[(x + y) % 2];
            raster_model::Apply(1, d, k, k.alpha);
            want.Put(x, y, d);
        });
        ASSERT_EQ(got.pixels, want.pixels) << "trial " << trial;
    }
}
