// Eight-way decimated complex FFT kernels of levels 2 and 3: whole
// transforms against the double-precision transform, both directions, the
// split forms against the interleaved ones bit for bit, and placements.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "primitives/fft/fft_eight_way.h"
#include "primitives/fft/fft_spec.h"
#include "tests/primitives/fft/fft_test_support.h"

namespace {

// Transforms 8n complex points by splitting them on their index modulo 8. One sub-transform call
// takes residues 0 to 3, a second call started four points later takes residues 4 to 7, and
// together they fill eight regions of n points. A radix-8 combine then merges the regions into the
// spectrum. The struct owns two specs and exposes raw pointers into their tables, so it has to
// outlive the kernel calls that use them. One test measures accuracy over a forward and an inverse
// pass, the other compares call forms and buffer placements.
struct EightWayTables {
    // Record of n points (stage and bit-reversal tables) and of 8n points
    // (combine table after the stage part).
    explicit EightWayTables(int h) : small(h + 1, NuFFTNormNone), large(h + 4, NuFFTNormNone)
    {
        // A spec's order counts real floats, so n complex points need order h + 1 and 8n need h +
        // 4. With h = 6 that is n = 64 and orders 7 and 10.
        const int64_t n = int64_t(1) << h;
        stage = small.get()->radixTable;
        bitReverse = small.get()->bitReverse;
        // The offset is in floats: for h = 6 the combine part starts 2 * 60 = 120 floats into the
        // table.
        combine = large.get()->radixTable + 2 * (n - 4);
    }
    NuFFTTestSpec small, large;
    const float* stage;
    const int32_t* bitReverse;
    const float* combine;
};

std::vector<float> Signal(int h, uint32_t seed)
{
    std::vector<float> v = NuFFTTestSignal(h + 4, seed); // 16n floats: 8n points
    return v;
}

} // namespace

TEST(FFTEightWay, WholeTransformsMatchTheReferenceInBothDirections)
{
    NU_FFT_REQUIRE_LEVEL(2);
    NuSPScopedLevel scoped(2);
    // Odd and even h are both covered, with totals from 512 to 65536 points.
    for (int h = 6; h <= 13; ++h) {
        SCOPED_TRACE("region 2^" + std::to_string(h));
        const size_t n = size_t(1) << h, N = 8 * n;
        EightWayTables t(h);
        ASSERT_EQ(t.small.status(), NuSPStsOk);
        ASSERT_EQ(t.large.status(), NuSPStsOk);
        const std::vector<float> x = Signal(h, uint32_t(h));
        NuFFTTestFloats src(2 * N), regions(2 * N), out(2 * N), work(8 * n);
        src.Load(x);
        NuFFTSubTransformsForwardLevel2(src.data(), regions.data(), n, t.stage, t.bitReverse, work.data());
        // Eight floats are four complex points, so this start selects points 4 to 7 of each eight.
        // The results go behind the first four regions, which take 8 * n floats, or 512 for n =
        // 64.
        NuFFTSubTransformsForwardLevel2(src.data() + 8, regions.data() + 8 * n, n, t.stage, t.bitReverse,
                                        work.data());
        // All eight regions have to be filled before this call. The first n is the distance
        // between regions, the second the number of k values handled in each.
        NuFFTRadix8CombineForwardLevel2(regions.data(), out.data(), n, int64_t(n), t.combine);

        std::vector<double> re(N), im(N);
        for (size_t i = 0; i < N; ++i) {
            re[i] = x[2 * i];
            im[i] = x[2 * i + 1];
        }
        // The reference works in place on separate real and imaginary arrays, and sign -1 selects
        // the forward direction.
        nu_fft_test_detail::ComplexFFT(re, im, -1);
        std::vector<double> want(2 * N);
        for (size_t i = 0; i < N; ++i) {
            want[2 * i] = re[i];
            want[2 * i + 1] = im[i];
        }
        EXPECT_LT(NuFFTRelativeRms(out.data(), want), 1e-6);

        // Inverse members (level 3 names) on the spectrum: N times the input.
        const std::vector<float> spectrum = out.Get();
        // The inverse starts from the spectrum computed above, so the final comparison includes
        // the rounding of both passes. The same tables serve both directions.
        NuFFTSubTransformsInverseLevel3(out.data(), regions.data(), n, t.stage, t.bitReverse, work.data());
        NuFFTSubTransformsInverseLevel3(out.data() + 8, regions.data() + 8 * n, n, t.stage, t.bitReverse,
                                        work.data());
        NuFFTTestFloats back(2 * N);
        NuFFTRadix8CombineInverseLevel3(regions.data(), back.data(), n, int64_t(n), t.combine);
        std::vector<double> scaled(x.begin(), x.end());
        // Neither direction divides by the length, so the round trip multiplies each sample by N,
        // 512 for h = 6.
        for (double& v : scaled)
            v *= double(N);
        EXPECT_LT(NuFFTRelativeRms(back.data(), scaled), 1e-6);
    }
}

