/*
 * Draws shapes, text and other bitmaps into one target bitmap, picking between direct pixel
 * writes, the platform's drawing and a table of raster routines indexed by the colour operation. A
 * typical drawing method checks the operation and the target, expands palettes, prepares the
 * source if there is one, asks a Choose...Road function and then runs that road, falling back to
 * the raster. Clip rectangle and pen position live in the target bitmap, so the roads share them.
 * Blended sources also need their alpha system bitmap, which PrepareBitmap makes once and
 * UpdateBitmap discards.
 */
#include "ui/draw/bitmap_drawer.h"

#include <cmath>
#include <cstring>

#include "core/exception.h"
#include "primitives/dispatch/catalogue.h"
#include "ui/draw/drawing_recorder.h"
#include "ui/draw/stretch_cache.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/sys_bitmap.h"
#include "ui/raster/raster_routines.h"
#include "ui/raster/raster_target.h"
#include "ui/text/font.h"

namespace {

// The raster routines take a blit's overall opacity as the alpha of a colour; the colour channels
// are left at zero.
NuColor AlphaColor(uint8_t alpha) noexcept { return NuColor{0, 0, 0, alpha}; }

// Right and bottom edges belong to the rectangle, as with the other rectangles here, so {0, 0, -1,
// -1} contains no point.
bool Inside(const NuRect& clip, NuPoint p) noexcept {
    return p.x >= clip.left && p.x <= clip.right && p.y >= clip.top && p.y <= clip.bottom;
}

// A palette source is expanded through its palette before any road reads it.
NuBitmap* UsableSource(NuBitmap* source) {
    if (source == nullptr || source->IsEmpty())
        return nullptr;
    source->ExpandPalette();
    return source;
}

}  // namespace

NuDrawerToNuBitmap::~NuDrawerToNuBitmap() = default;

NuBitmap* NuDrawerToNuBitmap::DrawableTarget() {
    // Drawing methods call this before they touch pixels or choose a road. The expansion lets the
    // code below treat a row as 32-bit pixels.
    if (target_ == nullptr || target_->IsEmpty())
        return nullptr;
    target_->ExpandPalette();
    return target_;
}

int32_t NuDrawerToNuBitmap::GetWidth() { return target_ != nullptr ? target_->GetWidth() : 0; }

int32_t NuDrawerToNuBitmap::GetHeight() { return target_ != nullptr ? target_->GetHeight() : 0; }

// Without a target the result is an empty rectangle: with inclusive edges, a right of -1 and a
// left of 0 make a width of zero.
NuRect NuDrawerToNuBitmap::GetClipRect() { return target_ != nullptr ? target_->GetClip() : NuRect{0, 0, -1, -1}; }

void NuDrawerToNuBitmap::SetClipRect(const NuRect& rect) {
    if (target_ == nullptr)
        return;
    // The clip is kept twice, in the bitmap for the raster and the direct writes, and in the
    // system bitmap for platform drawing. Setting just one would make the roads clip differently.
    target_->SetClip(rect);
    if (target_->GetSystemBitmap() != nullptr)
        target_->GetSystemBitmap()->SetClip(rect);
}

NuDrawerToNuBitmap::Road NuDrawerToNuBitmap::ChooseBitBltRoad(const NuBitmap* source, int32_t op) const noexcept {
    if (!NuColorOpDraws(op) || target_ == nullptr || source == nullptr)
        return Road::kNothing;
    // Decided before the size check, since BitBlt hands a copy straight to CopyRect and needs no
    // prepared source.
    if (op == kNuColorOpCopy)
        return Road::kFast;
    if (source->GetWidth() < 1 || source->GetHeight() < 1)
        return Road::kNothing;
    // Blending on the platform needs a target with a system bitmap and no palette; any other
    // target, and the remaining operations, go to the raster.
    if (op == kNuColorOpAlphablend && target_->GetSystemBitmap() != nullptr && !target_->HasPalette())
        return Road::kPlatform;
    return Road::kRaster;
}

// Unlike BitBlt there is no fast road here: a copying pattern is also drawn by the raster routine.
NuDrawerToNuBitmap::Road NuDrawerToNuBitmap::ChoosePatBltRoad(const NuBitmap* source, int32_t op) const noexcept {
    if (!NuColorOpDraws(op) || target_ == nullptr || source == nullptr || source->GetWidth() < 1 ||
        source->GetHeight() < 1)
        return Road::kNothing;
    if (op == kNuColorOpAlphablend && target_->GetSystemBitmap() != nullptr && !target_->HasPalette())
        return Road::kPlatform;
    return Road::kRaster;
}

