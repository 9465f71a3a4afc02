#pragma once
// The menu template's operations; included where an instance is made.

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "ui/controls/measuring_drawer.h"
#include "ui/controls/scroll_bar.h"
#include "ui/lists/list_box_impl.h"
#include "ui/lists/menu.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/draw/drawer.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/window/window_system.h"

namespace nu_menu_detail {

constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyRight = 39;
// Standard image 1: the "right" arrow.
constexpr int32_t kArrowImage = kStdIconRight;

// The work area that holds a screen point.
inline NuRect WorkAreaAt(const NuPoint& point) {
    NuRect area{0, 0, -1, -1};
    if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
        system->GetWorkArea(area, &point);
    return area;
}

}  // namespace nu_menu_detail

// --- Construction.

template <typename T>
NuMenuT<NuList<T, 2>>::NuMenuT(NuWindow* owner, const NuString& name) : ListBox(nullptr, name) {
    NuWindow::Create(*this, owner, NuString(), 0, 0, 0, 10, 10);
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    this->items_ = new ItemList();
    this->options_.selectonmove = true;
    this->options_.skipDisabled = true;
    this->scrollBar_->GetFlags().visible = false;
    auto& flags = this->GetFlags();
    flags.autoDetectMinimalSize = false;
    flags.moveToScreenCenter = false;
    flags.autoSaveState = false;
    flags.closeOnFocusLoss = true;
    this->SetShowHelp(1);
    this->SetControlType(kControlTypeMenu);
    this->SetCaptionType(kCaptionTypeNone);
    if (NuStyle* style = this->GetStyle()) {
        int32_t width = 0, height = 0;
        style->GetDefaultControlSize(this, width, height);
        if (width > 0 && height > 0)
            this->SetSize(width, height);
    }
    this->OnSelectionChange.AddMethodHandler(this, &NuMenuT::OnCurrentChange);
}

template <typename T>
NuMenuT<NuList<T, 2>>::~NuMenuT() {
    // A parent or child that outlives this menu must not point at it.
    if (parentMenu_ != nullptr && parentMenu_->openChild_ == this)
        parentMenu_->openChild_ = nullptr;
    if (openChild_ != nullptr && openChild_->parentMenu_ == this)
        openChild_->parentMenu_ = nullptr;
    // The items' sub-menus go with the list after this part is gone.
    if (this->items_ != nullptr)
        for (T* item : *this->items_)
            if (NuMenuT* sub = SubMenuOf(item))
                if (sub->parentMenu_ == this)
                    sub->parentMenu_ = nullptr;
}

template <typename T>
void NuMenuT<NuList<T, 2>>::AddItem(T* item) {
    {
        NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (this->items_ == nullptr)
            this->items_ = new ItemList();
        this->items_->Add(item);
    }
    this->Actualise();
}

template <typename T>
NuMenuT<NuList<T, 2>>* NuMenuT<NuList<T, 2>>::SubMenuOf(T* item) {
    // Items whose sub-menus are menus of another item type (the combo
    // edit's entries under the menu item's NuMenu) open none here.
    if constexpr (std::is_convertible_v<decltype(item->GetSubMenu()), NuMenuT*>)
        return item != nullptr ? item->GetSubMenu() : nullptr;
    else
        return nullptr;
}

template <typename T>
NuMenuT<NuList<T, 2>>* NuMenuT<NuList<T, 2>>::GetRoot() noexcept {
    NuMenuT* menu = this;
    while (menu->parentMenu_ != nullptr)
        menu = menu->parentMenu_;
    return menu;
}

// --- Showing.

template <typename T>
void NuMenuT<NuList<T, 2>>::SizeToItems() {
    // With minimal-size detection off the pass keeps any larger current
    // size, and the minimal size stays unset: from nothing, it gives the
    // items' size, which placing on the work area needs before showing.
    this->SetSize(0, 0);
    NuWindow::ComputeMinimalSizes(*this);
}

