#include <algorithm>

#include "core/exception.h"
#include "core/string_format.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"

// --- Switch.

NuRect NuLayoutSwitch::Arrange(NuControl* owner, NuRect& area) {
    (void)owner;
    NuControl* shown = nullptr;
    for (NuControl* child : children_) {
        if (child->IsVisible()) {
            shown = child;
            break;
        }
    }
    if (shown == nullptr)
        return area;
    const int32_t gap = GetGap();
    NuRect cell = area;
    if (shown->GetLayoutRatioX() == 0) {
        const int32_t w = GetCurrentWidth(*shown);
        area.left = std::min(area.right, area.left + w - 1 + gap);
        cell.right = std::min(cell.right, cell.left + w - 1);
    }
    if (shown->GetLayoutRatioY() == 0) {
        const int32_t h = GetCurrentHeight(*shown);
        area.top = std::min(area.bottom, area.top + h - 1 + gap);
        cell.bottom = std::min(cell.bottom, cell.top + h - 1);
    }
    if (shown->GetLayoutRatioX() > 0 && shown->GetLayoutRatioY() > 0)
        area = kEmptyRect;
    PlaceInCell(*shown, cell);
    return area;
}

void NuLayoutSwitch::Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) {
    (void)owner;
    // Every page counts, shown or not, so switching never changes the size.
    int32_t heightMax = 0;
    for (const NuControl* child : children_)
        heightMax = std::max(heightMax, computer.GetHeight(*child));
    int32_t widthMax = 0;
    for (NuControl* child : children_) {
        const int32_t w =
            child->IsPlastic() ? GetPlasticExtent(*child, true, heightMax) : computer.GetWidth(*child);
        widthMax = std::max(widthMax, w);
    }
    sums.remainingWidth = std::max(sums.remainingWidth, widthMax);
    sums.remainingHeight = std::max(sums.remainingHeight, heightMax);
    sums.spareLeft = 0;
    sums.spareTop = 0;
    sums.spareRight = 0;
    sums.spareBottom = 0;
}

uint8_t NuLayoutSwitch::GetStretchDirections() {
    uint8_t directions = 0;
    for (NuControl* child : children_)
        directions |= child->GetStretchDirections();
    return directions;
}

// --- Occupy border.

void NuLayoutOccupyBorder::LoadFromXml(const NuXMLItem& item) {
    NuLayout::LoadFromXml(item);
    ReadInteger(item, "x1", left_);
    ReadInteger(item, "y1", top_);
    ReadInteger(item, "x2", right_);
    ReadInteger(item, "y2", bottom_);
}

void NuLayoutOccupyBorder::AddControl(NuControl* control) {
    (void)control;
    NuStringFormat format(NuTranslate("Service \"{0}\" is not implemented."));
    format.AddText("add control to occupy-space layout");
    throw NuException(format.ToString(), kNuErrorNotImplemented);
}

NuRect NuLayoutOccupyBorder::Arrange(NuControl* owner, NuRect& area) {
    (void)owner;
    area.left += left_;
    area.top += top_;
    area.right = std::max(area.right - right_, area.left);
    area.bottom = std::max(area.bottom - bottom_, area.top);
    return area;
}

void NuLayoutOccupyBorder::Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) {
    (void)owner;
    (void)computer;
    const int32_t gap = GetGap();
    sums.consumedHeight += top_ + gap + bottom_;
    sums.remainingHeight = std::max(sums.remainingHeight - (top_ + gap + bottom_), 0);
    sums.remainingWidth = std::max(sums.remainingWidth, left_ + right_);
    sums.consumedWidth += left_ + right_ + gap;
    sums.remainingWidth = std::max(sums.remainingWidth - (left_ + right_ + gap), 0);
    sums.remainingHeight = std::max(sums.remainingHeight, top_ + bottom_);
    sums.spareLeft = 0;
    sums.spareTop = 0;
    sums.spareRight = 0;
    sums.spareBottom = 0;
}
