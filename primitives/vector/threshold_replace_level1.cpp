// Threshold kernels with a replacement value (SSE3, shared by levels 1 to 4).
#include "primitives/vector/threshold_replace.h"

#include "primitives/vector/periphery_pass.h"

namespace {

// Replaced lanes take the value: (value AND mask) OR (x AND NOT mask).
template <bool kBelow>
struct NuRep32f : NuPassShape<4, 8> {
    // The level is kept as a float vector because it is only compared, the value as raw bits
    // because it is only blended.
    __m128 level;
    __m128i value;
    __m128i operator()(__m128i x) const
    {
        const __m128 v = _mm_castsi128_ps(x);
        // The two predicates are not mirror images for NaN. A NaN level replaces every element in
        // the below form and none in the above form.
        const __m128 m = kBelow ? _mm_cmpnle_ps(level, v) : _mm_cmplt_ps(level, v);
        return NuPassSelect(_mm_castps_si128(m), value, x);
    }
};

template <bool kBelow>
struct NuRep64f : NuPassShape<8, 4> {
    __m128d level;
    __m128i value;
    __m128i operator()(__m128i x) const
    {
        const __m128d v = _mm_castsi128_pd(x);
        // As in NuRep32f, the level is the left operand in both directions, so that an element
        // equal to it is kept: not (L <= L) and L < L are both false.
        const __m128d m = kBelow ? _mm_cmpnle_pd(level, v) : _mm_cmplt_pd(level, v);
        return NuPassSelect(_mm_castpd_si128(m), value, x);
    }
};

// The kept half is x minus the mask with unsigned saturation: all-ones lanes
// become 0, zero lanes keep x.
template <bool kBelow>
struct NuRep16s : NuPassShape<2, 16> {
    static constexpr bool kSrc8 = true;
    static constexpr NuPassLoad kOtherLoad = NuPassLoad::Lddqu;
    __m128i level;
    __m128i value;
    __m128i operator()(__m128i x) const
    {
        // Signed comparison; swapping the operands selects the direction, and equality gives a
        // zero mask either way.
        const __m128i m = kBelow ? _mm_cmpgt_epi16(level, x) : _mm_cmpgt_epi16(x, level);
        // The subtraction must be the unsigned one. x = -3 is 0xFFFD: minus 0 it stays 0xFFFD, and
        // minus 0xFFFF it saturates to 0, leaving room for the value in the OR.
        return _mm_or_si128(_mm_and_si128(m, value), _mm_subs_epu16(x, m));
    }
};

// re*re + im*im of 16-bit parts is at most 2^31, one past the signed range:
// pmaddwd wraps it to 0x80000000, which is right read unsigned, so both sides
// are compared with their sign bits flipped.
inline __m128i NuUnsignedBias() { return _mm_set1_epi32(static_cast<int32_t>(0x80000000u)); }

// One (re, im) pair fills one 32-bit lane, so a single comparison result covers both parts and
// they are replaced together.
template <bool kBelow>
struct NuRep16sc : NuPassShape<4, 8> {
    static constexpr NuPassLoad kOtherLoad = NuPassLoad::Lddqu;
    // Must carry the same flipped sign bit as the squares it is compared with; NuRunRep16sc
    // applies it.
    __m128i squaredLevel; // biased
    __m128i value;
    __m128i operator()(__m128i x) const
    {
        // The pair (3, 4) gives 25, which becomes 0x80000019 after the flip. The pair (-32768,
        // -32768) gives 0x80000000, which becomes 0. As signed numbers these now order correctly,
        // 0 being the larger.
        const __m128i q = _mm_xor_si128(_mm_madd_epi16(x, x), NuUnsignedBias());
        const __m128i m = kBelow ? _mm_cmpgt_epi32(squaredLevel, q) : _mm_cmpgt_epi32(q, squaredLevel);
        return NuPassSelect(m, value, x);
    }
};

// Each element is a pair of floats, 8 bytes, so a register holds two elements and both float lanes
// of an element must reach the same decision.
template <bool kBelow>
struct NuRep32fc : NuPassShape<8, 4> {
    __m128 squaredLevel;
    __m128i value;
    __m128i operator()(__m128i x) const
    {
        const __m128 v = _mm_castsi128_ps(x);
        // The squares are formed in float and can overflow to infinity. An infinite sum is above
        // any finite squared level, but if L*L is infinite too, the two compare equal and the
        // element is kept.
        const __m128 sq = _mm_mul_ps(v, v);
        // Both lanes of an element get re*re + im*im (the sum commutes exactly).
        const __m128 q = _mm_add_ps(sq, _mm_shuffle_ps(sq, sq, _MM_SHUFFLE(2, 3, 0, 1)));
        // Here the squared magnitude is the left operand, so NaN behaves the other way round from
        // the real kernels: the below form keeps such an element and the above form replaces it.
        const __m128 m = kBelow ? _mm_cmplt_ps(q, squaredLevel) : _mm_cmpnle_ps(q, squaredLevel);
        // A shortcut for blocks with nothing to replace; the select with a zero mask would also
        // yield x.
        if (_mm_movemask_ps(m) == 0)
            return x;
        return NuPassSelect(_mm_castps_si128(m), value, x);
    }
};

// ---- Complex doubles: one element per register, decided per element from
// the lane mask of the block's squared magnitudes. ----

template <bool kBelow>
inline int NuRep64fcMask(__m128d a, __m128d b, __m128d squaredLevel)
{
    const __m128d sa = _mm_mul_pd(a, a), sb = _mm_mul_pd(b, b);
    // The unpacks gather both real squares in one register and both imaginary squares in the
    // other. For a = (3, 4) and b = (1, 0) the sum is 25 and 1. With L = 2 the below mask is then
    // 2 (only b) and the above mask is 1 (only a).
    const __m128d q = _mm_add_pd(_mm_unpacklo_pd(sa, sb), _mm_unpackhi_pd(sa, sb));
    return _mm_movemask_pd(kBelow ? _mm_cmplt_pd(q, squaredLevel) : _mm_cmpnle_pd(q, squaredLevel));
}

template <bool kAligned>
inline __m128d NuLoadPd(const double* p)
{
    // The aligned load faults on an address that is not a multiple of 16, so callers may pass true
    // only after testing the pointer.
    if constexpr (kAligned)
        return _mm_load_pd(p);
    else
        return _mm_loadu_pd(p);
}

template <bool kAligned>
inline void NuStorePd(double* p, __m128d v)
{
    // The same alignment rule holds for stores; source and destination are tested separately
    // because their alignments can differ.
    if constexpr (kAligned)
        _mm_store_pd(p, v);
    else
        _mm_storeu_pd(p, v);
}

template <bool kBelow, bool kAlignedLoad, bool kAlignedStore>
inline void NuRep64fcBody(const double*& s, double*& d, uint32_t& n, __m128d l2, __m128d value)
{
    // The body runs before the count is tested, so n must be at least 2 on entry. Pointers and
    // count are references: the caller finishes from where the loop stopped.
    do {
        const __m128d a = NuLoadPd<kAlignedLoad>(s), b = NuLoadPd<kAlignedLoad>(s + 2);
        const int m = NuRep64fcMask<kBelow>(a, b, l2);
        // Both elements are stored whether replaced or not, since the destination needs the kept
        // ones too. a and b were loaded before the first store, so identical source and
        // destination work.
        NuStorePd<kAlignedStore>(d, (m & 1) ? value : a);
        NuStorePd<kAlignedStore>(d + 2, (m & 2) ? value : b);
        s += 4;
        d += 4;
        n -= 2;
    } while (n >= 2);
}

template <bool kBelow>
void NuRep64fc(const double* s, double* d, int32_t len, const double* level, const double* valuePtr)
{
    // This test comes before the level and value are read, and it keeps a negative len from
    // turning into a huge unsigned count.
    if (len < 1)
        return;
    const double l = *level;
    const __m128d l2 = _mm_set1_pd(l * l);
    const __m128d value = _mm_loadu_pd(valuePtr);
    uint32_t n = static_cast<uint32_t>(len);
    if (n >= 2) {
        // The destination is tested first: if it is unaligned, loads are unaligned as well, even
        // from an aligned source. Each element is 16 bytes, so stepping by elements never changes
        // the alignment.
        if ((NuAddr(d) & 15) != 0)
            NuRep64fcBody<kBelow, false, false>(s, d, n, l2, value);
        else if ((NuAddr(s) & 15) != 0)
            NuRep64fcBody<kBelow, false, true>(s, d, n, l2, value);
        else
            NuRep64fcBody<kBelow, true, true>(s, d, n, l2, value);
    }
    if (n == 1) {
        const __m128d a = _mm_loadu_pd(s);
        // The last element is passed twice to fill the register, so both mask bits describe it and
        // bit 0 is enough.
        const int m = NuRep64fcMask<kBelow>(a, a, l2);
        _mm_storeu_pd(d, (m & 1) ? value : a);
    }
}

template <bool kBelow, bool kAligned>
inline void NuRep64fcInPlaceBody(double*& p, uint32_t& n, __m128d l2, __m128d value)
{
    do {
        const __m128d a = NuLoadPd<kAligned>(p), b = NuLoadPd<kAligned>(p + 2);
        const __m128d c = NuLoadPd<kAligned>(p + 4), e = NuLoadPd<kAligned>(p + 6);
        // Bits 0 to 3 stand for a, b, c and e. If b and c match, the mask is 2 | (1 << 2) = 6 and
        // the loop stores at p + 2 and p + 4.
        const int m = NuRep64fcMask<kBelow>(a, b, l2) | NuRep64fcMask<kBelow>(c, e, l2) << 2;
        // Kept elements are already in place, so a block without a match causes no store.
        if (m != 0) {
            for (int i = 0; i < 4; ++i)
                if (m & (1 << i))
                    NuStorePd<kAligned>(p + 2 * i, value);
        }
        p += 8;
        n -= 4;
    } while (n >= 4);
}

template <bool kBelow>
void NuRep64fcInPlace(double* p, int32_t len, const double* level, const double* valuePtr)
{
    if (len < 1)
        return;
    const double l = *level;
    const __m128d l2 = _mm_set1_pd(l * l);
    const __m128d value = _mm_loadu_pd(valuePtr);
    uint32_t n = static_cast<uint32_t>(len);
    if (n >= 4) {
        if ((NuAddr(p) & 15) == 0)
            NuRep64fcInPlaceBody<kBelow, true>(p, n, l2, value);
        else
            NuRep64fcInPlaceBody<kBelow, false>(p, n, l2, value);
    }
    // At most three elements are left here. A len of 7 runs as one block of four, one pair and one
    // single element.
    if (n >= 2) {
        const __m128d a = _mm_loadu_pd(p), b = _mm_loadu_pd(p + 2);
        const int m = NuRep64fcMask<kBelow>(a, b, l2);
        if (m & 1)
            _mm_storeu_pd(p, value);
        if (m & 2)
            _mm_storeu_pd(p + 2, value);
        p += 4;
        n -= 2;
    }
    if (n == 1) {
        const __m128d a = _mm_loadu_pd(p);
        if (NuRep64fcMask<kBelow>(a, a, l2) & 1)
            _mm_storeu_pd(p, value);
    }
}

template <bool kBelow>
void NuRunRep32f(const float* src, float* dst, int32_t len, const float* level, const float* value)
{
    NuRep32f<kBelow> k;
    // The level and value are copied into the kernel before the pass, so they are read once,
    // whatever the pass then writes.
    k.level = _mm_set1_ps(*level);
    k.value = NuPassBroadcast32(value);
    NuPassRun(k, src, dst, len);
}

template <bool kBelow>
void NuRunRep64f(const double* src, double* dst, int32_t len, const double* level, const double* value)
{
    NuRep64f<kBelow> k;
    k.level = _mm_set1_pd(*level);
    k.value = NuPassBroadcast64(value);
    NuPassRun(k, src, dst, len);
}

template <bool kBelow>
void NuRunRep16s(const int16_t* src, int16_t* dst, int32_t len, int32_t level, int32_t value)
{
    NuRep16s<kBelow> k;
    // Level and value are narrowed to signed 16 bits: a level of 65535 acts as -1.
    k.level = _mm_set1_epi16(static_cast<int16_t>(level));
    k.value = _mm_set1_epi16(static_cast<int16_t>(value));
    NuPassRun(k, src, dst, len);
}

template <bool kBelow>
void NuRunRep16sc(const int16_t* src, int16_t* dst, int32_t len, int32_t level, const int16_t* value)
{
    // Narrowing before squaring bounds the product; an argument of 65535 would otherwise overflow
    // int32_t when squared. Since the level is used squared, -5 and 5 act alike.
    const int32_t l = static_cast<int16_t>(level);
    NuRep16sc<kBelow> k;
    // L*L is at most 2^30: exact and non-negative.
    k.squaredLevel = _mm_xor_si128(_mm_set1_epi32(l * l), NuUnsignedBias());
    // One 32-bit broadcast copies the real and imaginary parts together, so every lane holds a
    // complete pair.
    k.value = NuPassBroadcast32(value);
    NuPassRun(k, src, dst, len);
}

template <bool kBelow>
void NuRunRep32fc(const float* src, float* dst, int32_t len, const float* level, const float* value)
{
    const float l = *level;
    NuRep32fc<kBelow> k;
    // Squared in float, like the elements, so that an element (L, 0) compares equal to the level
    // and is kept.
    k.squaredLevel = _mm_set1_ps(l * l);
    // The 64-bit broadcast carries both floats of the pair, giving two copies of the replacement
    // element per register.
    k.value = NuPassBroadcast64(value);
    NuPassRun(k, src, dst, len);
}

} // namespace

