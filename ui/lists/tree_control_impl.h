/*
 * Presents a tree of linked items as a flat run of rows: GetFirstItem and GetNextItem define the
 * display order, and counting, painting, hit testing and scrolling walk it. They share root_,
 * selected_ and top_, plus the row counts that RecomputeRows derives from the client height. After
 * a change to the tree or its open branches RecomputeRows or Actualise has to run, or topIndex_
 * and the scroll bar are stale. ProcessEvent turns input into selection, check and expansion
 * changes, which queue events for listeners. SaveState and LoadState identify items by their
 * texts.
 */
#pragma once
// The tree template's operations; included where an instance is made.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "core/locale.h"
#include "io/xml_item.h"
#include "ui/controls/control_content.h"
#include "ui/controls/scroll_bar.h"
#include "ui/draw/drawer.h"
#include "ui/lists/list_box.h"
#include "ui/lists/list_helpers.h"
#include "ui/lists/tree_control.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

namespace nu_tree_detail {

// Codes compared with event.key in KeyDown; the KeyUp case of ProcessEvent lists the same eight,
// so a new key has to go into both.
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyPageUp = 33;
constexpr int32_t kKeyPageDown = 34;
constexpr int32_t kKeyEnd = 35;
constexpr int32_t kKeyHome = 36;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyDown = 40;
constexpr int32_t kCursorLink = 4;
constexpr uint8_t kStateEnabled = 1;

using nu_list_box_detail::IsEmpty;
using nu_list_box_detail::SameText;

inline bool IsNamed(const NuXMLItem* element, const char* name) {
    return element != nullptr && SameText(element->GetNameRef(), NuString(name));
}

// The help of every tree; the lines stay as written.
const char* const kHelpLines[] = {
    "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
    "checked/unchecked.",
    "<control>Mouse-wheel</control>, <control>up</control> and <control>down</control> arrow keys, "
    "<control>page-up</control> and <control>page-down</control> move the selection.",
    "<control>Enter</control> opens/closes selected item.",
    "<control>Space</control> checks or unchecks selected item.",
    "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.",
};

}  // namespace nu_tree_detail

// --- Construction.

template <typename T>
NuTreeControlT<T>::NuTreeControlT(NuControl* parent, const NuString& identifier) : NuControl(parent, identifier) {
    SetControlType(kControlTypeTreeControl);
    GetFlags().hotTracking = false;
    // Without a style itemHeight_ stays 0, which GetItemHeight turns into 1. A height taken from
    // the style is in pixels already; styleHeight_ marks it so that it is not scaled again.
    if (NuStyle* style = GetStyle()) {
        itemHeight_ = style->GetMetric(NuStdMetric::DefaultTreeItemHeight);
        styleHeight_ = true;
        checkSize_ = style->GetMetric(NuStdMetric::TreeItemCheckBoxSize);
    }
    defaultContent_ = NuTreeControlItem::MakeDefaultContent();
    scrollBar_ = new NuScrollBar(this, NuString("VScrollBar"), NuScrollBar::kVertical, 0, 100, 0, 10, 1);
    scrollBar_->notify.AddMethodHandler(this, &NuTreeControlT::OnScrollBarChange);
    (new NuLayoutRight(this))->AddControl(scrollBar_);
    if (NuStyle* style = GetStyle()) {
        int32_t width = 0, height = 0;
        style->GetDefaultControlSize(this, width, height);
        if (width > 0 && height > 0)
            SetSize(width, height);
    }
}

template <typename T>
NuTreeControlT<T>::~NuTreeControlT() {
    if ((options_ & kOwnsItems) != 0)
        delete root_;
    root_ = nullptr;
}

template <typename T>
void NuTreeControlT<T>::SetRoot(T* root) {
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        // Setting the present root again must do nothing: going on would delete the tree and then
        // keep a pointer to it.
        if (root == root_)
            return;
        if ((options_ & kOwnsItems) != 0)
            delete root_;
        root_ = root;
        // Both may point into the tree just deleted. With a window, Actualise below picks the
        // first displayed item again, without a selection event.
        top_ = nullptr;
        selected_ = nullptr;
    }
    if (GetWindow() != nullptr) {
        Actualise();
        Invalidate();
    }
}

template <typename T>
T* NuTreeControlT<T>::CreateRootItem() {
    T* made = new T();
    SetRoot(made);
    return made;
}

template <typename T>
void NuTreeControlT<T>::ResetItemStates(T* item) {
    if (item == nullptr)
        return;
    item->StoreCheck(0);
    item->SetExpanded(false);
    // The item is listed so its children can be visited, but the walk enters a child only if that
    // child is listed already. A reset therefore does not load further levels of a tree filled on
    // demand.
    item->EnsureListed();
    for (T* child : item->children)
        if (child->IsListed())
            ResetItemStates(child);
}

// --- Sizes.

template <typename T>
int32_t NuTreeControlT<T>::Scaled(int32_t value) {
    NuStyle* style = GetStyle();
    return style != nullptr ? style->ScaleX(value) : value;
}

template <typename T>
int32_t NuTreeControlT<T>::GetCheckSize() {
    NuStyle* style = GetStyle();
    return style != nullptr ? style->ScaleY(checkSize_) : checkSize_;
}

