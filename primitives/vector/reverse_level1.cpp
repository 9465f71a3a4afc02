// Reversal kernels (SSE3, shared by levels 1 to 4) and the level-1 to
// level-4 entries of the reversal operations.
//
// A block is reversed inside a register: dwords by pshufd, words within
// dwords by pshuflw/pshufhw, and bytes within words by shifts.
#include "primitives/vector/reverse.h"

#include "primitives/vector/periphery_pass.h"

namespace {

using NuBytes = unsigned char;

inline __m128i NuRev32x4(__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)); }

inline __m128i NuRev16x8(__m128i v)
{
    v = NuRev32x4(v);
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
}

inline __m128i NuRev8x16(__m128i v)
{
    v = NuRev16x8(v);
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

inline uint64_t NuLoad64(const NuBytes* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline void NuStore64(NuBytes* p, uint64_t v) { std::memcpy(p, &v, 8); }

inline uint32_t NuLoad32(const NuBytes* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void NuStore32(NuBytes* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Element order reversed inside one 8-byte word.
template <int kWidth>
inline uint64_t NuRevWord(uint64_t w)
{
    if constexpr (kWidth == 1) {
        return __builtin_bswap64(w);
    } else if constexpr (kWidth == 2) {
        w = (w >> 32) | (w << 32);
        return ((w >> 16) & 0x0000FFFF0000FFFFull) | ((w & 0x0000FFFF0000FFFFull) << 16);
    } else {
        return (w >> 32) | (w << 32);
    }
}

template <int kWidth>
inline __m128i NuRevVector(__m128i v)
{
    if constexpr (kWidth == 1)
        return NuRev8x16(v);
    else if constexpr (kWidth == 2)
        return NuRev16x8(v);
    else
        return NuRev32x4(v);
}

template <int kWidth>
inline void NuCopyElement(NuBytes* d, const NuBytes* s)
{
    std::memcpy(d, s, kWidth);
}

// Out of place without the vector path: the source is read backwards from
// end while d is written forwards, in 8-byte words and single elements. A
// first unaligned word may bring d to a word boundary; the elements it
// shares with the next word are written twice with the same values.
template <int kWidth>
inline void NuReverseWords(const NuBytes* end, NuBytes* d, uint32_t bytes)
{
    if (bytes >= 16 && (NuAddr(d) & 7) != 0 && (NuAddr(d) & (kWidth - 1)) == 0) {
        NuStore64(d, NuRevWord<kWidth>(NuLoad64(end - 8)));
        const uint32_t a = 8 - static_cast<uint32_t>(NuAddr(d) & 7);
        d += a;
        end -= a;
        bytes -= a;
    }
    while (bytes >= 8) {
        NuStore64(d, NuRevWord<kWidth>(NuLoad64(end - 8)));
        d += 8;
        end -= 8;
        bytes -= 8;
    }
    while (bytes >= kWidth) {
        end -= kWidth;
        NuCopyElement<kWidth>(d, end);
        d += kWidth;
        bytes -= kWidth;
    }
}

// The widest out-of-place path: 16-byte blocks, aligned stores, kVectors per
// step, loads aligned when the end of the source is.
template <int kWidth, int kVectors, bool kAlignedLoad>
inline void NuReverseBlocks(const NuBytes*& end, NuBytes*& d, uint32_t& bytes)
{
    do {
        for (int i = 0; i < kVectors; ++i) {
            const NuBytes* p = end - 16 * (i + 1);
            const __m128i v = kAlignedLoad ? _mm_load_si128(reinterpret_cast<const __m128i*>(p))
                                           : _mm_lddqu_si128(reinterpret_cast<const __m128i*>(p));
            _mm_store_si128(reinterpret_cast<__m128i*>(d + 16 * i), NuRevVector<kWidth>(v));
        }
        end -= 16 * kVectors;
        d += 16 * kVectors;
        bytes -= 16 * kVectors;
    } while (bytes >= 16u * kVectors);
}

// In place without the block path: ends exchanged in 8-byte words (4-byte
// for 16-bit elements), then single elements.
template <int kWidth>
inline void NuSwapWords(NuBytes* f, NuBytes* b)
{
    if constexpr (kWidth == 1) {
        while (b - f >= 16) {
            const uint64_t x = NuLoad64(f), y = NuLoad64(b - 8);
            NuStore64(f, NuRevWord<1>(y));
            NuStore64(b - 8, NuRevWord<1>(x));
            f += 8;
            b -= 8;
        }
    } else if constexpr (kWidth == 2) {
        while (b - f >= 8) {
            const uint32_t x = NuLoad32(f), y = NuLoad32(b - 4);
            NuStore32(f, (y >> 16) | (y << 16));
            NuStore32(b - 4, (x >> 16) | (x << 16));
            f += 4;
            b -= 4;
        }
    }
    while (b - f >= 2 * kWidth) {
        b -= kWidth;
        NuBytes t[kWidth];
        std::memcpy(t, f, kWidth);
        std::memcpy(f, b, kWidth);
        std::memcpy(b, t, kWidth);
        f += kWidth;
    }
}

template <int kWidth>
inline void NuSwapSingles(NuBytes*& f, NuBytes*& b, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        b -= kWidth;
        NuBytes t[kWidth];
        std::memcpy(t, f, kWidth);
        std::memcpy(f, b, kWidth);
        std::memcpy(b, t, kWidth);
        f += kWidth;
    }
}

// Aligned 16-byte blocks from both ends, f and b both 16-byte aligned; stops
// when fewer than 32 bytes lie between them.
template <int kWidth>
inline void NuSwapBlocks(NuBytes*& f, NuBytes*& b)
{
    while (b - f >= 32) {
        const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(f));
        const __m128i y = _mm_load_si128(reinterpret_cast<const __m128i*>(b - 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(f), NuRevVector<kWidth>(y));
        _mm_store_si128(reinterpret_cast<__m128i*>(b - 16), NuRevVector<kWidth>(x));
        f += 16;
        b -= 16;
    }
}

// The start lies as far below the next multiple of m as the end lies above
// the previous one.
inline bool NuPlacedAlike(const NuBytes* f, const NuBytes* b, uintptr_t m)
{
    return ((m - (NuAddr(f) & (m - 1))) & (m - 1)) == (NuAddr(b) & (m - 1));
}

} // namespace

void NuVectorReverse8u(const uint8_t* src, uint8_t* dst, uint32_t n)
{
    const NuBytes* end = src + n;
    NuBytes* d = dst;
    uint32_t bytes = n;
    if (n >= 32 && (NuAddr(d) & 15) == 0 && (NuAddr(end) & 3) != 0)
        NuReverseBlocks<1, 2, false>(end, d, bytes);
    NuReverseWords<1>(end, d, bytes);
}

void NuVectorReverse16u(const uint16_t* src, uint16_t* dst, uint32_t n)
{
    const NuBytes* end = reinterpret_cast<const NuBytes*>(src) + 2 * static_cast<uint64_t>(n);
    NuBytes* d = reinterpret_cast<NuBytes*>(dst);
    uint32_t bytes = 2 * n;
    if (n >= 136 && (NuAddr(d) & 15) == 0) {
        if ((NuAddr(end) & 15) == 0)
            NuReverseBlocks<2, 4, true>(end, d, bytes);
        else
            NuReverseBlocks<2, 4, false>(end, d, bytes);
    }
    NuReverseWords<2>(end, d, bytes);
}

void NuVectorReverse32u(const uint32_t* src, uint32_t* dst, uint32_t n)
{
    const NuBytes* end = reinterpret_cast<const NuBytes*>(src) + 4 * static_cast<uint64_t>(n);
    NuBytes* d = reinterpret_cast<NuBytes*>(dst);
    uint32_t bytes = 4 * n;
    if (n >= 16 && (NuAddr(d) & 15) == 0) {
        if ((NuAddr(end) & 15) == 0)
            NuReverseBlocks<4, 4, true>(end, d, bytes);
        else
            NuReverseBlocks<4, 4, false>(end, d, bytes);
    }
    NuReverseWords<4>(end, d, bytes);
}

void NuVectorReverse8uInPlace(uint8_t* vector, uint32_t n)
{
    NuBytes* f = vector;
    NuBytes* b = vector + n;
    if ((n & 1) == 0 && n >= 48 && NuPlacedAlike(f, b, 16)) {
        NuSwapSingles<1>(f, b, static_cast<uint32_t>((16 - (NuAddr(f) & 15)) & 15));
        NuSwapBlocks<1>(f, b);
    }
    NuSwapWords<1>(f, b);
}

void NuVectorReverse16uInPlace(uint16_t* vector, uint32_t n)
{
    NuBytes* f = reinterpret_cast<NuBytes*>(vector);
    NuBytes* b = f + 2 * static_cast<uint64_t>(n);
    if ((n & 1) == 0 && n >= 32 && (NuAddr(f) & 1) == 0 && NuPlacedAlike(f, b, 8)) {
        NuSwapSingles<2>(f, b, static_cast<uint32_t>(((8 - (NuAddr(f) & 7)) & 7) / 2));
        // Groups of four elements, two from each end per step.
        while (b - f >= 32) {
            const uint64_t x0 = NuLoad64(f), x1 = NuLoad64(f + 8);
            const uint64_t y0 = NuLoad64(b - 8), y1 = NuLoad64(b - 16);
            NuStore64(f, NuRevWord<2>(y0));
            NuStore64(f + 8, NuRevWord<2>(y1));
            NuStore64(b - 8, NuRevWord<2>(x0));
            NuStore64(b - 16, NuRevWord<2>(x1));
            f += 16;
            b -= 16;
        }
    }
    NuSwapWords<2>(f, b);
}

void NuVectorReverse32uInPlace(uint32_t* vector, uint32_t n)
{
    NuBytes* f = reinterpret_cast<NuBytes*>(vector);
    NuBytes* b = f + 4 * static_cast<uint64_t>(n);
    if ((n & 1) == 0 && n >= 16 && (NuAddr(f) & 3) == 0) {
        if (NuPlacedAlike(f, b, 16)) {
            NuSwapSingles<4>(f, b, static_cast<uint32_t>(((16 - (NuAddr(f) & 15)) & 15) / 4));
            NuSwapBlocks<4>(f, b);
        } else {
            while (b - f >= 16) {
                const uint64_t x = NuLoad64(f), y = NuLoad64(b - 8);
                NuStore64(f, NuRevWord<4>(y));
                NuStore64(b - 8, NuRevWord<4>(x));
                f += 8;
                b -= 8;
            }
        }
    }
    NuSwapWords<4>(f, b);
}

NuSPStatus NuVectorReverseLevel1(const uint32_t* source, uint32_t* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorReverse32u(source, destination, static_cast<uint32_t>(n));
    return NuSPStsOk;
}

NuSPStatus NuVectorReverseInPlaceLevel1(uint32_t* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorReverse32uInPlace(vector, static_cast<uint32_t>(n));
    return NuSPStsOk;
}

// Levels 2 to 4 run the same code.
NuSPStatus NuVectorReverseLevel2(const uint32_t* s, uint32_t* d, int32_t n) { return NuVectorReverseLevel1(s, d, n); }
NuSPStatus NuVectorReverseLevel3(const uint32_t* s, uint32_t* d, int32_t n) { return NuVectorReverseLevel1(s, d, n); }
NuSPStatus NuVectorReverseLevel4(const uint32_t* s, uint32_t* d, int32_t n) { return NuVectorReverseLevel1(s, d, n); }
NuSPStatus NuVectorReverseInPlaceLevel2(uint32_t* v, int32_t n) { return NuVectorReverseInPlaceLevel1(v, n); }
NuSPStatus NuVectorReverseInPlaceLevel3(uint32_t* v, int32_t n) { return NuVectorReverseInPlaceLevel1(v, n); }
NuSPStatus NuVectorReverseInPlaceLevel4(uint32_t* v, int32_t n) { return NuVectorReverseInPlaceLevel1(v, n); }
