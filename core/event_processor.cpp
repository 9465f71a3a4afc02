#include "core/event_processor.h"

#include <atomic>

#include "core/event.h"
#include "core/lock.h"

NuEventProcessor::~NuEventProcessor() = default;

void NuEventProcessor::Enqueue(NuEventBase* event) {
    NuGlobalLocker lock;
    fifo_.Append(event);
}

void NuEventProcessor::RemoveAll(NuEventBase* event) {
    NuGlobalLocker lock;
    for (int32_t i = 0; i < fifo_.GetCount();) {
        if (fifo_[i] == event)
            fifo_.RemoveAt(i);
        else
            ++i;
    }
}

void NuEventProcessor::ExecuteEvents() {
    for (;;) {
        NuEventBase* event;
        {
            NuGlobalLocker lock;
            if (fifo_.IsEmpty())
                return;
            event = fifo_[0];
            fifo_.RemoveAt(0);
        }
        event->ExecuteQueued();
    }
}

int32_t NuEventProcessor::GetCount() const {
    NuGlobalLocker lock;
    return fifo_.GetCount();
}

int32_t NuEventProcessor::CountEvent(const NuEventBase* event) const {
    NuGlobalLocker lock;
    int32_t count = 0;
    for (const NuEventBase* listed : fifo_) {
        if (listed == event)
            ++count;
    }
    return count;
}

namespace {

// Built on first use so that static objects of other files can queue while
// they are constructed; built at load so that it outlives the objects of
// files initialised later (and is torn down before the global lock, which
// it reaches first).
NuEventProcessor& Processor() noexcept {
    static NuEventProcessor processor;
    return processor;
}

[[maybe_unused]] const bool gProcessorBuilt = (NuDefaultGlobalLock(), Processor(), true);

std::atomic<bool> gEventsPending{false};

}  // namespace

NuEventProcessor& NuGetEventProcessor() noexcept {
    return Processor();
}

void NuSetEventsPending() noexcept {
    gEventsPending.store(true, std::memory_order_release);
}

bool NuTakeEventsPending() noexcept {
    return gEventsPending.exchange(false, std::memory_order_acq_rel);
}
