#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"

class NuEventBase;

// An object that receives events. It remembers the events in which it has
// handlers, so that destroying it disconnects it everywhere and no event
// ever calls a destroyed object. Every change runs under the global lock.
class NuEventTarget : public NuObject {
public:
    NuEventTarget() noexcept = default;
    // Removes the target's handlers from every event it is connected to.
    ~NuEventTarget() override;
    NuEventTarget(const NuEventTarget&) = delete;
    NuEventTarget& operator=(const NuEventTarget&) = delete;

    // Appends the event even when it is listed already.
    void AddEvent(NuEventBase* event);
    // Appends the event unless it is listed already (handler registration).
    void AddEventUnique(NuEventBase* event);
    // Removes the first occurrence; nothing when the event is absent.
    void RemoveEvent(NuEventBase* event);
    // Removes every occurrence, keeping the order of the rest.
    void RemoveEventAll(NuEventBase* event);

    // Inspection (under the global lock).
    int32_t GetEventCount() const;
    // How often the event stands in the list.
    int32_t CountEvent(const NuEventBase* event) const;

private:
    NuArray<NuEventBase*> events_;
};
