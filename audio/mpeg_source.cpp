/*
 * Strips the wrapping off an MPEG audio stream and hands on the frame bytes. NuMPEGSourceChoice
 * peeks at the first bytes, passes over the wrapping it recognises and picks a source, which is
 * then drained through Read. The sources hold no bytes themselves: they pull from the choice's one
 * NuMPEGByteReader, so its forward-only position is shared state and what one caller consumes is
 * gone for the others. NuQueryMPEGHeader stands apart and only interprets four bytes already in
 * memory.
 */
#include "audio/mpeg_source.h"

#include <algorithm>
#include <cstring>

#include "audio/audio_data.h"
#include "core/exception.h"

// ---------------------------------------------------------------------------

NuMPEGByteReader::NuMPEGByteReader(NuStream& stream)
    : stream_(stream), buffer_(new uint8_t[kBufferSize]) {
    // Counts the bytes callers have consumed, not those fetched: the stream itself stands end_ -
    // begin_ bytes further on, and the two agree only while the buffer is empty.
    position_ = stream.GetPosition();
    size_ = stream.GetSize();
}

void NuMPEGByteReader::Fill(int32_t want) {
    if (end_ - begin_ >= want || streamEnded_)
        return;
    // Leftover bytes move to the front, so from here end_ alone is the number held and the rest of
    // the buffer is free for the next read.
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, static_cast<size_t>(end_ - begin_));
        end_ -= begin_;
        begin_ = 0;
    }
    while (end_ < want && !streamEnded_) {
        // Asks for all the free room rather than just want, so small peeks and reads seldom reach
        // the stream. A short read is not taken as the end; zero or less is.
        const int32_t got = stream_.Read(buffer_.get() + end_, kBufferSize - end_);
        if (got <= 0)
            streamEnded_ = true;
        else
            end_ += got;
    }
}

int32_t NuMPEGByteReader::Peek(uint8_t* buffer, int32_t count) {
    count = std::min(std::max(count, 0), kMaxPeek);
    Fill(count);
    const int32_t n = std::min(count, end_ - begin_);
    std::memcpy(buffer, buffer_.get() + begin_, static_cast<size_t>(n));
    return n;
}

int32_t NuMPEGByteReader::Read(uint8_t* buffer, int32_t count) {
    int32_t done = 0;
    while (done < count) {
        if (begin_ == end_) {
            // Large reads skip the buffer.
            if (streamEnded_)
                break;
            // Bytes may go straight to the caller only because the buffer is empty here; otherwise
            // they would overtake the buffered ones.
            if (count - done >= kBufferSize) {
                const int32_t got = stream_.Read(buffer + done, count - done);
                if (got <= 0) {
                    streamEnded_ = true;
                    break;
                }
                done += got;
                position_ += got;
                continue;
            }
            Fill(1);
            if (begin_ == end_)
                break;
        }
        const int32_t n = std::min(count - done, end_ - begin_);
        std::memcpy(buffer + done, buffer_.get() + begin_, static_cast<size_t>(n));
        begin_ += n;
        done += n;
        position_ += n;
    }
    return done;
}

int64_t NuMPEGByteReader::Skip(int64_t count) {
    if (count <= 0)
        return 0;
    // With 100 bytes buffered and 3000 left in all, Skip(5000) drops the 100, seeks 2900 further,
    // returns 3000 and marks the end.
    int64_t done = std::min<int64_t>(count, end_ - begin_);
    begin_ += static_cast<int32_t>(done);
    position_ += done;
    if (done == count || streamEnded_)
        return done;
    // Past the buffer: seek, never beyond the end of the data.
    const int64_t move = std::min(count - done, GetRemaining());
    if (move > 0) {
        // A relative seek lands right because the buffer has just been emptied, so the stream
        // stands exactly at position_.
        stream_.Seek(move, NuStream::kSeekCurrent);
        position_ += move;
        done += move;
    }
    if (done < count)
        streamEnded_ = true;
    return done;
}

bool NuMPEGByteReader::IsAtEnd() {
    Fill(1);
    return begin_ == end_;
}

