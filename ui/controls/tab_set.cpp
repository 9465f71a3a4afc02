#include "ui/controls/tab_set.h"

#include <atomic>

#include <algorithm>
#include <optional>

#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/locale.h"
#include "core/narrow.h"
#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/controls/edit_support.h"
#include "ui/controls/measuring_drawer.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

using NuEditSupport::LockOf;

namespace {

}  // namespace

NuTabSet::NuTabSet(NuControl* parent, const NuString& identifier, bool fitAllButtons)
    : NuControl(parent, identifier) {
    SetFitAllButtons(fitAllButtons);
    SetControlType(kControlTypeTabSet);
    SetLayoutRatio(GetLayoutRatioX(), 0);
    GetFlags().hotTracking = true;
    if (NuStyle* style = GetStyle()) {
        int32_t width = 0;
        int32_t height = 0;
        style->GetDefaultControlSize(this, width, height);
        if (width > 0 && height > 0)
            SetSize(width, height);
    }
    auto makeButton = [this](const char* identifier, int32_t icon, void (NuTabSet::*handler)()) {
        auto* button = new NuRepeaterButton(this, NuString(identifier),
                                            NuContentData::CreateFromIcon(static_cast<uint32_t>(icon), 0));
        button->ArrangeTree();
        button->click.AddMethodHandler(this, handler);
        button->GetFlags().useParentHelp = true;
        button->SetTabStop(false);
        button->SetVisible(false);
        return button;
    };
    scrollLeft_ = makeButton("Down", kStdIconLeft, &NuTabSet::OnScrollLeft);
    (new NuLayoutLeft(this))->AddControl(scrollLeft_);
    scrollRight_ = makeButton("Up", kStdIconRight, &NuTabSet::OnScrollRight);
    (new NuLayoutRight(this))->AddControl(scrollRight_);
}

NuTabSet::~NuTabSet() {
    for (Item* item : items_)
        delete item;
    items_.Free();
}

bool NuTabSet::IsWindowShown() noexcept {
    NuWindow* window = GetWindow();
    return window != nullptr && window->GetFlags().windowShown;
}

NuTabSet::Metrics NuTabSet::GetMetrics() {
    Metrics m;
    if (NuStyle* style = GetStyle()) {
        m.left = style->GetMetric(NuStdMetric::TabSetLeftSize);
        m.right = style->GetMetric(NuStdMetric::TabSetRightSize);
        m.overlap = style->GetMetric(NuStdMetric::TabSetOverlapSize);
    }
    return m;
}

// --- Items and selection.

NuTabSet::Item* NuTabSet::AddItem(const NuContentDataRef& content, NuControl* page, int32_t width) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    auto* item = new Item;
    item->page = page;
    item->content = content.IsNull() ? NuContentDataRef::Create() : content;
    item->width = width;
    if (width == 0) {
        NuMeasuringDrawer measuring(*this);
        if (NuDrawer* drawer = measuring.Get()) {
            int32_t height = 0;
            drawer->MeasureContent(*item->content, item->content, item->width, height);
        }
    }
    try {
        items_.Append(item);
    } catch (...) {
        delete item;
        throw;
    }
    if (items_.GetCount() == 1 || IsWindowShown())
        Actualise();
    return item;
}

void NuTabSet::Select(const NuBindable<int32_t>& selection, bool notify) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (!selected_.Apply(selection))
        return;
    const int32_t n = items_.GetCount();
    selected_.Set(n == 0 ? 0 : std::clamp(selected_.Get(), 0, n - 1));
    NuWindow* window = GetWindow();
    const bool shown = window != nullptr && window->GetFlags().windowShown;
    if (window != nullptr)
        window->GetFlags().windowShown = false;
    Actualise();
    if (window != nullptr) {
        window->GetFlags().windowShown = shown;
        window->Relayout();
    }
    if (notify)
        NotifySelection();
}

void NuTabSet::NotifySelection() {
    NotifyChange();
    NuOnItemParams<int32_t> params;
    params.sender = this;
    params.item = selected_.Get();
    tabSelected.Queue(NuGetEventProcessor(), params);
}

void NuTabSet::SetFitAllButtons(bool on) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (fitAllButtons_ == on)
        return;
    fitAllButtons_ = on;
    if (IsWindowShown()) {
        Actualise();
        Invalidate();
    }
}

void NuTabSet::OnContextMenuSelect(int32_t index) {
    if (index < 0)
        return;
    Select(index, false);
    NotifySelection();
}

