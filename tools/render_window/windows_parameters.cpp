// The plug-in parameters panel, bound to a small test host.
#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/parameters/parameter_panel_window.h"
#include "tools/render_window/window_catalogue.h"

void NuRegisterParameterWindows(NuWindowCatalogue& c) {
    c.Add("parameter panel", kNuParameterPanelWidth, kNuParameterPanelHeight, NuMakeParameterPanelWindow,
          {{2, 2, NuWindowCatalogue::kBackground}});
}
