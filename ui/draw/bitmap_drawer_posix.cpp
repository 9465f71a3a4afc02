#include "ui/draw/bitmap_drawer.h"

#include "core/exception.h"

// Natively no drawing target has a section, so the platform roads are never
// chosen; a call would be a fault of the caller.
namespace {

[[noreturn]] void NoPlatformDrawing() { throw NuException(NuTranslate("GDI operation error."), 768); }

}  // namespace

void NuPlatformAlphaBlend(NuBitmap&, const NuRect&, const NuBitmap&, const NuRect&, uint8_t, bool) {
    NoPlatformDrawing();
}

void NuPlatformAlphaBlendBands(NuBitmap&, const NuRect&, const NuBitmap&, const NuRect&, uint8_t, bool) {
    NoPlatformDrawing();
}

void NuPlatformStretchCopy(NuBitmap&, const NuRect&, const NuBitmap&, const NuRect&) { NoPlatformDrawing(); }

void NuPlatformDrawShape(NuBitmap&, NuPlatformShape, const NuRect&, int32_t, const NuPoint*, int32_t,
                         const NuColor&) {
    NoPlatformDrawing();
}