template <typename T>
int32_t NuTreeControlT<T>::GetItemHeight() {
    NuStyle* style = GetStyle();
    // A height from SetItemHeight or the itemheight attribute is in style units and scaled on each
    // call: 20 gives 30 with a style that scales by 1.5.
    int32_t h = styleHeight_ || style == nullptr ? itemHeight_ : style->ScaleY(itemHeight_);
    // The style's row height is the present style's: the tree may have been
    // made under another one (a window made before its owner's style).
    if (styleHeight_ && style != nullptr) {
        const int32_t current = style->GetMetric(NuStdMetric::DefaultTreeItemHeight);
        if (current > 0)
            h = current;
    }
    // The rows divide by it: a height scaled to nothing is one pixel.
    return h < 1 ? 1 : h;
}

template <typename T>
void NuTreeControlT<T>::SetItemHeight(int32_t height) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // The same number is no change only if it was set before: a value equal to the style's height
    // still fixes the height, which then no longer follows the style's metric.
    if (height == itemHeight_ && !styleHeight_)
        return;
    itemHeight_ = height;
    styleHeight_ = false;
    NuWindow* window = GetWindow();
    if (window != nullptr && window->GetFlags().windowShown) {
        top_ = nullptr;
        selected_ = nullptr;
        Actualise();
        Invalidate();
    }
}

template <typename T>
NuRect NuTreeControlT<T>::GetClientRect() {
    return NuControlContent::ClientRectOf(*this);
}

template <typename T>
void NuTreeControlT<T>::GetMinimalSize(int32_t& width, int32_t& height) {
    width = 0;
    // The product is formed in 64 bits so a large row count cannot overflow before ClampExtent
    // limits it; 2 rows of 16 pixels ask for 32.
    height = nu_list_box_detail::ClampExtent(int64_t(minVisibleRows_) * GetItemHeight());
}

// --- Display order.

template <typename T>
T* NuTreeControlT<T>::GetFirstItem() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (root_ == nullptr)
        return nullptr;
    if (ShowsRoot())
        return root_;
    // A hidden root need not be open for its children to be displayed: its first child is the
    // first row, and without children there is no row.
    root_->EnsureListed();
    return root_->HasChildren() ? root_->children[0] : nullptr;
}

template <typename T>
T* NuTreeControlT<T>::GetTopItem() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (top_ == nullptr)
        top_ = GetFirstItem();
    return top_;
}

template <typename T>
T* NuTreeControlT<T>::GetNextItem(T* item) {
    if (item == nullptr)
        return nullptr;
    // Goes down into an open item first, listing its children on demand. An open item that turns
    // out empty falls through to the siblings.
    if (item->IsOpen()) {
        item->EnsureListed();
        if (item->HasChildren())
            return item->children[0];
    }
    // Starts at the item itself, then climbs to the nearest ancestor with a next sibling. With
    // Drums (Kick, Snare) followed by Bass, Snare has no sibling left, so the climb to Drums leads
    // to Bass.
    for (T* at = item; at != nullptr; at = at->parent)
        if (at->next != nullptr)
            return at->next;
    return nullptr;
}

template <typename T>
T* NuTreeControlT<T>::GetPreviousItem(T* item) {
    if (item == nullptr)
        return nullptr;
    // A first child is preceded by its parent. That can be the hidden root, which has no row, so
    // SelectPage, SelectNeighbour and FillFromBottom test the result with IsHiddenRoot.
    if (item->previous == nullptr)
        return item->parent;
    T* at = item->previous;
    // The row above is the deepest last child of the branch before the item: with Drums (Kick,
    // Snare) open above Bass, Bass goes back to Snare; with Drums closed, to Drums.
    while (at->IsOpen() && at->MayHaveChildren()) {
        at->EnsureListed();
        if (!at->HasChildren())
            break;
        at = at->children[at->children.GetCount() - 1];
    }
    return at;
}

template <typename T>
T* NuTreeControlT<T>::GetLastItem() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    T* last = GetTopItem();
    for (T* at = last; at != nullptr; at = GetNextItem(at))
        last = at;
    return last;
}

template <typename T>
T* NuTreeControlT<T>::GetItemAtIndex(int32_t index) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (index < 0)
        return nullptr;
    T* at = GetFirstItem();
    for (int32_t i = 0; at != nullptr && i < index; ++i)
        at = GetNextItem(at);
    return at;
}

template <typename T>
int32_t NuTreeControlT<T>::GetItemIndex(T* item) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    int32_t i = 0;
    for (T* at = GetFirstItem(); at != nullptr; at = GetNextItem(at), ++i)
        if (at == item)
            return i;
    // Reached for null and for an item inside a closed branch; ScrollToItem relies on this answer
    // to open the branch.
    return -1;
}

template <typename T>
int32_t NuTreeControlT<T>::GetItemRow(T* item) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (item == nullptr)
        return -1;
    T* at = GetTopItem();
    // Row visibleRows_ is included, the one cut off at the bottom edge: a client height of 50 with
    // rows of 16 gives visibleRows_ 3, and row 3 still shows 2 pixels.
    for (int32_t row = 0; at != nullptr && row <= visibleRows_; ++row, at = GetNextItem(at))
        if (at == item)
            return row;
    return -1;
}

