/*
 * Manages the memory of a bitmap and runs the basic pixel operations on it. The pixels are cleared
 * heap memory, the memory of a platform section, or a heap block with palette and index plane that
 * an 8-bit section may mirror. hasPalette_ and systemBitmap_ together tell which, and Free relies
 * on them to decide who releases pixels_, so these members must change together. Create,
 * CreateWithPalette and Assign call Free before they allocate, so a failed allocation leaves the
 * bitmap empty. The premultiplied alpha copy is a snapshot, made only on request.
 */
#include "ui/graphics/bitmap.h"

#include <cstdlib>
#include <cstring>

#include "core/exception.h"
#include "primitives/dispatch/catalogue.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/sys_bitmap.h"

namespace {

// Byte counts are computed in 64 bits and kept within what 32-bit offsets
// address, so that no row or pixel offset can overflow.
constexpr int64_t kMaxBlockBytes = INT32_MAX;

// A count of 0 throws like one that is too large, so callers sort out empty sizes first. At 4
// bytes a pixel, 23170 x 23170 (2147395600 bytes) still fits and 23171 x 23171 does not.
void* AllocateCleared(int64_t bytes) {
    if (bytes <= 0 || bytes > kMaxBlockBytes)
        NuThrowOutOfMemory();
    void* memory = std::calloc(static_cast<size_t>(bytes), 1);
    if (memory == nullptr)
        NuThrowOutOfMemory();
    return memory;
}

[[noreturn]] void ThrowNoSection() {
    throw NuException(NuTranslate("Could not create system bitmap with direct access."), kNuErrorGeneral);
}

// The pointer to the index plane sits at byte 1024, right behind the 256 entries of 4 bytes; the
// plane itself starts at byte 1032.
uint8_t** IndexPointer(uint32_t* block) noexcept {
    return reinterpret_cast<uint8_t**>(reinterpret_cast<uint8_t*>(block) + NuBitmap::kPaletteEntries * 4);
}

}  // namespace

NuBitmap::NuBitmap(NuSize size, bool system) { Create(size, system); }

NuBitmap::~NuBitmap() { Free(); }

uint8_t* NuBitmap::GetIndices() const noexcept {
    return hasPalette_ && pixels_ != nullptr ? *IndexPointer(pixels_) : nullptr;
}

// Free leaves the slots alone, so variants survive Free, Create and Assign; this is the call that
// drops them as well.
void NuBitmap::Initialize() noexcept {
    Free();
    for (int32_t i = 0; i < kSlotCount; ++i)
        ClearSlot(i);
}

void NuBitmap::Free() noexcept {
    delete alphaSystemBitmap_;
    alphaSystemBitmap_ = nullptr;
    // Must be worked out before systemBitmap_ and hasPalette_ are reset. The section owns 32-bit
    // pixels and releases them with itself, so freeing them here too would be a double free; a
    // palette block is heap memory even when a section exists.
    const bool pixelsInSection = systemBitmap_ != nullptr && !hasPalette_;
    delete systemBitmap_;
    systemBitmap_ = nullptr;
    if (!pixelsInSection)
        std::free(pixels_);
    pixels_ = nullptr;
    hasPalette_ = false;
    width_ = 0;
    height_ = 0;
    ResetClip();
}

void NuBitmap::ResetClipRectangles() noexcept {
    ResetClip();
    if (systemBitmap_ != nullptr)
        systemBitmap_->ResetClip();
}

// Reads width_ and height_, so they must be set first. The system flag counts only where sections
// back drawing; elsewhere the pixels come from the heap and systemBitmap_ stays null.
void NuBitmap::AllocatePixels(bool system) {
    const int64_t bytes = int64_t(width_) * height_ * 4;
    if (system && NuSysBitmap::BacksDrawing()) {
        if (bytes > kMaxBlockBytes)
            ThrowNoSection();
        NuSysBitmap* section = NuSysBitmap::CreateSection(width_, height_, 32, nullptr);
        if (section == nullptr)
            ThrowNoSection();
        systemBitmap_ = section;
        pixels_ = reinterpret_cast<uint32_t*>(section->GetBits());
    } else {
        pixels_ = static_cast<uint32_t*>(AllocateCleared(bytes));
    }
}

