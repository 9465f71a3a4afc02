#pragma once
// The three 10 x 10 squares that stand for the target analysis, the source
// analysis and the real-time analyser wherever a caption shows them. Built
// once per process and kept until the library is unloaded.

#include <cstdint>

#include "ui/graphics/bitmap.h"

struct NuProductColorSquares {
    static constexpr uint32_t kTargetColor = 0xFF0040ACu;
    static constexpr uint32_t kSourceColor = 0xFFAC4000u;
    static constexpr uint32_t kAnalyserColor = 0xFF006000u;
    static constexpr int32_t kSize = 10;

    NuBitmap target;
    NuBitmap source;
    NuBitmap analyser;
};

// The squares, built on the first call (two editors may be built on two
// threads at once).
NuProductColorSquares& NuGetProductColorSquares();

// Fills a 10 x 10 square with the colour (ARGB) and frames it in white, or
// in black where the colour is light.
void NuPaintColorSquare(NuBitmap& square, uint32_t argb);
