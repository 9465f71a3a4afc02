#include "core/string.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>

#include "core/exception.h"

const char NuEmptyText[1] = {0};

namespace {

// Header in front of the characters of an owned block.
struct BlockHeader {
    uint32_t capacity;                // whole block in bytes, header included
    std::atomic<uint32_t> references;
};
static_assert(sizeof(BlockHeader) == 8, "the block header is 8 bytes");

constexpr int64_t kMaxBlockBytes = int64_t(1) << 31;

inline char16_t Widen(char byte) noexcept {
    return static_cast<char16_t>(static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(byte))));
}

inline char16_t LowerAscii(char16_t c) noexcept {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

// Smallest power of two that is at least 2n + 8 bytes (n counts the terminator).
uint32_t BlockSizeFor(int64_t n) {
    int64_t need = 2 * n + 8;
    int64_t size = 16;
    while (size < need)
        size <<= 1;
    if (size > kMaxBlockBytes)
        NuThrowOutOfMemory();
    return static_cast<uint32_t>(size);
}

BlockHeader* NewBlock(uint32_t size) {
    void* raw = std::malloc(size);
    if (!raw)
        NuThrowOutOfMemory();
    BlockHeader* header = static_cast<BlockHeader*>(raw);
    header->capacity = size;
    new (&header->references) std::atomic<uint32_t>(1);
    return header;
}

inline char16_t* CharsOf(BlockHeader* header) noexcept {
    return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(header) + sizeof(BlockHeader));
}

inline BlockHeader* HeaderOf(const void* chars) noexcept {
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(chars)) - sizeof(BlockHeader));
}

inline void DropReference(BlockHeader* header) noexcept {
    if (header->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        header->references.~atomic();
        std::free(header);
    }
}

int32_t CheckedLength(int64_t length) {
    if (length > INT32_MAX - 1)
        NuThrowOutOfMemory();
    return static_cast<int32_t>(length);
}

// Reads characters of either form without caring which one it is.
struct CharReader {
    explicit CharReader(const NuString& s) noexcept
        : narrow(s.GetNarrowData()), wide(s.GetWideData()) {}
    char16_t operator[](int32_t i) const noexcept { return narrow ? Widen(narrow[i]) : wide[i]; }
    const char* narrow;
    const char16_t* wide;
};

void CopyWidened(char16_t* out, const NuString& s, int32_t start, int32_t count) noexcept {
    if (count <= 0)
        return;
    if (const char* n = s.GetNarrowData()) {
        for (int32_t i = 0; i < count; ++i)
            out[i] = Widen(n[start + i]);
    } else {
        std::memcpy(out, s.GetWideData() + start, sizeof(char16_t) * static_cast<size_t>(count));
    }
}

void CopyWidened(char16_t* out, const char* text, int32_t count) noexcept {
    for (int32_t i = 0; i < count; ++i)
        out[i] = Widen(text[i]);
}

int32_t NarrowLength(const char* text) noexcept {
    size_t n = std::strlen(text);
    return n > size_t(INT32_MAX - 1) ? INT32_MAX - 1 : static_cast<int32_t>(n);
}

}  // namespace

// ---------------------------------------------------------------------------
// Internals

char16_t* NuString::Chars() const noexcept {
    return static_cast<char16_t*>(const_cast<void*>(data_));
}

const char16_t* NuString::ConstChars() const noexcept { return static_cast<const char16_t*>(data_); }

void NuString::Release() noexcept {
    if (!IsNarrow())
        DropReference(HeaderOf(data_));
}

void NuString::AdoptBlock(void* block, int32_t length) noexcept {
    BlockHeader* header = static_cast<BlockHeader*>(block);
    data_ = CharsOf(header);
    length_ = length;
    flags_ = 0;
    CharsOf(header)[length] = 0;
}

// ---------------------------------------------------------------------------
// Construction, assignment, destruction

NuString::NuString(const char* text) noexcept : NuString() {
    if (text) {
        data_ = text;
        length_ = NarrowLength(text);
    }
}

NuString::NuString(const char16_t* text) : NuString() {
    if (!text)
        return;
    int32_t n = 0;
    while (text[n])
        n = CheckedLength(int64_t(n) + 1);
    BlockHeader* header = NewBlock(BlockSizeFor(int64_t(n) + 1));
    std::memcpy(CharsOf(header), text, sizeof(char16_t) * static_cast<size_t>(n));
    AdoptBlock(header, n);
}

