// The complex-data double-tap block passes: bit for bit against a scalar
// model of their groupings, what each writes and keeps, the output
// conversions, and a block-by-block driver against the plain complex
// recursion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "primitives/iir/iir_complex_double_passes.h"
#include "tests/primitives/iir/iir_test_support.h"

namespace {

// One level's kernels: feed-forward passes from each input type to doubles, then feedback passes
// from doubles to each output type.
struct Passes {
    NuIIRFeedForwardComplexDoubleToDoubleFn* ffDouble;
    NuIIRFeedForwardComplexInt32ToDoubleFn* ff32;
    NuIIRFeedForwardComplexInt16ToDoubleFn* ff16;
    NuIIRFeedForwardComplexFloatToDoubleFn* ffFloat;
    NuIIRFeedbackDoubleToComplexDoubleFn* fbDouble;
    NuIIRFeedbackDoubleToComplexFloatFn* fbFloat;
    NuIIRFeedbackDoubleToComplexInt32ScaledFn* fb32;
    NuIIRFeedbackDoubleToComplexInt16ScaledFn* fb16;
};

// The names are listed by position, so they must keep the order of the fields in Passes.
#define NU_PASSES(L)                                                                                          \
    {                                                                                                         \
        NuIIRFeedForwardComplexDoubleToDouble##L, NuIIRFeedForwardComplexInt32ToDouble##L,                    \
            NuIIRFeedForwardComplexInt16ToDouble##L, NuIIRFeedForwardComplexFloatToDouble##L,                 \
            NuIIRFeedbackDoubleToComplexDouble##L, NuIIRFeedbackDoubleToComplexFloat##L,                      \
            NuIIRFeedbackDoubleToComplexInt32Scaled##L, NuIIRFeedbackDoubleToComplexInt16Scaled##L            \
    }
// Slot 0 is left empty so that the level itself, 1 to 3, serves as the index.
const Passes kPasses[4] = {{}, NU_PASSES(Level1), NU_PASSES(Level2), NU_PASSES(Level3)};
#undef NU_PASSES

class NuIIRComplexDoublePasses : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override { NU_IIR_REQUIRE_LEVEL(GetParam()); }
    const Passes& P() const { return kPasses[GetParam()]; }
    NuSPScopedMXCSR m_mxcsr;
};

INSTANTIATE_TEST_SUITE_P(Levels, NuIIRComplexDoublePasses, ::testing::Values(1, 2, 3));

// ---- Scalar model ----

struct C {
    double re, im;
};
C operator+(C a, C b) { return {a.re + b.re, a.im + b.im}; }
// The order of the operations matters, since results are compared bit for bit: both products with
// x.re come first, then those with x.im are subtracted or added.
C operator*(C x, C t) { return {x.re * t.re - x.im * t.im, x.re * t.im + x.im * t.re}; }
const C kZero = {0.0, 0.0};

// Compares bits, so +0 and -0 differ; the tests of where a sum starts depend on that.
bool Same(C a, C b) { return NuSPBits(a.re) == NuSPBits(b.re) && NuSPBits(a.im) == NuSPBits(b.im); }

// Output j of a feed-forward pass over x with taps b. width 0: one sum over
// every tap, from +0 when zeroSteps; else the complex double form's passes.
C FeedForwardModel(const std::vector<C>& x, const std::vector<C>& b, int32_t n, int32_t j, int32_t count,
                   int32_t width, bool zeroSteps)
{
    // x begins with n older samples, so output j has its newest sample at x[j + n], and tap k
    // reaches k samples back.
    auto t = [&](int32_t k) { return x[size_t(j + n - k)] * b[size_t(k)]; };
    // An odd last output has no partner to be computed with. It is summed over every tap from +0,
    // whatever the width.
    if (count % 2 == 1 && j == count - 1) {
        C s = kZero;
        for (int32_t k = n; k >= 0; --k)
            s = s + t(k);
        return s;
    }
    if (width == 0) {
        // Starting from +0 changes the result only in the sign of a zero: +0 + -0 is +0, while a
        // sum of -0 terms alone stays -0.
        C s = zeroSteps ? kZero + t(n) : t(n);
        for (int32_t k = n - 1; k >= 0; --k)
            s = s + t(k);
        return s;
    }
    int32_t k = n;
    C s = t(k);
    // The first pass covers up to width taps, beginning with the oldest sample; later passes join
    // their taps to its sum. With n = 5 and width 4 it takes taps 5 to 2 and leaves 1 and 0.
    for (--k; k >= std::max(n - width + 1, 0); --k)
        s = s + t(k);
    const bool first = j % 2 == 0;
    while (k >= 0) {
        const int32_t m = std::min(k + 1, width);
        if (m == 1) {
            s = t(k) + s;
        } else if (m == 2) {
            // The two products are added to each other before the earlier sum joins. That rounds
            // differently from adding them one after the other.
            s = (t(k) + t(k - 1)) + s;
        } else {
            // With three or more taps left, the two outputs of a pair join the earlier sum at
            // different places. For n = 10 and width 8, taps 2 to 0 remain: the first output is
            // ((t2 + t1) + s) + t0, the second ((t2 + s) + t1) + t0.
            s = first ? (t(k) + t(k - 1)) + s : (t(k) + s) + t(k - 1);
            for (int32_t i = 2; i < m; ++i)
                s = s + t(k - i);
        }
        k -= m;
    }
    return s;
}

