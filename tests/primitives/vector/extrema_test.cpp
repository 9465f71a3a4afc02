/*
 * Runs the five extreme-value calls at every dispatch level and compares them with a strict
 * one-pass scan. RunAll collects the results for one input and ExpectAgrees holds them against
 * Reference, which reads an ordinary vector while the calls read a copy at a chosen offset. Each
 * test forces a level before it calls anything, so a failure can be tied to one implementation.
 * Inputs with NaN or both zeros have looser or level-dependent expectations, so they are checked
 * by hand and not through ExpectAgrees.
 */
#include "primitives/vector/extrema.h"

#include <gtest/gtest.h>

#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/signal_test_util.h"

using namespace nu_test;

namespace {

// The position is a zero-based index, and among equal values it is the lowest one.
struct Extreme {
    float value;
    int32_t position;
};

// The strict single pass: the first position of the extreme.
template <bool kMax>
Extreme Reference(const std::vector<float>& v)
{
    // Needs at least one element. A NaN in v[0] would stay to the end, since every comparison with
    // it is false, so callers pass data whose first element is a number.
    Extreme e{v[0], 0};
    for (size_t i = 1; i < v.size(); ++i) {
        // The comparison is strict so that a tie keeps the earlier index. For {3, 7, 7, 1} and the
        // maximum, the 7 at index 1 replaces 3, the 7 at index 2 is not greater, and the position
        // stays 1.
        if (kMax ? v[i] > e.value : v[i] < e.value)
            e = {v[i], int32_t(i)};
    }
    return e;
}

// The same extreme is kept once per call that reports it: mmMin and mmMax come from the combined
// call, maxI and minI from the calls that also give a position. Separate fields let a disagreement
// between the calls show.
struct Results {
    float max, min, mmMin, mmMax, maxI, minI;
    int32_t maxPos, minPos;
};

// The checks are EXPECT and not ASSERT because the ASSERT forms return without a value, which a
// function returning Results cannot do. The struct starts zeroed, so its fields are defined even
// after a failed call.
Results RunAll(const float* p, int32_t n)
{
    Results r{};
    EXPECT_EQ(NuVectorMax(p, n, &r.max), NuSPStsOk);
    EXPECT_EQ(NuVectorMin(p, n, &r.min), NuSPStsOk);
    EXPECT_EQ(NuVectorMinMax(p, n, &r.mmMin, &r.mmMax), NuSPStsOk);
    EXPECT_EQ(NuVectorMaxIndex(p, n, &r.maxI, &r.maxPos), NuSPStsOk);
    EXPECT_EQ(NuVectorMinIndex(p, n, &r.minI, &r.minPos), NuSPStsOk);
    return r;
}

void ExpectAgrees(const std::vector<float>& in, const Results& r, const std::string& where)
{
    // The input must be free of NaN here, as EXPECT_EQ never holds for two NaN values.
    const Extreme mx = Reference<true>(in), mn = Reference<false>(in);
    EXPECT_EQ(r.max, mx.value) << where;
    EXPECT_EQ(r.min, mn.value) << where;
    EXPECT_EQ(r.mmMax, mx.value) << where;
    EXPECT_EQ(r.mmMin, mn.value) << where;
    EXPECT_EQ(r.maxI, mx.value) << where;
    EXPECT_EQ(r.minI, mn.value) << where;
    EXPECT_EQ(r.maxPos, mx.position) << where;
    EXPECT_EQ(r.minPos, mn.position) << where;
}

// Small integers so that extremes repeat and first positions matter.
std::vector<float> Data(int32_t n, uint32_t seed, int range = 50)
{
    // With range 50, a remainder of 0 gives -24.5 and one of 49 gives 24.5. The added half keeps
    // every value away from zero, so this data never mixes 0.0 and -0.0, and each value is exact
    // in a float.
    Random r(seed);
    std::vector<float> v(n);
    for (auto& x : v)
        x = float(int(r.Next() % range) - range / 2) + 0.5f;
    return v;
}

TEST(VectorExtrema, Examples)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        const float a[] = {3, 7, 7, 1};
        Results r = RunAll(a, 4);
        EXPECT_EQ(r.maxI, 7.0f);
        EXPECT_EQ(r.maxPos, 1);
        EXPECT_EQ(r.minI, 1.0f);
        EXPECT_EQ(r.minPos, 3);
        // With all elements equal, both positions must be 0.
        const float b[] = {5, 5, 5};
        r = RunAll(b, 3);
        EXPECT_EQ(r.maxPos, 0);
        EXPECT_EQ(r.minPos, 0);
        const float c[] = {-2.5f};
        r = RunAll(c, 1);
        EXPECT_EQ(r.max, -2.5f);
        EXPECT_EQ(r.mmMin, -2.5f);
        EXPECT_EQ(r.mmMax, -2.5f);
        EXPECT_EQ(r.maxPos, 0);
        EXPECT_EQ(r.minPos, 0);
    }
}

