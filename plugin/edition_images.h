#pragma once

#include <cstdint>

#include "core/list.h"
#include "ui/graphics/bitmap.h"

// One image per equalizer band of the edition (10 or 6), empty until the
// editor draws the band points into them.
NuList<NuBitmap, 2>& NuGetBandPointImages();

// The editor's three icons (index 0 to 2), empty until the editor's first
// contents builder draws them; built on first use.
constexpr int32_t kNuEditorIconCount = 3;
NuBitmap& NuGetEditorIcon(int32_t index);
