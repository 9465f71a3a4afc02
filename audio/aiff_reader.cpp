/*
 * Decodes an AIFF stream into the float channels of an NuAudioData, reading strictly forward.
 * LoadAIFF checks the FORM header, then walks the chunks: COMM supplies channels, bit depth and
 * rate, and SSND, which must come after it, supplies the samples and ends the load, so later
 * chunks stay unread. The samples pass through one reused buffer, in which their big-endian bytes
 * are reversed before conversion. Every failure is an exception, and by then the object's earlier
 * samples are already gone.
 */
#include "audio/aiff_reader.h"

#include <cmath>
#include <limits>
#include <vector>

#include "audio/audio_data.h"
#include "audio/reader_support.h"
#include "audio/sample_conversion.h"
#include "core/exception.h"
#include "io/stream.h"

namespace {

// The widest accepted frame is 8 channels of 4 bytes, 32 bytes, so a piece holds at least 8192
// frames and the piece loop always advances.
constexpr int64_t kPieceBytes = 256 * 1024;

[[noreturn]] void NotAIFF()
{
    NuAudioData::ThrowInvalidContents("The stream is not an AIFF standard file.");
}

void ReadRequired(NuStream& stream, void* buffer, int32_t count)
{
    // A short read counts as an error. The chunk loop in LoadAIFF has no end test of its own, so a
    // stream that runs out of chunk headers ends here.
    if (stream.Read(buffer, count) < count)
        NuStream::ThrowReadError();
}

// Halves round upward: the integer part plus 1 from a fraction of 0.5.
double RoundRate(double value) noexcept
{
    // Infinity passes through for IsValidSampleRate to reject; subtracting its integer part would
    // give NaN.
    if (!std::isfinite(value))
        return value;
    const double whole = std::trunc(value);
    // 22254.5 becomes 22255 and 22254.4 becomes 22254. A negative value is merely truncated, and
    // the rate check then refuses it.
    return value - whole >= 0.5 ? whole + 1.0 : whole;
}

}  // namespace

void NuSwapSampleBytes(uint8_t* buffer, int64_t byteCount, int32_t bytesPerSample) noexcept
{
    switch (bytesPerSample) {
    case 2:
        for (int64_t i = 0; i + 1 < byteCount; i += 2) {
            const uint8_t t = buffer[i];
            buffer[i] = buffer[i + 1];
            buffer[i + 1] = t;
        }
        break;
    case 3:
        // The middle byte of a 24-bit sample is already in place, so only the outer two trade: 01
        // 02 03 becomes 03 02 01.
        for (int64_t i = 0; i + 2 < byteCount; i += 3) {
            const uint8_t t = buffer[i];
            buffer[i] = buffer[i + 2];
            buffer[i + 2] = t;
        }
        break;
    case 4:
        for (int64_t i = 0; i + 3 < byteCount; i += 4) {
            uint8_t t = buffer[i];
            buffer[i] = buffer[i + 3];
            buffer[i + 3] = t;
            t = buffer[i + 1];
            buffer[i + 1] = buffer[i + 2];
            buffer[i + 2] = t;
        }
        break;
    default:
        break;
    }
}

double NuReadExtended80(const uint8_t bytes[10]) noexcept
{
    // The top bit of the first byte is the sign; the other 15 bits are the exponent, biased by
    // 16383.
    const int32_t exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
    const uint32_t high = NuLoadBE32(bytes + 2);
    const uint32_t low = NuLoadBE32(bytes + 6);
    // The 64-bit mantissa has an explicit integer bit and is scaled as two 32-bit halves. For 40
    // 0E AC 44 followed by zeros the exponent is 16398, so high, 44100 * 65536, is scaled by 2 to
    // the power 15 - 31 = -16, which gives 44100.
    double value;
    if (exponent == 0 && high == 0 && low == 0)
        value = 0.0;
    else if (exponent == 0x7FFF)
        value = std::numeric_limits<double>::infinity();
    else
        value = std::ldexp(double(high), exponent - 16383 - 31) + std::ldexp(double(low), exponent - 16383 - 63);
    return (bytes[0] & 0x80) != 0 ? -value : value;
}

