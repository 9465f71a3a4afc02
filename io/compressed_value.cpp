#include <cstring>
#include <vector>

#include "core/exception.h"
#include "core/locale.h"
#include "core/memory_block.h"
#include "io/hex_stream.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"

// Compressed values: binary data kept in an item's text as upper-case
// hexadecimal digits, zlib-compressed first when asked. Decoding never
// touches the caller's target before the whole value has been decoded, so a
// damaged value leaves it as it was.

namespace {

constexpr int32_t kZLibPiece = 4096;
constexpr int32_t kQuality = 100;  // zlib level 9

// The digits held by a memory stream become the text.
NuString TextOfDigits(const NuMemoryStream& digits) {
    const int32_t length = digits.GetLength();
    NuString text;
    if (length <= 0)
        return text;
    text.Reserve(length + 1);
    char16_t* out = text.GetBuffer();
    const uint8_t* in = digits.GetData();
    for (int32_t i = 0; i < length; ++i)
        out[i] = static_cast<char16_t>(in[i]);
    text.SetLength(length);
    return text;
}

// Compresses what is written into upper-case digits in a memory stream.
class CompressedValueWriter {
public:
    CompressedValueWriter() : hex_(&digits_) { zlib_.Open(&hex_, true, kQuality); }

    void Write(const void* data, int32_t count) { zlib_.Write(data, count); }

    NuString Finish() {
        zlib_.Finish();
        zlib_.Close();
        return TextOfDigits(digits_);
    }

private:
    NuMemoryStream digits_;
    NuHexaStream hex_;
    NuZLibStream zlib_;
};

// Reads the bytes of a compressed value: the text's 8-bit form through the
// hexadecimal and zlib streams. The zlib stream's ceiling bounds the output.
class CompressedValueReader {
public:
    explicit CompressedValueReader(const NuString& text) : text_(text), narrow_(text_.ToNarrow(false)), hex_(&digits_) {
        digits_.AttachData(narrow_->GetData(), static_cast<int32_t>(narrow_->GetSize()));
        zlib_.Open(&hex_, false, kQuality);
    }

    int32_t Read(void* buffer, int32_t count) { return zlib_.Read(buffer, count); }

    void Close() { zlib_.Close(); }

private:
    NuString text_;  // keeps the bytes a borrowed narrow form lends alive
    NuMemoryBlockRef narrow_;
    NuMemoryStream digits_;
    NuHexaStream hex_;
    NuZLibStream zlib_;
};

// Decodes the first count digit pairs of the text into out. Every digit is
// checked before the first byte is stored.
void DecodePlain(const NuString& text, int32_t count, uint8_t* out) {
    for (int32_t i = 0; i < 2 * count; ++i)
        NuCharToDigit(text.GetChar(i));
    for (int32_t i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(NuCharToDigit(text.GetChar(2 * i)) * 16 + NuCharToDigit(text.GetChar(2 * i + 1)));
}

[[noreturn]] void ThrowNullData() {
    throw NuException(NuTranslate("Invalid data buffer."), kNuErrorInvalidArgument);
}

}  // namespace

void NuXMLItem::SetCompressedValue(NuStream& source, bool compressed) {
    if (!compressed) {
        NuString text = source.ReadAllAsHex(true);
        SetText(text);
        return;
    }
    CompressedValueWriter writer;
    source.Seek(0, NuStream::kSeekBegin);
    uint8_t chunk[kZLibPiece];
    int32_t n;
    do {
        n = source.Read(chunk, kZLibPiece);
        if (n > 0)
            writer.Write(chunk, n);
    } while (n == kZLibPiece);
    NuString text = writer.Finish();
    SetText(text);
}

void NuXMLItem::SetCompressedValueFromBuffer(const void* data, int32_t size, bool compressed) {
    if (size < 0 || (size > 0 && !data))
        ThrowNullData();
    if (!compressed) {
        NuMemoryStream digits;
        NuHexaStream hex(&digits);
        hex.Write(data, size);
        NuString text = TextOfDigits(digits);
        SetText(text);
        return;
    }
    CompressedValueWriter writer;
    writer.Write(data, size);
    NuString text = writer.Finish();
    SetText(text);
}

void NuXMLItem::GetCompressedValue(NuStream& target, bool compressed) const {
    const int64_t start = target.GetPosition();
    // The whole value is decoded first: a damaged one leaves the target as it was.
    const NuString text = text_;
    NuMemoryStream decoded;
    if (!compressed) {
        const int32_t count = text.GetLength() / 2;
        uint8_t piece[kZLibPiece];
        for (int32_t i = 0; i < 2 * count; ++i)
            NuCharToDigit(text.GetChar(i));
        for (int32_t done = 0; done < count;) {
            const int32_t n = count - done < kZLibPiece ? count - done : kZLibPiece;
            for (int32_t i = 0; i < n; ++i) {
                const int32_t at = 2 * (done + i);
                piece[i] = static_cast<uint8_t>(NuCharToDigit(text.GetChar(at)) * 16 + NuCharToDigit(text.GetChar(at + 1)));
            }
            decoded.Write(piece, n);
            done += n;
        }
    } else {
        CompressedValueReader reader(text);
        uint8_t chunk[kZLibPiece];
        int32_t n;
        do {
            n = reader.Read(chunk, kZLibPiece);
            if (n > 0)
                decoded.Write(chunk, n);
        } while (n == kZLibPiece);
        reader.Close();
    }
    target.Write(decoded.GetData(), decoded.GetLength());
    target.Seek(start, NuStream::kSeekBegin);
}

void NuXMLItem::GetCompressedValueToBuffer(void* buffer, uint32_t size, bool compressed) const {
    if (size > 0 && !buffer)
        ThrowNullData();
    const NuString text = text_;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (!compressed) {
        int64_t count = text.GetLength() / 2;
        if (count > int64_t(size))
            count = size;
        DecodePlain(text, static_cast<int32_t>(count), out);
        return;
    }
    // Inflated into a buffer of our own first, growing only as bytes arrive,
    // so a short value neither reaches the caller's buffer nor makes us
    // reserve a huge size up front.
    CompressedValueReader reader(text);
    std::vector<uint8_t> inflated;
    uint8_t chunk[kZLibPiece];
    while (inflated.size() < size) {
        const uint64_t left = size - inflated.size();
        const int32_t wanted = left < uint64_t(kZLibPiece) ? static_cast<int32_t>(left) : kZLibPiece;
        const int32_t n = reader.Read(chunk, wanted);
        if (n > 0)
            inflated.insert(inflated.end(), chunk, chunk + n);
        if (n < wanted)
            break;
    }
    reader.Close();
    if (inflated.size() < size)
        throw NuException(NuTranslate("Value doesn't have correct format."), kNuErrorGeneral);
    if (size > 0)
        std::memcpy(out, inflated.data(), size);
}
