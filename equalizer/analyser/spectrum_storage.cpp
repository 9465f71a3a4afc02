/*
 * Converts a spectrum to and from a byte stream that the context's item keeps as its value, in one
 * function whose direction the context decides. Bytes are made by shifting the bit pattern, so the
 * stored form does not depend on the machine's byte order.
 */
#include "equalizer/analyser/spectrum_storage.h"

#include <cstring>

#include "io/memory_stream.h"
#include "io/stream.h"
#include "io/xml_item.h"

namespace {

constexpr int32_t kBytes = kNuStoredSpectrumPoints * 4;

// 1.0f has the bits 0x3F800000 and comes out as 00 00 80 3F; memcpy gives the bits without
// breaking the aliasing rules.
void ToLittleEndian(float value, unsigned char* out) noexcept {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int32_t b = 0; b < 4; ++b)
        out[b] = static_cast<unsigned char>(bits >> (8 * b));
}

float FromLittleEndian(const unsigned char* in) noexcept {
    uint32_t bits = 0;
    for (int32_t b = 0; b < 4; ++b)
        bits |= static_cast<uint32_t>(in[b]) << (8 * b);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

} // namespace

void NuStoreSpectrum(float* spectrum, const NuStoreContext& context) {
    if (spectrum == nullptr || context.item == nullptr)
        return;
    if (context.IsSaving()) {
        NuMemoryStream stream;
        for (int32_t i = 0; i < kNuStoredSpectrumPoints; ++i) {
            unsigned char bytes[4];
            ToLittleEndian(spectrum[i], bytes);
            stream.Write(bytes, 4);
        }
        stream.Seek(0, NuStream::kSeekBegin);
        context.item->SetCompressedValue(stream, false);
        return;
    }
    NuMemoryStream stream;
    context.item->GetCompressedValue(stream, false);
    if (stream.GetLength() != kBytes) {
        for (int32_t i = 0; i < kNuStoredSpectrumPoints; ++i)
            spectrum[i] = 0.0f;
        return;
    }
    stream.Seek(0, NuStream::kSeekBegin);
    // The bytes go to a local buffer first, so a short read leaves the spectrum as it was.
    unsigned char bytes[kBytes];
    if (stream.Read(bytes, kBytes) != kBytes)
        NuStream::ThrowReadError();
    for (int32_t i = 0; i < kNuStoredSpectrumPoints; ++i)
        spectrum[i] = FromLittleEndian(bytes + 4 * i);
}
