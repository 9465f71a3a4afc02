// Level 0 (SSE2) of the complex product and the element-wise maximum.
#include "primitives/vector/vector_complex.h"

#include "primitives/vector/vector_access.h"

// n counts complex elements, stored as real and imaginary floats in turn, so each array holds 2n
// floats. For (1 + 2i)(3 + 4i) the stores are 3 - 8 = -5 and 6 + 4 = 10.
NuSPStatus NuVectorMulComplexLevel0(const float* first, const float* second, float* destination, int32_t n)
{
    if (!first || !second || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    for (int32_t k = 0; k < n; ++k) {
        // All four parts are read before either store, which lets the destination be one of the
        // sources.
        const float ar = VLoadF(first + 2 * k), ai = VLoadF(first + 2 * k + 1);
        const float br = VLoadF(second + 2 * k), bi = VLoadF(second + 2 * k + 1);
        VStoreF(destination + 2 * k, ar * br - ai * bi);
        VStoreF(destination + 2 * k + 1, ai * br + ar * bi);
    }
    return NuSPStsOk;
}

NuSPStatus NuVectorMaxEveryLevel0(const float* source, float* vector, int32_t n)
{
    if (!source || !vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    for (int32_t k = 0; k < n; ++k) {
        const float s = VLoadF(source + k);
        // A NaN on either side makes the comparison false and leaves the vector's element in
        // place.
        if (s > VLoadF(vector + k))
            VStoreF(vector + k, s);
    }
    return NuSPStsOk;
}
