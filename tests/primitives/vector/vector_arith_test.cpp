/*
 * Checks element-wise float add, subtract, multiply and square functions against one-line scalar
 * models, comparing results bit by bit. The kOps table gives the functions one common signature,
 * so Check can load three buffers at chosen byte offsets, make the call, and test the output, the
 * inputs and the guard bytes together. Every test repeats its work for each dispatch level,
 * holding the level in a scoped object for one loop pass. Cases that the table cannot express,
 * such as shared arrays, overlaps, argument order and the constants 0 and 1, call the functions
 * directly.
 */
#include "primitives/vector/vector_arith.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "tests/primitives/dispatch/sp_test_support.h"

namespace {

// Values of every kind, denormals included; no NaNs, so results compare bit
// for bit (payload choice between two NaNs is free).
std::vector<float> MakeValues(size_t n, uint32_t seed)
{
    // The eight-way choice gives, on average, one denormal, one huge value, one -0 and five
    // ordinary values in eight. All of them are finite, so one sum, one product or d + a * b may
    // overflow to infinity but cannot become NaN.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-4.0f, 4.0f);
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        switch (rng() % 8) {
        case 0: v[i] = NuSPFloat(rng() % 0x800000u | (rng() & 0x80000000u)); break; // denormal
        // Magnitudes go up to 4e30. A product such as 1e30 * 1e30 is beyond the float limit of
        // about 3.4e38, so overflow to infinity is covered as well.
        case 1: v[i] = u(rng) * 1e30f; break;
        case 2: v[i] = -0.0f; break;
        default: v[i] = u(rng); break;
        }
    }
    return v;
}

// The large cases reuse their inputs across operations and levels.
const std::vector<float>& Values(size_t n, uint32_t seed)
{
    // Returned references point into this map. Inserting into a std::map does not move existing
    // elements, which Check relies on when it holds three references while later calls may still
    // insert. A container that relocates its elements would leave the earlier ones dangling.
    static std::map<std::pair<size_t, uint32_t>, std::vector<float>> cache;
    auto it = cache.find({n, seed});
    if (it == cache.end())
        it = cache.emplace(std::make_pair(n, seed), MakeValues(n, seed)).first;
    return it->second;
}

// One element-wise operation: three arrays (sources a, b and the output d,
// which starts with its own values for the in-place forms), how it is
// called and its scalar model.
struct Op {
    const char* name;
    // The failure test reads this to decide which of a and b can be passed as null: with 1, only a
    // is used by the call, and with 0 neither is.
    int sources; // 1 or 2 read-only sources besides an in-place vector
    bool inPlace;
    // Captureless lambdas convert to this plain pointer type. Each one drops the arguments its
    // function does not take and puts the rest in that function's own order.
    NuSPStatus (*call)(const float* a, const float* b, float* d, int32_t n, float c);
    // Here d is the value the output element held before the call, which matters only to the
    // in-place forms.
    float (*model)(float a, float b, float d, float c);
};

