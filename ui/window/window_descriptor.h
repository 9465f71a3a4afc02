#pragma once

#include <cstdint>

#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/geometry.h"

class NuWin32DC;

// What the window system keeps for a native window (attachment "W3WD" of
// the window, owned): the handles and the window's back buffer, and at the
// same time the bitmap drawer onto that buffer. Shapes drawn through it may
// take the platform road.
class NuMSWindowsWindowDescriptor : public NuDrawerToNuBitmap {
public:
    NuMSWindowsWindowDescriptor() noexcept {
        SetSystemDrawing(true);
        SetTarget(&backBuffer);
    }
    ~NuMSWindowsWindowDescriptor() override;
    NuMSWindowsWindowDescriptor(const NuMSWindowsWindowDescriptor&) = delete;
    NuMSWindowsWindowDescriptor& operator=(const NuMSWindowsWindowDescriptor&) = delete;

    NuBitmap backBuffer;
    // Set only while a paint copies the back buffer to the window.
    NuWin32DC* paintDC = nullptr;
    void* windowHandle = nullptr;
    void* parentHandle = nullptr;
    NuRect restoreRect{0, 0, -1, -1};
    bool maximized = false;
    // Counts native windows across the process: a window system that keeps
    // records by window tells a new native window from the previous one.
    uint64_t nativeSerial = 0;
};
