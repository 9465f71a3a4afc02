// The rasterizer's pictures in the catalogue: one line per window.
#include "tools/raster_pictures/raster_pictures.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphics/color_op.h"
#include "ui/window/window.h"

namespace {

using nu_pictures::RasterPicture;

// The kind is captured by value because the returned factory runs after this call has ended. The
// new picture gets the root as its parent, and no pointer to it is kept here.
std::function<std::unique_ptr<NuWindow>()> Picture(RasterPicture::Kind kind) {
    return NuWindowCatalogue::Rooted([kind](NuWindow& root) { new RasterPicture(&root, kind); });
}

// A pixel as the captured window shows it: opaque.
NuWindowCatalogue::KeyPixel Key(NuPoint at, int32_t x, int32_t y, NuColor color) {
    color.alpha = 255;
    // x and y count from at, so a cell's keys move with its origin; with at {0, 0} they are window
    // coordinates as they stand.
    return {at.x + x, at.y + y, color};
}

}  // namespace

void NuRegisterRasterWindows(NuWindowCatalogue& c) {
    using namespace nu_pictures;
    const NuColor white = {255, 255, 255, 255}, black = {0, 0, 0, 255};
    // SamplerBackground is given the same point that Key looks at, so the 1, 1 offset appears
    // twice and both places must change together.
    c.Add("raster.sampler", kSamplerWidth, kSamplerHeight, Picture(RasterPicture::Kind::kSampler),
          {Key(CellOrigin(kBitBlt, 1), 1, 1, SamplerBackground(CellOrigin(kBitBlt, 1).x + 1, CellOrigin(kBitBlt, 1).y + 1)),
           Key(CellOrigin(kBitBlt, kNuColorOpCopy), 10, 10, {0, 240, 0, 255}),
           Key(CellOrigin(kFillCircle, kNuColorOpCopy), 18, 18, kShapeColour),
           Key(CellOrigin(kFillPolygon, kNuColorOpCopy), 18, 12, kShapeColour),
           Key(StripOrigin(kFillCircle10, kGoldenTop), 18, 18, white),
           Key(StripOrigin(kCircle1, kGoldenTop), 2, 2, black)}).onlyAtOne = NuWindowCatalogue::kPixelsOnly;
    // The gradient and sample colours are written out as numbers, so a change to either drawing
    // needs new values here.
    c.Add("raster sheet", kSheetWidth, kSheetHeight, Picture(RasterPicture::Kind::kSheet),
          {Key({0, 0}, 1, 1, SheetBackground(1, 1)), Key({0, 0}, 9, 1, SheetBackground(9, 1)),
           Key(CellOrigin(kFillRectangle, kNuColorOpCopy), 17, 17, kShapeColour),
           Key(CellOrigin(kGradientAcross, kNuColorOpCopy), 4, 17, {199, 39, 19, 255}),
           Key(StripOrigin(kSample, kStripTop), 2, 2, {0, 250, 0, 255})}).onlyAtOne = NuWindowCatalogue::kPixelsOnly;
}
