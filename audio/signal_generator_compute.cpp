/*
 * Renders the waveform table from the settings. ComputeWaveTable takes the lock and picks a path
 * by mode: a sum of harmonics through an inverse transform, or layers (factory shape, drawn
 * envelope, steps, custom sample) mixed upwards and then post-processed. The layered path works in
 * the three shared work tables and writes the output table only near its end, while the harmonics
 * path builds its spectrum in the output table itself. Either way, the guard sample and the values
 * derived from the frequency are set last.
 */
#include "audio/signal_generator.h"

#include <algorithm>
#include <cmath>

#include "audio/envelope/envelope_computer.h"
#include "primitives/dispatch/catalogue.h"

namespace {

constexpr int32_t kSize = kNuSignalGeneratorTableSize;
// Valid as a wrap mask only because the table size is a power of two.
constexpr int32_t kMask = kSize - 1;
constexpr int32_t kHalfSize = kSize / 2;
// 2 to the power 13 is 8192, so this must change together with the table size.
constexpr int32_t kHarmonicsOrder = 13;
// j / 8191 as a multiplication: the warps reach position 8191 exactly.
constexpr double kLastIndexStep = 0.00012208521548040532;
// A layer below this depth counts as absent; from kFullDepth on, it hides everything beneath it.
constexpr double kActiveDepth = 1e-5;
constexpr double kFullDepth = 0.99999;
constexpr double kZero = 1e-50;
constexpr float kTwoPi = 6.2831855f;

// False for NaN as well, so a stage whose setting is NaN is skipped.
bool IsSet(double value) noexcept { return std::fabs(value) >= kZero; }

// Works for negative indices too: -1 gives 8191, and 8192 gives 0.
int32_t Wrap(int32_t index) noexcept { return index & kMask; }

// Linear interpolation at table position p, read periodically; a position
// outside the period (a warp driven past its range) wraps instead of
// reading outside the table.
float ReadPeriodic(const float* table, double p) noexcept {
    if (!std::isfinite(p))
        p = 0.0;
    const double base = std::floor(p);
    const double w = p - base;
    // Reduced to one period while still a double, since converting a value beyond the int32_t
    // range would be undefined. For p = -0.25, base is -1, w is 0.75 and wrapped is 8191, so the
    // result is a quarter of sample 8191 plus three quarters of sample 0.
    const double wrapped = base - std::floor(base / kSize) * kSize;
    const int32_t n = Wrap(static_cast<int32_t>(wrapped));
    return static_cast<float>((1.0 - w) * table[n] + w * table[Wrap(n + 1)]);
}

float LargestMagnitude(const float* x, int32_t n) noexcept {
    float low = 0.0f;
    float high = 0.0f;
    NuVectorMinMax(x, n, &low, &high);
    return std::max(std::fabs(low), std::fabs(high));
}

// (1 - d) * below + d * layer, into below.
void Mix(float* below, const float* layer, double depth) noexcept {
    const double keep = 1.0 - depth;
    for (int32_t j = 0; j < kSize; ++j)
        below[j] = static_cast<float>(keep * below[j] + depth * layer[j]);
}

// The transform envelope at x = j / 8191 for j = 0 ... 8191, segment by
// segment, so that the last value lands exactly on x = 1.
void RenderTransform(const NuEnvelopeComputer& computer, float* out) {
    // Without items the curve is all 0, and PostProcess then reads phase 0 for every sample.
    const int32_t count = computer.GetItemCount();
    if (count == 0) {
        NuVectorZero(out, kSize);
        return;
    }
    const double step = 1.0 / (kSize - 1);
    double x = 0.0;
    int32_t item = 0;
    while (item < count - 1 && x >= computer.GetItem(item)->GetEnd())
        ++item;
    int32_t done = 0;
    while (done < kSize) {
        const NuEnvelopeComputer::Item* segment = computer.GetItem(item);
        const int32_t remaining = kSize - done;
        int32_t n = remaining;
        bool limited = false;
        if (item < count - 1) {
            // Counts the samples that lie before the segment's end. With x = 0 and an end at 0.5,
            // 4095.5 rounds up to 4096 samples (0 to 4095), and the next segment starts at 4096 /
            // 8191. A segment too short to hold a sample gives 0 and is passed over. The last item
            // has no such limit and fills the rest, which also ends the loop.
            const double k = std::ceil((segment->GetEnd() - x) * (kSize - 1));
            if (k < remaining) {
                n = k > 0.0 ? static_cast<int32_t>(k) : 0;
                limited = true;
            }
        }
        if (n > 0)
            segment->RenderFloat(out + done, x, step, n);
        done += n;
        x += static_cast<double>(n) / (kSize - 1);
        if (limited) {
            // Rounding can leave x just short of the end, which would evaluate the next segment
            // before its start.
            if (x < segment->GetEnd())
                x = segment->GetEnd();
            ++item;
        }
    }
}

}  // namespace

