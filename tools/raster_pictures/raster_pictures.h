#pragma once
// Two pictures of the rasterizer for looking at and for checking key
// pixels: "raster.sampler", every family of blits, stretches, rectangle
// outlines, circles, rounded rectangles, fractional lines and polygons in
// every colour operation on a fixed background, with a strip of the golden
// shapes (opaque white Copy on black); and "raster sheet", filled
// rectangles, pattern fills, text through alpha masks (without and with run
// list), integer lines, polylines and gradients in every colour operation
// over a checker background, with the dotted line and the recolourings.
// Both are controls that paint through whatever drawer they get.

#include <cstdint>

#include "core/color.h"
#include "ui/graphics/geometry.h"
#include "ui/window/control.h"

class NuAlphaMask;
class NuBitmap;

namespace nu_pictures {

// Cells: one row per colour operation 1 to 16, one column per family.
constexpr int32_t kMargin = 8;
constexpr int32_t kPitch = 40;
constexpr int32_t kRows = 16;

// The sampler's families, in column order.
enum SamplerFamily : int32_t {
    kBitBlt, kStretchBlt, kStretchBltH, kStretchBltV, kRectangle, kCircle, kFillCircle, kRoundRectangle,
    kFillRoundRectangle, kLineF, kFillPolygon, kSamplerFamilies
};
// The golden strip below the grid, in column order.
enum GoldenShape : int32_t {
    kCircle1, kCircle2, kCircle5, kCircle10, kFillCircle1, kFillCircle2, kFillCircle10, kRound9Radius4,
    kRound11x7Radius3, kRound6x5Radius1, kFillRound9Radius4, kSquare10, kGoldenShapes
};
constexpr int32_t kSamplerWidth = 2 * kMargin + kGoldenShapes * kPitch;
constexpr int32_t kGoldenTop = 2 * kMargin + kRows * kPitch;
constexpr int32_t kSamplerHeight = kGoldenTop + kPitch + kMargin;

// The sheet's families, in column order.
enum SheetFamily : int32_t {
    kFillRectangle, kPatBlt, kTextMask, kTextRuns, kLine, kPolyLine, kGradientAcross, kGradientDown, kSheetFamilies
};
// The strip below the sheet's grid: the dotted line, then the sample image
// as it is and recoloured.
enum SheetStrip : int32_t { kDotted, kSample, kColorized, kHueSaturation, kDesaturated, kStripCells };
constexpr int32_t kSheetWidth = 2 * kMargin + kSheetFamilies * kPitch;
constexpr int32_t kStripTop = 2 * kMargin + kRows * kPitch;
constexpr int32_t kSheetHeight = kStripTop + kPitch + kMargin;

// Top-left corner of the cell of a column and a colour operation (1 to 16).
inline NuPoint CellOrigin(int32_t column, int32_t op) noexcept {
    return {kMargin + column * kPitch, kMargin + (op - 1) * kPitch};
}
inline NuPoint StripOrigin(int32_t column, int32_t top) noexcept { return {kMargin + column * kPitch, top}; }

// What the cells draw with.
constexpr NuColor kShapeColour = {40, 140, 240, 200};
constexpr uint8_t kBlitAlpha = 220;
constexpr NuColor kGradientStart = {200, 40, 20, 255};
constexpr NuColor kGradientEnd = {30, 220, 250, 120};
constexpr NuColor kDottedPair[2] = {{250, 250, 250, 255}, {20, 20, 160, 255}};
// Colorize at alpha 0 only lowers every non-zero channel by one.
constexpr NuColor kColorizeColour = {0, 200, 0, 0};
constexpr NuColor kHueSaturationColour = {30, 60, 220, 255};

// The sampler's fixed background and the sheet's checker (8-pixel squares).
NuColor SamplerBackground(int32_t x, int32_t y) noexcept;
NuColor SheetBackground(int32_t x, int32_t y) noexcept;
// The 16 x 16 source of the blits and pattern fills, alpha varying.
const NuBitmap& BlitSource();
// The strip's 32 x 32 sample image (kSample) and its recoloured copies
// (kColorized, kHueSaturation, kDesaturated).
const NuBitmap& StripImage(int32_t cell);
// The word "Text" as a 12-pixel anti-aliased glyph mask; runs: with its
// run list.
const NuAlphaMask& TextMask(bool runs);
// Where the text mask is drawn in its cell.
constexpr int32_t kTextLeft = 4;
constexpr int32_t kTextTop = 14;

// A control of the picture's whole size that paints it.
class RasterPicture : public NuControl {
public:
    enum class Kind { kSampler, kSheet };
    RasterPicture(NuControl* parent, Kind kind);
    void Paint(NuDrawer& drawer) override;

private:
    Kind kind_;
};

} // namespace nu_pictures

// The windows' root controls, of their pictures' sizes; the caller owns them.
NuControl* NuBuildRasterSamplerWindow();
NuControl* NuBuildRasterSheetWindow();