namespace {
std::atomic<NuTabSet::ContextMenuPresenter> tabMenuPresenter{nullptr};
}  // namespace

void NuTabSet::SetContextMenuPresenter(ContextMenuPresenter presenter) noexcept {
    tabMenuPresenter.store(presenter, std::memory_order_release);
}

NuTabSet::ContextMenuPresenter NuTabSet::GetContextMenuPresenter() noexcept {
    return tabMenuPresenter.load(std::memory_order_acquire);
}

void NuTabSet::ShowContextMenu() {
    if (ContextMenuPresenter presenter = GetContextMenuPresenter())
        presenter(*this);
}

// --- Geometry.

NuRect NuTabSet::GetTabArea() {
    NuRect area = GetOwnRect();
    if (NuStyle* style = GetStyle()) {
        NuRect outer{0, 0, -1, -1};
        NuRect inner = outer;
        style->GetContentRects(this, outer, inner);
        if (!NuIsEmptyRect(outer))
            area = outer;
    }
    // What the side layouts give the scroll buttons is no room for tabs.
    return layoutArea_.has_value() ? NuIntersectRect(area, *layoutArea_) : area;
}

void NuTabSet::ArrangeTabArea() {
    NuStyle* style = GetStyle();
    const int32_t width = style != nullptr ? style->RemoveFrameSize(this, false, GetEffectiveWidth()) : GetEffectiveWidth();
    const int32_t height =
        style != nullptr ? style->RemoveFrameSize(this, true, GetEffectiveHeight()) : GetEffectiveHeight();
    NuRect area{0, 0, width - 1, height - 1};
    for (int32_t i = 0; i < GetLayoutCount(); ++i)
        area = GetLayoutAt(i)->Arrange(this, area);
    for (NuControl* button : {static_cast<NuControl*>(scrollLeft_), static_cast<NuControl*>(scrollRight_)})
        button->UpdateWindowOffset();
    layoutArea_ = area;
}

NuRect NuTabSet::TabRect(const NuRect& c, const Metrics& m, int32_t i, int64_t offset) const noexcept {
    const int32_t n = items_.GetCount();
    if (n == 0)
        return c;
    const int64_t pitch = m.Pitch();
    int64_t left = 0;
    int64_t right = 0;
    if (fitAllButtons_) {
        const int64_t a = int64_t(c.right) - c.left - (n - 1) * pitch - m.left - m.right;
        left = c.left + i * pitch + (a * i) / n;
        right = c.left + i * pitch + (a * (i + 1)) / n + m.left + m.right;
    } else {
        left = int64_t(c.left) - offset;
        for (int32_t j = 0; j < i; ++j)
            left += items_[j]->width + pitch;
        right = left + items_[i]->width + m.left + m.right - 1;
    }
    // Widths come from descriptions: keep the rectangle inside 32 bits.
    return NuRect{NuNarrowToInt32(left), c.top, NuNarrowToInt32(right), c.bottom};
}

NuRect NuTabSet::GetTabRect(int32_t index) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    if (items_.GetCount() == 0)
        return GetTabArea();
    index = std::clamp(index, 0, items_.GetCount() - 1);
    return TabRect(GetTabArea(), GetMetrics(), index, scrollOffset_);
}

int32_t NuTabSet::TabAt(const NuRect& area, const Metrics& m, int32_t x, int32_t y) const noexcept {
    for (int32_t i = 0; i < items_.GetCount(); ++i) {
        const NuRect r = TabRect(area, m, i, scrollOffset_);
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return i;
    }
    return -1;
}

int32_t NuTabSet::HitTestTab(int32_t x, int32_t y) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    return TabAt(GetTabArea(), GetMetrics(), x, y);
}

NuRect NuTabSet::GetTabContentRect(const NuRect& tabRect) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    const Metrics m = GetMetrics();
    return NuRect{tabRect.left + m.left, tabRect.top, tabRect.right - m.right, tabRect.bottom};
}

