#include <algorithm>

#include "core/exception.h"
#include "core/sorted_name_table.h"
#include "io/xml_item.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"
#include "ui/window/style.h"
#include "ui/window/windows.h"

namespace {

int32_t Widened(int32_t extent, int32_t gap) noexcept { return extent > 0 ? extent + gap : extent; }

}  // namespace

NuLayoutCorner::NuLayoutCorner(NuControl* owner) : NuLayout(owner) {}

// The edges go first (bottom, top, right, left: the reverse of their
// declaration), then the base takes the corner controls out of the list.
NuLayoutCorner::~NuLayoutCorner() = default;

void NuLayoutCorner::LoadChildFromXml(NuControl& child, const NuXMLItem& item) {
    static const char* const kTargets[8] = {"corner0", "corner1", "corner2", "corner3",
                                            "left",    "top",     "right",   "bottom"};
    const NuString target = item.GetRequiredAttribute(NuString("target"));
    int32_t index = -1;
    for (int32_t i = 0; i < 8 && index < 0; ++i)
        if (NuSortedNameTable::CompareNames(target, NuString::FromNarrow(kTargets[i])) == 0)
            index = i;
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 3:
        SetCorner(static_cast<Corner>(index), &child);
        return;
    case 4:
        leftEdge.AddControl(&child);
        leftEdge.LoadChildFromXml(child, item);
        return;
    case 5:
        topEdge.AddControl(&child);
        topEdge.LoadChildFromXml(child, item);
        return;
    case 6:
        rightEdge.AddControl(&child);
        rightEdge.LoadChildFromXml(child, item);
        return;
    case 7:
        bottomEdge.AddControl(&child);
        bottomEdge.LoadChildFromXml(child, item);
        return;
    default:
        throw NuException(NuString("Invalid target for corner layout."), kNuErrorGeneral);
    }
}

void NuLayoutCorner::SetCorner(Corner corner, NuControl* control) {
    if (corner < kTopLeft || corner > kBottomRight)
        return;
    if (corners_[corner] == control)
        return;
    if (corners_[corner] != nullptr)
        RemoveChild(corners_[corner]);
    if (control == nullptr)
        return;
    // A control sits in one corner only.
    for (NuControl* held : corners_)
        if (held == control)
            RemoveChild(control);
    AddChild(control);
    control->SetLayoutPlacement(0);
    corners_[corner] = control;
}

void NuLayoutCorner::RemoveChild(NuControl* control) {
    NuLayout::RemoveChild(control);
    for (NuControl*& held : corners_) {
        if (held == control) {
            held = nullptr;
            break;
        }
    }
}

void NuLayoutCorner::AddControl(NuControl* control) { (void)control; }

NuLayoutCorner::EdgeSizes NuLayoutCorner::MeasureEdges(NuControl* owner) {
    EdgeSizes sizes;
    Accumulators sums;
    leftEdge.MeasureMinimal(owner, sums);
    sizes.left = sums.consumedWidth;
    sizes.columnMinimum = sums.remainingHeight;

    sums = Accumulators{};
    rightEdge.MeasureMinimal(owner, sums);
    sizes.right = sums.consumedWidth;
    sizes.columnMinimum = std::max(sizes.columnMinimum, sums.remainingHeight);

    sums = Accumulators{};
    topEdge.MeasureMinimal(owner, sums);
    sizes.top = sums.consumedHeight;
    sizes.rowMinimum = sums.remainingWidth;

    sums = Accumulators{};
    bottomEdge.MeasureMinimal(owner, sums);
    sizes.bottom = sums.consumedHeight;
    sizes.rowMinimum = std::max(sizes.rowMinimum, sums.remainingWidth);

    if (const NuControl* c = corners_[kTopLeft]) {
        sizes.left = std::max(sizes.left, c->GetMinimalWidth());
        sizes.top = std::max(sizes.top, c->GetMinimalHeight());
    }
    if (const NuControl* c = corners_[kTopRight]) {
        sizes.right = std::max(sizes.right, c->GetMinimalWidth());
        sizes.top = std::max(sizes.top, c->GetMinimalHeight());
    }
    if (const NuControl* c = corners_[kBottomLeft]) {
        sizes.left = std::max(sizes.left, c->GetMinimalWidth());
        sizes.bottom = std::max(sizes.bottom, c->GetMinimalHeight());
    }
    if (const NuControl* c = corners_[kBottomRight]) {
        sizes.right = std::max(sizes.right, c->GetMinimalWidth());
        sizes.bottom = std::max(sizes.bottom, c->GetMinimalHeight());
    }
    return sizes;
}

