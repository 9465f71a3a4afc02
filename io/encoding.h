#pragma once

#include <atomic>
#include <cstdint>

#include "core/array.h"
#include "core/memory_block.h"
#include "core/string.h"
#include "io/codepage_tables.h"

class NuStream;

// Text codecs: every conversion between text and bytes at the edge of the
// system (documents, connections) goes through one of them. Conversion never
// fails on bad data; the only errors are an unknown encoding name and a
// missing or wrong UTF-16 byte-order mark.
namespace NuEncoding {

// The buffered byte source a codec decodes lines from (the byte part of a
// NuStreamReader). A failed or exhausted read is the end of the stream.
class ByteReader {
public:
    // readAhead: bytes asked of the stream per read (at least 1).
    ByteReader(NuStream& stream, int32_t readAhead);
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    // The next byte; false at the end of the stream.
    bool TakeByte(uint8_t& byte);
    // The next little-endian unit; false at the end of the stream (a last
    // odd byte is never decoded).
    bool TakeUnit(char16_t& unit);

    NuStream* GetStream() const noexcept { return stream_; }
    int32_t GetReadAhead() const noexcept { return static_cast<int32_t>(buffer_.GetSize()); }
    // Bytes read from the stream and not yet decoded.
    int32_t GetBuffered() const noexcept { return fill_ > position_ ? fill_ - position_ : 0; }
    // Forgets the stream; later takes report the end.
    void Detach() noexcept { stream_ = nullptr; }

private:
    int32_t ReadInto(int32_t offset, int32_t count) noexcept;

    NuStream* stream_;
    NuByteBuffer buffer_;
    int32_t fill_ = 0;
    int32_t position_ = 0;
};

// The buffered byte sink a codec encodes into (the byte part of a
// NuStreamWriter). The target only sees writes of a full buffer and the
// final Flush.
class ByteWriter {
public:
    static constexpr int32_t kBufferSize = 1024;

    explicit ByteWriter(NuStream& target);
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    void PutByte(uint8_t byte);
    // Low byte first.
    void PutUnit(char16_t unit);
    // Writes the pending bytes in one write.
    void Flush();

    NuStream* GetTarget() const noexcept { return target_; }
    int32_t GetPending() const noexcept { return pending_; }
    // Forgets the target; pending bytes are discarded.
    void Detach() noexcept;

private:
    void Spill();

    NuStream* target_;
    NuByteBuffer buffer_;
    int32_t pending_ = 0;
};

// One single-byte code page: its constant names and table, and the reverse
// index from character to byte that is built on the first encode with it.
class CodePage {
public:
    constexpr explicit CodePage(const CodePageTable& table) noexcept : table_(&table) {}
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    // Name slot (0 is the primary name); null past the last name.
    const char* GetName(int32_t slot) const noexcept;
    // The character of a byte from 0x80 up.
    char16_t GetCharacter(uint8_t byte) const noexcept { return table_->characters[byte & 0x7F]; }
    // The byte of a character from 0x80 up; false when the page has none.
    // Builds the reverse index when it is empty.
    bool FindByte(char16_t character, uint8_t& byte);

    void BuildReverseIndex();
    // Empties the reverse index; the next encode builds it again.
    void ReleaseReverseIndex() noexcept;
    // Entries in the reverse index: 0 before the first encode, 128 after.
    int32_t GetReverseCount() const noexcept { return reverseCount_.load(std::memory_order_acquire); }

private:
    struct ReverseEntry {
        char16_t character;
        uint8_t byte;
    };
    static constexpr int32_t kBuckets = 32;