// Both subtractions take the subtrahend first: Sub gives b - a and SubInPlace gives d - a. A new
// row is picked up by the small, large and failure tests without further changes, but its sources
// count must match the pointers its call really uses.
const Op kOps[] = {
    {"AddConstInPlace", 0, true, [](const float*, const float*, float* d, int32_t n, float c) { return NuVectorAddConstInPlace(c, d, n); },
     [](float, float, float d, float c) { return d + c; }},
    {"AddConst", 1, false, [](const float* a, const float*, float* d, int32_t n, float c) { return NuVectorAddConst(a, c, d, n); },
     [](float a, float, float, float c) { return a + c; }},
    {"AddInPlace", 1, true, [](const float* a, const float*, float* d, int32_t n, float) { return NuVectorAddInPlace(a, d, n); },
     [](float a, float, float d, float) { return a + d; }},
    {"Add", 2, false, [](const float* a, const float* b, float* d, int32_t n, float) { return NuVectorAdd(a, b, d, n); },
     [](float a, float b, float, float) { return a + b; }},
    {"SubInPlace", 1, true, [](const float* a, const float*, float* d, int32_t n, float) { return NuVectorSubInPlace(a, d, n); },
     [](float a, float, float d, float) { return d - a; }},
    {"Sub", 2, false, [](const float* a, const float* b, float* d, int32_t n, float) { return NuVectorSub(a, b, d, n); },
     [](float a, float b, float, float) { return b - a; }},
    {"MulConstInPlace", 0, true, [](const float*, const float*, float* d, int32_t n, float c) { return NuVectorMulConstInPlace(c, d, n); },
     [](float, float, float d, float c) { return d * c; }},
    {"AddProduct", 2, true, [](const float* a, const float* b, float* d, int32_t n, float) { return NuVectorAddProduct(a, b, d, n); },
     [](float a, float b, float d, float) { return d + a * b; }},
    {"Square", 1, false, [](const float* a, const float*, float* d, int32_t n, float) { return NuVectorSquare(a, d, n); },
     [](float a, float, float, float) { return a * a; }},
    {"SquareInPlace", 0, true, [](const float*, const float*, float* d, int32_t n, float) { return NuVectorSquareInPlace(d, n); },
     [](float, float, float d, float) { return d * d; }},
};

