/*
 * Owns the window holder for a dialog test, installs it globally, and drains messages and events
 * before taking it down.
 */
#include "tests/support/dialog_windows.h"

#include "core/event_processor.h"
#include "ui/window/style.h"

NuDialogTestWindows::NuDialogTestWindows(NuStyle* style) {
    NuWindowSystem* system = NuMakeDialogTestWindowSystem();
    if (system == nullptr) {
        // The style was handed over, so it is freed even when no holder takes it.
        delete style;
        return;
    }
    windows_ = std::make_unique<NuWindows>(nullptr, style, system);
    NuSetWindows(windows_.get());
}

NuDialogTestWindows::~NuDialogTestWindows() {
    if (windows_ == nullptr)
        return;
    Pump();
    NuGetEventProcessor().ExecuteEvents();
    NuSetWindows(nullptr);
    windows_.reset();
}

void NuDialogTestWindows::Pump() {
    if (windows_ == nullptr)
        return;
    // At most eight rounds, so windows that keep posting cannot hang the test.
    for (int32_t i = 0; i < 8 && GetSystem().ProcessMessages() > 0; ++i) {
    }
}
