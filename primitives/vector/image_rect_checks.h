#pragma once
// Argument checks shared by every pixel-rectangle entry.

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

namespace {

// Row bytes and total in 64 bits; NuSPStsOk when the rectangle may be written.
inline NuSPStatus NuImageCheck(const void* a, const void* b, NuImageSize size, int64_t& rowBytes, int64_t& total)
{
    if (!a || !b)
        return NuSPStsNullPtr;
    if (size.width < 1 || size.height < 1)
        return NuSPStsSizeErr;
    rowBytes = int64_t(size.width) * 4;
    if (rowBytes > INT32_MAX)
        return NuSPStsSizeErr;
    total = rowBytes * size.height; // below 2^62, cannot wrap
    if (total > INT32_MAX)
        return NuSPStsSizeErr;
    return NuSPStsOk;
}

} // namespace
