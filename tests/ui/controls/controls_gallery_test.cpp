// The controls gallery: where its rows and controls land under the gallery
// style and what they paint.
#include <gtest/gtest.h>

#include "tests/ui/controls/controls_fixture.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/controls/gallery_fixture.h"
#include "ui/graphics/bitmap.h"

using namespace nu_controls_test;

namespace {

// Gives the shared gallery fixture the function that makes the window, its id and its size. The id
// has to stay the same as the one NuMakeControlsGallery gives its root.
class Gallery : public NuGalleryWindowTest {
protected:
    Gallery()
        : NuGalleryWindowTest(NuMakeControlsGallery, "controls.gallery", kNuControlsGalleryWidth,
                              kNuControlsGalleryHeight) {}
};

}  // namespace

TEST_F(Gallery, RowsStackDownTheWindowAndTheirControlsGoLeftToRight) {
    // Text controls take their size from the font, so without it the positions below would mean
    // nothing; the test stops here instead of failing line by line.
    ASSERT_TRUE(NuGetControlsGalleryStyle().HasFont());
    // The ids are listed in the order in which NuBuildControlsGallery adds the rows; a new row
    // belongs in both places.
    const int32_t bottom = ExpectStackedRows({"statics", "gradientrow", "boxes", "progressrow", "buttons", "edits"});
    EXPECT_LE(bottom, kNuControlsGalleryHeight - 9) << "every row fits above the border";

    const NuRect label = RectOf("static");
    const NuRect multi = RectOf("multiline");
    // Right edges are inclusive, so a difference of 5 means four empty columns between the two
    // controls. For the same reason the last column inside the border is 440 - 9 = 431.
    EXPECT_EQ(multi.left, label.right + 5);
    EXPECT_EQ(multi.right, kNuControlsGalleryWidth - 9) << "the multi-line static stretches";
    EXPECT_GT(multi.bottom - multi.top, 2 * 12) << "two lines";
    EXPECT_EQ(RectOf("gradient").left, 8);
    EXPECT_EQ(RectOf("gradient").right, kNuControlsGalleryWidth - 9);

    const NuRect box = RectOf("colorbox");
    const NuRect panel = RectOf("captioned");
    const NuRect inside = RectOf("captionedtext");
    // A box 48 wide, counted from its first to its last column.
    EXPECT_EQ(box.right - box.left, 47);
    EXPECT_EQ(panel.left, box.right + 5);
    EXPECT_EQ(panel.right, kNuControlsGalleryWidth - 9);
    EXPECT_EQ(inside.left, panel.left + 4);
    EXPECT_EQ(inside.top, panel.top + NuControlsGalleryStyle::kCaptionBand) << "below the caption band";
    const NuRect progress = RectOf("progress");
    EXPECT_EQ(progress.left, 8);
    EXPECT_EQ(progress.right, kNuControlsGalleryWidth - 9) << "the bar stretches horizontally only";
    EXPECT_EQ(progress.bottom - progress.top, 15);

    // Every button and check-box kind in its band, the bands stacked inside
    // the buttons row; the edits in one column of the last row.
    const NuRect buttons = RectOf("buttons");
    const char* bands[] = {"pushbuttons", "radiobuttons", "standardbuttons", "infobuttons", "checkboxes", "checkboxinfo"};
    // The first row a band may still use. It moves to one past each band's bottom, so an overlap
    // of a single pixel fails while a gap between bands is allowed.
    int32_t bandTop = buttons.top;
    for (const char* id : bands) {
        SCOPED_TRACE(id);
        const NuRect band = RectOf(id);
        EXPECT_GE(band.top, bandTop);
        EXPECT_LE(band.bottom, buttons.bottom);
        bandTop = band.bottom + 1;
    }
    const char* kinds[] = {"push", "switch", "flat", "repeat", "disabled", "Low", "Mid", "High", "std0", "std5",
                           "infobutton", "infonoicon", "off", "on", "grayed", "checkinfo", "Left", "Right"};
    for (const char* id : kinds) {
        SCOPED_TRACE(id);
        const NuRect r = RectOf(id);
        EXPECT_GT(r.right, r.left);
        EXPECT_GE(r.left, buttons.left);
        EXPECT_LE(r.right, buttons.right) << "inside the window";
    }
    const NuRect edits = RectOf("edits");
    // Starts at the row's own top and then follows each edit's last row. The comparison is strict,
    // so the first edit must begin below the top of the row, and each later one below the edit
    // before it.
    int32_t editTop = edits.top;
    for (const char* id : {"single", "masked", "hint", "multi", "combo"}) {
        SCOPED_TRACE(id);
        const NuRect r = RectOf(id);
        EXPECT_GT(r.top, editTop) << "one below the other";
        EXPECT_LE(r.bottom, edits.bottom);
        editTop = r.bottom;
    }
}

