#pragma once
// The vector mask row, included once per level file: four pixels at a time
// in 16-bit lanes with the plain form's integer rounding, so every level
// gives the same bytes. Helpers stay file-local.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "ui/raster/mask_rows.h"

namespace {

// Up to four pixels t blended with the colour s (16-bit lanes) at the four
// coverage bytes of c; the destination keeps its alpha. kCovered: pixels of
// coverage 0 stay as they are.
template <bool kCovered>
inline __m128i BlendFour(__m128i t, uint32_t c, __m128i s, __m128i scale) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i inverseBase = _mm_set1_epi16(255);
    // ((alpha + 1) * coverage) >> 8 fits 16 bits before the shift.
    const __m128i c16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(c)), zero);
    const __m128i w16 = _mm_srli_epi16(_mm_mullo_epi16(c16, scale), 8);
    const __m128i w = _mm_unpacklo_epi16(w16, w16);  // w0 w0 w1 w1 w2 w2 w3 w3
    const __m128i wLow = _mm_unpacklo_epi32(w, w), wHigh = _mm_unpackhi_epi32(w, w);
    const __m128i tLow = _mm_unpacklo_epi8(t, zero), tHigh = _mm_unpackhi_epi8(t, zero);
    const __m128i low = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(s, wLow), _mm_mullo_epi16(tLow, _mm_sub_epi16(inverseBase, wLow))), 8);
    const __m128i high = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(s, wHigh), _mm_mullo_epi16(tHigh, _mm_sub_epi16(inverseBase, wHigh))), 8);
    __m128i keep = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    if (kCovered)
        keep = _mm_or_si128(keep, _mm_cmpeq_epi32(_mm_unpacklo_epi16(c16, zero), zero));
    return _mm_or_si128(_mm_andnot_si128(keep, _mm_packus_epi16(low, high)), _mm_and_si128(keep, t));
}

template <bool kCovered>
void MaskAlphablendRowsBody(uint32_t* d, int64_t dStride, const uint8_t* coverage, int32_t cStride, int32_t n,
                            int32_t rows, uint32_t colour) {
    const __m128i scale = _mm_set1_epi16(static_cast<int16_t>((colour >> 24) + 1));
    const __m128i s = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(colour)), _mm_setzero_si128());
    for (int32_t y = 0; y < rows; ++y, d += dStride, coverage += cStride) {
        int32_t i = 0;
        for (; i + 4 <= n; i += 4) {
            uint32_t four;
            std::memcpy(&four, coverage + i, sizeof four);
            if (kCovered && four == 0)
                continue;
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), BlendFour<kCovered>(t, four, s, scale));
        }
        // The last one to three pixels in the low lanes, loaded and stored by
        // their own width: nothing past the run is read or written.
        if (n - i >= 2) {
            uint16_t two;
            std::memcpy(&two, coverage + i, sizeof two);
            const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), BlendFour<kCovered>(t, two, s, scale));
            i += 2;
        }
        if (i < n) {
            const __m128i t = _mm_cvtsi32_si128(static_cast<int32_t>(d[i]));
            d[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(BlendFour<kCovered>(t, coverage[i], s, scale)));
        }
    }
}

} // namespace

#define NU_MASK_ROW_LEVEL(level)                                                                             \
    namespace nu_raster {                                                                                       \
    void MaskAlphablendRowsLevel##level(uint32_t* d, int64_t dStride, const uint8_t* coverage, int32_t cStride,   \
                                        int32_t n, int32_t rows, uint32_t colour) noexcept {                      \
        MaskAlphablendRowsBody<false>(d, dStride, coverage, cStride, n, rows, colour);                          \
    }                                                                                                           \
    void MaskAlphablendCoveredRowsLevel##level(uint32_t* d, int64_t dStride, const uint8_t* coverage,             \
                                               int32_t cStride, int32_t n, int32_t rows, uint32_t colour) noexcept { \
        MaskAlphablendRowsBody<true>(d, dStride, coverage, cStride, n, rows, colour);                           \
    }                                                                                                           \
    }
