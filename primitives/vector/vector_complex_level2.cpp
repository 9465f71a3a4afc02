// Levels 2 to 4 of the complex product: one implementation, no streaming.
#include <tmmintrin.h>

#include "primitives/vector/vector_complex.h"
#include "primitives/vector/vector_complex_body.h"

NuSPStatus NuVectorMulComplexLevel2(const float* first, const float* second, float* destination, int32_t n)
{
    if (!first || !second || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    MulComplex<false>(first, second, destination, n);
    return NuSPStsOk;
}
