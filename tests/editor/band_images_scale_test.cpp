// The band points and band-type icons of the product editor at the style
// scales 1.5 and 2.0 are the style's own drawings for that scale, shown at
// their size: no bitmap is enlarged.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/event_processor.h"
#include "core/module.h"
#include "editor/band_graph.h"
#include "editor/band_point_images.h"
#include "editor/band_table.h"
#include "editor/band_type_images.h"
#include "editor/equalizer_graphs.h"
#include "editor/product_editor_contents.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/resource_container.h"
#include "tests/ui/graphs/graph_editor_fixture.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/container.h"
#include "ui/graphics/bitmap.h"
#include "ui/style/textured_style.h"

namespace {

// The blits of a paint with their sources.
class BlitDrawer : public nu_graphs_test::RecordingDrawer {
public:
    // Notes the call instead of drawing. The bitmap is kept as a bare pointer, so a blit may be
    // looked at only while the editor's images live.
    void BitBlt(const NuRect& destination, NuBitmap* source, NuPoint, uint8_t, int32_t) override {
        blits.push_back({destination, source});
    }
    struct Blit {
        NuRect destination;
        NuBitmap* source;
    };
    std::vector<Blit> blits;
};

// The style's own drawing of a resource, tinted as the editor tints it.
std::unique_ptr<NuBitmap> Drawing(NuTexturedStyle& style, const std::string& name, const NuColor* tint) {
    // Loaded anew from the style's resources, independent of the images the editor holds, so the
    // comparison does not test an image against itself.
    auto image = std::make_unique<NuBitmap>();
    image->LoadTGA(style.GetDefinition().GetResource(NuString::FromNarrow(name.c_str())), true);
    if (tint != nullptr)
        image->Colorize(*tint);
    return image;
}

// The sizes are compared first, since the loops take the drawing's size and would read past a
// smaller image. A failed ASSERT leaves only this function, and the calling test goes on.
void ExpectSamePixels(const NuBitmap* shown, const NuBitmap& drawing) {
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->GetWidth(), drawing.GetWidth());
    ASSERT_EQ(shown->GetHeight(), drawing.GetHeight());
    for (int32_t y = 0; y < drawing.GetHeight(); ++y)
        for (int32_t x = 0; x < drawing.GetWidth(); ++x)
            ASSERT_EQ(shown->GetRow(y)[x], drawing.GetRow(y)[x]) << x << ", " << y;
}

const NuBitmap* ImageOf(const NuContentDataRef& content) {
    // The content hands out its image as an integer, which is turned back into the bitmap's
    // address here.
    return reinterpret_cast<const NuBitmap*>(static_cast<uintptr_t>(content.Get()->GetImage()));
}

}  // namespace

// A style scale and the suffix of its drawings' names.
struct DrawnScale {
    double scale;
    const char* suffix;
};

class BandImagesAtTheScale : public ::testing::TestWithParam<DrawnScale> {};

// Compares the images pixel by pixel with the style's drawings for the scale, first in the band
// table's buttons and then in the blits of the graph. An enlarged bitmap could have the right size
// but would not have the same pixels.
TEST_P(BandImagesAtTheScale, PointsAndIconsAreTheStylesOwnDrawings) {
    const DrawnScale drawn = GetParam();
    std::unique_ptr<NuTexturedStyle> style = NuMakeBuiltInStyle(drawn.scale);
    {
        // The inner block makes the page and the product go before the style, which the page uses
        // by a plain pointer.
        TonalignAudioEffectPlugin product(NuEdition{10, true, true, true});
        product.InitProcessing(2, 48000.0);
        NuContainer page(nullptr, NuString("UserControls"));
        page.SetStyle(style.get());
        NuCreateProductEditorContents(product, page);
        NuProductViewer* viewer = NuFindProductViewer(page);
        ASSERT_NE(viewer, nullptr);
        NuBandTable& table = viewer->GetBandTable();
        const int32_t bands = product.GetEqualizer().GetBandCount();
        for (int32_t b = 0; b < bands; ++b) {
            SCOPED_TRACE(b);
            const NuColor tint = NuBandColor(b);
            // Resource names count from 1 while bands count from 0, so band 0 at scale 1.5 is
            // eqeqpoint1x15.
            const auto point = Drawing(*style, "eqeqpoint" + std::to_string(b + 1) + drawn.suffix, &tint);
            // The plain point at the scale, drawn so.
            ASSERT_EQ(point->GetWidth(), int32_t(drawn.scale * NuBandPointImage(b)->GetWidth()));
            ExpectSamePixels(ImageOf(table.GetEnableButton(b)->GetSwitchedContent()), *point);
            const int32_t type = product.GetEqualizer().GetBands()[b].type;
            // Icons are chosen by the band's type and shown in their own colours, hence no tint.
            const auto icon = Drawing(*style, NuToStdString(NuBandTypeImageResource(type)) + drawn.suffix, nullptr);
            ExpectSamePixels(ImageOf(table.GetTypeButton(b)->GetContent()), *icon);
        }
        // The graph blits every point at its own size, the last band first.
        for (int32_t b = 0; b < bands; ++b)
            product.GetEqualizer().GetBands()[b].enabled = 1;
        // The page is laid out first and the viewer after it, as the viewer's rectangle serves as
        // the clip below.
        page.SetSize(1800, 1200);
        page.Layout();
        viewer->Layout();
        BlitDrawer drawer;
        drawer.SetClipRect(viewer->GetOwnRect());
        // The viewer's paint lays its plot out.
        viewer->PaintContent(drawer);
        ASSERT_TRUE(viewer->HasPlottingArea());
        // The viewer's paint was needed for its layout only. Its blits are dropped so that the
        // count below covers one paint of the graph.
        drawer.blits.clear();
        viewer->GetBandGraph()->Paint(*viewer, drawer);
        ASSERT_EQ(static_cast<int32_t>(drawer.blits.size()), bands);
        for (int32_t i = 0; i < bands; ++i) {
            SCOPED_TRACE(i);
            // Turns the drawing order back into band numbers: with ten bands, blit 0 is band 9 and
            // blit 9 is band 0.
            const int32_t b = bands - 1 - i;
            const NuColor tint = NuBandColor(b);
            const BlitDrawer::Blit& blit = drawer.blits[static_cast<size_t>(i)];
            ExpectSamePixels(blit.source,
                             *Drawing(*style, "eqeqpoint" + std::to_string(b + 1) + drawn.suffix, &tint));
            // Right and bottom belong to the rectangle, so a 24 pixel wide image at left 10 ends
            // at 33. Equal sizes mean that the blit does not stretch.
            EXPECT_EQ(blit.destination.right - blit.destination.left + 1, blit.source->GetWidth());
            EXPECT_EQ(blit.destination.bottom - blit.destination.top + 1, blit.source->GetHeight());
        }
        // Taken down while the style is still alive: the contents first, then the children, then
        // the page's link to the style. Events still waiting are run last, before the product and
        // the page go.
        NuReleaseProductEditorContents(product);
        page.DestroyChildren(0);
        page.SetStyle(nullptr);
        NuGetEventProcessor().ExecuteEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, BandImagesAtTheScale,
                         ::testing::Values(DrawnScale{1.5, "x15"}, DrawnScale{2.0, "x20"}),
                         [](const ::testing::TestParamInfo<DrawnScale>& info) {
                             // The suffix serves as the test's name, as a name such as 1.5 would
                             // not do: GoogleTest accepts only letters, digits and underscores.
                             return std::string(info.param.suffix);
                         });
