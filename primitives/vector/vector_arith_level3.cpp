// Level 3 of the operations that have their own implementation there: the
// block loops of level 2 with this level's copy, clear and square kernel.
#include "primitives/vector/square_kernels.h"
#include "primitives/vector/vector_arith.h"
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_fill.h"

// Takes the same steps as the level 2 function, down to its copy and its block loop, so a change
// to either of those helpers changes this level as well.
NuSPStatus NuVectorAddConstLevel3(const float* source, float value, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    if (value == 0.0f)
        return NuVectorCopyLevel2(source, destination, n);
    NuVectorAddConstBlocksLevel2(source, value, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorMulConstInPlaceLevel3(float value, float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    if (value == 1.0f)
        return NuSPStsOk;
    // The clear is the level 1 routine, as at level 2. A factor of -0.0f lands here too.
    if (value == 0.0f)
        return NuVectorZeroLevel1(vector, n);
    NuVectorMulConstBlocksLevel2(value, vector, n);
    return NuSPStsOk;
}

// Squaring calls this level's own kernel, unlike the addition and multiplication above, which run
// the level 2 loops.
NuSPStatus NuVectorSquareLevel3(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorSquare32fLevel3(source, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorSquareInPlaceLevel3(float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // The kernel reads and writes the same array here, so it must tolerate identical pointers.
    NuVectorSquare32fLevel3(vector, vector, n);
    return NuSPStsOk;
}