// Returns void because ASSERT macros leave the current function with a plain return. A failed
// assertion therefore ends this one case, and the caller's loops go on to the next.
void Check(const Op& op, int32_t level, int32_t n, size_t oa, size_t ob, size_t od, float c)
{
    // For one n the three seeds differ, for example 31, 52 and 73 for n = 10, so mixing up two
    // operands changes the result.
    const auto& va = Values(size_t(n), uint32_t(n * 3 + 1));
    const auto& vb = Values(size_t(n), uint32_t(n * 5 + 2));
    const auto& vd = Values(size_t(n), uint32_t(n * 7 + 3));
    // Sizes are in bytes, and the last argument is the byte offset that sets the alignment under
    // test.
    NuSPGuardedBuffer a(size_t(n) * 4, oa), b(size_t(n) * 4, ob), d(size_t(n) * 4, od);
    a.Load(va.data());
    b.Load(vb.data());
    d.Load(vd.data());
    // The expected values come from the cached vectors rather than from the buffers, so a stray
    // write by the tested function cannot leak into them.
    std::vector<float> expected(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        expected[size_t(i)] = op.model(va[size_t(i)], vb[size_t(i)], vd[size_t(i)], c);
    ASSERT_EQ(op.call(a.as<float>(), b.as<float>(), d.as<float>(), n, c), NuSPStsOk);
    ASSERT_TRUE(d.Equals(expected.data()) && d.GuardsIntact() && a.Equals(va.data()) && b.Equals(vb.data()))
        << op.name << " level " << level << " n " << n << " offsets " << oa << "/" << ob << "/" << od;
}

TEST(NuVectorArithmetic, BitExactAgainstTheScalarModelAtEveryLevelLengthAndOffset)
{
    NuSPScopedMXCSR exact;
    for (const Op& op : kOps) {
        for (int32_t level = 0; level < NuSPLevelCount; ++level) {
            NuSPScopedLevel forced(level);
            // The second source sits 12 bytes further on, modulo 32: oa = 4 gives 16 and oa = 20
            // gives 0. The two sources thus never share the same position within 16 bytes. With 8
            // values each for od and oa, every length runs 64 times per operation and level.
            for (int32_t n = 1; n <= 70; ++n)
                for (size_t od = 0; od < 32; od += 4)
                    for (size_t oa = 0; oa < 32; oa += 4)
                        Check(op, level, n, oa, (oa + 12) % 32, od, 0.75f);
            // Outputs off the 4-byte grid go in unaligned blocks.
            for (int32_t n : {11, 12, 19, 33})
                for (size_t od : {1u, 2u, 3u, 6u})
                    Check(op, level, n, 3, 5, od, -1.5f);
        }
    }
}

// Lengths around the prefetch limit (262144 block elements) and the
// streaming limit of the two-source forms (10922 blocks of 8).
TEST(NuVectorArithmetic, BitExactAtLargeLengths)
{
    NuSPScopedMXCSR exact;
    // 10922 * 8 is 87376, so the first five lengths give one element less than the limit, the
    // exact limit, one block more, and then leftovers of 1 and 3. In the same way 262144 is
    // approached from 262143 and passed by 3, 8 and 16.
    const int32_t lengths[] = {87375, 87376, 87384, 87385, 87395, 262143, 262147, 262152, 262160};
    for (const Op& op : kOps) {
        for (int32_t level = 0; level < NuSPLevelCount; ++level) {
            NuSPScopedLevel forced(level);
            for (int32_t n : lengths)
                for (size_t od : {0u, 4u, 12u})
                    Check(op, level, n, 8, 4, od, 3.0f);
        }
    }
}

TEST(NuVectorArithmetic, WrittenVectorMayBeASource)
{
    NuSPScopedMXCSR exact;
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n : {1, 10, 11, 37, 100}) {
            for (size_t offset : {0u, 4u, 8u, 2u}) {
                // These are copies, kept as the untouched originals for the model while x is
                // overwritten by each call.
                const auto v = Values(size_t(n), 77), w = Values(size_t(n), 78);
                NuSPGuardedBuffer x(size_t(n) * 4, offset), y(size_t(n) * 4, 0);
                // Both buffers are reloaded on every run because the previous call wrote its
                // result over x. The model receives the original x element first and the original
                // y element second, whatever order the call passes them in.
                auto run = [&](auto fn, auto model) {
                    x.Load(v.data());
                    y.Load(w.data());
                    fn(x.as<float>(), y.as<float>());
                    for (int32_t i = 0; i < n; ++i) {
                        float got;
                        // Offset 2 puts the elements off the 4-byte grid, where reading through a
                        // float pointer is not allowed by the language, so the bytes are copied
                        // out.
                        std::memcpy(&got, x.bytes() + 4 * i, 4);
                        ASSERT_EQ(NuSPBits(got), NuSPBits(model(v[size_t(i)], w[size_t(i)])))
                            << level << " n " << n << " i " << i;
                    }
                };
                run([&](float* p, float* q) { NuVectorAddConst(p, 2.5f, p, n); }, [](float a, float) { return a + 2.5f; });
                run([&](float* p, float* q) { NuVectorAdd(p, q, p, n); }, [](float a, float b) { return a + b; });
                run([&](float* p, float* q) { NuVectorAdd(q, p, p, n); }, [](float a, float b) { return b + a; });
                // The first argument is subtracted from the second, so passing (q, p) gives x - y,
                // and (p, q) on the next line gives y - x.
                run([&](float* p, float* q) { NuVectorSub(q, p, p, n); }, [](float a, float b) { return a - b; });
                run([&](float* p, float* q) { NuVectorSub(p, q, p, n); }, [](float a, float b) { return b - a; });
                run([&](float* p, float*) { NuVectorAdd(p, p, p, n); }, [](float a, float) { return a + a; });
                run([&](float* p, float*) { NuVectorSubInPlace(p, p, n); }, [](float a, float) { return a - a; });
                run([&](float* p, float*) { NuVectorSquare(p, p, n); }, [](float a, float) { return a * a; });
                run([&](float* p, float*) { NuVectorAddProduct(p, p, p, n); }, [](float a, float) { return a + a * a; });
            }
        }
    }
}

