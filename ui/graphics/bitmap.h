#pragma once

#include <cstdint>

#include "core/color.h"
#include "io/resource_container.h"
#include "ui/graphics/base_bitmap.h"
#include "ui/graphics/geometry.h"

class NuAlphaMask;
class NuStream;
class NuString;
class NuSysBitmap;

// The one pixel image of the system. Without palette: width x height
// 32-bit pixels, rows top to bottom with no padding, bytes blue, green,
// red, alpha (straight alpha). With palette: a 1032-byte block of 256
// entries and a pointer to the index plane (one byte per pixel, width
// bytes per row), which follows the block in the same allocation.
//
// A system bitmap's 32-bit pixels are the memory of a platform section
// (Windows); natively every bitmap is a memory bitmap. New memory is
// cleared to 0. A default bitmap is empty: 0 x 0, clip (0, 0, -1, -1).
class NuBitmap : public NuBaseBitmap {
public:
    static constexpr int32_t kPaletteEntries = 256;
    static constexpr int32_t kPaletteBlockSize = 1032;
    // Slots hold the derived variants (scaled or tinted copies) of drawing code.
    static constexpr int32_t kVariantCount = kSlotCount;

    NuBitmap() noexcept = default;
    NuBitmap(NuSize size, bool system);
    // Free, then the base clears its slots.
    ~NuBitmap() override;

    virtual void Assign(const NuBitmap& source);
    // The alpha channel (a palette entry's alpha for palette images) as coverage.
    virtual void ToAlphaMask(NuAlphaMask& mask) const;
    // Gives the pixels a platform section: a 32-bit copy on Windows, and for
    // palette images an 8-bit section of the index plane with rows padded to
    // 4 bytes on both builds.
    virtual void CreateSystemBitmap();
    // The premultiplied copy for blending with per-pixel alpha: colours
    // become (c * alpha) >> 8. Palette images are expanded first.
    virtual void CreateAlphaSystemBitmap();
    virtual void ReleaseAlphaSystemBitmap() noexcept;

    // Empty again: pixels freed, slots cleared.
    void Initialize() noexcept;
    // (Re)creates a 32-bit image; an unchanged size without palette keeps
    // everything. Sizes below 1 leave the bitmap empty. Throws NuException
    // when the memory cannot be had; the bitmap is then empty.
    void Create(NuSize size, bool system);
    // (Re)creates an 8-bit palette image (always with a section); an
    // unchanged size with palette keeps everything, palette included.
    void CreateWithPalette(NuSize size, const NuColor* palette);
    // Scales the image to size with bilinear sampling into a new 32-bit
    // system bitmap (corner pixels kept in place). The same size changes
    // nothing; 0 x 0 keeps a memory copy of the image; another size below 1
    // leaves the bitmap empty. On failure the bitmap is unchanged.
    void Resize(NuSize size);
    // Recolourings of every pixel (every palette entry of a palette image),
    // alpha bytes kept: the colour's hue blended by its alpha; the colour's
    // hue and saturation, unblended; the own saturation times factor plus
    // offset, clamped to 0..255.
    void Colorize(const NuColor& color) noexcept;
    void ColorizeHueSaturation(const NuColor& color) noexcept;
    void AdjustSaturation(int32_t offset, float factor) noexcept;
    // A one-pixel anti-aliased line inside the clip that replaces pixels:
    // the paint's colour with alpha ((paint alpha + 1) * weight) >> 8.
    void DrawLineAntialiased(NuPoint from, NuPoint to, const NuColor& paint) noexcept;
    void Free() noexcept;
    // Every pixel (every palette entry of a palette image) becomes colour.
    void Fill(NuColor color) noexcept;

