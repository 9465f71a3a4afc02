#include "ui/window/windows.h"

#include <atomic>

namespace {
std::atomic<NuWindows*> gWindows{nullptr};
}  // namespace

NuWindows::~NuWindows() = default;

NuWindows* NuGetWindows() noexcept { return gWindows.load(std::memory_order_acquire); }

void NuSetWindows(NuWindows* windows) noexcept { gWindows.store(windows, std::memory_order_release); }
