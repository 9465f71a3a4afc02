/*
 * Blends source rows into samples and writes samples onto destination rows. SampleRowBody cuts a
 * row into runs, blends the upper and lower source row with HorizontalRowBody and mixes both
 * results with VerticalRowBody; a caller that keeps horizontal blends between rows can use those
 * two steps directly. AlphablendRowBody and CopyRowBody take finished samples and a global alpha.
 * The bodies share no state. NU_STRETCH_ROW_LEVEL turns them into one level's entries and opens
 * nu_raster itself, so it has to be used at global scope.
 */
#pragma once
// The vector stretch rows, included once per level file: four pixels at a
// time in 16-bit lanes, with the plain form's integer rounding, so every
// level gives the same bytes. Helpers stay file-local: no level's copy of
// an inline function may serve another level.

#include <emmintrin.h>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

#include <cstdint>
#include <cstring>

#include "ui/raster/stretch_rows.h"

namespace {

// (b * w + a * (255 - w)) >> 8 in each 16-bit lane.
inline __m128i Lerp16(__m128i a, __m128i b, __m128i w) {
    // With w in 0..255 the two products sum to at most 255 * 255 = 65025, which fits an unsigned
    // lane. The sum can exceed 32767, so the shift that follows has to be the logical one.
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), w);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(b, w), _mm_mullo_epi16(a, inverse)), 8);
}

inline __m128i MinEpi32(__m128i a, __m128i b) {
#if defined(__SSE4_1__)
    return _mm_min_epi32(a, b);
#else
    // SSE2 has no signed 32-bit minimum, so the compare mask selects b where a is greater and a
    // elsewhere.
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
#endif
}

// Pixel j of a and b as [a_j, b_j] pairs: the low and high halves.
inline void Pairs(const uint32_t* row, const int32_t* index, __m128i& left, __m128i& right) {
    // Each 8-byte load takes pixel index[j] and its right neighbour, so an index may be at most
    // width - 2. The loads need no alignment.
    const __m128i p0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + index[0]));
    const __m128i p1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + index[1]));
    const __m128i p2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + index[2]));
    const __m128i p3 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + index[3]));
    const __m128i a = _mm_unpacklo_epi32(p0, p1);  // a0 a1 b0 b1
    const __m128i b = _mm_unpacklo_epi32(p2, p3);  // a2 a3 b2 b3
    // The result is left = a0 a1 a2 a3 and right = b0 b1 b2 b3, ready to be blended lane against
    // lane.
    left = _mm_unpacklo_epi64(a, b);
    right = _mm_unpackhi_epi64(a, b);
}

// Scalar counterpart of Lerp16 for row tails, one byte at a time with the same rounding. Bytes 200
// and 100 with w = 128 give (12800 + 25400) >> 8 = 149.
inline uint32_t LerpWord(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t x = (a >> shift) & 255, y = (b >> shift) & 255;
        r |= ((y * w + x * (255 - w)) >> 8) << shift;
    }
    return r;
}

// A source one pixel wide: no horizontal weight.
void NarrowRow(const uint32_t* pixels, int32_t height, int32_t iy, uint32_t wy, int32_t n, uint32_t* out) {
    // At width 1, row iy is simply pixels[iy], and every sample of the row is the same, so one
    // blend fills the output. Only this vertical pass scales the value, which is why opaque white
    // gives 254 here and not 253.
    const uint32_t p00 = pixels[iy];
    const uint32_t second = height >= 2 ? pixels[iy + 1] : p00;
    const uint32_t v = LerpWord(p00, second, wy);
    for (int32_t i = 0; i < n; ++i)
        out[i] = v;
}

