/*
 * Binds the raster templates to NuBitmap and lays them out in one table per drawing family. A
 * table entry first tests that its bitmaps can be drawn on or read, then turns them into plain
 * views and runs the template for one colour operation. Apart from NuBlendPixel, the named
 * functions after the tables take the same path with a fixed operation. On that path an empty or
 * palette bitmap is skipped without an error. The line-to wrappers read the target's pen, and only
 * the polyline wrapper moves it.
 */
#include "ui/raster/bitmap_routines.h"

#include <cstdio>
#include <cstdlib>

#include "core/array.h"
#include "ui/raster/alpha_mask_draw.h"
#include "ui/raster/block_transfer.h"
#include "ui/raster/circle_outline.h"
#include "ui/raster/fill_rectangle.h"
#include "ui/raster/filled_shapes.h"
#include "ui/raster/fractional_line.h"
#include "ui/raster/integer_line.h"
#include "ui/raster/pattern_fill.h"
#include "ui/raster/polygon_fill.h"
#include "ui/raster/rectangle_outline.h"
#include "ui/raster/stretch_blit.h"
#include "ui/text/text_glyphs.h"

namespace {

using namespace nu_raster;

// A bitmap without 32-bit pixels (empty, or a palette image the drawer has
// not expanded) is never drawn on or read.
bool Drawable(const NuBitmap& b) noexcept { return !b.IsEmpty() && !b.HasPalette(); }

// r is a by-value copy, so the narrowing that BitBlt does to it stays here; NuBlitRect is the
// variant that hands the clipped rectangle back.
template <class Op>
void BitBltOn(NuBitmap& t, NuRect r, const NuBitmap& s, NuPoint p, const NuColor& a) {
    if (Drawable(t) && Drawable(s))
        BitBlt<Op>(NuRasterView(t), r, NuRasterSourceView(s), p.x, p.y, a);
}
template <class Op>
void StretchBltOn(NuBitmap& t, NuRect r, const NuBitmap& s, float l, float tp, float rt, float b, const NuColor& a) {
    if (Drawable(t) && Drawable(s))
        StretchBlt<Op>(NuRasterView(t), r, NuRasterSourceView(s), l, tp, rt, b, a);
}
// Only the left and right source edges are fractional here; top and bottom are whole rows.
template <class Op>
void StretchBltHOn(NuBitmap& t, NuRect r, const NuBitmap& s, float l, int32_t tp, float rt, int32_t b,
                   const NuColor& a) {
    if (Drawable(t) && Drawable(s))
        StretchBltH<Op>(NuRasterView(t), r, NuRasterSourceView(s), l, tp, rt, b, a);
}
// The reverse of StretchBltHOn: whole source columns, fractional top and bottom edges.
template <class Op>
void StretchBltVOn(NuBitmap& t, NuRect r, const NuBitmap& s, int32_t l, float tp, int32_t rt, float b,
                   const NuColor& a) {
    if (Drawable(t) && Drawable(s))
        StretchBltV<Op>(NuRasterView(t), r, NuRasterSourceView(s), l, tp, rt, b, a);
}
template <class Op>
void FillRectangleOn(NuBitmap& t, NuRect r, const NuColor& c) {
    if (Drawable(t))
        FillRectangle<Op>(NuRasterView(t), r, c);
}
// Of the colour a only the alpha is passed on, so its red, green and blue have no effect.
template <class Op>
void PatBltOn(NuBitmap& t, NuRect r, const NuBitmap& s, const NuRect& tile, const NuColor& a, NuPoint origin) {
    if (Drawable(t) && Drawable(s))
        PatBlt<Op>(NuRasterView(t), r, NuRasterSourceView(s), tile, a.alpha, origin.x, origin.y);
}
template <class Op>
void AlphaMaskOn(NuBitmap& t, NuRect r, const NuAlphaMask& mask, NuPoint origin, const NuColor& c, int32_t) {
    if (Drawable(t))
        AlphaMask<Op>(NuRasterView(t), r, mask, origin, c);
}
// Reads the pen without moving it: two calls with no SetPenPosition between them start from the
// same point.
template <class Op>
void LineToOn(NuBitmap& t, NuPoint p, const NuColor& c) {
    if (Drawable(t))
        Line<Op>(NuRasterView(t), t.GetPenPosition(), p, c);
}
// The pen starts on the first point; a point equal to the pen draws
// nothing. The pen ends on the last point.
template <class Op>
void PolyLineOn(NuBitmap& t, const NuPoint* points, int32_t count, const NuColor& c) {
    // A null or empty list leaves the pen where it was, while a single point draws nothing but
    // still moves the pen there.
    if (points == nullptr || count <= 0)
        return;
    NuPoint pen = points[0];
    if (Drawable(t)) {
        const NuRasterTarget view = NuRasterView(t);
        for (int32_t i = 1; i < count; ++i) {
            // Points A, A, B therefore give one Line call, from A to B.
            if (points[i].x == pen.x && points[i].y == pen.y)
                continue;
            Line<Op>(view, pen, points[i], c);
            pen = points[i];
        }
    } else {
        // Nothing can be drawn, but the pen must still end where a drawable target would leave it,
        // so that a later line starts from the same point.
        pen = points[count - 1];
    }
    t.SetPenPosition(pen);
}
template <class Op>
void RectangleOn(NuBitmap& t, NuRect r, const NuColor& c) {
    if (Drawable(t))
        Rectangle<Op>(NuRasterView(t), r, c);
}
template <class Op>
void RoundRectangleOn(NuBitmap& t, NuRect r, int32_t radius, const NuColor& c) {
    if (Drawable(t))
        RoundRectangle<Op>(NuRasterView(t), r, radius, c);
}
template <class Op>
void FillRoundRectangleOn(NuBitmap& t, NuRect r, int32_t radius, const NuColor& c) {
    if (Drawable(t))
        FillRoundRectangle<Op>(NuRasterView(t), r, radius, c);
}
template <class Op>
void CircleOn(NuBitmap& t, NuPoint centre, int32_t radius, const NuColor& c) {
    if (Drawable(t))
        Circle<Op>(NuRasterView(t), centre, radius, c);
}
template <class Op>
void FillCircleOn(NuBitmap& t, NuPoint centre, int32_t radius, const NuColor& c) {
    if (Drawable(t))
        FillCircle<Op>(NuRasterView(t), centre, radius, c);
}
// Starts from the fractional pen, which is fetched separately from the whole-pixel pen used by
// LineToOn.
template <class Op>
void LineToFOn(NuBitmap& t, NuPointF p, const NuColor& c) {
    if (Drawable(t))
        LineF<Op>(NuRasterView(t), t.GetPenPositionF(), p, c);
}
template <class Op>
void FillPolygonOn(NuBitmap& t, const NuPoint* points, int32_t count, const NuColor& c) {
    // Unlike PolyLineOn this leaves the pen alone, so an unusable target or list can end the call
    // at once.
    if (!Drawable(t) || points == nullptr || count <= 0)
        return;
    NuArray<NuPoint> list;
    // FillPolygon takes a NuArray, so the caller's points are copied over in their order.
    for (int32_t i = 0; i < count; ++i)
        list.Append(points[i]);
    FillPolygon<Op>(NuRasterView(t), list, c);
}

template <class Op>
void TextOutOn(NuBitmap& t, NuRect r, const NuString& text, NuFont* font, uint8_t flags, const NuColor& c) {
    if (!Drawable(t) || font == nullptr)
        return;
    NuTextLayout::Source source{text, font, 0};
    NuTextLayout layout;
    NuTextLayout::Begin(layout, r, source, flags);
    const NuRasterTarget view = NuRasterView(t);
    // The colour operation reaches the glyph walk only through this lambda: NuTextGlyphs hands it
    // a rectangle, a mask and a colour, and it blends them with Op on the single view built above.
    NuTextGlyphs(layout, c, [&view](NuRect rect, const NuAlphaMask& mask, const NuColor& colour) {
        AlphaMask<Op>(view, rect, mask, NuPoint{0, 0}, colour);
    });
}

// The same families as the NU_RASTER_OP_TABLE tables, without the None entry.
#define NU_ROUTINES(family)                                                                           \
    {&family<OpAlphablend>,      &family<OpModulate>,          &family<OpCopy>,                     \
     &family<OpOverlay>,         &family<OpColor>,             &family<OpInvert>,                   \
     &family<OpAdd>,             &family<OpSubtract>,          &family<OpLighten>,                  \
     &family<OpDarken>,          &family<OpDifference>,        &family<OpIncContrast>,              \
     &family<OpDecContrast>,     &family<OpLightenByContrast>, &family<OpDarkenByContrast>,         \
     &family<OpAddAndOverflow>}

} // namespace

