#pragma once
// The pass shared by the element-wise periphery kernels (threshold families,
// symmetric clip, scaled integer squares):
//   head  single elements until the destination is 16-byte aligned (or, for
//         a kernel without a head, none),
//   body  16- or 32-byte blocks whose load and store forms are chosen once
//         from the alignment of source and destination,
//   tail  the rest in halving steps with accesses of exactly the right
//         width, so nothing past the last element is read or written.
// Head and tail run the same lane operation as the body on a partly filled
// register, so every element follows one rule wherever it falls.
//
// Include only from the periphery's _level1.cpp files (SSE3). Everything is
// in an anonymous namespace so no other level can end up with these copies.

#include <pmmintrin.h>

#include <cstdint>
#include <cstring>

#include "primitives/vector/lane_access.h"

namespace {

enum class NuPassLoad { Aligned, Unaligned, Lddqu };

// How the written vector is stored back.
enum class NuPassWrite {
    Always,        // every element is written
    BodyIfChanged, // body blocks only when one of their elements changes
    IfChanged,     // head elements, blocks and tail steps only when changed
};

template <NuPassLoad kLoad>
inline __m128i NuPassLoad16(const unsigned char* p)
{
    if constexpr (kLoad == NuPassLoad::Aligned)
        return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (kLoad == NuPassLoad::Lddqu)
        return _mm_lddqu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

template <bool kAligned>
inline void NuPassStore16(unsigned char* p, __m128i v)
{
    if constexpr (kAligned)
        _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// kBytes (1, 2, 4, 8 or 16) bytes into the low end of a vector, the rest 0.
template <int kBytes>
inline __m128i NuPassLoadPart(const unsigned char* p)
{
    static_assert(kBytes == 1 || kBytes == 2 || kBytes == 4 || kBytes == 8 || kBytes == 16, "width");
    if constexpr (kBytes == 16)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (kBytes == 8)
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    if constexpr (kBytes == 4) {
        int32_t v;
        std::memcpy(&v, p, 4);
        return _mm_cvtsi32_si128(v);
    }
    if constexpr (kBytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return _mm_cvtsi32_si128(v);
    }
    return _mm_cvtsi32_si128(*p);
}

template <int kBytes>
inline void NuPassStorePart(unsigned char* p, __m128i v)
{
    if constexpr (kBytes == 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    } else if constexpr (kBytes == 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    } else if constexpr (kBytes == 4) {
        const int32_t w = _mm_cvtsi128_si32(v);
        std::memcpy(p, &w, 4);
    } else if constexpr (kBytes == 2) {
        const uint16_t w = static_cast<uint16_t>(_mm_cvtsi128_si32(v));
        std::memcpy(p, &w, 2);
    } else {
        *p = static_cast<unsigned char>(_mm_cvtsi128_si32(v));
    }
}

// True when the low kBytes bytes of x and y differ.
template <int kBytes>
inline bool NuPassChanged(__m128i x, __m128i y)
{
    const int same = _mm_movemask_epi8(_mm_cmpeq_epi8(x, y));
    constexpr int kMask = kBytes == 16 ? 0xFFFF : (1 << kBytes) - 1;
    return (same & kMask) != kMask;
}

// One partial step of kBytes bytes.
template <class K, int kBytes>
inline void NuPassStep(const K& k, const unsigned char* s, unsigned char* d)
{
    const __m128i x = K::kReadsSource ? NuPassLoadPart<kBytes>(s) : _mm_setzero_si128();
    const __m128i y = k(x);
    if (K::kWrite == NuPassWrite::IfChanged && !NuPassChanged<kBytes>(x, y))
        return;
    NuPassStorePart<kBytes>(d, y);
}

template <class K, NuPassLoad kLoad, bool kAlignedStore>
inline void NuPassBody(const K& k, const unsigned char*& s, unsigned char*& d, uint32_t& n)
{
    constexpr int kVectors = K::kBlock * K::kElem / 16;
    static_assert(kVectors == 1 || kVectors == 2, "a block is one or two vectors");
    do {
        const __m128i a = K::kReadsSource ? NuPassLoad16<kLoad>(s) : _mm_setzero_si128();
        const __m128i ya = k(a);
        if constexpr (kVectors == 2) {
            const __m128i b = K::kReadsSource ? NuPassLoad16<kLoad>(s + 16) : _mm_setzero_si128();
            const __m128i yb = k(b);
            if (K::kWrite == NuPassWrite::Always || NuPassChanged<16>(a, ya) || NuPassChanged<16>(b, yb)) {
                NuPassStore16<kAlignedStore>(d, ya);
                NuPassStore16<kAlignedStore>(d + 16, yb);
            }
        } else if (K::kWrite == NuPassWrite::Always || NuPassChanged<16>(a, ya)) {
            NuPassStore16<kAlignedStore>(d, ya);
        }
        s += 16 * kVectors;
        d += 16 * kVectors;
        n -= K::kBlock;
    } while (n >= static_cast<uint32_t>(K::kBlock));
}

template <class K, int kStep>
inline void NuPassTail(const K& k, const unsigned char* s, unsigned char* d, uint32_t n)
{
    if (n >= static_cast<uint32_t>(kStep)) {
        NuPassStep<K, kStep * K::kElem>(k, s, d);
        s += kStep * K::kElem;
        d += kStep * K::kElem;
        n -= kStep;
    }
    if constexpr (kStep > 1)
        NuPassTail<K, kStep / 2>(k, s, d, n);
}

// Runs kernel description K over len elements. K provides:
//   kElem (bytes per element), kBlock (elements per body step, 16 or 32
//   bytes), kHead (align the destination first), kSrc8 (a source aligned to
//   8 but not 16 bytes has its own plain unaligned loop), kOtherLoad (the load
//   of any other unaligned source), kWrite, kReadsSource, and
//   __m128i operator()(__m128i) const, the lane rule.
// A length below 1 does nothing.
template <class K>
inline void NuPassRun(const K& k, const void* source, void* destination, int32_t len)
{
    if (len < 1)
        return;
    const unsigned char* s = static_cast<const unsigned char*>(source);
    unsigned char* d = static_cast<unsigned char*>(destination);
    uint32_t n = static_cast<uint32_t>(len);
    if constexpr (K::kHead && K::kElem < 16) {
        while ((NuAddr(d) & (16 - K::kElem)) != 0) {
            NuPassStep<K, K::kElem>(k, s, d);
            s += K::kElem;
            d += K::kElem;
            if (--n == 0)
                return;
        }
    }
    if (n >= static_cast<uint32_t>(K::kBlock)) {
        if ((NuAddr(d) & 15) != 0)
            NuPassBody<K, NuPassLoad::Unaligned, false>(k, s, d, n);
        else if ((NuAddr(s) & 15) == 0)
            NuPassBody<K, NuPassLoad::Aligned, true>(k, s, d, n);
        else if (K::kSrc8 && (NuAddr(s) & 7) == 0)
            NuPassBody<K, NuPassLoad::Unaligned, true>(k, s, d, n);
        else
            NuPassBody<K, K::kOtherLoad, true>(k, s, d, n);
    }
    if constexpr (K::kBlock > 1)
        NuPassTail<K, K::kBlock / 2>(k, s, d, n);
}

// Defaults a kernel description can inherit and override.
template <int kElemBytes, int kBlockElems>
struct NuPassShape {
    static constexpr int kElem = kElemBytes;
    static constexpr int kBlock = kBlockElems;
    static constexpr bool kHead = true;
    static constexpr bool kSrc8 = false;
    static constexpr NuPassLoad kOtherLoad = NuPassLoad::Unaligned;
    static constexpr NuPassWrite kWrite = NuPassWrite::Always;
    static constexpr bool kReadsSource = true;
};

// Lane selection: (a AND mask) OR (b AND NOT mask).
inline __m128i NuPassSelect(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

inline __m128i NuPassBroadcast64(const void* p)
{
    const __m128i v = _mm_loadl_epi64(static_cast<const __m128i*>(p));
    return _mm_unpacklo_epi64(v, v);
}

inline __m128i NuPassBroadcast32(const void* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_set1_epi32(v);
}

} // namespace
