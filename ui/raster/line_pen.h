#pragma once
// The pen rules of the integer line routines, over any line raster
// (target, start, end, colour): one instance per colour operation is made
// by instantiating these with that operation's raster.

#include "ui/graphics/bitmap.h"

using NuLineRaster = void (*)(NuBitmap& target, NuPoint start, NuPoint end, const NuColor& color);

namespace nu_raster {

// From the bitmap's integer pen to point; the pen moves to point. Nothing is
// drawn when the pen already stands there.
template <NuLineRaster Raster>
void LineTo(NuBitmap& target, NuPoint point, const NuColor& color) {
    const NuPoint pen = target.GetPenPosition();
    if (pen.x == point.x && pen.y == point.y)
        return;
    Raster(target, pen, point, color);
    target.SetPenPosition(point);
}

// An open polyline: the pen goes to the first point, then each point that
// differs from the pen gets a segment; the figure is not closed.
template <NuLineRaster Raster>
void PolyLine(NuBitmap& target, const NuPoint* points, int32_t count, const NuColor& color) {
    if (points == nullptr || count <= 0)
        return;
    target.SetPenPosition(points[0]);
    for (int32_t i = 1; i < count; ++i)
        LineTo<Raster>(target, points[i], color);
}

} // namespace nu_raster
