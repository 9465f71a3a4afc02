/*
 * Fills, silences and frees the input and output queues of a block convolution, keeping the output
 * one block of zeros ahead.
 */
#include "audio/fir_block_queues.h"

#include "primitives/dispatch/catalogue.h"

template <int32_t BlockSize>
NuFIRBlockQueues<BlockSize>::NuFIRBlockQueues() {
    Reset();
}

template <int32_t BlockSize>
void NuFIRBlockQueues<BlockSize>::Reset() {
    input.Clear();
    output.Clear();
    // The block has to be cleared before it is pushed as the output's lead.
    NuVectorZero(zeros, BlockSize);
    output.Push(zeros, BlockSize);
}

template <int32_t BlockSize>
void NuFIRBlockQueues<BlockSize>::Silence() noexcept {
    input.SilenceQueued();
    output.SilenceQueued();
    NuVectorZero(zeros, BlockSize);
}

template <int32_t BlockSize>
void NuFIRBlockQueues<BlockSize>::Free() noexcept {
    // The later member goes first, as when the set is destroyed.
    output.Free();
    input.Free();
}

// The definitions above are visible only here, so these two instantiations supply the code behind
// the header's extern declarations.
template struct NuFIRBlockQueues<512>;
template struct NuFIRBlockQueues<2048>;