// Unscaled (step 1 from a whole position, all inside the row): each blend
// is the pixel itself with weight 0, read in order.
bool UnscaledRow(const uint32_t* row, int32_t width, float s0, float step, int32_t k0, int32_t n, uint32_t* out) {
    // The negated comparison also rejects a NaN start, and the upper bound on s0 comes before the
    // integer cast so that the cast stays in range. Below 16777216 (2^24) a float holds every
    // whole number exactly, so the general path would reach the same positions. With width 100 and
    // s0 = 10, n = 90 from k0 = 0 passes, while 91 falls back.
    if (step != 1.0f || !(s0 >= 0.0f) || s0 >= 16777216.0f || static_cast<float>(static_cast<int32_t>(s0)) != s0 ||
        int64_t(s0) + k0 + n > width || int64_t(s0) + k0 + n >= 16777216)
        return false;
    const uint32_t* p = row + static_cast<int32_t>(s0) + k0;
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        // This cannot become a plain copy: a blend with weight 0 still multiplies by 255/256, so
        // byte 200 comes out as 51000 >> 8 = 199. The general path gives the last pixel weight 255
        // as the right neighbour, which rounds to the same value.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(Lerp16(_mm_unpacklo_epi8(a, zero), zero, zero),
                                          Lerp16(_mm_unpackhi_epi8(a, zero), zero, zero)));
    }
    for (; i < n; ++i)
        out[i] = LerpWord(p[i], 0, 0);
    return true;
}

// Needs width >= 2, since each sample reads a pixel and its neighbour. For s0 = 1, step = 0.75 and
// k0 = 0 in a long enough row, the first four positions are 1, 1.75, 2.5 and 3.25, the left pixels
// 1, 1, 2 and 3, and the weights 0, 191, 127 and 63.
void HorizontalRowBody(const uint32_t* row, int32_t width, float s0, float step, int32_t k0, int32_t n,
                       uint32_t* out) {
    if (UnscaledRow(row, width, s0, step, k0, n, out))
        return;
    const __m128 last = _mm_set1_ps(static_cast<float>(width - 1));
    const __m128i lastIndex = _mm_set1_epi32(width - 2);
    const __m128 start = _mm_set1_ps(s0);
    const __m128 advance = _mm_set1_ps(step);
    const __m128 scale = _mm_set1_ps(255.0f);
    const __m128i zero = _mm_setzero_si128();
    const __m128i byteMask = _mm_set1_epi32(255);
    // Positions come from the sample number, not from adding step repeatedly. A row cut into runs
    // therefore gives the same bytes as one pass, with no rounding error carried along.
    __m128i k = _mm_add_epi32(_mm_set1_epi32(k0), _mm_setr_epi32(0, 1, 2, 3));
    alignas(16) int32_t index[4];
    alignas(16) uint32_t tail[4];
    for (int32_t i = 0; i < n; i += 4) {
        // Every lane is clamped into the row, so lanes past n read valid
        // pixels and are only not stored.
        __m128 p = _mm_add_ps(start, _mm_mul_ps(_mm_cvtepi32_ps(k), advance));
        // The mask turns negative and NaN positions into 0, as ClampPosition does, before the
        // minimum limits the other end.
        p = _mm_and_ps(p, _mm_cmpge_ps(p, _mm_setzero_ps()));
        p = _mm_min_ps(last, p);
        // A position on the last pixel steps back one index and gets full weight: width 10 and p =
        // 9 give index 8, fraction 1 and weight 255.
        const __m128i ix = MinEpi32(_mm_cvttps_epi32(p), lastIndex);
        const __m128 fx = _mm_sub_ps(p, _mm_cvtepi32_ps(ix));
        // The plain form weighs in double precision; for every float in
        // [0, 1] the single-precision product truncates to the same integer.
        const __m128i w32 = _mm_and_si128(_mm_cvttps_epi32(_mm_mul_ps(fx, scale)), byteMask);
        // The weights are at most 255, so the signed pack leaves them unchanged. After the
        // duplication w holds w0 w0 w1 w1 and so on; the 32-bit unpacks below double that again,
        // giving all four channels of a pixel its weight.
        const __m128i w16 = _mm_packs_epi32(w32, w32);
        const __m128i w = _mm_unpacklo_epi16(w16, w16);
        // SSE2 has no gather load, so the indices go through memory.
        _mm_store_si128(reinterpret_cast<__m128i*>(index), ix);
        __m128i a, b;
        Pairs(row, index, a, b);
        const __m128i result =
            _mm_packus_epi16(Lerp16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi32(w, w)),
                             Lerp16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi32(w, w)));
        if (n - i >= 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
        } else {
            // A partial group goes through tail so that nothing past out + n is written: with n =
            // 6 the second pass copies two pixels.
            _mm_store_si128(reinterpret_cast<__m128i*>(tail), result);
            std::memcpy(out + i, tail, static_cast<size_t>(n - i) * sizeof(uint32_t));
        }
        k = _mm_add_epi32(k, _mm_set1_epi32(4));
    }
}

