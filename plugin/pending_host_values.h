#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// Host parameter values that have not reached the plug-in yet, one slot per
// host parameter:
// - a mark: a value the host gave the controller alone (VST 3
//   setParamNormalized), with the plug-in's own value at that moment, kept
//   until a processing call delivers the parameter; a state save applies it
//   unless the plug-in has changed the value itself since;
// - a kept delivery: a change a processing call could not apply because
//   another thread held the processing lock (a state save or load); the
//   next call that holds the lock applies it.
// Every operation but Resize is lock-free and allocates nothing, so the
// audio thread may use them. Slots outside the size are ignored.
class NuPendingHostValues {
public:
    NuPendingHostValues() = default;
    NuPendingHostValues(const NuPendingHostValues&) = delete;
    NuPendingHostValues& operator=(const NuPendingHostValues&) = delete;

    // count empty slots (allocates; not while another thread uses them).
    void Resize(int32_t count);
    int32_t GetCount() const noexcept { return count_; }

    // Marks the host's value; base is the plug-in's value at that moment.
    void Mark(int32_t slot, double value, double base) noexcept;
    // The slot's mark (0: none); a later Mark gives another number.
    uint32_t GetMark(int32_t slot) const noexcept;
    // Drops the mark when it is still seen (not replaced since).
    void Unmark(int32_t slot, uint32_t seen) noexcept;
    // Takes the mark away: false when there was none.
    bool TakeMark(int32_t slot, double& value, double& base) noexcept;

    // Keeps a delivered change for later, with the mark it clears then.
    void Keep(int32_t slot, double value, uint32_t seen) noexcept;
    // True when some slot may hold a kept change.
    bool MayHoldKept() const noexcept { return anyKept_.load(std::memory_order_acquire); }
    // Takes every kept change away, in slot order, into
    // deliver(slot, value, seen).
    template <typename Deliver>
    void TakeEveryKept(Deliver&& deliver) {
        if (!anyKept_.exchange(false, std::memory_order_acq_rel))
            return;
        double value = 0.0;
        uint32_t seen = 0;
        for (int32_t slot = 0; slot < count_; ++slot)
            if (TakeKept(slot, value, seen))
                deliver(slot, value, seen);
    }
    // Takes the kept change away: false when there was none.
    bool TakeKept(int32_t slot, double& value, uint32_t& seen) noexcept;
    // Forgets the kept change (a newer one got through).
    void DropKept(int32_t slot) noexcept;
    // The kept change, left in place: false when there is none.
    bool PeekKept(int32_t slot, double& value) const noexcept;

private:
    struct Slot {
        std::atomic<uint32_t> mark{0};
        std::atomic<double> markValue{0.0};
        std::atomic<double> markBase{0.0};
        std::atomic<bool> kept{false};
        std::atomic<double> keptValue{0.0};
        std::atomic<uint32_t> keptSeen{0};
    };

    Slot* At(int32_t slot) const noexcept {
        return slot >= 0 && slot < count_ ? &slots_[static_cast<size_t>(slot)] : nullptr;
    }

    std::unique_ptr<Slot[]> slots_;
    int32_t count_ = 0;
    std::atomic<uint32_t> serial_{0};
    std::atomic<bool> anyKept_{false};
};
