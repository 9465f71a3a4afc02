#pragma once
// The window system that dialog tests run on: the headless one natively,
// the real Win32 one on Windows (under Wine inside a virtual display), so
// that the modal script reaches real windows there.

#include <memory>

#include "ui/window/window_system.h"
#include "ui/window/windows.h"

class NuStyle;

class NuDialogTestWindows {
public:
    // Takes the style over; installs the holder as the library's.
    explicit NuDialogTestWindows(NuStyle* style);
    ~NuDialogTestWindows();
    NuDialogTestWindows(const NuDialogTestWindows&) = delete;
    NuDialogTestWindows& operator=(const NuDialogTestWindows&) = delete;

    // False on Windows without a display: the test skips.
    bool IsAvailable() const noexcept { return windows_ != nullptr; }
    NuWindows& GetWindows() noexcept { return *windows_; }
    NuWindowSystem& GetSystem() noexcept { return *windows_->GetWindowSystem(); }
    // Lets every queued message and event run (the windows' paints and
    // posted input included).
    void Pump();

private:
    std::unique_ptr<NuWindows> windows_;
};

// Platform part: the system to use, null when windows cannot be made.
NuWindowSystem* NuMakeDialogTestWindowSystem();
