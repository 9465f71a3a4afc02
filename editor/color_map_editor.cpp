/*
 * Draws, stores and edits a map of five colours. The painter and the XML transfer are static and
 * work on a plain colour array, so the editor's preview, its presets and the preset row pictures
 * share them. The editor binds its buttons to the caller's array and edits it in place, so that
 * array must outlive the editor. Button and preset changes meet in one handler that repaints and
 * passes the notification on.
 */
#include "editor/color_map_editor.h"

#include <algorithm>
#include <memory>

#include "core/color_hsv.h"
#include "core/content_data.h"
#include "core/lock.h"
#include "io/xml_item.h"
#include "ui/controls/color_button.h"
#include "ui/controls/control_content.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/presets/color_editor.h"
#include "ui/window/layout.h"
#include "ui/window/style_drawer.h"

namespace {

constexpr int32_t kCount = NuValueToColor<5>::kCount;

// Blends two channel values, with w from 0 (lower) to 255 (upper). The weights add up to 255 while
// the divisor is 256, and the division truncates: 200 over 100 at w 128 gives 38300 / 256 = 149,
// and two inputs of 255 give 254.
uint8_t Mix(uint8_t upper, uint8_t lower, int32_t w) noexcept {
    return static_cast<uint8_t>((int32_t(upper) * w + int32_t(lower) * (255 - w)) / 256);
}

// Reads the attributes the element has; the others stay.
void ReadColors(NuColor* colours, NuXMLItem& element) {
    for (int32_t k = 0; k < kCount; ++k) {
        const NuString name = NuValueToColor<5>::AttributeName(k);
        if (element.HasAttribute(name))
            colours[k] = NuColor::FromHexText(element.GetAttribute(name, NuString()));
    }
}

}  // namespace

NuString NuValueToColor<5>::AttributeName(int32_t k) {
    return NuString::Concat(NuString("Color"), NuString::FromInteger(k));
}

void NuValueToColor<5>::GetDefaultColors(NuColor (&colours)[kCount]) noexcept {
    for (int32_t k = 0; k < kCount; ++k) {
        colours[k] = NuColor{0, 0, 0, 255};
        // The cast comes before the division, which would otherwise be an integer one and give 0
        // for every hue. Colour 1 gets 3 / 5 = 0.6.
        NuHSVToRGBF(colours[k], static_cast<float>(kCount - 1 - k) / kCount, 1.0f, 0.5f);
    }
}

void NuValueToColor<5>::DrawColorMap(NuDrawer& drawer, const NuColor* colours, const NuRect& span,
                                     const NuRect& draw) {
    drawer.FillRectangle(draw, NuColor{0, 0, 0, 255}, kNuColorOpAlphablend);
    const NuColor white{255, 255, 255, 255};
    // "| 1" moves an even start up to the next odd coordinate: 4 becomes 5, 5 stays. The dots thus
    // keep to odd pixels wherever the rectangle begins, and translucent colours let them show
    // through.
    for (int32_t y = draw.top | 1; y <= draw.bottom; y += 2)
        for (int32_t x = draw.left | 1; x <= draw.right; x += 2)
            drawer.SetPixel(NuPoint{x, y}, white);
    if (colours == nullptr)
        return;
    const int32_t top = std::min(draw.top, draw.bottom);
    const int32_t bottom = std::max(draw.top, draw.bottom);
    // The edges are inclusive, hence the + 1. The 64-bit subtraction keeps extreme coordinates
    // from overflowing.
    const float width = static_cast<float>(int64_t(span.right) - span.left + 1);
    for (int32_t x = draw.left; x <= draw.right; ++x) {
        // Position in units of colours. Across a span of 0 to 199, x = 100 gives t = 2.5, so i = 2
        // and w = 127, about halfway from colour 2 to colour 3. From x = 160 on, t is held at 4.
        float t = static_cast<float>(int64_t(x) - span.left) / width * kCount;
        // Written so that an empty span (a division by zero) lands on an end.
        if (!(t > 0.0f))
            t = 0.0f;
        if (!(t < float(kCount - 1)))
            t = float(kCount - 1);
        // Capped at 3 so that colours[i + 1] stays inside the array. At t = 4 this gives i = 3 and
        // w = 255, which selects colour 4 alone.
        const int32_t i = std::min(static_cast<int32_t>(t), kCount - 2);
        const int32_t w = static_cast<int32_t>((t - static_cast<float>(i)) * 255.0f);
        const NuColor& lower = colours[i];
        const NuColor& upper = colours[i + 1];
        const NuColor column{Mix(upper.blue, lower.blue, w), Mix(upper.green, lower.green, w),
                             Mix(upper.red, lower.red, w), Mix(upper.alpha, lower.alpha, w)};
        drawer.FillRectangle(NuRect{x, top, x, bottom}, column, kNuColorOpAlphablend);
    }
}

