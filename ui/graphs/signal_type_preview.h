#pragma once
// The small waveform picture of one factory shape in the signal-type menu:
// 54 x 25 pixels on a transparent background, row 12 the zero line, a
// sample of +1 reaching row 0 and -1 row 24.

#include <cstdint>

class NuBitmap;
class NuDrawer;

constexpr int32_t kNuSignalTypePreviewWidth = 54;
constexpr int32_t kNuSignalTypePreviewHeight = 25;

// Draws the 8192-sample waveform into the bitmap (of the preview's size)
// through the drawer, which targets it, in the style's "shape" colour.
void NuDrawSignalTypePreview(NuBitmap& bitmap, NuDrawer& drawer, const float* waveform);
