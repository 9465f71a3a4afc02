/*
 * Runs the float-tap and double-tap filters at levels 0 to 4 and judges outputs and delay values
 * by exact bits against the scalar model, by tolerance against a double-precision recursion, and
 * by comparing levels with each other. Shared bodies are templates on the tap type, which
 * NuIIRTestKind maps to the matching entry points, and the parameterised cases call them with the
 * current level. Many cases cut one signal into calls of random length, so the state carried
 * between calls is tested along with the samples. Generators start from fixed seeds, and the order
 * of draws decides which data a case sees.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "primitives/vector/vector_arith.h"
#include "tests/primitives/iir/iir_filter_model.h"
#include "tests/primitives/iir/iir_test_support.h"

namespace {

// Compares memory, not values: +0 and -0 count as different, and two NaNs with the same pattern
// count as equal, neither of which == would give.
template <typename T>
bool SameBits(const T* a, const T* b, size_t n)
{
    return std::memcmp(a, b, n * sizeof(T)) == 0;
}

// Supplies the level as the test parameter. GoogleTest builds a new fixture for each test, so
// m_mxcsr exists before SetUp runs and lasts until that test is over.
class NuIIRFilterLevels : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override { NU_IIR_REQUIRE_LEVEL(GetParam()); }
    int32_t Level() const { return GetParam(); }
    NuSPScopedMXCSR m_mxcsr;
};

INSTANTIATE_TEST_SUITE_P(AllLevels, NuIIRFilterLevels, ::testing::Values(0, 1, 2, 3, 4));

// Taps and samples are small powers of two, so the products and sums are exact in float and the
// expected values hold whatever the grouping. Six samples for one section exceed the limit of
// four, which puts them on the model's block path at levels above 0.
template <typename T>
void ExpectImpulseExamples(int32_t level)
{
    NuSPScopedLevel scoped(level);
    using Kind = NuIIRTestKind<T>;
    {
        // y[n] = x[n] + 0.5 y[n-1]: the impulse halves each step.
        NuIIRTestState<T> s({1, 0, 0, 1, -0.5, 0});
        ASSERT_EQ(s.status, NuSPStsOk);
        const float impulse[6] = {1, 0, 0, 0, 0, 0}, zeros[6] = {};
        float y[6];
        ASSERT_EQ(Kind::Filter(impulse, y, 6, s.get()), NuSPStsOk);
        const float want[6] = {1, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(y[i], want[i]) << i;
        // What the next sample would receive: 0.5 * y[5] = 0.5 * 0.03125 = 0.015625. The second
        // value stays zero because b2 and a2 are zero.
        EXPECT_EQ(s->DelayLine[0], T(0.015625));
        EXPECT_EQ(s->DelayLine[1], T(0));
        // Silence as input shows that the tail continues from the stored delay, starting with the
        // 0.015625 just checked.
        ASSERT_EQ(Kind::Filter(zeros, y, 6, s.get()), NuSPStsOk);
        const float next[6] = {0.015625f, 0.0078125f, 0.00390625f, 0.001953125f, 0.0009765625f, 0.00048828125f};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(y[i], next[i]) << i;
    }
    {
        // With no feedback the response is the three numerator taps themselves, and two zero
        // inputs at the end are enough to empty the delay line.
        NuIIRTestState<T> s({1, 2, 1, 1, 0, 0});
        const float impulse[5] = {1, 0, 0, 0, 0};
        float y[5];
        ASSERT_EQ(Kind::Filter(impulse, y, 5, s.get()), NuSPStsOk);
        const float want[5] = {1, 2, 1, 0, 0};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(y[i], want[i]) << i;
        EXPECT_EQ(s->DelayLine[0], T(0));
        EXPECT_EQ(s->DelayLine[1], T(0));
    }
}

TEST_P(NuIIRFilterLevels, ImpulseExamplesAreExact)
{
    // A fatal assertion inside the helper returns from the helper only, so the double run still
    // takes place when the float run fails.
    ExpectImpulseExamples<float>(Level());
    ExpectImpulseExamples<double>(Level());
}

// Gives the filter several bad arguments at once to pin down which error wins: a null pointer
// comes before a bad length, and a bad length before a state of the wrong kind.
template <typename T>
void ExpectChecks(int32_t level)
{
    NuSPScopedLevel scoped(level);
    using Kind = NuIIRTestKind<T>;
    using Other = NuIIRTestKind<typename std::conditional<sizeof(T) == 4, double, float>::type>;
    NuIIRTestState<T> s({1, 0, 0, 1, -0.5, 0});
    // The state of the opposite tap type is a valid object, so the later mismatch is about its
    // kind and not about broken contents.
    const std::vector<typename std::conditional<sizeof(T) == 4, double, float>::type> otherTaps = {1, 0, 0, 1, 0, 0};
    typename Other::State* other = nullptr;
    ASSERT_EQ(Other::Init(&other, otherTaps.data(), 1, nullptr), NuSPStsOk);
    const std::vector<T> delay(s->DelayLine, s->DelayLine + 2);
    const float x[4] = {1, 2, 3, 4};
    float y[4] = {7, 7, 7, 7};
    EXPECT_EQ(Kind::Filter(x, y, 4, nullptr), NuSPStsNullPtr);
    // Length 0 would be an error by itself; the null source has to be reported first. The next
    // call does the same with a null destination and length -1.
    EXPECT_EQ(Kind::Filter(nullptr, y, 0, s.get()), NuSPStsNullPtr);
    EXPECT_EQ(Kind::Filter(x, nullptr, -1, s.get()), NuSPStsNullPtr);
    EXPECT_EQ(Kind::Filter(x, y, 0, s.get()), NuSPStsSizeErr);
    // The state is also of the wrong kind here, yet the length error is expected. The same state
    // with length 4 then yields the mismatch.
    EXPECT_EQ(Kind::Filter(x, y, -3, reinterpret_cast<typename Kind::State*>(other)), NuSPStsSizeErr);
    EXPECT_EQ(Kind::Filter(x, y, 4, reinterpret_cast<typename Kind::State*>(other)), NuSPStsContextMismatch);
    // A record with 6 in its first word and zeros in the rest must be refused as a foreign
    // context.
    alignas(32) uint32_t fftRecord[32] = {6};
    EXPECT_EQ(Kind::Filter(x, y, 4, reinterpret_cast<typename Kind::State*>(fftRecord)), NuSPStsContextMismatch);
    // The buffer was filled with 7, so any sample written by a refused call would show up here.
    for (float v : y)
        EXPECT_EQ(v, 7.0f);
    EXPECT_EQ(s->DelayLine[0], delay[0]);
    Other::Free(other);
}

TEST_P(NuIIRFilterLevels, ChecksComeFirstAndWriteNothing)
{
    ExpectChecks<float>(Level());
    ExpectChecks<double>(Level());
}

// Random sections, random signals cut into random calls, taps reloaded
// halfway: output and delay values equal the scalar model bit for bit, and
// in place gives the same bits as out of place.
template <typename T>
void ExpectModel(int32_t level, uint32_t seed)
{
    // The level stays selected for as long as this object lives, so it has to come before the
    // states and filter calls.
    NuSPScopedLevel scoped(level);
    using Kind = NuIIRTestKind<T>;
    std::mt19937 rng(seed);
    for (int32_t sections : {1, 2, 3, 10}) {
        // The limits straddle the path choices. For 10 sections, a limit of 40 keeps all calls
        // sample by sample, 41 just admits the block method, and 2600 allows calls longer than one
        // 1024-sample block.
        for (int32_t maxBlock : {4 * sections, 4 * sections + 1, 64, 1024, 2600}) {
            const std::vector<T> taps = NuIIRRandomBiquads<T>(rng, sections);
            const std::vector<T> retaps = NuIIRRandomBiquads<T>(rng, sections);
            std::vector<T> delay(2 * sections);
            for (T& v : delay)
                v = T(std::uniform_real_distribution<double>(-0.5, 0.5)(rng));
            // Two states start out equal: one filters from x to y, the other overwrites its own
            // input.
            NuIIRTestState<T> out(taps, &delay), in(taps, &delay);
            ASSERT_EQ(out.status, NuSPStsOk);
            NuIIRFilterModel<T> model(level, taps, &delay);
            const int32_t total = 3000;
            const std::vector<float> x = NuIIRRandomSignal(rng, total);
            std::vector<float> y(total), yin(x), want(total);
            const std::vector<int32_t> cuts = NuIIRRandomCuts(rng, total, maxBlock);
            int32_t at = 0;
            for (size_t c = 0; c < cuts.size(); ++c) {
                // With 10 calls the reload happens before the call with index 5. The model keeps
                // its delay values across Load, so SetTaps must keep them too for the rest of the
                // signal to match.
                if (c == cuts.size() / 2) {
                    ASSERT_EQ(Kind::SetTaps(retaps.data(), out.get()), NuSPStsOk);
                    ASSERT_EQ(Kind::SetTaps(retaps.data(), in.get()), NuSPStsOk);
                    model.Load(retaps);
                }
                ASSERT_EQ(Kind::Filter(x.data() + at, y.data() + at, cuts[c], out.get()), NuSPStsOk);
                // Each call overwrites only its own stretch, so the input of later calls is still
                // intact.
                ASSERT_EQ(Kind::Filter(yin.data() + at, yin.data() + at, cuts[c], in.get()), NuSPStsOk);
                model.Filter(x.data() + at, want.data() + at, cuts[c]);
                at += cuts[c];
            }
            // Checking sample by sample stops at the first difference and names its position,
            // which a single comparison of the buffers would not.
            for (int32_t i = 0; i < total; ++i)
                ASSERT_EQ(NuSPBits(y[i]), NuSPBits(want[i]))
                    << "sample " << i << " sections " << sections << " block " << maxBlock;
            EXPECT_TRUE(SameBits(yin.data(), y.data(), total)) << sections << " " << maxBlock;
            EXPECT_TRUE(SameBits(out->DelayLine, model.Delay().data(), 2 * sections));
            EXPECT_TRUE(SameBits(in->DelayLine, out->DelayLine, 2 * sections));
        }
    }
}

// Adding the level to the seed gives each level its own taps and signals.
TEST_P(NuIIRFilterLevels, FloatTapsFollowTheScalarModelBitForBit) { ExpectModel<float>(Level(), 100 + Level()); }

TEST_P(NuIIRFilterLevels, DoubleTapsFollowTheScalarModelBitForBit) { ExpectModel<double>(Level(), 200 + Level()); }

// Against the plain double-precision recursion of the stored taps: float
// taps within a few float ulps of the output's peak, double taps within
// one ulp of each sample.
template <typename T>
void ExpectReference(int32_t level, uint32_t seed)
{
    // The helper filters in random cuts but runs the reference over the signal in one go, so
    // agreement also means that the cut positions do not matter beyond the tolerance.
    NuSPScopedLevel scoped(level);
    using Kind = NuIIRTestKind<T>;
    std::mt19937 rng(seed);
    for (int32_t sections : {1, 2, 5}) {
        const std::vector<T> taps = NuIIRRandomBiquads<T>(rng, sections, 0.85);
        NuIIRTestState<T> s(taps);
        // Must be built before the first filter call, while the delay line still has its starting
        // values.
        NuIIRReference ref(s->Taps, s->DelayLine, sections);
        ref.roundEachSection = false;
        const int32_t total = 4096;
        const std::vector<float> x = NuIIRRandomSignal(rng, total);
        std::vector<float> y(total);
        std::vector<double> want(total);
        int32_t at = 0;
        for (int32_t n : NuIIRRandomCuts(rng, total, 1024)) {
            ASSERT_EQ(Kind::Filter(x.data() + at, y.data() + at, n, s.get()), NuSPStsOk);
            at += n;
        }
        ref.Run(x.data(), want.data(), total);
        // Float rounding errors scale with the largest values in the recursion, so the float bound
        // is tied to the peak and not to samples that happen to be near zero.
        double peak = 0;
        for (double v : want)
            peak = std::max(peak, std::fabs(v));
        for (int32_t i = 0; i < total; ++i) {
            // Example: five sections with float taps allow 8 * 5 = 40 ulps of the peak, while
            // double taps allow one ulp of the sample itself.
            const double tolerance = sizeof(T) == 4 ? 8 * sections * NuIIRUlp(peak) : NuIIRUlp(want[i]);
            ASSERT_LE(std::fabs(double(y[i]) - want[i]), tolerance) << i << " sections " << sections;
        }
    }
}

// The seed does not depend on the level, so each level meets the same taps and signal.
TEST_P(NuIIRFilterLevels, FloatTapsAgreeWithTheDoubleRecursion) { ExpectReference<float>(Level(), 7); }

TEST_P(NuIIRFilterLevels, DoubleTapsAgreeWithTheDoubleRecursion) { ExpectReference<double>(Level(), 8); }

// Runs one signal through freshly made states at two levels.
template <typename T>
void RunAt(int32_t level, const std::vector<T>& taps, const std::vector<float>& x, const std::vector<int32_t>& cuts,
           std::vector<float>& y, std::vector<T>& delay)
{
    NuSPScopedLevel scoped(level);
    NuIIRTestState<T> s(taps);
    y.assign(x.size(), 0.0f);
    int32_t at = 0;
    for (int32_t n : cuts) {
        NuIIRTestKind<T>::Filter(x.data() + at, y.data() + at, n, s.get());
        at += n;
    }
    // Six taps and two delay values per section make the delay line a third of the tap count: 12
    // taps give 4 values. The copy is taken before the state goes out of scope.
    delay.assign(s->DelayLine, s->DelayLine + taps.size() / 3);
}

TEST(NuIIRFilterCrossLevel, Levels1To3AreIdenticalAndLevel4DiffersOnlyWhereAllowed)
{
    NU_IIR_REQUIRE_LEVEL(3);
    // Level 4 is optional: where it cannot run, the comparisons among the lower levels still
    // count.
    const bool avx = NuIIRTestLevelRunnable(4);
    NuSPScopedMXCSR mxcsr;
    std::mt19937 rng(21);
    bool floatDiffered = false;
    for (int trial = 0; trial < 8; ++trial) {
        // The section count cycles through 1, 2, 3 over the eight trials.
        const int32_t sections = 1 + trial % 3;
        const std::vector<float> taps = NuIIRRandomBiquads<float>(rng, sections);
        const std::vector<double> tapsDouble = NuIIRRandomBiquads<double>(rng, sections);
        const std::vector<float> x = NuIIRRandomSignal(rng, 5000);
        const std::vector<int32_t> cuts = NuIIRRandomCuts(rng, 5000, 1500);
        std::vector<float> y1, y;
        std::vector<float> d1, d;
        std::vector<double> dd1, dd;
        RunAt(1, taps, x, cuts, y1, d1);
        for (int32_t level : {2, 3}) {
            RunAt(level, taps, x, cuts, y, d);
            // Vector equality compares by value, so it would accept zeros of opposite sign; the
            // delay values below are held to exact bits.
            EXPECT_EQ(y, y1);
            EXPECT_TRUE(SameBits(d.data(), d1.data(), d.size()));
        }
        if (avx) {
            RunAt(4, taps, x, cuts, y, d);
            // Collected over all trials, because a single signal could round to the same outputs
            // under both groupings.
            floatDiffered |= !SameBits(y.data(), y1.data(), y.size());
        }
        // Double taps: every level from 1 to 4 gives the same bits.
        std::vector<float> yd1, yd;
        RunAt(1, tapsDouble, x, cuts, yd1, dd1);
        for (int32_t level : {2, 3, 4}) {
            if (!NuIIRTestLevelRunnable(level))
                continue;
            RunAt(level, tapsDouble, x, cuts, yd, dd);
            EXPECT_TRUE(SameBits(yd.data(), yd1.data(), yd.size())) << level;
            EXPECT_TRUE(SameBits(dd.data(), dd1.data(), dd.size())) << level;
        }
        // Blocks of at most 4 x sections run sample by sample: level 4 agrees
        // with level 1 there, and (with nonzero a2) with level 0.
        const std::vector<int32_t> small = NuIIRRandomCuts(rng, 5000, 4 * sections);
        std::vector<float> y0;
        RunAt(1, taps, x, small, y1, d1);
        // Only the outputs are compared with level 0. The delay values land in d and are then
        // overwritten or ignored.
        RunAt(0, taps, x, small, y0, d);
        EXPECT_TRUE(SameBits(y0.data(), y1.data(), y1.size()));
        if (avx) {
            RunAt(4, taps, x, small, y, d);
            EXPECT_TRUE(SameBits(y.data(), y1.data(), y1.size()));
        }
    }
    // The grouping of y[1] (and h3) makes level 4 differ somewhere.
    EXPECT_TRUE(floatDiffered || !avx);
}

TEST_P(NuIIRFilterLevels, BlockThresholdIsFourTimesTheSections)
{
    // 4S samples go sample by sample, 4S + 1 by the block method, and 1026
    // as a block of 1024 and two single samples; the model splits the same way.
    NuSPScopedLevel scoped(Level());
    std::mt19937 rng(33);
    for (int32_t sections : {1, 3}) {
        const std::vector<float> taps = NuIIRRandomBiquads<float>(rng, sections);
        // For 3 sections the lengths are 12, 13 and 1026. In the last one the remaining two
        // samples must pick up the delay values that the 1024-sample block left behind.
        for (int32_t n : {4 * sections, 4 * sections + 1, 1026}) {
            const std::vector<float> x = NuIIRRandomSignal(rng, size_t(n));
            // State and model are rebuilt for each length, so each run starts from a zero delay
            // line.
            NuIIRTestState<float> s(taps);
            NuIIRFilterModel<float> model(Level(), taps);
            std::vector<float> y(n), want(n);
            ASSERT_EQ(NuIIRFilter(x.data(), y.data(), n, s.get()), NuSPStsOk);
            model.Filter(x.data(), want.data(), n);
            EXPECT_TRUE(SameBits(y.data(), want.data(), size_t(n))) << sections << " " << n;
        }
    }
}

// Compares one two-section state with two one-section states in sequence. The sequence passes
// through a float buffer, while the joint state keeps the intermediate signal in double.
TEST_P(NuIIRFilterLevels, TwoSectionDoubleStateRoundsOnlyOnce)
{
    NuSPScopedLevel scoped(Level());
    std::mt19937 rng(44);
    const std::vector<double> taps = NuIIRRandomBiquads<double>(rng, 2);
    NuIIRTestState<double> both(taps);
    NuIIRTestState<double> first(std::vector<double>(taps.begin(), taps.begin() + 6));
    NuIIRTestState<double> second(std::vector<double>(taps.begin() + 6, taps.end()));
    const std::vector<float> x = NuIIRRandomSignal(rng, 2048);
    std::vector<float> y(2048), chain(2048);
    ASSERT_EQ(NuIIRFilterDouble(x.data(), y.data(), 2048, both.get()), NuSPStsOk);
    ASSERT_EQ(NuIIRFilterDouble(x.data(), chain.data(), 2048, first.get()), NuSPStsOk);
    ASSERT_EQ(NuIIRFilterDouble(chain.data(), chain.data(), 2048, second.get()), NuSPStsOk);
    NuIIRReference once(both->Taps, both->DelayLine, 2);
    std::vector<double> want(2048);
    // The joint state has already filtered 2048 samples, so the reference has to be put back to a
    // zero start: two values for each of two sections.
    once.delay.assign(4, 0.0);
    once.Run(x.data(), want.data(), 2048);
    int differ = 0;
    for (int i = 0; i < 2048; ++i) {
        EXPECT_LE(std::fabs(double(y[i]) - want[i]), NuIIRUlp(want[i]));
        // Counts samples where the extra rounding shows. The check below needs at least one, or
        // the test could not tell the two routes apart.
        differ += y[i] != chain[i];
    }
    EXPECT_GT(differ, 0); // the chain rounds between the sections
}

// The product's road: a list of one-section states run one after the
// other, in place after the first, with 1e-15 added after each.
TEST_P(NuIIRFilterLevels, ProductChainOfOneSectionStates)
{
    NuSPScopedLevel scoped(Level());
    std::mt19937 rng(55);
    const int32_t sections = 10;
    const std::vector<double> taps = NuIIRRandomBiquads<double>(rng, sections);
    std::vector<NuIIRStateDouble*> states(sections, nullptr);
    for (int32_t s = 0; s < sections; ++s) {
        std::vector<double> one(taps.begin() + 6 * s, taps.begin() + 6 * s + 6);
        // The reciprocal is stored first because the loop also scales one[3]. With one[3] = 2, r
        // is 0.5 and all six taps are halved.
        const double r = 1.0 / one[3];
        for (double& v : one)
            v *= r; // a0 = 1, as the equalizer passes them
        ASSERT_EQ(NuIIRInitStateDouble(&states[s], one.data(), 1, nullptr), NuSPStsOk);
    }
    const std::vector<float> x = NuIIRRandomSignal(rng, 4096);
    std::vector<float> y(4096);
    std::vector<double> want(4096);
    std::vector<NuIIRReference> refs;
    // Taken before any filtering, so each reference begins with the same delay values as its
    // state.
    for (int32_t s = 0; s < sections; ++s)
        refs.emplace_back(states[s]->Taps, states[s]->DelayLine, 1);
    int32_t at = 0;
    for (int32_t n : NuIIRRandomCuts(rng, 4096, 600)) {
        // Each stretch passes through all ten sections before the next stretch starts; only the
        // first section reads x.
        for (int32_t s = 0; s < sections; ++s) {
            ASSERT_EQ(NuIIRFilterDouble(s == 0 ? x.data() + at : y.data() + at, y.data() + at, n, states[s]),
                      NuSPStsOk);
            ASSERT_EQ(NuVectorAddConstInPlace(1e-15f, y.data() + at, n), NuSPStsOk);
        }
        at += n;
    }
    // The reference rounds to float and adds the constant between sections too.
    std::vector<float> stage(x);
    // The nesting is reversed here: one section handles all 4096 samples before the next. The
    // result is comparable because a section depends only on its own state and its input.
    for (int32_t s = 0; s < sections; ++s) {
        refs[s].Run(stage.data(), want.data(), 4096);
        for (int i = 0; i < 4096; ++i)
            stage[i] = float(want[i]) + 1e-15f;
    }
    float peak = 0;
    for (float v : stage)
        peak = std::max(peak, std::fabs(v));
    // The bound is relative to the final peak, since rounding differences build up over ten float
    // hand-overs.
    for (int i = 0; i < 4096; ++i)
        ASSERT_LE(std::fabs(y[i] - stage[i]), 1e-5f * peak) << i;
    for (NuIIRStateDouble* s : states)
        EXPECT_EQ(NuIIRFreeStateDouble(s), NuSPStsOk);
}

TEST_P(NuIIRFilterLevels, NonFiniteValuesSpreadIntoTheDelayLine)
{
    NuSPScopedLevel scoped(Level());
    // Both feedback taps are nonzero, so once a NaN enters, it stays in the recursion.
    NuIIRTestState<float> s({1, 0.5f, 0.25f, 1, -0.5f, 0.1f});
    std::vector<float> x(40, 1.0f), y(40);
    x[3] = NAN;
    ASSERT_EQ(NuIIRFilter(x.data(), y.data(), 40, s.get()), NuSPStsOk);
    // Only y[1] is checked as finite, because the fate of y[2] depends on the level: sample by
    // sample it would still be finite, as x[3] has not been read yet.
    EXPECT_FALSE(std::isnan(y[1])); // the block method reaches y[2] through its look-ahead
    EXPECT_TRUE(std::isnan(y[39]));
    EXPECT_TRUE(std::isnan(s->DelayLine[0]));
}

} // namespace
