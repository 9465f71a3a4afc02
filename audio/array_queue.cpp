/*
 * Moves float samples through a growable ring, copying each block in at most two runs: up to the
 * end of the array, then from index 0. The write position follows from start_ + count_, while Pop
 * and Discard advance start_, both wrapping at the capacity. Since a new capacity would change
 * where the ring wraps, the samples are unwrapped before the array grows. Silencing is deferred:
 * silent_ counts samples from the front, and Pop zeroes them in its output as they leave.
 */
#include "audio/array_queue.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/exception.h"
#include "primitives/dispatch/catalogue.h"

NuSampleRing::~NuSampleRing() = default;

void NuSampleRing::Free() noexcept {
    array_.Free();
    count_ = 0;
    start_ = 0;
}

// Works in place, so it needs no memory. With modulus 4 and start 3, the stored b c x a becomes a
// b c x.
void NuSampleRing::Rotate(int32_t modulus) noexcept {
    if (start_ > 0 && start_ < modulus) {
        float* data = array_.GetData();
        std::rotate(data, data + start_, data + modulus);
    }
    start_ = 0;
}

namespace {

int32_t CheckedTotal(int32_t count, int32_t n) {
    // Added in 64 bits, since a 32-bit sum could overflow. Push and PushZeros call this before
    // they touch the queue, so a refused total leaves it unchanged.
    const int64_t total = static_cast<int64_t>(count) + n;
    if (total > std::numeric_limits<int32_t>::max())
        NuThrowOutOfMemory();
    return static_cast<int32_t>(total);
}

}  // namespace

NuArrayQueue<float>::NuArrayQueue(const NuArrayQueue& other) : NuSampleRing() {
    array_ = other.array_;
    count_ = other.count_;
    start_ = other.start_;
    silent_ = other.silent_;
}

NuArrayQueue<float>::NuArrayQueue(NuArrayQueue&& other) noexcept : NuSampleRing() {
    array_ = std::move(other.array_);
    // Zeroing the source's counters makes it an empty queue, whatever its array holds afterwards.
    count_ = std::exchange(other.count_, 0);
    start_ = std::exchange(other.start_, 0);
    silent_ = std::exchange(other.silent_, 0);
}

NuArrayQueue<float>& NuArrayQueue<float>::operator=(const NuArrayQueue& other) {
    if (this != &other) {
        array_ = other.array_;
        count_ = other.count_;
        start_ = other.start_;
        silent_ = other.silent_;
    }
    return *this;
}

NuArrayQueue<float>& NuArrayQueue<float>::operator=(NuArrayQueue&& other) noexcept {
    if (this != &other) {
        array_ = std::move(other.array_);
        count_ = std::exchange(other.count_, 0);
        start_ = std::exchange(other.start_, 0);
        silent_ = std::exchange(other.silent_, 0);
    }
    return *this;
}

NuArrayQueue<float>::~NuArrayQueue() = default;

void NuArrayQueue<float>::Linearize() noexcept {
    if (start_ <= 0)
        return;
    const int32_t capacity = array_.GetCapacity();
    // An unwrapped run is just moved down, to a range that may overlap it; only a wrapped one
    // needs the whole array rotated. At capacity 8, start 3 with 5 samples still fits, while start
    // 6 with 4 samples wraps.
    if (start_ + count_ <= capacity) {
        float* data = array_.GetData();
        NuVectorMove(data + start_, data, count_);
        start_ = 0;
    } else {
        Rotate(capacity);
    }
}

void NuArrayQueue<float>::Push(const float* source, int32_t n) {
    if (n <= 0)
        return;
    const int32_t total = CheckedTotal(count_, n);
    // A reallocation keeps the block's order, so the ring is unwrapped first.
    if (NuSampleArray::CapacityFor(total) > array_.GetCapacity())
        Linearize();
    // Growing may replace the array, so capacity and data pointer are fetched only afterwards.
    array_.Grow(total);
    const int32_t capacity = array_.GetCapacity();
    float* data = array_.GetData();
    // One subtraction is enough, as start_ is below the capacity and count_ at most equal to it.
    // At capacity 8 with start 2 and 4 queued, a push of 4 writes two samples at 6 and 7 and two
    // at 0 and 1.
    int32_t write = start_ + count_;
    if (write >= capacity)
        write -= capacity;
    const int32_t first = std::min(n, capacity - write);
    NuVectorCopy(source, data + write, first);
    NuVectorCopy(source + first, data, n - first);
    count_ = total;
}

void NuArrayQueue<float>::PushZeros(int32_t n) {
    if (n <= 0)
        return;
    const int32_t total = CheckedTotal(count_, n);
    if (NuSampleArray::CapacityFor(total) > array_.GetCapacity())
        Linearize();
    array_.Grow(total);
    const int32_t capacity = array_.GetCapacity();
    float* data = array_.GetData();
    int32_t write = start_ + count_;
    if (write >= capacity)
        write -= capacity;
    const int32_t first = std::min(n, capacity - write);
    // Real zeros are written because silent_ can only describe samples at the front, not these at
    // the back.
    NuVectorZero(data + write, first);
    NuVectorZero(data, n - first);
    count_ = total;
}

void NuArrayQueue<float>::Pop(float* destination, int32_t n) {
    if (n <= 0)
        return;
    if (n > count_)
        throw NuException(NuTranslate(NuString("Not enough data in the queue.")), kNuErrorGeneral);
    const int32_t capacity = array_.GetCapacity();
    const float* data = array_.GetData();
    const int32_t first = std::min(n, capacity - start_);
    NuVectorCopy(data + start_, destination, first);
    NuVectorCopy(data, destination + first, n - first);
    // Overwrites the silenced part of what was just copied. With silent_ at 3, a Pop of 2 gives
    // two zeros and leaves 1 for the next call.
    if (silent_ > 0) {
        const int32_t silent = std::min(n, silent_);
        NuVectorZero(destination, silent);
        silent_ -= silent;
    }
    count_ -= n;
    start_ += n;
    if (start_ >= capacity)
        start_ -= capacity;
    // Restarting an empty queue at 0 lets the next block lie in one run and leaves Linearize
    // nothing to move.
    if (count_ == 0)
        start_ = 0;
}

void NuArrayQueue<float>::Discard(int32_t n) noexcept {
    if (n <= 0)
        return;
    if (n >= count_) {
        Clear();
        return;
    }
    const int32_t capacity = array_.GetCapacity();
    count_ -= n;
    start_ += n;
    if (start_ >= capacity)
        start_ -= capacity;
    // Dropped samples use up silence first: 5 silent less 3 dropped leaves 2, and dropping 8
    // leaves none.
    silent_ = silent_ > n ? silent_ - n : 0;
}

void NuArrayQueue<float>::Reserve(int32_t n) {
    if (NuSampleArray::CapacityFor(n < 0 ? 0 : n) <= array_.GetCapacity())
        return;
    // The ring's modulus changes with the capacity: unwrapped first.
    Linearize();
    array_.Reserve(n);
}

void NuArrayQueue<float>::Clear() noexcept {
    count_ = 0;
    start_ = 0;
    // A count left over here would mute samples pushed later.
    silent_ = 0;
}
