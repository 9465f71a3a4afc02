#pragma once
// A float buffer for copy references. glibc's memcpy runs 20-26 times slower
// when its destination sits a few bytes past a 4 KiB multiple from its
// source (every load then waits on a store to the same page offset), and two
// 1024-float vectors allocated one after the other land exactly there. Each
// buffer is an allocation of its own, aligned to 4 KiB and moved by a
// quarter page per position, so buffers of different positions are at
// least 1 KiB apart in the page whatever the allocator does.

#include <cstddef>
#include <cstdint>
#include <vector>

class NuSeparatedBuffer {
public:
    static constexpr size_t kPage = 4096;
    static constexpr size_t kStep = 1024;

    NuSeparatedBuffer() = default;
    NuSeparatedBuffer(size_t n, int32_t position) { Reset(n, position); }
    NuSeparatedBuffer(const NuSeparatedBuffer&) = delete;
    NuSeparatedBuffer& operator=(const NuSeparatedBuffer&) = delete;

    // n zeros at page offset (position mod 4) * 1 KiB.
    void Reset(size_t n, int32_t position) {
        storage_.assign(n + (kPage + kPage) / sizeof(float), 0.0f);
        const uintptr_t base = reinterpret_cast<uintptr_t>(storage_.data());
        const uintptr_t aligned = (base + kPage - 1) & ~uintptr_t(kPage - 1);
        const uintptr_t offset = (static_cast<uintptr_t>(position) % (kPage / kStep)) * kStep;
        data_ = reinterpret_cast<float*>(aligned + offset);
        size_ = n;
    }

    float* data() noexcept { return data_; }
    const float* data() const noexcept { return data_; }
    size_t size() const noexcept { return size_; }
    float& operator[](size_t i) noexcept { return data_[i]; }
    const float& operator[](size_t i) const noexcept { return data_[i]; }

private:
    std::vector<float> storage_;
    float* data_ = nullptr;
    size_t size_ = 0;
};