// Without NaN every level gives the reference values and first positions,
// at every length to 80, across the 33/34 switch and the block sizes, and
// at every 4-byte offset within 32 bytes.
TEST(VectorExtrema, AllLevelsAgreeWithReference)
{
    std::vector<int32_t> lengths;
    for (int32_t n = 1; n <= 80; ++n)
        lengths.push_back(n);
    // Most of these lie at or just past a multiple of 2048, for example 4105 = 2 * 2048 + 9 and
    // 6151 = 3 * 2048 + 7, so that different remainders are left over.
    for (int32_t n : {2047, 2048, 2049, 2056, 2057, 2063, 2064, 4096, 4105, 6151})
        lengths.push_back(n);
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n : lengths) {
            // Short inputs run at the eight offsets 0, 4, ... 28; the long ones only at 0, 12 and
            // 24 to limit the work.
            for (size_t offset = 0; offset < 32; offset += (n > 100 ? 12 : 4)) {
                // Long inputs draw from 5000 values. With only 50, both extremes would almost
                // surely turn up near the start, and later blocks would hardly ever decide the
                // result.
                const std::vector<float> in = Data(n, n * 7 + offset, n > 100 ? 5000 : 50);
                GuardedFloats v(n, offset);
                v.Fill(in);
                ExpectAgrees(in, RunAll(v.Data(), n),
                             "level " + std::to_string(level) + " n " + std::to_string(n) + " offset " +
                                 std::to_string(offset));
            }
        }
    }
}

// An extreme only at the last position, and one that occurs in a first and
// a later block (or twice in one block): the first is reported.
TEST(VectorExtrema, LastPositionAndRepeatsAcrossBlocks)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n : {2, 9, 17, 33, 34, 35, 41, 42, 2048 + 8 + 1, 2048 + 8, 2 * 2048 + 9, 2 * 2048 + 8 + 3}) {
            for (size_t offset : {0, 4, 12}) {
                // The data stays within -24.5 and 24.5, so the 1000 written to the last element is
                // the only maximum, and the -1000 that replaces it further down is the only
                // minimum.
                std::vector<float> in = Data(n, n);
                in[n - 1] = 1000.0f;
                GuardedFloats v(n, offset);
                v.Fill(in);
                Results r = RunAll(v.Data(), n);
                EXPECT_EQ(r.maxPos, n - 1) << level << " " << n;
                EXPECT_EQ(r.max, 1000.0f);
                v.Set(n - 1, -1000.0f);
                r = RunAll(v.Data(), n);
                EXPECT_EQ(r.minPos, n - 1) << level << " " << n;
                EXPECT_EQ(r.mmMin, -1000.0f);
            }
        }
        std::vector<float> in = Data(5000, 3);
        // Counted in runs of 2048 from index 0, these three positions fall into the first, second
        // and third run.
        in[100] = in[3000] = in[4500] = 999.0f;
        float m;
        int32_t p;
        ASSERT_EQ(NuVectorMaxIndex(in.data(), 5000, &m, &p), NuSPStsOk);
        EXPECT_EQ(p, 100);
        // Takes the first maximum away and puts one at 2100. It now shares the run 2048 to 4095
        // with the one at 3000, so the order inside a single run decides.
        in[100] = 0.0f;
        in[2100] = 999.0f;
        ASSERT_EQ(NuVectorMaxIndex(in.data(), 5000, &m, &p), NuSPStsOk);
        EXPECT_EQ(p, 2100);
    }
}

TEST(VectorExtrema, NaNAtLevelZeroAndAsFirstElement)
{
    {
        // The enclosing braces end this forced level before the loop further down forces others.
        NuSPScopedLevel forced(0);
        // No number compares greater or less than NaN, so a NaN that starts the scan is never
        // replaced.
        const float a[] = {QNaN(), 1, 2};
        Results r = RunAll(a, 3);
        EXPECT_TRUE(std::isnan(r.max) && std::isnan(r.min) && std::isnan(r.mmMax) && std::isnan(r.mmMin));
        // A NaN further on never wins a comparison but still counts as an element: the 2 is
        // reported at index 2.
        const float b[] = {1, QNaN(), 2};
        r = RunAll(b, 3);
        EXPECT_EQ(r.maxI, 2.0f);
        EXPECT_EQ(r.maxPos, 2);
        EXPECT_EQ(r.minI, 1.0f);
        EXPECT_EQ(r.minPos, 0);
        // Level 0 passes over NaN at any length and alignment.
        for (int32_t n : {20, 40, 100}) {
            // The NaNs start at index 3, so the scan begins with a number.
            std::vector<float> in = Data(n, n);
            for (int32_t i = 3; i < n; i += 7)
                in[i] = QNaN();
            // Dropping the NaNs shifts the later indices, so only values, not positions, can be
            // compared with this vector.
            std::vector<float> clean;
            for (float x : in)
                if (!std::isnan(x))
                    clean.push_back(x);
            r = RunAll(in.data(), n);
            EXPECT_EQ(r.max, Reference<true>(clean).value);
            EXPECT_EQ(r.mmMin, Reference<false>(clean).value);
        }
    }
    // A NaN first element: NaN at position 0 for both position operations.
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n : {1, 2, 8, 9, 16, 33, 34, 50, 2100}) {
            // Offset 2 is not a multiple of the float size, so no element is aligned even to 4
            // bytes.
            for (size_t offset : {0, 4, 8, 2}) {
                std::vector<float> in = Data(n, n + 1);
                in[0] = QNaN();
                GuardedFloats v(n, offset);
                v.Fill(in);
                // These start values fail the first check below, so a call that leaves its outputs
                // alone cannot pass it.
                float m = 0;
                int32_t p = -1;
                ASSERT_EQ(NuVectorMaxIndex(v.Data(), n, &m, &p), NuSPStsOk);
                EXPECT_TRUE(std::isnan(m) && p == 0) << level << " " << n << " " << offset;
                ASSERT_EQ(NuVectorMinIndex(v.Data(), n, &m, &p), NuSPStsOk);
                EXPECT_TRUE(std::isnan(m) && p == 0) << level << " " << n << " " << offset;
            }
        }
    }
}

