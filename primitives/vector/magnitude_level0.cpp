// Magnitude of the generic level: one pair at a time in double precision.
#include <cmath>

#include "primitives/vector/lane_access.h"
#include "primitives/vector/magnitude.h"

NuSPStatus NuVectorMagnitudeLevel0(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    for (int32_t i = 0; i < n; ++i) {
        const double re = NuLoadF(source + 2 * i), im = NuLoadF(source + 2 * i + 1);
        // Read the pair before its result may land on it (destination == source).
        NuStoreF(destination + i, static_cast<float>(std::sqrt(re * re + im * im)));
    }
    return NuSPStsOk;
}
