// The block and one-sample kernels of direct-form states, the gain and the
// direct-form-I front end, each against a plain scalar model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "tests/primitives/iir/iir_double_pass_model.h"
#include "tests/primitives/iir/iir_test_support.h"

namespace {

// Checks IIR filter kernels at vector levels 1 to 4 against scalar models that spell out the order
// of the additions, because regrouping a float sum changes its last bits. The two tables are
// indexed by level and hand the kernels to the tests, which feed random taps and signals to a
// kernel and to its model and then compare. The first tests call kernels directly on aligned
// arrays; the later ones create filter states, run them block by block, look into their stored
// taps, look-ahead rows and delay lines, and free them. Those tests set the level before creating
// a state, since what the loader stores can depend on it.
struct FloatKernels {
    NuIIRFilterSampleDirectFloatFn* sampleDirect;
    NuIIRFeedForwardDirectFloatFn* feedForward;
    NuIIRFeedbackDirectFloatFn* feedback;
    NuIIRFeedForwardBiquadFloatFn* feedForwardBiquad;
    NuIIRFeedbackBiquadFloatFn* feedbackBiquad;
    NuIIRFilterGainFloatFn* gain;
};
struct DoubleKernels {
    NuIIRFilterSampleDirectDoubleFn* sampleDirect;
    NuIIRFilterSampleDirectDoubleKeepFn* sampleKeep;
    NuIIRFeedForwardFloatToDoubleFn* fromFloat;
    NuIIRFeedForwardDoubleToDoubleFn* fromDouble;
    NuIIRFeedbackDoubleToDoubleFn* toDouble;
    NuIIRFeedbackDoubleToFloatFn* toFloat;
};

// The index is the level itself, so entry 0 is empty and holds null pointers. Rows are filled by
// position: the order inside a row must follow the fields of the struct, and a new level must go
// at its own index.
const FloatKernels kFloat[5] = {
    {},
    {NuIIRFilterSampleDirectFloatLevel1, NuIIRFeedForwardDirectFloatLevel1, NuIIRFeedbackDirectFloatLevel1,
     NuIIRFeedForwardBiquadFloatLevel1, NuIIRFeedbackBiquadFloatLevel1, NuIIRFilterGainFloatLevel1},
    {NuIIRFilterSampleDirectFloatLevel2, NuIIRFeedForwardDirectFloatLevel2, NuIIRFeedbackDirectFloatLevel2,
     NuIIRFeedForwardBiquadFloatLevel2, NuIIRFeedbackBiquadFloatLevel2, NuIIRFilterGainFloatLevel2},
    {NuIIRFilterSampleDirectFloatLevel3, NuIIRFeedForwardDirectFloatLevel3, NuIIRFeedbackDirectFloatLevel3,
     NuIIRFeedForwardBiquadFloatLevel3, NuIIRFeedbackBiquadFloatLevel3, NuIIRFilterGainFloatLevel3},
    {NuIIRFilterSampleDirectFloatLevel4, NuIIRFeedForwardDirectFloatLevel4, NuIIRFeedbackDirectFloatLevel4,
     NuIIRFeedForwardBiquadFloatLevel4, NuIIRFeedbackBiquadFloatLevel4, NuIIRFilterGainFloatLevel4},
};
const DoubleKernels kDouble[5] = {
    {},
    {NuIIRFilterSampleDirectDoubleLevel1, NuIIRFilterSampleDirectDoubleKeepLevel1,
     NuIIRFeedForwardFloatToDoubleLevel1, NuIIRFeedForwardDoubleToDoubleLevel1, NuIIRFeedbackDoubleToDoubleLevel1,
     NuIIRFeedbackDoubleToFloatLevel1},
    {NuIIRFilterSampleDirectDoubleLevel2, NuIIRFilterSampleDirectDoubleKeepLevel2,
     NuIIRFeedForwardFloatToDoubleLevel2, NuIIRFeedForwardDoubleToDoubleLevel2, NuIIRFeedbackDoubleToDoubleLevel2,
     NuIIRFeedbackDoubleToFloatLevel2},
    {NuIIRFilterSampleDirectDoubleLevel3, NuIIRFilterSampleDirectDoubleKeepLevel3,
     NuIIRFeedForwardFloatToDoubleLevel3, NuIIRFeedForwardDoubleToDoubleLevel3, NuIIRFeedbackDoubleToDoubleLevel3,
     NuIIRFeedbackDoubleToFloatLevel3},
    {NuIIRFilterSampleDirectDoubleLevel4, NuIIRFilterSampleDirectDoubleKeepLevel4,
     NuIIRFeedForwardFloatToDoubleLevel4, NuIIRFeedForwardDoubleToDoubleLevel4, NuIIRFeedbackDoubleToDoubleLevel4,
     NuIIRFeedbackDoubleToFloatLevel4},
};

// The test parameter is the level. m_mxcsr is a member, so it exists from before SetUp until after
// the test body, and the model arithmetic in a body runs under the same control state as the
// kernels.
class NuIIRKernelLevels : public ::testing::TestWithParam<int32_t> {
protected:
    // Stands in SetUp so that it runs before a body calls a kernel of that level.
    void SetUp() override { NU_IIR_REQUIRE_LEVEL(GetParam()); }
    int32_t Level() const { return GetParam(); }
    NuSPScopedMXCSR m_mxcsr;
};

INSTANTIATE_TEST_SUITE_P(VectorLevels, NuIIRKernelLevels, ::testing::Values(1, 2, 3, 4));

// Draws in double and converts afterwards, so float and double vectors come from the same
// distribution. The tests pass generators with fixed seeds, which makes a failure repeatable;
// adding a draw shifts the values of the draws after it.
template <typename T>
std::vector<T> Random(std::mt19937& rng, size_t n, double lo = -1, double hi = 1)
{
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<T> v(n);
    for (T& x : v)
        x = T(u(rng));
    return v;
}

// 16-byte-aligned scratch of n values.
template <typename T>
struct Aligned {
    // The 16 spare elements cover what get() skips, at most 3 floats or 1 double, and leave room
    // behind the n values. The fill reaches the spare elements too, so a test can use the one
    // after its data as a marker.
    explicit Aligned(size_t n, T fill = T(0)) : storage(n + 16, fill) {}
    T* get()
    {
        // Example for float: an address with remainder 4 gives (16 - 4) % 16 = 12 bytes, so 3
        // elements are skipped. The outer remainder turns 16 into 0 when the storage is already
        // aligned.
        const uintptr_t p = reinterpret_cast<uintptr_t>(storage.data());
        return storage.data() + ((16 - p % 16) % 16) / sizeof(T);
    }
    std::vector<T> storage;
};

// ---- Models ----

float FeedForwardFloatModel(const float* x, const float* b, int32_t n, bool vectorStep)
{
    // x points at the oldest input of the window and x[n] is the newest, so the taps run
    // backwards: for order 2, t(0) is b[2] * x[0] and t(2) is b[0] * x[2]. One output reads n + 1
    // inputs.
    auto t = [&](int32_t j) { return b[n - j] * x[j]; };
    // Up to order 3 the pairing is the same for grouped and single outputs, so vectorStep has no
    // effect here.
    if (n <= 3) {
        switch (n) {
        case 0:
            return b[0] * x[0];
        case 1:
            return b[1] * x[0] + b[0] * x[1];
        case 2:
            return (b[2] * x[0] + b[1] * x[1]) + b[0] * x[2];
        default:
            return (b[3] * x[0] + b[2] * x[1]) + (b[0] * x[3] + b[1] * x[2]);
        }
    }
    // From order 4 an output of the tail is summed from the oldest term to the newest. Starting at
    // 0.0f matters for the bits: a first term of -0.0f becomes +0.0f.
    if (!vectorStep) {
        float s = 0.0f;
        for (int32_t j = 0; j <= n; ++j)
            s = s + t(j);
        return s;
    }
    // An output of a vector step adds its n + 1 terms in groups of four, then the rest by its own
    // pairing. Order 5 has 6 terms: one group for t(0) to t(3), then acc + (t(4) + t(5)).
    float acc = 0.0f;
    int32_t j = 0;
    for (; j + 4 <= n + 1; j += 4)
        acc = acc + ((t(j) + t(j + 1)) + (t(j + 3) + t(j + 2)));
    switch (n + 1 - j) {
    case 1:
        return acc + t(j);
    case 2:
        return acc + (t(j) + t(j + 1));
    // With three terms left the newest joins acc before the pair of older ones is added. Order 6
    // ends as (acc + t(6)) + (t(4) + t(5)).
    case 3:
        return (acc + t(j + 2)) + (t(j) + t(j + 1));
    // Nothing is left when n + 1 is a multiple of four, as for order 7.
    default:
        return acc;
    }
}

// rows: N + 3 rows of four; y holds N outputs, then receives count more.
void FeedbackFloatModel(const float* w, float* y, int64_t count, const float* rows, int32_t n)
{
    // A row holds the weights of one operand in four consecutive outputs, one per lane. Rows 0 to
    // n - 1 belong to past outputs, newest first, and rows n to n + 2 to w[k] to w[k + 2].
    auto R = [&](int32_t i, int lane) { return rows[4 * i + lane]; };
    int64_t k = 0;
    for (; k + 4 <= count; k += 4) {
        // y begins with n outputs of history, so the output for w[k] lies at y[n + k].
        const int64_t u = n + k;
        float v[4];
        for (int lane = 0; lane < 4; ++lane) {
            // The reads go from y[u - 1] back to y[u - n], so no lane reads an output of its own
            // block. The dependence of the later lanes on the earlier ones is already folded into
            // the rows.
            auto p = [&](int32_t i) { return R(i, lane) * y[u - 1 - i]; };
            const float q0 = R(n, lane) * w[k], q1 = R(n + 1, lane) * w[k + 1], q2 = R(n + 2, lane) * w[k + 2];
            // w[k + 3] has no row: it reaches just the fourth output, with weight 1. The other
            // lanes still add 0.0f, as the vector sum does.
            const float q3 = lane == 3 ? w[k + 3] : 0.0f;
            // Each order up to 4 has a tree of its own; longer filters share the grouped form in
            // the default case. Moving a bracket here changes the expected bits.
            switch (n) {
            case 1:
                v[lane] = (p(0) + q0) + ((q1 + q2) + q3);
                break;
            case 2:
                v[lane] = (p(1) + p(0)) + ((q0 + q1) + (q2 + q3));
                break;
            case 3:
                v[lane] = ((p(2) + p(1)) + q3) + ((p(0) + q0) + (q1 + q2));
                break;
            case 4:
                v[lane] = ((p(3) + p(2)) + (p(1) + p(0))) + ((q0 + q1) + (q2 + q3));
                break;
            default: {
                // Counts the feedback terms from the oldest: g(0) is the term of y[u - n].
                auto g = [&](int32_t m) { return p(n - 1 - m); };
                float acc = 0.0f;
                int32_t m = 0;
                // The test is for more than 4, not at least 4, so one to four terms remain to be
                // merged with the w terms below. Order 8 takes one group and leaves 4; order 9
                // takes two and leaves 1.
                while (n - m > 4) {
                    acc = acc + ((g(m) + g(m + 1)) + (g(m + 2) + g(m + 3)));
                    m += 4;
                }
                switch (n - m) {
                case 1:
                    acc = acc + (((g(m) + q0) + q3) + (q1 + q2));
                    break;
                case 2:
                    acc = acc + ((g(m) + g(m + 1)) + ((q0 + q1) + (q2 + q3)));
                    break;
                case 3:
                    // Here q3 goes into acc first, and q0 pairs with the newest feedback term.
                    acc = (acc + q3) + ((q1 + q2) + ((g(m) + g(m + 1)) + (g(m + 2) + q0)));
                    break;
                default:
                    acc = acc + (((g(m) + g(m + 1)) + (g(m + 2) + g(m + 3))) + ((q0 + q1) + (q2 + q3)));
                    break;
                }
                v[lane] = acc;
            }
            }
        }
        for (int lane = 0; lane < 4; ++lane)
            y[u + lane] = v[lane];
    }
    // The last count % 4 outputs are made one at a time, and each reads the output written just
    // before it.
    for (; k < count; ++k) {
        const int64_t u = n + k;
        // Lane 0 is the first output of a block, which depends on the history directly, so its
        // column holds the plain feedback coefficients. Their sign is already turned, hence the
        // additions below.
        auto A = [&](int32_t i) { return R(i - 1, 0); };
        float v;
        switch (n) {
        case 1:
            v = A(1) * y[u - 1] + w[k];
            break;
        case 2:
            v = (w[k] + A(2) * y[u - 2]) + A(1) * y[u - 1];
            break;
        case 3:
            v = (A(1) * y[u - 1] + A(2) * y[u - 2]) + (w[k] + A(3) * y[u - 3]);
            break;
        case 4:
            v = (A(1) * y[u - 1] + A(2) * y[u - 2]) + ((A(3) * y[u - 3] + A(4) * y[u - 4]) + w[k]);
            break;
        // Sums from the oldest output to the newest and adds the input last, unlike the orders 2
        // to 4, where w[k] enters earlier.
        default: {
            float s = 0.0f;
            for (int32_t i = n; i >= 1; --i)
                s = s + A(i) * y[u - i];
            v = s + w[k];
        }
        }
        y[u] = v;
    }
}

// ---- Float kernels ----

TEST_P(NuIIRKernelLevels, FloatFeedForwardFollowsItsGroupingsAtEveryInputOffset)
{
    const FloatKernels& k = kFloat[Level()];
    std::mt19937 rng(1);
    // Orders 0 to 3 reach the fixed pairings; 4 to 9 give 5 to 10 terms and so meet each remainder
    // of the groups of four.
    for (int32_t n = 0; n <= 9; ++n) {
        // The kernel wants each tap repeated over four lanes, on a 16-byte boundary; the model
        // takes the plain taps in b.
        Aligned<float> splat(4 * (n + 1));
        const std::vector<float> b = Random<float>(rng, size_t(n + 1));
        for (int32_t i = 0; i <= n; ++i)
            for (int l = 0; l < 4; ++l)
                splat.get()[4 * i + l] = b[i];
        // 1 and 3 run the tail alone, 4 and 64 whole groups alone, 7 and 17 both.
        for (int32_t count : {1, 3, 4, 7, 17, 64}) {
            for (int offset = 0; offset < 4; ++offset) {
                // The kernel reads count + n inputs from the offset on, and the 8 extra values
                // cover offsets up to 3.
                const std::vector<float> x = Random<float>(rng, size_t(count + n + 8));
                Aligned<float> w(size_t(count) + 4, 9.0f);
                k.feedForward(x.data() + offset, w.get(), count, splat.get(), n);
                // count & ~3 is the number of outputs made in groups: for a count of 7 it is 4, so
                // outputs 0 to 3 follow the vector grouping and 4 to 6 the scalar one.
                for (int32_t j = 0; j < count; ++j)
                    ASSERT_EQ(NuSPBits(w.get()[j]),
                              NuSPBits(FeedForwardFloatModel(x.data() + offset + j, b.data(), n, j < (count & ~3))))
                        << n << " " << count << " " << j;
                // The fill value behind the last output must survive, which shows that the kernel
                // does not store a whole vector for a partial group.
                EXPECT_EQ(w.get()[count], 9.0f);
            }
        }
    }
}

TEST_P(NuIIRKernelLevels, FloatFeedbackFollowsItsTreesPerOrder)
{
    const FloatKernels& k = kFloat[Level()];
    std::mt19937 rng(2);
    for (int32_t n = 1; n <= 9; ++n) {
        Aligned<float> rows(4 * (n + 3));
        // The rows are arbitrary numbers and need not describe a real filter, since kernel and
        // model read them alike. The small range curbs the growth of outputs that are fed back.
        const std::vector<float> r = Random<float>(rng, size_t(4 * (n + 3)), -0.3, 0.3);
        std::memcpy(rows.get(), r.data(), r.size() * sizeof(float));
        for (int32_t count : {1, 2, 3, 4, 5, 11, 40}) {
            // Braces are needed: with round brackets this line would declare a function named w
            // that takes a size_t called count.
            Aligned<float> w{size_t(count)};
            const std::vector<float> wv = Random<float>(rng, size_t(count));
            std::memcpy(w.get(), wv.data(), wv.size() * sizeof(float));
            // Holds n values of history, count outputs and one value more. The whole array is
            // compared, so a write to the history or past the end shows up as well.
            std::vector<float> y = Random<float>(rng, size_t(n + count + 1));
            std::vector<float> want = y;
            k.feedback(w.get(), y.data(), count, rows.get(), n);
            FeedbackFloatModel(w.get(), want.data(), count, rows.get(), n);
            for (size_t i = 0; i < y.size(); ++i)
                ASSERT_EQ(NuSPBits(y[i]), NuSPBits(want[i])) << n << " " << count << " " << i;
        }
    }
}

TEST_P(NuIIRKernelLevels, BiquadKernelsAreTheOrder2Forms)
{
    const FloatKernels& k = kFloat[Level()];
    std::mt19937 rng(3);
    // Three taps of four lanes make 12 values; order 2 has 2 + 3 rows of four, which makes 20.
    Aligned<float> splat(12), rows(20);
    const std::vector<float> b = Random<float>(rng, 3);
    for (int i = 0; i < 3; ++i)
        for (int l = 0; l < 4; ++l)
            splat.get()[4 * i + l] = b[i];
    const std::vector<float> r = Random<float>(rng, 20, -0.3, 0.3);
    std::memcpy(rows.get(), r.data(), sizeof(float) * 20);
    for (int32_t count : {1, 2, 3, 4, 5, 9, 13, 30, 1022}) {
        for (int offset = 0; offset < 4; ++offset) {
            const std::vector<float> x = Random<float>(rng, size_t(count + 8));
            Aligned<float> w(size_t(count) + 4);
            // At odd offsets the output also starts one float past the boundary, so the stores are
            // tried both on and off the 16-byte grid.
            k.feedForwardBiquad(x.data() + offset, w.get() + offset % 2, count, splat.get());
            // Order 2 has a single pairing, so the value of vectorStep makes no difference and the
            // tail needs no separate case.
            for (int32_t j = 0; j < count; ++j)
                ASSERT_EQ(NuSPBits(w.get()[offset % 2 + j]),
                          NuSPBits(FeedForwardFloatModel(x.data() + offset + j, b.data(), 2, true)));
        }
        Aligned<float> w{size_t(count)};
        const std::vector<float> wv = Random<float>(rng, size_t(count));
        std::memcpy(w.get(), wv.data(), sizeof(float) * wv.size());
        std::vector<float> y = Random<float>(rng, size_t(count + 2)), want = y;
        k.feedbackBiquad(w.get(), y.data(), count, rows.get());
        FeedbackFloatModel(w.get(), want.data(), count, rows.get(), 2);
        // Compares values, not bits: zeros of different sign count as equal here, while a NaN
        // would fail.
        EXPECT_EQ(y, want) << count;
    }
}

TEST_P(NuIIRKernelLevels, GainCopiesClearsOrMultiplies)
{
    const FloatKernels& k = kFloat[Level()];
    // The NaN, the negative zero, the infinity and the denormal are there to tell a copy or a
    // clear from a multiplication.
    std::vector<float> x = {1.5f, NAN, -0.0f, INFINITY, 3.0f, 1e-40f, 7.0f, -2.0f, 0.25f, 9.0f, 10.0f, 11.0f};
    const int32_t n = int32_t(x.size());
    std::vector<float> y(n, 5.0f);
    // A gain of exactly 1 must hand the bits through, for the NaN and the denormal too.
    EXPECT_EQ(k.gain(x.data(), 1.0f, y.data(), n), NuSPStsOk);
    for (int32_t i = 0; i < n; ++i)
        EXPECT_EQ(NuSPBits(y[i]), NuSPBits(x[i]));
    // Either zero must clear to +0.0f. Multiplying would give NaN for the NaN and the infinity,
    // and -0.0f wherever the signs differ.
    for (float g : {0.0f, -0.0f}) {
        std::fill(y.begin(), y.end(), 5.0f);
        EXPECT_EQ(k.gain(x.data(), g, y.data(), n), NuSPStsOk);
        for (float v : y)
            EXPECT_EQ(NuSPBits(v), 0u);
    }
    // A NaN gain must not be taken for zero or one; it has to reach each output, the one for the
    // -0.0f input included.
    EXPECT_EQ(k.gain(x.data(), NAN, y.data(), n), NuSPStsOk);
    for (float v : y)
        EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(k.gain(x.data(), -2.0f, y.data(), n), NuSPStsOk);
    for (int32_t i = 0; i < n; ++i)
        EXPECT_EQ(NuSPBits(y[i]), NuSPBits(x[i] * -2.0f));
    // The length is 0 as well, so this also fixes the order of the checks: pointers come before
    // the size.
    EXPECT_EQ(k.gain(nullptr, 2.0f, y.data(), 0), NuSPStsNullPtr);
    EXPECT_EQ(k.gain(x.data(), 2.0f, nullptr, 1), NuSPStsNullPtr);
    EXPECT_EQ(k.gain(x.data(), 2.0f, y.data(), 0), NuSPStsSizeErr);
}

TEST_P(NuIIRKernelLevels, OneSampleDirectKernelsEqualTheScalarStep)
{
    // Set before the states are created, so that their loader and the kernels taken from the
    // tables work at the same level.
    NuSPScopedLevel scoped(Level());
    const FloatKernels& k = kFloat[Level()];
    const DoubleKernels& kd = kDouble[Level()];
    std::mt19937 rng(4);
    for (int32_t n = 0; n <= 9; ++n) {
        const std::vector<float> taps = DirectTaps<float>(rng, n);
        const std::vector<double> tapsDouble = DirectTaps<double>(rng, n);
        NuIIRState* s = nullptr;
        NuIIRStateDouble* sd = nullptr;
        ASSERT_EQ(NuIIRCreateDirectStateFloat(&s, taps.data(), n, nullptr), NuSPStsOk);
        ASSERT_EQ(NuIIRCreateDirectStateDouble(&sd, tapsDouble.data(), n, nullptr), NuSPStsOk);
        // One element longer than the order. The last one stays zero, so the update can read d[j +
        // 1] for j = n - 1 without a special case.
        std::vector<float> d(size_t(n) + 1, 0.0f);
        std::vector<double> dd(size_t(n) + 1, 0.0);
        for (int i = 0; i < 50; ++i) {
            float x = std::uniform_real_distribution<float>(-1, 1)(rng);
            // The expected value is built from the taps stored in the state, not from those passed
            // in, so the rounding of the loader does not count as a kernel error.
            const float* b = s->Taps;
            float want;
            // Order 0 has no feedback and leaves the delay line alone.
            if (n == 0) {
                want = x * b[0];
            } else {
                // The output comes first, because the update feeds it back. The loop then runs
                // upwards, so d[j + 1] still holds the value of the previous sample when d[j] is
                // written. Taps holds the n + 1 feed-forward values followed by the n feedback
                // values, hence the index n + 1 + j.
                want = b[0] * x + d[0];
                for (int32_t j = 0; j < n; ++j)
                    d[j] = (b[j + 1] * x - b[n + 1 + j] * want) + d[j + 1];
            }
            k.sampleDirect(&x, &x, s); // one location for input and output
            ASSERT_EQ(NuSPBits(x), NuSPBits(want)) << n << " " << i;
            // The delay line is compared after each sample, so a wrong state is caught where it
            // arises and not when it first reaches an output.
            ASSERT_EQ(std::memcmp(s->DelayLine, d.data(), d.size() * sizeof(float)), 0);

            const float xd = std::uniform_real_distribution<float>(-1, 1)(rng);
            const double* bd = sd->Taps;
            double yd;
            if (n == 0) {
                yd = double(xd) * bd[0];
            } else {
                yd = bd[0] * xd + dd[0];
                for (int32_t j = 0; j < n; ++j)
                    dd[j] = (bd[j + 1] * xd - bd[n + 1 + j] * yd) + dd[j + 1];
            }
            float out = 0;
            double keep = 0;
            // One call yields the double result in keep and the same result rounded to float in
            // out; the recursion itself must go on with the double.
            kd.sampleKeep(&xd, &out, &keep, sd);
            ASSERT_EQ(NuSPBits(keep), NuSPBits(yd)) << n;
            ASSERT_EQ(NuSPBits(out), NuSPBits(float(yd)));
            ASSERT_EQ(std::memcmp(sd->DelayLine, dd.data(), dd.size() * sizeof(double)), 0) << n;
        }
        // The spare last element must still be zero after 50 samples, since each update reads it.
        EXPECT_EQ(s->DelayLine[n], 0.0f);
        EXPECT_EQ(NuIIRFreeStateOtherKind(s), NuSPStsOk);
        EXPECT_EQ(NuIIRFreeStateOtherKind(sd), NuSPStsOk);
    }
}

// ---- Double kernels ----

TEST_P(NuIIRKernelLevels, DoubleFeedForwardFollowsItsGroupings)
{
    const DoubleKernels& k = kDouble[Level()];
    std::mt19937 rng(5);
    for (int32_t n = 0; n <= 9; ++n) {
        // A vector holds two doubles, so each tap is stored twice in a row.
        Aligned<double> taps(2 * (n + 1));
        const std::vector<double> b = Random<double>(rng, size_t(n + 1));
        for (int32_t i = 0; i <= n; ++i)
            taps.get()[2 * i] = taps.get()[2 * i + 1] = b[i];
        // A count of 0 is allowed here and must write nothing, which the fill value at w[0] then
        // proves.
        for (int32_t count : {0, 1, 2, 3, 5, 8, 13, 254}) {
            const std::vector<float> xf = Random<float>(rng, size_t(count + n + 2));
            // Widening a float to double is exact, so the same model inputs serve the float source
            // and the double source.
            const std::vector<double> xw(xf.begin(), xf.end());
            Aligned<double> w(size_t(count) + 2, 9.0);
            k.fromFloat(xf.data(), w.get(), count, taps.get(), n);
            for (int32_t j = 0; j < count; ++j)
                ASSERT_EQ(NuSPBits(w.get()[j]), NuSPBits(FeedForwardDoubleModel(xw.data(), b.data(), n, j, count, false)))
                    << n << " " << count << " " << j;
            EXPECT_EQ(w.get()[count], 9.0);
            // Double sources on and off the 16-byte grid.
            for (int shift = 0; shift < 2; ++shift) {
                // src.get() is aligned, so a shift of one double puts the source 8 bytes off the
                // grid. The model is told so through its last argument.
                Aligned<double> src(xw.size() + 1);
                std::memcpy(src.get() + shift, xw.data(), xw.size() * sizeof(double));
                Aligned<double> wd(size_t(count) + 1);
                k.fromDouble(src.get() + shift, wd.get(), count, taps.get(), n);
                for (int32_t j = 0; j < count; ++j)
                    ASSERT_EQ(NuSPBits(wd.get()[j]),
                              NuSPBits(FeedForwardDoubleModel(xw.data(), b.data(), n, j, count, shift == 1)))
                        << n << " " << count << " " << j << " shift " << shift;
            }
        }
    }
}

TEST_P(NuIIRKernelLevels, DoubleFeedbackFollowsItsTreesAndKeepsWhatIsReadAgain)
{
    const DoubleKernels& k = kDouble[Level()];
    std::mt19937 rng(6);
    for (int32_t n = 1; n <= 9; ++n) {
        Aligned<double> rows(4 * (n + 3));
        const std::vector<double> r = Random<double>(rng, size_t(4 * (n + 3)), -0.3, 0.3);
        std::memcpy(rows.get(), r.data(), r.size() * sizeof(double));
        for (int32_t count : {0, 1, 3, 4, 7, 8, 21}) {
            Aligned<double> w(size_t(count) + 1);
            const std::vector<double> wv = Random<double>(rng, size_t(count));
            // An empty vector may return a null pointer, which memcpy must not be given even for
            // zero bytes.
            if (count)
                std::memcpy(w.get(), wv.data(), wv.size() * sizeof(double));
            // Both kernels and the model begin from this same content. It also fills the places of
            // the outputs, so that an element the kernel leaves alone can be recognised later.
            const std::vector<double> start = Random<double>(rng, size_t(n + count));
            std::vector<double> want = start;
            FeedbackDoubleModel(w.get(), want.data(), count, rows.get(), n);

            std::vector<double> y = start;
            k.toDouble(w.get(), y.data(), count, rows.get(), n);
            ASSERT_TRUE(std::memcmp(y.data(), want.data(), y.size() * sizeof(double)) == 0) << n << " " << count;

            std::vector<double> yf = start;
            std::vector<float> out(size_t(n + count), -7.0f);
            // The float outputs go to out at the same index as in the history array, so the first
            // n elements of out keep their fill.
            k.toFloat(w.get(), yf.data(), count, rows.get(), n, out.data());
            for (int32_t i = 0; i < n + count; ++i) {
                if (i < n) {
                    EXPECT_EQ(out[i], -7.0f);
                    EXPECT_EQ(NuSPBits(yf[i]), NuSPBits(start[i]));
                    continue;
                }
                EXPECT_EQ(NuSPBits(out[i]), NuSPBits(float(want[i]))) << n << " " << count << " " << i;
                // Kept: the one-at-a-time outputs, the last group's last two
                // (orders 1, 2) or four (3, 4), every output from order 5.
                const int32_t j = i - n, groups = count / 4;
                // For a count of 7 there is one group: j from 0 to 3 is the last group and 4 to 6
                // the tail. Order 1 then keeps j from 2 to 6, order 3 all seven. With a count
                // below 4 there are no groups and each output is tail.
                const bool tail = j >= 4 * groups;
                const bool lastGroup = j >= 4 * (groups - 1) && !tail;
                const bool kept = tail || n >= 5 || (lastGroup && (n >= 3 || j % 4 >= 2));
                // An output that is not kept must leave the starting value untouched, not hold
                // some intermediate result.
                EXPECT_EQ(NuSPBits(yf[i]), NuSPBits(kept ? want[i] : start[i])) << n << " " << count << " " << i;
            }
        }
    }
}

// ---- Whole direct-form filters ----

TEST_P(NuIIRKernelLevels, DirectFormsAgreeWithTheRecursionAndInPlace)
{
    NuSPScopedLevel scoped(Level());
    std::mt19937 rng(7);
    for (int32_t n = 0; n <= 9; ++n) {
        const std::vector<float> taps = DirectTaps<float>(rng, n);
        const std::vector<double> tapsDouble = DirectTaps<double>(rng, n);
        // Two states per precision, one for separate buffers and one for in-place work, because
        // filtering changes the delay line.
        NuIIRState *out = nullptr, *in = nullptr;
        NuIIRStateDouble *outD = nullptr, *inD = nullptr;
        ASSERT_EQ(NuIIRCreateDirectStateFloat(&out, taps.data(), n, nullptr), NuSPStsOk);
        ASSERT_EQ(NuIIRCreateDirectStateFloat(&in, taps.data(), n, nullptr), NuSPStsOk);
        ASSERT_EQ(NuIIRCreateDirectStateDouble(&outD, tapsDouble.data(), n, nullptr), NuSPStsOk);
        ASSERT_EQ(NuIIRCreateDirectStateDouble(&inD, tapsDouble.data(), n, nullptr), NuSPStsOk);
        const int32_t total = 3000;
        const std::vector<float> x = NuIIRRandomSignal(rng, total);
        // yin and ydin start as copies of the input and are overwritten by their own outputs.
        std::vector<float> y(total), yin(x), yd(total), ydin(x);
        int32_t at = 0;
        // The signal is cut into random blocks, so the history carried from one call to the next
        // is tested along with the kernels.
        for (int32_t len : NuIIRRandomCuts(rng, total, 1100)) {
            ASSERT_EQ(NuIIRFilterOtherKind(x.data() + at, y.data() + at, len, out), NuSPStsOk);
            ASSERT_EQ(NuIIRFilterOtherKind(yin.data() + at, yin.data() + at, len, in), NuSPStsOk);
            ASSERT_EQ(NuIIRFilterOtherKindDouble(x.data() + at, yd.data() + at, len, outD), NuSPStsOk);
            ASSERT_EQ(NuIIRFilterOtherKindDouble(ydin.data() + at, ydin.data() + at, len, inD), NuSPStsOk);
            at += len;
        }
        // The in-place run must match to the bit, since the same taps and the same cuts were used.
        EXPECT_EQ(std::memcmp(y.data(), yin.data(), total * sizeof(float)), 0) << n;
        EXPECT_EQ(std::memcmp(yd.data(), ydin.data(), total * sizeof(float)), 0) << n;
        EXPECT_EQ(out->DelayLine[n], 0.0f);
        // Reference in double from the stored taps.
        auto reference = [&](const auto* b, std::vector<double>& want) {
            // Runs in double on the taps as stored, so the comparison measures the error of the
            // recursion and not that of rounding the taps.
            std::vector<double> d(size_t(n) + 1, 0.0);
            for (int32_t i = 0; i < total; ++i) {
                const double xv = x[i];
                if (n == 0) {
                    want[i] = xv * double(b[0]);
                    continue;
                }
                const double v = double(b[0]) * xv + d[0];
                for (int32_t j = 0; j < n; ++j)
                    d[j] = double(b[j + 1]) * xv - double(b[n + 1 + j]) * v + d[j + 1];
                want[i] = v;
            }
        };
        std::vector<double> want(total), wantD(total);
        reference(out->Taps, want);
        reference(outD->Taps, wantD);
        // High orders amplify rounding: bound the float error by that of the
        // plain float recursion on the same taps.
        double peak = 0, scalarError = 0, error = 0;
        std::vector<float> d(size_t(n) + 1, 0.0f);
        const float* b = out->Taps;
        for (int32_t i = 0; i < total; ++i) {
            peak = std::max(peak, std::fabs(want[i]));
            // The plain float recursion, with the same grouping as in the one-sample test. Its
            // distance from the reference shows how strongly this filter amplifies rounding.
            float v = b[0] * x[i];
            if (n > 0) {
                v = b[0] * x[i] + d[0];
                for (int32_t j = 0; j < n; ++j)
                    d[j] = (b[j + 1] * x[i] - b[n + 1 + j] * v) + d[j + 1];
            }
            scalarError = std::max(scalarError, std::fabs(v - want[i]));
            error = std::max(error, std::fabs(y[i] - want[i]));
            // The recursion of this state runs in double and its output is rounded to float, so
            // the allowed error does not grow with the order.
            ASSERT_LE(std::fabs(yd[i] - wantD[i]), NuIIRUlp(wantD[i]) + 1e-12) << n << " " << i;
        }
        // The second term keeps the bound above zero when the scalar recursion happens to come out
        // almost exact; it follows the peak because errors scale with the largest outputs.
        EXPECT_LE(error, 4 * scalarError + 16 * NuIIRUlp(peak)) << n;
        // The free function takes states of different types, so one loop over untyped pointers can
        // release the four.
        for (void* s : {static_cast<void*>(out), static_cast<void*>(in), static_cast<void*>(outD),
                        static_cast<void*>(inD)})
            EXPECT_EQ(NuIIRFreeStateOtherKind(s), NuSPStsOk);
    }
}

TEST(NuIIRKernelLevel4, Order2DirectFormEightOutputsPerStep)
{
    // This test stands outside the fixture, so it has to ask for its level itself.
    NU_IIR_REQUIRE_LEVEL(4);
    NuSPScopedLevel scoped(4);
    NuSPScopedMXCSR mxcsr;
    std::mt19937 rng(8);
    const std::vector<float> taps = DirectTaps<float>(rng, 2);
    NuIIRState* s = nullptr;
    ASSERT_EQ(NuIIRCreateDirectStateFloat(&s, taps.data(), 2, nullptr), NuSPStsOk);
    // The matrix sits in LookAhead; a reload leaves the lane groups alone.
    const float b2 = s->Taps[2];
    // The first matrix entry is the weight of the oldest input in the first of the eight outputs,
    // which is b2.
    EXPECT_EQ(s->LookAhead[0], b2);
    // A marker: after the reload it must still be there, and as the model below never uses
    // SplatTaps, the kernel must not depend on it either.
    s->SplatTaps[0] = 123.0f;
    ASSERT_EQ(NuIIRSetTapsOtherKind(taps.data(), s), NuSPStsOk);
    EXPECT_EQ(s->SplatTaps[0], 123.0f);

    // The kernel against its model: eight lanes of fixed pairings, then the tail.
    for (int32_t count : {1, 7, 8, 9, 23, 64}) {
        // Two inputs more than outputs, since each output reads three. y carries two outputs of
        // history in front, so yw[-2] and yw[-1] are valid in the model.
        const std::vector<float> x = Random<float>(rng, size_t(count + 2));
        std::vector<float> y = Random<float>(rng, size_t(count + 2)), want = y;
        NuIIRFilterDirectOrder2FloatLevel4(x.data(), y.data() + 2, count, s);
        const float* m = s->LookAhead;
        const float* t = s->Taps;
        int32_t n = 0;
        float* yw = want.data() + 2;
        for (; n + 8 <= count; n += 8) {
            float v[8];
            for (int c = 0; c < 8; ++c) {
                float tk[10];
                // Eight outputs of order 2 reach over 8 + 2 = 10 inputs. The matrix has eight
                // lanes per row: rows 0 to 9 for the inputs, rows 10 and 11, at 80 and 88, for the
                // two latest outputs.
                for (int k = 0; k < 10; ++k)
                    tk[k] = m[8 * k + c] * x[n + k];
                const float r10 = m[80 + c] * yw[n - 2], r11 = m[88 + c] * yw[n - 1];
                v[c] = (((tk[0] + tk[1]) + (tk[2] + tk[3])) + ((tk[4] + tk[5]) + (tk[6] + tk[7]))) +
                       ((r10 + r11) + (tk[8] + tk[9]));
            }
            for (int c = 0; c < 8; ++c)
                yw[n + c] = v[c];
        }
        // The tail works from the plain taps, whose feedback part keeps its sign and is therefore
        // subtracted. A count of 23 takes two steps of eight and 7 outputs here.
        for (; n < count; ++n)
            yw[n] = (((t[2] * x[n] + t[1] * x[n + 1]) + t[0] * x[n + 2]) - t[3] * yw[n - 1]) - t[4] * yw[n - 2];
        for (size_t i = 0; i < y.size(); ++i)
            ASSERT_EQ(NuSPBits(y[i]), NuSPBits(want[i])) << count << " " << i;
    }
    EXPECT_EQ(NuIIRFreeStateOtherKind(s), NuSPStsOk);
}

TEST_P(NuIIRKernelLevels, DirectLoaderRowsOfOrderOneAndZero)
{
    NuSPScopedLevel scoped(Level());
    const std::vector<float> first = {0.5f, 0.25f, 2.0f, -1.0f}; // b0 b1, a0 a1: A1 = 0.5
    NuIIRState* s = nullptr;
    ASSERT_EQ(NuIIRCreateDirectStateFloat(&s, first.data(), 1, nullptr), NuSPStsOk);
    // Row 0 is the weight of the last output in the next four: 0.5, 0.25, 0.125, 0.0625. The three
    // rows below are the impulse response 1, 0.5, 0.25, 0.125, moved one lane further each time.
    // Powers of two make the exact comparison valid.
    const float rows[16] = {0.5f, 0.25f, 0.125f, 0.0625f, 1, 0.5f, 0.25f, 0.125f, 0, 1, 0.5f, 0.25f, 0, 0, 1, 0.5f};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(s->LookAhead[i], rows[i]) << i;
    // The taps are divided by a0 = 2. The feedback value keeps its sign, -1 / 2 = -0.5, while the
    // look-ahead rows hold it negated.
    const float taps[3] = {0.25f, 0.125f, -0.5f};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s->Taps[i], taps[i]);
    // The second group of SplatTaps is b1 / a0 = 0.25 / 2, repeated over four lanes.
    for (int l = 0; l < 4; ++l)
        EXPECT_EQ(s->SplatTaps[4 + l], 0.125f);
    // a0 is the third value for order 1. The reload must fail before it writes, so the old b0 of
    // 0.25 stays in place.
    const std::vector<float> zero = {1, 0, 0, 0};
    EXPECT_EQ(NuIIRSetTapsOtherKind(zero.data(), s), NuSPStsDivByZero);
    EXPECT_EQ(s->Taps[0], 0.25f);
    EXPECT_EQ(NuIIRFreeStateOtherKind(s), NuSPStsOk);

