// The standard-control windows of the catalogue.
#include "tests/ui/controls/controls2_gallery.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tools/render_window/window_catalogue.h"

void NuRegisterControlsWindows(NuWindowCatalogue& c) {
    const NuColor* colors = NuControlsGalleryStyle::kColors;
    // Background, colour box, the captioned panel's frame and caption band,
    // the progress bar and its trough, the switched and a plain button,
    // the mark of the check box that is on, and the multi-line field.
    c.Add("controls.gallery", kNuControlsGalleryWidth, kNuControlsGalleryHeight, NuMakeControlsGallery,
          {{2, 2, kNuControlsGalleryBackground},
           {10, 115, NuColor{0xC0, 0x60, 0x20, 255}},
           {60, 212, colors[6]},
           {409, 115, colors[7]},
           {9, 228, colors[9]},
           {300, 228, colors[8]},
           {100, 270, colors[7]},
           {20, 270, colors[5]},
           {84, 527, colors[9]},
           {300, 760, colors[8]}}).onlyAtOne = NuWindowCatalogue::kFlatStyleOnly;
    // Background, the first track filled up to its value and empty beyond
    // it, the first knob's face, the horizontal bar's thumb and its trough
    // before it, the selected fit-all tab and the splitter's bar between
    // the scroller and the viewer.
    c.Add("controls II gallery", kNuControls2GalleryWidth, kNuControls2GalleryHeight, NuMakeControls2Gallery,
          {{2, 2, kNuControlsGalleryBackground},
           {50, 10, colors[9]},
           {290, 10, colors[8]},
           {25, 89, NuControls2GalleryStyle::kKnobFace},
           {120, 143, NuControls2GalleryStyle::kThumb},
           {60, 143, colors[8]},
           {300, 156, NuControls2GalleryStyle::kSelectedTab},
           {369, 300, NuControls2GalleryStyle::kSplitterBar}}).onlyAtOne = NuWindowCatalogue::kFlatStyleOnly;
}
