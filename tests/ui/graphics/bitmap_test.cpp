/*
 * Pins down the pixel storage behind bitmaps: how a size becomes memory, a clip and an optional
 * system section, and how fills, conversions, copies and filters treat the pixels. Images come as
 * 32-bit pixels or as a palette followed by one index byte per pixel in the same block. The tests
 * write pixels directly, run an operation and compare exact words, so a change of rounding shows.
 * Clip edges are inclusive, and an empty bitmap's clip ends at -1.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/exception.h"

#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/sys_bitmap.h"

namespace {

// Gives the colour in the form of a pixel word; memcpy reads its four bytes without breaking the
// aliasing rules.
uint32_t Word(NuColor c) {
    uint32_t w;
    std::memcpy(&w, &c, 4);
    return w;
}

void ExpectClip(const NuRect& clip, NuRect expected) {
    EXPECT_EQ(clip.left, expected.left);
    EXPECT_EQ(clip.top, expected.top);
    EXPECT_EQ(clip.right, expected.right);
    EXPECT_EQ(clip.bottom, expected.bottom);
}

TEST(BitmapTest, SizesBelowOneGiveAnEmptyBitmap) {
    const NuSize sizes[] = {{0, 5}, {-3, 4}, {5, 0}, {0, 0}, {7, -1}};
    for (const NuSize size : sizes) {
        for (const bool system : {false, true}) {
            // Starts from a real 4 x 4 image, so Create has to drop the old one and not just leave
            // an empty object alone.
            NuBitmap bitmap(NuSize{4, 4}, system);
            bitmap.Create(size, system);
            EXPECT_TRUE(bitmap.IsEmpty());
            EXPECT_EQ(bitmap.GetWidth(), 0);
            EXPECT_EQ(bitmap.GetHeight(), 0);
            ExpectClip(bitmap.GetClip(), {0, 0, -1, -1});
            EXPECT_EQ(bitmap.GetSystemBitmap(), nullptr);
        }
    }
}

TEST(BitmapTest, CreatingAtTheSameSizeKeepsThePixelsAndAnotherSizeDropsThem) {
    NuBitmap bitmap;
    bitmap.Create({10, 10}, true);
    ExpectClip(bitmap.GetClip(), {0, 0, 9, 9});
    for (int32_t i = 0; i < 100; ++i)
        EXPECT_EQ(bitmap.GetPixels()[i], 0u) << "new memory is cleared";
    bitmap.GetPixels()[37] = 0x12345678;
    bitmap.SetClip({2, 2, 3, 3});
    // An unchanged size makes Create keep everything, the narrowed clip included, even though the
    // system flag differs.
    bitmap.Create({10, 10}, false);
    EXPECT_EQ(bitmap.GetPixels()[37], 0x12345678u);
    ExpectClip(bitmap.GetClip(), {2, 2, 3, 3});
    bitmap.Create({10, 11}, true);
    EXPECT_EQ(bitmap.GetPixels()[37], 0u);
    ExpectClip(bitmap.GetClip(), {0, 0, 9, 10});
}

TEST(BitmapTest, FillSetsEveryPixelOrEveryPaletteEntry) {
    NuBitmap empty;
    empty.Fill({1, 2, 3, 4});
    EXPECT_TRUE(empty.IsEmpty());

    NuBitmap bitmap({3, 2}, false);
    const NuColor color = {1, 2, 3, 4};
    bitmap.Fill(color);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(bitmap.GetPixels()[i], Word(color));

    NuColor palette[256] = {};
    NuBitmap indexed;
    indexed.CreateWithPalette({3, 2}, palette);
    indexed.GetIndices()[0] = 9;
    // With a palette the 256 entries take the colour, so each index shows it without being
    // rewritten.
    indexed.Fill(color);
    for (int32_t i = 0; i < 256; ++i)
        EXPECT_EQ(Word(indexed.GetPalette()[i]), Word(color));
    EXPECT_EQ(indexed.GetIndices()[0], 9) << "indices stay";
}

TEST(BitmapTest, PaletteImagesKeepPackedIndicesAndPaddedSectionRows) {
    NuColor palette[256];
    for (int32_t i = 0; i < 256; ++i)
        palette[i] = {uint8_t(i), 0, 0, 255};
    NuBitmap bitmap;
    bitmap.CreateWithPalette({3, 2}, palette);
    ASSERT_TRUE(bitmap.HasPalette());
    ASSERT_NE(bitmap.GetSystemBitmap(), nullptr);
    EXPECT_EQ(bitmap.GetSystemBitmap()->GetRowStride(), 4);
    EXPECT_EQ(bitmap.GetSystemBitmap()->GetBitsPerPixel(), 8);
    uint8_t* indices = bitmap.GetIndices();
    EXPECT_EQ(indices, reinterpret_cast<uint8_t*>(bitmap.GetPixels()) + NuBitmap::kPaletteBlockSize);
    for (int32_t i = 0; i < 6; ++i)
        indices[i] = uint8_t(10 + i);
    // Copies the packed plane into section rows padded from three bytes to four: index 3, the
    // first of row 1, lands at byte 4, and index 5 at byte 6.
    bitmap.UpdatePaletteSection();
    const uint8_t* bits = bitmap.GetSystemBitmap()->GetBits();
    EXPECT_EQ(bits[0], 10);
    EXPECT_EQ(bits[2], 12);
    EXPECT_EQ(bits[4], 13) << "second row starts after the padding";
    EXPECT_EQ(bits[6], 15);

    // The same size with palette keeps the old palette and indices.
    NuColor other[256] = {};
    bitmap.CreateWithPalette({3, 2}, other);
    EXPECT_EQ(bitmap.GetPalette()[7].blue, 7);
    EXPECT_EQ(bitmap.GetIndices()[5], 15);

    // A copy owns its own index plane.
    NuBitmap copy;
    copy.Assign(bitmap);
    // Freed before the copy is read, so a shared plane would show.
    bitmap.Free();
    ASSERT_TRUE(copy.HasPalette());
    EXPECT_EQ(copy.GetIndices(), reinterpret_cast<uint8_t*>(copy.GetPixels()) + NuBitmap::kPaletteBlockSize);
    EXPECT_EQ(copy.GetIndices()[5], 15);

    // Expanding through the palette gives 32-bit pixels once.
    copy.ExpandPalette();
    EXPECT_FALSE(copy.HasPalette());
    // Index 15 looks up blue 15 with alpha 255.
    EXPECT_EQ(copy.GetPixels()[5], 0xFF00000Fu);
    EXPECT_EQ(copy.GetWidth(), 3);
}

TEST(BitmapTest, ThePremultipliedCopyShiftsByEightBits) {
    struct Case {
        uint32_t pixel;
        uint32_t premultiplied;
    };
    // Each colour becomes colour * alpha >> 8 and alpha stays: 255 * 255 >> 8 is 254, and with
    // alpha 128 the bytes FF, 80, 40 become 7F, 40, 20.
    const Case cases[] = {
        {0xFFFFFFFF, 0xFFFEFEFE},  // opaque white loses one step
        {0x00FFFFFF, 0x00000000},
        {0x80FF8040, 0x807F4020},
        {0xFF000000, 0xFF000000},
    };
    NuBitmap bitmap({4, 1}, true);
    for (int32_t i = 0; i < 4; ++i)
        bitmap.GetPixels()[i] = cases[i].pixel;
    bitmap.CreateAlphaSystemBitmap();
    ASSERT_NE(bitmap.GetAlphaSystemBitmap(), nullptr);
    const uint32_t* copy = reinterpret_cast<const uint32_t*>(bitmap.GetAlphaSystemBitmap()->GetBits());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(copy[i], cases[i].premultiplied) << i;
    EXPECT_EQ(bitmap.GetPixels()[0], 0xFFFFFFFFu) << "the image itself stays straight";
    bitmap.ReleaseAlphaSystemBitmap();
    EXPECT_EQ(bitmap.GetAlphaSystemBitmap(), nullptr);
    bitmap.ReleaseAlphaSystemBitmap();
}

TEST(BitmapTest, ToAlphaMaskAllocatesBlocksOnlyWhereAlphaDiffers) {
    NuBitmap bitmap({40, 20}, false);
    NuAlphaMask mask;
    bitmap.ToAlphaMask(mask);
    auto blocks = [&] {
        int32_t n = 0;
        for (int32_t i = 0; i < mask.GetSectorColumns() * mask.GetSectorRows(); ++i)
            n += mask.GetSectors()[i].block != nullptr;
        return n;
    };
    EXPECT_EQ(mask.GetSectorColumns(), 3);
    EXPECT_EQ(mask.GetSectorRows(), 2);
    EXPECT_EQ(blocks(), 0);
    // Column 33 / 16 = 2, row 17 / 16 = 1: alpha 1 on a single pixel is enough to give that sector
    // a block.
    bitmap.GetRow(17)[33] = 0x01000000;
    bitmap.ToAlphaMask(mask);
    EXPECT_EQ(blocks(), 1);
    EXPECT_EQ(mask.GetCoverage(33, 17), 1);
    EXPECT_EQ(mask.GetCoverage(32, 17), 0);

    NuColor palette[256] = {};
    palette[4].alpha = 200;
    NuBitmap indexed;
    indexed.CreateWithPalette({2, 1}, palette);
    indexed.GetIndices()[1] = 4;
    // Alpha comes through the palette: index 4 gives 200, index 0 gives 0. The mask still holds
    // the earlier image and is overwritten.
    indexed.ToAlphaMask(mask);
    EXPECT_EQ(mask.GetCoverage(0, 0), 0);
    EXPECT_EQ(mask.GetCoverage(1, 0), 200);
}

TEST(BitmapTest, CopyRectClipsToTheTargetClipAndTheSource) {
    struct Case {
        NuRect rect;
        NuPoint source;
        NuRect clip;
        NuRect copied;  // in destination coordinates; empty: nothing
    };
    // In the second case the rectangle loses 2 columns and 1 row at the top left, so the source
    // starts at (2, 1) and has 3 x 4 pixels left. In the third, a source of (-1, -2) moves the
    // target corner from (2, 2) to (3, 4), and the 5 x 5 source ends at (7, 8).
    const Case cases[] = {
        {{0, 0, 3, 3}, {0, 0}, {0, 0, 9, 9}, {0, 0, 3, 3}},
        {{-2, -1, 3, 3}, {0, 0}, {0, 0, 9, 9}, {0, 0, 2, 3}},   // moves the source too
        {{2, 2, 9, 9}, {-1, -2}, {0, 0, 9, 9}, {3, 4, 7, 8}},   // negative source moves the destination
        {{0, 0, 9, 9}, {3, 3}, {0, 0, 9, 9}, {0, 0, 1, 1}},     // cut to the 5 x 5 source
        {{0, 0, 9, 9}, {0, 0}, {2, 2, 3, 3}, {2, 2, 3, 3}},
        {{5, 5, 4, 4}, {0, 0}, {0, 0, 9, 9}, {0, 0, -1, -1}},
        {{0, 0, 3, 3}, {5, 0}, {0, 0, 9, 9}, {0, 0, -1, -1}},
    };
    NuBitmap source({5, 5}, false);
    // The high byte keeps even source pixel 0 apart from the zero of an untouched target.
    for (int32_t i = 0; i < 25; ++i)
        source.GetPixels()[i] = 0xAA000000u | uint32_t(i);
    for (const Case& c : cases) {
        NuBitmap target({10, 10}, false);
        target.SetClip(c.clip);
        NuRect rect = c.rect;
        NuBitmap::CopyRect(target, rect, source, c.source);
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                const bool inside = x >= c.copied.left && x <= c.copied.right && y >= c.copied.top &&
                                    y <= c.copied.bottom;
                const uint32_t pixel = target.GetRow(y)[x];
                if (!inside) {
                    EXPECT_EQ(pixel, 0u) << x << "," << y;
                    continue;
                }
                // The source pixel that lands here.
                const int32_t sx = c.source.x + (x - c.rect.left);
                const int32_t sy = c.source.y + (y - c.rect.top);
                EXPECT_EQ(pixel, source.GetRow(sy)[sx]) << x << "," << y;
            }
        }
    }
}

TEST(BitmapTest, FiltersMeetTheirDefinitions) {
    NuBitmap bitmap({3, 3}, false);
    for (int32_t i = 0; i < 9; ++i)
        bitmap.GetPixels()[i] = 0x80C8C8C8;  // 200 in each colour, alpha 128
    // Covers columns 0 and 1 only, so pixel 2 shows whether the filter stays inside the clip.
    bitmap.SetClip({0, 0, 1, 2});
    // Contrast 0 isn't neutral: it flattens 200 to 127 and leaves alpha alone.
    bitmap.AdjustContrastBrightness(0, 0);
    EXPECT_EQ(bitmap.GetPixels()[0], 0x807F7F7Fu);
    EXPECT_EQ(bitmap.GetPixels()[2], 0x80C8C8C8u) << "outside the clip";
    // Restores 200, which the first call flattened; at contrast 510 it saturates at 255 and
    // doesn't wrap.
    bitmap.GetPixels()[0] = 0x80C8C8C8;
    bitmap.AdjustContrastBrightness(510, 0);
    EXPECT_EQ(bitmap.GetPixels()[0], 0x80FFFFFFu);
    bitmap.AdjustContrastBrightness(255, 0);
    EXPECT_EQ(bitmap.GetPixels()[0], 0x80FFFFFFu);

    NuBitmap blurred({3, 3}, false);
    // Pixel i holds i + 1 in all four bytes. The centre, the one pixel with eight neighbours, goes
    // from 5 to 4; the rest are borders.
    for (int32_t i = 0; i < 9; ++i)
        blurred.GetPixels()[i] = 0x01010101u * uint32_t(i + 1);
    blurred.Blur(0.0f);
    EXPECT_EQ(blurred.GetPixels()[4], 0x04040404u) << "strength 0 still lowers by one";
    EXPECT_EQ(blurred.GetPixels()[0], 0x01010101u) << "borders stay";
    NuBitmap strong({3, 3}, false);
    for (int32_t i = 0; i < 9; ++i)
        strong.GetPixels()[i] = 0x40404040u;
    // On a flat image averaging changes nothing, so 40 to 3F is the lowering by one alone; alpha
    // is blurred as well.
    strong.Blur(1.0f);
    EXPECT_EQ(strong.GetPixels()[4], 0x3F3F3F3Fu);

    NuBitmap flip({1, 3}, false);
    for (int32_t i = 0; i < 3; ++i)
        flip.GetPixels()[i] = uint32_t(i);
    flip.FlipVertical();
    EXPECT_EQ(flip.GetPixels()[0], 2u);
    EXPECT_EQ(flip.GetPixels()[1], 1u);
    EXPECT_EQ(flip.GetPixels()[2], 0u);
}

}  // namespace

namespace {

TEST(BitmapTest, SizesBeyondAddressablePixelsFailAndLeaveTheBitmapEmpty) {
    // 100000 * 100000 and 2147483647 * 2 exceed INT32_MAX as pixel counts. 30000 * 30000 =
    // 900000000 doesn't, but at 4 bytes per pixel it needs 3600000000 bytes.
    const NuSize sizes[] = {{100000, 100000}, {2147483647, 2}, {30000, 30000}};
    for (const NuSize size : sizes) {
        for (const bool system : {false, true}) {
            NuBitmap bitmap({3, 3}, false);
            EXPECT_THROW(bitmap.Create(size, system), NuException);
            EXPECT_TRUE(bitmap.IsEmpty());
            EXPECT_EQ(bitmap.GetWidth(), 0);
            EXPECT_EQ(bitmap.GetClip().right, -1);
            NuColor palette[256] = {};
            NuBitmap indexed;
            // At one byte per index 30000 x 30000 stays below the limit, so it's left out here.
            // The product is widened first, as 32 bits would overflow.
            if (int64_t(size.width) * size.height > INT32_MAX) {
                EXPECT_THROW(indexed.CreateWithPalette(size, palette), NuException);
                EXPECT_TRUE(indexed.IsEmpty());
            }
        }
    }
}

}  // namespace
