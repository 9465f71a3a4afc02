// Order-2 block matrix, direct-form-I section and gain kernels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "primitives/dispatch/aligned_block.h"
#include "tests/primitives/iir/iir_test_support.h"

namespace {

using SectionFn = void(const float*, float*, int32_t, const float*, float*);
using GainFn = void(const float*, float, float*, int32_t);

// The level decides whether the kernel can run here, and in the summation test level 4 also
// selects a different order of additions for the expected value.
struct SectionLevel {
    int32_t level;
    SectionFn* fn;
};
const SectionLevel kSections[] = {{0, NuIIRSectionDF1Level0},
                                  {1, NuIIRSectionDF1Level1},
                                  {2, NuIIRSectionDF1Level2},
                                  {4, NuIIRSectionDF1Level4}};

struct GainLevel {
    int32_t level;
    GainFn* fn;
};
const GainLevel kGains[] = {{1, NuIIRGainKernelLevel1}, {2, NuIIRGainKernelLevel2}, {4, NuIIRGainKernelLevel4}};

// Comparing bits is stricter than ==, as it tells 0 from -0.
uint32_t Bits(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

// The matrix has 15 rows of 8 floats. For these orders the builder must return 0 and leave all 120
// floats as they were.
TEST(IIROrder2Matrix, OtherOrdersWriteNothing)
{
    const float taps[5] = {1, 2, 3, 4, 5};
    for (int32_t order : {0, 1, 3, 4}) {
        std::vector<float> m(120, 7.0f);
        EXPECT_EQ(NuIIRBuildOrder2BlockMatrix(order, taps, m.data()), 0);
        for (float v : m)
            EXPECT_EQ(v, 7.0f);
    }
}

TEST(IIROrder2Matrix, FirstColumnsHoldTheSeeds)
{
    // These values need few mantissa bits, so the products and sums below are exact in float and
    // can be compared with EXPECT_EQ.
    const float b0 = 0.25f, b1 = -0.5f, b2 = 0.125f, a1 = -1.25f, a2 = 0.5f;
    const float taps[5] = {b0, b1, b2, a1, a2};
    std::vector<float> m(120, 9.0f);
    ASSERT_EQ(NuIIRBuildOrder2BlockMatrix(2, taps, m.data()), 1);
    auto k = [&](int r, int c) { return m[8 * r + c]; };
    // Column c gives output c. Rows 0 and 1 weigh the two older inputs, rows 2 to 9 the eight new
    // ones, and rows 10 and 11 the two older outputs, oldest first. Feedback taps are subtracted,
    // hence -a2 and -a1.
    const float col0[15] = {b2, b1, b0, 0, 0, 0, 0, 0, 0, 0, -a2, -a1, 0, 0, 0};
    for (int r = 0; r < 15; ++r)
        EXPECT_EQ(k(r, 0), col0[r]) << r;
    // Column 1 is the next step with output 0 substituted: column 0 times -a1, plus the direct
    // taps one row lower. Row 0 gives 1.25 * 0.125 = 0.15625 and row 11 gives 1.5625 - 0.5 =
    // 1.0625.
    EXPECT_EQ(k(0, 1), -a1 * b2);
    EXPECT_EQ(k(1, 1), b2 - a1 * b1);
    EXPECT_EQ(k(2, 1), b1 - a1 * b0);
    EXPECT_EQ(k(3, 1), b0);
    EXPECT_EQ(k(10, 1), a1 * a2);
    EXPECT_EQ(k(11, 1), a1 * a1 - a2);
    for (int r = 12; r < 15; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(k(r, c), 0.0f);
}

TEST(IIROrder2Matrix, PureFeedForwardAndIdentity)
{
    const float ff[5] = {0.5f, 0.25f, 0.75f, 0.0f, 0.0f};
    std::vector<float> m(120);
    ASSERT_EQ(NuIIRBuildOrder2BlockMatrix(2, ff, m.data()), 1);
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 8; ++c) {
            // Without feedback the columns are shifted copies: b2 on the diagonal, b1 and b0 in
            // the two rows below it.
            float want = r == c ? 0.75f : r == c + 1 ? 0.25f : r == c + 2 ? 0.5f : 0.0f;
            EXPECT_EQ(m[8 * r + c], want) << r << "," << c;
        }
    const float id[5] = {1, 0, 0, 0, 0};
    // m is reused, so this build must also overwrite the earlier band with zeros.
    ASSERT_EQ(NuIIRBuildOrder2BlockMatrix(2, id, m.data()), 1);
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(m[8 * r + c], r == c + 2 ? 1.0f : 0.0f);
}

TEST(IIROrder2Matrix, EqualsEightRecursionSteps)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int trial = 0; trial < 50; ++trial) {
        const float taps[5] = {u(rng), u(rng), u(rng), 0.9f * u(rng), 0.4f * u(rng)};
        std::vector<float> m(120);
        ASSERT_EQ(NuIIRBuildOrder2BlockMatrix(2, taps, m.data()), 1);
        double x[10], y[10];
        for (double& v : x)
            v = u(rng);
        y[0] = u(rng);
        y[1] = u(rng);
        // x and y start with two history samples, so output c sits at y[c + 2].
        for (int c = 0; c < 8; ++c)
            y[c + 2] = taps[0] * x[c + 2] + taps[1] * x[c + 1] + taps[2] * double(x[c]) - taps[3] * y[c + 1] -
                       taps[4] * y[c];
        for (int c = 0; c < 8; ++c) {
            // Offsets 80 and 88 are rows 10 and 11, the weights of y[0] and y[1].
            double s = m[80 + c] * y[0] + m[88 + c] * y[1];
            for (int r = 0; r < 10; ++r)
                s += m[8 * r + c] * x[r];
            EXPECT_NEAR(s, y[c + 2], 1e-5) << trial << "," << c;
        }
    }
}

