#pragma once

#include "ui/window/control.h"
#include "ui/window/renderer.h"
#include "ui/window/style.h"

// A measuring drawer lent by the control's style, given back when the scope
// ends; null when the style has no renderer.
class NuMeasuringDrawer {
public:
    explicit NuMeasuringDrawer(NuControl& control) {
        NuStyle* style = control.GetStyle();
        renderer_ = style != nullptr ? style->GetRenderer(&control) : nullptr;
        if (renderer_ != nullptr)
            drawer_ = renderer_->CreateDrawer(control);
    }
    ~NuMeasuringDrawer() {
        if (drawer_ != nullptr)
            renderer_->DeleteDrawer(drawer_);
    }
    NuMeasuringDrawer(const NuMeasuringDrawer&) = delete;
    NuMeasuringDrawer& operator=(const NuMeasuringDrawer&) = delete;
    NuDrawer* Get() const noexcept { return drawer_; }

private:
    NuRenderer* renderer_ = nullptr;
    NuDrawer* drawer_ = nullptr;
};
