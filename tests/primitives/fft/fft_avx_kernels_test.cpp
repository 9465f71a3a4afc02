// Level-4 complex FFT kernels against a plain scalar model reading the same
// tables (bit for bit), their alignment and work-area rules, and the small
// straight-line kernels of the vector levels.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "primitives/fft/fft_complex_avx.h"
#include "primitives/fft/fft_small_avx.h"
#include "primitives/fft/fft_spec.h"
#include "primitives/fft/fft_vector_kernels.h"
#include "primitives/fft/fft_vector_tables.h"
#include "tests/primitives/fft/fft_test_support.h"

namespace {

// A complex point laid out like the kernels' interleaved data, real part first. Points and Floats
// copy whole arrays with memcpy and depend on there being no padding.
struct Cf {
    float re, im;
};

Cf Add(Cf a, Cf b) { return {a.re + b.re, a.im + b.im}; }
Cf Sub(Cf a, Cf b) { return {a.re - b.re, a.im - b.im}; }
// b - i d forward, b + i d inverse.
Cf MinusI(Cf b, Cf d, bool inv) { return inv ? Cf{b.re - d.im, b.im + d.re} : Cf{b.re + d.im, b.im - d.re}; }
// Adding i d in one direction is the same as subtracting it in the other, so the flag is flipped.
Cf PlusI(Cf b, Cf d, bool inv) { return MinusI(b, d, !inv); }
// Multiplies by wc + i ws forward and by its conjugate for the inverse, so one table serves both
// directions. The order of products and sums matters, because the results are compared bit for
// bit.
Cf Mul(Cf y, float wc, float ws, bool inv)
{
    if (!inv)
        return {y.re * wc - y.im * ws, y.im * wc + y.re * ws};
    return {y.re * wc + y.im * ws, y.im * wc - y.re * ws};
}

float FromBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Mirrors the low bits of i: Rev(3, 6) turns 000011 into 110000, which is 48.
uint32_t Rev(uint32_t i, int bits)
{
    uint32_t r = 0;
    for (int b = 0; b < bits; ++b)
        r |= ((i >> b) & 1u) << (bits - 1 - b);
    return r;
}

// The level-4 transform of `x` (natural order) done point by point.
std::vector<Cf> Model(const std::vector<Cf>& x, int h, const float* tw, bool inv)
{
    // Works out of place in two arrays: y takes the input in bit-reversed order, and z takes the
    // first stage and is then updated in place by the later ones.
    const int64_t n = int64_t(1) << h;
    std::vector<Cf> y(static_cast<size_t>(n)), z(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        y[size_t(i)] = x[Rev(uint32_t(i), h)];
    // First stage, four points without factors. After the reversal a and c come from inputs n/2
    // apart, and p and d from those n/4 and 3n/4 after a, so the quarter turns of MinusI and PlusI
    // are enough.
    for (int64_t b = 0; b < n; b += 4) {
        const Cf a = y[b], c = y[b + 1], p = y[b + 2], d = y[b + 3];
        const Cf s1 = Add(a, c), d1 = Sub(a, c), s2 = Add(p, d), d2 = Sub(p, d);
        z[b] = Add(s1, s2);
        z[b + 1] = MinusI(d1, d2, inv);
        z[b + 2] = Sub(s1, s2);
        z[b + 3] = PlusI(d1, d2, inv);
    }
    // The radices of the stages after the first. For h = 6, 64 / 4 = 16 points remain, which can
    // only be split as 4 * 4. A radix other than 4 is handled as 8 below.
    int32_t plan[16];
    const int32_t count = NuFFTStagePlanLevel4(h, plan);
    // Given as bits because a decimal constant could round differently: 0x3F3504F4 is one step
    // above the float nearest to the square root of one half, and a neighbouring value would break
    // the exact comparison.
    const float h2 = FromBits(0x3F3504F4), nh2 = FromBits(0xBF3504F4);
    int64_t span = 4;
    for (int32_t s = 0; s < count; ++s) {
        const int r = plan[s];
        // A group joins r finished transforms of span points into one of r * span points.
        for (int64_t g = 0; g < n; g += r * span) {
            for (int64_t k = 0; k < span; ++k) {
                // Multiplies v by factor f of column k, where f runs from 1 to r - 1.
                auto w = [&](Cf v, int f) {
                    // The stage at span 4 has records of eight floats per factor, four wc and then
                    // four ws. Factor 3 at k = 2 reads tw[18] and tw[22].
                    if (span == 4)
                        return Mul(v, tw[(f - 1) * 8 + k], tw[(f - 1) * 8 + 4 + k], inv);
                    // Wider stages store eight columns at a time, with sixteen floats per factor.
                    // For r = 4, k = 10 and f = 2 the record starts at 48 + 16 = 64, so tw[66] and
                    // tw[74] are read.
                    const float* rec = tw + (k / 8) * 16 * (r - 1) + 16 * (f - 1);
                    return Mul(v, rec[k % 8], rec[8 + k % 8], inv);
                };
                Cf q[8];
                // Takes copies of the inputs first, because the outputs go back to the same
                // places.
                for (int i = 0; i < r; ++i)
                    q[i] = z[size_t(g + i * span + k)];
                if (r == 4) {
                    // The sub-transforms lie in bit-reversed order, so the second one takes factor
                    // 2 and the third takes factor 1.
                    const Cf u0 = q[0], u1 = w(q[1], 2), u2 = w(q[2], 1), u3 = w(q[3], 3);
                    const Cf a = Add(u0, u1), b = Sub(u0, u1), c = Add(u2, u3), d = Sub(u2, u3);
                    q[0] = Add(a, c);
                    q[1] = MinusI(b, d, inv);
                    q[2] = Sub(a, c);
                    q[3] = PlusI(b, d, inv);
                } else {
                    // Factor number for each position, again a bit reversal: position 3 (011)
                    // takes factor 6 (110). Entry 0 is not used, as u[0] needs no factor.
                    const int v[8] = {0, 4, 2, 6, 1, 5, 3, 7};
                    Cf u[8];
                    u[0] = q[0];
                    for (int i = 1; i < 8; ++i)
                        u[i] = w(q[i], v[i]);
                    const Cf a0 = Add(u[0], u[1]), a1 = Sub(u[0], u[1]), a2 = Add(u[2], u[3]), a3 = Sub(u[2], u[3]);
                    const Cf a4 = Add(u[4], u[5]), a5 = Sub(u[4], u[5]), a6 = Add(u[6], u[7]), a7 = Sub(u[6], u[7]);
                    // Two 4-point transforms: b0 to b3 from the first four inputs and b4 to b7
                    // from the other four. They are joined below.
                    const Cf b0 = Add(a0, a2), b2 = Sub(a0, a2), b1 = MinusI(a1, a3, inv), b3 = PlusI(a1, a3, inv);
                    const Cf b4 = Add(a4, a6), b6 = Sub(a4, a6), b5 = MinusI(a5, a7, inv), b7 = PlusI(a5, a7, inv);
                    // Eighth turns: forward, P is b5 times (1 - i) and Q is b7 times (-1 - i),
                    // both scaled by h2. Scaling each part before the sum fixes the rounding;
                    // adding first could change the last bit.
                    const float p1 = h2 * b5.re, p2 = h2 * b5.im;
                    const Cf P = inv ? Cf{p1 - p2, p2 + p1} : Cf{p1 + p2, p2 - p1};
                    const float q1 = nh2 * b7.re, q2 = nh2 * b7.im;
                    const Cf Q = inv ? Cf{q1 + q2, q2 - q1} : Cf{q1 - q2, q2 + q1};
                    q[0] = Add(b0, b4);
                    q[1] = Add(b1, P);
                    q[2] = MinusI(b2, b6, inv);
                    q[3] = Add(b3, Q);
                    q[4] = Sub(b0, b4);
                    q[5] = Sub(b1, P);
                    q[6] = PlusI(b2, b6, inv);
                    q[7] = Sub(b3, Q);
                }
                for (int i = 0; i < r; ++i)
                    z[size_t(g + i * span + k)] = q[i];
            }
        }
        // Moves to the next stage's factors. The step of 24 is three records of eight, so the
        // stage at span 4 has to be radix 4. Later stages use two floats for each column and
        // factor: span 16 with radix 4 takes 96.
        tw += span == 4 ? 24 : 2 * span * (r - 1);
        span *= r;
    }
    return z;
}

std::vector<Cf> Points(int h, uint32_t seed)
{
    // The signal's order counts floats, and a point takes two of them, hence h + 1.
    const std::vector<float> v = NuFFTTestSignal(h + 1, seed);
    std::vector<Cf> x(v.size() / 2);
    std::memcpy(x.data(), v.data(), v.size() * 4);
    return x;
}

std::vector<float> Floats(const std::vector<Cf>& x)
{
    std::vector<float> v(x.size() * 2);
    std::memcpy(v.data(), x.data(), v.size() * 4);
    return v;
}

// Quad-split blocks of interleaved points.
std::vector<float> QuadSplit(const std::vector<float>& v)
{
    // Gathers four real parts and then four imaginary parts: floats 0 1 2 3 4 5 6 7 come out as 0
    // 2 4 6 1 3 5 7. The length should be a multiple of 8, since a shorter tail would stay zero.
    std::vector<float> out(v.size());
    for (size_t b = 0; b < v.size() / 8; ++b)
        for (int t = 0; t < 4; ++t) {
            out[8 * b + size_t(t)] = v[8 * b + 2 * size_t(t)];
            out[8 * b + 4 + size_t(t)] = v[8 * b + 2 * size_t(t) + 1];
        }
    return out;
}

void ExpectSameBits(const float* got, const std::vector<float>& want)
{
    // Comparing bytes tells -0 from +0, which a float comparison would not. A failed ASSERT leaves
    // just this helper, so the calling test goes on with its next case.
    ASSERT_EQ(std::memcmp(got, want.data(), want.size() * 4), 0);
}

using OneCallFn = void (*)(const float*, float*, uint64_t, const float*, const int32_t*, void*);
using StagesFn = void (*)(float*, uint64_t, const float*, void*, int32_t);

} // namespace

TEST(FFTAvxComplex, OneCallKernelsMatchTheScalarModelForEveryPlacement)
{
    NU_FFT_REQUIRE_LEVEL(4);
    NuSPScopedLevel scoped(4);
    // Both inverse entries are held to the same model, so they must also agree with each other.
    const struct {
        OneCallFn fn;
        bool inverse;
    } kernels[] = {{NuFFTComplexForwardLevel4, false},
                   {NuFFTComplexInverseLevel4, true},
                   {NuFFTInverseComplexReorderLevel4, true}};
    for (int h = 6; h <= 16; ++h) {
        SCOPED_TRACE("points 2^" + std::to_string(h));
        NuFFTTestSpec spec(h + 1, NuFFTNormNone);
        ASSERT_EQ(spec.status(), NuSPStsOk);
        const size_t n = size_t(1) << h;
        const std::vector<Cf> x = Points(h, uint32_t(h));
        const std::vector<float> input = Floats(x);
        for (const auto& kernel : kernels) {
            // The model reads the spec's own factor table, so a mismatch points to the arithmetic
            // or the order of access and not to the table values.
            const std::vector<float> want = Floats(Model(x, h, spec.get()->radixTable, kernel.inverse));
            NuFFTTestFloats work(2 * n);
            // Out of place into an aligned destination: the work area stays untouched.
            {
                NuFFTTestFloats src(2 * n), dst(2 * n);
                src.Load(input);
                // A fixed pattern that would show any write to the work area.
                std::vector<float> sentinel(2 * n, 7.0f);
                work.Load(sentinel);
                kernel.fn(src.data(), dst.data(), n, spec.get()->radixTable, spec.get()->bitReverse, work.data());
                ExpectSameBits(dst.data(), want);
                ExpectSameBits(src.data(), input);
                ExpectSameBits(work.data(), sentinel);
            }
            // In place, and misaligned sources and destinations, through the work area.
            const size_t offsets[][2] = {{4, 0}, {0, 8}, {16, 16}, {12, 4}};
            // Each pair holds the source offset and then the destination offset. The work area may
            // be written in these runs, so only the result is compared.
            for (const auto& o : offsets) {
                NuFFTTestFloats src(2 * n, o[0]), dst(2 * n, o[1]);
                src.Load(input);
                kernel.fn(src.data(), dst.data(), n, spec.get()->radixTable, spec.get()->bitReverse, work.data());
                ExpectSameBits(dst.data(), want);
            }
            NuFFTTestFloats same(2 * n, 8);
            same.Load(input);
            // Source and destination are one buffer. Reordering straight into it would overwrite
            // points not yet read, so the kernel must cope with the overlap.
            kernel.fn(same.data(), same.data(), n, spec.get()->radixTable, spec.get()->bitReverse, work.data());
            ExpectSameBits(same.data(), want);
        }
    }
}

TEST(FFTAvxComplex, StageKernelsMatchTheScalarModelInBothLayouts)
{
    NU_FFT_REQUIRE_LEVEL(4);
    NuSPScopedLevel scoped(4);
    const struct {
        StagesFn fn;
        bool inverse;
    } kernels[] = {{NuFFTComplexStagesForwardLevel4, false},
                   {NuFFTComplexStagesInverseLevel4, true},
                   {NuFFTInverseComplexLevel4, true}};
    for (int h = 6; h <= 17; ++h) {
        SCOPED_TRACE("points 2^" + std::to_string(h));
        NuFFTTestSpec spec(h + 1, NuFFTNormNone);
        ASSERT_EQ(spec.status(), NuSPStsOk);
        const size_t n = size_t(1) << h;
        const std::vector<Cf> x = Points(h, uint32_t(100 + h));
        // The stage kernels do not reorder and expect bit-reversed input. Model reverses for
        // itself, so it is given x while the kernels get this copy.
        std::vector<Cf> permuted(n);
        for (size_t i = 0; i < n; ++i)
            permuted[i] = x[Rev(uint32_t(i), h)];
        const std::vector<float> input = Floats(permuted);
        for (const auto& kernel : kernels) {
            const std::vector<float> want = Floats(Model(x, h, spec.get()->radixTable, kernel.inverse));
            const std::vector<float> wantSplit = QuadSplit(want);
            NuFFTTestFloats work(2 * n);
            for (size_t offset : {size_t(0), size_t(4), size_t(8), size_t(16)}) {
                SCOPED_TRACE("offset " + std::to_string(offset));
                // Exactly 1 asks for interleaved output. The values 0, 2 and -1 must all give the
                // quad-split layout, so the flag is not a plain nonzero test.
                for (int32_t flag : {1, 0, 2, -1}) {
                    NuFFTTestFloats data(2 * n, offset);
                    data.Load(input);
                    std::vector<float> sentinel(2 * n, -3.0f);
                    // Refilled before each call, because runs at other offsets may write to the
                    // work area.
                    work.Load(sentinel);
                    kernel.fn(data.data(), n, spec.get()->radixTable, work.data(), flag);
                    ExpectSameBits(data.data(), flag == 1 ? want : wantSplit);
                    // An untouched work area is required at offset 0 alone; elsewhere the kernel
                    // is free to use it.
                    if (offset == 0)
                        ExpectSameBits(work.data(), sentinel);
                }
            }
        }
    }
}

TEST(FFTAvxComplex, ForwardThenInverseGivesNTimesTheInput)
{
    NU_FFT_REQUIRE_LEVEL(4);
    NuSPScopedLevel scoped(4);
    for (int h = 6; h <= 16; ++h) {
        NuFFTTestSpec spec(h + 1, NuFFTNormNone);
        const size_t n = size_t(1) << h;
        const std::vector<float> input = Floats(Points(h, 9));
        NuFFTTestFloats data(2 * n), work(2 * n);
        data.Load(input);
        NuFFTComplexForwardLevel4(data.data(), data.data(), n, spec.get()->radixTable, spec.get()->bitReverse,
                                  work.data());
        // Neither direction normalises, so the round trip multiplies the input by n. For h = 6
        // each value comes back 64 times as large.
        NuFFTComplexInverseLevel4(data.data(), data.data(), n, spec.get()->radixTable, spec.get()->bitReverse,
                                  work.data());
        std::vector<double> scaled(input.begin(), input.end());
        for (double& v : scaled)
            v *= double(n);
        // A tolerance is needed here because both passes round, unlike the comparisons with the
        // model.
        EXPECT_LT(NuFFTRelativeRms(data.data(), scaled), 1e-6) << "points 2^" << h;
    }
}

// ---- Small straight-line kernels ----

namespace {

using SmallFn = void (*)(const float*, float*, float);

// Runs one kernel on a copy, so in stays intact for the next call. Out of place, the fill of 99
// exposes outputs that the kernel fails to write. Kernels without scaling receive factor as well.
std::vector<float> RunSmall(SmallFn fn, const std::vector<float>& in, float factor, bool inPlace)
{
    std::vector<float> out(in.size(), 99.0f);
    if (inPlace) {
        out = in;
        fn(out.data(), out.data(), factor);
    } else {
        fn(in.data(), out.data(), factor);
    }
    return out;
}

} // namespace

TEST(FFTAvxSmall, ForwardKernelsEqualTheFourLaneOnesButForWordFiveOfOrderThree)
{
    NU_FFT_REQUIRE_LEVEL(4);
    // The first index picks real, real scaled, complex or complex scaled, and the second is the
    // order minus 2. The level 1 table below must keep the same arrangement.
    const SmallFn level4[4][4] = {
        {NuFFTRealForwardOrder2Level4, NuFFTRealForwardOrder3Level4, NuFFTRealForwardOrder4Level4,
         NuFFTRealForwardOrder5Level4},
        {NuFFTRealForwardScaledOrder2Level4, NuFFTRealForwardScaledOrder3Level4, NuFFTRealForwardScaledOrder4Level4,
         NuFFTRealForwardScaledOrder5Level4},
        {NuFFTComplexForwardOrder2Level4, NuFFTComplexForwardOrder3Level4, NuFFTComplexForwardOrder4Level4,
         NuFFTComplexForwardOrder5Level4},
        {NuFFTComplexForwardScaledOrder2Level4, NuFFTComplexForwardScaledOrder3Level4,
         NuFFTComplexForwardScaledOrder4Level4, NuFFTComplexForwardScaledOrder5Level4}};
    const SmallFn level1[4][4] = {
        {NuFFTRealForwardOrder2Level1, NuFFTRealForwardOrder3Level1, NuFFTRealForwardOrder4Level1,
         NuFFTRealForwardOrder5Level1},
        {NuFFTRealForwardScaledOrder2Level1, NuFFTRealForwardScaledOrder3Level1, NuFFTRealForwardScaledOrder4Level1,
         NuFFTRealForwardScaledOrder5Level1},
        {NuFFTComplexForwardOrder2Level1, NuFFTComplexForwardOrder3Level1, NuFFTComplexForwardOrder4Level1,
         NuFFTComplexForwardOrder5Level1},
        {NuFFTComplexForwardScaledOrder2Level1, NuFFTComplexForwardScaledOrder3Level1,
         NuFFTComplexForwardScaledOrder4Level1, NuFFTComplexForwardScaledOrder5Level1}};
    for (int group = 0; group < 4; ++group)
        for (int order = 2; order <= 5; ++order) {
            // Real kernels take 2^order floats and complex ones twice that: 8 against 16 for order
            // 3. The signal is made in the complex size and cut down for the real kernels.
            const size_t floats = (group < 2 ? 1u : 2u) << order;
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                std::vector<float> in = NuFFTTestSignal(int32_t(order + 1), seed);
                in.resize(floats);
                for (bool inPlace : {false, true}) {
                    const std::vector<float> got = RunSmall(level4[group][order - 2], in, 0.25f, inPlace);
                    // The reference runs out of place in both passes, so the in-place result is
                    // checked against it too.
                    const std::vector<float> want = RunSmall(level1[group][order - 2], in, 0.25f, false);
                    EXPECT_EQ(std::memcmp(got.data(), want.data(), floats * 4), 0)
                        << "group " << group << " order " << order;
                }
            }
        }
}

