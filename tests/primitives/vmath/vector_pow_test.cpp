/*
 * Checks the element-by-element power of two vectors, NuVectorPow and NuVectorPowA11, which must
 * give identical bits. ModelVector predicts the result by repeating the choice of path: a block is
 * computed by the fast path if it accepts all of its elements, otherwise by the element routine,
 * and the tail is decided one element at a time. ModelElement supplies the element routine's
 * results and domain warnings. Around this, fixed cases pin special values, and other tests cover
 * in-place use, the MXCSR register and accuracy against double precision. The path matters because
 * the two routines can differ in the last bit.
 */
#include "primitives/vmath/vector_pow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "tests/primitives/vmath/vmath_test_support.h"

using namespace nu_vmath_test;

namespace {

using PowFn = NuSPStatus (*)(const float*, const float*, float*, int32_t);

const float kInf = std::numeric_limits<float>::infinity();

// Decides whether a negative base gives a negative result. Floats from 2^24 on are even integers,
// so 16777218 counts as not odd and (-1)^16777218 is +1.
bool IsOddInteger(float y)
{
    const float a = std::fabs(y);
    return std::isfinite(a) && a >= 1.0f && a < 16777216.0f && a == std::floor(a) && std::fmod(a, 2.0f) == 1.0f;
}

// The element routine: the double-precision power for the computed case,
// NaN operands copied, otherwise the power function's special results.
float ModelElement(float x, float y, bool& domain)
{
    const bool yInteger = std::isfinite(y) && y == std::floor(y);
    domain = (x == 0.0f && std::signbit(y) && !std::isnan(y)) ||
             (x < 0.0f && std::isfinite(x) && std::isfinite(y) && !yInteger);
    // Finite nonzero operands with a real result are computed. A negative base needs an integer
    // exponent, and just an odd one makes the result negative.
    if (std::isfinite(x) && x != 0.0f && std::isfinite(y) && y != 0.0f && (x > 0.0f || yInteger))
        return ModelPowGeneral(x, y, x < 0.0f && IsOddInteger(y));
    // Stands before the NaN checks because NaN^0 and 1^NaN are 1, not NaN.
    if (y == 0.0f || x == 1.0f)
        return 1.0f;
    if (std::isnan(x))
        return x;
    if (std::isnan(y))
        return y;
    // The flag with a nonzero base means a negative base and a fractional exponent. The NaN is
    // written out because its exact pattern, sign included, is compared. Zero bases go on to the
    // library call, which yields their infinity.
    if (domain && !(x == 0.0f))
        return F(0xFFC00000);
    // Just zero or infinite operands get this far. Their results are zeros, infinities or 1, so
    // narrowing from double loses nothing.
    return float(std::pow(double(x), double(y)));
}

// The kernel's path choice: blocks of 4 (level 0) or 8 over len - len % 8,
// all-or-nothing per block, then element by element.
std::vector<float> ModelVector(const std::vector<float>& x, const std::vector<float>& y, int32_t level,
                               int32_t& status)
{
    // The tail is what remains after dividing by 8 at every level. With 13 elements, level 0 has
    // blocks 0..3 and 4..7, higher levels have 0..7, and elements 8 to 12 are handled singly in
    // both cases.
    const int32_t n = int32_t(x.size()), block = level == 0 ? 4 : 8, whole = n - n % 8;
    std::vector<float> out(x.size());
    status = 0;
    // Status is raised and never lowered here, so later elements cannot hide a warning.
    auto element = [&](int32_t i) {
        bool domain = false;
        out[size_t(i)] = ModelElement(x[size_t(i)], y[size_t(i)], domain);
        if (domain)
            status = 19;
    };
    for (int32_t i = 0; i < whole; i += block) {
        // The whole block has to be examined before any of it is computed, since its last element
        // can still take the first one off the fast path.
        bool fast = true;
        for (int32_t m = i; m < i + block; ++m)
            fast = fast && ModelPowFastTakes(x[size_t(m)], y[size_t(m)]);
        for (int32_t m = i; m < i + block; ++m) {
            if (fast)
                out[size_t(m)] = ModelPowFast(x[size_t(m)], y[size_t(m)]);
            else
                element(m);
        }
    }
    for (int32_t i = whole; i < n; ++i) {
        if (ModelPowFastTakes(x[size_t(i)], y[size_t(i)]))
            out[size_t(i)] = ModelPowFast(x[size_t(i)], y[size_t(i)]);
        else
            element(i);
    }
    return out;
}

class PowTest : public LevelTest {
protected:
    static PowFn Form(int form) { return form ? NuVectorPowA11 : NuVectorPow; }
    static const char* FormName(int form) { return form ? "PowA11" : "Pow"; }

