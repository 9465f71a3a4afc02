#pragma once

#include <cstdint>
#include <memory>

#include "io/stream.h"

// What feeds the MPEG audio decoder: the bytes of the audio frames with the
// wrapping of the file (program stream, RIFF chunks, "INFO" header, ID3v2
// tag, leading junk) taken away. The decoder itself only ever sees bytes
// handed to it, so no callback of ours runs inside it.

// Forward-only buffered reader over a framework stream, from the stream's
// position when it is made. Its length is the stream's size at that time.
class NuMPEGByteReader {
public:
    explicit NuMPEGByteReader(NuStream& stream);
    NuMPEGByteReader(const NuMPEGByteReader&) = delete;
    NuMPEGByteReader& operator=(const NuMPEGByteReader&) = delete;

    // Up to count bytes (count <= kMaxPeek) without consuming them.
    static constexpr int32_t kMaxPeek = 16;
    int32_t Peek(uint8_t* buffer, int32_t count);
    // Up to count bytes; fewer only at the end of the data.
    int32_t Read(uint8_t* buffer, int32_t count);
    // Moves forward by up to count bytes (never past the end); the bytes
    // actually passed.
    int64_t Skip(int64_t count);
    int64_t GetPosition() const noexcept { return position_; }
    int64_t GetSize() const noexcept { return size_; }
    int64_t GetRemaining() const noexcept { return size_ > position_ ? size_ - position_ : 0; }
    bool IsAtEnd();

private:
    // Makes at least want bytes available in the buffer when the stream has them.
    void Fill(int32_t want);

    static constexpr int32_t kBufferSize = 1 << 16;

    NuStream& stream_;
    int64_t size_;
    int64_t position_;
    std::unique_ptr<uint8_t[]> buffer_;
    int32_t begin_ = 0;
    int32_t end_ = 0;
    bool streamEnded_ = false;
};

// A source of MPEG audio frame bytes.
class NuMPEGSource {
public:
    virtual ~NuMPEGSource();
    // Up to count bytes; 0 at the end of the source.
    virtual int32_t Read(uint8_t* buffer, int32_t count) = 0;
};

// The reader's bytes from its position to the end of the stream.
class NuMPEGStreamSource : public NuMPEGSource {
public:
    explicit NuMPEGStreamSource(NuMPEGByteReader& reader) noexcept : reader_(reader) {}
    int32_t Read(uint8_t* buffer, int32_t count) override;

private:
    NuMPEGByteReader& reader_;
};

// The next length bytes of the reader (fewer when the stream ends first).
class NuMPEGRangeSource : public NuMPEGSource {
public:
    NuMPEGRangeSource(NuMPEGByteReader& reader, int64_t length) noexcept
        : reader_(reader), left_(length > 0 ? length : 0) {}
    int32_t Read(uint8_t* buffer, int32_t count) override;

private:
    NuMPEGByteReader& reader_;
    int64_t left_;
};

// The payload of the PES packets of one stream of an MPEG-1 or MPEG-2
// program stream; pack headers, system headers and the packets of other
// streams are passed over by their lengths. The data ends at the end of the
// stream, at a program end code or at the first damaged header.
class NuMPEGProgramStreamSplitter : public NuMPEGSource {
public:
    static constexpr uint8_t kFirstAudioStream = 0xC0;

    NuMPEGProgramStreamSplitter(NuMPEGByteReader& reader, uint8_t streamId) noexcept
        : reader_(reader), streamId_(streamId) {}
    // Moves to the first packet of the stream; throws "MPEG stream header
    // error." (prefixed, code 256) when none comes before the end or before
    // a damaged header.
    void Open();
    int32_t Read(uint8_t* buffer, int32_t count) override;

private:
    // Passes over headers up to the payload of the next packet of the
    // stream; false at the end of the data or at a damaged header.
    bool NextPacket();

    NuMPEGByteReader& reader_;
    uint8_t streamId_;
    int64_t payloadLeft_ = 0;
    bool ended_ = false;
};

// The source the decoder reads, chosen from the first bytes of the stream,
// with the objects it reads through.
class NuMPEGSourceChoice {
public:
    // Reads the wrapping at the stream's position and leaves the source at
    // the first byte of the audio frames. Throws "MPEG stream header error."
    // or "Invalid MPEG header in WAVe file." (prefixed, code 256).
    explicit NuMPEGSourceChoice(NuStream& stream);
    NuMPEGSourceChoice(const NuMPEGSourceChoice&) = delete;
    NuMPEGSourceChoice& operator=(const NuMPEGSourceChoice&) = delete;

    enum class Kind { kProgramStream, kRIFFData, kInfo, kID3v2, kFrames, kScanned };

    NuMPEGSource& GetSource() noexcept { return *source_; }
    Kind GetKind() const noexcept { return kind_; }
    // The stream's size when the choice was made.
    int64_t GetStreamSize() const noexcept { return reader_.GetSize(); }
    // Offset of the source's first byte from where the stream started (the
    // first payload byte for a program stream).
    int64_t GetStartOffset() const noexcept { return startOffset_; }

    // Most bytes the junk scan passes over looking for a frame sync.
    static constexpr int32_t kScanLimit = 1024;

private:
    NuMPEGByteReader reader_;
    std::unique_ptr<NuMPEGSource> source_;
    Kind kind_ = Kind::kFrames;
    int64_t startOffset_ = 0;
};

// The facts of one MPEG audio frame header.
struct NuMPEGHeader {
    int32_t layer = 0;        // 1, 2 or 3
    bool mpeg1 = false;       // false: MPEG-2 (lower sample rates)
    int32_t sampleRate = 0;   // Hz
    bool stereo = false;      // any mode but single channel
    int32_t bitRate = 0;      // bits per second
};

// Reads the frame header in the first four bytes. False when there is no
// header: fewer than four bytes, no 12-bit sync, a reserved layer or
// sample rate, free format (bit-rate index 0) or the invalid index 15.
bool NuQueryMPEGHeader(const uint8_t* bytes, int32_t count, NuMPEGHeader& header) noexcept;
