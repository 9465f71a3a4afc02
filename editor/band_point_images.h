#pragma once
// The band points' images: "eqeqpoint1" to "eqeqpoint10" of the built-in
// resource package, each tinted with its band's colour. Loaded once per
// process; an image that could not be loaded stays empty and its point is
// drawn with the fallback radius.

#include <cstdint>

#include "core/string.h"
#include "ui/graphics/bitmap.h"

class NuControl;

constexpr int32_t kNuBandPointImages = 10;

// Loads the images on the first call (every later call, also after a
// failure, does nothing) and returns the image of a band, or null outside
// 0..9.
NuBitmap* NuBandPointImage(int32_t band);
// The same image drawn for the scale of the control's style (the style's
// own drawing for that scale, tinted alike); null outside 0..9.
NuBitmap* NuBandPointImage(int32_t band, NuControl& shownIn);

// The loading itself: image i from the resource "eqeqpoint" + (i + 1),
// tinted with band colour i; the first image that fails ends the loading,
// leaving it and the rest empty.
using NuBandPointLoader = void (*)(NuBitmap& image, const NuString& resource);
void NuLoadBandPointImages(NuBitmap* images, int32_t count, NuBandPointLoader load);
