#pragma once

#include <cstdint>

#include "core/color.h"

class NuBitmap;

// The picture of a point type that the point menu's type selector shows,
// size x size pixels (48 at the style scale 1.0): the bitmap is made that
// size, cleared to transparent black, and the type's curve is drawn on it
// in the colour, its line one pixel wide per 48 pixels of size (nothing
// more for a type outside 0..11). Throws when the bitmap cannot be made.
constexpr int32_t kNuEnvelopeTypePictureSize = 48;
void NuDrawEnvelopeTypePicture(NuBitmap& picture, int32_t type, const NuColor& color,
                               int32_t size = kNuEnvelopeTypePictureSize);
