#pragma once

#include <cstdint>
#include <vector>

class NuAudioData;
class NuStream;

// The chunk walk of one RIFF/WAVE load: Read stops at the first sample
// byte, ReadSamples moves the data chunk into the audio data.
struct NuWaveHeader {
    static constexpr int32_t kPCM = 0;
    static constexpr int32_t kIEEEFloat = 1;

    // Walks the chunks up to the sample data; throws the reader's messages.
    void Read(NuStream& source);
    // Reads and converts the data chunk's samples.
    void ReadSamples(NuAudioData& audio);
    // (bits / 8) x channels.
    int32_t GetFrameSize() const noexcept { return (bitsPerSample / 8) * channels; }

    int32_t sampleType = kPCM;
    NuStream* stream = nullptr;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    int32_t dataLength = 0;
    int32_t remainingDataLength = 0;
    int32_t sampleRate = 0;
    std::vector<uint8_t> buffer;
    bool isFloat = false;
    bool formatFound = false;
};
