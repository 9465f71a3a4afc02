#pragma once
// Byte copying of levels 2 to 4 (SSSE3): a source that aligning the
// destination leaves off the 16-byte grid is read with aligned loads joined
// by PALIGNR; with both on the grid the blocks run from the end, unless the
// source's page offset lies just above the destination's (1 to 160 bytes,
// modulo 4 KiB), where reading ahead of the stores would stall. Large copies
// stream through chunks of the source read once beforehand. Included by the
// level files inside their anonymous namespace.

#include <tmmintrin.h>

#include "primitives/dispatch/cache_size.h"
#include "primitives/vector/vector_access.h"

namespace {

constexpr int64_t kStreamCheckBytes = 1048576;
constexpr int64_t kChunkBytes = 262144;

// Blocks of 16 output bytes from a source o bytes past the grid. The first
// aligned load lies 16 - o bytes past s, inside the source; every load stays
// below s + bytes. Returns the bytes left (fewer than 32).
template <int O>
int64_t ShiftedBlocks(const uint8_t*& s, uint8_t*& d, int64_t bytes, bool stream)
{
    VStoreA(d, VLoadU(s));
    s += 16;
    d += 16;
    bytes -= 16;
    const uint8_t* a = s - O; // aligned, the block holding s
    __m128i prev = VLoadA(a);
    while (bytes >= 64 + 16) {
        const __m128i x1 = VLoadA(a + 16), x2 = VLoadA(a + 32), x3 = VLoadA(a + 48), x4 = VLoadA(a + 64);
        const __m128i o0 = _mm_alignr_epi8(x1, prev, O), o1 = _mm_alignr_epi8(x2, x1, O);
        const __m128i o2 = _mm_alignr_epi8(x3, x2, O), o3 = _mm_alignr_epi8(x4, x3, O);
        if (stream) {
            VStream(d, o0);
            VStream(d + 16, o1);
            VStream(d + 32, o2);
            VStream(d + 48, o3);
        } else {
            VStoreA(d, o0);
            VStoreA(d + 16, o1);
            VStoreA(d + 32, o2);
            VStoreA(d + 48, o3);
        }
        prev = x4;
        a += 64;
        s += 64;
        d += 64;
        bytes -= 64;
    }
    while (bytes >= 32) {
        const __m128i x1 = VLoadA(a + 16);
        VStoreA(d, _mm_alignr_epi8(x1, prev, O));
        prev = x1;
        a += 16;
        s += 16;
        d += 16;
        bytes -= 16;
    }
    return bytes;
}

int64_t Shifted(const uint8_t*& s, uint8_t*& d, int64_t bytes, bool stream)
{
    switch (VAddr(s) % 16) {
    case 1: return ShiftedBlocks<1>(s, d, bytes, stream);
    case 2: return ShiftedBlocks<2>(s, d, bytes, stream);
    case 3: return ShiftedBlocks<3>(s, d, bytes, stream);
    case 4: return ShiftedBlocks<4>(s, d, bytes, stream);
    case 5: return ShiftedBlocks<5>(s, d, bytes, stream);
    case 6: return ShiftedBlocks<6>(s, d, bytes, stream);
    case 7: return ShiftedBlocks<7>(s, d, bytes, stream);
    case 8: return ShiftedBlocks<8>(s, d, bytes, stream);
    case 9: return ShiftedBlocks<9>(s, d, bytes, stream);
    case 10: return ShiftedBlocks<10>(s, d, bytes, stream);
    case 11: return ShiftedBlocks<11>(s, d, bytes, stream);
    case 12: return ShiftedBlocks<12>(s, d, bytes, stream);
    case 13: return ShiftedBlocks<13>(s, d, bytes, stream);
    case 14: return ShiftedBlocks<14>(s, d, bytes, stream);
    default: return ShiftedBlocks<15>(s, d, bytes, stream);
    }
}

// Both on the grid, from the start. Returns the bytes left (below 16).
int64_t AlignedForward(const uint8_t*& s, uint8_t*& d, int64_t bytes, bool stream)
{
    while (bytes >= 64) {
        const __m128i a = VLoadA(s), b = VLoadA(s + 16), c = VLoadA(s + 32), e = VLoadA(s + 48);
        if (stream) {
            VStream(d, a);
            VStream(d + 16, b);
            VStream(d + 32, c);
            VStream(d + 48, e);
        } else {
            VStoreA(d, a);
            VStoreA(d + 16, b);
            VStoreA(d + 32, c);
            VStoreA(d + 48, e);
        }
        s += 64;
        d += 64;
        bytes -= 64;
    }
    while (bytes >= 16) {
        VStoreA(d, VLoadA(s));
        s += 16;
        d += 16;
        bytes -= 16;
    }
    return bytes;
}

// Both on the grid, from the end of the whole blocks down to s.
void AlignedBackward(const uint8_t* s, uint8_t* d, int64_t blockBytes)
{
    const uint8_t* se = s + blockBytes;
    uint8_t* de = d + blockBytes;
    while (blockBytes >= 64) {
        const __m128i a = VLoadA(se - 16), b = VLoadA(se - 32), c = VLoadA(se - 48), e = VLoadA(se - 64);
        VStoreA(de - 16, a);
        VStoreA(de - 32, b);
        VStoreA(de - 48, c);
        VStoreA(de - 64, e);
        se -= 64;
        de -= 64;
        blockBytes -= 64;
    }
    while (blockBytes >= 16) {
        VStoreA(de - 16, VLoadA(se - 16));
        se -= 16;
        de -= 16;
        blockBytes -= 16;
    }
}

// Reads the next chunk once, one byte in 64.
void Touch(const uint8_t* s, int64_t bytes)
{
    uint8_t sink = 0;
    for (int64_t i = 0; i < bytes; i += 64)
        sink ^= *reinterpret_cast<const volatile uint8_t*>(s + i);
    (void)sink;
}

void CopyBytesSSSE3(const void* source, void* destination, int64_t bytes)
{
    const uint8_t* s = static_cast<const uint8_t*>(source);
    uint8_t* d = static_cast<uint8_t*>(destination);
    if (bytes < 64) {
        if (bytes >= 16) {
            const __m128i last = VLoadU(s + bytes - 16);
            for (int64_t i = 0; i + 16 <= bytes; i += 16)
                VStoreU(d + i, VLoadU(s + i));
            VStoreU(d + bytes - 16, last);
            return;
        }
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
    const __m128i lastBlock = VLoadU(end - 16);
    VStoreU(d, VLoadU(s));
    const int64_t head = 16 - int64_t(VAddr(d) % 16);
    s += head;
    d += head;
    bytes -= head;
    const bool alignedSource = VAddr(s) % 16 == 0;

    bool stream = false;
    if (bytes >= kStreamCheckBytes && !alignedSource) {
        int32_t cache = 0;
        stream = NuSPLargestCacheSize(&cache) && bytes >= int64_t(cache) / 2;
    }

    if (stream) {
        while (bytes >= kChunkBytes + 64) {
            Touch(s, kChunkBytes);
            Shifted(s, d, kChunkBytes + 32, true);
            // ShiftedBlocks leaves its last 16..31 bytes; pick them up below.
            bytes = int64_t(end - s);
        }
        _mm_sfence();
    }

    if (!alignedSource) {
        if (bytes >= 32)
            bytes = Shifted(s, d, bytes, false);
    } else {
        const uint32_t sPage = uint32_t(VAddr(s) & 4095), dPage = uint32_t(VAddr(d) & 4095);
        const uint32_t ahead = (sPage - dPage) & 4095;
        if (ahead >= 1 && ahead <= 160) {
            bytes = AlignedForward(s, d, bytes, false);
        } else {
            const int64_t blockBytes = bytes & ~int64_t(15);
            AlignedBackward(s, d, blockBytes);
            s += blockBytes;
            d += blockBytes;
            bytes -= blockBytes;
        }
    }
    while (bytes >= 16) {
        VStoreU(d, VLoadU(s));
        s += 16;
        d += 16;
        bytes -= 16;
    }
    if (bytes > 0)
        VStoreU(dend - 16, lastBlock);
}

} // namespace
