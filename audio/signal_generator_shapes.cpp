/*
 * Computes the shared waveforms and step shapes into static arrays and hands out read-only
 * pointers into them. The init function runs both builders once and then sets an atomic flag; the
 * two table getters test that flag and return null until it is set, so a pointer they return leads
 * to finished samples. Half of the waveforms come from mirroring one quarter period, and many step
 * shapes are another shape reversed. The builders address rows by number, and those numbers have
 * to match the order of the name lists.
 */
#include "audio/signal_generator_shapes.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include "ui/values/enum_names.h"
#include "ui/values/signal_generator_shape_names.h"

namespace {

constexpr int32_t kHalf = kNuSignalGeneratorTableSize / 2;
constexpr int32_t kQuarter = kNuSignalGeneratorTableSize / 4;
// Dividing by the last index instead of the size lets a ramp reach 1 at its final sample.
constexpr int32_t kStepLast = kNuSignalGeneratorStepShapeSize - 1;

// pi / 4096: a quarter-period step of the sine-based quarters and the
// fundamental's step over one 8192-sample period.
constexpr double kAngleStep = 0.0007669903939428206;
constexpr double kPi = 3.14159265358979323846;
constexpr double kWobbleSlope = 0.00019550342130987292;  // 0.2 / 1023

float gWaveforms[kNuSignalGeneratorWaveformCount][kNuSignalGeneratorTableSize];
float gStepShapes[kNuSignalGeneratorStepShapeCount][kNuSignalGeneratorStepShapeSize];
std::once_flag gBuildOnce;
// Kept beside the once flag because the getters need a test that neither builds nor waits.
std::atomic<bool> gBuilt{false};

const char* const kWaveformNames[kNuSignalGeneratorWaveformCount] = {
    "Exponencial",      "Triangle",         "Sine power 8", "Sine power 4", "Sine square", "Sine",
    "Harmonics",        "More harmonics",   "Disharmonics", "Sine square root", "Sine 4-root", "Rectangle",
    "Saw",              "Full saw",         "Noise",        "Mess",
};

// The last entry stands for the index one past the library.
const char* const kStepShapeNames[kNuSignalGeneratorStepShapeCount + 1] = {
    "Default",         "Linear up",        "Linear down",     "Sqr up",          "Sqr down",
    "4th up",          "4th down",         "SqrRoot up",      "SqrRoot down",    "1/4th up",
    "1/4th down",      "Sine up",          "Sine down",       "Step left smooth", "Step right smooth",
    "Step left",       "Step right",       "Saw",             "Saw down",        "Sine saw",
    "Sine saw down",   "Wobble 1",         "Wobble 2",        "Wobble 3",        "Wobble 4",
    "Wobble 1",        "Wobble 2",         "Wobble 3",        "Wobble 4",        "Wobble 1 mirror",
    "Wobble 2 mirror", "Wobble 3 mirror",  "Wobble 4 mirror", "Wobble 1 mirror", "Wobble 2 mirror",
    "Wobble 3 mirror", "Wobble 4 mirror",  "",
};

// One rising quarter g(i) for i = 1..2048 (g(0) is 0 for every quarter in
// use) mirrored into a whole period: up, back down, then negated.
template <typename Quarter>
void FillFromQuarter(float* table, Quarter quarter) {
    // The loop does not reach 0 and 4096, the two zero crossings, so they are set here. Step i = 1
    // fills 1, 4095, 4097 and 8191; step 2048 writes the peak at 2048 and the trough at 6144, each
    // twice with the same value.
    table[0] = 0.0f;
    table[kHalf] = 0.0f;
    for (int32_t i = 1; i <= kQuarter; ++i) {
        const float value = static_cast<float>(quarter(i));
        table[i] = value;
        table[kHalf - i] = value;
        table[kHalf + i] = -value;
        table[kNuSignalGeneratorTableSize - i] = -value;
    }
}

// At i = 2048 the angle is pi / 2, so the quarter ends at its peak of 1.
double QuarterSine(int32_t i) { return std::sin(i * kAngleStep); }
double QuarterLinear(int32_t i) { return i * (1.0 / kQuarter); }

double HarmonicsValue(double phi) { return 0.5 * std::sin(phi) + 0.3 * std::sin(2.0 * phi) + 0.1 * std::sin(4.0 * phi); }

// Each row number here is the waveform's public index, and the last loop registers the names by
// the same numbers. Moving a row means moving its name.
void BuildWaveforms() {
    FillFromQuarter(gWaveforms[0], [](int32_t i) { return std::pow(QuarterLinear(i), 4.0); });
    FillFromQuarter(gWaveforms[1], QuarterLinear);
    FillFromQuarter(gWaveforms[2], [](int32_t i) { return std::pow(QuarterSine(i), 8.0); });
    FillFromQuarter(gWaveforms[3], [](int32_t i) { return std::pow(QuarterSine(i), 4.0); });
    FillFromQuarter(gWaveforms[4], [](int32_t i) { return std::pow(QuarterSine(i), 2.0); });
    FillFromQuarter(gWaveforms[5], QuarterSine);

    for (int32_t n = 0; n < kNuSignalGeneratorTableSize; ++n) {
        const double phi = n * kAngleStep;
        const double harmonics = HarmonicsValue(phi);
        gWaveforms[6][n] = static_cast<float>(harmonics);
        gWaveforms[7][n] = static_cast<float>(harmonics + 0.05 * std::sin(8.0 * phi) + 0.02 * std::sin(16.0 * phi));
        gWaveforms[8][n] = static_cast<float>(0.3 * std::sin(phi) + 0.2 * std::sin(1.1 * phi) +
                                              0.2 * std::sin(1.2 * phi) + 0.2 * std::sin(1.3 * phi) +
                                              0.1 * std::sin(1.4 * phi));
    }
    // The partials of "Disharmonics" do not complete whole cycles: fade both
    // ends so the period joins without a jump.
    float* disharmonics = gWaveforms[8];
    // The factor rises from 0 to 1 over 1024 samples and is applied inwards from both ends, so the
    // first and last samples are both 0.
    for (int32_t j = 0; j < kNuSignalGeneratorStepShapeSize; ++j) {
        const float factor = static_cast<float>(j * (1.0 / kStepLast));
        disharmonics[j] = disharmonics[j] * factor;
        disharmonics[kNuSignalGeneratorTableSize - 1 - j] = disharmonics[kNuSignalGeneratorTableSize - 1 - j] * factor;
    }

    FillFromQuarter(gWaveforms[9], [](int32_t i) { return std::sqrt(QuarterSine(i)); });
    FillFromQuarter(gWaveforms[10], [](int32_t i) { return std::pow(QuarterSine(i), 0.2); });

    float* rectangle = gWaveforms[11];
    for (int32_t n = 0; n < kHalf; ++n) {
        rectangle[n] = 1.0f;
        rectangle[kHalf + n] = -1.0f;
    }
    // Overwrites 16 samples at each end of both halves with ramps between 0 and the full level.
    // The edges thus pass through 0 instead of jumping from 1 to -1, and the flat fill has to come
    // first.
    for (int32_t j = 0; j < 16; ++j) {
        const float edge = static_cast<float>(j * (1.0 / 15.0));
        rectangle[j] = edge;
        rectangle[kHalf - 1 - j] = edge;
        rectangle[kHalf + j] = -edge;
        rectangle[kNuSignalGeneratorTableSize - 1 - j] = -edge;
    }

    for (int32_t n = 0; n < kNuSignalGeneratorTableSize; ++n) {
        // The first falls from 1 to just above 0 over the period, the second twice as fast, from 1
        // to just above -1.
        gWaveforms[12][n] = static_cast<float>(1.0 - n * (1.0 / kNuSignalGeneratorTableSize));
        gWaveforms[13][n] = static_cast<float>(1.0 - n * (1.0 / kHalf));
    }

    // A private generator of the library's random recurrence, started at 0,
    // so "Noise" is the same on every load.
    uint32_t state = 0;
    for (int32_t n = 0; n < kNuSignalGeneratorTableSize; ++n) {
        // The unsigned product wraps modulo 2^32. Fifteen bits from bit 16 up are scaled to -1..1:
        // the first state, 2531011, yields 38 and so about -0.998.
        state = state * 214013u + 2531011u;
        gWaveforms[14][n] = static_cast<float>(((state >> 16) & 0x7FFFu) * (2.0 / 32767.0) - 1.0);
    }

    uint32_t counter = 0;
    for (int32_t n = 0; n < kNuSignalGeneratorTableSize; ++n) {
        // The counter also wraps modulo 2^32. The remainder 0..999999 scales to -1 up to just
        // below 1.
        const uint32_t v = counter ^ 0xCCDD1122u;
        counter += 0x4246859Au;
        gWaveforms[15][n] = static_cast<float>((v % 1000000u) * 2e-06 - 1.0);
    }

    for (int32_t i = 0; i < kNuSignalGeneratorWaveformCount; ++i)
        NuSetSignalGeneratorShapeName(i, NuString(kWaveformNames[i]));
}

// A ramp repeated over the step and bent by the exponent, with its level rising from 0.8 at the
// start to 1 at the end. With 2 repeats at j = 256, the ramp is about 0.5, the power 1.6 gives
// 0.33 and the level 0.85 gives 0.28.
double Wobble(double x, int32_t j, double repeats, double exponent) {
    return std::pow(std::fmod(repeats * x, 1.0), exponent) * (0.8 + j * kWobbleSlope);
}

// Target and source have to differ, because writing a row onto itself would overwrite samples
// still to be read.
void Mirror(int32_t target, int32_t source) {
    for (int32_t j = 0; j <= kStepLast; ++j)
        gStepShapes[target][j] = gStepShapes[source][kStepLast - j];
}

void BuildStepShapes() {
    for (int32_t j = 0; j <= kStepLast; ++j) {
        const double x = j * (1.0 / kStepLast);
        const double tent = j * (2.0 / kStepLast) - 1.0;
        // One full cycle shifted by a quarter: 0 at both ends and 1 in the middle.
        const double sineSaw = 0.5 + 0.5 * std::sin(2.0 * kPi * x - kPi / 2.0);
        gStepShapes[0][j] = 1.0f;
        gStepShapes[1][j] = static_cast<float>(x);
        gStepShapes[3][j] = static_cast<float>(std::pow(x, 2.0));
        gStepShapes[5][j] = static_cast<float>(std::pow(x, 4.0));
        gStepShapes[7][j] = static_cast<float>(std::sqrt(x));
        gStepShapes[9][j] = static_cast<float>(std::pow(x, 0.25));
        gStepShapes[11][j] = static_cast<float>(0.5 + 0.5 * std::sin(kPi * x - kPi / 2.0));
        gStepShapes[13][j] = static_cast<float>(std::pow(0.5 + 0.5 * std::cos(kPi * x - kPi / 2.0), 8.0));
        gStepShapes[15][j] = j < 512 ? 0.0f : 1.0f;
        gStepShapes[17][j] = static_cast<float>(1.0 - std::fabs(tent));
        gStepShapes[18][j] = static_cast<float>(std::fabs(tent));
        gStepShapes[19][j] = static_cast<float>(sineSaw);
        gStepShapes[20][j] = static_cast<float>(1.0 - sineSaw);
        gStepShapes[21][j] = static_cast<float>(std::pow(x, 1.6));
        gStepShapes[25][j] = static_cast<float>(std::pow(x, 0.625));
        for (int32_t repeats = 2; repeats <= 4; ++repeats) {
            // Repeats 2 to 4 fill rows 22 to 24 and 26 to 28. Rows 21 and 25 are the single ramps,
            // set above without the rising level.
            gStepShapes[20 + repeats][j] = static_cast<float>(Wobble(x, j, repeats, 1.6));
            gStepShapes[24 + repeats][j] = static_cast<float>(Wobble(x, j, repeats, 0.625));
        }
    }
    // Fills the even rows 2 to 16 from the odd row before each, then 29 to 36 from 21 to 28. This
    // has to wait until the loop above is complete, since the first mirrored sample reads the last
    // source sample.
    for (int32_t up = 1; up <= 15; up += 2)
        Mirror(up + 1, up);
    for (int32_t wobble = 21; wobble <= 28; ++wobble)
        Mirror(wobble + 8, wobble);
}

}  // namespace