NuDrawerToNuBitmap::Road NuDrawerToNuBitmap::ChooseFillRoad(const NuColor& color, int32_t op) const noexcept {
    if (!NuColorOpDraws(op) || target_ == nullptr)
        return Road::kNothing;
    // Blending a fully opaque colour gives the colour itself, so it can be written like a copy. An
    // alpha of 254 already needs the raster.
    if (op == kNuColorOpCopy || (op == kNuColorOpAlphablend && color.alpha == 255))
        return Road::kFast;
    return Road::kRaster;
}

namespace {

// A section over the bitmap's own 32-bit pixels.
bool HasSystemPixels(const NuBitmap& bitmap) noexcept {
    return bitmap.GetSystemBitmap() != nullptr && !bitmap.HasPalette();
}

// Opaque enough for the system's pen and brush, which write no alpha.
bool SystemDrawable(const NuColor& color, int32_t op) noexcept {
    // A blend with alpha 240 goes to the system and one with 239 to the raster, where the alpha is
    // honoured.
    return op == kNuColorOpCopy || (op == kNuColorOpAlphablend && color.alpha >= 240);
}

// GDI keeps coordinates within 27 bits; geometry beyond takes the raster.
constexpr int64_t kSystemCoordinateLimit = int64_t(1) << 27;

// Takes 64-bit values so that callers can pass sums such as centre plus radius without overflow.
// The limit itself, 134217728, is already refused.
bool SystemCoordinates(int64_t left, int64_t top, int64_t right, int64_t bottom) noexcept {
    return left > -kSystemCoordinateLimit && top > -kSystemCoordinateLimit && right < kSystemCoordinateLimit &&
           bottom < kSystemCoordinateLimit;
}

bool SystemCoordinates(const NuArray<NuPoint>& points) noexcept {
    // One point out of range sends the whole list to the raster, so a figure is never split
    // between the two roads.
    for (int32_t i = 0; i < points.GetCount(); ++i)
        if (!SystemCoordinates(points[i].x, points[i].y, points[i].x, points[i].y))
            return false;
    return true;
}

}  // namespace

NuDrawerToNuBitmap::Road NuDrawerToNuBitmap::ChooseShapeRoad(const NuColor& color, int32_t op) const noexcept {
    if (!NuColorOpDraws(op) || target_ == nullptr)
        return Road::kNothing;
    // Curves, polylines and polygons use the system only while systemDrawing_ is set;
    // ChooseRectangleRoad leaves that switch out, so plain outlines do not depend on it.
    if (systemDrawing_ && SystemDrawable(color, op) && HasSystemPixels(*target_))
        return Road::kPlatform;
    return Road::kRaster;
}

NuDrawerToNuBitmap::Road NuDrawerToNuBitmap::ChooseRectangleRoad(const NuColor& color, int32_t op) const noexcept {
    if (!NuColorOpDraws(op) || target_ == nullptr)
        return Road::kNothing;
    if (SystemDrawable(color, op) && HasSystemPixels(*target_))
        return Road::kPlatform;
    return Road::kRaster;
}

NuDrawerToNuBitmap::Road NuDrawerToNuBitmap::ChooseStretchRoad(const NuBitmap* source, int32_t op,
                                                               bool oneWay) const noexcept {
    if (!NuColorOpDraws(op) || target_ == nullptr || source == nullptr)
        return Road::kNothing;
    const bool systemTarget = HasSystemPixels(*target_);
    // Tested before the source size, because StretchBlt asks for this road before it has expanded
    // or prepared the source. One-way stretches pass oneWay and never get it for a copy.
    if (!oneWay && op == kNuColorOpCopy && systemTarget && HasSystemPixels(*source))
        return Road::kPlatform;
    if (source->GetWidth() < 1 || source->GetHeight() < 1)
        return Road::kNothing;
    if (op == kNuColorOpAlphablend && systemTarget)
        return Road::kPlatform;
    return Road::kRaster;
}

void NuDrawerToNuBitmap::PatBlt(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect,
                                uint8_t alpha, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::PatBlt", [&] {
        // These calls matter for their effect as well as their result: palettes are expanded here,
        // before the road is chosen from the bitmaps' state.
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr || UsableSource(source) == nullptr)
            return;
        // Runs for both roads, so a source whose alpha bitmap cannot be made draws nothing, not
        // even through the raster.
        if (!PrepareBitmap(*source))
            return;
        // The source rectangle is cut to the source bitmap on both roads.
        const NuRect cut = NuIntersectRect(sourceRect, {0, 0, source->GetWidth() - 1, source->GetHeight() - 1});
        // With inclusive edges, a 16 by 16 source and a requested {8, 8, 31, 31} leave {8, 8, 15,
        // 15} as the pattern. No overlap leaves an empty rectangle and nothing to draw.
        if (NuIsEmptyRect(cut) || NuIsEmptyRect(destination))
            return;
        const Road road = ChoosePatBltRoad(source, op);
        if (road == Road::kPlatform) {
            NuPlatformAlphaBlend(*target_, destination, *source, cut, alpha, true);
            return;
        }
        // An operation without an entry in the table yields a null routine and draws nothing; the
        // other raster calls follow the same pattern.
        if (NuPatBltRoutine routine = NuRasterRoutine(kNuRasterRoutines.patBlt, op))
            routine(*target_, destination, *source, cut, AlphaColor(alpha), {destination.left, destination.top});
    });
}