bool NuSignalGenerator::ApplyChanges() {
    if (Changed == 0)
        return false;
    ComputeWaveTable();
    // Cleared only after the computation has returned: if it throws, both flags stay set and the
    // next call tries again.
    Changed = 0;
    HarmonicsChanged = 0;
    return true;
}

void NuSignalGenerator::ComputeWaveTable() {
    NuLocker locker(lock_, kNuWaitForever);
    if (Mode == kModeHarmonics)
        ComputeHarmonics();
    else if (Mode == kModeNormal)
        ComputeLayers();
    // Lets a reader interpolate from sample 8191 to its neighbour without wrapping the index.
    output_[kTableSize] = output_[0];
    samplesPerPeriod_ = SampleRate / Frequency;
    // Table samples to advance per output sample. At 440 Hz and a rate of 44100, a period lasts
    // about 100.2 samples and the increment is about 81.7.
    tableIncrement_ = Frequency / SampleRate * kTableSize;
}

void NuSignalGenerator::ComputeHarmonics() {
    NuFFTWorkspace& fft = Harmonics.Fft;
    // Made before the table is touched, so a refused set-up leaves it as it was.
    if (fft.size != kTableSize)
        fft.Create(kHarmonicsOrder);
    float* out = output_.GetData();
    NuVectorZero(out, kTableSize);
    // At most 256 harmonics reach index 513, well inside the table. Pair 0 is left at zero, so the
    // wave gets no constant offset.
    const int32_t count = std::min(std::max(Harmonics.Count, 0), NuSignalGeneratorHarmonics::kMaxCount);
    for (int32_t k = 0; k < count; ++k) {
        // A damaged preset's phase or magnitude must not overflow the table.
        const float phi = kTwoPi * BoundedPhase(Harmonics.Phases[k]);
        const float m = Harmonics.Magnitudes[k];
        // NaN fails the comparison and becomes 0 as well. The bound keeps squares at 1e12 or less,
        // so even 256 of them add up far below the float limit.
        const float bounded = std::fabs(m) <= kMaxHarmonicMagnitude ? m : 0.0f;
        const float a = bounded * bounded;
        // Real sin, imaginary -cos: a sine starting at phi.
        out[2 * (k + 1)] = static_cast<float>(a * std::sin(static_cast<double>(phi)));
        // For amplitude 1, phase 0 gives the pair (0, -1), a sine starting at zero. Phase 0.25
        // gives (1, 0), which starts at its crest.
        out[2 * (k + 1) + 1] = static_cast<float>(-a * std::cos(static_cast<double>(phi)));
    }
    fft.Inverse(out);
    const float peak = LargestMagnitude(out, kTableSize);
    // A count of 0 or all-zero magnitudes leaves a silent table instead of dividing by zero.
    if (peak > 1e-10f)
        NuVectorMulConstInPlace(1.0f / peak, out, kTableSize);
}

