#pragma once

#include "core/object.h"

class NuWindowsModule;

// The window system of one library: created with the first editor, owned
// by the module that created it, or handed over by a loader of the
// framework so that this library works in the loader's window system.
class NuWindows : public NuObject {
public:
    explicit NuWindows(NuWindowsModule* module) noexcept : module_(module) {}
    ~NuWindows() override;
    NuWindows(const NuWindows&) = delete;
    NuWindows& operator=(const NuWindows&) = delete;

    NuWindowsModule* GetModule() const noexcept { return module_; }

    // Index of the window that holds the modal mark; -1 when none does.
    int GetModalWindow() const noexcept { return modalWindow_; }
    void SetModalWindow(int index) noexcept { modalWindow_ = index; }
    // Drops the modal mark after a modal progress operation and lets the
    // current window prepare itself again.
    void ClearModalWindow() noexcept;
    // How often the current window was prepared after a modal change.
    int GetModalPrepareCount() const noexcept { return modalPrepareCount_; }

private:
    void PrepareModalWindow() noexcept;

    NuWindowsModule* module_;
    int modalWindow_ = -1;
    int modalPrepareCount_ = 0;
};

// The library's window system; null until the first editor.
NuWindows* NuGetWindows() noexcept;
void NuSetWindows(NuWindows* windows) noexcept;
