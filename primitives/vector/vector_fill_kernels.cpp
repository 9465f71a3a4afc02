// Width kernels of the fills (plain SSE2, shared by levels 1 to 4).
#include "primitives/vector/vector_fill.h"

#include "primitives/dispatch/cache_size.h"
#include "primitives/vector/vector_access.h"

namespace {

// The w bytes of the pattern repeated over 16 bytes.
__m128i Repeat(const uint8_t* pattern, int w)
{
    // The width divides 16 (2, 4 or 8 from SetWidth), so blocks laid end to end stay in phase with
    // the pattern.
    alignas(16) uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = pattern[i % w];
    return VLoadA(bytes);
}

void StoreBytes(uint8_t* p, __m128i rep, int s)
{
    alignas(16) uint8_t bytes[16];
    VStoreA(bytes, rep);
    switch (s) {
    case 8: std::memcpy(p, bytes, 8); break;
    case 4: std::memcpy(p, bytes, 4); break;
    default: std::memcpy(p, bytes, 2); break;
    }
}

// r bytes (below 16, a multiple of the width) as two in-phase stores.
void Tail(uint8_t* p, __m128i rep, int64_t r)
{
    if (r <= 0)
        return;
    // The two stores may overlap, but both start a multiple of the width into the rest: 14 bytes
    // are 8 at offset 0 and 8 at offset 6.
    const int s = r >= 8 ? 8 : r >= 4 ? 4 : 2;
    StoreBytes(p, rep, s);
    StoreBytes(p + r - s, rep, s);
}

// Aligned 16-byte blocks, four per step, then single ones; returns the rest.
int64_t AlignedBlocks(uint8_t*& p, __m128i rep, int64_t bytes)
{
    while (bytes >= 64) {
        VStoreA(p, rep);
        VStoreA(p + 16, rep);
        VStoreA(p + 32, rep);
        VStoreA(p + 48, rep);
        p += 64;
        bytes -= 64;
    }
    while (bytes >= 16) {
        VStoreA(p, rep);
        p += 16;
        bytes -= 16;
    }
    return bytes;
}

// The shift turns the cache size into elements: 8388608 with log2w of 2 gives 2097152. If the size
// query fails the answer is false and the fill uses ordinary stores.
bool RestExceedsCache(int64_t elements, int log2w)
{
    int32_t cache = 0;
    return NuSPLargestCacheSize(&cache) && elements > (int64_t(cache) >> log2w);
}

template <int W, int Log2W, uint32_t L>
void* SetWidth(const void* value, void* destination, uint32_t n)
{
    uint8_t v[W];
    std::memcpy(v, value, W);
    uint8_t* p = static_cast<uint8_t*>(destination);
    int64_t k = n;
    const uintptr_t a = VAddr(p);

    if (a % W != 0) {
        if (W >= 4 && a % (W / 2 > 0 ? W / 2 : 1) == 0) {
            // Half an element off the grid, the two end elements are stored first and the middle
            // then runs aligned with the pattern halves swapped. With W of 8 and n of 3, bytes 0
            // to 7 and 16 to 23 are stored here, then 16 bytes from offset 4. This relies on n
            // being at least 1.
            const int64_t last = (int64_t(n) - 1) * W;
            if constexpr (W < 16) {
                std::memcpy(p, v, W);
                std::memcpy(p + last, v, W);
            } else {
                // Only the outer halves are stored; the shifted middle fills the others, and for n
                // of 1 the two halves make up the one element.
                std::memcpy(p, v, W / 2);
                std::memcpy(p + last + W / 2, v + W / 2, W / 2);
            }
            if (n == 1)
                return destination;
            uint8_t rotated[W];
            std::memcpy(rotated, v + W / 2, W / 2);
            std::memcpy(rotated + W / 2, v, W / 2);
            std::memcpy(v, rotated, W);
            p += W / 2;
            k = int64_t(n) - 1;
        } else {
            // From such an address steps of W never reach the 16-byte grid, so each element is
            // stored on its own.
            for (uint32_t i = 0; i < n; ++i)
                std::memcpy(p + int64_t(i) * W, v, W);
            return destination;
        }
    }

    if constexpr (W == 16) {
        // The address is a multiple of 16 here, from the start or after the half-element shift, as
        // the aligned and streaming stores need.
        const __m128i rep = VLoadU(v);
        if (k > int64_t(L) && RestExceedsCache(k, Log2W)) {
            for (int64_t i = 0; i < k; ++i)
                VStream(p + 16 * i, rep);
            _mm_sfence();
            return destination;
        }
        if (k < 4) {
            for (int64_t i = 0; i < k; ++i)
                VStoreA(p + 16 * i, rep);
            return destination;
        }
        AlignedBlocks(p, rep, k * 16);
        return destination;
    } else {
    if (k > int64_t(L)) {
        // The address is already a multiple of W, so whole elements lead to the 16-byte grid, at
        // most 7 for W of 2, and the pattern starts afresh there.
        while (VAddr(p) % 16 != 0) {
            std::memcpy(p, v, W);
            p += W;
            --k;
        }
        const __m128i rep = Repeat(v, W);
        if (RestExceedsCache(k, Log2W)) {
            const int64_t blocks = (k * W) / 16;
            for (int64_t i = 0; i < blocks; ++i)
                VStream(p + 16 * i, rep);
            _mm_sfence();
            p += 16 * blocks;
            Tail(p, rep, (k % (16 / W)) * W);
            return destination;
        }
        // The blocks move p: the rest is stored after them, never in one
        // expression with them (the order of arguments is unspecified).
        const int64_t rest = AlignedBlocks(p, rep, k * W);
        Tail(p, rep, rest);
        return destination;
    }

    const __m128i rep = Repeat(v, W);
    int64_t bytes = k * W;
    if (bytes < 16) {
        Tail(p, rep, bytes);
        return destination;
    }
    VStoreU(p, rep);
    // The store above covers 16 bytes, so skipping up to 16 leaves no gap, and the skip is a
    // multiple of W, which keeps the phase. With W of 4, 40 bytes from 4 past the grid skip 12,
    // then take one block and a tail of 12.
    const int64_t advance = 16 - int64_t(VAddr(p) % 16);
    p += advance;
    bytes -= advance;
    if (bytes == 0)
        return destination;
    const int64_t rest = AlignedBlocks(p, rep, bytes);
    Tail(p, rep, rest);
    return destination;
    }
}

} // namespace

