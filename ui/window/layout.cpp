/*
 * Places child controls inside an owner's area and works out how much room they need. Arrange gets
 * the rectangle still free, places the visible children and returns what is left, so side layouts
 * cut bands off the edges and a client layout takes the rest. Measure follows the same pattern on
 * shared accumulators, with a size computer choosing between minimal and current sizes. Both first
 * sum up a run of children, fixed extents apart from stretch ratios, and need those sums before
 * they can divide the space. Rectangles are inclusive, so a width is right - left + 1.
 */
#include "ui/window/layout.h"

#include <algorithm>

#include "core/exception.h"
#include "io/xml_item.h"
#include "ui/window/control.h"
#include "ui/window/style.h"
#include "ui/window/windows.h"

namespace {

// The part of a band's gap at its edge that is not needed when nothing is
// placed in the remaining area (remaining already reduced by the band).
int32_t SpareGap(int32_t gap, int32_t remaining) noexcept {
    // With a gap of 4: remaining -4 means the whole gap hangs over and 4 is spare, -2 gives 2, and
    // 26 gives a negative number, hence 0.
    const int32_t spare = std::min(gap, -remaining);
    return spare < 0 ? 0 : spare;
}

int32_t ClampToInt32(int64_t value) noexcept {
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// a * b / c with the division truncating toward zero; c must not be 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) noexcept {
    // The product is formed in 64 bits, so two large factors do not overflow before the division;
    // 1 * 100 / 3 gives 33.
    return ClampToInt32(static_cast<int64_t>(a) * b / c);
}

// Null when there is no window system, so callers must handle a missing style.
NuStyle* GetDefaultStyle() noexcept {
    NuWindows* windows = NuGetWindows();
    return windows != nullptr ? windows->GetDefaultStyle() : nullptr;
}

}  // namespace

// --- Size computers.

int32_t NuLayout::CurrentSizeComputer::GetWidth(const NuControl& control) const {
    // A plastic control's extent depends on its other dimension; the layouts store the computed
    // extent as its minimal size, which is why that is read here. The border counts on both sides.
    const int32_t width = control.IsPlastic() ? control.GetMinimalWidth() : control.GetEffectiveWidth();
    return width + 2 * control.GetLayoutBorderX();
}

int32_t NuLayout::CurrentSizeComputer::GetHeight(const NuControl& control) const {
    const int32_t height = control.IsPlastic() ? control.GetMinimalHeight() : control.GetEffectiveHeight();
    return height + 2 * control.GetLayoutBorderY();
}

int32_t NuLayout::MinimalSizeComputer::GetWidth(const NuControl& control) const {
    int32_t width = control.GetMinimalWidth();
    // A control without a ratio does not stretch, so its present width is needed in full. With
    // minimal width 40, effective width 100 and border 3, ratio 0 gives 106 and ratio 1 gives 46.
    if (control.GetLayoutRatioX() == 0 && !control.IsPlastic())
        width = std::max(width, control.GetEffectiveWidth());
    return width + 2 * control.GetLayoutBorderX();
}

int32_t NuLayout::MinimalSizeComputer::GetHeight(const NuControl& control) const {
    // A collapsed control needs no height at all, not even its borders.
    if (control.IsCollapsed())
        return 0;
    int32_t height = control.GetMinimalHeight();
    if (control.GetLayoutRatioY() == 0 && !control.IsPlastic())
        height = std::max(height, control.GetHeight());
    return height + 2 * control.GetLayoutBorderY();
}

// --- Base.

NuLayout::NuLayout(NuControl* owner) {
    if (owner != nullptr)
        owner->AddLayout(this);
}

NuLayout::~NuLayout() {
    // Each call removes the first entry, so the loop ends, and it clears the control's pointer to
    // this layout unless another layout has taken the control over.
    while (children_.GetCount() > 0)
        NuLayout::RemoveChild(children_[0]);
    children_.Free();
}