TEST_F(Gallery, ControlsPaintTheirLooksAndContent) {
    NuBitmap image;
    // Renders the whole window once; everything after this reads from the one image. The size is
    // asserted before any pixel is read, because the sample points are computed from the layout
    // and must lie inside the image.
    ASSERT_TRUE(system->RenderToBitmap(*root, image));
    ASSERT_EQ(image.GetWidth(), kNuControlsGalleryWidth);
    ASSERT_EQ(image.GetHeight(), kNuControlsGalleryHeight);
    const auto pixel = [&image](int32_t x, int32_t y) { return image.GetRow(y)[x]; };
    const NuColor* colors = NuControlsGalleryStyle::kColors;
    const uint32_t background = Packed(kNuControlsGalleryBackground);
    EXPECT_EQ(pixel(2, 2), background);

    const NuRect box = RectOf("colorbox");
    EXPECT_EQ(pixel(box.left + 2, box.top + 2), 0xFF2060C0u) << "inside the inset";
    EXPECT_EQ(pixel(box.left + 1, box.top + 1), background) << "the inset";

    const NuRect panel = RectOf("captioned");
    EXPECT_EQ(pixel(panel.left, panel.bottom), Packed(colors[6])) << "frame";
    // Two pixels in from the right edge is past the one-pixel frame and away from the caption,
    // which starts at the left. Row 2 is within the band's rows 1 to 15.
    EXPECT_EQ(pixel(panel.right - 2, panel.top + 2), Packed(colors[7])) << "caption band";
    EXPECT_EQ(pixel(panel.right - 2, panel.bottom - 2), Packed(colors[5])) << "panel";

    const NuRect progress = RectOf("progress");
    // Repeats the style's arithmetic: 423 * 0.6 is 253.8, cut to 253. The bar fills up to and
    // including that column, so the sample at 255 is in the trough with one column to spare.
    const int32_t end = int32_t((progress.right - progress.left) * 0.6);
    EXPECT_EQ(pixel(progress.left + 1, progress.top + 1), Packed(colors[9])) << "bar";
    EXPECT_EQ(pixel(progress.left + end + 2, progress.top + 1), Packed(colors[8])) << "trough";

    // Text: light pixels inside the label, the percentage and the gradient.
    const auto lightPixels = [&image](const NuRect& r) { return LightPixels(image, r); };
    EXPECT_GT(lightPixels(RectOf("static")), 20);
    EXPECT_GT(lightPixels(RectOf("multiline")), 40);
    EXPECT_GT(lightPixels(RectOf("captionedtext")), 20);
    EXPECT_GT(lightPixels(progress), 10) << "the percentage";
    const NuRect gradient = RectOf("gradient");
    // The upper part of the gradient is light itself and could be counted as text, so the first
    // ten rows are left out, as are the last two with the edge line.
    EXPECT_GT(lightPixels(NuRect{gradient.left, gradient.top + 10, gradient.right, gradient.bottom - 2}), 20);
    for (const char* id : {"push", "std0", "infobutton", "on", "single", "masked", "multi", "combo"})
        EXPECT_GT(lightPixels(RectOf(id)), 10) << id << " shows its text";
    // A switched button and a selected radio button show the pressed face;
    // the check box that is on shows the mark.
    for (const char* id : {"switch", "Mid"}) {
        const NuRect r = RectOf(id);
        // Three pixels in from the corner clears the frame and stays ahead of the text, so the
        // sample shows the plain face.
        EXPECT_EQ(pixel(r.left + 3, r.top + 3), Packed(colors[7])) << id;
    }
    EXPECT_EQ(pixel(RectOf("push").left + 3, RectOf("push").top + 3), Packed(colors[5]));
    const NuRect on = RectOf("on");
    // Column 2 + 7 = 9 from the left of the control. The filled square covers columns 5 to 12, so
    // the sample hits the mark and not the box around it.
    EXPECT_EQ(pixel(on.left + 2 + NuControlsGalleryStyle::kCheckMark / 2, (on.top + on.bottom) / 2),
              Packed(colors[9])) << "the mark";
    // The gradient runs from light to dark and ends on its bottom edge line.
    const uint32_t top = pixel(gradient.left + 2, gradient.top);
    // The last row of the gradient proper, one above the edge line. Comparing the lowest byte, a
    // single colour channel, is enough to tell light from dark.
    const uint32_t low = pixel(gradient.left + 2, gradient.bottom - 1);
    EXPECT_GT(top & 0xFF, low & 0xFF);
    // The edge line has the frame colour, entry 6, the number the builder passes to SetEdge.
    EXPECT_PRED2(Near, pixel(gradient.left + 2, gradient.bottom), Packed(colors[6]));
}
