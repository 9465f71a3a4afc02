#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/array.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/graphics/sys_bitmap.h"
#include "ui/window/window_descriptor.h"

// The platform roads of the bitmap drawer exist where sections back drawing
// (Windows, here under Wine); natively these tests skip.
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRGB = 0x00FFFFFFu;

bool NeedsSections() { return NuSysBitmap::BacksDrawing(); }

uint8_t Channel(uint32_t pixel, int32_t shift) { return uint8_t(pixel >> shift); }

// How far a pixel's colour lies from white, by its darkest channel.
int32_t Ink(uint32_t pixel) {
    int32_t darkest = 255;
    for (const int32_t shift : {0, 8, 16})
        darkest = Channel(pixel, shift) < darkest ? Channel(pixel, shift) : darkest;
    return 255 - darkest;
}

bool InkNear(const NuBitmap& b, int32_t x, int32_t y, int32_t threshold) {
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t u = x + dx, v = y + dy;
            if (u >= 0 && v >= 0 && u < b.GetWidth() && v < b.GetHeight() && Ink(b.GetRow(v)[u]) >= threshold)
                return true;
        }
    return false;
}

// The system's aliased shape lies within one pixel of the raster's
// anti-aliased one: every pixel the system inked has raster ink next to it,
// and every pixel the raster inked fully has system ink next to it.
void ExpectSameShape(const NuBitmap& system, const NuBitmap& raster, const std::string& name) {
    int32_t systemInk = 0, strays = 0, gaps = 0;
    for (int32_t y = 0; y < system.GetHeight(); ++y)
        for (int32_t x = 0; x < system.GetWidth(); ++x) {
            if (Ink(system.GetRow(y)[x]) >= 128) {
                ++systemInk;
                strays += InkNear(raster, x, y, 64) ? 0 : 1;
            }
            if (Ink(raster.GetRow(y)[x]) >= 192)
                gaps += InkNear(system, x, y, 128) ? 0 : 1;
        }
    EXPECT_GT(systemInk, 0) << name << ": the system drew";
    EXPECT_EQ(strays, 0) << name << ": system pixels away from the raster's shape";
    EXPECT_EQ(gaps, 0) << name << ": raster pixels away from the system's shape";
}

struct ShapeCase {
    const char* name;
    std::function<void(NuDrawerToNuBitmap&, const NuColor&, int32_t)> draw;
};

NuArray<NuPoint> Points(std::initializer_list<NuPoint> list) {
    NuArray<NuPoint> points;
    for (const NuPoint& p : list)
        points.Append(p);
    return points;
}

const ShapeCase kShapes[] = {
    {"Circle", [](NuDrawerToNuBitmap& d, const NuColor& c, int32_t op) { d.Circle({20, 18}, 11, c, op); }},
    {"FillCircle", [](NuDrawerToNuBitmap& d, const NuColor& c, int32_t op) { d.FillCircle({20, 18}, 11, c, op); }},
    {"RoundRectangle",
     [](NuDrawerToNuBitmap& d, const NuColor& c, int32_t op) { d.RoundRectangle({4, 5, 34, 30}, 6, c, op); }},
    {"FillRoundRectangle",
     [](NuDrawerToNuBitmap& d, const NuColor& c, int32_t op) { d.FillRoundRectangle({4, 5, 34, 30}, 6, c, op); }},
    {"Rectangle", [](NuDrawerToNuBitmap& d, const NuColor& c, int32_t op) { d.Rectangle({3, 4, 33, 29}, c, op); }},
    {"PolyLine",
     [](NuDrawerToNuBitmap& d, const NuColor& c, int32_t op) {
         d.PolyLine(Points({{2, 2}, {30, 9}, {12, 31}, {36, 33}}), c, op);
     }},
    {"FillPolygon",
     [](NuDrawerToNuBitmap& d, const NuColor& c, int32_t op) {
         d.FillPolygon(Points({{3, 3}, {34, 8}, {26, 32}, {8, 24}}), c, op);
     }},
};