void NuTabSet::GetMinimalSize(int32_t& width, int32_t& height) {
    const int32_t offered = std::max(height, 0);
    width = 0;
    height = 0;
    const int32_t n = items_.GetCount();
    if (n == 0)
        return;
    NuMeasuringDrawer measuring(*this);
    NuDrawer* drawer = measuring.Get();
    int32_t widest = 0;
    int32_t tallest = offered;
    for (const Item* item : items_) {
        int32_t cw = 0;
        int32_t ch = 0;
        if (drawer != nullptr) {
            drawer->MeasureContent(*item->content, item->content, cw, ch);
            if (offered > ch && item->content->IsWidthDependent(this)) {
                const int32_t narrower = item->content->GetWidthForHeight(item->content, *drawer, offered);
                if (narrower < cw) {
                    cw = narrower;
                    ch = offered;
                }
            }
        }
        widest = std::max(widest, cw);
        tallest = std::max(tallest, ch);
    }
    const Metrics m = GetMetrics();
    const int64_t tab = int64_t(widest) + m.left + m.right;
    const int64_t total = fitAllButtons_ ? tab * n - int64_t(n - 1) * m.overlap : tab;
    width = static_cast<int32_t>(std::clamp<int64_t>(total, 0, kLayoutValueLimit));
    height = tallest;
}

uint8_t NuTabSet::GetStretchDirections() {
    return fitAllButtons_ ? 0 : kStretchHorizontal | kStretchVertical;
}

// --- Scrolling.

void NuTabSet::ScrollToTab(int32_t index) {
    const int32_t n = items_.GetCount();
    if (fitAllButtons_)
        return;
    if (n < 2) {
        scrollOffset_ = 0;
        return;
    }
    index = std::clamp(index, 0, n - 1);
    const NuRect c = GetTabArea();
    const Metrics m = GetMetrics();
    const int32_t before = scrollOffset_;
    int64_t offset = scrollOffset_;
    const NuRect last = TabRect(c, m, n - 1, offset);
    if (last.right < c.right)
        offset -= int64_t(c.right) - last.right;
    const NuRect tab = TabRect(c, m, index, offset);
    if (tab.left < c.left || tab.right > c.right) {
        if (int64_t(c.right) - c.left > int64_t(tab.right) - tab.left && tab.left >= c.left)
            offset += int64_t(tab.right) - c.right;
        else
            offset += int64_t(tab.left) - c.left;
    }
    scrollOffset_ = static_cast<int32_t>(std::clamp<int64_t>(offset, 0, INT32_MAX));
    if (scrollOffset_ != before) {
        Invalidate();
        UpdateScrollButtons();
    }
}

bool NuTabSet::ShowScrollButtons() {
    const bool scrolling = !fitAllButtons_ && items_.GetCount() > 0;
    if (scrollLeft_ == nullptr || scrollRight_ == nullptr || scrollLeft_->IsVisible() == scrolling)
        return false;
    scrollLeft_->SetVisible(scrolling);
    scrollRight_->SetVisible(scrolling);
    return true;
}

void NuTabSet::UpdateScrollButtons() {
    // The buttons take room from the tabs: a change of mode or the first
    // tab lays the row out again.
    if (ShowScrollButtons())
        ArrangeTabArea();
    if (fitAllButtons_ || items_.GetCount() == 0 || scrollLeft_ == nullptr || scrollRight_ == nullptr)
        return;
    const int32_t n = items_.GetCount();
    const NuRect c = GetTabArea();
    const Metrics m = GetMetrics();
    const int32_t atLeft = TabAt(c, m, c.left + m.right, c.top);
    const int32_t atRight = TabAt(c, m, c.right - m.left, c.bottom);
    scrollLeft_->SetEnabled(atLeft >= 1);
    scrollRight_->SetEnabled(atRight >= 0 && atRight <= n - 2);
}

void NuTabSet::OnScrollLeft() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (scrollOffset_ <= 0)
        return;
    const NuRect c = GetTabArea();
    ScrollToTab(std::max(0, TabAt(c, GetMetrics(), c.left, c.top) - 1));
}

void NuTabSet::OnScrollRight() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    const int32_t n = items_.GetCount();
    if (n == 0)
        return;
    const NuRect c = GetTabArea();
    const int32_t next = std::min(n - 1, TabAt(c, GetMetrics(), c.right, c.bottom) + 1);
    ScrollToTab(next < 0 ? 0 : next);
}

// --- Layout and pages.

void NuTabSet::Actualise() {
    if (actualiseDepth_ > 0)
        return;
    ++actualiseDepth_;
    NuGuardBoundary("NuTabSet::Actualise", [this] {
        NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
        const int32_t selected = selected_.Get();
        NuControl* shownPage = nullptr;
        for (int32_t i = 0; i < items_.GetCount(); ++i) {
            if (i == selected)
                shownPage = items_[i]->page;
            else if (items_[i]->page != nullptr)
                items_[i]->page->SetVisible(false);
        }
        if (shownPage != nullptr)
            shownPage->SetVisible(true);
        ScrollToTab(selected);
        UpdateScrollButtons();
    });
    --actualiseDepth_;
}