// Returns false and leaves value alone when the attribute is absent. Otherwise it reads an
// optional minus and leading digits: "12px" gives 12, text without digits gives 0.
bool NuLayout::ReadInteger(const NuXMLItem& item, const char* name, int32_t& value) {
    const int32_t index = item.FindAttributeIndex(0, item.GetAttributeCount() - 1, NuString::FromNarrow(name));
    if (index < 0)
        return false;
    const NuString& text = item.GetAttributes()[index]->value;
    const int32_t length = text.GetLength();
    int32_t position = 0;
    bool negative = false;
    if (position < length && text.GetChar(position) == u'-') {
        negative = true;
        ++position;
    }
    int64_t number = 0;
    for (; position < length; ++position) {
        const char16_t c = text.GetChar(position);
        if (c < u'0' || c > u'9')
            break;
        // Saturates: a damaged attribute never wraps around.
        if (number <= INT32_MAX)
            number = number * 10 + (c - u'0');
    }
    // Pixel values beyond a million are damage, and would overflow the sums.
    value = NuControl::ClampLayoutValue(ClampToInt32(negative ? -number : number));
    return true;
}

// Absent attributes keep the current settings. The border defaults act on controls added
// afterwards, since AddChild is where they are applied.
void NuLayout::LoadFromXml(const NuXMLItem& item) {
    int32_t value = 0;
    if (ReadInteger(item, "layoutspace", value))
        space_ = value;
    if (ReadInteger(item, "deflayoutborderx", value))
        defaultBorderX_ = value;
    if (ReadInteger(item, "deflayoutbordery", value))
        defaultBorderY_ = value;
}

void NuLayout::LoadChildFromXml(NuControl& child, const NuXMLItem& item) {
    (void)child;
    (void)item;
}

void NuLayout::AddChild(NuControl* control) {
    children_.Append(control);
    control->SetLayoutPlaced(true);
    // A negative default means none is set: the control keeps its own border. Each axis is decided
    // separately.
    if (defaultBorderX_ >= 0)
        control->layoutBorderX_ = NuControl::ClampLayoutValue(defaultBorderX_);
    if (defaultBorderY_ >= 0)
        control->layoutBorderY_ = NuControl::ClampLayoutValue(defaultBorderY_);
    control->SetPlacingLayout(this);
}

void NuLayout::RemoveChild(NuControl* control) {
    int32_t index = -1;
    for (int32_t i = 0; i < children_.GetCount(); ++i) {
        if (children_[i] == control) {
            index = i;
            break;
        }
    }
    children_.RemoveAt(index);
    // A control taken over by another layout since keeps that one.
    if (control->GetPlacingLayout() == this) {
        control->SetLayoutPlaced(false);
        control->SetPlacingLayout(nullptr);
    }
}

// Differs from AddChild in clearing the control's extra space, so no earlier value carries over
// into this layout.
void NuLayout::AddControl(NuControl* control) {
    AddChild(control);
    control->SetLayoutSpace(0);
}

void NuLayout::RemoveControl(NuControl* control) { RemoveChild(control); }

NuRect NuLayout::Arrange(NuControl* owner, NuRect& area) {
    (void)owner;
    // The base layout places nothing and uses no room: the area goes on unchanged to the next
    // layout.
    return area;
}

void NuLayout::Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) {
    (void)owner;
    (void)sums;
    (void)computer;
}

// This and MeasureCurrent run the same Measure and differ just in the size computer, so a derived
// layout writes its measuring code once.
void NuLayout::MeasureMinimal(NuControl* owner, Accumulators& sums) {
    const MinimalSizeComputer computer;
    Measure(owner, sums, computer);
}

void NuLayout::MeasureCurrent(NuControl* owner, Accumulators& sums) {
    const CurrentSizeComputer computer;
    Measure(owner, sums, computer);
}

// A bit set: 1 stands for horizontal and 2 for vertical; the base layout stretches in neither.
uint8_t NuLayout::GetStretchDirections() { return 0; }

