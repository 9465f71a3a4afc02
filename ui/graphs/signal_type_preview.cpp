/*
 * Paints one waveform into a cleared bitmap in two passes, first the filled columns and then the
 * curve, so that the fill never covers the line.
 */
#include "ui/graphs/signal_type_preview.h"

#include <cmath>
#include <vector>

#include "ui/draw/drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"

void NuDrawSignalTypePreview(NuBitmap& bitmap, NuDrawer& drawer, const float* waveform) {
    constexpr int32_t kTableSize = 8192;
    const int32_t width = bitmap.GetWidth();
    const int32_t zeroRow = (bitmap.GetHeight() - 1) / 2;
    if (width < 1 || zeroRow < 0)
        return;
    const NuColor shape = drawer.GetStdColor(1);
    NuColor line = shape;
    line.alpha = 255;
    NuColor fill = shape;
    fill.red = static_cast<uint8_t>(255 - shape.red);
    fill.green = static_cast<uint8_t>(255 - shape.green);
    fill.blue = static_cast<uint8_t>(255 - shape.blue);
    NuColor background = shape;
    background.alpha = 0;
    bitmap.Fill(background);
    const float amplitude = static_cast<float>(zeroRow);
    std::vector<NuPointF> points(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x) {
        // The waveform must hold 8192 samples; at width 54 the last column reads index 8040, and
        // the 64-bit product cannot overflow on a wide bitmap.
        const float s = waveform[int64_t(x) * kTableSize / width];
        const float v = s * amplitude;
        // Truncation pulls the fill towards the zero row: with zeroRow 12 a sample of -0.3 gives v
        // = -3.6 and fills to row 15, while the curve runs at 15.6.
        const int32_t end = zeroRow - static_cast<int32_t>(std::trunc(v));
        drawer.FillRectangle(NuRect{x, end < zeroRow ? end : zeroRow, x, end < zeroRow ? zeroRow : end}, fill,
                             kNuColorOpOverlay);
        points[static_cast<size_t>(x)] = NuPointF{static_cast<double>(x), zeroRow - static_cast<double>(v)};
    }
    drawer.MoveToF(points[0]);
    for (size_t x = 1; x < points.size(); ++x)
        drawer.LineToF(points[x], line, kNuColorOpOverlay);
}
