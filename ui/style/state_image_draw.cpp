/*
 * Paints state images and picks which state of a set to paint. The set functions call ChooseState
 * to turn the visual state bits into an image and an alpha, ChooseLayer takes the first layer that
 * fits the area, and its bitmap goes out in slices or as one aligned blit. The colour fill and the
 * outline follow, so they lie over the bitmap. Rectangles include their right and bottom pixels,
 * which explains the +1 and -1 terms. RaiseControlSizes is separate from painting and feeds image
 * sizes into the style's control sizes.
 */
#include "core/exception.h"
#include "ui/draw/drawer.h"
#include "ui/style/textured_style.h"

namespace {

int32_t Width(const NuRect& r) noexcept { return r.right - r.left + 1; }
int32_t Height(const NuRect& r) noexcept { return r.bottom - r.top + 1; }

// The +1 makes 255 neutral: 255 with 100 gives 256 * 100 >> 8 = 100. A zero on either side gives
// 0.
uint8_t Combine(uint8_t a, uint8_t b) noexcept { return static_cast<uint8_t>(((a + 1) * b) >> 8); }

NuColor WithAlpha(NuColor color, uint8_t alpha) noexcept {
    color.alpha = Combine(color.alpha, alpha);
    return color;
}

// The fill and the outline are independent, and a zero alpha in its colour switches either one
// off. A corner size of 1 or more selects the rounded calls and rules out the gradient.
void FillColor(const NuStateImage& image, NuDrawer& drawer, const NuRect& rect, uint8_t alpha, bool flat) {
    if (image.Color.alpha != 0) {
        const NuColor fill = WithAlpha(image.Color, alpha);
        if (image.CornerSize >= 1) {
            drawer.FillRoundRectangle(rect, image.CornerSize, fill, image.Op);
        } else if (flat || image.Gradient == 0) {
            drawer.FillRectangle(rect, fill, image.Op);
        } else {
            // Two bands meeting at a middle colour lighter (dark colours)
            // or darker (light colours) than the fill.
            const int32_t g = image.Gradient & 0xFF;
            int32_t peak = fill.red > fill.green ? fill.red : fill.green;
            peak = peak > fill.blue ? peak : fill.blue;
            // With a gradient of 16, a peak of 200 becomes 184 and a peak of 100 becomes 116.
            // Scaling the three channels by target / peak keeps their proportions: 200, 100, 50
            // turns into 184, 92, 46.
            const int32_t target = (peak < 128 ? peak + g : peak - g) & 0xFF;
            NuColor middle = fill;
            if (peak != 0) {
                middle.red = static_cast<uint8_t>(fill.red * target / peak);
                middle.green = static_cast<uint8_t>(fill.green * target / peak);
                middle.blue = static_cast<uint8_t>(fill.blue * target / peak);
            } else {
                // Black has no proportions to scale and would divide by zero, so the middle
                // becomes a plain grey of the gradient's strength.
                middle.red = middle.green = middle.blue = static_cast<uint8_t>(g);
            }
            const int32_t mid = (rect.top + rect.bottom) / 2;
            drawer.FillRectangleGradient(NuRect{rect.left, rect.top, rect.right, mid}, fill, middle, 2, image.Op);
            drawer.FillRectangleGradient(NuRect{rect.left, mid + 1, rect.right, rect.bottom}, middle, fill, 2,
                                         image.Op);
        }
    }
    if (image.RectangleColor.alpha != 0) {
        const NuColor outline = WithAlpha(image.RectangleColor, alpha);
        if (image.CornerSize >= 1)
            drawer.RoundRectangle(rect, image.CornerSize, outline, image.Op);
        else
            drawer.Rectangle(rect, outline, image.Op);
    }
}

}  // namespace

