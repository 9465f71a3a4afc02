#pragma once
// The three 10 x 10 squares that stand for the kinds of spectrum wherever
// a caption shows them: target (blue), source (orange) and the real-time
// analyser (dark green). Built once per process, on the first call.

#include "ui/graphics/bitmap.h"

class NuControl;

struct NuProductSquares {
    NuBitmap target;
    NuBitmap source;
    NuBitmap analyser;
};

// Content records refer to the squares, so they are handed out writable;
// nothing changes them after the first call.
NuProductSquares& NuProductColorSquares();
// The squares at the control's style scale: the sides and the frame grow
// with ScaleX and ScaleY; made once per size and kept for the process (the
// 10 x 10 ones above at the scale 1.0).
NuProductSquares& NuProductColorSquares(NuControl& control);

// Fills a square (10 x 10 unless given) with the colour and frames it
// (one pixel wide unless given): white around a dark colour (luma below
// 128), black around a light one.
void NuMakeColorSquare(NuBitmap& square, uint32_t argb, NuSize size = NuSize{10, 10}, NuSize frame = NuSize{1, 1});
