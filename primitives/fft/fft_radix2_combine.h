#pragma once
// Radix-2 combining pass of level 4 (no transform calls it): `data` holds
// total/span consecutive forward transforms of span points (interleaved);
// while two or more remain, adjacent pairs are merged by radix-2
// decimation-in-time butterflies (top + w bottom, top - w bottom) into
// transforms of twice the span. Position k < span/2 of a pair takes the
// table pair (cos, -sin) at index k (total/span) as w, position span/2 + k
// the same entry times -i. Work goes in blocks of `blockWidth` floats of
// each half over all pairs; returns at once when total/span < 2.

#include <cstdint>

void NuFFTRadix2CombineLevel4(float* data, int64_t total, int64_t span, const float* table, int64_t ignored,
                              int64_t blockWidth);
