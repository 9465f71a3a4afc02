/*
 * Tests resizing of bitmaps and the tables of drawing routines that work on whole bitmaps. The
 * resize cases cover equal, zero and larger sizes with pixel values worked out by hand. The table
 * cases run each operation with shapes larger than the clip, then with empty bitmaps as target or
 * source, and read the raw pixel words afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ui/graphics/sys_bitmap.h"
#include "ui/raster/bitmap_routines.h"

namespace {

uint32_t Word(const NuBitmap& b, int32_t x, int32_t y) { return b.GetRow(y)[x]; }

TEST(BitmapResize, SizesAndKinds) {
    NuBitmap same(NuSize{3, 2}, false);
    // Compares the address of the pixels, so a resize that made a new buffer with equal contents
    // would fail.
    const uint32_t* before = same.GetPixels();
    same.Resize(NuSize{3, 2});
    EXPECT_EQ(same.GetPixels(), before) << "the same size changes nothing";

    NuBitmap keep(NuSize{3, 2}, true);
    keep.Fill(NuColor{1, 2, 3, 4});
    keep.Resize(NuSize{0, 0});
    EXPECT_FALSE(keep.IsEmpty());
    EXPECT_EQ(keep.GetWidth(), 3);
    EXPECT_EQ(keep.GetSystemBitmap(), nullptr) << "0 x 0 keeps a memory copy";
    // The colour's first component sits in the lowest byte: {1, 2, 3, 4} reads 0x04030201. Size
    // and contents outlive the 0 x 0 request.
    EXPECT_EQ(Word(keep, 2, 1), 0x04030201u);

    NuBitmap gone(NuSize{3, 2}, false);
    // With only one side zero the bitmap does become empty, unlike 0 x 0 above.
    gone.Resize(NuSize{0, 5});
    EXPECT_TRUE(gone.IsEmpty());
    EXPECT_EQ(gone.GetClip().right, -1);

    // 2 x 1 to 3 x 1: samples at 0, 0.5 and 1, two passes of 255/256 each.
    NuBitmap row(NuSize{2, 1}, false);
    row.GetRow(0)[0] = 0xc8c8c8c8u;
    row.GetRow(0)[1] = 0x20202020u;
    row.Resize(NuSize{3, 1});
    ASSERT_EQ(row.GetWidth(), 3);
    const int A = 0xc8, B = 0x20;
    // Every step rounds down: 200 gives 199 then 198, the middle (32 * 127 + 200 * 128) >> 8 = 115
    // then 114, and 32 gives 31 then 30.
    const int want[3] = {(((A * 255) >> 8) * 255) >> 8, (((B * 127 + A * 128) >> 8) * 255) >> 8,
                         (((B * 255) >> 8) * 255) >> 8};
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(int(Word(row, x, 0) & 255), want[x]) << x;
    // The clip follows the new size, and its right edge is inclusive.
    EXPECT_EQ(row.GetClip().right, 2);

    NuBitmap grow(NuSize{2, 2}, false);
    grow.Fill(NuColor{255, 255, 255, 255});
    grow.Resize(NuSize{4, 4});
    EXPECT_EQ(grow.GetWidth(), 4);
    EXPECT_EQ(grow.GetHeight(), 4);
    // Even a plain white loses one in each of the two passes: 255, 254, 253 = 0xfd.
    EXPECT_EQ(Word(grow, 3, 3), 0xfdfdfdfdu);
#ifdef _WIN32
    EXPECT_NE(grow.GetSystemBitmap(), nullptr) << "a real resize gives a system bitmap";
#endif
    NuBitmap empty;
    empty.Resize(NuSize{4, 4});
    EXPECT_EQ(empty.GetWidth(), 4);
    EXPECT_EQ(Word(empty, 1, 1), 0u);
}

TEST(BitmapRoutines, TablesDrawOnBitmapsInsideTheClip) {
    NuBitmap target(NuSize{20, 20}, false);
    // Both edges are inclusive, so columns and rows 2 to 12 may change.
    target.SetClip(NuRect{2, 2, 12, 12});
    const NuColor k{10, 20, 30, 255};
    // All operations draw on the same target without clearing it, so a stray pixel left by any of
    // them may show in the check at the end.
    for (int op = 0; op < kNuColorOpCount; ++op) {
        ASSERT_NE(kNuCircleRoutines[op], nullptr);
        kNuCircleRoutines[op](target, NuPoint{7, 7}, 9, k);
        kNuFillCircleRoutines[op](target, NuPoint{7, 7}, 9, k);
        kNuRectangleRoutines[op](target, NuRect{0, 0, 19, 19}, k);
        kNuRoundRectangleRoutines[op](target, NuRect{-3, -3, 30, 30}, 5, k);
        kNuFillRoundRectangleRoutines[op](target, NuRect{0, 0, 19, 19}, 5, k);
        // The line starts at the pen position, so it is set again for every operation.
        target.SetPenPositionF(NuPointF{-5, -5});
        kNuLineToFRoutines[op](target, NuPointF{25, 25}, k);
        const NuPoint poly[] = {{0, 0}, {19, 4}, {9, 19}};
        kNuFillPolygonRoutines[op](target, poly, 3, k);
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (x < 2 || x > 12 || y < 2 || y > 12) {
                EXPECT_EQ(Word(target, x, y), 0u) << x << "," << y;
            }
    // Without this the test would also pass if nothing were drawn at all.
    EXPECT_NE(Word(target, 7, 7), 0u);
}

TEST(BitmapRoutines, EmptyAndPaletteBitmapsAreNotTouched) {
    NuBitmap empty, source(NuSize{4, 4}, false);
    source.Fill(NuColor{1, 1, 1, 255});
    const NuColor k{10, 20, 30, 255};
    for (int op = 0; op < kNuColorOpCount; ++op) {
        // Nothing is compared in this loop; the calls only have to return when the target has no
        // pixels.
        kNuFillCircleRoutines[op](empty, NuPoint{0, 0}, 3, k);
        kNuBitBltRoutines[op](empty, NuRect{0, 0, 3, 3}, source, NuPoint{0, 0}, k);
        kNuStretchBltRoutines[op](empty, NuRect{0, 0, 3, 3}, source, 0, 0, 3, 3, k);
    }
    NuBitmap target(NuSize{4, 4}, false);
    // The table starts at 0 but the operation constants at 1, hence the - 1. An empty source must
    // leave the target at zero.
    kNuBitBltRoutines[kNuColorOpAdd - 1](target, NuRect{0, 0, 3, 3}, empty, NuPoint{0, 0}, k);
    kNuStretchBltHRoutines[kNuColorOpAdd - 1](target, NuRect{0, 0, 3, 3}, empty, 0, 0, 3, 3, k);
    EXPECT_EQ(Word(target, 1, 1), 0u);
    // The named instances are the families' members.
    NuRect r{0, 0, 3, 3};
    NuBlitRect(target, r, source, NuPoint{0, 0}, NuColor{0, 0, 0, 128});
    // The top byte is the 128 passed as the colour's alpha, not the source's 255.
    EXPECT_EQ(Word(target, 2, 2), 0x80010101u);
    NuBlendPixel(target, NuColor{255, 255, 255, 255}, 0, 0, 255);
    // The mask drops the alpha byte, so only the three colour channels are compared; white at full
    // weight ends at 0xfe.
    EXPECT_EQ(Word(target, 0, 0) & 0xffffffu, 0xfefefeu);
}

} // namespace
