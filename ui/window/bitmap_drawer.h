#pragma once

#include <cstdint>

#include "ui/window/drawer.h"

// Draws into a target bitmap. Every operation guards itself (an exception
// ends it silently with what it drew so far), draws nothing for colour
// operations outside 1 to 16, and takes one of three roads: the platform's
// AlphaBlend for Alphablend blits into a target with a system bitmap, a
// fast road for the plainest copies and fills, else the raster routine of
// the colour operation. Clip and pens live in the target.
class NuDrawerToNuBitmap : public NuDrawer {
public:
    NuDrawerToNuBitmap() noexcept = default;
    explicit NuDrawerToNuBitmap(NuBitmap* target) noexcept : target_(target) {}
    ~NuDrawerToNuBitmap() override;

    NuBitmap* GetTarget() const noexcept { return target_; }
    void SetTarget(NuBitmap* target) noexcept { target_ = target; }
    // Lets the shapes draw through the platform's device context.
    bool GetSystemDrawing() const noexcept { return systemDrawing_; }
    void SetSystemDrawing(bool on) noexcept { systemDrawing_ = on; }

    int32_t GetWidth() override;
    int32_t GetHeight() override;
    NuRect GetClipRect() override;
    // The target's clip becomes the rectangle cut to the bitmap; its system
    // bitmap's clip becomes the rectangle itself.
    void SetClipRect(const NuRect& rect) override;
    void PatBlt(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t alpha,
                int32_t op) override;
    void BitBlt(const NuRect& destination, NuBitmap* source, NuPoint sourcePosition, uint8_t alpha,
                int32_t op) override;
    void AlphaMask(const NuRect& destination, NuAlphaMask* mask, NuPoint maskPosition, const NuColor& color,
                   int32_t op) override;
    // The text in the rectangle; for fonts taller than 10 pixels first a
    // shadow one pixel right and down, in the inverted colour at the
    // drawer's text-shadow opacity.
    void AlignedTextOut(NuFont* font, const NuRect& rect, const NuString& text, uint8_t flags, const NuColor& color,
                        int32_t op) override;
    void MoveTo(NuPoint point) override;
    void LineTo(NuPoint point, const NuColor& color, int32_t op) override;
    void MoveToF(NuPointF point) override;
    void LineToF(NuPointF point, const NuColor& color, int32_t op) override;
    void StretchBlt(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t alpha,
                    int32_t op) override;
    void StretchBltH(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t alpha,
                     int32_t op) override;
    void StretchBltV(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t alpha,
                     int32_t op) override;
    void Rectangle(const NuRect& rect, const NuColor& color, int32_t op) override;
    void FillRectangle(const NuRect& rect, const NuColor& color, int32_t op) override;
    void RoundRectangle(const NuRect& rect, int32_t radius, const NuColor& color, int32_t op) override;
    void FillRoundRectangle(const NuRect& rect, int32_t radius, const NuColor& color, int32_t op) override;
    void Circle(NuPoint centre, int32_t radius, const NuColor& color, int32_t op) override;
    void FillCircle(NuPoint centre, int32_t radius, const NuColor& color, int32_t op) override;
    void PolyLine(const NuArray<NuPoint>& points, const NuColor& color, int32_t op) override;
    void FillPolygon(const NuArray<NuPoint>& points, const NuColor& color, int32_t op) override;
    void FillRectangleGradient(const NuRect& rect, const NuColor& start, const NuColor& end, int32_t direction,
                               int32_t op) override;
    // Opaque black outside the clip.
    NuColor GetPixel(NuPoint point) override;
    // Writes the colour as it is inside the clip.
    void SetPixel(NuPoint point, const NuColor& color) override;

    // The bitmap becomes a system bitmap of the size unless it has it already.
    static void CreateBitmap(NuBitmap& bitmap, NuSize size) noexcept;
    // Whether the bitmap can serve as a source; makes its premultiplied copy.
    static bool PrepareBitmap(NuBitmap& bitmap) noexcept;
    // Drops the premultiplied copy so the next blit makes a fresh one.
    static void UpdateBitmap(NuBitmap& bitmap) noexcept;

    // A colour and the alpha that every pixel drawn with it gets.
    struct ColorSetAlpha {
        NuColor color;
        uint8_t alpha;
    };
    // One-pixel lines of the waveform images: Modulate at full coverage,
    // then the pixel's alpha becomes the record's; clipped, ends in any order.
    static void HLineModulateSetAlpha(NuBitmap& bitmap, int32_t x0, int32_t y, int32_t x1,
                                      const ColorSetAlpha& record) noexcept;
    static void VLineModulateSetAlpha(NuBitmap& bitmap, int32_t x, int32_t y0, int32_t y1,
                                      const ColorSetAlpha& record) noexcept;

    // The road a call takes (for the platform forms and for tests).
    enum class Road { kNothing, kPlatform, kFast, kRaster };
    Road ChooseBitBltRoad(const NuBitmap* source, int32_t op) const noexcept;
    Road ChoosePatBltRoad(const NuBitmap* source, int32_t op) const noexcept;
    Road ChooseFillRoad(const NuColor& color, int32_t op) const noexcept;

private:
    // The target with 32-bit pixels, or null when there is nothing to draw on.
    NuBitmap* DrawableTarget();

    NuBitmap* target_ = nullptr;
    bool systemDrawing_ = false;
};

// The linear amplitude mapping of the waveform images.
inline double NuAmplitudeIdentity(double& value) noexcept { return value; }

// The platform's premultiplied AlphaBlend of a source's premultiplied copy
// into the target's system bitmap; tiled repeats the source rectangle from
// the destination's top-left corner. Throws NuException "GDI operation
// error." (code 768) when the platform call fails.
void NuPlatformAlphaBlend(NuBitmap& target, const NuRect& destination, const NuBitmap& source,
                          const NuRect& sourceRect, uint8_t alpha, bool tiled);