TEST(FFTAvxSmall, ForwardKernelsGiveTheirExactValues)
{
    NU_FFT_REQUIRE_LEVEL(4);
    const float nz = -0.0f;
    // Negative zeros at words 3 and 7 make the sign of a zero result depend on the order of the
    // operations, which ordinary signals would not show.
    const std::vector<float> zeros = {0, 0, 0, nz, 0, 0, 0, nz};
    for (bool scaled : {false, true}) {
        const std::vector<float> out =
            RunSmall(scaled ? NuFFTRealForwardScaledOrder3Level4 : NuFFTRealForwardOrder3Level4, zeros, 0.5f, false);
        // Words 3 and 7 are -0 by their sums (word 7 is the conjugate of
        // (0, -0) - (0, -0)); word 5 is +0, where the four-lane kernel gives -0.
        for (int w = 0; w < 8; ++w) {
            // This accepts either zero, as -0 equals +0; the sign is checked separately on the
            // next line.
            EXPECT_EQ(out[size_t(w)], 0.0f);
            EXPECT_EQ(std::signbit(out[size_t(w)]), w == 3 || w == 7) << "word " << w << (scaled ? " scaled" : "");
        }
        const std::vector<float> four =
            RunSmall(scaled ? NuFFTRealForwardScaledOrder3Level1 : NuFFTRealForwardOrder3Level1, zeros, 0.5f, false);
        EXPECT_TRUE(std::signbit(four[5]));
    }
    // Sum and difference: 3 + 5 = 8 and 3 - 5 = -2. The factor of 0 shows that the unscaled kernel
    // ignores it.
    EXPECT_EQ(RunSmall(NuFFTRealOrder1Level4, {3, 5}, 0, true), (std::vector<float>{8, -2}));
    EXPECT_EQ(RunSmall(NuFFTRealOrder1ScaledLevel4, {3, 5}, 0.5f, false), (std::vector<float>{4, -1}));
    // The output holds the sum 10, then the alternating sum 1 - 2 + 3 - 4 = -2, then the real and
    // imaginary parts of bin 1, (1 - 3) + i (4 - 2).
    EXPECT_EQ(RunSmall(NuFFTRealForwardOrder2Level4, {1, 2, 3, 4}, 0, false), (std::vector<float>{10, -2, -2, 2}));
    EXPECT_EQ(RunSmall(NuFFTRealOrder0ScaledLevel4, {3}, 0.5f, false), (std::vector<float>{1.5f}));
    // The points 1 + 2i and 3 + 5i give the sum 4 + 7i and the difference -2 - 3i; the scaled call
    // below doubles these.
    EXPECT_EQ(RunSmall(NuFFTComplexOrder1Level4, {1, 2, 3, 5}, 0, true), (std::vector<float>{4, 7, -2, -3}));
    EXPECT_EQ(RunSmall(NuFFTComplexOrder1ScaledLevel4, {1, 2, 3, 5}, 2, false), (std::vector<float>{8, 14, -4, -6}));
    EXPECT_EQ(RunSmall(NuFFTComplexOrder0ScaledLevel4, {1, 2}, 2, false), (std::vector<float>{2, 4}));
}

