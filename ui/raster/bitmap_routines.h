#pragma once
// The raster families over NuBitmap, in the routine types of the drawer's
// table: for each family an array of 16 routines, entry op - 1 for colour
// operations 1 to 16 (the table's order), and the instances that callers
// outside the drawer use by name.

#include "ui/graphics/bitmap.h"
#include "ui/raster/raster_routines.h"
#include "ui/raster/raster_target.h"

// Every family enters through this view.
inline NuRasterTarget NuRasterView(NuBitmap& bitmap) noexcept {
    const NuRect& clip = bitmap.GetClip();
    const NuRasterTarget view{bitmap.GetPixels(), bitmap.GetWidth(), bitmap.GetHeight(),
                              clip.left,          clip.top,          clip.right, clip.bottom};
    NU_RASTER_CHECK(view.ClipWithinPixels());
    return view;
}

inline NuRasterSource NuRasterSourceView(const NuBitmap& bitmap) noexcept {
    return NuRasterSource{bitmap.GetPixels(), bitmap.GetWidth(), bitmap.GetHeight()};
}

// The rectangle is clamped to the clip rectangle (on the routine's copy).
extern const NuFillRectangleRoutine kNuFillRectangleRoutines[kNuColorOpCount];
extern const NuPatBltRoutine kNuPatBltRoutines[kNuColorOpCount];
// The last argument is ignored.
extern const NuAlphaMaskRoutine kNuAlphaMaskRoutines[kNuColorOpCount];
// From the target's pen to point; the caller moves the pen.
extern const NuLineToRoutine kNuLineToRoutines[kNuColorOpCount];
// Moves the pen to the last point.
extern const NuPolyLineRoutine kNuPolyLineRoutines[kNuColorOpCount];
extern const NuBitBltRoutine kNuBitBltRoutines[kNuColorOpCount];
extern const NuStretchBltRoutine kNuStretchBltRoutines[kNuColorOpCount];
extern const NuStretchBltHRoutine kNuStretchBltHRoutines[kNuColorOpCount];
extern const NuStretchBltVRoutine kNuStretchBltVRoutines[kNuColorOpCount];
extern const NuRectangleRoutine kNuRectangleRoutines[kNuColorOpCount];
extern const NuRoundRectangleRoutine kNuRoundRectangleRoutines[kNuColorOpCount];
extern const NuRoundRectangleRoutine kNuFillRoundRectangleRoutines[kNuColorOpCount];
extern const NuCircleRoutine kNuCircleRoutines[kNuColorOpCount];
extern const NuCircleRoutine kNuFillCircleRoutines[kNuColorOpCount];
// From the target's fractional pen to point; the caller moves the pen.
extern const NuLineToFRoutine kNuLineToFRoutines[kNuColorOpCount];
// A text in one colour, glyph by glyph through the alpha-mask blend.
extern const NuTextOutRoutine kNuTextOutRoutines[kNuColorOpCount];
extern const NuPolyLineRoutine kNuFillPolygonRoutines[kNuColorOpCount];

// Instances called by name.
void NuBlendPixel(NuBitmap& target, const NuColor& color, int32_t x, int32_t y, uint8_t coverage) noexcept;
void NuBlitRect(NuBitmap& target, NuRect& rect, const NuBitmap& source, NuPoint sourcePosition,
                const NuColor& alpha) noexcept;
void NuStretchRectBilinear(NuBitmap& target, const NuRect& rect, const NuBitmap& source, float sourceLeft,
                           float sourceTop, float sourceRight, float sourceBottom, const NuColor& alpha) noexcept;
void NuRectangleRaster(NuBitmap& target, const NuRect& rect, const NuColor& color) noexcept;
void NuHLineAlphablend(NuBitmap& target, int32_t x0, int32_t y, int32_t x1, const NuColor& color) noexcept;
void NuVLineAlphablend(NuBitmap& target, int32_t x, int32_t y0, int32_t y1, const NuColor& color) noexcept;
void NuRectangleAlphablend(NuBitmap& target, const NuRect& rect, const NuColor& color) noexcept;
void NuCircleAlphablend(NuBitmap& target, NuPoint centre, int32_t radius, const NuColor& color) noexcept;
void NuFillCircleAlphablend(NuBitmap& target, NuPoint centre, int32_t radius, const NuColor& color) noexcept;
void NuFillCircleOverlay(NuBitmap& target, NuPoint centre, int32_t radius, const NuColor& color) noexcept;
void NuLineFOverlay(NuBitmap& target, NuPointF start, NuPointF end, const NuColor& color) noexcept;
void NuLineAlphablend(NuBitmap& target, NuPoint from, NuPoint to, const NuColor& color) noexcept;
// pair[0] on pixels with x + y even, pair[1] on odd ones.
void NuLineDotted(NuBitmap& target, NuPoint from, NuPoint to, const NuColor (&pair)[2]) noexcept;
