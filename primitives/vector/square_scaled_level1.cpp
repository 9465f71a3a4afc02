// Integer square kernels with scaling (SSE3, shared by levels 1 to 4).
//
// Squares round cheaply: an odd square is 1 more than a multiple of 8 and
// the power of two dividing a non-zero square has an even exponent, so a
// square over 2^s is exactly halfway only for odd s, and then the lower
// neighbour is even. Adding 2^(s-1), minus 1 for odd s, before the shift
// therefore rounds half to even, and for s up to 3 a plain shift does. The
// 16s kernel from s = 2 and the complex kernel (whose parts are not
// squares) add 2^(s-1) - 1 plus the lowest bit of the rounded-down quotient.
#include "primitives/vector/square_scaled.h"

#include "primitives/vector/periphery_pass.h"

namespace {

// The shift instructions read their count from the low 64 bits of a register, and the upper bits
// are zero here. A count at or above the lane width, even 2^31, makes the logical shifts return 0.
inline __m128i NuCount(uint32_t k) { return _mm_cvtsi32_si128(static_cast<int32_t>(k)); }

inline __m128i NuOnes() { return _mm_set1_epi32(-1); }

// Unsigned 16-bit x > t, as all-ones lanes.
inline __m128i NuAboveU16(__m128i x, __m128i t)
{
    // SSE2 compares 16-bit lanes only as signed. The saturating subtraction gives 0 exactly when x
    // <= t, so the inverted test for zero is the unsigned comparison.
    return _mm_xor_si128(_mm_cmpeq_epi16(_mm_subs_epu16(x, t), _mm_setzero_si128()), NuOnes());
}

inline __m128i NuNonZero16(__m128i x) { return _mm_xor_si128(_mm_cmpeq_epi16(x, _mm_setzero_si128()), NuOnes()); }

// ---- 8u: 16-bit lanes, x zero-extended; the final pack saturates to 0..255 ----

enum class Nu8uPath { Zero0, Shift, Round, RoundSat, Half, Nothing, ShiftLeft, ShiftLeft7, AnyNonZero };

// The path is a template argument, fixed for a whole run; operator() widens 16 bytes to two
// registers of 16-bit lanes, applies Lanes to each and packs them again.
template <Nu8uPath kPath, int kStep>
struct NuSq8u : NuPassShape<1, kStep> {
    static constexpr NuPassLoad kOtherLoad = NuPassLoad::Lddqu;
    static constexpr bool kReadsSource = kPath != Nu8uPath::Nothing;
    // count is the shift, c the rounding addend, and t the largest x for which RoundSat needs no
    // correction.
    __m128i count, c, t;

    __m128i Lanes(__m128i x) const
    {
        switch (kPath) {
        case Nu8uPath::Zero0: {
            // The pack reads its lanes as signed, so 255 * 255 = 65025 would look negative and
            // turn into 0. Capping x at 16 gives 256, which still packs to 255, while 15 * 15 =
            // 225 is untouched.
            const __m128i m = _mm_min_epi16(x, _mm_set1_epi16(16));
            return _mm_mullo_epi16(m, m);
        }
        case Nu8uPath::Shift:
            // The square fits 16 unsigned bits and a shift of at least 1 clears the sign bit, so
            // the pack saturates correctly. With s = 3, x = 6 gives 36 >> 3 = 4, the even
            // neighbour of 4.5.
            return _mm_srl_epi16(_mm_mullo_epi16(x, x), count);
        case Nu8uPath::Round:
            // The sum cannot overflow for s up to 9, where it peaks at 65025 + 255 = 65280. With s
            // = 5, x = 4 gives (16 + 15) >> 5 = 0, since 0.5 goes to even.
            return _mm_srl_epi16(_mm_add_epi16(_mm_mullo_epi16(x, x), c), count);
        case Nu8uPath::RoundSat: {
            // x*x + c saturated at 65535; above T the true sum passed 65535
            // and the result is one more.
            const __m128i r = _mm_srl_epi16(_mm_adds_epu16(_mm_mullo_epi16(x, x), c), count);
            // The comparison yields -1, so subtracting it adds 1. With s = 10 and x = 255 the true
            // sum is 65537; the saturated one gives 65535 >> 10 = 63, corrected to 64.
            return _mm_sub_epi16(r, _mm_cmpgt_epi16(x, t));
        }
        case Nu8uPath::Half:
            // The result is 1 once x * x exceeds 32768: 181 squared is 32761, 182 squared is
            // 33124. No square reaches 1.5 * 65536, so 1 is the maximum.
            return _mm_and_si128(_mm_cmpgt_epi16(x, _mm_set1_epi16(181)), _mm_set1_epi16(1));
        case Nu8uPath::Nothing:
            return _mm_setzero_si128();
        case Nu8uPath::ShiftLeft: {
            // The cap keeps the shifted value positive for the signed pack, at most 256 << 6 =
            // 16384, and x of 16 or more saturates anyway.
            const __m128i m = _mm_min_epi16(x, _mm_set1_epi16(16));
            return _mm_sll_epi16(_mm_mullo_epi16(m, m), count);
        }
        case Nu8uPath::ShiftLeft7: {
            // A cap of 16 would give 256 << 7 = 32768, negative to the pack. With 8 the peak is
            // 8192, and only x = 0 and x = 1 (128) stay below 255.
            const __m128i m = _mm_min_epi16(x, _mm_set1_epi16(8));
            return _mm_slli_epi16(_mm_mullo_epi16(m, m), 7);
        }
        case Nu8uPath::AnyNonZero:
            return _mm_and_si128(NuNonZero16(x), _mm_set1_epi16(255));
        }
        return x;
    }