NuString::NuString(const char16_t* text, int32_t count) : NuString() {
    if (!text || count < 0)
        count = 0;
    CheckedLength(count);
    BlockHeader* header = NewBlock(BlockSizeFor(int64_t(count) + 1));
    if (count > 0)
        std::memcpy(CharsOf(header), text, sizeof(char16_t) * static_cast<size_t>(count));
    AdoptBlock(header, count);
}

NuString::NuString(char16_t character) : NuString() {
    BlockHeader* header = NewBlock(BlockSizeFor(2));
    CharsOf(header)[0] = character;
    AdoptBlock(header, character ? 1 : 0);
}

NuString::NuString(const NuString& other) noexcept
    : data_(other.data_), length_(other.length_), flags_(static_cast<uint8_t>(other.flags_ & kNarrow)) {
    if (!IsNarrow())
        HeaderOf(data_)->references.fetch_add(1, std::memory_order_relaxed);
}

NuString::NuString(NuString&& other) noexcept
    : data_(other.data_), length_(other.length_), flags_(static_cast<uint8_t>(other.flags_ & kNarrow)) {
    other.data_ = NuEmptyText;
    other.length_ = 0;
    other.flags_ = kNarrow;
}

NuString::~NuString() { Release(); }

NuString NuString::FromNarrow(const char* text) {
    NuString result;
    if (!text)
        return result;
    int32_t n = NarrowLength(text);
    BlockHeader* header = NewBlock(BlockSizeFor(int64_t(n) + 1));
    CopyWidened(CharsOf(header), text, n);
    result.AdoptBlock(header, n);
    return result;
}

NuString NuString::FromPrintf(const char* pattern, ...) {
    char buffer[8192];
    buffer[0] = 0;
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    buffer[sizeof buffer - 1] = 0;
    return FromNarrow(buffer);
}

void NuString::SetConstant(const char* text) noexcept {
    data_ = text ? text : NuEmptyText;
    length_ = text ? NarrowLength(text) : 0;
    flags_ = kNarrow;
}

NuString& NuString::operator=(const NuString& other) noexcept {
    if (&other == this)
        return *this;
    // Count the new value before dropping the old one: both may share a block.
    if (!(other.flags_ & kNarrow))
        HeaderOf(other.data_)->references.fetch_add(1, std::memory_order_relaxed);
    Release();
    data_ = other.data_;
    length_ = other.length_;
    flags_ = static_cast<uint8_t>(other.flags_ & kNarrow);
    return *this;
}

NuString& NuString::operator=(NuString&& other) noexcept {
    if (&other == this)
        return *this;
    Release();
    data_ = other.data_;
    length_ = other.length_;
    flags_ = static_cast<uint8_t>(other.flags_ & kNarrow);
    other.data_ = NuEmptyText;
    other.length_ = 0;
    other.flags_ = kNarrow;
    return *this;
}

NuString& NuString::operator=(const char* text) noexcept {
    Release();
    SetConstant(text);
    return *this;
}

void NuString::Clear() noexcept {
    Release();
    SetConstant(NuEmptyText);
}

void NuString::Duplicate(NuString& result) const noexcept { result = *this; }

// ---------------------------------------------------------------------------
// Inspection

const char* NuString::GetNarrowData() const noexcept {
    return IsNarrow() ? static_cast<const char*>(data_) : nullptr;
}

const char16_t* NuString::GetWideData() const noexcept { return IsNarrow() ? nullptr : ConstChars(); }

char16_t NuString::GetChar(int32_t index) const noexcept {
    return IsNarrow() ? Widen(static_cast<const char*>(data_)[index]) : ConstChars()[index];
}

uint32_t NuString::GetReferenceCount() const noexcept {
    return IsNarrow() ? 0 : HeaderOf(data_)->references.load(std::memory_order_acquire);
}

uint32_t NuString::GetCapacity() const noexcept { return IsNarrow() ? 0 : HeaderOf(data_)->capacity; }

// ---------------------------------------------------------------------------
// Writing

