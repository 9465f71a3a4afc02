/*
 * Turns Windows bitmaps, icons and shell file icons into the bitmap's own 32-bit pixels. Each
 * loader builds on the one before: a shell icon is loaded as an icon, and an icon as its colour
 * bitmap with the mask applied to the alpha afterwards. Failures are reported as false, and the
 * system handles obtained on the way are released on both outcomes.
 */
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/string.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/gdi_win32.h"

// Frees the old image first, so a false result leaves the bitmap empty. The caller keeps ownership
// of the handle.
bool NuBitmap::LoadFromSysBitmap(void* bitmapHandle) noexcept {
    Free();
    HBITMAP handle = static_cast<HBITMAP>(bitmapHandle);
    BITMAP info = {};
    if (handle == nullptr || GetObjectW(handle, sizeof info, &info) == 0 || info.bmWidth < 1 || info.bmHeight < 1)
        return false;
    const int64_t bytes = int64_t(info.bmWidth) * info.bmHeight * 4;
    if (bytes > INT32_MAX)
        return false;
    uint32_t* memory = static_cast<uint32_t*>(std::calloc(size_t(bytes), 1));
    if (memory == nullptr)
        return false;
    BITMAPINFO header = NuWin32TopDownHeader(info.bmWidth, info.bmHeight);
    header.bmiHeader.biSizeImage = DWORD(bytes);
    HDC screen = GetDC(nullptr);
    // GetDIBits converts the source's own format to 32 bits per pixel, so one pixel layout serves
    // for all depths.
    const int lines = GetDIBits(screen, handle, 0, UINT(info.bmHeight), memory, &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines == 0) {
        std::free(memory);
        return false;
    }
    // Ownership of the buffer passes to the bitmap here; until this point each failure has to free
    // it.
    pixels_ = memory;
    width_ = info.bmWidth;
    height_ = info.bmHeight;
    ResetClip();
    const int64_t count = int64_t(width_) * height_;
    // Sources without alpha arrive with zero in every top byte and would be fully transparent, so
    // they are made opaque: 0x00102030 becomes 0xFF102030. A single non-zero alpha keeps all
    // values as they are.
    bool anyAlpha = false;
    for (int64_t i = 0; i < count && !anyAlpha; ++i)
        anyAlpha = (pixels_[i] >> 24) != 0;
    if (!anyAlpha)
        for (int64_t i = 0; i < count; ++i)
            pixels_[i] |= 0xFF000000u;
    return true;
}

bool NuBitmap::LoadFromIcon(void* iconHandle) noexcept {
    Free();
    ICONINFO icon = {};
    if (iconHandle == nullptr || !GetIconInfo(static_cast<HICON>(iconHandle), &icon))
        return false;
    // GetIconInfo hands out copies of both bitmaps, which must be deleted here. A monochrome icon
    // has no colour bitmap and gives false.
    const bool loaded = icon.hbmColor != nullptr && LoadFromSysBitmap(icon.hbmColor);
    if (icon.hbmColor != nullptr)
        DeleteObject(icon.hbmColor);
    if (!loaded) {
        if (icon.hbmMask != nullptr)
            DeleteObject(icon.hbmMask);
        return false;
    }
    BITMAP maskInfo = {};
    if (icon.hbmMask != nullptr && GetObjectW(icon.hbmMask, sizeof maskInfo, &maskInfo) != 0 && maskInfo.bmWidth > 0 &&
        maskInfo.bmHeight > 0) {
        // Rows of an 8-bit DIB are padded to multiples of 4 bytes: a width of 17 gives a stride of
        // 20.
        const int32_t stride = (maskInfo.bmWidth + 3) & ~3;
        const int64_t bytes = int64_t(stride) * maskInfo.bmHeight;
        uint8_t* mask = bytes <= INT32_MAX ? static_cast<uint8_t*>(std::calloc(size_t(bytes), 1)) : nullptr;
        if (mask != nullptr) {
            // Header and room for 256 colour entries: 1064 bytes.
            alignas(BITMAPINFO) uint8_t block[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)] = {};
            BITMAPINFOHEADER& header = *reinterpret_cast<BITMAPINFOHEADER*>(block);
            header.biSize = sizeof(BITMAPINFOHEADER);
            header.biWidth = maskInfo.bmWidth;
            header.biHeight = -maskInfo.bmHeight;
            header.biPlanes = 1;
            header.biBitCount = 8;
            header.biCompression = BI_RGB;
            header.biSizeImage = DWORD(bytes);
            HDC screen = GetDC(nullptr);
            const int lines = GetDIBits(screen, icon.hbmMask, 0, UINT(maskInfo.bmHeight), mask,
                                        reinterpret_cast<BITMAPINFO*>(block), DIB_RGB_COLORS);
            ReleaseDC(nullptr, screen);
            if (lines != 0) {
                // A non-zero mask value marks a transparent pixel: its alpha is cleared and its
                // colour kept. Only the area common to mask and image is visited.
                for (int32_t y = 0; y < height_ && y < maskInfo.bmHeight; ++y)
                    for (int32_t x = 0; x < width_ && x < maskInfo.bmWidth; ++x)
                        if (mask[int64_t(y) * stride + x] != 0)
                            GetRow(y)[x] &= 0x00FFFFFFu;
            }
            std::free(mask);
        }
    }
    if (icon.hbmMask != nullptr)
        DeleteObject(icon.hbmMask);
    return true;
}

bool NuBitmap::LoadShellFileIcon(const NuString& path, NuBitmap& bitmap, int32_t size) {
    std::vector<wchar_t> wide;
    for (int32_t i = 0; i < path.GetLength(); ++i)
        wide.push_back(static_cast<wchar_t>(path.GetChar(i)));
    wide.push_back(0);
    SHFILEINFOW info = {};
    // Sizes up to 24 ask for the small icon, larger ones for the large icon; the result is not
    // scaled to size.
    const UINT flags = SHGFI_ICON | (size < 25 ? SHGFI_SMALLICON : 0u);
    if (SHGetFileInfoW(wide.data(), 0, &info, sizeof info, flags) == 0 || info.hIcon == nullptr)
        return false;
    // Converted aside: a failed conversion leaves the target as it was.
    NuBitmap converted;
    const bool loaded = converted.LoadFromIcon(info.hIcon);
    // The shell gives the icon to the caller, and LoadFromIcon does not destroy it.
    DestroyIcon(info.hIcon);
    if (loaded)
        bitmap.Assign(converted);
    return loaded;
}
