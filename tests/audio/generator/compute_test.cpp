/*
 * Checks the computation of an 8192-sample wave table against simple models written in double
 * precision. A test sets fields of a generator, calls ComputeWaveTable, and compares the output
 * with a table put together from the helpers below: read the waveform, mix the layers over it,
 * apply the post-processing, scale to the peak. The same approach covers the smoothing kernel, the
 * step renderer and the linear stretch on their own. Further tests cover what a computation may
 * change when it throws, what a copied generator shares with its source, and the lock a
 * computation has to wait for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "audio/envelope/envelope_computer.h"
#include "audio/signal_generator.h"
#include "audio/smoothing_kernel.h"
#include "core/exception.h"
#include "core/lock.h"

namespace {

// Samples in one period. The output table holds one more, at index kN, which repeats sample 0.
constexpr int32_t kN = 8192;
constexpr double kPi = 3.14159265358979323846;

using Table = std::vector<double>;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A null waveform
// therefore fails the test but still returns a table of zeros, and the pointer is not read.
Table Waveform(int32_t index) {
    const float* w = NuSignalGeneratorWaveform(index);
    EXPECT_NE(w, nullptr) << "waveform " << index;
    Table t(kN, 0.0);
    if (w != nullptr)
        for (int32_t j = 0; j < kN; ++j)
            t[j] = w[j];
    return t;
}

// Takes a copy without the guard sample, so a result can be kept and compared after a later
// computation has overwritten the generator's table.
Table Output(const NuSignalGenerator& g) {
    const float* out = g.GetOutputTable();
    return Table(out, out + kN);
}

// The final scaling: by the peak, raised to at least 0.1.
Table Normalised(Table a) {
    // The floor limits the gain to 10: a table that peaks at 0.05 ends at 0.5, not 1, and a silent
    // one is divided by 0.1 instead of by zero.
    double peak = 0.1;
    for (double v : a)
        peak = std::max(peak, std::fabs(v));
    for (double& v : a)
        v /= peak;
    return a;
}

// Depth 0 gives the table below unchanged and depth 1 gives the layer alone. Nested calls model
// several layers, with the innermost call at the bottom.
Table Mix(const Table& below, const Table& layer, double depth) {
    Table t(kN);
    for (int32_t j = 0; j < kN; ++j)
        t[j] = (1.0 - depth) * below[j] + depth * layer[j];
    return t;
}

// Computes the envelope with a separate computer object, so the layer tests check how the
// generator mixes an envelope, not the envelope's own values.
Table EnvelopeLayer(const NuEnvelope& envelope) {
    NuEnvelopeComputer computer;
    computer.Build(envelope);
    std::vector<float> e(kN);
    computer.Compute(e.data(), 0.0, 1.0 / kN, kN);
    return Table(e.begin(), e.end());
}

// Takes the step layer from the generator's own renderer, so callers test just the mixing;
// RenderSteps has its own tests further down. It reads the current step settings, so these must be
// in place before the call.
Table StepLayer(const NuSignalGenerator& g) {
    std::vector<float> s(kN, 0.0f);
    g.RenderSteps(s.data(), 1.0);
    return Table(s.begin(), s.end());
}

// Linear interpolation at position p of a periodic table.
double ReadAt(const Table& t, double p) {
    // floor, not truncation, keeps the weight in 0 to 1 for negative positions too: p = -0.25
    // gives base -1 and w = 0.75, so a quarter of sample 8191 and three quarters of sample 0.
    const double base = std::floor(p);
    const double w = p - base;
    const int64_t n = static_cast<int64_t>(base);
    // The remainder of a negative number is negative or zero in C++, so the period is added and
    // the remainder taken once more: -1 becomes 8191.
    const int64_t i = ((n % kN) + kN) % kN;
    return (1.0 - w) * t[i] + w * t[(i + 1) % kN];
}

// Reports the worst sample once instead of up to 8192 separate failures. The ASSERT on the sizes
// leaves this helper only; the calling test goes on.
void ExpectNear(const Table& actual, const Table& expected, double tolerance, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    double worst = 0.0;
    size_t at = 0;
    for (size_t j = 0; j < actual.size(); ++j) {
        const double d = std::fabs(actual[j] - expected[j]);
        if (!(d <= worst)) {
            worst = d;
            at = j;
        }
    }
    EXPECT_LE(worst, tolerance) << what << ": worst at " << at << " got " << actual[at] << " want " << expected[at];
}

// With the guard in place, a reader that interpolates between samples j and j + 1 needs no wrap at
// j = 8191.
void ExpectGuard(const NuSignalGenerator& g) {
    EXPECT_EQ(g.GetOutputTable()[kN], g.GetOutputTable()[0]);
}

// Fills the table and marks the sample as present, but leaves CustomDepth alone, so the caller
// must raise it to hear the sample. Values are rounded to float here, which is why tests read
// CustomTable back instead of calling f again.
void SetCustom(NuSignalGenerator& g, const std::function<double(int32_t)>& f) {
    g.CustomSamplePresent = 1;
    for (int32_t j = 0; j < kN; ++j)
        g.CustomTable[j] = static_cast<float>(f(j));
}

// Three sine periods plus a level change at sample 2730 (8192 / 3 rounded down), so the shape has
// both smooth parts and jumps.
double CustomShape(int32_t j) {
    return 0.8 * std::sin(2.0 * kPi * 3.0 * j / kN) + 0.2 * (j < kN / 3 ? 1.0 : -1.0);
}

// A ramp with a jump, so that shifts, stretches and warps all show.
Table Saw() { return Waveform(12); }

}  // namespace

// The position is limited to 0 to 15 and split into a lower waveform and a fraction of the next
// one.
TEST(SignalGeneratorShapeLayer, PositionPicksAndBlendsWaveforms) {
    struct Case {
        double position;
        double stored;
        int32_t low;
        double fraction;
    };
    // 4.5 is half of waveform 4 and half of waveform 5. At the top end, 15 is expressed as
    // waveform 14 with a fraction of 1, so that low + 1 never goes past the last waveform.
    const Case cases[] = {
        {15.0, 15.0, 14, 1.0}, {20.0, 15.0, 14, 1.0}, {-3.0, 0.0, 0, 0.0},
        {4.5, 4.5, 4, 0.5},    {5.0, 5.0, 5, 0.0},    {0.25, 0.25, 0, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        NuSignalGenerator g;
        g.ShapePosition = c.position;
        g.ComputeWaveTable();
        // The computation writes the limited position back into the public setting.
        EXPECT_DOUBLE_EQ(g.ShapePosition, c.stored);
        EXPECT_DOUBLE_EQ(g.GetShapeFraction(), c.fraction);
        const Table expected = Normalised(Mix(Waveform(c.low), Waveform(c.low + 1), c.fraction));
        ExpectNear(Output(g), expected, 2e-6, "blend");
        ExpectGuard(g);
    }
}

TEST(SignalGeneratorShapeLayer, PureEndWaveformsAreExact) {
    NuSignalGenerator g;
    g.ShapePosition = 20.0;
    g.ComputeWaveTable();
    const Table mess = Waveform(15);
    double peak = 0.0;
    for (double v : mess)
        peak = std::max(peak, std::fabs(v));
    // The comparison is exact, so the expected value follows the same float steps: multiply by the
    // reciprocal of the peak. Dividing by the peak could differ in the last bit.
    for (int32_t j = 0; j < kN; ++j)
        ASSERT_EQ(g.GetOutputTable()[j], static_cast<float>(mess[j]) * (1.0f / static_cast<float>(peak))) << j;
}

TEST(SignalGeneratorLayers, DepthsMixAndFullLayersReplace) {
    struct Case {
        const char* name;
        double envelope;
        double step;
        double custom;
        // Parameters are the tables of the four layers from bottom to top: waveform, envelope,
        // steps, custom sample.
        std::function<Table(const Table& w, const Table& e, const Table& s, const Table& k)> model;
    };
    // A layer at full depth replaces what lies below it, whatever the depths there. The near-limit
    // rows fix the thresholds: 0.999995 already counts as full while 0.99998 still mixes, and
    // 0.000009 is ignored while 0.00001 takes part.
    const Case cases[] = {
        {"envelope full", 1.0, 0.0, 0.0, [](const Table&, const Table& e, const Table&, const Table&) { return e; }},
        {"envelope nearly full", 0.999995, 0.0, 0.0,
         [](const Table&, const Table& e, const Table&, const Table&) { return e; }},
        {"envelope just below full", 0.99998, 0.0, 0.0,
         [](const Table& w, const Table& e, const Table&, const Table&) { return Mix(w, e, 0.99998); }},
        {"envelope below active", 0.000009, 0.0, 0.0,
         [](const Table& w, const Table&, const Table&, const Table&) { return w; }},
        {"envelope just active", 0.00001, 0.0, 0.0,
         [](const Table& w, const Table& e, const Table&, const Table&) { return Mix(w, e, 0.00001); }},
        {"half steps over the shape", 0.0, 0.5, 0.0,
         [](const Table& w, const Table&, const Table& s, const Table&) { return Mix(w, s, 0.5); }},
        {"half steps over the envelope", 1.0, 0.5, 0.0,
         [](const Table&, const Table& e, const Table& s, const Table&) { return Mix(e, s, 0.5); }},
        {"steps full", 0.3, 1.0, 0.0, [](const Table&, const Table&, const Table& s, const Table&) { return s; }},
        {"custom full", 0.5, 0.5, 1.0, [](const Table&, const Table&, const Table&, const Table& k) { return k; }},
        {"all three mixed", 0.25, 0.5, 0.75,
         [](const Table& w, const Table& e, const Table& s, const Table& k) {
             // The resulting weights are 0.09375 for the waveform, 0.03125 for the envelope, 0.125
             // for the steps and 0.75 for the custom sample, which add up to 1.
             return Mix(Mix(Mix(w, e, 0.25), s, 0.5), k, 0.75);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuSignalGenerator g;
        g.ShapePosition = 6.0;  // "Harmonics": unlike the envelope and the steps
        // The values fall evenly, so the five steps in use differ: 0.9, 0.77, 0.64, 0.51 and 0.38.
        // Exchanged steps would show.
        for (int32_t i = 0; i < NuSignalGenerator::kStepCount; ++i)
            g.StepValues[i] = static_cast<float>(0.9 - 0.13 * i);
        g.StepCount = 5;
        // Two of the five steps get a shape; the others keep type 0 and are flat.
        g.StepTypes[1] = 1;
        g.StepTypes[3] = 11;
        SetCustom(g, CustomShape);
        g.EnvelopeDepth = c.envelope;
        g.StepDepth = c.step;
        g.CustomDepth = c.custom;
        g.ComputeWaveTable();
        const Table k(g.CustomTable.GetData(), g.CustomTable.GetData() + kN);
        const Table expected = Normalised(c.model(Waveform(6), EnvelopeLayer(g.Envelope), StepLayer(g), k));
        // The tolerance has to stay this small for the threshold rows to mean something: a depth
        // of 0.00001 moves a sample by just 1e-5 times the difference between the two layers.
        ExpectNear(Output(g), expected, 2e-6, c.name);
        ExpectGuard(g);
    }
}

TEST(SignalGeneratorLayers, CustomDepthWithoutSampleIsDropped) {
    NuSignalGenerator g;
    SetCustom(g, CustomShape);
    // Clears the flag that SetCustom has set, leaving a filled table that counts as absent.
    g.CustomSamplePresent = 0;
    g.CustomDepth = 1.0;
    g.ComputeWaveTable();
    // The depth itself is reset in the settings, not merely ignored for this computation.
    EXPECT_EQ(g.CustomDepth, 0.0);
    // The shape position was not touched, so the expected table is the one a new generator starts
    // with, waveform 5.
    ExpectNear(Output(g), Normalised(Waveform(5)), 1e-6, "sine alone");
}

// A computation that throws must leave both the table and the settings as they were, so the
// envelopes have to be checked before the first write.
TEST(SignalGeneratorLayers, DamagedEnvelopeThrowsAndChangesNothing) {
    NuSignalGenerator g;
    g.ComputeWaveTable();
    const Table before = Output(g);
    // A successful computation would limit this to 0, so finding -3 afterwards shows that the
    // limiting had not been stored yet.
    g.ShapePosition = -3.0;
    g.CustomDepth = 0.5;  // no custom sample: would be reset by a computation
    g.EnvelopeDepth = 1.0;
    g.Envelope.Points[1]->Type = 99;
    EXPECT_THROW(g.ComputeWaveTable(), NuException);
    EXPECT_EQ(Output(g), before);
    EXPECT_EQ(g.ShapePosition, -3.0);
    EXPECT_EQ(g.CustomDepth, 0.5);

    // The same for an envelope that is needed late, in the post-processing. The quarter-period
    // phase would visibly move the table if part of the work had already reached the output.
    NuSignalGenerator t;
    t.ComputeWaveTable();
    const Table plain = Output(t);
    t.Operations.AmplitudeTransformEnabled = 1;
    t.Operations.AmplitudeTransform.Points[0]->Type = -1;
    t.Operations.Phase = 0.25;
    EXPECT_THROW(t.ComputeWaveTable(), NuException);
    EXPECT_EQ(Output(t), plain);
}

TEST(SignalGeneratorPostProcess, PhaseDelaysByRoundedSamples) {
    struct Case {
        double phase;
        int32_t delay;
    };
    // The delay is phase * 8192 with halves rounded upwards, so 0.5 samples give 1 but -0.5 give
    // 0; -0.51 gives -1, which wraps to 8191. A phase of 1.5 acts like 1.0 and gives no delay,
    // where wrapping would have given 4096.
    const Case cases[] = {
        {0.25, 2048}, {-0.25, 6144}, {1.0, 0},   {-1.0, 0},         {1.5, 0},
        {0.5 / kN, 1}, {0.49 / kN, 0}, {-0.5 / kN, 0}, {-0.51 / kN, 8191}, {8191.0 / kN, 8191},
    };
    const Table saw = Normalised(Saw());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        NuSignalGenerator g;
        g.ShapePosition = 12.0;
        g.Operations.Phase = c.phase;
        g.ComputeWaveTable();
        Table expected(kN);
        for (int32_t j = 0; j < kN; ++j)
            expected[j] = saw[(j - c.delay + kN) % kN];
        // A delay by whole samples moves values without interpolating, so no difference at all is
        // accepted.
        ExpectNear(Output(g), expected, 0.0, "delayed");
        ExpectGuard(g);
    }
}

TEST(SignalGeneratorPostProcess, WarpsFollowTheirPhaseMaps) {
    struct Case {
        const char* name;
        double skew;
        double fullSkew;
        // Takes the output phase, 0 to 1, and returns the phase at which the source is read.
        std::function<double(double)> map;
    };
    // A cubic through 0, 0.5 and 1 whose slope at both ends is q = 3 to the power of skew. For
    // skew 1, q is 3 and t = 0.25 reads at 0.4375, so the outer parts run faster and the middle
    // slower.
    const auto cubic = [](double skew) {
        return [skew](double t) {
            const double q = std::pow(3.0, skew);
            // The rounding to float belongs to the model. Near 1 it shifts the phase by up to
            // 3e-8, about 0.0002 of a sample, and at the saw's jump that alone would exceed the
            // tolerance of 2e-5.
            return static_cast<double>(static_cast<float>((2 * q - 2) * t * t * t + (3 - 3 * q) * t * t + q * t));
        };
    };
    // Full skew is a power curve with exponent 10 to the power of its size: at 0.5 the exponent is
    // about 3.16 and t = 0.5 reads at about 0.11. Negative values use the curve mirrored at both
    // axes, so at -1 the same t reads at about 0.999.
    const Case cases[] = {
        {"skew 1", 1.0, 0.0, cubic(1.0)},
        {"skew -0.6", -0.6, 0.0, cubic(-0.6)},
        {"full skew 0.5", 0.0, 0.5, [](double t) { return std::pow(t, std::pow(10.0, 0.5)); }},
        {"full skew -1", 0.0, -1.0, [](double t) { return 1.0 - std::pow(1.0 - t, 10.0); }},
    };
    const Table saw = Saw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuSignalGenerator g;
        g.ShapePosition = 12.0;
        g.Operations.Skew = c.skew;
        g.Operations.FullSkew = c.fullSkew;
        g.ComputeWaveTable();
        Table expected(kN);
        // Phases scale by 8191, not 8192, so the last output sample reads the last source sample
        // and does not wrap to the first.
        for (int32_t j = 0; j < kN; ++j)
            expected[j] = ReadAt(saw, c.map(j / 8191.0) * 8191.0);
        ExpectNear(Output(g), Normalised(expected), 2e-5, c.name);
        // The maps keep 0 and 1 in place, so the first and last samples survive a warp.
        EXPECT_EQ(g.GetOutputTable()[0], static_cast<float>(saw[0]));
        EXPECT_NEAR(g.GetOutputTable()[kN - 1], saw[kN - 1], 1e-6);
    }
}

TEST(SignalGeneratorPostProcess, HalveMovesTheMiddle) {
    struct Case {
        double halve;
        // Index of the first output sample that belongs to the second half of the source.
        int32_t middle;
    };
    // The middle is 4096 + 4094 * halve, rounded: 0.5 gives 6143 and -0.25 gives 3072.5, so 3073.
    // Even at -1 and 1 the shorter half keeps two samples, so the divisors k - 1 and kN - k - 1
    // below stay at least 1.
    const Case cases[] = {{-1.0, 2}, {1.0, 8190}, {0.0001, 4096}, {0.5, 6143}, {-0.25, 3073}};
    const Table saw = Saw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halve);
        NuSignalGenerator g;
        g.ShapePosition = 12.0;
        g.Operations.Halve = c.halve;
        g.ComputeWaveTable();
        const int32_t k = c.middle;
        Table expected(kN);
        // Source samples 0 to 4095 are spread over k outputs. For k = 6143 the read position moves
        // by 4095 / 6142, about two thirds of a sample.
        for (int32_t i = 0; i < k; ++i)
            expected[i] = ReadAt(saw, i * 4095.0 / (k - 1));
        // Source samples 4096 to 8191 fill the rest. For k = 6143 that is 2049 outputs, read
        // almost two samples apart.
        for (int32_t i = 0; i < kN - k; ++i)
            expected[k + i] = ReadAt(saw, 4096.0 + i * 4095.0 / (kN - k - 1));
        const Table out = Output(g);
        ExpectNear(out, Normalised(expected), 2e-5, "stretched halves");
        // The halves' ends land on the samples themselves.
        EXPECT_EQ(out[k - 1], static_cast<float>(saw[4095]));
        EXPECT_EQ(out[k], static_cast<float>(saw[4096]));
        EXPECT_EQ(out[kN - 1], static_cast<float>(saw[kN - 1]));
    }
}

TEST(SignalGeneratorPostProcess, HarmonicCopiesAreAdded) {
    struct Copy {
        // Slot number: slot 0 runs through the table twice per period, slot 1 three times, and so
        // on.
        int32_t index;
        double amount;
        double phase;
    };
    struct Case {
        const char* name;
        std::vector<Copy> copies;
    };
    // The start phase counts modulo one period, so -0.7 reads like 0.3 and 1.0 like 0. Amounts may
    // be negative, which subtracts the copy.
    const Case cases[] = {
        {"octave", {{0, 0.5, 0.0}}},
        {"fifth above octave, half a period late", {{1, -0.25, 0.5}}},
        {"fractional start", {{2, 0.3, 0.3}}},
        {"negative start reads one period on", {{2, 0.3, -0.7}}},
        {"whole period start", {{6, 0.4, 1.0}}},
        {"several", {{0, 0.2, 0.1}, {4, 0.1, 0.0}, {6, -0.3, 0.77}}},
    };
    // Noise: every misplaced interpolation shows.
    const Table noise = Waveform(14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuSignalGenerator g;
        g.ShapePosition = 14.0;
        Table expected = noise;
        for (const Copy& copy : c.copies) {
            g.Operations.HarmonicAmounts[copy.index] = copy.amount;
            g.Operations.HarmonicPhases[copy.index] = copy.phase;
            // fmod keeps the sign of its first argument, so -0.7 stays -0.7 and needs one period
            // added to become 0.3.
            double h = std::fmod(copy.phase, 1.0);
            if (h < 0.0)
                h += 1.0;
            const int32_t r = copy.index + 2;
            // Copies read the untouched source, not the sum so far; otherwise a second copy would
            // also contain harmonics of the first.
            for (int32_t j = 0; j < kN; ++j)
                expected[j] += copy.amount * ReadAt(noise, h * kN + static_cast<double>(r) * j);
        }
        g.ComputeWaveTable();
        ExpectNear(Output(g), Normalised(expected), 2e-5, c.name);
        ExpectGuard(g);
    }
}

TEST(SignalGeneratorPostProcess, IdentityTransformsKeepTheShape) {
    NuSignalGenerator plain;
    plain.ShapePosition = 6.0;
    plain.ComputeWaveTable();

    NuSignalGenerator amplitude;
    amplitude.ShapePosition = 6.0;
    // Enabled with its default points, the value map returns its input, so the stage runs without
    // changing the table.
    amplitude.Operations.AmplitudeTransformEnabled = 1;
    amplitude.ComputeWaveTable();
    ExpectNear(Output(amplitude), Output(plain), 1e-6, "amplitude identity");

    // The phase map reads j * 8192 / 8191: at most one sample further on.
    NuSignalGenerator phase;
    phase.ShapePosition = 6.0;
    phase.Operations.TransformEnabled = 1;
    phase.ComputeWaveTable();
    const Table base = Waveform(6);
    Table expected(kN);
    // The casts round the phase and the position to float as part of the model, since an error in
    // the position grows with the steepness of the waveform.
    for (int32_t j = 0; j < kN; ++j)
        expected[j] = ReadAt(base, static_cast<float>(static_cast<float>(j / 8191.0) * 8192.0f));
    ExpectNear(Output(phase), Normalised(expected), 2e-5, "phase identity");
    // The looser tolerance allows for the drift of up to one sample between the mapped and the
    // plain table.
    ExpectNear(Output(phase), Output(plain), 5e-3, "phase identity against plain");
    // The last sample reads position 8191 * 8192 / 8191 = 8192, which wraps round to sample 0.
    EXPECT_NEAR(phase.GetOutputTable()[kN - 1], plain.GetOutputTable()[0], 1e-6);
}

TEST(SignalGeneratorPostProcess, TransformsMapPhaseAndValue) {
    // Phase: the first half of the output reads the first quarter of the input.
    NuSignalGenerator phase;
    phase.ShapePosition = 12.0;
    phase.Operations.TransformEnabled = 1;
    // Sorted insertion places the new point between the two end points, giving two straight
    // segments that meet at (0.5, 0.25).
    phase.Operations.Transform.Points.InsertSorted(new NuEnvelopePoint(0.5, 0.25));
    phase.ComputeWaveTable();
    const Table saw = Saw();
    Table expected(kN);
    for (int32_t j = 0; j < kN; ++j) {
        const double x = j / 8191.0;
        // The first segment has slope 0.5 and the second 1.5, so the map still ends at 0.25 + 0.5
        // * 1.5 = 1.
        const double y = x < 0.5 ? x / 2.0 : 0.25 + (x - 0.5) * 1.5;
        expected[j] = ReadAt(saw, y * 8192.0);
    }
    ExpectNear(Output(phase), Normalised(expected), 2e-4, "phase map");

    // Value: negative values halved, positive ones kept.
    NuSignalGenerator value;
    value.ShapePosition = 5.0;
    value.Operations.AmplitudeTransformEnabled = 1;
    value.Operations.AmplitudeTransform.Points.InsertSorted(new NuEnvelopePoint(0.0, 0.0));
    // With a point at (0, 0) to the right of it, lowering the left end to -0.5 halves the negative
    // side alone: -0.8 becomes -0.4. The inserted point sorts after the left end, so index 0 still
    // means that end.
    value.Operations.AmplitudeTransform.Points[0]->y = -0.5;
    value.ComputeWaveTable();
    // The positive side still peaks at 1, so the final scaling changes nothing and the halved side
    // stays halved. That is why the expected table is not normalised again.
    const Table sine = Normalised(Waveform(5));
    for (int32_t j = 0; j < kN; ++j)
        expected[j] = sine[j] < 0.0 ? sine[j] / 2.0 : sine[j];
    ExpectNear(Output(value), expected, 1e-6, "value map");
    ExpectGuard(value);
}

namespace {

// Plain periodic convolution with the kernel's own taps.
Table PeriodicConvolution(const Table& x, const NuSmoothingKernel& kernel) {
    const int32_t n = static_cast<int32_t>(x.size());
    const int32_t r = kernel.GetRadius();
    const NuSampleArray& taps = kernel.GetTaps();
    Table y(n, 0.0);
    for (int32_t i = 0; i < n; ++i) {
        double sum = 0.0;
        // The tap at index r is the centre. The radius may exceed the length of the table, as with
        // 300 over 37 samples, so the index is reduced fully and not just shifted by one period.
        for (int32_t k = -r; k <= r; ++k)
            sum += taps[k + r] * x[((i + k) % n + n) % n];
        y[i] = sum;
    }
    return y;
}

// A sine for the smooth part, a jump after a quarter of the length, and a small pattern that
// changes from sample to sample. With n = 1 the quarter is empty and the one sample is -0.2.
Table TestSignal(int32_t n) {
    Table x(n);
    for (int32_t i = 0; i < n; ++i)
        x[i] = std::sin(2.0 * kPi * 5.0 * i / n) + (i < n / 4 ? 0.7 : -0.2) + 0.05 * ((i * 7919) % 13);
    return x;
}

}  // namespace

TEST(SignalGeneratorSmoothing, DirectAndFftPathsMatchPeriodicConvolution) {
    // The radius is 256 times the smoothness: 25.6, 51.2, 30, 30.5 and 256. The values lie on both
    // sides of the point where the kernel changes from direct sums to the FFT.
    const double smoothness[] = {0.1, 0.2, 30.0 / 256.0, 30.5 / 256.0, 1.0};
    for (double s : smoothness) {
        SCOPED_TRACE(s);
        NuSignalGenerator g;
        SetCustom(g, CustomShape);
        // At full depth the custom sample is the whole input of the smoothing, so the expected
        // result needs nothing but CustomTable.
        g.CustomDepth = 1.0;
        g.Smoothness = s;
        g.ComputeWaveTable();
        NuSmoothingKernel kernel;
        kernel.SetRadius(256.0 * s);
        const Table k(g.CustomTable.GetData(), g.CustomTable.GetData() + kN);
        ExpectNear(Output(g), Normalised(PeriodicConvolution(k, kernel)), 1e-5, "smoothed");
        ExpectGuard(g);
    }
}

// The kernel lives on between computations, so a table can depend on the smoothness used before
// it.
TEST(SignalGeneratorSmoothing, RadiusFromEarlierValueIsKept) {
    // 0.1 and 0.099 both round up to 26 taps a side; the second keeps the first's taps.
    NuSignalGenerator g;
    SetCustom(g, CustomShape);
    g.CustomDepth = 1.0;
    g.Smoothness = 0.1;
    g.ComputeWaveTable();
    const Table first = Output(g);
    // 0.099 * 256 is 25.344 and 0.1 * 256 is 25.6. Bit-equal tables show that the taps were not
    // computed again.
    g.Smoothness = 0.099;
    g.ComputeWaveTable();
    EXPECT_EQ(Output(g), first);
}

TEST(SmoothingKernelPeriodic, MatchesPeriodicConvolution) {
    struct Case {
        double radius;
        int32_t n;
    };
    // Radii around the FFT switch, and radii beyond the period itself.
    const Case cases[] = {{1.0, 8192}, {5.5, 100}, {25.6, 8192}, {30.0, 1000}, {30.2, 1000},
                          {51.2, 8192}, {40.0, 37}, {300.0, 37}, {7.0, 3},  {2.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " n " << c.n);
        NuSmoothingKernel kernel;
        kernel.SetRadius(c.radius);
        const Table x = TestSignal(c.n);
        // The reference below is computed from these floats, not from x, so that both sides start
        // from the same rounded input.
        std::vector<float> source(x.begin(), x.end());
        // The fill value lies far outside the signal, so a sample that is not written stands out.
        std::vector<float> destination(c.n, 99.0f);
        kernel.ApplyPeriodic(destination.data(), source.data(), c.n);
        ExpectNear(Table(destination.begin(), destination.end()), PeriodicConvolution(Table(source.begin(), source.end()), kernel),
                   2e-5, "out of place");
        // Source and destination may be the same array. The wrapped sums near the end need the
        // first samples as they were, so the kernel must not read back what it has already
        // written.
        std::vector<float> inPlace = source;
        kernel.ApplyPeriodic(inPlace.data(), inPlace.data(), c.n);
        EXPECT_EQ(inPlace, destination);
    }
}

TEST(SmoothingKernelPeriodic, RadiusZeroCopiesAndEmptyInputIsLeft) {
    NuSmoothingKernel kernel;
    kernel.SetRadius(0.0);
    const std::vector<float> source = {1.0f, -2.0f, 3.0f};
    std::vector<float> destination(3, 0.0f);
    kernel.ApplyPeriodic(destination.data(), source.data(), 3);
    EXPECT_EQ(destination, source);
    kernel.SetRadius(3.0);
    std::vector<float> untouched(3, 5.0f);
    // With a length of 0 nothing may be written, although the radius asks for smoothing.
    kernel.ApplyPeriodic(untouched.data(), source.data(), 0);
    EXPECT_EQ(untouched, std::vector<float>(3, 5.0f));
}

TEST(SmoothingKernelPeriodic, WrapsWhereTheEdgeExtendingFormClamps) {
    // A period whose ends differ: the periodic form mixes the far end in.
    NuSmoothingKernel periodic;
    NuSmoothingKernel edge;
    periodic.SetRadius(4.0);
    edge.SetRadius(4.0);
    std::vector<float> x(64, 0.0f);
    // A single impulse in the last sample. Round the period it is next to sample 0, whereas the
    // other form repeats the zero at x[0] to the left.
    x[63] = 1.0f;
    std::vector<float> a(64), b(64);
    periodic.ApplyPeriodic(a.data(), x.data(), 64);
    edge.Apply(b.data(), x.data(), 64, true);
    EXPECT_GT(a[0], 0.0f);
    EXPECT_EQ(b[0], 0.0f);
    // Samples 0 and 62 both lie one step from the impulse, and the taps are symmetric.
    EXPECT_NEAR(a[0], a[62], 1e-7);
}

TEST(SignalGeneratorNormalisation, QuietShapesAreAmplifiedAtMostTenfold) {
    struct Case {
        double peak;
        double gain;
    };
    // The gain is 1 / max(peak, 0.1): 5 for a peak of 0.2, a third for a peak of 3, and never more
    // than 10. Silence gets the gain of 10 as well and stays zero.
    const Case cases[] = {{0.05, 10.0}, {0.1, 10.0}, {0.2, 5.0}, {3.0, 1.0 / 3.0}, {0.0, 10.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peak);
        NuSignalGenerator g;
        SetCustom(g, [&](int32_t j) { return c.peak * std::sin(2.0 * kPi * j / kN); });
        g.CustomDepth = 1.0;
        g.ComputeWaveTable();
        Table expected(kN);
        for (int32_t j = 0; j < kN; ++j)
            expected[j] = g.CustomTable[j] * c.gain;
        ExpectNear(Output(g), expected, 1e-6, "scaled");
        // Runs up to and including kN, so the guard sample is checked too.
        for (int32_t j = 0; j <= kN; ++j)
            ASSERT_TRUE(std::isfinite(g.GetOutputTable()[j]));
    }
}

TEST(SignalGeneratorHarmonics, SynthesisedTables) {
    struct Case {
        const char* name;
        int32_t count;
        std::vector<float> magnitudes;
        std::vector<float> phases;
        std::function<double(double)> model;  // unnormalised, at angle 2 pi j / 8192
    };
    // The models show how the settings are read: the amplitude is the square of the magnitude, so
    // 0.70710678 gives 0.5, and a phase of 0.25 is a quarter turn. Counts of zero and below both
    // mean silence.
    const Case cases[] = {
        {"none", 0, {1.0f}, {0.0f}, [](double) { return 0.0; }},
        {"negative count", -4, {1.0f}, {0.0f}, [](double) { return 0.0; }},
        {"silent magnitudes", 3, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, [](double) { return 0.0; }},
        {"one sine", 1, {1.0f}, {0.0f}, [](double a) { return std::sin(a); }},
        {"one sine, a quarter on", 1, {0.5f}, {0.25f}, [](double a) { return std::sin(a + kPi / 2.0); }},
        {"two", 2, {1.0f, 0.70710678f}, {0.0f, 0.25f},
         [](double a) { return std::sin(a) + 0.5 * std::sin(2.0 * a + kPi / 2.0); }},
        {"only the third", 3, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.5f},
         [](double a) { return std::sin(3.0 * a + kPi); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuSignalGenerator g;
        g.Mode = NuSignalGenerator::kModeHarmonics;
        g.Harmonics.Count = c.count;
        for (size_t k = 0; k < c.magnitudes.size(); ++k) {
            g.Harmonics.Magnitudes[k] = c.magnitudes[k];
            g.Harmonics.Phases[k] = c.phases[k];
        }
        // The normal-mode steps must not run here.
        g.Operations.Phase = 0.25;
        g.Smoothness = 0.5;
        g.ComputeWaveTable();
        Table expected(kN);
        double peak = 0.0;
        for (int32_t j = 0; j < kN; ++j) {
            expected[j] = c.model(2.0 * kPi * j / kN);
            peak = std::max(peak, std::fabs(expected[j]));
        }
        // Silent cases keep their zeros; dividing by their peak would be a division by zero.
        if (peak > 0.0)
            for (double& v : expected)
                v /= peak;
        ExpectNear(Output(g), expected, 1e-5, c.name);
        ExpectGuard(g);
        // The FFT is set up for the full table even when there are no harmonics to add.
        EXPECT_EQ(g.Harmonics.Fft.size, kN);
    }
}

TEST(SignalGeneratorHarmonics, AllHarmonicsAndWorkspaceVariants) {
    // Every slot used (and a count above the slots): no bin beyond 256 is written.
    NuSignalGenerator g;
    g.Mode = NuSignalGenerator::kModeHarmonics;
    for (int32_t k = 0; k < NuSignalGeneratorHarmonics::kMaxCount; ++k) {
        // Magnitudes are squared into amplitudes, so 1 / sqrt(k + 1) gives harmonic k + 1 the
        // amplitude 1 / (k + 1), that of a sawtooth.
        g.Harmonics.Magnitudes[k] = 1.0f / std::sqrt(static_cast<float>(k + 1));
        g.Harmonics.Phases[k] = 0.0f;
    }
    // A count above the number of slots has to act like the full 256, or the sum would read past
    // the arrays.
    g.Harmonics.Count = 1000;
    g.ComputeWaveTable();
    const Table all = Output(g);
    g.Harmonics.Count = 256;
    g.ComputeWaveTable();
    EXPECT_EQ(Output(g), all);
    // The sawtooth's sum: sin(k a) / k.
    Table expected(kN);
    double peak = 0.0;
    for (int32_t j = 0; j < kN; ++j) {
        double sum = 0.0;
        for (int32_t k = 1; k <= 256; ++k)
            sum += std::sin(2.0 * kPi * k * j / kN) / k;
        expected[j] = sum;
        peak = std::max(peak, std::fabs(sum));
    }
    for (double& v : expected)
        v /= peak;
    ExpectNear(all, expected, 1e-4, "sawtooth sum");

    // Without division and with a gain the peak normalisation gives the same shape.
    NuSignalGenerator undivided;
    undivided.Mode = NuSignalGenerator::kModeHarmonics;
    // Leaving out the division and adding a gain multiplies the whole table by one factor, which
    // the scaling to the peak removes again.
    undivided.Harmonics.Fft.scaling = false;
    undivided.Harmonics.Fft.gain = 3.0f;
    for (int32_t k = 0; k < NuSignalGeneratorHarmonics::kMaxCount; ++k)
        undivided.Harmonics.Magnitudes[k] = g.Harmonics.Magnitudes[k];
    undivided.Harmonics.Count = 256;
    undivided.ComputeWaveTable();
    ExpectNear(Output(undivided), all, 1e-5, "undivided");
}

TEST(SignalGeneratorModes, UnknownModeKeepsTheTable) {
    NuSignalGenerator g;
    g.Operations.Phase = 0.25;
    g.ComputeWaveTable();
    const Table before = Output(g);
    g.Mode = 7;
    // Would give a different table if the unknown mode were computed after all.
    g.ShapePosition = 12.0;
    g.SampleRate = 44100.0;
    g.Frequency = 441.0;
    g.ComputeWaveTable();
    EXPECT_EQ(Output(g), before);
    ExpectGuard(g);
    // The pitch values are updated even though the table is kept: 44100 / 441 = 100 samples per
    // period, and 8192 / 100 = 81.92 table samples per output sample.
    EXPECT_DOUBLE_EQ(g.GetSamplesPerPeriod(), 100.0);
    EXPECT_DOUBLE_EQ(g.GetTableIncrement(), 81.92);
}

TEST(SignalGeneratorGuard, EqualsSampleZeroAfterEverySetting) {
    const std::function<void(NuSignalGenerator&)> settings[] = {
        [](NuSignalGenerator& g) { g.Operations.Phase = 0.25; },
        [](NuSignalGenerator& g) { g.Operations.Phase = 0.1; g.Smoothness = 0.3; },
        [](NuSignalGenerator& g) { g.ShapePosition = 14.0; g.Operations.AmplitudeTransformEnabled = 1; },
        [](NuSignalGenerator& g) { g.Mode = 1; g.Harmonics.Phases[0] = 0.3f; },
        [](NuSignalGenerator& g) { g.StepDepth = 1.0; g.Operations.Halve = 0.3; },
    };
    for (const auto& set : settings) {
        NuSignalGenerator g;
        set(g);
        g.ComputeWaveTable();
        // A sample 0 of zero would let the guard check pass on a guard that was left at zero, so
        // the settings are chosen to avoid it.
        EXPECT_NE(g.GetOutputTable()[0], 0.0f);
        ExpectGuard(g);
    }
}

// Makes no claim about the resulting shape: these settings must merely give finite samples and a
// matching guard.
TEST(SignalGeneratorSafety, OutOfRangeSettingsStayInsideTheTables) {
    const std::function<void(NuSignalGenerator&)> settings[] = {
        [](NuSignalGenerator& g) { g.Operations.Skew = 3.0; },
        [](NuSignalGenerator& g) { g.Operations.Skew = -4.0; },
        [](NuSignalGenerator& g) { g.Operations.FullSkew = 5.0; },
        [](NuSignalGenerator& g) { g.Operations.Halve = 5.0; },
        [](NuSignalGenerator& g) { g.Operations.Halve = -1e300; },
        [](NuSignalGenerator& g) { g.Operations.Phase = 1e300; },
        [](NuSignalGenerator& g) { g.Operations.Phase = -7.3; },
        [](NuSignalGenerator& g) { g.Operations.HarmonicAmounts[3] = 0.5; g.Operations.HarmonicPhases[3] = -3.3; },
        [](NuSignalGenerator& g) {
            // The phase map now runs from -0.7 to 2.4, so positions fall before the start of the
            // table and more than two periods past it.
            g.Operations.TransformEnabled = 1;
            g.Operations.Transform.Points[0]->y = -0.7;
            g.Operations.Transform.Points[1]->y = 2.4;
        },
        [](NuSignalGenerator& g) {
            g.Operations.AmplitudeTransformEnabled = 1;
            g.Operations.AmplitudeTransform.Points[1]->y = 40.0;
        },
        [](NuSignalGenerator& g) { g.StepCount = 100; g.StepDepth = 1.0; },
        [](NuSignalGenerator& g) { g.StepTypes[0] = 200; g.StepDepth = 1.0; },
        [](NuSignalGenerator& g) { g.Smoothness = -0.5; },
        [](NuSignalGenerator& g) { g.Smoothness = 40.0; },
        [](NuSignalGenerator& g) { g.ShapePosition = std::nan(""); },
    };
    for (const auto& set : settings) {
        NuSignalGenerator g;
        set(g);
        g.ComputeWaveTable();
        // One NaN or infinity in an intermediate stage would spread through the peak scaling, so
        // the whole table including the guard is examined.
        for (int32_t j = 0; j <= kN; ++j)
            ASSERT_TRUE(std::isfinite(g.GetOutputTable()[j])) << j;
        ExpectGuard(g);
    }
}

TEST(SignalGeneratorSteps, RenderSteps) {
    struct Case {
        const char* name;
        int32_t count;
        std::vector<float> values;
        std::vector<uint8_t> types;
        bool lowest;
        double gain;
    };
    const Case cases[] = {
        {"four plain", 4, {1.0f, -1.0f, 0.5f, -0.5f}, {0, 0, 0, 0}, true, 1.0},
        {"three uneven", 3, {0.25f, -0.75f, 1.0f}, {0, 0, 0}, false, 1.0},
        {"shapes from zero", 3, {1.0f, -0.5f, 0.8f}, {1, 11, 2}, false, 1.0},
        {"shapes from lowest", 3, {1.0f, -0.5f, 0.8f}, {1, 11, 2}, true, 1.0},
        {"gain", 2, {1.0f, 0.6f}, {3, 0}, true, 0.5},
        {"one long step", 1, {0.3f}, {13}, true, 2.0},
        {"unknown shape fills", 2, {0.3f, 0.4f}, {250, 0}, true, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuSignalGenerator g;
        g.StepCount = c.count;
        g.StepBaseLowest = c.lowest ? 1 : 0;
        for (size_t j = 0; j < c.values.size(); ++j) {
            g.StepValues[j] = c.values[j];
            g.StepTypes[j] = c.types[j];
        }
        // The fill value shows up wherever a step leaves a gap.
        std::vector<float> out(kN, 123.0f);
        g.RenderSteps(out.data(), c.gain);
        int32_t begin = 0;
        for (int32_t j = 0; j < c.count; ++j) {
            // Rounding the running end, not the length, makes the steps join without gaps: three
            // steps end at 2730, 5461 and 8192, so their lengths are 2730, 2731 and 2731.
            const int32_t end = static_cast<int32_t>(8192LL * (j + 1) / c.count);
            const int32_t length = end - begin;
            const double v = c.values[j] * c.gain;
            // Types 1 to 36 must have a shape. Type 0 and unknown types such as 250 have none and
            // fill the step with its value.
            const float* shape = c.types[j] == 0 ? nullptr : NuSignalGeneratorStepShape(c.types[j]);
            if (c.types[j] != 0 && c.types[j] < 37) {
                ASSERT_NE(shape, nullptr);
            }
            for (int32_t i = 0; i < length; ++i) {
                float want = static_cast<float>(v);
                if (shape != nullptr) {
                    // Shapes have 1024 entries and are read without interpolation. In a step of
                    // 2730 samples the last index is 2729 * 1024 / 2730 = 1023, so it stays
                    // inside.
                    const double t = shape[i * 1024 / length];
                    // From the lowest base the shape runs from -1 to v, otherwise from 0 to v. The
                    // gain is already part of v and does not scale the base of -1. The cast comes
                    // before the subtraction because the comparison is exact.
                    want = c.lowest ? static_cast<float>(t * (v + 1.0)) - 1.0f : static_cast<float>(t * v);
                }
                ASSERT_EQ(out[begin + i], want) << "step " << j << " sample " << i;
            }
            begin = end;
        }
        EXPECT_EQ(begin, kN);
    }
}

// Checks the two bases at their ends with a single rising step: from -1 to the value, then from 0
// to the value.
TEST(SignalGeneratorSteps, FromLowestReachesValueAndFloor) {
    NuSignalGenerator g;
    g.StepCount = 1;
    g.StepValues[0] = 0.5f;
    g.StepTypes[0] = 1;  // "Linear up": 0 to 1
    std::vector<float> out(kN);
    g.RenderSteps(out.data(), 1.0);
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_NEAR(out[kN - 1], 0.5f, 1e-6);
    g.StepBaseLowest = 0;
    g.RenderSteps(out.data(), 1.0);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[kN - 1], 0.5f, 1e-6);
}

// Counts of zero and below leave the buffer untouched, so a caller that needs silence has to clear
// it first.
TEST(SignalGeneratorSteps, NoStepsWritesNothingAndCountIsCapped) {
    NuSignalGenerator g;
    g.StepCount = 0;
    std::vector<float> out(kN, 7.0f);
    g.RenderSteps(out.data(), 1.0);
    EXPECT_EQ(out, std::vector<float>(kN, 7.0f));
    g.StepCount = -5;
    g.RenderSteps(out.data(), 1.0);
    EXPECT_EQ(out, std::vector<float>(kN, 7.0f));

    NuSignalGenerator capped;
    // 500 must act like 32, the number of step slots.
    capped.StepCount = 500;
    std::vector<float> a(kN), b(kN);
    capped.RenderSteps(a.data(), 1.0);
    capped.StepCount = 32;
    capped.RenderSteps(b.data(), 1.0);
    EXPECT_EQ(a, b);
}

TEST(StretchLinearInto, Cases) {
    struct Case {
        const char* name;
        std::vector<float> source;
        int32_t n;
        std::vector<float> expected;
    };
    // Destination i reads the source at i * (m - 1) / (n - 1) for m source samples, so both ends
    // meet. In "uneven" the step is 2 / 3, which gives 0, 2, 4 and 6. A single destination sample
    // has no such step and takes the first source sample.
    const Case cases[] = {
        {"one destination", {3.0f, 4.0f, 5.0f}, 1, {3.0f}},
        {"one source", {2.5f}, 4, {2.5f, 2.5f, 2.5f, 2.5f}},
        {"same length", {1.0f, -2.0f, 3.0f}, 3, {1.0f, -2.0f, 3.0f}},
        {"stretch", {0.0f, 1.0f}, 5, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {"shrink", {0.0f, 1.0f, 4.0f, 9.0f, 16.0f}, 3, {0.0f, 4.0f, 16.0f}},
        {"uneven", {0.0f, 3.0f, 6.0f}, 4, {0.0f, 2.0f, 4.0f, 6.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The additional element must keep its value, which shows that nothing is written past n.
        std::vector<float> out(c.n + 1, -99.0f);
        NuStretchLinearInto(out.data(), c.n, c.source.data(), static_cast<int32_t>(c.source.size()));
        for (int32_t i = 0; i < c.n; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-6) << i;
        EXPECT_EQ(out[c.n], -99.0f);
    }

    // Long stretches: the accumulated position stays on the line and the
    // ends are the source's ends.
    std::vector<float> source(4096);
    // A straight ramp from 0 to 4.095, so the right result at any length is 4.095 * i / (n - 1).
    for (int32_t i = 0; i < 4096; ++i)
        source[i] = static_cast<float>(i) * 0.001f;
    // 2 and 8190 are the shortest and longest halves that the Halve setting can ask for; 4095 and
    // 4097 lie just beside the source length.
    for (int32_t n : {2, 3, 4095, 4097, 8190}) {
        SCOPED_TRACE(n);
        std::vector<float> out(n);
        NuStretchLinearInto(out.data(), n, source.data(), 4096);
        EXPECT_EQ(out[0], source[0]);
        EXPECT_EQ(out[n - 1], source[4095]);
        for (int32_t i = 0; i < n; ++i)
            ASSERT_NEAR(out[i], 4.095 * i / (n - 1), 1e-5) << i;
    }
}

TEST(SignalGeneratorCopy, CopiesTablesAndSharesTheLock) {
    NuSignalGenerator source;
    source.ShapePosition = 7.3;
    source.StepDepth = 0.4;
    source.Operations.Phase = 0.1;
    // The harmonic computation comes first so that the FFT is set up, and the normal one second so
    // that the table is a normal one. The copy then has both to take over.
    source.Mode = NuSignalGenerator::kModeHarmonics;
    source.Harmonics.Count = 3;
    source.Harmonics.Magnitudes[2] = 0.5f;
    source.ComputeWaveTable();
    source.Mode = NuSignalGenerator::kModeNormal;
    source.ComputeWaveTable();
    ASSERT_EQ(source.Harmonics.Fft.size, kN);

    NuSignalGenerator copy;
    copy = source;
    EXPECT_EQ(Output(copy), Output(source));
    EXPECT_EQ(copy.GetOutputTable()[kN], source.GetOutputTable()[kN]);
    // Source and copy hold the same lock, so a computation in one also waits for a holder who
    // locked through the other.
    EXPECT_EQ(copy.GetLock(), source.GetLock());
    EXPECT_EQ(copy.Harmonics.Fft.size, kN);
    // The FFT setup is not shared: the copy has one of its own at the same size.
    EXPECT_NE(copy.Harmonics.Fft.spec, source.Harmonics.Fft.spec);
    EXPECT_DOUBLE_EQ(copy.GetShapeFraction(), source.GetShapeFraction());

    // The copy computes the same table from the copied settings, and leaves
    // the source alone when it changes.
    copy.ComputeWaveTable();
    EXPECT_EQ(Output(copy), Output(source));
    const Table kept = Output(source);
    // Changing the mode computes into the copy's own table, and the source must keep the table
    // saved above.
    copy.Mode = NuSignalGenerator::kModeHarmonics;
    copy.ComputeWaveTable();
    EXPECT_NE(Output(copy), kept);
    EXPECT_EQ(Output(source), kept);
}

TEST(SignalGeneratorLocking, ComputationWaitsForTheLockHolder) {
    // The setting is changed while the lock is held; a computation started
    // meanwhile must see the change. Whatever the scheduling, a computation
    // that takes the lock reads the new setting.
    for (bool throughCopy : {false, true}) {
        SCOPED_TRACE(throughCopy ? "copy" : "own");
        NuSignalGenerator owner;
        owner.ComputeWaveTable();
        NuSignalGenerator copy;
        copy = owner;
        // In the second round the lock is taken through the owner while the copy computes, which
        // blocks only because the two share it.
        NuSignalGenerator& worker = throughCopy ? copy : owner;

        std::atomic<bool> started{false};
        std::atomic<bool> finished{false};
        std::thread computing;
        {
            // The lock is released at the end of this block, before the join. Joining while it is
            // held would wait for ever, since the computation needs it to finish.
            NuLocker held(owner.GetLock(), kNuWaitForever);
            computing = std::thread([&] {
                started = true;
                worker.ComputeWaveTable();
                finished = true;
            });
            // Without this wait the check below could pass simply because the thread had not begun
            // to run.
            while (!started)
                std::this_thread::yield();
            // Give the computation every chance to run into the lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_FALSE(finished.load());
            // Written while the lock is held, so the worker can read the position only after this
            // write.
            worker.ShapePosition = 12.0;
        }
        computing.join();
        EXPECT_TRUE(finished.load());
        EXPECT_DOUBLE_EQ(worker.GetShapeFraction(), 0.0);
        // The table must be the saw at position 12; one made from the setting before the lock was
        // released would still show the old waveform.
        ExpectNear(Output(worker), Normalised(Saw()), 1e-6, "computed with the later setting");
    }
}
