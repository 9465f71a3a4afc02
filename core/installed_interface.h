#pragma once

#include <atomic>

// A process-wide interface that the window system (or a test) installs over
// a fallback that is always there. Readers on any thread see either the
// fallback or a complete installed object.
template <typename T>
class NuInstalledInterface {
public:
    explicit NuInstalledInterface(T& fallback) noexcept : fallback_(fallback) {}
    NuInstalledInterface(const NuInstalledInterface&) = delete;
    NuInstalledInterface& operator=(const NuInstalledInterface&) = delete;

    T& Get() const noexcept {
        T* installed = installed_.load(std::memory_order_acquire);
        return installed != nullptr ? *installed : fallback_;
    }
    // Null restores the fallback; returns the one installed before (null
    // for the fallback).
    T* Install(T* installed) noexcept { return installed_.exchange(installed, std::memory_order_acq_rel); }

private:
    T& fallback_;
    std::atomic<T*> installed_{nullptr};
};
