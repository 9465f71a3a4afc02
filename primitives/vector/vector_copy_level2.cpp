// Level 2 (SSSE3) of copying and moving; levels 2 and 3 share it.
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_copy_body.h"
#include "primitives/vector/vector_move_body.h"

// Works on bytes alone, so the float and double forms share it and differ only in element size.
void NuVectorCopyBytesLevel2(const void* source, void* destination, int64_t bytes)
{
    CopyBytesSSSE3(source, destination, bytes);
}

void NuVectorMoveBytesLevel2(const void* source, void* destination, int64_t bytes)
{
    MoveBytes<VLoadU>(source, destination, bytes);
}

NuSPStatus NuVectorCopyLevel2(const float* source, float* destination, int32_t n)
{
    // Null is tested before the length, so a null pointer with n of 0 gives NuSPStsNullPtr.
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // The count is widened before the multiplication: 536870912 floats are 2147483648 bytes, one
    // more than int32_t holds.
    NuVectorCopyBytesLevel2(source, destination, int64_t(n) * 4);
    return NuSPStsOk;
}

// Level 3 of the double copy forwards here, so a change reaches both levels.
NuSPStatus NuVectorCopyDoubleLevel2(const double* source, double* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorCopyBytesLevel2(source, destination, int64_t(n) * 8);
    return NuSPStsOk;
}

NuSPStatus NuVectorMoveLevel2(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorMoveBytesLevel2(source, destination, int64_t(n) * 4);
    return NuSPStsOk;
}
