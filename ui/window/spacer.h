#pragma once

#include <cstdint>

#include "ui/window/control.h"

// An invisible fixed block: its minimal client size is its extent in style
// units, so its pixels follow the style's scale.
class NuSpacer : public NuControl {
public:
    NuSpacer(NuControl* parent, const NuString& identifier, int32_t width, int32_t height);
};
