/*
 * Checks band fitting on a 1024-bin logarithmic frequency grid, from the grid and the catalogue of
 * filter shapes up to whole fits. A BandFitContext carries the state between calls: grid, shapes,
 * their sample rate and the FFT. PrepareBandShapes fills it for a rate, two search functions place
 * one shape against a curve, and FitBands repeats such placements, appending bands and leaving the
 * residual in the caller's curve. Expected values come from closed formulas, from a brute-force
 * least-squares model, or from redesigning the fitted bands as biquad sections.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/exception.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/filter_type.h"
#include "equalizer/product/band_fitting.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"

namespace {

using Plugin = TonalignAudioEffectPlugin;

std::unique_ptr<BandFitContext> MakeContext(double rate, bool linearPhase = true) {
    std::unique_ptr<BandFitContext> context(new BandFitContext);
    // The phase mode has to be set before the shapes are prepared, because the responses of types
    // without gain depend on it.
    context->linearPhase = linearPhase;
    Plugin::PrepareBandShapes(*context, rate);
    return context;
}

// Returns the shape with the zero-based index qIndex within one type. Shapes of a type are stored
// by rising q, so index 0 is the widest Peak (q 0.1) and index 48 the narrowest. The counter
// advances on a type match alone, thanks to the short-circuit. The pointer still belongs to the
// context, and null means the type has fewer shapes.
const BandShape* FindShape(const BandFitContext& context, int32_t type, int32_t qIndex) {
    int32_t seen = 0;
    for (const auto& s : context.shapes)
        if (s->type == type && seen++ == qIndex) return s.get();
    return nullptr;
}

// The shape's values outside its entries are its edge values.
float Extended(const float* r, int32_t j) {
    return r[j < 0 ? 0 : (j > kNuFitBins - 1 ? kNuFitBins - 1 : j)];
}

// Plain model of one placement, everything in double.
double ModelError(const float* curve, const float* r, int32_t s, double low, double high, double* gain = nullptr) {
    double e = 0.0;
    double d = 0.0;
    double c = 0.0;
    for (int32_t i = 0; i < kNuFitBins; ++i) {
        // Entry 512 of the shape lands on bin 512 - s: a shift of -67 moves it up to bin 579, and
        // a positive shift moves it down.
        const double v = Extended(r, i + s);
        e += v * v;
        d += curve[i] * v;
        c += static_cast<double>(curve[i]) * curve[i];
    }
    double a = d / e;
    a = a > high ? high : (a < low ? low : a);
    if (gain != nullptr) *gain = a;
    return a * a * e - 2.0 * a * d + c;
}

// Builds a repeatable curve from a seed. Centres fall in bins 0 to 1024, widths in 20 to 180 bins
// and heights within plus or minus amplitude; overlapping bumps add up, so the curve itself can
// exceed amplitude.
std::vector<float> RandomCurve(uint32_t seed, double amplitude) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // A smooth curve: a few random bumps.
    std::vector<float> curve(kNuFitBins, 0.0f);
    for (int bump = 0; bump < 5; ++bump) {
        const double centre = (u(random) + 1.0) * 512.0;
        const double width = 20.0 + (u(random) + 1.0) * 80.0;
        const double height = amplitude * u(random);
        for (int32_t i = 0; i < kNuFitBins; ++i)
            curve[i] += static_cast<float>(height * std::exp(-((i - centre) / width) * ((i - centre) / width)));
    }
    return curve;
}

std::string Message(const NuException& e) { return NuToStdString(e.GetMessageText()); }

}  // namespace

TEST(BandFittingGridTest, BinCentresOfTheFittingRange) {
    BandFitContext context;
    Plugin::ComputeFrequencyGrid(context, 20.0, 20000.0, 1024);
    EXPECT_EQ(context.gridCount, 1024);
    // Bins are centred half a step in: three decades over 1024 bins give 20 * 10^(0.5 * 3 / 1024)
    // = 20.0676 for bin 0, and bin 1023 ends the same ratio below 20000.
    EXPECT_NEAR(context.grid[0], 20.0676, 1e-4);
    EXPECT_NEAR(context.grid[512], 634.592, 1e-3);
    EXPECT_NEAR(context.grid[1023], 19932.66, 1e-2);
    EXPECT_NEAR(context.binsPerDecade, 1024.0 / 3.0, 1e-9);
    for (int32_t i = 1; i < 1024; ++i) ASSERT_GT(context.grid[i], context.grid[i - 1]);
    // The design centre lies between bins 511 and 512.
    EXPECT_LT(context.grid[511], kNuFitShapeFrequency);
    EXPECT_GT(context.grid[512], kNuFitShapeFrequency);

    // Same bounds: nothing recomputed; other bounds: a new grid.
    context.grid[3] = -1.0f;
    Plugin::ComputeFrequencyGrid(context, 20.0, 20000.0, 1024);
    EXPECT_EQ(context.grid[3], -1.0f);
    Plugin::ComputeFrequencyGrid(context, 100.0, 1000.0, 10);
    EXPECT_EQ(context.gridCount, 10);
    // One decade in 10 bins makes a step of 0.1 in log10, so bin 0 sits at 2 + 0.05.
    EXPECT_NEAR(context.grid[0], std::pow(10.0, 2.05), 1e-3);
}

TEST(BandFittingGridTest, RefusesGridsItCannotHold) {
    // Covers an empty grid, one bin more than the capacity, a zero bound that has no logarithm,
    // reversed bounds, and NaN, for which ordinary comparisons are false.
    const struct {
        double low, high;
        int32_t count;
    } cases[] = {{20, 20000, 0}, {20, 20000, 1025}, {0, 20000, 1024}, {20, 10, 1024},
                 {std::numeric_limits<double>::quiet_NaN(), 20000, 1024}};
    for (const auto& c : cases) {
        BandFitContext context;
        Plugin::ComputeFrequencyGrid(context, 20.0, 20000.0, 1024);
        const float before = context.grid[100];
        EXPECT_THROW(Plugin::ComputeFrequencyGrid(context, c.low, c.high, c.count), NuException)
            << c.low << " " << c.high << " " << c.count;
        // A refused request must leave the earlier grid usable, so both a sample entry and the
        // count are compared after the throw.
        EXPECT_EQ(context.grid[100], before);
        EXPECT_EQ(context.gridCount, 1024);
    }
}

TEST(BandFittingCatalogueTest, HoldsTheShapesOfEveryTypeInSearchOrder) {
    for (bool linearPhase : {true, false}) {
        auto context = MakeContext(48000.0, linearPhase);
        ASSERT_EQ(context->shapes.size(), 227u);
        std::map<int32_t, int32_t> counts;
        const BandShape* previous = nullptr;
        for (const auto& entry : context->shapes) {
            const BandShape* s = entry.get();
            ++counts[s->type];
            if (previous != nullptr) {
                // Strictly rising q within a type also rules out duplicates. FindShape depends on
                // this order for its index.
                ASSERT_TRUE(s->type > previous->type || (s->type == previous->type && s->q > previous->q));
            }
            EXPECT_EQ(s->usesGain != 0, FilterType::UsesGain(s->type));
            EXPECT_GE(s->maxShift, 0);
            EXPECT_LE(s->maxShift, 512);
            previous = s;
        }
        // Indexed by type number; the counts add up to 49 + 4 * 27 + 2 * 1 + 2 * 34 = 227, the
        // catalogue size asserted above.
        const int32_t expected[] = {49, 27, 27, 27, 27, 1, 1, 34, 34};
        for (int32_t type = 0; type <= 8; ++type) EXPECT_EQ(counts[type], expected[type]) << "type " << type;
        EXPECT_DOUBLE_EQ(FindShape(*context, FilterType::LowPass6, 0)->q, 0.7071067811865476);
        EXPECT_DOUBLE_EQ(FindShape(*context, FilterType::Peak, 0)->q, 0.1);
        EXPECT_NEAR(FindShape(*context, FilterType::Peak, 48)->q, 0.1 * std::pow(1.1, 48), 1e-9);
        EXPECT_EQ(context->fft.size, 2048);
    }
}

TEST(BandFittingCatalogueTest, ShapesAreTheMinusTwentyFourDecibelDesigns) {
    auto linear = MakeContext(48000.0, true);
    auto minimum = MakeContext(48000.0, false);
    // A Peak reaches about -24 dB at the design centre, between bins 511 and 512.
    const BandShape* peak = FindShape(*linear, FilterType::Peak, 40);
    // No bin lies exactly on the design centre, so the two neighbours are averaged.
    EXPECT_NEAR(0.5 * (peak->response[511] + peak->response[512]), -24.0, 0.1);
    EXPECT_NEAR(peak->response[0], 0.0, 0.01);
    EXPECT_NEAR(peak->response[1023], 0.0, 0.01);

    // Types without gain count twice in the linear-phase model only.
    for (int32_t type : {FilterType::LowPass, FilterType::HighPass6, FilterType::BandPass, FilterType::Notch}) {
        const BandShape* a = FindShape(*linear, type, 0);
        const BandShape* b = FindShape(*minimum, type, 0);
        // Responses are in decibels, so a factor of two here means the magnitude is applied twice.
        // The minimum-phase context holds the single response.
        for (int32_t i : {0, 300, 700, 1023}) EXPECT_NEAR(a->response[i], 2.0f * b->response[i], 1e-4) << type;
    }
    // Shelves have a gain and must be bit-identical in both modes, hence the exact comparison.
    for (int32_t i : {0, 511, 1023}) {
        EXPECT_EQ(FindShape(*linear, FilterType::LowShelf, 3)->response[i],
                  FindShape(*minimum, FilterType::LowShelf, 3)->response[i]);
    }

    // The spectrum is the transform of the L1-normalised response.
    BandFitContext check;
    Plugin::PrepareBandShapes(check, 48000.0);
    const BandShape* s = FindShape(check, FilterType::HighShelf, 5);
    double sum = 0.0;
    // Absolute values are summed because the responses are largely negative decibels; the sum
    // scales the data before the transform.
    for (float v : s->response) sum += std::fabs(v);
    std::vector<float> data(2048, 0.0f);
    // The second half of the 2048 entries stays zero, which leaves room for shifting without
    // wrap-around in the convolution search.
    for (int32_t i = 0; i < 1024; ++i) data[i] = static_cast<float>(s->response[i] / sum);
    check.fft.Forward(data.data());
    // The stored spectrum carries a small offset of 1e-15 on its entries, which the curve's
    // spectrum receives as well in the convolution test.
    for (int32_t i : {0, 1, 2, 3, 100, 2047}) EXPECT_NEAR(s->spectrum[i], data[i] + 1e-15f, 1e-6) << i;
}

// Below 50000 Hz the upward shift of a shape is limited by its q; from exactly 50000 Hz on it is
// the full 512 bins. The pair 49999 and 50000 pins that boundary.
TEST(BandFittingCatalogueTest, WideShapesStayLowBelowFiftyKilohertz) {
    const struct {
        double rate;
        double q;
        int32_t maxShift;
    } cases[] = {{44100.0, 0.1, 67}, {48000.0, 0.1, 67}, {49999.0, 0.1, 67}, {50000.0, 0.1, 512},
                 {96000.0, 0.1, 512}, {44100.0, 10.0, 512}};
    for (const auto& c : cases) {
        BandFitContext context;
        BandShape shape;
        Plugin::PrepareBandShapes(context, c.rate);
        Plugin::ComputeBandResponse(shape, context, c.rate, FilterType::Peak, c.q, true);
        EXPECT_EQ(shape.maxShift, c.maxShift) << c.rate << " " << c.q;
    }
    auto context = MakeContext(44100.0);
    for (const auto& s : context->shapes) {
        // For q 0.1 the logarithm is 3, so the bound is 0.19897 / 1.5 * 512 = 67.9, cut to 67. For
        // q 10 it comes to about 717 and is capped at 512. The cap takes over from a q of about
        // 2.475.
        const double bound = (std::log10((s->q - 0.1) * 8000.0 + 1000.0) - 2.8010299956639813) / 1.5 * 512;
        EXPECT_EQ(s->maxShift, static_cast<int32_t>(std::min(512.0, std::max(0.0, bound))));
    }
}

TEST(BandFittingCatalogueTest, RebuiltOnlyWhenTheRateChanges) {
    BandFitContext context;
    std::vector<float> curve = RandomCurve(5, 6.0);
    std::vector<FittedBand> result;
    std::vector<float> work = curve;
    Plugin::FitBands(context, work.data(), 44100.0, result, 1, true, 0, 20.0);
    const BandShape* at44 = context.shapes[0].get();
    EXPECT_EQ(context.shapeSampleRate, 44100.0);

    work = curve;
    Plugin::FitBands(context, work.data(), 48000.0, result, 1, true, 0, 20.0);
    const BandShape* at48 = context.shapes[0].get();
    EXPECT_NE(at48, at44);
    EXPECT_EQ(context.shapeSampleRate, 48000.0);
    EXPECT_EQ(static_cast<int32_t>(context.shapes.size()), 227);

    work = curve;
    Plugin::FitBands(context, work.data(), 48000.0, result, 1, true, 0, 20.0);
    // An unchanged address shows that the second fit at the same rate reused the catalogue instead
    // of rebuilding it.
    EXPECT_EQ(context.shapes[0].get(), at48);
    EXPECT_EQ(static_cast<int32_t>(context.shapes.size()), 227);

    EXPECT_THROW(Plugin::PrepareBandShapes(context, 0.0), NuException);
    EXPECT_THROW(Plugin::PrepareBandShapes(context, std::numeric_limits<double>::infinity()), NuException);
    // Rates of zero and infinity are refused before the existing shapes are touched, so the
    // context stays usable.
    EXPECT_EQ(context.shapes[0].get(), at48);
}

TEST(BandFittingSearchTest, LeastSquaresSearchMatchesAPlainModelOfEveryShift) {
    auto context = MakeContext(48000.0);
    const std::vector<float> curve = RandomCurve(17, 9.0);
    for (int32_t type : {FilterType::Peak, FilterType::LowShelf, FilterType::HighShelf, FilterType::Notch}) {
        // Index 26 is the last shape of the types that have 27, so both ends of the q range are
        // covered.
        for (int32_t qIndex : {0, 10, 26}) {
            const BandShape* shape = FindShape(*context, type, qIndex);
            ASSERT_NE(shape, nullptr);
            const double low = shape->usesGain ? -1.0 : 1.0;
            for (int32_t step : {1, 3, 64}) {
                double bestError = kNuFitNoError;
                int32_t bestShift = 0;
                double bestGain = 0.0;
                // The range must mirror the one in SearchBandShape. With step 1 the shifts run
                // from -maxShift to 511; with step 64 and maxShift 512 they end at 448. The strict
                // comparison below keeps the first shift among equal errors.
                for (int32_t s = -shape->maxShift; s < 513 - step; s += step) {
                    double gain = 0.0;
                    const double error = ModelError(curve.data(), shape->response, s, low, 1.0, &gain);
                    if (error < bestError) {
                        bestError = error;
                        bestShift = s;
                        bestGain = gain;
                    }
                }
                int32_t position = -1;
                double gain = 0.0;
                const double error =
                    Plugin::SearchBandShape(*context, *shape, curve.data(), low, 1.0, position, gain, step);
                // The tolerance is relative for large errors and absolute below 1, so a
                // near-perfect match does not demand an impossible precision.
                const double scale = std::max(1.0, bestError);
                EXPECT_NEAR(error, bestError, 1e-4 * scale) << type << "/" << qIndex << "/" << step;
                // The search reports the bin where entry 512 of the shape lands, not the shift
                // itself.
                EXPECT_EQ(position, 512 - bestShift) << type << "/" << qIndex << "/" << step;
                EXPECT_NEAR(gain, bestGain, 1e-5);
            }
        }
    }
}

TEST(BandFittingSearchTest, ConvolutionSearchScoresTheLagItPicks) {
    auto context = MakeContext(48000.0);
    const std::vector<float> curve = RandomCurve(23, 8.0);
    std::vector<float> spectrum(2048, 0.0f);
    // The curve sits in entries 512 to 1535 with zeros on both sides. This offset makes a lag
    // equal to the bin of the shape's centre: lag 0 corresponds to shift 512, lag 512 to no shift.
    for (int32_t i = 0; i < 1024; ++i) spectrum[512 + i] = curve[i];
    context->fft.Forward(spectrum.data());
    for (float& v : spectrum) v += 1e-15f;
    for (const auto& shape : context->shapes) {
        int32_t lag = -1;
        double gain = 0.0;
        const double low = shape->usesGain ? -1.0 : 1.0;
        const double error = Plugin::SearchBandShapeByConvolution(*context, *shape, curve.data(), spectrum.data(),
                                                                  low, 1.0, lag, gain);
        ASSERT_GE(lag, 0);
        // With maxShift 512 the highest lag is 1023, the last bin; with 67 it is 578.
        ASSERT_LE(lag, shape->maxShift + 511);
        double modelGain = 0.0;
        // The model scores the lag that was returned. This checks that error and gain belong to
        // that lag, without comparing it with other lags.
        const double model = ModelError(curve.data(), shape->response, 512 - lag, low, 1.0, &modelGain);
        ASSERT_NEAR(error, model, 1e-4 * std::max(1.0, model));
        ASSERT_NEAR(gain, modelGain, 1e-5);
    }
}

TEST(BandFittingTest, AnUnshiftedPeakShapeComesBackAsItself) {
    for (bool linearPhase : {true, false}) {
        auto context = MakeContext(48000.0, linearPhase);
        for (int32_t qIndex : {0, 12, 30, 48}) {
            const BandShape* shape = FindShape(*context, FilterType::Peak, qIndex);
            for (double sign : {1.0, -1.0}) {
                std::vector<float> curve(shape->response, shape->response + 1024);
                // Negating the curve calls for a factor of -1, the lower clamp limit. The shapes
                // are -24 dB designs, so the fitted gain becomes +24 dB.
                for (float& v : curve) v = static_cast<float>(v * sign);
                std::vector<FittedBand> result;
                Plugin::FitBands(*context, curve.data(), 48000.0, result, 1, true, 0, 20.0);
                ASSERT_EQ(static_cast<int32_t>(result.size()), 1);
                EXPECT_EQ(result[0].type, FilterType::Peak);
                EXPECT_DOUBLE_EQ(result[0].q, shape->q);
                // No shift places the shape on bin 512, so the reported frequency is that bin's
                // centre rather than the design frequency. The cast matches the float grid.
                EXPECT_FLOAT_EQ(static_cast<float>(result[0].frequency), context->grid[512]);
                EXPECT_NEAR(result[0].gain, -24.0 * sign, 1e-3) << qIndex;
                // One band: the curve is left as it was.
                for (int32_t i = 0; i < 1024; ++i) ASSERT_EQ(curve[i], static_cast<float>(shape->response[i] * sign));
            }
        }
    }
}

TEST(BandFittingTest, BandCountFollowsMaxBands) {
    const std::vector<float> curve = RandomCurve(3, 10.0);
    for (int32_t algorithm : {0, 1}) {
        const struct {
            int32_t maxBands;
            int32_t expected;
        } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {4, 4}, {10, 10}};
        for (const auto& c : cases) {
            BandFitContext context;
            std::vector<float> work = curve;
            std::vector<FittedBand> result;
            // An entry already present shows that FitBands appends and does not clear the vector,
            // hence the expected count plus one and the loop below starting at 1.
            result.push_back(FittedBand{1000.0, 1.0, 1.0, 0});
            Plugin::FitBands(context, work.data(), 48000.0, result, c.maxBands, true, algorithm, 20.0);
            EXPECT_EQ(static_cast<int32_t>(result.size()), c.expected + 1) << algorithm << "/" << c.maxBands;
            // The catalogue is built even when maxBands is zero or negative and no band is fitted.
            EXPECT_EQ(static_cast<int32_t>(context.shapes.size()), 227);
            for (int32_t i = 1; i < static_cast<int32_t>(result.size()); ++i) {
                const FittedBand& b = result[i];
                EXPECT_TRUE(b.type >= 0 && b.type <= 8);
                EXPECT_GE(b.frequency, context.grid[0]);
                EXPECT_LE(b.frequency, context.grid[1023]);
                // The scale factor is held within plus or minus 1, and multiplied by the -24 dB
                // design it cannot exceed 24 dB either way.
                EXPECT_LE(std::fabs(b.gain), 24.0 + 1e-9);
                if (!FilterType::UsesGain(b.type)) {
                    EXPECT_EQ(b.gain, 0.0);
                }
                EXPECT_LE(b.q, 20.0);
            }
            // A band is subtracted from the curve only to prepare the search for the next one, so
            // a single band or none leaves the input unchanged.
            if (c.maxBands <= 1) {
                EXPECT_EQ(work, curve);
            }
        }
    }
    // Ten bands even when the residual is flat.
    BandFitContext context;
    std::vector<float> flat(1024, 0.0f);
    std::vector<FittedBand> result;
    Plugin::FitBands(context, flat.data(), 48000.0, result, 10, true, 0, 20.0);
    EXPECT_EQ(static_cast<int32_t>(result.size()), 10);
}

// Rebuilds the residual independently of the catalogue by designing the fitted bands as biquads
// and subtracting their decibel responses. The sixth band is left out because the last band is not
// subtracted.
TEST(BandFittingTest, TheResidualShrinksAndIsWhatTheBandsLeave) {
    for (bool linearPhase : {true, false}) {
        BandFitContext context;
        context.linearPhase = linearPhase;
        const std::vector<float> curve = RandomCurve(41, 10.0);
        std::vector<float> work = curve;
        std::vector<FittedBand> result;
        Plugin::FitBands(context, work.data(), 48000.0, result, 6, true, 0, 20.0);
        ASSERT_EQ(static_cast<int32_t>(result.size()), 6);
        // The residual is the curve minus the responses of the first five bands.
        for (int32_t i = 0; i < 1024; i += 37) {
            double db = 0.0;
            for (int32_t k = 0; k < 5; ++k) {
                NuBiquadSection s;
                s.Design(result[k].type, result[k].gain, result[k].frequency, 48000.0, result[k].q);
                double one = 20.0 * std::log10(NuBandResponse::SectionMagnitude(s, context.grid[i]));
                // In linear-phase mode the types without gain count twice, just as their catalogue
                // shapes do.
                if (linearPhase && !FilterType::UsesGain(result[k].type)) one *= 2.0;
                db += one;
            }
            EXPECT_NEAR(work[i], curve[i] - db, 1e-3) << i;
        }
        double before = 0.0;
        double after = 0.0;
        for (int32_t i = 0; i < 1024; ++i) {
            before += curve[i] * curve[i];
            after += work[i] * work[i];
        }
        // Compares energies, the sums of squares: five bands must remove more than four fifths.
        EXPECT_LT(after, 0.2 * before);
    }
}

TEST(BandFittingTest, WithoutPassAndNotchOnlyPeaksAndShelvesComeOut) {
    // A steep cut at the top invites a low-pass when it is allowed.
    std::vector<float> curve(1024, 0.0f);
    // The ramp falls to -0.2 * 223 = -44.6 at bin 1023, deeper than the 24 dB that one Peak or
    // shelf can supply.
    for (int32_t i = 800; i < 1024; ++i) curve[i] = -0.2f * (i - 800);
    for (int32_t algorithm : {0, 1}) {
        for (bool allow : {true, false}) {
            BandFitContext context;
            std::vector<float> work = curve;
            std::vector<FittedBand> result;
            Plugin::FitBands(context, work.data(), 48000.0, result, 10, allow, algorithm, 20.0);
            ASSERT_EQ(static_cast<int32_t>(result.size()), 10);
            bool passOrNotch = false;
            for (const FittedBand& b : result) {
                const bool allowed = b.type == FilterType::Peak || b.type == FilterType::LowShelf ||
                                     b.type == FilterType::HighShelf;
                passOrNotch = passOrNotch || !allowed;
            }
            if (!allow) {
                EXPECT_FALSE(passOrNotch) << algorithm;
            } else if (algorithm == 0) {
                // Algorithm 0 has to pick at least one pass or notch type here. For algorithm 1
                // either outcome is accepted when they are allowed.
                EXPECT_TRUE(passOrNotch);
            }
        }
    }
}

TEST(BandFittingTest, QLimitBoundsTheShapesTried) {
    const std::vector<float> curve = RandomCurve(8, 12.0);
    const struct {
        double qLimit;
        double highest;
    } cases[] = {{20.0, 20.0}, {1.0, 1.0}, {0.5, 0.5}, {0.0, 0.1}, {-3.0, 0.1}};
    for (const auto& c : cases) {
        BandFitContext context;
        std::vector<float> work = curve;
        std::vector<FittedBand> result;
        Plugin::FitBands(context, work.data(), 48000.0, result, 5, true, 0, c.qLimit);
        ASSERT_EQ(static_cast<int32_t>(result.size()), 5);
        for (const FittedBand& b : result) EXPECT_LE(b.q, c.highest + 1e-12) << c.qLimit;
    }
}

TEST(BandFittingTest, WideBandsReachTheTopOnlyAboveFiftyKilohertz) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        BandFitContext context;
        Plugin::PrepareBandShapes(context, rate);
        const BandShape* wide = FindShape(context, FilterType::Peak, 0);
        // Centre 700 needs a shift of -188, beyond the 67 bins allowed at low rates. Centre 1024
        // needs -512, the full range, and lies one past the last bin.
        for (int32_t centre : {700, 1024}) {
            // The q 0.1 Peak shape centred at bin `centre`.
            std::vector<float> curve(1024);
            for (int32_t i = 0; i < 1024; ++i) curve[i] = Extended(wide->response, i + 512 - centre);
            std::vector<FittedBand> result;
            // The q limit of 0.1 and the ban on pass and notch types leave just the widest Peak
            // and shelves as candidates.
            Plugin::FitBands(context, curve.data(), rate, result, 1, false, 0, 0.1);
            ASSERT_EQ(static_cast<int32_t>(result.size()), 1);
            // Turns the fitted frequency back into a bin by finding the first grid entry that is
            // not below it; the walk stops at 1023.
            int32_t position = 0;
            while (position < 1023 && context.grid[position] < static_cast<float>(result[0].frequency)) ++position;
            if (rate < 50000.0) {
                // 579 is 512 + 67, the highest centre a q 0.1 shape can reach below 50000 Hz.
                EXPECT_LE(position, 579) << rate << " " << centre;
            } else {
                EXPECT_EQ(position, centre > 1023 ? 1023 : centre) << rate << " " << centre;
                EXPECT_EQ(result[0].type, FilterType::Peak);
            }
        }
    }
}

TEST(BandFittingTest, ACurveThatIsNotANumberIsRefused) {
    for (int32_t algorithm : {0, 1}) {
        // First, middle and last bin: one NaN anywhere in the curve has to be noticed, whichever
        // algorithm runs.
        for (int32_t bin : {0, 511, 1023}) {
            BandFitContext context;
            std::vector<float> curve = RandomCurve(2, 5.0);
            curve[bin] = std::numeric_limits<float>::quiet_NaN();
            std::vector<FittedBand> result;
            try {
                Plugin::FitBands(context, curve.data(), 48000.0, result, 4, true, algorithm, 20.0);
                // Reached when FitBands returns normally; the failure is recorded and the
                // remaining combinations still run.
                ADD_FAILURE() << "no exception, algorithm " << algorithm << " bin " << bin;
            } catch (const NuException& e) {
                EXPECT_EQ(Message(e), "Invalid source data. Please perform analyzation.");
                EXPECT_EQ(e.GetCode(), 0);
            }
            // The refusal must come before any band is appended, so the caller's vector is still
            // empty.
            EXPECT_EQ(static_cast<int32_t>(result.size()), 0);
        }
    }
}
