// The headless forms of the window system's platform services.
#include "ui/window/window_system.h"

#include "core/event_processor.h"
#include "ui/window/window_system_headless.h"

int32_t NuHeadlessDeliverDueTimers();
int32_t NuHeadlessFrameworkWindowCount() noexcept;

NuRect NuSystemWorkArea(NuWindow* window) {
    (void)window;
    // A common desktop with a task bar.
    return NuRect{0, 0, 1919, 1039};
}

uint8_t NuSystemKeyState() { return 0; }

// The due ticks of the headless records' timers.
int32_t NuPlatformPumpMessages() { return NuHeadlessDeliverDueTimers(); }

NuWindowSystem* NuCreatePlatformWindowSystem() { return new NuWindowSystemHeadless(); }

bool NuWindowSystem::ResizeHostWindows(NuWindow& window, int32_t width, int32_t height) {
    (void)window;
    (void)width;
    (void)height;
    return true;
}

int32_t NuWindowSystem::GetNativeWindowCount() noexcept { return NuHeadlessFrameworkWindowCount(); }
