/*
 * Finds the largest or smallest float of an array, both at once, or one of them with its position,
 * using SSE passes chosen at compile time by kLevel and kMax. The entry templates check pointers
 * and length, run a pass into local values and store the results last. Level 0 and the other
 * levels have separate value passes, which differ in the operand that survives a failed
 * comparison. Position searches take a single pass at level 0 or on short arrays, and a blocked
 * search otherwise. The unnamed namespace gives each including level file its own copy of the
 * helpers, compiled with that file's instruction set.
 */
#pragma once
// Extrema of every level, included once per level file; kLevel selects the
// level's passes (0 generic; blends from level 3; 32-byte head at level 4).

#include <emmintrin.h>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

#include "primitives/vector/extrema.h"
#include "primitives/vector/lane_access.h"

namespace {

// Block length of the blocked position search and the length from which
// levels 1 to 4 use it.
constexpr int32_t kNuExtremaBlock = 2048;
// With 34 elements at an address divisible by 4, the head takes at most 3, so 31 or more remain
// and the body gets at least 24 of them.
constexpr int32_t kNuBlockedFrom = 34;

// x replaces held only when it compares better (level 0, position steps).
template <bool kMax>
inline bool NuBetter(float x, float held) { return kMax ? x > held : x < held; }

// Differs from NuKeepBetter only where neither value compares better: with held 1 and x NaN this
// returns 1, NuKeepBetter returns NaN. Equal values keep held here, which shows only in the sign
// of a zero.
template <bool kMax>
inline float NuTakeBetter(float held, float x) { return NuBetter<kMax>(x, held) ? x : held; }

// held stays only when it compares better (levels 1 to 4, block extremes).
template <bool kMax>
inline float NuKeepBetter(float held, float x) { return NuBetter<kMax>(held, x) ? held : x; }

// maxps/minps return the second operand unless the first compares better.
template <bool kMax>
inline __m128 NuPick(__m128 first, __m128 second) { return kMax ? _mm_max_ps(first, second) : _mm_min_ps(first, second); }

// Gives all ones in each lane where x is strictly better and zero elsewhere. The comparison is
// ordered, so a NaN on either side gives zero and the held lane stays.
template <bool kMax>
inline __m128 NuBetterMask(__m128 x, __m128 held) { return kMax ? _mm_cmpgt_ps(x, held) : _mm_cmplt_ps(x, held); }

// Takes the lanes of take where mask is set and those of keep elsewhere. mask must be all ones or
// all zeros per lane, as NuBetterMask makes it: blendv looks only at each lane's sign bit, while
// the and/andnot form uses all 32 bits, so a partial mask would make the two forms disagree.
template <int kLevel>
inline __m128 NuBlend(__m128 keep, __m128 take, __m128 mask)
{
#if defined(__SSE4_1__)
    if (kLevel >= 3)
        return _mm_blendv_ps(keep, take, mask);
#endif
    return _mm_or_ps(_mm_and_ps(mask, take), _mm_andnot_ps(mask, keep));
}

// Moves integer lanes through the float blend; the casts change only the type, so positions pass
// bit for bit and follow the same mask as their values.
template <int kLevel>
inline __m128i NuBlendI(__m128i keep, __m128i take, __m128 mask)
{
    return _mm_castps_si128(NuBlend<kLevel>(_mm_castsi128_ps(keep), _mm_castsi128_ps(take), mask));
}

// Reduces four lanes, lane 0 first, by the levels 1 to 4 rule.
template <bool kMax>
inline float NuReduceKeep(__m128 v)
{
    // For a maximum over lanes {3, 9, 5, 1}, this step compares 3 with 5 and 9 with 1, leaving 5
    // and 9 in the low lanes; the next step compares those two and leaves 9 in lane 0.
    v = NuPick<kMax>(v, _mm_movehl_ps(v, v));
    v = NuPick<kMax>(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(v);
}

// ---- Level 0: Max, Min, MinMax ----

// First element held; head one by one to 16 bytes; then, with at least 8
// elements left, 8 per step into one set of four lanes; the rest one by one.
template <bool kMax>
inline float NuExtremeGeneric(const float* x, int32_t n)
{
    float held = NuLoadF(x);
    int32_t i = 1;
    // Steps of 4 bytes reach a 16-byte boundary only from an address divisible by 4. Any other
    // address leaves the whole array to the last loop. For an address 4 past a boundary and n =
    // 20, the head takes elements 1 and 2, two vector steps take 3 to 18, and the last loop takes
    // 19.
    if ((NuAddr(x) & 3) == 0) {
        for (; i < n && (NuAddr(x + i) & 15) != 0; ++i)
            held = NuTakeBetter<kMax>(held, NuLoadF(x + i));
        if (n - i >= 8) {
            __m128 lanes = _mm_set1_ps(held);
            for (; n - i >= 8; i += 8) {
                // The held lanes go second because maxps and minps return the second operand on
                // NaN or equality, which is the NuTakeBetter rule. With the operands swapped, NaN
                // elements would enter the lanes.
                lanes = NuPick<kMax>(_mm_load_ps(x + i), lanes);
                lanes = NuPick<kMax>(_mm_load_ps(x + i + 4), lanes);
            }
            alignas(16) float l[4];
            _mm_store_ps(l, lanes);
            // Each lane started from held, so none can be worse than it and a NaN first element is
            // still NaN in all four.
            for (int k = 0; k < 4; ++k)
                held = NuTakeBetter<kMax>(held, l[k]);
        }
    }
    for (; i < n; ++i)
        held = NuTakeBetter<kMax>(held, NuLoadF(x + i));
    return held;
}

inline void NuMinMaxGeneric(const float* x, int32_t n, float& mn, float& mx)
{
    mn = mx = NuLoadF(x);
    int32_t i = 1;
    if ((NuAddr(x) & 3) == 0) {
        for (; i < n && (NuAddr(x + i) & 15) != 0; ++i) {
            const float e = NuLoadF(x + i);
            mn = NuTakeBetter<false>(mn, e);
            mx = NuTakeBetter<true>(mx, e);
        }
        if (n - i >= 8) {
            __m128 lo = _mm_set1_ps(mn), hi = _mm_set1_ps(mx);
            for (; n - i >= 8; i += 8) {
                const __m128 a = _mm_load_ps(x + i), b = _mm_load_ps(x + i + 4);
                // As in NuExtremeGeneric, the held lanes are the second operand at every step, so
                // NaN elements are passed over in both results.
                lo = _mm_min_ps(b, _mm_min_ps(a, lo));
                hi = _mm_max_ps(b, _mm_max_ps(a, hi));
            }
            alignas(16) float l[4], h[4];
            _mm_store_ps(l, lo);
            _mm_store_ps(h, hi);
            for (int k = 0; k < 4; ++k) {
                mn = NuTakeBetter<false>(mn, l[k]);
                mx = NuTakeBetter<true>(mx, h[k]);
            }
        }
    }
    for (; i < n; ++i) {
        const float e = NuLoadF(x + i);
        mn = NuTakeBetter<false>(mn, e);
        mx = NuTakeBetter<true>(mx, e);
    }
}

// ---- Levels 1 to 4: Max, Min, MinMax ----

template <bool kMax>
inline float NuExtremeVector(const float* x, int32_t n)
{
    float held = NuLoadF(x);
    // Starting at 0 compares element 0 with itself, which changes nothing and lets an aligned
    // array go straight to the vector loops.
    int32_t i = 0;
    if ((NuAddr(x) & 3) != 0) {
        // No number of 4-byte steps would align this address, so the lanes use unaligned loads
        // throughout; fewer than 4 elements are left to the last loop.
        if (n >= 4) {
            __m128 lanes = _mm_set1_ps(held);
            for (; n - i >= 4; i += 4)
                lanes = NuPick<kMax>(lanes, _mm_loadu_ps(x + i));
            held = NuReduceKeep<kMax>(lanes);
        }
    } else {
        for (; i < n && (NuAddr(x + i) & 15) != 0; ++i)
            held = NuKeepBetter<kMax>(held, NuLoadF(x + i));
        if (n - i >= 4) {
            // All four accumulators start from held, so one that receives no element, as when
            // fewer than 16 remain, can still be merged at the end.
            __m128 l0 = _mm_set1_ps(held), l1 = l0, l2 = l0, l3 = l0;
            // The address is a multiple of 16 here, so one 4-element step is enough to bring the
            // 16-element loop to a 32-byte boundary. From such a boundary with n = 23, that loop
            // takes 16 elements, the next takes 4 and the last loop 3.
            if ((NuAddr(x + i) & 31) != 0) {
                l0 = NuPick<kMax>(l0, _mm_load_ps(x + i));
                i += 4;
            }
            for (; n - i >= 16; i += 16) {
                l0 = NuPick<kMax>(l0, _mm_load_ps(x + i));
                l1 = NuPick<kMax>(l1, _mm_load_ps(x + i + 4));
                l2 = NuPick<kMax>(l2, _mm_load_ps(x + i + 8));
                l3 = NuPick<kMax>(l3, _mm_load_ps(x + i + 12));
            }
            for (; n - i >= 4; i += 4)
                l0 = NuPick<kMax>(l0, _mm_load_ps(x + i));
            held = NuReduceKeep<kMax>(NuPick<kMax>(NuPick<kMax>(l0, l1), NuPick<kMax>(l2, l3)));
        }
    }
    for (; i < n; ++i)
        held = NuKeepBetter<kMax>(held, NuLoadF(x + i));
    return held;
}

inline void NuMinMaxVector(const float* x, int32_t n, float& mn, float& mx)
{
    mn = mx = NuLoadF(x);
    int32_t i = 0;
    if (n >= 8) {
        // Both minimum and maximum lanes start from element 0, so no infinity is needed as a
        // starting value. The alignment test below only selects the load instruction; the grouping
        // of elements, and so the result, does not depend on it.
        __m128 lo0 = _mm_set1_ps(mn), lo1 = lo0, hi0 = lo0, hi1 = lo0;
        const bool aligned = (NuAddr(x) & 15) == 0;
        for (; n - i >= 8; i += 8) {
            const __m128 a = aligned ? _mm_load_ps(x + i) : _mm_loadu_ps(x + i);
            const __m128 b = aligned ? _mm_load_ps(x + i + 4) : _mm_loadu_ps(x + i + 4);
            lo0 = _mm_min_ps(lo0, a);
            lo1 = _mm_min_ps(lo1, b);
            hi0 = _mm_max_ps(hi0, a);
            hi1 = _mm_max_ps(hi1, b);
        }
        mn = NuReduceKeep<false>(_mm_min_ps(lo0, lo1));
        mx = NuReduceKeep<true>(_mm_max_ps(hi0, hi1));
    }
    for (; i < n; ++i) {
        const float e = NuLoadF(x + i);
        mn = NuKeepBetter<false>(mn, e);
        mx = NuKeepBetter<true>(mx, e);
    }
}

// ---- Positions ----

// Single pass: held value and position from element 0; every later element
// replaces them only when strictly better. The vector form keeps four value
// and four position lanes after a head to 16 bytes (32 at level 4).
template <int kLevel, bool kMax>
inline void NuSinglePass(const float* x, int32_t n, float& held, int32_t& pos)
{
    held = NuLoadF(x);
    pos = 0;
    int32_t i = 1;
    // At level 4 the head may take up to 7 elements instead of 3; the loads that follow are still
    // 16 bytes wide.
    const uintptr_t alignMask = kLevel == 4 ? 31 : 15;
    if ((NuAddr(x) & 3) == 0) {
        for (; i < n && (NuAddr(x + i) & alignMask) != 0; ++i) {
            const float e = NuLoadF(x + i);
            if (NuBetter<kMax>(e, held)) {
                held = e;
                pos = i;
            }
        }
        if (n - i >= 8) {
            __m128 v = _mm_set1_ps(held);
            __m128i p = _mm_set1_epi32(pos);
            // idx holds the positions of the four elements about to be loaded, {i, i+1, i+2, i+3},
            // and must advance by 4 after every load, or positions drift away from their values.
            __m128i idx = _mm_add_epi32(_mm_set1_epi32(i), _mm_set_epi32(3, 2, 1, 0));
            const __m128i four = _mm_set1_epi32(4);
            for (; n - i >= 8; i += 8) {
                for (int g = 0; g < 2; ++g) {
                    const __m128 e = _mm_load_ps(x + i + 4 * g);
                    const __m128 m = NuBetterMask<kMax>(e, v);
                    v = NuBlend<kLevel>(v, e, m);
                    p = NuBlendI<kLevel>(p, idx, m);
                    idx = _mm_add_epi32(idx, four);
                }
            }
            // Of the lanes that hold the extreme, the lowest position wins;
            // lane 0 first, so a held NaN keeps position 0.
            alignas(16) float lv[4];
            // If value 9 was kept at position 12 in lane 0 and at position 7 in lane 3, the
            // equality test moves pos to 7. Within one lane the strict comparison has already kept
            // the earliest. When nothing beat the head, all lanes carry the same held value and
            // position.
            alignas(16) int32_t lp[4];
            _mm_store_ps(lv, v);
            _mm_store_si128(reinterpret_cast<__m128i*>(lp), p);
            held = lv[0];
            pos = lp[0];
            for (int k = 1; k < 4; ++k) {
                if (NuBetter<kMax>(lv[k], held) || (lv[k] == held && lp[k] < pos)) {
                    held = lv[k];
                    pos = lp[k];
                }
            }
        }
    }
    for (; i < n; ++i) {
        const float e = NuLoadF(x + i);
        if (NuBetter<kMax>(e, held)) {
            held = e;
            pos = i;
        }
    }
}

// First element of b[0..len) (aligned, len a multiple of 8) whose bit
// pattern is that of value; always found.
inline int32_t NuFindPattern(const float* b, int32_t len, float value)
{
    // Comparing bits rather than floats tells -0 from +0. maxps and minps return an operand
    // unchanged, so the pattern of a block's extreme does occur in that block.
    const __m128i want = _mm_set1_epi32(static_cast<int>(NuFloatBits(value)));
    for (int32_t j = 0; j < len; j += 8) {
        const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(b + j));
        const __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(b + j + 4));
        // Bits 0 to 3 stand for the first four elements and bits 4 to 7 for the next four, so the
        // lowest set bit is the earliest match: a match only in the third element gives m = 4 and
        // returns j + 2.
        const int m = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, want))) |
                      (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(c, want))) << 4);
        if (m)
            return j + __builtin_ctz(static_cast<unsigned>(m));
    }
    return len; // unreachable: the value was taken from the block
}