// The fill mode decides which drawer call paints the piece. The stretch cache is used by the plain
// stretch mode alone and may be null. A missing or empty bitmap draws nothing, and an unknown mode
// throws.
void NuTexturedStyle::DrawBitmapPiece(NuDrawer& drawer, const NuRect& destination, NuBitmap* bitmap,
                                      const NuRect& source, uint8_t fill, uint8_t alpha, int32_t op,
                                      NuStretchCache* stretches) {
    if (bitmap == nullptr || bitmap->GetWidth() < 1 || bitmap->GetHeight() < 1)
        return;
    switch (fill) {
    case kNuBitmapFillPattern:
        drawer.PatBlt(destination, bitmap, source, alpha, op);
        return;
    case kNuBitmapFillStretch:
        if (stretches != nullptr)
            drawer.StretchBltReusing(destination, bitmap, source, alpha, op, *stretches);
        else
            drawer.StretchBlt(destination, bitmap, source, alpha, op);
        return;
    case kNuBitmapFillHPattern:
        drawer.StretchBltV(destination, bitmap, source, alpha, op);
        return;
    case kNuBitmapFillVPattern:
        drawer.StretchBltH(destination, bitmap, source, alpha, op);
        return;
    default:
        throw NuException(NuTranslate(NuString("Invalid bitmap layout flags specified for processing.")),
                          kNuErrorGeneral);
    }
}

void NuTexturedStyle::DrawSlicedBitmap(NuDrawer& drawer, const NuRect& d, NuBitmap* bitmap, const NuRect& s,
                                       NuSize corners, uint8_t centreFill, uint8_t hEdgeFill, uint8_t vEdgeFill,
                                       uint8_t alpha, int32_t op, NuStretchCache* stretches) {
    if (bitmap == nullptr || bitmap->GetWidth() < 1 || bitmap->GetHeight() < 1)
        return;
    // At equal size one unscaled copy gives the whole picture, so the slices and their fill modes
    // are bypassed.
    if (d.right - d.left == s.right - s.left && d.bottom - d.top == s.bottom - s.top) {
        drawer.BitBlt(d, bitmap, NuPoint{s.left, s.top}, alpha, op);
        return;
    }
    const int32_t hc = corners.width;
    const int32_t vc = corners.height;
    if (hc > 0 || vc > 0) {
        // Corner blocks are copied unscaled and exist only when both corner sizes are positive.
        // For a destination 0 to 99 wide with a horizontal corner of 10, the blocks cover 0 to 9
        // and 90 to 99, and the edge between them covers 10 to 89.
        if (vc > 0) {
            DrawBitmapPiece(drawer, NuRect{d.left + hc, d.top, d.right - hc, d.top + vc - 1}, bitmap,
                            NuRect{s.left + hc, s.top, s.right - hc, s.top + vc - 1}, hEdgeFill, alpha, op, stretches);
            DrawBitmapPiece(drawer, NuRect{d.left + hc, d.bottom - vc + 1, d.right - hc, d.bottom}, bitmap,
                            NuRect{s.left + hc, s.bottom - vc + 1, s.right - hc, s.bottom}, hEdgeFill,
                            alpha, op, stretches);
            if (hc >= 1) {
                drawer.BitBlt(NuRect{d.left, d.top, d.left + hc - 1, d.top + vc - 1}, bitmap, NuPoint{s.left, s.top},
                              alpha, op);
                drawer.BitBlt(NuRect{d.left, d.bottom - vc + 1, d.left + hc - 1, d.bottom}, bitmap,
                              NuPoint{s.left, s.bottom - vc + 1}, alpha, op);
                drawer.BitBlt(NuRect{d.right - hc + 1, d.top, d.right, d.top + vc - 1}, bitmap,
                              NuPoint{s.right - hc + 1, s.top}, alpha, op);
                drawer.BitBlt(NuRect{d.right - hc + 1, d.bottom - vc + 1, d.right, d.bottom}, bitmap,
                              NuPoint{s.right - hc + 1, s.bottom - vc + 1}, alpha, op);
            }
        }
        if (hc > 0) {
            DrawBitmapPiece(drawer, NuRect{d.left, d.top + vc, d.left + hc - 1, d.bottom - vc}, bitmap,
                            NuRect{s.left, s.top + vc, s.left + hc - 1, s.bottom - vc}, vEdgeFill,
                            alpha, op, stretches);
            DrawBitmapPiece(drawer, NuRect{d.right - hc + 1, d.top + vc, d.right, d.bottom - vc}, bitmap,
                            NuRect{s.right - hc + 1, s.top + vc, s.right, s.bottom - vc}, vEdgeFill,
                            alpha, op, stretches);
        }
    }
    // The centre is what the corners leave. With both corner sizes at 0 it is the complete bitmap
    // over the complete destination.
    DrawBitmapPiece(drawer, NuRect{d.left + hc, d.top + vc, d.right - hc, d.bottom - vc}, bitmap,
                    NuRect{s.left + hc, s.top + vc, s.right - hc, s.bottom - vc}, centreFill, alpha, op, stretches);
}