    NuIIRState* g = nullptr;
    // Order 0 still has an a0: the gain is 3 / 2 = 1.5.
    const std::vector<float> gain = {3.0f, 2.0f};
    ASSERT_EQ(NuIIRCreateDirectStateFloat(&g, gain.data(), 0, nullptr), NuSPStsOk);
    EXPECT_EQ(g->Taps[0], 1.5f);
    EXPECT_EQ(g->SplatTaps[3], 1.5f);
    // Five samples are one group of four and one left over.
    const float x[5] = {1, 2, 3, 4, 5};
    float y[5];
    EXPECT_EQ(NuIIRFilterOtherKind(x, y, 5, g), NuSPStsOk);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(y[i], 1.5f * x[i]);
    EXPECT_EQ(NuIIRFreeStateOtherKind(g), NuSPStsOk);
}

TEST_P(NuIIRKernelLevels, DirectLoaderRowsAreTheLookAheadWeights)
{
    // Row k, lane j: the weight of y[u-1-k] in y[u+j], found by running the
    // recursion in double from a unit history value.
    NuSPScopedLevel scoped(Level());
    std::mt19937 rng(10);
    for (int32_t n = 1; n <= 9; ++n) {
        if (Level() == 4 && n == 2)
            continue; // the eight-output matrix
        const std::vector<float> taps = DirectTaps<float>(rng, n);
        const std::vector<double> tapsDouble = DirectTaps<double>(rng, n);
        NuIIRState* s = nullptr;
        NuIIRStateDouble* sd = nullptr;
        ASSERT_EQ(NuIIRCreateDirectStateFloat(&s, taps.data(), n, nullptr), NuSPStsOk);
        ASSERT_EQ(NuIIRCreateDirectStateDouble(&sd, tapsDouble.data(), n, nullptr), NuSPStsOk);
        auto check = [n](const auto* stored, const auto* rows, double tolerance) {
            for (int32_t k = 0; k < n; ++k) {
                std::vector<double> y(size_t(n) + 4, 0.0);
                // With u = n, index n - 1 - k is y[u - 1 - k]. The rest of the history and the
                // input are zero, so each value computed below is the weight itself.
                y[size_t(n - 1 - k)] = 1.0;
                for (int32_t j = 0; j < 4; ++j) {
                    double v = 0;
                    // The stored taps have the feedback coefficients from index n + 1 on, not
                    // negated, hence the subtraction. Later lanes read the earlier ones through y.
                    for (int32_t i = 1; i <= n; ++i)
                        v -= double(stored[n + i]) * y[size_t(n + j - i)];
                    y[size_t(n + j)] = v;
                    EXPECT_NEAR(double(rows[4 * k + j]), v, tolerance * (1 + std::fabs(v))) << n << " " << k << " " << j;
                }
            }
            // The three rows after the feedback rows: the impulse response.
            const double h1 = double(rows[0]), h2 = double(rows[1]), h3 = double(rows[2]);
            const double tail[12] = {1, h1, h2, h3, 0, 1, h1, h2, 0, 0, 1, h1};
            for (int i = 0; i < 12; ++i)
                EXPECT_EQ(double(rows[4 * n + i]), tail[i]);
        };
        // The tolerances allow for weights computed in float and in double; both grow with the
        // size of the weight.
        check(s->Taps, s->LookAhead, 1e-5);
        check(sd->Taps, sd->LookAhead, 1e-13);
        EXPECT_EQ(NuIIRFreeStateOtherKind(s), NuSPStsOk);
        EXPECT_EQ(NuIIRFreeStateOtherKind(sd), NuSPStsOk);
    }
}

