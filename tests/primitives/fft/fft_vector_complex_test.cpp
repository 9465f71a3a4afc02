// Complex FFT kernels of levels 1 to 3: accuracy against the reference,
// round trips, in place and alignment, the stage kernels against the
// one-call kernels, cross-level identities and the split-array twins.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/primitives/fft/fft_vector_test_support.h"

namespace {

using OneCallFn = void (*)(const float*, float*, uint64_t, const float*, const int32_t*, void*);
using StagesFn = void (*)(float*, uint64_t, const float*, void*, int32_t);
using SplitOneCallFn = void (*)(const float*, const float*, float*, float*, int32_t, const float*, const int32_t*,
                                void*);
using SplitStagesFn = void (*)(float*, float*, int64_t, const float*, void*);

// One row of kernels for a level, called directly through pointers without setting a level. The
// one-call kernels take points in natural order as interleaved real and imaginary floats; the
// stage kernels work in place on points already in bit-reversed order. The split versions keep
// real and imaginary parts in two arrays. The tests walk the rows, skip levels the processor
// cannot run, build NuFFTLevelTables for the same level and h, and compare the variants with each
// other and with a reference.
struct LevelKernels {
    int32_t level;
    // Upper limit of h in the loops over a row, where a transform has 2^h points.
    // CrossLevelIdentities writes the same limits as the literals 17 and 16, so a change here has
    // to be carried over there.
    int32_t maxOrder; // largest one-call and stage size
    OneCallFn forward, inverse;
    StagesFn stagesForward, stagesInverse;
    SplitOneCallFn splitForward, splitInverse;
    SplitStagesFn splitStagesForward, splitStagesInverse;
};

// The order matters: CrossLevelIdentities takes rows 0, 1 and 2 to be levels 1, 2 and 3.
const LevelKernels kLevels[] = {
    {1, 16, NuFFTComplexForwardLevel1, NuFFTComplexInverseLevel1, NuFFTComplexStagesForwardLevel1,
     NuFFTComplexStagesInverseLevel1, NuFFTComplexSplitForwardLevel1, NuFFTComplexSplitInverseLevel1,
     NuFFTComplexSplitStagesForwardLevel1, NuFFTComplexSplitStagesInverseLevel1},
    {2, 17, NuFFTComplexForwardLevel2, NuFFTComplexInverseLevel2, NuFFTComplexStagesForwardLevel2,
     NuFFTComplexStagesInverseLevel2, NuFFTComplexSplitForwardLevel2, NuFFTComplexSplitInverseLevel2,
     NuFFTComplexSplitStagesForwardLevel2, NuFFTComplexSplitStagesInverseLevel2},
    {3, 17, NuFFTComplexForwardLevel3, NuFFTComplexInverseLevel3, NuFFTComplexStagesForwardLevel3,
     NuFFTComplexStagesInverseLevel3, NuFFTComplexSplitForwardLevel3, NuFFTComplexSplitInverseLevel3,
     NuFFTComplexSplitStagesForwardLevel3, NuFFTComplexSplitStagesInverseLevel3},
};

// One-call transform out of place into an aligned destination.
std::vector<float> OneCall(OneCallFn fn, const std::vector<float>& z, const NuFFTLevelTables& t,
                           size_t dstOffset = 0, bool inPlace = false)
{
    // Two floats make one point, and the kernels count points. The work buffer has room for all n
    // of them, 2 * n floats.
    const size_t n = z.size() / 2;
    NuFFTAligned src(z.size()), dst(z.size(), dstOffset), work(2 * n);
    src.Load(z);
    if (inPlace) {
        // In place means the same pointer for source and destination, so the input has to be
        // loaded into `dst`; `src` is then not passed at all.
        dst.Load(z);
        fn(dst.data(), dst.data(), n, t.stage.data(), t.br(), work.data());
    } else {
        fn(src.data(), dst.data(), n, t.stage.data(), t.br(), work.data());
    }
    return dst.Get();
}

// Expects input in bit-reversed order, since the stage kernels do no permutation themselves. The
// transform overwrites `data` and its contents are returned. With `interleaved` equal to 1 the
// result is laid out like that of OneCall, and otherwise it is quad-split.
std::vector<float> Stages(StagesFn fn, const std::vector<float>& permuted, const NuFFTLevelTables& t,
                          int32_t interleaved, size_t offset = 0)
{
    NuFFTAligned data(permuted.size(), offset), work(permuted.size());
    data.Load(permuted);
    fn(data.data(), permuted.size() / 2, t.stage.data(), work.data(), interleaved);
    return data.Get();
}

TEST(FFTVectorComplex, OneCallKernelsMatchTheReference)
{
    for (const LevelKernels& k : kLevels) {
        if (!NuFFTTestLevelRunnable(k.level))
            continue;
        for (int32_t h = 3; h <= k.maxOrder; ++h) {
            SCOPED_TRACE("level " + std::to_string(k.level) + ", h " + std::to_string(h));
            // The signal has 2^(h+1) floats, which are read as 2^h complex points: h = 3 gives 16
            // floats for 8 points.
            const std::vector<float> z = NuFFTTestSignal(h + 1, uint32_t(h));
            const NuFFTLevelTables t(k.level, h);
            // The sign argument is that of the exponent, -1 for the forward and +1 for the
            // inverse.
            EXPECT_LT(NuFFTRelativeRms(OneCall(k.forward, z, t).data(), NuFFTComplexReference(z, -1)), 1e-6);
            EXPECT_LT(NuFFTRelativeRms(OneCall(k.inverse, z, t).data(), NuFFTComplexReference(z, +1)), 1e-6);
            // Inverse of forward: N times the input.
            const std::vector<float> back = OneCall(k.inverse, OneCall(k.forward, z, t), t);
            EXPECT_LT(NuFFTRelativeRms(back.data(), z, double(size_t(1) << h)), 1e-6);
        }
    }
}

TEST(FFTVectorComplex, ImpulsesGiveOnesAndTheUnitTwiddles)
{
    for (const LevelKernels& k : kLevels) {
        if (!NuFFTTestLevelRunnable(k.level))
            continue;
        for (int32_t h : {3, 4, 6, 9, 12}) {
            const size_t n = size_t(1) << h;
            const NuFFTLevelTables t(k.level, h);
            std::vector<float> z(2 * n, 0.0f);
            z[0] = 1.0f;
            // An impulse at point 0 transforms to 1 + 0i in each bin. No rounding is involved, so
            // the values must be exact.
            for (float v : OneCall(k.forward, z, t))
                ASSERT_TRUE(v == 0.0f || v == 1.0f);
            z[0] = 0.0f;
            // Moves the impulse to the real part of point 1. Bin j of the forward is then the
            // twiddle exp(-2 pi i j / n) itself, and the inverse gives its conjugate. For n = 8
            // and j = 2 that is -i forward and +i inverse.
            z[2] = 1.0f;
            const std::vector<float> f = OneCall(k.forward, z, t), b = OneCall(k.inverse, z, t);
            for (size_t j = 0; j < n; ++j) {
                const double a = 2 * 3.14159265358979323846 * double(j) / double(n);
                // ASSERT ends the whole test at the first wrong bin instead of reporting thousands
                // of them.
                ASSERT_NEAR(f[2 * j], std::cos(a), 2e-6);
                ASSERT_NEAR(f[2 * j + 1], -std::sin(a), 2e-6);
                ASSERT_NEAR(b[2 * j + 1], std::sin(a), 2e-6);
            }
        }
    }
}

// In place, out of place, aligned and misaligned destinations and sources
// give the same bits; an aligned distinct destination leaves the source and
// the work buffer untouched.
TEST(FFTVectorComplex, PlacementAndAlignmentDoNotChangeBits)
{
    for (const LevelKernels& k : kLevels) {
        if (!NuFFTTestLevelRunnable(k.level))
            continue;
        for (int32_t h : {3, 4, 5, 6, 7, 10, 11, 13}) {
            SCOPED_TRACE("level " + std::to_string(k.level) + ", h " + std::to_string(h));
            const size_t n = size_t(1) << h;
            const std::vector<float> z = NuFFTTestSignal(h + 1, 9);
            const NuFFTLevelTables t(k.level, h);
            for (OneCallFn fn : {k.forward, k.inverse}) {
                // Aligned and out of place: the baseline for the other placements.
                const std::vector<float> ref = OneCall(fn, z, t);
                EXPECT_TRUE(NuFFTSameBits(OneCall(fn, z, t, 0, true), ref));
                for (size_t offset : {size_t(4), size_t(8), size_t(12)}) {
                    EXPECT_TRUE(NuFFTSameBits(OneCall(fn, z, t, offset), ref));
                    // Here the source is moved off alignment and the destination stays aligned,
                    // the reverse of the call above.
                    NuFFTAligned src(z.size(), offset), dst(z.size()), work(2 * n);
                    src.Load(z);
                    fn(src.data(), dst.data(), n, t.stage.data(), t.br(), work.data());
                    EXPECT_TRUE(NuFFTSameBits(dst.Get(), ref));
                }
                NuFFTAligned src(z.size()), dst(z.size()), work(2 * n);
                src.Load(z);
                // A known fill shows whether the kernel wrote to the work buffer. This is checked
                // only for an aligned destination distinct from the source; the other placements
                // promise nothing about the buffer.
                work.Fill(-3.0f);
                fn(src.data(), dst.data(), n, t.stage.data(), t.br(), work.data());
                EXPECT_TRUE(NuFFTSameBits(src.Get(), z));
                EXPECT_TRUE(work.AllEqual(-3.0f));
            }
        }
    }
}

TEST(FFTVectorComplex, StageKernelsEqualTheOneCallKernels)
{
    for (const LevelKernels& k : kLevels) {
        if (!NuFFTTestLevelRunnable(k.level))
            continue;
        // Stage kernels are exercised from 64 points up; smaller sizes are tested through the
        // one-call kernels only.
        for (int32_t h = 6; h <= k.maxOrder; ++h) {
            SCOPED_TRACE("level " + std::to_string(k.level) + ", h " + std::to_string(h));
            const std::vector<float> z = NuFFTTestSignal(h + 1, 21);
            // Permuting here does the step the stage kernels leave to their caller. Both
            // directions start from the same permuted input.
            const std::vector<float> permuted = NuFFTBitReversed(z);
            const NuFFTLevelTables t(k.level, h);
            const std::vector<float> forward = OneCall(k.forward, z, t), inverse = OneCall(k.inverse, z, t);
            EXPECT_TRUE(NuFFTSameBits(Stages(k.stagesForward, permuted, t, 1), forward));
            EXPECT_TRUE(NuFFTSameBits(Stages(k.stagesInverse, permuted, t, 1), inverse));
            // The same transform on data moved off alignment must still give identical bits.
            EXPECT_TRUE(NuFFTSameBits(Stages(k.stagesForward, permuted, t, 1, 8), forward));
            // Any other flag value leaves the quad-split layout.
            for (int32_t flag : {0, 2, -1})
                EXPECT_TRUE(NuFFTSameBits(NuFFTFromQuadSplit(Stages(k.stagesForward, permuted, t, flag)), forward));
            // Covers the inverse in the quad-split layout, with an offset as well.
            // NuFFTFromQuadSplit restores the interleaved layout so that the bits can be compared.
            EXPECT_TRUE(
                NuFFTSameBits(NuFFTFromQuadSplit(Stages(k.stagesInverse, permuted, t, 0, 4)), inverse));
        }
    }
}

TEST(FFTVectorComplex, StageKernelsOnAlignedDataLeaveTheWorkBufferAlone)
{
    for (const LevelKernels& k : kLevels) {
        if (!NuFFTTestLevelRunnable(k.level))
            continue;
        const int32_t h = 8;
        const NuFFTLevelTables t(k.level, h);
        const std::vector<float> z = NuFFTBitReversed(NuFFTTestSignal(h + 1, 2));
        NuFFTAligned data(z.size()), work(z.size());
        data.Load(z);
        work.Fill(5.0f);
        // The 256 is the point count 2^h for h = 8 and has to follow any change of h.
        k.stagesForward(data.data(), 256, t.stage.data(), work.data(), 1);
        EXPECT_TRUE(work.AllEqual(5.0f));
    }
}

// Level 3 runs the level-2 kernels; level 2 equals level 1 where the two
// stage plans coincide (and for 8 and 16 points).
TEST(FFTVectorComplex, CrossLevelIdentities)
{
    // Only level 3 is asked about, so a processor that runs it is taken to run levels 1 and 2 as
    // well.
    if (!NuFFTTestLevelRunnable(3))
        GTEST_SKIP() << "processor cannot run level 3";
    for (int32_t h = 3; h <= 17; ++h) {
        SCOPED_TRACE("h " + std::to_string(h));
        const std::vector<float> z = NuFFTTestSignal(h + 1, 33);
        // Each kernel gets the tables built for its own level, even where the results are expected
        // to be identical.
        const NuFFTLevelTables t2(2, h), t3(3, h);
        EXPECT_TRUE(NuFFTSameBits(OneCall(kLevels[1].forward, z, t2), OneCall(kLevels[2].forward, z, t3)));
        EXPECT_TRUE(NuFFTSameBits(OneCall(kLevels[1].inverse, z, t2), OneCall(kLevels[2].inverse, z, t3)));
        // The stage kernels are compared in their quad-split layout, without converting back, so
        // the layouts must agree too.
        if (h >= 6) {
            const std::vector<float> p = NuFFTBitReversed(z);
            EXPECT_TRUE(NuFFTSameBits(Stages(kLevels[1].stagesForward, p, t2, 0),
                                      Stages(kLevels[2].stagesForward, p, t3, 0)));
        }
        if (h <= 16) {
            const NuFFTLevelTables t1(1, h);
            // The list works in both directions: at these sizes the levels must agree bit for bit,
            // and at the others, such as h = 7, they must differ somewhere. A change to either
            // level's stage plan can therefore fail the test even if accuracy is unharmed, and the
            // list must then be updated.
            const bool same = h == 3 || h == 4 || h == 5 || h == 6 || h == 11 || h == 14 || h == 16;
            const bool equal = NuFFTSameBits(OneCall(kLevels[0].forward, z, t1), OneCall(kLevels[1].forward, z, t2));
            EXPECT_EQ(equal, same);
            // For sizes outside the list nothing is claimed about the inverse.
            if (same) {
                EXPECT_TRUE(
                    NuFFTSameBits(OneCall(kLevels[0].inverse, z, t1), OneCall(kLevels[1].inverse, z, t2)));
            }
        }
    }
}

TEST(FFTVectorComplex, QuadSplitLayoutOfSixtyFourPoints)
{
    for (const LevelKernels& k : kLevels) {
        if (!NuFFTTestLevelRunnable(k.level))
            continue;
        const NuFFTLevelTables t(k.level, 6);
        const std::vector<float> z = NuFFTTestSignal(7, 4);
        const std::vector<float> quad = Stages(k.stagesForward, NuFFTBitReversed(z), t, 0);
        const std::vector<float> natural = OneCall(k.forward, z, t);
        // Looks at the first two blocks, points 0 to 7 of the 64.
        for (int b = 0; b < 2; ++b)
            for (int l = 0; l < 4; ++l) {
                // A quad-split block is eight floats: four real parts, then the four imaginary
                // parts of the same points. Point 5 has b = 1 and l = 1, so its real part is
                // quad[9] and its imaginary part quad[13], against natural[10] and natural[11].
                EXPECT_EQ(quad[8 * b + l], natural[2 * (4 * b + l)]);
                EXPECT_EQ(quad[8 * b + 4 + l], natural[2 * (4 * b + l) + 1]);
            }
    }
}

// The split-array twins give, float for float, the real and imaginary parts
// of the interleaved kernels, whatever the two arrays' alignments.
TEST(FFTVectorComplex, SplitArrayTwinsEqualTheInterleavedKernels)
{
    for (const LevelKernels& k : kLevels) {
        if (!NuFFTTestLevelRunnable(k.level))
            continue;
        for (int32_t h = 3; h <= k.maxOrder; ++h) {
            SCOPED_TRACE("level " + std::to_string(k.level) + ", h " + std::to_string(h));
            const size_t n = size_t(1) << h;
            const std::vector<float> z = NuFFTTestSignal(h + 1, 77);
            const NuFFTLevelTables t(k.level, h);
            // The offsets change with h and always differ from each other, so the two arrays never
            // share an alignment. For h = 3 they are 12 and 0, for h = 4 they are 0 and 4.
            const size_t reOffset = size_t(4 * (h % 4)), imOffset = size_t(4 * ((h + 1) % 4));
            for (int dir = 0; dir < 2; ++dir) {
                // The interleaved result that all split variants of this direction are held
                // against; dir 0 is forward and 1 is inverse.
                const std::vector<float> twin = OneCall(dir ? k.inverse : k.forward, z, t);
                NuFFTAligned re(n, reOffset), im(n, imOffset), outRe(n, imOffset), outIm(n), work(2 * n);
                for (size_t j = 0; j < n; ++j) {
                    re.data()[j] = z[2 * j];
                    im.data()[j] = z[2 * j + 1];
                }
                // Gathers all bit comparisons into one flag, so a mismatch is reported once per
                // call and not once per point.
                auto check = [&](const float* gotRe, const float* gotIm) {
                    bool same = true;
                    for (size_t j = 0; j < n; ++j)
                        same = same && NuFFTSameBits(&gotRe[j], &twin[2 * j], 1) &&
                               NuFFTSameBits(&gotIm[j], &twin[2 * j + 1], 1);
                    EXPECT_TRUE(same);
                };
                (dir ? k.splitInverse : k.splitForward)(re.data(), im.data(), outRe.data(), outIm.data(),
                                                       int32_t(n), t.stage.data(), t.br(), work.data());
                // The out-of-place call has to come first, because the in-place call below
                // overwrites its input `re` and `im`.
                check(outRe.data(), outIm.data());
                // In place.
                (dir ? k.splitInverse : k.splitForward)(re.data(), im.data(), re.data(), im.data(), int32_t(n),
                                                       t.stage.data(), t.br(), work.data());
                check(re.data(), im.data());
                if (h < 6)
                    continue;
                const std::vector<float> p = NuFFTBitReversed(z);
                // The offsets are swapped relative to `re` and `im`, giving the stage kernels
                // another pairing of alignments.
                NuFFTAligned pre(n, imOffset), pim(n, reOffset);
                for (size_t j = 0; j < n; ++j) {
                    pre.data()[j] = p[2 * j];
                    pim.data()[j] = p[2 * j + 1];
                }
                (dir ? k.splitStagesInverse : k.splitStagesForward)(pre.data(), pim.data(), int64_t(n),
                                                                   t.stage.data(), work.data());
                // The split stage kernels take no layout flag; their result is compared directly
                // in natural order.
                check(pre.data(), pim.data());
            }
        }
    }
}

// Eight points use neither table nor work buffer.
TEST(FFTVectorComplex, EightPointsNeedNoTables)
{
    for (const LevelKernels& k : kLevels) {
        if (!NuFFTTestLevelRunnable(k.level))
            continue;
        const std::vector<float> z = NuFFTTestSignal(4, 8);
        std::vector<float> out(16), re(8), im(8), outRe(8), outIm(8);
        // Null for both tables and the work buffer: at this size the kernel must not read through
        // any of them.
        k.forward(z.data(), out.data(), 8, nullptr, nullptr, nullptr);
        EXPECT_LT(NuFFTRelativeRms(out.data(), NuFFTComplexReference(z, -1)), 1e-6);
        for (size_t j = 0; j < 8; ++j) {
            re[j] = z[2 * j];
            im[j] = z[2 * j + 1];
        }
        k.splitForward(re.data(), im.data(), outRe.data(), outIm.data(), 8, nullptr, nullptr, nullptr);
        for (size_t j = 0; j < 8; ++j) {
            // The split kernel is compared with the interleaved result, whose accuracy was checked
            // just above, so it needs no reference of its own.
            EXPECT_EQ(outRe[j], out[2 * j]);
            EXPECT_EQ(outIm[j], out[2 * j + 1]);
        }
    }
}

} // namespace
