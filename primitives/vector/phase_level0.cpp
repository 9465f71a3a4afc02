// Phase of the generic level: the library's double atan2, rounded to float.
#include <cmath>

#include "primitives/vector/lane_access.h"
#include "primitives/vector/phase.h"

NuSPStatus NuVectorPhaseLevel0(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    for (int32_t i = 0; i < n; ++i) {
        const double re = NuLoadF(source + 2 * i), im = NuLoadF(source + 2 * i + 1);
        NuStoreF(destination + i, static_cast<float>(std::atan2(im, re)));
    }
    return NuSPStsOk;
}
