/*
 * Fills and copies rectangles of 4-byte pixels row by row with 16-byte SSE moves. The entries
 * validate through NuImageCheck and then call the level's kernel. Rows that lie back to back are
 * joined into one long row, and the rectangle's total size, compared with the cache size, decides
 * between ordinary and non-temporal stores. The row kernels first bring the destination to a
 * 16-byte boundary, which aligned and non-temporal stores require, then move large blocks and
 * finish the remainder in smaller pieces. Non-temporal stores are weakly ordered, so a store fence
 * follows them before the call returns.
 */
#pragma once
// Row fill and rectangle copy kernels and the entries that use them,
// included once per level. 16-byte SSE only, at every level; the copy needs
// SSSE3 (palignr) and is built from level 2 on.

#include <emmintrin.h>
#if defined(__SSSE3__)
#include <tmmintrin.h>
#endif

#include <cstring>

#include "primitives/dispatch/cache_size.h"
#include "primitives/vector/image_rect.h"
#include "primitives/vector/image_rect_checks.h"
#include "primitives/vector/lane_access.h"

namespace {

// Exactly 512 KiB still uses ordinary stores; above that the total must also reach the reported
// cache size.
constexpr int64_t kNuFillStreamAbove = 512 * 1024;

inline __m128i NuLoadU(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
// The A and NT forms need p on a 16-byte boundary and fault otherwise; the U forms take any
// address.
inline __m128i NuLoadA(const uint8_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
inline void NuStoreU(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline void NuStoreA(uint8_t* p, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }
inline void NuStoreNT(uint8_t* p, __m128i v) { _mm_stream_si128(reinterpret_cast<__m128i*>(p), v); }

inline void NuFillRow4(const uint8_t* pattern, uint8_t* d, uint32_t len, uint32_t stream)
{
    uint8_t* const end = d + len;
    __m128i p = NuLoadU(pattern);
    // Shorter rows skip alignment and go straight to the unaligned stores below.
    if (len >= 64) {
        if ((NuAddr(d) & 15) != 0) {
            // Reload the pattern from the skipped offset so every byte keeps
            // its colour phase relative to the row start.
            NuStoreU(d, p);
            // With d 6 bytes past a boundary, a is 10: the unaligned store covers 16 bytes, d
            // moves on by 10, and the pattern is reloaded from byte 10, the third byte of a
            // colour. a is at most 15, so the reload ends within the 32 pattern bytes.
            const uint32_t a = 16 - static_cast<uint32_t>(NuAddr(d) & 15);
            d += a;
            len -= a;
            p = NuLoadU(pattern + a);
        }
        // Alignment may have used up to 15 bytes, so a row that began with 64 can have too few
        // left for a do-while block.
        if (len >= 64) {
            if (stream) {
                do {
                    NuStoreNT(d, p); NuStoreNT(d + 16, p); NuStoreNT(d + 32, p); NuStoreNT(d + 48, p);
                    d += 64; len -= 64;
                } while (len >= 64);
                _mm_sfence();
            } else {
                do {
                    NuStoreA(d, p); NuStoreA(d + 16, p); NuStoreA(d + 32, p); NuStoreA(d + 48, p);
                    d += 64; len -= 64;
                } while (len >= 64);
            }
        }
    }
    if (len >= 16) {
        NuStoreU(d, p);
        d += 16; len -= 16;
        // At most 63 bytes arrive above, and up to three stores leave 0 to 16: 63 becomes 47, 31,
        // 15, while 48 stops at 16 because the test is strict.
        for (int extra = 0; extra < 2 && len > 16; ++extra) {
            NuStoreU(d, p);
            d += 16; len -= 16;
        }
    }
    // The last 1 to 16 bytes as whole colours counted back from the row end;
    // a store that reaches into bytes already written rewrites their values.
    for (uint8_t* q = end; len > 0; len = len > 4 ? len - 4 : 0) {
        q -= 4;
        std::memcpy(q, pattern, 4);
    }
}

template <void (*kFillRow)(const uint8_t*, uint8_t*, uint32_t, uint32_t)>
inline NuSPStatus NuFillEntry(const uint8_t* value, uint8_t* destination, int32_t step, NuImageSize size)
{
    int64_t rowBytes, total;
    const NuSPStatus status = NuImageCheck(value, destination, size, rowBytes, total);
    if (status != NuSPStsOk)
        return status;
    int64_t rows = size.height, length = rowBytes;
    // With no gap between rows the rectangle is one run of total bytes, which saves the per-row
    // head and tail. total is below 2^31, so the narrowing to uint32_t further down keeps its
    // value.
    if (step == rowBytes) {
        rows = 1;
        length = total;
    }
    uint32_t stream = 0;
    // The choice rests on the whole rectangle, not on one row, so narrow rows of a large fill
    // stream too. If the cache size cannot be read, ordinary stores are used.
    if (total > kNuFillStreamAbove) {
        int32_t cache = 0;
        if (NuSPGetCacheSize(&cache) == NuSPStsOk && total >= cache)
            stream = 1;
    }
    // The colour is repeated 8 times so that 16 bytes can be loaded from any offset up to 16.
    alignas(16) uint8_t pattern[32];
    for (int i = 0; i < 32; ++i)
        pattern[i] = value[i & 3];
    // y is 64-bit, so y * step is computed in 64 bits and a tall image cannot overflow the offset.
    for (int64_t y = 0; y < rows; ++y)
        kFillRow(pattern, destination + y * step, static_cast<uint32_t>(length), stream);
    return NuSPStsOk;
}

#if defined(__SSSE3__)

constexpr int64_t kNuCopyCachedBelow = 2 * 1024 * 1024;
// Must stay a multiple of 64: the chunk loops step by 64 and 16 and would otherwise run past the
// chunk.
constexpr int64_t kNuStreamChunk = 256 * 1024;

inline void NuCopy8(uint8_t* d, const uint8_t* s) { std::memcpy(d, s, 8); }

// Rows shorter than 64 bytes: 32, 16 and 8 bytes in 8-byte moves as the
// length's bits ask, then 4 bytes, then the last 1 to 3 from the end back.
inline void NuCopyShortRow(const uint8_t* s, uint8_t* d, int64_t len)
{
    // o counts the bytes done. For len = 47 the pieces are 32, 8 and 4, bringing o to 44, and the
    // last loop copies bytes 46, 45 and 44.
    int64_t o = 0;
    for (int64_t piece = 32; piece >= 8; piece >>= 1) {
        if (len & piece) {
            for (int64_t k = 0; k < piece; k += 8)
                NuCopy8(d + o + k, s + o + k);
            o += piece;
        }
    }
    if (len & 4) {
        std::memcpy(d + o, s + o, 4);
        o += 4;
    }
    for (int64_t j = len - 1; j >= o; --j)
        d[j] = s[j];
}

// Rest of a cached row below 64 bytes, destination aligned.
inline void NuCopyTail(const uint8_t* s, uint8_t* d, int64_t len)
{
    // The 32- and 16-byte pieces come first, while both pointers keep their offset from a 16-byte
    // boundary, so one test of s serves them all. Bits of len from 64 up are ignored, so callers
    // must have copied the full blocks already. A length of 45 goes as 32, 8, 4 and 1.
    const bool aligned = (NuAddr(s) & 15) == 0;
    if (len & 32) {
        NuStoreA(d, aligned ? NuLoadA(s) : NuLoadU(s));
        NuStoreA(d + 16, aligned ? NuLoadA(s + 16) : NuLoadU(s + 16));
        s += 32; d += 32;
    }
    if (len & 16) {
        NuStoreA(d, aligned ? NuLoadA(s) : NuLoadU(s));
        s += 16; d += 16;
    }
    if (len & 8) {
        NuCopy8(d, s);
        s += 8; d += 8;
    }
    if (len & 4) {
        std::memcpy(d, s, 4);
        s += 4; d += 4;
    }
    if (len & 2) {
        std::memcpy(d, s, 2);
        s += 2; d += 2;
    }
    if (len & 1)
        *d = *s;
}

// Both pointers 16-byte aligned: pieces from the end by the length's low
// bits, then 64-byte blocks from the end towards the start.
inline void NuCopyBackward(const uint8_t* s, uint8_t* d, int64_t len)
{
    // e is the end of what is still to be copied. Taking the low bits first makes it a multiple of
    // 16 before the first aligned load: for len = 109 it goes 108, 104, 96, then 64 after the
    // 32-byte piece, and 0 after one block.
    int64_t e = len;
    for (int64_t piece = 1; piece <= 8; piece <<= 1) {
        if (len & piece) {
            e -= piece;
            std::memcpy(d + e, s + e, static_cast<size_t>(piece));
        }
    }
    if (len & 16) {
        e -= 16;
        NuStoreA(d + e, NuLoadA(s + e));
    }
    if (len & 32) {
        e -= 32;
        const __m128i a = NuLoadA(s + e), b = NuLoadA(s + e + 16);
        NuStoreA(d + e, a);
        NuStoreA(d + e + 16, b);
    }
    while (e >= 64) {
        e -= 64;
        const __m128i a = NuLoadA(s + e + 48), b = NuLoadA(s + e + 32);
        const __m128i c = NuLoadA(s + e + 16), f = NuLoadA(s + e);
        NuStoreA(d + e + 48, a);
        NuStoreA(d + e + 32, b);
        NuStoreA(d + e + 16, c);
        NuStoreA(d + e, f);
    }
}

// Copies 64 bytes from any source address to a destination that must be 16-byte aligned.
inline void NuCopyBlock64U(const uint8_t* s, uint8_t* d)
{
    const __m128i a = NuLoadU(s), b = NuLoadU(s + 16), c = NuLoadU(s + 32), f = NuLoadU(s + 48);
    NuStoreA(d, a); NuStoreA(d + 16, b); NuStoreA(d + 32, c); NuStoreA(d + 48, f);
}

// Source at offset kShift (4, 8 or 12) from 16 bytes, destination aligned:
// five aligned loads shifted pairwise into four aligned stores per 64 bytes.
template <int kShift>
inline void NuCopyShifted(const uint8_t*& s, uint8_t*& d, int64_t& len)
{
    // base lies up to 12 bytes before s, so the caller must already have copied 16 bytes of the
    // row for this load to stay inside it.
    const uint8_t* base = s - kShift;
    __m128i prev = NuLoadA(base);
    // The last load ends at base + 80, which is before s + 80, hence the need for 80 bytes. Up to
    // 79 can be left for the caller, which sees the progress through the reference parameters.
    while (len >= 64 + 16) {
        const __m128i b1 = NuLoadA(base + 16), b2 = NuLoadA(base + 32);
        const __m128i b3 = NuLoadA(base + 48), b4 = NuLoadA(base + 64);
        // Takes the last 16 - kShift bytes of prev and the first kShift of b1; for a shift of 4,
        // 12 bytes and 4. palignr needs its count as a constant, which is why the shift is a
        // template parameter.
        NuStoreA(d, _mm_alignr_epi8(b1, prev, kShift));
        NuStoreA(d + 16, _mm_alignr_epi8(b2, b1, kShift));
        NuStoreA(d + 32, _mm_alignr_epi8(b3, b2, kShift));
        NuStoreA(d + 48, _mm_alignr_epi8(b4, b3, kShift));
        prev = b4;
        base += 64; s += 64; d += 64; len -= 64;
    }
}

inline void NuCopyCachedRow(const uint8_t* s, uint8_t* d, int64_t len)
{
    // The row must have at least 64 bytes. One unaligned store covers the head and the pointers
    // advance only to the boundary: with d 12 past it, they move by 4 and the next store repeats
    // 12 bytes with equal values.
    if ((NuAddr(d) & 15) != 0) {
        NuStoreU(d, NuLoadU(s));
        const int64_t a = 16 - static_cast<int64_t>(NuAddr(d) & 15);
        s += a; d += a; len -= a;
        if (len < 64) {
            NuCopyTail(s, d, len);
            return;
        }
    }
    const uintptr_t sOff = NuAddr(s) & 15;
    if (sOff == 0) {
        // Compares the offsets within 4 KiB. -160 to -1 is the direct case, and 3936 = 4096 - 160
        // and up is the wrapped one: source offset 4080 and destination offset 32 give 4048, a
        // destination 48 bytes ahead. Copying forwards, loads would soon match recent stores in
        // their low 12 address bits, which can stall them on many processors.
        const int64_t diff = int64_t(NuAddr(s) & 4095) - int64_t(NuAddr(d) & 4095);
        if (diff >= 3936 || (diff >= -160 && diff <= -1)) {
            // The destination runs up to 160 bytes ahead of the source modulo
            // 4 KiB: copy the row backwards.
            NuCopyBackward(s, d, len);
            return;
        }
        for (; len >= 64; s += 64, d += 64, len -= 64) {
            const __m128i a = NuLoadA(s), b = NuLoadA(s + 16), c = NuLoadA(s + 32), f = NuLoadA(s + 48);
            NuStoreA(d, a); NuStoreA(d + 16, b); NuStoreA(d + 32, c); NuStoreA(d + 48, f);
        }
        NuCopyTail(s, d, len);
        return;
    }
    if ((sOff & 3) == 0) {
        // 16 bytes first, and 16 more kept in reserve so the fifth aligned
        // load of each step stays inside the row.
        NuStoreA(d, NuLoadU(s));
        s += 16; d += 16; len -= 16;
        if (sOff == 4)
            NuCopyShifted<4>(s, d, len);
        else if (sOff == 8)
            NuCopyShifted<8>(s, d, len);
        else
            NuCopyShifted<12>(s, d, len);
        // NuCopyShifted leaves up to 79 bytes, but NuCopyTail handles only lengths below 64, so
        // one more block may be due.
        if (len >= 64) {
            NuCopyBlock64U(s, d);
            s += 64; d += 64; len -= 64;
        }
        NuCopyTail(s, d, len);
        return;
    }
    // A source offset that is not a multiple of 4 has no shifted variant and uses unaligned loads.
    for (; len >= 64; s += 64, d += 64, len -= 64)
        NuCopyBlock64U(s, d);
    NuCopyTail(s, d, len);
}

// Non-temporal row copy; touches each source line of a chunk before copying it.
inline void NuCopyStreamRow(const uint8_t* s, uint8_t* d, int64_t len)
{
    for (; len > 0 && (NuAddr(d) & 15) != 0; --len)
        *d++ = *s++;
    // volatile keeps the compiler from dropping reads whose values are unused.
    const volatile uint8_t* touch = s;
    while (len >= kNuStreamChunk) {
        for (int64_t o = 0; o < kNuStreamChunk; o += 64)
            (void)touch[o];
        for (int64_t o = 0; o < kNuStreamChunk; o += 16)
            NuStoreNT(d + o, NuLoadU(s + o));
        s += kNuStreamChunk; d += kNuStreamChunk; len -= kNuStreamChunk;
        // touch must follow s, or the next pass would read the chunk already copied.
        touch = s;
    }
    // Reads back from the end in steps of 64 without leaving the row: for len = 200 it touches
    // offsets 136, 72 and 8.
    for (int64_t o = len - 64; o >= 0; o -= 64)
        (void)touch[o];
    for (; len >= 16; s += 16, d += 16, len -= 16)
        NuStoreNT(d, NuLoadU(s));
    for (; len > 0; --len)
        *d++ = *s++;
}

inline void NuCopyRect(const uint8_t* s, int32_t sStep, uint8_t* d, int32_t dStep, int32_t rowBytes, int32_t rows)
{
    const int64_t total = int64_t(rowBytes) * rows;
    int64_t length = rowBytes, count = rows;
    // Both steps must equal the row length, since a gap in either image would break the single
    // run. Joining comes before the length test, so narrow gapless images avoid the short-row path
    // once their total reaches 64 bytes.
    if (rowBytes == sStep && rowBytes == dStep) {
        length = total;
        count = 1;
    }
    if (length < 64) {
        for (int64_t y = 0; y < count; ++y)
            NuCopyShortRow(s + y * sStep, d + y * dStep, length);
        return;
    }
    bool stream = false;
    if (total >= kNuCopyCachedBelow) {
        int32_t cache;
        // cache is read only when the query succeeds, because && stops early; otherwise the copy
        // stays cached. With a largest cache of 8 MiB streaming starts at 4 MiB, with 1 MiB at the
        // 2 MiB floor.
        stream = NuSPLargestCacheSize(&cache) && total >= cache / 2;
    }
    if (stream) {
        for (int64_t y = 0; y < count; ++y)
            NuCopyStreamRow(s + y * sStep, d + y * dStep, length);
        // One fence after all rows is enough; NuCopyStreamRow issues none itself.
        _mm_sfence();
    } else {
        for (int64_t y = 0; y < count; ++y)
            NuCopyCachedRow(s + y * sStep, d + y * dStep, length);
    }
}

template <void (*kCopyRect)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t)>
inline NuSPStatus NuCopyRectEntry(const uint8_t* source, int32_t sourceStep, uint8_t* destination,
                                  int32_t destinationStep, NuImageSize size)
{
    int64_t rowBytes, total;
    const NuSPStatus status = NuImageCheck(source, destination, size, rowBytes, total);
    if (status != NuSPStsOk)
        return status;
    // rowBytes fits in int32_t because the check has limited the whole rectangle to less than 2^31
    // bytes.
    kCopyRect(source, sourceStep, destination, destinationStep, static_cast<int32_t>(rowBytes), size.height);
    return NuSPStsOk;
}

#endif

} // namespace

// Defines the level's row fill and the entry that calls it through a template argument, so the
// call is bound at compile time.
#define NU_DEFINE_IMAGE_FILL_LEVEL(L)                                                                       \
    void NuImageFillRow4Level##L(const uint8_t* pattern, uint8_t* destination, uint32_t length,             \
                                 uint32_t stream)                                                           \
    {                                                                                                       \
        NuFillRow4(pattern, destination, length, stream);                                                   \
    }                                                                                                       \
    NuSPStatus NuImageFill8u4Level##L(const uint8_t* value, uint8_t* destination, int32_t destinationStep,  \
                                      NuImageSize size)                                                     \
    {                                                                                                       \
        return NuFillEntry<NuImageFillRow4Level##L>(value, destination, destinationStep, size);             \
    }

// Expand only in files built with SSSE3, since NuCopyRect and NuCopyRectEntry exist only under
// that guard.
#define NU_DEFINE_IMAGE_COPY_LEVEL(L)                                                                       \
    void NuImageCopyRectLevel##L(const uint8_t* source, int32_t sourceStep, uint8_t* destination,           \
                                 int32_t destinationStep, int32_t rowBytes, int32_t rows)                   \
    {                                                                                                       \
        NuCopyRect(source, sourceStep, destination, destinationStep, rowBytes, rows);                       \
    }                                                                                                       \
    NuSPStatus NuImageCopy8u4Level##L(const uint8_t* source, int32_t sourceStep, uint8_t* destination,      \
                                      int32_t destinationStep, NuImageSize size)                            \
    {                                                                                                       \
        return NuCopyRectEntry<NuImageCopyRectLevel##L>(source, sourceStep, destination, destinationStep,   \
                                                        size);                                              \
    }