void NuTabSet::Layout() {
    NuControl::Layout();
    ShowScrollButtons();
    ArrangeTabArea();
    Actualise();
    UpdateScrollButtons();
}

// --- Painting.

void NuTabSet::PaintContent(NuDrawer& drawer) {
    const NuRect update = drawer.GetClipRect();
    const int32_t height = GetEffectiveHeight();
    const bool ownLook = GetControlType() == kControlTypeTabSet;
    if (!ownLook) {
        NuColor tint = drawer.GetStyleColor(1);
        tint.alpha = static_cast<uint8_t>((uint32_t(tint.alpha) + 1) * 30 / 256);
        drawer.FillRectangle(update, tint, kNuColorOpAlphablend);
    }
    const int32_t n = items_.GetCount();
    if (n == 0)
        return;
    const NuRect c = GetTabArea();
    const Metrics m = GetMetrics();
    const int32_t selected = selected_.Get();
    const uint8_t state = static_cast<uint8_t>(GetVisualState() & ~0x4);
    NuStyle* style = GetStyle();
    auto paintOne = [&](int32_t i) {
        const NuRect tab = TabRect(c, m, i, scrollOffset_);
        const NuRect frame{tab.left, 0, tab.right, height - 1};
        NuDrawerClipGuard clip(drawer);
        NuRect narrowed = NuIntersectRect(NuIntersectRect(clip.GetSaved(), frame), update);
        narrowed.left = std::max(narrowed.left, c.left);
        narrowed.right = std::min(narrowed.right, c.right);
        if (NuIsEmptyRect(narrowed))
            return;
        drawer.SetClipRect(narrowed);
        const bool isSelected = i == selected;
        const NuRect content{tab.left + m.left, tab.top, tab.right - m.right, tab.bottom};
        const uint8_t tabState = static_cast<uint8_t>(i == hovered_ ? state | 0x4 : state);
        if (ownLook) {
            if (style != nullptr)
                style->DrawTab(this, drawer, frame, isSelected);
            PaintTab(drawer, i, content, tabState);
            return;
        }
        if (!isSelected) {
            PaintTab(drawer, i, content, tabState);
            return;
        }
        drawer.FillRectangle(frame, drawer.GetStyleColor(1), kNuColorOpAlphablend);
        GetFlags().colorVariant = true;
        try {
            PaintTab(drawer, i, content, tabState);
        } catch (...) {
            GetFlags().colorVariant = false;
            throw;
        }
        GetFlags().colorVariant = false;
    };
    for (int32_t i = 0; i < n; ++i)
        if (i != selected)
            paintOne(i);
    if (selected >= 0 && selected < n)
        paintOne(selected);
}

void NuTabSet::PaintTab(NuDrawer& drawer, int32_t index, const NuRect& rect, uint8_t visualState) {
    if (index < 0 || index >= items_.GetCount())
        return;
    const uint8_t previous = drawer.GetVisualState();
    drawer.SetVisualState(visualState);
    try {
        items_[index]->content->Paint(items_[index]->content, drawer, rect);
    } catch (...) {
        drawer.SetVisualState(previous);
        throw;
    }
    drawer.SetVisualState(previous);
}

// --- Input.

void NuTabSet::UpdateHover(int32_t x, int32_t y) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    const int32_t hovered = TabAt(GetTabArea(), GetMetrics(), x, y);
    if (hovered != hovered_) {
        hovered_ = hovered;
        Invalidate();
    }
}

bool NuTabSet::ProcessEvent(const NuSystemEvent& event) {
    const NuPoint offset = GetWindowOffset();
    const int32_t x = event.x - offset.x;
    const int32_t y = event.y - offset.y;
    switch (event.kind) {
    case NuSystemEvent::LeftDown: {
        {
            NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
            const NuRect c = GetTabArea();
            if (x >= c.left && x <= c.right && y >= c.top && y <= c.bottom) {
                const int32_t tab = TabAt(c, GetMetrics(), x, y);
                if (tab >= 0)
                    Select(tab, true);
            }
        }
        UpdateHover(x, y);
        return true;
    }
    case NuSystemEvent::RightDown:
        return true;
    case NuSystemEvent::RightUp:
        if (!fitAllButtons_)
            ShowContextMenu();
        return true;
    case NuSystemEvent::MouseMove:
        UpdateHover(x, y);
        return true;
    case NuSystemEvent::KeyDown:
    case NuSystemEvent::KeyUp: {
        NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
        int32_t target = -1;
        if (!NuRowArrowKey(event, selected_.Get(), items_.GetCount(), target))
            break;
        if (target >= 0)
            Select(target, true);
        return true;
    }
    default:
        break;
    }
    return NuControl::ProcessEvent(event);
}

