// The standard-control windows of the catalogue.
#include "tests/ui/controls/controls_gallery.h"
#include "tools/render_window/window_catalogue.h"

void NuRegisterControlsWindows(NuWindowCatalogue& c) {
    c.Add("controls.gallery", kNuControlsGalleryWidth, kNuControlsGalleryHeight, NuMakeControlsGallery, {});
}
