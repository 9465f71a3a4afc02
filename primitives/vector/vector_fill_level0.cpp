// Level 0 (SSE2) of clearing and filling.
#include "primitives/vector/vector_fill.h"

#include "primitives/vector/vector_access.h"

// Bytes are cleared singly up to a 4-byte boundary, then in 32-byte blocks of 4-byte stores, then
// by at most one 16-byte store and up to 15 single bytes. Starting 2 bytes past a boundary with 60
// bytes, that is 2 + 32 + 16 + 10. A count of zero or less writes nothing.
void NuVectorZeroBytesLevel0(void* destination, int64_t bytes)
{
    uint8_t* p = static_cast<uint8_t*>(destination);
    while (bytes > 0 && VAddr(p) % 4 != 0) {
        *p++ = 0;
        --bytes;
    }
    while (bytes >= 32) {
        for (int i = 0; i < 8; ++i)
            VStore32(p + 4 * i, 0);
        p += 32;
        bytes -= 32;
    }
    const __m128i zero = _mm_setzero_si128();
    // The pointer is only known to be 4-byte aligned here, so the store has to be an unaligned
    // one.
    while (bytes >= 16) {
        VStoreU(p, zero);
        p += 16;
        bytes -= 16;
    }
    while (bytes > 0) {
        *p++ = 0;
        --bytes;
    }
}

NuSPStatus NuVectorZeroLevel0(float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // Widening comes before the multiplication; from n = 2^29 on, the byte count no longer fits a
    // signed 32-bit integer.
    NuVectorZeroBytesLevel0(vector, int64_t(n) * 4);
    return NuSPStsOk;
}

NuSPStatus NuVectorZeroDoubleLevel0(double* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorZeroBytesLevel0(vector, int64_t(n) * 8);
    return NuSPStsOk;
}

NuSPStatus NuVectorSetLevel0(float value, float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t* p = reinterpret_cast<uint8_t*>(vector);
    int32_t i = 0;
    // Aligned stores fault off a 16-byte boundary, so other addresses take the 4-byte stores
    // below.
    if (VAddr(p) % 16 == 0) {
        const __m128i rep = _mm_set1_epi32(int(bits));
        for (; i + 8 <= n; i += 8) {
            VStoreA(p + 4 * i, rep);
            VStoreA(p + 4 * i + 16, rep);
        }
        for (; i + 4 <= n; i += 4)
            VStoreA(p + 4 * i, rep);
    } else {
        for (; i + 8 <= n; i += 8)
            for (int j = 0; j < 8; ++j)
                VStore32(p + 4 * (i + j), bits);
    }
    // At most 3 elements are left from the aligned path and 7 from the other.
    for (; i < n; ++i)
        VStore32(p + 4 * i, bits);
    return NuSPStsOk;
}

NuSPStatus NuVectorSetDoubleLevel0(double value, double* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    NuVectorSet64fLevel0(bits, vector, n);
    return NuSPStsOk;
}
