// Level 2 (SSSE3) of the element-wise arithmetic; levels 2 and 3 share it.
#include <tmmintrin.h>

#include "primitives/vector/vector_arith.h"
#include "primitives/vector/vector_arith_body.h"
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_fill.h"
#include "primitives/vector/square_kernels.h"

namespace {
// The unnamed namespace gives LoadU internal linkage, which keeps the block templates instantiated
// on it private to this file. The linker therefore cannot merge these loops with those of a level
// built for another instruction set.
__m128 LoadU(const float* p) { return _mm_loadu_ps(p); }
} // namespace

NuSPStatus NuVectorAddConstInPlaceLevel2(float value, float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // This test follows the argument checks, so a null vector or an n below 1 is still reported
    // when value is zero.
    if (value == 0.0f)
        return NuSPStsOk;
    AddConstInPlaceBlocks<LoadU>(value, vector, n);
    return NuSPStsOk;
}

// Runs the bare loop without checks or the zero shortcut, and has external linkage so that level 3
// can run the same code. Callers must already have rejected null pointers and n below 1.
void NuVectorAddConstBlocksLevel2(const float* source, float value, float* destination, int32_t n)
{
    AddConstBlocks<LoadU>(source, value, destination, n);
}

// The multiplying counterpart, also called from level 3. It does not treat the factors 1 and 0
// specially; both callers filter them, along with bad arguments, before they get here.
void NuVectorMulConstBlocksLevel2(float value, float* vector, int32_t n)
{
    MulConstInPlaceBlocks<LoadU>(value, vector, n);
}

NuSPStatus NuVectorAddConstLevel2(const float* source, float value, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // A copy moves bytes unchanged, so -0.0f elements and NaN payloads reach the destination as
    // they were.
    if (value == 0.0f)
        return NuVectorCopyLevel2(source, destination, n);
    NuVectorAddConstBlocksLevel2(source, value, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorAddInPlaceLevel2(const float* source, float* sum, int32_t n)
{
    if (!source || !sum)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    AddInPlaceBlocks<LoadU>(source, sum, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorAddLevel2(const float* first, const float* second, float* destination, int32_t n)
{
    if (!first || !second || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    AddBlocks<LoadU>(first, second, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorSubInPlaceLevel2(const float* subtrahend, float* difference, int32_t n)
{
    if (!subtrahend || !difference)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    SubInPlaceBlocks<LoadU>(subtrahend, difference, n);
    return NuSPStsOk;
}

// As at level 1, the subtrahend comes before the minuend, the reverse of how a difference is
// written.
NuSPStatus NuVectorSubLevel2(const float* subtrahend, const float* minuend, float* destination, int32_t n)
{
    if (!subtrahend || !minuend || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    SubBlocks<LoadU>(subtrahend, minuend, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorMulConstInPlaceLevel2(float value, float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // A NaN factor matches neither this test nor the next and reaches the loop, so it spreads to
    // the whole vector.
    if (value == 1.0f)
        return NuSPStsOk;
    if (value == 0.0f)
        return NuVectorZeroLevel1(vector, n);
    NuVectorMulConstBlocksLevel2(value, vector, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorSquareLevel2(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorSquare32fLevel2(source, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorSquareInPlaceLevel2(float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorSquare32fLevel2(vector, vector, n);
    return NuSPStsOk;
}
