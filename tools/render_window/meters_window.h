#pragma once

#include <memory>

#include "tests/ui/composite/meters_test_panel.h"
#include "tools/render_window/window_catalogue.h"

// The meters panel with its axes in the built-in style, over a shared state
// of its own fed with fixed levels.
class NuMetersWindow : public NuStyledRoot {
public:
    explicit NuMetersWindow(double factor);
    ~NuMetersWindow() override;

    NuPeakMeter::SharedState& GetState() noexcept { return *state_; }
    NuMetersTestPanel& GetPanel() noexcept { return panel_; }

private:
    // Made before the panel and kept past it: the meters point into it.
    std::unique_ptr<NuPeakMeter::SharedState> state_;
    NuMetersTestPanel panel_;
};
