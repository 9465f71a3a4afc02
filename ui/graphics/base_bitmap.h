#pragma once

#include <cstdint>

#include "core/object.h"
#include "ui/graphics/geometry.h"

// What the 32-bit image and the 8-bit coverage mask share: the size, the
// inclusive clip rectangle every drawing operation clips against, and a
// small table of tagged slots.
class NuBaseBitmap : public NuObject {
public:
    static constexpr int32_t kSlotCount = 8;
    // A slot of this kind owns the object its value points to.
    static constexpr int32_t kSlotOwnedObject = 2;

    struct Slot {
        int32_t tag = -1;  // -1: free
        int32_t kind = 0;
        int64_t value = 0;
    };

    NuBaseBitmap() noexcept = default;
    ~NuBaseBitmap() override;
    NuBaseBitmap(const NuBaseBitmap&) = delete;
    NuBaseBitmap& operator=(const NuBaseBitmap&) = delete;

    int32_t GetWidth() const noexcept { return width_; }
    int32_t GetHeight() const noexcept { return height_; }
    const NuRect& GetClip() const noexcept { return clip_; }
    // Stores the rectangle cut to the image, so the clip never reaches
    // outside the pixels (an empty result is allowed).
    void SetClip(const NuRect& clip) noexcept {
        clip_ = {clip.left > 0 ? clip.left : 0, clip.top > 0 ? clip.top : 0,
                 clip.right < width_ - 1 ? clip.right : width_ - 1,
                 clip.bottom < height_ - 1 ? clip.bottom : height_ - 1};
    }
    // The whole image: (0, 0, width - 1, height - 1).
    void ResetClip() noexcept { clip_ = {0, 0, width_ - 1, height_ - 1}; }

    const Slot& GetSlot(int32_t index) const noexcept { return slots_[index]; }
    // The object an owned slot holds, else null.
    NuObject* GetSlotObject(int32_t index) const noexcept;
    // Clears the slot, destroying an owned object.
    void ClearSlot(int32_t index) noexcept;

protected:
    int32_t width_ = 0;
    int32_t height_ = 0;
    NuRect clip_ = {0, 0, -1, -1};

private:
    Slot slots_[kSlotCount];
};