TEST(IIRSectionDF1, MatchesItsSummationAtEveryLevel)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (const SectionLevel& lv : kSections) {
        if (!NuIIRTestLevelRunnable(lv.level))
            continue;
        for (int trial = 0; trial < 20; ++trial) {
            const float t[5] = {u(rng), u(rng), u(rng), 0.9f * u(rng), 0.4f * u(rng)};
            // n can be 0, in which case mem must come back unchanged.
            const int32_t n = int32_t(rng() % 300);
            std::vector<float> x(n), y(n);
            for (float& v : x)
                v = u(rng);
            float mem[4] = {u(rng), u(rng), u(rng), u(rng)};
            // Saved before the call, because the section overwrites mem with the last two inputs
            // and the last two outputs, older first.
            float x2 = mem[0], x1 = mem[1], y2 = mem[2], y1 = mem[3];
            lv.fn(x.data(), y.data(), n, t, mem);
            for (int32_t i = 0; i < n; ++i) {
                float want;
                // Float addition is not associative, so a bit comparison has to follow the
                // kernel's own order. Level 4 starts from the newest input's term, while the other
                // levels add that term last.
                if (lv.level == 4) {
                    want = (((t[0] * x[i] + t[1] * x1) + t[2] * x2) - t[3] * y1) - t[4] * y2;
                } else {
                    const float rest = ((t[1] * x1 + t[2] * x2) - t[3] * y1) - t[4] * y2;
                    want = rest + t[0] * x[i];
                }
                ASSERT_EQ(Bits(y[i]), Bits(want)) << lv.level << " " << i;
                x2 = x1;
                x1 = x[i];
                y2 = y1;
                y1 = want;
            }
            EXPECT_EQ(mem[0], x2);
            EXPECT_EQ(mem[1], x1);
            EXPECT_EQ(mem[2], y2);
            EXPECT_EQ(mem[3], y1);
        }
    }
}