TEST(PlatformRoadTest, SystemShapesMatchTheRasterWithinOnePixel) {
    if (!NeedsSections())
        GTEST_SKIP() << "no sections natively";
    for (const ShapeCase& shape : kShapes) {
        for (const int32_t op : {kNuColorOpCopy, kNuColorOpAlphablend}) {
            NuBitmap system({40, 38}, true), raster({40, 38}, false);
            system.Fill({255, 255, 255, 255});
            raster.Fill({255, 255, 255, 255});
            NuDrawerToNuBitmap systemDrawer(&system), rasterDrawer(&raster);
            systemDrawer.SetSystemDrawing(true);
            rasterDrawer.SetSystemDrawing(true);
            shape.draw(systemDrawer, {0, 0, 0, 255}, op);
            shape.draw(rasterDrawer, {0, 0, 0, 255}, op);
            ExpectSameShape(system, raster, std::string(shape.name) + " op " + std::to_string(op));
        }
    }
}

// The system road draws the colour's red, green and blue exactly, as if
// opaque; the raster blends. Which of the two drew shows at one pixel.
TEST(PlatformRoadTest, OpaqueEnoughShapesOnABackBufferAreDrawnByTheSystem) {
    if (!NeedsSections())
        GTEST_SKIP() << "no sections natively";
    const NuColor colour = {10, 200, 30, 0};
    const uint32_t exact = 0x001EC80Au;
    struct Case {
        const char* name;
        int32_t op;
        uint8_t alpha;
        bool systemDrawing;
        bool bySystem;
    };
    const Case cases[] = {
        {"Alphablend 239", kNuColorOpAlphablend, 239, true, false},
        {"Alphablend 240", kNuColorOpAlphablend, 240, true, true},
        {"Alphablend 254", kNuColorOpAlphablend, 254, true, true},
        {"Copy, switch on", kNuColorOpCopy, 100, true, true},
        {"Copy, switch off", kNuColorOpCopy, 100, false, false},
        {"Alphablend 250, switch off", kNuColorOpAlphablend, 250, false, false},
    };
    for (const ShapeCase& shape : kShapes) {
        for (const Case& c : cases) {
            NuBitmap target({40, 38}, true);
            target.Fill({255, 255, 255, 255});
            NuDrawerToNuBitmap drawer(&target);
            drawer.SetSystemDrawing(c.systemDrawing);
            NuColor drawn = colour;
            drawn.alpha = c.alpha;
            shape.draw(drawer, drawn, c.op);
            // The rectangle outline asks no switch.
            const bool bySystem = c.bySystem || (std::string(shape.name) == "Rectangle" && !c.systemDrawing);
            // The raster's Copy writes the colour's alpha scaled by coverage.
            int32_t exactRGB = 0, copyAlpha = 0, aboveCopyAlpha = 0, changed = 0;
            const uint8_t fullAlpha = uint8_t(((c.alpha + 1) * 255) >> 8);
            for (int32_t i = 0; i < 40 * 38; ++i) {
                const uint32_t p = target.GetPixels()[i];
                if (p == kWhite)
                    continue;
                ++changed;
                exactRGB += (p & kRGB) == exact ? 1 : 0;
                copyAlpha += Channel(p, 24) == fullAlpha ? 1 : 0;
                aboveCopyAlpha += Channel(p, 24) > fullAlpha ? 1 : 0;
            }
            const std::string name = std::string(shape.name) + ", " + c.name;
            ASSERT_GT(changed, 0) << name;
            if (bySystem) {
                EXPECT_EQ(exactRGB, changed) << name << ": every pixel in the colour itself";
                if (c.op == kNuColorOpCopy) {
                    EXPECT_EQ(copyAlpha, 0) << name << ": the system writes no alpha of the colour";
                }
            } else if (c.op == kNuColorOpCopy) {
                EXPECT_EQ(exactRGB, changed) << name;
                EXPECT_GT(copyAlpha, 0) << name << ": the raster copies the colour's alpha";
                EXPECT_EQ(aboveCopyAlpha, 0) << name;
            } else {
                EXPECT_LT(exactRGB, changed) << name << ": the raster blends";
            }
        }
    }
}

