#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"

class NuEventBase;

// The first-in-first-out list of pending deliveries. An event stands in it
// once for every entry it has queued; the processor owns neither the events
// nor their entries. Any thread may queue; only the user-interface thread
// runs ExecuteEvents.
class NuEventProcessor : public NuObject {
public:
    NuEventProcessor() noexcept = default;
    // Frees the list; nothing still queued is delivered.
    ~NuEventProcessor() override;
    NuEventProcessor(const NuEventProcessor&) = delete;
    NuEventProcessor& operator=(const NuEventProcessor&) = delete;

    // Appends the event (under the global lock).
    void Enqueue(NuEventBase* event);
    // Removes every occurrence of the event, keeping the order of the rest.
    void RemoveAll(NuEventBase* event);

    // Delivers the oldest entry of each listed event in turn until the list
    // is empty, entries queued meanwhile included. The global lock is
    // released while handlers run. A handler's exception leaves with the
    // lock released and the rest of the list kept.
    void ExecuteEvents();

    // Inspection (under the global lock).
    int32_t GetCount() const;
    int32_t CountEvent(const NuEventBase* event) const;

private:
    NuArray<NuEventBase*> fifo_;
};

// The library's one processor, which every queueing call passes.
NuEventProcessor& NuGetEventProcessor() noexcept;

// The window system's pending-events flag: code that queues events from a
// thread other than the user-interface thread sets it, and the window
// system's force-execute thread takes it (reads and clears it) and then
// wakes the user-interface thread to run the queue. While no window system
// exists nobody takes it, and setting it does no harm.
void NuSetEventsPending() noexcept;
bool NuTakeEventsPending() noexcept;
