/*
 * A horizontal bar of items, each with an optional drop-down menu, is measured, painted and driven
 * by mouse and keyboard here. Two values steer it: hot_, the index of the highlighted item or -1,
 * and menuMode_, which says whether the hot item's menu should be open. Input handlers set
 * menuMode_ first and then call SetHotItem, which hides the old menu and opens the new one. A
 * closing menu reports back through ProcessEvent, and choices leave through the OnMenu queue. Item
 * widths come from MeasureItems, which has to run before rectangles or hit tests mean anything.
 */
#include "ui/lists/menu_bar.h"

#include <algorithm>

#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "io/xml_item.h"
#include "ui/controls/measuring_drawer.h"
#include "ui/draw/drawer.h"
#include "ui/lists/list_helpers.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

namespace {

constexpr int32_t kEnter = 13;
constexpr int32_t kLeft = 37;
constexpr int32_t kRight = 39;
// "center,center".
constexpr uint8_t kCentred = 0;

}  // namespace

// --- Item and its corrector.

template <typename M>
NuMenuBarT<M>::Item::Item(const NuContentDataRef& content, M* menu, bool ownsMenu, bool enabled)
    : content(content.IsNull() ? NuContentDataRef::Create() : content), menu(menu),
      flags(static_cast<uint8_t>((ownsMenu ? kOwnsMenu : 0) | (enabled ? kEnabled : 0))) {
    // The corrector lives in the menu's attached data and dies with the menu. If the menu is
    // deleted before the item, the corrector clears the item's pointer, so the item neither opens
    // nor deletes a menu that is gone.
    if (menu != nullptr)
        menu->GetAttachedData().SetOwnedObject(kCorrectorTag, new ItemCorrector(this));
}

template <typename M>
NuMenuBarT<M>::Item::~Item() {
    if (menu == nullptr)
        return;
    // The corrector has to forget this item before the menu goes, or its destructor would write
    // into an item that is being destroyed. This is also needed for a menu the item doesn't own,
    // since that menu lives on.
    if (auto* corrector = dynamic_cast<ItemCorrector*>(menu->GetAttachedData().GetObject(kCorrectorTag)))
        corrector->Forget();
    if ((flags & kOwnsMenu) != 0)
        delete menu;
}

template <typename M>
NuMenuBarT<M>::ItemCorrector::~ItemCorrector() {
    if (item_ != nullptr)
        item_->menu = nullptr;
}

// --- The bar.

template <typename M>
NuMenuBarT<M>::NuMenuBarT(NuControl* parent, const NuString& identifier) : NuControl(parent, identifier) {
    SetLayoutRatio(GetLayoutRatioX(), 0);
    SetControlType(kControlTypeMenuBar);
    if (NuStyle* style = GetStyle()) {
        // The current size goes in as the starting value for the style; without a style the size
        // stays as it is.
        int32_t width = GetWidth(), height = GetHeight();
        style->GetDefaultControlSize(this, width, height);
        SetSize(width, height);
    }
}

template <typename M>
NuMenuBarT<M>::~NuMenuBarT() {
    // Queued OnMenu calls carry pointers to this bar and to menu items, so they are dropped before
    // DeleteAll destroys the items and the menus they own.
    OnMenu.ClearQueue();
    items_.DeleteAll();
}

template <typename M>
typename NuMenuBarT<M>::Margins NuMenuBarT<M>::GetMargins() {
    Margins m;
    if (NuStyle* style = GetStyle()) {
        m.left = style->GetMetric(NuStdMetric::MenuBarLeftSize);
        m.right = style->GetMetric(NuStdMetric::MenuBarRightSize);
        m.overlap = style->GetMetric(NuStdMetric::MenuBarOverlapSize);
    }
    return m;
}

template <typename M>
NuRect NuMenuBarT<M>::GetBarArea() {
    NuRect area = GetOwnRect();
    if (NuStyle* style = GetStyle()) {
        // The rectangle starts out empty, so a style that leaves it untouched, or reports an empty
        // one, makes the bar use its whole own rectangle.
        NuRect outer{0, 0, -1, -1};
        NuRect inner = outer;
        style->GetContentRects(this, outer, inner);
        if (!nu_list_box_detail::IsEmpty(outer))
            area = outer;
    }
    return area;
}