void NuDrawerToNuBitmap::BitBlt(const NuRect& destination, NuBitmap* source, NuPoint sourcePosition,
                                uint8_t alpha, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::BitBlt", [&] {
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr || UsableSource(source) == nullptr)
            return;
        // Leaves before PrepareBitmap, as a plain copy does not use the source's alpha bitmap.
        if (op == kNuColorOpCopy) {
            NuRect rect = destination;
            NuBitmap::CopyRect(*target_, rect, *source, sourcePosition);
            return;
        }
        if (!PrepareBitmap(*source))
            return;
        if (ChooseBitBltRoad(source, op) == Road::kPlatform) {
            if (NuIsEmptyRect(destination))
                return;
            // The inclusive far edge of the source area, formed in 64 bits so that extreme
            // rectangles cannot overflow. Position 10 with a destination from 0 to 49 gives 59,
            // which needs a source at least 60 wide.
            const int64_t right = int64_t(sourcePosition.x) + (int64_t(destination.right) - destination.left);
            const int64_t bottom = int64_t(sourcePosition.y) + (int64_t(destination.bottom) - destination.top);
            // No software clipping on this road: a source area outside the
            // source bitmap makes the platform call fail.
            if (sourcePosition.x < 0 || sourcePosition.y < 0 || right >= source->GetWidth() ||
                bottom >= source->GetHeight())
                return;
            NuPlatformAlphaBlend(*target_, destination, *source,
                                 {sourcePosition.x, sourcePosition.y, int32_t(right), int32_t(bottom)}, alpha, false);
            return;
        }
        if (NuBitBltRoutine routine = NuRasterRoutine(kNuRasterRoutines.bitBlt, op))
            routine(*target_, destination, *source, sourcePosition, AlphaColor(alpha));
    });
}

void NuDrawerToNuBitmap::AlphaMask(const NuRect& destination, NuAlphaMask* mask, NuPoint maskPosition,
                                   const NuColor& color, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::AlphaMask", [&] {
        if (!NuColorOpDraws(op) || mask == nullptr || DrawableTarget() == nullptr)
            return;
        // Masks have a raster routine only, so there is no road to choose.
        if (NuAlphaMaskRoutine routine = NuRasterRoutine(kNuRasterRoutines.alphaMask, op))
            routine(*target_, destination, *mask, maskPosition, color, 0);
    });
}

void NuDrawerToNuBitmap::AlignedTextOut(NuFont* font, const NuRect& rect, const NuString& text, uint8_t flags,
                                        const NuColor& color, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::AlignedTextOut", [&] {
        // The lookup stands in for the NuColorOpDraws test used elsewhere: without a routine there
        // is nothing to do.
        const NuTextOutRoutine routine = NuRasterRoutine(kNuRasterRoutines.textOut, op);
        if (routine == nullptr || font == nullptr || DrawableTarget() == nullptr)
            return;
        // The shadow takes the inverse of the text colour, and its alpha scales with the text's:
        // alpha 255 and a textShadow_ of 128 give 256 * 128 >> 8 = 128. A textShadow_ of 0 turns
        // shadows off.
        const NuColor shadow{uint8_t(255 - color.blue), uint8_t(255 - color.green), uint8_t(255 - color.red),
                             uint8_t(((color.alpha + 1) * textShadow_) >> 8)};
        // Fonts with a line height of 10 or less get no shadow. It is drawn before the text, so
        // the text covers it where they overlap.
        if (font->GetLineHeight() > 10 && shadow.alpha != 0) {
            // Moves the shadow one pixel right and down, but stops at INT32_MAX, where adding one
            // would be a signed overflow.
            auto next = [](int32_t v) { return v < INT32_MAX ? v + 1 : v; };
            const NuRect moved{next(rect.left), next(rect.top), next(rect.right), next(rect.bottom)};
            routine(*target_, moved, text, font, flags, shadow);
        }
        if (color.alpha == 0)
            return;
        routine(*target_, rect, text, font, flags, color);
        // The recorder hears of the text once, with the unshifted rectangle, and not at all for
        // fully transparent text because of the return above.
        if (NuDrawingRecorder* recorder = NuDrawingRecorder::GetInstalled())
            recorder->OnText(*this, font, rect, text, flags);
    });
}

