// The window side of painting, shared by the window systems: the back
// buffer, the clip pass and the walk over the control tree.
#include <cstdint>

#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/lock.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/control.h"
#include "ui/window/window.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/window_system.h"

NuMSWindowsWindowDescriptor::~NuMSWindowsWindowDescriptor() = default;

NuMSWindowsWindowDescriptor* NuWindowSystem::PaintWindowTree(NuWindow& window, const NuRect& paintRect) {
    if (paintRect.right <= paintRect.left && paintRect.bottom <= paintRect.top)
        return nullptr;
    NuMSWindowsWindowDescriptor* descriptor = window.GetWindowDescriptor();
    if (descriptor == nullptr)
        return nullptr;
    const NuSize size{window.GetEffectiveWidth(), window.GetEffectiveHeight()};
    NuBitmap& buffer = descriptor->backBuffer;
    if (buffer.GetWidth() != size.width || buffer.GetHeight() != size.height) {
        buffer.Create(size, true);
        descriptor->SetTarget(&buffer);
        // A new buffer holds nothing yet: the whole window repaints (a
        // full-repaint window repaints everything anyway).
        if (!window.GetFlags().fullRepaint)
            window.MarkWholeForRepaint();
    }
    descriptor->SetTarget(&buffer);
    try {
        NuSyncLocker lock(&window.GetGUILock(), NuERWLock::kRead, kNuWaitForever);
        const NuRect inclusive{paintRect.left, paintRect.top, paintRect.right - 1, paintRect.bottom - 1};
        window.CollectRepaint(&inclusive);
        window.PaintTree();
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport("NuWindowSystemMSWindows::PaintWindow"));
        } catch (...) {
        }
    }
    return descriptor;
}

NuDrawer* NuWindowSystem::GetWindowDrawer(NuWindow& window) noexcept {
    NuMSWindowsWindowDescriptor* descriptor = window.GetWindowDescriptor();
    if (descriptor == nullptr)
        return nullptr;
    descriptor->SetClipRect(NuRect{0, 0, descriptor->GetWidth() - 1, descriptor->GetHeight() - 1});
    return descriptor;
}

void NuWindowSystem::CaptureWindowImage(NuWindowSystem& system, NuWindow& window, NuBitmap& bitmap) {
    window.Invalidate();
    if (window.GetFlags().windowShown || window.HasNativeWindow())
        system.Update(window);
    bitmap.Free();
    if (NuMSWindowsWindowDescriptor* descriptor = window.GetWindowDescriptor())
        bitmap.Assign(descriptor->backBuffer);
    if (bitmap.IsEmpty())
        return;
    if (bitmap.HasPalette()) {
        NuColor* palette = bitmap.GetPalette();
        for (int32_t i = 0; i < NuBitmap::kPaletteEntries; ++i)
            palette[i].alpha = 255;
        return;
    }
    const int64_t count = int64_t(bitmap.GetWidth()) * bitmap.GetHeight();
    uint32_t* pixels = bitmap.GetPixels();
    for (int64_t i = 0; i < count; ++i)
        pixels[i] |= 0xFF000000u;
}