void NuString::Reserve(int32_t n) {
    int64_t need = n;
    if (need < int64_t(length_) + 1)
        need = int64_t(length_) + 1;
    uint32_t size = BlockSizeFor(need);

    if (IsNarrow()) {
        BlockHeader* header = NewBlock(size);
        CopyWidened(CharsOf(header), static_cast<const char*>(data_), length_);
        AdoptBlock(header, length_);
        return;
    }

    BlockHeader* header = HeaderOf(data_);
    if (header->references.load(std::memory_order_acquire) < 2) {
        if (header->capacity >= size)
            return;
        void* moved = std::realloc(header, size);
        if (!moved)
            NuThrowOutOfMemory();
        header = static_cast<BlockHeader*>(moved);
        header->capacity = size;
        // The count travelled with the bytes; give the moved object a proper start.
        new (&header->references) std::atomic<uint32_t>(1);
        data_ = CharsOf(header);
        return;
    }

    BlockHeader* fresh = NewBlock(size);
    std::memcpy(CharsOf(fresh), ConstChars(), sizeof(char16_t) * static_cast<size_t>(length_));
    int32_t length = length_;
    DropReference(header);
    AdoptBlock(fresh, length);
}

char16_t* NuString::GetBuffer() {
    Reserve(length_ + 1);
    return Chars();
}

void NuString::SetLength(int32_t length) {
    if (length < 0)
        length = 0;
    Reserve(CheckedLength(int64_t(length) + 1));
    Chars()[length] = 0;
    length_ = length;
}

NuString& NuString::operator+=(const NuString& other) {
    if (&other == this) {
        NuString keep(other);
        return *this += keep;
    }
    int32_t a = length_;
    int32_t b = other.length_;
    int32_t total = CheckedLength(int64_t(a) + b);
    Reserve(total + 1);
    CopyWidened(Chars() + a, other, 0, b);
    Chars()[total] = 0;
    length_ = total;
    return *this;
}

NuString& NuString::operator+=(const char* text) {
    if (!text)
        text = NuEmptyText;
    int32_t a = length_;
    int32_t b = NarrowLength(text);
    int32_t total = CheckedLength(int64_t(a) + b);
    Reserve(total + 1);
    CopyWidened(Chars() + a, text, b);
    Chars()[total] = 0;
    length_ = total;
    return *this;
}

void NuString::AppendNewLine() {
    int32_t total = CheckedLength(int64_t(length_) + 1);
    Reserve(total + 1);
    Chars()[length_] = 10;
    Chars()[total] = 0;
    length_ = total;
}

NuString NuString::Concat(const NuString& a, const NuString& b) {
    NuString result(a);
    result += b;
    return result;
}

NuString NuString::ConcatText(const char* a, const NuString& b) {
    NuString result(a);
    result += b;
    return result;
}

void NuString::Insert(int32_t position, const NuString& text) {
    if (&text == this) {
        NuString keep(text);
        Insert(position, keep);
        return;
    }
    if (position < 0)
        position = 0;
    if (position > length_)
        position = length_;
    int32_t k = text.length_;
    int32_t total = CheckedLength(int64_t(length_) + k);
    Reserve(total + 1);
    char16_t* chars = Chars();
    chars[total] = 0;
    std::memmove(chars + position + k, chars + position,
                 sizeof(char16_t) * static_cast<size_t>(length_ - position));
    CopyWidened(chars + position, text, 0, k);
    length_ = total;
}

NuString NuString::SubString(int32_t start, int32_t count) const {
    NuString result;
    SubString(start, count, result);
    return result;
}

void NuString::SubString(int32_t start, int32_t count, NuString& result) const {
    if (start < 0) {
        result.Clear();
        return;
    }
    int64_t rest = int64_t(length_) - start;
    int32_t n = static_cast<int32_t>(rest < count ? rest : count);
    if (n <= 0) {
        result.Clear();
        return;
    }
    if (start == 0 && n == length_) {
        result = *this;
        return;
    }
    BlockHeader* header = NewBlock(BlockSizeFor(int64_t(n) + 1));
    CopyWidened(CharsOf(header), *this, start, n);
    NuString part;
    part.AdoptBlock(header, n);
    result = std::move(part);
}

void NuString::Delete(int32_t position, int32_t count) {
    if (position < 0)
        return;
    int64_t rest = int64_t(length_) - position;
    int32_t n = static_cast<int32_t>(rest < count ? rest : count);
    if (n <= 0)
        return;
    Reserve(length_ + 1);
    char16_t* chars = Chars();
    std::memmove(chars + position, chars + position + n,
                 sizeof(char16_t) * static_cast<size_t>(length_ - position - n + 1));
    length_ -= n;
}