// y[n..n+count-1] from w and y[0..n-1]; A[k], Cw[k] for k = 1..n.
// loose: the complex double form with y off the 16-byte grid.
void FeedbackModel(const C* w, C* y, int32_t count, const std::vector<C>& A, const std::vector<C>& Cw, int32_t n,
                   bool loose)
{
    int32_t j = 0;
    for (; j + 2 <= count; j += 2) {
        const int32_t u = n + j;
        // Y(k) is the output k places before the first of the pair. Neither formula reads the
        // pair's own results.
        auto Y = [&](int32_t k) { return y[u - k]; };
        // The second output of a pair does not wait for the first. Putting the first's formula
        // into the second's turns the weight of Y(k) into Cw[k] = A[1] * A[k] + A[k + 1] and
        // leaves A[1] * w0 as an extra term. For n = 1 this is A[1]^2 * Y(1) + w1 + A[1] * w0.
        const C w0 = w[j], w1 = w[j + 1];
        C first, second;
        if (n == 1) {
            first = A[1] * Y(1) + w0;
            second = (Cw[1] * Y(1) + w1) + A[1] * w0;
        } else if (n == 2) {
            first = (A[2] * Y(2) + A[1] * Y(1)) + w0;
            // On and off the grid the same four terms are added, but A[1] * w0 joins last in one
            // case and second in the other, so the last bits may differ.
            second = loose ? ((Cw[1] * Y(1) + Cw[2] * Y(2)) + w1) + A[1] * w0
                           : ((Cw[1] * Y(1) + A[1] * w0) + Cw[2] * Y(2)) + w1;
        } else if (n == 4 && !loose) {
            // For order 4 the input joins right after the oldest product and the newest product
            // comes last.
            first = A[1] * Y(1) + (((A[4] * Y(4) + w0) + A[3] * Y(3)) + A[2] * Y(2));
            second = Cw[1] * Y(1) + ((((Cw[4] * Y(4) + w1) + Cw[3] * Y(3)) + Cw[2] * Y(2)) + A[1] * w0);
        } else {
            C s = kZero, z = kZero;
            int32_t k = n;
            // Other orders take two taps at a time from the oldest. For n = 5 these are 5 and 4,
            // then 3 and 2, which leaves tap 1 for the step after the loop. The first output adds
            // the two products together first, the second adds them one by one.
            for (; k >= 2; k -= 2) {
                s = s + (A[k] * Y(k) + A[k - 1] * Y(k - 1));
                z = (z + Cw[k - 1] * Y(k - 1)) + Cw[k] * Y(k);
            }
            if (k == 1) {
                s = s + A[1] * Y(1);
                z = z + Cw[1] * Y(1);
            }
            first = s + w0;
            second = (z + w1) + A[1] * w0;
        }
        y[u] = first;
        y[u + 1] = second;
    }
    // A single output left at the end uses the plain weights A, as nothing has to be looked ahead.
    if (j < count) {
        const int32_t u = n + j;
        auto Y = [&](int32_t k) { return y[u - k]; };
        const C wj = w[j];
        if (n == 1) {
            y[u] = A[1] * Y(1) + wj;
        } else if (n == 2) {
            y[u] = (A[1] * Y(1) + A[2] * Y(2)) + wj;
        } else if (n == 4 && !loose) {
            // Here the input joins after the two oldest products, not after the first as in a
            // pair.
            y[u] = (((A[4] * Y(4) + A[3] * Y(3)) + wj) + A[2] * Y(2)) + A[1] * Y(1);
        } else {
            C s = kZero;
            for (int32_t k = n; k >= 1; --k)
                s = s + A[k] * Y(k);
            y[u] = s + wj;
        }
    }
}