template <typename T>
int32_t NuTreeControlT<T>::GetItemRect(T* item, NuRect& rect) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    const int32_t row = GetItemRow(item);
    if (row < 0)
        return -1;
    const NuRect client = GetClientRect();
    const int32_t h = GetItemHeight();
    // Rectangles are inclusive, hence the - 1: with the client top at 0 and rows of 16, row 2
    // covers 32 to 47.
    rect = NuRect{client.left, client.top + row * h, client.right, client.top + row * h + h - 1};
    return row;
}

template <typename T>
T* NuTreeControlT<T>::GetItemFromY(int32_t y) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    // With the client top at 0 and rows of 16, y 40 is row 2, the third from the top. A y above
    // the client gives the top item, a y below the last item null.
    const int32_t n = (y - GetClientRect().top) / GetItemHeight();
    T* at = GetTopItem();
    for (int32_t i = 0; at != nullptr && i < n; ++i)
        at = GetNextItem(at);
    return at;
}

// --- Rows and scrolling.

template <typename T>
int32_t NuTreeControlT<T>::CountDisplayedItems() {
    int32_t count = 0;
    bool metTop = false;
    // Counts the displayed items and on the way finds where top_ stands. With 10 items, top_ the
    // eighth and 5 visible rows, it sets topIndex_ 7, rowsShown_ 3 and totalRows_ 10.
    for (T* at = GetFirstItem(); at != nullptr; at = GetNextItem(at), ++count) {
        if (at == top_) {
            topIndex_ = count;
            rowsShown_ = 0;
            metTop = true;
        }
        if (metTop)
            ++rowsShown_;
    }
    // top_ is not met when it lies in a closed branch; the position then reads as the start, with
    // no rows shown.
    if (!metTop) {
        topIndex_ = 0;
        rowsShown_ = 0;
    }
    rowsShown_ = std::min(rowsShown_, visibleRows_);
    totalRows_ = count;
    return count;
}

template <typename T>
bool NuTreeControlT<T>::FillFromBottom() {
    const NuRect client = GetClientRect();
    if (client.bottom - client.top + 1 < 1 || root_ == nullptr || top_ == nullptr)
        return false;
    // Rows left empty under the last item are filled by moving the top up: with 5 visible rows and
    // 3 shown it goes up 2. It stops at the first displayed item, so a short tree keeps its free
    // space below.
    const int32_t n = visibleRows_ - rowsShown_;
    bool moved = false;
    for (int32_t i = 0; i < n; ++i) {
        T* previous = GetPreviousItem(top_);
        if (previous == nullptr || IsHiddenRoot(previous))
            break;
        top_ = previous;
        moved = true;
    }
    return moved;
}

template <typename T>
void NuTreeControlT<T>::RecomputeRows() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    const NuRect client = GetClientRect();
    const int32_t height = client.bottom - client.top + 1;
    // Without any height, the counts and the selection stay as they are.
    if (height < 1)
        return;
    bool justSelected = false;
    if (selected_ == nullptr) {
        selected_ = GetFirstItem();
        justSelected = selected_ != nullptr;
    }
    GetTopItem();
    // A moved top row makes topIndex_ and rowsShown_ stale, so the count is repeated until nothing
    // moves. With 10 items, top index 7 and 5 visible rows, the first pass moves the top to 5; the
    // second finds 5 rows shown and ends.
    for (;;) {
        visibleRows_ = height / GetItemHeight();
        if (visibleRows_ == 0)
            return;
        CountDisplayedItems();
        if (!FillFromBottom())
            break;
    }
    // ScrollToItem can come back here through RevealItem and Actualise. The nested call ends
    // because the selection is set by then and, once in view, needs no more scrolling.
    if (justSelected || !GetFlags().laidOut)
        ScrollToItem(selected_);
    // Bar positions are row indexes from the first displayed item, which is how OnScrollBarChange
    // reads them.
    scrollBar_->SetRange(0, std::max(0, totalRows_ - 1), topIndex_, visibleRows_, false);
    // The bar shows only while rows do not fit; without it the wheel moves
    // the selection. Its column changes the width only, never the rows.
    const bool needed = totalRows_ > visibleRows_;
    if (scrollBar_->IsVisible() != needed) {
        scrollBar_->SetVisible(needed);
        // The base Layout is enough to place the bar; the virtual one would call RecomputeRows
        // again.
        NuControl::Layout();
        Invalidate();
    }
}

template <typename T>
void NuTreeControlT<T>::Layout() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    NuControl::Layout();
    RecomputeRows();
}

template <typename T>
void NuTreeControlT<T>::Actualise() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    RecomputeRows();
    Invalidate();
}

template <typename T>
void NuTreeControlT<T>::Queue(NuEvent<NuOnNotifyParams>& event) {
    NuOnNotifyParams params;
    params.sender = this;
    if (event.Queue(NuGetEventProcessor(), params))
        NuSetEventsPending();
}

template <typename T>
void NuTreeControlT<T>::QueueItem(NuEvent<NuOnItemParams<T*>>& event, T* item) {
    NuOnItemParams<T*> params;
    params.sender = this;
    params.item = item;
    if (event.Queue(NuGetEventProcessor(), params))
        NuSetEventsPending();
}