int32_t NuString::ReplaceChar(const char16_t& character, const NuString& replacement) {
    const char16_t wanted = character;  // the reference may point into this text
    NuString with(replacement);
    Reserve(length_ + 1);
    int32_t hits = 0;
    for (int32_t i = 0; i < length_; ++i)
        if (ConstChars()[i] == wanted)
            ++hits;
    if (hits == 0)
        return 0;
    int32_t total = CheckedLength(int64_t(length_) + int64_t(hits) * (int64_t(with.length_) - 1));
    BlockHeader* header = NewBlock(BlockSizeFor(int64_t(total) + 1));
    char16_t* out = CharsOf(header);
    const char16_t* in = ConstChars();
    int32_t w = 0;
    for (int32_t i = 0; i < length_; ++i) {
        if (in[i] == wanted) {
            CopyWidened(out + w, with, 0, with.length_);
            w += with.length_;
        } else {
            out[w++] = in[i];
        }
    }
    NuString built;
    built.AdoptBlock(header, total);
    *this = std::move(built);
    return hits;
}

int32_t NuString::ReplaceNoCase(const NuString& text, const NuString& replacement) {
    NuString find(text);
    NuString with(replacement);
    Reserve(length_ + 1);
    if (find.IsEmpty())
        return 0;
    // Matches are taken from the original text; the search resumes behind
    // each replaced occurrence, so inserted text is never searched again.
    NuString result;
    int32_t hits = 0;
    int32_t from = 0;
    for (int32_t pos = FindNoCase(find, 0); pos >= 0; pos = FindNoCase(find, from)) {
        if (hits == 0)
            result.Reserve(length_ + 1);
        result += SubString(from, pos - from);
        result += with;
        from = pos + find.length_;
        ++hits;
    }
    if (hits == 0)
        return 0;
    result += SubString(from, length_ - from);
    *this = std::move(result);
    return hits;
}

void NuString::TrimLeft() {
    Reserve(length_ + 1);
    char16_t* chars = Chars();
    int32_t lead = 0;
    while (lead < length_ && chars[lead] <= 32)
        ++lead;
    if (lead > 0) {
        std::memmove(chars, chars + lead, sizeof(char16_t) * static_cast<size_t>(length_ - lead + 1));
        length_ -= lead;
    }
}

void NuString::Trim() {
    Reserve(length_ + 1);
    char16_t* chars = Chars();
    int32_t end = length_;
    while (end > 0 && chars[end - 1] <= 32)
        --end;
    chars[end] = 0;
    length_ = end;
    TrimLeft();
}

NuString NuString::ToUpper() const {
    NuString result;
    ToUpper(result);
    return result;
}

void NuString::ToUpper(NuString& result) const {
    NuString copy(*this);
    copy.Reserve(copy.length_ + 1);
    char16_t* chars = copy.Chars();
    for (int32_t i = 0; i < copy.length_; ++i)
        if (chars[i] >= u'a' && chars[i] <= u'z')
            chars[i] = static_cast<char16_t>(chars[i] - 32);
    result = std::move(copy);
}

// ---------------------------------------------------------------------------
// Searching

int32_t NuString::FindLast(const char16_t& character, int32_t start) const noexcept {
    if (start < 0)
        return -1;
    CharReader s(*this);
    for (int32_t i = start < length_ - 1 ? start : length_ - 1; i >= 0; --i)
        if (s[i] == character)
            return i;
    return -1;
}

int32_t NuString::FindNoCase(const NuString& text, int32_t start) const noexcept {
    if (start > length_ || text.length_ == 0)
        return -1;
    if (start < 0)
        start = 0;
    CharReader s(*this);
    CharReader t(text);
    const int32_t n = text.length_;
    for (int32_t i = start; i + n <= length_; ++i) {
        int32_t j = 0;
        while (j < n && LowerAscii(s[i + j]) == LowerAscii(t[j]))
            ++j;
        if (j == n)
            return i;
    }
    return -1;
}

