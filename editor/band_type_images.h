#pragma once
// The icons of the nine band types (Peak to Notch): "eq" followed by the
// type's image name in the built-in resource package. Loaded once per
// process; an icon that could not be loaded stays empty and the next type
// is still tried.

#include <cstdint>

#include "core/string.h"
#include "ui/graphics/bitmap.h"

class NuControl;

constexpr int32_t kNuBandTypeImages = 9;

// Loads the icons on the first call and returns the icon of a band type,
// or null outside 0..8. The passes of both orders show the same picture.
NuBitmap* NuBandTypeImage(int32_t type);
// The same icon drawn for the scale of the control's style; null outside
// 0..8.
NuBitmap* NuBandTypeImage(int32_t type, NuControl& shownIn);

// The resource name of a type's icon ("eqpeak", "eqlowpass", ...); empty
// outside 0..8.
NuString NuBandTypeImageResource(int32_t type);

// The loading itself: every type whose icon is still empty, each failure
// caught on its own.
using NuBandTypeLoader = void (*)(NuBitmap& image, const NuString& resource);
void NuLoadBandTypeImages(NuBitmap* images, int32_t count, NuBandTypeLoader load);