void NuVectorThresholdReplaceBelow32f(const float* src, float* dst, int32_t len, const float* level,
                                      const float* value)
{
    NuRunRep32f<true>(src, dst, len, level, value);
}

void NuVectorThresholdReplaceAbove32f(const float* src, float* dst, int32_t len, const float* level,
                                      const float* value)
{
    NuRunRep32f<false>(src, dst, len, level, value);
}

void NuVectorThresholdReplaceBelow64f(const double* src, double* dst, int32_t len, const double* level,
                                      const double* value)
{
    NuRunRep64f<true>(src, dst, len, level, value);
}

void NuVectorThresholdReplaceAbove64f(const double* src, double* dst, int32_t len, const double* level,
                                      const double* value)
{
    NuRunRep64f<false>(src, dst, len, level, value);
}

// The real double in-place forms have no kernel of their own; they run the two-buffer code with
// one pointer in both roles.
void NuVectorThresholdReplaceBelow64fInPlace(double* srcdst, int32_t len, const double* level, const double* value)
{
    NuRunRep64f<true>(srcdst, srcdst, len, level, value);
}

void NuVectorThresholdReplaceAbove64fInPlace(double* srcdst, int32_t len, const double* level, const double* value)
{
    NuRunRep64f<false>(srcdst, srcdst, len, level, value);
}

