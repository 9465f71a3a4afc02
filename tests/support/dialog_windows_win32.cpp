#include "tests/support/dialog_windows.h"

#include "core/exception.h"
#include "ui/window/native_window.h"

NuWindowSystem* NuMakeDialogTestWindowSystem() {
    // A frame that cannot be made means no display: no windows at all.
    try {
        void* frame = NuNativeWindow::CreateFrame(NuString("probe"), 10, 10, false);
        NuNativeWindow::DestroyFrame(frame);
    } catch (const NuException&) {
        return nullptr;
    }
    return NuCreatePlatformWindowSystem();
}
