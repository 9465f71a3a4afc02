#pragma once

#include <memory>

#include "tests/ui/composite/meters_test_panel.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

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

// The meters window open on a headless window system of its own, with the
// module and fonts it paints with, for tests and benchmarks.
class NuHeadlessMetersWindow {
public:
    NuHeadlessMetersWindow();
    ~NuHeadlessMetersWindow();

    // Updates the meters and paints what they marked.
    void Repaint();
    NuMetersWindow& GetWindow() noexcept { return *window_; }
    NuWindowSystemHeadless& GetSystem() noexcept;

private:
    NuWindowsModule module_;
    NuWindows windows_;
    std::unique_ptr<NuMetersWindow> window_;
};