template <typename T>
void NuTreeControlT<T>::RevealItem(T* item) {
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        const NuRect client = GetClientRect();
        // An item already at the top means no scrolling and no event.
        if (client.bottom - client.top + 1 < 1 || item == nullptr || item == GetTopItem() || IsHiddenRoot(item))
            return;
        // The item becomes the top row, and its ancestors are opened because a row in a closed
        // branch is not displayed. Near the end of the tree Actualise moves the top up again, so
        // the item may stand lower.
        top_ = item;
        for (T* at = item->parent; at != nullptr; at = at->parent)
            at->SetFlag(NuTreeItemFlags::kOpen, true);
        Invalidate();
        Actualise();
    }
    Queue(OnScroll);
}

template <typename T>
void NuTreeControlT<T>::ScrollToItem(T* item) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (item == nullptr)
        return;
    const int32_t index = GetItemIndex(item);
    // Index -1 means the item lies in a closed branch; it is treated like a row above the view,
    // and RevealItem opens its ancestors.
    const int32_t r = index < 0 ? -1 : index - topIndex_;
    if (r < 0) {
        RevealItem(item);
        return;
    }
    if (r < visibleRows_)
        return;
    T* at = GetTopItem();
    // Moves the top just far enough for the item to be the last full row: top index 0, 5 visible
    // rows and item index 7 give r 7 and 3 steps, so rows 3 to 7 show.
    for (int32_t i = 0; i < r + 1 - visibleRows_; ++i) {
        T* next = GetNextItem(at);
        if (next == nullptr)
            break;
        at = next;
    }
    RevealItem(at);
}

template <typename T>
void NuTreeControlT<T>::OnScrollBarChange() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (T* item = GetItemAtIndex(scrollBar_->GetPosition()))
        RevealItem(item);
}

template <typename T>
void NuTreeControlT<T>::InvalidateItem(T* item) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuRect rect;
    if (GetItemRect(item, rect) >= 0)
        InvalidateRect(rect);
}

// --- Selection, checks and expansion.

template <typename T>
void NuTreeControlT<T>::SetSelectedItem(T* item, bool notify) {
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (item == selected_)
            return;
        InvalidateItem(selected_);
        selected_ = item;
        InvalidateItem(selected_);
    }
    // Choosing the present selection again returned earlier, so it queues nothing even with notify
    // set.
    if (notify)
        Queue(OnSelectionChange);
}

template <typename T>
void NuTreeControlT<T>::ToggleItemCheck(T* item) {
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (item == nullptr || !item->IsEnabled())
            return;
        item->StoreCheck(item->GetCheck() == 0 ? 1 : 0);
        InvalidateItem(item);
    }
    QueueItem(OnItemCheck, item);
}

template <typename T>
void NuTreeControlT<T>::LeaveBranch(T* item) {
    // Starts at the parent, so the item itself is not inside its own branch. No event tells of a
    // selection moved here.
    const auto inside = [item](T* at) {
        for (T* up = at != nullptr ? at->parent : nullptr; up != nullptr; up = up->parent)
            if (up == item)
                return true;
        return false;
    };
    if (inside(selected_))
        selected_ = item;
    if (inside(top_))
        top_ = item;
}

template <typename T>
void NuTreeControlT<T>::ToggleItemExpanded(T* item) {
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (item == nullptr || !item->MayHaveChildren())
            return;
        if (item->IsOpen()) {
            // The closed branch may be freed by its owner (the directory
            // tree does), so the top row never stays inside it.
            LeaveBranch(item);
            item->SetExpanded(false);
        } else {
            item->SetExpanded(true);
            item->EnsureListed();
            // The last child is brought into view first, then the item, which wins if the branch
            // is higher than the view: 8 children under row 2 with 5 visible rows put the top at
            // row 6, then back at row 2. In the other order the item could end up out of view.
            if (item->HasChildren())
                ScrollToItem(item->children[item->children.GetCount() - 1]);
            ScrollToItem(item);
        }
        Actualise();
    }
    QueueItem(OnItemOpen, item);
}

template <typename T>
void NuTreeControlT<T>::SelectPage(bool down) {
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        // Without a selection no event is queued, unlike at the ends of the tree, where it still
        // goes out.
        if (root_ == nullptr || selected_ == nullptr)
            return;
        InvalidateItem(selected_);
        for (int32_t i = 0; i < visibleRows_; ++i) {
            T* step = down ? GetNextItem(selected_) : GetPreviousItem(selected_);
            // Upwards it stops at the first displayed item.
            if (step == nullptr || IsHiddenRoot(step))
                break;
            selected_ = step;
        }
        InvalidateItem(selected_);
        ScrollToItem(selected_);
    }
    Queue(OnSelectionChange);
}

// --- Geometry.

template <typename T>
int32_t NuTreeControlT<T>::GetTextLeft(T* item) {
    const int32_t levels = item->level + (ShowsRoot() ? 1 : 0);
    // A shown root shifts the rows by one indent. At scale 1, with margin 2 and indent 14, a level
    // 1 item starts 30 pixels from the client's left with the root shown, and 16 without.
    return GetClientRect().left + Scaled(leftMargin_) + levels * Scaled(indent_);
}

