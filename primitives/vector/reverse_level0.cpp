// Generic level of the reversal operations: plain loops.
#include "primitives/vector/reverse.h"

NuSPStatus NuVectorReverseLevel0(const uint32_t* source, uint32_t* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // The index n - 1 - i runs from n - 1 down to 0 and so stays inside the source.
    for (int32_t i = 0; i < n; ++i)
        destination[i] = source[n - 1 - i];
    return NuSPStsOk;
}

NuSPStatus NuVectorReverseInPlaceLevel0(uint32_t* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // Stopping at i < j leaves the middle alone: n = 5 swaps 0 with 4 and 1 with 3, and n = 1
    // swaps nothing.
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
        const uint32_t t = vector[i];
        vector[i] = vector[j];
        vector[j] = t;
    }
    return NuSPStsOk;
}