// Takes ownership of the item even on failure: if the list can't store it, the item is deleted,
// with its owned menu, before the exception goes on. The caller must not delete it again.
template <typename M>
void NuMenuBarT<M>::AddItem(Item* item) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    try {
        items_.Add(item);
    } catch (...) {
        delete item;
        throw;
    }
}

// Stores each item's natural size, without margins, for GetItemRect and GetMinimalSize. With no
// drawer to measure with, both sizes stay 0 and only the margins give an item its width.
template <typename M>
void NuMenuBarT<M>::MeasureItems(int32_t height) {
    NuMeasuringDrawer measuring(*this);
    NuDrawer* drawer = measuring.Get();
    for (int32_t i = 0; i < items_.GetCount(); ++i) {
        Item* item = items_[i];
        NuContentData& content = item->content.MakeUnique();
        content.SetAlignment(kCentred);
        item->width = 0;
        item->height = 0;
        if (drawer != nullptr)
            drawer->MeasureContent(content, item->content, item->width, item->height);
        // A wrapping text takes the whole bar height.
        const bool wraps = content.GetSTML() != nullptr || (content.GetTextLayoutFlags() & 16) == 0;
        if (item->height < height && wraps)
            item->height = height;
    }
}

template <typename M>
void NuMenuBarT<M>::GetMinimalSize(int32_t& width, int32_t& height) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (items_.GetCount() == 0) {
        width = 0;
        height = 0;
        return;
    }
    // The height passed in serves as the bar height for wrapping items and as the lower limit of
    // the result.
    MeasureItems(height);
    const Margins m = GetMargins();
    int32_t sum = 0, tallest = 0;
    for (int32_t i = 0; i < items_.GetCount(); ++i) {
        sum += items_[i]->width + m.left + m.right;
        tallest = std::max(tallest, items_[i]->height);
    }
    // Neighbours share the overlap, so it is subtracted once per gap. Widths 40 and 60 with
    // margins of 5 on both sides and an overlap of 2 give 50 + 70 - 2 = 118.
    width = sum - m.overlap * (items_.GetCount() - 1);
    height = std::max(height, tallest);
}

template <typename M>
void NuMenuBarT<M>::Layout() {
    NuControl::Layout();
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    MeasureItems(GetBarArea().bottom - GetBarArea().top + 1);
}

// Sums the items before index, using the same step as GetMinimalSize. With widths 40 and 60,
// margins of 5, an overlap of 2 and a bar starting at 0, item 1 runs from 48 to 117, inclusive. An
// index outside the list gets a rectangle of margins only, so callers check the index themselves.
template <typename M>
NuRect NuMenuBarT<M>::GetItemRect(int32_t index) {
    const NuRect client = GetBarArea();
    const Margins m = GetMargins();
    int32_t x = client.left;
    for (int32_t j = 0; j < index && j < items_.GetCount(); ++j)
        x += items_[j]->width + m.left + m.right - m.overlap;
    const int32_t width = index >= 0 && index < items_.GetCount() ? items_[index]->width : 0;
    return NuRect{x, client.top, x + width + m.left + m.right - 1, client.bottom};
}

template <typename M>
int32_t NuMenuBarT<M>::HitTestItem(int32_t x) {
    const NuRect client = GetBarArea();
    // Only x decides: the test uses the middle row of the bar, so a pointer above or below still
    // hits the item in its column. Where two items overlap, the left one wins because it is tested
    // first.
    const int32_t y = (client.top + client.bottom) / 2;
    for (int32_t i = 0; i < items_.GetCount(); ++i) {
        const NuRect r = GetItemRect(i);
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return i;
    }
    return -1;
}

template <typename M>
void NuMenuBarT<M>::PaintContent(NuDrawer& drawer) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (items_.GetCount() == 0)
        return;
    const Margins m = GetMargins();
    NuStyle* style = GetStyle();
    const int32_t height = GetEffectiveHeight();
    const uint8_t state = GetVisualState();
    auto paintOne = [&](int32_t i, bool pressed) {
        const NuRect r = GetItemRect(i);
        // Each item gets its own guard and intersects with the clip that guard saved, so one
        // item's narrow clip doesn't carry over to the next.
        NuDrawerClipGuard clip(drawer);
        const NuRect area = NuIntersectRect(clip.GetSaved(), NuRect{r.left, 0, r.right, height - 1});
        if (nu_list_box_detail::IsEmpty(area))
            return;
        drawer.SetClipRect(area);
        const Item* item = items_[i];
        if (style != nullptr)
            style->DrawMenuBarItem(this, drawer, r, pressed, item->IsEnabled());
        PaintItemContent(drawer, item->content, NuRect{r.left + m.left, r.top, r.right - m.right, r.bottom}, state);
    };
    // The hot item last: neighbours overlap.
    for (int32_t i = 0; i < items_.GetCount(); ++i)
        if (i != hot_)
            paintOne(i, false);
    if (hot_ >= 0 && hot_ < items_.GetCount())
        paintOne(hot_, true);
}

