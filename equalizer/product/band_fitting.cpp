/*
 * Approximates a curve in dB with a chain of filters, one band at a time. PrepareBandShapes builds
 * a catalogue of filter responses on a logarithmic frequency grid, where moving a band in
 * frequency becomes a shift in bins and changing its gain a scale factor. In each round FitBands
 * searches the admitted shapes for the placement with the least squared error, records it as a
 * band and subtracts that band's response, so the next round works on what is left. BandFitContext
 * keeps the grid, phasors, FFT and catalogue between calls, and they must be prepared before a
 * search.
 */
#include "equalizer/product/band_fitting.h"

#include <cmath>
#include <memory>

#include "audio/biquad_section.h"
#include "core/exception.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/filter_type.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "primitives/dispatch/catalogue.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDecibelsPerNeper = 8.685889; // 20 / ln 10
constexpr double kTolerance = 1e-50;
constexpr double kFitFloor = 1e-15;
constexpr int32_t kCentre = kNuFitBins / 2;
constexpr int32_t kFFTOrder = 11;

[[noreturn]] void ThrowInvalidSourceData() {
    throw NuException(NuTranslate(NuString("Invalid source data. Please perform analyzation.")), kNuErrorGeneral);
}

// Neighbouring doubles around 20 lie about 4e-15 apart, so for grid bounds this is in effect an
// exact comparison. It is false when either value is a NaN.
bool SameValue(double a, double b) noexcept { return std::fabs(a - b) < kTolerance; }

// The phasors of one bin as the two complex numbers the response needs.
void BinPhasors(const double (&p)[4], NuComplexDouble& z1, NuComplexDouble& z2) noexcept {
    z1 = {p[0], p[1]};
    z2 = {p[2], p[3]};
}

// Shape energy over the curve for shift s, the shape held at its edge values
// outside its entries.
double ShapeEnergyAt(const float* r, int32_t s) noexcept {
    // With s = 3, bin 0 meets entry 3 and the last three bins all meet the last entry. This full
    // pass gives the same quantity that SearchBandShape keeps up to date step by step.
    double e = 0.0;
    for (int32_t i = 0; i < kNuFitBins; ++i) {
        int32_t j = i + s;
        j = j < 0 ? 0 : (j > kNuFitBins - 1 ? kNuFitBins - 1 : j);
        const double v = r[j];
        e += v * v;
    }
    return e;
}

// Curve prefix sums: prefix[j] = curve[0] + ... + curve[j - 1].
void CurvePrefixSums(const float* curve, double* prefix) noexcept {
    // Needs kNuFitBins + 1 entries. The curve 2, 3, 5 gives 0, 2, 5, 10, and the sum of its last
    // two bins is then 10 - 2 = 8 without a loop.
    prefix[0] = 0.0;
    for (int32_t i = 0; i < kNuFitBins; ++i) prefix[i + 1] = prefix[i] + curve[i];
}

// Sum of curve[i] * shape_ext[i + s]: the bins that meet the shape's first
// value, those that meet its last value and the overlap.
double CorrelationAt(const float* curve, const double* prefix, const float* r, int32_t s) noexcept {
    // With s = -2, bins 0 and 1 meet the held first value, so their part is r[0] * prefix[2], and
    // the overlap starts at curve bin 2. With s = 2 it is the last two bins that meet the held
    // last value. The shift must stay within plus or minus kNuFitBins, or the prefix index leaves
    // its array.
    double d = 0.0;
    if (s < 0)
        d += static_cast<double>(r[0]) * prefix[-s];
    else if (s > 0)
        d += static_cast<double>(r[kNuFitBins - 1]) * (prefix[kNuFitBins] - prefix[kNuFitBins - s]);
    const int32_t curveStart = s < 0 ? -s : 0;
    const int32_t shapeStart = s > 0 ? s : 0;
    const int32_t overlap = kNuFitBins - (s < 0 ? -s : s);
    if (overlap > 0) {
        float dot = 0.0f;
        NuVectorDotProduct(curve + curveStart, r + shapeStart, overlap, &dot);
        d += dot;
    }
    return d;
}