template <typename T>
int32_t NuTreeControlT<T>::GetLineX(T* item) {
    const int32_t levels = item->level + (ShowsRoot() ? 1 : 0);
    // The line stands in the indent column before the text: for the level 1 item under a shown
    // root, 2 + 14 + 5 = 21.
    return GetClientRect().left + Scaled(leftMargin_) + (levels - 1) * Scaled(indent_) + Scaled(lineOffset_);
}

template <typename T>
NuRect NuTreeControlT<T>::GetCheckBoxRect(T* item, int32_t rowOffset) {
    const NuRect client = GetClientRect();
    const int32_t s = GetCheckSize();
    const int32_t left = GetTextLeft(item);
    // rowOffset is in pixels from the client's top, not a row number. With rows of 16 and a box of
    // 9, the box starts 8 - 4 = 4 pixels below the row's top.
    const int32_t top = client.top + rowOffset + GetItemHeight() / 2 - s / 2;
    return NuRect{left, top, left + s - 1, top + s - 1};
}

template <typename T>
T* NuTreeControlT<T>::GetExpanderItemAt(const NuPoint& point) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    T* item = GetItemFromY(point.y);
    if (item == nullptr || !item->MayHaveChildren())
        return nullptr;
    // The sensitive area is the whole indent column before the text over the full row height,
    // wider than the drawn expander: 16 to 30 for an item whose text starts at 30.
    const int32_t left = GetClientRect().left + Scaled(leftMargin_) +
                         (item->level - 1 + (ShowsRoot() ? 1 : 0)) * Scaled(indent_);
    return point.x >= left && point.x <= left + Scaled(indent_) ? item : nullptr;
}

template <typename T>
bool NuTreeControlT<T>::ToggleExpansionAtPoint(const NuPoint& point) {
    T* item = GetExpanderItemAt(point);
    if (item == nullptr)
        return false;
    ToggleItemExpanded(item);
    return true;
}

// --- Painting.

template <typename T>
void NuTreeControlT<T>::PaintContent(NuDrawer& drawer) {
    using namespace nu_tree_detail;
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (root_ == nullptr)
        return;
    const NuRect client = GetClientRect();
    const NuRect saved = drawer.GetClipRect();
    const NuRect visible = NuIntersectRect(client, saved);
    if (IsEmpty(visible))
        return;
    const int32_t h = GetItemHeight();
    // Rows outside the clip rectangle are not drawn: with the client top at 0, rows of 16 and a
    // clip from 20 to 50, rows 1 to 3 are. Earlier rows are still walked, as a row is found only
    // by counting from the top item.
    const int32_t firstRow = (visible.top - client.top) / h;
    const int32_t lastRow = (visible.bottom - client.top) / h;
    T* item = GetTopItem();
    for (int32_t row = 0; row <= lastRow && item != nullptr; ++row, item = GetNextItem(item)) {
        if (row < firstRow)
            continue;
        const int32_t top = client.top + row * h;
        const NuRect band = NuIntersectRect(NuRect{client.left, top, client.right, top + h - 1}, visible);
        if (IsEmpty(band))
            continue;
        // Each row is clipped to its own band, so long content cannot draw over its neighbours;
        // the former clip is put back after the loop.
        drawer.SetClipRect(band);
        PaintItem(drawer, NuRect{client.left + 2, top, client.right - 2, top + h - 1}, client, item);
    }
    drawer.SetClipRect(saved);
}

template <typename T>
void NuTreeControlT<T>::PaintItem(NuDrawer& drawer, const NuRect& row, const NuRect& client, T* item) {
    NuStyle* style = GetStyle();
    uint32_t flags = item->flags;
    const bool enabled = item->IsEnabled();
    uint8_t state = GetVisualState();
    if (!enabled)
        state = static_cast<uint8_t>(state & ~nu_tree_detail::kStateEnabled);
    const uint8_t saved = drawer.GetVisualState();
    drawer.SetVisualState(state);
    // The selection lives in selected_, not in the item: the flag goes into a local copy, and a
    // disabled item is drawn without it.
    const bool isSelected = enabled && item == selected_;
    if (isSelected)
        flags |= NuTreeItemFlags::kSelected;
    if (style != nullptr)
        style->DrawItemSelection(this, drawer, row, flags, isSelected);
    const int32_t plainLeft = GetTextLeft(item);
    int32_t textLeft = plainLeft;
    const bool box = HasItemChecks() && item->HasCheckBox();
    NuRect boxRect{0, 0, -1, -1};
    if (box) {
        boxRect = GetCheckBoxRect(item, row.top - client.top);
        textLeft = boxRect.right + Scaled(checkGap_);
    }
    if (showLines != 0 && style != nullptr) {
        int32_t x = GetLineX(item);
        const int32_t y = (row.top + row.bottom) / 2;
        // The vertical line runs through the row when a sibling follows and ends at the row's
        // middle for the last one.
        style->DrawTreeLine(this, drawer, x, row.top, x, item->next != nullptr ? row.bottom : y);
        style->DrawTreeLine(this, drawer, x, y, plainLeft - Scaled(lineGap_), y);
        if (item->MayHaveChildren()) {
            // Drawn after the lines, over their crossing: with size 9 and x 21 it spans 17 to 26.
            const int32_t e = Scaled(expanderSize_);
            const NuRect expander{x - e / 2, y - e / 2, x - e / 2 + e, y - e / 2 + e};
            style->DrawTreeExpander(this, drawer, expander, item->IsOpen());
        }
        // Each ancestor lies one indent further left. Its line passes through this row only if it
        // has a later sibling to lead to; a hidden root has no column, so the climb ends there.
        for (T* up = item->parent; up != nullptr; up = up->parent) {
            if (IsHiddenRoot(up))
                break;
            x -= Scaled(indent_);
            if (up->next != nullptr)
                style->DrawTreeLine(this, drawer, x, row.top, x, row.bottom);
        }
    }
    const NuContentDataRef content = item->GetContent(this, static_cast<uint8_t>(flags));
    nu_list_box_detail::PaintRowContent(content, drawer, this, style, state,
                                        (state & nu_tree_detail::kStateEnabled) != 0,
                                        NuRect{textLeft, row.top, row.right, row.bottom});
    if (box && style != nullptr)
        style->DrawCheckMark(this, drawer, item->GetCheck(), boxRect);
    drawer.SetVisualState(saved);
}

