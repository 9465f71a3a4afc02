// libFuzzer target: arbitrary bytes to the TGA decoder, as memory and as
// system bitmaps. Refusals are NuExceptions; a crash, a sanitizer report, a
// leak or a hang is a fault.

#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "io/memory_stream.h"
#include "ui/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    NuMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    NuBitmap bitmap;
    try {
        bitmap.DecodeTGA(stream, (size & 1) != 0);
    } catch (const NuException&) {
        return 0;
    }
    // Everything read must be usable as a source.
    bitmap.ExpandPalette();
    return 0;
}