template <typename T>
void NuMenuT<NuList<T, 2>>::Prepare(NuControl* owner) {
    if (owner != NuControl::KeepOwner())
        this->SetOwnerWindow(owner);
    SizeToItems();
    NuPoint pointer{0, 0};
    if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
        system->GetCursorScreenPos(pointer);
    NuMenu::ShowAt(*this, pointer);
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    result_ = -1;
    chosen_ = nullptr;
    openChild_ = nullptr;
    parentMenu_ = nullptr;
    ownerControl_ = nullptr;
}

template <typename T>
int32_t NuMenuT<NuList<T, 2>>::ShowModal(NuControl* owner) {
    Prepare(owner);
    NuWindow::ShowModal(NuControl::KeepOwner());
    return result_ != -1 ? 1 : 2;
}

template <typename T>
void NuMenuT<NuList<T, 2>>::Show(NuControl* owner) {
    Prepare(owner);
    NuWindow::Show(NuControl::KeepOwner());
}

// --- Choosing, closing and sub-menus.

template <typename T>
void NuMenuT<NuList<T, 2>>::Choose() {
    T* item = nullptr;
    NuMenuT* root = nullptr;
    {
        NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
        const int32_t index = this->current_;
        if (!this->IsIndexValid(index))
            return;
        item = this->GetItem(index);
        if (NuMenuT* sub = SubMenuOf(item)) {
            OpenSubMenu(sub, index);
            return;
        }
        if ((item->flags & NuListItemFlags::kEnabled) == 0)
            return;
        root = GetRoot();
        root->chosen_ = item;
        root->result_ = item->value;
        NuOnNotifyParams params;
        params.sender = item;
        if (item->OnNotify.Queue(NuGetEventProcessor(), params))
            NuSetEventsPending();
    }
    root->CloseWithResult(1);
}

template <typename T>
void NuMenuT<NuList<T, 2>>::HideChildren() {
    NuMenuT* child = openChild_;
    openChild_ = nullptr;
    while (child != nullptr) {
        NuMenuT* next = child->openChild_;
        child->openChild_ = nullptr;
        child->parentMenu_ = nullptr;
        child->Hide();
        child = next;
    }
}

template <typename T>
void NuMenuT<NuList<T, 2>>::CloseWithResult(int32_t result) {
    NuControl* owner = nullptr;
    {
        NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        HideChildren();
        owner = ownerControl_;
    }
    if (owner == nullptr) {
        this->EndModal(result);
        return;
    }
    NuSystemEvent closed;
    closed.kind = kMenuClosed;
    closed.otherWindow = this;
    closed.value = result;
    owner->ProcessEvent(closed);
}

template <typename T>
void NuMenuT<NuList<T, 2>>::CancelMenu() {
    result_ = -1;
    NuMenuT* root = GetRoot();
    root->result_ = -1;
    root->chosen_ = nullptr;
    root->CloseWithResult(2);
}

template <typename T>
void NuMenuT<NuList<T, 2>>::OnFocusLost(NuWindow* other) {
    NuMenuT* root = GetRoot();
    if (root->ownerControl_ != nullptr)
        return;
    for (NuMenuT* m = openChild_; m != nullptr; m = m->openChild_)
        if (m == other)
            return;
    for (NuMenuT* m = parentMenu_; m != nullptr; m = m->parentMenu_)
        if (m == other)
            return;
    CancelMenu();
}

template <typename T>
void NuMenuT<NuList<T, 2>>::OpenSubMenu(NuMenuT* menu, int32_t index) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (menu == openChild_)
        return;
    HideChildren();
    openChild_ = menu;
    if (menu == nullptr)
        return;
    menu->SetOwnerWindow(this);
    menu->SizeToItems();
    const int32_t restored = this->GetFlags().alternativeSize && this->GetCollapsedWidth() != 0
                                 ? this->GetCollapsedWidth()
                                 : this->GetEffectiveWidth();
    const NuRect row = this->GetItemRect(index);
    NuMenu::ShowAt(*menu, NuPoint{this->GetX() + restored, this->GetY() + (row.top > row.bottom ? 0 : row.top)});
    menu->chosen_ = nullptr;
    menu->openChild_ = nullptr;
    menu->parentMenu_ = this;
    menu->Open();
    this->ActivateWindow();
}