// A native window's own drawer onto its back buffer has the switch set:
// an Alphablend circle of alpha 240 is drawn by the system, one of 239 by
// the raster.
TEST(PlatformRoadTest, AWindowsBackBufferDrawerTakesTheSystemRoadFromAlpha240) {
    NuMSWindowsWindowDescriptor window;
    EXPECT_TRUE(window.GetSystemDrawing());
    if (!NeedsSections())
        GTEST_SKIP() << "no sections natively";
    NuDrawerToNuBitmap::CreateBitmap(window.backBuffer, {40, 20});
    ASSERT_NE(window.backBuffer.GetSystemBitmap(), nullptr);
    window.SetTarget(&window.backBuffer);
    window.backBuffer.Fill({255, 255, 255, 255});
    window.FillCircle({9, 9}, 7, {10, 200, 30, 240}, kNuColorOpAlphablend);
    window.FillCircle({29, 9}, 7, {10, 200, 30, 239}, kNuColorOpAlphablend);
    EXPECT_EQ(window.backBuffer.GetRow(9)[9] & kRGB, 0x001EC80Au) << "drawn opaque by the system";
    // (s x 239 + 255 x 16) >> 8 per channel, the pixel's alpha kept.
    EXPECT_EQ(window.backBuffer.GetRow(9)[29], 0xFF2BCA19u)
        << "blended by the raster";
}

TEST(PlatformRoadTest, SystemShapesStayInsideTheClipAndLeaveThePenAsTheRasterDoes) {
    if (!NeedsSections())
        GTEST_SKIP() << "no sections natively";
    for (const ShapeCase& shape : kShapes) {
        NuBitmap target({40, 38}, true);
        target.Fill({255, 255, 255, 255});
        NuDrawerToNuBitmap drawer(&target);
        drawer.SetSystemDrawing(true);
        drawer.SetClipRect({3, 9, 25, 22});
        target.SetPenPosition({7, 7});
        shape.draw(drawer, {0, 0, 0, 255}, kNuColorOpCopy);
        int32_t inside = 0;
        for (int32_t y = 0; y < 38; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                const bool in = x >= 3 && x <= 25 && y >= 9 && y <= 22;
                if (!in)
                    EXPECT_EQ(target.GetRow(y)[x], kWhite) << shape.name << " at " << x << ", " << y;
                else
                    inside += target.GetRow(y)[x] != kWhite ? 1 : 0;
            }
        EXPECT_GT(inside, 0) << shape.name;
        const bool line = std::string(shape.name) == "PolyLine";
        EXPECT_EQ(target.GetPenPosition().x, line ? 36 : 7) << shape.name;
        EXPECT_EQ(target.GetPenPosition().y, line ? 33 : 7) << shape.name;
    }
}

