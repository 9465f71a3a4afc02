// Level 1 (SSE3) of copying and moving: unaligned loads with LDDQU.
#include <pmmintrin.h>

#include "primitives/dispatch/cache_size.h"
#include "primitives/dispatch/cpu_probes.h"
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_move_body.h"

namespace {

__m128i LoadDq(const void* p) { return _mm_lddqu_si128(static_cast<const __m128i*>(p)); }

constexpr int64_t kStreamCheckBytes = 524288;
// A multiple of 64, so a full chunk ends on a block boundary and both pointers keep their
// alignment for the next one.
constexpr int64_t kChunkBytes = 262144;

// Copies 64-byte blocks to an aligned destination; returns the bytes left.
template <bool AlignedSource>
int64_t Blocks(const uint8_t*& s, uint8_t*& d, int64_t bytes)
{
    while (bytes >= 64) {
        __m128i a, b, c, e;
        if (AlignedSource) {
            a = VLoadA(s), b = VLoadA(s + 16), c = VLoadA(s + 32), e = VLoadA(s + 48);
        } else {
            a = LoadDq(s), b = LoadDq(s + 16), c = LoadDq(s + 32), e = LoadDq(s + 48);
        }
        VStoreA(d, a);
        VStoreA(d + 16, b);
        VStoreA(d + 32, c);
        VStoreA(d + 48, e);
        s += 64;
        d += 64;
        bytes -= 64;
    }
    return bytes;
}

// Reads each chunk of the source once (one byte in 128) so the streaming
// stores that follow find it in the cache.
void StreamChunks(const uint8_t*& s, uint8_t*& d, int64_t& bytes)
{
    uint8_t sink = 0;
    while (bytes >= 64) {
        // The last chunk is rounded down to whole blocks: 300000 bytes go as 262144 and 37824, and
        // 32 stay for the caller.
        const int64_t chunk = bytes < kChunkBytes ? (bytes & ~int64_t(63)) : kChunkBytes;
        // The volatile read keeps the compiler from dropping loads whose value is not otherwise
        // needed.
        for (int64_t i = 0; i < chunk; i += 128)
            sink ^= *reinterpret_cast<const volatile uint8_t*>(s + i);
        for (int64_t i = 0; i < chunk; i += 64) {
            const __m128i a = LoadDq(s + i), b = LoadDq(s + i + 16), c = LoadDq(s + i + 32), e = LoadDq(s + i + 48);
            VStream(d + i, a);
            VStream(d + i + 16, b);
            VStream(d + i + 32, c);
            VStream(d + i + 48, e);
        }
        s += chunk;
        d += chunk;
        bytes -= chunk;
    }
    // Streaming stores are weakly ordered; the fence makes them visible before any later store.
    _mm_sfence();
    (void)sink;
}

} // namespace

void NuVectorCopyBytesLevel1(const void* source, void* destination, int64_t bytes)
{
    const uint8_t* s = static_cast<const uint8_t*>(source);
    uint8_t* d = static_cast<uint8_t*>(destination);
    // Short copies work from the end down: 13 bytes are one 8-byte store at offset 5, then offsets
    // 4 to 0.
    if (bytes < 64) {
        while (bytes >= 8) {
            bytes -= 8;
            VStore64(d + bytes, VLoad64(s + bytes));
        }
        while (bytes > 0) {
            --bytes;
            d[bytes] = s[bytes];
        }
        return;
    }
    const uint8_t* const end = s + bytes;
    uint8_t* const dend = d + bytes;
    VStoreU(d, LoadDq(s));
    // Between 1 and 16, as the store above has already covered 16 bytes: a destination 4 past the
    // grid gives 12, an aligned one gives 16. The destination is then on the grid for the aligned
    // stores below.
    const int64_t head = 16 - int64_t(VAddr(d) % 16);
    s += head;
    d += head;
    bytes -= head;
    const bool alignedSource = VAddr(s) % 16 == 0;
    if (bytes >= kStreamCheckBytes && !alignedSource) {
        int32_t cache = 0;
        if (NuSPLargestCacheSize(&cache)) {
            // With a cache size of 8388608 and 4 cores the share is 2097152, so streaming starts
            // at 1048576 bytes. It leaves fewer than 64 bytes, for which Blocks has nothing to do.
            const int64_t share = int64_t(cache) / NuSPCoresPerPackage();
            if (bytes >= share / 2)
                StreamChunks(s, d, bytes);
        }
    }
    // Streaming advances by multiples of 64, so the source alignment found before it still holds.
    bytes = alignedSource ? Blocks<true>(s, d, bytes) : Blocks<false>(s, d, bytes);
    while (bytes >= 16) {
        VStoreA(d, LoadDq(s));
        s += 16;
        d += 16;
        bytes -= 16;
    }
    // The last 1 to 15 bytes are covered by 16 that end at the original end, rewriting some
    // already copied; the length of at least 64 keeps this load inside the source.
    if (bytes > 0)
        VStoreU(dend - 16, LoadDq(end - 16));
}

void NuVectorMoveBytesLevel1(const void* source, void* destination, int64_t bytes)
{
    MoveBytes<LoadDq>(source, destination, bytes);
}

NuSPStatus NuVectorCopyLevel1(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorCopyBytesLevel1(source, destination, int64_t(n) * 4);
    return NuSPStsOk;
}

NuSPStatus NuVectorCopyDoubleLevel1(const double* source, double* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorCopyBytesLevel1(source, destination, int64_t(n) * 8);
    return NuSPStsOk;
}

NuSPStatus NuVectorMoveLevel1(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorMoveBytesLevel1(source, destination, int64_t(n) * 4);
    return NuSPStsOk;
}
