#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/event.h"
#include "core/lock.h"
#include "core/object.h"

// A handler list that its owner calls at once, on the owner's thread, and
// never queues. Its handlers are not registered in their targets, so the
// owner disconnects a target before that target goes away. AddHandler and
// Call take no lock: the callback must not be changed on another thread
// while it is called or changed.
template <typename Params, typename Handler = NuHandlerNoAdditionals>
class NuCallback : public NuObject {
    static_assert(std::is_base_of_v<NuEventParams, Params>, "parameter records start with processor and sender");

public:
    NuCallback() noexcept = default;
    // Frees the handler array; takes no lock and tells no target.
    ~NuCallback() override = default;
    NuCallback(const NuCallback&) = delete;
    NuCallback& operator=(const NuCallback&) = delete;

    void AddHandler(const Handler& record) {
        if (record.target == nullptr || record.invoker == nullptr)
            NuEventDetail::ThrowNullTarget();
        handlers_.Append(record);
    }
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

    // Under the global lock, removes every handler whose target is the
    // given object; nothing else.
    virtual void DisconnectTarget(NuEventTarget* target) {
        NuGlobalLocker lock;
        for (int32_t i = 0; i < handlers_.GetCount();) {
            if (handlers_[i].target == target)
                handlers_.RemoveAt(i);
            else
                ++i;
        }
    }

    // Calls every handler with {null, sender}. A handler appended during the
    // call is called in the same run; removals never make the walk read
    // past the end (the handler after a removed one may be skipped).
    void Call(void* sender) {
        Params record;
        record.processor = nullptr;
        record.sender = sender;
        for (int32_t i = 0; i < handlers_.GetCount(); ++i) {
            const Handler handler = handlers_[i];
            handler.Invoke(&record);
        }
    }

    int32_t GetHandlerCount() const noexcept { return handlers_.GetCount(); }

private:
    NuArray<Handler> handlers_;
};
