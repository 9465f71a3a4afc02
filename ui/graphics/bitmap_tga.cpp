/*
 * Decodes TGA images from a stream into a bitmap, either as 32-bit pixels or as palette indices. A
 * named resource is looked up in the module, and a compressed one is read through its inflater,
 * before either reaches the decoder. The decoder frees the old image, checks the header and the
 * least possible data size, and only then allocates, reads raw or run-length data and flips the
 * rows if needed. A failed load therefore does not bring the previous image back.
 */
#include <cstring>

#include "core/exception.h"
#include "core/module.h"
#include "core/string_format.h"
#include "io/resource_container.h"
#include "io/stream.h"
#include "io/zlib_stream.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/sys_bitmap.h"

namespace {

[[noreturn]] void ThrowTGA(const char* detail) {
    throw NuException(NuString::Concat(NuTranslate("Invalid file contents. "), NuTranslate(detail)),
                      kNuErrorStream);
}

void ReadExactly(NuStream& stream, void* buffer, int32_t count) {
    if (stream.Read(buffer, count) != count)
        NuStream::ThrowReadError();
}

// One pixel of the image's depth as a bitmap word (blue, green, red, alpha).
uint32_t ReadPixel(NuStream& stream, int32_t depth) {
    uint8_t b[4];
    switch (depth) {
    case 32:
        ReadExactly(stream, b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    case 24:
        ReadExactly(stream, b, 3);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | 0xFF000000u;
    case 16: {
        ReadExactly(stream, b, 2);
        // The low byte comes first, then five bits each of blue, green and red are scaled by 8, so
        // 31 becomes 248. Bit 15 gives alpha 128 or 0: bytes 0x00 0xFC form 0xFC00 and yield
        // 0x80F80000.
        const uint32_t word = uint32_t(b[0]) | uint32_t(b[1]) << 8;
        const uint32_t blue = (word & 0x1F) << 3;
        const uint32_t green = ((word >> 5) & 0x1F) << 3;
        const uint32_t red = ((word >> 10) & 0x1F) << 3;
        const uint32_t alpha = (word >> 15) << 7;
        return blue | green << 8 | red << 16 | alpha << 24;
    }
    default:
        ReadExactly(stream, b, 1);
        // One grey byte fills all three colour channels: 0x40 becomes 0xFF404040.
        return uint32_t(b[0]) * 0x010101u | 0xFF000000u;
    }
}

}  // namespace

void NuBitmap::DecodeTGA(NuStream& stream, bool system) {
    Free();
    uint8_t header[18];
    if (stream.Read(header, 18) != 18)
        ThrowTGA("No TGA header present.");
    const int32_t idLength = header[0];
    const bool mapped = header[1] != 0;
    const bool encoded = (header[2] & 8) != 0;
    const int32_t mapLength = header[5] | header[6] << 8;
    const int32_t mapEntryBits = header[7];
    // Sides are read as signed 16-bit values, so 0x8000 and above turn negative and leave through
    // the test for sides below 1, with an empty bitmap and no exception.
    const int32_t width = int16_t(header[12] | header[13] << 8);
    const int32_t height = int16_t(header[14] | header[15] << 8);
    const int32_t depth = header[16];
    const bool topFirst = (header[17] & 32) != 0;
    // The identification field lies between header and palette; skipping it puts the stream at the
    // palette or pixel data.
    if (idLength > 0)
        stream.Seek(idLength, NuStream::kSeekCurrent);
    // mapLength bounds the writes into the fixed palette array further down, so it has to be
    // checked before any entry is read.
    if (mapped && (mapLength > kPaletteEntries || (mapEntryBits != 24 && mapEntryBits != 32)))
        ThrowTGA("Invalid TGA header.");
    if (!mapped && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        ThrowTGA("Invalid TGA header.");
    if (width < 1 || height < 1)
        return;
    if (width > kMaxImageSide || height > kMaxImageSide)
        ThrowTGA("Invalid TGA header.");
    const int64_t count = int64_t(width) * height;
    // A stream of known size too short for the pixel data (at its most
    // compact: one packet of 128 pixels per 1 + pixel size bytes) is cut
    // short; it is found before the pixels are allocated.
    const int64_t pixelBytes = mapped ? 1 : depth / 8;
    // For 300 encoded pixels of 24 bits, (300 + 127) / 128 is 3 packets of 4 bytes, so at least 12
    // bytes must remain.
    const int64_t leastBytes = (mapped ? int64_t(mapLength) * (mapEntryBits / 8) : 0) +
                               (encoded ? (count + 127) / 128 * (1 + pixelBytes) : count * pixelBytes);
    // Stays -1 when the stream cannot tell its size, which skips the check; a short stream then
    // fails in ReadExactly.
    int64_t remaining = -1;
    try {
        remaining = stream.GetSize() - stream.GetPosition();
    } catch (const NuException&) {
    }
    if (remaining >= 0 && remaining < leastBytes)
        NuStream::ThrowReadError();

    if (!mapped) {
        Create({width, height}, system);
        uint32_t* out = pixels_;
        int64_t done = 0;
        while (done < count) {
            if (!encoded) {
                out[done++] = ReadPixel(stream, depth);
                continue;
            }
            uint8_t h;
            ReadExactly(stream, &h, 1);
            // The low seven bits hold the length less one: 0x82 is a run of 3 copies of one pixel,
            // 0x02 is 3 separate pixels.
            const int64_t n = (h & 127) + 1;
            if (h & 128) {
                const uint32_t pixel = ReadPixel(stream, depth);
                // Run-length data past the last pixel is dropped.
                for (int64_t i = 0; i < n && done < count; ++i)
                    out[done++] = pixel;
            } else {
                for (int64_t i = 0; i < n; ++i) {
                    const uint32_t pixel = ReadPixel(stream, depth);
                    if (done < count)
                        out[done++] = pixel;
                }
            }
        }
    } else {
        NuColor palette[kPaletteEntries];
        // Entries beyond the map are opaque black.
        for (NuColor& entry : palette)
            entry = {0, 0, 0, 255};
        for (int32_t i = 0; i < mapLength; ++i) {
            // 24-bit entries overwrite only the first three bytes and keep this alpha of 255.
            uint8_t b[4] = {0, 0, 0, 255};
            ReadExactly(stream, b, mapEntryBits / 8);
            palette[i] = {b[0], b[1], b[2], b[3]};
        }
        CreateWithPalette({width, height}, palette);
        uint8_t* out = GetIndices();
        if (!encoded) {
            // The cast cannot overflow: two sides of at most 32767 give a count below 2^31.
            ReadExactly(stream, out, int32_t(count));
        } else {
            int64_t done = 0;
            while (done < count) {
                uint8_t h;
                ReadExactly(stream, &h, 1);
                const int64_t n = (h & 127) + 1;
                if (h & 128) {
                    uint8_t index;
                    ReadExactly(stream, &index, 1);
                    for (int64_t i = 0; i < n && done < count; ++i)
                        out[done++] = index;
                } else {
                    for (int64_t i = 0; i < n; ++i) {
                        uint8_t index;
                        ReadExactly(stream, &index, 1);
                        if (done < count)
                            out[done++] = index;
                    }
                }
            }
        }
    }
    // Rows were written in file order; without bit 5 of the descriptor the first one is the bottom
    // row.
    if (!topFirst)
        FlipVertical();
    UpdatePaletteSection();
    ResetClipRectangles();
}

void NuBitmap::LoadTGA(const NuString& resource, bool system) {
    NuModule* module = NuGetModuleInstance();
    if (module == nullptr) {
        NuStringFormat format(NuTranslate(NuString("Cannot find requested resource ({0}).")));
        format.AddString(resource);
        throw NuException(format.ToString(), kNuErrorGeneral);
    }
    LoadTGA(module->GetResources().GetResource(resource), system);
}

void NuBitmap::LoadTGA(NuResourceContainer::Resource& resource, bool system) {
    if (!resource.IsCompressed()) {
        DecodeTGA(resource.GetMemoryStream(), system);
        return;
    }
    // The inflater belongs to the resource and reads from its data stream, so the data is rewound
    // first and the inflater is closed on success and failure alike.
    NuZLibStream& inflater = resource.GetInflater();
    resource.GetData().Seek(0, NuStream::kSeekBegin);
    inflater.Open(&resource.GetData(), false, 100);
    try {
        DecodeTGA(inflater, system);
    } catch (...) {
        inflater.Close();
        throw;
    }
    inflater.Close();
}
