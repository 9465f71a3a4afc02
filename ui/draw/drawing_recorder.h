#pragma once

#include <cstdint>

#include "core/string.h"
#include "ui/graphics/geometry.h"

class NuDrawer;
class NuDrawerToNuBitmap;
class NuFont;

// Watches what the drawers draw, for tools and tests that check layouts:
// every visible text with the rectangle it was laid out in, and every
// aligned image (a content's picture) where it was placed. Rectangles are
// in the target bitmap's pixels. Installed for the whole process; nothing
// is recorded while none is installed.
class NuDrawingRecorder {
public:
    virtual ~NuDrawingRecorder() = default;

    virtual void OnText(NuDrawerToNuBitmap& drawer, NuFont* font, const NuRect& rect, const NuString& text,
                        uint8_t flags) = 0;
    // drawer is the bottom drawer of the view that placed the image.
    virtual void OnImage(NuDrawer& drawer, const NuRect& placed) = 0;

    static NuDrawingRecorder* GetInstalled() noexcept;
    // Null removes the installed one.
    static void Install(NuDrawingRecorder* recorder) noexcept;
};
