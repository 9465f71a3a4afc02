#pragma once

#include <cstdint>

#include "ui/draw/drawer.h"

// Draws into a target bitmap. Every operation guards itself (an exception
// ends it silently with what it drew so far), draws nothing for colour
// operations outside 1 to 16, and takes one of three roads: the platform's
// drawing on a target with a system bitmap (AlphaBlend for Alphablend
// blits, the system's stretch for Copy stretches between system bitmaps,
// its pen and brush for opaque Copy and Alphablend shapes), a fast road for
// the plainest copies and fills, else the raster routine of the colour
// operation. Clip and pens live in the target.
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
    void StretchBltReusing(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t alpha,
                           int32_t op, NuStretchCache& cache) override;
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
    // Circles, rounded rectangles, polylines and polygons: the platform road
    // needs the system-drawing switch; rectangle outlines do without it.
    Road ChooseShapeRoad(const NuColor& color, int32_t op) const noexcept;
    Road ChooseRectangleRoad(const NuColor& color, int32_t op) const noexcept;
    // StretchBlt; oneWay for StretchBltH and StretchBltV, which have no
    // platform copy.
    Road ChooseStretchRoad(const NuBitmap* source, int32_t op, bool oneWay) const noexcept;

private:
    // The target with 32-bit pixels, or null when there is nothing to draw on.
    NuBitmap* DrawableTarget();
    // The platform forms of the shapes; false leaves the shape to the raster.
    bool SystemCircle(NuPoint centre, int32_t radius, const NuColor& color, bool filled);
    bool SystemRoundRectangle(const NuRect& rect, int32_t radius, const NuColor& color, bool filled);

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
// StretchBltH (columns false) and StretchBltV: the source rectangle blended
// in bands one source height (width) apart from the destination's top
// (left) edge, stretched along the other axis; the last band is cut at the
// destination's edge. An inverted source draws nothing.
void NuPlatformAlphaBlendBands(NuBitmap& target, const NuRect& destination, const NuBitmap& source,
                               const NuRect& sourceRect, uint8_t alpha, bool columns);
// The platform's stretching copy between the two system bitmaps, clipped to
// the target's clip; alpha plays no part.
void NuPlatformStretchCopy(NuBitmap& target, const NuRect& destination, const NuBitmap& source,
                           const NuRect& sourceRect);

// The shapes the platform road draws.
enum class NuPlatformShape { kRectangle, kRoundRectangle, kFillRoundRectangle, kEllipse, kFillEllipse, kPolyLine,
                             kPolygon };
// Draws a shape on the target's system bitmap, clipped to the target's clip,
// with a solid one-pixel pen of the colour's red, green and blue, and a
// solid brush of them for the filled shapes (the outlines are hollow); the
// colour's alpha plays no part. box is the inclusive bounding box (corner:
// the width and height of a rounded corner's ellipse); the polyline stays
// open and ends on its last point, the polygon closes. Throws the platform
// wrappers' NuException when a pen, brush or call fails.
void NuPlatformDrawShape(NuBitmap& target, NuPlatformShape shape, const NuRect& box, int32_t corner,
                         const NuPoint* points, int32_t count, const NuColor& color);
