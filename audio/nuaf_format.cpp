/*
 * Loads a NuAF file into the object's channels. The header is checked against the limits and the
 * bytes left in the stream before storage is allocated; the samples then come in pieces, one whole
 * channel after another, and are scaled to floats. A bad header or short data ends in
 * ThrowInvalidContents.
 */
#include "audio/nuaf_format.h"

#include <cstring>
#include <vector>

#include "audio/audio_data.h"
#include "audio/reader_support.h"
#include "io/stream.h"

void NuAudioData::LoadNuAF(NuStream& stream)
{
    // Comes first, so the previous sound is gone even when the header is then refused.
    ReleaseChannels();
    uint8_t header[NuNuAFLayout::kHeaderSize];
    if (stream.Read(header, NuNuAFLayout::kHeaderSize) < NuNuAFLayout::kHeaderSize)
        ThrowInvalidContents("No NuAF header found.");
    const int32_t rate = static_cast<int32_t>(NuLoadLE32(header + NuNuAFLayout::kRateOffset));
    const int32_t channels = static_cast<int32_t>(NuLoadLE32(header + NuNuAFLayout::kChannelsOffset));
    const int32_t frames = static_cast<int32_t>(NuLoadLE32(header + NuNuAFLayout::kFramesOffset));
    float peak;
    std::memcpy(&peak, header + NuNuAFLayout::kPeakOffset, 4);
    if (!NuIsChunkId(header, "NAF1") || channels < 1 || frames < 1 || rate < 1 || rate > kMaxSampleRate)
        ThrowInvalidContents("Invalid NuAF header.");
    if (channels > kMaxChannels)
        ThrowInvalidContents("Unsupported number of channels.");
    // The promised samples must be in the file before anything is allocated.
    if (int64_t(channels) * frames * 4 > NuBytesLeft(stream))
        ThrowInvalidContents("Could not load samples.");
    CheckDecodedLength(frames, channels);

    sampleRate_ = double(rate);
    peak_ = peak;
    bitsPerSample_ = 32;
    // With a peak of 0.5, a stored 2147483647 becomes 0.5. The product is taken in double because
    // a float keeps only 24 significant bits of a 32-bit sample.
    const double scale = double(peak) / NuNuAFLayout::kFullScale;
    Allocate(channels, frames);

    constexpr int32_t kPieceSamples = 4096;
    std::vector<uint8_t> piece(kPieceSamples * 4);
    for (int32_t c = 0; c < channels; ++c) {
        float* out = channels_[c];
        for (int32_t done = 0; done < frames; done += kPieceSamples) {
            // 10000 frames come as pieces of 4096, 4096 and 1808.
            const int32_t count = frames - done < kPieceSamples ? frames - done : kPieceSamples;
            const int32_t got = stream.Read(piece.data(), count * 4);
            // Whole samples only: 10 bytes give 2, and the shortfall then throws.
            const int32_t whole = got / 4;
            for (int32_t i = 0; i < whole; ++i)
                out[done + i] = static_cast<float>(double(static_cast<int32_t>(NuLoadLE32(&piece[4 * i]))) * scale);
            if (whole < count)
                ThrowInvalidContents("Could not load samples.");
        }
    }
}