NuStyle* NuLayout::GetStyleOf(const NuControl* control) noexcept {
    // The window's own style first, then the window system's default.
    NuStyle* style = control != nullptr ? const_cast<NuControl*>(control)->GetStyle() : nullptr;
    return style != nullptr ? style : GetDefaultStyle();
}

// The style is looked up through the first child, so an empty layout has no gap. Otherwise the
// style's metric and the layout's own space add up: 4 and 2 give 6, and without a style the space
// stands alone.
int32_t NuLayout::GetGap() const noexcept {
    if (children_.GetCount() == 0)
        return 0;
    NuStyle* style = GetStyleOf(children_[0]);
    const int32_t metric = style != nullptr ? style->GetMetric(NuStdMetric::DefLayoutSpace) : 0;
    return metric + space_;
}

int32_t NuLayout::GetCurrentWidth(const NuControl& control) noexcept { return control.GetEffectiveWidth(); }

int32_t NuLayout::GetCurrentHeight(const NuControl& control) noexcept { return control.GetEffectiveHeight(); }

// This and the three setters below write the control's fields directly; the derived layouts change
// sizes through them.
void NuLayout::StoreWidth(NuControl& control, int32_t width) noexcept { control.width_ = width; }

void NuLayout::StoreHeight(NuControl& control, int32_t height) noexcept { control.height_ = height; }

void NuLayout::StoreMinimalWidth(NuControl& control, int32_t width) noexcept { control.minimalWidth_ = width; }

void NuLayout::StoreMinimalHeight(NuControl& control, int32_t height) noexcept { control.minimalHeight_ = height; }

// Positions a control in an inclusive cell, each axis on its own. Without a ratio the control
// keeps its size and is aligned by its placement flags; with a ratio, or when plastic, it fills
// the cell inside its borders.
void NuLayout::PlaceInCell(NuControl& control, const NuRect& cell) {
    const uint8_t placement = control.GetLayoutPlacement();
    int32_t w = control.GetEffectiveWidth();
    const int32_t bx = control.GetLayoutBorderX();
    int32_t x = 0;
    if (control.GetLayoutRatioX() == 0 && !control.IsPlastic()) {
        // Left is tested first and wins when both flags are set; with neither, the control is
        // centred. In a cell from 10 to 109, a width of 40 gives 10 + 60 / 2 = 40, which leaves 30
        // pixels on either side.
        if ((placement & NuControl::kPlaceLeft) != 0)
            x = cell.left + bx;
        else if ((placement & NuControl::kPlaceRight) != 0)
            x = cell.right - bx - w;
        else
            x = cell.left + (cell.right - cell.left - w + 1) / 2;
    } else {
        // In a cell from 10 to 109 with border 5, x is 15 and w is 109 - 10 - 10 + 1 = 90, so the
        // control ends at 104 with 5 pixels left over.
        x = cell.left + bx;
        w = cell.right - 2 * bx - cell.left + 1;
    }
    int32_t h = control.GetEffectiveHeight();
    const int32_t by = control.GetLayoutBorderY();
    int32_t y = 0;
    if (control.GetLayoutRatioY() == 0 && !control.IsPlastic()) {
        if ((placement & NuControl::kPlaceTop) != 0)
            y = cell.top + by;
        else if ((placement & NuControl::kPlaceBottom) != 0)
            y = cell.bottom - by - h;
        else
            y = cell.top + (cell.bottom - cell.top - h + 1) / 2;
    } else {
        y = cell.top + by;
        h = cell.bottom - 2 * by - cell.top + 1;
    }
    control.MoveTo(x, y);
    control.width_ = w;
    // A collapsed control's cell does not reflect its full height, so the stored height is kept;
    // the width is updated regardless.
    if (!control.IsCollapsed())
        control.height_ = h;
    // Runs last, once the position and size are in place.
    control.UpdateWindowOffset();
}

