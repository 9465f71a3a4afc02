#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The test host's audio files, samples held per channel as floats. Input is
// read through the product's own audio-file loading, so the host takes
// whatever a user's file may be; output is 32-bit float WAVE.
struct WavData {
    int32_t sampleRate = 44100;
    std::vector<std::vector<float>> channels;

    int32_t GetFrames() const { return channels.empty() ? 0 : static_cast<int32_t>(channels[0].size()); }
};

// WAVE (8, 16, 24, 32-bit integer or 32-bit float), AIFF, FLAC or MPEG;
// false with the reader's message for a file it refuses.
bool ReadAudio(const std::string& path, WavData& data, std::string& error);
// Writes 32-bit float samples.
bool WriteWav(const std::string& path, const WavData& data, std::string& error);

// The formats the generator writes test input in.
enum class TestFileFormat { kFloatWave, kPcm24Wave, kAiff16, kFlac24 };
// The format a name gives ("float", "pcm24", "aiff", "flac"); false for another.
bool ParseTestFileFormat(const std::string& name, TestFileFormat& format);
bool WriteAudio(const std::string& path, const WavData& data, TestFileFormat format, std::string& error);
