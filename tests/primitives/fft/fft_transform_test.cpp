// Real FFT transforms at every level: against the double-precision
// reference, round trips, in place against out of place, misaligned data
// and work buffers.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/primitives/fft/fft_test_support.h"

namespace {

// Runs the real forward and inverse transforms over a range of orders and levels and judges them
// by relative error against a double-precision reference, by bit equality between calls that
// should agree, and by exact values at small orders. Forward and Inverse copy their input and
// transform the copy in place, so one signal can feed several calls. The parameterised tests take
// one order and level each through EnterLevel, while the others loop over levels with
// ForEachLevel. Both set the level before any spec is built and pass over a level that has no
// kernels for the order.
constexpr int32_t kMaxTestedOrder = 24;
// Bound on the relative RMS error, used both against the reference and for a whole round trip.
// Being relative, it also serves unscaled results, which grow with N.
constexpr double kTolerance = 1e-6;

// Runs `body` at each level the processor can run and whose kernels serve
// the order; reports the levels that were left out.
template <typename Body>
void ForEachLevel(int32_t order, Body body)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        if (!NuFFTTestLevelRunnable(level))
            continue;
        // The level must be set before the probe, whose status is read as the answer for this
        // level. It stays in force until the end of the loop pass, so the body runs under it too.
        NuSPScopedLevel scoped(level);
        NuFFTTestSpec probe(order, NuFFTNormNone);
        if (probe.status() == NuSPStsUnsupportedCPU) {
            std::printf("[ note ] level %d has no kernels for order %d yet\n", level, order);
            continue;
        }
        SCOPED_TRACE("level " + std::to_string(level) + ", order " + std::to_string(order));
        // A failed ASSERT returns from the function it stands in. Here that drops the remaining
        // levels as well, whereas an ASSERT inside `body` ends only that one call and the loop
        // goes on.
        ASSERT_EQ(probe.status(), NuSPStsOk);
        body(level);
    }
}

// The status is checked with EXPECT because gtest allows ASSERT only in functions returning void.
// After a failure the caller still gets the copy, in whatever state the call left it.
std::vector<float> Forward(const std::vector<float>& x, NuFFTSpec* spec, uint8_t* buffer = nullptr)
{
    std::vector<float> data = x;
    EXPECT_EQ(NuFFTForwardReal(data.data(), spec, buffer), NuSPStsOk);
    return data;
}

std::vector<float> Inverse(const std::vector<float>& x, NuFFTSpec* spec, uint8_t* buffer = nullptr)
{
    std::vector<float> data = x;
    EXPECT_EQ(NuFFTInverseReal(data.data(), spec, buffer), NuSPStsOk);
    return data;
}

// Compares n floats as 4 * n bytes. Unlike ==, this tells 0.0f from -0.0f and accepts NaNs with
// equal bits, so it shows that two paths computed the same thing, not merely something close.
bool SameBits(const float* a, const float* b, size_t n) { return std::memcmp(a, b, n * 4) == 0; }

// One test an order and level, so that the shards of the program share
// the large orders; a level the processor cannot run, or whose kernels do
// not serve the order, is skipped.
class FFTTransformAtOrder : public ::testing::TestWithParam<std::tuple<int32_t, int32_t>> {
protected:
    int32_t Order() const { return std::get<0>(GetParam()); }
    int32_t Level() const { return std::get<1>(GetParam()); }
    // Whether the level runs the order; sets the level for the test.
    bool EnterLevel()
    {
        // This check comes first so that a level the processor cannot run is never put in force.
        // Returning false makes the test body return early, which gtest counts as a pass; the
        // printed note is the only trace.
        if (!NuFFTTestLevelRunnable(Level())) {
            std::printf("[ note ] processor cannot run level %d\n", Level());
            return false;
        }
        // Held in a member rather than a local, because the level has to outlast this call and
        // cover the specs and transforms of the test body. It ends with the fixture.
        m_level = std::make_unique<NuSPScopedLevel>(Level());
        NuFFTTestSpec probe(Order(), NuFFTNormNone);
        if (probe.status() == NuSPStsUnsupportedCPU) {
            std::printf("[ note ] level %d has no kernels for order %d yet\n", Level(), Order());
            return false;
        }
        EXPECT_EQ(probe.status(), NuSPStsOk);
        return probe.status() == NuSPStsOk;
    }

private:
    std::unique_ptr<NuSPScopedLevel> m_level;
};

// The references of one order, kept for the next level's test in the same
// process.
struct OrderReference {
    // No tested order is negative, so -1 makes the first call of ReferenceAt fill the entry.
    int32_t order = -1;
    std::vector<float> x;
    std::vector<double> spectrum;
    std::vector<float> packed;
    std::vector<double> samples;
};

