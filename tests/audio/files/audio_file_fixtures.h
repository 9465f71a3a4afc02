#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio_data.h"
#include "core/exception.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"

// Audio files assembled byte by byte for the reader tests.
struct NuTestBytes {
    std::vector<uint8_t> data;

    NuTestBytes& Text(const char* text) {
        for (const char* p = text; *p != 0; ++p)
            data.push_back(static_cast<uint8_t>(*p));
        return *this;
    }
    NuTestBytes& Byte(uint8_t b) {
        data.push_back(b);
        return *this;
    }
    NuTestBytes& Bytes(const std::vector<uint8_t>& bytes) {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    NuTestBytes& Zeros(size_t count) {
        data.insert(data.end(), count, 0);
        return *this;
    }
    NuTestBytes& LE16(uint32_t v) { return Byte(uint8_t(v)).Byte(uint8_t(v >> 8)); }
    NuTestBytes& LE24(uint32_t v) { return Byte(uint8_t(v)).Byte(uint8_t(v >> 8)).Byte(uint8_t(v >> 16)); }
    NuTestBytes& LE32(uint32_t v) { return LE16(v & 0xFFFF).LE16(v >> 16); }
    NuTestBytes& BE16(uint32_t v) { return Byte(uint8_t(v >> 8)).Byte(uint8_t(v)); }
    NuTestBytes& BE32(uint32_t v) { return BE16(v >> 16).BE16(v & 0xFFFF); }
    NuTestBytes& F32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return LE32(u);
    }
    size_t Size() const { return data.size(); }
};

// A WAVE file: "RIFF", size, "WAVE", optional chunks before the format,
// a format chunk whose body is formatLength bytes (at least 16), and a data
// chunk with the given length field and body.
struct NuWaveLayout {
    uint16_t tag = 1;
    int16_t channels = 1;
    uint32_t rate = 44100;
    int16_t bits = 16;
    uint32_t formatLength = 16;
    std::vector<uint8_t> before;  // raw chunks ahead of "fmt "
    std::vector<uint8_t> between; // raw chunks between "fmt " and "data"
    std::vector<uint8_t> samples;
    int64_t dataLength = -1;      // -1: the samples' size
};

inline std::vector<uint8_t> NuMakeWave(const NuWaveLayout& layout) {
    NuTestBytes body;
    body.Text("WAVE").Bytes(layout.before);
    body.Text("fmt ").LE32(layout.formatLength).LE16(layout.tag).LE16(uint16_t(layout.channels)).LE32(layout.rate);
    const uint32_t align = uint32_t(layout.channels) * uint32_t(layout.bits / 8);
    body.LE32(layout.rate * align).LE16(align).LE16(uint16_t(layout.bits));
    for (uint32_t i = 16; i < layout.formatLength; ++i)
        body.Byte(0xEE);
    if (layout.formatLength & 1)
        body.Byte(0);
    body.Bytes(layout.between);
    body.Text("data").LE32(uint32_t(layout.dataLength < 0 ? layout.samples.size() : uint64_t(layout.dataLength)));
    body.Bytes(layout.samples);
    NuTestBytes file;
    file.Text("RIFF").LE32(uint32_t(body.Size())).Bytes(body.data);
    return file.data;
}

// An unknown chunk with an odd or even body of filler bytes and its pad byte.
inline std::vector<uint8_t> NuMakeRiffChunk(const char* id, uint32_t length, bool pad = true) {
    NuTestBytes chunk;
    chunk.Text(id).LE32(length);
    for (uint32_t i = 0; i < length; ++i)
        chunk.Byte(uint8_t(0xA0 + i));
    if (pad && (length & 1))
        chunk.Byte(0);
    return chunk.data;
}

// 80-bit extended big-endian form of a positive integer-valued or
// fractional rate.
inline std::vector<uint8_t> NuExtended80(double value) {
    std::vector<uint8_t> out(10, 0);
    if (value == 0)
        return out;
    int exponent = 0;
    double mantissa = std::frexp(value, &exponent);  // value = mantissa * 2^exponent, 0.5 <= m < 1
    const uint16_t e = uint16_t(exponent - 1 + 16383);
    const uint64_t m = uint64_t(std::ldexp(mantissa, 64));
    out[0] = uint8_t(e >> 8);
    out[1] = uint8_t(e);
    for (int i = 0; i < 8; ++i)
        out[2 + i] = uint8_t(m >> (56 - 8 * i));
    return out;
}

