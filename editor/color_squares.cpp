/*
 * Paints the small framed squares for the three spectrum kinds and keeps them for the process. The
 * unscaled set is built under a once flag; other sizes go into a map guarded by a mutex.
 * References handed out stay valid because no entry is ever removed.
 */
#include "editor/color_squares.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "core/color.h"
#include "ui/window/control.h"

namespace {

// The lowest byte is blue: 0xFF0040AC gives blue 0xAC, green 0x40, red 0 and alpha 0xFF.
NuColor FromArgb(uint32_t argb) {
    return NuColor{uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
}

}  // namespace

void NuMakeColorSquare(NuBitmap& square, uint32_t argb, NuSize size, NuSize frame) {
    square.Initialize();
    square.Create(size, false);
    const NuColor fill = FromArgb(argb);
    square.Fill(fill);
    // The weights add up to 65535, so the shift leaves 0 to 254. The target colour gives 57, below
    // 128, and gets a white frame.
    const uint32_t luma = (uint32_t(fill.red) * 0x4C8B + uint32_t(fill.green) * 0x9645 + uint32_t(fill.blue) * 0x1D2F) >> 16;
    const uint32_t border = luma < 128 ? 0xFFFFFFFFu : 0xFF000000u;
    for (int32_t y = 0; y < size.height; ++y)
        for (int32_t x = 0; x < size.width; ++x)
            if (x < frame.width || x >= size.width - frame.width || y < frame.height || y >= size.height - frame.height)
                square.GetRow(y)[x] = border;
}

namespace {

void MakeSquares(NuProductSquares& squares, NuSize size, NuSize frame) {
    NuMakeColorSquare(squares.target, 0xFF0040ACu, size, frame);
    NuMakeColorSquare(squares.source, 0xFFAC4000u, size, frame);
    NuMakeColorSquare(squares.analyser, 0xFF006000u, size, frame);
}

}  // namespace

NuProductSquares& NuProductColorSquares() {
    // Two instances may build editors on two threads.
    static NuProductSquares squares;
    static std::once_flag once;
    std::call_once(once, [] { MakeSquares(squares, NuSize{10, 10}, NuSize{1, 1}); });
    return squares;
}

NuProductSquares& NuProductColorSquares(NuControl& control) {
    // At least one pixel per side, so a tiny scale cannot ask for an empty bitmap.
    const NuSize size{std::max(control.ScaleX(10), 1), std::max(control.ScaleY(10), 1)};
    if (size.width == 10 && size.height == 10)
        return NuProductColorSquares();
    static std::mutex mutex;
    static std::map<std::pair<int32_t, int32_t>, std::unique_ptr<NuProductSquares>> scaled;
    std::lock_guard<std::mutex> hold(mutex);
    std::unique_ptr<NuProductSquares>& squares = scaled[std::make_pair(size.width, size.height)];
    if (squares == nullptr) {
        // Stored only once finished: if building throws, the entry stays null and the next call
        // tries again.
        auto made = std::make_unique<NuProductSquares>();
        MakeSquares(*made, size, NuSize{std::max(control.ScaleX(1), 1), std::max(control.ScaleY(1), 1)});
        squares = std::move(made);
    }
    return *squares;
}
