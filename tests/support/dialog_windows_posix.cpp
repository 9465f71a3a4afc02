/*
 * Supplies a new headless window system, never null, so IsAvailable holds here.
 */
#include "tests/support/dialog_windows.h"

#include "ui/window/window_system_headless.h"

NuWindowSystem* NuMakeDialogTestWindowSystem() { return new NuWindowSystemHeadless(); }
