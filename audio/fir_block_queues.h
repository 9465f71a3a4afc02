#pragma once

#include <cstdint>

#include "audio/array_queue.h"

// The buffers of one fast-convolution filter: an input queue, an output
// queue and a block of BlockSize zeros. Construction and Reset empty both
// queues, clear the zero block and queue BlockSize zeros as output, so the
// output side starts one block ahead.
template <int32_t BlockSize>
struct NuFIRBlockQueues {
    static_assert(BlockSize == 512 || BlockSize == 2048, "the oversampling filters use blocks of 512 or 2048");
    static constexpr int32_t kBlockSize = BlockSize;

    NuFIRBlockQueues();
    void Reset();
    // What the set holds is silence from here on, as after Reset, without
    // writing the queues.
    void Silence() noexcept;
    // Frees both queues' arrays (the owner is going away or the filter is
    // not in use); Reset makes the set usable again.
    void Free() noexcept;

    NuArrayQueue<float> input;
    NuArrayQueue<float> output;
    float zeros[BlockSize];
};

extern template struct NuFIRBlockQueues<512>;
extern template struct NuFIRBlockQueues<2048>;
