#pragma once

#include <cstdint>

#include "audio/sample_array.h"
#include "core/object.h"

// Layout shared by the sample queue and the delay line: one float array,
// a count and a rotation `start`. A rotated ring reads from data[start]
// onwards and wraps at its modulus (the queue's capacity, the delay line's
// length).
class NuSampleRing : public NuObject {
public:
    ~NuSampleRing() override;

    int32_t GetCapacity() const noexcept { return array_.GetCapacity(); }
    int32_t GetSize() const noexcept { return array_.GetSize(); }
    int32_t GetCount() const noexcept { return count_; }
    int32_t GetStart() const noexcept { return start_; }
    // Raw storage; the samples are in order from index 0 once the ring is
    // linear (start 0).
    float* GetData() noexcept { return array_.GetData(); }
    const float* GetData() const noexcept { return array_.GetData(); }

    // Frees the array and clears capacity, size, count and start.
    void Free() noexcept;

protected:
    // Rotates data[0 .. modulus) so that data[start] comes to index 0.
    void Rotate(int32_t modulus) noexcept;

    NuSampleArray array_;
    int32_t count_ = 0;
    int32_t start_ = 0;
};

template <typename T>
class NuArrayQueue;

// First-in first-out queue of float samples. The samples live in a ring over
// the whole capacity: Push appends behind the last queued sample (wrapping),
// Pop copies from the front and advances start, so neither moves the rest.
// The array grows by powers of two and never shrinks, so a steady stream of
// equal blocks allocates nothing after the first blocks.
template <>
class NuArrayQueue<float> : public NuSampleRing {
public:
    NuArrayQueue() noexcept = default;
    NuArrayQueue(const NuArrayQueue& other);
    NuArrayQueue(NuArrayQueue&& other) noexcept;
    NuArrayQueue& operator=(const NuArrayQueue& other);
    NuArrayQueue& operator=(NuArrayQueue&& other) noexcept;
    ~NuArrayQueue() override;

    // Appends n samples (nothing for n <= 0).
    void Push(const float* source, int32_t n);
    // Appends n zeros (nothing for n <= 0).
    void PushZeros(int32_t n);
    // Takes the first n samples. Throws NuException "Not enough data in the
    // queue." (translated) and changes nothing when fewer are queued;
    // n <= 0 takes nothing.
    void Pop(float* destination, int32_t n);
    // Drops every queued sample; the array stays.
    void Clear() noexcept;
    // Drops the first n samples (all of them when fewer are queued) without
    // reading them.
    void Discard(int32_t n) noexcept;
    // Frees the array too.
    void Free() noexcept {
        NuSampleRing::Free();
        silent_ = 0;
    }
    // Every sample queued now is taken as silence, where it stands: what is
    // pushed after it comes out as it went in. Writes nothing now, so a
    // queue of any length is silenced at once.
    void SilenceQueued() noexcept { silent_ = count_; }
    // The queued samples, from the front, still to come out as silence.
    int32_t GetSilentCount() const noexcept { return silent_; }
    // Makes room for n queued samples in all, the queued ones kept in
    // order, so that pushes up to that count allocate nothing.
    void Reserve(int32_t n);
    // Puts the queued samples at data[0 .. count) (start 0) for callers that
    // read the data directly.
    void Linearize() noexcept;

    // A delay line over the queue: an empty queue copies in to out (nothing
    // when they are the same buffer); otherwise the n samples are appended
    // and the n oldest taken into out, so out is in delayed by the count.
    // in and out may be the same buffer.
    void Delay(float* out, const float* in, int32_t n) {
        if (n <= 0)
            return;
        if (count_ == 0) {
            if (out != in)
                for (int32_t i = 0; i < n; ++i)
                    out[i] = in[i];
            return;
        }
        Push(in, n);
        Pop(out, n);
    }

private:
    int32_t silent_ = 0;
};
