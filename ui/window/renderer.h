#pragma once

#include "core/object.h"

// Makes the drawers of a style's controls; the drawing layer derives the
// real renderers.
class NuRenderer : public NuObject {
public:
    ~NuRenderer() override = default;
};
