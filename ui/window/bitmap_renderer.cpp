/*
 * Paints controls into back buffers of their own and copies the painted part to the window.
 * PaintControl prepares the buffer, clips it, lays the background, lets the control paint and then
 * blits to the window's drawer. Controls of the empty type have no buffer, so invalidation and
 * backgrounds both walk up to the nearest ancestor that has one. Because the background is read
 * from that ancestor's buffer, ancestors have to be painted before the controls on them. The
 * buffers hang on the controls as attached data under one tag.
 */
#include "ui/window/bitmap_renderer.h"

#include <algorithm>
#include <new>
#include <set>

#include "core/color.h"
#include "core/error_log.h"
#include "core/exception.h"
#include "primitives/dispatch/catalogue.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/sys_bitmap.h"
#include "ui/window/control.h"
#include "ui/window/style_drawer.h"
#include "ui/window/window.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/window_system.h"

namespace {

constexpr NuColor kOpaqueBlack{0, 0, 0, 255};

// The buffer's clip becomes the rectangle cut to the buffer; the system
// bitmap's clip keeps the rectangle as given.
void ClipTo(NuBitmap& buffer, const NuRect& rect) noexcept {
    buffer.SetClip(rect);
    if (NuSysBitmap* system = buffer.GetSystemBitmap())
        system->SetClip(rect);
}

void FillOpaqueBlack(NuBitmap& buffer, const NuRect& rect) noexcept {
    const NuRect area = NuIntersectRect(rect, buffer.GetClip());
    // The fill writes four bytes per pixel, so bitmaps with a palette are left out.
    if (NuIsEmptyRect(area) || buffer.IsEmpty() || buffer.HasPalette())
        return;
    const uint8_t value[4] = {kOpaqueBlack.blue, kOpaqueBlack.green, kOpaqueBlack.red, kOpaqueBlack.alpha};
    NuImageFill8u4(value, reinterpret_cast<uint8_t*>(buffer.GetRow(area.top) + area.left), buffer.GetWidth() * 4,
                   NuImageSize{area.right - area.left + 1, area.bottom - area.top + 1});
}

// The drawer onto the window's back buffer, clipped to the whole buffer.
NuDrawer* WindowDrawer(NuWindow& window) {
    // An installed window system decides alone; without one the window's descriptor is itself the
    // drawer. Null means there is nowhere to copy to, which PaintControl accepts.
    if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
        return system->GetDrawer(window);
    NuMSWindowsWindowDescriptor* descriptor = window.GetWindowDescriptor();
    if (descriptor == nullptr)
        return nullptr;
    descriptor->SetClipRect(NuRect{0, 0, descriptor->GetWidth() - 1, descriptor->GetHeight() - 1});
    return descriptor;
}

}  // namespace

// Goes by the control's type, not by whether a buffer exists: before the first paint this can be
// true while FindBackBuffer still gives null.
bool NuRenderer_NuBitmap::HasOwnBackBuffer(const NuControl& control) noexcept {
    return control.GetControlType() != NuControl::kControlTypeEmpty;
}

NuBitmap* NuRenderer_NuBitmap::FindBackBuffer(NuControl& control) noexcept {
    return static_cast<NuBitmap*>(control.GetAttachedData().GetObject(kBackBufferTag));
}

bool NuRenderer_NuBitmap::InvalidateRect(NuControl& control, const NuRect& rect) {
    if (!control.AddDirtyRect(rect))
        return false;
    if (HasOwnBackBuffer(control))
        return true;
    // The nearest ancestor with a buffer repaints the part under it too.
    NuPoint offset = control.GetOffsetInParent();
    for (NuControl* parent = control.GetParent(); parent != nullptr; parent = parent->GetParent()) {
        if (HasOwnBackBuffer(*parent)) {
            // By now offset sums the steps up to this parent. A control at (10, 5) in a bufferless
            // parent at (20, 30) moves its columns 0..9 to 30..39 and its rows 0..9 to 35..44 in
            // the grandparent.
            const NuRect moved{rect.left + offset.x, rect.top + offset.y, rect.right + offset.x,
                               rect.bottom + offset.y};
            parent->AddDirtyRect(NuIntersectRect(moved, parent->GetVisibleRect()));
            return true;
        }
        const NuPoint step = parent->GetOffsetInParent();
        offset.x += step.x;
        offset.y += step.y;
    }
    return true;
}

NuBitmap& NuRenderer_NuBitmap::PrepareBackBuffer(NuControl& control) {
    const NuSize size{control.GetEffectiveWidth(), control.GetEffectiveHeight()};
    if (NuBitmap* buffer = FindBackBuffer(control)) {
        // Compared before Create gives the buffer its new size; creations_ counts new buffers and
        // size changes, not plain reuse.
        if (buffer->GetWidth() != size.width || buffer->GetHeight() != size.height)
            ++creations_;
        buffer->Create(size, true);
        return *buffer;
    }
    auto* buffer = new NuBitmap();
    if (!control.GetAttachedData().SetOwnedObject(kBackBufferTag, buffer))
        throw NuException(NuTranslate(NuString("The control's attachment table is full.")), kNuErrorGeneral);
    ++creations_;
    buffer->Create(size, true);
    // A paint may cover only part of the buffer, so the rest must start with defined pixels.
    buffer->Fill(kOpaqueBlack);
    return *buffer;
}

