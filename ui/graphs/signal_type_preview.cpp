#include "ui/graphs/signal_type_preview.h"

#include <cmath>

#include "ui/draw/drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"

void NuDrawSignalTypePreview(NuBitmap& bitmap, NuDrawer& drawer, const float* waveform) {
    constexpr int32_t kZeroRow = 12;
    constexpr int32_t kTableSize = 8192;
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
    NuPointF points[kNuSignalTypePreviewWidth];
    for (int32_t x = 0; x < kNuSignalTypePreviewWidth; ++x) {
        const float s = waveform[x * kTableSize / kNuSignalTypePreviewWidth];
        const float v = s * 12.0f;
        const int32_t end = kZeroRow - static_cast<int32_t>(std::trunc(v));
        drawer.FillRectangle(NuRect{x, end < kZeroRow ? end : kZeroRow, x, end < kZeroRow ? kZeroRow : end}, fill,
                             kNuColorOpOverlay);
        points[x] = NuPointF{static_cast<double>(x), kZeroRow - static_cast<double>(v)};
    }
    drawer.MoveToF(points[0]);
    for (int32_t x = 1; x < kNuSignalTypePreviewWidth; ++x)
        drawer.LineToF(points[x], line, kNuColorOpOverlay);
}