// ---------------------------------------------------------------------------

NuMPEGSource::~NuMPEGSource() = default;

int32_t NuMPEGStreamSource::Read(uint8_t* buffer, int32_t count) {
    return reader_.Read(buffer, count);
}

int32_t NuMPEGRangeSource::Read(uint8_t* buffer, int32_t count) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, left_));
    if (n <= 0)
        return 0;
    const int32_t got = reader_.Read(buffer, n);
    // A short read means the stream ended inside the range; zeroing left_ makes later calls return
    // 0 without touching the reader.
    left_ = got < n ? 0 : left_ - got;
    return got;
}

// ---------------------------------------------------------------------------

namespace {

constexpr uint8_t kPackStart = 0xBA;
constexpr uint8_t kSystemHeader = 0xBB;
constexpr uint8_t kProgramEnd = 0xB9;
// Packets of these streams carry no PES header extension.
bool IsPlainPacket(uint8_t id) {
    return id == 0xBC || id == 0xBE || id == 0xBF || id == 0xF0 || id == 0xF1 || id == 0xF2 ||
           id == 0xF8 || id == 0xFF;
}

}  // namespace

// Each turn of the loop takes one start code, 00 00 01 and an id. Packs and unwanted packets are
// consumed whole and the loop goes on; for a match the reader ends up on the first payload byte
// and payloadLeft_ holds how many follow.
bool NuMPEGProgramStreamSplitter::NextPacket() {
    uint8_t b[NuMPEGByteReader::kMaxPeek];
    for (;;) {
        const int32_t got = reader_.Peek(b, 4);
        if (got < 4 || b[0] != 0 || b[1] != 0 || b[2] != 1)
            return false;
        const uint8_t id = b[3];
        if (id == kProgramEnd)
            return false;
        if (id == kPackStart) {
            if (reader_.Peek(b, 5) < 5)
                return false;
            if ((b[4] & 0xF0) == 0x20) {
                // MPEG-1 pack header: 12 bytes.
                if (reader_.Skip(12) < 12)
                    return false;
            } else if ((b[4] & 0xC0) == 0x40) {
                // MPEG-2 pack header: 14 bytes and its stuffing.
                if (reader_.Peek(b, 14) < 14)
                    return false;
                // The low three bits of the last byte count the stuffing: 0xFB gives 3, so 17
                // bytes are passed.
                const int64_t length = 14 + (b[13] & 7);
                if (reader_.Skip(length) < length)
                    return false;
            } else {
                return false;
            }
            continue;
        }
        if (id < 0xBB)
            return false;
        if (reader_.Peek(b, 6) < 6)
            return false;
        // The length counts what follows these six bytes: 0x07 0xEC means 2028 more.
        const int32_t length = (b[4] << 8) | b[5];
        reader_.Skip(6);
        if (id == kSystemHeader || id != streamId_ || IsPlainPacket(id)) {
            if (reader_.Skip(length) < length)
                return false;
            continue;
        }
        // A packet of our stream: pass over its header.
        int32_t left = length;
        uint8_t c = 0;
        if (left < 1 || reader_.Peek(&c, 1) < 1)
            return false;
        // The top two bits tell the versions apart: 10 opens an MPEG-2 header, while MPEG-1
        // stuffing is 0xFF and its other fields start with 01 or 00.
        if ((c & 0xC0) == 0x80) {
            // MPEG-2: marker and flags, then the header data length.
            if (left < 3 || reader_.Peek(b, 3) < 3)
                return false;
            // With 2028 bytes in the packet and b[2] equal to 5, the header takes 8 and leaves
            // 2020 of payload.
            const int32_t header = 3 + b[2];
            if (header > left || reader_.Skip(header) < header)
                return false;
            left -= header;
        } else {
            // MPEG-1: stuffing, buffer size, time stamps.
            int32_t stuffing = 0;
            while (left > 0 && reader_.Peek(&c, 1) == 1 && c == 0xFF) {
                if (++stuffing > 16)
                    return false;
                reader_.Skip(1);
                --left;
            }
            if (left < 1 || reader_.Peek(&c, 1) < 1)
                return false;
            if ((c & 0xC0) == 0x40) {
                if (left < 2 || reader_.Skip(2) < 2)
                    return false;
                left -= 2;
                if (left < 1 || reader_.Peek(&c, 1) < 1)
                    return false;
            }
            int32_t stamps;
            // One time stamp takes 5 bytes, two take 10, and the single byte 0x0F says there is
            // none.
            if ((c & 0xF0) == 0x20)
                stamps = 5;
            else if ((c & 0xF0) == 0x30)
                stamps = 10;
            else if (c == 0x0F)
                stamps = 1;
            else
                return false;
            if (stamps > left || reader_.Skip(stamps) < stamps)
                return false;
            left -= stamps;
        }
        // May be 0 for a packet that is all header; Read then asks for the next one.
        payloadLeft_ = left;
        return true;
    }
}

