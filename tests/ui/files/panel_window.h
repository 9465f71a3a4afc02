#pragma once
// A parameter panel in a window of its own, as the editor holds it: the
// panel is the window's client and bound to a host; closing lets go of the
// host before the window goes.

#include <memory>
#include <utility>

#include "core/string.h"
#include "tests/support/dialog_windows.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/window/window.h"

class NuPanelWindow {
public:
    explicit NuPanelWindow(NuDialogTestWindows& windows) : windows_(windows) {}
    ~NuPanelWindow() { Close(); }

    // A panel of type Panel made with (window, args...), bound to the host
    // and shown in a window of the height given.
    template <typename Panel, typename... Args>
    Panel* Open(NuPluginHost& host, int32_t height, Args&&... args) {
        window_ = std::make_unique<NuWindow>(nullptr, NuString("panel"));
        NuWindow::Create(*window_, nullptr, NuString("Parameters"), 0, 40, 40, 420, height);
        window_->GetFlags().autoSaveState = false;
        auto* panel = new Panel(window_.get(), std::forward<Args>(args)...);
        panel_ = panel;
        window_->SetClientControl(panel);
        panel->SetParameters(&host, false);
        window_->Open();
        windows_.Pump();
        return panel;
    }
    void Close() {
        if (window_ == nullptr)
            return;
        panel_->SetParameters(nullptr, false);
        window_->Hide();
        window_->DestroyChildren(0);
        window_.reset();
        panel_ = nullptr;
        windows_.Pump();
    }
    NuWindow* GetWindow() const noexcept { return window_.get(); }

private:
    NuDialogTestWindows& windows_;
    std::unique_ptr<NuWindow> window_;
    NuPluginParameters* panel_ = nullptr;
};
