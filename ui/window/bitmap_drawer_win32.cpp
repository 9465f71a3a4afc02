/*
 * Draws a bitmap's premultiplied copy into another's system bitmap through the platform's
 * AlphaBlend, once or tiled. Both sections are selected into memory device contexts that live only
 * as long as the call, and Blend turns inclusive rectangles into origins and sizes. A failed blend
 * throws, and tiles drawn before it stay in the target.
 */
#include <windows.h>

#include "core/exception.h"
#include "ui/window/bitmap.h"
#include "ui/window/bitmap_drawer.h"
#include "ui/window/sys_bitmap.h"

namespace {

[[noreturn]] void ThrowGDIError() { throw NuException(NuTranslate("GDI operation error."), 768); }

// A memory device context with one section selected, restored and deleted
// at the end of the scope.
class SectionDC {
public:
    explicit SectionDC(const NuSysBitmap& section) {
        dc_ = CreateCompatibleDC(nullptr);
        if (dc_ == nullptr)
            ThrowGDIError();
        previous_ = SelectObject(dc_, static_cast<HBITMAP>(section.GetHandle()));
        if (previous_ == nullptr || previous_ == HGDI_ERROR) {
            // A constructor that throws gets no destructor call, so the context is deleted here.
            DeleteDC(dc_);
            ThrowGDIError();
        }
        const NuRect& clip = section.GetClip();
        if (clip.left != 0 || clip.top != 0 || clip.right != section.GetWidth() - 1 ||
            clip.bottom != section.GetHeight() - 1) {
            // The clip is inclusive but a region excludes its right and bottom edges: columns
            // 0..49 need a right edge of 50.
            HRGN region = CreateRectRgn(clip.left, clip.top, clip.right + 1, clip.bottom + 1);
            if (region != nullptr) {
                SelectClipRgn(dc_, region);
                // SelectClipRgn works with a copy, so the region can go at once.
                DeleteObject(region);
            }
        }
    }
    ~SectionDC() {
        // The section has to leave the context before the context is deleted.
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    SectionDC(const SectionDC&) = delete;
    SectionDC& operator=(const SectionDC&) = delete;
    HDC Get() const noexcept { return dc_; }

private:
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

void Blend(HDC target, const NuRect& d, HDC source, const NuRect& s, uint8_t alpha) {
    if (d.left > d.right || d.top > d.bottom)
        return;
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
    GdiFlush();
    if (!tiled) {
        Blend(targetDC.Get(), destination, sourceDC.Get(), sourceRect, alpha);
        // GDI may queue its calls; flushing finishes them before other code touches the pixels
        // directly.
        GdiFlush();
        return;
    }
    // One less than the tile's size, as the rectangles are inclusive; 64 bits keep the loop steps
    // from overflowing.
    const int64_t tw = int64_t(sourceRect.right) - sourceRect.left;
    const int64_t th = int64_t(sourceRect.bottom) - sourceRect.top;
    // An empty or inverted source would never advance.
    if (tw < 0 || th < 0)
        return;
    for (int64_t y = destination.top; y <= destination.bottom; y += th + 1) {
        for (int64_t x = destination.left; x <= destination.right; x += tw + 1) {
            // Tiles are cut at the far edges and the source part shrinks with them, so nothing is
            // scaled: a source 10 wide over 0..24 gives 0..9, 10..19 and 20..24, the last from 5
            // columns.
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
