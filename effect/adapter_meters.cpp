#include "effect/adapter_meters.h"

#include "ui/window/windows.h"

bool NuAdapterMeterInvalidator::IsActive() const noexcept {
    return NuGetWindows() != nullptr && GetControl() != nullptr;
}
