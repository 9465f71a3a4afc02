/*
 * Paints two fixed pictures that run the drawing calls through the colour operations, one cell for
 * each pair of family and operation, plus a strip of special cells. RasterPicture::Paint first
 * copies a prepared background over the whole area, then hands each cell painter the drawer and
 * the cell's origin. Bitmaps and masks are built on first use, kept in function statics and shared
 * by later paints, so drawing must leave them unchanged. Most of their null checks have no lock,
 * so painting belongs on one thread.
 */
#include "tools/raster_pictures/raster_pictures.h"

#include <memory>

#include "core/array.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"
#include "ui/raster/bitmap_routines.h"

namespace nu_pictures {

namespace {

NuArray<NuPoint> Points(std::initializer_list<NuPoint> list) {
    NuArray<NuPoint> points;
    for (const NuPoint& p : list)
        points.Append(p);
    return points;
}

NuPoint At(NuPoint origin, int32_t x, int32_t y) { return {origin.x + x, origin.y + y}; }

// For blits, right and bottom name the last pixel, not the one after it: 10 to 25 is 16 pixels,
// the width of BlitSource.
NuRect Box(NuPoint origin, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {origin.x + left, origin.y + top, origin.x + right, origin.y + bottom};
}

// A whole-picture image of a background function, drawn first by a copy.
std::unique_ptr<NuBitmap> Background(int32_t width, int32_t height, NuColor (*colour)(int32_t, int32_t)) {
    std::unique_ptr<NuBitmap> image(new NuBitmap({width, height}, false));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const NuColor c = colour(x, y);
            // Packed with alpha in the top byte, then red, green and blue: {90, 90, 90, 255}
            // becomes 0xFF5A5A5A.
            image->GetRow(y)[x] = uint32_t(c.blue) | uint32_t(c.green) << 8 | uint32_t(c.red) << 16 |
                                  uint32_t(c.alpha) << 24;
        }
    return image;
}

NuColor SamplerPicture(int32_t x, int32_t y) noexcept {
    // Black from half a margin above the golden strip down, so its white shapes stand on a plain
    // ground.
    if (y >= kGoldenTop - kMargin / 2)
        return {0, 0, 0, 255};
    return SamplerBackground(x, y);
}

// 5 x 7 cells of the letters of "Text", one row a string.
const char* const kLetters[4][7] = {
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},
    {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."},
    {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"},
    {"..#..", "..#..", "####.", "..#..", "..#..", "..#.#", "...#."},
};
constexpr int32_t kTextWidth = 32;
constexpr int32_t kTextHeight = 12;

// Whether a point of the word's font grid (23 x 7 cells) is inked.
bool Inked(float u, float v) {
    const int32_t column = int32_t(u), row = int32_t(v);
    // Each letter takes six columns, five of shape and one blank, and the last needs no blank: 4 *
    // 6 - 1 = 23. Column 13 is in letter 13 / 6 = 2, at its column 13 % 6 = 1.
    if (row < 0 || row >= 7 || column < 0 || column >= 23 || column % 6 == 5)
        return false;
    return kLetters[column / 6][row][column % 6] == '#';
}

void BuildText(NuAlphaMask& mask) {
    mask.Create(kTextWidth, kTextHeight);
    const float sx = 23.0f / kTextWidth, sy = 7.0f / kTextHeight;
    for (int32_t y = 0; y < kTextHeight; ++y)
        for (int32_t x = 0; x < kTextWidth; ++x) {
            // 4 x 4 samples a pixel give the anti-aliased edges.
            int32_t inside = 0;
            for (int32_t j = 0; j < 4; ++j)
                for (int32_t i = 0; i < 4; ++i)
                    inside += Inked((float(x) + (float(i) + 0.5f) / 4.0f) * sx,
                                    (float(y) + (float(j) + 0.5f) / 4.0f) * sy)
                                  ? 1
                                  : 0;
            // inside runs from 0 to 16: 8 hits give 8 * 255 / 16 = 127, and 16 give 255.
            mask.SetCoverage(x, y, uint8_t(inside * 255 / 16));
        }
}

void PaintSamplerCell(NuDrawer& d, int32_t family, int32_t op, NuPoint o) {
    // The drawer takes a non-const bitmap, hence the cast. This one source serves every cell, so a
    // call that wrote to it would change the cells painted later.
    NuBitmap* source = const_cast<NuBitmap*>(&BlitSource());
    const NuColor& c = kShapeColour;
    switch (family) {
        case kBitBlt:
            d.BitBlt(Box(o, 10, 10, 25, 25), source, {0, 0}, kBlitAlpha, op);
            break;
        case kStretchBlt:
            d.StretchBlt(Box(o, 4, 4, 31, 31), source, {0, 0, 15, 15}, kBlitAlpha, op);
            break;
        case kStretchBltH:
            d.StretchBltH(Box(o, 4, 4, 31, 31), source, {0, 0, 15, 7}, kBlitAlpha, op);
            break;
        case kStretchBltV:
            d.StretchBltV(Box(o, 4, 4, 31, 31), source, {0, 0, 7, 15}, kBlitAlpha, op);
            break;
        case kRectangle:
            d.Rectangle(Box(o, 6, 6, 29, 29), c, op);
            break;
        case kCircle:
            d.Circle(At(o, 18, 18), 13, c, op);
            break;
        case kFillCircle:
            d.FillCircle(At(o, 18, 18), 13, c, op);
            break;
        case kRoundRectangle:
            d.RoundRectangle(Box(o, 4, 6, 31, 29), 8, c, op);
            break;
        case kFillRoundRectangle:
            d.FillRoundRectangle(Box(o, 4, 6, 31, 29), 8, c, op);
            break;
        case kLineF:
            d.MoveToF({o.x + 4.5, o.y + 30.25});
            d.LineToF({o.x + 31.75, o.y + 5.5}, c, op);
            break;
        // The last point lies inside the triangle of the other three, so the outline is concave
        // and some scan lines cross it four times.
        case kFillPolygon:
            d.FillPolygon(Points({At(o, 4, 31), At(o, 18, 4), At(o, 31, 31), At(o, 18, 22)}), c, op);
            break;
        default:
            break;
    }
}

// Everything is opaque white under the copy operation, drawn on the black strip, so a pixel shows
// the shape's own coverage and no mix with a background.
void PaintGolden(NuDrawer& d, int32_t shape, NuPoint o) {
    const NuColor white = {255, 255, 255, 255};
    const int32_t op = kNuColorOpCopy;
    switch (shape) {
        case kCircle1: d.Circle(At(o, 18, 18), 1, white, op); break;
        case kCircle2: d.Circle(At(o, 18, 18), 2, white, op); break;
        case kCircle5: d.Circle(At(o, 18, 18), 5, white, op); break;
        case kCircle10: d.Circle(At(o, 18, 18), 10, white, op); break;
        case kFillCircle1: d.FillCircle(At(o, 18, 18), 1, white, op); break;
        case kFillCircle2: d.FillCircle(At(o, 18, 18), 2, white, op); break;
        case kFillCircle10: d.FillCircle(At(o, 18, 18), 10, white, op); break;
        case kRound9Radius4: d.RoundRectangle(Box(o, 4, 4, 13, 13), 4, white, op); break;
        case kRound11x7Radius3: d.RoundRectangle(Box(o, 4, 4, 15, 11), 3, white, op); break;
        case kRound6x5Radius1: d.RoundRectangle(Box(o, 4, 4, 10, 9), 1, white, op); break;
        case kFillRound9Radius4: d.FillRoundRectangle(Box(o, 4, 4, 13, 13), 4, white, op); break;
        case kSquare10:
            d.FillPolygon(Points({At(o, 4, 4), At(o, 14, 4), At(o, 14, 14), At(o, 4, 14)}), white, op);
            break;
        default: break;
    }
}

}  // namespace

// cell indexes the table unchecked and must be from 0 to kStripCells - 1. Each cell keeps its own
// image, since the recolouring works in place.
const NuBitmap& StripImage(int32_t cell) {
    static std::unique_ptr<NuBitmap> images[kStripCells];
    std::unique_ptr<NuBitmap>& image = images[cell];
    if (image == nullptr) {
        image.reset(new NuBitmap({32, 32}, false));
        // Red and green stay inside a byte by their factors, blue by the remainder, so no channel
        // spills into its neighbour. At (31, 31): red 248, green 250 - 217 = 33, blue 961 % 256 =
        // 193.
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x)
                image->GetRow(y)[x] = 0xFF000000u | uint32_t(8 * x) << 16 | uint32_t(250 - 7 * y) << 8 |
                                      uint32_t((x * y) % 256);
        if (cell == kColorized)
            image->Colorize(kColorizeColour);
        else if (cell == kHueSaturation)
            image->ColorizeHueSaturation(kHueSaturationColour);
        else if (cell == kDesaturated)
            image->AdjustSaturation(0, 0.0f);
    }
    return *image;
}

