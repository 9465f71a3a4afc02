/*
 * Encodes integer samples into a complete FLAC file held in a vector, and generates repeatable
 * samples to feed it. Encode drives libFLAC, which calls back into Write, Seek and Tell; these
 * treat bytes as a file and position_ as its cursor. The result is complete only once the encoder
 * has been finished, because that step flushes the last block and may go back to patch the
 * metadata.
 */
#pragma once

#include <FLAC/stream_encoder.h>

#include <cstdint>
#include <cstring>
#include <vector>

// FLAC files made in memory with libFLAC's stream encoder, for the reader's
// tests and benchmarks.
struct NuFLACFixture {
    struct Options {
        uint32_t bits = 16;
        uint32_t channels = 2;
        uint32_t sampleRate = 44100;
        // Without it the encoder cannot go back to write the real total, so
        // STREAMINFO keeps a total of 0 ("unknown").
        bool seekable = true;
        uint32_t compressionLevel = 5;
    };

    std::vector<uint8_t> bytes;
    // Where the first audio frame begins (after fLaC and the metadata).
    size_t firstFrameOffset = 0;

    // Encodes interleaved samples (frames x channels); false when libFLAC refuses.
    bool Encode(const std::vector<int32_t>& interleaved, const Options& options) {
        // Everything is reset first, so one fixture can encode again without traces of the earlier
        // file.
        bytes.clear();
        position_ = 0;
        firstFrameOffset = 0;
        FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
        if (encoder == nullptr)
            return false;
        // These settings are accepted only before the stream is initialised, and the first refusal
        // skips the rest. The streamable subset is requested only up to 24 bits, so 32-bit files
        // are encoded without that restriction.
        bool ok = FLAC__stream_encoder_set_channels(encoder, options.channels) &&
                  FLAC__stream_encoder_set_bits_per_sample(encoder, options.bits) &&
                  FLAC__stream_encoder_set_sample_rate(encoder, options.sampleRate) &&
                  FLAC__stream_encoder_set_compression_level(encoder, options.compressionLevel) &&
                  FLAC__stream_encoder_set_streamable_subset(encoder, options.bits <= 24);
        // Seek and Tell are given or withheld together. The client pointer is this fixture, which
        // is how the static callbacks reach its members.
        ok = ok && FLAC__stream_encoder_init_stream(encoder, &Write, options.seekable ? &Seek : nullptr,
                                                    options.seekable ? &Tell : nullptr, nullptr,
                                                    this) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
        const uint32_t frames = static_cast<uint32_t>(interleaved.size() / options.channels);
        // In pieces, as a real producer would hand them over.
        for (uint32_t done = 0; ok && done < frames;) {
            // The count is in frames, not single samples, hence the multiplication by channels in
            // the offset. For example, 20000 frames go in as six pieces of 3000 and one of 2000.
            const uint32_t n = frames - done < 3000 ? frames - done : 3000;
            ok = FLAC__stream_encoder_process_interleaved(encoder, interleaved.data() + size_t(done) * options.channels,
                                                          n) != 0;
            done += n;
        }
        // Finish stands before "&& ok" so that it runs even after an earlier failure.
        ok = FLAC__stream_encoder_finish(encoder) != 0 && ok;
        FLAC__stream_encoder_delete(encoder);
        return ok;
    }

private:
    static FLAC__StreamEncoderWriteStatus Write(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t count,
                                                uint32_t samples, uint32_t, void* client) {
        NuFLACFixture& self = *static_cast<NuFLACFixture*>(client);
        // libFLAC passes a sample count of 0 for metadata, so the first non-zero count marks the
        // first audio frame. An offset of 0 can mean "not set yet" because the fLaC marker always
        // comes before the frames.
        if (samples > 0 && self.firstFrameOffset == 0)
            self.firstFrameOffset = self.position_;
        // After a Seek backwards the write lands inside existing data and replaces it; the vector
        // grows only when the write runs past its end.
        if (self.position_ + count > self.bytes.size())
            self.bytes.resize(self.position_ + count);
        std::memcpy(self.bytes.data() + self.position_, buffer, count);
        self.position_ += count;
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    }
    static FLAC__StreamEncoderSeekStatus Seek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* client) {
        NuFLACFixture& self = *static_cast<NuFLACFixture*>(client);
        if (offset > self.bytes.size())
            return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
        self.position_ = static_cast<size_t>(offset);
        return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
    }
    static FLAC__StreamEncoderTellStatus Tell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* client) {
        *offset = static_cast<NuFLACFixture*>(client)->position_;
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    }

    size_t position_ = 0;
};

// Deterministic samples of the given width: the extremes and 0 first, then
// pseudo-random values over the whole range.
inline std::vector<int32_t> NuFLACTestSamples(uint32_t frames, uint32_t channels, uint32_t bits, uint32_t seed) {
    std::vector<int32_t> samples(size_t(frames) * channels);
    // Computed in 64 bits because 1 << 31 does not fit a signed 32-bit integer. At 32 bits the
    // range is -2147483648 to 2147483647.
    const int64_t low = -(int64_t(1) << (bits - 1));
    const int64_t high = (int64_t(1) << (bits - 1)) - 1;
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < samples.size(); ++i) {
        // Unsigned wrap-around is intended. Below, the state is scaled by the range and shifted
        // right by 32: at 16 bits, 0x80000000 gives 32768, and adding low gives 0.
        state = state * 1664525u + 1013904223u;
        int64_t value;
        if (i < channels)
            value = low;
        else if (i < 2 * size_t(channels))
            value = high;
        else if (i < 3 * size_t(channels))
            value = 0;
        else
            value = low + int64_t((uint64_t(state) * uint64_t(high - low + 1)) >> 32);
        samples[i] = static_cast<int32_t>(value);
    }
    return samples;
}
