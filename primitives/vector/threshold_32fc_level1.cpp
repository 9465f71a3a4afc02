// Complex float threshold by magnitude (SSE3, shared by levels 1 to 4).
// Four elements at a time: squared magnitudes by a horizontal add, one
// compare, and for a block holding a flagged element the factor L / |z|
// from the reciprocal-square-root estimate and one Newton-Raphson step.
#include "primitives/vector/threshold_complex.h"

#include "primitives/vector/periphery_pass.h"

namespace {

struct NuBlock32fc {
    __m128 lo, hi; // elements 0 and 1, elements 2 and 3
};

struct NuConst32fc {
    __m128 squared; // L*L
    __m128 half;    // L*0.5
    __m128 three;
    __m128 levelRe; // L in the real lanes, 0 in the imaginary ones
};

inline __m128 NuSquares32fc(const NuBlock32fc& b)
{
    return _mm_hadd_ps(_mm_mul_ps(b.lo, b.lo), _mm_mul_ps(b.hi, b.hi));
}

inline __m128 NuSelect32fc(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// Steps 4 to 6: f = (y*H) * (3 - (x*y)*y) with y the estimate of 1/sqrt(x),
// both parts of each element multiplied by its f.
inline void NuRescaleBy32fc(NuBlock32fc& b, __m128 x, const NuConst32fc& c)
{
    const __m128 y = _mm_rsqrt_ps(x);
    const __m128 f =
        _mm_mul_ps(_mm_mul_ps(y, c.half), _mm_sub_ps(c.three, _mm_mul_ps(_mm_mul_ps(x, y), y)));
    b.lo = _mm_mul_ps(b.lo, _mm_unpacklo_ps(f, f));
    b.hi = _mm_mul_ps(b.hi, _mm_unpackhi_ps(f, f));
}

// Second entry: x = |z|^2 for the flagged elements, L*L for the others.
inline void NuVectorThreshold32fcRescaleSelected(NuBlock32fc& b, __m128 q, __m128 flags, const NuConst32fc& c)
{
    NuRescaleBy32fc(b, NuSelect32fc(flags, q, c.squared), c);
}

// First entry: a block with every element flagged uses its squares as they are.
inline void NuVectorThreshold32fcRescale(NuBlock32fc& b, __m128 q, __m128 flags, const NuConst32fc& c)
{
    if (_mm_movemask_ps(flags) == 15)
        NuRescaleBy32fc(b, q, c);
    else
        NuVectorThreshold32fcRescaleSelected(b, q, flags, c);
}

// Raising: elements of magnitude 0 (true zeros and squares that underflow)
// leave the flagged set and get L added to their real part.
inline void NuVectorThreshold32fcRescaleBelow(NuBlock32fc& b, __m128 q, __m128 flags, const NuConst32fc& c)
{
    const __m128 zero = _mm_cmpeq_ps(q, _mm_setzero_ps());
    if (_mm_movemask_ps(zero) == 0) {
        NuVectorThreshold32fcRescale(b, q, flags, c);
        return;
    }
    // A blend, not an addition of 0, so no -0 part of another element turns +0.
    const __m128 zlo = _mm_and_ps(_mm_unpacklo_ps(zero, zero), _mm_castsi128_ps(_mm_set_epi32(0, -1, 0, -1)));
    const __m128 zhi = _mm_and_ps(_mm_unpackhi_ps(zero, zero), _mm_castsi128_ps(_mm_set_epi32(0, -1, 0, -1)));
    b.lo = NuSelect32fc(zlo, _mm_add_ps(b.lo, c.levelRe), b.lo);
    b.hi = NuSelect32fc(zhi, _mm_add_ps(b.hi, c.levelRe), b.hi);
    NuVectorThreshold32fcRescaleSelected(b, q, _mm_andnot_ps(zero, flags), c);
}

// clipAbove 1: L*L < |z|^2 (a NaN square is not flagged).
inline __m128 NuFlagsAbove32fc(__m128 q, const NuConst32fc& c) { return _mm_cmplt_ps(c.squared, q); }
// Otherwise: not (L*L <= |z|^2) (a NaN square is flagged).
inline __m128 NuFlagsBelow32fc(__m128 q, const NuConst32fc& c) { return _mm_cmpnle_ps(c.squared, q); }

void NuVectorThreshold32fcBlockAbove(NuBlock32fc& b, const NuConst32fc& c)
{
    const __m128 q = NuSquares32fc(b);
    const __m128 flags = NuFlagsAbove32fc(q, c);
    if (_mm_movemask_ps(flags) != 0)
        NuVectorThreshold32fcRescale(b, q, flags, c);
}

void NuVectorThreshold32fcBlockBelow(NuBlock32fc& b, const NuConst32fc& c)
{
    const __m128 q = NuSquares32fc(b);
    const __m128 flags = NuFlagsBelow32fc(q, c);
    if (_mm_movemask_ps(flags) != 0)
        NuVectorThreshold32fcRescaleBelow(b, q, flags, c);
}

// A pair or a single element fills all four lanes by repetition.
inline NuBlock32fc NuLoadPart32fc(const float* p, int count)
{
    const __m128 v = count == 1 ? _mm_castsi128_ps(NuPassBroadcast64(p)) : _mm_loadu_ps(p);
    return {v, v};
}

inline void NuStorePart32fc(float* p, const NuBlock32fc& b, int count)
{
    if (count == 1)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(b.lo));
    else
        _mm_storeu_ps(p, b.lo);
}

inline NuConst32fc NuMakeConst32fc(const float* level)
{
    const float l = *level;
    NuConst32fc c;
    c.squared = _mm_set1_ps(l * l);
    c.half = _mm_set1_ps(l * 0.5f);
    c.three = _mm_set1_ps(3.0f);
    c.levelRe = _mm_set_ps(0.0f, l, 0.0f, l);
    return c;
}

// In place: a group is written only when it holds a flagged element.
template <bool kAbove>
inline void NuInPlaceGroup32fc(NuBlock32fc& b, bool& flagged, const NuConst32fc& c)
{
    const __m128 q = NuSquares32fc(b);
    const __m128 flags = kAbove ? NuFlagsAbove32fc(q, c) : NuFlagsBelow32fc(q, c);
    flagged = _mm_movemask_ps(flags) != 0;
    if (!flagged)
        return;
    if (kAbove)
        NuVectorThreshold32fcRescale(b, q, flags, c);
    else
        NuVectorThreshold32fcRescaleBelow(b, q, flags, c);
}

template <bool kAbove>
inline void NuInPlacePart32fc(float* p, int count, const NuConst32fc& c)
{
    NuBlock32fc b = NuLoadPart32fc(p, count);
    bool flagged;
    NuInPlaceGroup32fc<kAbove>(b, flagged, c);
    if (flagged)
        NuStorePart32fc(p, b, count);
}

template <bool kAbove, bool kAligned>
inline void NuInPlaceBody32fc(float*& p, uint32_t& n, const NuConst32fc& c)
{
    do {
        NuBlock32fc b = kAligned ? NuBlock32fc{_mm_load_ps(p), _mm_load_ps(p + 4)}
                                 : NuBlock32fc{_mm_loadu_ps(p), _mm_loadu_ps(p + 4)};
        bool flagged;
        NuInPlaceGroup32fc<kAbove>(b, flagged, c);
        if (flagged) {
            if (kAligned) {
                _mm_store_ps(p, b.lo);
                _mm_store_ps(p + 4, b.hi);
            } else {
                _mm_storeu_ps(p, b.lo);
                _mm_storeu_ps(p + 4, b.hi);
            }
        }
        p += 8;
        n -= 4;
    } while (n >= 4);
}

template <bool kAbove>
void NuInPlace32fc(float* p, uint32_t n, const NuConst32fc& c)
{
    if ((NuAddr(p) & 15) == 8) {
        NuInPlacePart32fc<kAbove>(p, 1, c);
        p += 2;
        if (--n == 0)
            return;
    }
    if (n >= 4) {
        if ((NuAddr(p) & 15) == 0)
            NuInPlaceBody32fc<kAbove, true>(p, n, c);
        else
            NuInPlaceBody32fc<kAbove, false>(p, n, c);
    }
    if (n >= 2) {
        NuInPlacePart32fc<kAbove>(p, 2, c);
        p += 4;
        n -= 2;
    }
    if (n == 1)
        NuInPlacePart32fc<kAbove>(p, 1, c);
}

using NuBlockRoutine32fc = void (*)(NuBlock32fc&, const NuConst32fc&);

template <bool kAlignedLoad, bool kAlignedStore>
inline void NuCopyBody32fc(const float*& s, float*& d, uint32_t& n, NuBlockRoutine32fc block,
                           const NuConst32fc& c)
{
    do {
        NuBlock32fc b = kAlignedLoad ? NuBlock32fc{_mm_load_ps(s), _mm_load_ps(s + 4)}
                                     : NuBlock32fc{_mm_loadu_ps(s), _mm_loadu_ps(s + 4)};
        block(b, c);
        if (kAlignedStore) {
            _mm_store_ps(d, b.lo);
            _mm_store_ps(d + 4, b.hi);
        } else {
            _mm_storeu_ps(d, b.lo);
            _mm_storeu_ps(d + 4, b.hi);
        }
        s += 8;
        d += 8;
        n -= 4;
    } while (n >= 4);
}

inline void NuCopyPart32fc(const float* s, float* d, int count, NuBlockRoutine32fc block, const NuConst32fc& c)
{
    NuBlock32fc b = NuLoadPart32fc(s, count);
    block(b, c);
    NuStorePart32fc(d, b, count);
}

} // namespace