void NuSignalGeneratorInitShapeTables() {
    // Once built, callers leave here without touching the once flag.
    if (gBuilt.load(std::memory_order_acquire))
        return;
    // Hosts may create plug-in instances on several threads at once; nobody
    // reads a table before both libraries are complete.
    std::call_once(gBuildOnce, [] {
        BuildWaveforms();
        BuildStepShapes();
        // Stored last, with release order: a thread that reads true with acquire order also sees
        // the samples written before it.
        gBuilt.store(true, std::memory_order_release);
    });
}

const float* NuSignalGeneratorWaveform(int32_t index) noexcept {
    // The index is checked before the flag, and either failure gives null, so callers have to test
    // the pointer.
    if (index < 0 || index >= kNuSignalGeneratorWaveformCount || !gBuilt.load(std::memory_order_acquire))
        return nullptr;
    return gWaveforms[index];
}

const float* NuSignalGeneratorStepShape(int32_t index) noexcept {
    if (index < 0 || index >= kNuSignalGeneratorStepShapeCount || !gBuilt.load(std::memory_order_acquire))
        return nullptr;
    return gStepShapes[index];
}

NuString NuSignalGeneratorStepShapeName(int32_t index) {
    // The limit itself is allowed, because the list has one more entry than there are shapes.
    // Names need no built tables.
    if (index < 0 || index > kNuSignalGeneratorStepShapeCount)
        return NuString();
    return NuString(kStepShapeNames[index]);
}

NuString NuSignalGeneratorModeName(int32_t mode) { return NuSignalGeneratorModeNames.ToText(mode); }
