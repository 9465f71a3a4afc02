// Radix-2 combining pass of level 4 (see fft_radix2_combine.h).

#include "primitives/fft/fft_radix2_combine.h"

// Merges neighbouring transforms in place, doubling span until fewer than two remain. With total
// 16 and span 4, the first pass joins two pairs at stride 4 and the second joins one pair at
// stride 2.
void NuFFTRadix2CombineLevel4(float* data, int64_t total, int64_t span, const float* table, int64_t,
                              int64_t blockWidth)
{
    // Testing span first keeps the division from seeing zero.
    if (span < 1 || total / span < 2)
        return;
    // The width counts floats, two to a point; widths below 2 become one point so that k0 still
    // advances.
    const int64_t blockPoints = blockWidth >= 2 ? blockWidth / 2 : 1;
    for (; total / span >= 2; span *= 2) {
        const int64_t stride = total / span;
        const int64_t half = span / 2;
        for (int64_t k0 = 0; k0 < half; k0 += blockPoints) {
            const int64_t k1 = k0 + blockPoints < half ? k0 + blockPoints : half;
            for (int64_t pair = 0; pair < total / (2 * span); ++pair) {
                float* top = data + 4 * pair * span;
                float* bottom = top + 2 * span;
                for (int64_t k = k0; k < k1; ++k) {
                    // The index stays below total/2, and entry m has to belong to the angle pi
                    // m/total.
                    const float c = table[2 * k * stride], d = table[2 * k * stride + 1];
                    // w = c + i d at k; -i w = d - i c at half + k.
                    const float w[2][2] = {{c, d}, {d, -c}};
                    for (int part = 0; part < 2; ++part) {
                        const int64_t at = 2 * (k + part * half);
                        const float wr = w[part][0], wi = w[part][1];
                        // Both inputs are copied to locals before the outputs overwrite them.
                        const float br = bottom[at], bi = bottom[at + 1];
                        const float tr = br * wr - bi * wi, ti = bi * wr + br * wi;
                        const float ar = top[at], ai = top[at + 1];
                        top[at] = ar + tr;
                        top[at + 1] = ai + ti;
                        bottom[at] = ar - tr;
                        bottom[at + 1] = ai - ti;
                    }
                }
            }
        }
    }
}