template <typename M>
void NuMenuBarT<M>::PaintItemContent(NuDrawer& drawer, const NuContentDataRef& content, const NuRect& rect,
                                     uint8_t visualState) {
    const uint8_t previous = drawer.GetVisualState();
    drawer.SetVisualState(visualState);
    try {
        content->Paint(content, drawer, rect);
    } catch (...) {
        // The drawer is shared with whatever paints next, so its state is put back on a throw too.
        drawer.SetVisualState(previous);
        throw;
    }
    drawer.SetVisualState(previous);
}

template <typename M>
int32_t NuMenuBarT<M>::GetCursor(int32_t x, int32_t y) {
    const NuPoint offset = GetWindowOffset();
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    // The point arrives in window coordinates, while HitTestItem expects the bar's own, hence the
    // offset.
    const Item* item = GetItem(HitTestItem(x - offset.x));
    if (item != nullptr && item->IsEnabled())
        return kStdCursorLink;
    return NuControl::GetCursor(x, y);
}

template <typename M>
void NuMenuBarT<M>::OpenHotMenu() {
    Item* item = GetItem(hot_);
    if (item == nullptr || !item->IsEnabled() || item->menu == nullptr)
        return;
    NuWindow* window = GetWindow();
    const NuPoint origin = GetPositionInRoot();
    const NuRect r = GetItemRect(hot_);
    // Adds up window position, bar position and item left edge to get a screen point just below
    // the bar. A window at 100,200 with the bar at 0,30, an item at 48 and a height of 24 opens
    // the menu at 148,254. Passing this as owner control is what brings kMenuClosed back here.
    const int32_t x = (window != nullptr ? window->GetX() : 0) + origin.x + r.left;
    const int32_t y = (window != nullptr ? window->GetY() : 0) + origin.y + GetEffectiveHeight();
    item->menu->PopupFromOwner(x, y, window, this);
}

template <typename M>
void NuMenuBarT<M>::SetHotItem(int32_t index) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // The old menu is hidden while hot_ still names its item. The test on menuMode_ covers a
    // second click on the same item: the index is unchanged, but the mode was just switched off,
    // so the menu has to close.
    if (index != hot_ || !menuMode_) {
        Item* current = GetItem(hot_);
        if (current != nullptr && current->IsEnabled() && current->menu != nullptr && current->menu->IsShown())
            current->menu->Hide();
    }
    if (index != hot_) {
        hot_ = index;
        Invalidate();
        NotifyChange();
    }
    // Runs for an unchanged index as well, because a click usually lands on an item the pointer
    // has already made hot.
    if (menuMode_)
        OpenHotMenu();
}

template <typename M>
void NuMenuBarT<M>::PostMenu(M* menu, NuMenuItem* item, Item* barItem) {
    // The event carries only the sender and the menu item and is delivered later, so the menu and
    // the bar item are recorded here. For a bar item without a menu, both menu and item are null
    // and lastBarItem_ alone tells what was clicked.
    lastMenu_ = menu;
    lastBarItem_ = barItem;
    NuOnMenuParams params;
    params.sender = this;
    params.item = item;
    OnMenu.Queue(NuGetEventProcessor(), params);
}

