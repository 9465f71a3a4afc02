/*
 * Loads RIFF/WAVE data into audio channels. The load walks the chunks until it stands on the first
 * sample byte, sizes the channels from the declared data length, then moves the samples over. The
 * header keeps the stream position and the count of unread bytes between those two steps, so they
 * must run in that order on the same stream. Float samples of 32 bits in one or two channels are
 * copied or split directly, and other layouts go through a conversion buffer.
 */
#include "audio/wave_reader.h"

#include "audio/audio_data.h"
#include "audio/reader_support.h"
#include "audio/vector_kernels.h"
#include "core/exception.h"
#include "io/stream.h"

namespace {

// At two floats a frame, one piece takes 4096 bytes of stack.
constexpr int32_t kStereoPieceFrames = 512;
constexpr int64_t kConversionPieceBytes = 256 * 1024;

[[noreturn]] void Fail(const char* message)
{
    NuAudioData::ThrowInvalidContents(message);
}

}  // namespace

void NuWaveHeader::Read(NuStream& source)
{
    buffer.clear();
    buffer.shrink_to_fit();
    // Set again only once a data chunk is accepted, so after a failed walk ReadSamples releases
    // the channels instead of reading.
    stream = nullptr;
    formatFound = false;

    // Bytes 4 to 7, the declared RIFF size, are read but not checked.
    uint8_t header[12];
    if (source.Read(header, 12) < 12)
        Fail("No WAVe header found.");
    if (!NuIsChunkId(header, "RIFF"))
        Fail("The stream is not a RIFF standard file.");
    if (!NuIsChunkId(header + 8, "WAVE"))
        Fail("Note a WAVe file.");

    for (;;) {
        uint8_t id[4];
        if (source.Read(id, 4) < 4)
            Fail("No chunk identifier found.");
        if (NuIsChunkId(id, "fmt ")) {
            // Four length bytes and the 16 bytes of fields, so the offsets below are the field's
            // offset plus 4.
            uint8_t format[20];
            if (source.Read(format, 20) < 20)
                Fail("No format chunk found.");
            const uint32_t length = NuLoadLE32(format);
            if (length < 16)
                Fail("No format chunk found.");
            const int16_t tag = static_cast<int16_t>(NuLoadLE16(format + 4));
            // Other tags are refused, including the extensible one (0xFFFE), even when it wraps
            // plain PCM.
            if (tag == 1)
                sampleType = kPCM;
            else if (tag == 3)
                sampleType = kIEEEFloat;
            else
                Fail("Invalid WAVe file format tag contents.");
            channels = static_cast<int16_t>(NuLoadLE16(format + 6));
            sampleRate = static_cast<int32_t>(NuLoadLE32(format + 8));
            bitsPerSample = static_cast<int16_t>(NuLoadLE16(format + 18));
            isFloat = sampleType == kIEEEFloat;
            if (channels < 1 || channels > NuAudioData::kMaxChannels)
                Fail("Unsupported number of channels.");
            if (!NuAudioData::IsValidSampleRate(sampleRate))
                Fail("Invalid sample rate.");
            if (bitsPerSample != 8 && bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
                throw NuException(NuString("Invalid source bitrate."), kNuErrorGeneral);
            formatFound = true;
            // The 16 field bytes are already consumed, and chunks are padded to even length: a
            // length of 18 skips 2 bytes, 17 skips 1 + 1.
            NuSkipForward(source, uint64_t(length) - 16 + (length & 1));
        } else if (NuIsChunkId(id, "data")) {
            if (!formatFound)
                Fail("No format chunk found.");
            uint8_t lengthBytes[4];
            if (source.Read(lengthBytes, 4) < 4)
                Fail("No data chunk length found.");
            dataLength = static_cast<int32_t>(NuLoadLE32(lengthBytes));
            // Also refuses lengths of 2^31 and above, which turn negative in the signed field.
            if (dataLength < 1)
                Fail("Invalid data chunk length.");
            remainingDataLength = dataLength;
            stream = &source;
            return;
        } else {
            uint8_t lengthBytes[4];
            if (source.Read(lengthBytes, 4) < 4)
                Fail("No unknown chunk length found.");
            const uint64_t length = NuLoadLE32(lengthBytes);
            // The 64-bit sum keeps a length of 0xFFFFFFFF from wrapping to 0 when the pad byte is
            // added.
            NuSkipForward(source, length + (length & 1));
        }
    }
}

void NuWaveHeader::ReadSamples(NuAudioData& audio)
{
    if (remainingDataLength == 0 || stream == nullptr) {
        audio.ReleaseChannels();
        return;
    }
    const int64_t frameSize = GetFrameSize();
    // Widened before multiplying, since frames times frame size can pass 32 bits.
    int64_t n = int64_t(audio.GetFrameCount()) * frameSize;
    if (n > remainingDataLength)
        n = remainingDataLength;

    if (isFloat && bitsPerSample == 32 && channels == 1) {
        if (NuReadAudioBytes(*stream, audio.GetChannel(0), n) < n)
            Fail("Could not load WAV samples.");
    } else if (isFloat && bitsPerSample == 32 && channels == 2) {
        float piece[2 * kStereoPieceFrames];
        const int64_t frames = n / 8;
        for (int64_t done = 0; done < frames; done += kStereoPieceFrames) {
            const int32_t count =
                static_cast<int32_t>(frames - done < kStereoPieceFrames ? frames - done : kStereoPieceFrames);
            if (stream->Read(piece, count * 8) < count * 8)
                Fail("Could not load WAV samples.");
            // The count is in floats, not frames: 512 frames pass 1024.
            NuDeinterleaveStereo(audio.GetChannel(0) + done, audio.GetChannel(1) + done, piece, 2 * count);
        }
    } else {
        // Whole frames a piece at a time: the same samples as one buffer of
        // the whole chunk, without holding the file's bytes twice.
        const int64_t frames = n / frameSize;
        // Rounds down to whole frames so no sample straddles two pieces: at 6 bytes a frame, 43690
        // frames or 262140 bytes.
        const int64_t pieceFrames = kConversionPieceBytes / frameSize;
        buffer.resize(static_cast<size_t>((frames < pieceFrames ? frames : pieceFrames) * frameSize));
        for (int64_t done = 0; done < frames; done += pieceFrames) {
            const int64_t count = frames - done < pieceFrames ? frames - done : pieceFrames;
            if (NuReadAudioBytes(*stream, buffer.data(), count * frameSize) < count * frameSize)
                Fail("Could not load WAV samples.");
            audio.ConvertSamplesAt(buffer.data(), static_cast<int32_t>(count), bitsPerSample, channels, isFloat,
                                   static_cast<int32_t>(done));
        }
        const int64_t rest = n - frames * frameSize;
        uint8_t partial[32];
        if (rest > 0 && stream->Read(partial, static_cast<int32_t>(rest)) < rest)
            Fail("Could not load WAV samples.");
    }
    remainingDataLength -= static_cast<int32_t>(n);
}

void NuAudioData::LoadWAVE(NuStream& stream)
{
    // Runs before parsing, so a load that fails does not keep the earlier channels.
    ReleaseChannels();
    NuWaveHeader header;
    header.Read(stream);
    bitsPerSample_ = header.bitsPerSample;
    floatingPointSource_ = header.isFloat;

    const int32_t frameSize = header.GetFrameSize();
    // Read has ensured at least one channel and 8 bits, so the divisor is not zero. A trailing
    // partial frame is dropped: 10 bytes at 4 a frame give 2 frames.
    const int64_t frames = header.dataLength / frameSize;
    // A declared length beyond the file must not size an allocation.
    if (header.dataLength > NuBytesLeft(stream))
        ThrowInvalidContents("Could not load WAV samples.");
    CheckDecodedLength(frames, header.channels);
    Create(header.channels, double(header.sampleRate), static_cast<int32_t>(frames), false);
    header.ReadSamples(*this);
}
