#include "core/event_target.h"

#include "core/event.h"
#include "core/lock.h"

NuEventTarget::~NuEventTarget() {
    NuGlobalLocker lock;
    while (!events_.IsEmpty()) {
        const int32_t before = events_.GetCount();
        NuEventBase* event = events_[0];
        event->DisconnectTarget(this);
        // Registration keeps an event listed only while the target has a
        // handler in it; an entry added by hand without a handler would
        // otherwise stay and the loop would never end.
        if (events_.GetCount() == before && events_[0] == event)
            events_.RemoveAt(0);
    }
    events_.Free();
}

void NuEventTarget::AddEvent(NuEventBase* event) {
    NuGlobalLocker lock;
    events_.Append(event);
}

void NuEventTarget::AddEventUnique(NuEventBase* event) {
    NuGlobalLocker lock;
    for (NuEventBase* listed : events_) {
        if (listed == event)
            return;
    }
    events_.Append(event);
}

void NuEventTarget::RemoveEvent(NuEventBase* event) {
    NuGlobalLocker lock;
    for (int32_t i = 0; i < events_.GetCount(); ++i) {
        if (events_[i] == event) {
            events_.RemoveAt(i);
            return;
        }
    }
}

void NuEventTarget::RemoveEventAll(NuEventBase* event) {
    NuGlobalLocker lock;
    for (int32_t i = 0; i < events_.GetCount();) {
        if (events_[i] == event)
            events_.RemoveAt(i);
        else
            ++i;
    }
}

int32_t NuEventTarget::GetEventCount() const {
    NuGlobalLocker lock;
    return events_.GetCount();
}

int32_t NuEventTarget::CountEvent(const NuEventBase* event) const {
    NuGlobalLocker lock;
    int32_t count = 0;
    for (const NuEventBase* listed : events_) {
        if (listed == event)
            ++count;
    }
    return count;
}
