// The double-tap block passes for integer samples and the single-section
// passes for every real sample type: bit for bit against the scalar models
// of the float-sample passes, the integer conversion against an exact
// reference, and a block-by-block driver against the plain recursion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "primitives/iir/iir_double_passes.h"
#include "tests/primitives/iir/iir_double_pass_model.h"
#include "tests/primitives/iir/iir_test_support.h"

namespace {

// The pass pointers for one instruction level. The table below fills them by position, so the
// field order here and the order in NU_PASSES must change together.
struct Passes {
    NuIIRFeedForwardInt16ToDoubleFn* ff16;
    NuIIRFeedForwardInt32ToDoubleFn* ff32;
    NuIIRFeedbackDoubleToInt16ScaledFn* fb16;
    NuIIRFeedbackDoubleToInt32ScaledFn* fb32;
    NuIIRFeedForwardBiquadDoubleToDoubleFn* bqFFDouble;
    NuIIRFeedForwardBiquadFloatToDoubleFn* bqFFFloat;
    NuIIRFeedForwardBiquadInt16ToDoubleFn* bqFF16;
    NuIIRFeedForwardBiquadInt32ToDoubleFn* bqFF32;
    NuIIRFeedbackBiquadDoubleToDoubleFn* bqFBDouble;
    NuIIRFeedbackBiquadDoubleToFloatFn* bqFBFloat;
    NuIIRFeedbackBiquadDoubleToInt16ScaledFn* bqFB16;
    NuIIRFeedbackBiquadDoubleToInt32ScaledFn* bqFB32;
};

// Pastes the level suffix onto each function name, so one list of names yields the initialiser for
// every level.
#define NU_PASSES(L)                                                                                          \
    {                                                                                                         \
        NuIIRFeedForwardInt16ToDouble##L, NuIIRFeedForwardInt32ToDouble##L, NuIIRFeedbackDoubleToInt16Scaled##L, \
            NuIIRFeedbackDoubleToInt32Scaled##L, NuIIRFeedForwardBiquadDoubleToDouble##L,                     \
            NuIIRFeedForwardBiquadFloatToDouble##L, NuIIRFeedForwardBiquadInt16ToDouble##L,                   \
            NuIIRFeedForwardBiquadInt32ToDouble##L, NuIIRFeedbackBiquadDoubleToDouble##L,                     \
            NuIIRFeedbackBiquadDoubleToFloat##L, NuIIRFeedbackBiquadDoubleToInt16Scaled##L,                   \
            NuIIRFeedbackBiquadDoubleToInt32Scaled##L                                                         \
    }
// Entry 0 holds null pointers and only pads the array, so that a level number indexes it directly.
// The suite is instantiated for levels 1 to 3 and never calls through it.
const Passes kPasses[4] = {{}, NU_PASSES(Level1), NU_PASSES(Level2), NU_PASSES(Level3)};
#undef NU_PASSES

// Runs each test once per level, with the test parameter as the index into kPasses. The member
// object is built before SetUp and lives until the test has ended.
class NuIIRDoublePasses : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override { NU_IIR_REQUIRE_LEVEL(GetParam()); }
    const Passes& P() const { return kPasses[GetParam()]; }
    NuSPScopedMXCSR m_mxcsr;
};

INSTANTIATE_TEST_SUITE_P(Levels, NuIIRDoublePasses, ::testing::Values(1, 2, 3));

// n values at a 16-byte boundary plus `shift` elements, the rest filled.
template <typename T>
struct Buffer {
    // The 32 spare elements cover the alignment skip, at most 15 bytes, and leave filled slack
    // after the last used element.
    Buffer(size_t n, size_t shift = 0, T fill = T(0)) : storage(n + shift + 32, fill), shift(shift) {}
    T* get()
    {
        // Skips whole elements up to the next 16-byte boundary, then adds the shift. If the
        // storage starts 8 bytes past a boundary, a double buffer skips one element and an int16_t
        // buffer four. A shift of 1 then puts doubles 8 bytes off the boundary, while a shift of 2
        // lands on one again.
        const uintptr_t p = reinterpret_cast<uintptr_t>(storage.data());
        return storage.data() + ((16 - p % 16) % 16) / sizeof(T) + shift;
    }
    std::vector<T> storage;
    size_t shift;
};

