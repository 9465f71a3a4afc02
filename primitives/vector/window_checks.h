#pragma once
// Checks and the length-3 case shared by every window entry of every level.

#include <cstdint>

#include "primitives/dispatch/status.h"
#include "primitives/vector/lane_access.h"

namespace {

constexpr double kNuTwoPi = 6.283185307179586;

// NuSPStsOk when the window still has to be applied (n >= 4); otherwise the
// entry's final status, the length-3 ends already set to +0.
inline NuSPStatus NuWindowPrologue(float* v, int32_t n, bool& done)
{
    done = true;
    if (!v)
        return NuSPStsNullPtr;
    if (n < 3)
        return NuSPStsSizeErr;
    if (n == 3) {
        NuStoreF(v, 0.0f);
        NuStoreF(v + 2, 0.0f);
        return NuSPStsOk;
    }
    done = false;
    return NuSPStsOk;
}

} // namespace
