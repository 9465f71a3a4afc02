// libFuzzer target: arbitrary bytes to the alpha-mask file reader; a loaded
// mask gets its span list and a bitmap of its coverage. Refusals are
// NuExceptions; a crash, a sanitizer report, a leak or a hang is a fault.

#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    NuAlphaMask mask;
    try {
        mask.LoadFromMemory(data, static_cast<int32_t>(size));
    } catch (const NuException&) {
        return 0;
    }
    mask.BuildSpans();
    if (int64_t(mask.GetWidth()) * mask.GetHeight() <= (1 << 22)) {
        NuBitmap bitmap;
        mask.ToBitmap(bitmap, {1, 2, 3, 200});
    }
    return 0;
}
