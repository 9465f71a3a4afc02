#pragma once
// Shared by the audio-reader fuzz targets: the ceiling kept low, the reader
// run on the bytes, and the checks that hold for whatever it accepts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "audio/audio_data.h"
#include "core/exception.h"
#include "io/memory_stream.h"

namespace nu_audio_fuzz {

// A million samples: enough for every path, small enough for the memory limit.
constexpr int64_t kCeiling = int64_t(1) << 20;

[[noreturn]] inline void Fault(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

inline void SetUp() {
    NuAudioData::SetDecodedLengthCeiling(kCeiling);
}

// Runs one reader on the bytes; refusals are NuExceptions, anything else
// that goes wrong is a fault.
template <typename Load>
void RunReader(const char* target, const uint8_t* data, size_t size, Load load) {
    if (size > size_t(NuMemoryStream::kMaxSize))
        return;
    NuMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    NuAudioData audio;
    try {
        load(audio, stream);
    } catch (const NuException&) {
        return;
    }
    const int32_t channels = audio.GetChannelCount();
    const int32_t frames = audio.GetFrameCount();
    if (channels < 1 || channels > NuAudioData::kMaxChannels)
        Fault(target, "channel count out of range");
    if (frames < 0 || int64_t(frames) * channels > kCeiling)
        Fault(target, "frames past the ceiling");
    // Every sample and both guards must be readable; the guards are 0.
    float sum = 0.0f;
    for (int32_t c = 0; c < channels; ++c) {
        const float* channel = audio.GetChannel(c);
        if (channel == nullptr) {
            if (frames != 0)
                Fault(target, "missing channel array");
            continue;
        }
        if (channel[-1] != 0.0f || channel[frames] != 0.0f)
            Fault(target, "guard sample not 0");
        for (int32_t f = 0; f < frames; ++f)
            sum += channel[f];
    }
    volatile float keep = sum;
    (void)keep;
}

}  // namespace nu_audio_fuzz
