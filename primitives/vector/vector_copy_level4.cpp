// Level 4 (AVX) of copying and moving: the algorithm of level 2 in VEX form.
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_copy_body.h"
#include "primitives/vector/vector_move_body.h"

// Calls the same CopyBytesSSSE3 as level 2, so an edit of that body changes both levels.
void NuVectorCopyBytesLevel4(const void* source, void* destination, int64_t bytes)
{
    CopyBytesSSSE3(source, destination, bytes);
}

// VLoadU is the load given to the move body, as in level 2; level 1 gives its LDDQU load instead.
void NuVectorMoveBytesLevel4(const void* source, void* destination, int64_t bytes)
{
    MoveBytes<VLoadU>(source, destination, bytes);
}

NuSPStatus NuVectorCopyLevel4(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // The checks above leave n at 1 or more, so the byte routine gets at least 4 bytes and no null
    // pointer.
    NuVectorCopyBytesLevel4(source, destination, int64_t(n) * 4);
    return NuSPStsOk;
}

NuSPStatus NuVectorCopyDoubleLevel4(const double* source, double* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // Eight bytes per element: n of 3 copies 24 bytes.
    NuVectorCopyBytesLevel4(source, destination, int64_t(n) * 8);
    return NuSPStsOk;
}

NuSPStatus NuVectorMoveLevel4(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorMoveBytesLevel4(source, destination, int64_t(n) * 4);
    return NuSPStsOk;
}
