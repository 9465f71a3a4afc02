#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "audio/audio_data.h"

class NuStream;

// One channel's decoded samples, moved to the top of a 32-bit integer, in
// fixed chunks so that growing never copies what is already there.
class NuFLACSink {
public:
    static constexpr int32_t kChunkSamples = 1 << 16;

    // Appends n samples, each shifted left by shift (wrapping, for values
    // outside the stream's width).
    void Append(const int32_t* samples, uint32_t n, uint32_t shift);
    int64_t GetCount() const noexcept { return count_; }
    // Converts the first count samples to floats at destination.
    void ConvertTo(float* destination, int64_t count) const;

private:
    std::vector<std::unique_ptr<int32_t[]>> chunks_;
    int64_t count_ = 0;
};

// What the FLAC decoder's callbacks share during one decode of
// NuAudioData::LoadFLAC.
struct NuFLACClientState {
    NuStream* stream = nullptr;
    NuFLACSink sinks[NuAudioData::kMaxChannels];
    // From STREAMINFO; the total is its low 32 bits.
    uint32_t totalSamples = 0;
    uint32_t sampleRate = 0;
    uint32_t channels = 0;
    uint32_t bitsPerSample = 0;
    // Left shift that moves a sample of bitsPerSample bits to the top.
    uint32_t shift = 0;
    // Most frames a channel may collect.
    int64_t maxFrames = 0;
    // Set when a block did not match STREAMINFO or passed the ceiling.
    bool refused = false;
    // An exception a callback caught, rethrown once the decoder is gone.
    std::exception_ptr error;
};
