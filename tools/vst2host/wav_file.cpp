/*
 * Loads an audio file into one float vector per channel, and writes such channels back as float or
 * 24-bit WAVE, 16-bit AIFF or 24-bit FLAC. The WAVE and AIFF writers build the whole file in a
 * byte vector, header sizes first computed from the frame count, and hand it to one shared write
 * step; the FLAC writer lets the library's encoder write the file. Integer formats share one
 * float-to-integer conversion. Failures come back as false with a message in the error argument.
 * The frame count is that of the first channel, so every channel must hold at least that many
 * samples.
 */
#include "wav_file.h"

#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "audio/audio_data.h"
#include "core/exception.h"
#include "core/string.h"

namespace {

struct FileCloser {
    void operator()(FILE* file) const {
        if (file != nullptr)
            std::fclose(file);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Little-endian whatever the machine's own byte order, as RIFF needs: 0x01020304 goes out as 04 03
// 02 01.
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

}  // namespace

bool ReadAudio(const std::string& path, WavData& data, std::string& error) {
    try {
        NuAudioData audio;
        audio.LoadFromFile(NuString::FromNarrow(path.c_str()));
        if (audio.GetChannelCount() < 1 || audio.GetFrameCount() < 1) {
            error = path + ": no samples";
            return false;
        }
        // Filled apart and moved out only at the end, so a failed load leaves the caller's data as
        // it was.
        WavData read;
        read.sampleRate = static_cast<int32_t>(std::lround(audio.GetSampleRate()));
        read.channels.resize(static_cast<size_t>(audio.GetChannelCount()));
        for (int32_t c = 0; c < audio.GetChannelCount(); ++c) {
            const float* samples = audio.GetChannel(c);
            read.channels[static_cast<size_t>(c)].assign(samples, samples + audio.GetFrameCount());
        }
        data = std::move(read);
        return true;
    } catch (const NuException& e) {
        error = path + ": " + NuToStdString(e.GetMessageText());
        return false;
    }
}

namespace {

// The big-endian counterpart for AIFF: 0x01020304 goes out as 01 02 03 04.
void PutBig32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutBig16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// A sample in [-1, 1] as a signed integer of the given width.
int32_t Quantised(float value, int32_t bits) {
    // The largest positive value, 32767 for 16 bits and 8388607 for 24. It scales both signs, so
    // -1 gives -32767 and the lowest code, -32768, is not produced.
    const double top = double((int64_t(1) << (bits - 1)) - 1);
    // Clamping comes before scaling, so a sample beyond full scale saturates instead of wrapping.
    // Halves round away from zero: 0.5 at 16 bits is 16383.5 and gives 16384.
    return static_cast<int32_t>(std::lround(std::clamp(double(value), -1.0, 1.0) * top));
}

bool WriteBytes(const std::string& path, const std::vector<unsigned char>& out, std::string& error) {
    File file(std::fopen(path.c_str(), "wb"));
    // A short write counts as failure too. The file closes on either return through its deleter.
    if (!file || std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// 32-bit float (format 3) or 24-bit integer (format 1) WAVE.
bool WriteWave(const std::string& path, const WavData& data, bool pcm24, std::string& error) {
    const uint16_t channels = static_cast<uint16_t>(data.channels.size());
    const uint32_t frames = static_cast<uint32_t>(data.GetFrames());
    const uint32_t width = pcm24 ? 3u : 4u;
    const uint32_t dataBytes = frames * channels * width;
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes + 1);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own eight-byte header: 4 for the form name, 24 for the format
    // chunk and 8 for the data header make 36, then samples and padding. One mono 24-bit frame
    // gives 36 + 3 + 1 = 40.
    Put32(out, 36 + dataBytes + (dataBytes & 1));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, pcm24 ? 1 : 3);
    Put16(out, channels);
    Put32(out, static_cast<uint32_t>(data.sampleRate));
    Put32(out, static_cast<uint32_t>(data.sampleRate) * channels * width);
    Put16(out, static_cast<uint16_t>(channels * width));
    Put16(out, static_cast<uint16_t>(width * 8));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (uint32_t f = 0; f < frames; ++f)
        for (uint16_t c = 0; c < channels; ++c) {
            uint32_t raw;
            if (pcm24) {
                // The cast keeps the two's complement bits, so the low three bytes hold the signed
                // value: -1 becomes FF FF FF.
                raw = static_cast<uint32_t>(Quantised(data.channels[c][f], 24));
                for (int i = 0; i < 3; ++i)
                    out.push_back(static_cast<unsigned char>(raw >> (8 * i)));
                continue;
            }
            // Copies the float's bit pattern without clamping, so values outside [-1, 1] survive
            // in this format.
            std::memcpy(&raw, &data.channels[c][f], 4);
            Put32(out, raw);
        }
    // RIFF chunks start on even offsets. The pad byte counts in the RIFF size but not in the data
    // chunk's own size.
    if (dataBytes & 1)
        out.push_back(0);
    return WriteBytes(path, out, error);
}

// 16-bit AIFF: a COMM chunk with the rate as an 80-bit extended number, then
// the big-endian samples in SSND.
bool WriteAiff(const std::string& path, const WavData& data, std::string& error) {
    const uint16_t channels = static_cast<uint16_t>(data.channels.size());
    const uint32_t frames = static_cast<uint32_t>(data.GetFrames());
    const uint32_t soundBytes = frames * channels * 2u;
    std::vector<unsigned char> out;
    out.insert(out.end(), {'F', 'O', 'R', 'M'});
    // Form name, COMM header and body, SSND header, its two leading fields, then samples. Two-byte
    // samples keep the length even, so no padding is needed.
    PutBig32(out, 4 + 8 + 18 + 8 + 8 + soundBytes);
    out.insert(out.end(), {'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M'});
    PutBig32(out, 18);
    PutBig16(out, channels);
    PutBig32(out, frames);
    PutBig16(out, 16);
    uint64_t mantissa = static_cast<uint64_t>(data.sampleRate);
    int32_t exponent = 16383 + 63;
    // Shifts the rate up until its top bit is set, as the extended format stores its leading one
    // explicitly, lowering the exponent once per shift. 44100 takes 48 shifts, giving exponent
    // 16446 - 48 = 16398 and a mantissa starting AC44. A zero rate has no bit to find, so it skips
    // the loop and is written as all zeros.
    while (mantissa != 0 && (mantissa & (uint64_t(1) << 63)) == 0) {
        mantissa <<= 1;
        --exponent;
    }
    PutBig16(out, static_cast<uint16_t>(mantissa == 0 ? 0 : exponent));
    PutBig32(out, static_cast<uint32_t>(mantissa >> 32));
    PutBig32(out, static_cast<uint32_t>(mantissa));
    out.insert(out.end(), {'S', 'S', 'N', 'D'});
    PutBig32(out, 8 + soundBytes);
    PutBig32(out, 0);
    PutBig32(out, 0);
    for (uint32_t f = 0; f < frames; ++f)
        for (uint16_t c = 0; c < channels; ++c)
            PutBig16(out, static_cast<uint16_t>(Quantised(data.channels[c][f], 16)));
    return WriteBytes(path, out, error);
}

// 24-bit FLAC through the library's encoder.
bool WriteFlac(const std::string& path, const WavData& data, std::string& error) {
    const uint32_t channels = static_cast<uint32_t>(data.channels.size());
    const uint32_t frames = static_cast<uint32_t>(data.GetFrames());
    struct EncoderDeleter {
        void operator()(FLAC__StreamEncoder* encoder) const { FLAC__stream_encoder_delete(encoder); }
    };
    std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder(FLAC__stream_encoder_new());
    // The settings must precede the init call, which opens the file; the chain stops at the first
    // refusal.
    if (!encoder || !FLAC__stream_encoder_set_channels(encoder.get(), channels) ||
        !FLAC__stream_encoder_set_bits_per_sample(encoder.get(), 24) ||
        !FLAC__stream_encoder_set_sample_rate(encoder.get(), static_cast<uint32_t>(data.sampleRate)) ||
        !FLAC__stream_encoder_set_total_samples_estimate(encoder.get(), frames) ||
        FLAC__stream_encoder_init_file(encoder.get(), path.c_str(), nullptr, nullptr) !=
            FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        error = "cannot write " + path;
        return false;
    }
    std::vector<FLAC__int32> interleaved(size_t(frames) * channels);
    for (uint32_t f = 0; f < frames; ++f)
        for (uint32_t c = 0; c < channels; ++c)
            interleaved[size_t(f) * channels + c] = Quantised(data.channels[c][f], 24);
    const bool written = frames == 0 || FLAC__stream_encoder_process_interleaved(encoder.get(), interleaved.data(), frames);
    // Finish is called first so that it runs even after a failed encode: it flushes the last
    // frames and completes the stream header, and its own failure must be reported.
    if (!FLAC__stream_encoder_finish(encoder.get()) || !written) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool WriteWav(const std::string& path, const WavData& data, std::string& error) {
    return WriteWave(path, data, false, error);
}

// Matches the exact, case-sensitive name; an unknown one leaves format unchanged.
bool ParseTestFileFormat(const std::string& name, TestFileFormat& format) {
    const struct {
        const char* name;
        TestFileFormat format;
    } names[] = {{"float", TestFileFormat::kFloatWave},
                 {"pcm24", TestFileFormat::kPcm24Wave},
                 {"aiff", TestFileFormat::kAiff16},
                 {"flac", TestFileFormat::kFlac24}};
    for (const auto& n : names)
        if (name == n.name) {
            format = n.format;
            return true;
        }
    return false;
}

bool WriteAudio(const std::string& path, const WavData& data, TestFileFormat format, std::string& error) {
    switch (format) {
        case TestFileFormat::kPcm24Wave: return WriteWave(path, data, true, error);
        case TestFileFormat::kAiff16: return WriteAiff(path, data, error);
        case TestFileFormat::kFlac24: return WriteFlac(path, data, error);
        // Takes kFloatWave.
        default: return WriteWave(path, data, false, error);
    }
}
