#include "editor/color_squares.h"

#include <mutex>

namespace {

NuColor FromArgb(uint32_t argb) noexcept {
    return NuColor{uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
}

} // namespace

void NuPaintColorSquare(NuBitmap& square, uint32_t argb) {
    const int32_t n = NuProductColorSquares::kSize;
    square.Initialize();
    square.Create(NuSize{n, n}, false);
    square.Fill(FromArgb(argb));
    const uint32_t r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    const uint32_t luma = (r * 0x4C8Bu + g * 0x9645u + b * 0x1D2Fu) >> 16;
    const uint32_t border = luma < 128 ? 0xFFFFFFFFu : 0xFF000000u;
    for (int32_t x = 0; x < n; ++x) {
        square.GetRow(0)[x] = border;
        square.GetRow(n - 1)[x] = border;
    }
    for (int32_t y = 1; y < n - 1; ++y) {
        square.GetRow(y)[0] = border;
        square.GetRow(y)[n - 1] = border;
    }
}

NuProductColorSquares& NuGetProductColorSquares() {
    static NuProductColorSquares squares;
    static std::once_flag built;
    std::call_once(built, [] {
        NuPaintColorSquare(squares.target, NuProductColorSquares::kTargetColor);
        NuPaintColorSquare(squares.source, NuProductColorSquares::kSourceColor);
        NuPaintColorSquare(squares.analyser, NuProductColorSquares::kAnalyserColor);
    });
    return squares;
}
