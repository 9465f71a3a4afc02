#include "ui/graphics/bitmap.h"

// No platform bitmaps or icons natively; the bitmap keeps its image.
bool NuBitmap::LoadFromSysBitmap(void* bitmapHandle) noexcept {
    (void)bitmapHandle;
    return false;
}

bool NuBitmap::LoadFromIcon(void* iconHandle) noexcept {
    (void)iconHandle;
    return false;
}

bool NuBitmap::LoadShellFileIcon(const NuString& path, NuBitmap& bitmap, int32_t size) {
    (void)path;
    (void)bitmap;
    (void)size;
    return false;
}
