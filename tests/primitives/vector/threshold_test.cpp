/*
 * Checks NuVectorThreshold, which raises elements below a level in place, at each dispatch level.
 * Level 0 and the higher levels differ on purpose in how they treat NaN and signed zero, so the
 * expected value depends on the dispatch level as well as the input. The tests also call the
 * per-level bodies that take a mode, and the kernels of levels 1 to 4 in both directions. Results
 * are mostly compared as bits, and guards around the data catch writes outside it.
 */
#include "primitives/vector/threshold.h"

#include <gtest/gtest.h>

#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/signal_test_util.h"

using namespace nu_test;

namespace {

// The element rules of the two kinds of level.
float Generic(float x, float level) { return level > x ? level : x; }
// Generic and Vector agree on ordinary numbers but pick opposite operands when the comparison
// fails. For x = NaN and level 1, Generic gives NaN and Vector gives 1; for x = -0 and level +0,
// Generic keeps -0 and Vector gives +0. Swapping the operands in either one would change these
// results.
float Vector(float x, float level) { return x > level ? x : level; }

std::vector<float> Data(int32_t n, uint32_t seed)
{
    Random r(seed);
    // -200 and the two zeros are also levels used by the tests, so ties occur. The NaN carries a
    // payload, which tells it apart from the NaN used as a level.
    const float specials[] = {-0.0f, 0.0f, kInf, -kInf, QNaN(0x1234), -200.0f, 1e-10f};
    std::vector<float> v(n);
    // About one element in five is a special; the rest spread over both sides of the levels -200
    // and 0. The same n and seed must always give the same data.
    for (int32_t i = 0; i < n; ++i)
        v[i] = r.Next() % 5 == 0 ? specials[r.Next() % 7] : r.Uniform(-400.0f, 100.0f);
    return v;
}

// Lengths 1..40 at every 4-byte offset within 32 bytes and at 2-byte
// offsets, at every level, against the level's element rule.
TEST(VectorThreshold, EveryLevelFollowsItsElementRule)
{
    NuSPScopedMXCSR csr;
    const float levels[] = {-200.0f, 0.0f, -0.0f, QNaN(0x77)};
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n = 1; n <= 40; ++n) {
            for (size_t offset = 0; offset < 32; offset += 2) {
                for (float L : levels) {
                    const std::vector<float> in = Data(n, n * 131 + offset);
                    GuardedFloats v(n, offset);
                    v.Fill(in);
                    ASSERT_EQ(NuVectorThreshold(v.Data(), n, L), NuSPStsOk);
                    for (int32_t i = 0; i < n; ++i) {
                        const float want = level == 0 ? Generic(in[i], L) : Vector(in[i], L);
                        // Floating-point equality would accept -0 for +0 and reject a NaN that
                        // matches, so the comparison is on bits.
                        ASSERT_EQ(Bits(v.Get(i)), Bits(want))
                            << "level " << level << " n " << n << " offset " << offset << " i " << i;
                    }
                    ASSERT_TRUE(v.GuardsIntact());
                }
            }
        }
    }
}

TEST(VectorThreshold, SpecialValueTablePerLevel)
{
    NuSPScopedMXCSR csr;
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        float nanElement[3] = {QNaN(0x55), -5.0f, 5.0f};
        ASSERT_EQ(NuVectorThreshold(nanElement, 3, 1.0f), NuSPStsOk);
        // Only level 0 keeps a NaN element; the others replace it with the level 1.
        EXPECT_EQ(std::isnan(nanElement[0]), level == 0) << level;
        if (level != 0) {
            EXPECT_EQ(nanElement[0], 1.0f);
        }
        EXPECT_EQ(nanElement[1], 1.0f);
        EXPECT_EQ(nanElement[2], 5.0f);

        const float before[3] = {-1.0f, 0.0f, 2.0f};
        float nanLevel[3] = {-1.0f, 0.0f, 2.0f};
        const float L = QNaN(0x66);
        ASSERT_EQ(NuVectorThreshold(nanLevel, 3, L), NuSPStsOk);
        for (int i = 0; i < 3; ++i) {
            // Level 0 leaves the vector; the others store the level's own NaN.
            EXPECT_EQ(Bits(nanLevel[i]), Bits(level == 0 ? before[i] : L)) << level;
        }

        float zero[1] = {-0.0f};
        ASSERT_EQ(NuVectorThreshold(zero, 1, 0.0f), NuSPStsOk);
        // A tie between -0 and +0: level 0 keeps the element's sign bit, the others store the
        // level's +0.
        EXPECT_EQ(Bits(zero[0]), level == 0 ? 0x80000000u : 0u) << level;
    }
}

