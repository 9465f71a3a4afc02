// Level 0 (SSE2) of copying and moving.
#include "primitives/vector/vector_copy.h"

#include "primitives/vector/vector_access.h"

namespace {

// The ranges are half open, so ranges that only touch do not overlap: addresses 0 and 16 with 16
// bytes fail at 16 < 16.
bool Overlap(const void* a, const void* b, int64_t bytes)
{
    return VAddr(a) < VAddr(b) + uint64_t(bytes) && VAddr(b) < VAddr(a) + uint64_t(bytes);
}

} // namespace

void NuVectorCopyBytesLevel0(const void* source, void* destination, int64_t bytes)
{
    const uint8_t* s = static_cast<const uint8_t*>(source);
    uint8_t* d = static_cast<uint8_t*>(destination);
    // Taken before the loops move the pointers and shrink the count, so the answer covers the
    // whole ranges.
    const bool overlap = Overlap(s, d, bytes);
    while (bytes > 0 && VAddr(d) % 4 != 0) {
        *d++ = *s++;
        --bytes;
    }
    while (bytes >= 32) {
        // All eight words are read before one is written, so a store of this block cannot change a
        // word it still has to load.
        uint32_t w[8];
        for (int i = 0; i < 8; ++i)
            w[i] = VLoad32(s + 4 * i);
        for (int i = 0; i < 8; ++i)
            VStore32(d + 4 * i, w[i]);
        s += 32;
        d += 32;
        bytes -= 32;
    }
    if (!overlap) {
        while (bytes >= 16) {
            VStoreU(d, VLoadU(s));
            s += 16;
            d += 16;
            bytes -= 16;
        }
    }
    // With overlap this loop takes all that the 32-byte blocks leave: 55 bytes to a 4-byte aligned
    // destination go as 32 and 23 singles, without overlap as 32, 16 and 7.
    while (bytes > 0) {
        *d++ = *s++;
        --bytes;
    }
}

void NuVectorMoveBytesLevel0(const void* source, void* destination, int64_t bytes)
{
    const uint8_t* s = static_cast<const uint8_t*>(source);
    uint8_t* d = static_cast<uint8_t*>(destination);
    if (VAddr(d) == VAddr(s))
        return;
    // A destination above the source is written from the last byte down, overlap or not, so no
    // source byte is overwritten before it is read.
    if (VAddr(d) > VAddr(s)) {
        for (int64_t i = bytes - 1; i >= 0; --i)
            d[i] = s[i];
        return;
    }
    if (bytes > 6 && !Overlap(s, d, bytes)) {
        while (bytes > 0 && VAddr(d) % 16 != 0) {
            *d++ = *s++;
            --bytes;
        }
        while (bytes >= 16) {
            VStoreA(d, VLoadU(s));
            s += 16;
            d += 16;
            bytes -= 16;
        }
    }
    // Overlapping ranges come here whole; with the destination below the source, rising order
    // reads each byte before it is overwritten.
    for (int64_t i = 0; i < bytes; ++i)
        d[i] = s[i];
}

NuSPStatus NuVectorCopyLevel0(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorCopyBytesLevel0(source, destination, int64_t(n) * 4);
    return NuSPStsOk;
}

NuSPStatus NuVectorCopyDoubleLevel0(const double* source, double* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorCopyBytesLevel0(source, destination, int64_t(n) * 8);
    return NuSPStsOk;
}

NuSPStatus NuVectorMoveLevel0(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorMoveBytesLevel0(source, destination, int64_t(n) * 4);
    return NuSPStsOk;
}