template <typename T>
std::vector<T> RandomInts(std::mt19937& rng, size_t n)
{
    // Mostly ordinary values, with the extremes of the type among them.
    std::uniform_int_distribution<int64_t> u(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    std::uniform_int_distribution<int> pick(0, 15);
    std::vector<T> v(n);
    for (T& x : v) {
        // Two draws in sixteen become an extreme, so even short inputs have a fair chance of
        // holding the minimum or maximum.
        const int k = pick(rng);
        x = k == 0 ? std::numeric_limits<T>::min() : k == 1 ? std::numeric_limits<T>::max() : T(u(rng));
    }
    return v;
}

std::vector<double> RandomDoubles(std::mt19937& rng, size_t n, double lo = -1, double hi = 1)
{
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<double> v(n);
    for (double& x : v)
        x = u(rng);
    return v;
}

// The integer output of y: y 2^-s clamped (a NaN to the top), nearest even.
template <typename T>
T Scaled(double y, int32_t s)
{
    const double hi = double(std::numeric_limits<T>::max()), lo = double(std::numeric_limits<T>::min());
    // A positive s divides and a negative s multiplies: 20 with s = 3 gives 2.5, and 3 with s = -2
    // gives 12.
    double v = std::ldexp(y, -s);
    // The clamp has to come before the cast, because converting an out-of-range double or a NaN to
    // an integer is undefined. The NaN needs its own test since it compares false with both
    // limits.
    if (std::isnan(v) || v > hi)
        v = hi;
    if (v < lo)
        v = lo;
    // nearbyint follows the current rounding mode, which is nearest even unless changed, so 2.5
    // becomes 2 and 3.5 becomes 4.
    return T(std::nearbyint(v));
}

// Splat taps b0 b0 b1 b1 ... of n + 1 random taps.
struct SplatTaps {
    // Holds the same taps twice: b singly for the scalar model, and lanes with each tap doubled,
    // on a 16-byte boundary, for the passes. Both must come from the same draw or the comparison
    // means nothing.
    SplatTaps(std::mt19937& rng, int32_t n) : b(RandomDoubles(rng, size_t(n + 1))), lanes(2 * size_t(n + 1))
    {
        for (int32_t i = 0; i <= n; ++i)
            lanes.get()[2 * i] = lanes.get()[2 * i + 1] = b[size_t(i)];
    }
    std::vector<double> b;
    Buffer<double> lanes;
};

// Which history positions a narrowing pass keeps: the one-at-a-time
// outputs, the last group's last two (orders 1, 2) or four (3, 4), and every
// output from order 5.
bool Kept(int32_t n, int32_t count, int32_t j)
{
    // With count = 21 there are five groups and the tail is j = 20. Order 2 then keeps 18, 19 and
    // 20, order 3 keeps 16 to 20, and order 5 keeps all of them. With count below 4 there is no
    // group and every output is tail.
    const int32_t groups = count / 4;
    const bool tail = j >= 4 * groups;
    const bool lastGroup = j >= 4 * (groups - 1) && !tail;
    return tail || n >= 5 || (lastGroup && (n >= 3 || j % 4 >= 2));
}

// ---- Feed-forward ----

TEST_P(NuIIRDoublePasses, IntegerFeedForwardHasTheFloatGroupingsAtEveryInputOffset)
{
    std::mt19937 rng(11);
    // Orders 0 to 3 reach the model's closed forms, and 4 to 9 reach its four-tap loop with each
    // possible number of taps left over.
    for (int32_t n = 0; n <= 9; ++n) {
        SplatTaps taps(rng, n);
        // The counts mix empty blocks, blocks shorter than a group, exact multiples and leftovers.
        // 13, for example, is one step of eight, one group of four and a single output.
        for (int32_t count : {0, 1, 2, 3, 5, 7, 8, 13, 17, 254}) {
            // Shifts 0 to 3 move the int16_t source by 0, 2, 4 and 6 bytes and the int32_t source
            // by 0, 4, 8 and 12, while the outputs stay aligned.
            for (size_t shift = 0; shift < 4; ++shift) {
                const size_t len = size_t(count + n);
                const std::vector<int16_t> x16 = RandomInts<int16_t>(rng, len);
                const std::vector<int32_t> x32 = RandomInts<int32_t>(rng, len);
                Buffer<int16_t> s16(len, shift);
                Buffer<int32_t> s32(len, shift);
                // Order 0 with count 0 gives an empty vector, whose data pointer may be null and
                // must not reach memcpy.
                if (len) {
                    std::memcpy(s16.get(), x16.data(), len * sizeof(int16_t));
                    std::memcpy(s32.get(), x32.data(), len * sizeof(int32_t));
                }
                // One extra slot holding 7.0 follows the outputs; a pass that stores a full vector
                // past count would overwrite it.
                Buffer<double> w16(size_t(count) + 1, 0, 7.0), w32(size_t(count) + 1, 0, 7.0);
                P().ff16(s16.get(), w16.get(), count, taps.lanes.get(), n);
                P().ff32(s32.get(), w32.get(), count, taps.lanes.get(), n);
                // Both integer types fit a double exactly, so the model starts from the same
                // values that the passes get by converting.
                const std::vector<double> d16(x16.begin(), x16.end()), d32(x32.begin(), x32.end());
                for (int32_t j = 0; j < count; ++j) {
                    // offGrid stays false for every shift: an integer source keeps one set of
                    // groupings wherever it starts.
                    ASSERT_EQ(NuSPBits(w16.get()[j]),
                              NuSPBits(FeedForwardDoubleModel(d16.data(), taps.b.data(), n, j, count, false)))
                        << n << " " << count << " " << j;
                    ASSERT_EQ(NuSPBits(w32.get()[j]),
                              NuSPBits(FeedForwardDoubleModel(d32.data(), taps.b.data(), n, j, count, false)))
                        << n << " " << count << " " << j;
                }
                EXPECT_EQ(w16.get()[count], 7.0);
                EXPECT_EQ(w32.get()[count], 7.0);
            }
        }
    }
}

// The section passes take no order argument and work as order 2, so each source needs two history
// samples before the block and the taps are b0 to b2. One model serves all four sample types once
// their samples are widened to double.
TEST_P(NuIIRDoublePasses, SectionFeedForwardIsTheOrder2FormForEveryType)
{
    std::mt19937 rng(12);
    SplatTaps taps(rng, 2);
    for (int32_t count : {0, 1, 3, 7, 8, 9, 16, 23, 254, 1022}) {
        const size_t len = size_t(count + 2);
        const std::vector<int16_t> x16 = RandomInts<int16_t>(rng, len);
        const std::vector<int32_t> x32 = RandomInts<int32_t>(rng, len);
        const std::vector<double> xd = RandomDoubles(rng, len, -5, 5);
        std::vector<float> xf(len);
        for (size_t i = 0; i < len; ++i)
            xf[i] = float(xd[i]);
        const std::vector<double> d16(x16.begin(), x16.end()), d32(x32.begin(), x32.end()), df(xf.begin(), xf.end());
        for (size_t shift = 0; shift < 4; ++shift) {
            Buffer<int16_t> s16(len, shift);
            Buffer<int32_t> s32(len, shift);
            Buffer<float> sf(len, shift);
            Buffer<double> sd(len, shift);
            std::memcpy(s16.get(), x16.data(), len * sizeof(int16_t));
            std::memcpy(s32.get(), x32.data(), len * sizeof(int32_t));
            std::memcpy(sf.get(), xf.data(), len * sizeof(float));
            std::memcpy(sd.get(), xd.data(), len * sizeof(double));
            Buffer<double> w16(size_t(count) + 1, 0, 7.0), w32(size_t(count) + 1, 0, 7.0),
                wf(size_t(count) + 1, 0, 7.0), wd(size_t(count) + 1, 0, 7.0);
            P().bqFF16(s16.get(), w16.get(), count, taps.lanes.get());
            P().bqFF32(s32.get(), w32.get(), count, taps.lanes.get());
            P().bqFFFloat(sf.get(), wf.get(), count, taps.lanes.get());
            P().bqFFDouble(sd.get(), wd.get(), count, taps.lanes.get());
            // A double source off the 16-byte grid sums every output as (t2 + t1) + t0.
            const bool offGrid = shift % 2 == 1;
            // Returns the bit pattern, so that a difference in the sign of a zero counts as a
            // mismatch too.
            auto model = [&](const std::vector<double>& x, int32_t j, bool loose) {
                return NuSPBits(FeedForwardDoubleModel(x.data(), taps.b.data(), 2, j, count, loose));
            };
            for (int32_t j = 0; j < count; ++j) {
                ASSERT_EQ(NuSPBits(w16.get()[j]), model(d16, j, false)) << count << " " << j;
                ASSERT_EQ(NuSPBits(w32.get()[j]), model(d32, j, false)) << count << " " << j;
                ASSERT_EQ(NuSPBits(wf.get()[j]), model(df, j, false)) << count << " " << j;
                ASSERT_EQ(NuSPBits(wd.get()[j]), model(xd, j, offGrid)) << count << " " << shift << " " << j;
            }
            for (Buffer<double>* w : {&w16, &w32, &wf, &wd})
                EXPECT_EQ(w->get()[count], 7.0);
        }
    }
}

// Order 0 with a tap of 1 makes each output the converted sample itself, which isolates the
// conversion from any summing. The end values of each type show whether sign and full width
// survive.
TEST_P(NuIIRDoublePasses, FeedForwardOfTheMostNegative16BitSampleIsExact)
{
    Buffer<double> taps(2), w(4);
    // Two equal lanes are the splat form of the single tap b0.
    taps.get()[0] = taps.get()[1] = 1.0;
    const int16_t x[3] = {-32768, 32767, -1};
    // The minimum is written as a subtraction because 2147483648 does not fit an int literal.
    const int32_t x32[3] = {-2147483647 - 1, 2147483647, -1};
    P().ff16(x, w.get(), 3, taps.get(), 0);
    EXPECT_EQ(w.get()[0], -32768.0);
    EXPECT_EQ(w.get()[1], 32767.0);
    EXPECT_EQ(w.get()[2], -1.0);
    P().ff32(x32, w.get(), 3, taps.get(), 0);
    EXPECT_EQ(w.get()[0], -2147483648.0);
    EXPECT_EQ(w.get()[1], 2147483647.0);
}

// ---- Feedback ----

struct Table {
    // Random look-ahead rows that belong to no real filter. Entries that would be tied together in
    // a derived table are independent here, so a pass that reads a weight from the wrong row or
    // lane gives a different result. The model reads up to row n + 1, within the n + 3 rows
    // allocated.
    Table(std::mt19937& rng, int32_t n) : rows(size_t(4 * (n + 3)))
    {
        const std::vector<double> r = RandomDoubles(rng, size_t(4 * (n + 3)), -0.3, 0.3);
        std::memcpy(rows.get(), r.data(), r.size() * sizeof(double));
    }
    Buffer<double> rows;
};

// Runs the model once for the full-precision outputs, then checks each pass in two ways: its
// integer output against the scaled and clamped model value, and its double history against the
// model or the starting contents, depending on what Kept says.
TEST_P(NuIIRDoublePasses, IntegerFeedbackHasTheFloatFormsTreesAndKeptOutputs)
{
    std::mt19937 rng(13);
    for (int32_t n = 1; n <= 9; ++n) {
        Table table(rng, n);
        for (int32_t count : {0, 1, 3, 4, 5, 7, 8, 21}) {
            // Covers no scaling, division by 8, multiplication by 4 and division by 2^20, the last
            // of which brings almost everything near zero.
            for (int32_t s : {0, 3, -2, 20}) {
                Buffer<double> w(size_t(count) + 1);
                // Large enough to saturate the 16-bit outputs now and then.
                const std::vector<double> wv = RandomDoubles(rng, size_t(count), -60000, 60000);
                if (count)
                    std::memcpy(w.get(), wv.data(), wv.size() * sizeof(double));
                // Random values fill the output positions as well as the history, so a slot that a
                // pass leaves alone can be told from one it has written.
                const std::vector<double> start = RandomDoubles(rng, size_t(n + count), -40000, 40000);
                std::vector<double> want = start;
                // Uses the default order-2 tail, which differs from the one the section passes
                // follow.
                FeedbackDoubleModel(w.get(), want.data(), count, table.rows.get(), n);

                std::vector<double> y16 = start, y32 = start;
                // Integer outputs start at index n, in step with the history array; the 99s show
                // whether the first n elements stay untouched.
                std::vector<int16_t> o16(size_t(n + count), 99);
                std::vector<int32_t> o32(size_t(n + count), 99);
                P().fb16(w.get(), y16.data(), count, table.rows.get(), n, o16.data(), s);
                P().fb32(w.get(), y32.data(), count, table.rows.get(), n, o32.data(), s);
                for (int32_t i = 0; i < n + count; ++i) {
                    if (i < n) {
                        EXPECT_EQ(o16[i], 99);
                        EXPECT_EQ(o32[i], 99);
                        EXPECT_EQ(NuSPBits(y16[i]), NuSPBits(start[i]));
                        continue;
                    }
                    ASSERT_EQ(o16[i], Scaled<int16_t>(want[i], s)) << n << " " << count << " " << i << " " << s;
                    ASSERT_EQ(o32[i], Scaled<int32_t>(want[i], s)) << n << " " << count << " " << i << " " << s;
                    // The history holds the unscaled outputs, whatever the scale.
                    const bool kept = Kept(n, count, i - n);
                    // Positions that are not kept must still hold their starting value, so a stray
                    // store into the history fails here even when its value is correct.
                    EXPECT_EQ(NuSPBits(y16[i]), NuSPBits(kept ? want[i] : start[i])) << n << " " << count << " " << i;
                    EXPECT_EQ(NuSPBits(y32[i]), NuSPBits(kept ? want[i] : start[i])) << n << " " << count << " " << i;
                }
            }
        }
    }
}

// Passing true to the model selects the section tail, (w + A2 y2) + A1 y1, for the one to three
// outputs after the last group. Whole groups use the same sums as the general order-2 pass.
TEST_P(NuIIRDoublePasses, SectionFeedbackSumsItsLastOutputsInItsOwnOrder)
{
    std::mt19937 rng(14);
    Table table(rng, 2);
    for (int32_t count : {0, 1, 2, 3, 4, 6, 7, 8, 11, 1022}) {
        Buffer<double> w(size_t(count) + 1);
        const std::vector<double> wv = RandomDoubles(rng, size_t(count), -3000, 3000);
        if (count)
            std::memcpy(w.get(), wv.data(), wv.size() * sizeof(double));
        const std::vector<double> start = RandomDoubles(rng, size_t(2 + count), -3000, 3000);
        std::vector<double> want = start;
        FeedbackDoubleModel(w.get(), want.data(), count, table.rows.get(), 2, true);

        // The double form at both alignments of the history.
        for (size_t shift = 0; shift < 2; ++shift) {
            // The history array is also the output of the double form, so it keeps every value,
            // and one memcmp can cover the two history values and all outputs together.
            Buffer<double> y(start.size(), shift);
            std::memcpy(y.get(), start.data(), start.size() * sizeof(double));
            P().bqFBDouble(w.get(), y.get(), count, table.rows.get());
            ASSERT_EQ(std::memcmp(y.get(), want.data(), want.size() * sizeof(double)), 0) << count << " " << shift;
        }
        // Each narrowing form gets its own copy of the history, since each writes to it while
        // running.
        Buffer<double> yf(start.size()), y16(start.size()), y32(start.size());
        for (Buffer<double>* y : {&yf, &y16, &y32})
            std::memcpy(y->get(), start.data(), start.size() * sizeof(double));
        std::vector<float> of(start.size(), -7.0f);
        std::vector<int16_t> o16(start.size(), 99);
        std::vector<int32_t> o32(start.size(), 99);
        P().bqFBFloat(w.get(), yf.get(), count, table.rows.get(), of.data());
        // The scales 1 and -1 halve and double the outputs, exercising both directions.
        P().bqFB16(w.get(), y16.get(), count, table.rows.get(), o16.data(), 1);
        P().bqFB32(w.get(), y32.get(), count, table.rows.get(), o32.data(), -1);
        for (int32_t i = 0; i < 2 + count; ++i) {
            if (i < 2) {
                EXPECT_EQ(of[i], -7.0f);
                EXPECT_EQ(o16[i], 99);
                EXPECT_EQ(o32[i], 99);
            } else {
                // The expected float is the double output rounded once; the recursion itself must
                // stay in double.
                ASSERT_EQ(NuSPBits(of[i]), NuSPBits(float(want[i]))) << count << " " << i;
                ASSERT_EQ(o16[i], Scaled<int16_t>(want[i], 1)) << count << " " << i;
                ASSERT_EQ(o32[i], Scaled<int32_t>(want[i], -1)) << count << " " << i;
            }
            // The two history values count as not kept, so they are compared with their starting
            // contents.
            const bool kept = i >= 2 && Kept(2, count, i - 2);
            for (Buffer<double>* y : {&yf, &y16, &y32})
                EXPECT_EQ(NuSPBits(y->get()[i]), NuSPBits(kept ? want[i] : start[i])) << count << " " << i;
        }
    }
}

TEST_P(NuIIRDoublePasses, IntegerOutputsScaleClampAndRoundToEven)
{
    // No feedback (order 1 with A1 = 0; a section with A1 = A2 = 0): each
    // output is its feed-forward value.
    Buffer<double> rows(16), section(20);
    // Element 4 is row 1, lane 0: for order 1 this is the weight of w[0] in lane 0 and of w[2] in
    // lane 2. Lanes 1 and 3 add their own w without a weight, so every output equals its input.
    rows.get()[4] = 1.0;
    // The same unit weight for order 2, where the feed-forward row is row 2 and so starts at
    // element 8.
    section.get()[8] = 1.0;
    struct Case {
        double y;
        int32_t s;
        int16_t want16;
        int32_t want32;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The ties 1.5, 2.5 and -2.5 separate rounding to even from rounding away from zero, and 20
    // and 28 with s = 3 become the ties 2.5 and 3.5. The last two rows test extreme scales: 3 *
    // 2^1022 comes back to exactly 3, and 1e300 * 2^1023 overflows to infinity and must clamp to
    // the top.
    const Case cases[] = {
        {40000.0, 0, 32767, 40000},
        {-40000.0, 0, -32768, -40000},
        {1.5, 0, 2, 2},
        {2.5, 0, 2, 2},
        {-2.5, 0, -2, -2},
        {3e10, 0, 32767, 2147483647},
        {-3e10, 0, -32768, -2147483647 - 1},
        {nan, 0, 32767, 2147483647},
        {INFINITY, 0, 32767, 2147483647},
        {-INFINITY, 0, -32768, -2147483647 - 1},
        {20.0, 3, 2, 2},
        {28.0, 3, 4, 4},
        {3.0, -2, 12, 12},
        {std::ldexp(3.0, 1022), 1022, 3, 3},
        {1e300, -1023, 32767, 2147483647},
    };
    for (const Case& c : cases) {
        // One output takes the single-step path and four take the group path; both have to scale
        // and clamp alike.
        for (int32_t count : {1, 4}) {
            // A group multiplies the infinities by zero weights too.
            if (std::isinf(c.y) && count > 1)
                continue;
            Buffer<double> w(4);
            for (int32_t j = 0; j < 4; ++j)
                w.get()[j] = c.y;
            // Both calls can share y because the only history they read, y[0], stays zero; the
            // later elements are outputs of the call.
            std::vector<double> y(size_t(2 + count), 0.0);
            std::vector<int16_t> o16(size_t(2 + count));
            std::vector<int32_t> o32(size_t(2 + count));
            P().fb16(w.get(), y.data(), count, rows.get(), 1, o16.data(), c.s);
            P().fb32(w.get(), y.data(), count, rows.get(), 1, o32.data(), c.s);
            // Order 1 puts its first output at index 1, while the section passes below start at
            // index 2. The arrays have room for either.
            for (int32_t j = 1; j <= count; ++j) {
                EXPECT_EQ(o16[j], c.want16) << c.y << " " << c.s << " " << count;
                EXPECT_EQ(o32[j], c.want32) << c.y << " " << c.s << " " << count;
            }
            Buffer<double> yb(size_t(2 + count));
            P().bqFB16(w.get(), yb.get(), count, section.get(), o16.data(), c.s);
            P().bqFB32(w.get(), yb.get(), count, section.get(), o32.data(), c.s);
            for (int32_t j = 2; j < 2 + count; ++j) {
                EXPECT_EQ(o16[j], c.want16) << c.y << " " << c.s << " " << count;
                EXPECT_EQ(o32[j], c.want32) << c.y << " " << c.s << " " << count;
            }
        }
    }
}

// ---- Whole signals, block after block ----

// The plain recursion in double from normalised taps b0..bN, a1..aN.
std::vector<double> PlainRecursion(const std::vector<double>& x, const double* taps, int32_t n)
{
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        double v = 0;
        // Samples before the start count as zero, so the first n outputs simply use fewer terms.
        for (int32_t k = 0; k <= n; ++k)
            if (i >= size_t(k))
                v += taps[k] * x[i - size_t(k)];
        // The a taps follow the b taps without a0, so a1 is at taps[n + 1]; for n = 2, a1 and a2
        // are elements 3 and 4. They are subtracted, as in the usual difference equation.
        for (int32_t k = 1; k <= n; ++k)
            if (i >= size_t(k))
                v -= taps[n + k] * y[i - size_t(k)];
        y[i] = v;
    }
    return y;
}

// Drives a feed-forward and a feedback pass over blocks of random length,
// carrying the last n inputs and outputs from block to block.
template <typename In, typename Out, typename FF, typename FB>
void RunBlocks(std::mt19937& rng, const std::vector<In>& x, int32_t n, FF ff, FB fb, std::vector<Out>& out,
               int32_t maxBlock)
{
    // Zero inputs and outputs before the first block match the zero start of PlainRecursion; any
    // other start would make the two signals differ from the first sample.
    std::vector<In> inputs(size_t(n), In(0));
    std::vector<double> history(size_t(n), 0.0);
    size_t at = 0;
    for (int32_t len : NuIIRRandomCuts(rng, int32_t(x.size()), maxBlock)) {
        // The passes expect n earlier samples directly before the block, so each source is the
        // carried inputs followed by len new ones.
        std::vector<In> src(inputs);
        src.insert(src.end(), x.begin() + ptrdiff_t(at), x.begin() + ptrdiff_t(at + size_t(len)));
        // Braces are needed: with parentheses this line would declare a function instead of a
        // buffer.
        Buffer<double> w{size_t(len)};
        ff(src.data(), w.get(), len);
        Buffer<double> y(size_t(n + len));
        std::memcpy(y.get(), history.data(), size_t(n) * sizeof(double));
        std::vector<Out> dst(size_t(n + len));
        fb(w.get(), y.get(), len, dst.data());
        for (int32_t j = 0; j < len; ++j)
            out[at + size_t(j)] = dst[size_t(n + j)];
        // src holds n + len samples, so its last n exist even when the block is shorter than the
        // order; some then come from an earlier block. With n = 2 and len = 1, the carried pair is
        // one old sample and the new one.
        inputs.assign(src.end() - n, src.end());
        // Takes the last n of the n + len history values. This relies on the narrowing passes
        // leaving those outputs in y, which is why what Kept describes grows with the order: at
        // least two for orders 1 and 2, four for 3 and 4, and all from 5.
        history.assign(y.get() + len, y.get() + len + n);
        at += size_t(len);
    }
}

// Uses real look-ahead tables from a created state, so the grouped outputs should agree with the
// ordinary recursion up to rounding, including across block joints where the carried history
// matters.
TEST_P(NuIIRDoublePasses, BlocksOfIntegerSamplesFollowThePlainRecursion)
{
    NuSPScopedLevel scoped(GetParam());
    std::mt19937 rng(15);
    for (int32_t n : {1, 2, 3, 4, 5, 8}) {
        const std::vector<double> taps = DirectTaps<double>(rng, n);
        NuIIRStateDouble* state = nullptr;
        ASSERT_EQ(NuIIRCreateDirectStateDouble(&state, taps.data(), n, nullptr), NuSPStsOk);
        const int32_t total = 4000;
        std::uniform_int_distribution<int32_t> u(-8000, 8000);
        std::vector<int16_t> x16(total);
        std::vector<int32_t> x32(total);
        // The largest 32-bit input is 8000 * 100000 = 8e8, well inside the int32_t range.
        for (int32_t i = 0; i < total; ++i) {
            x16[size_t(i)] = int16_t(u(rng));
            x32[size_t(i)] = u(rng) * 100000;
        }
        // The reference reads the state's own taps rather than the generated ones, whose a0 is
        // 1.25 and which PlainRecursion could not use directly.
        const std::vector<double> want16 = PlainRecursion(std::vector<double>(x16.begin(), x16.end()), state->Taps, n);
        const std::vector<double> want32 = PlainRecursion(std::vector<double>(x32.begin(), x32.end()), state->Taps, n);
        const Passes& p = P();
        std::vector<int16_t> out16(total);
        std::vector<int32_t> out32(total);
        const int32_t scale = 2;
        // The lambdas bind the taps, order and scale, which lets RunBlocks drive passes with
        // different argument lists through one pair of calls.
        RunBlocks(
            rng, x16, n, [&](const int16_t* s, double* w, int32_t k) { p.ff16(s, w, k, state->SplatTaps, n); },
            [&](const double* w, double* y, int32_t k, int16_t* d) { p.fb16(w, y, k, state->LookAhead, n, d, scale); },
            out16, 700);
        // Block passes add in another order than the plain recursion, so a value very close to a
        // half can round to the neighbouring integer; hence the tolerance of 1.
        for (int32_t i = 0; i < total; ++i)
            ASSERT_LE(std::abs(int32_t(out16[i]) - int32_t(Scaled<int16_t>(want16[i], scale))), 1) << n << " " << i;
        RunBlocks(
            rng, x32, n, [&](const int32_t* s, double* w, int32_t k) { p.ff32(s, w, k, state->SplatTaps, n); },
            [&](const double* w, double* y, int32_t k, int32_t* d) { p.fb32(w, y, k, state->LookAhead, n, d, scale); },
            out32, 700);
        // The difference is taken in double because two int32_t values far apart could overflow an
        // int32_t subtraction.
        for (int32_t i = 0; i < total; ++i)
            ASSERT_LE(std::fabs(double(out32[i]) - double(Scaled<int32_t>(want32[i], scale))), 1.0) << n << " " << i;
        EXPECT_EQ(NuIIRFreeStateOtherKind(state), NuSPStsOk);
    }
}

TEST_P(NuIIRDoublePasses, SectionBlocksOfEveryTypeFollowThePlainRecursion)
{
    NuSPScopedLevel scoped(GetParam());
    std::mt19937 rng(16);
    const std::vector<double> taps = NuIIRRandomBiquads<double>(rng, 1);
    NuIIRTestState<double> state(taps);
    ASSERT_EQ(state.status, NuSPStsOk);
    const double* st = state->Taps; // b0 b1 b2 a1 a2
    // For order 2 the state's layout already matches what PlainRecursion expects: three b taps,
    // then a1 and a2.
    const double direct[5] = {st[0], st[1], st[2], st[3], st[4]};
    const int32_t total = 5000;
    std::uniform_int_distribution<int32_t> u(-20000, 20000);
    std::vector<int16_t> x16(total);
    std::vector<int32_t> x32(total);
    std::vector<double> xd(total);
    std::vector<float> xf(total);
    // One draw feeds each integer sample, with 32-bit values up to 20000 * 50000 = 1e9, still in
    // range. The floating-point samples lie within -1 to 1, and the float signal is the double one
    // rounded.
    for (int32_t i = 0; i < total; ++i) {
        x16[size_t(i)] = int16_t(u(rng));
        x32[size_t(i)] = u(rng) * 50000;
        xd[size_t(i)] = u(rng) / 20000.0;
        xf[size_t(i)] = float(xd[size_t(i)]);
    }
    const Passes& p = P();
    const double* splat = state->SplatTaps;
    const double* rows = state->LookAhead;
    // The bound is relative for large values and about 1e-9 absolute near zero, where a purely
    // relative one would be too strict.
    auto close = [](double got, double want) { return std::fabs(got - want) <= 1e-9 * (1 + std::fabs(want)); };

    {
        const std::vector<double> want = PlainRecursion(xd, direct, 2);
        std::vector<double> out(total);
        RunBlocks(
            rng, xd, 2, [&](const double* s, double* w, int32_t k) { p.bqFFDouble(s, w, k, splat); },
            [&](const double* w, double* y, int32_t k, double* d) {
                p.bqFBDouble(w, y, k, rows);
                // The double form has no separate output argument, so its results are copied from
                // y to the place where RunBlocks collects them, past the two history slots.
                std::memcpy(d + 2, y + 2, size_t(k) * sizeof(double));
            },
            out, 300);
        for (int32_t i = 0; i < total; ++i)
            ASSERT_TRUE(close(out[i], want[i])) << i;
    }
    {
        const std::vector<double> want = PlainRecursion(std::vector<double>(xf.begin(), xf.end()), direct, 2);
        std::vector<float> out(total);
        RunBlocks(
            rng, xf, 2, [&](const float* s, double* w, int32_t k) { p.bqFFFloat(s, w, k, splat); },
            [&](const double* w, double* y, int32_t k, float* d) { p.bqFBFloat(w, y, k, rows, d); }, out, 300);
        for (int32_t i = 0; i < total; ++i) {
            // The recursion runs in double and only the stored output is float, so the error
            // should stay near one float rounding even late in the signal.
            ASSERT_LE(std::fabs(out[i] - want[i]), NuIIRUlp(want[i])) << i;
        }
    }
    {
        const std::vector<double> want = PlainRecursion(std::vector<double>(x16.begin(), x16.end()), direct, 2);
        std::vector<int16_t> out(total);
        RunBlocks(
            rng, x16, 2, [&](const int16_t* s, double* w, int32_t k) { p.bqFF16(s, w, k, splat); },
            [&](const double* w, double* y, int32_t k, int16_t* d) { p.bqFB16(w, y, k, rows, d, 1); }, out, 300);
        // With a scale of 1 the outputs are halved before rounding, and the reference goes through
        // the same scaling and clamp before the comparison.
        for (int32_t i = 0; i < total; ++i) {
            ASSERT_LE(std::abs(int32_t(out[i]) - int32_t(Scaled<int16_t>(want[i], 1))), 1) << i;
        }
    }
    {
        const std::vector<double> want = PlainRecursion(std::vector<double>(x32.begin(), x32.end()), direct, 2);
        std::vector<int32_t> out(total);
        RunBlocks(
            rng, x32, 2, [&](const int32_t* s, double* w, int32_t k) { p.bqFF32(s, w, k, splat); },
            [&](const double* w, double* y, int32_t k, int32_t* d) { p.bqFB32(w, y, k, rows, d, 1); }, out, 300);
        for (int32_t i = 0; i < total; ++i) {
            ASSERT_LE(std::fabs(double(out[i]) - double(Scaled<int32_t>(want[i], 1))), 1.0) << i;
        }
    }
}

} // namespace
