#pragma once
// The vector fill rows, included once per level file: the colour's share
// s * a is formed once, each pixel adds d * (255 - a) in 16-bit lanes and
// shifts, the plain form's rounding, so every level gives the same bytes.
// Helpers stay file-local.

#include <emmintrin.h>

#include <cstdint>

#include "ui/raster/fill_rows.h"

namespace {

// (s * a + t * (255 - a)) >> 8 of up to four pixels; t keeps its alpha.
inline __m128i BlendConstant(__m128i t, __m128i share, __m128i inverse, __m128i keep) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_srli_epi16(_mm_add_epi16(share, _mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), inverse)), 8);
    const __m128i high = _mm_srli_epi16(_mm_add_epi16(share, _mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), inverse)), 8);
    return _mm_or_si128(_mm_andnot_si128(keep, _mm_packus_epi16(low, high)), _mm_and_si128(keep, t));
}

void FillAlphablendRowsBody(uint32_t* d, int64_t stride, int32_t n, int32_t rows, uint32_t colour) {
    const int16_t a = static_cast<int16_t>(colour >> 24);
    const __m128i s = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(colour)), _mm_setzero_si128());
    const __m128i share = _mm_mullo_epi16(s, _mm_set1_epi16(a));
    const __m128i inverse = _mm_set1_epi16(static_cast<int16_t>(255 - a));
    const __m128i keep = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    for (int32_t y = 0; y < rows; ++y, d += stride) {
        int32_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), BlendConstant(t, share, inverse, keep));
        }
        // The last one to three pixels by their own width: nothing past the
        // row is read or written.
        if (n - i >= 2) {
            const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), BlendConstant(t, share, inverse, keep));
            i += 2;
        }
        if (i < n) {
            const __m128i t = _mm_cvtsi32_si128(static_cast<int32_t>(d[i]));
            d[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(BlendConstant(t, share, inverse, keep)));
        }
    }
}

} // namespace

#define NU_FILL_ROW_LEVEL(level)                                                                                  \
    namespace nu_raster {                                                                                        \
    void FillAlphablendRowsLevel##level(uint32_t* d, int64_t stride, int32_t n, int32_t rows,                     \
                                        uint32_t colour) noexcept {                                               \
        FillAlphablendRowsBody(d, stride, n, rows, colour);                                                      \
    }                                                                                                            \
    }
