#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// MPEG audio frames and their wrappings, assembled bit by bit for the tests
// and benchmarks of the MPEG reader.

class NuBitWriter {
public:
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (used_ == 0)
                bytes_.push_back(0);
            if ((value >> i) & 1)
                bytes_.back() |= static_cast<uint8_t>(0x80 >> used_);
            used_ = (used_ + 1) & 7;
        }
    }
    // Zero bits up to a total of size bytes.
    void PadTo(size_t size) {
        used_ = 0;
        bytes_.resize(size, 0);
    }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int used_ = 0;
};

// CRC-16 of the frame check (polynomial 0x8005, start 0xFFFF) over bits
// given most significant first.
class NuMPEGCRC {
public:
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            const bool top = (crc_ & 0x8000) != 0;
            const bool bit = ((value >> i) & 1) != 0;
            crc_ = static_cast<uint16_t>(crc_ << 1);
            if (top != bit)
                crc_ ^= 0x8005;
        }
    }
    uint16_t Get() const { return crc_; }

private:
    uint16_t crc_ = 0xFFFF;
};

inline void NuAppend(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// Silent Layer III frames: all side information and main data zero.
// MPEG-1 at 48000 Hz: bit-rate index 9 (128 kbit/s) gives 384 bytes, index 14
// (320 kbit/s) 960, index 1 (32 kbit/s) 96. MPEG-2 at 24000 Hz: index 8
// (64 kbit/s) gives 192 bytes.
inline std::vector<uint8_t> NuSilentLayer3Frames(int count, bool stereo, bool mpeg1 = true, int rateIndex = -1) {
    if (rateIndex < 0)
        rateIndex = mpeg1 ? 9 : 8;
    static const int kMPEG1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kMPEG2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    const size_t size = mpeg1 ? size_t(144) * kMPEG1[rateIndex] * 1000 / 48000
                              : size_t(72) * kMPEG2[rateIndex] * 1000 / 24000;
    std::vector<uint8_t> frames;
    for (int i = 0; i < count; ++i) {
        NuBitWriter w;
        w.Put(0xFFF, 12);
        w.Put(mpeg1 ? 1 : 0, 1);
        w.Put(1, 2);  // layer III
        w.Put(1, 1);  // no check word
        w.Put(static_cast<uint32_t>(rateIndex), 4);
        w.Put(1, 2);  // 48000 or 24000 Hz
        w.Put(0, 2);  // no padding, private
        w.Put(stereo ? 0 : 3, 2);
        w.Put(0, 6);  // mode extension, copyright, original, emphasis
        w.PadTo(size);
        NuAppend(frames, w.Bytes());
    }
    return frames;
}

// Silent MPEG-1 Layer II frames at 48000 Hz and 128 kbit/s (384 bytes): no
// sub-band has an allocation.
inline std::vector<uint8_t> NuSilentLayer2Frames(int count, bool stereo) {
    std::vector<uint8_t> frames = NuSilentLayer3Frames(count, stereo);
    // Layer bits 01 (III) become 10 (II); 128 kbit/s is index 8 in its table.
    for (size_t at = 0; at < frames.size(); at += 384) {
        frames[at + 1] = 0xFD;
        frames[at + 2] = 0x84;
    }
    return frames;
}

// MPEG-1 Layer I frames at 48000 Hz and 128 kbit/s (128 bytes, with the
// check word, so they begin with FF FE) whose sub-band `band` carries the
// samples +a, 0, -a, 0, ... in every channel; the other bands are silent.
// Code 7 of four bits is 0 after requantisation, 7 +- step is +- a.
inline std::vector<uint8_t> NuLayer1ToneFrames(int count, bool stereo, int band, int step = 6, int scale = 6) {
    const int channels = stereo ? 2 : 1;
    std::vector<uint8_t> frames;
    for (int i = 0; i < count; ++i) {
        NuBitWriter w;
        w.Put(0xFFF, 12);
        w.Put(1, 1);  // MPEG-1
        w.Put(3, 2);  // layer I
        w.Put(0, 1);  // check word present
        w.Put(4, 4);  // 128 kbit/s
        w.Put(1, 2);  // 48000 Hz
        w.Put(0, 2);
        w.Put(stereo ? 0 : 3, 2);
        w.Put(0, 6);
        const uint8_t third = w.Bytes()[2];
        const uint8_t fourth = w.Bytes()[3];
        NuMPEGCRC crc;
        crc.Put(third, 8);
        crc.Put(fourth, 8);
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < channels; ++ch)
                crc.Put(sb == band ? 3 : 0, 4);
        w.Put(crc.Get(), 16);
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < channels; ++ch)
                w.Put(sb == band ? 3 : 0, 4);  // four bits a sample
        for (int ch = 0; ch < channels; ++ch)
            w.Put(static_cast<uint32_t>(scale), 6);
        static const int kPattern[4] = {1, 0, -1, 0};
        for (int s = 0; s < 12; ++s)
            for (int ch = 0; ch < channels; ++ch)
                w.Put(static_cast<uint32_t>(7 + kPattern[s % 4] * step), 4);
        w.PadTo(128);
        NuAppend(frames, w.Bytes());
    }
    return frames;
}

