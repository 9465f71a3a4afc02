#pragma once
// Bit-reversal permutations of levels 1 to 4 (included by the level files).
// Elements are opaque units of 4, 8 or 16 bytes, so every result is exact.
//
// Index table (2^(L-2) + 1 entries, entry g = 2 rev_{L-2}(g)): for a group
// index g < n/16 the entry is 8 rev_{L-4}(g). With an element index written
// as (quarter q, group g, lane l), rev_L(q, g, l) = (rev2(l), rev(g), rev2(q)),
// so whole 4 x 4 blocks move between partner groups.
//
// Swap list: the pairs (4i, 4r), a 0, the self-paired 4i, a final 0; with
// the index as (top bit, middle bits, lowest bit) each pair names four
// exchanges and each self-paired entry one.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

template <int Bytes>
struct Unit {
    uint8_t b[Bytes];
};

template <int Bytes>
inline Unit<Bytes> Get(const void* base, int64_t i)
{
    Unit<Bytes> u;
    std::memcpy(&u, static_cast<const uint8_t*>(base) + i * Bytes, Bytes);
    return u;
}

template <int Bytes>
inline void Put(void* base, int64_t i, const Unit<Bytes>& u)
{
    std::memcpy(static_cast<uint8_t*>(base) + i * Bytes, &u, Bytes);
}

template <int Bytes>
inline void Swap(void* base, int64_t i, int64_t j)
{
    const Unit<Bytes> a = Get<Bytes>(base, i), b = Get<Bytes>(base, j);
    Put<Bytes>(base, i, b);
    Put<Bytes>(base, j, a);
}

constexpr int kRev2[4] = {0, 2, 1, 3};

// The 16 elements of one group as 8-byte pairs: v[q][0] = lanes 0, 1 and
// v[q][1] = lanes 2, 3 of quarter q.
struct Group8 {
    __m128d v[4][2];
};

inline Group8 LoadGroup8(const void* base, int64_t quarter, int64_t group)
{
    Group8 g;
    for (int q = 0; q < 4; ++q) {
        const double* p = static_cast<const double*>(base) + q * quarter + 4 * group;
        g.v[q][0] = _mm_loadu_pd(p);
        g.v[q][1] = _mm_loadu_pd(p + 2);
    }
    return g;
}

// Element (q, l) goes to quarter rev2(l), lane rev2(q) of `group`.
inline void StoreGroup8(void* base, int64_t quarter, int64_t group, const Group8& g)
{
    double* p = static_cast<double*>(base) + 4 * group;
    const __m128d(&v)[4][2] = g.v;
    _mm_storeu_pd(p, _mm_unpacklo_pd(v[0][0], v[2][0]));
    _mm_storeu_pd(p + 2, _mm_unpacklo_pd(v[1][0], v[3][0]));
    _mm_storeu_pd(p + 2 * quarter, _mm_unpackhi_pd(v[0][0], v[2][0]));
    _mm_storeu_pd(p + 2 * quarter + 2, _mm_unpackhi_pd(v[1][0], v[3][0]));
    _mm_storeu_pd(p + quarter, _mm_unpacklo_pd(v[0][1], v[2][1]));
    _mm_storeu_pd(p + quarter + 2, _mm_unpacklo_pd(v[1][1], v[3][1]));
    _mm_storeu_pd(p + 3 * quarter, _mm_unpackhi_pd(v[0][1], v[2][1]));
    _mm_storeu_pd(p + 3 * quarter + 2, _mm_unpackhi_pd(v[1][1], v[3][1]));
}

// Copies the 16 elements of group `from` of `src` to their reversed places
// in group `to` of `dst`.
template <int Bytes>
inline void PermuteGroup(const void* src, void* dst, int64_t quarter, int64_t from, int64_t to)
{
    if (Bytes == 8) {
        StoreGroup8(dst, quarter, to, LoadGroup8(src, quarter, from));
        return;
    }
    Unit<Bytes> block[4][4];
    for (int q = 0; q < 4; ++q)
        for (int l = 0; l < 4; ++l)
            block[q][l] = Get<Bytes>(src, q * quarter + 4 * from + l);
    for (int q = 0; q < 4; ++q)
        for (int l = 0; l < 4; ++l)
            Put<Bytes>(dst, kRev2[l] * quarter + 4 * to + kRev2[q], block[q][l]);
}

