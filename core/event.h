#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/array.h"
#include "core/event_processor.h"
#include "core/event_target.h"
#include "core/exception.h"
#include "core/lock.h"
#include "core/string.h"

class NuMenuItem;

// Parameter records. Every record starts with the processor its entry was
// queued to (null when handlers are called at once) and the object that
// fires. A handler can tell from the processor whether it runs from the
// queue.
struct NuEventParams {
    NuEventProcessor* processor = nullptr;
    void* sender = nullptr;
};

// A plain change notification.
struct NuOnNotifyParams : NuEventParams {};

// The finish notification of a thread object.
struct NuOnThreadNotifyParams : NuEventParams {};

// The point passed to a button's click operation.
struct NuOnClickParams : NuEventParams {
    int32_t x = 0;
    int32_t y = 0;
};

// An item: a pointer to it, an index or a point.
template <typename T>
struct NuOnItemParams : NuEventParams {
    T item{};
};

struct NuOnMenuParams : NuEventParams {
    uintptr_t reserved = 0;  // the firing code passes 0
    NuMenuItem* item = nullptr;
};

// A queued copy holds its own reference to the text, so the text lives
// until the entry has been delivered.
struct NuOnStringParams : NuEventParams {
    NuString text;
};

struct NuOnPluginParameterChangeParams : NuEventParams {
    void* change = nullptr;  // taken from the change being reported
    int32_t index = 0;
};

struct NuOnKeyboardShortcutParams : NuEventParams {
    uint32_t keyCode = 0;
    uint8_t modifiers = 0;
    int32_t value1 = 0;  // the two values of the key event
    int32_t value2 = 0;
    uint8_t kind = 0;
    uint32_t valueA = 0;  // the matching shortcut's values, set before each call
    uintptr_t valueB = 0;
};

// Modifier bits that take no part in shortcut matching are cleared first.
constexpr uint8_t kNuShortcutModifierMask = 0xF8;

// Room for a member-function pointer of any class (two machine words).
struct NuHandlerMethod {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)];
};

// One handler: the receiving target and one of its methods, with the
// adapter that makes the call.
struct NuHandlerNoAdditionals {
    using Invoker = void (*)(void* receiver, const NuHandlerMethod& method, void* params);

    NuEventTarget* target = nullptr;  // identity, for disconnection
    void* receiver = nullptr;         // the target as the method's class
    NuHandlerMethod method{};
    Invoker invoker = nullptr;

    void Invoke(void* params) const { invoker(receiver, method, params); }
};

// A handler of a keyboard-shortcut event: the key event it matches and the
// values copied into the record before it is called.
struct NuKeyboardShortcut : NuHandlerNoAdditionals {
    uint32_t keyCode = 0;
    uint8_t modifierMask = 0;
    // Set: matches when every flag of the mask is down (others may be too).
    // Clear: the masked modifiers must equal the mask.
    uint8_t subsetMatch = 0;
    uint8_t kind = 0;
    uint32_t valueA = 0;
    uintptr_t valueB = 0;

    // The record's modifiers are expected masked already.
    bool Matches(const NuOnKeyboardShortcutParams& record) const noexcept {
        if (record.kind != kind || record.keyCode != keyCode)
            return false;
        if (record.modifiers == modifierMask)
            return true;
        return subsetMatch != 0 && (record.modifiers & modifierMask) == modifierMask;
    }
};

namespace NuEventDetail {
[[noreturn]] void ThrowNullTarget();

template <typename Method>
Method LoadMethod(const NuHandlerMethod& stored) noexcept {
    Method method;
    std::memcpy(&method, stored.bytes, sizeof(Method));
    return method;
}
}  // namespace NuEventDetail

