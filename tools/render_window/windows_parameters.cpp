// The plug-in parameters panel, bound to a small test host.
#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/parameters/parameter_panel_window.h"
#include "tools/render_window/window_catalogue.h"

void NuRegisterParameterWindows(NuWindowCatalogue& c) {
    const NuColor fill = NuControlsGalleryStyle::kColors[9];
    const NuColor trough = NuControlsGalleryStyle::kColors[8];
    // Gain filled to three quarters of its track, Width to a fifth.
    c.Add("parameter panel", kNuParameterPanelWidth, kNuParameterPanelHeight, NuMakeParameterPanelWindow,
          {{2, 2, NuColor{0, 0, 0, 255}}, {60, 16, fill}, {280, 16, trough}, {60, 56, fill}, {150, 56, trough}});
}
