#include "ui/window/windows.h"

#include <atomic>

namespace {
std::atomic<NuWindows*> gWindows{nullptr};
}  // namespace

NuWindows::~NuWindows() = default;

void NuWindows::ClearModalWindow() noexcept {
    modalWindow_ = -1;
    PrepareModalWindow();
}

void NuWindows::PrepareModalWindow() noexcept { ++modalPrepareCount_; }

NuWindows* NuGetWindows() noexcept { return gWindows.load(std::memory_order_acquire); }

void NuSetWindows(NuWindows* windows) noexcept { gWindows.store(windows, std::memory_order_release); }