TEST_P(NuIIRKernelLevels, CascadeDF1LoaderAndFrontEnd)
{
    NuSPScopedLevel scoped(Level());
    std::mt19937 rng(9);
    // Six values per section, b0 b1 b2 a0 a1 a2, so index 6 starts the second section and index 15
    // is a0 of the third.
    std::vector<float> taps = NuIIRRandomBiquads<float>(rng, 3);
    taps[3] = 1.0f; // first section: a0 of exactly 1 keeps its taps bit for bit
    taps[6] = 0.0f; // second section: b0 = 0 is accepted here
    NuIIRState *out = nullptr, *in = nullptr;
    ASSERT_EQ(NuIIRCreateCascadeDF1State(&out, taps.data(), 3, nullptr), NuSPStsOk);
    ASSERT_EQ(NuIIRCreateCascadeDF1State(&in, taps.data(), 3, nullptr), NuSPStsOk);
    // Stored sections have five values because a0 is dropped after the division: index 3 is a1 of
    // the first section and index 5 is b0 of the second.
    EXPECT_EQ(NuSPBits(out->Taps[3]), NuSPBits(taps[4]));
    EXPECT_EQ(out->Taps[5], 0.0f);
    std::vector<float> bad = taps;
    bad[15] = 0.0f; // third section's a0
    EXPECT_EQ(NuIIRSetTapsOtherKind(bad.data(), out), NuSPStsDivByZero);
    EXPECT_EQ(NuSPBits(out->Taps[3]), NuSPBits(taps[4]));

    const std::vector<float> x = NuIIRRandomSignal(rng, 700);
    std::vector<float> y(700), yin(x);
    // Two calls of 300 and 400 samples must give what one in-place call of 700 gives, so neither
    // the cut nor the shared buffer may show in the output.
    ASSERT_EQ(NuIIRFilterOtherKind(x.data(), y.data(), 300, out), NuSPStsOk);
    ASSERT_EQ(NuIIRFilterOtherKind(x.data() + 300, y.data() + 300, 400, out), NuSPStsOk);
    ASSERT_EQ(NuIIRFilterOtherKind(yin.data(), yin.data(), 700, in), NuSPStsOk);
    EXPECT_EQ(y, yin);
    // The memory holds the last two inputs and outputs of each section: the
    // last section's outputs are the last two samples.
    EXPECT_EQ(out->DelayLine[8 + 3], y[699]);
    // Each section has four values, so the third begins at 8. The older of the two outputs stands
    // before the newer, and index 1 holds the latest input of the first section.
    EXPECT_EQ(out->DelayLine[8 + 2], y[698]);
    EXPECT_EQ(out->DelayLine[1], x[699]);
    EXPECT_EQ(NuIIRFreeStateOtherKind(out), NuSPStsOk);
    EXPECT_EQ(NuIIRFreeStateOtherKind(in), NuSPStsOk);
}

