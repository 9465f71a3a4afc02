#pragma once

#include "core/event.h"
#include "core/event_target.h"
#include "core/lock.h"
#include "ui/graphics/geometry.h"
#include "ui/input/control_invalidator_thread.h"

class NuControl;

// A repaint that any thread may ask for, above all the audio thread: the
// request only marks the control's rectangle dirty under this object's own
// lock. Every 50 ms the invalidator thread queues this object's event while
// the rectangle is dirty and wakes the user-interface thread, whose handler
// takes the rectangle and repaints it. Requests within one period cost one
// event and one repaint; a later request replaces the earlier rectangle.
class NuControlInvalidator : public NuEventTarget {
public:
    using InvalidateEvent = NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals>;

    // Registers with the invalidator thread (failures are swallowed: the
    // object then never repaints).
    explicit NuControlInvalidator(NuControl* control = nullptr);
    // Waits for a running pass of the thread, then leaves its list.
    ~NuControlInvalidator() override;
    NuControlInvalidator(const NuControlInvalidator&) = delete;
    NuControlInvalidator& operator=(const NuControlInvalidator&) = delete;

    // User-interface thread; null makes the invalidator inactive.
    void SetControl(NuControl* control) noexcept { control_.store(control, std::memory_order_release); }
    NuControl* GetControl() const noexcept { return control_.load(std::memory_order_acquire); }
    // A global NuWindows exists and the control is set.
    bool IsActive() const noexcept;

    // Off: the handler takes the pending rectangle but invalidates nothing;
    // the event's other handlers mark just what changed (the meters, whose
    // bars and boxes invalidate themselves). User-interface thread.
    void SetRepaintsPending(bool on) noexcept { repaintsPending_ = on; }

    // Any thread: the whole control is dirty (nothing while inactive).
    void InvalidateWhole() noexcept;
    // Any thread: marks a rectangle of the control's coordinates dirty,
    // replacing what was pending.
    void InvalidateRect(const NuRect& rect) noexcept;
    // The dirty rectangle; empty (right < left) when none.
    NuRect GetPendingRect() const noexcept;

    // Invalidator thread: queues the event while dirty.
    void Process();
    // User-interface thread: takes the rectangle and repaints it.
    void OnInvalidateHandler();

    InvalidateEvent& GetInvalidateEvent() noexcept { return invalidateEvent_; }

private:
    // What the thread's list holds: a member, so that a class derived from
    // this one can be destroyed while a pass runs without the thread calling
    // through a changing virtual table.
    class Link : public NuControlInvalidatorThread::Client {
    public:
        explicit Link(NuControlInvalidator& owner) noexcept : owner_(owner) {}
        void Process() override { owner_.Process(); }

    private:
        NuControlInvalidator& owner_;
    };

    Link link_{*this};
    std::atomic<NuControl*> control_;
    InvalidateEvent invalidateEvent_;
    NuRect pending_{0, 0, -1, -1};
    mutable NuLock lock_;
    bool registered_ = false;
    bool repaintsPending_ = true;
};