void NuSignalGenerator::ComputeLayers() {
    // Every envelope is turned into items first: a damaged one throws before
    // any setting or table has changed.
    const bool envelopeActive = EnvelopeDepth >= kActiveDepth;
    NuEnvelopeComputer envelopeComputer;
    NuEnvelopeComputer transformComputer;
    NuEnvelopeComputer amplitudeComputer;
    if (envelopeActive)
        envelopeComputer.Build(Envelope);
    if (Operations.TransformEnabled != 0)
        transformComputer.Build(Operations.Transform);
    if (Operations.AmplitudeTransformEnabled != 0)
        amplitudeComputer.Build(Operations.AmplitudeTransform);

    // The negated test also catches NaN. The bounded position is written back to the setting
    // itself.
    if (!(ShapePosition >= 0.0))
        ShapePosition = 0.0;
    else if (ShapePosition > 15.0)
        ShapePosition = 15.0;
    // Position 15 is expressed as waveform 14 with fraction 1, so that first + 1 never goes past
    // 15. Position 3.25 gives waveforms 3 and 4 in shares of 0.75 and 0.25.
    int32_t first = 14;
    double fraction = 1.0;
    if (ShapePosition < 15.0) {
        first = static_cast<int32_t>(ShapePosition);
        fraction = ShapePosition - first;
    }
    shapeFraction_ = fraction;

    if (CustomSamplePresent == 0)
        CustomDepth = 0.0;

    // The layers lie in the order factory shape, envelope, steps, custom sample. The search below
    // runs from the top down, so the highest full one wins. With the envelope at 1 and the steps
    // at 0.5, bottom is 1: the factory shape is never read, and the steps are mixed half and half
    // over the envelope.
    const double e = EnvelopeDepth;
    const double s = StepDepth;
    const double c = CustomDepth;
    const bool stepActive = s >= kActiveDepth;
    const bool customActive = c >= kActiveDepth;
    // The highest full layer; nothing below it is computed.
    int32_t bottom = 0;
    if (customActive && c >= kFullDepth)
        bottom = 3;
    else if (stepActive && s >= kFullDepth)
        bottom = 2;
    else if (envelopeActive && e >= kFullDepth)
        bottom = 1;

    // The first work table gathers the result, the second holds the layer being mixed in, and the
    // third the steps. PostProcess expects its input in the first and reuses the other two.
    float* a = workA_.GetData();
    float* b = workB_.GetData();
    float* stepTable = workC_.GetData();
    // A short custom table reads as silence past its end.
    const int32_t customSize = std::min(CustomTable.GetSize(), kTableSize);
    const float* custom = CustomTable.GetData();

    switch (bottom) {
        case 0: {
            const float* low = NuSignalGeneratorWaveform(first);
            const float* high = NuSignalGeneratorWaveform(first + 1);
            const double keep = 1.0 - fraction;
            for (int32_t j = 0; j < kSize; ++j) {
                // A waveform that is not available counts as silence.
                const double w0 = low != nullptr ? low[j] : 0.0;
                const double w1 = high != nullptr ? high[j] : 0.0;
                a[j] = static_cast<float>(keep * w0 + fraction * w1);
            }
            break;
        }
        case 1:
            // The step is 1 / 8192, not 1 / 8191: x = 1 already belongs to the next period, where
            // the guard sample stands.
            envelopeComputer.Compute(a, 0.0, 1.0 / kSize, kSize);
            break;
        case 2:
            RenderSteps(a, 1.0);
            break;
        default:
            NuVectorCopy(custom, a, customSize);
            NuVectorZero(a + customSize, kSize - customSize);
            break;
    }
    // Each mix scales down everything gathered so far. With envelope and steps both at 0.5, the
    // factory shape and the envelope end at 0.25 each and the steps at 0.5.
    if (bottom < 1 && envelopeActive) {
        envelopeComputer.Compute(b, 0.0, 1.0 / kSize, kSize);
        Mix(a, b, e);
    }
    if (bottom < 2 && stepActive) {
        RenderSteps(stepTable, 1.0);
        Mix(a, stepTable, s);
    }
    if (bottom < 3 && customActive) {
        NuVectorCopy(custom, b, customSize);
        NuVectorZero(b + customSize, kSize - customSize);
        Mix(a, b, c);
    }

    PostProcess(transformComputer, amplitudeComputer);
}