    __m128i operator()(__m128i x) const
    {
        if (kPath == Nu8uPath::Nothing)
            return _mm_setzero_si128();
        const __m128i zero = _mm_setzero_si128();
        return _mm_packus_epi16(Lanes(_mm_unpacklo_epi8(x, zero)), Lanes(_mm_unpackhi_epi8(x, zero)));
    }
};

template <Nu8uPath kPath, int kStep>
inline void NuRun8u(const uint8_t* src, uint8_t* dst, int32_t n, uint32_t count, int c, int t)
{
    NuSq8u<kPath, kStep> k;
    k.count = NuCount(count);
    k.c = _mm_set1_epi16(static_cast<int16_t>(c));
    k.t = _mm_set1_epi16(static_cast<int16_t>(t));
    NuPassRun(k, src, dst, n);
}

// ---- 16s: squares as 32-bit multiply-adds; the final pack saturates ----

enum class Nu16sPath { Exact, Half, Round, Left };

template <Nu16sPath kPath>
struct NuSq16s : NuPassShape<2, 16> {
    static constexpr NuPassLoad kOtherLoad = NuPassLoad::Lddqu;
    __m128i count, c, t;

    __m128i Scaled(__m128i v) const
    {
        // The plain shift suffices for s = 1: an odd square is 8m + 1, so its half lies between 4m
        // and 4m + 1 and goes to the even 4m.
        if (kPath == Nu16sPath::Half)
            return _mm_srli_epi32(v, 1);
        if (kPath == Nu16sPath::Round) {
            // odd is the lowest bit of the rounded-down quotient and tips a half towards even.
            // With s = 3, x = 6 gives 36 >> 3 = 4, odd = 0 and (36 + 3) >> 3 = 4.
            const __m128i odd = _mm_and_si128(_mm_srl_epi32(v, count), _mm_set1_epi32(1));
            return _mm_srl_epi32(_mm_add_epi32(_mm_add_epi32(v, c), odd), count);
        }
        return v;
    }

    __m128i operator()(__m128i x) const
    {
        const __m128i zero = _mm_setzero_si128();
        // Each value is paired with a zero word, so the signed multiply-add returns x * x alone;
        // -32768 gives 2^30, which fits.
        const __m128i lo = _mm_unpacklo_epi16(x, zero), hi = _mm_unpackhi_epi16(x, zero);
        const __m128i vlo = _mm_madd_epi16(lo, lo), vhi = _mm_madd_epi16(hi, hi);
        if (kPath != Nu16sPath::Left)
            return _mm_packs_epi32(Scaled(vlo), Scaled(vhi));
        // y = x*x saturated to 32767; 32767 above (32767 >> k), else y << k.
        const __m128i y = _mm_packs_epi32(vlo, vhi);
        // With k = 3 the threshold is 4095: 4095 << 3 = 32760 still fits, 4096 << 3 would not.
        // From k = 15 on the threshold is 0, so every non-zero square becomes 32767.
        return NuPassSelect(_mm_cmpgt_epi16(y, t), _mm_set1_epi16(32767), _mm_sll_epi16(y, count));
    }
};

template <Nu16sPath kPath>
inline void NuRun16s(const int16_t* src, int16_t* dst, int32_t n, uint32_t count, uint32_t c, int t)
{
    NuSq16s<kPath> k;
    k.count = NuCount(count);
    k.c = _mm_set1_epi32(static_cast<int32_t>(c));
    k.t = _mm_set1_epi16(static_cast<int16_t>(t));
    NuPassRun(k, src, dst, n);
}

// ---- 16u: the 32-bit square as its halves H (high) and L (low) ----

enum class Nu16uPath { Exact, Shift, Round, High, High17, HighEven, HighOdd, Half32, Nothing, Left, AnyNonZero };

template <Nu16uPath kPath, int kStep>
struct NuSq16u : NuPassShape<2, kStep> {
    static constexpr NuPassLoad kOtherLoad = NuPassLoad::Lddqu;
    static constexpr bool kReadsSource = kPath != Nu16uPath::Nothing;
    // countUp is 16 - count, used by Join; lowBits holds the bits below bit s - 1 and serves only
    // Round.
    __m128i count, countUp, c, t, lowBits;

