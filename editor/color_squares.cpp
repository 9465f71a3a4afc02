#include "editor/color_squares.h"

#include <mutex>

#include "core/color.h"

namespace {

NuColor FromArgb(uint32_t argb) {
    return NuColor{uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
}

}  // namespace

void NuMakeColorSquare(NuBitmap& square, uint32_t argb) {
    constexpr int32_t kSide = 10;
    square.Initialize();
    square.Create(NuSize{kSide, kSide}, false);
    const NuColor fill = FromArgb(argb);
    square.Fill(fill);
    const uint32_t luma = (uint32_t(fill.red) * 0x4C8B + uint32_t(fill.green) * 0x9645 + uint32_t(fill.blue) * 0x1D2F) >> 16;
    const uint32_t border = luma < 128 ? 0xFFFFFFFFu : 0xFF000000u;
    for (int32_t x = 0; x < kSide; ++x) {
        square.GetRow(0)[x] = border;
        square.GetRow(kSide - 1)[x] = border;
    }
    for (int32_t y = 1; y < kSide - 1; ++y) {
        square.GetRow(y)[0] = border;
        square.GetRow(y)[kSide - 1] = border;
    }
}

NuProductSquares& NuProductColorSquares() {
    // Two instances may build editors on two threads.
    static NuProductSquares squares;
    static std::once_flag once;
    std::call_once(once, [] {
        NuMakeColorSquare(squares.target, 0xFF0040ACu);
        NuMakeColorSquare(squares.source, 0xFFAC4000u);
        NuMakeColorSquare(squares.analyser, 0xFF006000u);
    });
    return squares;
}
