// Accuracy over dense sweeps against double-precision references, per
// function, form and level. Each test prints its maxima.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/primitives/vmath/vmath_test_support.h"

using namespace nu_vmath_test;

namespace {

// Float patterns from first to last (inclusive of first) in steps.
std::vector<float> Sweep(uint32_t first, uint32_t last, uint32_t step)
{
    std::vector<float> v;
    v.reserve((last - first) / step + 1);
    // Positive floats are ordered like their patterns, so equal steps give each power of two the
    // same number of samples. With the sign bit set, the sweep runs from -0 towards larger
    // magnitudes. The 64-bit counter cannot wrap when last is near 2^32.
    for (uint64_t b = first; b < last; b += step)
        v.push_back(F(uint32_t(b)));
    return v;
}

std::vector<float> SignedSweep(uint32_t lastMagnitude, uint32_t step)
{
    std::vector<float> v = Sweep(0, lastMagnitude, step);
    // The length is fixed before appending; testing against v.size() would never end.
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i)
        v.push_back(-v[i]);
    return v;
}

// Worst errors of one run in three measures, because no single one suits every function: near a
// zero of the result, ulp and relative errors grow large while the absolute error stays small. at
// belongs to the largest ulp error only.
struct Max {
    double ulp = 0, rel = 0, abs = 0;
    float at = 0;
    void Add(float got, double want, float x)
    {
        const double u = UlpError(got, want);
        if (u > ulp) {
            ulp = u;
            at = x;
        }
        // An exact zero has no relative error; such arguments still count in ulp and abs.
        if (want != 0)
            rel = std::max(rel, std::fabs(double(got) - want) / std::fabs(want));
        abs = std::max(abs, std::fabs(double(got) - want));
    }
};

void Report(const char* what, int32_t level, const Max& m)
{
    // Nine significant digits identify a float uniquely, so the printed argument can be used to
    // reproduce the worst case.
    std::printf("[accuracy] %-28s level %d: max %.4f ulp (at %.9g), rel %.3g, abs %.3g\n", what, level, m.ulp,
                double(m.at), m.rel, m.abs);
}

// Every eighth element replaced by a value that sends its block (4 or 8)
// to the element path: the other seven measure that path.
std::vector<float> WithSpoilers(const std::vector<float>& v, float spoiler)
{
    std::vector<float> out;
    out.reserve(v.size() * 8 / 7 + 8);
    for (size_t i = 0; i < v.size(); ++i) {
        // Spoilers land at indices 3, 7, 11 and so on, so each block of 4 or 8 holds at least one.
        // Values a b c d e become a b c S d e S S, padding included.
        if (out.size() % 4 == 3)
            out.push_back(spoiler);
        out.push_back(v[i]);
    }
    // Without the padding, the last values would form a tail, where each in-range element chooses
    // the fast path for itself.
    while (out.size() % 8)
        out.push_back(spoiler);
    return out;
}

class AccuracyTest : public LevelTest {};

TEST_P(AccuracyTest, NaturalLogarithm)
{
    const std::vector<float> inner = Sweep(0x3F000000, 0x40000000, 7); // [0.5, 2)
    const std::vector<float> all = Sweep(0x00000001, 0x7F800000, 509);
    for (int form = 0; form < 2; ++form) {
        // At level 0 the A11 form must meet the accurate form's limits.
        const bool poly = form == 1 && Level() > 0;
        auto fn = form ? NuVectorLnA11 : NuVectorLn;
        Max in, every;
        std::vector<float> d(inner.size());
        fn(inner.data(), d.data(), int32_t(d.size()));
        for (size_t i = 0; i < d.size(); ++i)
            in.Add(d[i], std::log(double(inner[i])), inner[i]);
        std::vector<float> e(all.size());
        fn(all.data(), e.data(), int32_t(e.size()));
        for (size_t i = 0; i < e.size(); ++i)
            every.Add(e[i], std::log(double(all[i])), all[i]);
        Report(form ? "LnA11 [0.5,2)" : "Ln [0.5,2)", Level(), in);
        Report(form ? "LnA11 all floats" : "Ln all floats", Level(), every);
        if (poly) {
            // The polynomial is bounded absolutely because the logarithm vanishes at 1: at x =
            // 1.0001 it is about 1e-4, so an error of 1.8e-5 would already be 18 percent.
            EXPECT_LE(in.abs, 1.8e-5);
            // Relative to the exact logarithm away from its zero at 1.
            Max rel;
            for (size_t i = 0; i < d.size(); ++i)
                if (std::fabs(inner[i] - 1.0f) > 0.01f)
                    rel.Add(d[i], std::log(double(inner[i])), inner[i]);
            EXPECT_LE(rel.rel, 5.9e-5);
        } else {
            EXPECT_LE(in.ulp, 0.57);
            EXPECT_LE(every.ulp, 0.57);
        }
    }
}

