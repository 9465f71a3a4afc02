#pragma once

#include <cstdint>
#include <functional>

#include "core/string.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/geometry.h"
#include "ui/window/window.h"

// Renders a catalogue window headlessly (a window system must be
// installed): `before` runs on the made window before it opens, `after`
// once it is painted, while its controls still live. False for an unknown
// name or a failed render.
bool NuRenderGalleryWindow(const char* name, NuBitmap& image, const std::function<void(NuWindow&)>& before = {},
                           const std::function<void(NuWindow&)>& after = {});

// A control's rectangle in its window.
NuRect NuRectInWindow(NuControl& control);