void NuRenderer_NuBitmap::PaintBackground(NuControl& control, NuBitmap& buffer, const NuRect& rect) {
    // Background: what the nearest buffered ancestor holds under the
    // rectangle; opaque black for a root, or when that ancestor has none.
    NuBitmap* below = nullptr;
    // Starts as the rectangle's corner in the control and gains an offset for each level climbed,
    // ending in the coordinates of the ancestor whose buffer is read.
    NuPoint from{rect.left, rect.top};
    if (NuControl* parent = control.GetParent()) {
        const NuPoint own = control.GetOffsetInParent();
        from.x += own.x;
        from.y += own.y;
        while (parent != nullptr && !HasOwnBackBuffer(*parent)) {
            const NuPoint step = parent->GetOffsetInParent();
            from.x += step.x;
            from.y += step.y;
            parent = parent->GetParent();
        }
        // Null here also covers an ancestor that should have a buffer but has not been painted
        // yet.
        below = parent != nullptr ? FindBackBuffer(*parent) : nullptr;
        if (below != nullptr) {
            NuRect area = rect;
            NuBitmap::CopyRect(buffer, area, *below, from);
        } else {
            FillOpaqueBlack(buffer, rect);
        }
    } else if (clearRootBackground_) {
        // A window too: painting over its previous pixels would let a
        // translucent look stack up from paint to paint.
        FillOpaqueBlack(buffer, rect);
    }
}

// Call it only from inside a catch handler: the bare throw raises the current exception again to
// find its type, and with none in flight it would end the program. Failures while reporting are
// swallowed, as the method is noexcept.
void NuRenderer_NuBitmap::ReportPaintFailure(NuControl& control) noexcept {
    try {
        NuString what;
        try {
            throw;
        } catch (const NuException& e) {
            what = e.GetMessageText();
        } catch (...) {
            what = NuSystemExceptionReport("NuRenderer_NuBitmap::PaintControl");
        }
        // One log entry per control until ReleaseBackBuffer forgets it, so a control that fails on
        // every paint does not flood the log.
        if (!failedControls_.insert(&control).second)
            return;
        NuLogError(NuString::Concat(
            NuString::ConcatText("Painting of the control \"",
                                 NuString::Concat(control.GetIdentifier(), NuString("\" failed: "))),
            what));
    } catch (...) {
    }
}

void NuRenderer_NuBitmap::PaintControl(NuControl& control, const NuRect& rect) {
    if (!HasOwnBackBuffer(control))
        return;
    NuBitmap& buffer = PrepareBackBuffer(control);
    // Has to come before the background, since FillOpaqueBlack cuts its area to the buffer's clip.
    ClipTo(buffer, rect);

    PaintBackground(control, buffer, rect);

    NuStyleBitmapDrawer drawer(&control);
    drawer.SetTarget(&buffer);
    drawer.SetSystemDrawing(systemDrawing_);
    try {
        // The clip is left on the whole buffer, also when painting throws.
        struct ClipReset {
            NuBitmap& buffer;
            ~ClipReset() { buffer.ResetClipRectangles(); }
        } reset{buffer};
        ClipTo(buffer, rect);
        control.Paint(drawer);
        if (!control.GetFlags().noPaintContent)
            control.PaintContent(drawer);
    } catch (...) {
        // One control that cannot paint (a bad style entry) must not end the
        // paint of its window: it shows its background and the rest paints.
        ClipTo(buffer, rect);
        // Leaving the try block has already run ClipReset, which is why the clip was set again
        // first. The background then goes over whatever the control drew before it threw, except
        // for a root whose background is not cleared.
        PaintBackground(control, buffer, rect);
        buffer.ResetClipRectangles();
        ReportPaintFailure(control);
    }

    NuWindow* window = control.GetWindow();
    // Without a window the buffer is painted all the same, and controls on this one can still take
    // their background from it.
    if (window == nullptr)
        return;
    NuDrawer* target = WindowDrawer(*window);
    if (target == nullptr)
        return;
    const NuPoint origin = control.GetPositionInRoot();
    // Only the destination moves to root coordinates; the source position stays in the buffer's
    // own. A plain copy is enough because the buffer already holds what lies below the control.
    target->BitBlt(NuRect{rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y},
                   &buffer, NuPoint{rect.left, rect.top}, 255, kNuColorOpCopy);
}

NuDrawer* NuRenderer_NuBitmap::CreateDrawer(NuControl& control) {
    // Gives null when memory for the drawer runs out, so callers have to test the result.
    auto* drawer = new (std::nothrow) NuStyleBitmapDrawer(&control);
    return drawer;
}

void NuRenderer_NuBitmap::DeleteDrawer(NuDrawer* drawer) { delete drawer; }

void NuRenderer_NuBitmap::UpdateBitmap(NuBitmap& bitmap) { NuDrawerToNuBitmap::UpdateBitmap(bitmap); }

void NuRenderer_NuBitmap::CreateBitmap(NuBitmap& bitmap, const NuSize& size) {
    NuDrawerToNuBitmap::CreateBitmap(bitmap, size);
}

void NuRenderer_NuBitmap::ReleaseBackBuffer(NuControl& control) {
    // The set is keyed by address: an entry left behind would silence the first failure of a later
    // control created at the same place.
    failedControls_.erase(&control);
    control.GetAttachedData().Remove(kBackBufferTag);
}