// Runs the stages in a fixed order on the first work table, each taking the result of the one
// before. A stage that reads samples from other positions first copies the table to b and reads
// only from there, since a would already be partly overwritten.
void NuSignalGenerator::PostProcess(NuEnvelopeComputer& transform, NuEnvelopeComputer& amplitude) {
    float* a = workA_.GetData();
    float* b = workB_.GetData();
    float* curve = workC_.GetData();
    const NuSignalGeneratorOperations& op = Operations;

    if (IsSet(op.Phase)) {
        const double p = op.Phase * kSize;
        double k = std::floor(p);
        if (p - k >= 0.5)
            k += 1.0;
        // A negative shift becomes the matching positive one: phase -0.25 gives -2048, then 6144.
        if (k < 0.0)
            k += kSize;
        // A shift of 0 or of a whole period needs no work, and anything outside this range must
        // not reach the copies. Phase 0.25 shifts by 2048: the last quarter moves to the front and
        // the old sample 0 lands at 2048.
        if (k >= 1.0 && k <= kSize - 1) {
            const int32_t shift = static_cast<int32_t>(k);
            NuVectorCopy(a, b, kSize);
            NuVectorCopy(b + kSize - shift, a, shift);
            NuVectorCopy(b, a + shift, kSize - shift);
        }
    }

    if (IsSet(op.Skew)) {
        NuVectorCopy(a, b, kSize);
        // The cubic maps 0 to 0, 0.5 to 0.5 and 1 to 1, with slope q at both ends. Skew 1 gives q
        // = 3, where the slope in the middle just reaches 0, so within -1..1 the reading position
        // never runs backwards. With that q, t = 0.25 reads at 0.4375.
        const double q = std::pow(3.0, op.Skew);
        const double c3 = 2.0 * q - 2.0;
        const double c2 = 3.0 - 3.0 * q;
        for (int32_t j = 0; j < kSize; ++j) {
            const double t = j * kLastIndexStep;
            const float u = static_cast<float>(c3 * t * t * t + c2 * t * t + q * t);
            a[j] = ReadPeriodic(b, static_cast<double>(u) * (kSize - 1));
        }
    }

    if (IsSet(op.FullSkew)) {
        NuVectorCopy(a, b, kSize);
        // The exponent runs from 1 to 10. At FullSkew 1, t = 0.5 reads at about position 8 of
        // 8191, so the start of the wave is stretched over most of the period; negative values
        // mirror this towards the end.
        const double e = std::pow(10.0, std::fabs(op.FullSkew));
        const bool rising = op.FullSkew > 0.0;
        for (int32_t j = 0; j < kSize; ++j) {
            const double t = j * kLastIndexStep;
            const double u = rising ? std::pow(t, e) : 1.0 - std::pow(1.0 - t, e);
            a[j] = ReadPeriodic(b, u * (kSize - 1));
        }
    }

    if (IsSet(op.Halve)) {
        // Kept inside 2 ... 8190 so that both halves keep at least two samples.
        const double moved = std::min(std::max(std::trunc(op.Halve * -4094.0), -4094.0), 4094.0);
        // The new place of the period's midpoint. Halve 0.5 gives moved = -2047 and k = 6143: the
        // first half is stretched to 6143 samples and the second squeezed into 2049.
        const int32_t k = kHalfSize - static_cast<int32_t>(moved);
        if (k != kHalfSize) {
            NuVectorCopy(a, b, kSize);
            NuStretchLinearInto(a, k, b, kHalfSize);
            NuStretchLinearInto(a + k, kSize - k, b + kHalfSize, kHalfSize);
        }
    }

    bool anyCopy = false;
    for (int32_t n = 0; n < NuSignalGeneratorOperations::kHarmonicCopies; ++n)
        anyCopy = anyCopy || IsSet(op.HarmonicAmounts[n]);
    if (anyCopy) {
        // All copies read this snapshot, so a copy never picks up the ones added before it.
        NuVectorCopy(a, b, kSize);
        for (int32_t n = 0; n < NuSignalGeneratorOperations::kHarmonicCopies; ++n) {
            const double amount = op.HarmonicAmounts[n];
            if (!IsSet(amount))
                continue;
            const int32_t r = n + 2;
            double h = std::fmod(op.HarmonicPhases[n], 1.0);
            // A negative start reads the same place one period on.
            if (h < 0.0)
                h += 1.0;
            // Adding 1 to a tiny negative start can round to exactly 1, which is the same as no
            // offset and goes to the plain branch. A NaN start goes there too.
            if (IsSet(h) && h < 1.0) {
                const double start = h * kSize;
                const int32_t s0 = static_cast<int32_t>(start);
                const double w = start - s0;
                for (int32_t j = 0; j < kSize; ++j) {
                    // With r = 2 and a start of 0.25, s0 is 2048; j = 4096 gives 10240, which
                    // wraps to 2048, so the copy is in its second round.
                    const int32_t i = Wrap(s0 + r * j);
                    a[j] = static_cast<float>(a[j] + amount * ((1.0 - w) * b[i] + w * b[Wrap(i + 1)]));
                }
            } else {
                for (int32_t j = 0; j < kSize; ++j)
                    a[j] = static_cast<float>(a[j] + amount * b[Wrap(r * j)]);
            }
        }
    }

    if (op.TransformEnabled != 0) {
        NuVectorCopy(a, b, kSize);
        RenderTransform(transform, curve);
        for (int32_t j = 0; j < kSize; ++j) {
            // Scaled by the full period, so a curve value of 1 reads sample 0 of the next period,
            // not sample 8191.
            const float p = curve[j] * static_cast<float>(kSize);
            if (!std::isfinite(p)) {
                a[j] = b[0];
                continue;
            }
            // Values outside 0..1 read the neighbouring periods.
            const float base = std::floor(p);
            const float w = p - base;
            const double wrapped = base - std::floor(base / kSize) * static_cast<double>(kSize);
            const int32_t n = Wrap(static_cast<int32_t>(wrapped));
            a[j] = (1.0f - w) * b[n] + w * b[Wrap(n + 1)];
        }
    }

    if (IsSet(Smoothness)) {
        // Smoothness 0.5 gives a radius of 128 samples. Smoothing comes before the normalisation,
        // which then makes up for the peak it takes away.
        smoothing_.SetRadius(256.0 * Smoothness);
        smoothing_.ApplyPeriodic(a, a, kSize);
    }

    float* out = output_.GetData();
    // The floor limits the gain to 10 and avoids dividing by zero: a peak of 0.05 is raised only
    // to 0.5, and silence stays silent.
    const float peak = std::max(LargestMagnitude(a, kSize), 0.1f);
    const float scale = 1.0f / peak;
    for (int32_t j = 0; j < kSize; ++j)
        out[j] = a[j] * scale;

    // Follows the normalisation because the curve expects input within -1..1. Nothing rescales the
    // result, so the curve also sets the final level.
    if (op.AmplitudeTransformEnabled != 0 && amplitude.GetItemCount() > 0) {
        for (int32_t j = 0; j < kSize; ++j) {
            const double v = out[j];
            amplitude.Rewind(v);
            out[j] = static_cast<float>(amplitude.GetValue(v));
        }
    }
}