// Blocked search of levels 1 to 4 (n >= 34): a head to 16 bytes one by one,
// blocks of up to 2048 elements whose extreme (levels 1 to 4 rule) replaces
// the held value only when strictly better and is then located by its bit
// pattern, and a tail of n mod 8 elements one by one.
template <bool kMax>
inline void NuBlockedSearch(const float* x, int32_t n, float& held, int32_t& pos)
{
    held = NuLoadF(x);
    pos = 0;
    int32_t i = 0;
    const bool wordAligned = (NuAddr(x) & 3) == 0;
    // An address not divisible by 4 keeps this condition true to the end, so the whole array is
    // searched here and both later loops find nothing left.
    for (; i < n && (!wordAligned || (NuAddr(x + i) & 15) != 0); ++i) {
        const float e = NuLoadF(x + i);
        if (NuBetter<kMax>(e, held)) {
            held = e;
            pos = i;
        }
    }
    const int32_t rest = n - i;
    // The body is cut to a multiple of 8, and so is the block length, so every block holds at
    // least 8 elements and the two opening loads stay inside it. From an aligned start with n =
    // 5001, blocks of 2048, 2048 and 904 are followed by a tail of 1.
    const int32_t bodyEnd = i + (rest - rest % 8);
    while (i < bodyEnd) {
        const int32_t len = bodyEnd - i < kNuExtremaBlock ? bodyEnd - i : kNuExtremaBlock;
        const float* b = x + i;
        __m128 l0 = _mm_load_ps(b), l1 = _mm_load_ps(b + 4);
        for (int32_t j = 8; j < len; j += 8) {
            l0 = NuPick<kMax>(l0, _mm_load_ps(b + j));
            l1 = NuPick<kMax>(l1, _mm_load_ps(b + j + 4));
        }
        const float e = NuReduceKeep<kMax>(NuPick<kMax>(l0, l1));
        // A block that only equals the held value is not searched, so the earlier position stands,
        // and the second scan of a block is paid only when it improves the result.
        if (NuBetter<kMax>(e, held)) {
            held = e;
            pos = i + NuFindPattern(b, len, e);
        }
        i += len;
    }
    for (; i < n; ++i) {
        const float e = NuLoadF(x + i);
        if (NuBetter<kMax>(e, held)) {
            held = e;
            pos = i;
        }
    }
}