namespace {

// The dotted line on a copy of its cell's checker, in the cell's own
// coordinates (its phase follows x + y of the cell).
const NuBitmap& DottedCell(NuPoint o) {
    // Built for the first origin it is given and returned for any other too, so callers have to
    // pass the same o each time, as Paint does.
    static std::unique_ptr<NuBitmap> cell;
    if (cell == nullptr) {
        cell.reset(new NuBitmap({kPitch - 4, kPitch - 4}, false));
        for (int32_t y = 0; y < kPitch - 4; ++y)
            for (int32_t x = 0; x < kPitch - 4; ++x) {
                // The checker is read at picture coordinates, so the copied cell joins the
                // surrounding checker without a seam.
                const NuColor c = SheetBackground(o.x + x, o.y + y);
                cell->GetRow(y)[x] = uint32_t(c.blue) | uint32_t(c.green) << 8 | uint32_t(c.red) << 16 |
                                     uint32_t(c.alpha) << 24;
            }
        NuLineDotted(*cell, {2, 4}, {33, 4}, kDottedPair);
        NuLineDotted(*cell, {2, 5}, {33, 5}, kDottedPair);
        NuLineDotted(*cell, {4, 10}, {30, 33}, kDottedPair);
    }
    return *cell;
}

void PaintSheetCell(NuDrawer& d, int32_t family, int32_t op, NuPoint o) {
    const NuColor& c = kShapeColour;
    NuBitmap* source = const_cast<NuBitmap*>(&BlitSource());
    switch (family) {
        case kFillRectangle:
            d.FillRectangle(Box(o, 4, 4, 31, 31), c, op);
            break;
        case kPatBlt:
            d.PatBlt(Box(o, 2, 2, 33, 33), source, {3, 2, 12, 9}, kBlitAlpha, op);
            break;
        case kTextMask:
        case kTextRuns: {
            // Both families draw the same letters at the same place; only kTextRuns uses the mask
            // with spans built, so a difference between the two cells points to the spans.
            NuAlphaMask* mask = const_cast<NuAlphaMask*>(&TextMask(family == kTextRuns));
            d.AlphaMask(Box(o, kTextLeft, kTextTop, kTextLeft + kTextWidth - 1, kTextTop + kTextHeight - 1), mask,
                        {0, 0}, c, op);
            break;
        }
        case kLine:
            d.MoveTo(At(o, 4, 30));
            d.LineTo(At(o, 31, 6), c, op);
            break;
        case kPolyLine:
            d.PolyLine(Points({At(o, 4, 8), At(o, 31, 12), At(o, 6, 22), At(o, 31, 30)}), c, op);
            break;
        case kGradientAcross:
            d.FillRectangleGradient(Box(o, 4, 4, 31, 31), kGradientStart, kGradientEnd, 1, op);
            break;
        case kGradientDown:
            d.FillRectangleGradient(Box(o, 4, 4, 31, 31), kGradientStart, kGradientEnd, 0, op);
            break;
        default:
            break;
    }
}

}  // namespace