    bool IsEmpty() const noexcept { return pixels_ == nullptr; }
    bool HasPalette() const noexcept { return hasPalette_; }
    uint32_t* GetPixels() noexcept { return pixels_; }
    const uint32_t* GetPixels() const noexcept { return pixels_; }
    uint32_t* GetRow(int32_t y) noexcept { return pixels_ + int64_t(y) * width_; }
    const uint32_t* GetRow(int32_t y) const noexcept { return pixels_ + int64_t(y) * width_; }
    // Palette images only.
    NuColor* GetPalette() noexcept { return reinterpret_cast<NuColor*>(pixels_); }
    const NuColor* GetPalette() const noexcept { return reinterpret_cast<const NuColor*>(pixels_); }
    uint8_t* GetIndices() const noexcept;
    NuSysBitmap* GetSystemBitmap() const noexcept { return systemBitmap_; }
    NuSysBitmap* GetAlphaSystemBitmap() const noexcept { return alphaSystemBitmap_; }
    // The owned object of slot index, or null.
    NuObject* GetVariant(int32_t index) const noexcept { return GetSlotObject(index); }

    // The pens of the bitmap drawer; they live here so every drawer on the
    // bitmap shares them.
    const NuPoint& GetPenPosition() const noexcept { return penPosition_; }
    void SetPenPosition(NuPoint point) noexcept { penPosition_ = point; }
    const NuPointF& GetPenPositionF() const noexcept { return penPositionF_; }
    void SetPenPositionF(NuPointF point) noexcept { penPositionF_ = point; }

    // Sets the clip of the bitmap and of its system bitmap to the whole image.
    void ResetClipRectangles() noexcept;

    // A palette image becomes a 32-bit image of the same colours, once, in
    // place (a system bitmap stays one where sections back drawing); others stay.
    void ExpandPalette();
    // Copies the packed index plane into the padded rows of the 8-bit section.
    void UpdatePaletteSection() noexcept;

    // A clipped copy of 32-bit pixels; rect is in destination coordinates,
    // sourcePoint lands on its top-left corner; rect is narrowed in place.
    static void CopyRect(NuBitmap& destination, NuRect& rect, const NuBitmap& source,
                         NuPoint sourcePoint) noexcept;

    // Whole-image filters.
    void FlipVertical() noexcept;
    void AdjustContrastBrightness(int32_t contrast, int32_t brightness) noexcept;
    void Blur(float strength) noexcept;

    // Image files. Readers refuse images wider or higher than kMaxImageSide.
    static constexpr int32_t kMaxImageSide = 16384;
    void LoadPNG(NuStream& stream);
    void SavePNG(NuStream& stream) const;
    void DecodeTGA(NuStream& stream, bool system);
    // A TGA image of the built-in resource package, zlib-compressed or not.
    void LoadTGA(const NuString& resource, bool system);
    void LoadTGA(NuResourceContainer::Resource& resource, bool system);

    // Windows: the pixels of a GDI bitmap (an HBITMAP), top-down; a bitmap
    // without any alpha becomes opaque. The pixels of an icon (an HICON),
    // its mask making pixels transparent. False on failure, the bitmap then
    // empty; natively there are no such handles and the answer is false.
    bool LoadFromSysBitmap(void* bitmapHandle) noexcept;
    bool LoadFromIcon(void* iconHandle) noexcept;

    // The picture of a file or folder for file lists: for a folder, a PNG
    // file ".directoryicon" in it or in the nearest folder above that has a
    // readable one; otherwise the shell's icon (small below 25 pixels). The
    // bitmap keeps its image when there is none (natively there is no shell).
    static void LoadSystemFileIcon(const NuString& path, NuBitmap& bitmap, int32_t size);

private:
    // The shell's icon of a path; false, the bitmap unchanged, without one.
    static bool LoadShellFileIcon(const NuString& path, NuBitmap& bitmap, int32_t size);
    // Allocates the 32-bit pixels of a size already set (system or memory).
    void AllocatePixels(bool system);

    bool hasPalette_ = false;
    uint32_t* pixels_ = nullptr;
    NuSysBitmap* systemBitmap_ = nullptr;
    NuSysBitmap* alphaSystemBitmap_ = nullptr;
    NuPoint penPosition_;
    NuPointF penPositionF_;
};