TEST(NuIIRKernelOtherKinds, ChecksAndKinds)
{
    NuIIRTestState<float> biquad({1, 0, 0, 1, 0, 0});
    const float x[2] = {1, 2};
    float y[2];
    EXPECT_EQ(NuIIRFilterOtherKind(x, y, 2, biquad.get()), NuSPStsContextMismatch);
    // The state is of the wrong kind in this call and the next, yet the size and pointer errors
    // are reported: they are checked before the kind.
    EXPECT_EQ(NuIIRFilterOtherKind(x, y, 0, biquad.get()), NuSPStsSizeErr);
    EXPECT_EQ(NuIIRFilterOtherKind(x, nullptr, 2, biquad.get()), NuSPStsNullPtr);
    EXPECT_EQ(NuIIRFreeStateOtherKind(biquad.get()), NuSPStsContextMismatch);
    EXPECT_EQ(NuIIRFreeStateOtherKind(nullptr), NuSPStsNullPtr);
    const std::vector<float> taps = {1, 1};
    NuIIRState* s = nullptr;
    // Direct forms accept order 0, as the create below shows, so -1 is the first bad order; a
    // cascade needs at least one section.
    EXPECT_EQ(NuIIRCreateDirectStateFloat(&s, taps.data(), -1, nullptr), NuSPStsFilterOrderErr);
    EXPECT_EQ(NuIIRCreateDirectStateFloat(&s, nullptr, 1, nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuIIRCreateCascadeDF1State(&s, taps.data(), 0, nullptr), NuSPStsFilterOrderErr);
    // A failed create must not leave anything in the caller's pointer.
    EXPECT_EQ(s, nullptr);
    // The public operations serve only the kinds they create.
    ASSERT_EQ(NuIIRCreateDirectStateFloat(&s, taps.data(), 0, nullptr), NuSPStsOk);
    EXPECT_EQ(NuIIRFilter(x, y, 2, s), NuSPStsContextMismatch);
    EXPECT_EQ(NuIIRSetTaps(taps.data(), s), NuSPStsContextMismatch);
    // A refused free must not release the state, since the next call still has to free it.
    EXPECT_EQ(NuIIRFreeState(s), NuSPStsContextMismatch);
    EXPECT_EQ(NuIIRFreeStateOtherKind(s), NuSPStsOk);
}

} // namespace
