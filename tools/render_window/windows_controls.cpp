// The standard-control windows of the catalogue.
#include "tests/ui/controls/controls_gallery.h"
#include "tools/render_window/window_catalogue.h"

void NuRegisterControlsWindows(NuWindowCatalogue& c) {
    const NuColor* colors = NuControlsGalleryStyle::kColors;
    // Background, colour box, the captioned panel's frame and caption band,
    // the progress bar and its trough, and the empty button row.
    c.Add("controls.gallery", kNuControlsGalleryWidth, kNuControlsGalleryHeight, NuMakeControlsGallery,
          {{2, 2, kNuControlsGalleryBackground},
           {10, 115, NuColor{0xC0, 0x60, 0x20, 255}},
           {60, 212, colors[6]},
           {409, 115, colors[7]},
           {9, 228, colors[9]},
           {251, 228, colors[8]},
           {200, 268, kNuControlsGalleryBackground}});
}