    // (L >> s) | (H << (16 - s)), 65535 when H >> s is not 0.
    __m128i Join(__m128i h, __m128i l) const
    {
        // With s = 4 and x = 1000 the square has H = 15 and L = 16960, giving 1060 | 61440 =
        // 62500.
        const __m128i r = _mm_or_si128(_mm_srl_epi16(l, count), _mm_sll_epi16(h, countUp));
        return _mm_or_si128(r, NuNonZero16(_mm_srl_epi16(h, count)));
    }

    __m128i operator()(__m128i x) const
    {
        if (kPath == Nu16uPath::Nothing)
            return _mm_setzero_si128();
        const __m128i l = _mm_mullo_epi16(x, x), h = _mm_mulhi_epu16(x, x);
        const __m128i ones = NuOnes();
        switch (kPath) {
        case Nu16uPath::Exact:
            // The square passes 65535 exactly when x is 256 or more, that is when its high byte is
            // not 0.
            return _mm_or_si128(l, NuNonZero16(_mm_srli_epi16(x, 8)));
        case Nu16uPath::Shift:
            return Join(h, l);
        case Nu16uPath::Round: {
            // The carry of L + c: the bits of L from bit s - 1 up all set.
            const __m128i carry = _mm_cmpeq_epi16(_mm_or_si128(l, lowBits), ones);
            return Join(_mm_sub_epi16(h, carry), _mm_add_epi16(l, c));
        }
        case Nu16uPath::High:
            // Bit 15 of L rounds up from one half. An exact half would need 2^15 as the largest
            // power of two in the square, an odd exponent, so it does not occur.
            return _mm_add_epi16(h, _mm_srli_epi16(l, 15));
        case Nu16uPath::High17:
            // Adding 2^16 - 1 to the square raises H by 1 unless L is 0. x = 256 gives 1 >> 1 = 0
            // for 0.5, x = 257 gives 2 >> 1 = 1.
            return _mm_srli_epi16(_mm_sub_epi16(h, NuNonZero16(l)), 1);
        case Nu16uPath::HighEven: {
            // The addend is a multiple of 2^16, so L cannot influence the quotient. Above t the
            // addition saturated, and the quotient is 1 too small.
            const __m128i r = _mm_srl_epi16(_mm_adds_epu16(h, c), count);
            return _mm_sub_epi16(r, NuAboveU16(x, t));
        }
        case Nu16uPath::HighOdd: {
            // L is 0 exactly when x is a multiple of 256; whole is then -1 and lowers c by 1, so
            // halves go down. With s = 19, x = 512 gives (4 + 3) >> 3 = 0 and x = 513 gives (4 +
            // 4) >> 3 = 1.
            const __m128i whole = _mm_cmpeq_epi16(_mm_and_si128(x, _mm_set1_epi16(0xFF)), _mm_setzero_si128());
            const __m128i sum = _mm_adds_epu16(h, _mm_add_epi16(c, whole));
            const __m128i r = _mm_srl_epi16(sum, count);
            // For the odd s from 19 to 31 no square brings the sum to exactly 65535, so that value
            // means saturation, and the quotient needs 1 more.
            return _mm_sub_epi16(r, _mm_cmpeq_epi16(sum, ones));
        }
        case Nu16uPath::Half32:
            // 46340 is the largest x whose square stays below 2^31. The cast keeps the bit
            // pattern, which NuAboveU16 reads as unsigned.
            return _mm_and_si128(NuAboveU16(x, _mm_set1_epi16(static_cast<int16_t>(46340))), _mm_set1_epi16(1));
        case Nu16uPath::Left:
            return _mm_or_si128(_mm_sll_epi16(l, count), NuAboveU16(x, t));
        case Nu16uPath::AnyNonZero:
            return NuNonZero16(x);
        case Nu16uPath::Nothing:
            break;
        }
        return _mm_setzero_si128();
    }
};

template <Nu16uPath kPath, int kStep>
inline void NuRun16u(const uint16_t* src, uint16_t* dst, int32_t n, uint32_t count, int c, int t,
                     int lowBits = 0)
{
    NuSq16u<kPath, kStep> k;
    k.count = NuCount(count);
    // The guard keeps 16 - count from wrapping; Join, the only user, runs with counts from 1 to
    // 15.
    k.countUp = NuCount(count < 16 ? 16 - count : 0);
    k.c = _mm_set1_epi16(static_cast<int16_t>(c));
    k.t = _mm_set1_epi16(static_cast<int16_t>(t));
    k.lowBits = _mm_set1_epi16(static_cast<int16_t>(lowBits));
    NuPassRun(k, src, dst, n);
}

// ---- 16sc: 32-bit lanes, v = re*re - im*im and p = re*im ----

enum class Nu16scPath { Exact, One, Round, Nothing, Left, Sign };

template <Nu16scPath kPath>
struct NuSq16sc : NuPassShape<4, 8> {
    static constexpr NuPassLoad kOtherLoad = NuPassLoad::Lddqu;
    // The imaginary part has its own count and addend because 2p / 2^s is computed as p / 2^(s-1),
    // which avoids doubling p in 32 bits. count is the left shift of the Left path.
    __m128i countRe, countIm, cRe, cIm, count;