// ---- Entries ----

template <int kLevel, bool kMax>
inline NuSPStatus NuExtremeEntry(const float* x, int32_t n, float* out)
{
    // The null test comes first, so a null pointer with n = 0 gives NuSPStsNullPtr. The length
    // test must precede the passes, because all of them read element 0 unconditionally.
    if (!x || !out)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    const float v = kLevel == 0 ? NuExtremeGeneric<kMax>(x, n) : NuExtremeVector<kMax>(x, n);
    NuStoreF(out, v);
    return NuSPStsOk;
}

// Runs the position search, or the plain value pass when position is null; that pass follows the
// level's own NaN rule, so its value can differ from the search's on data with NaN.
template <int kLevel, bool kMax>
inline NuSPStatus NuExtremeIndexEntry(const float* x, int32_t n, float* out, int32_t* position)
{
    if (!x || !out)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    if (!position)
        return NuExtremeEntry<kLevel, kMax>(x, n, out);
    float v;
    int32_t p;
    if (n == 1) {
        v = NuLoadF(x);
        p = 0;
    } else if (kLevel == 0 || n < kNuBlockedFrom) {
        NuSinglePass<kLevel, kMax>(x, n, v, p);
    } else {
        NuBlockedSearch<kMax>(x, n, v, p);
    }
    NuStoreF(out, v);
    // memcpy lets position have any alignment.
    std::memcpy(position, &p, sizeof p);
    return NuSPStsOk;
}