// Which outputs j a narrowing pass keeps in y.
bool Kept(int32_t n, int32_t count, int32_t j)
{
    // From order 3 on, all outputs are stored. Below that a pass stores the last n outputs of its
    // pairs and an odd last one. n = 2 and count = 5 keep outputs 2, 3 and 4; n = 1 and count = 4
    // keep output 3. The last n outputs, which the next block needs as history, are thus in y.
    if (n >= 3)
        return true;
    const int32_t pairs = count / 2;
    if (count % 2 == 1 && j == count - 1)
        return true;
    return j < 2 * pairs && j >= 2 * pairs - n;
}

// ---- Buffers and tables ----

// Doubles (or parts) at a 16-byte boundary plus `shift` elements.
template <typename T>
struct Buffer {
    // The 32 spare elements cover the step to the boundary, at most 14 bytes for the types used
    // here, and leave filled elements behind the requested ones.
    Buffer(size_t n, size_t shift = 0, T fill = T(0)) : storage(n + shift + 32, fill), shift(shift) {}
    T* get()
    {
        // Worked out from the storage's current address on each call, so no stored pointer can go
        // stale when the object is copied.
        const uintptr_t p = reinterpret_cast<uintptr_t>(storage.data());
        return storage.data() + ((16 - p % 16) % 16) / sizeof(T) + shift;
    }
    std::vector<T> storage;
    size_t shift;
};

std::vector<C> RandomComplex(std::mt19937& rng, size_t n, double scale = 1.0)
{
    std::uniform_real_distribution<double> u(-scale, scale);
    std::vector<C> v(n);
    for (C& c : v)
        c = {u(rng), u(rng)};
    return v;
}

// Tap entries (re, im, im, re) at a 16-byte boundary.
struct Entries {
    // An entry is four doubles or 32 bytes, so with the first one on a 16-byte boundary the others
    // are on one too.
    explicit Entries(size_t count) : doubles(4 * count) {}
    void Set(size_t i, C t)
    {
        double* e = doubles.get() + 4 * i;
        // The first half is multiplied by x.re and the second by x.im, which gives the two pairs
        // of products that operator* subtracts and adds.
        e[0] = t.re, e[1] = t.im, e[2] = t.im, e[3] = t.re;
    }
    const double* get() { return doubles.get(); }
    Buffer<double> doubles;
};

// Holds the same taps twice: plain for the model and as entries for the kernels.
struct SplatTaps {
    explicit SplatTaps(const std::vector<C>& taps) : b(taps), entries(taps.size())
    {
        for (size_t i = 0; i < b.size(); ++i)
            entries.Set(i, b[i]);
    }
    std::vector<C> b;
    Entries entries;
};

// The look-ahead rows from A1..AN (A[0] unused); entries 2 and 3 hold noise.
struct LookAhead {
    // Row k - 1 has four entries, with A[k] in the first and Cw[k] in the second.
    LookAhead(std::mt19937& rng, const std::vector<C>& a, int32_t n) : A(a), Cw(size_t(n) + 1), rows(4 * size_t(n))
    {
        for (int32_t k = 1; k <= n; ++k) {
            // There is no weight beyond A[n], so the last row gets a zero in its place.
            const C next = k < n ? A[size_t(k) + 1] : kZero;
            Cw[size_t(k)] = A[1] * A[size_t(k)] + next;
            rows.Set(4 * size_t(k - 1), A[size_t(k)]);
            rows.Set(4 * size_t(k - 1) + 1, Cw[size_t(k)]);
            // The noise is large beside the weights, so a kernel that read these entries would
            // miss its expected values plainly.
            const std::vector<C> noise = RandomComplex(rng, 2, 1e6);
            rows.Set(4 * size_t(k - 1) + 2, noise[0]);
            rows.Set(4 * size_t(k - 1) + 3, noise[1]);
        }
    }
    std::vector<C> A, Cw;
    Entries rows;
};

std::vector<C> RandomFeedback(std::mt19937& rng, int32_t n, double scale)
{
    std::vector<C> a = RandomComplex(rng, size_t(n) + 1, scale);
    // The feedback weights count from 1; the zero keeps index k equal to the delay.
    a[0] = kZero;
    return a;
}

template <typename T>
T Scaled(double y, int32_t s)
{
    const double hi = double(std::numeric_limits<T>::max()), lo = double(std::numeric_limits<T>::min());
    // A positive s divides by 2^s and a negative one multiplies: 5.0 with s = 1 becomes 2.5, and
    // 3.0 with s = -1 becomes 6.
    double v = std::ldexp(y, -s);
    // NaN goes to the upper limit. The limits are applied before the cast because converting a
    // value out of range to an integer is undefined.
    if (std::isnan(v) || v > hi)
        v = hi;
    if (v < lo)
        v = lo;
    // nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5
    // gives 2 and 3.5 gives 4.
    return T(std::nearbyint(v));
}