// Computes one dimension of a plastic control from the other. With vertical true, outer is a
// height and the result a width. The frame is removed from the given dimension, the control
// computes on its client size, and the frame of the opposite dimension is added, hence the negated
// flag. Without a style there is no frame to account for.
int32_t NuLayout::GetPlasticExtent(NuControl& control, bool vertical, int32_t outer) {
    NuStyle* style = GetStyleOf(&control);
    const int32_t client = style != nullptr ? style->RemoveFrameSize(&control, vertical, outer) : outer;
    const int32_t other = control.ComputePlasticSize(vertical, client);
    return style != nullptr ? style->AddFrameSize(&control, !vertical, other) : other;
}

// --- Runs.

NuLayoutSideBase::RunSums NuLayoutSideBase::SumHorizontal(int32_t thickness, const SizeComputer& computer) {
    RunSums sums;
    const int32_t gap = GetGap();
    for (NuControl* child : children_) {
        if (!child->IsVisible())
            continue;
        ++sums.visible;
        const int32_t ratio = child->GetLayoutRatioX();
        if (child->IsPlastic()) {
            const int32_t w = GetPlasticExtent(*child, true, thickness - 2 * child->GetLayoutBorderY());
            // The width is stored while summing, so measuring also changes the plastic children,
            // not just arranging.
            StoreWidth(*child, w);
            (ratio != 0 ? sums.c : sums.d) += w;
            sums.a += ratio;
        } else if (ratio == 0) {
            sums.b += computer.GetWidth(*child);
        } else {
            sums.a += ratio;
        }
        // Each visible child adds a gap, the last one included; the users of the sum take that one
        // gap off again.
        sums.b += child->GetLayoutSpace() + gap;
    }
    return sums;
}

// The column version of SumHorizontal: heights are summed, and a plastic child's height follows
// from the thickness less its side borders.
NuLayoutSideBase::RunSums NuLayoutSideBase::SumVertical(int32_t thickness, const SizeComputer& computer) {
    RunSums sums;
    const int32_t gap = GetGap();
    for (NuControl* child : children_) {
        if (!child->IsVisible())
            continue;
        ++sums.visible;
        const int32_t ratio = child->GetLayoutRatioY();
        if (child->IsPlastic()) {
            const int32_t h = GetPlasticExtent(*child, false, thickness - 2 * child->GetLayoutBorderX());
            StoreHeight(*child, h);
            (ratio != 0 ? sums.c : sums.d) += h;
            // A collapsed child that is not plastic counts with its present height even when it
            // has a ratio, because it takes no share of the stretch.
            sums.a += ratio;
        } else if (ratio == 0 || child->IsCollapsed()) {
            sums.b += computer.GetHeight(*child);
        } else {
            sums.a += ratio;
        }
        sums.b += child->GetLayoutSpace() + gap;
    }
    return sums;
}

// Finds the smallest run width at which each stretching child still gets its needed width. A child
// with ratio r receives r / ratios of the stretch, so it requires its width * ratios / r in total,
// and the largest demand decides.
int32_t NuLayoutSideBase::MinimalWidth(int32_t fixed, int32_t ratios, const SizeComputer& computer) const {
    int32_t extra = 0;
    if (ratios >= 1) {
        for (const NuControl* child : children_) {
            const int32_t ratio = child->GetLayoutRatioX();
            if (!child->IsVisible() || child->IsPlastic() || ratio <= 0)
                continue;
            extra = std::max(extra, MulDiv(computer.GetWidth(*child), ratios, ratio));
        }
    }
    // With ratios 4, a child of ratio 1 needing 50 asks for 200 and one of ratio 3 needing 90 asks
    // for 120, so extra is 200. With fixed 42 and a gap of 4 the result is 42 + 200 - 4 = 238; the
    // subtraction removes the gap after the last child.
    return std::max(fixed + extra - GetGap(), 0);
}

// As MinimalWidth, but collapsed children are passed over too: their height is already part of the
// fixed sum.
int32_t NuLayoutSideBase::MinimalHeight(int32_t fixed, int32_t ratios, const SizeComputer& computer) const {
    int32_t extra = 0;
    if (ratios >= 1) {
        for (const NuControl* child : children_) {
            const int32_t ratio = child->GetLayoutRatioY();
            if (!child->IsVisible() || child->IsPlastic() || child->IsCollapsed() || ratio <= 0)
                continue;
            extra = std::max(extra, MulDiv(computer.GetHeight(*child), ratios, ratio));
        }
    }
    return std::max(fixed + extra - GetGap(), 0);
}

