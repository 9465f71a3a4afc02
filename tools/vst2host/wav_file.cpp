#include "wav_file.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE* file) const {
        if (file != nullptr)
            std::fclose(file);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

uint32_t Read32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

}  // namespace

bool ReadWav(const std::string& path, WavData& data, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;
    size_t position = 12;
    while (position + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + position;
        const size_t size = Read32(chunk + 4);
        const size_t body = position + 8;
        if (size > bytes.size() - body) {
            error = "truncated chunk";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = Read16(chunk + 8);
            channels = Read16(chunk + 10);
            rate = Read32(chunk + 12);
            bits = Read16(chunk + 22);
            if (format == 0xFFFE && size >= 26)
                format = Read16(chunk + 32);   // the sub-format's first two bytes
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            samples = chunk + 8;
            sampleBytes = size;
        }
        position = body + size + (size & 1);
    }
    const bool pcm16 = format == 1 && bits == 16;
    const bool float32 = format == 3 && bits == 32;
    if (channels == 0 || rate == 0 || samples == nullptr || (!pcm16 && !float32)) {
        error = "unsupported WAV format (16-bit PCM or 32-bit float only)";
        return false;
    }
    const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    const size_t frames = sampleBytes / frameBytes;
    data.sampleRate = static_cast<int32_t>(rate);
    data.channels.assign(channels, std::vector<float>(frames));
    for (size_t f = 0; f < frames; ++f) {
        for (uint16_t c = 0; c < channels; ++c) {
            const unsigned char* p = samples + f * frameBytes + c * (bits / 8);
            if (pcm16) {
                data.channels[c][f] = static_cast<int16_t>(Read16(p)) / 32768.0f;
            } else {
                const uint32_t raw = Read32(p);
                float value;
                std::memcpy(&value, &raw, 4);
                data.channels[c][f] = value;
            }
        }
    }
    return true;
}

bool WriteWav(const std::string& path, const WavData& data, std::string& error) {
    const uint16_t channels = static_cast<uint16_t>(data.channels.size());
    const uint32_t frames = static_cast<uint32_t>(data.GetFrames());
    const uint32_t dataBytes = frames * channels * 4u;
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 3);
    Put16(out, channels);
    Put32(out, static_cast<uint32_t>(data.sampleRate));
    Put32(out, static_cast<uint32_t>(data.sampleRate) * channels * 4u);
    Put16(out, static_cast<uint16_t>(channels * 4));
    Put16(out, 32);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (uint32_t f = 0; f < frames; ++f)
        for (uint16_t c = 0; c < channels; ++c) {
            uint32_t raw;
            std::memcpy(&raw, &data.channels[c][f], 4);
            Put32(out, raw);
        }
    File file(std::fopen(path.c_str(), "wb"));
    if (!file || std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
