/*
 * Draws the stretches of a bar meter as rows of cells. PaintContent lays a dim background over the
 * whole scale, updates the enabled ranges and then paints them in array order, so a later range
 * lands on top of an earlier one. A range's Paint picks its colour and hands its values to
 * DrawBar, which turns them into whole cells of meter.cellSize pixels, left to right or bottom to
 * top.
 */
#include "ui/graphs/bar_meter_ranges.h"

#include <algorithm>
#include <cmath>

#include "ui/draw/drawer.h"

namespace {

// Nearest integer, halves up.
int32_t Nearest(double x) { return static_cast<int32_t>(std::floor(x + 0.5)); }

NuColor Pick(NuDrawer& drawer, const NuColor& own, int32_t index) {
    return own.alpha != 0 ? own : drawer.GetStyleColor(index);
}

}  // namespace

// Moves the strongest channel by 64 and scales the others with it to keep the hue: red 200 and
// green 100 give top 200 and v 136, so 136 and 68. Black has no ratio to keep and becomes grey 64.
NuColor NuBarMeterRanges::Highlight(const NuColor& color) noexcept {
    const int32_t top = std::max({color.red, color.green, color.blue});
    const int32_t v = top < 128 ? top + 64 : top - 64;
    auto channel = [&](uint8_t c) { return static_cast<uint8_t>(top == 0 ? v : c * v / top); };
    return NuColor{channel(color.blue), channel(color.green), channel(color.red), color.alpha};
}

void NuBarMeterRanges::DrawBar(const Geometry& meter, NuDrawer& drawer, double from, double to,
                               const NuColor& color) {
    // An empty value range or a cell size below one pixel would divide by
    // zero or never end.
    if (to < from || meter.cellSize < 1 || !(meter.maximum != meter.minimum))
        return;
    const double span = meter.maximum - meter.minimum;
    double fa = (from - meter.minimum) / span;
    if (fa - 1e-20 > 1.0)
        return;
    double fb = (to - meter.minimum) / span;
    if (fb <= 1e-50)
        return;
    // NaN is the one value unequal to itself; it slips through the comparisons above and has no
    // cell to round to.
    if (!(fa == fa) || !(fb == fb))
        return;
    fa = std::clamp(fa, 0.0, 1.0);
    fb = std::clamp(fb, 0.0, 1.0);
    const NuColor light = Highlight(color);
    const NuRect& r = meter.content;
    const int32_t cs = meter.cellSize;
    if (r.right - r.left > r.bottom - r.top) {
        const int32_t cells = (r.right - r.left) / cs;
        // Positions are rounded to whole cells: 100 pixels at cell size 4 give 25 cells, so 0.5
        // becomes Nearest(12.5) = 13 and x = left + 52. The loop includes end, so equal ends still
        // draw one cell.
        const int32_t start = r.left + cs * Nearest(cells * fa);
        const int32_t end = r.left + cs * Nearest(cells * fb);
        for (int32_t x = start; x <= end; x += cs) {
            if (cs == 2)
                drawer.FillRectangle(NuRect{x, r.top, x, r.bottom}, color, kNuColorOpAlphablend);
            else
                drawer.FillRectangleGradient(NuRect{x, r.top, x + cs - 2, r.bottom}, color, light, 1,
                                             kNuColorOpAlphablend);
        }
        return;
    }
    const int32_t cells = (r.bottom - r.top) / cs;
    // Cells are counted up from the bottom, so the larger fraction gives the smaller y.
    const int32_t lower = r.bottom - cs * Nearest(cells * fa);
    const int32_t upper = r.bottom - cs * Nearest(cells * fb);
    for (int32_t y = upper; y <= lower; y += cs) {
        if (cs == 2) {
            drawer.FillRectangle(NuRect{r.left, y, r.right, y}, color, kNuColorOpAlphablend);
        } else if (cs == 4) {
            drawer.FillRectangle(NuRect{r.left, y - 2, r.right, y - 2}, light, kNuColorOpAlphablend);
            drawer.FillRectangle(NuRect{r.left, y - 1, r.right, y - 1}, color, kNuColorOpAlphablend);
            drawer.FillRectangle(NuRect{r.left, y, r.right, y}, light, kNuColorOpAlphablend);
        } else {
            drawer.FillRectangleGradient(NuRect{r.left, y - cs + 2, r.right, y}, color, light, 2,
                                         kNuColorOpAlphablend);
        }
    }
}

void NuBarMeterRanges::PaintContent(const Geometry& meter, NuDrawer& drawer, Range* const* ranges, int32_t count) {
    NuColor background = drawer.GetStyleColor(1);
    // An eighth of the style alpha: 255 gives 256 * 32 / 256 = 32.
    background.alpha = static_cast<uint8_t>((background.alpha + 1) * 32 / 256);
    DrawBar(meter, drawer, meter.minimum, meter.maximum, background);
    for (int32_t i = 0; i < count; ++i)
        if (ranges[i] != nullptr && ranges[i]->IsEnabled())
            ranges[i]->Update();
    for (int32_t i = 0; i < count; ++i)
        if (ranges[i] != nullptr && ranges[i]->IsEnabled())
            ranges[i]->Paint(meter, drawer);
}

void NuBarMeterRanges::RangeColor::Paint(const Geometry& meter, NuDrawer& drawer) {
    DrawBar(meter, drawer, from_, to_, Pick(drawer, ownColor_, colorIndex_));
}

void NuBarMeterRanges::Range2Colors::Paint(const Geometry& meter, NuDrawer& drawer) {
    // With from 0, to 0.8 and split 0.5 this draws 0 to 0.5, then 0.5 to 0.8. If from lies above
    // the split, DrawBar rejects the reversed first part.
    DrawBar(meter, drawer, from_, std::min(to_, split_), Pick(drawer, firstOwn_, firstIndex_));
    if (to_ > split_)
        DrawBar(meter, drawer, std::max(from_, split_), to_, Pick(drawer, secondOwn_, secondIndex_));
}