// The order of the layers matters: the first one whose minimum sizes fit wins, so a layer with
// larger minimums has to stand before a more modest one to be chosen at all. Null means that none
// fits, and the callers then skip the bitmap.
NuTextureLayer* NuTexturedStyle::ChooseLayer(NuStateImage& image, int32_t width, int32_t height) {
    for (int32_t i = 0; i < image.GetLayerCount(); ++i) {
        NuTextureLayer* layer = image.GetLayer(i);
        if (layer->Params.MinW <= width && layer->Params.MinH <= height)
            return layer;
    }
    return nullptr;
}

void NuTexturedStyle::DrawStateImage(NuStateImage& image, NuDrawer& drawer, NuRect& rect, uint8_t alpha) {
    if (NuTextureLayer* layer = ChooseLayer(image, Width(rect), Height(rect))) {
        NuBitmap& bitmap = layer->Bitmap;
        const NuTextureParams& p = layer->Params;
        DrawSlicedBitmap(drawer, rect, &bitmap, NuRect{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1},
                         NuSize{p.HCorner, p.VCorner}, p.Fill, p.HFill, p.VFill, Combine(image.Alpha, alpha),
                         image.Op, &layer->Stretches);
    }
    // The caller's rectangle is shrunk in place, with or without a bitmap, so a caller that needs
    // the original passes a copy. Only the fill and the outline use the smaller area.
    rect.left += image.RectangleBorderX;
    rect.right -= image.RectangleBorderX;
    rect.top += image.RectangleBorderY;
    rect.bottom -= image.RectangleBorderY;
    FillColor(image, drawer, rect, alpha, false);
}

// Unlike DrawStateImage this neither slices the bitmap nor shrinks the rectangle, and the fill is
// flat whatever the gradient says.
void NuTexturedStyle::DrawStateImageFitted(NuStateImage& image, NuDrawer& drawer, const NuRect& rect, uint8_t flags,
                                           uint8_t alpha) {
    if (NuTextureLayer* layer = ChooseLayer(image, Width(rect), Height(rect))) {
        NuBitmap& bitmap = layer->Bitmap;
        drawer.AlignedBitBlt(rect, &bitmap, NuRect{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1}, flags,
                             Combine(image.Alpha, alpha), image.Op);
    }
    FillColor(image, drawer, rect, alpha, true);
}

// The image and the alpha may come from different states. The image falls back to a state that is
// present, while the alpha belongs to the state the bits name. For bits 7 (enabled, focused,
// highlighted) with only the focused image present, the focused image is drawn with the alpha of
// focused and highlighted.
NuStateImage& NuTexturedStyle::ChooseState(NuStateImageSet& set, uint8_t s, uint8_t& alpha) {
    const bool enabled = (s & 1) != 0;
    const bool focused = (s & 2) != 0;
    const bool highlighted = (s & 4) != 0;
    const bool clicked = (s & 8) != 0;
    int32_t chosen = kTextureStateNormal;
    if (!enabled) {
        if (set.States[kTextureStateDisabled].Present)
            chosen = kTextureStateDisabled;
    } else {
        const struct {
            bool holds;
            int32_t state;
        } order[] = {
            {clicked && highlighted, kTextureStateClickedHighlighted},
            {clicked, kTextureStateClicked},
            {focused && highlighted, kTextureStateFocusedHighlighted},
            {focused, kTextureStateFocused},
            {highlighted, kTextureStateHighlighted},
        };
        // Combined states come before their single parts, and clicked before focused, so the
        // closest present image is found first. If none matches, the normal state stays chosen.
        for (const auto& o : order)
            if (o.holds && set.States[o.state].Present) {
                chosen = o.state;
                break;
            }
    }
    int32_t named;
    if (!enabled)
        named = kTextureStateDisabled;
    else if (clicked)
        named = highlighted ? kTextureStateClickedHighlighted : kTextureStateClicked;
    else if (focused)
        named = highlighted ? kTextureStateFocusedHighlighted : kTextureStateFocused;
    else
        named = highlighted ? kTextureStateHighlighted : kTextureStateNormal;
    alpha = set.StateAlpha[named];
    return set.States[chosen];
}

