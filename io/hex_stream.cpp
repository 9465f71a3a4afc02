#include "io/hex_stream.h"

#include "core/exception.h"
#include "core/locale.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";
constexpr int32_t kPiece = 128;

}  // namespace

NuHexaStream::~NuHexaStream() = default;

NuStream& NuHexaStream::Target() {
    if (!target_)
        throw NuException(NuTranslate("Hexadecimal stream has no target stream."), kNuErrorGeneral);
    return *target_;
}

void NuHexaStream::Write(const void* data, int32_t count) {
    if (count <= 0)
        return;
    NuStream& target = Target();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    char text[2 * kPiece];
    while (count > 0) {
        const int32_t piece = count < kPiece ? count : kPiece;
        for (int32_t i = 0; i < piece; ++i) {
            text[2 * i] = kHexDigits[bytes[i] >> 4];
            text[2 * i + 1] = kHexDigits[bytes[i] & 15];
        }
        target.Write(text, 2 * piece);
        bytes += piece;
        count -= piece;
    }
}

int32_t NuHexaStream::Read(void* buffer, int32_t count) {
    if (count <= 0)
        return 0;
    NuStream& target = Target();
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint8_t text[2 * kPiece];
    int32_t total = 0;
    while (total < count) {
        const int32_t remaining = count - total;
        const int32_t piece = remaining < kPiece ? remaining : kPiece;
        const int32_t delivered = target.Read(text, 2 * piece);
        const int32_t n = delivered > 0 ? delivered / 2 : 0;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t high = NuCharToDigit(static_cast<char16_t>(text[2 * i]));
            const int32_t low = NuCharToDigit(static_cast<char16_t>(text[2 * i + 1]));
            out[total + i] = static_cast<uint8_t>(high * 16 + low);
        }
        total += n;
        if (n < piece)
            break;
    }
    return total;
}

void NuHexaStream::Seek(int64_t offset, int32_t origin) {
    if (origin < kSeekBegin || origin > kSeekEnd)
        ThrowInvalidSeekOrigin();
    // Offsets this large mean no real position; keep the doubling exact.
    const int64_t kLimit = int64_t(1) << 61;
    if (offset > kLimit)
        offset = kLimit;
    if (offset < -kLimit)
        offset = -kLimit;
    Target().Seek(2 * offset, origin);
}

int64_t NuHexaStream::GetPosition() { return Target().GetPosition() / 2; }

void NuHexaStream::Flush() { Target().Flush(); }

bool NuHexaStream::IsEndOfStream() { return Target().IsEndOfStream(); }

int64_t NuHexaStream::GetSize() { return Target().GetSize() / 2; }
