/*
 * Merges repaint requests into one pending rectangle and hands it to the control later.
 * InvalidateWhole and InvalidateRect store the rectangle, Process queues the event while it is not
 * empty, and OnInvalidateHandler takes it and passes it to the control. The threads share that
 * rectangle, so each access to it holds lock_.
 */
#include "ui/window/control_invalidator.h"

#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "ui/window/control.h"
#include "ui/window/window.h"
#include "ui/window/windows.h"

namespace {

constexpr NuRect kNothing{0, 0, -1, -1};

bool IsEmpty(const NuRect& rect) noexcept { return rect.right < rect.left || rect.bottom < rect.top; }

// Keeps exceptions from leaving the body: a NuException is dropped silently, anything else is
// reported under the context name, and a failure of the report itself is dropped too.
template <typename Body>
void Guard(const char* context, Body body) noexcept {
    try {
        body();
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport(context));
        } catch (...) {
        }
    }
}

}  // namespace

NuControlInvalidator::NuControlInvalidator(NuControl* control) : control_(control) {
    Guard("NuControlInvalidator::NuControlInvalidator", [this] {
        NuGetControlInvalidatorThread().Register(&link_);
        // Set after Register has returned, so when Register throws the destructor skips
        // Unregister.
        registered_ = true;
        invalidateEvent_.AddMethodHandler(this, &NuControlInvalidator::OnInvalidateHandler);
    });
}

NuControlInvalidator::~NuControlInvalidator() {
    if (registered_) {
        Guard("NuControlInvalidator::~NuControlInvalidator", [this] {
            try {
                NuGetControlInvalidatorThread().Unregister(&link_);
            } catch (const NuException&) {
            }
        });
    }
}

bool NuControlInvalidator::IsActive() const noexcept { return NuGetWindows() != nullptr && GetControl() != nullptr; }

void NuControlInvalidator::InvalidateWhole() noexcept {
    NuControl* control = GetControl();
    if (NuGetWindows() == nullptr || control == nullptr)
        return;
    // Edges are inclusive: a control of 200 by 100 gives 0, 0, 199, 99, and a width of 0 gives
    // right = -1, which counts as empty.
    const NuRect whole{0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
    if (lock_.Lock(kNuWaitForever) != 0)
        return;
    pending_ = whole;
    lock_.Unlock();
}

void NuControlInvalidator::InvalidateRect(const NuRect& rect) noexcept {
    if (lock_.Lock(kNuWaitForever) != 0)
        return;
    pending_ = rect;
    lock_.Unlock();
}

NuRect NuControlInvalidator::GetPendingRect() const noexcept {
    if (lock_.Lock(kNuWaitForever) != 0)
        return kNothing;
    const NuRect rect = pending_;
    lock_.Unlock();
    return rect;
}

void NuControlInvalidator::Process() {
    Guard("NuControlInvalidator::Process", [this] {
        NuRect rect;
        {
            NuLocker hold(&lock_, kNuWaitForever);
            // Copies without clearing: the rectangle stays dirty until the handler takes it, so
            // the queued event still finds it.
            rect = pending_;
        }
        if (IsEmpty(rect))
            return;
        NuOnNotifyParams params;
        invalidateEvent_.Queue(NuGetEventProcessor(), params);
        if (NuGetWindows() != nullptr)
            NuWindows::SetForceExecutePending();
    });
}

void NuControlInvalidator::OnInvalidateHandler() {
    Guard("NuControlInvalidator::OnInvalidateHandler", [this] {
        NuControl* control = GetControl();
        if (control == nullptr)
            return;
        NuRect rect;
        {
            NuLocker hold(&lock_, kNuWaitForever);
            rect = pending_;
            // Reading and clearing share one lock hold, so a request stored afterwards survives
            // for the next pass.
            pending_ = kNothing;
        }
        if (IsEmpty(rect) || !repaintsPending_)
            return;
        // InvalidateRect leaves the GUI lock to its callers.
        NuWindow* window = control->GetWindow();
        NuSyncLocker lock(window != nullptr && window->IsWindowControl() ? &window->GetGUILock() : nullptr,
                          NuERWLock::kRead, kNuWaitForever);
        control->InvalidateRect(rect);
    });
}
