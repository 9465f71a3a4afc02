#pragma once
// The equalizer inside the spectrum viewer: its response curve drawn from a
// copy of the running sections, and the colours of the ten bands.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "audio/biquad_section.h"
#include "core/color.h"
#include "ui/graphs/graph.h"

class NuProductEqualizer;

// The colour of a band (0-based); bands 9 and 10 repeat 1 and 2.
NuColor NuBandColor(int32_t band) noexcept;

// The part of the plot inside the drawer's clip; empty (right < left or
// bottom < top) when they do not meet.
inline NuRect NuPlotClip(const NuRect& plot, const NuRect& clip) noexcept {
    return NuRect{std::max(plot.left, clip.left), std::max(plot.top, clip.top), std::min(plot.right, clip.right),
                  std::min(plot.bottom, clip.bottom)};
}

class NuEqualizerShapeGraph : public NuGraph {
public:
    explicit NuEqualizerShapeGraph(NuProductEqualizer& equalizer);

    // Takes the copy (under the equalizer's lock), then draws the curve and
    // its fill column by column over the plot, clipped to it.
    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override;
    // The copy of the sections, rate and depth; a lock that fails keeps the
    // previous copy.
    void TakeCopy() noexcept;
    // The response of the copy in dB at x = log10 Hz.
    double Evaluate(double x) const;

    // The mapping of the last paint: the log10 frequency of a pixel column
    // and the (fractional) row of a gain.
    double ColumnToLogFrequency(int32_t column) const noexcept;
    double GainToRow(double gain) const noexcept;
    // Updates the mapping from the editor's plot and view.
    void UpdateMapping(NuGraphEditor& editor);

    double referenceLevel = 0.0;
    bool drawLine = true;
    bool fillArea = true;
    uint8_t fillOpacity = 100;
    bool thickLine = false;

private:
    NuProductEqualizer& equalizer_;
    int32_t capacity_;
    std::unique_ptr<NuBiquadSection[]> sections_;
    int32_t count_ = 0;
    double sampleRate_ = 0.0;
    double depth_ = 1.0;
    double range_ = 24.0;
    // Plot and visible ranges of the last mapping.
    double left_ = 0.0, right_ = 1.0, top_ = 0.0, bottom_ = 1.0;
    double xa_ = 0.0, xb_ = 1.0, ya_ = -24.0, yb_ = 24.0;
};
