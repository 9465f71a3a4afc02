/*
 * Holds a cursor's image, hot spot and alpha threshold and decides which pixels show. Each setter
 * clears the attached forms before it changes anything, because they were built from the old
 * values.
 */
#include "ui/input/cursor.h"

#include "ui/graphics/bitmap.h"

NuCursor::NuCursor(NuBitmap* image, int16_t hotSpotX, int16_t hotSpotY, uint8_t alphaThreshold) noexcept
    : image_(image), hotSpotX_(hotSpotX), hotSpotY_(hotSpotY), alphaThreshold_(alphaThreshold) {}

NuCursor::~NuCursor() {
    attachments_.Clear();
    delete image_;
}

// The held image is deleted before the new pointer is stored, so image must be a different object
// or null.
void NuCursor::SetImage(NuBitmap* image) noexcept {
    attachments_.Clear();
    delete image_;
    image_ = image;
}

void NuCursor::SetHotSpot(int16_t x, int16_t y) noexcept {
    attachments_.Clear();
    hotSpotX_ = x;
    hotSpotY_ = y;
}

void NuCursor::SetAlphaThreshold(uint8_t threshold) noexcept {
    attachments_.Clear();
    alphaThreshold_ = threshold;
}

// With a threshold of 128, alpha 127 is transparent and 128 is opaque; with 0 every pixel inside
// the image counts as opaque.
bool NuCursor::IsPixelOpaque(int32_t x, int32_t y) const noexcept {
    if (image_ == nullptr || image_->IsEmpty() || x < 0 || y < 0 || x >= image_->GetWidth() ||
        y >= image_->GetHeight())
        return false;
    if (image_->HasPalette()) {
        const uint8_t index = image_->GetIndices()[int64_t(y) * image_->GetWidth() + x];
        return image_->GetPalette()[index].alpha >= alphaThreshold_;
    }
    return (image_->GetRow(y)[x] >> 24) >= alphaThreshold_;
}
