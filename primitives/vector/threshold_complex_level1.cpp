// Complex threshold kernels by magnitude for 16-bit and double parts (SSE3,
// shared by levels 1 to 4). The common case, nothing to change, costs one
// squared magnitude and one comparison per element; division and square
// root run only for the elements that change.
#include "primitives/vector/threshold_complex.h"

#include <cmath>

#include "primitives/vector/periphery_pass.h"

namespace {

// ---- 16-bit parts ----

constexpr double kLowerBias = 1.25e-11;
constexpr double kRaiseBias = 0.9999999999582077;

struct NuCplx16 {
    int32_t level;       // L, sign-extended
    uint32_t squared;    // L*L, at most 2^30
    __m128i squaredBias; // L*L with the sign bit flipped, for unsigned compares
    __m128d squaredPd;   // L*L in both lanes
    __m128i zeroValue;   // (L, 0) in every element
    double bias;         // C of the direction
    bool lower;
};

inline __m128i NuSignBias() { return _mm_set1_epi32(static_cast<int32_t>(0x80000000u)); }

// Rescales the elements in 32-bit lanes 0 and 1 of pairs, whose squared
// magnitudes are q: each part p becomes trunc(|p| * sqrt(L*L / q) + C),
// limited to 32767, with the sign of p. Lanes 0 and 1 of the result hold
// the new elements.
inline __m128i NuRescale16sc(__m128i pairs, __m128d q, const NuCplx16& c)
{
    const __m128d s = _mm_sqrt_pd(_mm_div_pd(c.squaredPd, q));
    const __m128i parts = _mm_srai_epi32(_mm_unpacklo_epi16(pairs, pairs), 16); // re0 im0 re1 im1
    const __m128i sign = _mm_srai_epi32(parts, 31);
    const __m128i magnitude = _mm_sub_epi32(_mm_xor_si128(parts, sign), sign);
    const __m128d cv = _mm_set1_pd(c.bias);
    const __m128d r0 = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(magnitude), _mm_unpacklo_pd(s, s)), cv);
    const __m128d r1 =
        _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_srli_si128(magnitude, 8)), _mm_unpackhi_pd(s, s)), cv);
    __m128i r = _mm_unpacklo_epi64(_mm_cvttpd_epi32(r0), _mm_cvttpd_epi32(r1));
    const __m128i top = _mm_set1_epi32(32767);
    r = NuPassSelect(_mm_cmpgt_epi32(r, top), top, r);
    r = _mm_sub_epi32(_mm_xor_si128(r, sign), sign);
    return _mm_packs_epi32(r, r);
}

// Squared magnitudes (unsigned, up to 2^31) of the four elements of x.
inline __m128i NuSquares16sc(__m128i x) { return _mm_madd_epi16(x, x); }

inline int NuFlags16sc(__m128i squares, const NuCplx16& c)
{
    const __m128i q = _mm_xor_si128(squares, NuSignBias());
    const __m128i m = c.lower ? _mm_cmpgt_epi32(q, c.squaredBias) : _mm_cmpgt_epi32(c.squaredBias, q);
    return _mm_movemask_ps(_mm_castsi128_ps(m));
}

inline double NuLaneU32(__m128i v, int lane)
{
    alignas(16) uint32_t w[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(w), v);
    return static_cast<double>(w[lane]);
}

