/*
 * Points a control at a colour value, either the caller's or a copy kept in the control, or at
 * nothing, then repaints.
 */
#include "core/erw_lock.h"
#include "ui/controls/bindable.h"
#include "ui/window/control.h"
#include "ui/window/window.h"

void NuControl::SetColorSource(const NuBindable<uint32_t>& source, int32_t argument) {
    {
        NuWindow* window = GetWindow();
        NuSyncLocker lock(window != nullptr ? &window->GetGUILock() : nullptr, NuERWLock::kWrite, kNuWaitForever);
        if (source.bound != nullptr) {
            // Only the address is kept, so the caller's value must outlive its use as the source.
            colorSource_ = source.bound;
        } else if (source.hasValue) {
            colorSourceValue_ = source.value;
            colorSource_ = &colorSourceValue_;
        } else {
            colorSource_ = nullptr;
        }
        colorSourceArgument_ = argument;
    }
    Invalidate();
}