// Fills the record's target, method and the standard invoker, which calls
// the method on the target with a pointer to the parameter record.
template <typename Params, typename T, typename C>
void NuBindHandler(NuHandlerNoAdditionals& record, T* target, void (C::*method)(Params*)) {
    static_assert(std::is_base_of_v<NuEventTarget, T>, "handler targets are event targets");
    static_assert(std::is_base_of_v<C, T>, "the method must belong to the target's class");
    using Method = void (C::*)(Params*);
    static_assert(sizeof(Method) <= sizeof(NuHandlerMethod), "member-function pointer too large");
    if (target == nullptr)
        NuEventDetail::ThrowNullTarget();
    record.target = target;
    record.receiver = static_cast<C*>(target);
    record.method = NuHandlerMethod{};
    std::memcpy(record.method.bytes, &method, sizeof(Method));
    record.invoker = [](void* receiver, const NuHandlerMethod& stored, void* params) {
        const Method m = NuEventDetail::LoadMethod<Method>(stored);
        (static_cast<C*>(receiver)->*m)(static_cast<Params*>(params));
    };
}

// The same for a method that takes no parameters (the record is ignored).
template <typename Params, typename T, typename C>
void NuBindHandler(NuHandlerNoAdditionals& record, T* target, void (C::*method)()) {
    static_assert(std::is_base_of_v<NuEventTarget, T>, "handler targets are event targets");
    static_assert(std::is_base_of_v<C, T>, "the method must belong to the target's class");
    using Method = void (C::*)();
    static_assert(sizeof(Method) <= sizeof(NuHandlerMethod), "member-function pointer too large");
    if (target == nullptr)
        NuEventDetail::ThrowNullTarget();
    record.target = target;
    record.receiver = static_cast<C*>(target);
    record.method = NuHandlerMethod{};
    std::memcpy(record.method.bytes, &method, sizeof(Method));
    record.invoker = [](void* receiver, const NuHandlerMethod& stored, void*) {
        const Method m = NuEventDetail::LoadMethod<Method>(stored);
        (static_cast<C*>(receiver)->*m)();
    };
}

// What every event has: it is itself a target (so one event can be the
// handler target of another) and remembers the processor in which it last
// queued an entry.
class NuEventBase : public NuEventTarget {
public:
    NuEventBase() noexcept = default;
    ~NuEventBase() override;

    // Takes the oldest queued entry and delivers it; "Index out of range."
    // when nothing is queued.
    virtual void ExecuteQueued() = 0;
    // Drops every entry not yet delivered.
    virtual void ClearQueue() = 0;
    // Removes every handler whose target is the given object.
    virtual void DisconnectTarget(NuEventTarget* target) = 0;

    NuEventProcessor* GetProcessor() const;

protected:
    NuEventProcessor* processor_ = nullptr;  // guarded by the global lock
};

// An event with a handler list, called at once (Call) or queued through a
// processor (Queue) and delivered later on the user-interface thread.
// Handlers are added and removed only where no delivery of the same event
// can run at the same time (the delivery reads the list without the lock).
template <typename Params, typename Handler = NuHandlerNoAdditionals>
class NuEvent : public NuEventBase {
    static_assert(std::is_base_of_v<NuEventParams, Params>, "parameter records start with processor and sender");
    static_assert(std::is_base_of_v<NuHandlerNoAdditionals, Handler>, "handler records carry target and method");

public:
    NuEvent() noexcept = default;
    // Drops the pending entries (the processor no longer lists the event)
    // and disconnects the event from its handlers' targets.
    ~NuEvent() override {
        {
            NuGlobalLocker lock;
            if (processor_ != nullptr)
                processor_->RemoveAll(this);
            for (const Handler& handler : handlers_)
                handler.target->RemoveEvent(this);
        }
        queue_.Free();
        handlers_.Free();
    }

    // Appends a copy of the record (duplicates are called twice) and
    // records the event in the target.
    void AddHandler(const Handler& record) {
        if (record.target == nullptr || record.invoker == nullptr)
            NuEventDetail::ThrowNullTarget();
        NuGlobalLocker lock;
        handlers_.Append(record);
        record.target->AddEventUnique(this);
    }

    // Registers a method of the target with the standard invoker.
    template <typename T, typename C>
    void AddMethodHandler(T* target, void (C::*method)(Params*)) {
        Handler record;
        NuBindHandler<Params>(record, target, method);
        AddHandler(record);
    }
    template <typename T, typename C>
    void AddMethodHandler(T* target, void (C::*method)()) {
        Handler record;
        NuBindHandler<Params>(record, target, method);
        AddHandler(record);
    }
    // The same; the name callers use for methods of classes with several
    // bases.
    template <typename T, typename M>
    void AddMemberHandler(T* target, M method) {
        AddMethodHandler(target, method);
    }

