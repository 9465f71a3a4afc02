#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "core/memory_block.h"

namespace NuCharFilter {
class Interface;
}
class NuStringList;

// The shared empty narrow text every empty NuString points at.
extern const char NuEmptyText[1];

// The text value of the system. It either borrows a NUL-terminated narrow
// constant (ASCII; never counted, never written) or shares an owned,
// reference-counted UTF-16 block that is copied when a shared value is
// written. Narrow bytes widen to UTF-16 as signed bytes.
class NuString {
public:
    // Construction, assignment, destruction.
    NuString() noexcept : data_(NuEmptyText), length_(0), flags_(kNarrow) {}
    // Borrows the text (it must outlive the value); null gives the empty text.
    NuString(const char* text) noexcept;
    // Owned copy of a NUL-terminated UTF-16 text; null gives the empty text.
    NuString(const char16_t* text);
    // Owned copy of count UTF-16 units (count <= 0 gives an owned empty text).
    NuString(const char16_t* text, int32_t count);
    // Owned one-character text; the character 0 gives an owned empty text.
    explicit NuString(char16_t character);
    NuString(const NuString& other) noexcept;
    NuString(NuString&& other) noexcept;
    ~NuString();

    // Owned copy of a narrow text, every byte widened; null gives the empty text.
    static NuString FromNarrow(const char* text);
    // printf into an 8192-byte buffer (at most 8191 characters), then an owned copy.
    static NuString FromPrintf(const char* pattern, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;

    // Initialises raw storage with a borrowed text without releasing anything.
    void SetConstant(const char* text) noexcept;
    NuString& operator=(const NuString& other) noexcept;
    NuString& operator=(NuString&& other) noexcept;
    NuString& operator=(const char* text) noexcept;
    void Clear() noexcept;
    void Duplicate(NuString& result) const noexcept;

    // Inspection.
    int32_t GetLength() const noexcept { return length_; }
    bool IsEmpty() const noexcept { return length_ == 0; }
    bool IsNarrow() const noexcept { return (flags_ & kNarrow) != 0; }
    // The borrowed bytes, or null for an owned text.
    const char* GetNarrowData() const noexcept;
    // The owned UTF-16 units, or null for a borrowed text.
    const char16_t* GetWideData() const noexcept;
    // The character at index (widened); index must be within 0..length.
    char16_t GetChar(int32_t index) const noexcept;
    // Reference count of the owned block (0 for a borrowed text).
    uint32_t GetReferenceCount() const noexcept;
    // Size in bytes of the owned block, header included (0 for a borrowed text).
    uint32_t GetCapacity() const noexcept;

    // Writing. Every writer makes the text an owned, unshared block first.
    // Makes room for n characters, terminator included (never less than
    // length + 1).
    void Reserve(int32_t n);
    // Writable characters of the owned, unshared block (makes it so first);
    // room for (capacity - 8) / 2 units including the terminator.
    char16_t* GetBuffer();
    // Sets the length after writing into GetBuffer and writes the terminator.
    void SetLength(int32_t length);

    NuString& operator+=(const NuString& other);
    NuString& operator+=(const char* text);
    void AppendNewLine();
    static NuString Concat(const NuString& a, const NuString& b);
    static NuString ConcatText(const char* a, const NuString& b);
    // Inserts text before position (clamped to 0..length).
    void Insert(int32_t position, const NuString& text);

    NuString SubString(int32_t start, int32_t count) const;
    void SubString(int32_t start, int32_t count, NuString& result) const;
    void Delete(int32_t position, int32_t count);
    int32_t ReplaceChar(const char16_t& character, const NuString& replacement);
    int32_t ReplaceNoCase(const NuString& text, const NuString& replacement);
    void TrimLeft();
    void Trim();
    NuString ToUpper() const;
    void ToUpper(NuString& result) const;

    // Searching.
    int32_t FindLast(const char16_t& character, int32_t start) const noexcept;
    int32_t FindNoCase(const NuString& text, int32_t start) const noexcept;
    uint32_t HashNoCase() const noexcept;

    // Byte forms; the caller releases the returned block.
    // An owned text lends its own characters (valid while this value lives
    // and is not written); a borrowed text gives a new widened copy.
    NuMemoryBlock* ToWide(bool terminate) const;
    NuMemoryBlock* ToUTF8(bool terminate) const;

    // Number conversions, 8-bit forms and filtering (core/locale.cpp,
    // core/char_filter.cpp).
    // Digits of the global locale's IntegerToText / UnsignedToText.
    static NuString FromInteger(int64_t value, uint8_t radix = 10, uint8_t width = 0,
                                const char16_t& fill = u'0');
    static NuString FromUnsigned(uint64_t value, uint8_t radix = 10, uint8_t width = 0,
                                 const char16_t& fill = u'0');
    // 16 upper-case hexadecimal digits, zero-filled.
    static NuString FromAddress(uint64_t value);
    // printf "%.0Nf" below 10 decimals, "%.0NNg" from 10 on.
    static NuString FromDouble(double value, uint8_t decimals);
    // The narrow form read by atof's rules; no number gives 0.
    double ToDouble() const;
    // A borrowed text lends its own bytes; an owned one gives ToASCIIFolded.
    NuMemoryBlock* ToNarrow(bool terminate) const;
    // One byte per character: accents folded, then the low 8 bits.
    NuMemoryBlock* ToASCIIFolded(bool terminate) const;
    // Keeps, in order, only the characters the filter accepts.
    void KeepIf(const NuCharFilter::Interface& filter);

    // Splitting into a string list (core/string_list.cpp); both append to the
    // list and never clear it. Split skips leading separators, keeps inner
    // empty pieces and adds nothing for a trailing separator.
    void Split(const char16_t& separator, NuStringList& list) const;
    // Separators found by FindNoCase; a leading one gives an empty piece.
    void SplitNoCase(const NuString& separator, NuStringList& list) const;

    // Exact comparison of the characters (narrow bytes widened).
    friend bool operator==(const NuString& a, const NuString& b) noexcept;
    friend bool operator!=(const NuString& a, const NuString& b) noexcept { return !(a == b); }

private:
    static constexpr uint8_t kNarrow = 1;

    void Release() noexcept;
    void AdoptBlock(void* block, int32_t length) noexcept;
    char16_t* Chars() const noexcept;
    const char16_t* ConstChars() const noexcept;

    const void* data_;
    int32_t length_;
    uint8_t flags_;
};

NuString operator+(const NuString& a, const NuString& b);

// Replaces, in place, every character whose low byte read as a signed byte
// is at most 32 by "%" and two upper-case hexadecimal digits of that byte.
void NuURLEncodePath(NuString& path);

// UTF-8 form as a std::string, for diagnostics and tests.
std::string NuToStdString(const NuString& text);

// Lets test frameworks print strings readably.
void PrintTo(const NuString& text, std::ostream* out);
