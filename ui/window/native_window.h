#pragma once

#include <cstdint>

#include "core/string.h"
#include "ui/graphics/geometry.h"

class NuWindow;

// The platform forms behind NuWindow (native_window_win32.cpp,
// native_window_posix.cpp). A handle is an HWND on Windows and a window
// record of the headless system elsewhere; handles from CreateFrame are of
// the same kind, so hosts and tests can embed editors in them.
namespace NuNativeWindow {
// The native window of a framework window: a child of the parent (a host
// window) when one is given, else a top-level window; not yet visible.
// Throws NuException when the system cannot make it.
void* Create(NuWindow& owner, void* parent, const NuString& caption, int32_t x, int32_t y, int32_t width,
             int32_t height);
void Destroy(void* handle) noexcept;
void Show(void* handle, bool show);
void SetParent(void* handle, void* parent);
void Resize(void* handle, int32_t width, int32_t height);
void Invalidate(void* handle, const NuRect& rect);
// Timer ticks reach NuWindow::DeliverTimer of the owner.
void StartTimer(void* handle, uintptr_t id, uint32_t milliseconds);
void StopTimer(void* handle, uintptr_t id) noexcept;
// The mouse position in the window's client coordinates.
NuPoint GetMousePosition(void* handle);

// What hosts and tests see of any native window.
void* GetParent(void* handle) noexcept;
// The window's own visible state (its parents' is not looked at).
bool IsVisible(void* handle) noexcept;
// Client size.
void GetSize(void* handle, int32_t& width, int32_t& height) noexcept;
// A top-level window that stands for a host's editor frame. Tests make it
// hidden: on some X servers every unmapping of a shown window waits.
void* CreateFrame(const NuString& caption, int32_t width, int32_t height, bool visible = true);
void DestroyFrame(void* handle) noexcept;
}  // namespace NuNativeWindow