// One weight in 0..255 serves the whole row, and the inputs are the horizontal blends of two
// neighbouring source rows. It scales by 255/256 a second time, so opaque white drops from 254 to
// 253.
void VerticalRowBody(const uint32_t* upper, const uint32_t* lower, uint32_t wy, int32_t n, uint32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i w = _mm_set1_epi16(static_cast<int16_t>(wy));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        const __m128i result = _mm_packus_epi16(Lerp16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), w),
                                                Lerp16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), w));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
    }
    for (; i < n; ++i)
        out[i] = LerpWord(upper[i], lower[i], wy);
}

// A whole sample: the vertical blend of the horizontal blends of its two
// source rows (with py inside the source, a one-row source has weight 0).
void SampleRowBody(const uint32_t* pixels, int32_t width, int32_t height, float py, float s0, float step,
                   int32_t k0, int32_t n, uint32_t* out) {
    // Must split py exactly as RowWeight does, because ForEachSampleRun uses that function for the
    // same samples when it keeps blends between rows. With height 5, py = 2.5 gives row 2 and
    // weight 127, while py = 4 gives row 3 and weight 255.
    int32_t iy = static_cast<int32_t>(py);
    if (iy < 0)
        iy = 0;
    else if (height >= 2 && iy >= height - 1)
        iy = height - 2;
    const uint32_t wy = static_cast<uint32_t>(static_cast<int32_t>((py - static_cast<float>(iy)) * 255.0) & 255);
    // Has to come before any horizontal blend, which would read a second pixel in a row that has
    // one.
    if (width < 2) {
        NarrowRow(pixels, height, iy, wy, n, out);
        return;
    }
    // Widening before the multiplication keeps the offset from overflowing 32 bits in a large
    // source.
    const uint32_t* upper = pixels + static_cast<int64_t>(width) * iy;
    const uint32_t* lower = height >= 2 ? upper + width : upper;
    // The run length bounds the stack buffers. It is a multiple of four, so only the last run can
    // have a partial group.
    constexpr int32_t kRun = 64;
    alignas(16) uint32_t a[kRun], b[kRun];
    for (int32_t i = 0; i < n; i += kRun) {
        const int32_t m = n - i < kRun ? n - i : kRun;
        HorizontalRowBody(upper, width, s0, step, k0 + i, m, a);
        HorizontalRowBody(lower, width, s0, step, k0 + i, m, b);
        VerticalRowBody(a, b, wy, m, out + i);
    }
}

// The effective alpha (g * (source alpha + 1)) >> 8 of four pixels, in the
// 16-bit lanes of each pixel's channels: low pair and high pair.
inline void BlitAlphas(__m128i samples, uint32_t g, __m128i& alpha32, __m128i& low, __m128i& high) {
    // The added 1 lets source alpha 255 pass g through unchanged: g = 128 gives (128 * 256) >> 8 =
    // 128. The largest product, 255 * 256 = 65280, still fits 16 bits, and the upper half of each
    // pixel's lane stays zero, so 16-bit multiplication is enough for g in 0..255.
    const __m128i plusOne = _mm_add_epi32(_mm_srli_epi32(samples, 24), _mm_set1_epi32(1));
    alpha32 = _mm_srli_epi16(_mm_mullo_epi16(plusOne, _mm_set1_epi32(static_cast<int32_t>(g))), 8);
    // Copying the alpha into both halves and then doubling each pixel fills its four channel
    // lanes, the layout Lerp16 expects for weights.
    const __m128i both = _mm_or_si128(alpha32, _mm_slli_epi32(alpha32, 16));
    low = _mm_unpacklo_epi32(both, both);
    high = _mm_unpackhi_epi32(both, both);
}

