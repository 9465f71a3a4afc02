/*
 * Checks functions that limit the magnitude of complex numbers, pulling elements above a level
 * down to it or raising those below it, depending on a flag. Squared magnitude is compared with
 * the squared level, and a flagged element has both parts scaled by the same factor, which keeps
 * its direction. The 16-bit and double versions are modelled element by element with
 * CheckElementwise. The float version is modelled in groups, because one flagged element exposes
 * its neighbours to small rounding changes. Further tests cover worked examples and vectors in
 * which nothing needs changing.
 */
#include "primitives/vector/threshold_complex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/periphery_test_support.h"

using namespace nu_periphery_test;

namespace {

const float kNaNF = std::numeric_limits<float>::quiet_NaN();
const double kNaND = std::numeric_limits<double>::quiet_NaN();

// ---- 16-bit parts ----

C16 Rescale16(C16 z, double q, double l2, double bias)
{
    // Callers make sure q is not zero: clipping comes here only for q > l2, and raising returns
    // earlier for a zero element.
    const double s = std::sqrt(l2 / q);
    auto part = [&](int p) {
        // Truncating the magnitude and restoring the sign afterwards treats p and -p alike. The
        // bias picks the direction: 1.25e-11 rounds down but lifts 99.99999999999999 to 100, while
        // the one just under 1 rounds up, taking 70.71 to 71 yet leaving 100.00000000000001 at
        // 100.
        int64_t r = static_cast<int64_t>(std::fabs(double(p)) * s + bias);
        // Raising (1, 0) to level -32768 gives 32768, which int16_t cannot hold. The cap applies
        // to the magnitude, so a rescaled negative part stops at -32767.
        r = std::min<int64_t>(r, 32767);
        return static_cast<int16_t>(p < 0 ? -r : r);
    };
    return {part(z.re), part(z.im)};
}

C16 Rule16sc(C16 z, int32_t level, int32_t clipAbove)
{
    // Only the low 16 bits of the level count, read as signed, so 0x10064 acts as 100. A negative
    // level has the same square as its positive twin, and its sign shows only when a zero element
    // is raised.
    const int32_t l = static_cast<int16_t>(level);
    const int64_t q = int64_t(z.re) * z.re + int64_t(z.im) * z.im, l2 = int64_t(l) * l;
    if (clipAbove)
        return q > l2 ? Rescale16(z, double(q), double(l2), 1.25e-11) : z;
    // Equality leaves the element alone in both modes. Testing it before the zero case means that
    // level 0 never replaces a zero.
    if (q >= l2)
        return z;
    // Zero has no direction to scale along, so the level itself goes into the real part.
    if (q == 0)
        return {static_cast<int16_t>(l), 0};
    return Rescale16(z, double(q), double(l2), 0.9999999999582077);
}

std::vector<C16> C16Pool()
{
    // Several entries sit close to a limit: (60, 80) lies exactly on level 100, (71, 70) has q =
    // 9941 just under 10000, and (23170, 23170) falls between the squares of 32767 and 32768.
    return {{0, 0},     {1, 1},     {3, 4},          {-3, 4},          {300, 400},      {-300, 400},
            {60, 80},   {0, 1},     {1, 0},          {-1, -1},         {100, 0},        {0, -100},
            {71, 70},   {-32768, -32768}, {32767, 32767}, {-32768, 0}, {0, 32767},      {23170, 23170},
            {12, -5},   {-99, 14},  {70, 71},        {-7, 0},          {131, 0},        {0, -152},
            {0, 11},    {-22, 0}};
}

TEST(ThresholdComplex, Int16EveryPathAgainstTheRescalingRule)
{
    NuSPScopedMXCSR csr;
    for (int32_t l : {100, -100, 0, 1, 32767, -32768, 5, 0x10064 /* low half 100 */}) {
        for (int32_t above : {0, 1}) {
            EXPECT_TRUE(CheckElementwise<C16>(
                C16Pool(),
                [&](const C16* s, C16* d, int32_t n) { NuVectorThreshold16sc(l, Re(s), Re(d), n, above); },
                [&](C16 z) { return Rule16sc(z, l, above); }))
                << "level " << l << " clipAbove " << above;
        }
    }
}

TEST(ThresholdComplex, Int16Examples)
{
    NuSPScopedMXCSR csr;
    struct Case {
        int32_t level, above;
        C16 in, want;
    };
    const Case cases[] = {
        {100, 1, {300, 400}, {60, 80}},   {100, 1, {-300, 400}, {-60, 80}}, {100, 1, {60, 80}, {60, 80}},
        {100, 0, {3, 4}, {60, 80}},       {100, 0, {0, 0}, {100, 0}},       {100, 0, {1, 1}, {71, 71}},
        {0, 0, {-32768, -32768}, {-32768, -32768}}, {0, 1, {5, -3}, {0, 0}}, {0, 1, {-32768, -32768}, {0, 0}},
        {32767, 0, {1, 1}, {23170, 23170}}, {32767, 0, {0, 1}, {0, 32767}}, {-32768, 0, {1, 0}, {32767, 0}},
        {-100, 0, {0, 0}, {-100, 0}},
        // Whole-number results that double arithmetic misses by one unit in
        // the last place: 99.99999999999999 and 100.00000000000001.
        {100, 1, {131, 0}, {100, 0}},     {100, 1, {0, -152}, {0, -100}},  {100, 0, {0, 11}, {0, 100}},
        {100, 0, {-22, 0}, {-100, 0}},
    };
    for (const Case& c : cases) {
        C16 out;
        NuVectorThreshold16sc(c.level, &c.in.re, &out.re, 1, c.above);
        EXPECT_EQ(out.re, c.want.re) << c.level << " (" << c.in.re << ", " << c.in.im << ")";
        EXPECT_EQ(out.im, c.want.im) << c.level << " (" << c.in.re << ", " << c.in.im << ")";
    }
}

// ---- double parts ----

C64 Rule64fc(C64 z, double l, int32_t clipAbove)
{
    // The negated comparisons are deliberate in effect: with a NaN in q both are false, so the
    // element returns unchanged in either mode. Rewriting them as q <= l2 and q >= l2 would send
    // NaN on to the scaling.
    const double q = z.re * z.re + z.im * z.im, l2 = l * l;
    if (clipAbove ? !(l2 < q) : !(q < l2))
        return z;
    // This also catches parts whose squares underflow: 1e-200 squared is 0, and dividing by it
    // would make the factor infinite. The imaginary part is kept, including a negative zero.
    if (!clipAbove && q == 0.0)
        return {l, z.im};
    const double s = std::sqrt(l2 / q);
    return {z.re * s, z.im * s};
}

TEST(ThresholdComplex, DoubleEveryPathAgainstTheScalingRule)
{
    NuSPScopedMXCSR csr;
    const std::vector<C64> pool = {{0.0, 0.0},  {1.0, 0.0},   {0.0, 3.0},   {3.0, 4.0},   {-3.0, 4.0}, {0.5, 0.0},
                                   {0.6, 0.8},  {1e-200, 0.0}, {-0.0, -0.0}, {2.0, 0.0},   {1e150, 1e150},
                                   {kNaND, 1.0}, {0.25, -0.25}, {-7.0, 1e-3}};
    for (double l : {1.0, 2.0, -2.0, 0.0, 1e-100}) {
        for (int32_t above : {0, 1}) {
            EXPECT_TRUE(CheckElementwise<C64>(
                pool, [&](const C64* s, C64* d, int32_t n) { NuVectorThreshold64fc(&l, Re(s), Re(d), n, above); },
                [&](C64 z) { return Rule64fc(z, l, above); }))
                << "level " << l << " clipAbove " << above;
        }
    }
}

TEST(ThresholdComplex, DoubleExamples)
{
    NuSPScopedMXCSR csr;
    const double two = 2.0, one = 1.0;
    const C64 in[] = {{0.0, 0.0}, {1.0, 0.0}, {0.0, 3.0}};
    C64 out[3];
    // Raising to 2 replaces the zero with (2, 0), doubles (1, 0) through sqrt(4 / 1), and leaves
    // (0, 3) alone because 9 is not below 4.
    NuVectorThreshold64fc(&two, &in[0].re, &out[0].re, 3, 0);
    EXPECT_EQ(out[0].re, 2.0);
    EXPECT_EQ(out[0].im, 0.0);
    EXPECT_EQ(out[1].re, 2.0);
    EXPECT_EQ(out[1].im, 0.0);
    EXPECT_EQ(out[2].im, 3.0);
    const C64 big[] = {{3.0, 4.0}, {0.5, 0.0}};
    NuVectorThreshold64fc(&one, &big[0].re, &out[0].re, 2, 1);
    // The factor sqrt(1 / 25) = 0.2 has no exact binary form, hence a tolerance here and equality
    // for the unchanged element.
    EXPECT_NEAR(out[0].re, 0.6, 1e-15);
    EXPECT_NEAR(out[0].im, 0.8, 1e-15);
    EXPECT_EQ(out[1].re, 0.5);
}

// ---- float parts: the factor comes from an estimate, so the model knows
// the grouping (head, blocks of four, pair, single) and checks tolerances ----

struct Model32fc {
    float level;
    // The value 1 clips; every other value, such as 0 or 2, raises.
    int32_t clipAbove;
    // Checks one group of `count` elements from `in` against `out`.
    ::testing::AssertionResult Group(const C32* in, const C32* out, int count) const
    {
        const float l2 = level * level;
        bool flagged[4], any = false;
        float q[4];
        for (int i = 0; i < count; ++i) {
            q[i] = in[i].re * in[i].re + in[i].im * in[i].im;
            // NaN behaves differently in the two modes. When clipping, l2 < NaN is false and the
            // element is not flagged; when raising, the negated test is true, so a NaN flags its
            // whole group.
            flagged[i] = clipAbove == 1 ? (l2 < q[i]) : !(l2 <= q[i]);
            any = any || flagged[i];
        }
        for (int i = 0; i < count; ++i) {
            const C32 z = in[i], r = out[i];
            if (!any) {
                // A group with no flagged element must come through bit for bit, NaN payloads
                // included.
                if (std::memcmp(&z, &r, sizeof z) != 0)
                    return ::testing::AssertionFailure() << "unflagged group changed at " << i;
                continue;
            }
            if (std::isnan(z.re) || std::isnan(z.im)) {
                // Which part carries the NaN is left open, but at least one of them must.
                if (!std::isnan(r.re) && !std::isnan(r.im))
                    return ::testing::AssertionFailure() << "a NaN element lost its NaN at " << i;
                continue;
            }
            auto near = [](double got, double want, double tol) {
                // The absolute term leaves a little room when the wanted value is 0, where the
                // relative part vanishes. A NaN in got makes the comparison false and so fails the
                // check.
                return std::fabs(got - want) <= tol * std::fabs(want) + 1e-37;
            };
            double fre, fim, tol;
            C32 base = z;
            if (flagged[i] && q[i] != 0.0f) {
                fre = fim = double(level) / std::sqrt(double(q[i]));
                tol = 5.7e-7;
            } else {
                // Here the level is added to the real part, not stored over it. The case includes
                // q values that underflow in float: (0, 1e-24) raised to 1 becomes about (1,
                // 1e-24).
                if (flagged[i]) // raised zero: L added to the real part first
                    base.re = z.re + level;
                // An unflagged element beside a flagged one is expected to keep its value only
                // within the tolerance, as if multiplied by an estimated 1.
                fre = fim = 1.0;
                tol = 4.7e-7;
            }
            if (!near(r.re, base.re * fre, tol) || !near(r.im, base.im * fim, tol))
                return ::testing::AssertionFailure()
                       << "element " << i << " (" << z.re << ", " << z.im << ") gave (" << r.re << ", " << r.im
                       << ") want about (" << base.re * fre << ", " << base.im * fim << ")";
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult Vector(const C32* in, const C32* out, int32_t n, uintptr_t alignAddr) const
    {
        int32_t i = 0;
        auto step = [&](int count) {
            auto r = Group(in + i, out + i, count);
            // The message has to be built before i advances, so that it reports where the group
            // began.
            if (!r)
                r << " (group of " << count << " at " << i << " of " << n << ")";
            i += count;
            return r;
        };
        // One 8-byte element brings such an address to a 16-byte boundary. Eight elements starting
        // there split into 1, 4, 2 and 1, while from an aligned start they form two fours. At
        // offsets like 4 or 2 no single element reaches the boundary, so there is no head.
        if (n > 0 && (alignAddr & 15) == 8) {
            auto r = step(1);
            if (!r)
                return r;
        }
        while (n - i >= 4) {
            auto r = step(4);
            if (!r)
                return r;
        }
        if (n - i >= 2) {
            auto r = step(2);
            if (!r)
                return r;
        }
        if (n - i == 1)
            return step(1);
        return ::testing::AssertionSuccess();
    }
};

std::vector<C32> C32Pool()
{
    // The 17 entries share no factor with the block size of four, so successive blocks in a long
    // vector mix different neighbours.
    return {{0.3f, 0.4f}, {3.0f, 4.0f}, {0.0f, 0.0f}, {-0.0f, 0.0f}, {0.0f, 1e-24f}, {0.6f, 0.8f}, {1.0f, 0.0f},
            {-0.5f, 0.5f}, {kNaNF, 0.0f}, {0.0f, kNaNF}, {1e18f, -1e18f}, {-2.0f, 0.1f}, {0.01f, 0.0f},
            {0.3f, 0.4f}, {0.2f, -0.1f}, {5.0f, 5.0f}, {0.9f, 0.3f}};
}

TEST(ThresholdComplex, Float32EveryPathWithinTheEstimateTolerances)
{
    NuSPScopedMXCSR csr;
    const std::vector<C32> pool = C32Pool();
    const std::vector<size_t> offsets = {0, 4, 8, 12, 16, 20, 24, 28, 2};
    for (float level : {1.0f, 0.5f, 4.0f}) {
        for (int32_t above : {0, 1, 2}) {
            const Model32fc model{level, above};
            for (int32_t n : PassLengths()) {
                for (size_t so : offsets) {
                    // Varying the start with length and offset moves pool entries between head,
                    // block and tail positions.
                    const size_t start = (n * 7 + so) % pool.size();
                    std::vector<C32> in(n + 1); // never empty, so data() is never null
                    for (int32_t i = 0; i < n; ++i)
                        in[i] = pool[(start + i) % pool.size()];
                    const size_t bytes = sizeof(C32) * n;
                    // In place.
                    nu_test::GuardedBytes v(bytes, so);
                    std::memcpy(v.Data(), in.data(), bytes);
                    NuVectorThreshold32fcInPlace(&level, reinterpret_cast<float*>(v.Data()), n, above);
                    std::vector<C32> out(n + 1);
                    std::memcpy(out.data(), v.Data(), bytes);
                    ASSERT_TRUE(v.GuardsIntact()) << n << " +" << so;
                    ASSERT_TRUE(model.Vector(in.data(), out.data(), n, reinterpret_cast<uintptr_t>(v.Data())))
                        << "in place, level " << level << " clipAbove " << above << " n " << n << " +" << so;
                    // Source to destination; the head follows the source.
                    for (size_t doff : offsets) {
                        nu_test::GuardedBytes s(bytes, so), d(bytes, doff);
                        std::memcpy(s.Data(), in.data(), bytes);
                        NuVectorThreshold32fc(&level, reinterpret_cast<const float*>(s.Data()),
                                              reinterpret_cast<float*>(d.Data()), n, above);
                        std::memcpy(out.data(), d.Data(), bytes);
                        ASSERT_TRUE(d.GuardsIntact() && s.GuardsIntact()) << n << " +" << so << " +" << doff;
                        // A byte comparison is needed because the pool contains NaN, which never
                        // equals itself.
                        ASSERT_EQ(std::memcmp(s.Data(), in.data(), bytes), 0);
                        ASSERT_TRUE(model.Vector(in.data(), out.data(), n, reinterpret_cast<uintptr_t>(s.Data())))
                            << "level " << level << " clipAbove " << above << " n " << n << " src+" << so
                            << " dst+" << doff;
                    }
                }
            }
        }
    }
}

TEST(ThresholdComplex, Float32Examples)
{
    NuSPScopedMXCSR csr;
    const float one = 1.0f;
    // Divides by the wanted value, so it cannot be used where that is 0; such a part is compared
    // with EXPECT_EQ instead.
    auto rel = [](float got, float want) { return std::fabs(got - want) / std::fabs(want); };
    {
        alignas(16) C32 v[4] = {{3.0f, 4.0f}, {0.3f, 0.4f}, {0.3f, 0.4f}, {0.3f, 0.4f}};
        NuVectorThreshold32fcInPlace(&one, &v[0].re, 1, 1);
        EXPECT_LT(rel(v[0].re, 0.6f), 5e-7);
        EXPECT_LT(rel(v[0].im, 0.8f), 5e-7);
        // Alone in its block (0.3, 0.4) keeps its bits; beside (3, 4) it moves by at most 4e-7.
        NuVectorThreshold32fcInPlace(&one, &v[1].re, 1, 1);
        EXPECT_EQ(v[1].re, 0.3f);
        // No alignment is requested for w. If it starts 8 bytes past a 16-byte boundary, the
        // elements form separate groups and w[1] keeps its bits, which also meets the tolerance.
        C32 w[2] = {{3.0f, 4.0f}, {0.3f, 0.4f}};
        NuVectorThreshold32fcInPlace(&one, &w[0].re, 2, 1);
        EXPECT_LT(rel(w[1].re, 0.3f), 4.7e-7);
        EXPECT_LT(rel(w[1].im, 0.4f), 4.7e-7);
    }
    {
        // The first element has q = 0.25, so its factor is 1 / 0.5 = 2 and the result is about
        // (0.6, 0.8). The last has q = 25 and is not flagged.
        const C32 in[] = {{0.3f, 0.4f}, {0.0f, 0.0f}, {0.0f, 1e-24f}, {3.0f, 4.0f}};
        C32 out[4];
        for (int32_t above : {0, 2}) {
            NuVectorThreshold32fc(&one, &in[0].re, &out[0].re, 4, above);
            EXPECT_LT(rel(out[0].re, 0.6f), 5e-7);
            EXPECT_LT(rel(out[0].im, 0.8f), 5e-7);
            EXPECT_LT(rel(out[1].re, 1.0f), 4e-7);
            EXPECT_EQ(out[1].im, 0.0f);
            EXPECT_LT(rel(out[2].re, 1.0f), 4e-7);
            EXPECT_LT(rel(out[2].im, 1e-24f), 4.7e-7);
            EXPECT_LT(rel(out[3].re, 3.0f), 4.7e-7) << "unflagged beside flagged elements";
        }
    }
}

// Nothing flagged: in place nothing is written, out of place a bit-exact copy.
TEST(ThresholdComplex, Float32UnflaggedVectorsAreUntouched)
{
    // Each element has q of about 0.25, below 1 for clipping and above 0.01 for raising. As all
    // are equal, no grouping at any alignment can contain a flagged one.
    std::vector<C32> inside(40, C32{0.3f, 0.4f});
    const float one = 1.0f, tenth = 0.1f;
    RunOnReadOnly<C32>(inside, [&](C32* p, int32_t n) { NuVectorThreshold32fcInPlace(&one, Re(p), n, 1); });
    RunOnReadOnly<C32>(inside, [&](C32* p, int32_t n) { NuVectorThreshold32fcInPlace(&tenth, Re(p), n, 0); });
    std::vector<C32> out(inside.size());
    NuVectorThreshold32fc(&one, &inside[0].re, &out[0].re, 40, 1);
    EXPECT_EQ(std::memcmp(out.data(), inside.data(), sizeof(C32) * 40), 0);
}

// In place, a 16-bit or double block without a change is not written back
// (vectors misaligned for their parts take the unaligned loop, which stores).
TEST(ThresholdComplex, InPlaceUnchangedBlocksAreNotWritten)
{
    // Here q is 25 against a squared level of 10000, and 0.25 against 1 for the doubles below. The
    // offsets listed are multiples of the element size, 4 and 16 bytes, which keeps the vectors
    // out of the unaligned loop.
    const std::vector<C16> small(40, C16{3, 4});
    RunOnReadOnly<C16>(
        small, [](C16* p, int32_t n) { NuVectorThreshold16sc(100, Re(p), Re(p), n, 1); }, {0, 4, 8, 12, 16, 28});
    const std::vector<C64> smallD(20, C64{0.3, 0.4});
    const double one = 1.0;
    RunOnReadOnly<C64>(
        smallD, [&](C64* p, int32_t n) { NuVectorThreshold64fc(&one, Re(p), Re(p), n, 1); }, {0, 16});
}

} // namespace