uint32_t NuString::HashNoCase() const noexcept {
    CharReader s(*this);
    auto term = [&](int32_t i) {
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(LowerAscii(s[i]) & 0xFF)));
    };
    uint32_t hash = 0;
    if (length_ < 16) {
        for (int32_t i = 0; i < length_; ++i)
            hash ^= term(i) << (i % 32);
        return hash;
    }
    int32_t limit = length_ / 4 < 8 ? length_ / 4 : 8;
    for (int32_t k = 0, j = 0; k < limit; k += 4, ++j)
        hash ^= term(k) << (4 * j);
    return hash;
}

// ---------------------------------------------------------------------------
// Byte forms

NuMemoryBlock* NuString::ToWide(bool terminate) const {
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    uint32_t units = static_cast<uint32_t>(length_) + (terminate ? 1u : 0u);
    if (!IsNarrow()) {
        block->GetBuffer().Borrow(ConstChars(), units * 2);
        return block.Detach();
    }
    block->GetBuffer().Resize(units * 2);
    if (units > 0) {
        char16_t* out = reinterpret_cast<char16_t*>(block->GetData());
        CopyWidened(out, static_cast<const char*>(data_), length_);
        if (terminate)
            out[length_] = 0;
    }
    return block.Detach();
}

NuMemoryBlock* NuString::ToUTF8(bool terminate) const {
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    NuByteBuffer& buffer = block->GetBuffer();
    buffer.Resize(static_cast<uint32_t>(3 * int64_t(length_) + 1));
    uint8_t* out = buffer.GetData();
    uint32_t w = 0;
    CharReader s(*this);
    int32_t i = 0;
    while (i < length_) {
        uint32_t c = s[i];
        if (c >= 0xDC00 && c <= 0xDFFF) {  // low surrogate without a high one
            ++i;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= length_)
                break;  // high surrogate at the end
            uint32_t low = s[i + 1];
            i += 2;
            if (low < 0xDC00 || low > 0xDFFF)
                continue;  // both units are dropped
            c = 0x10000 + (c - 0xD800) * 0x400 + (low - 0xDC00);
            if (c >= 0x10FE01 && c <= 0x10FEFF) {
                out[w++] = static_cast<uint8_t>(c & 0xFF);
                continue;
            }
        } else {
            ++i;
        }
        if (c < 0x80) {
            out[w++] = static_cast<uint8_t>(c);
        } else if (c < 0x800) {
            out[w++] = static_cast<uint8_t>(0xC0 | (c >> 6));
            out[w++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        } else if (c <= 0xFFFF) {
            out[w++] = static_cast<uint8_t>(0xE0 | (c >> 12));
            out[w++] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
            out[w++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        } else {
            out[w++] = static_cast<uint8_t>(0xF0 | (c >> 18));
            out[w++] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
            out[w++] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
            out[w++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        }
    }
    if (terminate)
        out[w++] = 0;
    buffer.Resize(w);
    return block.Detach();
}

bool operator==(const NuString& a, const NuString& b) noexcept {
    if (a.length_ != b.length_)
        return false;
    if (a.data_ == b.data_)
        return true;
    CharReader x(a);
    CharReader y(b);
    for (int32_t i = 0; i < a.length_; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

NuString operator+(const NuString& a, const NuString& b) { return NuString::Concat(a, b); }

void NuURLEncodePath(NuString& path) {
    static const char kHex[] = "0123456789ABCDEF";
    CharReader s(path);
    const int32_t length = path.GetLength();
    int32_t escaped = 0;
    for (int32_t i = 0; i < length; ++i)
        if (static_cast<int8_t>(s[i] & 0xFF) <= 32)
            ++escaped;
    if (escaped == 0)
        return;
    NuString result;
    result.Reserve(CheckedLength(int64_t(length) + 2 * int64_t(escaped) + 1));
    char16_t* out = result.GetBuffer();
    int32_t w = 0;
    for (int32_t i = 0; i < length; ++i) {
        char16_t c = s[i];
        if (static_cast<int8_t>(c & 0xFF) <= 32) {
            out[w++] = u'%';
            out[w++] = static_cast<char16_t>(kHex[(c >> 4) & 0xF]);
            out[w++] = static_cast<char16_t>(kHex[c & 0xF]);
        } else {
            out[w++] = c;
        }
    }
    result.SetLength(w);
    path = std::move(result);
}

std::string NuToStdString(const NuString& text) {
    NuMemoryBlockRef bytes(text.ToUTF8(false));
    return std::string(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetSize());
}

void PrintTo(const NuString& text, std::ostream* out) { *out << '"' << NuToStdString(text) << '"'; }
