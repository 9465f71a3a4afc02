/*
 * Turns a NuCursor into a Windows cursor and keeps the result attached to it. Of returns the
 * attached form or builds one, which paints a colour and a mask bitmap and joins them into a
 * handle. Changing the NuCursor's image, hot spot or threshold drops the attachment, so call Of
 * again instead of keeping its reference.
 */
#include "ui/input/cursor_win32.h"

#include <windows.h>
#undef GetObject  // the attachment table's, not GDI's

#include <cstdint>
#include <vector>

#include "core/exception.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/gdi_win32.h"
#include "ui/input/cursor.h"

namespace {

[[noreturn]] void CannotCreate() { throw NuException(NuTranslate("Could not create system cursor.")); }

}  // namespace

NuWin32Cursor::NuWin32Cursor(NuCursor& cursor) {
    NuBitmap* image = cursor.GetImage();
    if (image == nullptr || image->IsEmpty())
        CannotCreate();
    const int32_t width = image->GetWidth();
    const int32_t height = image->GetHeight();
    // Colour rows of 32-bit pixels, alpha left 0 so that Windows takes the
    // mask; monochrome mask rows padded to 16 bits, a set bit transparent.
    const int32_t maskStride = ((width + 15) / 16) * 2;
    // Both buffers start at zero, so a transparent pixel needs only its mask bit: black under a
    // set mask bit leaves the screen as it is. A mask row for width 17 takes ((17 + 15) / 16) * 2
    // = 4 bytes.
    std::vector<uint32_t> colour(size_t(width) * size_t(height), 0);
    std::vector<uint8_t> mask(size_t(maskStride) * size_t(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (!cursor.IsPixelOpaque(x, y)) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of
                // the row.
                mask[size_t(y) * maskStride + size_t(x / 8)] |= uint8_t(0x80u >> (x % 8));
                continue;
            }
            uint32_t pixel;
            if (image->HasPalette()) {
                const NuColor entry = image->GetPalette()[image->GetIndices()[int64_t(y) * width + x]];
                pixel = (uint32_t(entry.red) << 16) | (uint32_t(entry.green) << 8) | entry.blue;
            } else {
                pixel = image->GetRow(y)[x] & 0x00FFFFFFu;
            }
            colour[size_t(y) * width + x] = pixel;
        }
    }

    // The screen's device context gives the colour bitmap its format. It is released before any
    // failure below is reported.
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        CannotCreate();
    HBITMAP colourBitmap = CreateCompatibleBitmap(screen, width, height);
    HBITMAP maskBitmap = CreateBitmap(width, height, 1, 1, mask.data());
    bool filled = false;
    if (colourBitmap != nullptr) {
        BITMAPINFO header = NuWin32TopDownHeader(width, height);
        filled = SetDIBits(screen, colourBitmap, 0, UINT(height), colour.data(), &header, DIB_RGB_COLORS) != 0;
    }
    ReleaseDC(nullptr, screen);

    if (filled && maskBitmap != nullptr) {
        ICONINFO info = {};
        // FALSE asks for a cursor instead of an icon, which makes Windows use the hot spot fields.
        info.fIcon = FALSE;
        // Going through uint16_t stops sign extension: -1 becomes 65535, not 4294967295.
        info.xHotspot = DWORD(uint16_t(cursor.GetHotSpotX()));
        info.yHotspot = DWORD(uint16_t(cursor.GetHotSpotY()));
        info.hbmMask = maskBitmap;
        info.hbmColor = colourBitmap;
        handle_ = CreateIconIndirect(&info);
    }
    // CreateIconIndirect copies both bitmaps, so they are deleted whether or not it succeeded. The
    // handle is tested only afterwards, so that the throw does not skip this.
    if (colourBitmap != nullptr)
        DeleteObject(colourBitmap);
    if (maskBitmap != nullptr)
        DeleteObject(maskBitmap);
    if (handle_ == nullptr)
        CannotCreate();
}

NuWin32Cursor::~NuWin32Cursor() {
    if (handle_ != nullptr)
        DestroyCursor(static_cast<HCURSOR>(handle_));
}

// The cast relies on kTag being used for no other kind of object in the table. If construction
// throws, nothing is attached and the next call tries again.
NuWin32Cursor& NuWin32Cursor::Of(NuCursor& cursor) {
    if (NuObject* attached = cursor.GetAttachments().GetObject(kTag))
        return *static_cast<NuWin32Cursor*>(attached);
    NuWin32Cursor* made = new NuWin32Cursor(cursor);
    if (!cursor.GetAttachments().SetOwnedObject(kTag, made))
        throw NuException(NuTranslate("Could not create system cursor."));
    return *made;
}
