#include "ui/files/dialog_cursor.h"

#include "ui/window/window.h"
#include "ui/window/windows.h"

NuDialogCursorScope::NuDialogCursorScope(NuControl* owner) noexcept : owner_(owner), saved_(-1) {
    if (NuWindows* windows = NuGetWindows())
        saved_ = windows->GetForcedCursor();
    Force(-1, owner_);
}

NuDialogCursorScope::~NuDialogCursorScope() { Force(saved_, owner_); }

void NuDialogCursorScope::Force(int32_t kind, NuControl* owner) noexcept {
    NuSetForcedCursor(kind);
    if (owner == nullptr)
        return;
    try {
        if (NuWindow* window = owner->GetWindow())
            window->RefreshCursor();
    } catch (...) {
        // A cursor that cannot be refreshed now is picked at the next move.
    }
}
