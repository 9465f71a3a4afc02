#pragma once
// Pieces of the analyser's reconfiguration that do not depend on the
// settings object: the prefilter gains, the second-graph colour variant
// and the level-axis labels.

#include <cstdint>
#include <vector>

#include "core/color.h"
#include "core/string.h"

class NuEnvelope;

// ln 10 / 20: dB to natural-log units.
constexpr float kNuPrefilterDBToLn = 0.115129255f;

// Whether the prefilter is active for the curve and depth, and when it is,
// gains[0..1024) = e^(-depth * value * ln10/20) over the curve rendered from
// its X minimum in 1024 steps. A curve flat at 0 dB (or without points) is
// inactive unless the depth is at most 1e-20, in which case every gain is 1.
// Throws what the envelope computer throws for a bad point type.
bool NuComputePrefilterGains(const NuEnvelope& curve, double depth, float* gains);

// The colour of a processor's second graph: its value moved by 64 towards
// the middle's other side, hue, saturation and alpha kept.
NuColor NuAnalyzerVariantColor(const NuColor& color) noexcept;

// "{0} dB" labels from bottom to top in steps (bottom first).
std::vector<NuString> NuBuildLevelAxisLabels(double bottom, double top, double step);

// ---- The settings window's callbacks (each with the analyser it edits) ----
template <typename T, int Points>
class NuSpectralAnalyzerAdvancedT;

// "Slope", "Deharmonize", "Decay", "Gain", "PeakDetectionThreshold",
// "WindowType": reconfigure without rebuild.
void NuAnalyzerOnSettingChanged(NuSpectralAnalyzerAdvancedT<float, 1024>& analyzer);
// "AverageLength", "SuperResolution", "AnalyzerChannelMode", "OverlapPow",
// "FFTSizePow": reconfigure with rebuild.
void NuAnalyzerOnProcessingSettingChanged(NuSpectralAnalyzerAdvancedT<float, 1024>& analyzer);
// "Enabled" and the processor and comparison pages: graphs, then a
// reconfiguration with rebuild (the window enables its pages itself).
void NuAnalyzerOnAppearanceChanged(NuSpectralAnalyzerAdvancedT<float, 1024>& analyzer);
// "Depth", the prefilter curve and its presets: reconfigure without rebuild
// at the sample rate.
void NuAnalyzerOnPrefilterChanged(NuSpectralAnalyzerAdvancedT<float, 1024>& analyzer);
// "TimeResolution": only the window, made outside the lock and swapped in
// under it.
void NuAnalyzerOnTimeResolutionChanged(NuSpectralAnalyzerAdvancedT<float, 1024>& analyzer);