template <typename M>
bool NuMenuBarT<M>::ProcessEvent(const NuSystemEvent& event) {
    const int32_t x = event.x - GetWindowOffset().x;
    const int32_t count = items_.GetCount();
    switch (event.kind) {
    case NuSystemEvent::LeftDown: {
        int32_t hit = -1;
        {
            NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
            hit = HitTestItem(x);
        }
        Item* item = GetItem(hit);
        // A disabled plain item does nothing, as one with a menu.
        if (item != nullptr && item->menu == nullptr && !item->IsEnabled())
            return true;
        // A click toggles: the first one opens the hit item's menu, the next one closes it.
        menuMode_ = !menuMode_;
        if (item != nullptr && item->menu == nullptr) {
            NuOnNotifyParams notify;
            notify.sender = this;
            item->OnNotify.Queue(NuGetEventProcessor(), notify);
            PostMenu(nullptr, nullptr, item);
            // The mode is off before SetHotItem(-1), so a menu still open from another item is
            // hidden and none is opened.
            menuMode_ = false;
            SetHotItem(-1);
            return true;
        }
        SetHotItem(hit);
        return true;
    }
    case NuSystemEvent::MouseMove: {
        int32_t hit = -1;
        {
            NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
            hit = HitTestItem(x);
        }
        SetHotItem(hit);
        return true;
    }
    case NuSystemEvent::MouseLeave:
        if (!HasFocus() && !menuMode_)
            SetHotItem(-1);
        return NuControl::ProcessEvent(event);
    case NuSystemEvent::KeyDown:
        if (event.key == kEnter) {
            // Enter calls OpenHotMenu directly, since the hot item doesn't change.
            menuMode_ = true;
            OpenHotMenu();
            return true;
        }
        if (event.key == kLeft || event.key == kRight) {
            const int32_t next = event.key == kLeft ? hot_ - 1 : hot_ + 1;
            // Movement stops at the ends instead of wrapping round: with 3 items and hot_ at 2,
            // Right gives min(2, 3) = 2. In menu mode the neighbour's menu opens at once.
            SetHotItem(std::max(0, std::min(count - 1, next)));
            return true;
        }
        if (hot_ < 0 && count > 0)
            SetHotItem(0);
        return NuControl::ProcessEvent(event);
    case NuSystemEvent::KeyUp:
        // KeyDown has already acted on these keys, so their release is swallowed.
        if (event.key == kEnter || event.key == kLeft || event.key == kRight)
            return true;
        if (hot_ < 0 && count > 0)
            SetHotItem(0);
        return NuControl::ProcessEvent(event);
    case NuSystemEvent::FocusGained:
        if (hot_ < 0 && count > 0)
            SetHotItem(0);
        return NuControl::ProcessEvent(event);
    case NuSystemEvent::FocusLost:
        SetHotItem(-1);
        return NuControl::ProcessEvent(event);
    case M::kMenuClosed: {
        // Cleared first, or the SetHotItem calls below would open a menu again.
        menuMode_ = false;
        auto* menu = dynamic_cast<M*>(event.otherWindow);
        if (event.value != 2 && menu != nullptr) {
            // The bar item is looked up through hot_, so posting has to come before the highlight
            // is removed.
            PostMenu(menu, menu->GetChosenItem(), GetItem(hot_));
            SetHotItem(-1);
        } else {
            SetHotItem(hot_);
        }
        // PopupFromOwner activated the menu's window, so activation is handed back to the bar's
        // window.
        if (NuWindow* window = GetWindow())
            window->ActivateWindow();
        return true;
    }
    default:
        return NuControl::ProcessEvent(event);
    }
}

template class NuMenuBarT<NuMenu>;

// --- The described bar.

void NuMenuBar::LoadFromXml(const NuXMLItem& item) {
    using namespace nu_list_box_detail;
    NuControl::LoadFromXml(item);
    for (NuXMLItem* child : item.GetSubItems()) {
        if (child == nullptr || !SameText(child->GetNameRef(), NuString("item")))
            continue;
        // Only an element with nested items gets a menu; without one the bar item acts as a plain
        // button that notifies on click.
        bool nested = false;
        for (NuXMLItem* grandchild : child->GetSubItems())
            nested = nested || (grandchild != nullptr && SameText(grandchild->GetNameRef(), NuString("item")));
        NuMenu* menu = nullptr;
        if (nested) {
            menu = new NuMenu(nullptr, NuString());
            try {
                // The menu reads the same element that describes the bar item, so its nested items
                // become the menu's rows.
                menu->LoadFromXml(*child);
            } catch (...) {
                delete menu;
                throw;
            }
        }
        NuContentDataRef content = NuContentDataRef::Create();
        try {
            content.MakeUnique().LoadFromXml(*child);
        } catch (...) {
            // Until an Item takes the menu over, nothing else owns it, so a failed load has to
            // delete it here. It may be null, which delete accepts.
            delete menu;
            throw;
        }
        AddItem(new Item(content, menu, true, true));
    }
}
