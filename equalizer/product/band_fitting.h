#pragma once
// The records of the band fitter: the shape catalogue, the frequency grid
// with its unit-circle phasors, the FFT set-up of the convolution search and
// the fitted bands. The fitter itself is a set of static operations of the
// product (equalizer/product/tonalign_audio_effect_plugin.h).

#include <cstdint>

#include <memory>
#include <vector>

#include "audio/fft_workspace.h"
#include "audio/smoothing_kernel.h"

// Bins of the fitting grid and of every spectrum the fitter reads.
constexpr int32_t kNuFitBins = 1024;
// Length of the padded spectra of the convolution search.
constexpr int32_t kNuFitFFTSize = 2 * kNuFitBins;
// Every shape is designed at the geometric middle of 20 Hz and 20 kHz.
constexpr double kNuFitShapeFrequency = 632.4555320336759;
constexpr double kNuFitShapeLog10Frequency = 2.8010299956639813;
constexpr double kNuFitShapeGain = -24.0;
// The error that any real placement beats (the f32 3.4e38, widened).
constexpr double kNuFitNoError = static_cast<double>(3.4e38f);

// One catalogue entry: the dB response of one filter type at one Q,
// designed at kNuFitShapeFrequency with kNuFitShapeGain.
struct BandShape {
    int32_t type = 0;
    double q = 0.0;       // plain Q
    uint8_t usesGain = 0;
    float response[kNuFitBins] = {};
    // Packed real spectrum of the L1-normalised response padded with zeros.
    float spectrum[kNuFitFFTSize] = {};
    // Largest shift the search may use, 0 to 512.
    int32_t maxShift = 0;
};

// One band found by the fitter.
struct FittedBand {
    double frequency = 0.0; // Hz
    double gain = 0.0;      // dB
    double q = 0.0;         // plain Q
    int32_t type = 0;
};

// The fitter's kept state: built on the first fit, rebuilt when the sample
// rate (or the phase model) changes.
struct BandFitContext {
    float grid[kNuFitBins] = {};  // bin centres in Hz, ascending
    int32_t gridCount = 0;        // 0 until the first grid
    double gridLow = 0.0;
    double gridHigh = 0.0;
    double logLow = 0.0;
    double logHigh = 0.0;
    double binsPerDecade = 0.0;
    // Per bin: e^-jw (re, im) and e^-2jw (re, im), w = 2 pi grid[i] / rate.
    double phasors[kNuFitBins][4] = {};
    std::vector<std::unique_ptr<BandShape>> shapes;
    double shapeSampleRate = 0.0;
    // The linear-phase equalizer runs a band without gain as two identical
    // sections, so its shape and its subtracted response count twice. The
    // product sets it from its edition.
    bool linearPhase = true;
    bool shapesLinearPhase = true; // what the catalogue was built for
    // The real FFT of 2048 points; its inverse divides by the size.
    NuFFTWorkspace fft;
    // The analyser's smoothing at its radius, applied to the requests
    // apart from the analyser's own, so that no lock is held through it.
    NuSmoothingKernel smoothing;

    BandFitContext() noexcept = default;
    BandFitContext(const BandFitContext&) = delete;
    BandFitContext& operator=(const BandFitContext&) = delete;
};