// The position search below 34 elements passes over NaN at every level.
TEST(VectorExtrema, ShortPositionSearchPassesOverNaN)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n = 2; n <= 33; ++n) {
            std::vector<float> in = Data(n, 11 * n);
            // The NaN places are filled with in[0] instead of being removed. A copy of the first
            // element never beats it in a strict comparison, so it cannot become the answer, and
            // all indices stay the same as in the input.
            std::vector<float> clean = in;
            for (int32_t i = 1; i < n; i += 3)
                in[i] = QNaN();
            for (int32_t i = 1; i < n; i += 3)
                clean[i] = in[0];
            float m;
            int32_t p;
            ASSERT_EQ(NuVectorMaxIndex(in.data(), n, &m, &p), NuSPStsOk);
            const Extreme e = Reference<true>(clean);
            EXPECT_EQ(m, e.value);
            EXPECT_EQ(p, e.position);
        }
    }
}

// Both zeros present: a zero comes back, at the first zero or at the first
// zero of the returned sign.
TEST(VectorExtrema, SignedZeros)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n : {5, 40, 3000}) {
            std::vector<float> in(n, 1.0f);
            // For n = 5 this gives {1, 0, -0, 0, 1}: the first zero is at 1 and the only negative
            // one at 2.
            in[n / 3] = 0.0f;
            in[n / 2] = -0.0f;
            in[n - 2] = 0.0f;
            float m;
            int32_t p;
            ASSERT_EQ(NuVectorMinIndex(in.data(), n, &m, &p), NuSPStsOk);
            // 0.0f and -0.0f compare equal, so either sign passes here.
            EXPECT_EQ(m, 0.0f);
            int32_t firstSame = -1;
            // Looks for the returned zero by its bits, since == cannot tell the signs apart. If -0
            // came back this finds n / 2, otherwise n / 3.
            for (int32_t i = 0; i < n && firstSame < 0; ++i)
                if (Bits(in[i]) == Bits(m))
                    firstSame = i;
            EXPECT_TRUE(p == n / 3 || p == firstSame) << level << " " << n << " " << p;
        }
    }
}

TEST(VectorExtrema, ChecksAndNullPosition)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        const std::vector<float> in = Data(50, 1);
        // Recognisable values, compared again after the refused calls to show that none of them
        // wrote an output.
        float out = 42.0f, out2 = 43.0f;
        int32_t pos = 77;
        // Both arguments are bad here, and the expected status fixes the order: null pointers are
        // tested before the length.
        EXPECT_EQ(NuVectorMax(nullptr, 0, &out), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorMin(in.data(), 5, nullptr), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorMaxIndex(nullptr, 0, &out, &pos), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorMinIndex(in.data(), 5, nullptr, &pos), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorMinMax(in.data(), 5, &out, nullptr), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorMinMax(in.data(), 5, nullptr, &out2), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorMax(in.data(), 0, &out), NuSPStsSizeErr);
        EXPECT_EQ(NuVectorMin(in.data(), -1, &out), NuSPStsSizeErr);
        EXPECT_EQ(NuVectorMaxIndex(in.data(), 0, &out, &pos), NuSPStsSizeErr);
        EXPECT_EQ(NuVectorMinIndex(in.data(), -4, &out, &pos), NuSPStsSizeErr);
        EXPECT_EQ(NuVectorMinMax(in.data(), 0, &out, &out2), NuSPStsSizeErr);
        EXPECT_EQ(out, 42.0f);
        EXPECT_EQ(out2, 43.0f);
        EXPECT_EQ(pos, 77);

        float viaIndex, plain;
        // The position pointer may be null, unlike the value pointer; the value must then match
        // that of the plain call.
        ASSERT_EQ(NuVectorMaxIndex(in.data(), 50, &viaIndex, nullptr), NuSPStsOk);
        ASSERT_EQ(NuVectorMax(in.data(), 50, &plain), NuSPStsOk);
        EXPECT_EQ(viaIndex, plain);
        ASSERT_EQ(NuVectorMinIndex(in.data(), 50, &viaIndex, nullptr), NuSPStsOk);
        ASSERT_EQ(NuVectorMin(in.data(), 50, &plain), NuSPStsOk);
        EXPECT_EQ(viaIndex, plain);
    }
}

} // namespace