void NuBitmap::Create(NuSize size, bool system) {
    // On this path the old pixels and clip stay and system is ignored: a memory bitmap of the same
    // size does not become a system bitmap. The width_ == 0 case covers an empty bitmap asked for
    // 0 x 0.
    if (size.width == width_ && size.height == height_ && !hasPalette_ && (pixels_ != nullptr || width_ == 0))
        return;
    Free();
    if (size.width < 1 || size.height < 1)
        return;
    width_ = size.width;
    height_ = size.height;
    try {
        AllocatePixels(system);
    } catch (...) {
        // Free has already run, so taking back the size is enough to make the bitmap consistently
        // empty before the exception goes on.
        width_ = 0;
        height_ = 0;
        ResetClip();
        throw;
    }
    ResetClipRectangles();
}

// The palette must hold 256 entries, as all of them are copied. Members are set only once both
// block and section exist. The index plane starts at 0, so each pixel shows entry 0 until indices
// are written.
void NuBitmap::CreateWithPalette(NuSize size, const NuColor* palette) {
    if (size.width == width_ && size.height == height_ && hasPalette_)
        return;
    Free();
    if (size.width < 1 || size.height < 1)
        return;
    const int64_t planeBytes = int64_t(size.width) * size.height;
    uint32_t* block = static_cast<uint32_t*>(AllocateCleared(kPaletteBlockSize + planeBytes));
    NuSysBitmap* section = NuSysBitmap::CreateSection(size.width, size.height, 8, palette);
    if (section == nullptr) {
        std::free(block);
        ThrowNoSection();
    }
    std::memcpy(block, palette, kPaletteEntries * 4);
    *IndexPointer(block) = reinterpret_cast<uint8_t*>(block) + kPaletteBlockSize;
    pixels_ = block;
    systemBitmap_ = section;
    hasPalette_ = true;
    width_ = size.width;
    height_ = size.height;
    ResetClipRectangles();
}

void NuBitmap::Fill(NuColor color) noexcept {
    if (pixels_ == nullptr)
        return;
    uint32_t value;
    std::memcpy(&value, &color, 4);
    // For a palette image only the 256 entries are overwritten; the indices stay, yet whichever
    // entry they pick now has the colour.
    const int64_t count = hasPalette_ ? kPaletteEntries : int64_t(width_) * height_;
    for (int64_t i = 0; i < count; ++i)
        pixels_[i] = value;
}

// The result is a heap copy even when the source has a section; CreateSystemBitmap can add one
// afterwards. Slots, pens and the alpha copy of the source are not taken over, and the clip
// becomes the whole image.
void NuBitmap::Assign(const NuBitmap& source) {
    if (&source == this)
        return;
    Free();
    if (source.pixels_ == nullptr)
        return;
    const int64_t bytes = source.hasPalette_ ? kPaletteBlockSize + int64_t(source.width_) * source.height_
                                             : int64_t(source.width_) * source.height_ * 4;
    uint32_t* block = static_cast<uint32_t*>(AllocateCleared(bytes));
    if (source.hasPalette_) {
        // Entries and indices are copied separately because the pointer between them leads into
        // the source's own allocation; the copy needs one to its own plane.
        std::memcpy(block, source.pixels_, kPaletteEntries * 4);
        uint8_t* indices = reinterpret_cast<uint8_t*>(block) + kPaletteBlockSize;
        std::memcpy(indices, source.GetIndices(), static_cast<size_t>(bytes - kPaletteBlockSize));
        *IndexPointer(block) = indices;
    } else {
        std::memcpy(block, source.pixels_, static_cast<size_t>(bytes));
    }
    pixels_ = block;
    hasPalette_ = source.hasPalette_;
    width_ = source.width_;
    height_ = source.height_;
    ResetClip();
}

void NuBitmap::ToAlphaMask(NuAlphaMask& mask) const {
    // Create leaves every sector uniformly 0, so fully transparent areas never need a block. An
    // empty bitmap yields a 0 x 0 mask.
    mask.Create(width_, height_);
    if (pixels_ == nullptr)
        return;
    const uint8_t* indices = GetIndices();
    const NuColor* palette = GetPalette();
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            const int64_t i = int64_t(y) * width_ + x;
            const uint8_t alpha = hasPalette_ ? palette[indices[i]].alpha : uint8_t(pixels_[i] >> 24);
            mask.SetCoverage(x, y, alpha);
        }
    }
}

// The section does not follow the index plane by itself, so this has to run after indices are
// written, as LoadPNG does. Rows are copied singly because strides differ: at width 5 the plane's
// row 2 starts at byte 10, the padded section's at byte 16.
void NuBitmap::UpdatePaletteSection() noexcept {
    if (!hasPalette_ || systemBitmap_ == nullptr || systemBitmap_->GetBitsPerPixel() != 8)
        return;
    const uint8_t* indices = GetIndices();
    uint8_t* bits = systemBitmap_->GetBits();
    const int32_t stride = systemBitmap_->GetRowStride();
    for (int32_t y = 0; y < height_; ++y)
        std::memcpy(bits + int64_t(y) * stride, indices + int64_t(y) * width_, static_cast<size_t>(width_));
}