// The gain factor for one placement, limited, and the squared error it leaves.
double PlacementError(double d, double e, double c, double gainLow, double gainHigh, double& gain) noexcept {
    // The sum of (curve - a * shape)^2 is a^2 e - 2 a d + c, a parabola in a with its minimum at d
    // / e, so the nearest limit is the best allowed gain when that lies outside. With d = 6, e =
    // 4, c = 10 the free gain 1.5 leaves 1, and limited to 1 it leaves 2. A shape without energy
    // gives 0 / 0, a NaN error that fails the searches' comparison.
    double a = d / e;
    if (a > gainHigh)
        a = gainHigh;
    else if (a < gainLow)
        a = gainLow;
    gain = a;
    return a * a * e - 2.0 * a * d + c;
}

double CurveEnergy(const float* curve) noexcept {
    double c = 0.0;
    for (int32_t i = 0; i < kNuFitBins; ++i) c += static_cast<double>(curve[i]) * curve[i];
    return c;
}

}  // namespace

void TonalignAudioEffectPlugin::ComputeFrequencyGrid(BandFitContext& context, double low, double high,
                                                     int32_t count) {
    // Callers ask for the grid freely, since an unchanged one costs only this test.
    if (SameValue(low, context.gridLow) && SameValue(high, context.gridHigh) && count == context.gridCount)
        return;
    // Checked before anything is stored, so a refused grid leaves the context as it was.
    if (count < 1 || count > kNuFitBins || !std::isfinite(low) || !std::isfinite(high) || !(low > 0.0) ||
        !(high > low))
        throw NuException(NuString("Invalid frequency grid."), kNuErrorInvalidArgument);
    context.gridLow = low;
    context.gridHigh = high;
    context.gridCount = count;
    context.logLow = std::log10(low);
    context.logHigh = std::log10(high);
    const double step = (context.logHigh - context.logLow) / count;
    context.binsPerDecade = count / (context.logHigh - context.logLow);
    // Each bin sits in the middle of its logarithmic step, not on the bounds: 100 to 10000 Hz in 2
    // bins gives 10^2.5 and 10^3.5, about 316 and 3162 Hz.
    double x = context.logLow + step * 0.5;
    for (int32_t i = 0; i < count; ++i) {
        context.grid[i] = static_cast<float>(std::pow(10.0, x));
        x += step;
    }
}

// Fills one catalogue entry from a section designed at the fixed shape gain and frequency. The
// phasors for this sample rate and the FFT must be ready, which PrepareBandShapes sees to.
void TonalignAudioEffectPlugin::ComputeBandResponse(BandShape& shape, BandFitContext& context, double sampleRate,
                                                    int32_t type, double q, bool linearPhase) {
    shape.type = type;
    shape.q = q;
    shape.usesGain = FilterType::UsesGain(type) ? 1 : 0;

    NuBiquadSection section;
    section.Design(type, kNuFitShapeGain, kNuFitShapeFrequency, sampleRate, q);
    // In linear phase a type without gain counts with twice its dB, so -3 dB becomes -6 dB.
    // FitBands doubles the same types when it forms the residual; the two must agree.
    const bool twice = linearPhase && shape.usesGain == 0;
    double sum = 0.0;
    for (int32_t i = 0; i < kNuFitBins; ++i) {
        NuComplexDouble z1;
        NuComplexDouble z2;
        BinPhasors(context.phasors[i], z1, z2);
        const float magnitude = static_cast<float>(NuBandResponse::SectionMagnitude(section, z1, z2));
        float db = static_cast<float>(std::log(static_cast<double>(magnitude)) * kDecibelsPerNeper);
        if (twice) db = db + db;
        shape.response[i] = db;
        sum += std::fabs(static_cast<double>(db));
    }

    // Brings shapes of different widths to the same absolute sum for the convolution; an all-zero
    // response gets scale 0 instead of a division by zero. The gain is not affected, as it is
    // computed from the unscaled response.
    const double scale = sum > 0.0 ? 1.0 / sum : 0.0;
    for (int32_t i = 0; i < kNuFitBins; ++i)
        shape.spectrum[i] = static_cast<float>(shape.response[i] * scale);
    // The zero half keeps the FFT's circular convolution from wrapping one end of the result onto
    // the other.
    NuVectorZero(shape.spectrum + kNuFitBins, kNuFitBins);
    context.fft.Forward(shape.spectrum);
    NuVectorAddConstInPlace(static_cast<float>(kFitFloor), shape.spectrum, kNuFitFFTSize);

    // At the usual rates the widest bands stay below (q - 0.1) 8000 + 1000 Hz.
    int32_t maxShift = kCentre;
    // Limits how far up in frequency the shape may move. Half the three-decade grid, 1.5 decades,
    // spans kCentre bins, so a bound 0.75 decades above the shape's own frequency allows kCentre /
    // 2 bins. The bound itself is 1000 Hz at q 0.1 and 5000 Hz at q 0.6.
    if (sampleRate < 50000.0) {
        const double bound =
            (std::log10((q - 0.1) * 8000.0 + 1000.0) - kNuFitShapeLog10Frequency) / 1.5 * kCentre;
        const double limited = bound < 0.0 ? 0.0 : (bound > kCentre ? kCentre : bound);
        maxShift = static_cast<int32_t>(limited);
    }
    shape.maxShift = maxShift;
}