// Read would look for the first packet on its own; doing it here turns a stream without one into
// an exception and puts the reader on the payload before the start offset is taken.
void NuMPEGProgramStreamSplitter::Open() {
    if (!NextPacket()) {
        ended_ = true;
        NuAudioData::ThrowInvalidContents("MPEG stream header error.");
    }
}

int32_t NuMPEGProgramStreamSplitter::Read(uint8_t* buffer, int32_t count) {
    int32_t done = 0;
    while (done < count && !ended_) {
        // Payloads are joined without a seam, so one call may cross several packets and an audio
        // frame may straddle two.
        if (payloadLeft_ == 0) {
            if (!NextPacket()) {
                ended_ = true;
                break;
            }
            continue;
        }
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(count - done, payloadLeft_));
        const int32_t got = reader_.Read(buffer + done, n);
        done += got;
        payloadLeft_ -= got;
        if (got < n)
            ended_ = true;
    }
    return done;
}

// ---------------------------------------------------------------------------

namespace {

uint32_t BigEndian32(const uint8_t* b) {
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

constexpr const char* kWaveHeaderError = "Invalid MPEG header in WAVe file.";

}  // namespace

// reader_ is declared before source_, so it is built first and outlives the source that refers to
// it.
NuMPEGSourceChoice::NuMPEGSourceChoice(NuStream& stream) : reader_(stream) {
    const int64_t start = reader_.GetPosition();
    uint8_t b[NuMPEGByteReader::kMaxPeek] = {};
    const int32_t peeked = reader_.Peek(b, 4);
    const uint32_t magic = peeked == 4 ? BigEndian32(b) : 0;

    if (peeked == 4 && magic == 0x000001BAu) {
        auto splitter = std::make_unique<NuMPEGProgramStreamSplitter>(
            reader_, NuMPEGProgramStreamSplitter::kFirstAudioStream);
        splitter->Open();
        kind_ = Kind::kProgramStream;
        source_ = std::move(splitter);
    } else if (peeked == 4 && std::memcmp(b, "RIFF", 4) == 0) {
        reader_.Skip(12);
        for (;;) {
            uint8_t chunk[8];
            if (reader_.Read(chunk, 8) < 8)
                NuAudioData::ThrowInvalidContents(kWaveHeaderError);
            // Little-endian; a length of 2^31 or more turns negative and is refused below.
            const int32_t length = static_cast<int32_t>(uint32_t(chunk[4]) | (uint32_t(chunk[5]) << 8) |
                                                        (uint32_t(chunk[6]) << 16) | (uint32_t(chunk[7]) << 24));
            if (length < 0)
                NuAudioData::ThrowInvalidContents(kWaveHeaderError);
            if (std::memcmp(chunk, "data", 4) == 0) {
                kind_ = Kind::kRIFFData;
                source_ = std::make_unique<NuMPEGRangeSource>(reader_, length);
                break;
            }
            // Chunks are padded to an even size: 5 bytes of content take 6. The sum is 64-bit, as
            // 2147483647 + 1 would overflow 32 bits. Skipping past the end shows up as a short
            // read of the next chunk header.
            reader_.Skip(int64_t(length) + (length & 1));
        }
    } else if (peeked == 4 && std::memcmp(b, "INFO", 4) == 0) {
        uint8_t header[8];
        if (reader_.Read(header, 8) < 8)
            NuStream::ThrowReadError();
        const int32_t length = static_cast<int32_t>(BigEndian32(header + 4));
        if (length < 0)
            NuAudioData::ThrowInvalidContents(kWaveHeaderError);
        reader_.Skip(length);
        kind_ = Kind::kInfo;
        source_ = std::make_unique<NuMPEGStreamSource>(reader_);
    } else if (peeked >= 3 && std::memcmp(b, "ID3", 3) == 0) {
        uint8_t header[10];
        if (reader_.Read(header, 10) < 10)
            NuStream::ThrowReadError();
        // The size bytes as they stand (not masked to seven bits); never negative.
        const int64_t size = (int64_t(header[6]) << 21) + (int64_t(header[7]) << 14) +
                             (int64_t(header[8]) << 7) + header[9];
        // The size leaves out the ten header bytes, already read. Size bytes 0 0 2 1 give 2 * 128
        // + 1 = 257.
        reader_.Skip(size);
        kind_ = Kind::kID3v2;
        source_ = std::make_unique<NuMPEGStreamSource>(reader_);
    } else {
        const int32_t two = reader_.Peek(b, 2);
        if (two == 2 && ((b[0] << 8) | b[1]) >= 0xFFF0) {
            kind_ = Kind::kFrames;
        } else {
            for (int32_t i = 0; i < kScanLimit; ++i) {
                if (reader_.IsAtEnd())
                    break;
                if (reader_.Peek(b, 2) == 2) {
                    const int32_t value = (b[0] << 8) | b[1];
                    // FF FF is no match here, so a run of FF bytes is passed up to its last one:
                    // in FF FF FB the scan stops at FF FB.
                    if (value >= 0xFFF0 && value <= 0xFFFE)
                        break;
                }
                reader_.Skip(1);
            }
            // Set whether or not a sync turned up; without one the source starts where the scan
            // gave up.
            kind_ = Kind::kScanned;
        }
        source_ = std::make_unique<NuMPEGStreamSource>(reader_);
    }
    startOffset_ = reader_.GetPosition() - start;
}

// ---------------------------------------------------------------------------

bool NuQueryMPEGHeader(const uint8_t* bytes, int32_t count, NuMPEGHeader& header) noexcept {
    if (count < 4 || bytes[0] != 0xFF || (bytes[1] & 0xF0) != 0xF0)
        return false;
    const bool mpeg1 = (bytes[1] & 0x08) != 0;
    const int32_t layerBits = (bytes[1] >> 1) & 3;
    const int32_t rateIndex = bytes[2] >> 4;
    const int32_t frequencyIndex = (bytes[2] >> 2) & 3;
    const int32_t mode = bytes[3] >> 6;
    // These refusals keep the table lookups in range: index 15 would run past a bit-rate row and 3
    // past a sample-rate row. header is left untouched on failure.
    if (layerBits == 0 || rateIndex == 0 || rateIndex == 15 || frequencyIndex == 3)
        return false;
    // The field counts backwards: 3 is layer I, 1 is layer III.
    const int32_t layer = 4 - layerBits;

    // kbit/s by [MPEG-1 layers I..III, MPEG-2 layer I, MPEG-2 layers II and III][index].
    static const int16_t kBitRates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    };
    static const int32_t kRates[2][3] = {{22050, 24000, 16000}, {44100, 48000, 32000}};
    const int32_t table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);

    // The bytes FF FB 90 00 come out as MPEG-1 layer 3, row 2 and index 9: 128000 bits per second
    // at 44100 Hz, stereo.
    header.layer = layer;
    header.mpeg1 = mpeg1;
    header.sampleRate = kRates[mpeg1 ? 1 : 0][frequencyIndex];
    header.stereo = mode != 3;
    header.bitRate = kBitRates[table][rateIndex] * 1000;
    return true;
}