// --- Input.

template <typename T>
NuPoint NuTreeControlT<T>::ToControl(const NuSystemEvent& event) const noexcept {
    const NuPoint origin = GetPositionInRoot();
    return NuPoint{event.x - origin.x, event.y - origin.y};
}

template <typename T>
int32_t NuTreeControlT<T>::GetCursor(int32_t x, int32_t y) {
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
        if (root_ != nullptr) {
            T* item = GetItemFromY(y);
            // These are the tests ProcessEvent makes for a click, so the link cursor marks the
            // check box and expander areas. Change both together.
            if (item != nullptr && HasItemChecks() && item->HasCheckBox()) {
                const int32_t left = GetTextLeft(item);
                if (x >= left && x <= left + GetCheckSize())
                    return nu_tree_detail::kCursorLink;
            }
            if (GetExpanderItemAt(NuPoint{x, y}) != nullptr)
                return nu_tree_detail::kCursorLink;
        }
    }
    return NuControl::GetCursor(x, y);
}

template <typename T>
void NuTreeControlT<T>::SelectNeighbour(bool next) {
    T* target = nullptr;
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
        if (selected_ == nullptr)
            return;
        target = next ? GetNextItem(selected_) : GetPreviousItem(selected_);
        if (target == nullptr || IsHiddenRoot(target))
            return;
    }
    SetSelectedItem(target, true);
    ScrollToItem(target);
}

template <typename T>
bool NuTreeControlT<T>::KeyDown(const NuSystemEvent& event) {
    using namespace nu_tree_detail;
    switch (event.key) {
    case kKeyEnter:
        ToggleItemExpanded(selected_);
        return true;
    case kKeySpace:
        if (selected_ != nullptr && HasItemChecks() && selected_->HasCheckBox())
            ToggleItemCheck(selected_);
        else
            ToggleItemExpanded(selected_);
        return true;
    case kKeyPageUp:
        SelectPageUp();
        return true;
    case kKeyPageDown:
        SelectPageDown();
        return true;
    case kKeyEnd:
    case kKeyHome: {
        T* target = event.key == kKeyEnd ? GetLastItem() : GetFirstItem();
        if (target != nullptr) {
            SetSelectedItem(target, true);
            // RevealItem makes the target the top row. For End, RecomputeRows then pulls the top
            // back up to fill the view: 20 rows with 5 visible end with rows 15 to 19.
            RevealItem(target);
        }
        return true;
    }
    case kKeyUp:
        SelectNeighbour(false);
        return true;
    case kKeyDown:
        SelectNeighbour(true);
        return true;
    default:
        return NuControl::ProcessEvent(event);
    }
}

template <typename T>
bool NuTreeControlT<T>::ProcessEvent(const NuSystemEvent& event) {
    using namespace nu_tree_detail;
    if (root_ == nullptr)
        return NuControl::ProcessEvent(event);
    switch (event.kind) {
    case NuSystemEvent::LeftDown:
    case NuSystemEvent::LeftDoubleClick: {
        const NuPoint p = ToControl(event);
        const NuRect client = GetClientRect();
        if (p.x < client.left || p.x > client.right || p.y < client.top || p.y > client.bottom)
            return NuControl::ProcessEvent(event);
        T* item = GetItemFromY(p.y);
        // Order matters: the check box first, then the expander column, and only a click that hit
        // neither selects. For the box only x is compared, so the full row height counts.
        if (item != nullptr && HasItemChecks() && item->HasCheckBox()) {
            const int32_t left = GetTextLeft(item);
            if (p.x >= left && p.x <= left + GetCheckSize()) {
                ToggleItemCheck(item);
                return true;
            }
        }
        if (ToggleExpansionAtPoint(p))
            return true;
        if (item != nullptr) {
            SetSelectedItem(item, true);
            if (event.kind == NuSystemEvent::LeftDoubleClick)
                ToggleItemExpanded(item);
        }
        return true;
    }
    case NuSystemEvent::MouseWheel: {
        // A shown bar takes the wheel for scrolling. Without it the wheel moves the selection,
        // negative steps going down.
        if (scrollBar_->IsShown()) {
            scrollBar_->ProcessEvent(event);
            return true;
        }
        const int32_t steps = NuMouseParams::GetWheelSteps(event.value);
        if (steps != 0)
            SelectNeighbour(steps < 0);
        return true;
    }
    case NuSystemEvent::KeyDown:
        return KeyDown(event);
    case NuSystemEvent::KeyUp:
        switch (event.key) {
        // Releases of the keys KeyDown takes are swallowed too, so the base does not see half a
        // key stroke.
        case kKeyEnter:
        case kKeySpace:
        case kKeyPageUp:
        case kKeyPageDown:
        case kKeyEnd:
        case kKeyHome:
        case kKeyUp:
        case kKeyDown:
            return true;
        default:
            return NuControl::ProcessEvent(event);
        }
    default:
        return NuControl::ProcessEvent(event);
    }
}