void TonalignAudioEffectPlugin::PrepareBandShapes(BandFitContext& context, double sampleRate) {
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        throw NuException(NuString("Invalid sample rate."), kNuErrorInvalidArgument);
    // The catalogue depends on the rate and on the linear-phase setting; as long as both stay the
    // same, later fits reuse it.
    if (!context.shapes.empty() && !(std::fabs(sampleRate - context.shapeSampleRate) >= kTolerance) &&
        context.shapesLinearPhase == context.linearPhase)
        return;

    ComputeFrequencyGrid(context, 20.0, 20000.0, kNuFitBins);
    for (int32_t i = 0; i < kNuFitBins; ++i) {
        NuComplexDouble z1;
        NuComplexDouble z2;
        // The angle of the bin's frequency on the unit circle: 1000 Hz at 48 kHz is 0.1309
        // radians. The grid must be computed first.
        NuBandResponse::UnitCircle(kTwoPi * context.grid[i] / sampleRate, z1, z2);
        context.phasors[i][0] = z1.re;
        context.phasors[i][1] = z1.im;
        context.phasors[i][2] = z2.re;
        context.phasors[i][3] = z2.im;
    }
    if (context.fft.size != kNuFitFFTSize) {
        context.fft.scaling = true;
        context.fft.Create(kFFTOrder);
    }

    // Built aside: a failure keeps the previous catalogue and its rate.
    std::vector<std::unique_ptr<BandShape>> built;
    for (int32_t type = FilterType::kFirstBandType; type <= FilterType::kLastBandType; ++type) {
        // A type that ignores Q needs a single entry. Its nominal Q still counts against the limit
        // in FitBands and is copied into the fitted band.
        if (!FilterType::UsesQ(type)) {
            std::unique_ptr<BandShape> shape(new BandShape);
            ComputeBandResponse(*shape, context, sampleRate, type, 0.7071067811865476, context.linearPhase);
            built.push_back(std::move(shape));
            continue;
        }
        const double ceiling = FilterType::GetMaxFitQ(type);
        // Steps of ten percent, 0.1, 0.11, 0.121 and so on, with the ceiling itself left out; a
        // ceiling of 20 gives 56 shapes, the last near 18.9.
        for (double q = 0.1; q < ceiling; q *= 1.1) {
            std::unique_ptr<BandShape> shape(new BandShape);
            ComputeBandResponse(*shape, context, sampleRate, type, q, context.linearPhase);
            built.push_back(std::move(shape));
        }
    }
    context.shapes = std::move(built);
    context.shapeSampleRate = sampleRate;
    context.shapesLinearPhase = context.linearPhase;
}