// Ends the program after naming the failed condition and its place. abort need not flush open
// streams, hence the explicit flush before it.
void nu_raster::RasterCheckFailed(const char* condition, const char* file, int line) noexcept {
    std::fprintf(stderr, "%s:%d: raster check failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

// These tables have no None entry, so the index is the operation number minus one: Copy, number 3,
// sits at index 2. The order in NU_ROUTINES must keep following the kValue numbers, because
// nothing here checks it.
const NuFillRectangleRoutine kNuFillRectangleRoutines[kNuColorOpCount] = NU_ROUTINES(FillRectangleOn);
const NuPatBltRoutine kNuPatBltRoutines[kNuColorOpCount] = NU_ROUTINES(PatBltOn);
const NuAlphaMaskRoutine kNuAlphaMaskRoutines[kNuColorOpCount] = NU_ROUTINES(AlphaMaskOn);
const NuTextOutRoutine kNuTextOutRoutines[kNuColorOpCount] = NU_ROUTINES(TextOutOn);
const NuLineToRoutine kNuLineToRoutines[kNuColorOpCount] = NU_ROUTINES(LineToOn);
const NuPolyLineRoutine kNuPolyLineRoutines[kNuColorOpCount] = NU_ROUTINES(PolyLineOn);
const NuBitBltRoutine kNuBitBltRoutines[kNuColorOpCount] = NU_ROUTINES(BitBltOn);
const NuStretchBltRoutine kNuStretchBltRoutines[kNuColorOpCount] = NU_ROUTINES(StretchBltOn);
const NuStretchBltHRoutine kNuStretchBltHRoutines[kNuColorOpCount] = NU_ROUTINES(StretchBltHOn);
const NuStretchBltVRoutine kNuStretchBltVRoutines[kNuColorOpCount] = NU_ROUTINES(StretchBltVOn);
const NuRectangleRoutine kNuRectangleRoutines[kNuColorOpCount] = NU_ROUTINES(RectangleOn);
const NuRoundRectangleRoutine kNuRoundRectangleRoutines[kNuColorOpCount] = NU_ROUTINES(RoundRectangleOn);
// Outline and filled tables share one routine type, so the compiler would accept either family
// here; only the name given to the macro tells them apart.
const NuRoundRectangleRoutine kNuFillRoundRectangleRoutines[kNuColorOpCount] = NU_ROUTINES(FillRoundRectangleOn);
const NuCircleRoutine kNuCircleRoutines[kNuColorOpCount] = NU_ROUTINES(CircleOn);
const NuCircleRoutine kNuFillCircleRoutines[kNuColorOpCount] = NU_ROUTINES(FillCircleOn);
const NuLineToFRoutine kNuLineToFRoutines[kNuColorOpCount] = NU_ROUTINES(LineToFOn);
// Has the polyline's signature, but these routines do not move the pen.
const NuPolyLineRoutine kNuFillPolygonRoutines[kNuColorOpCount] = NU_ROUTINES(FillPolygonOn);

void NuBlendPixel(NuBitmap& target, const NuColor& color, int32_t x, int32_t y, uint8_t coverage) noexcept {
    // The caller clips; the pixel must at least exist.
    NU_RASTER_CHECK(x >= 0 && y >= 0 && x < target.GetWidth() && y < target.GetHeight());
    // Writes straight into the row without the Drawable test or the clip rectangle, so the target
    // must hold 32-bit pixels. The colour channels are blended and the target's alpha byte stays
    // as it was.
    ShapeAt<OpAlphablend>(target.GetRow(y) + x, color, coverage);
}

// rect is narrowed to the part that was copied, which the caller can read afterwards. If either
// bitmap is not drawable, rect comes back unchanged.
void NuBlitRect(NuBitmap& target, NuRect& rect, const NuBitmap& source, NuPoint sourcePosition,
                const NuColor& alpha) noexcept {
    if (Drawable(target) && Drawable(source))
        BitBlt<OpCopy>(NuRasterView(target), rect, NuRasterSourceView(source), sourcePosition.x, sourcePosition.y,
                       alpha);
}

// The caller's rect is not modified, since StretchBltOn works on its own copy.
void NuStretchRectBilinear(NuBitmap& target, const NuRect& rect, const NuBitmap& source, float sourceLeft,
                           float sourceTop, float sourceRight, float sourceBottom, const NuColor& alpha) noexcept {
    StretchBltOn<OpCopy>(target, rect, source, sourceLeft, sourceTop, sourceRight, sourceBottom, alpha);
}

// With OpCopy the colour replaces the outline pixels and its alpha is stored in them, whereas
// NuRectangleAlphablend mixes the colour in and keeps their alpha.
void NuRectangleRaster(NuBitmap& target, const NuRect& rect, const NuColor& color) noexcept {
    RectangleOn<OpCopy>(target, rect, color);
}

void NuHLineAlphablend(NuBitmap& target, int32_t x0, int32_t y, int32_t x1, const NuColor& color) noexcept {
    if (Drawable(target))
        HLine<OpAlphablend>(NuRasterView(target), x0, y, x1, color);
}

void NuVLineAlphablend(NuBitmap& target, int32_t x, int32_t y0, int32_t y1, const NuColor& color) noexcept {
    if (Drawable(target))
        VLine<OpAlphablend>(NuRasterView(target), x, y0, y1, color);
}

void NuRectangleAlphablend(NuBitmap& target, const NuRect& rect, const NuColor& color) noexcept {
    RectangleOn<OpAlphablend>(target, rect, color);
}

void NuCircleAlphablend(NuBitmap& target, NuPoint centre, int32_t radius, const NuColor& color) noexcept {
    CircleOn<OpAlphablend>(target, centre, radius, color);
}

void NuFillCircleAlphablend(NuBitmap& target, NuPoint centre, int32_t radius, const NuColor& color) noexcept {
    FillCircleOn<OpAlphablend>(target, centre, radius, color);
}

// Overlay also raises the target's alpha, so the disc shows up on a fully transparent bitmap;
// NuFillCircleAlphablend would leave that alpha at 0.
void NuFillCircleOverlay(NuBitmap& target, NuPoint centre, int32_t radius, const NuColor& color) noexcept {
    FillCircleOn<OpOverlay>(target, centre, radius, color);
}

// Both ends are given by the caller, so unlike LineToFOn the target's pen plays no part.
void NuLineFOverlay(NuBitmap& target, NuPointF start, NuPointF end, const NuColor& color) noexcept {
    if (Drawable(target))
        LineF<OpOverlay>(NuRasterView(target), start, end, color);
}

void NuLineAlphablend(NuBitmap& target, NuPoint from, NuPoint to, const NuColor& color) noexcept {
    if (Drawable(target))
        Line<OpAlphablend>(NuRasterView(target), from, to, color);
}

// LineDotted takes no colour operation, which is why this line style has no table of sixteen
// routines.
void NuLineDotted(NuBitmap& target, NuPoint from, NuPoint to, const NuColor (&pair)[2]) noexcept {
    if (Drawable(target))
        LineDotted(NuRasterView(target), from, to, pair);
}
