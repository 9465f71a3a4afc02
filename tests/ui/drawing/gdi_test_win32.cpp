/*
 * Exercises the GDI wrappers against real Win32 objects, comparing what they leave behind with
 * handles queried from the system or with pixels read back from memory. Each test builds its own
 * device contexts, bitmaps, icons or cursors, so the tests share no state and can run in any
 * order. Pixel values are chosen so that a result reveals which source pixel or which rule
 * produced it. The cursor test goes through ReadCursor, which turns a system cursor back into
 * plain arrays that can be compared by index.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "core/exception.h"
#include "ui/window/alpha_mask.h"
#include "ui/window/bitmap.h"
#include "ui/window/cursor.h"
#include "ui/window/cursor_win32.h"
#include "ui/window/gdi_win32.h"
#include "ui/window/sys_bitmap.h"

namespace {

TEST(GDITest, SelectingAPenAndDeselectingItRestoresThePrevious) {
    NuWin32DC dc;
    dc.CreateCompatible();
    // A new memory DC already has a pen selected, and this is the one Deselect has to bring back.
    const HGDIOBJ before = GetCurrentObject(dc.GetDC(), OBJ_PEN);
    NuWin32Pen pen(1, {0, 0, 255, 255}, PS_SOLID);
    dc.Select(pen);
    EXPECT_EQ(GetCurrentObject(dc.GetDC(), OBJ_PEN), pen.GetHandle());
    dc.Deselect(pen);
    EXPECT_EQ(GetCurrentObject(dc.GetDC(), OBJ_PEN), before);
    NuWin32Pen unused(1, {}, PS_SOLID);
    // This pen was never selected, so deselecting it must leave the DC's current pen alone.
    dc.Deselect(unused);
    EXPECT_EQ(GetCurrentObject(dc.GetDC(), OBJ_PEN), before);
}

TEST(GDITest, TheHollowBrushIsNeverDeleted) {
    {
        // The inner block ends the wrapper's lifetime before the stock object is queried below.
        NuWin32Brush hollow = NuWin32Brush::CreateHollow();
        EXPECT_EQ(hollow.GetHandle(), GetStockObject(NULL_BRUSH));
    }
    LOGBRUSH info = {};
    EXPECT_NE(GetObjectW(GetStockObject(NULL_BRUSH), sizeof info, &info), 0);
}

TEST(GDITest, AlphaBlendDrawsNothingForInvertedRectanglesAndTilesTheRest) {
    NuSysBitmap* target = NuSysBitmap::CreateSection(10, 10, 32, nullptr);
    NuSysBitmap* source = NuSysBitmap::CreateSection(4, 4, 32, nullptr);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(source, nullptr);
    uint32_t* s = reinterpret_cast<uint32_t*>(source->GetBits());
    // Opaque pixels numbered 1 to 16 row by row, so the low byte of a target pixel names its
    // source: column x, row y holds y * 4 + x + 1.
    for (int32_t i = 0; i < 16; ++i)
        s[i] = 0xFF000000u | uint32_t(i + 1);
    {
        NuWin32DC* to = NuWin32DC::OpenOn(*target);
        NuWin32DC* from = NuWin32DC::OpenOn(*source);
        // Edges are inclusive, so left 5 with right 4 is an empty width; the call must neither
        // throw nor touch the target.
        EXPECT_NO_THROW(to->AlphaBlend(5, 0, 4, 9, *from, 0, 0, 3, 3, 255, true));
        // GDI may batch drawing calls, so the batch is flushed before the section's memory is read
        // directly.
        GdiFlush();
        EXPECT_EQ(reinterpret_cast<uint32_t*>(target->GetBits())[0], 0u);
        to->AlphaBlendTiled(0, 0, 9, 9, *from, 0, 0, 3, 3, 255, true);
        // The source runs from column 3 to column 2 and is therefore empty; it must leave the
        // tiles drawn by the previous call as they are.
        to->AlphaBlendTiled(0, 0, 9, 9, *from, 3, 0, 2, 3, 255, true);
        GdiFlush();
        // The contexts go before the bitmaps, because GDI does not delete a bitmap that is still
        // selected into a DC.
        delete from;
        delete to;
    }
    const uint32_t* t = reinterpret_cast<const uint32_t*>(target->GetBits());
    // The row stride is in bytes, while t is indexed in 32-bit pixels.
    const int32_t stride = target->GetRowStride() / 4;
    EXPECT_EQ(t[0] & 0xFF, 1u);
    EXPECT_EQ(t[4] & 0xFF, 1u) << "the second tile starts over";
    EXPECT_EQ(t[9] & 0xFF, 2u) << "the last column of tiles is cut to 2";
    // Column 9 and row 9 both fall on offset 1 of a 4-pixel tile (9 % 4), which gives 1 * 4 + 1 +
    // 1 = 6.
    EXPECT_EQ(t[9 * stride + 9] & 0xFF, 6u);
    delete source;
    delete target;
}

TEST(GDITest, SystemBitmapsWithoutAlphaLoadOpaque) {
    // With the first value all four alphas are zero, which is taken as "no alpha" and loads as
    // opaque. With the second, a single pixel of alpha 1 makes the alpha channel count, so the
    // other three pixels keep alpha 0.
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
    // CreateBitmap reads monochrome rows padded to 16 bits, so the four 2-byte rows sit back to
    // back at the start of the buffer. 0x90 is binary 1001 0000, which sets columns 0 and 3.
    std::memcpy(andMask, rows, sizeof rows);
    // All colour pixels are opaque, so a transparent corner in the result can only come from the
    // mask.
    uint32_t colour[16];
    for (uint32_t& c : colour)
        c = 0xFF336699u;
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, andMask);
    HBITMAP color = CreateBitmap(4, 4, 1, 32, colour);
    ICONINFO info = {TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they can be released whether or not it succeeded.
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
    // Pixel (0, 0) gets no coverage and is the one expected to fall outside the region at
    // threshold 100.
    mask.Create(2, 2);
    mask.SetCoverage(1, 0, 255);
    mask.SetCoverage(0, 1, 255);
    mask.SetCoverage(1, 1, 255);
    NuWin32Region region = NuWin32Region::FromAlphaMask(mask, 100);
    HRGN handle = static_cast<HRGN>(region.GetHandle());
    EXPECT_FALSE(PtInRegion(handle, 0, 0));
    EXPECT_TRUE(PtInRegion(handle, 1, 0));
    EXPECT_TRUE(PtInRegion(handle, 0, 1));
    EXPECT_TRUE(PtInRegion(handle, 1, 1));
}

// The AND mask (true: transparent) and the colour of a Win32 cursor, and its hot spot.
struct CursorBits {
    // Both vectors are row by row from the top, so pixel (x, y) is at y * width + x.
    std::vector<bool> transparent;
    std::vector<uint32_t> colour;
    POINT hotSpot{};
};

// Returns empty vectors if the cursor cannot be queried, so callers check the size before
// indexing. Width and height must be those of the cursor's image.
CursorBits ReadCursor(HCURSOR cursor, int32_t width, int32_t height) {
    CursorBits bits;
    ICONINFO info = {};
    if (!GetIconInfo(cursor, &info))
        return bits;
    bits.hotSpot = POINT{LONG(info.xHotspot), LONG(info.yHotspot)};
    // A top-down header makes GetDIBits deliver row 0 first, matching the order of NuBitmap rows.
    BITMAPINFO header = NuWin32TopDownHeader(width, height);
    HDC screen = GetDC(nullptr);
    std::vector<uint32_t> mask(size_t(width) * height);
    bits.colour.resize(size_t(width) * height);
    GetDIBits(screen, info.hbmMask, 0, UINT(height), mask.data(), &header, DIB_RGB_COLORS);
    // A cursor without a colour bitmap leaves the colours at zero.
    if (info.hbmColor != nullptr)
        GetDIBits(screen, info.hbmColor, 0, UINT(height), bits.colour.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // The monochrome mask was converted to 32-bit pixels: a set bit arrives as white and a clear
    // one as black, hence the test on the colour bytes alone.
    for (uint32_t m : mask)
        bits.transparent.push_back((m & 0x00FFFFFFu) != 0);
    // GetIconInfo hands out new bitmaps that belong to the caller.
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr)
        DeleteObject(info.hbmColor);
    return bits;
}

TEST(GDITest, CursorPixelsFromTheThresholdOnAreOpaque) {
    // Row 0: alpha 200, 199, 255, 0 at threshold 200; row 1 opaque.
    auto* image = new NuBitmap();
    image->Create(NuSize{4, 2}, false);
    // 200 and 199 straddle the threshold: the first must come out opaque, the second transparent.
    const uint8_t alphas[4] = {200, 199, 255, 0};
    for (int32_t x = 0; x < 4; ++x) {
        image->GetRow(0)[x] = uint32_t(alphas[x]) << 24 | 0x00204060u;
        // Reds of 0x10, 0x20, 0x30 and 0x40 differ by column, so a shifted or mirrored row would
        // show.
        image->GetRow(1)[x] = 0xFF000000u | uint32_t(0x10 * (x + 1)) << 16;
    }
    NuCursor cursor(image, 3, 1, 200);
    NuWin32Cursor& made = NuWin32Cursor::Of(cursor);
    ASSERT_NE(made.GetHandle(), nullptr);
    EXPECT_EQ(&NuWin32Cursor::Of(cursor), &made) << "made once";
    const CursorBits bits = ReadCursor(static_cast<HCURSOR>(made.GetHandle()), 4, 2);
    // Stops here if ReadCursor failed, since the loop below indexes all eight pixels.
    ASSERT_EQ(bits.transparent.size(), 8u);
    EXPECT_EQ(bits.hotSpot.x, 3);
    EXPECT_EQ(bits.hotSpot.y, 1);
    for (int32_t x = 0; x < 4; ++x) {
        const bool opaque = alphas[x] >= 200;
        EXPECT_EQ(bits.transparent[size_t(x)], !opaque) << x;
        // Transparent pixels must also be black, because Windows can XOR a masked pixel's colour
        // onto the screen and 0x204060 would then show as a tint.
        EXPECT_EQ(bits.colour[size_t(x)] & 0x00FFFFFFu, opaque ? 0x00204060u : 0u) << x;
        EXPECT_FALSE(bits.transparent[size_t(4 + x)]) << x;
        EXPECT_EQ(bits.colour[size_t(4 + x)] & 0x00FFFFFFu, uint32_t(0x10 * (x + 1)) << 16) << x;
    }

    // This bitmap was never given a size, so there is nothing to build a cursor from and Of has to
    // throw.
    NuCursor empty(new NuBitmap(), 0, 0, 1);
    try {
        NuWin32Cursor::Of(empty);
        ADD_FAILURE() << "no cursor without an image";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString("Could not create system cursor."));
    }
}

}  // namespace
