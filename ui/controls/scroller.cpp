#include "ui/controls/scroller.h"

#include <algorithm>
#include <cmath>

#include "io/xml_item.h"
#include "ui/controls/edit_support.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/static.h"
#include "ui/draw/drawer.h"
#include "ui/input/system_event.h"
#include "ui/window/layout.h"
#include "ui/window/renderer.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"

using namespace NuEditSupport;

NuScroller::NuScroller(NuControl* parent, const NuString& identifier, int32_t scrollBars, int32_t controlType)
    : NuControl(parent, identifier) {
    SetTabStop(false);
    GetFlags().noRepaintOnPress = true;
    SetControlType(controlType);
    // The container moves under the bars; it must not widen the minimum.
    GetFlags().freeChildren = false;
    auto* corner = new NuLayoutCorner(this);
    corner_ = corner;
    if (NuStyle* style = GetStyle())
        corner->SetSpace(style->GetMetric(NuStdMetric::ScrollerLayoutSpace));
    // Made before the bars so that the bars lie over what the container
    // holds beyond the visible area.
    // The scrolled area: an unframed container as large as its content,
    // moved by the scroll positions; its help is its own.
    container_ = new NuContainer(this, NuString("container"), false);
    container_->GetFlags().selfContainedHelp = true;
    horizontalBar_ = new NuScrollBar(this, NuString("hscrollbar"), NuScrollBar::kHorizontal, 0, 100, 0, 10, 1);
    horizontalBar_->SetStep(16);
    horizontalBar_->SetVisible((scrollBars & kHorizontalBar) != 0);
    corner->bottomEdge.AddControl(horizontalBar_);
    verticalBar_ = new NuScrollBar(this, NuString("vscrollbar"), NuScrollBar::kVertical, 0, 100, 0, 10, 1);
    verticalBar_->SetStep(16);
    verticalBar_->SetVisible((scrollBars & kVerticalBar) != 0);
    corner->rightEdge.AddControl(verticalBar_);
    horizontalBar_->notify.AddMethodHandler(this, &NuScroller::OnBarChange);
    verticalBar_->notify.AddMethodHandler(this, &NuScroller::OnBarChange);
    if (NuStyle* style = GetStyle()) {
        int32_t width = GetWidth(), height = GetHeight();
        style->GetDefaultControlSize(this, width, height);
        SetSize(width, height);
    }
    SetMinClientSize(0, 0);
}

void NuScroller::OnBarChange() { Relayout(); }

void NuScroller::LoadFromXml(const NuXMLItem& item) {
    NuControl::LoadFromXml(item);
    int32_t shown = 0;
    if (ReadInteger(item, "hscrollbar", shown))
        horizontalBar_->SetVisible(static_cast<uint8_t>(shown) != 0);
    if (ReadInteger(item, "vscrollbar", shown))
        verticalBar_->SetVisible(static_cast<uint8_t>(shown) != 0);
}

void NuScroller::GetMinimalSize(int32_t& width, int32_t& height) {
    // Content that no bar scrolls is shown whole: beside a shown bar it
    // also needs the gap the bars' layout leaves before it.
    const int32_t gap = corner_->GetArrangedGap();
    if (!horizontalBar_->IsVisible())
        width = container_->GetMinimalWidth() + (verticalBar_->IsVisible() ? gap : 0);
    if (!verticalBar_->IsVisible())
        height = container_->GetMinimalHeight() + (horizontalBar_->IsVisible() ? gap : 0);
}

void NuScroller::Layout() {
    NuControl::Layout();
    // The area the layouts leave (arranging again places nothing anew),
    // below the caption band of a captioned scroller.
    NuRect area = GetLayoutArea();
    for (int32_t i = 0; i < GetLayoutCount(); ++i)
        area = GetLayoutAt(i)->Arrange(this, area);
    clientRect_ = area;
    // The content shows only there, not under the bars or beside them.
    SetUnplacedChildArea(area);
    const int32_t w = std::max(0, area.right - area.left + 1);
    const int32_t h = std::max(0, area.bottom - area.top + 1);
    int32_t width = w, height = h;
    shift_ = NuPoint{0, 0};
    // One axis: the bar's range over the content, or a disabled bar when
    // the content fits.
    auto scroll = [](NuScrollBar& bar, int32_t visible, int32_t content, int32_t& extent, int32_t& shift) {
        if (!bar.IsVisible())
            return;
        // The range's maximum is the last pixel: the last position shows
        // the content's last pixel at the bottom or right, not one beyond.
        if (content > visible)
            bar.SetRange(0, content - 1, bar.GetPosition(), visible, false);
        else
            bar.Reset(false);
        shift = -bar.GetPosition();
        extent = content;
    };
    scroll(*horizontalBar_, w, std::max(w, container_->GetMinimalWidth()), width, shift_.x);
    scroll(*verticalBar_, h, std::max(h, container_->GetMinimalHeight()), height, shift_.y);
    container_->MoveTo(area.left + shift_.x, area.top + shift_.y);
    container_->SetSize(width, height);
    container_->UpdateWindowOffset();
}

void NuScroller::Actualise() {
    NuWindow::ComputeMinimalSizes(*container_);
    Relayout();
}

bool NuScroller::ProcessEvent(const NuSystemEvent& event) {
    // The wheel scrolls vertically, shown bar or not.
    if (event.kind == NuSystemEvent::MouseWheel)
        return verticalBar_->ProcessEvent(event);
    return NuControl::ProcessEvent(event);
}

NuViewer::NuViewer(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
                   bool sizeToContent)
    : NuScroller(parent, identifier, kVerticalBar, NuPanel::kControlTypePanel) {
    new NuLayoutOccupyBorder(this, 10, 10, 10, 10);
    static_ = new NuStaticMultiLine(GetContainer(), NuString("static"), NuString(), 0);
    if (!content.IsNull())
        static_->SetSharedContent(content);
    static_->SetControlType(NuStatic::kControlTypeStatic);
    static_->SetLayoutRatio(100, 100);
    static_->SetPlastic(true);
    static_->SetMinClientSize(200, static_->GetMinClientHeight());
    GetContainer()->SetClientControl(static_);
    if (sizeToContent)
        SizeToContent();
}

void NuViewer::SizeToContent() {
    NuStyle* style = GetStyle();
    NuRenderer* renderer = style != nullptr ? style->GetRenderer(this) : nullptr;
    NuDrawer* drawer = renderer != nullptr ? renderer->CreateDrawer(*this) : nullptr;
    if (drawer == nullptr)
        return;
    const NuRect screen = GetWorkArea(GetWindow());
    const int32_t sw = std::max(1, (screen.right - screen.left + 1) / 2);
    const int32_t sh = std::max(1, (screen.bottom - screen.top + 1) / 2);
    int32_t w = 0, h = 0;
    NuContentDataRef content;
    static_->GetContent(content);
    if (!content.IsNull())
        drawer->MeasureContent(*content, content, w, h);
    renderer->DeleteDrawer(drawer);
    bool final = false;
    if (w > sw) {
        w = sw;
        h = static_->ComputePlasticSize(false, sw);
        if (h > sh) {
            h = sh;
            final = true;
        }
    }
    if (!final) {
        const double area = double(h) * double(w) * double(sw) / double(sh);
        w = std::max(sw / 4, static_cast<int32_t>(std::sqrt(area)));
        h = static_->ComputePlasticSize(false, w);
    }
    static_->SetMinClientSize(w, h);
    SetMinClientSize(w, h);
}