void NuVectorThreshold32fcInPlace(const float* level, float* srcdst, int32_t len, int32_t clipAbove)
{
    if (len < 1)
        return;
    const NuConst32fc c = NuMakeConst32fc(level);
    if (clipAbove == 1)
        NuInPlace32fc<true>(srcdst, static_cast<uint32_t>(len), c);
    else
        NuInPlace32fc<false>(srcdst, static_cast<uint32_t>(len), c);
}

void NuVectorThreshold32fc(const float* level, const float* src, float* dst, int32_t len, int32_t clipAbove)
{
    if (len < 1)
        return;
    const NuConst32fc c = NuMakeConst32fc(level);
    const NuBlockRoutine32fc block =
        clipAbove == 1 ? NuVectorThreshold32fcBlockAbove : NuVectorThreshold32fcBlockBelow;
    uint32_t n = static_cast<uint32_t>(len);
    // The head aligns the source, not the destination.
    if ((NuAddr(src) & 15) == 8) {
        NuCopyPart32fc(src, dst, 1, block, c);
        src += 2;
        dst += 2;
        if (--n == 0)
            return;
    }
    if (n >= 4) {
        if ((NuAddr(dst) & 15) != 0)
            NuCopyBody32fc<false, false>(src, dst, n, block, c);
        else if ((NuAddr(src) & 15) != 0)
            NuCopyBody32fc<false, true>(src, dst, n, block, c);
        else
            NuCopyBody32fc<true, true>(src, dst, n, block, c);
    }
    if (n >= 2) {
        NuCopyPart32fc(src, dst, 2, block, c);
        src += 4;
        dst += 4;
        n -= 2;
    }
    if (n == 1)
        NuCopyPart32fc(src, dst, 1, block, c);
}
