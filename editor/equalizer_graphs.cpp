/*
 * Draws the equalizer's frequency response as a filled curve and supplies the band colours. A
 * paint first refreshes the mapping between pixels and units, then copies the filter sections into
 * the graph's own buffer, and from there works on that copy. For each pixel column it turns the
 * column into a log frequency, evaluates the response there, limits the gain to the display range
 * and turns it into a row. The mapping and the copy stay in the members between paints, so the
 * conversion methods answer for the last mapping made.
 */
#include "editor/equalizer_graphs.h"

#include <algorithm>
#include <cmath>

#include "core/color_hsv.h"
#include "core/exception.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/product/product_equalizer.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/graphs/graph_editor.h"

namespace {

// The two limits are three decades apart, so a view position of 0.5 is 2.801, about 632 Hz.
constexpr double kLogMinimum = 1.3010299956639813;  // log10 20
constexpr double kLogMaximum = 4.301029995663981;   // log10 20000

struct BandColors {
    NuColor colors[10];
    BandColors() noexcept {
        // Hue over six sectors of 0..255; light and dark bands alternate.
        static const uint8_t kHsv[10][3] = {{0, 100, 120},   {31, 100, 60},  {63, 100, 120}, {95, 100, 60},
                                            {127, 100, 120}, {159, 100, 60}, {191, 100, 120}, {223, 100, 60},
                                            {0, 100, 120},   {31, 100, 60}};
        for (int32_t i = 0; i < 10; ++i) {
            NuHSVToRGB(colors[i], kHsv[i][0], kHsv[i][1], kHsv[i][2]);
            colors[i].alpha = 255;
        }
    }
};

// Filled during static initialisation, so NuBandColor must not be called from another source
// file's static initialisers.
const BandColors gBandColors;

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
int32_t RoundHalfUp(double v) noexcept { return static_cast<int32_t>(std::floor(v + 0.5)); }

}  // namespace

// A band outside 0 to 9 gets opaque black instead of reading past the table.
NuColor NuBandColor(int32_t band) noexcept {
    return band >= 0 && band < 10 ? gBandColors.colors[band] : NuColor{0, 0, 0, 255};
}

// The buffer is sized once, from capacity_, which must therefore stay declared before sections_ in
// the class.
NuEqualizerShapeGraph::NuEqualizerShapeGraph(NuProductEqualizer& equalizer)
    : equalizer_(equalizer),
      capacity_(equalizer.GetSectionCapacity()),
      sections_(new NuBiquadSection[static_cast<size_t>(capacity_)]()) {}

void NuEqualizerShapeGraph::TakeCopy() noexcept {
    NuGuardBoundary("EqShapeGraph::Paint", [this]() {
        equalizer_.CopyResponse(sections_.get(), count_, sampleRate_, depth_);
        // Keeps Evaluate inside the buffer whatever count was reported.
        count_ = std::clamp(count_, 0, capacity_);
    });
}

double NuEqualizerShapeGraph::Evaluate(double x) const {
    // The rate is 0 until a copy has succeeded; the curve is then a flat 0 dB line.
    if (sampleRate_ <= 0.0)
        return 0.0;
    return NuBandResponse::EvaluateResponse(sections_.get(), count_, sampleRate_, static_cast<float>(depth_), x);
}

void NuEqualizerShapeGraph::UpdateMapping(NuGraphEditor& editor) {
    const NuRect plot = editor.GetGraphRect();
    left_ = plot.left;
    right_ = plot.right;
    top_ = plot.top;
    bottom_ = plot.bottom;
    range_ = equalizer_.GetDisplayRange();
    xa_ = kLogMinimum + (kLogMaximum - kLogMinimum) * editor.GetViewStartX();
    xb_ = kLogMinimum + (kLogMaximum - kLogMinimum) * editor.GetViewEndX();
    // With a range of 24 and a view from 0.25 to 0.75, the visible gains run from -12 to 12 dB.
    ya_ = -range_ + 2.0 * range_ * editor.GetViewStartY();
    yb_ = -range_ + 2.0 * range_ * editor.GetViewEndY();
}

// For a plot from 0 to 300 in full view, column 100 gives 2.301, which is 200 Hz. A plot of no
// width returns its left edge instead of dividing by zero.
double NuEqualizerShapeGraph::ColumnToLogFrequency(int32_t column) const noexcept {
    return right_ != left_ ? xa_ + (column - left_) * (xb_ - xa_) / (right_ - left_) : xa_;
}

// Rows grow downwards, so top_ - bottom_ is negative. With rows 0 to 200 and gains -24 to 24, 12
// dB lands on row 50.
double NuEqualizerShapeGraph::GainToRow(double gain) const noexcept {
    return yb_ != ya_ ? bottom_ + (gain - ya_) * (top_ - bottom_) / (yb_ - ya_) : bottom_;
}

void NuEqualizerShapeGraph::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    if (!editor.HasPlottingArea())
        return;
    UpdateMapping(editor);
    const NuRect plot = editor.GetGraphRect();
    const NuRect previousClip = drawer.GetClipRect();
    const NuRect clip = NuPlotClip(plot, previousClip);
    // Edges are inclusive, so equal ones still leave one column or row to paint. Leaving here is
    // fine for the drawer, as its clip is not changed yet.
    if (clip.right < clip.left || clip.bottom < clip.top)
        return;
    drawer.SetClipRect(clip);
    TakeCopy();

    NuColor line;
    GetColor(line, &editor, drawer);
    line.alpha = std::max<uint8_t>(line.alpha, 1);
    NuColor fill = line;
    // The added 1 makes a line alpha of 255 give exactly fillOpacity: 256 * 100 / 256 = 100.
    fill.alpha = static_cast<uint8_t>((int32_t(line.alpha) + 1) * fillOpacity / 256);

    const int32_t y0 = RoundHalfUp(GainToRow(referenceLevel));
    double previous = 0.0;
    for (int32_t c = clip.left; c <= clip.right; ++c) {
        const double v = std::clamp(Evaluate(ColumnToLogFrequency(c)), -range_, range_);
        const double y = GainToRow(v);
        if (fillArea) {
            const int32_t yr = RoundHalfUp(y);
            // The fill hangs below the reference row for a cut and stands above it for a boost,
            // hence the ordering of both ends.
            drawer.FillRectangle(NuRect{c, std::min(y0, yr), c, std::max(y0, yr)}, fill, kNuColorOpAlphablend);
        }
        // The first column has no predecessor: previous is still its initial 0.
        if (drawLine && c != clip.left) {
            drawer.MoveToF(NuPointF{double(c - 1), previous});
            drawer.LineToF(NuPointF{double(c), y}, line, kNuColorOpAlphablend);
            // Three more copies of the segment, one row lower and shifted by 0, -1 and 1 columns.
            if (thickLine) {
                drawer.MoveToF(NuPointF{double(c - 1), previous + 1});
                drawer.LineToF(NuPointF{double(c), y + 1}, line, kNuColorOpAlphablend);
                drawer.MoveToF(NuPointF{double(c - 2), previous + 1});
                drawer.LineToF(NuPointF{double(c - 1), y + 1}, line, kNuColorOpAlphablend);
                drawer.MoveToF(NuPointF{double(c), previous + 1});
                drawer.LineToF(NuPointF{double(c + 1), y + 1}, line, kNuColorOpAlphablend);
            }
        }
        previous = y;
    }
    drawer.SetClipRect(previousClip);
}
