/*
 * Wraps GDI pens, brushes, regions and device contexts in objects that refer to a counted handle
 * record. The last object to let go of a record releases its handle, if owned, through a function
 * suited to the handle's kind. Drawing goes through a device context, which must first be created
 * and, for drawing into an image, have a section selected. Most rectangles are given with their
 * right and bottom edges included, and one is added where GDI excludes them. GDI failures
 * generally become exceptions.
 */
#include "ui/graphics/gdi_win32.h"

#include "core/exception.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/sys_bitmap.h"

namespace {

[[noreturn]] void Fail(const char* message, int32_t code = kNuErrorGeneral) {
    throw NuException(NuTranslate(message), code);
}

[[noreturn]] void GDIError() { Fail("GDI operation error.", 768); }

COLORREF ColorValue(const NuColor& color) noexcept { return RGB(color.red, color.green, color.blue); }

void DeleteHandle(NuGDIHandle& record) { DeleteObject(record.handle); }

// Kind 1 marks a context obtained from a window, which must go back with ReleaseDC and the same
// window; created contexts are deleted.
void ReleaseDCHandle(NuGDIHandle& record) {
    if (record.kind == 1)
        ReleaseDC(record.window, static_cast<HDC>(record.handle));
    else
        DeleteDC(static_cast<HDC>(record.handle));
}

}  // namespace

// The negative height asks GDI for rows from the top down, so row 0 of the buffer is the top row.
BITMAPINFO NuWin32TopDownHeader(int32_t width, int32_t height) noexcept {
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = -height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    return header;
}

// Derived destructors run first, drop the record with their own release function and clear
// record_, so this call then finds nothing to do.
NuGDIPreObject::~NuGDIPreObject() { DropRecord(nullptr); }

// With two objects sharing a record, the first call only lowers the count from 2 to 1 and the
// second releases the handle and deletes the record. Clearing record_ makes a repeated call
// harmless.
void NuGDIPreObject::DropRecord(void (*release)(NuGDIHandle&)) noexcept {
    if (record_ == nullptr)
        return;
    if (--record_->references < 1) {
        if (record_->handle != nullptr && record_->owned != 0 && release != nullptr)
            release(*record_);
        delete record_;
    }
    record_ = nullptr;
}

// Overwrites record_ without dropping it, so the object must hold no record when this is called.
void NuGDIPreObject::NewRecord(HGDIOBJ handle, bool owned, int32_t kind, HWND window) {
    NuGDIHandle* record = new NuGDIHandle();
    record->handle = handle;
    record->owned = owned ? 1 : 0;
    record->kind = kind;
    record->window = window;
    record_ = record;
}

NuGDIObject::~NuGDIObject() { DropRecord(DeleteHandle); }

void NuGDIObject::ReleaseHandle() {
    if (record_ != nullptr && record_->handle != nullptr) {
        DeleteObject(record_->handle);
        // The record outlives the handle; the null tells other objects sharing it, and the later
        // DropRecord, that nothing is left to delete.
        record_->handle = nullptr;
    }
}

NuWin32Pen::NuWin32Pen(int32_t width, const NuColor& color, int32_t style) {
    HPEN pen = CreatePen(style, width, ColorValue(color));
    if (pen == nullptr)
        Fail("Could not create system pen.");
    NewRecord(pen, true);
}

NuWin32Brush::NuWin32Brush(const NuColor& color) {
    HBRUSH brush = CreateSolidBrush(ColorValue(color));
    if (brush == nullptr)
        Fail("Could not create solid brush.");
    NewRecord(brush, true);
}

NuWin32Brush NuWin32Brush::CreateHollow() {
    HGDIOBJ brush = GetStockObject(NULL_BRUSH);
    if (brush == nullptr)
        Fail("Could not create hollow brush.");
    NuWin32Brush result;
    // Stock objects belong to the system, so the record is marked as not owned and DropRecord
    // leaves the brush alone.
    result.NewRecord(brush, false);
    return result;
}

NuWin32Region::NuWin32Region(int32_t left, int32_t top, int32_t right, int32_t bottom, bool rectangular) {
    // CreateRectRgn excludes its right and bottom edges: 0 to 9 is passed as 0 to 10 and covers
    // ten pixels.
    HRGN region = rectangular ? CreateRectRgn(left, top, right + 1, bottom + 1)
                              : CreateEllipticRgn(left, top, right, bottom);
    if (region == nullptr)
        Fail("Could not create rectangular region.");
    NewRecord(region, true);
}

