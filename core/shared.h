#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

// A value with a reference count in front of it: the block that shared
// records (contents, format states) live in. Handles hold one reference
// each; the last release destroys the value and frees the block.
template <typename T>
class NuShared {
public:
    // A new block with count 1 holding a value built from the arguments.
    template <typename... Args>
    static NuShared* Create(Args&&... args) {
        return new NuShared(std::forward<Args>(args)...);
    }

    void AddReference() noexcept { count_.fetch_add(1, std::memory_order_relaxed); }

    // Drops one reference; at zero the value is destroyed and the block freed.
    // Null does nothing.
    static void Release(NuShared* block) noexcept {
        if (block && block->count_.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete block;
    }

    uint32_t GetReferenceCount() const noexcept { return count_.load(std::memory_order_acquire); }
    T& GetValue() noexcept { return value_; }
    const T& GetValue() const noexcept { return value_; }

    NuShared(const NuShared&) = delete;
    NuShared& operator=(const NuShared&) = delete;

private:
    template <typename... Args>
    explicit NuShared(Args&&... args) : value_(std::forward<Args>(args)...) {}
    ~NuShared() = default;

    std::atomic<uint32_t> count_{1};
    T value_;
};
