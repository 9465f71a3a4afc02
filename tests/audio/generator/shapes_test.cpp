/*
 * Compares the generator's built-in waveform and step-shape tables with independent models, sample
 * by sample and without tolerance. Two case tables pair an index with a name and a formula, and
 * landmark lists add values that can be worked out by hand. The fixture builds the library's
 * tables before each test, because the lookups return pointers into them. Further tests cover
 * names, index bounds, the text for positions between two waveforms, and repeated initialisation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "audio/signal_generator_shapes.h"
#include "ui/values/signal_generator_shape_names.h"
#include "ui/values/value_formats.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class SignalGeneratorShapes : public ::testing::Test {
protected:
    // Runs before each test in the fixture, so the tables are initialised many times in one
    // process. The last test checks that this is harmless.
    void SetUp() override { NuSignalGeneratorInitShapeTables(); }
};

// Plain per-sample models written straight from the definitions, without
// the mirroring the library uses to build the tables.

// A quarter-symmetric waveform's sample n from its rising quarter g(i).
float FromQuarter(int32_t n, const std::function<double(int32_t)>& g) {
    // Folds a sample into the rising quarter. Sample 3072 gives q = 3072 and i = 1024, the mirror
    // of sample 1024. Sample 5120 gives q = 1024 and the same i, but lies in the second half and
    // is negated, so the triangle reads -0.5 there.
    const int32_t q = n % 4096;
    const int32_t i = q <= 2048 ? q : 4096 - q;
    if (i == 0) return 0.0f;
    const float value = static_cast<float>(g(i));
    return n < 4096 ? value : -value;
}

double SineAt(int32_t i) { return std::sin(kPi / 2.0 * (i / 2048.0)); }

float DisharmonicsAt(int32_t n) {
    // The factors 1.1 to 1.4 do not complete whole cycles in 8192 samples, so the sum would not
    // end at zero without the fade below.
    const double phi = n * (2.0 * kPi / 8192.0);
    float value = static_cast<float>(0.3 * std::sin(phi) + 0.2 * std::sin(1.1 * phi) + 0.2 * std::sin(1.2 * phi) +
                                     0.2 * std::sin(1.3 * phi) + 0.1 * std::sin(1.4 * phi));
    // The distance to the nearer end, used as a fade over 1024 samples. It is 0 at sample 8191,
    // which silences it, and 1023 at sample 7168, where the factor reaches 1. Sample 1024 takes
    // the second branch and gets 7167, so it is not faded.
    const int32_t edge = n < 1024 ? n : 8191 - n;
    // The fade is a float product with the stored sample.
    if (edge < 1024) value *= static_cast<float>(edge / 1023.0);
    return value;
}

float RectangleAt(int32_t n) {
    const int32_t q = n % 4096;
    // The distance from the nearer edge of the half wave, or -1 on the flat part. Sample 1 gives
    // 1/15, sample 15 gives 1, and sample 4094 gives 4095 - 4094 = 1 and so 1/15 again. Both ends
    // of a half are 0.
    const int32_t edge = q < 16 ? q : (q > 4095 - 16 ? 4095 - q : -1);
    const float magnitude = edge < 0 ? 1.0f : static_cast<float>(edge / 15.0);
    return n < 4096 ? magnitude : -magnitude;
}

float NoiseAt(int32_t n) {
    // Restarts from state 0 for each sample and takes n + 1 steps, so a sample can be computed
    // alone at the price of a slow full scan. Sample 0 has the state 2531011, whose bits from 16
    // up are 38, giving 38 * 2 / 32767 - 1, about -0.99768.
    uint32_t s = 0;
    for (int32_t k = 0; k <= n; ++k) s = s * 214013u + 2531011u;
    return static_cast<float>(((s >> 16) & 0x7FFFu) * (2.0 / 32767.0) - 1.0);
}

float MessAt(int32_t n) {
    // The product wraps at 32 bits, which is defined for unsigned values and is part of the
    // result. For n = 0 the counter is 0, so the constant alone modulo 1000000 leaves 39906, and
    // 39906 * 2e-06 - 1 is -0.920188.
    const uint32_t counter = static_cast<uint32_t>(n) * 0x4246859Au;
    return static_cast<float>(((counter ^ 0xCCDD1122u) % 1000000u) * 2e-06 - 1.0);
}

struct WaveformCase {
    int32_t index;
    const char* name;
    std::function<float(int32_t)> model;
};

// The names are compared literally with the library's, so their spelling has to follow it. The
// divisors are written as doubles, since an integer division would turn the quarter ramps into
// zeros.
const WaveformCase kWaveformCases[] = {
    {0, "Exponencial", [](int32_t n) { return FromQuarter(n, [](int32_t i) { return std::pow(i / 2048.0, 4); }); }},
    {1, "Triangle", [](int32_t n) { return FromQuarter(n, [](int32_t i) { return i / 2048.0; }); }},
    {2, "Sine power 8", [](int32_t n) { return FromQuarter(n, [](int32_t i) { return std::pow(SineAt(i), 8); }); }},
    {3, "Sine power 4", [](int32_t n) { return FromQuarter(n, [](int32_t i) { return std::pow(SineAt(i), 4); }); }},
    {4, "Sine square", [](int32_t n) { return FromQuarter(n, [](int32_t i) { return std::pow(SineAt(i), 2); }); }},
    {5, "Sine", [](int32_t n) { return FromQuarter(n, SineAt); }},
    {6, "Harmonics",
     [](int32_t n) {
         // One full turn spans the 8192 samples, so the multiples 1, 2 and 4 close exactly. At
         // sample 2048 the sines of the doubled and quadrupled angle are practically 0, which
         // leaves 0.5.
         const double phi = n * (2.0 * kPi / 8192.0);
         return static_cast<float>(0.5 * std::sin(phi) + 0.3 * std::sin(2 * phi) + 0.1 * std::sin(4 * phi));
     }},
    {7, "More harmonics",
     [](int32_t n) {
         // The weights add up to 0.97, so the sum stays inside -1 to 1.
         const double phi = n * (2.0 * kPi / 8192.0);
         return static_cast<float>(0.5 * std::sin(phi) + 0.3 * std::sin(2 * phi) + 0.1 * std::sin(4 * phi) +
                                   0.05 * std::sin(8 * phi) + 0.02 * std::sin(16 * phi));
     }},
    {8, "Disharmonics", DisharmonicsAt},
    {9, "Sine square root", [](int32_t n) { return FromQuarter(n, [](int32_t i) { return std::sqrt(SineAt(i)); }); }},
    {10, "Sine 4-root", [](int32_t n) { return FromQuarter(n, [](int32_t i) { return std::pow(SineAt(i), 0.2); }); }},
    {11, "Rectangle", RectangleAt},
    {12, "Saw", [](int32_t n) { return static_cast<float>(1.0 - n / 8192.0); }},
    {13, "Full saw", [](int32_t n) { return static_cast<float>(1.0 - n / 4096.0); }},
    {14, "Noise", NoiseAt},
    {15, "Mess", MessAt},
};

TEST_F(SignalGeneratorShapes, WaveformsFollowTheirDefinitionsAndNames) {
    for (const WaveformCase& c : kWaveformCases) {
        SCOPED_TRACE(c.name);
        const float* table = NuSignalGeneratorWaveform(c.index);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(NuGetSignalGeneratorShapeName(c.index), NuString(c.name));
        int32_t mismatches = 0;
        for (int32_t n = 0; n < kNuSignalGeneratorTableSize; ++n) {
            const float expected = c.model(n);
            // The samples are compared exactly, so even a reordered expression in a model can
            // cause a mismatch in the last bit. The counter runs on after five reports, which
            // keeps the log short and still gives the full number.
            if (table[n] != expected && ++mismatches <= 5)
                ADD_FAILURE() << "sample " << n << ": " << table[n] << " != " << expected;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(SignalGeneratorShapes, WaveformLandmarks) {
    struct Landmark {
        int32_t index;
        int32_t sample;
        float expected;
    };
    // Expected values here do not come from the models, so an error shared by model and table
    // would still show. For example, waveform 0 at sample 1024 is 0.5 to the fourth power, 0.0625.
    const Landmark landmarks[] = {
        {5, 2048, 1.0f},   {5, 6144, -1.0f},     {5, 0, 0.0f},    {5, 4096, 0.0f},
        {1, 2048, 1.0f},   {1, 1024, 0.5f},      {1, 5120, -0.5f}, {0, 1024, 0.0625f},
        {9, 2048, 1.0f},   {10, 6144, -1.0f},    {11, 0, 0.0f},   {11, 4095, 0.0f},
        {11, 4096, 0.0f},  {11, 8191, 0.0f},     {11, 1, static_cast<float>(1.0 / 15.0)},
        {11, 4094, static_cast<float>(1.0 / 15.0)}, {11, 4097, static_cast<float>(-1.0 / 15.0)},
        {11, 15, 1.0f},    {11, 4080, 1.0f},     {11, 4111, -1.0f}, {11, 8176, -1.0f},
        {12, 0, 1.0f},     {12, 4096, 0.5f},     {12, 8191, static_cast<float>(1.0 / 8192.0)},
        {13, 0, 1.0f},     {13, 4096, 0.0f},     {13, 8191, static_cast<float>(-1.0 + 1.0 / 4096.0)},
        {14, 0, static_cast<float>(38.0 * 2.0 / 32767.0 - 1.0)},
        {15, 0, static_cast<float>(39906 * 2e-06 - 1.0)},
        {8, 0, 0.0f},      {8, 8191, 0.0f},      {6, 0, 0.0f},    {7, 0, 0.0f},
    };
    for (const Landmark& l : landmarks) {
        SCOPED_TRACE(::testing::Message() << "waveform " << l.index << " sample " << l.sample);
        EXPECT_EQ(NuSignalGeneratorWaveform(l.index)[l.sample], l.expected);
    }
    EXPECT_NEAR(NuSignalGeneratorWaveform(14)[0], -0.99768, 1e-5);
    EXPECT_NEAR(NuSignalGeneratorWaveform(15)[0], -0.920188, 1e-6);
    // Rectangle: flat tops between the edges.
    const float* rectangle = NuSignalGeneratorWaveform(11);
    // ASSERT stops at the first wrong sample instead of reporting thousands.
    for (int32_t n = 15; n <= 4080; ++n) ASSERT_EQ(rectangle[n], 1.0f) << n;
    for (int32_t n = 4096 + 15; n <= 8191 - 15; ++n) ASSERT_EQ(rectangle[n], -1.0f) << n;
}

// Maps 0 to 1023 onto 0 to 1. Multiplying by the rounded reciprocal can differ in the last bit
// from dividing by 1023, and the tables are compared exactly, so the form matters.
double StepX(int32_t j) { return j * (1.0 / 1023.0); }
double Wobble(int32_t j, double repeats, double exponent) {
    // The remainder restarts the curve at each whole number. With 3 repeats, step 341 is a third
    // of the way, 3 * 1/3 is 1, and the remainder is 0. The second factor lets the repeats grow
    // from 0.8 to 1.0 of full height.
    return std::pow(std::fmod(repeats * StepX(j), 1.0), exponent) * (0.8 + 0.2 * j / 1023.0);
}

struct StepCase {
    int32_t index;
    const char* name;
    // The value at j of the rising form; mirrors read it at 1023 - j.
    std::function<double(int32_t)> rising;
    // A mirrored case reuses the rising formula from the other end: shape 2 at step 0 evaluates
    // StepX(1023) and gives 1.
    bool mirrored;
};

// Shapes 17 to 20 are symmetric and have formulas of their own instead of a mirror flag. The
// single wobbles are plain powers without the growing factor, and the groups from 21 and 25 differ
// only in the exponent, 1.6 or 0.625.
const StepCase kStepCases[] = {
    {0, "Default", [](int32_t) { return 1.0; }, false},
    {1, "Linear up", StepX, false},
    {2, "Linear down", StepX, true},
    {3, "Sqr up", [](int32_t j) { return StepX(j) * StepX(j); }, false},
    {4, "Sqr down", [](int32_t j) { return StepX(j) * StepX(j); }, true},
    {5, "4th up", [](int32_t j) { return std::pow(StepX(j), 4); }, false},
    {6, "4th down", [](int32_t j) { return std::pow(StepX(j), 4); }, true},
    {7, "SqrRoot up", [](int32_t j) { return std::sqrt(StepX(j)); }, false},
    {8, "SqrRoot down", [](int32_t j) { return std::sqrt(StepX(j)); }, true},
    {9, "1/4th up", [](int32_t j) { return std::pow(StepX(j), 0.25); }, false},
    {10, "1/4th down", [](int32_t j) { return std::pow(StepX(j), 0.25); }, true},
    {11, "Sine up", [](int32_t j) { return 0.5 - 0.5 * std::cos(kPi * StepX(j)); }, false},
    {12, "Sine down", [](int32_t j) { return 0.5 - 0.5 * std::cos(kPi * StepX(j)); }, true},
    {13, "Step left smooth", [](int32_t j) { return std::pow(0.5 + 0.5 * std::sin(kPi * StepX(j)), 8); }, false},
    {14, "Step right smooth", [](int32_t j) { return std::pow(0.5 + 0.5 * std::sin(kPi * StepX(j)), 8); }, true},
    {15, "Step left", [](int32_t j) { return j < 512 ? 0.0 : 1.0; }, false},
    {16, "Step right", [](int32_t j) { return j < 512 ? 0.0 : 1.0; }, true},
    {17, "Saw", [](int32_t j) { return 1.0 - std::fabs(2.0 * j / 1023.0 - 1.0); }, false},
    {18, "Saw down", [](int32_t j) { return std::fabs(2.0 * j / 1023.0 - 1.0); }, false},
    {19, "Sine saw", [](int32_t j) { return 0.5 - 0.5 * std::cos(2.0 * kPi * StepX(j)); }, false},
    {20, "Sine saw down", [](int32_t j) { return 0.5 + 0.5 * std::cos(2.0 * kPi * StepX(j)); }, false},
    {21, "Wobble 1", [](int32_t j) { return std::pow(StepX(j), 1.6); }, false},
    {22, "Wobble 2", [](int32_t j) { return Wobble(j, 2, 1.6); }, false},
    {23, "Wobble 3", [](int32_t j) { return Wobble(j, 3, 1.6); }, false},
    {24, "Wobble 4", [](int32_t j) { return Wobble(j, 4, 1.6); }, false},
    {25, "Wobble 1", [](int32_t j) { return std::pow(StepX(j), 0.625); }, false},
    {26, "Wobble 2", [](int32_t j) { return Wobble(j, 2, 0.625); }, false},
    {27, "Wobble 3", [](int32_t j) { return Wobble(j, 3, 0.625); }, false},
    {28, "Wobble 4", [](int32_t j) { return Wobble(j, 4, 0.625); }, false},
    {29, "Wobble 1 mirror", [](int32_t j) { return std::pow(StepX(j), 1.6); }, true},
    {30, "Wobble 2 mirror", [](int32_t j) { return Wobble(j, 2, 1.6); }, true},
    {31, "Wobble 3 mirror", [](int32_t j) { return Wobble(j, 3, 1.6); }, true},
    {32, "Wobble 4 mirror", [](int32_t j) { return Wobble(j, 4, 1.6); }, true},
    {33, "Wobble 1 mirror", [](int32_t j) { return std::pow(StepX(j), 0.625); }, true},
    {34, "Wobble 2 mirror", [](int32_t j) { return Wobble(j, 2, 0.625); }, true},
    {35, "Wobble 3 mirror", [](int32_t j) { return Wobble(j, 3, 0.625); }, true},
    {36, "Wobble 4 mirror", [](int32_t j) { return Wobble(j, 4, 0.625); }, true},
};

TEST_F(SignalGeneratorShapes, StepShapesFollowTheirDefinitionsAndNames) {
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        const float* table = NuSignalGeneratorStepShape(c.index);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(NuSignalGeneratorStepShapeName(c.index), NuString(c.name));
        int32_t mismatches = 0;
        for (int32_t j = 0; j < 1024; ++j) {
            const float expected = static_cast<float>(c.rising(c.mirrored ? 1023 - j : j));
            if (table[j] != expected && ++mismatches <= 5)
                ADD_FAILURE() << "step " << j << ": " << table[j] << " != " << expected;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(SignalGeneratorShapes, StepShapeLandmarksAndMirrors) {
    struct Landmark {
        int32_t index;
        int32_t step;
        float expected;
    };
    // Shape 13 starts at 0.5 to the eighth power, 0.00390625, as the sine is 0 there. Shapes 22
    // and 24 end on 0, not 1, because their last step is already the start of a new repeat.
    const Landmark landmarks[] = {
        {1, 0, 0.0f},  {1, 1023, 1.0f},   {2, 0, 1.0f},     {2, 1023, 0.0f},   {13, 0, 0.00390625f},
        {13, 1023, 0.00390625f},          {15, 511, 0.0f},  {15, 512, 1.0f},   {16, 511, 1.0f},
        {16, 512, 0.0f}, {17, 0, 0.0f},   {17, 1023, 0.0f}, {18, 0, 1.0f},     {18, 1023, 1.0f},
        {19, 0, 0.0f}, {20, 0, 1.0f},     {21, 1023, 1.0f}, {25, 1023, 1.0f},
        // The wobbles restart exactly where repeats x reaches a whole number.
        {22, 1023, 0.0f}, {23, 341, 0.0f}, {23, 682, 0.0f}, {24, 1023, 0.0f}, {27, 341, 0.0f},
        {30, 0, 0.0f},  {29, 0, 1.0f},
    };
    for (const Landmark& l : landmarks) {
        SCOPED_TRACE(::testing::Message() << "step shape " << l.index << " step " << l.step);
        EXPECT_EQ(NuSignalGeneratorStepShape(l.index)[l.step], l.expected);
    }

    const float* left = NuSignalGeneratorStepShape(13);
    const float* right = NuSignalGeneratorStepShape(14);
    // Shape 14 is the mirror of 13, but the curve is symmetric about its middle, so the two tables
    // are equal.
    for (int32_t j = 0; j < 1024; ++j) ASSERT_EQ(left[j], right[j]) << j;
    EXPECT_GT(left[511], 0.9999f);

    // Compares the library's tables with each other, independently of the models. For 15 and 16,
    // step 512 of the second has to equal step 511 of the first, which is 0.
    const std::pair<int32_t, int32_t> mirrors[] = {{1, 2},   {3, 4},   {5, 6},   {7, 8},   {9, 10},  {11, 12},
                                                   {13, 14}, {15, 16}, {21, 29}, {22, 30}, {23, 31}, {24, 32},
                                                   {25, 33}, {26, 34}, {27, 35}, {28, 36}};
    for (const auto& pair : mirrors) {
        const float* up = NuSignalGeneratorStepShape(pair.first);
        const float* down = NuSignalGeneratorStepShape(pair.second);
        for (int32_t j = 0; j < 1024; ++j)
            ASSERT_EQ(down[j], up[1023 - j]) << pair.first << "/" << pair.second << " at " << j;
    }
}

TEST_F(SignalGeneratorShapes, NamesAndIndexBounds) {
    // Shapes four apart share a name though their curves differ, so a name does not identify a
    // step shape.
    const std::pair<int32_t, int32_t> repeats[] = {{21, 25}, {22, 26}, {23, 27}, {24, 28},
                                                   {29, 33}, {30, 34}, {31, 35}, {32, 36}};
    for (const auto& pair : repeats)
        EXPECT_EQ(NuSignalGeneratorStepShapeName(pair.first), NuSignalGeneratorStepShapeName(pair.second));

    struct NameCase {
        int32_t index;
        const char* stepName;
        const char* modeName;
    };
    // The step shapes end at 36 and the modes at 1. An index outside gives an empty text, so a
    // caller can pass any index.
    const NameCase names[] = {
        {-1, "", ""}, {0, "Default", "Normal"}, {1, "Linear up", "Harmonics"}, {2, "Linear down", ""},
        {36, "Wobble 4 mirror", ""}, {37, "", ""}, {38, "", ""},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(NuSignalGeneratorStepShapeName(c.index), NuString(c.stepName));
        EXPECT_EQ(NuSignalGeneratorModeName(c.index), NuString(c.modeName));
    }

    // There are 16 waveforms and 37 step shapes, so 16 and 37 are the first indexes past the end.
    // The extreme integers catch a bounds check that does arithmetic on the index.
    for (int32_t index : {-1, 16, INT32_MIN, INT32_MAX}) EXPECT_EQ(NuSignalGeneratorWaveform(index), nullptr) << index;
    for (int32_t index : {-1, 37, INT32_MIN, INT32_MAX}) EXPECT_EQ(NuSignalGeneratorStepShape(index), nullptr) << index;
}

TEST_F(SignalGeneratorShapes, ShapePositionsFormatWithTheWaveformNames) {
    EXPECT_EQ(NuFormatSignalGeneratorShape(kNuSignalGeneratorDefaultShapePosition), NuString("Sine"));
    EXPECT_EQ(NuFormatSignalGeneratorShape(0.0), NuString("Exponencial"));
    EXPECT_EQ(NuFormatSignalGeneratorShape(15.0), NuString("Mess"));
    // The whole part picks the waveform and the fraction weighs in the next one: 5.25 is 0.75 of
    // number 5 and 0.25 of number 6.
    EXPECT_EQ(NuFormatSignalGeneratorShape(5.25), NuString("75% Sine, 25% Harmonics"));
}

TEST_F(SignalGeneratorShapes, SecondInitialisationChangesNothing) {
    const float* sine = NuSignalGeneratorWaveform(5);
    const float* stepLeft = NuSignalGeneratorStepShape(15);
    // Names are shared by the whole process, so the old one is kept and put back for the tests
    // that follow.
    const NuString original = NuGetSignalGeneratorShapeName(0);
    NuSetSignalGeneratorShapeName(0, NuString("Renamed"));
    NuSignalGeneratorInitShapeTables();
    EXPECT_EQ(NuGetSignalGeneratorShapeName(0), NuString("Renamed"));
    NuSetSignalGeneratorShapeName(0, original);
    // Equal pointers show that the tables were not moved, so pointers handed out earlier stay
    // usable.
    EXPECT_EQ(NuSignalGeneratorWaveform(5), sine);
    EXPECT_EQ(NuSignalGeneratorStepShape(15), stepLeft);
    EXPECT_EQ(sine[2048], 1.0f);
    EXPECT_EQ(stepLeft[512], 1.0f);
}

}  // namespace