TEST(PlatformRoadTest, SystemShapeGeometryFollowsTheRasterRules) {
    if (!NeedsSections())
        GTEST_SKIP() << "no sections natively";
    NuBitmap target({40, 40}, true);
    NuDrawerToNuBitmap drawer(&target);
    drawer.SetSystemDrawing(true);
    const NuColor black = {0, 0, 0, 255};
    auto inked = [&] {
        int32_t n = 0;
        for (int32_t i = 0; i < 40 * 40; ++i)
            n += target.GetPixels()[i] != kWhite ? 1 : 0;
        return n;
    };
    // A circle of radius r touches the columns x - r and x + r and the rows
    // y - r and y + r, and nothing beyond.
    target.Fill({255, 255, 255, 255});
    drawer.Circle({20, 20}, 7, black, kNuColorOpCopy);
    EXPECT_NE(target.GetRow(20)[13], kWhite);
    EXPECT_NE(target.GetRow(20)[27], kWhite);
    EXPECT_NE(target.GetRow(13)[20], kWhite);
    EXPECT_NE(target.GetRow(27)[20], kWhite);
    EXPECT_EQ(target.GetRow(20)[12], kWhite);
    EXPECT_EQ(target.GetRow(20)[28], kWhite);
    EXPECT_EQ(target.GetRow(12)[20], kWhite);
    EXPECT_EQ(target.GetRow(28)[20], kWhite);
    // The polyline stays open and its last point is drawn.
    target.Fill({255, 255, 255, 255});
    drawer.PolyLine(Points({{5, 5}, {30, 5}, {30, 30}}), black, kNuColorOpCopy);
    EXPECT_NE(target.GetRow(30)[30], kWhite) << "the last point";
    EXPECT_EQ(target.GetRow(17)[17], kWhite) << "no closing segment";
    // [A, A, B] is one segment and leaves the pen on B; [A] only moves the pen.
    target.Fill({255, 255, 255, 255});
    drawer.PolyLine(Points({{4, 9}, {4, 9}, {14, 9}}), black, kNuColorOpCopy);
    EXPECT_EQ(inked(), 11);
    EXPECT_EQ(target.GetPenPosition().x, 14);
    target.Fill({255, 255, 255, 255});
    drawer.PolyLine(Points({{3, 3}}), black, kNuColorOpCopy);
    EXPECT_EQ(inked(), 0);
    EXPECT_EQ(target.GetPenPosition().x, 3);
    // What the raster leaves alone the system leaves alone too.
    target.Fill({255, 255, 255, 255});
    drawer.Circle({20, 20}, -3, black, kNuColorOpCopy);
    drawer.FillCircle({20, 20}, 46341, black, kNuColorOpCopy);
    drawer.RoundRectangle({30, 30, 10, 10}, 2, black, kNuColorOpCopy);
    drawer.FillRoundRectangle({10, 10, 30, 30}, -1, black, kNuColorOpCopy);
    drawer.FillPolygon(Points({{1, 5}, {30, 5}}), black, kNuColorOpCopy);
    EXPECT_EQ(inked(), 0);
    // A reversed rectangle outline covers the ordered one's pixels.
    NuBitmap ordered({40, 40}, true);
    ordered.Fill({255, 255, 255, 255});
    NuDrawerToNuBitmap orderedDrawer(&ordered);
    orderedDrawer.Rectangle({5, 6, 25, 30}, black, kNuColorOpCopy);
    drawer.Rectangle({25, 30, 5, 6}, black, kNuColorOpCopy);
    for (int32_t i = 0; i < 40 * 40; ++i)
        ASSERT_EQ(target.GetPixels()[i], ordered.GetPixels()[i]) << "pixel " << i;
    // A rounded radius beyond half the rectangle is the raster's clamped one.
    NuBitmap clamped({40, 40}, true);
    clamped.Fill({255, 255, 255, 255});
    target.Fill({255, 255, 255, 255});
    NuDrawerToNuBitmap clampedDrawer(&clamped);
    clampedDrawer.SetSystemDrawing(true);
    clampedDrawer.FillRoundRectangle({5, 5, 14, 14}, 4, black, kNuColorOpCopy);
    drawer.FillRoundRectangle({5, 5, 14, 14}, 100, black, kNuColorOpCopy);
    for (int32_t i = 0; i < 40 * 40; ++i)
        ASSERT_EQ(target.GetPixels()[i], clamped.GetPixels()[i]) << "pixel " << i;
    // Coordinates beyond the system's range are left to the raster.
    target.Fill({255, 255, 255, 255});
    drawer.FillCircle({20, 1 << 28}, 46340, black, kNuColorOpCopy);
    EXPECT_EQ(inked(), 0);
    drawer.Rectangle({-(1 << 29), 10, 1 << 29, 20}, black, kNuColorOpCopy);
    EXPECT_EQ(target.GetRow(10)[0], 0xFF000000u) << "the raster's Copy writes the colour's alpha";
}

// A smooth source: neighbouring pixels differ by a few steps, so the
// system's sampling and the raster's bilinear one land close together.
void Ramp(NuBitmap& source) {
    for (int32_t y = 0; y < source.GetHeight(); ++y)
        for (int32_t x = 0; x < source.GetWidth(); ++x)
            source.GetRow(y)[x] = 0xFF000000u | uint32_t(40 + 6 * x) << 16 | uint32_t(30 + 5 * y) << 8 | 90u;
}

