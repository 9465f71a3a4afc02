#pragma once

#include <atomic>
#include <type_traits>

// A value that one thread may write while another reads it, with no lock
// and no ordering beyond the value itself (relaxed loads and stores cost
// what plain ones do on x86-64). It reads and assigns like a T, and copies
// take the current value, so a structure of such fields copies as before.
template <typename T>
class NuRelaxedValue {
    static_assert(std::is_trivially_copyable_v<T>, "a relaxed value is a plain value");

public:
    NuRelaxedValue() noexcept = default;
    NuRelaxedValue(T value) noexcept : value_(value) {}
    NuRelaxedValue(const NuRelaxedValue& other) noexcept : value_(other.Load()) {}
    NuRelaxedValue& operator=(const NuRelaxedValue& other) noexcept {
        Store(other.Load());
        return *this;
    }
    NuRelaxedValue& operator=(T value) noexcept {
        Store(value);
        return *this;
    }
    operator T() const noexcept { return Load(); }

    T Load() const noexcept { return value_.load(std::memory_order_relaxed); }
    void Store(T value) noexcept { value_.store(value, std::memory_order_relaxed); }

    // Bit changes of flag fields: one atomic step each, so two threads that
    // change different bits both keep theirs.
    template <typename U = T, typename = std::enable_if_t<std::is_integral_v<U>>>
    NuRelaxedValue& operator|=(T bits) noexcept {
        value_.fetch_or(bits, std::memory_order_relaxed);
        return *this;
    }
    template <typename U = T, typename = std::enable_if_t<std::is_integral_v<U>>>
    NuRelaxedValue& operator&=(T bits) noexcept {
        value_.fetch_and(bits, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<T> value_{T{}};
};

// The plain-field helpers of relaxed_access.h, for fields that are already
// relaxed values.
template <typename T>
inline T NuLoadRelaxed(const NuRelaxedValue<T>& value) noexcept {
    return value.Load();
}
template <typename T, typename V>
inline void NuStoreRelaxed(NuRelaxedValue<T>& place, V value) noexcept {
    place.Store(static_cast<T>(value));
}