// Fixes the flagged lanes of a block of up to four elements; returns x when
// flags is 0.
inline __m128i NuFix16sc(__m128i x, int flags, __m128i squares, const NuCplx16& c)
{
    if (!c.lower) {
        // Raising: zero elements become (L, 0) and drop out of the rescaling.
        const __m128i zero = _mm_and_si128(_mm_cmpeq_epi32(squares, _mm_setzero_si128()),
                                           _mm_set_epi32(flags & 8 ? -1 : 0, flags & 4 ? -1 : 0,
                                                         flags & 2 ? -1 : 0, flags & 1 ? -1 : 0));
        x = NuPassSelect(zero, c.zeroValue, x);
        flags &= ~_mm_movemask_ps(_mm_castsi128_ps(zero));
    }
    if (flags == 0)
        return x;
    alignas(16) uint32_t e[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(e), x);
    int lanes[4];
    int count = 0;
    for (int i = 0; i < 4; ++i)
        if (flags & (1 << i))
            lanes[count++] = i;
    for (int j = 0; j < count; j += 2) {
        // Two changing lanes share one division and one square root.
        const int a = lanes[j], b = j + 1 < count ? lanes[j + 1] : lanes[j];
        const __m128i pair = _mm_set_epi32(0, 0, static_cast<int32_t>(e[b]), static_cast<int32_t>(e[a]));
        const __m128d q = _mm_set_pd(NuLaneU32(squares, b), NuLaneU32(squares, a));
        alignas(16) uint32_t r[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(r), NuRescale16sc(pair, q, c));
        e[a] = r[0];
        e[b] = r[1];
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(e));
}

// One element in the low lane; returns whether it changed.
inline bool NuOne16sc(const unsigned char* s, unsigned char* d, const NuCplx16& c)
{
    const __m128i x = NuPassLoadPart<4>(s);
    const __m128i squares = NuSquares16sc(x);
    const int flags = NuFlags16sc(squares, c) & 1;
    const __m128i y = NuFix16sc(x, flags, squares, c);
    if (flags == 0)
        return false;
    NuPassStorePart<4>(d, y);
    return true;
}

template <NuPassLoad kLoad, bool kAlignedStore, bool kInPlace>
inline void NuBody16sc(const unsigned char*& s, unsigned char*& d, uint32_t& n, const NuCplx16& c)
{
    do {
        const __m128i x = NuPassLoad16<kLoad>(s);
        const __m128i squares = NuSquares16sc(x);
        const int flags = NuFlags16sc(squares, c);
        if (flags != 0)
            NuPassStore16<kAlignedStore>(d, NuFix16sc(x, flags, squares, c));
        else if (!kInPlace)
            NuPassStore16<kAlignedStore>(d, x);
        s += 16;
        d += 16;
        n -= 4;
    } while (n >= 4);
}

// ---- double parts ----

struct NuCplx64 {
    double level;
    __m128d squared;
    bool lower;
};

inline int NuFlags64fc(__m128d q, const NuCplx64& c)
{
    return _mm_movemask_pd(c.lower ? _mm_cmplt_pd(c.squared, q) : _mm_cmplt_pd(q, c.squared));
}

inline __m128d NuScale64fc(__m128d z, __m128d q1, const NuCplx64& c)
{
    return _mm_mul_pd(z, _mm_sqrt_pd(_mm_div_pd(c.squared, q1)));
}

// Changes the flagged element z whose squared magnitude is q.
inline __m128d NuFixOne64fc(__m128d z, double q, const NuCplx64& c)
{
    if (!c.lower && q == 0.0)
        return _mm_move_sd(z, _mm_set_sd(c.level)); // real part L, imaginary part kept
    return NuScale64fc(z, _mm_set1_pd(q), c);
}

inline __m128d NuSquares64fc(__m128d a, __m128d b)
{
    const __m128d sa = _mm_mul_pd(a, a), sb = _mm_mul_pd(b, b);
    return _mm_add_pd(_mm_unpacklo_pd(sa, sb), _mm_unpackhi_pd(sa, sb));
}

template <bool kAligned>
inline __m128d NuLoad64fc(const double* p)
{
    if constexpr (kAligned)
        return _mm_load_pd(p);
    else
        return _mm_loadu_pd(p);
}

template <bool kAligned>
inline void NuStore64fc(double* p, __m128d v)
{
    if constexpr (kAligned)
        _mm_store_pd(p, v);
    else
        _mm_storeu_pd(p, v);
}