// Starts from the full rectangle and cuts out each pixel whose coverage is below the threshold;
// coverage equal to it stays. XOR removes a pixel because each one lies in the rectangle and is
// visited once. If the one-pixel region cannot be created, that pixel stays in the shape.
NuWin32Region NuWin32Region::FromAlphaMask(const NuAlphaMask& mask, uint8_t threshold) {
    NuWin32Region result(0, 0, mask.GetWidth() - 1, mask.GetHeight() - 1, true);
    HRGN shape = static_cast<HRGN>(result.GetHandle());
    for (int32_t y = 0; y < mask.GetHeight(); ++y) {
        for (int32_t x = 0; x < mask.GetWidth(); ++x) {
            if (mask.GetCoverage(x, y) >= threshold)
                continue;
            HRGN pixel = CreateRectRgn(x, y, x + 1, y + 1);
            if (pixel == nullptr)
                continue;
            CombineRgn(shape, shape, pixel, RGN_XOR);
            DeleteObject(pixel);
        }
    }
    return result;
}

NuWin32DC::~NuWin32DC() {
    // GDI does not delete a bitmap that is still selected into a context, so the original bitmap
    // is put back before the last reference releases the context.
    if (record_ != nullptr && record_->references == 1 && sectionPrevious_ != nullptr && record_->handle != nullptr)
        SelectObject(static_cast<HDC>(record_->handle), sectionPrevious_);
    DropRecord(ReleaseDCHandle);
}

void NuWin32DC::ReleaseHandle() {
    if (record_ != nullptr && record_->handle != nullptr) {
        ReleaseDCHandle(*record_);
        record_->handle = nullptr;
    }
}

void NuWin32DC::CreateCompatible() {
    // The old context is dropped first, so if creation fails the object is left without a record.
    DropRecord(ReleaseDCHandle);
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr)
        Fail("Could not create device context compatible with desktop.");
    NewRecord(dc, true);
}

void NuWin32DC::CreateCompatible(const NuWin32DC& other) {
    DropRecord(ReleaseDCHandle);
    HDC dc = CreateCompatibleDC(other.GetDC());
    if (dc == nullptr)
        Fail("Could not close a device context.");
    NewRecord(dc, true);
}

void NuWin32DC::CreateForWindow(HWND window) {
    DropRecord(ReleaseDCHandle);
    HDC dc = ::GetDC(window);
    if (dc == nullptr)
        Fail("Could create device context for a window.");
    // The window is kept in the record because ReleaseDCHandle needs it.
    NewRecord(dc, true, 1, window);
}

void NuWin32DC::SelectSection(const NuSysBitmap& section) {
    if (record_ == nullptr || section.GetHandle() == nullptr)
        Fail("Not initialized GDI object specified to select.");
    HGDIOBJ previous = SelectObject(GetDC(), static_cast<HBITMAP>(section.GetHandle()));
    if (previous == nullptr || previous == HGDI_ERROR)
        GDIError();
    // Only the first replaced bitmap is kept. After selecting section A and then B, the second
    // call returns A, while the destructor needs the context's original one.
    if (sectionPrevious_ == nullptr)
        sectionPrevious_ = previous;
}

// Returns a new context that the caller must delete; on failure it is deleted here and the
// exception passed on.
NuWin32DC* NuWin32DC::OpenOn(const NuSysBitmap& section) {
    NuWin32DC* dc = new NuWin32DC();
    try {
        dc->CreateCompatible();
        dc->SelectSection(section);
        const NuRect& clip = section.GetClip();
        // A clip covering the whole section, such as 0, 0, 99, 49 for 100 by 50 pixels, needs no
        // region. GDI copies a selected clip region, so the local one may be destroyed right
        // after.
        if (clip.left != 0 || clip.top != 0 || clip.right != section.GetWidth() - 1 ||
            clip.bottom != section.GetHeight() - 1) {
            NuWin32Region region(clip.left, clip.top, clip.right, clip.bottom, true);
            dc->SelectClipRegion(region);
        }
    } catch (...) {
        delete dc;
        throw;
    }
    return dc;
}

void NuWin32DC::Select(NuGDIPreObject& object) {
    if (record_ == nullptr || object.GetRecord() == nullptr || object.GetHandle() == nullptr)
        Fail("Not initialized GDI object specified to select.");
    // Failure is judged by the last error, so a value left by an earlier call has to be cleared.
    SetLastError(0);
    HGDIOBJ previous = SelectObject(GetDC(), object.GetHandle());
    if (GetLastError() != 0 || previous == HGDI_ERROR)
        GDIError();
    // The replaced object is remembered in the selected object's record, not in the context, so a
    // record has room for one selection at a time. Selecting it again before Deselect overwrites
    // the value.
    object.GetRecord()->previous = previous;
}

void NuWin32DC::Deselect(NuGDIPreObject& object) {
    if (record_ == nullptr || object.GetRecord() == nullptr)
        Fail("Not initialized GDI object specified to select.");
    // Without a remembered object there is nothing to restore, and the call does nothing.
    if (object.GetRecord()->previous != nullptr)
        SelectObject(GetDC(), object.GetRecord()->previous);
}

