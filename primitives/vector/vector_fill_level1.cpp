// Level 1 (SSE3) of clearing and filling; the byte clearing here serves
// levels 1 to 4.
#include "primitives/vector/vector_fill.h"

#include "primitives/dispatch/cache_size.h"
#include "primitives/vector/vector_access.h"

namespace {
constexpr int64_t kStreamCheckBytes = 524288;
}

// Short runs end in the first branch; longer ones are aligned to 16 bytes, cleared in blocks and
// finished by one store that may overlap bytes already cleared.
void NuVectorZeroBytesLevel1(void* destination, int64_t bytes)
{
    uint8_t* p = static_cast<uint8_t*>(destination);
    const __m128i zero = _mm_setzero_si128();
    if (bytes < 16) {
        if (bytes >= 8) {
            // Two overlapping stores replace a loop: for 11 bytes they cover 0 to 7 and 3 to 10.
            VStore64(p, 0);
            VStore64(p + bytes - 8, 0);
        } else if (bytes >= 4) {
            VStore32(p, 0);
            VStore32(p + bytes - 4, 0);
        } else {
            for (int64_t i = 0; i < bytes; ++i)
                p[i] = 0;
        }
        return;
    }
    // Distance to the next 16-byte boundary, spent from the smallest store up so that each lands
    // on its own alignment: an address ending in hex 5 gives 11 = 1 + 2 + 8. As at least 16 bytes
    // came in, the count stays positive.
    const unsigned head = unsigned(-VAddr(p)) & 15;
    if (head & 1) {
        *p = 0;
        p += 1;
    }
    if (head & 2) {
        VStore16(p, 0);
        p += 2;
    }
    if (head & 4) {
        VStore32(p, 0);
        p += 4;
    }
    if (head & 8) {
        VStore64(p, 0);
        p += 8;
    }
    bytes -= head;
    // The cache size is asked for only above the threshold; if the query fails or the run is
    // smaller than the cache, the ordinary aligned stores below do the work.
    if (bytes > kStreamCheckBytes) {
        int32_t cache = 0;
        if (NuSPLargestCacheSize(&cache) && bytes >= cache) {
            while (bytes >= 16) {
                VStream(p, zero);
                p += 16;
                bytes -= 16;
            }
            // Streaming stores are weakly ordered, so the fence puts them ahead of later stores;
            // fewer than 16 bytes are then left for the final store.
            _mm_sfence();
        }
    }
    while (bytes >= 64) {
        VStoreA(p, zero);
        VStoreA(p + 16, zero);
        VStoreA(p + 32, zero);
        VStoreA(p + 48, zero);
        p += 64;
        bytes -= 64;
    }
    while (bytes >= 16) {
        VStoreA(p, zero);
        p += 16;
        bytes -= 16;
    }
    // The total was at least 16, so a store ending at the last byte stays inside.
    if (bytes > 0)
        VStoreU(p + bytes - 16, zero);
}

NuSPStatus NuVectorZeroLevel1(float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorZeroBytesLevel1(vector, int64_t(n) * 4);
    return NuSPStsOk;
}

NuSPStatus NuVectorZeroDoubleLevel1(double* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorZeroBytesLevel1(vector, int64_t(n) * 8);
    return NuSPStsOk;
}

NuSPStatus NuVectorSetLevel1(float value, float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    uint32_t local;
    std::memcpy(&local, &value, sizeof local);
    NuVectorSet32f(&local, vector, static_cast<uint32_t>(n));
    return NuSPStsOk;
}

NuSPStatus NuVectorSetDoubleLevel1(double value, double* vector, int32_t n)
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