    static __m128i Round(__m128i v, __m128i c, __m128i k)
    {
        // The shift of the sum is arithmetic because v can be negative. With k = 2 and c = 1, v =
        // -6 gives -5 >> 2 = -2 and v = -10 gives -8 >> 2 = -2, both even.
        const __m128i odd = _mm_and_si128(_mm_srl_epi32(v, k), _mm_set1_epi32(1));
        return _mm_sra_epi32(_mm_add_epi32(_mm_add_epi32(v, c), odd), k);
    }

    // Doubling each word into a dword and shifting right by 16 sign-extends it.
    static __m128i Widen(__m128i t) { return _mm_srai_epi32(_mm_unpacklo_epi16(t, t), 16); }

    // Real parts in the low half, imaginary parts in the high half, to pairs.
    static __m128i Interleave(__m128i t) { return _mm_unpacklo_epi16(t, _mm_srli_si128(t, 8)); }

    __m128i operator()(__m128i x) const
    {
        if (kPath == Nu16scPath::Nothing)
            return _mm_setzero_si128();
        const __m128i imOnly = _mm_and_si128(x, _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u)));
        // With the real words cleared, the multiply-add yields im * im; taking it twice from re*re
        // + im*im leaves the difference.
        const __m128i im2 = _mm_madd_epi16(imOnly, imOnly);
        // re*re + im*im may wrap (2^31), the difference of the wrapped values
        // is exact.
        const __m128i v = _mm_sub_epi32(_mm_sub_epi32(_mm_madd_epi16(x, x), im2), im2);
        // The logical shift leaves (im, 0) in each pair, so the multiply-add returns re * im
        // alone.
        const __m128i p = _mm_madd_epi16(x, _mm_srli_epi32(x, 16));
        switch (kPath) {
        case Nu16scPath::Exact: {
            // p saturated, then doubled with saturation; the real half gets 0 added.
            const __m128i t = _mm_packs_epi32(v, p);
            return Interleave(_mm_adds_epi16(t, _mm_unpackhi_epi64(_mm_setzero_si128(), t)));
        }
        case Nu16scPath::One: {
            // For s = 1 the addend 2^(s-1) - 1 is 0, so only the odd bit is added: v = 3 gives 2
            // and v = 5 gives 2. The imaginary part 2p / 2 is p itself.
            const __m128i odd = _mm_and_si128(_mm_srli_epi32(v, 1), _mm_set1_epi32(1));
            return Interleave(_mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(v, odd), 1), p));
        }
        case Nu16scPath::Round:
            return Interleave(_mm_packs_epi32(Round(v, cRe, countRe), Round(p, cIm, countIm)));
        case Nu16scPath::Left: {
            // 2p saturated to 16 bits is p saturated and doubled with saturation.
            const __m128i ps = _mm_packs_epi32(p, p);
            // Saturating to 16 bits first leaves room for shifts up to 16 in a 32-bit lane, which
            // is why scale factors below -16 take the Sign path. The final pack saturates again.
            const __m128i re = _mm_sll_epi32(Widen(_mm_packs_epi32(v, v)), count);
            const __m128i im = _mm_sll_epi32(Widen(_mm_adds_epi16(ps, ps)), count);
            return Interleave(_mm_packs_epi32(re, im));
        }
        case Nu16scPath::Sign: {
            const __m128i zero = _mm_setzero_si128();
            const __m128i top = _mm_set1_epi32(32767), bottom = _mm_set1_epi32(-32768);
            const __m128i re = _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi32(v, zero), top),
                                            _mm_and_si128(_mm_cmplt_epi32(v, zero), bottom));
            const __m128i im = _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi32(p, zero), top),
                                            _mm_and_si128(_mm_cmplt_epi32(p, zero), bottom));
            return Interleave(_mm_packs_epi32(re, im));
        }
        case Nu16scPath::Nothing:
            break;
        }
        return _mm_setzero_si128();
    }
};