void NuLayoutSideBase::ArrangeHorizontal(const NuRect& rect, int32_t fixed, int32_t ratios) {
    if (children_.GetCount() == 0)
        return;
    const int32_t gap = GetGap();
    int32_t x = rect.left;
    // Room for the stretching children. For an area from 0 to 199, gap 4, no borders, one fixed
    // child of 30 and ratios 1 and 3, fixed is 30 + 3 * 4 = 42 and stretch is 199 - 42 + 4 + 1 =
    // 162. The gap is added back because none follows the last child. Too little room gives 0,
    // never a negative width.
    int32_t stretch = std::max(rect.right - rect.left - fixed + gap + 1, 0);
    int32_t remainingRatios = ratios;
    for (NuControl* child : children_) {
        if (!child->IsVisible())
            continue;
        const int32_t ratio = child->GetLayoutRatioX();
        int32_t w = 0;
        if (ratio != 0) {
            // Divides what is left by the ratios that are left, so rounding is made up by the last
            // child: 100 pixels over ratios 1, 1, 1 give 33, 33 and 34. Dividing the original
            // total each time would lose a pixel.
            w = remainingRatios > 0 ? MulDiv(ratio, stretch, remainingRatios) : 0;
            stretch -= w;
            remainingRatios -= ratio;
        } else {
            w = GetCurrentWidth(*child);
        }
        PlaceInCell(*child, NuRect{x, rect.top, x + w - 1, rect.bottom});
        x += w + child->GetLayoutSpace() + gap;
    }
}

void NuLayoutSideBase::ArrangeVertical(const NuRect& rect, int32_t fixed, int32_t ratios) {
    if (children_.GetCount() == 0)
        return;
    const int32_t gap = GetGap();
    int32_t y = rect.top;
    int32_t stretch = std::max(rect.bottom - rect.top - fixed + gap + 1, 0);
    int32_t remainingRatios = ratios;
    for (NuControl* child : children_) {
        if (!child->IsVisible())
            continue;
        const int32_t ratio = child->GetLayoutRatioY();
        int32_t h = 0;
        // A collapsed child keeps its current height and leaves both the stretch and the remaining
        // ratios untouched for the others.
        if (ratio != 0 && !child->IsCollapsed()) {
            h = remainingRatios > 0 ? MulDiv(ratio, stretch, remainingRatios) : 0;
            stretch -= h;
            remainingRatios -= ratio;
        } else {
            h = GetCurrentHeight(*child);
        }
        PlaceInCell(*child, NuRect{rect.left, y, rect.right, y + h - 1});
        y += h + child->GetLayoutSpace() + gap;
    }
}

// --- Side bands.

namespace {

[[noreturn]] void ThrowInvalidSideDirection() {
    throw NuException(NuString("Invalid side-layout direction."), kNuErrorGeneral);
}

// Directions are 0 left, 1 top, 2 right and 3 bottom. The left and right bands stack their
// children vertically, so their thickness is a width.
bool IsVerticalBand(int32_t direction) noexcept { return direction == 0 || direction == 2; }

}  // namespace

void NuLayoutSide::LoadChildFromXml(NuControl& child, const NuXMLItem& item) {
    int32_t value = 0;
    if (ReadInteger(item, "space", value))
        child.SetLayoutSpace(value);
}