template <int kLevel>
inline NuSPStatus NuMinMaxEntry(const float* x, int32_t n, float* minimum, float* maximum)
{
    if (!x || !minimum || !maximum)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    float mn, mx;
    // Either pass sets mn and mx from element 0 before anything else, so they need no starting
    // values here.
    if (kLevel == 0)
        NuMinMaxGeneric(x, n, mn, mx);
    else
        NuMinMaxVector(x, n, mn, mx);
    NuStoreF(minimum, mn);
    NuStoreF(maximum, mx);
    return NuSPStsOk;
}

} // namespace

// Expand once in each level file, with L a plain digit: it is both pasted into the function names
// and passed as kLevel. These functions have external linkage, unlike the helpers, so a second
// expansion for the same level would be a duplicate definition.
#define NU_DEFINE_EXTREMA_LEVEL(L)                                                                        \
    NuSPStatus NuVectorMaxLevel##L(const float* source, int32_t n, float* maximum)                        \
    {                                                                                                     \
        return NuExtremeEntry<L, true>(source, n, maximum);                                               \
    }                                                                                                     \
    NuSPStatus NuVectorMinLevel##L(const float* source, int32_t n, float* minimum)                        \
    {                                                                                                     \
        return NuExtremeEntry<L, false>(source, n, minimum);                                              \
    }                                                                                                     \
    NuSPStatus NuVectorMaxIndexLevel##L(const float* source, int32_t n, float* maximum, int32_t* position) \
    {                                                                                                     \
        return NuExtremeIndexEntry<L, true>(source, n, maximum, position);                                \
    }                                                                                                     \
    NuSPStatus NuVectorMinIndexLevel##L(const float* source, int32_t n, float* minimum, int32_t* position) \
    {                                                                                                     \
        return NuExtremeIndexEntry<L, false>(source, n, minimum, position);                               \
    }                                                                                                     \
    NuSPStatus NuVectorMinMaxLevel##L(const float* source, int32_t n, float* minimum, float* maximum)     \
    {                                                                                                     \
        return NuMinMaxEntry<L>(source, n, minimum, maximum);                                             \
    }
