// Eight-way decimated complex FFT kernels (see fft_eight_way.h), level 2
// code, also serving level 3. The stages after the first pass are the
// four-lane stage code of the complex kernels (fft_complex_body.h).

#include "primitives/fft/fft_complex_body.h"
#include "primitives/fft/fft_eight_way.h"

namespace {

// Stage plan of one region of 2^h points (6 <= h <= 19): radix-8 stages
// wherever the plan allows, radix-4 ones first or, for 2^18, last.
int32_t EightWayPlan(int32_t h, int32_t* radices)
{
    // The first pass has already built 4-point transforms, so span starts at 4 and the radices
    // must multiply to n / 4. Order 7 gives 4, 8, since 4 * 4 * 8 = 128.
    const int64_t n = int64_t(1) << h;
    int32_t count = 0;
    int64_t span = 4;
    // For these orders n / 4 is a power of 8 (order 11: 2048 / 4 = 512), so radix 8 alone is
    // enough. The others need one or two radix-4 stages to make up the rest.
    if (!(h == 8 || h == 11 || h == 14 || h == 17)) {
        radices[count++] = 4;
        span = 16;
        if (h == 6 || h == 7) {
            radices[count++] = h == 6 ? 4 : 8;
            return count;
        }
        if (h == 9 || h == 12 || h == 15) {
            radices[count++] = 4;
            span = 64;
            if (h == 9) {
                radices[count++] = 8;
                return count;
            }
        }
    }
    for (;;) {
        radices[count++] = 8;
        span *= 8;
        // groups is the factor still to be covered. Order 10 has span 16 here, goes to 128, finds
        // 8 left and closes with 8. Order 18 passes 2048, 256 and 32, then finds 4 and closes with
        // radix 4. The loop ends only on 4 or 8; order 20 would go from 16 to 2 and miss both, so
        // the range of h is a strict precondition.
        const int64_t groups = n / span;
        if (groups == 4 || groups == 8) {
            radices[count++] = int32_t(groups);
            return count;
        }
    }
}

// First pass: block i of region q gets the 4-point transform of the source
// points p, p + 2n, p + 4n, p + 6n, p = 4 e + q, e the table entry i. Lanes
// q = 0, 1 and q = 2, 3 travel as interleaved pairs.
template <bool Inverse, bool AlignedSrc>
void FirstPassOf(const float* src, float* area, int64_t n, const int32_t* table)
{
    for (int64_t i = 0;; ++i) {
        // Block 0 takes entry 0 without reading the table, so any later 0 can serve as the end
        // mark. That mark belongs at index n / 4, the number of 4-point blocks in a region;
        // further blocks would run into the next region. Entries must be even, because 4 e + q
        // lies in sub-sequence q only if 4 e is a multiple of 8.
        const int64_t e = i == 0 ? 0 : table[i];
        if (i > 0 && e == 0)
            break;
        const float* s = src + 8 * e;
        for (int half = 0; half < 2; ++half) {
            const float* h = s + 4 * half;
            // Offsets are in floats, two per point. With n = 64, e = 6 and half = 1 the loads
            // start at points 26, 154, 282 and 410, each bringing two neighbours, and the results
            // go to regions 2 and 3 at floats 256 and 384, plus 8 i.
            float* lo = area + 2 * (2 * half) * n + 8 * i;
            // The quarters are passed in the order 0, 2, 1, 3, because FourPoint first pairs the
            // points that lie half the input apart.
            FourPoint<Inverse>(Load(h, AlignedSrc), Load(h + 8 * n, AlignedSrc), Load(h + 4 * n, AlignedSrc),
                               Load(h + 12 * n, AlignedSrc), lo, lo + 2 * n);
        }
    }
}

template <bool Inverse>
void SplitFirstPass(const float* re, const float* im, float* area, int64_t n, const int32_t* table)
{
    // One flag covers both arrays, so a single unaligned one makes all loads unaligned. Since p is
    // a multiple of four floats, the alignment of the base pointers holds for each load.
    const bool aligned = Aligned16(re) && Aligned16(im);
    for (int64_t i = 0;; ++i) {
        const int64_t e = i == 0 ? 0 : table[i];
        if (i > 0 && e == 0)
            break;
        V pairs[4][2]; // [quarter][half]
        for (int k = 0; k < 4; ++k) {
            const int64_t p = 4 * e + 2 * k * n;
            const V r = Load(re + p, aligned), m = Load(im + p, aligned);
            // Unpacking turns four real and four imaginary parts into interleaved pairs: the low
            // half holds q = 0, 1 and the high half q = 2, 3. From here on the data has the same
            // form as in FirstPassOf.
            pairs[k][0] = _mm_unpacklo_ps(r, m);
            pairs[k][1] = _mm_unpackhi_ps(r, m);
        }
        for (int half = 0; half < 2; ++half) {
            float* lo = area + 2 * (2 * half) * n + 8 * i;
            FourPoint<Inverse>(pairs[0][half], pairs[2][half], pairs[1][half], pairs[3][half], lo, lo + 2 * n);
        }
    }
}

// The four regions are equally long, so one plan and one twiddle table serve them all. Each region
// is written to the same offset it was read from, which allows area to be dst. The results stay
// quad-split because Combine loads its input in that layout.
template <bool Inverse>
void RegionStages(float* area, float* dst, int64_t n, const float* twiddles)
{
    int32_t plan[16];
    const int32_t count = EightWayPlan(Log2(n), plan);
    for (int q = 0; q < 4; ++q) {
        const Output out = {Output::QuadSplit, dst + 2 * q * n, nullptr, Aligned16(dst)};
        Stages<Inverse>(area + 2 * q * n, n, plan, count, twiddles, out);
    }
}

template <bool Inverse>
void SubTransforms(const float* src, float* dst, uint64_t points, const float* twiddles, const int32_t* table,
                   void* work)
{
    const int64_t n = int64_t(points);
    // The first pass reads in table order but writes block after block, so writing into the source
    // would destroy points not yet read; equal pointers therefore go through work. work must hold
    // four regions of 2n floats, 2048 bytes for n = 64. Only equality is tested, so the caller
    // must avoid a partial overlap.
    float* area = (dst != src && Aligned16(dst)) ? dst : static_cast<float*>(work);
    if (Aligned16(src))
        FirstPassOf<Inverse, true>(src, area, n, table);
    else
        FirstPassOf<Inverse, false>(src, area, n, table);
    RegionStages<Inverse>(area, dst, n, twiddles);
}

// dst is both stage area and output, and there is no work buffer to fall back on, so dst must not
// overlap re or im.
template <bool Inverse>
void SplitSubTransforms(const float* re, const float* im, float* dst, uint64_t points, const float* twiddles,
                        const int32_t* table)
{
    const int64_t n = int64_t(points);
    SplitFirstPass<Inverse>(re, im, dst, n, table);
    RegionStages<Inverse>(dst, dst, n, twiddles);
}

// Radix-8 combine of the eight regions, four k per step: y[s] is region
// rev3(s), so the butterfly's factors fall on the right inputs.
template <bool Inverse>
void Combine(const float* src, float* dst, float* dstIm, int64_t n, int64_t count, const float* twiddles)
{
    // A null dstIm is what selects interleaved output, so callers of the split form must pass a
    // real pointer for the imaginary parts.
    const bool split = dstIm != nullptr;
    const bool aligned = Aligned16(dst) && (!split || Aligned16(dstIm));
    static const int kRegion[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    // count is the number of k values wanted from each region, rounded up to whole vectors: 10
    // gives 3 groups and writes 12 points per output block. Even a count of 0 runs one group, so
    // the output needs room for the rounded number.
    const int64_t groups = count <= 4 ? 1 : (count + 3) / 4;
    for (int64_t g = 0; g < groups; ++g) {
        const int64_t k = 4 * g;
        Cx y[8];
        for (int s = 0; s < 8; ++s)
            y[s] = LoadBlock(src + 2 * (kRegion[s] * n + k));
        Radix8<Inverse>(y, twiddles + 56 * g);
        for (int o = 0; o < 8; ++o) {
            // Output o of the butterfly is bin k + o n of the joined transform. All eight blocks
            // are loaded before the first store, and the interleaved stores go to the same offsets
            // the loads used, so dst may equal src in that form.
            const int64_t point = k + o * n;
            if (split) {
                Store(dst + point, y[o].re, aligned);
                Store(dstIm + point, y[o].im, aligned);
            } else {
                StoreResult(dst + 2 * point, y[o], true, aligned);
            }
        }
    }
}

} // namespace

// The combine functions read eight regions, while one sub-transform call writes four, so both
// sub-transform calls must be done before a combine.
#define NU_FFT_EIGHT_WAY_DEFINE(L)                                                                                 \
    void NuFFTSubTransformsForwardLevel##L(const float* src, float* dst, uint64_t n, const float* tw,             \
                                           const int32_t* br, void* work)                                         \
    {                                                                                                              \
        SubTransforms<false>(src, dst, n, tw, br, work);                                                          \
    }                                                                                                              \
    void NuFFTSubTransformsInverseLevel##L(const float* src, float* dst, uint64_t n, const float* tw,             \
                                           const int32_t* br, void* work)                                         \
    {                                                                                                              \
        SubTransforms<true>(src, dst, n, tw, br, work);                                                           \
    }                                                                                                              \
    void NuFFTSubTransformsSplitForwardLevel##L(const float* re, const float* im, float* dst, uint64_t n,         \
                                                const float* tw, const int32_t* br)                               \
    {                                                                                                              \
        SplitSubTransforms<false>(re, im, dst, n, tw, br);                                                        \
    }                                                                                                              \
    void NuFFTSubTransformsSplitInverseLevel##L(const float* re, const float* im, float* dst, uint64_t n,         \
                                                const float* tw, const int32_t* br)                               \
    {                                                                                                              \
        SplitSubTransforms<true>(re, im, dst, n, tw, br);                                                         \
    }                                                                                                              \
    void NuFFTRadix8CombineForwardLevel##L(const float* src, float* dst, uint64_t n, int64_t count,               \
                                           const float* tw)                                                       \
    {                                                                                                              \
        Combine<false>(src, dst, nullptr, int64_t(n), count, tw);                                                 \
    }                                                                                                              \
    void NuFFTRadix8CombineInverseLevel##L(const float* src, float* dst, uint64_t n, int64_t count,               \
                                           const float* tw)                                                       \
    {                                                                                                              \
        Combine<true>(src, dst, nullptr, int64_t(n), count, tw);                                                  \
    }                                                                                                              \
    void NuFFTRadix8CombineSplitForwardLevel##L(const float* src, float* re, float* im, uint64_t n, int32_t count, \
                                                const float* tw)                                                  \
    {                                                                                                              \
        Combine<false>(src, re, im, int64_t(n), count, tw);                                                       \
    }                                                                                                              \
    void NuFFTRadix8CombineSplitInverseLevel##L(const float* src, float* re, float* im, uint64_t n, int32_t count, \
                                                const float* tw)                                                  \
    {                                                                                                              \
        Combine<true>(src, re, im, int64_t(n), count, tw);                                                        \
    }

NU_FFT_EIGHT_WAY_DEFINE(2)
// Level 3 runs the same code (SSSE3 is part of every level-3 processor).
NU_FFT_EIGHT_WAY_DEFINE(3)
