#pragma once

#include <cstdint>

#include "audio/sample_array.h"
#include "core/object.h"

// Runs a block operation of a derived class over host-sized blocks, giving
// it a front and a back margin around each block (zeros or the stream's
// previous samples). The parts of each processed piece that fall outside
// its block are carried over and added into the neighbouring output.
//
// With both margins zero-padded and both adds on (the construction
// defaults) this is block-wise overlap-add: the output is the input delayed
// by `front` samples plus whatever the operation spreads into the margins.
class NuAudioOverlapAdd : public NuObject {
public:
    NuAudioOverlapAdd() noexcept = default;
    ~NuAudioOverlapAdd() override = default;

    NuAudioOverlapAdd(const NuAudioOverlapAdd&) = delete;
    NuAudioOverlapAdd& operator=(const NuAudioOverlapAdd&) = delete;

    // Consumes n samples and writes n samples; output may be input. A block
    // shorter than front + back is answered with silence and changes nothing.
    void Process(float* output, const float* input, int32_t n);

    int32_t GetFront() const noexcept { return front_; }
    int32_t GetBack() const noexcept { return back_; }
    // Margins in samples; a negative margin throws NuException (code 2) and
    // keeps the previous one. When front + back (or the kept history's
    // length) changes, the next block makes the tail (the history) anew
    // with zeros.
    void SetFront(int32_t samples);
    void SetBack(int32_t samples);

    // Sizes the three buffers for a block of n samples with the present
    // margins: a tail or kept input whose size differs (a changed margin, or
    // released buffers) is made anew with zeros, and the piece buffer only
    // grows. The heap is called only beyond the memory already reserved.
    void PrepareBuffers(int32_t n);
    // The three buffers' sizes become 0, so that the next block prepares
    // them anew, zeroed; their memory stays reserved, so a reset on the
    // audio thread that calls this and the block after it make no heap call.
    void ReleaseBuffers() noexcept;

    // Front margin filled with zeros (else with the previous input).
    bool padFront = true;
    // Back margin filled with zeros (else the previous input is used).
    bool padBack = true;
    // First `front` output samples: carried tail plus new piece (else the tail alone).
    bool addFront = true;
    // Next `back` output samples: carried tail plus new piece (else the piece alone).
    bool addBack = true;

    // The carried tail (front + back samples), the piece buffer and the kept
    // input, for owners that clear them in place.
    NuSampleArray& GetTail() noexcept { return tail_; }
    NuSampleArray& GetWork() noexcept { return work_; }
    NuSampleArray& GetHistory() noexcept { return history_; }

protected:
    // Processes the piece of `length` samples in place.
    virtual void ProcessBlock(float* samples, int32_t length) = 0;

private:
    NuSampleArray tail_;
    NuSampleArray work_;
    NuSampleArray history_;
    int32_t front_ = 0;
    int32_t back_ = 0;
};
