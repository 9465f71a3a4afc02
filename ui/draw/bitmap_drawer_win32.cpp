/*
 * Draws on a target's system bitmap through GDI, along two paths. The blends put source and target
 * sections into bare memory contexts and send their pieces through one AlphaBlend helper; the
 * stretching copy and the shapes open wrapped contexts clipped to the target's clip. Rectangles
 * arrive with inclusive edges, so widths handed to GDI gain one. Failures surface as exceptions,
 * and contexts and selected tools are scoped objects that clean up on that path too.
 */
#include <windows.h>

#include "core/exception.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"

#include <memory>
#include "ui/graphics/gdi_win32.h"
#include "ui/graphics/sys_bitmap.h"

namespace {

[[noreturn]] void ThrowGDIError() { throw NuException(NuTranslate("GDI operation error."), 768); }

// A memory device context with one section selected, restored and deleted
// at the end of the scope.
class SectionDC {
public:
    // The clip comes from the section itself, not from the bitmap that owns it. A clip covering
    // the whole section selects no region, since the context is already limited to its bitmap.
    explicit SectionDC(const NuSysBitmap& section) {
        dc_ = CreateCompatibleDC(nullptr);
        if (dc_ == nullptr)
            ThrowGDIError();
        previous_ = SelectObject(dc_, static_cast<HBITMAP>(section.GetHandle()));
        // A constructor that throws gets no destructor call, so the context has to be deleted
        // here.
        if (previous_ == nullptr || previous_ == HGDI_ERROR) {
            DeleteDC(dc_);
            ThrowGDIError();
        }
        const NuRect& clip = section.GetClip();
        if (clip.left != 0 || clip.top != 0 || clip.right != section.GetWidth() - 1 ||
            clip.bottom != section.GetHeight() - 1) {
            // GDI regions leave out their right and bottom edges: an inclusive clip of 0 to 9
            // needs 10 as its right edge.
            HRGN region = CreateRectRgn(clip.left, clip.top, clip.right + 1, clip.bottom + 1);
            if (region != nullptr) {
                SelectClipRgn(dc_, region);
                // SelectClipRgn works with a copy of the region, so the handle can go at once.
                DeleteObject(region);
            }
        }
    }
    // The section must leave the context before the context is deleted, because a bitmap still
    // selected into one cannot be freed by its owner.
    ~SectionDC() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    // A copy would restore and delete the same context a second time.
    SectionDC(const SectionDC&) = delete;
    SectionDC& operator=(const SectionDC&) = delete;
    HDC Get() const noexcept { return dc_; }

private:
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// Both rectangles are inclusive; differing sizes make AlphaBlend stretch. An empty destination
// returns quietly instead of reaching the platform call.
void Blend(HDC target, const NuRect& d, HDC source, const NuRect& s, uint8_t alpha) {
    if (d.left > d.right || d.top > d.bottom)
        return;
    // AC_SRC_ALPHA expects colours already multiplied by their alpha, hence the premultiplied copy
    // as source. The constant alpha scales the pixel's own: 128 over an opaque pixel blends at
    // about half.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    if (!AlphaBlend(target, d.left, d.top, d.right - d.left + 1, d.bottom - d.top + 1, source, s.left, s.top,
                    s.right - s.left + 1, s.bottom - s.top + 1, blend))
        ThrowGDIError();
}

}  // namespace

void NuPlatformAlphaBlend(NuBitmap& target, const NuRect& destination, const NuBitmap& source,
                          const NuRect& sourceRect, uint8_t alpha, bool tiled) {
    if (target.GetSystemBitmap() == nullptr || source.GetAlphaSystemBitmap() == nullptr)
        ThrowGDIError();
    SectionDC targetDC(*target.GetSystemBitmap());
    SectionDC sourceDC(*source.GetAlphaSystemBitmap());
    // GDI may batch calls, so earlier ones are finished before blending; the flush at the end
    // makes the result visible to code that reads the pixels directly.
    GdiFlush();
    if (!tiled) {
        Blend(targetDC.Get(), destination, sourceDC.Get(), sourceRect, alpha);
        GdiFlush();
        return;
    }
    // These are the width and height less one, so a tile spans x to x + tw and the next starts at
    // x + tw + 1. The 64-bit type keeps steps near the coordinate limit from overflowing.
    const int64_t tw = int64_t(sourceRect.right) - sourceRect.left;
    const int64_t th = int64_t(sourceRect.bottom) - sourceRect.top;
    // An empty or inverted source would never advance.
    if (tw < 0 || th < 0)
        return;
    for (int64_t y = destination.top; y <= destination.bottom; y += th + 1) {
        for (int64_t x = destination.left; x <= destination.right; x += tw + 1) {
            // The last tile is cut, not squeezed: with a source 4 wide and a destination of 0 to
            // 9, tiles cover 0 to 3, 4 to 7 and 8 to 9, and the last takes just the first two
            // source columns.
            const int32_t right = int32_t(x + tw < destination.right ? x + tw : destination.right);
            const int32_t bottom = int32_t(y + th < destination.bottom ? y + th : destination.bottom);
            const NuRect tile = {int32_t(x), int32_t(y), right, bottom};
            const NuRect part = {sourceRect.left, sourceRect.top, sourceRect.left + (right - int32_t(x)),
                                 sourceRect.top + (bottom - int32_t(y))};
            Blend(targetDC.Get(), tile, sourceDC.Get(), part, alpha);
        }
    }
    GdiFlush();
}