void NuWin32DC::SelectClipRegion(NuWin32Region& region) {
    if (region.GetRecord() == nullptr || region.GetHandle() == nullptr)
        Fail("Not initialized clipping region specified to select.");
    if (SelectClipRgn(GetDC(), static_cast<HRGN>(region.GetHandle())) == ERROR)
        GDIError();
}

void NuWin32DC::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!::Rectangle(GetDC(), left, top, right + 1, bottom + 1))
        GDIError();
}

void NuWin32DC::DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const RECT rect = {left, top, right + 1, bottom + 1};
    if (!::DrawFocusRect(GetDC(), &rect))
        GDIError();
}

void NuWin32DC::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                          int32_t cornerHeight) {
    if (!::RoundRect(GetDC(), left, top, right + 1, bottom + 1, cornerWidth, cornerHeight))
        GDIError();
}

void NuWin32DC::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!::Ellipse(GetDC(), left, top, right + 1, bottom + 1))
        GDIError();
}

void NuWin32DC::Polygon(const NuPoint* points, int32_t count) {
    // The cast below relies on NuPoint having the layout of POINT; this stops the build if the
    // sizes differ.
    static_assert(sizeof(NuPoint) == sizeof(POINT), "points are passed as they are");
    if (!::Polygon(GetDC(), reinterpret_cast<const POINT*>(points), count))
        GDIError();
}

void NuWin32DC::Polyline(const NuPoint* points, int32_t count) {
    if (!::Polyline(GetDC(), reinterpret_cast<const POINT*>(points), count))
        GDIError();
}

// A pixel outside the clip region is left out and reported as a failure:
// nothing to report.
void NuWin32DC::SetPixel(NuPoint point, const NuColor& color) { ::SetPixelV(GetDC(), point.x, point.y, ColorValue(color)); }

void NuWin32DC::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const NuWin32DC& source, int32_t sourceX,
                       int32_t sourceY, uint32_t rasterOperation) {
    if (!::BitBlt(GetDC(), x, y, width, height, source.GetDC(), sourceX, sourceY, rasterOperation))
        GDIError();
}

void NuWin32DC::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const NuWin32DC& source,
                           int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                           uint32_t rasterOperation) {
    if (!::StretchBlt(GetDC(), x, y, width, height, source.GetDC(), sourceX, sourceY, sourceWidth, sourceHeight,
                      rasterOperation))
        GDIError();
}

// All edges are inclusive, so 10 to 19 is 10 pixels wide, and differing source and target sizes
// scale the image. The constant alpha applies to the whole source; with perPixelAlpha GDI also
// uses the source's alpha and expects colours already multiplied by it.
void NuWin32DC::AlphaBlend(int32_t left, int32_t top, int32_t right, int32_t bottom, const NuWin32DC& source,
                           int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                           uint8_t alpha, bool perPixelAlpha) {
    if (left > right || top > bottom)
        return;
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, BYTE(perPixelAlpha ? AC_SRC_ALPHA : 0)};
    if (!::AlphaBlend(GetDC(), left, top, right - left + 1, bottom - top + 1, source.GetDC(), sourceLeft, sourceTop,
                      sourceRight - sourceLeft + 1, sourceBottom - sourceTop + 1, blend))
        GDIError();
}

// Repeats the source from the top left corner and cuts the last column and row. A source 10 wide
// over 0 to 24 gives tiles at 0, 10 and 20; the last covers 20 to 24 and reads only the first 5
// source columns, so nothing is scaled.
void NuWin32DC::AlphaBlendTiled(int32_t left, int32_t top, int32_t right, int32_t bottom, const NuWin32DC& source,
                                int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                                uint8_t alpha, bool perPixelAlpha) {
    // These are the tile sizes less one. They are 64-bit, as are the loop positions, so stepping
    // past an edge near the 32-bit limit cannot overflow.
    const int64_t tw = int64_t(sourceRight) - sourceLeft;
    const int64_t th = int64_t(sourceBottom) - sourceTop;
    // An empty or inverted source would never advance.
    if (left > right || top > bottom || tw < 0 || th < 0)
        return;
    for (int64_t y = top; y <= bottom; y += th + 1) {
        for (int64_t x = left; x <= right; x += tw + 1) {
            const int32_t tileRight = int32_t(x + tw < right ? x + tw : right);
            const int32_t tileBottom = int32_t(y + th < bottom ? y + th : bottom);
            AlphaBlend(int32_t(x), int32_t(y), tileRight, tileBottom, source, sourceLeft, sourceTop,
                       sourceLeft + (tileRight - int32_t(x)), sourceTop + (tileBottom - int32_t(y)), alpha,
                       perPixelAlpha);
        }
    }
}
