#pragma once

#include <atomic>

// A double that one thread may write while another reads it, with no lock
// and no ordering beyond the value itself (relaxed loads and stores cost
// what plain ones do on x86-64). It reads and assigns like a double, and
// copies take the current value.
class NuAtomicDouble {
public:
    NuAtomicDouble() noexcept = default;
    NuAtomicDouble(double value) noexcept : value_(value) {}
    NuAtomicDouble(const NuAtomicDouble& other) noexcept : value_(other.Load()) {}
    NuAtomicDouble& operator=(const NuAtomicDouble& other) noexcept {
        Store(other.Load());
        return *this;
    }
    NuAtomicDouble& operator=(double value) noexcept {
        Store(value);
        return *this;
    }
    operator double() const noexcept { return Load(); }

    double Load() const noexcept { return value_.load(std::memory_order_relaxed); }
    void Store(double value) noexcept { value_.store(value, std::memory_order_relaxed); }

private:
    std::atomic<double> value_{0.0};
};

static_assert(std::atomic<double>::is_always_lock_free, "64-bit atomic doubles");
