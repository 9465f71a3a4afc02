// The default style at every size factor it is used at: marks and arrows
// grow with the factor, and selections stay readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "core/module.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/style/gallery_render.h"
#include "ui/controls/edit.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

const struct Scale {
    const char* suffix;
    double factor;
} kScales[] = {{"", 1.0}, {" 1.5", 1.5}, {" 2.0", 2.0}};

NuColor PixelAt(const NuBitmap& image, int32_t x, int32_t y) {
    const uint32_t v = image.GetRow(y)[x];
    return NuColor{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
}

uint32_t Key(const NuColor& c) { return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue; }
NuColor Colour(uint32_t key) { return NuColor{uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key), 255}; }

class TexturedScales : public ::testing::Test {
protected:
    void SetUp() override { NuSetWindows(&windows_); }
    void TearDown() override {
        NuSetWindows(nullptr);
        // The windows loaded the built-in package; the lookup tests expect none.
        NuGetModuleInstance()->GetResources().Clear();
    }

private:
    NuWindows windows_{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
};

TEST_F(TexturedScales, AnEditsSelectedTextIsReadableInEveryState) {
    for (const Scale& scale : kScales)
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(std::string(scale.suffix) + (enabled ? " enabled" : " disabled"));
            NuBitmap image;
            NuRect band{0, 0, -1, -1};
            const auto before = [enabled](NuWindow& root) {
                if (NuControl* single = NuFindGalleryControl(root, "single"))
                    single->SetEnabled(enabled);
            };
            const auto after = [&band](NuWindow& root) {
                auto* single = dynamic_cast<NuEdit*>(NuFindGalleryControl(root, "single"));
                if (single == nullptr)
                    return;
                // "Single" is selected: the first sixth of the text rectangle
                // lies inside it.
                const NuRect text = single->GetTextRect();
                const NuPoint at = single->GetPositionInRoot();
                const int32_t third = (text.bottom - text.top) / 3;
                band = NuRect{at.x + text.left, at.y + text.top + third, at.x + text.left + (text.right - text.left) / 6,
                              at.y + text.bottom - third};
            };
            ASSERT_TRUE(NuRenderGalleryWindow((std::string("controls edits textured") + scale.suffix).c_str(), image,
                                              before, after));
            ASSERT_LT(band.left, band.right);
            std::map<uint32_t, int32_t> counts;
            for (int32_t y = band.top; y <= band.bottom; ++y)
                for (int32_t x = band.left; x <= band.right; ++x)
                    ++counts[Key(PixelAt(image, x, y))];
            // The band is the style's selection colour; the letters are the
            // colour that differs from it most.
            const auto most = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                return NuRelativeLuminance(Colour(a.first)) * a.second < NuRelativeLuminance(Colour(b.first)) * b.second;
            });
            const NuColor fill = Colour(most->first);
            double best = 1.0;
            for (const auto& entry : counts)
                best = std::max(best, NuContrastRatio(fill, Colour(entry.first)));
            EXPECT_GE(best, 4.5) << "the letters on the selection";
            EXPECT_GT(NuRelativeLuminance(fill), 0.2) << "the band shows, not the dark field";
        }
}

}  // namespace
