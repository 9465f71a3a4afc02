/*
 * Holds host values between threads without locks, one slot per parameter. Writers store the
 * values first and set the slot's mark or kept flag last with release order; takers clear it with
 * an exchange, so one mark or kept change goes to one taker only.
 */
#include "plugin/pending_host_values.h"

void NuPendingHostValues::Resize(int32_t count) {
    count = count > 0 ? count : 0;
    // Replaces all slots, so earlier marks and kept changes are gone; a count of zero or less
    // leaves no array, and At then returns null.
    slots_.reset(count > 0 ? new Slot[static_cast<size_t>(count)] : nullptr);
    count_ = count;
    anyKept_.store(false, std::memory_order_release);
}

void NuPendingHostValues::Mark(int32_t slot, double value, double base) noexcept {
    Slot* s = At(slot);
    if (s == nullptr)
        return;
    uint32_t serial = serial_.fetch_add(1, std::memory_order_relaxed) + 1;
    // 0 stands for no mark, so when the counter wraps round to it another number is drawn.
    if (serial == 0)
        serial = serial_.fetch_add(1, std::memory_order_relaxed) + 1;
    s->markValue.store(value, std::memory_order_relaxed);
    s->markBase.store(base, std::memory_order_relaxed);
    s->mark.store(serial, std::memory_order_release);
}

uint32_t NuPendingHostValues::GetMark(int32_t slot) const noexcept {
    const Slot* s = At(slot);
    return s != nullptr ? s->mark.load(std::memory_order_acquire) : 0;
}

void NuPendingHostValues::Unmark(int32_t slot, uint32_t seen) noexcept {
    Slot* s = At(slot);
    // A seen of 0 means there was no mark to clear.
    if (s == nullptr || seen == 0)
        return;
    // A mark made since it was seen is newer than what cleared it.
    s->mark.compare_exchange_strong(seen, 0, std::memory_order_acq_rel);
}

bool NuPendingHostValues::TakeMark(int32_t slot, double& value, double& base) noexcept {
    Slot* s = At(slot);
    if (s == nullptr || s->mark.exchange(0, std::memory_order_acq_rel) == 0)
        return false;
    value = s->markValue.load(std::memory_order_relaxed);
    base = s->markBase.load(std::memory_order_relaxed);
    return true;
}

void NuPendingHostValues::Keep(int32_t slot, double value, uint32_t seen) noexcept {
    Slot* s = At(slot);
    if (s == nullptr)
        return;
    s->keptValue.store(value, std::memory_order_relaxed);
    s->keptSeen.store(seen, std::memory_order_relaxed);
    s->kept.store(true, std::memory_order_release);
    // Set after the slot's own flag. TakeEveryKept clears it before scanning, so a change kept
    // during the scan raises it again for the next call.
    anyKept_.store(true, std::memory_order_release);
}

bool NuPendingHostValues::TakeKept(int32_t slot, double& value, uint32_t& seen) noexcept {
    Slot* s = At(slot);
    if (s == nullptr || !s->kept.exchange(false, std::memory_order_acq_rel))
        return false;
    value = s->keptValue.load(std::memory_order_relaxed);
    seen = s->keptSeen.load(std::memory_order_relaxed);
    return true;
}

void NuPendingHostValues::DropKept(int32_t slot) noexcept {
    // anyKept_ stays as it is, which is why it only says that a slot may hold something; the next
    // scan then finds nothing here.
    if (Slot* s = At(slot))
        s->kept.store(false, std::memory_order_release);
}

bool NuPendingHostValues::PeekKept(int32_t slot, double& value) const noexcept {
    const Slot* s = At(slot);
    if (s == nullptr || !s->kept.load(std::memory_order_acquire))
        return false;
    value = s->keptValue.load(std::memory_order_relaxed);
    return true;
}
