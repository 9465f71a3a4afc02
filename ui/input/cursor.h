#pragma once

#include <cstdint>

#include "core/object.h"
#include "core/tagged_table.h"

class NuBitmap;

// A mouse cursor as the style makes it: an image (32-bit, straight alpha),
// the hot spot and the alpha below which a pixel is transparent. Window
// systems attach their own form of the cursor to it, built on its first use
// and destroyed with it.
class NuCursor : public NuObject {
public:
    static constexpr int32_t kSlotCount = 8;

    NuCursor() noexcept = default;
    // Takes ownership of image (null: no image).
    NuCursor(NuBitmap* image, int16_t hotSpotX, int16_t hotSpotY, uint8_t alphaThreshold) noexcept;
    NuCursor(const NuCursor&) = delete;
    NuCursor& operator=(const NuCursor&) = delete;
    // Attached forms first (they may still look at the image), then the image.
    ~NuCursor() override;

    NuBitmap* GetImage() const noexcept { return image_; }
    // Replaces the image (owned); drops the attached forms, which show the old one.
    void SetImage(NuBitmap* image) noexcept;
    int16_t GetHotSpotX() const noexcept { return hotSpotX_; }
    int16_t GetHotSpotY() const noexcept { return hotSpotY_; }
    void SetHotSpot(int16_t x, int16_t y) noexcept;
    uint8_t GetAlphaThreshold() const noexcept { return alphaThreshold_; }
    void SetAlphaThreshold(uint8_t threshold) noexcept;

    // Whether the cursor shows the pixel: its alpha (a palette entry's for
    // palette images) is at least the threshold. False outside the image.
    bool IsPixelOpaque(int32_t x, int32_t y) const noexcept;

    NuTaggedTable<kSlotCount>& GetAttachments() noexcept { return attachments_; }

private:
    NuBitmap* image_ = nullptr;
    int16_t hotSpotX_ = 0;
    int16_t hotSpotY_ = 0;
    uint8_t alphaThreshold_ = 0;
    NuTaggedTable<kSlotCount> attachments_;
};