// Tries the shifts one after another and rates each from three sums: curve times shape, shape
// energy and curve energy. The prefix sums and the running energy spare a full pass for the held
// edge values. If no shift gives a usable error the outputs are left untouched.
double TonalignAudioEffectPlugin::SearchBandShape(const BandFitContext& context, const BandShape& shape,
                                                  const float* curve, double gainLow, double gainHigh,
                                                  int32_t& outPosition, double& outGain, int32_t step) {
    (void)context;
    const float* r = shape.response;
    const int32_t maxShift = shape.maxShift;
    if (step < 1) step = 1;

    double prefix[kNuFitBins + 1];
    CurvePrefixSums(curve, prefix);
    const double c = CurveEnergy(curve);

    // Energy of the first shift; every further one is an incremental update.
    const int32_t s0 = -maxShift;
    // At shift -maxShift the first maxShift bins meet the held r[0]; the loop below adds the
    // remaining bins, which meet the shape from its start.
    double e = static_cast<double>(r[0]) * r[0] * maxShift;
    for (int32_t i = 0; i <= kNuFitBins - 1 - maxShift; ++i) e += static_cast<double>(r[i]) * r[i];

    // Strictly smaller errors win: on equal errors the lower shift stays.
    double bestError = kNuFitNoError;
    int32_t bestShift = 0;
    double bestGain = 0.0;
    bool found = false;
    // With step 1 the last shift tried is 511. Only the lower end depends on maxShift, because
    // negative shifts are the ones that move a band up in frequency.
    for (int32_t s = s0; s < 513 - step; s += step) {
        const double d = CorrelationAt(curve, prefix, r, s);
        double a = 0.0;
        const double error = PlacementError(d, e, c, gainLow, gainHigh, a);
        if (error < bestError) {
            bestError = error;
            bestShift = s;
            bestGain = a;
            found = true;
        }
        // Going from one shift to the next, one entry enters at the top and one leaves at the
        // bottom. From -2 to -1, r[kNuFitBins - 2] enters and one of the repeated r[0] leaves.
        // Larger steps still update one shift at a time, so the energy keeps matching the shift.
        for (int32_t u = 0; u < step; ++u) {
            const int32_t unit = s + u;
            int32_t top = kNuFitBins + unit;
            if (top > kNuFitBins - 1) top = kNuFitBins - 1;
            int32_t bottom = unit < 0 ? 0 : unit;
            if (bottom > kNuFitBins - 1) bottom = kNuFitBins - 1;
            e += static_cast<double>(r[top]) * r[top] - static_cast<double>(r[bottom]) * r[bottom];
        }
    }
    if (!found) return kNuFitNoError;
    // Shift -100 lets bin i meet entry i - 100, which puts the shape's centre on bin kCentre +
    // 100.
    outPosition = kCentre - bestShift;
    outGain = bestGain;
    return bestError;
}

// Picks a single placement from the convolution's strongest peak and rates only that one with the
// exact sums, instead of trying all shifts. FitBands must pass the transform of the current curve.
double TonalignAudioEffectPlugin::SearchBandShapeByConvolution(const BandFitContext& context, const BandShape& shape,
                                                               const float* curve, const float* curveSpectrum,
                                                               double gainLow, double gainHigh,
                                                               int32_t& outPosition, double& outGain) {
    float product[kNuFitFFTSize];
    // The first two values of the packed transform are real, the lowest and the highest frequency,
    // and are multiplied separately; the rest are complex pairs.
    product[0] = curveSpectrum[0] * shape.spectrum[0];
    product[1] = curveSpectrum[1] * shape.spectrum[1];
    NuVectorMulComplex(curveSpectrum + 2, shape.spectrum + 2, product + 2, kNuFitBins - 1);
    context.fft.Inverse(product);

    float maximum = 0.0f;
    float minimum = 0.0f;
    int32_t maxIndex = 0;
    int32_t minIndex = 0;
    NuVectorMaxIndex(product, kNuFitFFTSize, &maximum, &maxIndex);
    NuVectorMinIndex(product, kNuFitFFTSize, &minimum, &minIndex);
    // A strong negative peak matters as much as a positive one, since a shape with gain can be
    // used upside down.
    const int32_t index = std::fabs(maximum) >= std::fabs(minimum) ? maxIndex : minIndex;
    // The curve starts kNuFitBins / 2 into its buffer and the shape's centre is as far into its
    // own, so a bump at curve bin p peaks at index p + kNuFitBins. The result is then held to the
    // range of positions allowed for the shape.
    int32_t lag = index - kNuFitBins;
    const int32_t highest = shape.maxShift + 511;
    lag = lag < 0 ? 0 : (lag > highest ? highest : lag);

    const int32_t s = kCentre - lag;
    double prefix[kNuFitBins + 1];
    CurvePrefixSums(curve, prefix);
    const double e = ShapeEnergyAt(shape.response, s);
    const double d = CorrelationAt(curve, prefix, shape.response, s);
    double a = 0.0;
    const double error = PlacementError(d, e, CurveEnergy(curve), gainLow, gainHigh, a);
    outPosition = lag;
    outGain = a;
    return error;
}

