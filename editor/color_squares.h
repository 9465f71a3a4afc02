#pragma once
// The three 10 x 10 squares that stand for the kinds of spectrum wherever
// a caption shows them: target (blue), source (orange) and the real-time
// analyser (dark green). Built once per process, on the first call.

#include "ui/graphics/bitmap.h"

struct NuProductSquares {
    NuBitmap target;
    NuBitmap source;
    NuBitmap analyser;
};

// Content records refer to the squares, so they are handed out writable;
// nothing changes them after the first call.
NuProductSquares& NuProductColorSquares();

// Fills a 10 x 10 square with the colour and frames it one pixel wide:
// white around a dark colour (luma below 128), black around a light one.
void NuMakeColorSquare(NuBitmap& square, uint32_t argb);
