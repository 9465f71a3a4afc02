#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/object.h"
#include "ui/graphics/geometry.h"

// A top-down device-independent bitmap of the platform: a GDI section on
// Windows, a plain cleared block elsewhere. It keeps its own size and clip
// rectangle (inclusive) for the device contexts opened on it.
class NuSysBitmap : public NuObject {
public:
    // Whether 32-bit drawing targets are backed by sections (Windows): a
    // memory bitmap is all there is natively.
    static bool BacksDrawing() noexcept;

    // A section of width x height (both >= 1) with 32 or 8 bits per pixel;
    // an 8-bit one gets the 256 entries as its colour table. Rows are padded
    // to 4 bytes. Null when the platform gives no memory.
    static NuSysBitmap* CreateSection(int32_t width, int32_t height, int32_t bitsPerPixel,
                                      const NuColor* palette);
    ~NuSysBitmap() override;
    NuSysBitmap(const NuSysBitmap&) = delete;
    NuSysBitmap& operator=(const NuSysBitmap&) = delete;

    int32_t GetWidth() const noexcept { return width_; }
    int32_t GetHeight() const noexcept { return height_; }
    int32_t GetBitsPerPixel() const noexcept { return bitsPerPixel_; }
    // Byte distance between rows.
    int32_t GetRowStride() const noexcept { return stride_; }
    uint8_t* GetBits() const noexcept { return bits_; }
    // The platform handle (an HBITMAP on Windows), null natively.
    void* GetHandle() const noexcept { return handle_; }

    const NuRect& GetClip() const noexcept { return clip_; }
    void SetClip(const NuRect& clip) noexcept { clip_ = clip; }
    void ResetClip() noexcept { clip_ = {0, 0, width_ - 1, height_ - 1}; }

private:
    NuSysBitmap() noexcept = default;

    void* handle_ = nullptr;
    uint8_t* bits_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bitsPerPixel_ = 0;
    int32_t stride_ = 0;
    NuRect clip_ = {0, 0, -1, -1};
};
