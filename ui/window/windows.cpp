/*
 * Holds the window system, the default style and the window list together, and wakes the
 * user-interface thread when events are pending. A new holder is not visible globally until
 * NuSetWindows publishes it, and its destructor withdraws it only if it is still the published
 * one. Each holder runs its own force-execute thread, while the invalidator thread is shared and
 * counted in gLiveHolders. The window list has no lock, so other threads use firstHandle_ instead.
 * Both threads must have what they use in place before they start and be stopped before it is
 * deleted.
 */
#include "ui/window/windows.h"

#include "core/event_processor.h"
#include "core/exception.h"
#include "ui/input/control_invalidator_thread.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

// Does not own the holder; whoever created it deletes it.
std::atomic<NuWindows*> gWindows{nullptr};

// Holders alive at once (a loader's and tests' own) share the static
// invalidator thread: the first starts it, the last stops it.
std::atomic<int32_t> gLiveHolders{0};
std::atomic<NuWindowsLifecycleHook> gLifecycleHook{nullptr};
std::atomic<bool> gStartThreads{true};

// Stop flag, one wake-up, then an unlimited wait. While the library
// unloads the thread is ended from outside where it stands, not woken into
// code that may take locks. Failures are reported with the context and
// swallowed.
void StopThread(NuThread& thread, const char* context) noexcept {
    try {
        if (!NuIsUnloading())
            thread.SignalStop();
        thread.Stop(kNuWaitForever);
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport(context));
        } catch (...) {
        }
    }
}

}  // namespace

// The thread has to end here, because after this destructor owner_ and the Run override no longer
// exist.
NuWindows::NuForceExecuteEventsThread::~NuForceExecuteEventsThread() { StopAndWait(); }

int32_t NuWindows::NuForceExecuteEventsThread::Run() {
    if (IsStopRequested())
        return 0;
    for (;;) {
        // However many events were queued during a period, one round asks for a single wake-up.
        if (NuTakeEventsPending()) {
            NuWindows* owner = GetOwner();
            if (owner != nullptr && owner->windowSystem_ != nullptr)
                owner->windowSystem_->SendForceExecuteEvents();
        }
        WaitForWake(kPeriodMs);
        // Tested right after the wait, so a stop request is not followed by another wake-up.
        if (IsStopRequested())
            break;
    }
    return 0;
}

NuWindows::NuWindows(NuWindowsModule* module, NuStyle* style, NuWindowSystem* windowSystem) : module_(module) {
    // Both are owned from here on, so a failure below deletes them too.
    defaultStyle_ = style;
    try {
        windowSystem_ = windowSystem != nullptr ? windowSystem : NuCreatePlatformWindowSystem();
        windowSystem_->Initialize(this);
        if (defaultStyle_ != nullptr)
            defaultStyle_->Initialize(this);
        // Comes after the window system is set and initialized, because the new thread reads
        // windowSystem_.
        StartThreads();
        if (NuWindowsLifecycleHook hook = gLifecycleHook.load(std::memory_order_acquire))
            hook(*this, true);
    } catch (...) {
        // The destructor does not run when a constructor throws, so everything is undone by hand.
        // The thread stops first because it calls into windowSystem_.
        StopThread(forceExecuteThread_, "Destroying force execute thread");
        // Only a holder that was counted gives its count back.
        if (countedHolder_ && gLiveHolders.fetch_sub(1) == 1)
            StopThread(NuGetControlInvalidatorThread(), "Destroying invalidator thread");
        delete defaultStyle_;
        delete windowSystem_;
        windows_.Free();
        throw;
    }
}

void NuWindows::StartThreads() {
    mouseBlocked_ = false;
    mouseBlockStart_ = 0;
    if (!gStartThreads.load(std::memory_order_acquire))
        return;
    // Set together with the count and before any thread starts, so a failing start still gives the
    // count back in the constructor's handler.
    countedHolder_ = true;
    // fetch_add returns the old value, so only the holder that finds 0 starts the shared thread.
    if (gLiveHolders.fetch_add(1) == 0) {
        NuControlInvalidatorThread& invalidator = NuGetControlInvalidatorThread();
        invalidator.Start();
        invalidator.Resume();
        invalidator.SetPriority(NuThread::kIdle);
    }
    // The owner must be known before Run begins, or its first rounds would find none and wake
    // nobody.
    forceExecuteThread_.SetOwner(this);
    forceExecuteThread_.SetPriority(NuThread::kLow);
    forceExecuteThread_.Start();
    forceExecuteThread_.Resume();
}

