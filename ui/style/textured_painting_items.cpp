/*
 * Paints rows, tabs, menu-bar items and splitters by picking a state image set, adjusting the
 * drawer's visual state and handing both to DrawStateImageSet. Tree marks take another path:
 * TreeTarget finds a bitmap and an origin, and the marks are blended straight into its pixels.
 * They therefore shift their own coordinates by that origin and fade their own colours by
 * StateAlphaFactor.
 */
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/narrow.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/raster/bitmap_routines.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/bitmap_renderer.h"
#include "ui/window/control.h"

namespace {

// Item flags of list, tree and menu rows.
constexpr uint32_t kItemEnabled = 4;
constexpr uint32_t kItemSelected = 8;

// Bits of the visual state, not of the item flags above: 8 means selected in one and clicked in
// the other, so the two must not be mixed.
constexpr uint8_t kStateEnabled = 1;
constexpr uint8_t kStateClicked = 8;

// Clamped before the cast, since converting an out-of-range float to an integer is undefined.
// Fractions are cut: 255 at 0.3 gives 76.
uint8_t ScaledAlpha(uint8_t alpha, float factor) noexcept {
    return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, alpha * factor)));
}

NuPoint Point(int64_t x, int64_t y) noexcept {
    return NuPoint{NuNarrowToInt32(x), NuNarrowToInt32(y)};
}

// Where tree marks raster: the control's own back buffer in control
// coordinates; without one, the bitmap under the drawer (through any
// translating views) at the drawer's origin. Null when there is nothing to
// draw on.
NuBitmap* TreeTarget(NuControl* control, NuDrawer& drawer, NuPoint& origin) {
    origin = NuPoint{0, 0};
    NuBitmap* target = nullptr;
    if (control != nullptr)
        target = NuRenderer_NuBitmap::FindBackBuffer(*control);
    // Skipped when the back buffer was found, which leaves the origin at (0, 0). Otherwise the
    // views passed on the way up add their origins: (10, 5) inside (3, 2) gives (13, 7).
    for (NuDrawer* d = &drawer; target == nullptr && d != nullptr; d = d->GetParent()) {
        if (auto* bitmapDrawer = dynamic_cast<NuDrawerToNuBitmap*>(d)) {
            target = bitmapDrawer->GetTarget();
            break;
        }
        origin.x += d->GetOrigin().x;
        origin.y += d->GetOrigin().y;
    }
    if (target == nullptr || target->IsEmpty())
        return nullptr;
    target->ExpandPalette();
    return target;
}

}  // namespace

void NuTexturedStyle::DrawItemSelection(NuControl* control, NuDrawer& drawer, const NuRect& rect,
                                        uint32_t itemFlags, bool showSelector) {
    uint8_t s = drawer.GetVisualState();
    // The row can only take the enabled bit away; an enabled row in a disabled control still draws
    // disabled.
    if ((itemFlags & kItemEnabled) == 0)
        s = static_cast<uint8_t>(s & ~kStateEnabled);
    NuItemLook& look = control != nullptr && control->GetControlType() == kControlTypeMenu ? MenuItems : ListItems;
    // The selector is drawn second so that it lies over the selected image; a row may have both.
    if ((itemFlags & kItemSelected) != 0)
        DrawStateImageSet(look.SelectedItem, drawer, rect, s);
    if (showSelector)
        DrawStateImageSet(look.Selector, drawer, rect, s);
}

void NuTexturedStyle::DrawTreeExpander(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool expanded) {
    NuPoint at;
    NuBitmap* target = TreeTarget(control, drawer, at);
    if (target == nullptr)
        return;
    const float f = StateAlphaFactor(drawer.GetVisualState());
    NuColor fill = TreeFillColor;
    fill.alpha = ScaledAlpha(fill.alpha, f);
    NuColor line = TreeLineColor;
    line.alpha = ScaledAlpha(line.alpha, f);
    // In 64 bits: the offset comes from the definition and the rectangle
    // may lie far outside the bitmap.
    const int64_t left = int64_t(rect.left) + at.x, top = int64_t(rect.top) + at.y;
    const int64_t right = int64_t(rect.right) + at.x, bottom = int64_t(rect.bottom) + at.y;
    const int64_t cx = (left + right) / 2, cy = (top + bottom) / 2;
    // Taken from the width alone: left 10 and right 18 give 9 / 2 - 2 = 2 around x 14. A width of
    // 3 gives -1, which skips the circle but not the strokes.
    const int64_t radius = (right - left + 1) / 2 - 2;
    const int64_t o = ParentCrossOffset;
    if (radius >= 0 && radius <= INT32_MAX) {
        // Filled first, so that the outline stays visible on top.
        NuFillCircleAlphablend(*target, Point(cx, cy), static_cast<int32_t>(radius), fill);
        NuCircleAlphablend(*target, Point(cx, cy), static_cast<int32_t>(radius), line);
    }
    NuLineAlphablend(*target, Point(left + o, cy), Point(right - o - 1, cy), line);
    // The upright stroke turns the minus of an expanded node into the plus of a collapsed one.
    if (!expanded)
        NuLineAlphablend(*target, Point(cx, top + o), Point(cx, bottom - o - 1), line);
}

void NuTexturedStyle::DrawTreeLine(NuControl* control, NuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2,
                                   int32_t y2) {
    NuPoint at;
    NuBitmap* target = TreeTarget(control, drawer, at);
    if (target == nullptr)
        return;
    const uint8_t a = ScaledAlpha(TreeLineColor.alpha, StateAlphaFactor(drawer.GetVisualState()));
    NuColor pair[2] = {TreeLineColor, TreeLineColor};
    pair[0].alpha = a;
    // Half the first alpha, rounded up: 160 gives 80. The sum is computed as int, so 255 gives 128
    // instead of wrapping to 0.
    pair[1].alpha = static_cast<uint8_t>((a + 1) >> 1);
    NuLineDotted(*target, Point(int64_t(x1) + at.x, int64_t(y1) + at.y), Point(int64_t(x2) + at.x, int64_t(y2) + at.y),
                 pair);
}

void NuTexturedStyle::DrawTab(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool selected) {
    (void)control;
    DrawStateImageSet(selected ? TabSet.SelectedItem : TabSet.Item, drawer, rect, drawer.GetVisualState());
}

void NuTexturedStyle::DrawMenuBarItem(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool selected,
                                      bool enabled) {
    (void)control;
    uint8_t s = drawer.GetVisualState();
    if (!enabled)
        s = static_cast<uint8_t>(s & ~kStateEnabled);
    DrawStateImageSet(selected ? MenuBar.SelectedItem : MenuBar.Item, drawer, rect, s);
}

void NuTexturedStyle::DrawSplitter(NuControl* control, NuDrawer& drawer, const NuRect& rect, int32_t direction,
                                   bool pressed) {
    (void)control;
    // The pressed argument alone decides the clicked bit: state 9 unpressed becomes 1, and state 1
    // pressed becomes 9.
    uint8_t s = static_cast<uint8_t>(drawer.GetVisualState() & ~kStateClicked);
    if (pressed)
        s = static_cast<uint8_t>(s | kStateClicked);
    // Direction 2 takes VImage; any other value falls to HImage.
    DrawStateImageSet(direction == 2 ? Splitter.VImage : Splitter.HImage, drawer, rect, s);
}