void* NuVectorSet16u(const void* value, void* destination, uint32_t n)
{
    return SetWidth<2, 1, NuVectorSetLargeLimit16u>(value, destination, n);
}

void* NuVectorSet32f(const void* value, void* destination, uint32_t n)
{
    return SetWidth<4, 2, NuVectorSetLargeLimit32f>(value, destination, n);
}

void* NuVectorSet64f(const void* value, void* destination, uint32_t n)
{
    return SetWidth<8, 3, NuVectorSetLargeLimit64f>(value, destination, n);
}

void* NuVectorSet64fc(const void* value, void* destination, uint32_t n)
{
    return SetWidth<16, 4, NuVectorSetLargeLimit64fc>(value, destination, n);
}

void* NuVectorSet64fLevel0(uint64_t pattern, void* destination, int32_t n)
{
    uint8_t* p = static_cast<uint8_t*>(destination);
    const uint32_t lo = static_cast<uint32_t>(pattern);
    const uint32_t hi = static_cast<uint32_t>(pattern >> 32);
    int32_t i = 0;
    if (VAddr(p) % 4 == 0) {
        for (; i + 4 <= n; i += 4) {
            for (int j = 0; j < 4; ++j) {
                VStore32(p + 8 * (i + j), lo);
                VStore32(p + 8 * (i + j) + 4, hi);
            }
        }
    } else {
        // The arguments run from the highest lane down, so lo lands at the lower address, as in
        // the 32-bit stores above.
        const __m128i two = _mm_set_epi32(int(hi), int(lo), int(hi), int(lo));
        for (; i + 4 <= n; i += 4) {
            VStoreU(p + 8 * i, two);
            VStoreU(p + 8 * i + 16, two);
        }
    }
    for (; i < n; ++i) {
        VStore32(p + 8 * i, lo);
        VStore32(p + 8 * i + 4, hi);
    }
    return destination;
}

void* NuVectorSet64fAdapter(uint64_t pattern, void* destination, int32_t n)
{
    // The kernel reads its pattern through a pointer, hence the local. n must be positive, as a
    // negative one would become a huge unsigned count.
    const uint64_t local = pattern;
    return NuVectorSet64f(&local, destination, static_cast<uint32_t>(n));
}