// Holds a single entry and overwrites it when another order is asked for. A returned reference
// therefore shows the new order's data after such a call, and must not be kept across it.
const OrderReference& ReferenceAt(int32_t order)
{
    static OrderReference kept;
    if (kept.order != order) {
        kept.order = order;
        kept.x = NuFFTTestSignal(order, uint32_t(order) + 7);
        kept.spectrum = NuFFTReferenceForward(kept.x);
        // The inverse starts from the packed spectrum rounded to float.
        kept.packed.assign(kept.spectrum.begin(), kept.spectrum.end());
        // Computed from the rounded values, not from `spectrum`, because the tested inverse
        // receives those same floats. Otherwise the rounding of its input would count as an error
        // of the transform.
        kept.samples = NuFFTReferenceInverse(kept.packed);
    }
    return kept;
}

TEST_P(FFTTransformAtOrder, ForwardAndInverseMatchTheReference)
{
    const int32_t order = Order();
    if (!EnterLevel())
        return;
    const OrderReference& reference = ReferenceAt(order);
    const std::vector<float>& x = reference.x;
    const std::vector<float>& packed = reference.packed;
    const double N = double(size_t(1) << order);
    NuFFTTestSpec none(order, NuFFTNormNone);
    // The reference is unscaled, so without a normalising flag both directions are compared with
    // it directly.
    EXPECT_LT(NuFFTRelativeRms(Forward(x, none.get()).data(), reference.spectrum), kTolerance);
    EXPECT_LT(NuFFTRelativeRms(Inverse(packed, none.get()).data(), reference.samples), kTolerance);

    NuFFTTestSpec forward(order, NuFFTNormForward);
    // The last argument scales the reference: a forward normalised by N = 2^order must give 1/N of
    // the unscaled spectrum. For order 2 a sum of 10 becomes 2.5.
    EXPECT_LT(NuFFTRelativeRms(Forward(x, forward.get()).data(), reference.spectrum, 1.0 / N), kTolerance);
    NuFFTTestSpec inverse(order, NuFFTNormInverse);
    EXPECT_LT(NuFFTRelativeRms(Inverse(packed, inverse.get()).data(), reference.samples, 1.0 / N), kTolerance);
}

// The two largest orders take flags 4 and 8 only, to save time: the scaled
// directions of flags 1 and 2 are held against the reference above.
TEST_P(FFTTransformAtOrder, RoundTripsReturnTheInputOrNTimesIt)
{
    const int32_t order = Order();
    if (!EnterLevel())
        return;
    const std::vector<float> x = NuFFTTestSignal(order, 3);
    const double N = double(size_t(1) << order);
    // Orders up to 22 take all four flags; 23 and 24 take the short list.
    const std::vector<int32_t> flags =
        order <= kMaxTestedOrder - 2
            ? std::vector<int32_t>{NuFFTNormForward, NuFFTNormInverse, NuFFTNormSqrt, NuFFTNormNone}
            : std::vector<int32_t>{NuFFTNormSqrt, NuFFTNormNone};
    for (int32_t flag : flags) {
        SCOPED_TRACE("flag " + std::to_string(flag));
        NuFFTTestSpec spec(order, flag);
        // The extra byte puts the work buffer at an odd address, so the transforms have to cope
        // with one that has no alignment at all. It also keeps the vector from being empty when
        // the spec needs zero bytes, so `work` is not null.
        std::vector<uint8_t> buffer(size_t(spec.BufferSize()) + 1);
        uint8_t* work = buffer.data() + 1;
        const std::vector<float> back = Inverse(Forward(x, spec.get(), work), spec.get(), work);
        // With one direction scaled by 1/N, or the scale shared between both, the round trip
        // returns the input. With no scaling each sample comes back N times as large, for example
        // 3 as 12 at order 2.
        EXPECT_LT(NuFFTRelativeRms(back.data(), x, flag == NuFFTNormNone ? N : 1.0), kTolerance);
    }
}

