#pragma once
// Block loops of the element-wise arithmetic at levels 1 to 4: vectors of at
// least 11 elements go in blocks of 8 (two 4-wide operations) after single
// elements bring the written vector to a 16-byte boundary, with aligned
// stores; a written vector off the 4-byte grid goes in unaligned blocks from
// its first element. Every block loads its inputs before it stores, so the
// written vector may be a source. Included by the level files inside their
// anonymous namespace; LoadU is the level's unaligned float load.

#include <xmmintrin.h>

#include "primitives/vector/vector_access.h"

namespace {

constexpr int32_t kMinBlockLength = 11;
constexpr int32_t kPrefetchElements = 262144;
constexpr int32_t kStreamBlocks = 10922;

enum class StoreKind { Aligned, Unaligned, Stream };

template <StoreKind K>
inline void Store(float* p, __m128 v)
{
    if (K == StoreKind::Aligned)
        _mm_store_ps(p, v);
    else if (K == StoreKind::Stream)
        _mm_stream_ps(p, v);
    else
        _mm_storeu_ps(p, v);
}

// Runs scalar(i) for single elements and block(i, r0, r1) for blocks of 8,
// storing r0, r1 at out + i. prefetch(i) runs before each block when
// prefetchOn. Streaming is used when allowed and enough blocks remain.
template <typename Scalar, typename Block, typename Prefetch>
void Blocks8(float* out, int32_t n, Scalar scalar, Block block, Prefetch prefetch, bool prefetchAll,
             bool prefetchLarge, bool streamLarge)
{
    int32_t i = 0;
    if (n >= kMinBlockLength) {
        if (VAddr(out) % 4 == 0) {
            while (VAddr(out + i) % 16 != 0)
                scalar(i++);
            const int32_t blocks = (n - i) / 8;
            const bool doPrefetch = prefetchAll || (prefetchLarge && blocks * 8 > kPrefetchElements);
            if (streamLarge && blocks > kStreamBlocks) {
                for (; i + 8 <= n; i += 8) {
                    __m128 r0, r1;
                    block(i, r0, r1);
                    Store<StoreKind::Stream>(out + i, r0);
                    Store<StoreKind::Stream>(out + i + 4, r1);
                }
                _mm_sfence();
            } else {
                for (; i + 8 <= n; i += 8) {
                    if (doPrefetch)
                        prefetch(i);
                    __m128 r0, r1;
                    block(i, r0, r1);
                    Store<StoreKind::Aligned>(out + i, r0);
                    Store<StoreKind::Aligned>(out + i + 4, r1);
                }
            }
        } else {
            for (; i + 8 <= n; i += 8) {
                __m128 r0, r1;
                block(i, r0, r1);
                Store<StoreKind::Unaligned>(out + i, r0);
                Store<StoreKind::Unaligned>(out + i + 4, r1);
            }
        }
    }
    for (; i < n; ++i)
        scalar(i);
}

inline void NoPrefetch(int32_t) {}

template <__m128 (*LoadU)(const float*)>
void AddConstInPlaceBlocks(float value, float* v, int32_t n)
{
    const __m128 c = _mm_set1_ps(value);
    Blocks8(
        v, n, [&](int32_t i) { VStoreF(v + i, VLoadF(v + i) + value); },
        [&](int32_t i, __m128& r0, __m128& r1) {
            const __m128 a = LoadU(v + i), b = LoadU(v + i + 4);
            r0 = _mm_add_ps(a, c);
            r1 = _mm_add_ps(b, c);
        },
        [&](int32_t i) { _mm_prefetch(reinterpret_cast<const char*>(v + i + 8), _MM_HINT_NTA); }, false, true,
        false);
}

template <__m128 (*LoadU)(const float*)>
void AddConstBlocks(const float* s, float value, float* d, int32_t n)
{
    const __m128 c = _mm_set1_ps(value);
    Blocks8(
        d, n, [&](int32_t i) { VStoreF(d + i, VLoadF(s + i) + value); },
        [&](int32_t i, __m128& r0, __m128& r1) {
            const __m128 a = LoadU(s + i), b = LoadU(s + i + 4);
            r0 = _mm_add_ps(a, c);
            r1 = _mm_add_ps(b, c);
        },
        NoPrefetch, false, false, false);
}

template <__m128 (*LoadU)(const float*)>
void AddInPlaceBlocks(const float* s, float* sum, int32_t n)
{
    Blocks8(
        sum, n, [&](int32_t i) { VStoreF(sum + i, VLoadF(s + i) + VLoadF(sum + i)); },
        [&](int32_t i, __m128& r0, __m128& r1) {
            const __m128 a = LoadU(s + i), b = LoadU(s + i + 4);
            const __m128 x = LoadU(sum + i), y = LoadU(sum + i + 4);
            r0 = _mm_add_ps(a, x);
            r1 = _mm_add_ps(b, y);
        },
        [&](int32_t i) { _mm_prefetch(reinterpret_cast<const char*>(s + i + 16), _MM_HINT_NTA); }, true, false,
        false);
}

template <__m128 (*LoadU)(const float*)>
void AddBlocks(const float* a, const float* b, float* d, int32_t n)
{
    Blocks8(
        d, n, [&](int32_t i) { VStoreF(d + i, VLoadF(a + i) + VLoadF(b + i)); },
        [&](int32_t i, __m128& r0, __m128& r1) {
            const __m128 a0 = LoadU(a + i), a1 = LoadU(a + i + 4);
            const __m128 b0 = LoadU(b + i), b1 = LoadU(b + i + 4);
            r0 = _mm_add_ps(a0, b0);
            r1 = _mm_add_ps(a1, b1);
        },
        NoPrefetch, false, false, true);
}

template <__m128 (*LoadU)(const float*)>
void SubInPlaceBlocks(const float* s, float* diff, int32_t n)
{
    Blocks8(
        diff, n, [&](int32_t i) { VStoreF(diff + i, VLoadF(diff + i) - VLoadF(s + i)); },
        [&](int32_t i, __m128& r0, __m128& r1) {
            const __m128 a = LoadU(s + i), b = LoadU(s + i + 4);
            const __m128 x = LoadU(diff + i), y = LoadU(diff + i + 4);
            r0 = _mm_sub_ps(x, a);
            r1 = _mm_sub_ps(y, b);
        },
        [&](int32_t i) { _mm_prefetch(reinterpret_cast<const char*>(s + i + 16), _MM_HINT_NTA); }, true, false,
        false);
}

template <__m128 (*LoadU)(const float*)>
void SubBlocks(const float* sub, const float* min, float* d, int32_t n)
{
    Blocks8(
        d, n, [&](int32_t i) { VStoreF(d + i, VLoadF(min + i) - VLoadF(sub + i)); },
        [&](int32_t i, __m128& r0, __m128& r1) {
            const __m128 s0 = LoadU(sub + i), s1 = LoadU(sub + i + 4);
            const __m128 m0 = LoadU(min + i), m1 = LoadU(min + i + 4);
            r0 = _mm_sub_ps(m0, s0);
            r1 = _mm_sub_ps(m1, s1);
        },
        NoPrefetch, false, false, true);
}

template <__m128 (*LoadU)(const float*)>
void MulConstInPlaceBlocks(float value, float* v, int32_t n)
{
    const __m128 c = _mm_set1_ps(value);
    Blocks8(
        v, n, [&](int32_t i) { VStoreF(v + i, VLoadF(v + i) * value); },
        [&](int32_t i, __m128& r0, __m128& r1) {
            const __m128 a = LoadU(v + i), b = LoadU(v + i + 4);
            r0 = _mm_mul_ps(a, c);
            r1 = _mm_mul_ps(b, c);
        },
        [&](int32_t i) { _mm_prefetch(reinterpret_cast<const char*>(v + i + 16), _MM_HINT_NTA); }, false, true,
        false);
}

} // namespace

