#pragma once
// The framed panels of the settings windows: control type "panel", a
// caption band of the given type and, where given, translated STML help.

#include <cstdint>

#include "ui/values/enum_names.h"

class NuControl;
class NuPanel;
class NuString;

NuPanel* NuMakeCaptionedPanel(NuControl* parent, const char* id, const NuString& caption, const char* help = nullptr,
                              int32_t captionType = kCaptionTypeNormal);
