#pragma once
// Everything the user sets on the advanced analyser, with the values a new
// analyser starts from, and the one function that stores and loads it.

#include <cstdint>

#include "audio/envelope/envelope.h"
#include "core/color.h"
#include "core/string.h"
#include "ui/values/enum_names.h"

struct NuStoreContext;
class NuXMLItem;

// Display settings of one processor graph (and of the comparison graph).
struct NuAnalyzerGraphSettings {
    bool enabled = false;
    bool fill = false;
    bool peaks = false;
    bool showColorValues = false;
    bool showColorValuesFill = false;
    bool overrideColor = true;
    NuColor color = {0, 0, 172, 255}; // blue, green, red, alpha
};

struct NuSpectralAnalyzerSettings {
    static constexpr int32_t kProcessors = 4;
    static constexpr int32_t kPoints = 1024;
    static constexpr int32_t kMapColors = 5;

    // The values a new analyser has.
    NuSpectralAnalyzerSettings();

    bool enabled = true;
    bool useSideChain = false;
    bool pre = false;
    double slope = 3.0;
    double gain = 0.0;
    double deharmonize = 0.0;
    double decay = 0.0;
    int32_t channelMode = kAnalyzerChannelMix;
    bool normalize = true;
    bool freeze = false;
    bool superResolution = false;
    int32_t viewType = 0;
    double alpha = 1.0;
    double averageLength = 0.1;
    double smoothness = 0.01;
    double timeResolution = 0.0;
    double peakDetection = 0.0;
    double peakDetectionThreshold = -40.0;
    bool maximizedSmoothing = false;
    bool enableWhenHidden = true;
    int32_t resolutiondB = -60;
    int32_t fftSizePow = 12;
    int32_t overlapPow = 2;
    int32_t windowType = kSignalWindowHann;

    // Prefilter: a curve over log10 Hz (20 Hz to 20 kHz) in dB (-90 to 20)
    // and the fraction of it that is applied.
    NuEnvelope prefilter;
    double depth = 1.0;

    NuAnalyzerGraphSettings processors[kProcessors];

    bool comparisonEnable = false;
    float comparison[kPoints] = {}; // linear magnitudes
    NuAnalyzerGraphSettings comparisonGraph;

    bool sonogramEnabled = false;
    double sonogramAlpha = 1.0;

    // Colour map from the lowest level to the highest.
    NuColor colors[kMapColors];
};

// Editor ranges; loading keeps every number inside them.
struct NuAnalyzerSettingLimits {
    static constexpr int32_t kFFTSizePowMin = 10, kFFTSizePowMax = 18;
    static constexpr int32_t kOverlapPowMin = 0, kOverlapPowMax = 12;
    static constexpr int32_t kResolutiondBMin = -180, kResolutiondBMax = -30;
    static constexpr int32_t kViewTypeMin = 0, kViewTypeMax = 2;
    static constexpr double kSlopeMin = -9.0, kSlopeMax = 9.0;
    static constexpr double kGainMin = -48.0, kGainMax = 48.0;
    static constexpr double kSmoothnessMax = 0.2;
    static constexpr double kThresholdMin = -100.0, kThresholdMax = 0.0;
};

// Stores (saving) or loads the settings as attributes and children of the
// context's item. Saving omits values equal to their load default and always
// writes the switches the user toggles often. Loading changes only fields:
// every number lands inside its editor range, a number that is not finite
// takes its load default, enumerations are read through their name tables.
void NuStoreAnalyzerSettings(NuSpectralAnalyzerSettings& settings, const NuStoreContext& context);

// Brings every field of a settings record into its editor range (what
// loading applies); a value that is not finite takes its load default.
void NuLimitAnalyzerSettings(NuSpectralAnalyzerSettings& settings) noexcept;