TEST(IIRSectionDF1, IdentityEmptySplitAndInPlace)
{
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (const SectionLevel& lv : kSections) {
        if (!NuIIRTestLevelRunnable(lv.level))
            continue;
        const float id[5] = {1, 0, 0, 0, 0};
        std::vector<float> x(37), y(37);
        for (float& v : x)
            v = u(rng);
        float mem[4] = {0, 0, 0, 0};
        lv.fn(x.data(), y.data(), 37, id, mem);
        EXPECT_EQ(x, y);
        EXPECT_EQ(mem[0], x[35]);
        EXPECT_EQ(mem[1], x[36]);
        EXPECT_EQ(mem[2], y[35]);
        EXPECT_EQ(mem[3], y[36]);

        float keep[4] = {1, 2, 3, 4};
        float untouched = 5.0f;
        lv.fn(x.data(), &untouched, 0, id, keep);
        EXPECT_EQ(untouched, 5.0f);
        EXPECT_EQ(keep[0], 1.0f);
        EXPECT_EQ(keep[3], 4.0f);

        const float t[5] = {0.3f, -0.2f, 0.1f, -0.7f, 0.2f};
        float m1[4] = {0.1f, 0.2f, 0.3f, 0.4f}, m2[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        std::vector<float> whole(37), halves = x;
        lv.fn(x.data(), whole.data(), 37, t, m1);
        // m2 carries the state from the first call to the second. The 20 + 17 samples run in place
        // must equal one call of 37 exactly, though 17 is not a multiple of four.
        lv.fn(halves.data(), halves.data(), 20, t, m2);
        lv.fn(halves.data() + 20, halves.data() + 20, 17, t, m2);
        EXPECT_EQ(whole, halves);
        EXPECT_EQ(std::memcmp(m1, m2, sizeof m1), 0);
    }
}

TEST(IIRGainKernel, EveryLengthAndAlignment)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f);
    // Byte buffers so that destinations may start at odd addresses too.
    std::vector<unsigned char> srcBytes(4 * 200 + 64), dstBytes(4 * 200 + 64);
    for (const GainLevel& lv : kGains) {
        if (!NuIIRTestLevelRunnable(lv.level))
            continue;
        const float gain = 0.7311f;
        for (int32_t n : {1, 7, 10, 11, 12, 18, 19, 27, 64, 131, 200})
            for (int so = 0; so < 16; so += 4)
                for (int dof : {0, 1, 3, 4, 8, 12}) {
                    // Up to 15 bytes of alignment, 12 of offset, 800 of data and a 4-byte guard
                    // need 831 of the 864 bytes.
                    unsigned char* sb = srcBytes.data() + ((16 - uintptr_t(srcBytes.data()) % 16) % 16) + so;
                    unsigned char* db = dstBytes.data() + ((16 - uintptr_t(dstBytes.data()) % 16) % 16) + dof;
                    std::vector<float> x(n);
                    for (float& v : x)
                        v = u(rng);
                    std::memcpy(sb, x.data(), 4 * n);
                    std::memset(db, 0xEE, 4 * n + 4);
                    lv.fn(reinterpret_cast<const float*>(sb), gain, reinterpret_cast<float*>(db), n);
                    std::vector<float> y(n + 1);
                    // db may be an odd address, so the results are copied out before they are read
                    // as floats. The extra element carries the guard bytes.
                    std::memcpy(y.data(), db, 4 * n + 4);
                    for (int32_t i = 0; i < n; ++i)
                        ASSERT_EQ(Bits(y[i]), Bits(x[i] * gain)) << lv.level << " n" << n << " " << so << "/" << dof;
                    uint32_t guard;
                    std::memcpy(&guard, &y[n], 4);
                    EXPECT_EQ(guard, 0xEEEEEEEEu);
                }
    }
}

TEST(IIRGainKernel, LongStreamedOutputs)
{
    // This is 131109 floats, or 16388 groups of eight and a tail of five.
    const int32_t n = 131080 + 8 * 3 + 5;
    // Owns memory from NuSPMalloc and frees it at scope exit. A copy would free the same pointer
    // twice.
    struct Block {
        explicit Block(int32_t count) : p(static_cast<float*>(NuSPMalloc(4 * count))) {}
        ~Block() { NuSPFree(p); }
        float* data() const { return p; }
        float* p;
    } x(n + 4), y(n + 4);
    ASSERT_TRUE(x.data() && y.data());
    // The pattern repeats every 977 values, an odd period, so output shifted by a power of two
    // floats would not match.
    for (int32_t i = 0; i < n + 4; ++i)
        x.data()[i] = float(i % 977) * 0.001f - 0.4f;
    for (const GainLevel& lv : kGains) {
        if (!NuIIRTestLevelRunnable(lv.level))
            continue;
        // An offset of 1 moves the source by 4 bytes while the destination stays put. The four
        // extra floats keep x[n] in range.
        for (int off : {0, 1}) {
            lv.fn(x.data() + off, -1.5f, y.data(), n);
            for (int32_t i = 0; i < n; ++i)
                ASSERT_EQ(y.data()[i], x.data()[i + off] * -1.5f) << i;
        }
    }
}

} // namespace
