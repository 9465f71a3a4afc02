// A gallery of the default style with one control the style cannot draw:
// every other control paints exactly as without it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "core/exception.h"
#include "core/module.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/style/gallery_render.h"
#include "ui/graphics/bitmap.h"
#include "ui/style/textured_style.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// A global, because the log sink is a plain function and cannot carry a pointer to the test's
// list. It must be set before the sink is installed.
std::vector<std::string>* gLogged = nullptr;
void KeepLogged(const NuString& message) { gLogged->push_back(NuToStdString(message)); }

struct Rendered {
    NuBitmap image;
    // Starts empty, with right less than left, and stays so if the control is not found.
    NuRect broken{0, 0, -1, -1};  // the undrawable control in the window
};

// The gallery rendered headlessly; with `breakProgress` the style's
// progress-bar images get a fill mode no blit knows.
void RenderGallery(bool breakProgress, Rendered& out) {
    // Runs before the gallery is painted and leaves the style alone in the plain rendering.
    const auto before = [breakProgress](NuWindow& root) {
        if (!breakProgress)
            return;
        auto* style = dynamic_cast<NuTexturedStyle*>(root.GetStyle());
        ASSERT_NE(style, nullptr);
        // Spoils each layer of each state, so the bar fails whichever state it is painted in.
        for (NuStateImage& state : style->ProgressBar.Image.States)
            for (int32_t i = 0; i < state.GetLayerCount(); ++i) {
                NuTextureParams& params = state.GetLayer(i)->Params;
                params.Fill = params.HFill = params.VFill = 0x7F;
            }
    };
    const auto after = [&out](NuWindow& root) {
        // Notes the bar's place in the window, which the comparison needs to tell inside from
        // outside.
        if (NuControl* progress = NuFindGalleryControl(root, "progress"))
            out.broken = NuRectInWindow(*progress);
    };
    EXPECT_TRUE(NuRenderGalleryWindow("controls gallery textured", out.image, before, after));
}

TEST(TexturedPaintGuard, OneUndrawableControlLeavesEveryOtherPixelAsItWas) {
    NuWindows windows(nullptr, new NuStyle(), new NuWindowSystemHeadless());
    NuSetWindows(&windows);
    std::vector<std::string> logged;
    gLogged = &logged;
    const NuErrorLogSink before = NuSetErrorLogSink(KeepLogged);

    Rendered plain, broken;
    RenderGallery(false, plain);
    // The plain rendering must log nothing, so that the entry counted later belongs to the broken
    // one.
    EXPECT_TRUE(logged.empty());
    RenderGallery(true, broken);
    ASSERT_FALSE(plain.image.IsEmpty());
    // Equal sizes let one pair of coordinates address both images.
    ASSERT_EQ(broken.image.GetWidth(), plain.image.GetWidth());
    ASSERT_EQ(broken.image.GetHeight(), plain.image.GetHeight());
    const NuRect r = broken.broken;
    ASSERT_LT(r.left, r.right) << "the gallery has its progress bar";

    int32_t differing = 0, differingInside = 0;
    for (int32_t y = 0; y < plain.image.GetHeight(); ++y)
        for (int32_t x = 0; x < plain.image.GetWidth(); ++x) {
            const bool same = plain.image.GetRow(y)[x] == broken.image.GetRow(y)[x];
            // The rectangle's right and bottom edges belong to it, hence the "less or equal" on
            // both.
            const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
            (inside ? differingInside : differing) += same ? 0 : 1;
        }
    // Nothing may change outside the bar, while inside it something must, or the fill mode had no
    // effect.
    EXPECT_EQ(differing, 0);
    EXPECT_GT(differingInside, 0) << "the broken bar is not drawn";
    // One undrawable control gives one entry, although several layers were spoilt.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Painting of the control \"progress\" failed: "
                         "Invalid bitmap layout flags specified for processing.");

    // The old sink comes back before the list is let go, because KeepLogged would otherwise write
    // through a null pointer.
    NuSetErrorLogSink(before);
    gLogged = nullptr;
    NuSetWindows(nullptr);
    // The windows loaded the built-in package; the lookup tests expect none.
    NuGetModuleInstance()->GetResources().Clear();
}

}  // namespace