// Cuts a band off one edge of the area. The area is reduced in place and also returned, so the
// caller continues with the rest. It stays whole when no child is visible or the band has no
// thickness.
NuRect NuLayoutSide::Arrange(NuControl* owner, NuRect& area) {
    (void)owner;
    if (children_.GetCount() == 0)
        return area;
    if (direction_ < 0 || direction_ > 3)
        ThrowInvalidSideDirection();
    const bool vertical = IsVerticalBand(direction_);
    // A lone plastic child's thickness follows from the length of the band, which is known here.
    // It must be stored before the loop below, because the size computer reads a plastic child's
    // minimal size.
    if (children_.GetCount() == 1 && children_[0]->IsPlastic() && children_[0]->IsVisible()) {
        NuControl& child = *children_[0];
        if (vertical)
            StoreMinimalWidth(child, GetPlasticExtent(child, true, area.bottom - area.top + 1));
        else
            StoreMinimalHeight(child, GetPlasticExtent(child, false, area.right - area.left + 1));
    }
    const CurrentSizeComputer computer;
    int32_t thickness = 0;
    bool anyVisible = false;
    for (const NuControl* child : children_) {
        if (!child->IsVisible())
            continue;
        const int32_t extent = vertical ? computer.GetWidth(*child) : computer.GetHeight(*child);
        // The widest or tallest visible child decides the thickness of the whole band.
        thickness = anyVisible ? std::max(thickness, extent) : extent;
        anyVisible = true;
    }
    if (!anyVisible)
        return area;
    const RunSums sums = vertical ? SumVertical(thickness, computer) : SumHorizontal(thickness, computer);
    if (thickness <= 0)
        return area;
    const int32_t gap = GetGap();
    NuRect band = area;
    // Plastic children with a ratio are left out, since ArrangeVertical and ArrangeHorizontal give
    // them a share of the stretch.
    const int32_t fixed = sums.b + sums.d;
    switch (direction_) {
    case 0:
        // For an area from 0 to 299, thickness 40 and gap 4, the band covers 0 to 39 and the area
        // then starts at 44.
        band.right = band.left + thickness - 1;
        ArrangeVertical(band, fixed, sums.a);
        area.left += thickness + gap;
        break;
    case 1:
        band.bottom = band.top + thickness - 1;
        ArrangeHorizontal(band, fixed, sums.a);
        area.top += thickness + gap;
        break;
    case 2:
        // The mirrored case with the same numbers: the band covers 260 to 299 and the area then
        // ends at 255, with 256 to 259 as the gap.
        band.left = band.right - thickness + 1;
        ArrangeVertical(band, fixed, sums.a);
        area.right -= thickness + gap;
        break;
    default:
        band.top = band.bottom - thickness + 1;
        ArrangeHorizontal(band, fixed, sums.a);
        area.bottom -= thickness + gap;
        break;
    }
    return area;
}

// Adds the band to the sums: its thickness and gap count as consumed across the band, while the
// remaining size along it grows to what its children need. An empty or fully hidden band changes
// nothing.
void NuLayoutSide::Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) {
    (void)owner;
    if (children_.GetCount() == 0)
        return;
    if (direction_ < 0 || direction_ > 3)
        ThrowInvalidSideDirection();
    const bool vertical = IsVerticalBand(direction_);
    int32_t thickness = 0;
    bool anyVisible = false;
    for (const NuControl* child : children_) {
        if (!child->IsVisible())
            continue;
        const int32_t extent = vertical ? computer.GetWidth(*child) : computer.GetHeight(*child);
        thickness = anyVisible ? std::max(thickness, extent) : extent;
        anyVisible = true;
    }
    if (!anyVisible)
        return;
    const int32_t gap = GetGap();
    if (vertical) {
        const RunSums run = SumVertical(thickness, computer);
        if (thickness < 1)
            return;
        const int32_t h = MinimalHeight(run.b + run.d, run.a, computer);
        sums.consumedWidth += thickness + gap;
        // May go below zero on purpose: the spare gap is worked out from the shortfall, and just
        // afterwards the value is raised to 0. Clamping first would make the spare always 0.
        sums.remainingWidth -= thickness + gap;
        (direction_ == 0 ? sums.spareLeft : sums.spareRight) = SpareGap(gap, sums.remainingWidth);
        sums.spareTop = 0;
        sums.spareBottom = 0;
        sums.remainingWidth = std::max(sums.remainingWidth, 0);
        sums.remainingHeight = std::max(sums.remainingHeight, h);
    } else {
        const RunSums run = SumHorizontal(thickness, computer);
        if (thickness < 1)
            return;
        const int32_t w = MinimalWidth(run.b + run.d, run.a, computer);
        sums.consumedHeight += thickness + gap;
        // The same order as for the vertical bands: subtract, derive the spare gap, then clamp.
        sums.remainingHeight -= thickness + gap;
        sums.spareLeft = 0;
        sums.spareRight = 0;
        (direction_ == 1 ? sums.spareTop : sums.spareBottom) = SpareGap(gap, sums.remainingHeight);
        sums.remainingHeight = std::max(sums.remainingHeight, 0);
        sums.remainingWidth = std::max(sums.remainingWidth, w);
    }
}