    // Both forms are held to one model result, which also proves them equal to each other. The
    // model depends on the level, so it is built for the level under test.
    void ExpectModel(const std::vector<float>& x, const std::vector<float>& y)
    {
        int32_t want = 0;
        const std::vector<float> model = ModelVector(x, y, Level(), want);
        for (int form = 0; form < 2; ++form) {
            std::vector<float> dst(x.size());
            EXPECT_EQ(Form(form)(x.data(), y.data(), dst.data(), int32_t(x.size())), want) << FormName(form);
            for (size_t i = 0; i < x.size(); ++i)
                ASSERT_EQ(B(dst[i]), B(model[i])) << FormName(form) << " len " << x.size() << " i " << i << std::hex
                                                  << " x " << B(x[i]) << " y " << B(y[i]);
        }
    }
};

TEST_P(PowTest, ArgumentsAreCheckedPointersFirstAndNothingIsWritten)
{
    const float x[2] = {2.0f, 3.0f}, y[2] = {2.0f, 2.0f};
    for (int form = 0; form < 2; ++form) {
        float dst[2] = {-5.0f, -5.0f};
        EXPECT_EQ(Form(form)(x, y, nullptr, 2), NuSPStsNullPtr);
        EXPECT_EQ(Form(form)(x, nullptr, dst, 2), NuSPStsNullPtr);
        EXPECT_EQ(Form(form)(nullptr, y, dst, 2), NuSPStsNullPtr);
        // A null pointer together with a zero length must report the pointer.
        EXPECT_EQ(Form(form)(nullptr, y, dst, 0), NuSPStsNullPtr);
        EXPECT_EQ(Form(form)(x, y, dst, 0), NuSPStsSizeErr);
        EXPECT_EQ(Form(form)(x, y, dst, -1), NuSPStsSizeErr);
        EXPECT_EQ(dst[0], -5.0f);
        EXPECT_EQ(dst[1], -5.0f);
    }
}

// Documented results, alone (tail) and inside a block of ordinary neighbours,
// whose results must then be the element routine's.
TEST_P(PowTest, SpecialValuesAndDocumentedResults)
{
    const float nan = F(0x7FC00000), snan = F(0x7FA00001);
    struct Case {
        float x, y;
        uint32_t want;
        int32_t status;
    };
    // The last bits of the float range are pinned here: 2^-149 is the smallest subnormal, 2^-150
    // lies halfway to zero and rounds to the even neighbour 0, and -10^-51 keeps its sign as -0.
    const Case cases[] = {
        {nan, 0.0f, 0x3F800000, 0},         {nan, -0.0f, 0x3F800000, 0},     {kInf, 0.0f, 0x3F800000, 0},
        {0.0f, -0.0f, 0x3F800000, 0},       {1.0f, nan, 0x3F800000, 0},      {1.0f, -kInf, 0x3F800000, 0},
        {-1.0f, kInf, 0x3F800000, 0},       {-1.0f, -kInf, 0x3F800000, 0},   {snan, 2.0f, 0x7FA00001, 0},
        {snan, nan, 0x7FA00001, 0},         {3.0f, F(0xFFC00042), 0xFFC00042, 0},
        {F(0x00000200), 0.5f, 0x1C800000, 0}, {-2.0f, 3.0f, B(-8.0f), 0},   {-2.0f, -3.0f, B(-0.125f), 0},
        {-1.0f, 16777218.0f, 0x3F800000, 0}, {10.0f, 40.0f, 0x7F800000, 0}, {10.0f, -50.0f, 0x00000000, 0},
        {10.0f, -38.0f, 0x006CE3EE, 0},     {2.0f, -149.0f, 0x00000001, 0},  {2.0f, -150.0f, 0x00000000, 0},
        {-10.0f, -51.0f, 0x80000000, 0},    {-2.0f, -149.0f, 0x80000001, 0}, {-8.0f, 1.0f / 3.0f, 0xFFC00000, 19},
        {0.0f, -1.0f, 0x7F800000, 19},      {-0.0f, -3.0f, 0xFF800000, 19},  {-0.0f, -2.0f, 0x7F800000, 19},
        {0.0f, -kInf, 0x7F800000, 19},      {-0.0f, -kInf, 0x7F800000, 19},  {-0.0f, 3.0f, 0x80000000, 0},
        {-0.0f, 2.5f, 0x00000000, 0},       {0.0f, 5.0f, 0x00000000, 0},     {kInf, -2.0f, 0x00000000, 0},
        {-kInf, 3.0f, 0xFF800000, 0},       {-kInf, 2.0f, 0x7F800000, 0},    {-kInf, -3.0f, 0x80000000, 0},
        {-kInf, -2.5f, 0x00000000, 0},      {0.5f, kInf, 0x00000000, 0},     {0.5f, -kInf, 0x7F800000, 0},
        {-3.0f, kInf, 0x7F800000, 0},       {-3.0f, -kInf, 0x00000000, 0},   {-3.0f, 2.5f, 0xFFC00000, 19},
    };
    // Bases from 0.5 to 4 with exponents within 6 of zero stay far from overflow and give no
    // warning, so a mixed vector returns the status of the inserted case.
    const std::vector<float> fx = Uniform(16, 0.5f, 4.0f, 1), fy = Uniform(16, -6.0f, 6.0f, 2);
    for (int form = 0; form < 2; ++form) {
        for (const Case& c : cases) {
            float one = -7.0f;
            EXPECT_EQ(Form(form)(&c.x, &c.y, &one, 1), c.status) << std::hex << B(c.x) << " ^ " << B(c.y);
            EXPECT_EQ(B(one), c.want) << FormName(form) << std::hex << " " << B(c.x) << " ^ " << B(c.y);
            std::vector<float> x(fx), y(fy), dst(16);
            x[5] = c.x;
            y[5] = c.y;
            EXPECT_EQ(Form(form)(x.data(), y.data(), dst.data(), 16), c.status);
            EXPECT_EQ(B(dst[5]), c.want) << FormName(form) << std::hex << " " << B(c.x) << " ^ " << B(c.y);
            // These are the bounds of the block around index 5: 4..7 at level 0, 0..7 above it.
            // Its neighbours must show the element routine's bits, so a case added to the list has
            // to be one that the fast path refuses.
            const int32_t first = Level() == 0 ? 4 : 0, last = 8;
            for (int32_t i = first; i < last; ++i) {
                bool domain = false;
                if (i == 5)
                    continue;
                ASSERT_EQ(B(dst[size_t(i)]), B(ModelElement(fx[size_t(i)], fy[size_t(i)], domain))) << i;
            }
        }
    }
}

TEST_P(PowTest, OneSpecialElementMovesItsBlockToTheElementRoutine)
{
    // A pair for which the paths disagree in the last bit: the fast path gives 0x633386F7, the
    // element routine 0x633386F8. The result therefore reveals the path that was taken.
    const float x = F(0x41762FF9), y = F(0x4191053B);
    float out = 0.0f;
    ASSERT_EQ(NuVectorPow(&x, &y, &out, 1), NuSPStsOk);
    EXPECT_EQ(B(out), 0x633386F7u); // fast path in the tail
    std::vector<float> xs(8, x), ys(8, y), dst(8);
    ASSERT_EQ(NuVectorPow(xs.data(), ys.data(), dst.data(), 8), NuSPStsOk);
    EXPECT_EQ(B(dst[2]), 0x633386F7u);
    // -0 squared is an exact zero without a warning. It pushes its block off the fast path while
    // the status stays OK.
    xs[7] = -0.0f; // exceptional, no warning
    ys[7] = 2.0f;
    ASSERT_EQ(NuVectorPow(xs.data(), ys.data(), dst.data(), 8), NuSPStsOk);
    // At level 0, element 2 lies in block 0..3, which the special at index 7 does not touch. Above
    // it, all eight elements share one block.
    EXPECT_EQ(B(dst[2]), Level() == 0 ? 0x633386F7u : 0x633386F8u);
    EXPECT_EQ(B(dst[5]), 0x633386F8u);
}

TEST_P(PowTest, DomainWarningsStayAndRaiseInvalid)
{
    std::vector<float> x = Uniform(20, 0.5f, 4.0f, 3), y = Uniform(20, -3.0f, 3.0f, 4), dst(20);
    x[2] = -8.0f;
    y[2] = 0.5f;
    // Exception flags are sticky, so they are cleared before each call; otherwise the second check
    // would still see the invalid flag of the first.
    _mm_setcsr(0x1F80);
    EXPECT_EQ(NuVectorPow(x.data(), y.data(), dst.data(), 20), NuSPStsDomain);
    EXPECT_EQ(_mm_getcsr() & 1u, 1u) << "invalid-operation flag";
    EXPECT_EQ(B(dst[2]), 0xFFC00000u);
    _mm_setcsr(0x1F80);
    x[2] = 2.0f;
    EXPECT_EQ(NuVectorPow(x.data(), y.data(), dst.data(), 20), NuSPStsOk);
    EXPECT_EQ(_mm_getcsr() & 1u, 0u);
}

// Random mixtures over every length: paths as modelled, A11 identical,
// nothing past len written, dst = x and dst = y as good as a separate dst.
TEST_P(PowTest, LengthsPathsAndInPlace)
{
    std::vector<float> x = Uniform(41, 0.01f, 50.0f, 8), y = Uniform(41, -25.0f, 25.0f, 9);
    const float specials[][2] = {{0.0f, 2.0f}, {-2.0f, 3.0f}, {F(0x7FC00000), 1.0f}, {F(0x00001000), 1.5f},
                                 {2.0f, 200.0f}, {-4.0f, 0.5f}};
    for (size_t k = 0; k < 6; ++k) {
        // Steps of 7 against blocks of 8 put the six pairs at different places in their blocks: 1,
        // 0, 7, 6, 5 and 4.
        x[k * 7 + 1] = specials[k][0];
        y[k * 7 + 1] = specials[k][1];
    }
    for (int32_t len = 1; len <= 41; ++len) {
        const std::vector<float> xs(x.begin(), x.begin() + len), ys(y.begin(), y.begin() + len);
        ExpectModel(xs, ys);
        for (int form = 0; form < 2; ++form) {
            std::vector<float> dst(size_t(len) + 1, -9.0f);
            const int32_t s = Form(form)(xs.data(), ys.data(), dst.data(), len);
            ASSERT_EQ(dst[size_t(len)], -9.0f);
            // Separate copies let each operand serve as destination once. This fails if a block or
            // element writes its result before it has read both inputs.
            std::vector<float> inX(xs), inY(ys);
            EXPECT_EQ(Form(form)(inX.data(), ys.data(), inX.data(), len), s);
            EXPECT_EQ(Form(form)(xs.data(), inY.data(), inY.data(), len), s);
            for (int32_t i = 0; i < len; ++i) {
                ASSERT_EQ(B(inX[size_t(i)]), B(dst[size_t(i)])) << "dst = x, len " << len << " i " << i;
                ASSERT_EQ(B(inY[size_t(i)]), B(dst[size_t(i)])) << "dst = y, len " << len << " i " << i;
            }
        }
    }
}

TEST_P(PowTest, ResultsIgnoreTheCallersModesAndItsRegisterComesBack)
{
    std::vector<float> x = Uniform(300, 0.001f, 20.0f, 12), y = Uniform(300, -40.0f, 40.0f, 13);
    // 2^-140 is subnormal and would be read as zero under DAZ; its square root 2^-70 is an
    // ordinary number, so the difference would show.
    x[7] = F(0x00000200);
    y[7] = 0.5f;
    x[100] = 10.0f;
    // Under flush-to-zero this result would become 0 instead of 0x006CE3EE.
    y[100] = -38.0f; // subnormal result
    x[150] = -8.0f;
    y[150] = 0.25f;
    std::vector<float> want(300), got(300);
    const int32_t wantStatus = NuVectorPow(x.data(), y.data(), want.data(), 300);
    // These set flush-to-zero with DAZ, rounding up, and flush-to-zero with rounding toward zero
    // and all six flags already raised.
    for (uint32_t mode : {0x9FC0u, 0x5F80u, 0xFFBFu}) {
        _mm_setcsr(mode);
        const int32_t status = NuVectorPow(x.data(), y.data(), got.data(), 300);
        // Taken straight after the call. The register must equal the caller's word exactly, even
        // though the input contains a domain error.
        const uint32_t after = _mm_getcsr();
        _mm_setcsr(0x1F80);
        EXPECT_EQ(after, mode);
        EXPECT_EQ(status, wantStatus);
        for (size_t i = 0; i < 300; ++i)
            ASSERT_EQ(B(got[i]), B(want[i])) << std::hex << "mode " << mode << " i " << std::dec << i;
    }
}

// Against a double reference: exponents up to 100 within 0.57 ulp on both
// paths (the tail is the fast path, a block with one exceptional element the
// element routine), wide exponents within 3.3 ulp.
TEST_P(PowTest, AccuracyAgainstDoubleReference)
{
    struct Sweep {
        const char* name;
        float xLo, xHi, yLo, yHi, bound;
    };
    const Sweep sweeps[] = {
        {"moderate", 0.01f, 100.0f, -100.0f, 100.0f, 0.57f},
        {"near one", 0.998f, 1.002f, -40000.0f, 40000.0f, 3.3f},
        {"wide", 1e-30f, 1e30f, -3.0f, 3.0f, 0.57f},
    };
    for (const Sweep& s : sweeps) {
        // 200000 is 25000 blocks of 8 with no tail, so the block decision governs every element.
        const size_t n = 200000;
        const std::vector<float> x = Uniform(n, s.xLo, s.xHi, 21), y = Uniform(n, s.yLo, s.yHi, 22);
        std::vector<float> fast(n), slow(n);
        ASSERT_EQ(NuVectorPow(x.data(), y.data(), fast.data(), int32_t(n)), NuSPStsOk);
        // One exceptional element per block of 8 forces the element routine.
        std::vector<float> xs(x);
        // Infinity to any of these powers gives infinity, zero or 1 without a warning, so the call
        // still returns OK.
        for (size_t i = 0; i < n; i += 8)
            xs[i] = kInf;
        ASSERT_EQ(NuVectorPow(xs.data(), y.data(), slow.data(), int32_t(n)), NuSPStsOk);
        double maxFast = 0.0, maxSlow = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double want = std::pow(double(x[i]), double(y[i]));
            // Results outside the normal float range are left out, since the ulp bounds are meant
            // for normal results.
            if (!std::isfinite(want) || want > 3.4e38 || want < 1.2e-38)
                continue;
            maxFast = std::max(maxFast, UlpError(fast[i], want));
            // Index 0 of each eight holds the infinity and has no matching reference. At level 0
            // it affects just its own block of 4, so elements 4 to 7 would not measure the element
            // routine.
            if (i % 8 != 0 && (Level() > 0 || i % 8 < 4))
                maxSlow = std::max(maxSlow, UlpError(slow[i], want));
        }
        EXPECT_LE(maxFast, s.bound) << s.name;
        EXPECT_LE(maxSlow, s.bound) << s.name;
        std::printf("[ vmath    ] Pow level %d %s: max %.3f ulp (paths as chosen), %.3f ulp (element routine)\n", Level(), s.name,
                    maxFast, maxSlow);
    }
}

NU_VMATH_LEVELS(PowTest);

} // namespace
