/*
 * Keeps one shared content record for a control, measures the control from it and paints it. Size
 * queries go through a measuring drawer, painting gets the real drawer and the content rectangle,
 * and the setters swap the record and hand the changed field to OnContentChanged. Methods that
 * need both locks take the GUI lock first and the own lock second; reversing that order anywhere
 * could deadlock two threads. A null reference given to the constructor or a setter is replaced by
 * a fresh record.
 */
#include "ui/controls/control_content.h"

#include "core/erw_lock.h"
#include "io/xml_item.h"
#include "ui/controls/measuring_drawer.h"
#include "ui/draw/drawer.h"
#include "ui/window/renderer.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

NuControlContent::NuControlContent(NuControl* parent, const NuString& identifier, const NuContentDataRef& content)
    : NuControl(parent, identifier), content_(content) {
    if (content_.IsNull())
        content_ = NuContentDataRef::Create();
}

NuControlContent::~NuControlContent() = default;

NuERWLock* NuControlContent::GetGUILockOrNull() noexcept { return GetLock(); }

void NuControlContent::InitStatic(int32_t controlType, bool keepHorizontalRatio) {
    SetTabStop(false);
    GetFlags().noRepaintOnPress = true;
    SetControlType(controlType);
    if (!keepHorizontalRatio)
        SetLayoutRatio(0, GetLayoutRatioY());
    // The control type is set before this because the style is handed the control itself to work
    // out the default size. Width and height go in holding the current size.
    if (NuStyle* style = GetStyle()) {
        int32_t width = GetWidth(), height = GetHeight();
        style->GetDefaultControlSize(this, width, height);
        SetSize(width, height);
    }
    SetMinClientSize(0, 0);
}

void NuControlContent::LoadFromXml(const NuXMLItem& item) {
    NuControl::LoadFromXml(item);
    NuLocker own(&ownLock_, kNuWaitForever);
    // The record may be shared with other holders, so it is made unique first and the loaded
    // attributes stay with this control.
    content_.MakeUnique().LoadFromXml(const_cast<NuXMLItem&>(item));
}

void NuControlContent::GetMinimalSize(int32_t& width, int32_t& height) {
    // Both results start at 0, so a control without a drawer or content reports 0 by 0.
    width = 0;
    height = 0;
    NuLocker own(&ownLock_, kNuWaitForever);
    NuMeasuringDrawer measuring(*this);
    NuDrawer* drawer = measuring.Get();
    if (drawer == nullptr || content_.IsNull())
        return;
    if (IsPlastic()) {
        width = content_->GetMinimalWidth(content_, *drawer);
        height = content_->GetNaturalHeight(content_, *drawer);
    } else {
        drawer->MeasureContent(*content_, content_, width, height);
    }
}

int32_t NuControlContent::ComputePlasticSize(bool vertical, int32_t clientExtent) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuLocker own(&ownLock_, kNuWaitForever);
    NuMeasuringDrawer measuring(*this);
    NuDrawer* drawer = measuring.Get();
    if (drawer == nullptr || content_.IsNull())
        return 0;
    // With vertical set, the extent is a height and the result a width; otherwise it is the other
    // way round.
    return vertical ? content_->GetWidthForHeight(content_, *drawer, clientExtent)
                    : content_->GetHeightForWidth(content_, *drawer, clientExtent, nullptr);
}

void NuControlContent::Paint(NuDrawer& drawer) {
    const NuRect whole = GetOwnRect();
    // The inverted look is a plain fill that replaces the normal painting. Adding 1 before the
    // shift keeps full opacity exact: alpha 255 with state alpha 128 gives 256 * 128 >> 8 = 128.
    if (GetFlags().invertedContent) {
        NuColor color = drawer.GetStyleColor(1);
        color.red = uint8_t(255 - color.red);
        color.green = uint8_t(255 - color.green);
        color.blue = uint8_t(255 - color.blue);
        color.alpha = uint8_t(((uint32_t(color.alpha) + 1) * drawer.GetStateColor().alpha) >> 8);
        drawer.FillRectangle(whole, color, kNuColorOpAlphablend);
        return;
    }
    NuControl::Paint(drawer);
}

NuRect NuControlContent::ClientRectOf(NuControl& control) {
    NuRect rect = control.GetOwnRect();
    NuStyle* style = control.GetStyle();
    if (style == nullptr)
        return rect;
    const int32_t width = control.GetEffectiveWidth();
    const int32_t height = control.GetEffectiveHeight();
    // Half of what the frame takes lies on each side. At width 100 with 94 left inside, frameX is
    // 3 and, without insets, the rectangle runs from 3 to 96, both edges included.
    const int32_t frameX = (width - style->RemoveFrameSize(&control, false, width)) / 2;
    const int32_t frameY = (height - style->RemoveFrameSize(&control, true, height)) / 2;
    // What the layouts placed along the edges (a switcher's step buttons,
    // a list's scroll bar) is no longer the content's.
    const NuRect& taken = control.GetLayoutInsets();
    rect = NuRect{frameX + taken.left, frameY + taken.top, width - 1 - frameX - taken.right,
                  height - 1 - frameY - taken.bottom};
    style->ExcludeCaption(&control, rect);
    return rect;
}

NuRect NuControlContent::GetClientRect() { return ClientRectOf(*this); }

NuRect NuControlContent::GetContentRect() {
    NuRect rect = GetClientRect();
    if (NuStyle* style = GetStyle())
        style->OffsetPressedContent(this, rect);
    return rect;
}

void NuControlContent::PaintContentInto(NuDrawer& drawer, const NuRect& rect) {
    if (!content_.IsNull())
        content_->Paint(content_, drawer, rect);
}

void NuControlContent::PaintContent(NuDrawer& drawer) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuLocker own(&ownLock_, kNuWaitForever);
    PaintContentInto(drawer, GetContentRect());
}

void NuControlContent::OnContentChanged(NuContentDataRef* field) { (void)field; }

void NuControlContent::GetContent(NuContentDataRef& content) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuLocker own(&ownLock_, kNuWaitForever);
    content = content_;
}

NuContentDataRef* NuControlContent::GetContentField() { return &content_; }

void NuControlContent::SetContent(const NuContentDataRef& content) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    NuLocker own(&ownLock_, kNuWaitForever);
    content_ = content.IsNull() ? NuContentDataRef::Create() : content;
    OnContentChanged(&content_);
    Invalidate();
}

// Takes no GUI lock, so a caller that needs it must already hold it to keep the lock order.
void NuControlContent::ReplaceContent(const NuContentDataRef& content) {
    NuLocker own(&ownLock_, kNuWaitForever);
    content_ = content.IsNull() ? NuContentDataRef::Create() : content;
    OnContentChanged(&content_);
}

void NuControlContent::SetContentData(const NuContentDataRef& content) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    NuLocker own(&ownLock_, kNuWaitForever);
    // The field comes from a virtual call, so a derived control can direct the write to a record
    // other than content_.
    NuContentDataRef* field = GetContentField();
    *field = content.IsNull() ? NuContentDataRef::Create() : content;
    OnContentChanged(field);
    contentChanged_ = true;
    Invalidate();
}