void NuLayoutSide::MeasureMinimal(NuControl* owner, Accumulators& sums) {
    if (children_.GetCount() > 0 && (direction_ < 0 || direction_ > 3))
        ThrowInvalidSideDirection();
    // No area exists yet while measuring, so a lone plastic child is sized from the owner's
    // minimal client size, scaled by the style when there is one, or from 0 without an owner.
    if (children_.GetCount() == 1 && children_[0]->IsPlastic() && children_[0]->IsVisible()) {
        NuControl& child = *children_[0];
        NuStyle* style = GetStyleOf(owner);
        if (IsVerticalBand(direction_)) {
            int32_t v = owner != nullptr ? owner->GetMinClientHeight() : 0;
            if (style != nullptr)
                v = style->ScaleY(v);
            StoreMinimalWidth(child, GetPlasticExtent(child, true, v));
        } else {
            int32_t v = owner != nullptr ? owner->GetMinClientWidth() : 0;
            if (style != nullptr)
                v = style->ScaleX(v);
            StoreMinimalHeight(child, GetPlasticExtent(child, false, v));
        }
    }
    const MinimalSizeComputer computer;
    Measure(owner, sums, computer);
}

// A band can stretch along its length alone: top and bottom report 1, left and right report 2. One
// visible child with a positive ratio that can itself stretch that way is enough. An invalid
// direction yields 0 here instead of throwing.
uint8_t NuLayoutSide::GetStretchDirections() {
    if (direction_ == 1 || direction_ == 3) {
        for (NuControl* child : children_)
            if (child->IsVisible() && child->GetLayoutRatioX() > 0 && (child->GetStretchDirections() & 1) != 0)
                return 1;
    } else if (direction_ == 0 || direction_ == 2) {
        for (NuControl* child : children_)
            if (child->IsVisible() && child->GetLayoutRatioY() > 0 && (child->GetStretchDirections() & 2) != 0)
                return 2;
    }
    return 0;
}

NuRect NuLayoutTopFill::Arrange(NuControl* owner, NuRect& area) {
    NuControl* client = owner != nullptr ? owner->GetClientControl() : nullptr;
    NuControl* band = nullptr;
    for (NuControl* child : children_)
        if (child->IsVisible())
            band = band == nullptr ? child : nullptr;
    if (band != nullptr && !band->IsCollapsed() && client != nullptr && client->IsVisible()) {
        // With an area from 0 to 399, a gap of 4, a client that needs 100 and no borders, the band
        // gets 400 - 4 - 100 = 296, or its own minimal height if that is larger.
        const int32_t clientNeeds = client->GetMinimalHeight() + 2 * client->GetLayoutBorderY();
        const int32_t room = area.bottom - area.top + 1 - GetGap() - clientNeeds - 2 * band->GetLayoutBorderY();
        StoreHeight(*band, std::max(band->GetMinimalHeight(), room));
    }
    // The height is stored before this call because the band's thickness is measured from its
    // children's current heights.
    return NuLayoutTop::Arrange(owner, area);
}

uint8_t NuLayoutTopFill::GetStretchDirections() {
    // The band takes whatever height it is given.
    uint8_t directions = NuLayoutTop::GetStretchDirections();
    // The ratio alone decides; unlike in the side bands, the child is not asked whether it can
    // stretch vertically.
    for (NuControl* child : children_)
        if (child->IsVisible() && child->GetLayoutRatioY() > 0)
            directions |= 2;
    return directions;
}

