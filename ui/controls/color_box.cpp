/*
 * Paints a colour fill with an optional caption on top. HasShownContent decides both whether the
 * caption is drawn and whether the box asks for more than one pixel of space; both callers hold
 * the control's own lock while it reads the content.
 */
#include "ui/controls/color_box.h"

#include "core/erw_lock.h"
#include "ui/controls/panel_gradient.h"
#include "ui/draw/drawer.h"

NuColorBox::NuColorBox(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
                       bool keepHorizontalRatio)
    : NuControlContent(parent, identifier, content) {
    InitStatic(1, keepHorizontalRatio);
}

bool NuColorBox::HasShownContent(const NuContentDataRef& content) {
    if (content.IsNull())
        return false;
    const uint16_t flags = content->GetFlags();
    if ((flags & (NuContentData::kCustomObject | NuContentData::kMarkup | NuContentData::kHasImage)) != 0)
        return true;
    return !content->GetShownText(content).IsEmpty();
}

void NuColorBox::GetMinimalSize(int32_t& width, int32_t& height) {
    bool shown;
    {
        NuLocker own(&ownLock_, kNuWaitForever);
        shown = HasShownContent(content_);
    }
    if (!shown) {
        width = 1;
        height = 1;
        return;
    }
    NuControlContent::GetMinimalSize(width, height);
}

void NuColorBox::PaintContent(NuDrawer& drawer) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuLocker own(&ownLock_, kNuWaitForever);
    NuRect rect = GetClientRect();
    rect.left += inset_;
    rect.top += inset_;
    rect.right -= inset_;
    rect.bottom -= inset_;
    // An explicit colour counts only if its top byte is not 0, so 0x00FF0000 falls back to the
    // style colour.
    NuColor color = (color_ >> 24) != 0 ? NuColorFromArgb(color_) : drawer.GetStyleColor(int32_t(colorIndex_));
    const uint32_t opacity = opacity_ & 0xFF;
    // Adding 1 before the shift lets full opacity change nothing: 256 * 255 >> 8 is 255. With
    // opacity 128 a solid colour gets 128, and a state alpha of 128 then gives 129 * 128 >> 8 =
    // 64.
    color.alpha = uint8_t(((uint32_t(color.alpha) + 1) * opacity) >> 8);
    color.alpha = uint8_t(((uint32_t(color.alpha) + 1) * drawer.GetStateColor().alpha) >> 8);
    if (radius_ != 0)
        drawer.FillRoundRectangle(rect, radius_, color, kNuColorOpAlphablend);
    else
        drawer.FillRectangle(rect, color, kNuColorOpAlphablend);
    if (HasShownContent(content_))
        PaintContentInto(drawer, GetContentRect());
}
