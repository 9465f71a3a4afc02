/*
 * Turns the analysed source and target spectra into a gain curve in dB and sets the equalizer's
 * bands to approximate it. Equalize runs the steps in order: the request is computed from copies
 * of the spectra, shaped by the user's range and transformation, fitted with bands, and the result
 * written to the equalizer. The request array is passed along and changed in place at each step.
 * The steps also share fitContext, which holds the smoothing kernel, the frequency grid and the
 * fitter's catalogue.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/envelope/envelope_computer.h"
#include "core/exception.h"
#include "core/relaxed_access.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/product/product_dialogs.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"

namespace {

constexpr double kDecibelsPerNeper = 8.685889; // 20 / ln 10
constexpr float kFloorDB = -200.0f;
// In dB: a request that stays below this in magnitude counts as nothing to do.
constexpr double kAlreadyFlat = 0.01;
constexpr double kBoundTolerance = 1e-20;
constexpr double kFitQLimit = 20.0;

// ln x in dB, raised to the floor (a zero bin becomes -200 dB).
void ToDecibels(float* values) {
    // 0.1 has the logarithm -2.302585 and becomes -20 dB. The logarithm of zero is minus infinity,
    // which the floor catches; a NaN fails the comparison and stays.
    for (int32_t i = 0; i < kNuFitBins; ++i) {
        float db = static_cast<float>(std::log(static_cast<double>(values[i])) * kDecibelsPerNeper);
        if (db < kFloorDB) db = kFloorDB;
        values[i] = db;
    }
}

}  // namespace

// Scales the largest bin to 1, which is 0 dB after ToDecibels, so that two spectra are compared by
// shape and not by level: 0.5, 2, 1 becomes 0.25, 1, 0.5.
void TonalignAudioEffectPlugin::NormalizeSpectrum(float* spectrum) {
    float top = spectrum[0];
    for (int32_t i = 1; i < kNuFitBins; ++i)
        if (spectrum[i] > top) top = spectrum[i];
    // An all-zero spectrum is left as it is, since its scale would be a division by zero. The
    // negated test also returns when the top is a NaN.
    if (!(std::fabs(top) >= 1e-20f)) return;
    const float scale = 1.0f / top;
    for (int32_t i = 0; i < kNuFitBins; ++i) spectrum[i] *= scale;
}

float TonalignAudioEffectPlugin::ComputeEqualizationRequest(bool separate, float* request) {
    float a[kNuFitBins];
    float* b = request;
    float target[kNuFitBins];
    float source[kNuFitBins];
    bool sourceDefined = false;
    int32_t radius = 0;
    {
        // The analyses and the analyser's smoothing change under the
        // product mutex; the work is done on copies, without it.
        ProductLock lock(*this, kNuWaitForever);
        std::copy(targetSpectrum, targetSpectrum + kNuFitBins, target);
        std::copy(sourceSpectrum, sourceSpectrum + kNuFitBins, source);
        sourceDefined = sourceAnalysisDefined != 0;
        radius = analyser.smoothingKernel.GetRadius();
    }
    {
        // The fit has a kernel of its own, so smoothing can run after the lock is released without
        // touching the analyser's.
        NuSmoothingKernel& kernel = fitContext.smoothing;
        // The analyser's radius is whole: the same taps.
        kernel.SetRadius(radius);
        const bool smooth = kernel.GetRadius() > 1;
        auto prepare = [&](float* values, const float* spectrum) {
            std::copy(spectrum, spectrum + kNuFitBins, values);
            if (smooth) {
                kernel.Apply(values, values, kNuFitBins, true);
                // The FFT route leaves round-off below zero where the spectrum
                // is empty; its logarithm would not be a number.
                for (int32_t i = 0; i < kNuFitBins; ++i)
                    if (values[i] < 0.0f) values[i] = 0.0f;
            }
            NormalizeSpectrum(values);
            ToDecibels(values);
        };
        prepare(a, target);
        // Without a source analysis the wanted curve stays at 0 dB in all bins, so the request
        // flattens the target: a bin at -12 dB asks for +12 dB.
        std::fill(b, b + kNuFitBins, 0.0f);
        if (separate) {
            // What the mix leaves free: the target stays below a limit that
            // falls as the mix rises above the Space in mix limit.
            float c[kNuFitBins];
            prepare(c, source);
            // With a limit of -20 dB and the mix at -5 dB, the target may reach -20 - (-5) = -15
            // dB; a target at -3 dB then gets a request of -12 dB. Where the mix is at or below
            // -20 dB the allowance is 0 dB and a normalized target passes unchanged.
            const double d = spaceInMixLimit.GetValue();
            for (int32_t i = 0; i < kNuFitBins; ++i)
                b[i] = static_cast<float>(std::min(static_cast<double>(a[i]), d - std::max(static_cast<double>(c[i]), d)));
        } else if (sourceDefined) {
            prepare(b, source);
        }
    }
    float peak = 0.0f;
    for (int32_t i = 0; i < kNuFitBins; ++i) {
        // Wanted level minus the target's own, so positive means boost: -6 dB wanted against -10
        // dB present gives +4 dB.
        b[i] -= a[i];
        const float m = std::fabs(b[i]);
        if (!(m <= peak)) peak = m; // a NaN stays and reaches the fitter
    }
    return peak;
}

void TonalignAudioEffectPlugin::ShapeEqualizationRequest(float* b) {
    // The same grid as PrepareBandShapes uses, so bin i here is bin i in the fit. It must be there
    // before the bounds below are looked up.
    ComputeFrequencyGrid(fitContext, 20.0, 20000.0, kNuFitBins);
    const double bottom = bottomFrequency.GetValue();
    const double top = topFrequency.GetValue();
    int32_t first = 0;
    while (first < kNuFitBins && fitContext.grid[first] < bottom - kBoundTolerance) b[first++] = 0.0f;
    int32_t last = kNuFitBins - 1;
    while (last >= 0 && fitContext.grid[last] - kBoundTolerance > top) b[last--] = 0.0f;

    if (neverAmplify != 0) {
        // The zeroed bins move too.
        float highest = b[0];
        // Lowers the curve until its highest bin is 0 dB: +6 and -2 inside the range with zeros
        // outside become 0, -8 and -6.
        for (int32_t i = 1; i < kNuFitBins; ++i)
            if (b[i] > highest) highest = b[i];
        for (int32_t i = 0; i < kNuFitBins; ++i) b[i] -= highest;
    }

    float lo = 0.0f;
    float hi = 0.0f;
    // If no bin lies in the range both stay 0 and the function returns below; min_element would
    // otherwise give an end iterator to dereference.
    if (last >= first) {
        lo = *std::min_element(b + first, b + last + 1);
        hi = *std::max_element(b + first, b + last + 1);
    }
    // A level request has no form to transform. Past this point one of the two is not zero, so
    // span is above zero.
    if (!(lo < hi)) return;
    // The user's transformation of the request's size, keeping its sign.
    NuEnvelopeComputer curve;
    curve.Build(transformation);
    // The curve is read at 0 to 1 of the largest magnitude. With lo -12 and hi 6 the span is 12; a
    // bin at -6 reads the curve at 0.5, and a value of 0.25 there gives -3 dB.
    const double span = std::max(std::fabs(static_cast<double>(lo)), std::fabs(static_cast<double>(hi)));
    for (int32_t i = first; i <= last; ++i) {
        const double x = std::fabs(static_cast<double>(b[i])) / span;
        curve.Rewind(x);
        const double y = curve.GetValue(x);
        b[i] = static_cast<float>(b[i] >= 0.0f ? span * y : -span * y);
    }
}

// Replaces the whole band set: fitted bands fill the first entries, the rest are disabled, and
// fits beyond the band count are dropped.
void TonalignAudioEffectPlugin::ApplyFittedBands(const std::vector<FittedBand>& fitted) {
    ProcessingDisabledScope scope(*this);
    const int32_t bandCount = equalizer->GetBandCount();
    {
        // The audio thread reads the band fields for its ramps even while
        // processing is disabled, under this lock.
        NuLocker fields(&GetProductMutex(), kNuWaitForever);
        equalizer->ResetBands(false);
        NuPullPointList<BandPoint>& bands = equalizer->GetBands();
        const double qMax = equalizer->GetQMax();
        const int32_t written = std::min(static_cast<int32_t>(fitted.size()), bandCount);
        for (int32_t k = 0; k < written; ++k) {
            BandPoint& band = bands[k];
            NuStoreRelaxed(band.enabled, static_cast<uint8_t>(1));
            band.type = fitted[k].type;
            band.gain = fitted[k].gain;
            // Bands hold the base-10 logarithm of the frequency, so 1000 Hz is stored as 3.
            band.frequency = std::log10(fitted[k].frequency);
            band.q = NuRawFromQ(fitted[k].q, qMax);
            band.harmonicsDepth = 0.0;
            band.order = 0;
        }
        for (int32_t k = written; k < bandCount; ++k) NuStoreRelaxed(bands[k].enabled, static_cast<uint8_t>(0));
    }

    // The field lock is released by now, while processing stays disabled until the function
    // returns.
    Reset();
    if (editor != nullptr) {
        for (int32_t k = 0; k < bandCount; ++k) editor->RefreshBandControls(k);
        editor->InvalidateEditor();
    }
    // Told for the disabled bands too, and only once the fields of all bands are final.
    for (int32_t k = 0; k < bandCount; ++k) equalizer->OnBandChanged(k);
}

void TonalignAudioEffectPlugin::Equalize(bool separate) {
    NuProductDialogs& dialogs = NuGetProductDialogs();
    try {
        RunPendingAnalysisUpdate();
        float request[kNuFitBins];
        const float peak = ComputeEqualizationRequest(separate, request);
        // A NaN peak is not below the limit and goes on to the fit.
        if (peak < kAlreadyFlat) {
            NuString text = NuTranslate(
                NuString("There is nothing to equalize, because the analysis shows it is already perfect."));
            if (separate) {
                text += NuString("\n\n");
                text += NuTranslate(NuString("Since you are trying to separate, you may want to use Settings/Space "
                                             "in mix limit controller to increase requested separation limit."));
            }
            dialogs.ShowInformation(text);
            return;
        }
        ShapeEqualizationRequest(request);

        const int32_t bandCount = equalizer->GetBandCount();
        // At least one band is fitted even if the control gives 0, and no more than the equalizer
        // has.
        const int32_t wanted = std::min(std::max(maxBands.GetValue(), 1), bandCount);
        // Set before FitBands, which rebuilds its catalogue of shapes when this differs from the
        // last build.
        fitContext.linearPhase = equalizer->IsLinearPhase();
        std::vector<FittedBand> fitted;
        FitBands(fitContext, request, GetSampleRate(), fitted, wanted, disablePassNotch == 0,
                 static_cast<int32_t>(algorithm.GetValue()), kFitQLimit);
        // Reached only when the fit succeeded, so an exception from it leaves the present bands in
        // place.
        ApplyFittedBands(fitted);
    } catch (const NuException& e) {
        dialogs.ShowError(e.GetMessageText());
    }
}
