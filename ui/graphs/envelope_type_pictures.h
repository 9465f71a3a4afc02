#pragma once

#include <cstdint>

#include "core/color.h"

class NuBitmap;

// The 48 x 48 picture of a point type that the point menu's type selector
// shows: the bitmap is made that size, cleared to transparent black, and
// the type's curve is drawn on it in the colour (nothing more for a type
// outside 0..11). Throws when the bitmap cannot be made.
void NuDrawEnvelopeTypePicture(NuBitmap& picture, int32_t type, const NuColor& color);
