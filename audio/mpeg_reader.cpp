/*
 * Decodes an MPEG audio stream into interleaved 16-bit samples through libmpg123 and hands them to
 * NuAudioData. The decoder class wraps a feed-mode handle: it owns no input source, takes bytes as
 * they are passed in and reduces the library's status codes to four results. The load method
 * probes the first block for a header, uses it to size the buffer, then alternates between feeding
 * blocks and draining output. The rate and channel count stored at the end come from the decoder
 * once it has reported a format; until then the header's values stand in.
 */
#include "audio/mpeg_reader.h"

#include <mpg123.h>

#include <algorithm>
#include <vector>

#include "audio/audio_data.h"
#include "audio/mpeg_source.h"
#include "core/exception.h"
#include "io/stream.h"

namespace {

constexpr const char* kDecompressError = "Error decompressing MPEG stream.";

// The function-local static makes the library call run once per process, even if several threads
// construct decoders at the same time.
void InitializeLibrary() {
    // Not needed by recent versions, harmless there, required by older ones.
    static const int result = mpg123_init();
    (void)result;
}

}  // namespace

NuMPEGDecoder::NuMPEGDecoder() {
    InitializeLibrary();
    int error = MPG123_OK;
    handle_ = mpg123_new(nullptr, &error);
    if (handle_ == nullptr)
        NuAudioData::ThrowInvalidContents(kDecompressError);
    // With gapless handling off and the info frame ignored, encoder padding is not trimmed and a
    // leading info frame is decoded like any other. Removing auto-resampling keeps the stream's
    // native rate. Clearing all formats lets the loop below allow 16-bit output alone.
    bool ok = mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_GAPLESS | MPG123_AUTO_RESAMPLE, 0.0) == MPG123_OK &&
              mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_IGNORE_INFOFRAME | MPG123_QUIET | MPG123_NO_READAHEAD, 0.0) == MPG123_OK &&
              mpg123_format_none(handle_) == MPG123_OK;
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; ok && i < count; ++i)
        ok = mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK;
    if (!ok || mpg123_open_feed(handle_) != MPG123_OK) {
        // A constructor that throws never gets its destructor run, so the handle must be freed
        // here.
        mpg123_delete(handle_);
        handle_ = nullptr;
        NuAudioData::ThrowInvalidContents(kDecompressError);
    }
}

NuMPEGDecoder::~NuMPEGDecoder() {
    if (handle_ != nullptr)
        mpg123_delete(handle_);
}

NuMPEGDecoder::Result NuMPEGDecoder::Decode(const uint8_t* input, size_t inputSize, int16_t* output,
                                            size_t outputBytes, size_t& done) {
    done = 0;
    const int result = mpg123_decode(handle_, input, inputSize, output, outputBytes, &done);
    switch (result) {
    case MPG123_OK:
        return Result::kOutput;
    case MPG123_NEED_MORE:
        return Result::kNeedMore;
    // The stored rate and channel count change only here, so callers should read them after a
    // kNewFormat result.
    case MPG123_NEW_FORMAT: {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK ||
            encoding != MPG123_ENC_SIGNED_16)
            return Result::kEnd;
        rate_ = static_cast<int32_t>(rate);
        channels_ = channels;
        return Result::kNewFormat;
    }
    default:
        // MPG123_DONE, or an error the decoder cannot get past.
        return Result::kEnd;
    }
}

// ---------------------------------------------------------------------------

void NuAudioData::LoadMPEG(NuStream& stream) {
    NuMPEGSourceChoice choice(stream);
    NuMPEGSource& source = choice.GetSource();

    constexpr int32_t kInputSize = 1 << 15;
    std::vector<uint8_t> input(kInputSize);
    // This block serves twice: the header is looked up in it, and it is then the first input to
    // the decoder.
    int32_t inputCount = source.Read(input.data(), kInputSize);

    NuMPEGHeader header;
    if (!NuQueryMPEGHeader(input.data(), inputCount, header))
        ThrowInvalidContents("Error initializing MPEG decoder.");

    NuMPEGDecoder decoder;

    // The first reservation: the duration at the first frame's bit rate,
    // rounded down, plus a second. Longer streams grow the buffer.
    int32_t channels = header.stereo ? 2 : 1;
    int32_t rate = header.sampleRate;
    // The bit rate is in bits per second: 1,600,000 bytes at 128,000 give 1,600,000,000 /
    // 16,000,000 + 1 = 101 seconds.
    const int64_t seconds = choice.GetStreamSize() * 1000 / (int64_t(header.bitRate) * 125) + 1;
    // Counted in samples, not frames, to compare directly with samples.size().
    int64_t ceiling = GetMaxFrames(channels) * channels;
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(std::min<int64_t>(seconds * channels * rate, ceiling)));

    // One call's output: a few frames of the largest kind.
    constexpr size_t kOutputSamples = 1152 * 2 * 8;
    std::vector<int16_t> output(kOutputSamples);
    bool formatSeen = false;
    // Calls in a row that neither took input nor gave output.
    int32_t idle = 0;
    const uint8_t* pending = input.data();
    size_t pendingCount = static_cast<size_t>(inputCount);
    for (;;) {
        size_t done = 0;
        const NuMPEGDecoder::Result result =
            decoder.Decode(pending, pendingCount, output.data(), kOutputSamples * sizeof(int16_t), done);
        // The decoder keeps its own copy of what it was fed, so following calls pass no input and
        // drain it until it asks for more.
        pending = nullptr;
        pendingCount = 0;
        if (done > 0) {
            const size_t count = done / sizeof(int16_t);
            if (static_cast<int64_t>(samples.size() + count) > ceiling)
                ThrowInvalidContents("Audio file too long.");
            samples.insert(samples.end(), output.begin(), output.begin() + static_cast<ptrdiff_t>(count));
        }
        // Tested after the append, so samples delivered along with the final status are kept.
        if (result == NuMPEGDecoder::Result::kEnd)
            break;
        // The decoder must make progress; never spin on it.
        if (done > 0)
            idle = 0;
        else if (++idle > 1000)
            break;
        if (result == NuMPEGDecoder::Result::kNewFormat) {
            const int32_t newChannels = decoder.GetChannelCount();
            const int32_t newRate = decoder.GetSampleRate();
            // A repeated report of the same format is harmless and decoding goes on.
            if (formatSeen && (newChannels != channels || newRate != rate))
                break;  // what came before the change is kept
            if (!formatSeen) {
                formatSeen = true;
                // Leaving before the assignment keeps channels at 1 or 2, which the division after
                // the loop relies on.
                if (newChannels < 1 || newChannels > 2 || newRate < 1)
                    break;
                if (!samples.empty() && newChannels != channels)
                    break;
                channels = newChannels;
                rate = newRate;
                ceiling = GetMaxFrames(channels) * channels;
            }
            continue;
        }
        if (result == NuMPEGDecoder::Result::kNeedMore) {
            inputCount = source.Read(input.data(), kInputSize);
            if (inputCount <= 0)
                break;
            pending = input.data();
            pendingCount = static_cast<size_t>(inputCount);
            idle = 0;
        }
    }

    // Drops an incomplete last frame: 7 stereo samples become 7 / 2 * 2 = 6.
    const int64_t whole = static_cast<int64_t>(samples.size()) / channels * channels;
    CheckDecodedLength(whole / channels, channels);
    ConvertSamples(samples.data(), whole * int64_t(sizeof(int16_t)), 16, channels, false);
    SetSampleRate(static_cast<double>(rate));
    SetBitsPerSample(16);
}
