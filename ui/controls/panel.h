#pragma once

#include "ui/window/control.h"

// The plain container of child controls; framed, the style draws it as a
// panel (and, with a caption, with its caption band).
class NuPanel : public NuControl {
public:
    static constexpr int32_t kControlTypePanel = 3;

    NuPanel(NuControl* parent, const NuString& identifier, bool framed);
};