void NuBitmap::CreateSystemBitmap() {
    if (pixels_ == nullptr)
        return;
    // A palette image keeps its pixels in the heap block; the section is only a mirror, refreshed
    // on each call.
    if (hasPalette_) {
        if (systemBitmap_ == nullptr) {
            systemBitmap_ = NuSysBitmap::CreateSection(width_, height_, 8, GetPalette());
            if (systemBitmap_ == nullptr)
                ThrowNoSection();
        }
        UpdatePaletteSection();
        return;
    }
    if (systemBitmap_ != nullptr || !NuSysBitmap::BacksDrawing())
        return;
    NuSysBitmap* section = NuSysBitmap::CreateSection(width_, height_, 32, nullptr);
    if (section == nullptr)
        ThrowNoSection();
    // The pixels move into the section: copy first, then free the heap block, then repoint. Once
    // systemBitmap_ is set, Free leaves pixels_ to the section. Pointers from an earlier GetPixels
    // or GetRow are invalid afterwards.
    std::memcpy(section->GetBits(), pixels_, static_cast<size_t>(int64_t(width_) * height_ * 4));
    std::free(pixels_);
    pixels_ = reinterpret_cast<uint32_t*>(section->GetBits());
    systemBitmap_ = section;
    ResetClipRectangles();
}

void NuBitmap::ExpandPalette() {
    if (!hasPalette_ || pixels_ == nullptr)
        return;
    const int64_t count = int64_t(width_) * height_;
    // The expanded pixels are built before Free, which destroys the palette and indices they are
    // read from. If this allocation throws, the image is untouched.
    uint32_t* expanded = static_cast<uint32_t*>(AllocateCleared(count * 4));
    const uint8_t* indices = GetIndices();
    for (int64_t i = 0; i < count; ++i)
        expanded[i] = pixels_[indices[i]];
    // Free zeroes the size and resets the clip, so both are saved across it.
    const NuSize size = {width_, height_};
    const NuRect clip = clip_;
    const bool hadSection = systemBitmap_ != nullptr;
    Free();
    width_ = size.width;
    height_ = size.height;
    if (hadSection && NuSysBitmap::BacksDrawing()) {
        NuSysBitmap* section = NuSysBitmap::CreateSection(width_, height_, 32, nullptr);
        // Without a section the heap copy simply stays in use, so the expansion still succeeds as
        // a memory bitmap.
        if (section != nullptr) {
            std::memcpy(section->GetBits(), expanded, static_cast<size_t>(count * 4));
            std::free(expanded);
            expanded = reinterpret_cast<uint32_t*>(section->GetBits());
            systemBitmap_ = section;
        }
    }
    pixels_ = expanded;
    ResetClipRectangles();
    // Restored last, since ResetClipRectangles has just widened it; the section's own clip stays
    // at the whole image.
    clip_ = clip;
}