// Appends to result without clearing it and uses curve as working storage: with more than one band
// it comes back holding a residual.
void TonalignAudioEffectPlugin::FitBands(BandFitContext& context, float* curve, double sampleRate,
                                         std::vector<FittedBand>& result, int32_t maxBands, bool allowPassNotch,
                                         int32_t algorithm, double qLimit) {
    // The smallest Q in the catalogue is 0.1, so a lower limit would shut out all its shapes.
    if (qLimit <= 0.1) qLimit = 0.1;
    PrepareBandShapes(context, sampleRate);
    if (maxBands <= 0) return;

    float curveSpectrum[kNuFitFFTSize];
    for (int32_t k = 0;; ++k) {
        double bestError = kNuFitNoError;
        const BandShape* best = nullptr;
        int32_t bestPosition = 0;
        double bestGain = 0.0;

        if (algorithm == 1) {
            NuVectorZero(curveSpectrum, kNuFitFFTSize);
            // Centred between zeros, and transformed anew each round because the curve has changed
            // since the last one.
            NuVectorCopy(curve, curveSpectrum + kNuFitBins / 2, kNuFitBins);
            context.fft.Forward(curveSpectrum);
            NuVectorAddConstInPlace(static_cast<float>(kFitFloor), curveSpectrum, kNuFitFFTSize);
        }
        if (context.shapes.empty()) ThrowInvalidSourceData();
        for (const auto& entry : context.shapes) {
            const BandShape* shape = entry.get();
            if (!(shape->q <= qLimit + kTolerance)) continue;
            if (!allowPassNotch && shape->usesGain == 0) continue;
            // Shapes with gain may be scaled from -1 to 1, that is up to kNuFitShapeGain either
            // way. For the others both limits are 1, so they are taken exactly as designed.
            const double sign = shape->usesGain != 0 ? -1.0 : 1.0;
            int32_t position = 0;
            double gain = 0.0;
            const double error =
                algorithm == 1
                    ? SearchBandShapeByConvolution(context, *shape, curve, curveSpectrum, sign, 1.0, position, gain)
                    : SearchBandShape(context, *shape, curve, sign, 1.0, position, gain, 1);
            // Strictly smaller, so of two equal fits the earlier catalogue entry is kept.
            if (error < bestError) {
                bestError = error;
                best = shape;
                bestPosition = position;
                bestGain = gain;
            }
        }
        // Reached when the limits admit no shape or when a NaN in the curve spoils the errors.
        // Bands found in earlier rounds are already in result by then.
        if (best == nullptr) ThrowInvalidSourceData();

        // With maxShift at kCentre the position can reach kNuFitBins, one past the last grid
        // entry.
        bestPosition = bestPosition < 0 ? 0 : (bestPosition > kNuFitBins - 1 ? kNuFitBins - 1 : bestPosition);
        FittedBand band;
        band.frequency = context.grid[bestPosition];
        band.gain = best->usesGain != 0 ? bestGain * kNuFitShapeGain : 0.0;
        band.q = best->q;
        band.type = best->type;
        result.push_back(band);
        // After the last band no residual is needed, so the curve is left as that round found it.
        if (k >= maxBands - 1) return;

        // The band's real response leaves the residual for the next band.
        NuBiquadSection section;
        // Designed anew at the fitted gain and frequency, because the shifted and scaled shape
        // only approximates this response.
        section.Design(band.type, band.gain, band.frequency, sampleRate, band.q);
        const bool twice = context.linearPhase && best->usesGain == 0;
        for (int32_t i = 0; i < kNuFitBins; ++i) {
            NuComplexDouble z1;
            NuComplexDouble z2;
            BinPhasors(context.phasors[i], z1, z2);
            const double db = 20.0 * std::log10(NuBandResponse::SectionMagnitude(section, z1, z2));
            double value = static_cast<double>(curve[i]) - db;
            // A residual of 4 dB and a response of -3 dB give 7, and 10 when the band counts
            // twice.
            if (twice) value -= db;
            curve[i] = static_cast<float>(value);
        }
    }
}
