// Level 1 (SSE3) of the element-wise arithmetic: unaligned loads with LDDQU.
#include <pmmintrin.h>

#include "primitives/vector/vector_arith.h"
#include "primitives/vector/vector_arith_body.h"
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_fill.h"
#include "primitives/vector/square_kernels.h"

namespace {
// LDDQU reads 16 bytes from any address, and the cast only relabels the bits as floats without
// converting them. The block templates take this function as a template argument, so the kind of
// load is fixed at compile time.
__m128 LoadU(const float* p) { return _mm_castsi128_ps(_mm_lddqu_si128(reinterpret_cast<const __m128i*>(p))); }
} // namespace

NuSPStatus NuVectorAddConstInPlaceLevel1(float value, float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // A value of -0.0f also compares equal and returns here, while a NaN compares unequal and goes
    // on to the loop. Elements keep their exact bits: a -0.0f element stays -0.0f, where adding
    // +0.0f would turn it into +0.0f.
    if (value == 0.0f)
        return NuSPStsOk;
    AddConstInPlaceBlocks<LoadU>(value, vector, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorAddConstLevel1(const float* source, float value, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // Unlike the in-place form, adding zero still has to fill the destination, so the call becomes
    // a copy and returns the copy's status.
    if (value == 0.0f)
        return NuVectorCopyLevel1(source, destination, n);
    AddConstBlocks<LoadU>(source, value, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorAddInPlaceLevel1(const float* source, float* sum, int32_t n)
{
    if (!source || !sum)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    AddInPlaceBlocks<LoadU>(source, sum, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorAddLevel1(const float* first, const float* second, float* destination, int32_t n)
{
    if (!first || !second || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    AddBlocks<LoadU>(first, second, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorSubInPlaceLevel1(const float* subtrahend, float* difference, int32_t n)
{
    if (!subtrahend || !difference)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    SubInPlaceBlocks<LoadU>(subtrahend, difference, n);
    return NuSPStsOk;
}

// The subtrahend is the first argument, ahead of the minuend, and SubBlocks receives them in that
// same order; swapping them would flip the sign of the result.
NuSPStatus NuVectorSubLevel1(const float* subtrahend, const float* minuend, float* destination, int32_t n)
{
    if (!subtrahend || !minuend || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    SubBlocks<LoadU>(subtrahend, minuend, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorMulConstInPlaceLevel1(float value, float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    if (value == 1.0f)
        return NuSPStsOk;
    // Zero goes to the clear and not through the product, where an infinite or NaN element times
    // zero would give NaN and a negative element -0.0f.
    if (value == 0.0f)
        return NuVectorZeroLevel1(vector, n);
    MulConstInPlaceBlocks<LoadU>(value, vector, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorSquareLevel1(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorSquare32fLevel1(source, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorSquareInPlaceLevel1(float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // Source and destination are the same pointer here, so the square kernel has to accept exact
    // aliasing.
    NuVectorSquare32fLevel1(vector, vector, n);
    return NuSPStsOk;
}