void NuPlatformAlphaBlendBands(NuBitmap& target, const NuRect& destination, const NuBitmap& source,
                               const NuRect& sourceRect, uint8_t alpha, bool columns) {
    if (target.GetSystemBitmap() == nullptr || source.GetAlphaSystemBitmap() == nullptr)
        ThrowGDIError();
    // The band's extent less one, along the axis that repeats; the other axis keeps the full
    // source and destination extents, so AlphaBlend stretches there.
    const int64_t step = columns ? int64_t(sourceRect.right) - sourceRect.left
                                 : int64_t(sourceRect.bottom) - sourceRect.top;
    // An inverted source would never advance.
    if (step < 0 || destination.left > destination.right || destination.top > destination.bottom)
        return;
    SectionDC targetDC(*target.GetSystemBitmap());
    SectionDC sourceDC(*source.GetAlphaSystemBitmap());
    GdiFlush();
    const int64_t start = columns ? destination.left : destination.top;
    const int64_t end = columns ? destination.right : destination.bottom;
    for (int64_t at = start; at <= end; at += step + 1) {
        const int32_t from = int32_t(at);
        // With a step of 3 and a destination of 10 to 19, the bands are 10 to 13, 14 to 17 and 18
        // to 19; the source is shortened equally, so the last keeps its scale.
        const int32_t to = int32_t(at + step < end ? at + step : end);
        if (columns)
            Blend(targetDC.Get(), {from, destination.top, to, destination.bottom}, sourceDC.Get(),
                  {sourceRect.left, sourceRect.top, sourceRect.left + (to - from), sourceRect.bottom}, alpha);
        else
            Blend(targetDC.Get(), {destination.left, from, destination.right, to}, sourceDC.Get(),
                  {sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.top + (to - from)}, alpha);
    }
    GdiFlush();
}

namespace {

// A device context on the target's section clipped to the target's clip.
std::unique_ptr<NuWin32DC> OpenClipped(NuBitmap& target) {
    if (target.GetSystemBitmap() == nullptr)
        ThrowGDIError();
    std::unique_ptr<NuWin32DC> dc(NuWin32DC::OpenOn(*target.GetSystemBitmap()));
    const NuRect& clip = target.GetClip();
    NuWin32Region region(clip.left, clip.top, clip.right, clip.bottom, true);
    dc->SelectClipRegion(region);
    return dc;
}

// Pen and brush selected for one shape, deselected in reverse order before
// they are released.
class SelectedTools {
public:
    // Keeps references, so the context, pen and brush must outlive this object.
    SelectedTools(NuWin32DC& dc, NuWin32Pen& pen, NuWin32Brush& brush) : dc_(dc), pen_(pen), brush_(brush) {
        dc_.Select(pen_);
        try {
            dc_.Select(brush_);
        } catch (...) {
            // The destructor won't run if the brush fails to select, so the pen is taken out here
            // before the error travels on.
            dc_.Deselect(pen_);
            throw;
        }
    }
    ~SelectedTools() {
        dc_.Deselect(brush_);
        dc_.Deselect(pen_);
    }
    SelectedTools(const SelectedTools&) = delete;
    SelectedTools& operator=(const SelectedTools&) = delete;

private:
    NuWin32DC& dc_;
    NuWin32Pen& pen_;
    NuWin32Brush& brush_;
};

}  // namespace

void NuPlatformStretchCopy(NuBitmap& target, const NuRect& destination, const NuBitmap& source,
                           const NuRect& sourceRect) {
    if (source.GetSystemBitmap() == nullptr)
        ThrowGDIError();
    // Unlike the blends, this reads the source's plain system bitmap, not its premultiplied copy.
    std::unique_ptr<NuWin32DC> targetDC = OpenClipped(target);
    std::unique_ptr<NuWin32DC> sourceDC(NuWin32DC::OpenOn(*source.GetSystemBitmap()));
    GdiFlush();
    targetDC->StretchBlt(destination.left, destination.top, destination.right - destination.left + 1,
                         destination.bottom - destination.top + 1, *sourceDC, sourceRect.left, sourceRect.top,
                         sourceRect.right - sourceRect.left + 1, sourceRect.bottom - sourceRect.top + 1, SRCCOPY);
    GdiFlush();
}

// The polyline and polygon read points and count and ignore the box; the other shapes do the
// reverse. A polyline needs at least one point, as its last is addressed by count - 1.
void NuPlatformDrawShape(NuBitmap& target, NuPlatformShape shape, const NuRect& box, int32_t corner,
                         const NuPoint* points, int32_t count, const NuColor& color) {
    std::unique_ptr<NuWin32DC> dc = OpenClipped(target);
    NuWin32Pen pen(1, color, PS_SOLID);
    const bool filled = shape == NuPlatformShape::kFillRoundRectangle || shape == NuPlatformShape::kFillEllipse ||
                        shape == NuPlatformShape::kPolygon;
    NuWin32Brush brush = filled ? NuWin32Brush(color) : NuWin32Brush::CreateHollow();
    GdiFlush();
    {
        // The inner scope deselects both tools before the final flush and before the brush, pen
        // and context are destroyed.
        SelectedTools tools(*dc, pen, brush);
        switch (shape) {
            case NuPlatformShape::kRectangle:
                dc->Rectangle(box.left, box.top, box.right, box.bottom);
                break;
            case NuPlatformShape::kRoundRectangle:
            case NuPlatformShape::kFillRoundRectangle:
                dc->RoundRect(box.left, box.top, box.right, box.bottom, corner, corner);
                break;
            case NuPlatformShape::kEllipse:
            case NuPlatformShape::kFillEllipse:
                dc->Ellipse(box.left, box.top, box.right, box.bottom);
                break;
            case NuPlatformShape::kPolyLine:
                // The system's lines leave out their last pixel; the raster
                // draws both ends.
                dc->Polyline(points, count);
                dc->SetPixel(points[count - 1], color);
                break;
            case NuPlatformShape::kPolygon:
                dc->Polygon(points, count);
                break;
        }
    }
    GdiFlush();
}
