// The built-in style's caption images at every size factor: they are drawn
// at their own height, which the factors do not scale, into bands that the
// factors do scale.
#include <gtest/gtest.h>

#include <memory>

#include "core/module.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/style/textured_style.h"

namespace {

TEST(BuiltInCaptions, CaptionImagesCoverTheirBandsAtEverySizeFactor) {
    for (double factor : {1.0, 1.5, 2.0, NuBaseStyle::kMaxSizeFactor}) {
        SCOPED_TRACE(factor);
        std::unique_ptr<NuTexturedStyle> style = NuMakeBuiltInStyle(factor);
        NuFrameLook* looks[] = {&style->Window, &style->Panel, &style->Control, &style->Edit, &style->Menu};
        for (NuFrameLook* look : looks)
            for (NuCaptionLook& caption : look->Captions) {
                EXPECT_EQ(caption.CaptionImageHeight, caption.CaptionHeight);
                for (const NuStateImage& image : caption.States)
                    if (image.Present) {
                        EXPECT_GE(image.Height, caption.CaptionImageHeight);
                    }
            }
    }
    // The styles loaded the built-in package; the lookup tests expect none.
    NuGetModuleInstance()->GetResources().Clear();
}

}  // namespace