// --- Definition, state and help.

template <typename T>
void NuTreeControlT<T>::LoadFromXml(const NuXMLItem& item) {
    NuControl::LoadFromXml(item);
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    int32_t value = 0;
    if (nu_list_box_detail::ReadInteger(item, "showroot", value))
        SetOption(kShowRoot, (value & 1) != 0);
    if (nu_list_box_detail::ReadInteger(item, "itemchecks", value))
        SetOption(kItemChecks, (value & 1) != 0);
    if (nu_list_box_detail::ReadInteger(item, "itemheight", value)) {
        // The rows divide by the height: the smallest row is 1.
        itemHeight_ = value < 1 ? 1 : value;
        styleHeight_ = false;
    }
    if (nu_list_box_detail::ReadInteger(item, "minvisiblerows", value))
        minVisibleRows_ = value < 0 ? 0 : value;
}

template <typename T>
bool NuTreeControlT<T>::SavePath(T* item, NuXMLItem& element, const char* name) {
    if (item == nullptr)
        return false;
    NuArray<NuString> texts;
    // Climbs to just below the root and inserts at the front, so the path reads from the outside
    // in: Kick in Drums gives Drums, Kick. Items without text are left out.
    for (T* at = item; at != nullptr && at != root_; at = at->parent) {
        const NuString text = at->GetText();
        if (!text.IsEmpty())
            texts.Insert(0, text);
    }
    NuXMLItem* path = element.AddSubItem(NuString(name));
    for (const NuString& text : texts)
        path->AddSubItem(NuString("item"))->SetAttribute(NuString("id"), text);
    return !texts.IsEmpty();
}

template <typename T>
T* NuTreeControlT<T>::FindPath(const NuXMLItem& element, const char* name) {
    using namespace nu_tree_detail;
    if (root_ == nullptr)
        return nullptr;
    // Looked up, never added: loading leaves the state as it was.
    const NuXMLItem* path = element.FindSubItem(NuString(name));
    T* current = root_;
    if (path == nullptr)
        return current;
    // Follows the ids as far as they match and returns the last item reached: with Drums, Kick
    // saved and Kick gone, the result is Drums.
    for (NuXMLItem* level : path->GetSubItems()) {
        if (!IsNamed(level, "item"))
            continue;
        const NuString id = level->GetAttribute(NuString("id"), NuString());
        if (id.IsEmpty())
            break;
        const int32_t index = FindChildIndex(current, id);
        if (index < 0)
            break;
        current = current->children[index];
    }
    return current;
}

template <typename T>
int32_t NuTreeControlT<T>::FindChildIndex(T* item, const NuString& name) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (item == nullptr || name.IsEmpty())
        return -1;
    // Listing first lets a saved path lead into a branch not opened yet. Among equal names the
    // first one wins.
    item->EnsureListed();
    for (int32_t i = 0; i < item->children.GetCount(); ++i)
        if (nu_tree_detail::SameText(item->children[i]->GetText(), name))
            return i;
    return -1;
}

template <typename T>
void NuTreeControlT<T>::RemoveItem(T* item, bool notify) {
    if (item == nullptr)
        return;
    if (item == root_) {
        top_ = nullptr;
        bool hadSelection = false;
        {
            NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
            if (selected_ != nullptr) {
                InvalidateItem(selected_);
                selected_ = nullptr;
                hadSelection = true;
            }
            if ((options_ & kOwnsItems) != 0)
                delete root_;
            root_ = nullptr;
        }
        if (hadSelection && notify)
            Queue(OnSelectionChange);
        Actualise();
        return;
    }
    // Unlike in LeaveBranch the item itself counts as inside, since it leaves the tree with its
    // branch.
    const auto inside = [item](T* at) {
        for (; at != nullptr; at = at->parent)
            if (at == item)
                return true;
        return false;
    };
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // The row displayed just above the removed one.
    if (inside(selected_))
        SetSelectedItem(GetPreviousItem(item), notify);
    if (inside(top_))
        top_ = nullptr;
    // Unlinking comes after the search for the row above, which reads these links. The siblings
    // close the gap, the parent drops its entry, and the item keeps its children.
    if (item->previous != nullptr)
        item->previous->next = item->next;
    if (item->next != nullptr)
        item->next->previous = item->previous;
    if (T* parent = item->parent) {
        for (int32_t i = 0; i < parent->children.GetCount(); ++i)
            if (parent->children[i] == item) {
                parent->children.RemoveAt(i);
                break;
            }
    }
    item->parent = nullptr;
    item->next = nullptr;
    item->previous = nullptr;
    Actualise();
}

