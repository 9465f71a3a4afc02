#include "ui/window/message_loops.h"

#include <atomic>

#include "core/event_processor.h"
#include "core/exception.h"
#include "core/message_loop_counter.h"
#include "ui/window/long_operation.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

std::atomic<NuModalLoopHook*> gModalLoopHook{nullptr};

}  // namespace

NuModalLoopHook* NuSetModalLoopHook(NuModalLoopHook* hook) noexcept { return gModalLoopHook.exchange(hook); }

NuModalLoopHook* NuGetModalLoopHook() noexcept { return gModalLoopHook.load(std::memory_order_acquire); }

namespace NuMessageLoops {

namespace {

constexpr int32_t kPumpLimit = 1024;
constexpr int32_t kRepeatLimit = 10;
// wParam of the end message that EndModal posts.
constexpr uintptr_t kEndModalWakeUp = 1;

bool IsRepeating(uint32_t message) noexcept {
    return message == kNuMessagePaint || message == kNuMessageTimer || message == kNuMessageRunEvents;
}

// Get, with the hook asked each time the queue is empty.
// A loop whose window was hidden under it (its owner hidden meanwhile)
// waits for nothing more: it ends without a value.
constexpr int32_t kWindowGone = 2;

int32_t NextModalMessage(NuMessageQueue& queue, NuWindow& window, NuQueuedMessage& message) {
    for (;;) {
        if (!window.HasNativeWindow())
            return kWindowGone;
        NuModalLoopHook* hook = NuGetModalLoopHook();
        if (hook == nullptr)
            return queue.Get(message);
        if (queue.Peek(message))
            return message.message == kNuMessageQuit && message.window == nullptr ? 0 : 1;
        if (!hook->OnModalLoopIdle(window))
            return queue.Get(message);
    }
}

// The hook's start and end around one loop, also when it throws.
class HookedLoop {
public:
    explicit HookedLoop(NuWindow& window) : window_(window), hook_(NuGetModalLoopHook()) {
        if (hook_ != nullptr)
            hook_->OnModalLoopStart(window_);
    }
    ~HookedLoop() {
        if (hook_ != nullptr && hook_ == NuGetModalLoopHook())
            hook_->OnModalLoopEnd(window_);
    }
    HookedLoop(const HookedLoop&) = delete;
    HookedLoop& operator=(const HookedLoop&) = delete;

private:
    NuWindow& window_;
    NuModalLoopHook* hook_;
};

}  // namespace

void ExecuteQueuedEvents() noexcept {
    const NuLongOperation::Frame frame;
    try {
        NuGetEventProcessor().ExecuteEvents();
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport("NuEventProcessor::ExecuteEvents"));
        } catch (...) {
        }
    }
}

int32_t ProcessMessages(NuWindowSystem& system, NuMessageQueue& queue) {
    int32_t handled = 0;
    {
        NuMessageLoopCounter counting(system.GetLoopOwner(), false);
        int32_t repeated = 0;
        NuQueuedMessage message;
        while (handled < kPumpLimit && queue.Peek(message)) {
            if (message.message == kNuMessageQuit && message.window == nullptr) {
                queue.PostQuit(static_cast<int32_t>(message.wParam));
                break;
            }
            ++handled;
            queue.Dispatch(message);
            if (IsRepeating(message.message)) {
                if (++repeated > kRepeatLimit)
                    break;
            } else {
                repeated = 0;
            }
        }
    }
    ExecuteQueuedEvents();
    return handled;
}

int32_t RunModalLoop(NuMessageQueue& queue, NuWindow& window) {
    HookedLoop hooked(window);
    NuQueuedMessage message;
    int32_t result = NextModalMessage(queue, window, message);
    for (;;) {
        if (result == 0) {
            queue.PostQuit(static_cast<int32_t>(message.wParam));
            return 0;
        }
        if (result < 0)
            return result;
        if (result == kWindowGone || window.GetModalResult() != 0 || window.IsModalEnded())
            break;
        // The wake-up of an EndModal whose loop already ended ends nothing;
        // a close's end message always ends the loop.
        if (message.message == kNuMessageEndModal && message.lParam == reinterpret_cast<intptr_t>(&window)) {
            if (message.wParam != kEndModalWakeUp || window.IsModalEnded())
                break;
            result = NextModalMessage(queue, window, message);
            continue;
        }
        queue.Dispatch(message);
        ExecuteQueuedEvents();
        if (window.GetModalResult() != 0 || window.IsModalEnded())
            break;
        result = NextModalMessage(queue, window, message);
    }
    return result;
}

void EndModal(NuMessageQueue& queue, NuWindow& window, void* nativeWindow, int32_t result) {
    if (window.IsModalEnded())
        return;
    window.SetModalResult(result);
    queue.Post(nativeWindow, kNuMessageEndModal, kEndModalWakeUp, reinterpret_cast<intptr_t>(&window));
}

int32_t RunMainLoop(NuWindowSystem& system, NuMessageQueue& queue) {
    int32_t result;
    {
        NuMessageLoopCounter counting(system.GetLoopOwner(), false);
        NuQueuedMessage message;
        while ((result = queue.Get(message)) > 0) {
            queue.Dispatch(message);
            ExecuteQueuedEvents();
        }
    }
    return result;
}

}  // namespace NuMessageLoops

int32_t NuQueuedWindowSystem::ProcessMessages() { return NuMessageLoops::ProcessMessages(*this, *this); }

int32_t NuQueuedWindowSystem::RunModalLoop(NuWindow& window) { return NuMessageLoops::RunModalLoop(*this, window); }

void NuQueuedWindowSystem::EndModal(NuWindow& window, int32_t result) {
    NuMessageLoops::EndModal(*this, window, window.GetNativeHandle(), result);
}

int32_t NuQueuedWindowSystem::RunMainLoop() { return NuMessageLoops::RunMainLoop(*this, *this); }