int32_t LargestDifference(const NuBitmap& a, const NuBitmap& b) {
    int32_t largest = 0;
    for (int32_t i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
        for (const int32_t shift : {0, 8, 16}) {
            const int32_t d = std::abs(int32_t(Channel(a.GetPixels()[i], shift)) -
                                       int32_t(Channel(b.GetPixels()[i], shift)));
            largest = d > largest ? d : largest;
        }
    return largest;
}

// The system's blits against the raster's: the same image within a small
// tolerance (rounding of the blend, sampling of the stretch).
TEST(PlatformRoadTest, SystemBlitsMatchTheRasterWithinATolerance) {
    if (!NeedsSections())
        GTEST_SKIP() << "no sections natively";
    struct Case {
        const char* name;
        bool systemSource;
        int32_t tolerance;
        std::function<void(NuDrawerToNuBitmap&, NuBitmap&)> draw;
    };
    const Case cases[] = {
        {"StretchBlt Copy", true, 14,
         [](NuDrawerToNuBitmap& d, NuBitmap& s) { d.StretchBlt({2, 3, 37, 30}, &s, {0, 0, 15, 11}, 255, kNuColorOpCopy); }},
        {"StretchBlt Alphablend", false, 14,
         [](NuDrawerToNuBitmap& d, NuBitmap& s) {
             d.StretchBlt({2, 3, 37, 30}, &s, {0, 0, 15, 11}, 200, kNuColorOpAlphablend);
         }},
        {"StretchBltH Alphablend", false, 14,
         [](NuDrawerToNuBitmap& d, NuBitmap& s) {
             d.StretchBltH({1, 2, 38, 33}, &s, {2, 1, 9, 6}, 180, kNuColorOpAlphablend);
         }},
        {"StretchBltV Alphablend", false, 14,
         [](NuDrawerToNuBitmap& d, NuBitmap& s) {
             d.StretchBltV({1, 2, 38, 33}, &s, {2, 1, 7, 10}, 180, kNuColorOpAlphablend);
         }},
        {"PatBlt Alphablend", false, 3,
         [](NuDrawerToNuBitmap& d, NuBitmap& s) { d.PatBlt({3, 1, 36, 35}, &s, {1, 2, 6, 8}, 160, kNuColorOpAlphablend); }},
        {"BitBlt Alphablend", false, 3,
         [](NuDrawerToNuBitmap& d, NuBitmap& s) { d.BitBlt({6, 5, 20, 15}, &s, {1, 0}, 230, kNuColorOpAlphablend); }},
    };
    for (const Case& c : cases) {
        NuBitmap source({16, 12}, c.systemSource);
        Ramp(source);
        NuBitmap system({40, 36}, true), raster({40, 36}, false);
        for (NuBitmap* b : {&system, &raster})
            for (int32_t i = 0; i < 40 * 36; ++i)
                b->GetPixels()[i] = 0xFF204060u + uint32_t(i % 7);
        NuDrawerToNuBitmap systemDrawer(&system), rasterDrawer(&raster);
        c.draw(systemDrawer, source);
        c.draw(rasterDrawer, source);
        bool changed = false;
        for (int32_t i = 0; i < 40 * 36; ++i)
            changed = changed || (system.GetPixels()[i] & kRGB) != ((0xFF204060u + uint32_t(i % 7)) & kRGB);
        EXPECT_TRUE(changed) << c.name;
        EXPECT_LE(LargestDifference(system, raster), c.tolerance) << c.name;
    }
}

// StretchBltH repeats its source rows from the destination's top: over 3n
// rows three equal bands, over 2n + 1 two bands and the source's first row,
// on either road.
TEST(PlatformRoadTest, OneWayStretchesRepeatInBandsOnBothRoads) {
    for (const bool system : {false, true}) {
        if (system && !NeedsSections())
            continue;
        NuBitmap source({5, 4}, false);
        Ramp(source);
        for (const int32_t rows : {12, 9}) {
            NuBitmap target({20, 14}, system);
            NuDrawerToNuBitmap drawer(&target);
            drawer.StretchBltH({0, 0, 19, rows - 1}, &source, {0, 0, 4, 3}, 255, kNuColorOpAlphablend);
            for (int32_t y = 4; y < rows; ++y)
                for (int32_t x = 0; x < 20; ++x)
                    ASSERT_EQ(target.GetRow(y)[x] & kRGB, target.GetRow(y % 4)[x] & kRGB)
                        << (system ? "system" : "raster") << " rows " << rows << " at " << x << ", " << y;
            EXPECT_NE(target.GetRow(rows - 1)[3] & kRGB, 0u);
            EXPECT_EQ(target.GetRow(rows)[3], 0u) << "nothing below the destination";
            // An inverted source draws nothing and ends.
            NuBitmap untouched({20, 14}, system);
            NuDrawerToNuBitmap other(&untouched);
            other.StretchBltH({0, 0, 19, 13}, &source, {0, 3, 4, 0}, 255, kNuColorOpAlphablend);
            other.StretchBltV({0, 0, 19, 13}, &source, {4, 0, 0, 3}, 255, kNuColorOpAlphablend);
            for (int32_t i = 0; i < 20 * 14; ++i)
                ASSERT_EQ(untouched.GetPixels()[i], 0u) << (system ? "system" : "raster");
        }
    }
}

// The system copy ignores alpha; the raster copy scales the alpha byte.
TEST(PlatformRoadTest, TheSystemStretchCopyIgnoresAlphaAndMirrorsNothing) {
    if (!NeedsSections())
        GTEST_SKIP() << "no sections natively";
    NuBitmap source({4, 4}, true);
    source.Fill({10, 20, 30, 255});
    NuBitmap target({8, 8}, true);
    NuDrawerToNuBitmap drawer(&target);
    drawer.StretchBlt({0, 0, 7, 7}, &source, {0, 0, 3, 3}, 128, kNuColorOpCopy);
    EXPECT_EQ(target.GetRow(4)[4] & kRGB, 0x1E140Au);
    EXPECT_EQ(source.GetAlphaSystemBitmap(), nullptr) << "the source is not prepared";
    NuBitmap memory({4, 4}, false);
    memory.Fill({10, 20, 30, 255});
    drawer.StretchBlt({0, 0, 7, 7}, &memory, {0, 0, 3, 3}, 128, kNuColorOpCopy);
    // The bilinear sample of opaque pixels is 254, scaled to 127.
    EXPECT_EQ(Channel(target.GetRow(4)[4], 24), 127) << "a memory source takes the raster";
    // Reversed rectangles are not mirrored by the system: a reversed source
    // goes to the raster, a reversed destination draws nothing.
    NuBitmap ramp({4, 4}, true);
    Ramp(ramp);
    NuBitmap viaDrawer({8, 8}, true), viaRaster({8, 8}, false);
    NuDrawerToNuBitmap d(&viaDrawer), r(&viaRaster);
    d.StretchBlt({0, 0, 7, 7}, &ramp, {3, 0, 0, 3}, 255, kNuColorOpCopy);
    NuBitmap memoryRamp({4, 4}, false);
    Ramp(memoryRamp);
    r.StretchBlt({0, 0, 7, 7}, &memoryRamp, {3, 0, 0, 3}, 255, kNuColorOpCopy);
    for (int32_t i = 0; i < 64; ++i)
        ASSERT_EQ(viaDrawer.GetPixels()[i], viaRaster.GetPixels()[i]) << "pixel " << i;
    NuBitmap untouched({8, 8}, true);
    NuDrawerToNuBitmap u(&untouched);
    u.StretchBlt({7, 0, 0, 7}, &ramp, {0, 0, 3, 3}, 255, kNuColorOpCopy);
    for (int32_t i = 0; i < 64; ++i)
        ASSERT_EQ(untouched.GetPixels()[i], 0u) << "pixel " << i;
}

}  // namespace