template <typename T>
void NuTreeControlT<T>::DeleteItem(T* item, bool notify) {
    if (item == nullptr)
        return;
    // The root is deleted by RemoveItem when the control owns it.
    const bool deletes = item != root_ || (options_ & kOwnsItems) == 0;
    // The choice is made before this call: RemoveItem sets root_ to null, and comparing afterwards
    // would come out true for a root it has already deleted.
    RemoveItem(item, notify);
    if (deletes)
        delete item;
}

template <typename T>
bool NuTreeControlT<T>::SaveItemState(T* item, NuXMLItem& element) {
    bool wrote = false;
    if (HasItemChecks() && item->GetCheck() != 0) {
        element.SetAttribute(NuString("check"), NuString("1"));
        wrote = true;
    }
    // Without check boxes a closed item ends here, so what is open inside it is not saved. With
    // them the walk goes on, as a closed branch may hold checked items.
    if (item->IsOpen()) {
        element.SetAttribute(NuString("open"), NuString("1"));
        wrote = true;
    } else if (!HasItemChecks()) {
        return wrote;
    }
    item->EnsureListed();
    for (T* child : item->children) {
        const NuString text = child->GetText();
        if (text.IsEmpty())
            continue;
        // The element is added before it is known to be needed, since the recursion writes into
        // it; it is deleted again if nothing was saved.
        NuXMLItem* made = element.AddSubItem(NuString("item"));
        bool saved = false;
        if (child->IsListed()) {
            saved = SaveItemState(child, *made);
        } else if (HasItemChecks() && child->GetCheck() != 0) {
            // A child not listed yet tells only its check mark.
            made->SetAttribute(NuString("check"), NuString("1"));
            saved = true;
        }
        if (saved) {
            made->SetAttribute(NuString("id"), text);
            wrote = true;
        } else {
            made->Delete();
        }
    }
    return wrote;
}

template <typename T>
void NuTreeControlT<T>::LoadItemState(T* item, const NuXMLItem& element) {
    using namespace nu_tree_detail;
    // A missing attribute reads as 0, so the item becomes unchecked and closed. Of the open value
    // only the low byte counts: 256 reads as closed.
    if (HasItemChecks())
        item->StoreCheck(NuControl::ParseLenientInteger(element.GetAttribute(NuString("check"), NuString("0"))));
    item->SetExpanded(
        (NuControl::ParseLenientInteger(element.GetAttribute(NuString("open"), NuString("0"))) & 255) != 0);
    for (NuXMLItem* sub : element.GetSubItems()) {
        if (!IsNamed(sub, "item"))
            continue;
        const NuString id = sub->GetAttribute(NuString("id"), NuString());
        // A saved child that no longer exists gives -1 and is skipped with its whole branch.
        const int32_t index = FindChildIndex(item, id);
        if (index >= 0)
            LoadItemState(item->children[index], *sub);
    }
}

template <typename T>
bool NuTreeControlT<T>::SaveState(NuXMLItem& element) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    // The element is emptied before the base writes, so the base's entries survive and nothing of
    // an earlier state stays.
    element.DeleteAttributes();
    element.SetText(NuString());
    element.DeleteSubItems();
    bool wrote = NuControl::SaveState(element);
    // The call stands left of the ||, so it runs even when something was written already.
    wrote = SavePath(selected_, element, "selected") || wrote;
    wrote = SavePath(GetTopItem(), element, "firstvisible") || wrote;
    if (root_ != nullptr) {
        // SaveItemState stops at a closed item when there are no check boxes. A hidden root is
        // therefore marked open, or its children would not be saved.
        if (!ShowsRoot())
            root_->SetFlag(NuTreeItemFlags::kOpen, true);
        wrote = SaveItemState(root_, element) || wrote;
    }
    return wrote;
}

template <typename T>
void NuTreeControlT<T>::LoadState(const NuXMLItem& element) {
    NuControl::LoadState(element);
    T* chosen = nullptr;
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (root_ == nullptr)
            return;
        // Forgetting the old selection lets SetSelectedItem below see a change and queue its event
        // even for the same item.
        selected_ = nullptr;
        top_ = nullptr;
        // Reset comes before loading: LoadItemState does not visit items absent from the state,
        // and they would keep their old checks and open branches.
        ResetItemStates(root_);
        LoadItemState(root_, element);
        chosen = FindPath(element, "selected");
    }
    if (chosen != nullptr)
        SetSelectedItem(chosen, true);
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    T* first = FindPath(element, "firstvisible");
    // A hidden root has no row, so it must not become the top row.
    if (!IsHiddenRoot(first))
        top_ = first;
}

template <typename T>
void NuTreeControlT<T>::GetHelpText(NuXMLItem& item) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuControl::GetHelpText(item);
    item.SetAttribute(NuString("controlname"), NuTranslate(NuString("Tree-control")));
    for (const char* line : nu_tree_detail::kHelpLines)
        item.AddSubItem(NuString("controlitem"))->SetText(NuTranslate(NuString(line)));
}
