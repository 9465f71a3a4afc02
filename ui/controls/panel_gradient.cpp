#include "ui/controls/panel_gradient.h"

#include "core/erw_lock.h"
#include "ui/draw/drawer.h"
#include "ui/input/system_event.h"

namespace {

uint8_t Scaled(uint8_t channel, float factor) noexcept {
    const float v = float(channel) * factor;
    return v >= 255.0f ? uint8_t(255) : (v <= 0.0f ? uint8_t(0) : uint8_t(v));
}

NuColor Brightened(NuColor color, float factor) noexcept {
    color.red = Scaled(color.red, factor);
    color.green = Scaled(color.green, factor);
    color.blue = Scaled(color.blue, factor);
    return color;
}

}  // namespace

NuPanelGradient::NuPanelGradient(NuControl* parent, const NuString& identifier, const NuContentDataRef& content)
    : NuStatic(parent, identifier, content, false) {
    SetControlType(1);
    SetLayoutRatio(100, 100);
}

void NuPanelGradient::PaintContent(NuDrawer& drawer) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuLocker own(&ownLock_, kNuWaitForever);
    NuRect rect = GetClientRect();
    // Left, top, right, bottom; each drawn edge narrows the fill.
    static constexpr int32_t kOrder[4] = {0, 2, 1, 3};
    for (int32_t edge : kOrder) {
        if (edgeIndex_[edge] == kNoEdge)
            continue;
        const NuColor color = Brightened(drawer.GetStyleColor(int32_t(edgeIndex_[edge])), edgeBrightness_[edge]);
        switch (edge) {
        case 0:
            drawer.MoveTo(NuPoint{rect.left, rect.bottom});
            drawer.LineTo(NuPoint{rect.left, rect.top}, color, kNuColorOpAlphablend);
            ++rect.left;
            break;
        case 2:
            drawer.MoveTo(NuPoint{rect.right, rect.top});
            drawer.LineTo(NuPoint{rect.left, rect.top}, color, kNuColorOpAlphablend);
            ++rect.top;
            break;
        case 1:
            drawer.MoveTo(NuPoint{rect.right, rect.bottom});
            drawer.LineTo(NuPoint{rect.right, rect.top}, color, kNuColorOpAlphablend);
            --rect.right;
            break;
        default:
            drawer.MoveTo(NuPoint{rect.right, rect.bottom});
            drawer.LineTo(NuPoint{rect.left, rect.bottom}, color, kNuColorOpAlphablend);
            --rect.bottom;
            break;
        }
    }
    NuColor top = (topColor_ >> 24) != 0 ? NuColorFromArgb(topColor_)
                                         : Brightened(drawer.GetStyleColor(int32_t(topIndex_)), topBrightness_);
    NuColor bottom = (bottomColor_ >> 24) != 0
                         ? NuColorFromArgb(bottomColor_)
                         : Brightened(drawer.GetStyleColor(int32_t(bottomIndex_)), bottomBrightness_);
    top.alpha = 255;
    bottom.alpha = 255;
    drawer.FillRectangleGradient(rect, top, bottom, 2, kNuColorOpAlphablend);
    PaintContentInto(drawer, GetContentRect());
}

bool NuPanelGradient::ProcessEvent(const NuSystemEvent& event) {
    if (event.kind == NuSystemEvent::LeftDown) {
        OnClick();
        return false;
    }
    return NuStatic::ProcessEvent(event);
}

void NuPanelGradient::OnClick() { NotifyChange(); }

int32_t NuPanelGradient::GetCursor(int32_t x, int32_t y) {
    if (GetFlags().noRepaintOnPress)
        return NuStatic::GetCursor(x, y);
    return kCursorLink;
}