void NuBitmap::CreateAlphaSystemBitmap() {
    ExpandPalette();
    // Dropped before the empty check, so an empty bitmap never keeps an old alpha copy.
    ReleaseAlphaSystemBitmap();
    if (pixels_ == nullptr)
        return;
    NuSysBitmap* section = NuSysBitmap::CreateSection(width_, height_, 32, nullptr);
    if (section == nullptr)
        throw NuException(NuTranslate("Could not create system bitmap with alpha."), kNuErrorGeneral);
    uint32_t* out = reinterpret_cast<uint32_t*>(section->GetBits());
    const int64_t count = int64_t(width_) * height_;
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t p = pixels_[i];
        const uint32_t a = p >> 24;
        // Shifting by 8 divides by 256 rather than 255: 200 at alpha 128 gives 100, but 255 at
        // alpha 255 gives 254.
        const uint32_t b = ((p & 0xFF) * a) >> 8;
        const uint32_t g = (((p >> 8) & 0xFF) * a) >> 8;
        const uint32_t r = (((p >> 16) & 0xFF) * a) >> 8;
        out[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    alphaSystemBitmap_ = section;
}

void NuBitmap::ReleaseAlphaSystemBitmap() noexcept {
    delete alphaSystemBitmap_;
    alphaSystemBitmap_ = nullptr;
}

void NuBitmap::CopyRect(NuBitmap& destination, NuRect& rect, const NuBitmap& source,
                        NuPoint sourcePoint) noexcept {
    if (rect.left > rect.right || rect.top > rect.bottom)
        return;
    if (destination.pixels_ == nullptr || source.pixels_ == nullptr || destination.hasPalette_ ||
        source.hasPalette_)
        return;
    int64_t sx = sourcePoint.x, sy = sourcePoint.y;
    const NuClippedBlock b = NuClipBlock(destination.clip_, source.width_, source.height_, rect, sx, sy);
    // The narrowed rectangle is handed back even when nothing is left to copy; the early returns
    // above leave rect as it was.
    rect = b.ToRect();
    if (b.IsEmpty())
        return;
    const int64_t left = b.left, top = b.top, right = b.right, bottom = b.bottom;
    const NuImageSize size = {int32_t(right - left + 1), int32_t(bottom - top + 1)};
    const uint32_t* from = source.pixels_ + sy * source.width_ + sx;
    uint32_t* to = destination.pixels_ + top * destination.width_ + left;
    NuImageCopy8u4(reinterpret_cast<const uint8_t*>(from), source.width_ * 4, reinterpret_cast<uint8_t*>(to),
                   destination.width_ * 4, size);
}

void NuBitmap::FlipVertical() noexcept {
    if (pixels_ == nullptr)
        return;
    const int64_t rowBytes = hasPalette_ ? width_ : int64_t(width_) * 4;
    uint8_t* base = hasPalette_ ? GetIndices() : reinterpret_cast<uint8_t*>(pixels_);
    // Rows are swapped in pairs from the outside in. With height 5, rows 0 and 4 and rows 1 and 3
    // change places and row 2 stays.
    for (int32_t y = 0; y < height_ / 2; ++y) {
        uint8_t* a = base + y * rowBytes;
        uint8_t* b = base + (height_ - 1 - y) * rowBytes;
        for (int64_t i = 0; i < rowBytes; ++i) {
            const uint8_t t = a[i];
            a[i] = b[i];
            b[i] = t;
        }
    }
}

// Works inside the clip only and leaves alpha alone. Contrast 255 with brightness 0 changes
// nothing, and contrast 0 turns each colour byte into 127 + brightness.
void NuBitmap::AdjustContrastBrightness(int32_t contrast, int32_t brightness) noexcept {
    if (hasPalette_ || pixels_ == nullptr)
        return;
    const NuRect clip = clip_;
    for (int32_t y = clip.top; y <= clip.bottom; ++y) {
        uint8_t* row = reinterpret_cast<uint8_t*>(GetRow(y));
        for (int32_t x = clip.left; x <= clip.right; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                uint8_t& d = row[x * 4 + c];
                // For d = 177, contrast 128 and brightness 10: 50 * 128 / 255 = 25, so v = 162.
                // The 64-bit product cannot overflow.
                int64_t v = 127 + (int64_t(d) - 127) * contrast / 255 + brightness;
                d = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    }
}

void NuBitmap::Blur(float strength) noexcept {
    if (hasPalette_ || pixels_ == nullptr || height_ <= 2 || width_ <= 2)
        return;
    // The weight of the neighbours: strength 0 gives 0, 0.5 gives 127 and 1 gives 255. The mask
    // makes larger strengths wrap, so 2 gives 254.
    const uint32_t k = uint32_t(int32_t(strength * 255.0f)) & 0xFF;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(pixels_);
    const int64_t stride = int64_t(width_) * 4;
    // The outermost pixels lack a neighbour and are left unchanged. Filtering is in place, so the
    // upper and left neighbours are already blurred when they are read.
    for (int32_t y = 1; y <= height_ - 2; ++y) {
        for (int32_t x = 1; x <= width_ - 2; ++x) {
            uint8_t* p = bytes + y * stride + x * 4;
            for (int32_t c = 0; c < 4; ++c) {
                // Each neighbour is quartered before the sum, as a packed
                // 32-bit average without carries between bytes would do.
                const uint32_t average = (p[c - stride] >> 2) + (p[c + stride] >> 2) + (p[c - 4] >> 2) + (p[c + 4] >> 2);
                // Rounding down darkens slightly: a flat area of 200 at strength 0.5 becomes (200
                // * 127 + 200 * 128) >> 8 = 199.
                p[c] = uint8_t((average * k + uint32_t(p[c]) * (255 - k)) >> 8);
            }
        }
    }
}
