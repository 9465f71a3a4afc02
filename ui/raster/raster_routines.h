#pragma once

#include <cstdint>

#include "core/color.h"
#include "ui/graphics/color_op.h"
#include "ui/graphics/geometry.h"

class NuAlphaMask;
class NuBitmap;
class NuFont;
class NuString;

// The raster road of the bitmap drawer: for each drawing operation one
// routine per colour operation, entry op - 1 for ops 1 to 16, so that no
// routine tests the colour operation per pixel. An empty entry draws
// nothing. Every routine takes copies of its rectangles and colours, clips
// them against the target's clip rectangle itself, and reads 32-bit pixels
// (palette bitmaps are expanded by the drawer before they get here).
// Blits carry their alpha argument as the alpha byte of a colour whose
// other bytes mean nothing.

using NuFillRectangleRoutine = void (*)(NuBitmap& target, NuRect rect, const NuColor& color);
using NuBitBltRoutine = void (*)(NuBitmap& target, NuRect destination, const NuBitmap& source,
                                 NuPoint sourcePosition, const NuColor& alpha);
// The source's top-left pixel falls on origin and repeats every source
// rectangle's size from there.
using NuPatBltRoutine = void (*)(NuBitmap& target, NuRect destination, const NuBitmap& source,
                                 const NuRect& sourceRect, const NuColor& alpha, NuPoint origin);
using NuAlphaMaskRoutine = void (*)(NuBitmap& target, NuRect destination, const NuAlphaMask& mask,
                                    NuPoint maskPosition, const NuColor& color, int32_t mode);
// Lines start at the target's pen position; the drawer then moves the pen
// to point. A polyline leaves the pen on its last point.
using NuLineToRoutine = void (*)(NuBitmap& target, NuPoint point, const NuColor& color);
using NuLineToFRoutine = void (*)(NuBitmap& target, NuPointF point, const NuColor& color);
using NuStretchBltRoutine = void (*)(NuBitmap& target, NuRect destination, const NuBitmap& source,
                                     float sourceLeft, float sourceTop, float sourceRight, float sourceBottom,
                                     const NuColor& alpha);
using NuStretchBltHRoutine = void (*)(NuBitmap& target, NuRect destination, const NuBitmap& source,
                                      float sourceLeft, int32_t sourceTop, float sourceRight,
                                      int32_t sourceBottom, const NuColor& alpha);
using NuStretchBltVRoutine = void (*)(NuBitmap& target, NuRect destination, const NuBitmap& source,
                                      int32_t sourceLeft, float sourceTop, int32_t sourceRight,
                                      float sourceBottom, const NuColor& alpha);
using NuRectangleRoutine = void (*)(NuBitmap& target, NuRect rect, const NuColor& color);
using NuRoundRectangleRoutine = void (*)(NuBitmap& target, NuRect rect, int32_t radius, const NuColor& color);
using NuCircleRoutine = void (*)(NuBitmap& target, NuPoint centre, int32_t radius, const NuColor& color);
using NuPolyLineRoutine = void (*)(NuBitmap& target, const NuPoint* points, int32_t count, const NuColor& color);
// Lays the text out in the rectangle and blends its glyphs in one colour.
using NuTextOutRoutine = void (*)(NuBitmap& target, NuRect rect, const NuString& text, NuFont* font, uint8_t flags,
                                  const NuColor& color);

// Each entry points at one family's array of routines, or is null for a
// family not built yet.
struct NuRasterRoutines {
    const NuFillRectangleRoutine (*fillRectangle)[kNuColorOpCount];
    const NuBitBltRoutine (*bitBlt)[kNuColorOpCount];
    const NuPatBltRoutine (*patBlt)[kNuColorOpCount];
    const NuAlphaMaskRoutine (*alphaMask)[kNuColorOpCount];
    const NuLineToRoutine (*lineTo)[kNuColorOpCount];
    const NuLineToFRoutine (*lineToF)[kNuColorOpCount];
    const NuStretchBltRoutine (*stretchBlt)[kNuColorOpCount];
    const NuStretchBltHRoutine (*stretchBltH)[kNuColorOpCount];
    const NuStretchBltVRoutine (*stretchBltV)[kNuColorOpCount];
    const NuRectangleRoutine (*rectangle)[kNuColorOpCount];
    const NuRoundRectangleRoutine (*roundRectangle)[kNuColorOpCount];
    const NuRoundRectangleRoutine (*fillRoundRectangle)[kNuColorOpCount];
    const NuCircleRoutine (*circle)[kNuColorOpCount];
    const NuCircleRoutine (*fillCircle)[kNuColorOpCount];
    const NuPolyLineRoutine (*polyLine)[kNuColorOpCount];
    const NuPolyLineRoutine (*fillPolygon)[kNuColorOpCount];
    const NuTextOutRoutine (*textOut)[kNuColorOpCount];
};

// The one table, defined in raster_table.cpp.
extern const NuRasterRoutines kNuRasterRoutines;

// The routine of a family for an operation, null for ops outside 1 to 16
// and for entries not filled.
template <typename Routine>
inline Routine NuRasterRoutine(const Routine (&family)[kNuColorOpCount], int32_t op) noexcept {
    return NuColorOpDraws(op) ? family[op - 1] : nullptr;
}
template <typename Routine>
inline Routine NuRasterRoutine(const Routine (*family)[kNuColorOpCount], int32_t op) noexcept {
    return family != nullptr && NuColorOpDraws(op) ? (*family)[op - 1] : nullptr;
}