NuWindows::~NuWindows() {
    // The hook is told while the window system and the styles still exist.
    if (NuWindowsLifecycleHook hook = gLifecycleHook.load(std::memory_order_acquire))
        hook(*this, false);
    if (countedHolder_ && gLiveHolders.fetch_sub(1) == 1)
        StopThread(NuGetControlInvalidatorThread(), "Destroying invalidator thread");
    // Waits until the thread has ended; deleting windowSystem_ earlier would pull it away from a
    // running call.
    StopThread(forceExecuteThread_, "Destroying force execute thread");
    delete defaultStyle_;
    defaultStyle_ = nullptr;
    delete windowSystem_;
    windowSystem_ = nullptr;
    windows_.Free();
    firstHandle_.store(nullptr, std::memory_order_release);
    // A failed exchange writes the current value into its first argument, hence the local copy of
    // this.
    NuWindows* self = this;
    gWindows.compare_exchange_strong(self, nullptr);
}

bool NuWindows::ContainsWindow(const NuWindow* window) const noexcept {
    if (window == nullptr)
        return false;
    for (const NuWindow* listed : windows_)
        if (listed == window)
            return true;
    return false;
}

void NuWindows::AddWindow(NuWindow* window) {
    if (window == nullptr || ContainsWindow(window))
        return;
    windows_.Append(window);
    UpdateFirstNativeHandle();
}

void NuWindows::RemoveWindow(const NuWindow* window) noexcept {
    for (int32_t i = 0; i < windows_.GetCount(); ++i) {
        if (windows_[i] == window) {
            windows_.RemoveAt(i);
            break;
        }
    }
    UpdateFirstNativeHandle();
}

void NuWindows::UpdateFirstNativeHandle() noexcept {
    // Only the first window counts: if it has no native handle, null is stored even when later
    // windows have one.
    void* handle = windows_.GetCount() > 0 ? windows_[0]->GetNativeHandle() : nullptr;
    firstHandle_.store(handle, std::memory_order_release);
}

bool NuWindows::TestMouseBlock(uint32_t now) noexcept {
    if (!mouseBlocked_)
        return false;
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms, so the
    // block still holds.
    if (static_cast<uint32_t>(now - mouseBlockStart_) < kMouseBlockMs)
        return true;
    mouseBlocked_ = false;
    return false;
}

void NuWindows::SetForceExecutePending() noexcept { NuSetEventsPending(); }

void NuWindows::ClearModalWindow() noexcept {
    modalWindow_ = -1;
    PrepareModalWindow();
}

void NuWindows::PrepareModalWindow() noexcept {
    ++modalPrepareCount_;
    NuPrepareModalWindow();
}

// A failure in the window system counts as no window in front, since nothing may be thrown from
// here.
NuWindow* NuPrepareModalWindow() noexcept {
    try {
        NuWindowSystem* system = NuWindowSystem::GetInstalled();
        return system != nullptr ? system->GetForegroundControl() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

void NuSetWindowsLifecycleHook(NuWindowsLifecycleHook hook) noexcept {
    gLifecycleHook.store(hook, std::memory_order_release);
}

void NuSetWindowsThreadsStarted(bool started) noexcept { gStartThreads.store(started, std::memory_order_release); }

NuWindows* NuGetWindows() noexcept { return gWindows.load(std::memory_order_acquire); }

void NuSetWindows(NuWindows* windows) noexcept { gWindows.store(windows, std::memory_order_release); }

// Every negative kind is stored as -1, and without a published holder the call has no effect.
void NuSetForcedCursor(int32_t kind) noexcept {
    if (NuWindows* windows = NuGetWindows())
        windows->SetForcedCursor(kind < 0 ? -1 : kind);
}
