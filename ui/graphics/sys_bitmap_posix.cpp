/*
 * Backs NuSysBitmap with one zero-filled calloc block that the destructor frees, leaving the
 * platform handle null and ignoring the palette.
 */
#include <cstdlib>

#include "ui/graphics/sys_bitmap.h"

bool NuSysBitmap::BacksDrawing() noexcept { return false; }

NuSysBitmap* NuSysBitmap::CreateSection(int32_t width, int32_t height, int32_t bitsPerPixel,
                                        const NuColor* palette) {
    (void)palette;
    if (width < 1 || height < 1 || (bitsPerPixel != 32 && bitsPerPixel != 8))
        return nullptr;
    // Rounds each row up to 4 bytes in 64 bits, so the size checks below see no wrapped value: 5
    // pixels at 8 bits give (5 + 3) & ~3 = 8 bytes.
    const int64_t stride = (int64_t(width) * bitsPerPixel / 8 + 3) & ~int64_t(3);
    const int64_t bytes = stride * height;
    if (stride > INT32_MAX || bytes > (int64_t(1) << 40))
        return nullptr;
    void* memory = std::calloc(static_cast<size_t>(bytes), 1);
    if (memory == nullptr)
        return nullptr;
    NuSysBitmap* bitmap = new NuSysBitmap();
    bitmap->bits_ = static_cast<uint8_t*>(memory);
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->bitsPerPixel_ = bitsPerPixel;
    bitmap->stride_ = static_cast<int32_t>(stride);
    bitmap->ResetClip();
    return bitmap;
}

NuSysBitmap::~NuSysBitmap() { std::free(bits_); }
