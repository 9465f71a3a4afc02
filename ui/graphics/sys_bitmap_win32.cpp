/*
 * Backs NuSysBitmap with a GDI section whose pixels are reachable both through the bits pointer
 * and through a device context that selects the handle. GDI owns the pixel memory, so the
 * destructor only deletes the handle, after which the bits pointer is invalid.
 */
#include <windows.h>

#include <cstring>

#include "ui/graphics/sys_bitmap.h"

bool NuSysBitmap::BacksDrawing() noexcept { return true; }

NuSysBitmap* NuSysBitmap::CreateSection(int32_t width, int32_t height, int32_t bitsPerPixel,
                                        const NuColor* palette) {
    if (width < 1 || height < 1 || (bitsPerPixel != 32 && bitsPerPixel != 8))
        return nullptr;
    // GDI pads section rows to 4 bytes in the same way, so the stride can be computed here instead
    // of queried: 6 pixels at 8 bits take 8 bytes.
    const int64_t stride = (int64_t(width) * bitsPerPixel / 8 + 3) & ~int64_t(3);
    if (stride * height > INT32_MAX)
        return nullptr;
    // Header and a full colour table: 40 + 256 * 4 bytes.
    alignas(BITMAPINFO) uint8_t info[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)] = {};
    BITMAPINFOHEADER& header = *reinterpret_cast<BITMAPINFOHEADER*>(info);
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    // A negative height makes the section top-down, so row 0 lies at the start of bits.
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitsPerPixel);
    header.biCompression = BI_RGB;
    if (bitsPerPixel == 8) {
        header.biClrUsed = 256;
        if (palette != nullptr)
            std::memcpy(info + sizeof(BITMAPINFOHEADER), palette, 256 * sizeof(RGBQUAD));
    }
    void* bits = nullptr;
    HBITMAP handle = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    if (handle == nullptr)
        return nullptr;
    if (bits == nullptr) {
        DeleteObject(handle);
        return nullptr;
    }
    NuSysBitmap* bitmap = new NuSysBitmap();
    bitmap->handle_ = handle;
    bitmap->bits_ = static_cast<uint8_t*>(bits);
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->bitsPerPixel_ = bitsPerPixel;
    bitmap->stride_ = static_cast<int32_t>(stride);
    bitmap->ResetClip();
    return bitmap;
}

NuSysBitmap::~NuSysBitmap() {
    if (handle_ != nullptr)
        DeleteObject(static_cast<HBITMAP>(handle_));
}