// One routine for both directions; the context decides which. Without colours or without an
// element nothing is read or written.
void NuValueToColor<5>::StoreColors(NuColor* colours, const NuStoreContext& storage) {
    if (colours == nullptr || storage.item == nullptr)
        return;
    if (!storage.IsSaving()) {
        ReadColors(colours, *storage.item);
        return;
    }
    for (int32_t k = 0; k < kCount; ++k)
        storage.item->SetAttribute(AttributeName(k), colours[k].ToHexString());
}

NuValueToColor<5>::Editor::Editor(NuControl* parent, const NuString& identifier, NuColor* colours)
    : NuControl(parent, identifier), colours_(colours) {
    presets_.SetOwner(this);
    presets_.SetCategory(NuString::Concat(NuString("NuValueToColor"), NuString::FromInteger(kCount)));
    SetLayoutRatio(100, 100);
    auto* band = new NuLayoutTop(this);
    for (int32_t k = 0; k < kCount; ++k) {
        const NuColorBinding binding = colours_ != nullptr ? NuColorBinding::Bind(&colours_[k]) : NuColorBinding::Own();
        buttons_[k] = new NuColorSelectButton(this, NuString::FromInteger(k), binding);
        band->AddControl(buttons_[k]);
    }
    NuGlobalLocker lock;
    for (NuColorSelectButton* button : buttons_)
        button->notify.AddMethodHandler(this, &Editor::OnPartChanged);
    // A change reported by the preset manager takes the same path as a button edit, so it also
    // repaints the preview and reaches the editor's listeners.
    presets_.GetChangeEvent().AddMethodHandler(this, &Editor::OnPartChanged);
}

NuValueToColor<5>::Editor::~Editor() = default;

void NuValueToColor<5>::Editor::GetMinimalSize(int32_t& width, int32_t& height) {
    width = ScaleX(96);
    height = ScaleY(24);
}

// The two rectangles differ on purpose: span sets where the colours fall, draw limits what is
// painted. With a span of 0 to 199 and draw starting at 4, the first painted column has t = 0.1,
// already a little past colour 0.
void NuValueToColor<5>::Editor::GetGradientRects(NuRect& span, NuRect& draw) {
    const NuRect own = GetOwnRect();
    const NuRect& taken = GetLayoutInsets();
    span = NuRect{own.left + taken.left, own.top + taken.top, own.right - taken.right, own.bottom - taken.bottom};
    draw = NuControlContent::ClientRectOf(*this);
    draw = NuRect{draw.left + 4, draw.top + 4, draw.right - 4, draw.bottom - 4};
}

void NuValueToColor<5>::Editor::PaintContent(NuDrawer& drawer) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuRect span;
    NuRect draw;
    GetGradientRects(span, draw);
    // With inclusive edges, equal left and right still mean one column, so only a right below left
    // counts as empty.
    if (draw.right < draw.left || draw.bottom < draw.top)
        return;
    DrawColorMap(drawer, colours_, span, draw);
}

void NuValueToColor<5>::Editor::OnPartChanged(NuOnNotifyParams* params) {
    // The repaint comes before the null check: a call without a record refreshes the preview but
    // notifies nobody.
    Actualise();
    if (params == nullptr)
        return;
    // The record goes on as it came: queued again on its processor, or to
    // the handlers at once when it was delivered at once.
    if (params->processor != nullptr)
        notify.Queue(*params->processor, *params);
    else
        notify.CallWith(*params);
}

bool NuValueToColor<5>::Editor::StorePresetColors(NuXMLItem& element) {
    if (colours_ == nullptr)
        return false;
    StoreColors(colours_, NuStoreContext(true, &element));
    return true;
}

bool NuValueToColor<5>::Editor::LoadPresetColors(NuXMLItem& element) {
    if (colours_ == nullptr)
        return false;
    StoreColors(colours_, NuStoreContext(false, &element));
    return true;
}

bool NuValueToColor<5>::Editor::PaintPresetItem(NuXMLItem& element, NuContentData& content, NuControl* styleControl) {
    NuColor colours[kCount];
    // The defaults must go in first, since reading overwrites just the colours the preset has. The
    // edited map is not touched, so this works for an editor without one too.
    GetDefaultColors(colours);
    ReadColors(colours, element);
    std::unique_ptr<NuBitmap> bitmap(new NuBitmap());
    bitmap->Create(NuSize{ScaleX(200), ScaleY(24)}, false);
    {
        NuDrawerUsingStyle<NuDrawerToNuBitmap> drawer(styleControl != nullptr ? styleControl : this);
        drawer.SetTarget(bitmap.get());
        // Inclusive edges again: a width of 200 gives 0 to 199. The same rectangle serves as span
        // and draw, so the row shows the gradient from its very start.
        const NuRect whole{0, 0, bitmap->GetWidth() - 1, bitmap->GetHeight() - 1};
        drawer.SetClipRect(whole);
        DrawColorMap(drawer, colours, whole, whole);
    }
    // The content owns the picture from here on.
    content.SetAttachedObject(bitmap.get(), true);
    content.SetImage(bitmap.release());
    content.SetBorder(1, 1);
    return true;
}
