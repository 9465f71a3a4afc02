#pragma once
// The framed panels of the signal generator's windows: control type
// "panel", a caption band and STML help, both translated.

class NuControl;
class NuPanel;

NuPanel* NuMakeCaptionedPanel(NuControl* parent, const char* id, const char* caption, const char* help);