template <Nu16scPath kPath>
inline void NuRun16sc(const int16_t* src, int16_t* dst, int32_t n, int32_t s)
{
    NuSq16sc<kPath> k;
    const uint32_t up = s > 0 ? static_cast<uint32_t>(s) : 0;
    k.countRe = NuCount(up);
    k.countIm = NuCount(up > 0 ? up - 1 : 0);
    // The range test keeps the C++ shift within 0 to 30, as a count of 32 or more would be
    // undefined.
    k.cRe = _mm_set1_epi32(up >= 1 && up <= 31 ? static_cast<int32_t>((1u << (up - 1)) - 1) : 0);
    k.cIm = _mm_set1_epi32(up >= 2 && up <= 32 ? static_cast<int32_t>((1u << (up - 2)) - 1) : 0);
    // Negating in unsigned arithmetic also works for -2^31, whose signed negation overflows.
    k.count = NuCount(s < 0 ? 0u - static_cast<uint32_t>(s) : 0);
    NuPassRun(k, src, dst, n);
}

} // namespace

void NuVectorSquare8uScaled(const uint8_t* src, uint8_t* dst, int32_t n, int32_t scaleFactor)
{
    const int32_t s = scaleFactor;
    if (s == 0) {
        NuRun8u<Nu8uPath::Zero0, 32>(src, dst, n, 0, 0, 0);
    } else if (s >= 1 && s <= 3) {
        NuRun8u<Nu8uPath::Shift, 32>(src, dst, n, s, 0, 0);
    } else if (s >= 4 && s <= 9) {
        NuRun8u<Nu8uPath::Round, 32>(src, dst, n, s, (1 << (s - 1)) - (s & 1), 0);
    } else if (s >= 10 && s <= 15) {
        // Entry s - 10 is the largest x with x * x + c at most 65535; for s = 15, 221 gives 48841
        // + 16383 = 65224 while 222 passes the limit.
        static constexpr int kT[6] = {254, 253, 251, 247, 239, 221};
        NuRun8u<Nu8uPath::RoundSat, 16>(src, dst, n, s, (1 << (s - 1)) - (s & 1), kT[s - 10]);
    } else if (s == 16) {
        NuRun8u<Nu8uPath::Half, 16>(src, dst, n, 0, 0, 0);
    } else if (s >= 17) {
        // Even 65025 / 2^17 is below one half, so the result is 0 without reading the source.
        NuRun8u<Nu8uPath::Nothing, 16>(src, dst, n, 0, 0, 0);
    } else if (s >= -6) {
        NuRun8u<Nu8uPath::ShiftLeft, 32>(src, dst, n, -s, 0, 0);
    } else if (s == -7) {
        NuRun8u<Nu8uPath::ShiftLeft7, 32>(src, dst, n, 7, 0, 0);
    } else {
        // From s = -8 down, any non-zero square scales to at least 256 and saturates.
        NuRun8u<Nu8uPath::AnyNonZero, 16>(src, dst, n, 0, 0, 0);
    }
}