void NuAudioData::LoadAIFF(NuStream& stream)
{
    ReleaseChannels();
    uint8_t header[12];
    ReadRequired(stream, header, 4);
    if (!NuIsChunkId(header, "FORM"))
        NotAIFF();
    // The FORM size is read only to get past it; the walk relies on the sizes of the single
    // chunks.
    ReadRequired(stream, header + 4, 4);
    ReadRequired(stream, header + 8, 4);
    if (!NuIsChunkId(header + 8, "AIFF"))
        NotAIFF();

    bool commFound = false;
    int32_t channels = 0;
    int32_t bits = 0;
    for (;;) {
        uint8_t chunk[8];
        ReadRequired(stream, chunk, 8);
        const uint32_t size = NuLoadBE32(chunk + 4);
        if (NuIsChunkId(chunk, "COMM")) {
            if (size < 18)
                NotAIFF();
            uint8_t comm[18];
            ReadRequired(stream, comm, 18);
            // Both fields are signed 16-bit numbers, so 0xFFFF channels reads as -1 and is refused
            // below. The frame count stored between them is not used; the length comes from the
            // size of SSND.
            channels = static_cast<int16_t>(NuLoadBE16(comm));
            bits = static_cast<int16_t>(NuLoadBE16(comm + 6));
            if (channels < 1 || channels > kMaxChannels)
                ThrowInvalidContents("Unsupported number of channels.");
            const double rate = RoundRate(NuReadExtended80(comm + 8));
            if (!IsValidSampleRate(rate))
                ThrowInvalidContents("Invalid sample rate.");
            // Allocate later compares its arguments with this count. For a file of zero frames the
            // shape would then match, and only its test of channels_[0] makes it build the guarded
            // arrays.
            channelCount_ = channels;
            bitsPerSample_ = bits;
            floatingPointSource_ = false;
            sampleRate_ = rate;
            commFound = true;
            // COMM may be longer than the 18 bytes used. A size of 19 skips 2 more bytes: the
            // extra one and the pad byte that follows an odd chunk.
            NuSkipForward(stream, uint64_t(size) - 18 + (size & 1));
        } else if (NuIsChunkId(chunk, "SSND")) {
            if (!commFound)
                NotAIFF();
            uint8_t ssnd[8];
            ReadRequired(stream, ssnd, 8);
            const uint32_t offset = NuLoadBE32(ssnd);
            NuSkipForward(stream, offset);
            // Signed 64-bit arithmetic lets an offset beyond the chunk give a negative n, which
            // then counts as no samples. A size of 1008 with offset 0 leaves 1000 bytes, or 250
            // frames of 16-bit stereo.
            int64_t n = int64_t(size) - int64_t(offset) - 8;
            if (n < 1)
                n = 0;
            // A declared size beyond the file must not size an allocation.
            if (n > NuBytesLeft(stream))
                ThrowInvalidContents("Could not load AIFF samples.");
            // Must come before the division by frameSize, which would be 0 for a depth below 8.
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
                throw NuException(NuString("Invalid source bitrate."), kNuErrorGeneral);
            const int32_t bytesPerSample = bits / 8;
            const int64_t frameSize = int64_t(channels) * bytesPerSample;
            const int64_t frames = n / frameSize;
            // Has to precede the narrowing of frames to 32 bits and the allocation.
            CheckDecodedLength(frames, channels);
            Allocate(channels, static_cast<int32_t>(frames));
            // Whole frames a piece at a time; the same samples as one buffer.
            const int64_t pieceFrames = kPieceBytes / frameSize;
            std::vector<uint8_t> buffer(static_cast<size_t>((frames < pieceFrames ? frames : pieceFrames) * frameSize));
            for (int64_t done = 0; done < frames; done += pieceFrames) {
                const int64_t count = frames - done < pieceFrames ? frames - done : pieceFrames;
                const int64_t bytes = count * frameSize;
                if (NuReadAudioBytes(stream, buffer.data(), bytes) < bytes)
                    ThrowInvalidContents("Could not load AIFF samples.");
                if (bits == 8) {
                    // AIFF bytes are signed: 0 is silence.
                    for (int64_t f = 0; f < count; ++f)
                        for (int32_t c = 0; c < channels; ++c)
                            channels_[c][done + f] =
                                static_cast<float>(static_cast<int8_t>(buffer[f * channels + c])) * kNuScale8Bit;
                } else {
                    // ConvertSamplesAt expects little-endian samples, so the swap must come first.
                    NuSwapSampleBytes(buffer.data(), bytes, bytesPerSample);
                    ConvertSamplesAt(buffer.data(), static_cast<int32_t>(count), bits, channels, false,
                                     static_cast<int32_t>(done));
                }
            }
            // Bytes of an incomplete last frame are consumed but not converted: 1002 bytes of
            // 4-byte frames leave 2. The rest is smaller than one frame, so at most 31 bytes, and
            // fits partial.
            const int64_t rest = n - frames * frameSize;
            uint8_t partial[32];
            if (rest > 0 && stream.Read(partial, static_cast<int32_t>(rest)) < rest)
                ThrowInvalidContents("Could not load AIFF samples.");
            return;
        } else {
            // The sum is made in 64 bits, because a size of 0xFFFFFFFF plus its pad byte would
            // wrap to 0 in 32.
            NuSkipForward(stream, uint64_t(size) + (size & 1));
        }
    }
}