    void DisconnectTarget(NuEventTarget* target) override {
        NuGlobalLocker lock;
        bool removed = false;
        for (int32_t i = 0; i < handlers_.GetCount();) {
            if (handlers_[i].target == target) {
                handlers_.RemoveAt(i);
                removed = true;
            } else {
                ++i;
            }
        }
        if (removed)
            target->RemoveEvent(this);
    }

    // Immediate delivery on the caller's thread, without the lock and
    // without touching the queue: record {null, sender}.
    void Call(void* sender) {
        Params record;
        record.processor = nullptr;
        record.sender = sender;
        CallWith(record);
    }
    // Immediate delivery of a given record. A handler appended meanwhile is
    // called in the same run; removals never make the walk read past the
    // end (the handler after a removed one may be skipped).
    void CallWith(Params& record) {
        for (int32_t i = 0; i < handlers_.GetCount(); ++i) {
            const Handler handler = handlers_[i];
            handler.Invoke(&record);
        }
    }

    // Queues one delivery; the record's processor field is overwritten (the
    // caller's record too). False, with nothing recorded, when the event has
    // no handler.
    bool Queue(NuEventProcessor& processor, Params& record) {
        NuGlobalLocker lock;
        if (handlers_.GetCount() <= 0)
            return false;
        Append(processor, record);
        return true;
    }

    void ExecuteQueued() override {
        Params record;
        {
            NuGlobalLocker lock;
            if (queue_.IsEmpty())
                NuThrowIndexOutOfRange();
            record = queue_[0];
            queue_.RemoveAt(0);
        }
        Deliver(record);
    }

    void ClearQueue() override {
        NuGlobalLocker lock;
        if (queue_.GetCount() >= 1) {
            if (processor_ != nullptr)
                processor_->RemoveAll(this);
            queue_.Free();
        }
    }

    // Inspection (under the global lock).
    int32_t GetHandlerCount() const {
        NuGlobalLocker lock;
        return handlers_.GetCount();
    }
    int32_t GetQueueCount() const {
        NuGlobalLocker lock;
        return queue_.GetCount();
    }

protected:
    // Stores the entry and lists the event; the caller holds the lock.
    void Append(NuEventProcessor& processor, Params& record) {
        processor_ = &processor;
        record.processor = &processor;
        queue_.Append(record);
        try {
            processor.Enqueue(this);
        } catch (...) {
            // An entry without its reference would never be delivered.
            queue_.RemoveAt(queue_.GetCount() - 1);
            throw;
        }
    }

    // Handlers are read at delivery: one removed after queueing is not
    // called, one added meanwhile is. One appended by a handler during this
    // delivery is not called by it.
    void Deliver(Params& record) {
        if constexpr (std::is_base_of_v<NuKeyboardShortcut, Handler>)
            record.modifiers = static_cast<uint8_t>(record.modifiers & kNuShortcutModifierMask);
        const int32_t n = handlers_.GetCount();
        for (int32_t i = 0; i < n && i < handlers_.GetCount(); ++i) {
            const Handler handler = handlers_[i];
            if constexpr (std::is_base_of_v<NuKeyboardShortcut, Handler>) {
                if (!handler.Matches(record))
                    continue;
                record.valueA = handler.valueA;
                record.valueB = handler.valueB;
            }
            handler.Invoke(&record);
        }
    }

    NuArray<Handler> handlers_;
    NuArray<Params> queue_;
};

// The keyboard-shortcut event of a control: it queues a key event only
// when one of its shortcuts matches, and delivers it only to those that do.
class NuOnKeyboardShortcut : public NuEvent<NuOnKeyboardShortcutParams, NuKeyboardShortcut> {
public:
    // Masks the record's modifiers (in the caller's record), then queues
    // when a handler matches; returns whether it queued.
    bool Fire(NuEventProcessor& processor, NuOnKeyboardShortcutParams& record);
    // True when a shortcut of the kind matches the key and the modifiers as
    // given (nothing masked); nothing is queued.
    bool HasShortcut(uint32_t keyCode, uint8_t modifiers, uint8_t kind = 0) const;
};