void NuSignalGenerator::RenderSteps(float* destination, double gain) const {
    // Only 32 values exist, however many steps are asked for.
    const int32_t n = std::min(StepCount, kStepCount);
    if (n < 1)
        return;
    int32_t begin = 0;
    for (int32_t j = 0; j < n; ++j) {
        // Computing each end from the whole table leaves no gap when the count does not divide
        // 8192: three steps end at 2730, 5461 and 8192.
        const int32_t end = static_cast<int32_t>((static_cast<int64_t>(kTableSize) * (j + 1)) / n);
        const int32_t length = end - begin;
        float* step = destination + begin;
        const double v = StepValues[j] * gain;
        const float* shape = StepTypes[j] == 0 ? nullptr : NuSignalGeneratorStepShape(StepTypes[j]);
        // Type 0, or a type without a shape table, gives a flat step.
        if (shape == nullptr) {
            NuVectorSet(static_cast<float>(v), step, length);
        } else if (StepBaseLowest != 0) {
            for (int32_t i = 0; i < length; ++i) {
                // Shape value 0 gives -1 and 1 gives v. For v = 0.5, a shape value of 0.5 gives
                // -0.25; the branch below would give 0.25.
                const double t = shape[(i * kNuSignalGeneratorStepShapeSize) / length];
                step[i] = static_cast<float>(t * (v + 1.0)) - 1.0f;
            }
        } else {
            for (int32_t i = 0; i < length; ++i) {
                const double t = shape[(i * kNuSignalGeneratorStepShapeSize) / length];
                step[i] = static_cast<float>(t * v);
            }
        }
        begin = end;
    }
}

void NuStretchLinearInto(float* destination, int32_t n, const float* source, int32_t q) {
    if (n < 1 || q < 1)
        return;
    // Also keeps n = 1 away from the division by n - 1.
    if (q == 1 || n == 1) {
        NuVectorSet(source[0], destination, n);
        return;
    }
    if (q == n) {
        NuVectorCopy(source, destination, n);
        return;
    }
    // Three source samples over five destinations give a step of 0.5, so 0, 1, 0 becomes 0, 0.5,
    // 1, 0.5, 0. The two ends are copied directly, which keeps the summed rounding error out of
    // them.
    const double step = static_cast<double>(q - 1) / (n - 1);
    destination[0] = source[0];
    double position = 0.0;
    for (int32_t i = 1; i < n - 1; ++i) {
        position += step;
        // The sum of the steps may creep up to the last source sample.
        const int32_t k = std::min(static_cast<int32_t>(position), q - 2);
        const double w = position - k;
        destination[i] = static_cast<float>((1.0 - w) * source[k] + w * source[k + 1]);
    }
    destination[n - 1] = source[q - 1];
}