inline uint32_t BlitAlphaOf(uint32_t sample, uint32_t g) { return (g * ((sample >> 24) + 1)) >> 8; }

// The effective alpha weighs the sample against the destination. No pixel is skipped at alpha 0,
// where the rounding still applies and destination byte 200 becomes 199; a shortcut for
// transparent samples would change the bytes.
void AlphablendRowBody(uint32_t* d, const uint32_t* samples, int32_t n, uint32_t g) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i a32, aLow, aHigh;
        BlitAlphas(s, g, a32, aLow, aHigh);
        const __m128i low = Lerp16(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(s, zero), aLow);
        const __m128i high = Lerp16(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(s, zero), aHigh);
        const __m128i blended = _mm_packus_epi16(low, high);
        // The destination keeps its alpha.
        const __m128i result = _mm_or_si128(_mm_andnot_si128(alphaByte, blended), _mm_and_si128(alphaByte, t));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), result);
    }
    // The up to three remaining pixels use the scalar forms. LerpWord blends the top byte as well,
    // so the masks put the destination's own alpha back.
    for (; i < n; ++i) {
        const uint32_t a = BlitAlphaOf(samples[i], g);
        d[i] = (LerpWord(d[i], samples[i], a) & 0x00FFFFFFu) | (d[i] & 0xFF000000u);
    }
}

// Destination pixels are replaced without being read: colour comes straight from the sample and
// only alpha is scaled. At g = 255 the sample is stored unchanged, for example alpha 127 gives
// (255 * 128) >> 8 = 127; at g = 0 the colour stays and alpha becomes 0.
void CopyRowBody(uint32_t* d, const uint32_t* samples, int32_t n, uint32_t g) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        __m128i a32, unusedLow, unusedHigh;
        BlitAlphas(s, g, a32, unusedLow, unusedHigh);
        // The effective alpha is at most 255, so the shift places it in the top byte and leaves
        // the colour bits clear for the OR.
        const __m128i result = _mm_or_si128(_mm_and_si128(s, colour), _mm_slli_epi32(a32, 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), result);
    }
    for (; i < n; ++i)
        d[i] = (samples[i] & 0x00FFFFFFu) | (BlitAlphaOf(samples[i], g) << 24);
}

} // namespace

// The entries of a level file.
#define NU_STRETCH_ROW_LEVEL(level)                                                                              \
    namespace nu_raster {                                                                                        \
    void StretchSampleRowLevel##level(const uint32_t* pixels, int32_t width, int32_t height, float py, float s0,  \
                                      float step, int32_t k0, int32_t n, uint32_t* out) noexcept {              \
        SampleRowBody(pixels, width, height, py, s0, step, k0, n, out);                                          \
    }                                                                                                            \
    void StretchHorizontalRowLevel##level(const uint32_t* row, int32_t width, float s0, float step, int32_t k0,     \
                                          int32_t n, uint32_t* out) noexcept {                                    \
        HorizontalRowBody(row, width, s0, step, k0, n, out);                                                     \
    }                                                                                                            \
    void StretchVerticalRowLevel##level(const uint32_t* upper, const uint32_t* lower, uint32_t wy, int32_t n,       \
                                        uint32_t* out) noexcept {                                                 \
        VerticalRowBody(upper, lower, wy, n, out);                                                               \
    }                                                                                                            \
    void StretchAlphablendRowLevel##level(uint32_t* d, const uint32_t* samples, int32_t n, uint32_t g) noexcept { \
        AlphablendRowBody(d, samples, n, g);                                                                     \
    }                                                                                                            \
    void StretchCopyRowLevel##level(uint32_t* d, const uint32_t* samples, int32_t n, uint32_t g) noexcept {      \
        CopyRowBody(d, samples, n, g);                                                                           \
    }                                                                                                            \
    }
