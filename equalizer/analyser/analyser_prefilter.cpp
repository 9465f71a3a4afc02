/*
 * Turns the prefilter curve into linear gains and derives two display aids, a shifted colour and
 * the dB axis labels; the three functions share no state and keep nothing between calls.
 */
#include <algorithm>
#include <cmath>

#include "audio/envelope/envelope.h"
#include "audio/envelope/envelope_computer.h"
#include "core/color_hsv.h"
#include "equalizer/analyser/analyser_configuration.h"
#include "ui/graphs/envelope_graph.h"

namespace {
constexpr int32_t kPoints = 1024;
}

bool NuComputePrefilterGains(const NuEnvelope& curve, double depth, float* gains) {
    if (depth - 1e-20 > 0.0) {
        if (NuEnvelopeGraphBase::IsConstant(curve.Points, 0.0))
            return false;
    }
    float values[kPoints];
    NuEnvelopeComputer computer;
    computer.Build(curve);
    computer.Compute(values, curve.MinX, (curve.MaxX - curve.MinX) / kPoints, kPoints);
    const float d = static_cast<float>(depth);
    // The minus sign makes raised parts of the curve quieter: +6 dB at depth 1 gives e^(-0.691),
    // about 0.50.
    for (int32_t i = 0; i < kPoints; ++i)
        gains[i] = std::exp(-d * values[i] * kNuPrefilterDBToLn);
    return true;
}

NuColor NuAnalyzerVariantColor(const NuColor& color) noexcept {
    uint8_t h = 0, s = 0, v = 0;
    NuRGBToHSV(color, h, s, v);
    // A value of 100 becomes 164, and 200 becomes 136.
    const int32_t moved = v < 128 ? std::min(v + 64, 255) : std::max(v - 64, 0);
    NuColor result = color;
    NuHSVToRGB(result, h, s, static_cast<uint8_t>(moved));
    return result;
}

std::vector<NuString> NuBuildLevelAxisLabels(double bottom, double top, double step) {
    std::vector<NuString> labels;
    if (!(step > 0.0) || !(top >= bottom) || !std::isfinite(bottom) || !std::isfinite(top))
        return labels;
    // The 1e-9 keeps the top label when repeated adding of step lands just above top.
    for (double v = bottom; v <= top + 1e-9; v += step)
        labels.push_back(NuString::FromInteger(static_cast<int64_t>(std::lround(v))) + NuString(" dB"));
    return labels;
}