template <typename T>
void NuMenuT<NuList<T, 2>>::OnCurrentChange(NuOnNotifyParams* params) {
    (void)params;
    NuMenuT* sub = nullptr;
    int32_t index = -1;
    {
        NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
        // A menu no longer shown opens nothing.
        if (!this->HasNativeWindow())
            return;
        index = this->current_;
        if (this->IsIndexValid(index)) {
            T* item = this->GetItem(index);
            if ((item->flags & NuListItemFlags::kEnabled) != 0)
                sub = SubMenuOf(item);
        }
    }
    OpenSubMenu(sub, index);
}

// --- Input.

template <typename T>
void NuMenuT<NuList<T, 2>>::SelectByInput(const NuSystemEvent& event, int32_t index) {
    ListBox::SelectByInput(event, index);
    if (event.kind == NuSystemEvent::LeftUp)
        Choose();
}

template <typename T>
bool NuMenuT<NuList<T, 2>>::ProcessEvent(const NuSystemEvent& event) {
    using namespace nu_menu_detail;
    if (event.kind == NuSystemEvent::KeyDown) {
        switch (event.key) {
        case kKeyEnter:
        case kKeySpace:
            Choose();
            return true;
        case kKeyEscape:
            CancelMenu();
            return true;
        case kKeyLeft:
            if (parentMenu_ != nullptr) {
                NuMenuT* parent = parentMenu_;
                {
                    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
                    HideChildren();
                    if (parent->openChild_ == this)
                        parent->openChild_ = nullptr;
                    parentMenu_ = nullptr;
                }
                this->Hide();
                parent->ActivateWindow();
            } else if (ownerControl_ != nullptr) {
                ownerControl_->ProcessEvent(event);
            }
            return true;
        case kKeyRight: {
            NuMenuT* sub = nullptr;
            bool enabled = false;
            {
                NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
                if (this->IsIndexValid(this->current_)) {
                    T* item = this->GetItem(this->current_);
                    sub = SubMenuOf(item);
                    enabled = (item->flags & NuListItemFlags::kEnabled) != 0;
                }
            }
            if (sub != nullptr) {
                OpenSubMenu(enabled ? sub : nullptr, this->current_);
                if (openChild_ != nullptr)
                    openChild_->ActivateWindow();
            } else if (ownerControl_ != nullptr) {
                ownerControl_->ProcessEvent(event);
            }
            return true;
        }
        default:
            break;
        }
    } else if (event.kind == NuSystemEvent::KeyUp) {
        switch (event.key) {
        case kKeyEnter:
        case kKeyEscape:
        case kKeySpace:
        case kKeyLeft:
        case kKeyRight:
            return true;
        default:
            break;
        }
    } else if (event.kind == NuSystemEvent::Focus || event.kind == NuSystemEvent::FocusLost) {
        const bool lost = event.kind == NuSystemEvent::FocusLost || event.focusGained == 0;
        if (lost && !this->IsModalEnded() && this->GetFlags().closeOnFocusLoss && this->HasNativeWindow())
            OnFocusLost(event.otherWindow);
        return true;
    }
    return ListBox::ProcessEvent(event);
}

template <typename T>
int32_t NuMenuT<NuList<T, 2>>::GetCursor(int32_t x, int32_t y) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    const NuRect client = this->GetClientRect();
    const bool inside = x >= client.left && x <= client.right && y >= client.top && y <= client.bottom;
    return inside && this->IsIndexValid(this->GetItemAt(x, y)) ? nu_list_box_detail::kCursorLink
                                                               : nu_list_box_detail::kCursorNo;
}

// --- State.

template <typename T>
bool NuMenuT<NuList<T, 2>>::SaveState(NuXMLItem& element) {
    return NuControl::SaveState(element);
}

template <typename T>
void NuMenuT<NuList<T, 2>>::LoadState(const NuXMLItem& element) {
    NuControl::LoadState(element);
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (this->items_ == nullptr)
        return;
    for (T* item : *this->items_) {
        item->StoreCheck(0);
        item->flags = static_cast<uint8_t>(item->flags & ~NuListItemFlags::kSelected);
    }
}

// --- Sizing and painting.

