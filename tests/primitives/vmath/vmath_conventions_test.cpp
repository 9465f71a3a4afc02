// Conventions every vector mathematics kernel shares: argument checks,
// floating-point control, the error routine, A11 at level 0, alignment.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "primitives/dispatch/cpu_probes.h"
#include "tests/primitives/vmath/vmath_test_support.h"

using namespace nu_vmath_test;

namespace {

using Unary = std::function<NuSPStatus(const float*, float*, int32_t)>;

struct Entry {
    const char* name;
    Unary fn;
};

// Every one-result entry of this family, the powers at a fixed exponent;
// sine and cosine deliver both results into one vector of 2n (sines first).
std::vector<Entry> Entries()
{
    return {
        {"Ln", NuVectorLn},
        {"LnA11", NuVectorLnA11},
        {"Exp", NuVectorExp},
        {"ExpA11", NuVectorExpA11},
        {"Sqrt", NuVectorSqrt},
        {"SqrtA11", NuVectorSqrtA11},
        {"PowConst", [](const float* s, float* d, int32_t n) { return NuVectorPowConst(s, 0.75f, d, n); }},
        {"PowConstA11", [](const float* s, float* d, int32_t n) { return NuVectorPowConstA11(s, 0.75f, d, n); }},
        {"PowConstSquare", [](const float* s, float* d, int32_t n) { return NuVectorPowConst(s, 2.0f, d, n); }},
        {"SinCos",
         [](const float* s, float* d, int32_t n) { return NuVectorSinCos(s, d, d ? d + (n > 0 ? n : 0) : nullptr, n); }},
        {"SinCosA11",
         [](const float* s, float* d, int32_t n) { return NuVectorSinCosA11(s, d, d ? d + (n > 0 ? n : 0) : nullptr, n); }},
    };
}

// Arguments meant to hit every path: ordinary values, denormals, zeros,
// infinities, NaN, values with denormal results and huge magnitudes.
std::vector<float> MixedArguments()
{
    std::vector<float> v = Uniform(61, -20.0f, 20.0f, 7);
    const uint32_t specials[] = {0x00000001, 0x00400000, 0x807FFFFF, 0x00000000, 0x80000000, 0x7F800000, 0xFF800000,
                                 0x7FC00000, 0x7F800001, 0xC2B40000 /* -90: denormal exp */, 0x42C80000, 0x4E800000,
                                 0x3F800000, 0x00800000, 0x1E000000 /* square is denormal */};
    for (size_t i = 0; i < sizeof specials / sizeof specials[0]; ++i)
        v[(i * 5 + 3) % v.size()] = F(specials[i]);
    return v;
}

class ConventionsTest : public LevelTest {};

TEST_P(ConventionsTest, NullPointersComeBeforeLengthAndNothingIsWritten)
{
    const float src[4] = {1, 2, 3, 4};
    for (const Entry& e : Entries()) {
        SCOPED_TRACE(e.name);
        std::vector<float> dst(16, -7.0f);
        EXPECT_EQ(e.fn(nullptr, dst.data(), 4), NuSPStsNullPtr);
        EXPECT_EQ(e.fn(src, nullptr, 4), NuSPStsNullPtr);
        EXPECT_EQ(e.fn(src, nullptr, 0), NuSPStsNullPtr);
        EXPECT_EQ(e.fn(nullptr, dst.data(), -1), NuSPStsNullPtr);
        EXPECT_EQ(e.fn(src, dst.data(), 0), NuSPStsSizeErr);
        EXPECT_EQ(e.fn(src, dst.data(), -5), NuSPStsSizeErr);
        EXPECT_EQ(e.fn(src, dst.data(), std::numeric_limits<int32_t>::min()), NuSPStsSizeErr);
        for (float f : dst)
            EXPECT_EQ(f, -7.0f);
    }
    // Each of the three sine and cosine vectors is tested.
    float s[4], c[4];
    EXPECT_EQ(NuVectorSinCos(src, s, nullptr, 4), NuSPStsNullPtr);
    EXPECT_EQ(NuVectorSinCos(src, nullptr, c, 4), NuSPStsNullPtr);
    EXPECT_EQ(NuVectorSinCosA11(nullptr, s, c, 0), NuSPStsNullPtr);
}

// Flush-to-zero, denormals-are-zero and the rounding modes of a caller do
// not change any result, and the caller's MXCSR comes back bit for bit.
TEST_P(ConventionsTest, CallerControlRegisterIsIgnoredAndRestored)
{
    const std::vector<float> src = MixedArguments();
    const int32_t n = int32_t(src.size());
    const uint32_t callers[] = {
        0x1F80 | 0x8000 | 0x0040,       // flush-to-zero and denormals-are-zero
        0x1F80 | 0x8000 | 0x0040 | 0x3F, // the same with every flag already raised
        0x1F80 | 0x2000,                 // round down
        0x1F80 | 0x4000,                 // round up
        0x1F80 | 0x6000 | 0x0001,        // toward zero, invalid flag raised
    };
    for (const Entry& e : Entries()) {
        SCOPED_TRACE(e.name);
        std::vector<float> want(2 * n), got(2 * n);
        const int32_t wantStatus = e.fn(src.data(), want.data(), n);
        for (uint32_t caller : callers) {
            SCOPED_TRACE(caller);
            std::fill(got.begin(), got.end(), 0.0f);
            NuSPSetMXCSR(caller);
            const int32_t status = e.fn(src.data(), got.data(), n);
            const uint32_t after = NuSPGetMXCSR();
            NuSPSetMXCSR(0x1F80);
            EXPECT_EQ(after, caller);
            EXPECT_EQ(status, wantStatus);
            for (int32_t i = 0; i < 2 * n; ++i)
                ASSERT_EQ(B(got[i]), B(want[i])) << "element " << i;
        }
    }
}

// A register that needed no change is never written: the call's own flags
// stay raised for the caller.
TEST_P(ConventionsTest, FlagsStayVisibleWhenTheRegisterWasNotChanged)
{
    const float big[1] = {100.0f};
    float out[1];
    NuSPSetMXCSR(0x1F80);
    EXPECT_EQ(NuVectorExp(big, out, 1), NuSPStsOverflow);
    EXPECT_EQ(NuSPGetMXCSR() & 0x08u, 0x08u); // overflow flag

    NuSPSetMXCSR(0x1F80 | 0x8000);
    EXPECT_EQ(NuVectorExp(big, out, 1), NuSPStsOverflow);
    EXPECT_EQ(NuSPGetMXCSR(), 0x1F80u | 0x8000u);

    const float inf[1] = {std::numeric_limits<float>::infinity()};
    float s[1], c[1];
    NuSPSetMXCSR(0x1F80);
    EXPECT_EQ(NuVectorSinCos(inf, s, c, 1), NuSPStsDomain);
    EXPECT_EQ(NuSPGetMXCSR() & 0x01u, 0x01u); // invalid, through the error routine
    NuSPSetMXCSR(0x1F80);
}

// The A11 table's level-0 slot is the accurate kernel.
TEST(VectorMathLevelZeroTest, A11FormsMatchTheAccurateForms)
{
    NuSPScopedLevel level(0);
    NuSPScopedMXCSR fp;
    std::vector<float> src = MixedArguments();
    const std::vector<float> more = PositiveNormals(200, 3);
    src.insert(src.end(), more.begin(), more.end());
    const int32_t n = int32_t(src.size());
    const std::vector<Entry> all = Entries();
    for (size_t k = 0; k + 1 < all.size(); ++k) {
        const std::string name = all[k].name;
        if (name.find("A11") != std::string::npos || all[k + 1].name != name + "A11")
            continue;
        SCOPED_TRACE(name);
        std::vector<float> a(2 * n), b(2 * n);
        EXPECT_EQ(all[k].fn(src.data(), a.data(), n), all[k + 1].fn(src.data(), b.data(), n));
        for (int32_t i = 0; i < 2 * n; ++i)
            ASSERT_EQ(B(a[i]), B(b[i])) << "element " << i;
    }
    // The powers also share the level-0 kernel for 3 and 4.
    for (float y : {3.0f, 4.0f, -2.0f}) {
        std::vector<float> a(n), b(n);
        EXPECT_EQ(NuVectorPowConst(src.data(), y, a.data(), n), NuVectorPowConstA11(src.data(), y, b.data(), n));
        for (int32_t i = 0; i < n; ++i)
            ASSERT_EQ(B(a[i]), B(b[i])) << "element " << i;
    }
}

// No alignment is demanded and nothing beyond len is read or written.
TEST_P(ConventionsTest, AnyAlignmentAndNoWritesOutsideTheVector)
{
    const std::vector<float> src = MixedArguments();
    for (const Entry& e : Entries()) {
        SCOPED_TRACE(e.name);
        for (int32_t n : {1, 7, 8, 9, 17, 33, 61}) {
            std::vector<float> want(2 * n);
            const int32_t wantStatus = e.fn(src.data(), want.data(), n);
            for (size_t offset : {1u, 2u, 3u, 4u, 12u}) {
                NuSPGuardedBuffer in(sizeof(float) * n, offset);
                NuSPGuardedBuffer out(2 * sizeof(float) * n, (offset * 3) % 16);
                in.Load(src.data());
                out.Load(std::vector<float>(2 * n).data()); // as the untouched half of want
                EXPECT_EQ(e.fn(in.as<float>(), out.as<float>(), n), wantStatus);
                ASSERT_TRUE(out.Equals(want.data())) << "length " << n << " offset " << offset;
                EXPECT_TRUE(out.GuardsIntact());
                EXPECT_TRUE(in.GuardsIntact());
            }
        }
    }
}

NU_VMATH_LEVELS(ConventionsTest);

// The error routine raises the flag of each warning code and nothing else.
TEST(VectorMathErrorTest, RaisesTheExceptionOfItsCode)
{
    NuSPScopedMXCSR fp(0x1F80);
    const struct {
        int32_t code;
        uint32_t flags; // required
        uint32_t allowed;
    } cases[] = {
        {12, 0x08, 0x28}, // overflow (and precision)
        {17, 0x10, 0x30}, // underflow (and precision)
        {18, 0x04, 0x04}, // divide-by-zero
        {19, 0x01, 0x01}, // invalid operation
        {5, 0x00, 0x00},
        {0, 0x00, 0x00},
        {-8, 0x00, 0x00},
    };
    float v = 1.0f;
    for (const auto& c : cases) {
        NuSPSetMXCSR(0x1F80);
        NuVectorMathError(c.code, 3, &v, &v, &v, &v, "test");
        const uint32_t raised = NuSPGetMXCSR() & 0x3F;
        EXPECT_EQ(raised & c.flags, c.flags) << "code " << c.code;
        EXPECT_EQ(raised & ~c.allowed, 0u) << "code " << c.code;
    }
    EXPECT_EQ(v, 1.0f);
}

} // namespace
