#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A minimal WAV reader and writer for the test host: 16-bit PCM and 32-bit
// float, any channel count, samples held per channel as floats.
struct WavData {
    int32_t sampleRate = 44100;
    std::vector<std::vector<float>> channels;

    int32_t GetFrames() const { return channels.empty() ? 0 : static_cast<int32_t>(channels[0].size()); }
};

// False (with a reason) for a file that is not a WAV file of those formats.
bool ReadWav(const std::string& path, WavData& data, std::string& error);
// Writes 32-bit float samples.
bool WriteWav(const std::string& path, const WavData& data, std::string& error);
