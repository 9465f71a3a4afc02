#include "io/encoding.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <utility>

#include "core/container_storage.h"
#include "core/exception.h"
#include "core/locale.h"
#include "core/string_format.h"
#include "io/stream.h"

namespace NuEncoding {

namespace {

constexpr int32_t kWholeText = 2147483647;
constexpr int32_t kNameBuckets = 32;

// Narrow constant text widens as signed bytes (0x80-0xFF give U+FF80-U+FFFF).
inline char16_t WidenByte(uint8_t byte) noexcept {
    return static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(byte)));
}

template <typename F>
void ForEachUnit(const NuString& text, F&& f) {
    const int32_t length = text.GetLength();
    if (text.IsNarrow()) {
        const char* p = text.GetNarrowData();
        for (int32_t i = 0; i < length; ++i)
            f(WidenByte(static_cast<uint8_t>(p[i])));
    } else {
        const char16_t* p = text.GetWideData();
        for (int32_t i = 0; i < length; ++i)
            f(p[i]);
    }
}

// Guards the first build and the release of the lookup tables. Those are
// rare and short, and the guard must work before any constructor has run.
class BuildGuard {
public:
    explicit BuildGuard(std::atomic_flag& flag) noexcept : flag_(flag) {
        while (flag_.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~BuildGuard() { flag_.clear(std::memory_order_release); }
    BuildGuard(const BuildGuard&) = delete;
    BuildGuard& operator=(const BuildGuard&) = delete;

private:
    std::atomic_flag& flag_;
};

std::atomic_flag gTableFlag = ATOMIC_FLAG_INIT;

// Collects the characters of a line and appends them 64 at a time.
class LineStage {
public:
    explicit LineStage(NuString& line) : line_(line) { line_.Clear(); }

    void Add(char16_t c) {
        if (count_ == kSize)
            Flush();
        stage_[count_++] = c;
    }
    void Flush() {
        if (count_ == 0)
            return;
        const int32_t length = line_.GetLength();
        line_.Reserve(length + count_ + 1);
        std::memcpy(line_.GetBuffer() + length, stage_, sizeof(char16_t) * static_cast<std::size_t>(count_));
        line_.SetLength(length + count_);
        count_ = 0;
    }
    // Handles a character of the line; true when it ended the line.
    bool Take(char16_t c) {
        if (c == u'\r')
            return false;
        if (c == u'\n' || c == 0) {
            Flush();
            return true;
        }
        Add(c);
        return false;
    }
    // The stream has ended: the unfinished line is kept.
    bool End() {
        Flush();
        return !line_.IsEmpty();
    }

private:
    static constexpr int32_t kSize = 64;
    NuString& line_;
    char16_t stage_[kSize];
    int32_t count_ = 0;
};

// The lenient UTF-8 decoder shared by Decode and ReadLine.
class UTF8Decoder {
public:
    // Feeds one byte; returns the number of units (0 to 2) it completes.
    int32_t Feed(uint8_t byte, char16_t* out) noexcept {
        if (expected_ == 0) {
            if (byte < 0x80) {
                out[0] = byte;
                return 1;
            }
            if ((byte & 0xE0) == 0xC0) {
                Open(1, byte & 0x1F);
            } else if ((byte & 0xF0) == 0xE0) {
                Open(2, byte & 0x0F);
            } else if ((byte & 0xF8) == 0xF0) {
                Open(3, byte & 0x07);
            }
            // Stray continuation bytes and 0xF8-0xFF are skipped.
            return 0;
        }
        if ((byte & 0xC0) != 0x80) {
            // The interrupting byte is consumed, not decoded.
            expected_ = 0;
            out[0] = 0x0001;
            return 1;
        }
        value_ = value_ * 64 + (byte & 0x3F);
        if (--expected_ > 0)
            return 0;
        if (value_ > 0xFFFF) {
            const uint32_t v = value_ - 0x10000;
            out[0] = static_cast<char16_t>(0xD800 + (v >> 10));
            out[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
            return 2;
        }
        if (value_ == 0xFEFF)
            return 0;
        out[0] = static_cast<char16_t>(value_);
        return 1;
    }

private:
    void Open(int32_t expected, uint32_t value) noexcept {
        expected_ = expected;
        value_ = value;
    }

    int32_t expected_ = 0;
    uint32_t value_ = 0;
};

// Reads a line through a per-byte character mapping.
template <typename Map>
bool ReadByteLine(ByteReader& reader, NuString& line, Map map) {
    LineStage stage(line);
    uint8_t byte;
    while (reader.TakeByte(byte)) {
        if (stage.Take(map(byte)))
            return true;
    }
    return stage.End();
}

// Decodes bytes up to the block's size or the first zero byte, one
// character per byte.
template <typename Map>
NuString DecodeBytes(const NuMemoryBlock* block, Map map) {
    NuString result;
    if (block == nullptr || block->GetSize() == 0)
        return result;
    const uint8_t* data = block->GetData();
    const uint32_t size = block->GetSize();
    uint32_t count = 0;
    while (count < size && data[count] != 0)
        ++count;
    if (count == 0)
        return result;
    result.Reserve(static_cast<int32_t>(count) + 1);
    char16_t* out = result.GetBuffer();
    for (uint32_t i = 0; i < count; ++i)
        out[i] = map(data[i]);
    result.SetLength(static_cast<int32_t>(count));
    return result;
}

// Code-page name registry: 32 buckets, each sorted by name.
struct NameEntry {
    NuString name;
    TableCodec* codec;
};

struct NameRegistry {
    NuArray<NameEntry> buckets[kNameBuckets];
    int32_t count = 0;
    std::atomic<bool> built{false};

    constexpr NameRegistry() noexcept = default;
    ~NameRegistry() { Release(); }

    void Release() noexcept {
        for (NuArray<NameEntry>& bucket : buckets)
            bucket.Free();
        count = 0;
        built.store(false, std::memory_order_release);
    }
};

// The code pages and their codecs, connected when the program is loaded.
struct PageSet {
    CodePage pages[kCodePageCount];
    TableCodec codecs[kCodePageCount];

    template <std::size_t... I>
    constexpr explicit PageSet(std::index_sequence<I...>) noexcept
        : pages{CodePage(kCodePageTables[I])...}, codecs{TableCodec(pages[I])...} {}
};

ASCIICodec gASCIICodec;
UTF8Codec gUTF8Codec;
UTF16Codec gUTF16Codec;
PageSet gPageSet(std::make_index_sequence<kCodePageCount>{});
NameRegistry gNames;

inline int32_t CompareNames(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, kWholeText);
}

inline uint32_t NameBucket(const NuString& name) noexcept { return name.HashNoCase() & (kNameBuckets - 1); }

// First index whose name does not compare below the name.
int32_t LowerBound(const NuArray<NameEntry>& bucket, const NuString& name) noexcept {
    int32_t lo = 0;
    int32_t hi = bucket.GetCount();
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (CompareNames(bucket[mid].name, name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void BuildNameRegistry() {
    BuildGuard guard(gTableFlag);
    if (gNames.built.load(std::memory_order_acquire))
        return;
    try {
        for (int32_t i = 0; i < kCodePageCount; ++i) {
            const CodePage& page = gPageSet.pages[i];
            for (int32_t slot = 0; const char* text = page.GetName(slot); ++slot) {
                NuString name(text);
                NuArray<NameEntry>& bucket = gNames.buckets[NameBucket(name)];
                bucket.Insert(LowerBound(bucket, name), NameEntry{name, &gPageSet.codecs[i]});
                ++gNames.count;
            }
        }
    } catch (...) {
        // A half-built registry would miss names: start again next time.
        gNames.Release();
        throw;
    }
    gNames.built.store(true, std::memory_order_release);
}

[[noreturn]] void ThrowNoCodec(const NuString& name) {
    NuStringFormat format(NuTranslate("No codec found for encoding {0}."));
    format.AddString(name);
    throw NuException(format.ToString(), kNuErrorGeneral);
}

}  // namespace

// ---------------------------------------------------------------------------
// Byte reader and writer

ByteReader::ByteReader(NuStream& stream, int32_t readAhead) : stream_(&stream) {
    if (readAhead < 1)
        throw NuException(NuTranslate("Invalid read-ahead size."), kNuErrorInvalidArgument);
    buffer_.Resize(static_cast<uint32_t>(readAhead));
}

int32_t ByteReader::ReadInto(int32_t offset, int32_t count) noexcept {
    if (stream_ == nullptr || count < 1)
        return 0;
    try {
        return stream_->Read(buffer_.GetData() + offset, count);
    } catch (const NuException&) {
        // A failing source simply ends the text.
        return 0;
    }
}

bool ByteReader::TakeByte(uint8_t& byte) {
    if (position_ >= fill_) {
        const int32_t got = ReadInto(0, GetReadAhead());
        if (got < 1) {
            fill_ = position_ = 0;
            return false;
        }
        fill_ = got < GetReadAhead() ? got : GetReadAhead();
        position_ = 0;
    }
    byte = buffer_.GetData()[position_++];
    return true;
}

bool ByteReader::TakeUnit(char16_t& unit) {
    // A unit needs two bytes in the buffer, however the stream hands them out.
    if (buffer_.GetSize() < 2)
        buffer_.Resize(2);
    while (fill_ - position_ < 2) {
        const int32_t rest = fill_ - position_;
        if (position_ != 0 && rest != 0)
            std::memmove(buffer_.GetData(), buffer_.GetData() + position_, static_cast<std::size_t>(rest));
        fill_ = rest;
        position_ = 0;
        const int32_t room = GetReadAhead() - rest;
        const int32_t got = ReadInto(rest, room);
        if (got < 1)
            return false;
        fill_ = rest + (got < room ? got : room);
    }
    const uint8_t* data = buffer_.GetData() + position_;
    unit = static_cast<char16_t>(data[0] | (data[1] << 8));
    position_ += 2;
    return true;
}

ByteWriter::ByteWriter(NuStream& target) : target_(&target) { buffer_.Resize(kBufferSize); }

void ByteWriter::Spill() {
    if (target_ == nullptr)
        throw NuException(NuTranslate("The text writer is closed."), kNuErrorGeneral);
    target_->Write(buffer_.GetData(), pending_);
    pending_ = 0;
}

void ByteWriter::PutByte(uint8_t byte) {
    if (pending_ >= static_cast<int32_t>(buffer_.GetSize()) && pending_ >= 1)
        Spill();
    buffer_.GetData()[pending_++] = byte;
}

void ByteWriter::PutUnit(char16_t unit) {
    if (pending_ >= static_cast<int32_t>(buffer_.GetSize()) - 1 && pending_ >= 1)
        Spill();
    uint8_t* out = buffer_.GetData() + pending_;
    out[0] = static_cast<uint8_t>(unit & 0xFF);
    out[1] = static_cast<uint8_t>(unit >> 8);
    pending_ += 2;
}

void ByteWriter::Flush() {
    if (pending_ > 0)
        Spill();
}

void ByteWriter::Detach() noexcept {
    target_ = nullptr;
    pending_ = 0;
}

// ---------------------------------------------------------------------------
// Code pages

const char* CodePage::GetName(int32_t slot) const noexcept {
    if (slot < 0 || slot >= kCodePageNameSlots)
        return nullptr;
    return table_->names[slot];
}

void CodePage::BuildReverseIndex() {
    if (GetReverseCount() > 0)
        return;
    BuildGuard guard(gTableFlag);
    if (reverseCount_.load(std::memory_order_relaxed) > 0)
        return;
    try {
        for (int32_t i = 0; i < 128; ++i) {
            const char16_t c = table_->characters[i];
            NuArray<ReverseEntry>& bucket = buckets_[c & (kBuckets - 1)];
            int32_t at = 0;
            while (at < bucket.GetCount() && bucket[at].character < c)
                ++at;
            // Equal characters (U+FFFD) end up with the later byte in front.
            bucket.Insert(at, ReverseEntry{c, static_cast<uint8_t>(0x80 + i)});
        }
    } catch (...) {
        for (NuArray<ReverseEntry>& bucket : buckets_)
            bucket.Free();
        throw;
    }
    reverseCount_.store(128, std::memory_order_release);
}

bool CodePage::FindByte(char16_t character, uint8_t& byte) {
    if (GetReverseCount() == 0)
        BuildReverseIndex();
    const NuArray<ReverseEntry>& bucket = buckets_[character & (kBuckets - 1)];
    int32_t lo = 0;
    int32_t hi = bucket.GetCount();
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (bucket[mid].character < character)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < bucket.GetCount() && bucket[lo].character == character) {
        byte = bucket[lo].byte;
        return true;
    }
    return false;
}

void CodePage::ReleaseReverseIndex() noexcept {
    reverseCount_.store(0, std::memory_order_release);
    for (NuArray<ReverseEntry>& bucket : buckets_)
        bucket.Free();
}

// ---------------------------------------------------------------------------
// Shared codec operations

void Codec::ReadHeader(NuStream&) const {}

void Codec::WriteHeader(NuStream&) const {}

void Codec::WriteLine(ByteWriter& writer, const NuString& text) const {
    // The line feed is written on its own so that a dangling surrogate at
    // the end of the text cannot take it along.
    Write(writer, text);
    Write(writer, NuString("\n"));
}

// ---------------------------------------------------------------------------
// ASCII

NuString ASCIICodec::GetName() const { return NuString("ascii"); }

NuString ASCIICodec::Decode(const NuMemoryBlock* block) const { return DecodeBytes(block, WidenByte); }

NuMemoryBlock* ASCIICodec::Encode(const NuString& text, bool terminate) const { return text.ToASCIIFolded(terminate); }

bool ASCIICodec::ReadLine(ByteReader& reader, NuString& line) const { return ReadByteLine(reader, line, WidenByte); }

void ASCIICodec::Write(ByteWriter& writer, const NuString& text) const {
    ForEachUnit(text, [&](char16_t c) { writer.PutByte(static_cast<uint8_t>(c & 0xFF)); });
}

// ---------------------------------------------------------------------------
// UTF-8

NuString UTF8Codec::GetName() const { return NuString("utf8"); }

NuString UTF8Codec::Decode(const NuMemoryBlock* block) const {
    NuString result;
    if (block == nullptr || block->GetSize() == 0)
        return result;
    const uint8_t* data = block->GetData();
    const uint32_t size = block->GetSize();
    // Never more units than bytes.
    result.Reserve(static_cast<int32_t>(size < 0x7FFFFFF0u ? size : 0x7FFFFFF0u) + 1);
    char16_t* out = result.GetBuffer();
    int32_t written = 0;
    UTF8Decoder decoder;
    char16_t units[2];
    for (uint32_t i = 0; i < size; ++i) {
        const int32_t n = decoder.Feed(data[i], units);
        if (n == 1 && units[0] == 0)
            break;  // a zero character ends the text, however it was written
        for (int32_t k = 0; k < n; ++k)
            out[written++] = units[k];
    }
    if (written == 0)
        return NuString();
    result.SetLength(written);
    return result;
}

NuMemoryBlock* UTF8Codec::Encode(const NuString& text, bool terminate) const { return text.ToUTF8(terminate); }

bool UTF8Codec::ReadLine(ByteReader& reader, NuString& line) const {
    LineStage stage(line);
    UTF8Decoder decoder;
    char16_t units[2];
    uint8_t byte;
    while (reader.TakeByte(byte)) {
        const int32_t n = decoder.Feed(byte, units);
        if (n == 1) {
            if (stage.Take(units[0]))
                return true;
        } else if (n == 2) {
            // Surrogates never end a line.
            stage.Add(units[0]);
            stage.Add(units[1]);
        }
    }
    return stage.End();
}

void UTF8Codec::Write(ByteWriter& writer, const NuString& text) const {
    if (text.IsEmpty())
        return;
    NuMemoryBlockRef bytes(text.ToUTF8(false));
    const uint8_t* data = bytes->GetData();
    for (uint32_t i = 0; i < bytes->GetSize(); ++i)
        writer.PutByte(data[i]);
}

// ---------------------------------------------------------------------------
// UTF-16 (little-endian)

NuString UTF16Codec::GetName() const { return NuString("utf16"); }

NuString UTF16Codec::Decode(const NuMemoryBlock* block) const {
    NuString result;
    if (block == nullptr)
        return result;
    const uint8_t* data = block->GetData();
    const uint32_t units = block->GetSize() / 2;
    uint32_t count = 0;
    while (count < units && (data[2 * count] | data[2 * count + 1]) != 0)
        ++count;
    if (count == 0)
        return result;
    result.Reserve(static_cast<int32_t>(count) + 1);
    char16_t* out = result.GetBuffer();
    for (uint32_t i = 0; i < count; ++i)
        out[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    result.SetLength(static_cast<int32_t>(count));
    return result;
}

NuMemoryBlock* UTF16Codec::Encode(const NuString& text, bool terminate) const {
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    const uint32_t length = static_cast<uint32_t>(text.GetLength());
    block->GetBuffer().Resize((length + (terminate ? 1u : 0u)) * 2u);
    uint8_t* out = block->GetData();
    ForEachUnit(text, [&](char16_t c) {
        *out++ = static_cast<uint8_t>(c & 0xFF);
        *out++ = static_cast<uint8_t>(c >> 8);
    });
    if (terminate) {
        out[0] = 0;
        out[1] = 0;
    }
    return block.Detach();
}

void UTF16Codec::ReadHeader(NuStream& stream) const {
    uint8_t first = 0;
    uint8_t second = 0;
    if (stream.Read(&first, 1) != 1)
        NuStream::ThrowReadError();
    if (stream.Read(&second, 1) != 1)
        NuStream::ThrowReadError();
    if (first != 0xFF || second != 0xFE)
        throw NuException(NuTranslate("Invalid UTF-16 header in stream."), kNuErrorGeneral);
}

void UTF16Codec::WriteHeader(NuStream& stream) const {
    const uint8_t first = 0xFF;
    const uint8_t second = 0xFE;
    stream.Write(&first, 1);
    stream.Write(&second, 1);
}

bool UTF16Codec::ReadLine(ByteReader& reader, NuString& line) const {
    LineStage stage(line);
    char16_t unit;
    while (reader.TakeUnit(unit)) {
        if (stage.Take(unit))
            return true;
    }
    return stage.End();
}

void UTF16Codec::Write(ByteWriter& writer, const NuString& text) const {
    ForEachUnit(text, [&](char16_t c) { writer.PutUnit(c); });
}

// ---------------------------------------------------------------------------
// Code-page codecs

NuString TableCodec::GetName() const { return NuString(page_->GetName(0)); }

NuString TableCodec::Decode(const NuMemoryBlock* block) const {
    const CodePage& page = *page_;
    return DecodeBytes(block, [&](uint8_t b) { return b < 0x80 ? char16_t(b) : page.GetCharacter(b); });
}

NuMemoryBlock* TableCodec::Encode(const NuString& text, bool terminate) const {
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    NuByteBuffer& buffer = block->GetBuffer();
    buffer.Resize(static_cast<uint32_t>(text.GetLength()) + (terminate ? 1u : 0u));
    uint8_t* out = buffer.GetData();
    uint32_t written = 0;
    CodePage& page = *page_;
    ForEachUnit(text, [&](char16_t c) {
        uint8_t byte;
        if (c < 0x80)
            out[written++] = static_cast<uint8_t>(c);
        else if (page.FindByte(c, byte))
            out[written++] = byte;
    });
    if (terminate)
        out[written++] = 0;
    buffer.Resize(written);
    return block.Detach();
}

bool TableCodec::ReadLine(ByteReader& reader, NuString& line) const {
    const CodePage& page = *page_;
    return ReadByteLine(reader, line, [&](uint8_t b) { return b < 0x80 ? char16_t(b) : page.GetCharacter(b); });
}

void TableCodec::Write(ByteWriter& writer, const NuString& text) const {
    CodePage& page = *page_;
    ForEachUnit(text, [&](char16_t c) {
        uint8_t byte;
        if (c < 0x80)
            writer.PutByte(static_cast<uint8_t>(c));
        else if (page.FindByte(c, byte))
            writer.PutByte(byte);
    });
}

// ---------------------------------------------------------------------------
// Lookup

Codec* GetCodec(const NuString& name) {
    if (name.IsEmpty())
        return &gASCIICodec;
    if (CompareNames(name, NuString("utf8")) == 0 || CompareNames(name, NuString("utf-8")) == 0)
        return &gUTF8Codec;
    if (CompareNames(name, NuString("utf16")) == 0 || CompareNames(name, NuString("utf-16")) == 0)
        return &gUTF16Codec;

    if (!gNames.built.load(std::memory_order_acquire))
        BuildNameRegistry();
    const NuArray<NameEntry>& bucket = gNames.buckets[NameBucket(name)];
    const int32_t at = LowerBound(bucket, name);
    if (at < bucket.GetCount() && CompareNames(bucket[at].name, name) == 0)
        return bucket[at].codec;
    ThrowNoCodec(name);
}

void ReleaseTables() {
    BuildGuard guard(gTableFlag);
    gNames.Release();
    for (CodePage& page : gPageSet.pages)
        page.ReleaseReverseIndex();
}

CodePage& GetCodePage(int32_t index) {
    if (index < 0 || index >= kCodePageCount)
        NuThrowIndexOutOfRange();
    return gPageSet.pages[index];
}

TableCodec& GetTableCodec(int32_t index) {
    if (index < 0 || index >= kCodePageCount)
        NuThrowIndexOutOfRange();
    return gPageSet.codecs[index];
}

int32_t GetNameCount() {
    BuildGuard guard(gTableFlag);
    return gNames.count;
}

}  // namespace NuEncoding