void NuDrawerToNuBitmap::MoveTo(NuPoint point) {
    NuGuardBoundary("NuDrawerToNuBitmap::MoveTo", [&] {
        // The pen belongs to the bitmap, not to this drawer, so it outlives the drawer and is what
        // LineTo starts from.
        if (target_ != nullptr)
            target_->SetPenPosition(point);
    });
}

void NuDrawerToNuBitmap::LineTo(NuPoint point, const NuColor& color, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::LineTo", [&] {
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr)
            return;
        const NuPoint pen = target_->GetPenPosition();
        // A line of zero length draws nothing, not even a dot.
        if (pen.x == point.x && pen.y == point.y)
            return;
        // The routine receives just the end point and reads the start from the target's pen, so
        // the pen may move only afterwards. It moves even when the operation has no routine, which
        // keeps a chain of lines connected.
        if (NuLineToRoutine routine = NuRasterRoutine(kNuRasterRoutines.lineTo, op))
            routine(*target_, point, color);
        target_->SetPenPosition(point);
    });
}

void NuDrawerToNuBitmap::MoveToF(NuPointF point) {
    NuGuardBoundary("NuDrawerToNuBitmap::MoveToF", [&] {
        if (target_ != nullptr)
            target_->SetPenPositionF(point);
    });
}

void NuDrawerToNuBitmap::LineToF(NuPointF point, const NuColor& color, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::LineToF", [&] {
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr)
            return;
        const NuPointF pen = target_->GetPenPositionF();
        // The tolerance is so small that for ordinary coordinates this is a test for equality,
        // written without comparing floating-point values directly.
        if (std::fabs(pen.x - point.x) < 1e-50 && std::fabs(pen.y - point.y) < 1e-50)
            return;
        if (NuLineToFRoutine routine = NuRasterRoutine(kNuRasterRoutines.lineToF, op))
            routine(*target_, point, color);
        target_->SetPenPositionF(point);
    });
}

void NuDrawerToNuBitmap::FillRectangle(const NuRect& rect, const NuColor& color, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::FillRectangle", [&] {
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr)
            return;
        if (ChooseFillRoad(color, op) == Road::kFast) {
            // The fast road writes memory itself, so it has to clip here; it relies on the clip
            // lying within the bitmap.
            const NuRect area = NuIntersectRect(rect, target_->GetClip());
            if (NuIsEmptyRect(area))
                return;
            uint8_t value[4];
            std::memcpy(value, &color, 4);
            // Rows follow one another without padding, four bytes to a pixel.
            const int32_t stride = target_->GetWidth() * 4;
            uint8_t* start = reinterpret_cast<uint8_t*>(target_->GetRow(area.top) + area.left);
            // Inclusive edges become a size by adding one: an area from 2 to 5 is 4 pixels wide.
            NuImageFill8u4(value, start, stride, {area.right - area.left + 1, area.bottom - area.top + 1});
            return;
        }
        if (NuFillRectangleRoutine routine = NuRasterRoutine(kNuRasterRoutines.fillRectangle, op))
            routine(*target_, rect, color);
    });
}

void NuDrawerToNuBitmap::StretchBlt(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect,
                                    uint8_t alpha, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::StretchBlt", [&] {
        // The source is tested for null only; expanding its palette waits until the system copy
        // below has been ruled out.
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr || source == nullptr)
            return;
        // The system copy reads the section as it is, before any preparing.
        // It would mirror a reversed rectangle, which the raster does not:
        // those stay with the raster.
        if (op == kNuColorOpCopy && ChooseStretchRoad(source, op, false) == Road::kPlatform &&
            !NuIsEmptyRect(sourceRect)) {
            if (!NuIsEmptyRect(destination))
                NuPlatformStretchCopy(*target_, destination, *source, sourceRect);
            return;
        }
        if (UsableSource(source) == nullptr || !PrepareBitmap(*source))
            return;
        if (ChooseStretchRoad(source, op, false) == Road::kPlatform) {
            if (!NuIsEmptyRect(destination))
                NuPlatformAlphaBlend(*target_, destination, *source, sourceRect, alpha, false);
            return;
        }
        if (NuStretchBltRoutine routine = NuRasterRoutine(kNuRasterRoutines.stretchBlt, op))
            routine(*target_, destination, *source, float(sourceRect.left), float(sourceRect.top),
                    float(sourceRect.right), float(sourceRect.bottom), AlphaColor(alpha));
    });
}

