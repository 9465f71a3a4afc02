#pragma once
// What the step sequencer window draws besides the bars: the pictures of the
// step types on its type buttons, and a generator's rendered step sequence
// in place of the bars.

#include <cstdint>
#include <memory>

#include "core/color.h"
#include "ui/graphics/geometry.h"

class NuBitmap;
class NuControl;
class NuDrawer;

namespace NuStepSequencerDrawing {

constexpr int32_t kPictureSize = 32;
constexpr int32_t kRenderedSamples = 8192;

// The square picture of step shape type in the control's style colour 1:
// transparent above the shape, the inverted colour below it, the outline
// opaque; 32 pixels scaled by the style. Null for a type outside the shape
// table.
std::unique_ptr<NuBitmap> MakeTypePicture(NuControl* control, int32_t type);

// The rendered samples across the graph rectangle (inclusive pixels) under
// the drawer's clip, each column filled from the sample's row to the row of
// base, joined by a line. Samples -1..1 stand at the view fraction
// (s + 1) / 2, as does base; zy0 and zy1 are the Y view.
void PaintRendered(NuDrawer& drawer, const NuRect& graph, double zy0, double zy1, const float* samples, double base,
                   NuColor color);

}  // namespace NuStepSequencerDrawing
