/*
 * Draws a content's picture into a rectangle by way of AlignedBitBlt, first turning an alpha mask
 * into a temporary bitmap of one style colour when imageKind_ says the image is a mask.
 */
#include "core/content_data.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"

void NuContentData::PaintImage(NuDrawer& drawer, const NuRect& destination, NuBaseBitmap* image, uint8_t flags,
                               uint8_t alpha, int32_t op) const {
    if (image == nullptr)
        return;
    const NuRect whole = {0, 0, image->GetWidth() - 1, image->GetHeight() - 1};
    if (imageKind_ != kImageTintedBitmap) {
        drawer.AlignedBitBlt(destination, static_cast<NuBitmap*>(image), whole, flags, alpha, op);
        return;
    }
    // A mask takes its colour from the style; the alpha goes into the colour.
    NuColor color = drawer.GetStdColor(int32_t(imageColorIndex_));
    // The + 1 makes 255 neutral: a colour alpha of 128 with alpha 255 gives 129 * 255 >> 8 = 128.
    color.alpha = uint8_t(((uint32_t(color.alpha) + 1) * alpha) >> 8);
    NuBitmap tinted;
    static_cast<NuAlphaMask*>(image)->ToBitmap(tinted, color);
    drawer.AlignedBitBlt(destination, &tinted, whole, flags, 255, op);
}
