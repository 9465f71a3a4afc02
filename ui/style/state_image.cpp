/*
 * Owns the separately allocated texture layers of one visual state and handles their growth,
 * freeing and deep copying. AddLayer goes through Reserve, which may replace the pointer array
 * while the layers themselves keep their addresses. Slots from count_ up to capacity_ hold null.
 * Assignment empties the target first and then rebuilds it through the same append path.
 */
#include "ui/style/state_image.h"

#include <new>

namespace {

// The count itself up to 2, else the next power of two.
int32_t CapacityFor(int32_t count) noexcept {
    if (count <= 2)
        return count;
    // Three or four layers stay at 4, while five double it once to 8.
    int32_t capacity = 4;
    while (capacity < count)
        capacity *= 2;
    return capacity;
}

}  // namespace

void NuStateImage::Clear() noexcept {
    for (int32_t i = 0; i < count_; ++i) {
        delete layers_[i];
        layers_[i] = nullptr;
    }
    delete[] layers_;
    layers_ = nullptr;
    count_ = 0;
    capacity_ = 0;
    Present = 0;
}

void NuStateImage::Reserve(int32_t count) {
    const int32_t capacity = CapacityFor(count);
    if (capacity <= capacity_)
        return;
    NuTextureLayer** grown = new NuTextureLayer*[capacity];
    for (int32_t i = 0; i < count_; ++i)
        grown[i] = layers_[i];
    for (int32_t i = count_; i < capacity; ++i)
        grown[i] = nullptr;
    delete[] layers_;
    layers_ = grown;
    capacity_ = capacity;
}

NuTextureLayer* NuStateImage::AddLayer() {
    Reserve(count_ + 1);
    NuTextureLayer* layer = new NuTextureLayer();
    layers_[count_++] = layer;
    return layer;
}

void NuStateImage::CopyAttributes(const NuStateImage& source) noexcept {
    Width = source.Width;
    Height = source.Height;
    MinimalSizeByCorners = source.MinimalSizeByCorners;
    CornerSize = source.CornerSize;
    Op = source.Op;
    Alpha = source.Alpha;
    Color = source.Color;
    RectangleColor = source.RectangleColor;
    RectangleBorderX = source.RectangleBorderX;
    RectangleBorderY = source.RectangleBorderY;
    Gradient = source.Gradient;
}

NuStateImage& NuStateImage::operator=(const NuStateImage& source) {
    if (this == &source)
        return *this;
    const int32_t present = source.Present;
    Clear();
    CopyAttributes(source);
    Reserve(source.count_);
    for (int32_t i = 0; i < source.count_; ++i) {
        NuTextureLayer* layer = AddLayer();
        // Stretches is not copied, so the new layer starts with an empty cache.
        layer->Params = source.layers_[i]->Params;
        if (!source.layers_[i]->Bitmap.IsEmpty())
            layer->Bitmap.Assign(source.layers_[i]->Bitmap);
    }
    // Clear set this to 0 and CopyAttributes leaves it out, so it needs its own assignment.
    Present = present;
    return *this;
}
