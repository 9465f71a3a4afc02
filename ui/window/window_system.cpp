#include "ui/window/window_system.h"

#include <atomic>

#include "core/event_processor.h"
#include "core/scoped_lock.h"
#include "ui/window/control.h"
#include "ui/window/long_operation.h"
#include "ui/window/window.h"
#include "ui/window/windows.h"

namespace {

struct WorkAreaOverride {
    NuLock lock;
    bool set = false;
    NuRect area;
};

WorkAreaOverride& GetWorkAreaOverride() {
    static WorkAreaOverride instance;
    return instance;
}

std::atomic<int32_t> gKeyStateOverride{-1};

thread_local bool tRunningEvents = false;

}  // namespace

// Platform forms (window_system_win32.cpp, window_system_posix.cpp).
NuRect NuSystemWorkArea(NuWindow* window);
uint8_t NuSystemKeyState();
int32_t NuPlatformPumpMessages();

NuWindowSystem::~NuWindowSystem() = default;

void NuWindowSystem::InitializeCommon(NuWindows* owner) noexcept {
    SetInputFlagBits(true, true);
    owner_ = owner;
    userInterfaceThread_ = NuCurrentThreadId();
}

int32_t NuWindowSystem::GetLoopCount() {
    NuScopedLock hold(loopOwner_.counterLock, kNuWaitForever);
    return loopOwner_.loopCount;
}

uint32_t NuWindowSystem::GetMilliseconds() const noexcept {
    return clockOverride_ >= 0 ? static_cast<uint32_t>(clockOverride_) : NuMillisecondClock();
}

NuWindowSystem* NuWindowSystem::GetInstalled() noexcept {
    NuWindows* windows = NuGetWindows();
    return windows != nullptr ? windows->GetWindowSystem() : nullptr;
}

void NuWindowSystem::StartTimer(NuControl& control, uint32_t milliseconds) {
    if (NuWindowSystem* system = GetInstalled()) {
        system->SetTimer(control, milliseconds == 0 ? 1 : static_cast<int32_t>(milliseconds & 0x7FFFFFFF));
        return;
    }
    if (NuWindow* window = control.GetWindow())
        window->StartTimer(control, milliseconds);
}

NuRect NuWindowSystem::GetWorkArea(NuWindow* window) {
    WorkAreaOverride& forced = GetWorkAreaOverride();
    {
        NuScopedLock hold(forced.lock, kNuWaitForever);
        if (forced.set)
            return forced.area;
    }
    return NuSystemWorkArea(window);
}

void NuWindowSystem::SetWorkAreaOverride(const NuRect* area) noexcept {
    WorkAreaOverride& forced = GetWorkAreaOverride();
    forced.lock.Lock(kNuWaitForever);
    forced.set = area != nullptr;
    if (area != nullptr)
        forced.area = *area;
    forced.lock.Unlock();
}

NuMessageLoopOwner& NuWindowSystem::GetMessageLoopOwner() noexcept {
    if (NuWindowSystem* system = GetInstalled())
        return system->loopOwner_;
    static NuMessageLoopOwner owner;
    return owner;
}

void NuWindowSystem::RunQueuedEvents() {
    if (tRunningEvents)
        return;
    {
        NuMessageLoopOwner& owner = GetMessageLoopOwner();
        NuScopedLock hold(owner.counterLock, kNuWaitForever);
        if (owner.loopCount > 0)
            return;
    }
    struct Running {
        Running() noexcept { tRunningEvents = true; }
        ~Running() { tRunningEvents = false; }
    } running;
    const NuLongOperation::Frame frame;
    NuGetEventProcessor().ExecuteEvents();
}

int32_t NuWindowSystem::PumpMessages() {
    int32_t handled = NuPlatformPumpMessages();
    if (NuWindowSystem* system = GetInstalled())
        handled += system->ProcessMessages();
    NuTakeEventsPending();
    RunQueuedEvents();
    return handled;
}

uint8_t NuGetCurrentKeyState() {
    const int32_t forced = gKeyStateOverride.load(std::memory_order_acquire);
    if (forced >= 0)
        return static_cast<uint8_t>(forced);
    return NuSystemKeyState();
}

int32_t NuGetKeyStateOverride() noexcept { return gKeyStateOverride.load(std::memory_order_acquire); }

void NuSetKeyStateOverride(int32_t state) noexcept {
    gKeyStateOverride.store(state < 0 ? -1 : (state & 0xFF), std::memory_order_release);
}