TEST_P(AccuracyTest, Exponential)
{
    // Every argument whose result is normal, then those with subnormal results.
    std::vector<float> normal = Sweep(0, 0x42B17218, 2039);
    const std::vector<float> negative = Sweep(0x80000000, 0xC2AEAC50, 2039);
    normal.insert(normal.end(), negative.begin(), negative.end());
    // The pattern sweeps are sparse for large arguments, with only about 1,600 samples from 64 up
    // to 88.7. This adds some 1.35 million evenly spaced ones.
    for (double x = -87.33654; x < 88.7228; x += 1.3e-4)
        normal.push_back(float(x));
    const std::vector<float> subnormal = Sweep(0xC2AEAC50, 0xC2CE8ED1, 1);
    for (int form = 0; form < 2; ++form) {
        const bool a11 = form == 1 && Level() > 0;
        auto fn = form ? NuVectorExpA11 : NuVectorExp;
        Max n, s, cubic;
        std::vector<float> d(normal.size());
        fn(normal.data(), d.data(), int32_t(d.size()));
        for (size_t i = 0; i < d.size(); ++i) {
            const double want = std::exp(double(normal[i]));
            n.Add(d[i], want, normal[i]);
            // The A11 form is judged separately on each side of 87.25: by relative error below it,
            // and by the tighter ulp limit from there on.
            if (std::fabs(normal[i]) < 87.25f)
                cubic.Add(d[i], want, normal[i]);
        }
        std::vector<float> e(subnormal.size());
        fn(subnormal.data(), e.data(), int32_t(e.size()));
        for (size_t i = 0; i < e.size(); ++i)
            s.Add(e[i], std::exp(double(subnormal[i])), subnormal[i]);
        Report(form ? "ExpA11 normal results" : "Exp normal results", Level(), n);
        Report(form ? "ExpA11 subnormal results" : "Exp subnormal results", Level(), s);
        EXPECT_LE(s.ulp, 1.0); // in units of the subnormal spacing
        if (a11) {
            EXPECT_LT(cubic.rel, 1.9e-4);
            // Beyond the cubic's range: a double polynomial good to 1.9e-9
            // relatively (0.032 units of the float) rounded once.
            Max wide;
            for (size_t i = 0; i < d.size(); ++i)
                if (std::fabs(normal[i]) >= 87.25f)
                    wide.Add(d[i], std::exp(double(normal[i])), normal[i]);
            Report("ExpA11 |x| >= 87.25", Level(), wide);
            EXPECT_LE(wide.ulp, 0.54);
        } else {
            EXPECT_LE(n.ulp, 0.6);
        }
    }
}

TEST_P(AccuracyTest, SineAndCosine)
{
    // Three sets separate the paths: in-range values in clean blocks, in-range values forced to
    // the element routine by spoilers, and values beyond the range.
    const std::vector<float> fast = SignedSweep(0x461C4000, 1117); // |x| <= 10000
    const std::vector<float> beyond = Sweep(0x461C4001, 0x4E800000, 1009);
    const std::vector<float> spoiled = WithSpoilers(Sweep(0, 0x461C4000, 1999), 1e30f);
    for (int form = 0; form < 2; ++form) {
        const bool a11 = form == 1 && Level() > 0;
        auto fn = form ? NuVectorSinCosA11 : NuVectorSinCos;
        Max fs, fc, es, ec, bs, bc;
        std::vector<float> s(fast.size()), c(fast.size());
        fn(fast.data(), s.data(), c.data(), int32_t(fast.size()));
        for (size_t i = 0; i < fast.size(); ++i) {
            double rs, rc;
            RefSinCos(fast[i], rs, rc);
            fs.Add(s[i], rs, fast[i]);
            fc.Add(c[i], rc, fast[i]);
        }
        // The kernel writes one sine and one cosine per source element, so both destinations must
        // match each new source before the call.
        s.resize(spoiled.size());
        c.resize(spoiled.size());
        fn(spoiled.data(), s.data(), c.data(), int32_t(spoiled.size()));
        for (size_t i = 0; i < spoiled.size(); ++i) {
            // The spoilers only steer the path; counting them would mix their errors into the
            // in-range figures.
            if (spoiled[i] == 1e30f)
                continue;
            double rs, rc;
            RefSinCos(spoiled[i], rs, rc);
            es.Add(s[i], rs, spoiled[i]);
            ec.Add(c[i], rc, spoiled[i]);
        }
        s.resize(beyond.size());
        c.resize(beyond.size());
        fn(beyond.data(), s.data(), c.data(), int32_t(beyond.size()));
        for (size_t i = 0; i < beyond.size(); ++i) {
            double rs, rc;
            RefSinCos(beyond[i], rs, rc);
            bs.Add(s[i], rs, beyond[i]);
            bc.Add(c[i], rc, beyond[i]);
        }
        Report(form ? "SinCosA11 fast path sine" : "SinCos fast path sine", Level(), fs);
        Report(form ? "SinCosA11 fast path cosine" : "SinCos fast path cosine", Level(), fc);
        Report(form ? "SinCosA11 element sine" : "SinCos element sine", Level(), es);
        Report(form ? "SinCosA11 element cosine" : "SinCos element cosine", Level(), ec);
        Report(form ? "SinCosA11 10^4..2^30 sine" : "SinCos 10^4..2^30 sine", Level(), bs);
        Report(form ? "SinCosA11 10^4..2^30 cosine" : "SinCos 10^4..2^30 cosine", Level(), bc);
        // The element routine is held to one limit for both forms at every level; only the fast
        // path's limits differ.
        for (const Max* m : {&es, &ec, &bs, &bc})
            EXPECT_LE(m->ulp, 0.501);
        if (a11) {
            // Sine and cosine pass through zero many times within 10000, so the less accurate A11
            // path is bounded absolutely.
            EXPECT_LE(fs.abs, 1.4e-5);
            EXPECT_LE(fc.abs, 1.4e-5);
        } else {
            EXPECT_LE(fs.ulp, 0.57);
            EXPECT_LE(fc.ulp, 0.57);
        }
    }
}

