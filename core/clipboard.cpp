#include "core/clipboard.h"

#include <cstring>

#include "core/exception.h"

namespace {

const char* gInjectedFailure = nullptr;

// UTF-16 units up to the first zero unit within the block; an odd last byte is no unit.
NuString TextOfUnits(const NuMemoryBlock& block) {
    const uint8_t* bytes = block.GetData();
    const uint32_t units = block.GetSize() / 2;
    uint32_t length = 0;
    for (; length < units; ++length) {
        char16_t unit;
        std::memcpy(&unit, bytes + 2 * length, sizeof unit);
        if (unit == 0)
            break;
    }
    NuString text;
    if (length == 0)
        return text;
    text.Reserve(static_cast<int32_t>(length) + 1);
    std::memcpy(text.GetBuffer(), bytes, size_t(length) * 2);
    text.SetLength(static_cast<int32_t>(length));
    return text;
}

// Each byte one character, widened as 8-bit text widens, up to the first zero
// byte within the block.
NuString TextOfBytes(const NuMemoryBlock& block) {
    const uint8_t* bytes = block.GetData();
    const uint32_t size = block.GetSize();
    uint32_t length = 0;
    while (length < size && bytes[length] != 0)
        ++length;
    NuString text;
    if (length == 0)
        return text;
    text.Reserve(static_cast<int32_t>(length) + 1);
    char16_t* out = text.GetBuffer();
    for (uint32_t i = 0; i < length; ++i)
        out[i] = static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(bytes[i])));
    text.SetLength(static_cast<int32_t>(length));
    return text;
}

}  // namespace

void NuClipboard::Fail(const char* message, const NuString& errorText) {
    NuString text = NuTranslate(NuString(message));
    text += errorText;
    throw NuException(text, kNuErrorGeneral);
}

uint8_t* NuClipboard::PrepareBlock(NuMemoryBlock*& data, uint32_t size) {
    if (!data || data->GetReferenceCount() > 1) {
        // Other holders keep the old bytes; the new content goes into a block of our own.
        NuMemoryBlock* fresh = NuMemoryBlock::Create();
        NuMemoryBlock::Release(data);
        data = fresh;
    }
    NuByteBuffer& buffer = data->GetBuffer();
    if (buffer.IsBorrowed())
        buffer.Free();
    buffer.Resize(size);
    return buffer.GetData();
}

NuString NuClipboard::GetString() {
    struct Holder {
        ~Holder() { NuMemoryBlock::Release(block); }
        NuMemoryBlock* block = nullptr;
    } data;
    try {
        GetData(kUnicodeText, data.block);
    } catch (const NuException&) {
        GetData(kText, data.block);
        return TextOfBytes(*data.block);
    }
    return TextOfUnits(*data.block);
}

void NuClipboard::InjectFailure(const char* message) noexcept { gInjectedFailure = message; }

void NuClipboard::CheckInjectedFailure() {
    if (gInjectedFailure != nullptr)
        Fail(gInjectedFailure, NuString("No error description available."));
}
