// The Win32 form of a cursor: its mask and colour from the image and the
// alpha threshold, made once per cursor.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "core/exception.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/gdi_win32.h"
#include "ui/input/cursor.h"
#include "ui/input/cursor_win32.h"

namespace {

// The AND mask (true: transparent) and the colour of a Win32 cursor, and its hot spot.
struct CursorBits {
    std::vector<bool> transparent;
    std::vector<uint32_t> colour;
    POINT hotSpot{};
};

// Reads both bitmaps back as 32-bit pixels. On failure the vectors stay empty, which the caller
// notices by checking the size.
CursorBits ReadCursor(HCURSOR cursor, int32_t width, int32_t height) {
    CursorBits bits;
    ICONINFO info = {};
    if (!GetIconInfo(cursor, &info))
        return bits;
    bits.hotSpot = POINT{LONG(info.xHotspot), LONG(info.yHotspot)};
    // Top-down rows make index y * width + x match the bitmap's own row order.
    BITMAPINFO header = NuWin32TopDownHeader(width, height);
    HDC screen = GetDC(nullptr);
    std::vector<uint32_t> mask(size_t(width) * height);
    bits.colour.resize(size_t(width) * height);
    GetDIBits(screen, info.hbmMask, 0, UINT(height), mask.data(), &header, DIB_RGB_COLORS);
    if (info.hbmColor != nullptr)
        GetDIBits(screen, info.hbmColor, 0, UINT(height), bits.colour.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // The one-bit mask expands to black or white. White means the screen shows through; the top
    // byte carries no meaning and is cut off.
    for (uint32_t m : mask)
        bits.transparent.push_back((m & 0x00FFFFFFu) != 0);
    // GetIconInfo creates new bitmaps for the caller, so both must be deleted here. A monochrome
    // cursor has no colour bitmap.
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr)
        DeleteObject(info.hbmColor);
    return bits;
}

TEST(GDITest, CursorPixelsFromTheThresholdOnAreOpaque) {
    // Row 0: alpha 200, 199, 255, 0 at threshold 200; row 1 opaque.
    auto* image = new NuBitmap();
    image->Create(NuSize{4, 2}, false);
    const uint8_t alphas[4] = {200, 199, 255, 0};
    for (int32_t x = 0; x < 4; ++x) {
        image->GetRow(0)[x] = uint32_t(alphas[x]) << 24 | 0x00204060u;
        // Each column gets its own red, 0x10 to 0x40, so swapped columns or rows would be noticed.
        image->GetRow(1)[x] = 0xFF000000u | uint32_t(0x10 * (x + 1)) << 16;
    }
    NuCursor cursor(image, 3, 1, 200);
    // The Win32 form is built on the first call and kept with the cursor; a second call returns
    // the same object.
    NuWin32Cursor& made = NuWin32Cursor::Of(cursor);
    ASSERT_NE(made.GetHandle(), nullptr);
    EXPECT_EQ(&NuWin32Cursor::Of(cursor), &made) << "made once";
    const CursorBits bits = ReadCursor(static_cast<HCURSOR>(made.GetHandle()), 4, 2);
    ASSERT_EQ(bits.transparent.size(), 8u);
    EXPECT_EQ(bits.hotSpot.x, 3);
    EXPECT_EQ(bits.hotSpot.y, 1);
    for (int32_t x = 0; x < 4; ++x) {
        const bool opaque = alphas[x] >= 200;
        EXPECT_EQ(bits.transparent[size_t(x)], !opaque) << x;
        // Where the mask is set, Windows combines the colour with the screen by XOR. A transparent
        // pixel must therefore be 0, or it would tint the background: alpha 199 at threshold 200
        // loses its 0x204060.
        EXPECT_EQ(bits.colour[size_t(x)] & 0x00FFFFFFu, opaque ? 0x00204060u : 0u) << x;
        EXPECT_FALSE(bits.transparent[size_t(4 + x)]) << x;
        EXPECT_EQ(bits.colour[size_t(4 + x)] & 0x00FFFFFFu, uint32_t(0x10 * (x + 1)) << 16) << x;
    }

    NuCursor empty(new NuBitmap(), 0, 0, 1);
    try {
        // An image without pixels cannot become a cursor, and the failure is an exception, not a
        // null handle.
        NuWin32Cursor::Of(empty);
        ADD_FAILURE() << "no cursor without an image";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString("Could not create system cursor."));
    }
}

}  // namespace