TEST(FFTEightWay, SplitFormsAndPlacementsGiveTheSameBits)
{
    NU_FFT_REQUIRE_LEVEL(2);
    NuSPScopedLevel scoped(2);
    for (int h : {6, 7, 8, 11}) {
        SCOPED_TRACE("region 2^" + std::to_string(h));
        const size_t n = size_t(1) << h, N = 8 * n;
        EightWayTables t(h);
        const std::vector<float> x = Signal(h, 77);
        NuFFTTestFloats src(2 * N), work(8 * n), ref(8 * n);
        src.Load(x);
        std::vector<float> sentinel(8 * n, 5.0f);
        // A known pattern in the work area makes a write to it visible in the check below.
        work.Load(sentinel);
        // This result, four regions of n points, is the reference for the other placements and for
        // split input.
        NuFFTSubTransformsForwardLevel2(src.data(), ref.data(), n, t.stage, t.bitReverse, work.data());
        const std::vector<float> want = ref.Get();
        EXPECT_EQ(work.Get(), sentinel); // aligned separate destination: no work area
        EXPECT_EQ(std::memcmp(src.data(), x.data(), x.size() * 4), 0);

        // The points 4..7 of each eight are never read.
        {
            NuFFTTestFloats other(2 * N), dst(8 * n);
            std::vector<float> y = x;
            // Here p counts points and f floats: p = 4 replaces floats 8 to 15, p = 12 floats 24
            // to 31. Reading one of them would pull the value 1000 into the result.
            for (size_t p = 4; p < N; p += 8)
                for (size_t f = 0; f < 8; ++f)
                    y[2 * p + f] = 1000.0f;
            other.Load(y);
            NuFFTSubTransformsForwardLevel2(other.data(), dst.data(), n, t.stage, t.bitReverse, work.data());
            EXPECT_EQ(dst.Get(), want);
        }
        // Destination and source are displaced one at a time, so a mismatch tells which side
        // caused it.
        for (size_t offset : {size_t(4), size_t(8)}) {
            NuFFTTestFloats dst(8 * n, offset);
            NuFFTSubTransformsForwardLevel2(src.data(), dst.data(), n, t.stage, t.bitReverse, work.data());
            EXPECT_EQ(dst.Get(), want) << "destination offset " << offset;
            NuFFTTestFloats shifted(2 * N, offset);
            shifted.Load(x);
            NuFFTTestFloats dst2(8 * n);
            NuFFTSubTransformsForwardLevel2(shifted.data(), dst2.data(), n, t.stage, t.bitReverse, work.data());
            EXPECT_EQ(dst2.Get(), want) << "source offset " << offset;
        }
        {
            NuFFTTestFloats same(2 * N);
            same.Load(x);
            // The source spans 16 * n floats but the result only 8 * n, so the output lands on the
            // first half of the input. Only that half is compared.
            NuFFTSubTransformsForwardLevel2(same.data(), same.data(), n, t.stage, t.bitReverse, work.data());
            EXPECT_EQ(std::memcmp(same.data(), want.data(), want.size() * 4), 0) << "in place";
        }
        // Split input.
        {
            std::vector<float> re(N), im(N);
            for (size_t i = 0; i < N; ++i) {
                re[i] = x[2 * i];
                im[i] = x[2 * i + 1];
            }
            NuFFTTestFloats dst(8 * n);
            // This form takes no work area.
            NuFFTSubTransformsSplitForwardLevel2(re.data(), im.data(), dst.data(), n, t.stage, t.bitReverse);
            EXPECT_EQ(dst.Get(), want) << "split input";
        }
        // Combine: split output equals interleaved; in place equals out of
        // place; count = n/2 writes only k < n/2.
        NuFFTTestFloats regions(2 * N);
        NuFFTSubTransformsInverseLevel2(src.data(), regions.data(), n, t.stage, t.bitReverse, work.data());
        NuFFTSubTransformsInverseLevel2(src.data() + 8, regions.data() + 8 * n, n, t.stage, t.bitReverse,
                                        work.data());
        const std::vector<float> regionsCopy = regions.Get();
        NuFFTTestFloats out(2 * N);
        NuFFTRadix8CombineInverseLevel2(regions.data(), out.data(), n, int64_t(n), t.combine);
        // Out of place, the combine must leave its input intact; the later calls read the same
        // regions again.
        EXPECT_EQ(regions.Get(), regionsCopy);
        const std::vector<float> full = out.Get();
        // The fill value differs from the expected output, so an entry left unwritten shows up in
        // the comparison.
        std::vector<float> re(N, 9.0f), im(N, 9.0f);
        NuFFTRadix8CombineSplitInverseLevel2(regions.data(), re.data(), im.data(), n, int32_t(n), t.combine);
        for (size_t i = 0; i < N; ++i) {
            EXPECT_EQ(re[i], full[2 * i]);
            EXPECT_EQ(im[i], full[2 * i + 1]);
        }
        NuFFTTestFloats inPlace(2 * N);
        inPlace.Load(regionsCopy);
        NuFFTRadix8CombineInverseLevel2(inPlace.data(), inPlace.data(), n, int64_t(n), t.combine);
        EXPECT_EQ(inPlace.Get(), full);
        NuFFTTestFloats half(2 * N, 8);
        std::vector<float> marks(2 * N, -7.0f);
        half.Load(marks);
        // The spacing stays n while the count is halved, so each output region is filled only in
        // its first half.
        NuFFTRadix8CombineInverseLevel2(regions.data(), half.data(), n, int64_t(n / 2), t.combine);
        const std::vector<float> got = half.Get();
        for (size_t p = 0; p < N; ++p) {
            // The remainder is the position inside a region: with n = 64, points 0 to 31 and 64 to
            // 95 are written, while 32 to 63 keep the marker.
            const bool written = p % n < n / 2;
            for (size_t f = 0; f < 2; ++f)
                EXPECT_EQ(got[2 * p + f], written ? full[2 * p + f] : -7.0f) << "point " << p;
        }
    }
}