void NuDrawerToNuBitmap::StretchBltReusing(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect,
                                           uint8_t alpha, int32_t op, NuStretchCache& cache) {
    // Only the raster's pixels are kept; every other road stretches as ever.
    const bool done = op != kNuColorOpCopy && NuGuardBoundary("NuDrawerToNuBitmap::StretchBltReusing", false, [&] {
        // The result says whether the call is finished, not whether pixels were drawn: if nothing
        // can be drawn, true spares StretchBlt the same futile checks.
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr || UsableSource(source) == nullptr ||
            !PrepareBitmap(*source))
            return true;
        if (ChooseStretchRoad(source, op, false) != Road::kRaster)
            return false;
        // A false from the cache means that it did not draw, and the ordinary stretch takes over.
        return cache.Draw(*target_, destination, *source, sourceRect, alpha, op);
    });
    // Reached with false for plain copies, for roads other than the raster, for a refusal by the
    // cache and for a failure inside the guard, whose fallback result is false.
    if (!done)
        StretchBlt(destination, source, sourceRect, alpha, op);
}

void NuDrawerToNuBitmap::StretchBltH(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect,
                                     uint8_t alpha, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::StretchBltH", [&] {
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr || UsableSource(source) == nullptr ||
            !PrepareBitmap(*source))
            return;
        // Passing true for oneWay rules out the system copy, so the platform is used here for
        // alpha blending alone.
        if (ChooseStretchRoad(source, op, true) == Road::kPlatform) {
            NuPlatformAlphaBlendBands(*target_, destination, *source, sourceRect, alpha, false);
            return;
        }
        // Only the horizontal source edges are floats, since this is the stretched axis; top and
        // bottom stay whole rows.
        if (NuStretchBltHRoutine routine = NuRasterRoutine(kNuRasterRoutines.stretchBltH, op))
            routine(*target_, destination, *source, float(sourceRect.left), sourceRect.top,
                    float(sourceRect.right), sourceRect.bottom, AlphaColor(alpha));
    });
}

void NuDrawerToNuBitmap::StretchBltV(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect,
                                     uint8_t alpha, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::StretchBltV", [&] {
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr || UsableSource(source) == nullptr ||
            !PrepareBitmap(*source))
            return;
        if (ChooseStretchRoad(source, op, true) == Road::kPlatform) {
            // The last argument selects the axis: true for this vertical stretch, false in
            // StretchBltH.
            NuPlatformAlphaBlendBands(*target_, destination, *source, sourceRect, alpha, true);
            return;
        }
        // The reverse of StretchBltH: top and bottom are floats, left and right whole columns.
        if (NuStretchBltVRoutine routine = NuRasterRoutine(kNuRasterRoutines.stretchBltV, op))
            routine(*target_, destination, *source, sourceRect.left, float(sourceRect.top), sourceRect.right,
                    float(sourceRect.bottom), AlphaColor(alpha));
    });
}

void NuDrawerToNuBitmap::Rectangle(const NuRect& rect, const NuColor& color, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::Rectangle", [&] {
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr)
            return;
        // Coordinates too large for the system drop through to the raster below instead of being
        // cut.
        if (ChooseRectangleRoad(color, op) == Road::kPlatform &&
            SystemCoordinates(rect.left, rect.top, rect.right, rect.bottom)) {
            // The raster's outline of a reversed rectangle covers the same
            // pixels as the ordered one.
            const NuRect box = {rect.left < rect.right ? rect.left : rect.right,
                                rect.top < rect.bottom ? rect.top : rect.bottom,
                                rect.left < rect.right ? rect.right : rect.left,
                                rect.top < rect.bottom ? rect.bottom : rect.top};
            // The box has its edges in order by now: {9, 2, 3, 7} arrives as {3, 2, 9, 7}.
            NuPlatformDrawShape(*target_, NuPlatformShape::kRectangle, box, 0, nullptr, 0, color);
            return;
        }
        if (NuRectangleRoutine routine = NuRasterRoutine(kNuRasterRoutines.rectangle, op))
            routine(*target_, rect, color);
    });
}

void NuDrawerToNuBitmap::RoundRectangle(const NuRect& rect, int32_t radius, const NuColor& color, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::RoundRectangle", [&] {
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr)
            return;
        // SystemRoundRectangle returns true when the matter is settled, which includes having
        // nothing to draw. False alone sends the shape on to the raster; the filled form and the
        // circles work the same way.
        if (ChooseShapeRoad(color, op) == Road::kPlatform && SystemRoundRectangle(rect, radius, color, false))
            return;
        if (NuRoundRectangleRoutine routine = NuRasterRoutine(kNuRasterRoutines.roundRectangle, op))
            routine(*target_, rect, radius, color);
    });
}

void NuDrawerToNuBitmap::FillRoundRectangle(const NuRect& rect, int32_t radius, const NuColor& color, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::FillRoundRectangle", [&] {
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr)
            return;
        // Shares the helper with the outline; the final true selects the filled shape.
        if (ChooseShapeRoad(color, op) == Road::kPlatform && SystemRoundRectangle(rect, radius, color, true))
            return;
        if (NuRoundRectangleRoutine routine = NuRasterRoutine(kNuRasterRoutines.fillRoundRectangle, op))
            routine(*target_, rect, radius, color);
    });
}

