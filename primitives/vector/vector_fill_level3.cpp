// Level 3 of filling: the width kernels through this level's adapters.
#include "primitives/vector/vector_fill.h"

#include <cstring>

NuSPStatus NuVectorSetLevel3(float value, float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    uint32_t local;
    // The bit pattern is copied rather than converted, and the kernel receives the address of this
    // local.
    std::memcpy(&local, &value, sizeof local);
    // n is at least 1 here, so the cast to unsigned cannot turn a negative count into a huge one.
    NuVectorSet32f(&local, vector, static_cast<uint32_t>(n));
    return NuSPStsOk;
}

NuSPStatus NuVectorSetDoubleLevel3(double value, double* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    NuVectorSet64fAdapter(bits, vector, n);
    return NuSPStsOk;
}