void NuVectorSquare16sScaled(const int16_t* src, int16_t* dst, int32_t n, int32_t scaleFactor)
{
    const int32_t s = scaleFactor;
    if (s == 0) {
        NuRun16s<Nu16sPath::Exact>(src, dst, n, 0, 0, 0);
    } else if (s == 1) {
        NuRun16s<Nu16sPath::Half>(src, dst, n, 1, 0, 0);
    } else if (s >= 2) {
        // Shift counts of 32 and more give 0 whatever was added.
        const uint32_t c = s <= 32 ? (1u << (s - 1)) - 1 : 0;
        NuRun16s<Nu16sPath::Round>(src, dst, n, static_cast<uint32_t>(s), c, 0);
    } else {
        const uint32_t k = 0u - static_cast<uint32_t>(s);
        // The test for 16 also keeps the shift of the int 32767 within its defined range.
        NuRun16s<Nu16sPath::Left>(src, dst, n, k, 0, k >= 16 ? 0 : 32767 >> k);
    }
}

void NuVectorSquare16uScaled(const uint16_t* src, uint16_t* dst, int32_t n, int32_t scaleFactor)
{
    const int32_t s = scaleFactor;
    if (s == 0) {
        NuRun16u<Nu16uPath::Exact, 16>(src, dst, n, 0, 0, 0);
    } else if (s >= 1 && s <= 3) {
        NuRun16u<Nu16uPath::Shift, 16>(src, dst, n, s, 0, 0);
    } else if (s >= 4 && s <= 15) {
        NuRun16u<Nu16uPath::Round, 8>(src, dst, n, s, (1 << (s - 1)) - (s & 1), 0, (1 << (s - 1)) - 1);
    } else if (s == 16) {
        NuRun16u<Nu16uPath::High, 16>(src, dst, n, 0, 0, 0);
    } else if (s == 17) {
        NuRun16u<Nu16uPath::High17, 16>(src, dst, n, 0, 0, 0);
    } else if (s >= 18 && s <= 31 && (s & 1) == 0) {
        // The largest x whose H + 2^(k-1) still fits 16 bits.
        static constexpr int kT[7] = {65534, 65531, 65519, 65471, 65279, 64503, 61303};
        const int k = s - 16;
        NuRun16u<Nu16uPath::HighEven, 16>(src, dst, n, k, 1 << (k - 1), kT[(s - 18) / 2]);
    } else if (s >= 19 && s <= 31) {
        const int k = s - 16;
        NuRun16u<Nu16uPath::HighOdd, 16>(src, dst, n, k, 1 << (k - 1), 0);
    } else if (s == 32) {
        NuRun16u<Nu16uPath::Half32, 8>(src, dst, n, 0, 0, 0);
    } else if (s >= 33) {
        // A 16-bit square is below 2^32, so over 2^33 or more it is under one half.
        NuRun16u<Nu16uPath::Nothing, 8>(src, dst, n, 0, 0, 0);
    } else if (s >= -15) {
        const int k = -s;
        // t is the largest x with x * x << k at most 65535: k = 2 gives 127 and k = 3 gives 90.
        const int t = (k & 1) == 0 ? 255 >> (k / 2) : 181 >> ((k - 1) / 2);
        NuRun16u<Nu16uPath::Left, 16>(src, dst, n, k, 0, t);
    } else {
        NuRun16u<Nu16uPath::AnyNonZero, 8>(src, dst, n, 0, 0, 0);
    }
}

void NuVectorSquare16scScaled(const int16_t* src, int16_t* dst, int32_t n, int32_t scaleFactor)
{
    const int32_t s = scaleFactor;
    // From s = 32 on both parts round to 0: |v| is at most 2^30, and 2p is at most 2^31, which is
    // exactly one half at s = 32 and goes to the even 0.
    if (s == 0)
        NuRun16sc<Nu16scPath::Exact>(src, dst, n, s);
    else if (s == 1)
        NuRun16sc<Nu16scPath::One>(src, dst, n, s);
    else if (s >= 2 && s <= 31)
        NuRun16sc<Nu16scPath::Round>(src, dst, n, s);
    else if (s >= 32)
        NuRun16sc<Nu16scPath::Nothing>(src, dst, n, s);
    else if (s >= -16)
        NuRun16sc<Nu16scPath::Left>(src, dst, n, s);
    else
        NuRun16sc<Nu16scPath::Sign>(src, dst, n, s);
}