void NuDrawerToNuBitmap::Circle(NuPoint centre, int32_t radius, const NuColor& color, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::Circle", [&] {
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr)
            return;
        // Radius limits are left to SystemCircle, which settles invalid ones itself, so they do
        // not reach the raster from this road.
        if (ChooseShapeRoad(color, op) == Road::kPlatform && SystemCircle(centre, radius, color, false))
            return;
        if (NuCircleRoutine routine = NuRasterRoutine(kNuRasterRoutines.circle, op))
            routine(*target_, centre, radius, color);
    });
}

void NuDrawerToNuBitmap::FillCircle(NuPoint centre, int32_t radius, const NuColor& color, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::FillCircle", [&] {
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr)
            return;
        if (ChooseShapeRoad(color, op) == Road::kPlatform && SystemCircle(centre, radius, color, true))
            return;
        if (NuCircleRoutine routine = NuRasterRoutine(kNuRasterRoutines.fillCircle, op))
            routine(*target_, centre, radius, color);
    });
}

void NuDrawerToNuBitmap::PolyLine(const NuArray<NuPoint>& points, const NuColor& color, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::PolyLine", [&] {
        // An empty list has to leave here, because both roads take the address of the first point.
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr || points.GetCount() == 0)
            return;
        if (ChooseShapeRoad(color, op) == Road::kPlatform && SystemCoordinates(points)) {
            // Both roads leave the pen on the last point.
            target_->SetPenPosition(points[points.GetCount() - 1]);
            // A single point has no segment, so it only moves the pen.
            if (points.GetCount() > 1)
                NuPlatformDrawShape(*target_, NuPlatformShape::kPolyLine, {}, 0, &points[0], points.GetCount(),
                                    color);
            return;
        }
        if (NuPolyLineRoutine routine = NuRasterRoutine(kNuRasterRoutines.polyLine, op))
            routine(*target_, &points[0], points.GetCount(), color);
    });
}

void NuDrawerToNuBitmap::FillPolygon(const NuArray<NuPoint>& points, const NuColor& color, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::FillPolygon", [&] {
        if (!NuColorOpDraws(op) || DrawableTarget() == nullptr || points.GetCount() == 0)
            return;
        if (ChooseShapeRoad(color, op) == Road::kPlatform && SystemCoordinates(points)) {
            // Without a sloped edge the raster fills nothing; the system
            // would draw the outline.
            for (int32_t i = 1; i < points.GetCount(); ++i) {
                // One point at another height than the first is enough to show that the polygon is
                // not flat. Points (0,5), (9,5) and (4,5) draw nothing.
                if (points[i].y != points[0].y) {
                    NuPlatformDrawShape(*target_, NuPlatformShape::kPolygon, {}, 0, &points[0], points.GetCount(),
                                        color);
                    // The call above passed the whole polygon, so a second match must not draw it
                    // again.
                    break;
                }
            }
            // Returns for flat polygons too; they are settled and are not handed to the raster.
            return;
        }
        if (NuPolyLineRoutine routine = NuRasterRoutine(kNuRasterRoutines.fillPolygon, op))
            routine(*target_, &points[0], int32_t(points.GetCount()), color);
    });
}

// The system shapes draw nothing where the raster draws nothing (negative
// or oversized radii, reversed rectangles); false: geometry beyond the
// system's coordinates, for the raster to draw.
bool NuDrawerToNuBitmap::SystemCircle(NuPoint centre, int32_t radius, const NuColor& color, bool filled) {
    // True means settled: such a radius draws nothing, and the caller must not try the raster.
    if (radius < 0 || radius > nu_raster::kMaxRadius)
        return true;
    // Widened so that centre minus or plus radius cannot overflow. The check below then proves
    // that the sums fit before they are narrowed to int32_t for the box.
    const int64_t x = centre.x, y = centre.y;
    if (!SystemCoordinates(x - radius, y - radius, x + radius, y + radius))
        return false;
    // Centre 10 and radius 3 give edges 7 and 13, which is 7 pixels counted inclusively.
    const NuRect box = {int32_t(x - radius), int32_t(y - radius), int32_t(x + radius), int32_t(y + radius)};
    NuPlatformDrawShape(*target_, filled ? NuPlatformShape::kFillEllipse : NuPlatformShape::kEllipse, box, 0,
                        nullptr, 0, color);
    return true;
}