template <bool kAligned, bool kInPlace>
inline void NuBody64fc(const double*& s, double*& d, uint32_t& n, const NuCplx64& c)
{
    do {
        __m128d a = NuLoad64fc<kAligned>(s), b = NuLoad64fc<kAligned>(s + 2);
        const __m128d q = NuSquares64fc(a, b);
        const int flags = NuFlags64fc(q, c);
        if (flags == 3 && (c.lower || _mm_movemask_pd(_mm_cmpeq_pd(q, _mm_setzero_pd())) == 0)) {
            const __m128d s2 = _mm_sqrt_pd(_mm_div_pd(c.squared, q));
            a = _mm_mul_pd(a, _mm_unpacklo_pd(s2, s2));
            b = _mm_mul_pd(b, _mm_unpackhi_pd(s2, s2));
        } else {
            if (flags & 1)
                a = NuFixOne64fc(a, _mm_cvtsd_f64(q), c);
            if (flags & 2)
                b = NuFixOne64fc(b, _mm_cvtsd_f64(_mm_unpackhi_pd(q, q)), c);
        }
        if (!kInPlace || flags != 0) {
            NuStore64fc<kAligned>(d, a);
            NuStore64fc<kAligned>(d + 2, b);
        }
        s += 4;
        d += 4;
        n -= 2;
    } while (n >= 2);
}

} // namespace

void NuVectorThreshold16sc(int32_t level, const int16_t* src, int16_t* dst, int32_t len, int32_t clipAbove)
{
    if (len < 1)
        return;
    NuCplx16 c;
    c.level = static_cast<int16_t>(level);
    c.squared = static_cast<uint32_t>(c.level * c.level);
    c.squaredBias = _mm_xor_si128(_mm_set1_epi32(static_cast<int32_t>(c.squared)), NuSignBias());
    c.squaredPd = _mm_set1_pd(static_cast<double>(c.squared));
    c.zeroValue = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(c.level)));
    c.lower = clipAbove != 0;
    c.bias = c.lower ? kLowerBias : kRaiseBias;

    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    unsigned char* d = reinterpret_cast<unsigned char*>(dst);
    const bool inPlace = s == d;
    uint32_t n = static_cast<uint32_t>(len);
    while ((NuAddr(d) & 12) != 0) {
        if (!NuOne16sc(s, d, c) && !inPlace)
            std::memcpy(d, s, 4);
        s += 4;
        d += 4;
        if (--n == 0)
            return;
    }
    if (n >= 4) {
        if ((NuAddr(d) & 3) != 0)
            NuBody16sc<NuPassLoad::Unaligned, false, false>(s, d, n, c);
        else if ((NuAddr(s) & 15) != 0)
            NuBody16sc<NuPassLoad::Lddqu, true, false>(s, d, n, c);
        else if (inPlace)
            NuBody16sc<NuPassLoad::Aligned, true, true>(s, d, n, c);
        else
            NuBody16sc<NuPassLoad::Aligned, true, false>(s, d, n, c);
    }
    for (; n > 0; --n) {
        if (!NuOne16sc(s, d, c) && !inPlace)
            std::memcpy(d, s, 4);
        s += 4;
        d += 4;
    }
}

void NuVectorThreshold64fc(const double* level, const double* src, double* dst, int32_t len, int32_t clipAbove)
{
    if (len < 1)
        return;
    NuCplx64 c;
    c.level = *level;
    c.squared = _mm_set1_pd(c.level * c.level);
    c.lower = clipAbove != 0;
    const bool inPlace = src == dst;
    uint32_t n = static_cast<uint32_t>(len);
    if (n >= 2) {
        if (((NuAddr(src) | NuAddr(dst)) & 15) != 0) {
            NuBody64fc<false, false>(src, dst, n, c);
        } else if (inPlace) {
            NuBody64fc<true, true>(src, dst, n, c);
        } else {
            NuBody64fc<true, false>(src, dst, n, c);
        }
    }
    if (n == 1) {
        __m128d z = _mm_loadu_pd(src);
        const __m128d q = NuSquares64fc(z, z);
        const int flags = NuFlags64fc(q, c) & 1;
        if (flags)
            z = NuFixOne64fc(z, _mm_cvtsd_f64(q), c);
        if (flags || !inPlace)
            _mm_storeu_pd(dst, z);
    }
}