// Fixes the result when the accumulator overlaps the sources: element i must see all writes made
// for lower indices. With shift 1, step 0 updates b[1], and step 1 then multiplies that new b[1]
// by b[2]. A block that loads several elements before storing would use stale values.
TEST(NuVectorAddProduct, OverlapsRunElementByElementUpwards)
{
    NuSPScopedMXCSR exact;
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n : {1, 5, 16, 40, 101}) {
            for (ptrdiff_t shift : {1, 2, 3, 4, 7, -1, -4}) {
                // Eight elements lie before the base and twelve from its n-th element on. The
                // lowest write is at index 8 - 4 = 4 and the highest at 8 + 7 + n - 1 = n + 14,
                // both inside the n + 20 elements.
                const size_t span = size_t(n) + 20;
                auto init = Values(span, uint32_t(n + shift * 10));
                std::vector<float> model(init);
                float* base = model.data() + 8;
                const float* first = base;
                float* acc = base + shift;
                for (int32_t i = 0; i < n; ++i)
                    acc[i] = acc[i] + first[i] * first[i + 1];
                std::vector<float> buffer(init);
                float* b = buffer.data() + 8;
                ASSERT_EQ(NuVectorAddProduct(b, b + 1, b + shift, n), NuSPStsOk);
                // The whole span is compared, so writes before or after the accumulator's n
                // elements are caught too.
                for (size_t i = 0; i < span; ++i)
                    ASSERT_EQ(NuSPBits(buffer[i]), NuSPBits(model[i])) << level << " n " << n << " shift " << shift;
            }
            // (x, x, accumulator) adds the squares.
            const auto x = Values(size_t(n), 3), a = Values(size_t(n), 4);
            std::vector<float> acc(a);
            ASSERT_EQ(NuVectorAddProduct(x.data(), x.data(), acc.data(), n), NuSPStsOk);
            for (int32_t i = 0; i < n; ++i)
                EXPECT_EQ(NuSPBits(acc[size_t(i)]), NuSPBits(a[size_t(i)] + x[size_t(i)] * x[size_t(i)]));
        }
    }
}

TEST(NuVectorArithmetic, ArgumentOrder)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        const float sub[2] = {1, 2}, min[2] = {10, 20};
        float out[2] = {0, 0};
        EXPECT_EQ(NuVectorSub(sub, min, out, 2), NuSPStsOk);
        EXPECT_EQ(out[0], 9.0f);
        EXPECT_EQ(out[1], 18.0f);
        float v[2] = {10, 20};
        EXPECT_EQ(NuVectorSubInPlace(sub, v, 2), NuSPStsOk);
        EXPECT_EQ(v[0], 9.0f);
        EXPECT_EQ(v[1], 18.0f);
    }
}

using MulFn = NuSPStatus (*)(float, float*, int32_t);
// Indexed by level, so the order must follow the level numbers and there must be an entry for each
// level up to NuSPLevelCount.
const MulFn kMulLevels[] = {NuVectorMulConstInPlaceLevel0, NuVectorMulConstInPlaceLevel1, NuVectorMulConstInPlaceLevel2,
                            NuVectorMulConstInPlaceLevel3, NuVectorMulConstInPlaceLevel4};