TEST(FFTAvxSmall, InverseComplexKernelsAgreeAcrossLevelsAndWithTheTransform)
{
    // Indexed by level, by scaled or not, and by order minus 2. The empty first entry holds null
    // pointers, so level 0 must not be called.
    const SmallFn kernels[5][2][4] = {
        {},
        {{NuFFTInverseComplexOrder2Level1, NuFFTInverseComplexOrder3Level1, NuFFTInverseComplexOrder4Level1,
          NuFFTInverseComplexOrder5Level1},
         {NuFFTInverseComplexScaledOrder2Level1, NuFFTInverseComplexScaledOrder3Level1,
          NuFFTInverseComplexScaledOrder4Level1, NuFFTInverseComplexScaledOrder5Level1}},
        {{NuFFTInverseComplexOrder2Level2, NuFFTInverseComplexOrder3Level2, NuFFTInverseComplexOrder4Level2,
          NuFFTInverseComplexOrder5Level2},
         {NuFFTInverseComplexScaledOrder2Level2, NuFFTInverseComplexScaledOrder3Level2,
          NuFFTInverseComplexScaledOrder4Level2, NuFFTInverseComplexScaledOrder5Level2}},
        {{NuFFTInverseComplexOrder2Level3, NuFFTInverseComplexOrder3Level3, NuFFTInverseComplexOrder4Level3,
          NuFFTInverseComplexOrder5Level3},
         {NuFFTInverseComplexScaledOrder2Level3, NuFFTInverseComplexScaledOrder3Level3,
          NuFFTInverseComplexScaledOrder4Level3, NuFFTInverseComplexScaledOrder5Level3}},
        {{NuFFTInverseComplexOrder2Level4, NuFFTInverseComplexOrder3Level4, NuFFTInverseComplexOrder4Level4,
          NuFFTInverseComplexOrder5Level4},
         {NuFFTInverseComplexScaledOrder2Level4, NuFFTInverseComplexScaledOrder3Level4,
          NuFFTInverseComplexScaledOrder4Level4, NuFFTInverseComplexScaledOrder5Level4}}};
    NU_FFT_REQUIRE_LEVEL(1);
    const double pi = std::acos(-1.0);
    for (int order = 2; order <= 5; ++order) {
        const int n = 1 << order;
        std::vector<float> in = NuFFTTestSignal(order + 1, uint32_t(order));
        // The level 1 result is the reference for all that follows, which is why this test
        // requires that level.
        const std::vector<float> base = RunSmall(kernels[1][0][order - 2], in, 0, false);
        // Against the transform sum in double precision.
        double err = 0, ref = 0;
        for (int k = 0; k < n; ++k) {
            double re = 0, im = 0;
            for (int j = 0; j < n; ++j) {
                // The positive angle makes this the inverse sum, without division by n. A direct
                // double loop is fine for at most 32 points.
                const double a = 2 * pi * j * k / n;
                re += in[size_t(2 * j)] * std::cos(a) - in[size_t(2 * j + 1)] * std::sin(a);
                im += in[size_t(2 * j)] * std::sin(a) + in[size_t(2 * j + 1)] * std::cos(a);
            }
            err += (base[size_t(2 * k)] - re) * (base[size_t(2 * k)] - re) +
                   (base[size_t(2 * k + 1)] - im) * (base[size_t(2 * k + 1)] - im);
            ref += re * re + im * im;
        }
        // Once the reference is known to be accurate, the other levels need only match it bit for
        // bit.
        EXPECT_LT(std::sqrt(err / ref), 1e-6) << "order " << order;
        for (int level = 1; level <= 4; ++level) {
            // Skips levels that this machine cannot run, so a pass covers just the runnable ones.
            if (!NuFFTTestLevelRunnable(level))
                continue;
            for (bool inPlace : {false, true}) {
                const std::vector<float> got = RunSmall(kernels[level][0][order - 2], in, 0, inPlace);
                EXPECT_EQ(std::memcmp(got.data(), base.data(), base.size() * 4), 0) << "level " << level;
                // The scaled kernels scale the finished outputs.
                const std::vector<float> scaled = RunSmall(kernels[level][1][order - 2], in, 0.375f, inPlace);
                // The factor is no power of two, so multiplying rounds. Exact equality therefore
                // requires one multiplication at the very end, not a scaling of earlier values.
                for (size_t i = 0; i < base.size(); ++i)
                    EXPECT_EQ(scaled[i], base[i] * 0.375f) << "level " << level << " float " << i;
            }
        }
    }
    // Length 4: a unit value at index 1 gives the powers of i.
    EXPECT_EQ(RunSmall(kernels[1][0][0], {0, 0, 1, 0, 0, 0, 0, 0}, 0, false),
              (std::vector<float>{1, 0, 0, 1, -1, 0, 0, -1}));
    // A unit value at index 0 has no rotation and gives 1 in each of the four outputs.
    EXPECT_EQ(RunSmall(kernels[1][0][0], {1, 0, 0, 0, 0, 0, 0, 0}, 0, false),
              (std::vector<float>{1, 0, 1, 0, 1, 0, 1, 0}));
}