void NuVectorThresholdReplaceBelow16s(const int16_t* src, int16_t* dst, int32_t len, int32_t level, int32_t value)
{
    NuRunRep16s<true>(src, dst, len, level, value);
}

void NuVectorThresholdReplaceAbove16s(const int16_t* src, int16_t* dst, int32_t len, int32_t level, int32_t value)
{
    NuRunRep16s<false>(src, dst, len, level, value);
}

void NuVectorThresholdReplaceBelow16sc(const int16_t* src, int16_t* dst, int32_t len, int32_t level,
                                       const int16_t* value)
{
    NuRunRep16sc<true>(src, dst, len, level, value);
}

void NuVectorThresholdReplaceAbove16sc(const int16_t* src, int16_t* dst, int32_t len, int32_t level,
                                       const int16_t* value)
{
    NuRunRep16sc<false>(src, dst, len, level, value);
}

void NuVectorThresholdReplaceBelow32fc(const float* src, float* dst, int32_t len, const float* level,
                                       const float* value)
{
    NuRunRep32fc<true>(src, dst, len, level, value);
}

void NuVectorThresholdReplaceAbove32fc(const float* src, float* dst, int32_t len, const float* level,
                                       const float* value)
{
    NuRunRep32fc<false>(src, dst, len, level, value);
}

// Uses the dedicated in-place code, which leaves kept elements unwritten.
void NuVectorThresholdReplaceBelow64fcInPlace(double* srcdst, int32_t len, const double* level,
                                              const double* value)
{
    NuRep64fcInPlace<true>(srcdst, len, level, value);
}

void NuVectorThresholdReplaceBelow64fc(const double* src, double* dst, int32_t len, const double* level,
                                       const double* value)
{
    NuRep64fc<true>(src, dst, len, level, value);
}

void NuVectorThresholdReplaceAbove64fcInPlace(double* srcdst, int32_t len, const double* level,
                                              const double* value)
{
    NuRep64fcInPlace<false>(srcdst, len, level, value);
}

// Also works when src equals dst, but then stores every element again, unlike the in-place form.
void NuVectorThresholdReplaceAbove64fc(const double* src, double* dst, int32_t len, const double* level,
                                       const double* value)
{
    NuRep64fc<false>(src, dst, len, level, value);
}
