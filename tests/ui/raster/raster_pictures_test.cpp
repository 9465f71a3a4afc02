/*
 * Paints two windows of small drawn cells, the sampler and the sheet, into bitmaps and checks
 * their pixels. CellOrigin finds a cell from its family and operation, and StripOrigin finds one
 * in the strips that lie apart from that grid. For most checks the expected pixel is the window's
 * background at that place, run through the per-pixel model with the drawing's colour or source
 * pixel; the strips use recorded coverages or the sample image instead. Render supplies the bitmap
 * for both tests, and Pixel, Same and Text read, compare and print single pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "core/color_hsv.h"
#include "io/memory_stream.h"
#include "tests/ui/raster/raster_model.h"
#include "tools/raster_pictures/raster_pictures.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"

// The pictures rendered natively through the bitmap drawer: sizes, key
// pixels against the per-pixel model and the golden tables.
namespace {

using namespace nu_pictures;

// The lowest byte is blue and the highest alpha: 0x80402010 unpacks to blue 0x10, green 0x20, red
// 0x40 and alpha 0x80. The coordinates are used unchecked and must lie inside the bitmap.
NuColor Pixel(const NuBitmap& b, int32_t x, int32_t y) {
    const uint32_t w = b.GetRow(y)[x];
    return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
}

// Failure messages therefore list blue first, then green, red and alpha.
std::string Text(const NuColor& c) {
    return std::to_string(c.blue) + "/" + std::to_string(c.green) + "/" + std::to_string(c.red) + "/" +
           std::to_string(c.alpha);
}

// Alpha counts too, so pixels that look alike in an opaque window can still differ here.
bool Same(const NuColor& a, const NuColor& b) {
    return a.blue == b.blue && a.green == b.green && a.red == b.red && a.alpha == b.alpha;
}

// Paints a picture control into a bitmap of its size; with NU_PICTURES_OUT
// set, also saves it there as a PNG to look at, every pixel opaque as a
// window shows it.
std::unique_ptr<NuBitmap> Render(NuControl& picture, const char* file) {
    std::unique_ptr<NuBitmap> image(new NuBitmap({picture.GetWidth(), picture.GetHeight()}, false));
    // The drawer gets a bare pointer. Returning image moves the ownership, not the bitmap, so the
    // pointer stays valid until the drawer is gone.
    NuDrawerToNuBitmap drawer(image.get());
    picture.Paint(drawer);
    if (const char* folder = std::getenv("NU_PICTURES_OUT")) {
        // A separate bitmap, because the tests need the real alpha bytes in the image that is
        // returned.
        NuBitmap opaque({image->GetWidth(), image->GetHeight()}, false);
        for (int32_t i = 0; i < image->GetWidth() * image->GetHeight(); ++i)
            opaque.GetPixels()[i] = image->GetPixels()[i] | 0xFF000000u;
        NuMemoryStream stream;
        opaque.SavePNG(stream);
        std::ofstream out(std::string(folder) + "/" + file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(stream.GetData()), std::streamsize(stream.GetLength()));
    }
    return image;
}

NuColor SourcePixel(int32_t x, int32_t y) { return Pixel(BlitSource(), x, y); }

// How many pixels of the cell at o differ from the background.
int32_t Changed(const NuBitmap& image, NuPoint o, NuColor (*background)(int32_t, int32_t) noexcept) {
    int32_t changed = 0;
    // Coordinates are those of the whole image, as the background function expects. The last 4
    // columns and rows of the kPitch square are left out.
    for (int32_t y = o.y; y < o.y + kPitch - 4; ++y)
        for (int32_t x = o.x; x < o.x + kPitch - 4; ++x)
            changed += Same(Pixel(image, x, y), background(x, y)) ? 0 : 1;
    return changed;
}

TEST(RasterPicturesTest, TheSamplerShowsEveryFamilyInEveryOperation) {
    std::unique_ptr<NuControl> window(NuBuildRasterSamplerWindow());
    // The size checks are fatal, because the pixel reads below rely on these dimensions.
    ASSERT_EQ(window->GetWidth(), kSamplerWidth);
    ASSERT_EQ(window->GetHeight(), kSamplerHeight);
    std::unique_ptr<NuBitmap> image = Render(*window, "raster.sampler.png");

    for (int32_t op = 1; op <= kRows; ++op) {
        const std::string name = "op " + std::to_string(op);
        // Every cell draws, and its corner keeps the background.
        for (int32_t family = 0; family < kSamplerFamilies; ++family) {
            const NuPoint o = CellOrigin(family, op);
            EXPECT_TRUE(Same(Pixel(*image, o.x + 1, o.y + 1), SamplerBackground(o.x + 1, o.y + 1)))
                << name << " family " << family;
            // A minimum count only shows that the cell was drawn at all; the exact pixels are
            // compared further down.
            EXPECT_GT(Changed(*image, o, SamplerBackground), 20) << name << " family " << family;
        }
        // Pixels of full coverage are the model's operation on the
        // background: interiors of the fills, the circle's axis points, the
        // rectangle's sides.
        struct Key {
            int32_t family, x, y;
        };
        // Positions count from the cell's corner. At partly covered edge pixels the expected value
        // would depend on the shape's smoothing, so none are listed.
        const Key keys[] = {
            {kFillCircle, 18, 18},        {kFillCircle, 7, 18},         {kFillCircle, 18, 30},
            {kCircle, 18, 5},             {kCircle, 31, 18},            {kRectangle, 6, 18},
            {kRectangle, 17, 29},         {kFillRoundRectangle, 18, 18}, {kFillRoundRectangle, 4, 18},
            {kFillPolygon, 18, 12},       {kFillPolygon, 7, 28},
        };
        for (const Key& k : keys) {
            const NuPoint o = CellOrigin(k.family, op);
            NuColor expected = SamplerBackground(o.x + k.x, o.y + k.y);
            // Full coverage leaves the colour's own alpha as it is: ((alpha + 1) * 255) >> 8
            // equals alpha for each value from 0 to 255.
            raster_model::Shape(op, kShapeColour, expected, 255);
            EXPECT_TRUE(Same(Pixel(*image, o.x + k.x, o.y + k.y), expected))
                << name << " family " << k.family << " at " << k.x << ", " << k.y << ": "
                << Text(Pixel(*image, o.x + k.x, o.y + k.y)) << " against " << Text(expected);
        }
        // The block transfer, pixel by pixel; Copy takes the drawer's own
        // copy, which moves the source's four bytes as they are.
        const NuPoint o = CellOrigin(kBitBlt, op);
        // The blit is unscaled: source pixel 0, 0 lands at 10, 10 in the cell.
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                NuColor expected = SamplerBackground(o.x + 10 + x, o.y + 10 + y);
                if (op == kNuColorOpCopy)
                    expected = SourcePixel(x, y);
                else
                    raster_model::Blit(op, kBlitAlpha, expected, SourcePixel(x, y));
                // Fatal, so one wrong operation gives a single message rather than up to 256.
                ASSERT_TRUE(Same(Pixel(*image, o.x + 10 + x, o.y + 10 + y), expected))
                    << name << " blit at " << x << ", " << y;
            }
    }

    // The golden strip: opaque white copied on black, the alpha byte the
    // coverage.
    struct Golden {
        int32_t shape, x, y, coverage;
    };
    // Several entries are mirror images: for kFillCircle10, columns 15 and 21 and rows 8 and 28
    // lie equally far from 18, and all three pixels expect 142.
    const Golden golden[] = {
        {kCircle1, 19, 18, 255},   {kCircle1, 19, 19, 0},     {kCircle2, 19, 20, 186},  {kCircle2, 19, 19, 69},
        {kCircle5, 19, 23, 229},   {kCircle5, 19, 22, 26},    {kCircle5, 20, 23, 148},  {kCircle5, 22, 22, 0},
        {kCircle5, 15, 13, 0},     {kCircle5, 16, 13, 148},   {kCircle10, 25, 26, 36},  {kCircle10, 25, 25, 219},
        {kFillCircle1, 17, 17, 149}, {kFillCircle1, 19, 19, 149}, {kFillCircle1, 18, 17, 255},
        {kFillCircle2, 17, 16, 194}, {kFillCircle2, 18, 16, 255},
        {kFillCircle10, 15, 8, 142}, {kFillCircle10, 16, 8, 204}, {kFillCircle10, 17, 8, 242},
        {kFillCircle10, 18, 8, 255}, {kFillCircle10, 21, 8, 142}, {kFillCircle10, 21, 28, 142},
        {kSquare10, 4, 4, 255},    {kSquare10, 14, 14, 255},
    };
    for (const Golden& g : golden) {
        const NuPoint o = StripOrigin(g.shape, kGoldenTop);
        const NuColor p = Pixel(*image, o.x + g.x, o.y + g.y);
        // White has alpha 255, so the alpha written is the coverage itself: (256 * 186) >> 8 =
        // 186.
        EXPECT_EQ(int32_t(p.alpha), g.coverage) << "golden " << g.shape << " at " << g.x << ", " << g.y;
        // Holds for the entries of coverage 0 as well. Copy writes the white with alpha 0 there,
        // which tells a pixel the shape visited from the black around it.
        EXPECT_EQ(p.red, 255) << "golden " << g.shape << " at " << g.x << ", " << g.y;
    }
    // The polygon square fills exactly its 11 x 11 pixels.
    const NuPoint square = StripOrigin(kSquare10, kGoldenTop);
    // Counts over the whole kPitch square, so white outside the square is noticed as well. Both
    // edges are drawn, hence 4 to 14 is 11 pixels a side and 121 in all.
    int32_t filled = 0;
    for (int32_t y = 0; y < kPitch; ++y)
        for (int32_t x = 0; x < kPitch; ++x)
            filled += Pixel(*image, square.x + x, square.y + y).red == 255 ? 1 : 0;
    EXPECT_EQ(filled, 121);
}

TEST(RasterPicturesTest, TheSheetShowsEveryFamilyInEveryOperation) {
    std::unique_ptr<NuControl> window(NuBuildRasterSheetWindow());
    // As in the sampler, a wrong size ends the test before any pixel is read.
    ASSERT_EQ(window->GetWidth(), kSheetWidth);
    ASSERT_EQ(window->GetHeight(), kSheetHeight);
    std::unique_ptr<NuBitmap> image = Render(*window, "raster.sheet.png");

    for (int32_t op = 1; op <= kRows; ++op) {
        const std::string name = "op " + std::to_string(op);
        for (int32_t family = 0; family < kSheetFamilies; ++family) {
            const NuPoint o = CellOrigin(family, op);
            EXPECT_GT(Changed(*image, o, SheetBackground), 20) << name << " family " << family;
            // The cells of this window keep their background at the lower right, where the
            // sampler's keep it at the upper left.
            EXPECT_TRUE(Same(Pixel(*image, o.x + 35, o.y + 35), SheetBackground(o.x + 35, o.y + 35)))
                << name << " family " << family;
        }
        // Filled rectangle: every pixel.
        NuPoint o = CellOrigin(kFillRectangle, op);
        // Both edges belong to the rectangle, which makes 28 x 28 pixels.
        for (int32_t y = 4; y <= 31; ++y)
            for (int32_t x = 4; x <= 31; ++x) {
                NuColor expected = SheetBackground(o.x + x, o.y + y);
                raster_model::Shape(op, kShapeColour, expected, 255);
                ASSERT_TRUE(Same(Pixel(*image, o.x + x, o.y + y), expected)) << name << " fill at " << x << ", " << y;
            }
        // Pattern fill: the tile repeats from the rectangle's corner.
        o = CellOrigin(kPatBlt, op);
        for (int32_t y = 2; y <= 33; ++y)
            for (int32_t x = 2; x <= 33; ++x) {
                NuColor expected = SheetBackground(o.x + x, o.y + y);
                // The tile is source columns 3 to 12 and rows 2 to 9. At x = 15 the source column
                // is 3 + 13 % 10 = 6. The 32 columns hold three whole tiles and two columns of a
                // fourth, so the cut at the edge is checked too.
                raster_model::Blit(op, kBlitAlpha, expected, SourcePixel(3 + (x - 2) % 10, 2 + (y - 2) % 8));
                ASSERT_TRUE(Same(Pixel(*image, o.x + x, o.y + y), expected))
                    << name << " pattern at " << x << ", " << y;
            }
        // Text: every mask pixel in the operation; without run list a
        // coverage of 0 still goes through the operation, with one it
        // leaves the pixel alone.
        for (const bool runs : {false, true}) {
            const NuAlphaMask& mask = TextMask(runs);
            o = CellOrigin(runs ? kTextRuns : kTextMask, op);
            for (int32_t y = 0; y < mask.GetHeight(); ++y)
                for (int32_t x = 0; x < mask.GetWidth(); ++x) {
                    const int32_t px = o.x + kTextLeft + x, py = o.y + kTextTop + y;
                    NuColor expected = SheetBackground(px, py);
                    // Coverage 0 still changes pixels in the model: Blend with alpha 0 is (d *
                    // 255) >> 8, one less than d unless d is 0, and Copy replaces the pixel.
                    // Skipping it for both masks would expect the wrong bytes from the one without
                    // runs.
                    if (!runs || mask.GetCoverage(x, y) != 0)
                        raster_model::Shape(op, kShapeColour, expected, mask.GetCoverage(x, y));
                    ASSERT_TRUE(Same(Pixel(*image, px, py), expected))
                        << name << (runs ? " runs" : " mask") << " at " << x << ", " << y;
                }
        }
        // The line's end point at full strength.
        o = CellOrigin(kLine, op);
        NuColor end = SheetBackground(o.x + 31, o.y + 6);
        raster_model::Shape(op, kShapeColour, end, 255);
        EXPECT_TRUE(Same(Pixel(*image, o.x + 31, o.y + 6), end)) << name << " line end";
        // Gradient stripes: the stripe's colour through the operation.
        for (const bool across : {true, false}) {
            o = CellOrigin(across ? kGradientAcross : kGradientDown, op);
            for (int32_t d = 0; d <= 27; ++d) {
                // Spreads 28 stripes over 0 to 255 so that both ends are reached: d = 9 gives 85
                // and d = 27 gives 255.
                const int32_t f = d * 255 / 27;
                // The same mix as the model's Blend, alpha included. Its shift leaves even the
                // first stripe one below each start channel that is not 0.
                const NuColor stripe = {
                    uint8_t((kGradientEnd.blue * f + kGradientStart.blue * (255 - f)) >> 8),
                    uint8_t((kGradientEnd.green * f + kGradientStart.green * (255 - f)) >> 8),
                    uint8_t((kGradientEnd.red * f + kGradientStart.red * (255 - f)) >> 8),
                    uint8_t((kGradientEnd.alpha * f + kGradientStart.alpha * (255 - f)) >> 8)};
                // One pixel stands for each stripe, taken at 17 along the other axis.
                const int32_t x = across ? 4 + d : 17, y = across ? 17 : 4 + d;
                NuColor expected = SheetBackground(o.x + x, o.y + y);
                raster_model::Shape(op, stripe, expected, 255);
                EXPECT_TRUE(Same(Pixel(*image, o.x + x, o.y + y), expected))
                    << name << (across ? " across" : " down") << " stripe " << d;
            }
        }
    }

    // The dotted line alternates its pair by x + y, in opposite phase on the
    // next row.
    const NuPoint dotted = StripOrigin(kDotted, kStripTop);
    for (int32_t y = 4; y <= 5; ++y)
        for (int32_t x = 2; x <= 33; ++x) {
            NuColor expected = SheetBackground(dotted.x + x, dotted.y + y);
            // The phase comes from cell coordinates: 2, 4 has an even sum and takes the first
            // colour, and 2, 5 below it takes the second.
            raster_model::Shape(kNuColorOpAlphablend, kDottedPair[(x + y) & 1], expected, 255);
            EXPECT_TRUE(Same(Pixel(*image, dotted.x + x, dotted.y + y), expected)) << "dotted at " << x << ", " << y;
        }
    // The recolourings, against the sample image as it is.
    const NuPoint sample = StripOrigin(kSample, kStripTop);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            // The sample lies 2 pixels in from its cell's corner, as do the recoloured copies that
            // the lambda below reads.
            const NuColor original = Pixel(*image, sample.x + 2 + x, sample.y + 2 + y);
            // Shows that the sheet carries the sample unchanged, which makes original a fit
            // reference for the three recolourings.
            ASSERT_TRUE(Same(original, Pixel(StripImage(kSample), x, y)));
            auto at = [&](int32_t cell) {
                const NuPoint o = StripOrigin(cell, kStripTop);
                return Pixel(*image, o.x + 2 + x, o.y + 2 + y);
            };
            const NuColor lowered = at(kColorized);
            // One step down, with 0 staying 0, is what (v * 255) >> 8 gives: 200 becomes 199.
            EXPECT_EQ(lowered.red, original.red == 0 ? 0 : original.red - 1) << x << ", " << y;
            EXPECT_EQ(lowered.green, original.green == 0 ? 0 : original.green - 1) << x << ", " << y;
            EXPECT_EQ(lowered.blue, original.blue == 0 ? 0 : original.blue - 1) << x << ", " << y;
            const NuColor grey = at(kDesaturated);
            // Requires equal channels only; how light the grey is stays open.
            EXPECT_TRUE(grey.red == grey.green && grey.green == grey.blue) << x << ", " << y << " " << Text(grey);
            // The colour's hue and saturation at the pixel's own value.
            const NuColor& paint = kHueSaturationColour;
            const int32_t pv = std::max({paint.red, paint.green, paint.blue});
            const int32_t pm = std::min({paint.red, paint.green, paint.blue});
            // Starts as a copy of the original because the conversion is given hue, saturation and
            // value but no alpha.
            NuColor expected = original;
            NuHSVToRGB(expected, uint8_t(raster_model::Hue(paint.red, paint.green, paint.blue)),
                       uint8_t(pv == pm ? 0 : (pv - pm) * 255 / pv),
                       std::max({original.red, original.green, original.blue}));
            EXPECT_TRUE(Same(at(kHueSaturation), expected))
                << x << ", " << y << " " << Text(at(kHueSaturation)) << " against " << Text(expected);
        }
}

}  // namespace