TEST(VectorThreshold, DecibelFloor)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        std::vector<float> db(1024);
        // The ramp runs from -400 to 111.5 in steps of 0.5, all exact in float, so plain equality
        // is enough. The first 400 entries lie below -200 and are raised; with no NaN or zero tie,
        // one expectation suits each level.
        for (int i = 0; i < 1024; ++i)
            db[i] = -400.0f + 0.5f * i;
        ASSERT_EQ(NuVectorThreshold(db.data(), 1024, -200.0f), NuSPStsOk);
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ(db[i], std::max(-400.0f + 0.5f * i, -200.0f));
    }
}

TEST(VectorThreshold, ChecksComeFirstAndWriteNothing)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        float v[2] = {-1.0f, -2.0f};
        EXPECT_EQ(NuVectorThreshold(nullptr, 5, 0.0f), NuSPStsNullPtr);
        // A null pointer together with a zero length reports the pointer, which fixes the order of
        // the two checks.
        EXPECT_EQ(NuVectorThreshold(nullptr, 0, 0.0f), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorThreshold(v, 0, 0.0f), NuSPStsSizeErr);
        EXPECT_EQ(NuVectorThreshold(v, -1, 0.0f), NuSPStsSizeErr);
        EXPECT_EQ(v[0], -1.0f);
        EXPECT_EQ(v[1], -2.0f);
    }
}

using ModeFn = NuSPStatus(float*, int32_t, float, int32_t);
// Indexed by dispatch level, so the order of the entries matters and there must be one for each
// level below NuSPLevelCount.
ModeFn* const kModeBodies[] = {NuVectorThresholdModeLevel0, NuVectorThresholdModeLevel1,
                               NuVectorThresholdModeLevel2, NuVectorThresholdModeLevel3,
                               NuVectorThresholdModeLevel4};

// The level bodies: mode 4 lowers, other modes are refused after the
// pointer and length checks.
TEST(VectorThreshold, LevelBodiesWithModes)
{
    NuSPScopedMXCSR csr;
    for (int level = 0; level < NuSPLevelCount; ++level) {
        float v[5] = {2.0f, 0.5f, kInf, -kInf, QNaN()};
        // Mode 4 clips to 1 from above: 2 and infinity come down, 0.5 and minus infinity stay. The
        // NaN again stays only at level 0.
        ASSERT_EQ(kModeBodies[level](v, 5, 1.0f, 4), NuSPStsOk);
        EXPECT_EQ(v[0], 1.0f);
        EXPECT_EQ(v[1], 0.5f);
        EXPECT_EQ(v[2], 1.0f);
        EXPECT_EQ(v[3], -kInf);
        if (level == 0) {
            EXPECT_TRUE(std::isnan(v[4]));
        } else {
            EXPECT_EQ(v[4], 1.0f);
        }

        float w[1] = {3.0f};
        // Mode 2 is refused too, yet the first two calls report the pointer and the length, so the
        // mode is checked last. The level 9 is above the element 3, so a body that raised it
        // before refusing would show in w.
        EXPECT_EQ(kModeBodies[level](nullptr, 0, 0.0f, 2), NuSPStsNullPtr);
        EXPECT_EQ(kModeBodies[level](w, 0, 0.0f, 2), NuSPStsSizeErr);
        EXPECT_EQ(kModeBodies[level](w, 1, 9.0f, 2), NuSPStsBadArg);
        EXPECT_EQ(kModeBodies[level](w, 1, 9.0f, 1), NuSPStsBadArg);
        EXPECT_EQ(w[0], 3.0f);
    }
}

using KernelFn = void(const float*, float*, int32_t, int32_t);
// These start at level 1, so the single rule in the test below, where a failed comparison yields
// the level, holds for each entry.
KernelFn* const kKernels[] = {NuVectorThreshold32fInPlaceLevel1, NuVectorThreshold32fInPlaceLevel2,
                              NuVectorThreshold32fInPlaceLevel3, NuVectorThreshold32fInPlaceLevel4};

// The kernel's two directions at the lengths that take the head, body and
// tail paths, aligned and 2-byte aligned.
TEST(VectorThreshold, KernelBothDirections)
{
    NuSPScopedMXCSR csr;
    for (KernelFn* kernel : kKernels) {
        for (int32_t n : {1, 3, 7, 8, 9, 12, 15, 33}) {
            for (size_t offset : {0, 4, 2, 6, 14}) {
                for (int32_t clipAbove : {0, 1}) {
                    const std::vector<float> in = Data(n, n + 1000 * clipAbove);
                    GuardedFloats v(n, offset);
                    v.Fill(in);
                    // Raising uses level 0, which meets the -0 and +0 specials as ties; clipping
                    // uses level 1.
                    const float L = clipAbove ? 1.0f : 0.0f;
                    kernel(&L, v.Data(), n, clipAbove);
                    for (int32_t i = 0; i < n; ++i) {
                        const float x = in[i];
                        const float want = clipAbove ? (x < L ? x : L) : (x > L ? x : L);
                        ASSERT_EQ(Bits(v.Get(i)), Bits(want)) << n << " " << offset << " " << clipAbove;
                    }
                    ASSERT_TRUE(v.GuardsIntact());
                }
            }
        }
    }
}

} // namespace