void NuTexturedStyle::DrawStateImageSet(NuStateImageSet& set, NuDrawer& drawer, const NuRect& rect,
                                        uint8_t visualState) {
    uint8_t alpha;
    NuStateImage& image = ChooseState(set, visualState, alpha);
    NuRect copy = rect;
    DrawStateImage(image, drawer, copy, alpha);
}

void NuTexturedStyle::DrawStateImageSetFitted(NuStateImageSet& set, NuDrawer& drawer, const NuRect& rect,
                                              uint8_t flags, uint8_t visualState) {
    uint8_t alpha;
    NuStateImage& image = ChooseState(set, visualState, alpha);
    DrawStateImageFitted(image, drawer, rect, flags, alpha);
}

void NuTexturedStyle::DrawStateImageSetTop(NuStateImageSet& set, NuDrawer& drawer, const NuRect& rect,
                                           uint8_t visualState) {
    uint8_t alpha;
    NuStateImage& image = ChooseState(set, visualState, alpha);
    const NuRect previous = drawer.GetClipRect();
    // The new clip is the overlap with the old one, so this call cannot paint outside the area
    // already allowed.
    NuRect clip{previous.left > rect.left ? previous.left : rect.left, previous.top > rect.top ? previous.top : rect.top,
                previous.right < rect.right ? previous.right : rect.right,
                previous.bottom < rect.bottom ? previous.bottom : rect.bottom};
    drawer.SetClipRect(clip);
    // The image keeps its own height instead of the height of the rectangle: a Height of 24 at top
    // 0 covers rows 0 to 23, and the clip cuts off what reaches too far down.
    NuRect area{rect.left, rect.top, rect.right, rect.top + image.Height - 1};
    try {
        DrawStateImage(image, drawer, area, alpha);
    } catch (...) {
        // The drawer is shared with the caller, so its clip must be put back on the failing path
        // too.
        drawer.SetClipRect(previous);
        throw;
    }
    drawer.SetClipRect(previous);
}

void NuTexturedStyle::RaiseControlSizes(const NuStateImage& image, int32_t type) {
    if (type < 0 || type >= kControlTypeCount)
        return;
    int32_t w = image.Width;
    int32_t h = image.Height;
    const int32_t count = image.GetLayerCount();
    if (count > 0) {
        // Once there are layers, Width and Height are no longer used. The size is then either the
        // largest layer minimum in each direction or the bitmap size of the last layer.
        if (image.MinimalSizeByCorners != 0) {
            w = h = 0;
            for (int32_t i = 0; i < count; ++i) {
                const NuTextureParams& p = image.GetLayer(i)->Params;
                w = p.MinW > w ? p.MinW : w;
                h = p.MinH > h ? p.MinH : h;
            }
        } else {
            const NuBitmap& last = image.GetLayer(count - 1)->Bitmap;
            w = last.GetWidth();
            h = last.GetHeight();
        }
    }
    // Sizes only grow here, so several images can be applied to one control type in any order and
    // the largest wins.
    for (ControlSize* size : {&DefaultSize(type), &MinimalSize(type)}) {
        if (size->width < w)
            size->width = w;
        if (size->height < h)
            size->height = h;
    }
}
