// The plug-in parameters panel, bound to a small test host.
#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/parameters/parameter_panel_window.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/style/textured_style.h"

void NuRegisterParameterWindows(NuWindowCatalogue& c) {
    const NuColor fill = NuControlsGalleryStyle::kColors[9];
    const NuColor trough = NuControlsGalleryStyle::kColors[8];
    // Gain filled to three quarters of its track, Width to a fifth.
    c.Add("parameter panel", kNuParameterPanelWidth, kNuParameterPanelHeight,
          [] { return NuMakeParameterPanelWindow(); },
          {{2, 2, NuColor{0, 0, 0, 255}}, {60, 16, fill}, {280, 16, trough}, {60, 56, fill}, {150, 56, trough}})
        .onlyAtOne = NuWindowCatalogue::kFlatStyleOnly;
    // The same panel in the built-in style at three size factors.
    const struct {
        double factor;
        int32_t width, height;
    } scales[] = {{1.0, 340, 143}, {1.5, 500, 180}, {2.0, 660, 222}};
    for (const auto& scale : scales) {
        const double factor = scale.factor;
        c.Add(NuWindowCatalogue::NameAtScale("parameter panel textured", factor).c_str(), scale.width, scale.height,
              [factor] { return NuMakeParameterPanelWindow(NuMakeBuiltInStyle(factor)); });
    }
}