// Range excludes its end, hence the + 1 to include order 24. Combine varies the last range
// fastest, so in a plain sequential run the levels of one order follow each other and ReferenceAt
// computes its data once for them.
INSTANTIATE_TEST_SUITE_P(EveryOrder, FFTTransformAtOrder,
                         ::testing::Combine(::testing::Range(0, kMaxTestedOrder + 1),
                                            ::testing::Range(0, NuSPLevelCount)),
                         [](const ::testing::TestParamInfo<std::tuple<int32_t, int32_t>>& info) {
                             // Gives names such as order12_level3. Gtest requires them to be
                             // unique and made of letters, digits and underscores.
                             return "order" + std::to_string(std::get<0>(info.param)) + "_level" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The level's drivers with separate source and destination against the
// in-place public operation; the source stays untouched.
TEST(FFTTransform, OutOfPlaceEqualsInPlace)
{
    using Driver = NuSPStatus (*)(const float*, float*, const NuFFTSpec*, uint8_t*);
    // Indexed by level number, so entry i must be the driver of level i, and a new level needs an
    // entry in both arrays.
    const Driver forward[] = {NuFFTForwardRealLevel0, NuFFTForwardRealLevel1, NuFFTForwardRealLevel2,
                              NuFFTForwardRealLevel3, NuFFTForwardRealLevel4};
    const Driver inverse[] = {NuFFTInverseRealLevel0, NuFFTInverseRealLevel1, NuFFTInverseRealLevel2,
                              NuFFTInverseRealLevel3, NuFFTInverseRealLevel4};
    for (int32_t order = 0; order <= 20; ++order) {
        const std::vector<float> x = NuFFTTestSignal(order, 11);
        ForEachLevel(order, [&](int32_t level) {
            NuFFTTestSpec spec(order, NuFFTNormSqrt);
            const std::vector<float> inPlace = Forward(x, spec.get());
            // The fill value makes an element that the driver fails to write show up in the bit
            // comparison.
            std::vector<float> out(x.size(), -7.0f);
            EXPECT_EQ(forward[level](x.data(), out.data(), spec.get(), nullptr), NuSPStsOk);
            EXPECT_TRUE(SameBits(out.data(), inPlace.data(), x.size()));

            const std::vector<float> inverseInPlace = Inverse(inPlace, spec.get());
            std::vector<float> back(x.size(), -7.0f);
            EXPECT_EQ(inverse[level](inPlace.data(), back.data(), spec.get(), nullptr), NuSPStsOk);
            EXPECT_TRUE(SameBits(back.data(), inverseInPlace.data(), x.size()));
        });
    }
}

// Data and work buffers at every 4-byte offset from a 32-byte boundary give
// the bits of the aligned case; a null work buffer equals a supplied one.
TEST(FFTTransform, AlignmentAndWorkBufferDoNotChangeResults)
{
    for (int32_t order : {0, 1, 2, 4, 5, 6, 7, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
        const std::vector<float> x = NuFFTTestSignal(order, 5);
        ForEachLevel(order, [&](int32_t) {
            NuFFTTestSpec spec(order, NuFFTNormInverse);
            const std::vector<float> reference = Forward(x, spec.get());
            const std::vector<float> referenceBack = Inverse(reference, spec.get());
            const int32_t bufferBytes = spec.BufferSize();
            for (size_t offset : {size_t(4), size_t(8), size_t(12), size_t(20), size_t(28)}) {
                SCOPED_TRACE("offset " + std::to_string(offset));
                NuFFTTestFloats data(x.size(), offset);
                // One more than the data's offset, so the work buffer starts at an odd address
                // while the floats stay on 4-byte steps.
                NuSPGuardedBuffer work(size_t(bufferBytes), offset + 1);
                data.Load(x);
                // When the spec needs no work memory the transform gets null, so any use of the
                // buffer would show at once.
                uint8_t* workBytes = bufferBytes > 0 ? work.bytes() : nullptr;
                ASSERT_EQ(NuFFTForwardReal(data.data(), spec.get(), workBytes), NuSPStsOk);
                EXPECT_TRUE(SameBits(data.data(), reference.data(), x.size()));
                // Continues on the forward's output. That equals `reference` bit for bit if the
                // check above passed, so `referenceBack` is the right thing to compare with.
                ASSERT_EQ(NuFFTInverseReal(data.data(), spec.get(), workBytes), NuSPStsOk);
                EXPECT_TRUE(SameBits(data.data(), referenceBack.data(), x.size()));
                // Catches writes outside the number of bytes that BufferSize promised.
                EXPECT_TRUE(work.GuardsIntact());
            }
        });
    }
}

TEST(FFTTransform, ImpulseConstantAndAlternatingSignals)
{
    for (int32_t order = 1; order <= 16; ++order) {
        const size_t N = size_t(1) << order;
        ForEachLevel(order, [&](int32_t) {
            NuFFTTestSpec spec(order, NuFFTNormNone);
            std::vector<float> impulse(N, 0.0f);
            impulse[0] = 1.0f;
            // In the packed layout element 0 is bin 0, element 1 is the real bin N/2, and from 2
            // on come real and imaginary pairs. An impulse at sample 0 has every bin equal to 1 +
            // 0i, so the even elements and element 1 are 1.
            std::vector<float> want(N, 0.0f);
            for (size_t i = 0; i < N; i += 2)
                want[i] = 1.0f;
            want[1] = 1.0f;
            // Vector equality compares values, so a zero imaginary part may carry either sign.
            EXPECT_EQ(Forward(impulse, spec.get()), want);

            const std::vector<float> constant(N, 0.5f);
            std::vector<float> got = Forward(constant, spec.get());
            EXPECT_FLOAT_EQ(got[0], 0.5f * float(N));
            // The permitted residue grows with N, as the sum in bin 0 does: at order 10 it is
            // about 0.01 beside a peak of 512.
            for (size_t i = 1; i < N; ++i)
                EXPECT_NEAR(got[i], 0.0f, 1e-5 * double(N)) << i;

            std::vector<float> alternating(N);
            for (size_t i = 0; i < N; ++i)
                alternating[i] = i % 2 ? -0.25f : 0.25f;
            got = Forward(alternating, spec.get());
            // Signs that flip at each sample are the frequency of bin N/2, so all the energy lands
            // in element 1: N times 0.25.
            EXPECT_FLOAT_EQ(got[1], 0.25f * float(N));
            EXPECT_NEAR(got[0], 0.0f, 1e-5 * double(N));
            for (size_t i = 2; i < N; ++i)
                EXPECT_NEAR(got[i], 0.0f, 1e-5 * double(N)) << i;
        });
    }
}

TEST(FFTTransform, SmallOrdersGiveTheirExactValues)
{
    ForEachLevel(2, [&](int32_t) {
        NuFFTTestSpec none(2, NuFFTNormNone);
        // Packed result of four points: the sum 10, the alternating sum 1 - 2 + 3 - 4 = -2, then
        // bin 1 as (1 - 3) + (4 - 2)i = -2 + 2i.
        EXPECT_EQ(Forward({1, 2, 3, 4}, none.get()), (std::vector<float>{10, -2, -2, 2}));
        // Bins 0 and N/2 count once and bin 1 twice, for its conjugate. The first sample is 10 - 2
        // + 2 * (-2) = 4, which is N times the original 1.
        EXPECT_EQ(Inverse({10, -2, -2, 2}, none.get()), (std::vector<float>{4, 8, 12, 16}));
        NuFFTTestSpec inverse(2, NuFFTNormInverse);
        EXPECT_EQ(Inverse({10, -2, -2, 2}, inverse.get()), (std::vector<float>{1, 2, 3, 4}));
        NuFFTTestSpec forward(2, NuFFTNormForward);
        EXPECT_EQ(Forward({1, 2, 3, 4}, forward.get()), (std::vector<float>{2.5f, -0.5f, -0.5f, 0.5f}));
    });
    ForEachLevel(0, [&](int32_t) {
        NuFFTTestSpec sqrtN(0, NuFFTNormSqrt);
        // With N = 1 the transform is the identity and every scale factor is 1.
        EXPECT_EQ(Forward({-3.5f}, sqrtN.get()), std::vector<float>{-3.5f});
        EXPECT_EQ(Inverse({-3.5f}, sqrtN.get()), std::vector<float>{-3.5f});
    });
    ForEachLevel(1, [&](int32_t) {
        NuFFTTestSpec none(1, NuFFTNormNone);
        // Two points give sum and difference, 3 + 5 and 3 - 5, and the unscaled inverse is the
        // same operation.
        EXPECT_EQ(Forward({3, 5}, none.get()), (std::vector<float>{8, -2}));
        EXPECT_EQ(Inverse({3, 5}, none.get()), (std::vector<float>{8, -2}));
        NuFFTTestSpec forward(1, NuFFTNormForward);
        EXPECT_EQ(Forward({3, 5}, forward.get()), (std::vector<float>{4, -1}));
        // The forward flag must leave the inverse unscaled, so this is still 8 and -2.
        EXPECT_EQ(Inverse({3, 5}, forward.get()), (std::vector<float>{8, -2}));
    });
}

// Without a work buffer a transform allocates its own; with none needed it
// allocates nothing and still works at every order of the direct ranges.
TEST(FFTTransform, NullWorkBufferEqualsSuppliedOne)
{
    for (int32_t order = 0; order <= 22; ++order) {
        const std::vector<float> x = NuFFTTestSignal(order, 9);
        ForEachLevel(order, [&](int32_t) {
            NuFFTTestSpec spec(order, NuFFTNormForward);
            std::vector<uint8_t> buffer(size_t(spec.BufferSize()) + 3);
            // An offset of three bytes again gives an odd address, and `work` is non-null even if
            // the spec asks for zero bytes.
            uint8_t* work = buffer.data() + 3;
            const std::vector<float> a = Forward(x, spec.get(), nullptr);
            const std::vector<float> b = Forward(x, spec.get(), work);
            EXPECT_TRUE(SameBits(a.data(), b.data(), x.size()));
            EXPECT_TRUE(SameBits(Inverse(a, spec.get(), nullptr).data(), Inverse(a, spec.get(), work).data(),
                                 x.size()));
        });
    }
}

} // namespace
