#pragma once
// The small waveform picture of one factory shape in the signal-type menu:
// 54 x 25 style units on a transparent background. At h rows the zero line
// is row (h - 1) / 2, a sample of +1 reaches row 0 and -1 twice the zero
// row (at 25 rows: 12, 0 and 24); every column shows one sample.

#include <cstdint>

class NuBitmap;
class NuDrawer;

constexpr int32_t kNuSignalTypePreviewWidth = 54;
constexpr int32_t kNuSignalTypePreviewHeight = 25;

// Draws the 8192-sample waveform into the bitmap (the preview's size at the
// style's scale) through the drawer, which targets it, in the style's
// "shape" colour.
void NuDrawSignalTypePreview(NuBitmap& bitmap, NuDrawer& drawer, const float* waveform);