TEST(NuVectorArithmetic, ZeroAndOneShortcutsKeepBits)
{
    NuSPScopedMXCSR ftz(0x9FC0); // flush-to-zero would change denormals if they were computed
    const float inf = std::numeric_limits<float>::infinity();
    // Real arithmetic would alter these: -0 + +0 gives +0, and adding 0 to or multiplying by 1 a
    // signalling NaN turns it into a quiet one. Unchanged bits therefore show that the shortcut
    // left the data alone.
    const uint32_t kept[] = {0x80000000u, 0x3F800000u, 0x7F800001u /* sNaN */, 0x00000005u /* denormal */};
    const int32_t n = 4;
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (float zero : {0.0f, -0.0f}) {
            float v[n];
            for (int i = 0; i < n; ++i)
                v[i] = NuSPFloat(kept[i]);
            EXPECT_EQ(NuVectorAddConstInPlace(zero, v, n), NuSPStsOk);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(NuSPBits(v[i]), kept[i]) << level;
            float out[n] = {};
            EXPECT_EQ(NuVectorAddConst(v, zero, out, n), NuSPStsOk);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(NuSPBits(out[i]), kept[i]) << level;
            // With one array as source and destination, the zero shortcut must again leave the
            // bits as they are.
            EXPECT_EQ(NuVectorAddConst(v, zero, v, n), NuSPStsOk);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(NuSPBits(v[i]), kept[i]) << level;
        }
        // Entry 0 goes through the common function under the forced level, and entry 1 calls that
        // level's function directly. Both must apply the same shortcuts.
        for (int32_t entry = 0; entry < 2; ++entry) {
            auto mul = [&](float c, float* p, int32_t len) {
                return entry == 0 ? NuVectorMulConstInPlace(c, p, len) : kMulLevels[level](c, p, len);
            };
            float v[n];
            for (int i = 0; i < n; ++i)
                v[i] = NuSPFloat(kept[i]);
            EXPECT_EQ(mul(1.0f, v, n), NuSPStsOk);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(NuSPBits(v[i]), kept[i]) << level;
            // Multiplying would give -0 for -1 * 0 and NaN for infinity * 0 and NaN * 0. Expecting
            // all-zero bits means that +0 is stored instead.
            float z[3] = {-1.0f, inf, std::numeric_limits<float>::quiet_NaN()};
            // On the second pass z already holds +0, and +0 * -0 would be -0, so the check still
            // tells a store from a multiplication.
            for (float zero : {0.0f, -0.0f}) {
                EXPECT_EQ(mul(zero, z, 3), NuSPStsOk);
                for (float x : z)
                    EXPECT_EQ(NuSPBits(x), 0u) << level;
            }
            // A NaN factor equals neither 0 nor 1, so no shortcut may apply and even the 0.0
            // element must become NaN.
            float w[3] = {1.0f, -2.0f, 0.0f};
            EXPECT_EQ(mul(std::numeric_limits<float>::quiet_NaN(), w, 3), NuSPStsOk);
            for (float x : w)
                EXPECT_TRUE(std::isnan(x)) << level;
        }
    }
}

TEST(NuVectorArithmetic, FailuresInOrderAndNothingWritten)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (const Op& op : kOps) {
            NuSPGuardedBuffer a(16, 0), b(16, 0), d(16, 0);
            std::vector<uint8_t> fill(16, NuSPGuardedBuffer::kFill);
            // A null pointer wins over a bad length; each pointer is tested.
            for (int which = 0; which < 3; ++which) {
                // Skips a null source that this operation's call would ignore, since the call
                // would then have no null to report. The output, which = 2, is tested for every
                // operation.
                if (which < 2 && which >= op.sources)
                    continue;
                const float* pa = which == 0 ? nullptr : a.as<float>();
                const float* pb = which == 1 ? nullptr : b.as<float>();
                float* pd = which == 2 ? nullptr : d.as<float>();
                // The factors 0 and 1 are included so that a shortcut cannot return before the
                // arguments are checked.
                for (float c : {0.0f, 1.0f, 2.0f})
                    EXPECT_EQ(op.call(pa, pb, pd, 0, c), NuSPStsNullPtr) << op.name << " " << which;
            }
            for (int32_t n : {0, -1})
                for (float c : {0.0f, 1.0f, 2.0f})
                    EXPECT_EQ(op.call(a.as<float>(), b.as<float>(), d.as<float>(), n, c), NuSPStsSizeErr) << op.name;
            // d was never loaded, so it still holds the fill byte unless one of the failing calls
            // wrote to it.
            EXPECT_TRUE(d.Equals(fill.data()) && d.GuardsIntact()) << op.name;
        }
        // The level functions check their own arguments when called directly, in the same order:
        // null before length.
        EXPECT_EQ(kMulLevels[level](0.0f, nullptr, 0), NuSPStsNullPtr);
        float v[1] = {5};
        EXPECT_EQ(kMulLevels[level](0.0f, v, 0), NuSPStsSizeErr);
        EXPECT_EQ(v[0], 5.0f);
    }
}

} // namespace