TEST_P(AccuracyTest, SquareRoot)
{
    const std::vector<float> all = Sweep(0x00000001, 0x7F800000, 409);
    for (int form = 0; form < 2; ++form) {
        auto fn = form ? NuVectorSqrtA11 : NuVectorSqrt;
        Max m;
        std::vector<float> d(all.size());
        fn(all.data(), d.data(), int32_t(d.size()));
        for (size_t i = 0; i < d.size(); ++i)
            m.Add(d[i], std::sqrt(double(all[i])), all[i]);
        Report(form ? "SqrtA11" : "Sqrt", Level(), m);
        // The first term, about 3.7e-4, is the known error bound of the processor's reciprocal
        // square-root estimate; the second allows for rounding the product with the argument.
        if (form == 1 && Level() > 0)
            EXPECT_LE(m.rel, 1.5 * std::ldexp(1.0, -12) + std::ldexp(1.0, -24));
        else if (Level() >= 3)
            EXPECT_LE(m.ulp, 0.5);
        else
            EXPECT_LE(m.ulp, 1.0);
    }
}

TEST_P(AccuracyTest, PowerWithConstantExponent)
{
    const float exponents[] = {0.5f, 1.5f, float(std::pow(4.0, 0.3)), -1.7f, 7.9f, -8.0f, 0.1f};
    for (float y : exponents) {
        // Bases whose powers stay well inside the normal range.
        const double lnLimit = 87.0 / std::fabs(double(y));
        std::vector<float> base;
        for (float x : Sweep(0x00800000, 0x7F800000, 1583))
            if (std::fabs(std::log(double(x))) < lnLimit)
                base.push_back(x);
        // A negative base sends its block to the element path. The swept bases are all positive,
        // so -1 cannot be mistaken for a measured value.
        const std::vector<float> spoiled = WithSpoilers(base, -1.0f);
        for (int form = 0; form < 2; ++form) {
            auto fn = form ? NuVectorPowConstA11 : NuVectorPowConst;
            Max fastMax, slowMax;
            std::vector<float> d(base.size());
            fn(base.data(), y, d.data(), int32_t(d.size()));
            for (size_t i = 0; i < d.size(); ++i)
                fastMax.Add(d[i], std::pow(double(base[i]), double(y)), base[i]);
            std::vector<float> e(spoiled.size());
            fn(spoiled.data(), y, e.data(), int32_t(e.size()));
            for (size_t i = 0; i < e.size(); ++i)
                if (spoiled[i] != -1.0f)
                    slowMax.Add(e[i], std::pow(double(spoiled[i]), double(y)), spoiled[i]);
            char name[64];
            std::snprintf(name, sizeof name, "%s y=%g fast", form ? "PowConstA11" : "PowConst", double(y));
            Report(name, Level(), fastMax);
            std::snprintf(name, sizeof name, "%s y=%g element", form ? "PowConstA11" : "PowConst", double(y));
            Report(name, Level(), slowMax);
            // Here the A11 form gets no looser limit: both forms must meet the same two bounds at
            // every level.
            EXPECT_LE(fastMax.ulp, 0.57);
            EXPECT_LE(slowMax.ulp, 0.501);
        }
    }
}

NU_VMATH_LEVELS(AccuracyTest);

} // namespace
