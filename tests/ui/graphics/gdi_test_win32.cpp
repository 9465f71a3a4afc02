/*
 * Checks the GDI wrappers against plain GDI calls and raw pixel memory. Objects are made through
 * the wrappers or by GDI itself, then the outcome is read back with GetCurrentObject, PtInRegion
 * or the bits of a section. Pixels are 32-bit words with blue in the low byte and alpha in the top
 * one.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/gdi_win32.h"
#include "ui/graphics/sys_bitmap.h"

namespace {

TEST(GDITest, SelectingAPenAndDeselectingItRestoresThePrevious) {
    NuWin32DC dc;
    dc.CreateCompatible();
    const HGDIOBJ before = GetCurrentObject(dc.GetDC(), OBJ_PEN);
    NuWin32Pen pen(1, {0, 0, 255, 255}, PS_SOLID);
    dc.Select(pen);
    EXPECT_EQ(GetCurrentObject(dc.GetDC(), OBJ_PEN), pen.GetHandle());
    dc.Deselect(pen);
    EXPECT_EQ(GetCurrentObject(dc.GetDC(), OBJ_PEN), before);
    // This pen was not selected, so deselecting it must not disturb the current one.
    NuWin32Pen unused(1, {}, PS_SOLID);
    dc.Deselect(unused);
    EXPECT_EQ(GetCurrentObject(dc.GetDC(), OBJ_PEN), before);
}

TEST(GDITest, TheHollowBrushIsNeverDeleted) {
    {
        // The inner block ends the wrapper's life, so the query after it shows that the stock
        // brush outlived it.
        NuWin32Brush hollow = NuWin32Brush::CreateHollow();
        EXPECT_EQ(hollow.GetHandle(), GetStockObject(NULL_BRUSH));
    }
    LOGBRUSH info = {};
    EXPECT_NE(GetObjectW(GetStockObject(NULL_BRUSH), sizeof info, &info), 0);
}

TEST(GDITest, AlphaBlendDrawsNothingForInvertedRectanglesAndTilesTheRest) {
    // Rectangles include their right and bottom edges: 0 to 3 is four pixels wide, and 5 to 4 has
    // no width and counts as inverted.
    NuSysBitmap* target = NuSysBitmap::CreateSection(10, 10, 32, nullptr);
    NuSysBitmap* source = NuSysBitmap::CreateSection(4, 4, 32, nullptr);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(source, nullptr);
    uint32_t* s = reinterpret_cast<uint32_t*>(source->GetBits());
    for (int32_t i = 0; i < 16; ++i)
        s[i] = 0xFF000000u | uint32_t(i + 1);
    {
        NuWin32DC* to = NuWin32DC::OpenOn(*target);
        NuWin32DC* from = NuWin32DC::OpenOn(*source);
        EXPECT_NO_THROW(to->AlphaBlend(5, 0, 4, 9, *from, 0, 0, 3, 3, 255, true));
        // GDI may batch drawing calls, so they are flushed before the section's memory is read
        // directly.
        GdiFlush();
        EXPECT_EQ(reinterpret_cast<uint32_t*>(target->GetBits())[0], 0u);
        to->AlphaBlendTiled(0, 0, 9, 9, *from, 0, 0, 3, 3, 255, true);
        // The source runs from column 3 to 2, so this call must leave the tiles just drawn
        // untouched.
        to->AlphaBlendTiled(0, 0, 9, 9, *from, 3, 0, 2, 3, 255, true);
        GdiFlush();
        delete from;
        delete to;
    }
    const uint32_t* t = reinterpret_cast<const uint32_t*>(target->GetBits());
    const int32_t stride = target->GetRowStride() / 4;
    EXPECT_EQ(t[0] & 0xFF, 1u);
    EXPECT_EQ(t[4] & 0xFF, 1u) << "the second tile starts over";
    EXPECT_EQ(t[9] & 0xFF, 2u) << "the last column of tiles is cut to 2";
    // Tiles start at 0, 4 and 8, so pixel (9, 9) shows source pixel (1, 1), whose value is 1 * 4 +
    // 1 + 1 = 6.
    EXPECT_EQ(t[9 * stride + 9] & 0xFF, 6u);
    delete source;
    delete target;
}

TEST(GDITest, SystemBitmapsWithoutAlphaLoadOpaque) {
    // With alpha 0 in all four pixels the image counts as having none and loads opaque. A single
    // alpha of 1 makes the channel count, and the other pixels stay at 0.
    for (const uint32_t pixel : {0x00102030u, 0x01102030u}) {
        NuSysBitmap* section = NuSysBitmap::CreateSection(2, 2, 32, nullptr);
        ASSERT_NE(section, nullptr);
        uint32_t* bits = reinterpret_cast<uint32_t*>(section->GetBits());
        for (int32_t i = 0; i < 4; ++i)
            bits[i] = i == 0 ? pixel : 0x00102030u;
        NuBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadFromSysBitmap(section->GetHandle()));
        EXPECT_EQ(bitmap.GetPixels()[3] >> 24, pixel == 0x00102030u ? 255u : 0u);
        EXPECT_EQ(bitmap.GetPixels()[0], pixel == 0x00102030u ? 0xFF102030u : pixel);
        delete section;
    }
    NuBitmap none;
    EXPECT_FALSE(none.LoadFromSysBitmap(nullptr));
}

TEST(GDITest, AnIconsMaskMakesItsCornersTransparent) {
    uint8_t andMask[4 * 2 * 4] = {};  // 4 x 4, rows of 2 bytes padded to 4... monochrome rows are WORD aligned
    // Rows of 16 bits: corners set in rows 0 and 3.
    uint8_t rows[4][2] = {{0x90, 0}, {0, 0}, {0, 0}, {0x90, 0}};
    // 0x90 is 1001 0000, which sets columns 0 and 3. A set mask bit means transparent, and since
    // the colour bitmap is opaque throughout, the corners can get their alpha 0 from the mask
    // alone.
    std::memcpy(andMask, rows, sizeof rows);
    uint32_t colour[16];
    for (uint32_t& c : colour)
        c = 0xFF336699u;
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, andMask);
    HBITMAP color = CreateBitmap(4, 4, 1, 32, colour);
    ICONINFO info = {TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so the originals remain the caller's to delete.
    DeleteObject(mask);
    DeleteObject(color);
    ASSERT_NE(icon, nullptr);
    NuBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromIcon(icon));
    DestroyIcon(icon);
    ASSERT_EQ(bitmap.GetWidth(), 4);
    EXPECT_EQ(bitmap.GetRow(0)[0] >> 24, 0u);
    EXPECT_EQ(bitmap.GetRow(3)[3] >> 24, 0u);
    EXPECT_EQ(bitmap.GetRow(1)[1] >> 24, 255u);
}

TEST(GDITest, AMaskRegionLeavesOutPixelsBelowTheThreshold) {
    NuAlphaMask mask;
    mask.Create(2, 2);
    mask.SetCoverage(1, 0, 255);
    mask.SetCoverage(0, 1, 255);
    mask.SetCoverage(1, 1, 255);
    // Pixel (0, 0) was given no coverage and falls below 100; the other three have 255.
    NuWin32Region region = NuWin32Region::FromAlphaMask(mask, 100);
    HRGN handle = static_cast<HRGN>(region.GetHandle());
    EXPECT_FALSE(PtInRegion(handle, 0, 0));
    EXPECT_TRUE(PtInRegion(handle, 1, 0));
    EXPECT_TRUE(PtInRegion(handle, 0, 1));
    EXPECT_TRUE(PtInRegion(handle, 1, 1));
}

}  // namespace