void NuLayoutCorner::Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) {
    (void)computer;
    const EdgeSizes edges = MeasureEdges(owner);
    const int32_t gap = GetGap();
    const int32_t tl = corners_[kTopLeft] != nullptr ? 1 : 0;
    const int32_t tr = corners_[kTopRight] != nullptr ? 1 : 0;
    const int32_t bl = corners_[kBottomLeft] != nullptr ? 1 : 0;
    const int32_t br = corners_[kBottomRight] != nullptr ? 1 : 0;
    const int32_t hg = std::max(tl + bl, tr + br) * gap;
    const int32_t vg = std::max(bl + br, tl + tr) * gap;
    const int32_t width = edges.left + edges.right + hg;
    const int32_t height = edges.top + edges.bottom + vg;
    sums.consumedWidth += width;
    sums.consumedHeight += height;
    sums.remainingWidth = std::max(sums.remainingWidth - width, 0);
    sums.remainingHeight = std::max(sums.remainingHeight - height, 0);
    sums.remainingWidth = std::max(sums.remainingWidth, edges.rowMinimum);
    sums.remainingHeight = std::max(sums.remainingHeight, edges.columnMinimum);
    sums.spareLeft = 0;
    sums.spareTop = 0;
    sums.spareRight = 0;
    sums.spareBottom = 0;
}

int32_t NuLayoutCorner::GetArrangedGap() const noexcept {
    NuWindows* windows = NuGetWindows();
    NuStyle* style = windows != nullptr ? windows->GetDefaultStyle() : nullptr;
    return (style != nullptr ? style->GetMetric(NuStdMetric::DefLayoutSpace) : 0) + space_;
}

NuRect NuLayoutCorner::Arrange(NuControl* owner, NuRect& area) {
    const int32_t gap = GetArrangedGap();
    const EdgeSizes e = MeasureEdges(owner);
    const int32_t l = area.left;
    const int32_t t = area.top;
    const int32_t r = area.right;
    const int32_t b = area.bottom;
    NuRect left{l, t + e.top, l + e.left - 1, b - e.bottom};
    NuRect top{l + e.left, t, r - e.right, t + e.top - 1};
    NuRect right{r - e.right + 1, t + e.top, r, b - e.bottom};
    NuRect bottom{l + e.left, b - e.bottom + 1, r - e.right, b};
    if (NuControl* c = corners_[kTopLeft]) {
        PlaceInCell(*c, NuRect{l, t, l + e.left - 1, t + e.top - 1});
        top.left += gap;
        left.top += gap;
    }
    if (NuControl* c = corners_[kTopRight]) {
        PlaceInCell(*c, NuRect{r - e.right + 1, t, r, t + e.top - 1});
        top.right -= gap;
        right.top += gap;
    }
    if (NuControl* c = corners_[kBottomLeft]) {
        PlaceInCell(*c, NuRect{l, b - e.bottom + 1, l + e.left - 1, b});
        bottom.left += gap;
        left.bottom -= gap;
    }
    if (NuControl* c = corners_[kBottomRight]) {
        PlaceInCell(*c, NuRect{r - e.right + 1, b - e.bottom + 1, r, b});
        bottom.right -= gap;
        right.bottom -= gap;
    }
    leftEdge.Arrange(owner, left);
    topEdge.Arrange(owner, top);
    rightEdge.Arrange(owner, right);
    bottomEdge.Arrange(owner, bottom);
    return NuRect{l + Widened(e.left, gap), t + Widened(e.top, gap), r - Widened(e.right, gap),
                  b - Widened(e.bottom, gap)};
}

uint8_t NuLayoutCorner::GetStretchDirections() {
    return static_cast<uint8_t>(leftEdge.GetStretchDirections() | topEdge.GetStretchDirections() |
                                rightEdge.GetStretchDirections() | bottomEdge.GetStretchDirections());
}
