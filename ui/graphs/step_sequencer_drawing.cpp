/*
 * Builds a standalone picture of a step shape, and paints rendered samples into a graph. Both work
 * column by column with one sample each, but they scale differently. The picture takes a shape
 * value as a height of 0 to 1 above its bottom row, while the graph maps -1..1 through a vertical
 * zoom window and fills towards a base value.
 */
#include "ui/graphs/step_sequencer_drawing.h"

#include <cmath>

#include "audio/signal_generator_shapes.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/window/style_drawer.h"
#include "ui/window/control.h"

namespace NuStepSequencerDrawing {

// The caller owns the picture; a type without a shape gives null.
std::unique_ptr<NuBitmap> MakeTypePicture(NuControl* control, int32_t type) {
    const float* shape = NuSignalGeneratorStepShape(type);
    if (shape == nullptr)
        return nullptr;
    NuStyleBitmapDrawer drawer(control);
    // 32 pixels at the style's own size; larger styles get larger pictures.
    int32_t size = drawer.ScaleX(kPictureSize);
    size = size < kPictureSize ? kPictureSize : (size > 4 * kPictureSize ? 4 * kPictureSize : size);
    auto picture = std::make_unique<NuBitmap>(NuSize{size, size}, false);
    drawer.SetTarget(picture.get());
    // Memory drawing: the system road would not write the alpha.
    drawer.SetSystemDrawing(false);
    NuColor colour = drawer.GetStyleColor(1);
    NuColor clear = colour;
    clear.alpha = 0;
    picture->Fill(clear);
    const NuColor inverted{static_cast<uint8_t>(255 - colour.blue), static_cast<uint8_t>(255 - colour.green),
                           static_cast<uint8_t>(255 - colour.red), colour.alpha};
    auto sample = [&](int32_t k) { return double(shape[int64_t(k) * kNuSignalGeneratorStepShapeSize / size]); };
    for (int32_t k = 0; k < size; ++k) {
        // With size 32 a sample of 0.5 fills rows 15 to 31, and a sample of 0 still fills the
        // bottom row.
        const int32_t from = size - 1 - static_cast<int32_t>(size * sample(k));
        drawer.FillRectangle(NuRect{k, from, k, size - 1}, inverted, kNuColorOpCopy);
    }
    colour.alpha = 255;
    for (int32_t k = 0; k < size; ++k) {
        const NuPointF point{double(k), size - 1 - size * sample(k)};
        if (k == 0)
            drawer.MoveToF(point);
        else
            drawer.LineToF(point, colour, kNuColorOpAlphablend);
    }
    return picture;
}

void PaintRendered(NuDrawer& drawer, const NuRect& graph, double zy0, double zy1, const float* samples, double base,
                   NuColor color) {
    // Equal zoom ends are refused, because row() divides by their difference.
    const int32_t width = graph.right - graph.left + 1;
    if (samples == nullptr || width <= 0 || graph.bottom < graph.top || !(zy1 - zy0 != 0.0))
        return;
    NuDrawerClipGuard clip(drawer);
    clip.Narrow(graph);
    // Only columns inside the clip are visited, but the sample index still counts from graph.left,
    // so a partial repaint picks the same samples as a full one.
    const NuRect cut = drawer.GetClipRect();
    if (cut.right < cut.left || cut.bottom < cut.top)
        return;
    NuColor line = color;
    if (line.alpha < 1)
        line.alpha = 1;
    NuColor fill = color;
    fill.alpha = static_cast<uint8_t>(((color.alpha + 1) * 100) / 256);
    const double height = graph.bottom - graph.top;
    // The fraction zy0 lies on the bottom row and zy1 on the top one: for rows 0 to 100 and a zoom
    // of 0.5 to 1, a sample of 0.5 becomes the fraction 0.75 and lands on row 50.
    auto row = [&](double fraction) { return graph.bottom - height * (fraction - zy0) / (zy1 - zy0); };
    // Bounding y first also keeps the cast within int32_t when a narrow zoom throws rows far out.
    auto clampRow = [&](double y) {
        // Far rows only need to pass the clip.
        return static_cast<int32_t>(std::floor((y < -1e6 ? -1e6 : (y > 1e6 ? 1e6 : y)) + 0.5));
    };
    const double b = base < -1.0 ? -1.0 : (base > 1.0 ? 1.0 : base);
    const int32_t reference = clampRow(row((b + 1.0) / 2.0));
    double previous = 0.0;
    for (int32_t x = cut.left; x <= cut.right; ++x) {
        const int64_t index = int64_t(x - graph.left) * kRenderedSamples / width;
        double s = samples[index < 0 ? 0 : (index >= kRenderedSamples ? kRenderedSamples - 1 : index)];
        // NaN fails both comparisons, so it reaches the last test and is drawn as 0.
        s = s < -1.0 ? -1.0 : (s > 1.0 ? 1.0 : (std::isnan(s) ? 0.0 : s));
        const double y = row((s + 1.0) / 2.0);
        const int32_t rounded = clampRow(y);
        drawer.FillRectangle(NuRect{x, rounded < reference ? rounded : reference, x,
                                    rounded < reference ? reference : rounded},
                             fill, kNuColorOpAlphablend);
        // The first visible column has no earlier point to join, so it only leaves its row in
        // previous.
        if (x > cut.left) {
            drawer.MoveToF(NuPointF{double(x - 1), previous});
            drawer.LineToF(NuPointF{double(x), y}, line, kNuColorOpAlphablend);
        }
        previous = y;
    }
}

}  // namespace NuStepSequencerDrawing
