#pragma once

#include <atomic>
#include <cstdint>

// What the processing path feeds a level meter with; the peak meters of the
// meters panel implement it. Called on the audio thread; must not allocate.
class NuAdapterMeter {
public:
    virtual ~NuAdapterMeter() = default;
    // A level the path measured itself (a peak, or a product meter value).
    virtual void SetLevel(int32_t channel, double level, int32_t length) = 0;
    // A block for the meter to measure.
    virtual void Measure(int32_t channel, const float* samples, int32_t length) = 0;
    // Takes over the values of the host block just finished.
    virtual void Commit() = 0;
};

// Deferred repaint of the meter area. Active while the window system exists
// and the meters panel has handed in its control.
class NuAdapterMeterInvalidator {
public:
    bool IsActive() const noexcept;
    void SetControl(void* control) noexcept { control_.store(control, std::memory_order_release); }
    void* GetControl() const noexcept { return control_.load(std::memory_order_acquire); }
    // Marks the whole meter area dirty.
    void InvalidateWhole() noexcept { invalidations_.fetch_add(1, std::memory_order_relaxed); }
    int64_t GetInvalidationCount() const noexcept { return invalidations_.load(std::memory_order_relaxed); }

private:
    std::atomic<void*> control_{nullptr};
    std::atomic<int64_t> invalidations_{0};
};