template <typename T>
std::vector<T> RandomParts(std::mt19937& rng, size_t n)
{
    std::uniform_int_distribution<int64_t> u(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    std::vector<T> v(n);
    for (T& x : v)
        x = T(u(rng));
    // Puts both ends of the type's range into the first sample, where a faulty widening would
    // show.
    if (n > 2)
        v[0] = std::numeric_limits<T>::min(), v[1] = std::numeric_limits<T>::max();
    return v;
}

// ---- Feed-forward ----

// Runs one converting kernel and checks it against the model, including
// the converted samples left behind the outputs.
template <typename T, typename Fn>
void CheckConverting(Fn* fn, const std::vector<T>& parts, SplatTaps& taps, int32_t n,
                     int32_t count, int32_t zeroFrom, size_t shift)
{
    Buffer<T> src(parts.size(), shift);
    std::copy(parts.begin(), parts.end(), src.get());
    std::vector<C> x(parts.size() / 2);
    // Doubles hold every int16, int32 and float value exactly, so this conversion adds no error of
    // its own.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = {double(parts[2 * i]), double(parts[2 * i + 1])};
    // w has room for count + n points, since a converting kernel may write that many. The fill of
    // 7.0 marks what it leaves alone.
    Buffer<double> w(2 * size_t(count + n) + 2, 0, 7.0);
    fn(src.get(), w.get(), count, taps.entries.get(), n);
    for (int32_t j = 0; j < count; ++j) {
        const C got = {w.get()[2 * j], w.get()[2 * j + 1]};
        // Width 0 selects the single sum over all taps. zeroFrom is the order from which that sum
        // starts at +0, and it depends on the input type.
        ASSERT_TRUE(Same(got, FeedForwardModel(x, taps.b, n, j, count, 0, n >= zeroFrom)))
            << n << " " << count << " " << j << " shift " << shift;
    }
    // With two or more taps of history and at least one pair, the kernel converts the whole source
    // into w and then overwrites the first count points with outputs. The last n converted samples
    // remain behind them, so a caller must allow for that space.
    const bool convertsFirst = n >= 2 && count >= 2;
    for (int32_t i = count; i < count + n; ++i) {
        const double* e = w.get() + 2 * i;
        if (convertsFirst)
            EXPECT_TRUE(e[0] == x[size_t(i)].re && e[1] == x[size_t(i)].im) << n << " " << count << " " << i;
        else
            EXPECT_TRUE(e[0] == 7.0 && e[1] == 7.0) << n << " " << count << " " << i;
    }
    // At n = 0 the loop above has nothing to look at, so the first double past the outputs is
    // checked here.
    if (!convertsFirst) {
        EXPECT_EQ(w.get()[2 * count], 7.0);
    }
}

TEST_P(NuIIRComplexDoublePasses, FeedForwardFollowsItsGroupingsForEveryInputType)
{
    std::mt19937 rng(21);
    for (int32_t n = 0; n <= 11; ++n) {
        SplatTaps taps(RandomComplex(rng, size_t(n) + 1));
        for (int32_t count : {0, 1, 2, 3, 5, 8, 13, 30}) {
            const size_t len = size_t(count + n);
            // The shift counts elements, so it moves int16 samples in steps of 2 bytes and int32
            // and float samples in steps of 4.
            for (size_t shift = 0; shift < 4; ++shift) {
                CheckConverting(P().ff32, RandomParts<int32_t>(rng, 2 * len), taps, n, count, 8, shift);
                CheckConverting(P().ff16, RandomParts<int16_t>(rng, 2 * len), taps, n, count, 8, shift);
                std::vector<float> xf(2 * len);
                std::uniform_real_distribution<float> u(-10, 10);
                for (float& v : xf)
                    v = u(rng);
                CheckConverting(P().ffFloat, xf, taps, n, count, 7, shift);
            }
            // Complex double: source and destination at both alignments.
            const std::vector<C> x = RandomComplex(rng, len, 10);
            for (size_t shift = 0; shift < 2; ++shift) {
                for (size_t out = 0; out < 2; ++out) {
                    Buffer<double> src(2 * len, shift);
                    for (size_t i = 0; i < len; ++i)
                        src.get()[2 * i] = x[i].re, src.get()[2 * i + 1] = x[i].im;
                    // This form converts nothing and needs room for its outputs alone; the two
                    // further doubles stand guard behind them.
                    Buffer<double> w(2 * size_t(count) + 2, out, 7.0);
                    P().ffDouble(src.get(), w.get(), count, taps.entries.get(), n);
                    // The destination's alignment sets the number of taps per pass; that of the
                    // source makes no difference to the result.
                    const int32_t width = out == 0 ? 8 : 4;
                    for (int32_t j = 0; j < count; ++j) {
                        const C got = {w.get()[2 * j], w.get()[2 * j + 1]};
                        ASSERT_TRUE(Same(got, FeedForwardModel(x, taps.b, n, j, count, width, false)))
                            << n << " " << count << " " << j << " " << shift << " " << out;
                    }
                    EXPECT_EQ(w.get()[2 * count], 7.0);
                }
            }
        }
    }
}

TEST_P(NuIIRComplexDoublePasses, FeedForwardSumsFromPositiveZeroWhereTheyStartThere)
{
    // Zero samples and taps (-1 + i): every product's real part is -0, so a
    // sum's sign tells whether it began from +0.
    for (int32_t n = 0; n <= 10; ++n) {
        SplatTaps taps(std::vector<C>(size_t(n) + 1, C{-1.0, 1.0}));
        for (int32_t count : {1, 2, 3, 4}) {
            const size_t len = size_t(count + n);
            const std::vector<C> zeros(len, kZero);
            CheckConverting(P().ff32, std::vector<int32_t>(2 * len, 0), taps, n, count, 8, 0);
            CheckConverting(P().ff16, std::vector<int16_t>(2 * len, 0), taps, n, count, 8, 0);
            CheckConverting(P().ffFloat, std::vector<float>(2 * len, 0.0f), taps, n, count, 7, 0);
            Buffer<double> w(2 * size_t(count));
            P().ffDouble(&zeros[0].re, w.get(), count, taps.entries.get(), n);
            // In a pair the sum starts with a product and stays -0; an odd last output starts from
            // +0 and turns positive.
            for (int32_t j = 0; j < count; ++j)
                EXPECT_EQ(std::signbit(w.get()[2 * j]), !(count % 2 == 1 && j == count - 1)) << n << " " << count;
        }
    }
}

TEST_P(NuIIRComplexDoublePasses, ComplexDoubleFeedForwardJoinDependsOnTheDestination)
{
    // Order 5: one pass of six taps for an aligned destination, passes of
    // four and two otherwise; an odd last output is summed whole either way.
    std::mt19937 rng(22);
    const int32_t n = 5, count = 201;
    SplatTaps taps(RandomComplex(rng, size_t(n) + 1));
    const std::vector<C> x = RandomComplex(rng, size_t(count + n), 10);
    Buffer<double> aligned(2 * count), loose(2 * count, 1);
    P().ffDouble(&x[0].re, aligned.get(), count, taps.entries.get(), n);
    P().ffDouble(&x[0].re, loose.get(), count, taps.entries.get(), n);
    int32_t differ = 0;
    // Compares the paired outputs, 16 bytes for each point, and leaves out the odd last one.
    // Regrouping need not change any single output, so the test asks for at least one difference
    // among the 200.
    for (int32_t j = 0; j + 1 < count; ++j)
        differ += std::memcmp(aligned.get() + 2 * j, loose.get() + 2 * j, 16) != 0;
    EXPECT_GT(differ, 0);
    EXPECT_EQ(std::memcmp(aligned.get() + 2 * (count - 1), loose.get() + 2 * (count - 1), 16), 0);
}

// ---- Feedback ----

TEST_P(NuIIRComplexDoublePasses, FeedbackFollowsItsPathsAndKeepsWhatIsReadAgain)
{
    std::mt19937 rng(23);
    for (int32_t n = 1; n <= 9; ++n) {
        // Small weights keep the outputs from growing fast over a block.
        LookAhead table(rng, RandomFeedback(rng, n, 0.3), n);
        for (int32_t count : {0, 1, 2, 3, 4, 5, 8, 13}) {
            const size_t total = size_t(n + count);
            Buffer<double> w(2 * size_t(count) + 2);
            const std::vector<C> wv = RandomComplex(rng, size_t(count), 1000);
            // An empty vector may have a null data pointer, which memcpy must not be given even
            // for zero bytes.
            if (count)
                std::memcpy(w.get(), wv.data(), wv.size() * sizeof(C));
            // Fills the history and also the places of the outputs, so that an output which is
            // never stored can be recognised by its old value.
            const std::vector<C> start = RandomComplex(rng, total, 1000);

            // Complex double: every output, on and off the 16-byte grid.
            for (size_t shift = 0; shift < 2; ++shift) {
                std::vector<C> want = start;
                FeedbackModel(wv.data(), want.data(), count, table.A, table.Cw, n, shift == 1);
                Buffer<double> y(2 * total, shift);
                std::memcpy(y.get(), start.data(), total * sizeof(C));
                P().fbDouble(w.get(), y.get(), count, table.rows.get(), n);
                ASSERT_EQ(std::memcmp(y.get(), want.data(), total * sizeof(C)), 0) << n << " " << count << " " << shift;
            }

            std::vector<C> want = start;
            // The narrowing passes run here with y on the 16-byte grid and use the groupings of
            // the aligned complex double form.
            FeedbackModel(wv.data(), want.data(), count, table.A, table.Cw, n, false);
            Buffer<double> yf(2 * total), y32(2 * total), y16(2 * total);
            for (Buffer<double>* y : {&yf, &y32, &y16})
                std::memcpy(y->get(), start.data(), total * sizeof(C));
            std::vector<float> of(2 * total, -7.0f);
            std::vector<int32_t> o32(2 * total, 99);
            std::vector<int16_t> o16(2 * total, 99);
            P().fbFloat(w.get(), yf.get(), count, table.rows.get(), n, of.data());
            // The last argument is the scale: -3 multiplies the outputs by 8, and the 2 on the
            // next line divides them by 4.
            P().fb32(w.get(), y32.get(), count, table.rows.get(), n, o32.data(), -3);
            P().fb16(w.get(), y16.get(), count, table.rows.get(), n, o16.data(), 2);
            for (int32_t i = 0; i < int32_t(total); ++i) {
                for (int part = 0; part < 2; ++part) {
                    const size_t e = 2 * size_t(i) + size_t(part);
                    // Output arrays are indexed like y, so the first n places belong to the
                    // history and must stay as they were.
                    if (i < n) {
                        EXPECT_EQ(of[e], -7.0f);
                        EXPECT_EQ(o32[e], 99);
                        EXPECT_EQ(o16[e], 99);
                        continue;
                    }
                    const double v = part ? want[size_t(i)].im : want[size_t(i)].re;
                    // The narrow outputs are converted from the double results, and each is
                    // delivered even where y does not keep it.
                    ASSERT_EQ(NuSPBits(of[e]), NuSPBits(float(v))) << n << " " << count << " " << i;
                    ASSERT_EQ(o32[e], Scaled<int32_t>(v, -3)) << n << " " << count << " " << i;
                    ASSERT_EQ(o16[e], Scaled<int16_t>(v, 2)) << n << " " << count << " " << i;
                }
                // History and unkept outputs must still hold their starting values; kept ones hold
                // the unrounded double result, not the narrowed one.
                const C expected = i >= n && Kept(n, count, i - n) ? want[size_t(i)] : start[size_t(i)];
                for (Buffer<double>* y : {&yf, &y32, &y16})
                    EXPECT_TRUE(Same({y->get()[2 * i], y->get()[2 * i + 1]}, expected))
                        << n << " " << count << " " << i;
            }
        }
    }
}

TEST_P(NuIIRComplexDoublePasses, OutputsScaleClampAndRoundToEvenPerPart)
{
    // No feedback: each output is its feed-forward value.
    std::mt19937 rng(24);
    LookAhead table(rng, std::vector<C>(2, kZero), 1);
    struct Case {
        double v;
        int32_t s;
        int32_t want32;
        int16_t want16;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {2.5, 0, 2, 2},         {3.5, 0, 4, 4},
        {-2.5, 0, -2, -2},      {1e10, 0, 2147483647, 32767},
        {-1e10, 0, -2147483647 - 1, -32768}, {nan, 0, 2147483647, 32767},
        {5.0, 1, 2, 2},         {7.0, 1, 4, 4},
        {3.0, -1, 6, 6},        {40000.0, 0, 40000, 32767},
    };
    for (const Case& c : cases) {
        // Covers a single output, a pair, and a pair followed by a single one.
        for (int32_t count : {1, 2, 3}) {
            // The real part carries the case, the imaginary part its negation.
            Buffer<double> w(2 * size_t(count));
            for (int32_t j = 0; j < count; ++j)
                w.get()[2 * j] = c.v, w.get()[2 * j + 1] = -c.v;
            Buffer<double> y(2 * size_t(count + 1));
            std::vector<int32_t> o32(2 * size_t(count + 1));
            std::vector<int16_t> o16(2 * size_t(count + 1));
            P().fb32(w.get(), y.get(), count, table.rows.get(), 1, o32.data(), c.s);
            P().fb16(w.get(), y.get(), count, table.rows.get(), 1, o16.data(), c.s);
            // With order 1 the outputs start at point 1, behind one point of history.
            for (int32_t j = 1; j <= count; ++j) {
                EXPECT_EQ(o32[2 * j], c.want32) << c.v << " " << c.s;
                EXPECT_EQ(o16[2 * j], c.want16) << c.v << " " << c.s;
                // Negating NaN gives NaN again, so the imaginary part then goes to the upper limit
                // as well, where other values are checked against the model.
                if (!std::isnan(c.v)) {
                    EXPECT_EQ(o32[2 * j + 1], Scaled<int32_t>(-c.v, c.s)) << c.v << " " << c.s;
                    EXPECT_EQ(o16[2 * j + 1], Scaled<int16_t>(-c.v, c.s)) << c.v << " " << c.s;
                } else {
                    EXPECT_EQ(o32[2 * j + 1], 2147483647);
                    EXPECT_EQ(o16[2 * j + 1], 32767);
                }
            }
        }
    }
}

// ---- Whole signals, block after block ----

// A stable complex filter: b0..bN and A1..AN = -a1..-aN of poles inside 0.8.
struct ComplexFilter {
    ComplexFilter(std::mt19937& rng, int32_t n)
    {
        std::uniform_real_distribution<double> radius(0.0, 0.8), angle(-3.14159, 3.14159), coef(-1, 1);
        std::vector<std::complex<double>> a = {1.0};
        for (int32_t i = 0; i < n; ++i) {
            const std::complex<double> p = std::polar(radius(rng), angle(rng));
            std::vector<std::complex<double>> next(a.size() + 1, 0.0);
            // Multiplies the polynomial so far by (1 - p z^-1): each coefficient stays in place
            // and is also taken times -p one delay later. From {1} a single pole gives {1, -p}.
            for (size_t k = 0; k < a.size(); ++k) {
                next[k] += a[k];
                next[k + 1] -= p * a[k];
            }
            a = next;
        }
        for (int32_t k = 0; k <= n; ++k)
            b.push_back({coef(rng), coef(rng)});
        A.push_back(kZero);
        // The signs are turned so that feedback terms are added. For a single pole, A[1] = p and
        // the recursion is y = b-part + p * y[i - 1].
        for (int32_t k = 1; k <= n; ++k)
            A.push_back({-a[size_t(k)].real(), -a[size_t(k)].imag()});
    }

    std::vector<std::complex<double>> Plain(const std::vector<C>& x) const
    {
        const int32_t n = int32_t(A.size()) - 1;
        std::vector<std::complex<double>> y(x.size());
        for (size_t i = 0; i < x.size(); ++i) {
            std::complex<double> v = 0;
            // Samples and outputs before the start count as zero, which matches the zero histories
            // RunBlocks begins with.
            for (int32_t k = 0; k <= n; ++k)
                if (i >= size_t(k))
                    v += std::complex<double>(b[size_t(k)].re, b[size_t(k)].im) *
                         std::complex<double>(x[i - size_t(k)].re, x[i - size_t(k)].im);
            for (int32_t k = 1; k <= n; ++k)
                if (i >= size_t(k))
                    v += std::complex<double>(A[size_t(k)].re, A[size_t(k)].im) * y[i - size_t(k)];
            y[i] = v;
        }
        return y;
    }

    std::vector<C> b, A;
};

// Feed-forward and feedback over blocks of random length, carrying the
// last n inputs and outputs; returns every output as the sink delivered it.
template <typename Part, typename Out, typename FF, typename FB>
std::vector<Out> RunBlocks(std::mt19937& rng, const std::vector<Part>& x, int32_t n, FF ff, FB fb)
{
    const int32_t total = int32_t(x.size() / 2);
    std::vector<Part> inputs(2 * size_t(n), Part(0));
    std::vector<double> history(2 * size_t(n), 0.0);
    std::vector<Out> out;
    size_t at = 0;
    for (int32_t len : NuIIRRandomCuts(rng, total, 200)) {
        // Each block is preceded by the last n inputs, because the kernels reach back n samples
        // from the first one.
        std::vector<Part> src(inputs);
        src.insert(src.end(), x.begin() + ptrdiff_t(2 * at), x.begin() + ptrdiff_t(2 * (at + size_t(len))));
        // Room for n points beyond the outputs, which the converting kernels may fill with
        // samples.
        Buffer<double> w{2 * size_t(len + n)};
        ff(src.data(), w.get(), len);
        Buffer<double> y{2 * size_t(n + len)};
        // The history stays in double precision whatever the output type, so rounding in the sink
        // never feeds back.
        std::memcpy(y.get(), history.data(), history.size() * sizeof(double));
        std::vector<Out> dst(2 * size_t(n + len));
        fb(w.get(), y.get(), len, dst.data());
        // The sinks write behind n unused places, which are skipped here.
        out.insert(out.end(), dst.begin() + 2 * n, dst.end());
        inputs.assign(src.end() - 2 * n, src.end());
        // Takes the last n of the n + len points, so it also works for blocks shorter than n: with
        // n = 3 and len = 1 it keeps two older outputs and the new one. It relies on the feedback
        // pass having stored those outputs in y.
        history.assign(y.get() + 2 * len, y.get() + 2 * (len + n));
        at += size_t(len);
    }
    return out;
}

TEST_P(NuIIRComplexDoublePasses, BlocksOfEveryTypeFollowThePlainRecursion)
{
    std::mt19937 rng(25);
    const Passes& p = P();
    for (int32_t n : {1, 2, 3, 4, 5, 7}) {
        const ComplexFilter filter(rng, n);
        SplatTaps taps(filter.b);
        LookAhead table(rng, filter.A, n);
        const double* splat = taps.entries.get();
        const double* rows = table.rows.get();
        const int32_t total = 3000;
        std::uniform_int_distribution<int32_t> u(-6000, 6000);
        std::vector<int16_t> x16(2 * total);
        std::vector<int32_t> x32(2 * total);
        std::vector<float> xf(2 * total);
        std::vector<double> xd(2 * total);
        for (int32_t i = 0; i < 2 * total; ++i) {
            x16[size_t(i)] = int16_t(u(rng));
            x32[size_t(i)] = u(rng) * 1000;
            xf[size_t(i)] = float(u(rng)) / 6000.0f;
            // Float and double inputs hold the same values, so one reference serves both.
            xd[size_t(i)] = double(xf[size_t(i)]);
        }
        auto complexOf = [](const auto& parts) {
            std::vector<C> c(parts.size() / 2);
            for (size_t i = 0; i < c.size(); ++i)
                c[i] = {double(parts[2 * i]), double(parts[2 * i + 1])};
            return c;
        };
        const std::vector<std::complex<double>> want16 = filter.Plain(complexOf(x16));
        const std::vector<std::complex<double>> want32 = filter.Plain(complexOf(x32));
        const std::vector<std::complex<double>> wantF = filter.Plain(complexOf(xf));
        // Picks part e of an interleaved signal: even indices are real parts, odd ones imaginary.
        auto part = [](const std::vector<std::complex<double>>& v, size_t e) {
            return e % 2 ? v[e / 2].imag() : v[e / 2].real();
        };
        // The largest output sets the scale of the error in double precision, since errors made at
        // large outputs carry over into small ones through the feedback.
        double peak = 0;
        for (const auto& v : wantF)
            peak = std::max(peak, std::abs(v));

        const std::vector<double> outD = RunBlocks<double, double>(
            rng, xd, n, [&](const double* s, double* w, int32_t k) { p.ffDouble(s, w, k, splat, n); },
            [&](const double* w, double* y, int32_t k, double* d) {
                // The double form has no separate output array, so its results are copied from y
                // to the places where the narrowing passes would write.
                p.fbDouble(w, y, k, rows, n);
                std::memcpy(d + 2 * n, y + 2 * n, 2 * size_t(k) * sizeof(double));
            });
        const std::vector<float> outF = RunBlocks<float, float>(
            rng, xf, n, [&](const float* s, double* w, int32_t k) { p.ffFloat(s, w, k, splat, n); },
            [&](const double* w, double* y, int32_t k, float* d) { p.fbFloat(w, y, k, rows, n, d); });
        const std::vector<int16_t> out16 = RunBlocks<int16_t, int16_t>(
            rng, x16, n, [&](const int16_t* s, double* w, int32_t k) { p.ff16(s, w, k, splat, n); },
            [&](const double* w, double* y, int32_t k, int16_t* d) { p.fb16(w, y, k, rows, n, d, 1); });
        const std::vector<int32_t> out32 = RunBlocks<int32_t, int32_t>(
            rng, x32, n, [&](const int32_t* s, double* w, int32_t k) { p.ff32(s, w, k, splat, n); },
            [&](const double* w, double* y, int32_t k, int32_t* d) { p.fb32(w, y, k, rows, n, d, -1); });
        for (size_t e = 0; e < 2 * size_t(total); ++e) {
            ASSERT_NEAR(outD[e], part(wantF, e), 1e-12 * (1 + peak)) << n << " " << e;
            // Narrowing to float adds an error relative to the value itself, which the ulp term
            // covers; the second term is the double tolerance from the line above.
            ASSERT_NEAR(outF[e], part(wantF, e), 2 * NuIIRUlp(part(wantF, e)) + 1e-12 * (1 + peak)) << n << " " << e;
            // One unit of difference is allowed, because a tiny error in double can push a value
            // near a half to the other neighbour.
            ASSERT_LE(std::abs(int32_t(out16[e]) - int32_t(Scaled<int16_t>(part(want16, e), 1))), 1) << n << " " << e;
            ASSERT_LE(std::fabs(double(out32[e]) - double(Scaled<int32_t>(part(want32, e), -1))), 1.0) << n << " " << e;
        }
    }
}

} // namespace