template <int Bytes>
void InPlaceIndex(void* data, int64_t n, const int32_t* table)
{
    // No caller passes fewer than 8 elements; 4 still gets its reversal.
    if (n < 8) {
        if (n == 4)
            Swap<Bytes>(data, 1, 2);
        return;
    }
    if (n == 8) {
        Swap<Bytes>(data, 1, 4);
        Swap<Bytes>(data, 3, 6);
        return;
    }
    const int64_t quarter = n / 4;
    for (int64_t g = n / 16 - 1; g >= 0; --g) {
        const int64_t p = table[g] / 8;
        if (p < g)
            continue;
        if (p == g) {
            PermuteGroup<Bytes>(data, data, quarter, g, g);
            continue;
        }
        if (Bytes == 8) {
            const Group8 a = LoadGroup8(data, quarter, g), b = LoadGroup8(data, quarter, p);
            StoreGroup8(data, quarter, p, a);
            StoreGroup8(data, quarter, g, b);
            continue;
        }
        // All 32 elements are read before any is written.
        Unit<Bytes> a[4][4], b[4][4];
        for (int q = 0; q < 4; ++q)
            for (int l = 0; l < 4; ++l) {
                a[q][l] = Get<Bytes>(data, q * quarter + 4 * g + l);
                b[q][l] = Get<Bytes>(data, q * quarter + 4 * p + l);
            }
        for (int q = 0; q < 4; ++q)
            for (int l = 0; l < 4; ++l) {
                Put<Bytes>(data, kRev2[l] * quarter + 4 * p + kRev2[q], a[q][l]);
                Put<Bytes>(data, kRev2[l] * quarter + 4 * g + kRev2[q], b[q][l]);
            }
    }
}

// dst[rev(i)] = src[i]. Up to `switchSize` elements the source is read in
// order (scattered writes), above it the destination is written in order.
template <int Bytes>
void CopyIndex(const void* src, void* dst, int64_t n, const int32_t* table, int64_t switchSize)
{
    if (n < 8) {
        static constexpr int kSmall[4] = {0, 2, 1, 3};
        for (int64_t i = 0; i < n; ++i)
            Put<Bytes>(dst, n == 4 ? kSmall[i] : i, Get<Bytes>(src, i));
        return;
    }
    if (n == 8) {
        static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        for (int i = 0; i < 8; ++i)
            Put<Bytes>(dst, i, Get<Bytes>(src, kOrder[i]));
        return;
    }
    const int64_t quarter = n / 4;
    const int64_t groups = n / 16;
    if (n <= switchSize) {
        for (int64_t g = groups - 1; g >= 0; --g)
            PermuteGroup<Bytes>(src, dst, quarter, g, table[g] / 8);
    } else {
        for (int64_t g = 0; g < groups; ++g)
            PermuteGroup<Bytes>(src, dst, quarter, table[g] / 8, g);
    }
}

template <int Bytes>
void InPlaceSwap(void* data, int64_t n, const int32_t* list)
{
    if (n < 4)
        return;
    const int64_t half = n / 2;
    const int32_t* t = list;
    for (; *t != 0; t += 2) {
        const int64_t i = t[0] / 4, r = t[1] / 4;
        Swap<Bytes>(data, 2 * i, 2 * r);
        Swap<Bytes>(data, 2 * i + 1, half + 2 * r);
        Swap<Bytes>(data, half + 2 * i, 2 * r + 1);
        Swap<Bytes>(data, half + 2 * i + 1, half + 2 * r + 1);
    }
    // The 0 that ends the pairs stands for i = 0.
    Swap<Bytes>(data, 1, half);
    for (++t; *t != 0; ++t) {
        const int64_t i = *t / 4;
        Swap<Bytes>(data, 2 * i + 1, half + 2 * i);
    }
}

template <int Bytes>
void CopySwap(const void* src, void* dst, int64_t n, const int32_t* list)
{
    if (n < 8) {
        Put<Bytes>(dst, 0, Get<Bytes>(src, 0));
        Put<Bytes>(dst, n - 1, Get<Bytes>(src, n - 1));
        if (n == 4) {
            Put<Bytes>(dst, 1, Get<Bytes>(src, 2));
            Put<Bytes>(dst, 2, Get<Bytes>(src, 1));
        }
        return;
    }
    const int64_t half = n / 2;
    auto group = [&](int64_t i, int64_t r) {
        Put<Bytes>(dst, 2 * r, Get<Bytes>(src, 2 * i));
        Put<Bytes>(dst, half + 2 * r, Get<Bytes>(src, 2 * i + 1));
        Put<Bytes>(dst, 2 * r + 1, Get<Bytes>(src, half + 2 * i));
        Put<Bytes>(dst, half + 2 * r + 1, Get<Bytes>(src, half + 2 * i + 1));
    };
    const int32_t* t = list;
    for (; *t != 0; t += 2) {
        group(t[0] / 4, t[1] / 4);
        group(t[1] / 4, t[0] / 4);
    }
    group(0, 0);
    for (++t; *t != 0; ++t)
        group(*t / 4, *t / 4);
}

} // namespace
