#pragma once

#include <cstdint>

class NuControl;

// While a framework dialog runs the window system forces no cursor (a wait
// cursor of a long operation would show over the dialog); the kind it had
// comes back when the scope ends, also when an exception passes.
class NuDialogCursorScope {
public:
    explicit NuDialogCursorScope(NuControl* owner) noexcept;
    ~NuDialogCursorScope();
    NuDialogCursorScope(const NuDialogCursorScope&) = delete;
    NuDialogCursorScope& operator=(const NuDialogCursorScope&) = delete;

    // The forced cursor kind, and the control under the mouse picks its
    // cursor again.
    static void Force(int32_t kind, NuControl* owner) noexcept;

private:
    NuControl* owner_;
    int32_t saved_;
};