// --- Linear layouts.

void NuLayoutClient::LoadChildFromXml(NuControl& child, const NuXMLItem& item) {
    int32_t value = 0;
    if (ReadInteger(item, "space", value))
        child.SetLayoutSpace(value);
}

// Fills the given area with one run of children: direction 0 makes a row, any other value a
// column. The thickness of the run is the full extent of the area, not that of the largest child.
NuRect NuLayoutClient::Arrange(NuControl* owner, NuRect& area) {
    (void)owner;
    if (children_.GetCount() > 0) {
        const CurrentSizeComputer computer;
        if (direction_ == 0) {
            const RunSums sums = SumHorizontal(area.bottom - area.top + 1, computer);
            if (sums.visible > 0)
                ArrangeHorizontal(area, sums.b + sums.d, sums.a);
        } else {
            const RunSums sums = SumVertical(area.right - area.left + 1, computer);
            if (sums.visible > 0)
                ArrangeVertical(area, sums.b + sums.d, sums.a);
        }
    }
    // Nothing is left for later layouts, even when no child is visible. The caller's area itself
    // is not changed.
    return kEmptyRect;
}

// Adds the run's thickness and gap to the consumed size and raises the remaining size along the
// run to the children's need. Without children the sums are untouched; with hidden ones alone,
// just the spare gaps are reset.
void NuLayoutClient::Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) {
    (void)owner;
    if (children_.GetCount() == 0)
        return;
    const bool horizontal = direction_ == 0;
    int32_t thickness = 0;
    bool anyVisible = false;
    for (const NuControl* child : children_) {
        if (!child->IsVisible())
            continue;
        const int32_t extent = horizontal ? computer.GetHeight(*child) : computer.GetWidth(*child);
        thickness = anyVisible ? std::max(thickness, extent) : extent;
        anyVisible = true;
    }
    if (anyVisible) {
        const int32_t gap = GetGap();
        if (horizontal) {
            const RunSums run = SumHorizontal(thickness, computer);
            // Includes the plastic children with a ratio, which MinimalWidth skips; their computed
            // widths would otherwise be missing from the need.
            const int32_t w = MinimalWidth(run.b + run.c + run.d, run.a, computer);
            sums.consumedHeight += thickness + gap;
            sums.remainingHeight = std::max(sums.remainingHeight - (thickness + gap), 0);
            sums.remainingWidth = std::max(sums.remainingWidth, w);
        } else {
            const RunSums run = SumVertical(thickness, computer);
            const int32_t h = MinimalHeight(run.b + run.c + run.d, run.a, computer);
            sums.consumedWidth += thickness + gap;
            sums.remainingWidth = std::max(sums.remainingWidth - (thickness + gap), 0);
            sums.remainingHeight = std::max(sums.remainingHeight, h);
        }
    }
    // The client occupies the remaining area, so the gaps that earlier bands reported as spare are
    // needed after all.
    sums.spareLeft = 0;
    sums.spareTop = 0;
    sums.spareRight = 0;
    sums.spareBottom = 0;
}

// Combines both axes, so the result can be 3. A child contributes an axis when its ratio there is
// positive and it can stretch that way itself.
uint8_t NuLayoutClient::GetStretchDirections() {
    uint8_t directions = 0;
    for (NuControl* child : children_) {
        if (!child->IsVisible())
            continue;
        const int32_t ratioX = child->GetLayoutRatioX();
        const int32_t ratioY = child->GetLayoutRatioY();
        // Skips the recursive question for a child whose answer could not count.
        if (ratioX <= 0 && ratioY <= 0)
            continue;
        const uint8_t own = child->GetStretchDirections();
        if (ratioX > 0 && (own & 1) != 0)
            directions |= 1;
        if (ratioY > 0 && (own & 2) != 0)
            directions |= 2;
    }
    return directions;
}