bool NuDrawerToNuBitmap::SystemRoundRectangle(const NuRect& rect, int32_t radius, const NuColor& color,
                                              bool filled) {
    // Tested before the coordinates, so an invalid shape counts as settled wherever it lies.
    if (radius < 0 || rect.right < rect.left || rect.bottom < rect.top)
        return true;
    if (!SystemCoordinates(rect.left, rect.top, rect.right, rect.bottom))
        return false;
    // The raster's clamp; a corner is then the quarter of a 2r x 2r ellipse
    // on both roads.
    int64_t r = radius;
    // Each corner may take at most half of a side. For a rectangle from 0 to 20 by 0 to 8, radius
    // 10 passes the width and is cut to 4 by the height, so the system gets a corner ellipse of 8.
    r = r < (int64_t(rect.right) - rect.left) / 2 ? r : (int64_t(rect.right) - rect.left) / 2;
    r = r < (int64_t(rect.bottom) - rect.top) / 2 ? r : (int64_t(rect.bottom) - rect.top) / 2;
    // Checked after the clamp, so a huge radius on a small rectangle still draws with the reduced
    // corner.
    if (r > nu_raster::kMaxRadius)
        return true;
    NuPlatformDrawShape(*target_, filled ? NuPlatformShape::kFillRoundRectangle : NuPlatformShape::kRoundRectangle,
                        rect, int32_t(2 * r), nullptr, 0, color);
    return true;
}

void NuDrawerToNuBitmap::FillRectangleGradient(const NuRect& rect, const NuColor& start, const NuColor& end,
                                               int32_t direction, int32_t op) {
    NuGuardBoundary("NuDrawerToNuBitmap::FillRectangleGradient", [&] {
        if (!NuColorOpDraws(op) || NuIsEmptyRect(rect) || DrawableTarget() == nullptr)
            return;
        // Direction 1 changes colour from left to right in vertical lines; any other value runs
        // from top to bottom in horizontal lines.
        const bool columns = direction == 1;
        // The distance between the first and last line, not their count, so that the last line
        // lands exactly on the end colour's weight.
        const int64_t n = columns ? int64_t(rect.right) - rect.left : int64_t(rect.bottom) - rect.top;
        // A rectangle one line thick has n = 0; the divisor of 1 avoids a division by zero, and
        // that line gets the start colour's weight.
        const int64_t divisor = n > 1 ? n : 1;
        // The colour is walked as four bytes in a row beginning with blue, so the alpha is blended
        // along with the colour channels.
        const uint8_t* s = &start.blue;
        const uint8_t* e = &end.blue;
        // Only the lines inside the clip: a rectangle reaching far outside
        // it (a graph zoomed in a long way) would cost a line per pixel.
        const NuRect clip = target_->GetClip();
        // Clip edges as line offsets from the rectangle's start; the loop bounds combine them with
        // 0 and n, and no line is drawn when they do not meet.
        const int64_t from = columns ? int64_t(clip.left) - rect.left : int64_t(clip.top) - rect.top;
        const int64_t to = columns ? int64_t(clip.right) - rect.left : int64_t(clip.bottom) - rect.top;
        for (int64_t d = std::max<int64_t>(from, 0); d <= std::min(n, to); ++d) {
            // The end colour's weight, from 0 on the first line to 255 on the last. The product is
            // formed in 64 bits, as d can approach 2^32.
            const int64_t t = d * 255 / divisor;
            NuColor color;
            uint8_t* c = &color.blue;
            // The weights add up to 255 but the shift divides by 256, so a channel that is 200 at
            // both ends comes out as 199. Two opaque ends give alpha 254, which under alpha
            // blending takes FillRectangle's raster road.
            for (int32_t i = 0; i < 4; ++i)
                c[i] = uint8_t((e[i] * t + s[i] * (255 - t)) >> 8);
            const NuRect line = columns ? NuRect{int32_t(rect.left + d), rect.top, int32_t(rect.left + d), rect.bottom}
                                        : NuRect{rect.left, int32_t(rect.top + d), rect.right, int32_t(rect.top + d)};
            // FillRectangle clips the line along its length and applies the operation, so neither
            // is handled here.
            FillRectangle(line, color, op);
        }
    });
}

NuColor NuDrawerToNuBitmap::GetPixel(NuPoint point) {
    return NuGuardBoundary("NuDrawerToNuBitmap::GetPixel", NuColor{0, 0, 0, 255}, [&] {
        NuBitmap* target = DrawableTarget();
        // Opaque black stands for points outside the clip and a missing target, and is also the
        // guard's fallback, so callers cannot tell these from a black pixel.
        if (target == nullptr || !Inside(target->GetClip(), point))
            return NuColor{0, 0, 0, 255};
        NuColor color;
        std::memcpy(&color, target->GetRow(point.y) + point.x, 4);
        return color;
    });
}

void NuDrawerToNuBitmap::SetPixel(NuPoint point, const NuColor& color) {
    NuGuardBoundary("NuDrawerToNuBitmap::SetPixel", [&] {
        NuBitmap* target = DrawableTarget();
        if (target == nullptr || !Inside(target->GetClip(), point))
            return;
        // Stores all four bytes as given, alpha included; nothing is blended, and there is no
        // operation to choose.
        std::memcpy(target->GetRow(point.y) + point.x, &color, 4);
    });
}