template <typename T>
int32_t NuMenuT<NuList<T, 2>>::ArrowColumn() {
    NuStyle* style = this->GetStyle();
    NuBitmap* arrow = style != nullptr ? style->GetStdIcon(nu_menu_detail::kArrowImage, this, 1) : nullptr;
    return (arrow != nullptr ? arrow->GetWidth() : 0) + kArrowGap;
}

template <typename T>
void NuMenuT<NuList<T, 2>>::GetMinimalSize(int32_t& width, int32_t& height) {
    const int32_t box = this->GetCheckBoxSize() + 2 * this->checkMargin_;
    const int32_t columns = this->columnCount_ < 1 ? 1 : this->columnCount_;
    int32_t rowHeight = this->GetItemHeight();
    width = nu_list_box_detail::ClampExtent(int64_t(box) * columns);
    height = nu_list_box_detail::ClampExtent(int64_t(this->minVisibleRows_) * rowHeight);
    const NuRect screen =
        nu_menu_detail::WorkAreaAt(NuPoint{this->GetX() + this->GetEffectiveWidth() / 2,
                                           this->GetY() + this->GetEffectiveHeight() / 2});
    const int32_t screenWidth = std::max(1, screen.right - screen.left + 1);
    const int32_t screenHeight = std::max(1, screen.bottom - screen.top + 1);
    int32_t count = 0;
    int32_t widest = 0;
    {
        NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
        count = this->GetCount();
        hasSubMenus_ = false;
        for (int32_t i = 0; i < count; ++i)
            hasSubMenus_ = hasSubMenus_ || SubMenuOf(this->GetItem(i)) != nullptr;
        const int32_t extra = (hasSubMenus_ ? ArrowColumn() : 0) + (this->options_.itemchecks ? box : 0);
        widest = extra + 1;
        int32_t tallest = 1;
        NuMeasuringDrawer measuring(*this);
        if (NuDrawer* drawer = measuring.Get()) {
            for (int32_t i = 0; i < count; ++i) {
                const NuContentDataRef content = this->GetItem(i)->GetItemContent();
                if (content.IsNull())
                    continue;
                int32_t used = 0;
                const int32_t h = content->GetHeightForWidth(content, *drawer, screenWidth - extra, &used);
                widest = std::max(widest, used + extra);
                tallest = std::max(tallest, h);
            }
        }
        rowHeight = std::max(rowHeight, tallest + 2);
    }
    const int32_t itemWidth = widest + 4;
    const int32_t perScreen = std::max(1, screenHeight / rowHeight);
    int32_t needed = (count + perScreen - 1) / perScreen;
    needed = std::max(needed, columns);
    needed = std::min(needed, screenWidth / itemWidth);
    needed = std::max(needed, 1);
    const int32_t rows = (count + needed - 1) / needed;
    {
        NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        this->itemHeight_ = rowHeight;
        this->styleHeight_ = false;
        this->options_.absoluteSizes = true;
        if (needed != this->columnCount_) {
            this->columnCount_ = needed;
            if (this->GetFlags().laidOut)
                this->Actualise();
        }
    }
    width = std::max(width, nu_list_box_detail::ClampExtent(int64_t(needed) * itemWidth));
    height = std::max(height, nu_list_box_detail::ClampExtent(int64_t(rows) * rowHeight));
}

template <typename T>
void NuMenuT<NuList<T, 2>>::PaintItemContent(NuDrawer& drawer, const NuContentDataRef& content, const NuRect& rect,
                                             uint8_t visualState, int32_t index) {
    NuRect row = rect;
    if (hasSubMenus_) {
        const int32_t column = ArrowColumn();
        if (this->IsIndexValid(index) && SubMenuOf(this->GetItem(index)) != nullptr) {
            NuStyle* style = this->GetStyle();
            if (NuBitmap* arrow = style != nullptr ? style->GetStdIcon(nu_menu_detail::kArrowImage, this, visualState)
                                                   : nullptr)
                drawer.AlignedBitBlt(NuRect{rect.right - column + 1, rect.top, rect.right, rect.bottom}, arrow,
                                     NuRect{0, 0, arrow->GetWidth() - 1, arrow->GetHeight() - 1}, 0, 255,
                                     kNuColorOpAlphablend);
        }
        row.right -= column;
    }
    ListBox::PaintItemContent(drawer, content, row, visualState, index);
}
