// The render tool's analyser.spectrum picture: what the graphs draw stays
// inside the plotting area, the fill reaches the base line and the colour
// bars fill exactly the rows UpdateGraphs numbered.
#include <gtest/gtest.h>

// Native only: the picture reads the fonts from the Linux folder.
#if !defined(_WIN32)

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/file_system.h"
#include "tools/render_window/analyser_spectrum_window.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/style_drawer.h"

namespace {

struct Picture {
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    NuRect area;
    int32_t barHeight = 0;
    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
};

// enabled: the processors are shown at all.
Picture Render(bool colorValues, bool enabled) {
    NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu/"));
    auto window = std::make_unique<NuAnalyserSpectrumWindow>(1.0, colorValues);
    if (!enabled) {
        for (int32_t k = 0; k < 4; ++k)
            window->analyser.settings.processors[k].enabled = false;
        window->analyser.settings.comparisonEnable = false;
        window->analyser.Reconfigure(48000.0, true);
        window->graphs->Update();
    }
    NuGraphEditor& editor = *window->editor;
    editor.SetSize(NuAnalyserSpectrumWindow::kWidth, NuAnalyserSpectrumWindow::kHeight);
    editor.Layout();
    NuBitmap target(NuSize{NuAnalyserSpectrumWindow::kWidth, NuAnalyserSpectrumWindow::kHeight}, false);
    NuStyleBitmapDrawer drawer(&editor);
    drawer.SetTarget(&target);
    drawer.SetSystemDrawing(false);
    editor.PaintContent(drawer);
    Picture p;
    p.width = target.GetWidth();
    p.height = target.GetHeight();
    p.pixels.assign(target.GetPixels(), target.GetPixels() + size_t(p.width) * target.GetHeight());
    p.area = editor.GetGraphRect();
    p.barHeight = drawer.ScaleY(10);
    NuFileSystem::SetFontsFolder(NuString());
    return p;
}

TEST(SpectrumPicture, AreaBaseLineAndColourBarRows) {
    const Picture bars = Render(true, true);
    const Picture plain = Render(false, true);
    const Picture empty = Render(false, false);
    const NuRect a = bars.area;
    ASSERT_GT(a.right - a.left, 600);
    ASSERT_GT(a.bottom - a.top, 400);
    ASSERT_EQ(bars.barHeight, 10);

    // The graphs draw inside the area, its right column and bottom row
    // included, never over the labels or the zoomers around it.
    int32_t changed = 0, rightColumn = 0;
    for (int32_t y = 0; y < bars.height; ++y)
        for (int32_t x = 0; x < bars.width; ++x) {
            if (plain.At(x, y) == empty.At(x, y))
                continue;
            ++changed;
            ASSERT_TRUE(x >= a.left && y >= a.top && x <= a.right && y <= a.bottom) << x << "," << y;
            rightColumn += x == a.right;
        }
    EXPECT_GT(rightColumn, 0);
    EXPECT_GT(changed, 1000);

    // The 440 Hz peak's fill reaches the base line.
    const int32_t peak = a.left + int32_t((std::log10(440.0) - 1.30103) / 3.0 * (a.right - a.left));
    EXPECT_NE(plain.At(peak, a.bottom - 1), empty.At(peak, a.bottom - 1));

    // Four bars, rows 0 to 3 up from the bottom, and nothing else.
    const int32_t stackTop = a.bottom - 4 * bars.barHeight;
    std::vector<int32_t> perRow(4, 0);
    for (int32_t y = 0; y < bars.height; ++y)
        for (int32_t x = 0; x < bars.width; ++x) {
            if (bars.At(x, y) == plain.At(x, y))
                continue;
            ASSERT_TRUE(x >= a.left && x <= a.right && y > stackTop && y <= a.bottom) << x << "," << y;
            ++perRow[(a.bottom - y) / bars.barHeight];
        }
    for (int32_t row = 0; row < 4; ++row)
        EXPECT_GT(perRow[row], a.right - a.left) << row;
}

}  // namespace

#endif