    const CodePageTable* table_;
    NuArray<ReverseEntry> buckets_[kBuckets];
    std::atomic<int32_t> reverseCount_{0};
};

// A text codec. Codecs hold no conversion state; one object of each exists
// for the life of the program and is found with GetCodec.
class Codec {
public:
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    virtual NuString GetName() const = 0;
    // The text of a byte block (null gives the empty text).
    virtual NuString Decode(const NuMemoryBlock* block) const = 0;
    // A new block (the caller releases it); terminate appends one zero
    // character, counted in the size.
    virtual NuMemoryBlock* Encode(const NuString& text, bool terminate) const = 0;
    // Consumes and checks a byte-order mark (only UTF-16 has one).
    virtual void ReadHeader(NuStream& stream) const;
    // Writes a byte-order mark (only UTF-16 has one).
    virtual void WriteHeader(NuStream& stream) const;
    // One line: LF or a zero character ends it and is not stored; CR is
    // dropped wherever it stands. At the end of the stream the unfinished
    // line is kept; false only when nothing was read.
    virtual bool ReadLine(ByteReader& reader, NuString& line) const = 0;
    virtual void Write(ByteWriter& writer, const NuString& text) const = 0;
    // Write, then one line feed (no carriage return).
    void WriteLine(ByteWriter& writer, const NuString& text) const;

protected:
    constexpr Codec() noexcept = default;
    ~Codec() = default;
};

// The empty encoding name. Bytes from 0x80 widen to U+FF80-U+FFFF, as
// narrow constant text does.
class ASCIICodec final : public Codec {
public:
    constexpr ASCIICodec() noexcept = default;
    NuString GetName() const override;
    NuString Decode(const NuMemoryBlock* block) const override;
    // Accents folded to their base letters, then the low 8 bits.
    NuMemoryBlock* Encode(const NuString& text, bool terminate) const override;
    bool ReadLine(ByteReader& reader, NuString& line) const override;
    // The low 8 bits of every unit.
    void Write(ByteWriter& writer, const NuString& text) const override;
};

// "utf8" / "utf-8". Decoding is lenient: a broken sequence gives U+0001,
// stray bytes are skipped, byte-order marks are dropped.
class UTF8Codec final : public Codec {
public:
    constexpr UTF8Codec() noexcept = default;
    NuString GetName() const override;
    NuString Decode(const NuMemoryBlock* block) const override;
    // The conversion of NuString::ToUTF8.
    NuMemoryBlock* Encode(const NuString& text, bool terminate) const override;
    bool ReadLine(ByteReader& reader, NuString& line) const override;
    void Write(ByteWriter& writer, const NuString& text) const override;
};

// "utf16" / "utf-16": little-endian units; streams begin with FF FE.
class UTF16Codec final : public Codec {
public:
    constexpr UTF16Codec() noexcept = default;
    NuString GetName() const override;
    NuString Decode(const NuMemoryBlock* block) const override;
    NuMemoryBlock* Encode(const NuString& text, bool terminate) const override;
    // Throws "Could not read required data from stream." when fewer than two
    // bytes come, and "Invalid UTF-16 header in stream." (code 0) when they
    // are not FF FE.
    void ReadHeader(NuStream& stream) const override;
    void WriteHeader(NuStream& stream) const override;
    bool ReadLine(ByteReader& reader, NuString& line) const override;
    void Write(ByteWriter& writer, const NuString& text) const override;
};

// One of the single-byte code pages. Characters the page cannot represent
// are dropped when encoding.
class TableCodec final : public Codec {
public:
    constexpr explicit TableCodec(CodePage& page) noexcept : page_(&page) {}
    // The page's primary name.
    NuString GetName() const override;
    NuString Decode(const NuMemoryBlock* block) const override;
    NuMemoryBlock* Encode(const NuString& text, bool terminate) const override;
    bool ReadLine(ByteReader& reader, NuString& line) const override;
    void Write(ByteWriter& writer, const NuString& text) const override;

    CodePage& GetCodePage() const noexcept { return *page_; }

private:
    CodePage* page_;
};

// The codec for an encoding name, compared without case or accents: the
// empty name gives the ASCII codec; "utf8", "utf-8", "utf16", "utf-16" and
// the names and aliases of the code pages give theirs. Never null; throws
// "No codec found for encoding {0}." for any other name.
Codec* GetCodec(const NuString& name);

// Empties the code-page name registry and every reverse index; both are
// built again on demand. Call only while no codec is in use.
void ReleaseTables();

// The n-th code page and its codec (0 .. kCodePageCount - 1), in registry order.
CodePage& GetCodePage(int32_t index);
TableCodec& GetTableCodec(int32_t index);
// Entries in the name registry (0 until the first code-page lookup).
int32_t GetNameCount();

}  // namespace NuEncoding