// The same soft ramp in every cell, so the operations compare across a row.
NuColor SamplerBackground(int32_t x, int32_t y) noexcept {
    // The remainder of a negative x is negative or zero; adding kPitch and reducing again puts -1
    // at kPitch - 1.
    const int32_t u = ((x % kPitch) + kPitch) % kPitch, v = ((y % kPitch) + kPitch) % kPitch;
    // kPitch has to stay at 49 or below: with v = 49 green would be 256 and wrap to 0.
    return {uint8_t(50 + 4 * u), uint8_t(60 + 4 * v), uint8_t(150 - 2 * u + v), 255};
}

NuColor SheetBackground(int32_t x, int32_t y) noexcept {
    // Squares of 8 pixels: (8, 0) sums to 1 and is dark, (8, 8) to 2 and is light. Coordinates
    // should start at 0, as division towards zero would merge the squares on both sides of it.
    return ((x / 8) + (y / 8)) % 2 == 0 ? NuColor{200, 200, 200, 255} : NuColor{90, 90, 90, 255};
}

const NuBitmap& BlitSource() {
    static std::unique_ptr<NuBitmap> source;
    if (source == nullptr) {
        source.reset(new NuBitmap({16, 16}, false));
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                // Opaque up to column 11, then 180, 120, 60 and 0, so blits meet full, partial and
                // no alpha. The colours are not multiplied by it: column 15 keeps red 225.
                const uint32_t alpha = x < 12 ? 255u : uint32_t(60 * (15 - x));
                source->GetRow(y)[x] = alpha << 24 | uint32_t(15 * x) << 16 | uint32_t(240 - 12 * y) << 8 |
                                       uint32_t(16 * ((x + y) % 16));
            }
    }
    return *source;
}