uint32_t NuTabSet::PreviewEvent(NuControl* target, const NuSystemEvent& event) {
    if (event.kind != NuSystemEvent::KeyDown && event.kind != NuSystemEvent::KeyUp)
        return 0;
    const int32_t selected = selected_.Get();
    if (selected < 0 || selected >= items_.GetCount() || items_[selected]->page == nullptr)
        return 0;
    // The page's own shortcuts, as the base offers a control's.
    return items_[selected]->page->NuControl::PreviewEvent(target, event);
}

int32_t NuTabSet::GetCursor(int32_t x, int32_t y) {
    if (HitTestTab(x, y) >= 0)
        return kStdCursorLink;
    return NuControl::GetCursor(x, y);
}

// --- Description, state and help.

void NuTabSet::LoadFromXml(const NuXMLItem& item) {
    NuControl::LoadFromXml(item);
    int32_t fitAll = 0;
    if (NuEditSupport::ReadInteger(item, "fitallbuttons", fitAll))
        SetFitAllButtons(fitAll != 0);
    NuXMLItem* items = const_cast<NuXMLItem&>(item).GetChild(NuString("items"));
    for (int32_t i = 0; i < items->GetSubItemCount(); ++i) {
        NuXMLItem* element = items->GetSubItemAt(i);
        if (NuGlobalLocale.CompareNoCase(element->GetNameRef(), 0, NuString("item"), 0, 0x7FFFFFFF) != 0)
            continue;
        NuContentDataRef content = NuContentDataRef::Create();
        content.MakeUnique().LoadFromXml(*element);
        AddItem(content, nullptr, NuEditSupport::ReadIntegerOr(*element, "size", 0));
    }
}

bool NuRowArrowKey(const NuSystemEvent& event, int32_t selected, int32_t count, int32_t& target) {
    target = -1;
    if ((event.kind != NuSystemEvent::KeyDown && event.kind != NuSystemEvent::KeyUp) ||
        (event.key != NuEditSupport::kKeyLeft && event.key != NuEditSupport::kKeyRight))
        return false;
    if (event.kind == NuSystemEvent::KeyDown) {
        if (event.key == NuEditSupport::kKeyLeft && selected > 0)
            target = selected - 1;
        else if (event.key == NuEditSupport::kKeyRight && selected < count - 1)
            target = selected + 1;
    }
    return true;
}

bool NuSaveSelectedState(NuControl& control, NuXMLItem& element, int32_t selected) {
    control.NuControl::SaveState(element);
    element.SetAttribute(NuString("selected"), NuString::FromInteger(selected));
    return true;
}

bool NuTabSet::SaveState(NuXMLItem& element) { return NuSaveSelectedState(*this, element, selected_.Get()); }

void NuTabSet::LoadState(const NuXMLItem& element) {
    NuControl::LoadState(element);
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    const int32_t value = NuEditSupport::ReadIntegerOr(element, "selected", selected_.Get());
    Select(std::max(0, std::min(items_.GetCount() - 1, value)), false);
}

void NuTabSet::GetHelpText(NuXMLItem& item) {
    NuControl::GetHelpText(item);
    item.SetAttribute(NuString("controlname"), NuString("Tab-set"));
    item.SetAttribute(NuString("control"),
                      NuString("A tab set is used where there is too much to edit for the available space, or to "
                               "switch between several alternatives."));
    for (const char* line : {
             "<control>Left mouse button</control> selects a tab.",
             "<control>Right mouse button</control> shows a menu containing all of the tabs. This can be useful "
             "when there are too many of them and cannot fit in the control.",
             "<control>Left and right arrows</control> select neighboring tab.",
             "Click on one of the buttons on the border to scroll in the control and show currently invisible tabs.",
         })
        item.AddSubItem(NuString("controlitem"))->SetText(NuString(line));
}

bool NuTabSet::HasTypeHelp() { return true; }
