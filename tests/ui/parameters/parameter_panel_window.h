#pragma once

#include <memory>

#include "ui/window/window.h"

class NuPluginParameters;
class NuStyle;

// A parameter panel bound to a small test host: three value parameters as
// trackers, a button parameter and a text parameter, each behind its label,
// in a two-column grid inside an 8-pixel border. The window owns the host
// and lets the panel go of it before either goes.
constexpr int32_t kNuParameterPanelWidth = 320;
constexpr int32_t kNuParameterPanelHeight = 116;

// The root window, not yet made a window; the gallery style must exist.
std::unique_ptr<NuWindow> NuMakeParameterPanelWindow();
// The same panel drawn by a style the window owns.
std::unique_ptr<NuWindow> NuMakeParameterPanelWindow(std::unique_ptr<NuStyle> style);
// The panel of such a window; null for another window.
NuPluginParameters* NuFindParameterPanel(NuWindow& root);