const NuAlphaMask& TextMask(bool runs) {
    // One mask without spans and one with; on a shared mask, building the spans would reach the
    // plain family as well.
    static std::unique_ptr<NuAlphaMask> masks[2];
    std::unique_ptr<NuAlphaMask>& mask = masks[runs ? 1 : 0];
    if (mask == nullptr) {
        mask.reset(new NuAlphaMask());
        BuildText(*mask);
        if (runs)
            mask->BuildSpans();
    }
    return *mask;
}

RasterPicture::RasterPicture(NuControl* parent, Kind kind)
    : NuControl(parent, NuString(kind == Kind::kSampler ? "raster.sampler" : "raster sheet")), kind_(kind) {
    const int32_t width = kind == Kind::kSampler ? kSamplerWidth : kSheetWidth;
    const int32_t height = kind == Kind::kSampler ? kSamplerHeight : kSheetHeight;
    SetSize(width, height);
    SetMinimalSize(width, height);
}

void RasterPicture::Paint(NuDrawer& drawer) {
    if (kind_ == Kind::kSampler) {
        static std::unique_ptr<NuBitmap> background = Background(kSamplerWidth, kSamplerHeight, SamplerPicture);
        // Alpha 255 with the copy operation replaces the old pixels, so each repaint blends onto
        // the same ground instead of onto the last result.
        drawer.BitBlt({0, 0, kSamplerWidth - 1, kSamplerHeight - 1}, background.get(), {0, 0}, 255,
                      kNuColorOpCopy);
        for (int32_t op = 1; op <= kRows; ++op)
            for (int32_t family = 0; family < kSamplerFamilies; ++family)
                PaintSamplerCell(drawer, family, op, CellOrigin(family, op));
        for (int32_t shape = 0; shape < kGoldenShapes; ++shape)
            PaintGolden(drawer, shape, StripOrigin(shape, kGoldenTop));
        return;
    }
    static std::unique_ptr<NuBitmap> background = Background(kSheetWidth, kSheetHeight, SheetBackground);
    drawer.BitBlt({0, 0, kSheetWidth - 1, kSheetHeight - 1}, background.get(), {0, 0}, 255, kNuColorOpCopy);
    for (int32_t op = 1; op <= kRows; ++op)
        for (int32_t family = 0; family < kSheetFamilies; ++family)
            PaintSheetCell(drawer, family, op, CellOrigin(family, op));
    const NuPoint dotted = StripOrigin(kDotted, kStripTop);
    drawer.BitBlt(Box(dotted, 0, 0, kPitch - 5, kPitch - 5), const_cast<NuBitmap*>(&DottedCell(dotted)), {0, 0}, 255,
                  kNuColorOpCopy);
    // Starts at kSample because the dotted cell, drawn just above, comes from DottedCell and not
    // from StripImage.
    for (int32_t cell = kSample; cell < kStripCells; ++cell) {
        const NuPoint o = StripOrigin(cell, kStripTop);
        drawer.BitBlt(Box(o, 2, 2, 33, 33), const_cast<NuBitmap*>(&StripImage(cell)), {0, 0}, 255, kNuColorOpCopy);
    }
}

} // namespace nu_pictures

// The control has no parent and nothing here keeps the pointer, so it is the caller's to manage.
NuControl* NuBuildRasterSamplerWindow() {
    return new nu_pictures::RasterPicture(nullptr, nu_pictures::RasterPicture::Kind::kSampler);
}

NuControl* NuBuildRasterSheetWindow() {
    return new nu_pictures::RasterPicture(nullptr, nu_pictures::RasterPicture::Kind::kSheet);
}
