#include "ui/window/bitmap_drawer.h"

#include "core/exception.h"

// Natively no drawing target has a section, so the platform road is never
// chosen; a call would be a fault of the caller.
void NuPlatformAlphaBlend(NuBitmap& target, const NuRect& destination, const NuBitmap& source,
                          const NuRect& sourceRect, uint8_t alpha, bool tiled) {
    (void)target;
    (void)destination;
    (void)source;
    (void)sourceRect;
    (void)alpha;
    (void)tiled;
    throw NuException(NuTranslate("GDI operation error."), 768);
}