// An ID3v2.3 tag of the given size (the ten header bytes not counted).
inline std::vector<uint8_t> NuID3v2Tag(uint32_t size) {
    std::vector<uint8_t> tag(10 + size, 0);
    const uint8_t header[10] = {'I', 'D', '3', 3, 0, 0, static_cast<uint8_t>((size >> 21) & 0x7F),
                                static_cast<uint8_t>((size >> 14) & 0x7F), static_cast<uint8_t>((size >> 7) & 0x7F),
                                static_cast<uint8_t>(size & 0x7F)};
    std::memcpy(tag.data(), header, sizeof header);
    // A frame of text, then padding.
    const uint8_t text[15] = {'T', 'I', 'T', '2', 0, 0, 0, 5, 0, 0, 0, 'T', 'a', 'k', 'e'};
    std::memcpy(tag.data() + 10, text, std::min<size_t>(size, sizeof text));
    return tag;
}

inline void NuPutLE32(std::vector<uint8_t>& to, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        to.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void NuPutBE(std::vector<uint8_t>& to, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        to.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// RIFF with a format chunk, an odd-length chunk and its pad byte, the frames
// in "data" and a chunk after it that must not reach the decoder.
inline std::vector<uint8_t> NuRIFFWrapped(const std::vector<uint8_t>& frames) {
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    const uint8_t format[] = {'f', 'm', 't', ' ', 16, 0, 0, 0, 0x55, 0, 1, 0, 0x80, 0xBB, 0, 0,
                              0x00, 0x7D, 0, 0, 1, 0, 0, 0};
    file.insert(file.end(), format, format + sizeof format);
    const uint8_t odd[] = {'f', 'a', 'c', 't', 3, 0, 0, 0, 1, 2, 3, 0};
    file.insert(file.end(), odd, odd + sizeof odd);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    NuPutLE32(file, static_cast<uint32_t>(frames.size()));
    NuAppend(file, frames);
    file.insert(file.end(), {'L', 'I', 'S', 'T', 4, 0, 0, 0, 0xFF, 0xFB, 0x94, 0x00});
    const uint32_t riffSize = static_cast<uint32_t>(file.size() - 8);
    for (int i = 0; i < 4; ++i)
        file[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
    return file;
}

// An MPEG-1 (or MPEG-2) program stream: a pack header before every few
// packets, a system header, video packets holding bytes that look like MPEG
// audio frames, padding, and the audio in packets of stream 0xC0 of
// `payload` bytes each, with time stamps in some of them.
inline std::vector<uint8_t> NuProgramStream(const std::vector<uint8_t>& audio, bool mpeg2, size_t payload = 700) {
    std::vector<uint8_t> ps;
    auto pack = [&] {
        NuPutBE(ps, 0x000001BA, 4);
        if (mpeg2) {
            const uint8_t header[] = {0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3};
            ps.insert(ps.end(), header, header + sizeof header);
            ps.push_back(0xF8 | 2);  // two stuffing bytes
            ps.push_back(0xFF);
            ps.push_back(0xFF);
        } else {
            const uint8_t header[] = {0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x1B, 0x91};
            ps.insert(ps.end(), header, header + sizeof header);
        }
    };
    auto packet = [&](uint8_t id, const std::vector<uint8_t>& header, const uint8_t* data, size_t size) {
        NuPutBE(ps, 0x00000100u | id, 4);
        NuPutBE(ps, static_cast<uint32_t>(header.size() + size), 2);
        NuAppend(ps, header);
        ps.insert(ps.end(), data, data + size);
    };
    pack();
    const std::vector<uint8_t> system = {0x80, 0x1B, 0x91, 0x04, 0xE1, 0xFF, 0xC0, 0xC0, 0x20, 0xE0, 0xE0, 0x2E};
    packet(0xBB, {}, system.data(), system.size());
    const std::vector<uint8_t> fakeAudio = NuSilentLayer3Frames(1, true, true, 1);
    size_t at = 0;
    for (int n = 0; at < audio.size(); ++n) {
        if (n % 3 == 2)
            pack();
        // Video with a fake audio frame inside.
        const std::vector<uint8_t> videoHeader = mpeg2 ? std::vector<uint8_t>{0x81, 0x00, 0x00}
                                                       : std::vector<uint8_t>{0xFF, 0xFF, 0x0F};
        std::vector<uint8_t> video = {0x00, 0x00, 0x01, 0xB3, 0x16, 0x00, 0xF0};
        NuAppend(video, fakeAudio);
        packet(0xE0, videoHeader, video.data(), video.size());
        if (n % 4 == 1) {
            const std::vector<uint8_t> padding(37, 0xFF);
            packet(0xBE, {}, padding.data(), padding.size());
        }
        std::vector<uint8_t> audioHeader;
        if (mpeg2) {
            if (n % 2 == 0)
                audioHeader = {0x81, 0x80, 0x05, 0x21, 0x00, 0x01, 0x00, 0x01};
            else
                audioHeader = {0x81, 0x00, 0x02, 0xFF, 0xFF};
        } else {
            switch (n % 3) {
            case 0: audioHeader = {0xFF, 0xFF, 0x40, 0x20, 0x21, 0x00, 0x01, 0x00, 0x01}; break;
            case 1: audioHeader = {0x31, 0x00, 0x01, 0x00, 0x01, 0x11, 0x00, 0x01, 0x00, 0x01}; break;
            default: audioHeader = {0x0F}; break;
            }
        }
        const size_t size = audio.size() - at < payload ? audio.size() - at : payload;
        packet(0xC0, audioHeader, audio.data() + at, size);
        at += size;
    }
    NuPutBE(ps, 0x000001B9, 4);
    return ps;
}
