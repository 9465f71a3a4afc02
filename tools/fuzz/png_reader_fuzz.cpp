// libFuzzer target: arbitrary bytes to the PNG reader. Refusals are
// NuExceptions; a crash, a sanitizer report, a leak or a hang is a fault.
// A loaded image is saved again, which must always succeed.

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
        bitmap.LoadPNG(stream);
    } catch (const NuException&) {
        return 0;
    }
    NuMemoryStream out;
    bitmap.SavePNG(out);
    return 0;
}