void NuDrawerToNuBitmap::CreateBitmap(NuBitmap& bitmap, NuSize size) noexcept {
    NuGuardBoundary("NuDrawerToNuBitmap::CreateBitmap", [&] { bitmap.Create(size, true); });
}

bool NuDrawerToNuBitmap::PrepareBitmap(NuBitmap& bitmap) noexcept {
    return NuGuardBoundary("NuDrawerToNuBitmap::PrepareBitmap", false, [&] {
        if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1)
            return false;
        // An existing alpha bitmap is reused without comparing it with the pixels. After changing
        // a bitmap's pixels, call UpdateBitmap so that a new one is made.
        if (bitmap.GetAlphaSystemBitmap() == nullptr)
            bitmap.CreateAlphaSystemBitmap();
        // Asked again because the creation can leave it null; the callers then draw nothing.
        return bitmap.GetAlphaSystemBitmap() != nullptr;
    });
}

void NuDrawerToNuBitmap::UpdateBitmap(NuBitmap& bitmap) noexcept {
    NuGuardBoundary("NuDrawerToNuBitmap::UpdateBitmap", [&] {
        // Dropping the alpha bitmap is enough, since the next PrepareBitmap creates it afresh when
        // a blit needs it.
        if (bitmap.GetWidth() >= 1 && bitmap.GetHeight() >= 1)
            bitmap.ReleaseAlphaSystemBitmap();
    });
}

namespace {

void ModulateSetAlpha(uint32_t& pixel, const NuDrawerToNuBitmap::ColorSetAlpha& record) noexcept {
    // Scales the colour's alpha to a blend weight: 255 gives 255, 128 gives 128 and 0 gives 0,
    // which keeps 255 - a from going negative.
    const uint32_t a = ((uint32_t(record.color.alpha) + 1) * 255) >> 8;
    const uint8_t* s = &record.color.blue;
    // The pixel's alpha is replaced by the record's, whatever it was before; the loop fills in the
    // three colour bytes below it.
    uint32_t out = uint32_t(record.alpha) << 24;
    for (int32_t c = 0; c < 3; ++c) {
        const uint32_t d = (pixel >> (8 * c)) & 0xFF;
        // Multiplies the pixel's channel by the colour's. Adding one lets a full 255 return the
        // colour's channel unchanged.
        const uint32_t x = ((d + 1) * s[c]) >> 8;
        // Mixes the product with the old channel by weight. For d = 200, a colour channel of 128
        // and a = 255, x is 100 and the stored value 99, as the shift divides by 256.
        out |= ((x * a + d * (255 - a)) >> 8) << (8 * c);
    }
    pixel = out;
}

}  // namespace

void NuDrawerToNuBitmap::HLineModulateSetAlpha(NuBitmap& bitmap, int32_t x0, int32_t y, int32_t x1,
                                               const ColorSetAlpha& record) noexcept {
    const NuRect& clip = bitmap.GetClip();
    // A bitmap with a palette is skipped, not expanded, because the row is addressed as 32-bit
    // pixels below.
    if (bitmap.IsEmpty() || bitmap.HasPalette() || y < clip.top || y > clip.bottom)
        return;
    // The ends may come in either order and both are drawn. With x0 = 12, x1 = 3 and a clip from 5
    // to 9, the pixels 5 to 9 change; a line wholly outside leaves from above to, and the loop
    // does not run.
    int32_t from = x0 < x1 ? x0 : x1;
    int32_t to = x0 < x1 ? x1 : x0;
    from = from > clip.left ? from : clip.left;
    to = to < clip.right ? to : clip.right;
    uint32_t* row = bitmap.GetRow(y);
    for (int32_t x = from; x <= to; ++x)
        ModulateSetAlpha(row[x], record);
}

void NuDrawerToNuBitmap::VLineModulateSetAlpha(NuBitmap& bitmap, int32_t x, int32_t y0, int32_t y1,
                                               const ColorSetAlpha& record) noexcept {
    const NuRect& clip = bitmap.GetClip();
    // For a vertical line the column is tested once here, and the rows are cut to the clip below.
    if (bitmap.IsEmpty() || bitmap.HasPalette() || x < clip.left || x > clip.right)
        return;
    int32_t from = y0 < y1 ? y0 : y1;
    int32_t to = y0 < y1 ? y1 : y0;
    from = from > clip.top ? from : clip.top;
    to = to < clip.bottom ? to : clip.bottom;
    // Each pixel lies in another row, so the row is fetched anew at each step, while the
    // horizontal form fetches it once.
    for (int32_t y = from; y <= to; ++y)
        ModulateSetAlpha(bitmap.GetRow(y)[x], record);
}
