#pragma once

#include <cstdint>

#include "core/object.h"

// A 32-bit image in memory with a cache of derived variants (scaled or
// tinted copies made by the drawing code). A default bitmap is empty: no
// pixels, size 0 x 0, no variants.
class NuBitmap : public NuObject {
public:
    static constexpr int32_t kVariantCount = 8;

    NuBitmap() noexcept = default;
    // Frees the pixels and deletes the cached variants.
    ~NuBitmap() override;
    NuBitmap(const NuBitmap&) = delete;
    NuBitmap& operator=(const NuBitmap&) = delete;

    int32_t GetWidth() const noexcept { return width_; }
    int32_t GetHeight() const noexcept { return height_; }
    bool IsEmpty() const noexcept { return pixels_ == nullptr; }
    const uint32_t* GetPixels() const noexcept { return pixels_; }
    NuBitmap* GetVariant(int32_t index) const noexcept { return variants_[index]; }

private:
    uint32_t* pixels_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    NuBitmap* variants_[kVariantCount] = {};
};