struct NuAiffLayout {
    const char* formType = "AIFF";
    int16_t channels = 1;
    int16_t bits = 16;
    std::vector<uint8_t> rate = NuExtended80(44100);
    uint32_t commLength = 18;
    std::vector<uint8_t> before;   // raw chunks ahead of "COMM"
    std::vector<uint8_t> between;  // raw chunks between "COMM" and "SSND"
    uint32_t offset = 0;
    std::vector<uint8_t> samples;  // big-endian sample bytes (after the offset bytes)
    int64_t ssndLength = -1;       // -1: 8 + offset + samples
};

inline std::vector<uint8_t> NuMakeAiff(const NuAiffLayout& layout) {
    NuTestBytes body;
    body.Text(layout.formType).Bytes(layout.before);
    body.Text("COMM").BE32(layout.commLength).BE16(uint16_t(layout.channels));
    const uint32_t frames = layout.channels > 0 && layout.bits >= 8
                                ? uint32_t(layout.samples.size() / (uint32_t(layout.channels) * (layout.bits / 8)))
                                : 0;
    body.BE32(frames).BE16(uint16_t(layout.bits)).Bytes(layout.rate);
    for (uint32_t i = 18; i < layout.commLength; ++i)
        body.Byte(0xEE);
    if (layout.commLength & 1)
        body.Byte(0);
    body.Bytes(layout.between);
    const uint64_t length = layout.ssndLength < 0 ? 8 + layout.offset + layout.samples.size() : uint64_t(layout.ssndLength);
    body.Text("SSND").BE32(uint32_t(length)).BE32(layout.offset).BE32(0);
    for (uint32_t i = 0; i < layout.offset; ++i)
        body.Byte(0x77);
    body.Bytes(layout.samples);
    NuTestBytes file;
    file.Text("FORM").BE32(uint32_t(body.Size())).Bytes(body.data);
    return file.data;
}

inline std::vector<uint8_t> NuMakeAiffChunk(const char* id, uint32_t length) {
    NuTestBytes chunk;
    chunk.Text(id).BE32(length);
    for (uint32_t i = 0; i < length; ++i)
        chunk.Byte(uint8_t('a' + i % 26));
    if (length & 1)
        chunk.Byte(0);
    return chunk.data;
}

// A NuAF file: header and the samples of each channel in turn.
inline std::vector<uint8_t> NuMakeNuAF(int32_t rate, int32_t channels, int32_t frames, float peak,
                                       const std::vector<int32_t>& samples, const char* magic = "NAF1") {
    NuTestBytes file;
    file.Text(magic);
    for (int i = 0; i < 32; ++i)
        file.Byte(uint8_t(0x30 + i));
    file.LE32(uint32_t(rate)).LE32(uint32_t(channels)).LE32(uint32_t(frames)).F32(peak);
    file.Zeros(8);
    for (int32_t s : samples)
        file.LE32(uint32_t(s));
    return file.data;
}

// Runs a stream reader on bytes held in memory.
inline void NuLoadFromBytes(NuAudioData& audio, const std::vector<uint8_t>& bytes,
                            void (NuAudioData::*reader)(NuStream&)) {
    NuMemoryStream stream;
    stream.AttachData(bytes.data(), int32_t(bytes.size()));
    (audio.*reader)(stream);
}

inline void NuWriteTestFile(const NuString& path, const std::vector<uint8_t>& bytes) {
    NuStdFileStream stream;
    stream.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    if (!bytes.empty())
        stream.Write(bytes.data(), int32_t(bytes.size()));
    stream.Close();
}

// The exception an operation throws (fails the test when it throws none).
inline NuException NuCatchException(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const NuException& e) {
        return e;
    }
    ADD_FAILURE() << "no NuException thrown";
    return NuException(NuString("(none)"), -1);
}

inline std::string NuContentsMessage(const char* message) {
    return std::string("Invalid file contents. ") + message;
}

inline std::vector<float> NuChannelValues(const NuAudioData& audio, int32_t channel) {
    const float* p = audio.GetChannel(channel);
    return std::vector<float>(p, p + audio.GetFrameCount());
}

inline uint32_t NuFloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
