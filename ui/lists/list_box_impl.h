/*
 * Runs a scrolling list of items in one or more columns, from input through selection and geometry
 * to painting. Input handlers turn a point or key into an index and pass it to SelectByInput,
 * which changes the selection and queues events. With a fixed row height items run across each
 * row; with measured heights they run down each column, so most geometry methods have two
 * branches. Actualise must follow a change of items, size or columns: it corrects current_,
 * settles the columns, then lets UpdateVisibleRange work out the visible counts that painting and
 * hit testing read. The control's lock guards this shared state.
 */
#pragma once
// The list box template's operations; included where an instance is made.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/locale.h"
#include "io/xml_item.h"
#include "ui/controls/control_content.h"
#include "ui/controls/measuring_drawer.h"
#include "ui/controls/scroll_bar.h"
#include "ui/lists/list_box.h"
#include "ui/lists/list_box_help.h"
#include "ui/lists/list_helpers.h"
#include "ui/values/enum_names.h"
#include "ui/draw/drawer.h"
#include "ui/window/layout.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"
#include "ui/input/system_event.h"
#include "ui/window/window.h"

namespace nu_list_box_detail {

constexpr int32_t kKeyEnter = 13;
// The codes from here to kKeyDown are consecutive, 33 to 40. KeyDown and KeyRelease test that
// whole span with two comparisons, so a key added to the navigation set has to lie inside it or
// get a test of its own.
constexpr int32_t kKeyPageUp = 33;
constexpr int32_t kKeyPageDown = 34;
constexpr int32_t kKeyEnd = 35;
constexpr int32_t kKeyHome = 36;
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyDown = 40;
constexpr int32_t kKeyA = 65;
// GetCursor returns these two over a check box: the first when the item is enabled, the second
// when it is not.
constexpr int32_t kCursorLink = 4;
constexpr int32_t kCursorNo = 5;
// A bit of the visual state, not of an item's flags. PaintItem clears it for a disabled item, and
// PaintItemContent tests it to tell the row painter whether the row is enabled.
constexpr uint8_t kStateEnabled = 1;

}  // namespace nu_list_box_detail

// --- Construction.

template <typename T, typename Base>
NuListBoxT<NuList<T, 2>, Base>::NuListBoxT(NuControl* parent, const NuString& identifier) : Base(parent, identifier) {
    // Set before the style is asked for anything, since GetDefaultControlSize below is handed this
    // control.
    this->SetControlType(kControlTypeListBox);
    if (NuStyle* style = this->GetStyle()) {
        itemHeight_ = style->GetMetric(NuStdMetric::DefaultListBoxItemHeight);
        // Marks the height as the style's own, which is already scaled. GetItemHeight then leaves
        // out its scaling and reads the metric afresh, until SetItemHeight or a definition gives
        // an explicit height.
        styleHeight_ = true;
    }
    // The bar has to exist before the size is set: Actualise and UpdateVisibleRange use scrollBar_
    // without a null test, so nothing that can lead to a layout may come earlier.
    scrollBar_ = new NuScrollBar(this, NuString("VScrollBar"), NuScrollBar::kVertical, 0, 100, 0, 10, 1);
    // Closes the loop between bar and list: a move of the bar comes back through OnScrollBarChange
    // and SyncTopIndex to SetFirstVisible.
    scrollBar_->notify.AddMethodHandler(this, &NuListBoxT::OnScrollBarChange);
    (new NuLayoutRight(this))->AddControl(scrollBar_);
    if (NuStyle* style = this->GetStyle()) {
        int32_t width = 0, height = 0;
        style->GetDefaultControlSize(this, width, height);
        if (width > 0 && height > 0)
            this->SetSize(width, height);
    }
}

// Deletes the item list only when ownsList is set; otherwise the list outlives the control and
// remains its owner's to delete.
template <typename T, typename Base>
NuListBoxT<NuList<T, 2>, Base>::~NuListBoxT() {
    if (options_.ownsList)
        delete items_;
    items_ = nullptr;
}

// --- Items.

template <typename T, typename Base>
bool NuListBoxT<NuList<T, 2>, Base>::IsIndexValid(int32_t index) {
    // Holds for a missing list too, which makes this the one guard other methods need before
    // GetItem. Callers often hold the lock already, so the lock must let the same thread enter
    // again.
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    return items_ != nullptr && index >= 0 && index < items_->GetCount();
}

// Does no checking: items_ must be set and the index in range, so call IsIndexValid first. The
// lock ends with the call, and a caller that goes on using the item should hold the lock around
// both steps, as the methods below do.
template <typename T, typename Base>
T* NuListBoxT<NuList<T, 2>, Base>::GetItem(int32_t index) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    return (*items_)[index];
}

// "Selected" here means the item at current_, in multiselect mode too. The kSelected flags play no
// part; GetFirstSelectedIndex looks at those.
template <typename T, typename Base>
T* NuListBoxT<NuList<T, 2>, Base>::GetSelectedItem() {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    return IsIndexValid(current_) ? GetItem(current_) : nullptr;
}

// Gives an empty string when no valid item is current, so the result alone does not tell that case
// from an item with an empty text.
template <typename T, typename Base>
NuString NuListBoxT<NuList<T, 2>, Base>::GetSelectedText() {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    T* item = GetSelectedItem();
    return item != nullptr ? item->GetText() : NuString();
}

// A linear search in which the first match wins, so of several items with the same text only the
// first can be found. An empty text matches nothing, even if an item has an empty text. LoadState
// relies on this search to find saved items again.
template <typename T, typename Base>
int32_t NuListBoxT<NuList<T, 2>, Base>::FindItemByText(const NuString& text) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (text.IsEmpty() || items_ == nullptr)
        return -1;
    for (int32_t i = 0; i < items_->GetCount(); ++i)
        if (nu_list_box_detail::SameText((*items_)[i]->GetText(), text))
            return i;
    return -1;
}

// Actualise must come after the deletion: with no items left it puts current_ back to 0, sets the
// visible counts to 0 and disables the scroll bar. No selection event is queued.
template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::Clear() {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (items_ != nullptr)
        items_->DeleteAll();
    Actualise();
}

// Moves one entry and shifts those between by one place, keeping their order. With A B C D E,
// moving 1 to 3 gives A C D B E, and moving 3 to 1 gives A D B C E. Both indexes are clamped into
// the list first, and an empty list is left alone. Only the pointers change places, so pointers to
// the items stay good.
template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::MoveItem(ItemList& list, int32_t from, int32_t to) noexcept {
    const int32_t n = list.GetCount();
    if (n <= 0)
        return;
    from = nu_list_box_detail::Clamp(from, 0, n - 1);
    to = nu_list_box_detail::Clamp(to, 0, n - 1);
    // In place, so a drag step allocates nothing.
    T** p = list.GetItems();
    if (from < to)
        std::rotate(p + from, p + from + 1, p + to + 1);
    else if (to < from)
        std::rotate(p + to, p + from, p + from + 1);
}

// --- Events.

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::Queue(NuEvent<NuOnNotifyParams>& event) {
    // The parameters carry just the sender; a handler that needs the new index or selection asks
    // the list box for it. Events are marked as pending only if Queue returned true.
    NuOnNotifyParams params;
    params.sender = this;
    if (event.Queue(NuGetEventProcessor(), params))
        NuSetEventsPending();
}

// Tells setters whether to call Actualise themselves. Without a window, or before it is shown,
// they just store the value, and the later Layout call applies all of them together.
template <typename T, typename Base>
bool NuListBoxT<NuList<T, 2>, Base>::LaysOutAtOnce() {
    NuWindow* window = this->GetWindow();
    return window != nullptr && window->GetFlags().windowShown;
}

// --- Selection and checks.

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::SetCurrentIndex(int32_t index, bool notify) {
    {
        NuSyncLocker read(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
        // Setting the index that is already current does nothing at all: no repaint, no scrolling
        // and no event. Out of range indexes are ignored, not clamped.
        if (!IsIndexValid(index) || index == current_)
            return;
        NuSyncLocker write(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        // With fixed heights only the old and the new row need repainting, and the old one must be
        // invalidated while current_ still names it. With measured heights the whole control is
        // repainted.
        if (IsFixedHeight()) {
            InvalidateItem(current_);
            current_ = anchor_ = index;
            InvalidateItem(current_);
        } else {
            this->Invalidate();
            current_ = anchor_ = index;
        }
        // Runs after current_ is set and may scroll, which queues OnScroll separately from the
        // selection event.
        EnsureVisible(current_);
    }
    if (notify)
        Queue(OnSelectionChange);
}

// Changes the kSelected flag of one item in multiselect mode and leaves current_ and anchor_
// alone. If the flag already has the wanted value it returns early, so no event is queued for a
// call that changes nothing.
template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::SetItemSelected(int32_t index, bool selected, bool notify) {
    {
        NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (!options_.multiselect || !IsIndexValid(index) || IsItemSelected(index) == selected)
            return;
        T* item = GetItem(index);
        item->flags = static_cast<uint8_t>(selected ? item->flags | NuListItemFlags::kSelected
                                                    : item->flags & ~NuListItemFlags::kSelected);
        InvalidateItem(index);
    }
    if (notify)
        Queue(OnSelectionChange);
}

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::SelectAll(bool select, bool notify) {
    {
        NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (!options_.multiselect || items_ == nullptr)
            return;
        // Writes the flags directly instead of calling SetItemSelected, so the whole list costs
        // one event and one repaint. Disabled items are included, and the event is queued even if
        // no flag changed.
        for (T* item : *items_)
            item->flags = static_cast<uint8_t>(select ? item->flags | NuListItemFlags::kSelected
                                                      : item->flags & ~NuListItemFlags::kSelected);
    }
    if (notify)
        Queue(OnSelectionChange);
    this->Invalidate();
}

// Looks at the kSelected flags through IsItemSelected and gives -1 when no item has it. Actualise
// uses that result to decide whether the current item must be selected.
template <typename T, typename Base>
int32_t NuListBoxT<NuList<T, 2>, Base>::GetFirstSelectedIndex() {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    for (int32_t i = 0; i < GetCount(); ++i)
        if (IsItemSelected(i))
            return i;
    return -1;
}

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::SetItemCheck(int32_t index, int32_t state, bool notify) {
    T* item = nullptr;
    {
        NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (!IsIndexValid(index))
            return;
        item = GetItem(index);
        // An unchanged state ends here, so OnItemCheck is queued for real changes only.
        if (item->GetCheck() == state)
            return;
        item->StoreCheck(state);
        InvalidateItem(index);
    }
    if (notify) {
        // Unlike the selection events, this one names the item it is about, so a handler can tell
        // apart the events queued when several items are changed together.
        NuOnItemParams<T*> params;
        params.sender = this;
        params.item = item;
        if (OnItemCheck.Queue(NuGetEventProcessor(), params))
            NuSetEventsPending();
    }
}

// Works out the new state from the item at index alone: 0 becomes 1 and anything else becomes 0.
// If that item is part of a multiple selection, every selected and enabled item gets this same
// state. With the clicked item at 0 and another selected one at 1, both end at 1 rather than
// swapping.
template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::ToggleCheck(int32_t index, bool notify) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (!IsIndexValid(index))
        return;
    const int32_t next = GetItem(index)->GetCheck() == 0 ? 1 : 0;
    if (options_.multiselect && IsItemSelected(index))
        SetCheckOfSelected(next, notify);
    else if (IsItemEnabled(index))
        SetItemCheck(index, next, notify);
}

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::SetCheckOfSelected(int32_t state, bool notify) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (!options_.multiselect)
        return;
    // Goes through SetItemCheck, so each item whose state really changes queues an event of its
    // own; selected but disabled items keep their state.
    for (int32_t i = 0; i < GetCount(); ++i)
        if (IsItemSelected(i) && IsItemEnabled(i))
            SetItemCheck(i, state, notify);
    this->Invalidate();
}

// --- Geometry.

template <typename T, typename Base>
NuRect NuListBoxT<NuList<T, 2>, Base>::GetClientRect() {
    return NuControlContent::ClientRectOf(*this);
}

template <typename T, typename Base>
int32_t NuListBoxT<NuList<T, 2>, Base>::GetCheckBoxSize() {
    NuStyle* style = this->GetStyle();
    // Without a style the box has no size, and the geometry below then counts only the margins.
    if (style == nullptr)
        return 0;
    // In style units, so the box grows with the rows.
    const int32_t size = style->GetMetric(NuStdMetric::ListBoxItemCheckBoxSize);
    return options_.absoluteSizes ? size : style->ScaleY(size);
}

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::SetItemHeight(int32_t height) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // The same number still has to be stored if the present height came from the style, because
    // clearing styleHeight_ changes how GetItemHeight treats it.
    if (height == itemHeight_ && !styleHeight_)
        return;
    itemHeight_ = height;
    styleHeight_ = false;
    if (LaysOutAtOnce())
        Actualise();
}

template <typename T, typename Base>
int32_t NuListBoxT<NuList<T, 2>, Base>::GetItemHeight() {
    // A stored 0 is handed on as 0. Any other stored height leaves this method as at least 1,
    // which the divisions by the row height in the fixed-height branches depend on.
    if (itemHeight_ == 0)
        return 0;
    NuStyle* style = this->GetStyle();
    // The style's own row height comes already scaled.
    int32_t h =
        options_.absoluteSizes || styleHeight_ || style == nullptr ? itemHeight_ : style->ScaleY(itemHeight_);
    // The present style's row height, as for the tree.
    if (styleHeight_ && style != nullptr) {
        const int32_t current = style->GetMetric(NuStdMetric::DefaultListBoxItemHeight);
        if (current > 0)
            h = current;
    }
    // A small height scaled down to nothing still makes rows.
    return h < 1 ? 1 : h;
}

// Gives the height the item's content needs at the width left beside the check box. With a client
// 200 wide, a margin of 3 and a box of 13, the content gets 200 - 19 = 181. For a valid index the
// result is at least 1; an invalid index gives 0. Nothing is cached, so each walk over the items
// measures them again.
template <typename T, typename Base>
int32_t NuListBoxT<NuList<T, 2>, Base>::MeasureItemHeight(int32_t index) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (!IsIndexValid(index))
        return 0;
    const NuRect client = GetClientRect();
    int32_t width = client.right - client.left + 1;
    if (options_.itemchecks && HasCheckBox(index))
        width -= 2 * checkMargin_ + GetCheckBoxSize();
    const NuContentDataRef content = GetItem(index)->GetItemContent();
    int32_t height = 0;
    if (!content.IsNull()) {
        NuMeasuringDrawer measuring(*this);
        if (NuDrawer* drawer = measuring.Get()) {
            if (width > 0) {
                height = content->GetHeightForWidth(content, *drawer, width, nullptr);
            } else {
                // With no width left there is nothing to wrap to, so the height of the content's
                // own measured size is taken.
                int32_t w = 0;
                drawer->MeasureContent(*content, content, w, height);
            }
        }
    }
    // An empty content still takes a row, so it can be seen and clicked.
    return height < 1 ? 1 : height;
}

// Fills the columns top to bottom with measured items from start and counts what is shown.
// Example: bottom 99, top 0, two columns, many items of height 40. Column 0 takes two, since a
// third would end at 119; column 1 takes three, the third cut off. That gives partly 5, fully 4
// and end at start + 5. GetItemRect and GetItemAt repeat these break rules, so a change here must
// be made there too.
template <typename T, typename Base>
typename NuListBoxT<NuList<T, 2>, Base>::Walk NuListBoxT<NuList<T, 2>, Base>::WalkColumns(int32_t start, const NuRect& client) {
    Walk walk;
    const int32_t count = GetCount();
    int32_t index = start;
    walk.y = client.top;
    for (int32_t column = 0; column < columnCount_ && index < count; ++column) {
        int32_t y = client.top;
        bool full = false;
        const int32_t before = index;
        while (index < count) {
            const int32_t h = MeasureItemHeight(index);
            // Columns before the last take only items that fit whole; an item that does not fit
            // starts the next column. The last column skips this test and so may end with a
            // cut-off item.
            if (column < columnCount_ - 1 && y + h - 1 > client.bottom)
                break;
            y += h;
            ++walk.partly;
            ++index;
            // Reached only by a cut-off item in the last column. It has been counted in partly but
            // not in fully, and it ends the walk.
            if (y - 1 > client.bottom) {
                full = true;
                break;
            }
            ++walk.fully;
        }
        // Keeps the lower end of the last column walked, from which UpdateVisibleRange measures
        // the free room below the items.
        walk.y = y;
        if (full)
            break;
        // An item too tall for an empty column fits no column but the last.
        if (index == before && column < columnCount_ - 2)
            column = columnCount_ - 2;
    }
    walk.end = index;
    walk.reachedEnd = index >= count;
    return walk;
}

// Works out how many items are visible and makes the scroll bar match. It needs columnCount_ and
// firstVisible_ as they will be used, so callers set those first. It may also change
// firstVisible_.
template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::UpdateVisibleRange() {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    const int32_t count = GetCount();
    if (count == 0) {
        partlyVisible_ = fullyVisible_ = 0;
        scrollBar_->SetRange(0, 0, 0, 1, false);
        scrollBar_->SetEnabled(false);
        return;
    }
    scrollBar_->SetEnabled(true);
    const NuRect client = GetClientRect();
    if (IsFixedHeight()) {
        const int32_t h = GetItemHeight();
        const int32_t height = client.bottom - client.top + 1;
        const int32_t columns = columnCount_ < 0 ? 0 : columnCount_;
        // Only whole rows count as fully visible. With a client 105 high, rows of 20 and 3 columns
        // there are 5 rows, so 15 items are fully visible; the 5 pixels left over show part of a
        // sixth row, which makes 18 partly visible.
        fullyVisibleRows_ = height > 0 ? height / h : 0;
        // Wide as a definition may make them, the counts stay in range.
        const int64_t fully = int64_t(columns) * fullyVisibleRows_;
        fullyVisible_ = nu_list_box_detail::Clamp(fully, 0, INT32_MAX);
        partlyVisible_ =
            nu_list_box_detail::Clamp(fully + (height > 0 && height % h != 0 ? columns : 0), 0, INT32_MAX);
        // With several columns the end of the range is the count rounded up to whole rows, so
        // positions can stay multiples of the column count: 10 items in 3 columns give 12 / 3 * 3
        // = 12, and 9 items give 11 / 3 * 3 = 9.
        const int32_t maximum =
            columns > 1 ? static_cast<int32_t>((int64_t(columns) + count - 1) / columns * columns) : count - 1;
        scrollBar_->SetRange(0, maximum, firstVisible_, fullyVisible_, false);
        // The bar has the last word on the position; reading it back keeps firstVisible_ and the
        // bar in agreement.
        firstVisible_ = scrollBar_->GetPosition();
        return;
    }
    Walk walk = WalkColumns(firstVisible_, client);
    // The walk ran out of items while some are hidden above, so free room at the end is filled by
    // starting earlier.
    if (walk.reachedEnd && firstVisible_ > 0) {
        if (columnCount_ == 1) {
            // One column can simply grow upwards from where the walk ended. With bottom 99, items
            // 20 high and the last two shown, y is 40; three more items bring it to 100, which
            // still fits, and a fourth would reach 120 and stops the loop.
            int32_t y = walk.y;
            for (int32_t i = firstVisible_ - 1; i >= 0; --i) {
                y += MeasureItemHeight(i);
                if (y - 1 > client.bottom)
                    break;
                firstVisible_ = i;
                ++walk.partly;
                ++walk.fully;
            }
        } else {
            // With several columns an earlier start can move every column break, so adding heights
            // is not enough. Each start is walked anew and accepted only if all items from it to
            // the end are fully visible.
            for (int32_t start = firstVisible_ - 1; start >= 0; --start) {
                const Walk earlier = WalkColumns(start, client);
                if (!earlier.reachedEnd || earlier.fully != count - start)
                    break;
                firstVisible_ = start;
                walk = earlier;
            }
        }
    }
    // At least 1, even when the first item is taller than the client, so that EnsureVisible and
    // the scroll bar have a page to work with. The partly visible count is never below the full
    // one.
    fullyVisible_ = std::max(1, walk.fully);
    partlyVisible_ = std::max(walk.partly, fullyVisible_);
    scrollBar_->SetRange(0, count - 1, firstVisible_, fullyVisible_, false);
    firstVisible_ = scrollBar_->GetPosition();
}

// Gives the cell of a visible item, with right and bottom inside the cell, or kEmptyRect for an
// item that is not shown. It reads firstVisible_ and partlyVisible_, so it is only as current as
// the last UpdateVisibleRange.
template <typename T, typename Base>
NuRect NuListBoxT<NuList<T, 2>, Base>::GetItemRect(int32_t index) {
    using namespace nu_list_box_detail;
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (GetCount() == 0 || index < firstVisible_ || index >= firstVisible_ + partlyVisible_ || columnCount_ < 1)
        return kEmptyRect;
    const NuRect client = GetClientRect();
    if (IsFixedHeight()) {
        if (fullyVisibleRows_ == 0)
            return kEmptyRect;
        const int32_t h = GetItemHeight();
        // Fixed rows are filled from left to right. With firstVisible_ 6 and 3 columns, item 10
        // has k = 4, which is row 1 and column 1. The sums are made in 64 bits and clamped so that
        // adding the width or height cannot overflow.
        const int32_t k = index - firstVisible_;
        const int32_t left = Clamp(client.left + int64_t(columnWidth_) * (k % columnCount_), INT32_MIN, INT32_MAX - columnWidth_);
        const int32_t top = Clamp(client.top + int64_t(k / columnCount_) * h, INT32_MIN, INT32_MAX - h);
        return NuRect{left, top, left + columnWidth_ - 1, top + h - 1};
    }
    // Measured heights have no formula for a position, so the columns are walked as in WalkColumns
    // until the item turns up.
    int32_t i = firstVisible_;
    const int32_t count = GetCount();
    for (int32_t column = 0; column < columnCount_ && i < count; ++column) {
        const int32_t left = static_cast<int32_t>(client.left + int64_t(column) * columnWidth_);
        int32_t y = client.top;
        const int32_t before = i;
        while (i < count) {
            const int32_t h = MeasureItemHeight(i);
            if (column < columnCount_ - 1 && y + h - 1 > client.bottom)
                break;
            if (i == index)
                return NuRect{left, y, left + columnWidth_ - 1, y + h - 1};
            y += h;
            ++i;
            if (y - 1 > client.bottom)
                return kEmptyRect;
        }
        if (i == before && column < columnCount_ - 2)
            column = columnCount_ - 2;
    }
    return kEmptyRect;
}

// Finds the item at a point in control coordinates. Once there are items and columns, the result
// is clamped to a real index: a point below the last item gives the last one, and a point outside
// the client leads to items beyond the visible ones. Drag uses this to go past the edges. Callers
// that want only points on the list test GetClientRect themselves.
template <typename T, typename Base>
int32_t NuListBoxT<NuList<T, 2>, Base>::GetItemAt(int32_t x, int32_t y) {
    using namespace nu_list_box_detail;
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    const int32_t count = GetCount();
    // A computed column count of 0 shows nothing: no point is on an item.
    if (count == 0 || columnCount_ < 1)
        return -1;
    const NuRect client = GetClientRect();
    const int32_t dy = y - client.top;
    const int32_t column =
        Clamp(columnWidth_ > 0 ? FloorDivide(x - client.left, columnWidth_) : 0, 0, columnCount_ - 1);
    int64_t index = 0;
    if (IsFixedHeight()) {
        // Example: firstVisible_ 6, 3 columns, rows of 20, dy 45 and column 1 give 6 + 2 * 3 + 1 =
        // 13. FloorDivide is used because a plain / would turn -5 / 20 into 0 and keep a point
        // just above the client on the first visible row.
        index = int64_t(firstVisible_) + int64_t(FloorDivide(dy, GetItemHeight())) * columnCount_ + column;
    } else if (dy < 0 || dy > client.bottom - client.top) {
        // Outside the client the items are not walked; the height of the first visible item serves
        // as an estimate for the hidden ones. With firstVisible_ 4, partlyVisible_ 5, a client 100
        // high and h 20, dy 110 gives item 9, the first hidden one, and dy 119 gives item 10.
        const int32_t h = MeasureItemHeight(firstVisible_);
        if (dy < 0)
            index = int64_t(firstVisible_) + FloorDivide(dy, h);
        else
            index = int64_t(firstVisible_) + partlyVisible_ + (dy - (client.bottom - client.top)) / h;
    } else {
        int32_t i = firstVisible_;
        for (int32_t c = 0; c < columnCount_ && i < count; ++c) {
            int32_t top = 0;
            const int32_t before = i;
            while (i < count) {
                const int32_t h = MeasureItemHeight(i);
                if (c < columnCount_ - 1 && client.top + top + h - 1 > client.bottom)
                    break;
                // Within the point's column the first item whose lower edge reaches dy is the one
                // hit.
                if (c == column && top + h - 1 >= dy)
                    return i;
                top += h;
                ++i;
            }
            if (c == column)
                break;
            // Empty columns up to the last: the point's column is empty too,
            // unless it is the last one.
            if (i == before && c < columnCount_ - 2) {
                if (column < columnCount_ - 1)
                    break;
                c = columnCount_ - 2;
            }
        }
        index = i;
    }
    return Clamp(index, 0, count - 1);
}

template <typename T, typename Base>
NuRect NuListBoxT<NuList<T, 2>, Base>::GetCheckBoxRect(int32_t index) {
    using namespace nu_list_box_detail;
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    // An item that is not shown has an empty cell, and so has its check box.
    const NuRect cell = GetItemRect(index);
    if (IsEmpty(cell))
        return kEmptyRect;
    const int32_t s = GetCheckBoxSize();
    const int32_t h = IsFixedHeight() ? GetItemHeight() : MeasureItemHeight(index);
    const int32_t left = cell.left + checkMargin_;
    // Centres the box on the row; each half is rounded down by itself. A row of 21 and a box of 13
    // give 10 - 6 = 4 pixels above the box.
    const int32_t top = cell.top + h / 2 - s / 2;
    return NuRect{left, top, left + s - 1, top + s - 1};
}

// Repaints one item's cell. Items scrolled out of view have an empty cell and cost nothing, so
// callers need not ask first whether the item is visible.
template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::InvalidateItem(int32_t index) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (!IsIndexValid(index))
        return;
    const NuRect rect = GetItemRect(index);
    if (!nu_list_box_detail::IsEmpty(rect))
        this->InvalidateRect(rect);
}

// --- Layout and scrolling.

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::GetMinimalSize(int32_t& width, int32_t& height) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    // Leaves room in each column for the check box with its margins, whether or not item checks
    // are on; the 64-bit product is cut to a valid extent afterwards.
    width = nu_list_box_detail::ClampExtent(int64_t(GetCheckBoxSize() + 2 * checkMargin_) * (columnCount_ < 0 ? 0 : columnCount_));
    height = nu_list_box_detail::ClampExtent(int64_t(minVisibleRows_) * GetItemHeight());
}

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::Layout() {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    NuControl::Layout();
    Actualise();
}

// Brings all derived state back in line after a change of items, size or columns. The order
// matters: current_ first, then the columns, then the visible range, which is computed from the
// columns. It queues no selection event, though current_ and the flags may change.
template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::Actualise() {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (items_ == nullptr) {
        scrollBar_->SetRange(0, 0, 0, 1, false);
        scrollBar_->SetEnabled(false);
        this->Invalidate();
        return;
    }
    const int32_t count = GetCount();
    if (current_ < 0)
        current_ = 0;
    // Moves forward to the next enabled item. If none follows, current_ runs up to count and is
    // pulled back to the last item below, even though that one is disabled.
    if (options_.skipDisabled)
        while (current_ < count && !IsItemEnabled(current_))
            ++current_;
    if (current_ > count - 1)
        current_ = count - 1;
    // For an empty list the step above gave -1; current_ stays at 0 instead, and IsIndexValid is
    // what tells that no item is there.
    if (current_ < 0)
        current_ = 0;
    const NuRect client = GetClientRect();
    const int32_t width = client.right - client.left + 1;
    // Either the width decides the count or the count decides the width. At a client width of 320,
    // columns 100 wide give 3 when computed; without the computation, 3 given columns become 106
    // wide.
    if (options_.computecolumncount) {
        columnCount_ = width / columnWidth_;
        if (columnCount_ < 0)
            columnCount_ = 0;
    } else {
        // Only the computation gives 0 columns; without it there is one.
        if (columnCount_ < 1)
            columnCount_ = 1;
        columnWidth_ = width / columnCount_;
    }
    UpdateVisibleRange();
    // Keeps at least one item selected in multiselect mode: if no item has the flag, the current
    // one gets it.
    if (options_.multiselect && IsIndexValid(current_) && GetFirstSelectedIndex() < 0) {
        GetItem(current_)->flags |= NuListItemFlags::kSelected;
        InvalidateItem(current_);
    }
    this->Invalidate();
}

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::SetComputeColumnCount(bool on) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (options_.computecolumncount == on)
        return;
    options_.computecolumncount = on;
    if (LaysOutAtOnce())
        Actualise();
}

// Scrolls so that index, or the nearest allowed position, becomes the first visible item. OnScroll
// is queued only if the position changed, and that early stop also ends the round trip when the
// scroll bar reports a position the list already has.
template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::SetFirstVisible(int32_t index) {
    bool scrolled = false;
    {
        NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        const int32_t count = GetCount();
        // A computed column count of 0 shows nothing, so nothing scrolls.
        if (count == 0 || columnCount_ < 1)
            return;
        int64_t i = index;
        if (IsFixedHeight() && columnCount_ > 1) {
            // With fixed rows the first item must start a row: 7 in 3 columns becomes 6. With 20
            // items and 12 fully visible, index 15 rounds to 15, but 12 + 15 exceeds 23, so it
            // becomes (3 - 12 + 20) / 3 * 3 = 9.
            i = int64_t(nu_list_box_detail::FloorDivide(index, columnCount_)) * columnCount_;
            if (fullyVisible_ + i > int64_t(columnCount_) + count)
                i = (int64_t(columnCount_) - fullyVisible_ + count) / columnCount_ * columnCount_;
        } else if (i + fullyVisible_ > count) {
            // Stops the last page from running past the end: 20 items with 5 fully visible allow
            // at most 15. If more fit than exist the value is negative, and the clamp below makes
            // it 0.
            i = int64_t(count) - fullyVisible_;
        }
        const int32_t clamped = nu_list_box_detail::Clamp(i, 0, count - 1);
        if (clamped != firstVisible_) {
            firstVisible_ = clamped;
            this->Invalidate();
            // Must follow the new firstVisible_: it hands the position to the scroll bar, and with
            // measured heights the visible counts depend on which item comes first.
            UpdateVisibleRange();
            scrolled = true;
        }
    }
    if (scrolled)
        Queue(OnScroll);
}

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::SyncTopIndex() {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    SetFirstVisible(scrollBar_->GetPosition());
}

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::OnScrollBarChange() {
    SyncTopIndex();
}

// Scrolls towards an item that is not fully visible; one that is stays where it is. An index above
// the view is put at its top, one below is brought up from the bottom.
template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::EnsureVisible(int32_t index) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    const int32_t count = GetCount();
    if (count == 0)
        return;
    index = nu_list_box_detail::Clamp(index, 0, count - 1);
    // Not even one whole row fits, so there is no page to count with and the item itself is put
    // first.
    if (fullyVisible_ == 0) {
        SetFirstVisible(index);
        return;
    }
    if (index < firstVisible_) {
        SetFirstVisible(index);
        this->Invalidate();
        return;
    }
    if (index < firstVisible_ + fullyVisible_)
        return;
    int32_t before = firstVisible_;
    // Puts the item last on the page: with 5 fully visible, index 7 asks for 3, which shows 3 to
    // 7.
    SetFirstVisible(index - fullyVisible_ + 1);
    // With measured heights the page size depends on where it starts. Having jumped from 0 to 3
    // for item 6 on a count of 4, taller items may leave only 2 fully visible; the list then goes
    // on to 4 and 5. The comparison with before ends the loop as soon as a step no longer moves
    // the list.
    while (index >= firstVisible_ + fullyVisible_ && fullyVisible_ >= 1 && firstVisible_ != before) {
        before = firstVisible_;
        SetFirstVisible(firstVisible_ + (IsFixedHeight() ? columnCount_ : 1));
    }
    this->Invalidate();
}

// --- Painting.

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::PaintContent(NuDrawer& drawer) {
    using namespace nu_list_box_detail;
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (items_ == nullptr)
        return;
    const NuRect clip = drawer.GetClipRect();
    const NuRect client = GetClientRect();
    const int32_t count = GetCount();
    for (int32_t n = 0, i = firstVisible_; n < partlyVisible_ && i < count; ++n, ++i) {
        const NuRect cell = GetItemRect(i);
        if (cell.top > client.bottom)
            break;
        // Each item is clipped to its own cell, the client and the caller's clip, because a partly
        // visible cell reaches beyond the client. Cells with nothing left to show are skipped.
        const NuRect visible = NuIntersectRect(NuIntersectRect(cell, client), clip);
        if (IsEmpty(visible))
            continue;
        drawer.SetClipRect(visible);
        PaintItem(drawer, cell, i);
    }
    // Gives back the caller's clip, which the loop has narrowed for each item.
    drawer.SetClipRect(clip);
}

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::PaintItem(NuDrawer& drawer, const NuRect& rect, int32_t index) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (!IsIndexValid(index))
        return;
    NuStyle* style = this->GetStyle();
    T* item = GetItem(index);
    uint32_t flags = item->flags;
    // In single selection mode the selection is not stored in the items; it follows from current_,
    // and the bit is added here for drawing only.
    if (!options_.multiselect && index == current_)
        flags |= NuListItemFlags::kSelected;
    // The check bits come from GetCheck instead of the stored flags, so the style is given the
    // state the item reports.
    flags = (flags & ~uint32_t(NuListItemFlags::kCheckMask)) | item->GetCheck();
    uint8_t state = this->GetVisualState();
    if ((flags & NuListItemFlags::kEnabled) == 0)
        state = static_cast<uint8_t>(state & ~nu_list_box_detail::kStateEnabled);
    const uint8_t saved = drawer.GetVisualState();
    drawer.SetVisualState(state);
    NuRect contentRect = rect;
    const bool current = index == current_;
    if (options_.itemchecks && (flags & NuListItemFlags::kHasCheckBox) != 0) {
        // The content starts to the right of the box, while the selection below still covers the
        // whole cell.
        const NuRect box = GetCheckBoxRect(index);
        contentRect.left = box.right + checkMargin_;
        if (style != nullptr) {
            style->DrawItemSelection(this, drawer, rect, flags, current);
            style->DrawCheckMark(this, drawer, flags & NuListItemFlags::kCheckMask, box);
        }
    } else if (style != nullptr) {
        style->DrawItemSelection(this, drawer, rect, flags, current);
    }
    // Drawn last, so the content lies over the selection; the drawer's visual state is put back
    // afterwards for whatever is painted next.
    PaintItemContent(drawer, item->GetItemContent(), contentRect, state, index);
    drawer.SetVisualState(saved);
}

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::PaintItemContent(NuDrawer& drawer, const NuContentDataRef& content, const NuRect& rect,
                                                uint8_t visualState, int32_t index) {
    (void)index;
    // Leaves 2 pixels free at the left and right of the content.
    nu_list_box_detail::PaintRowContent(content, drawer, this, this->GetStyle(), visualState,
                                        (visualState & nu_list_box_detail::kStateEnabled) != 0,
                                        NuRect{rect.left + 2, rect.top, rect.right - 2, rect.bottom});
}

// --- Input.

template <typename T, typename Base>
NuPoint NuListBoxT<NuList<T, 2>, Base>::ToControl(const NuSystemEvent& event) const noexcept {
    // Events carry root coordinates. An event at 150, 80 with the control at 100, 50 becomes 50,
    // 30, the system GetClientRect and GetItemAt work in.
    const NuPoint origin = this->GetPositionInRoot();
    return NuPoint{event.x - origin.x, event.y - origin.y};
}

// Applies a press or key that leads to index, taking Ctrl and Shift from the event. An index
// outside the list changes nothing, so Down on the last item stays there. In multiselect mode one
// OnSelectionChange is queued at the end, whatever number of flags changed.
template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::SelectByInput(const NuSystemEvent& event, int32_t index) {
    if (event.kind == NuSystemEvent::LeftUp)
        return;
    {
        NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (!IsIndexValid(index))
            return;
        if (!options_.multiselect) {
            SetCurrentIndex(index, true);
            return;
        }
        const bool ctrl = (event.modifiers & NuSystemEvent::kControl) != 0;
        const bool shift = (event.modifiers & NuSystemEvent::kShift) != 0;
        // A move to another item without Ctrl drops the old selection. Pressing the current item
        // again keeps it, so a drag started there can move all selected items.
        if (index != current_ && !ctrl) {
            for (T* item : *items_)
                item->flags = static_cast<uint8_t>(item->flags & ~NuListItemFlags::kSelected);
            this->Invalidate();
        }
        if (shift) {
            // Selects everything between the anchor and index, and leaves the anchor where it is.
            // From anchor 3, Shift to 6 selects 3 to 6; Shift to 1 afterwards clears that and
            // selects 1 to 3.
            const int32_t from = std::min(anchor_, index), to = std::max(anchor_, index);
            for (int32_t i = from; i <= to; ++i)
                SetItemSelected(i, true, false);
            InvalidateItem(index);
            InvalidateItem(current_);
            current_ = index;
        } else {
            T* item = GetItem(index);
            if (ctrl)
                item->flags ^= NuListItemFlags::kSelected;
            else if (index != current_)
                item->flags |= NuListItemFlags::kSelected;
            InvalidateItem(index);
            SetCurrentIndex(index, false);
        }
    }
    Queue(OnSelectionChange);
}

// Handles a real press, and also pointer moves when selectonmove is on; realPress is false for
// those, so passing over a check box selects the item but does not toggle it. Points outside the
// client are consumed without effect.
template <typename T, typename Base>
bool NuListBoxT<NuList<T, 2>, Base>::Press(const NuSystemEvent& event, bool realPress) {
    moved_ = false;
    const NuPoint p = ToControl(event);
    if (!nu_list_box_detail::Contains(GetClientRect(), p.x, p.y))
        return true;
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    buttonDown_ = true;
    const int32_t index = GetItemAt(p.x, p.y);
    if (!IsIndexValid(index))
        return true;
    if (realPress && event.kind == NuSystemEvent::LeftDown && options_.itemchecks && HasCheckBox(index) &&
        nu_list_box_detail::Contains(GetCheckBoxRect(index), p.x, p.y)) {
        // A hit on the check box ends here: it toggles the check and leaves selection and current_
        // as they were.
        ToggleCheck(index, true);
        return true;
    }
    if (options_.skipDisabled && !IsItemEnabled(index))
        return true;
    SelectByInput(event, index);
    return true;
}

// Moves the dragged items by the distance from current_ to target, so it must run before current_
// is updated. In single selection mode only the current item moves.
template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::MoveItems(int32_t target) {
    const int32_t n = GetCount();
    const int32_t d = target - current_;
    if (!options_.multiselect) {
        MoveItem(*items_, current_, target);
        return;
    }
    if (d >= 0) {
        // Moving down starts with the last selected item, so moved items are not met again. The
        // limit keeps them in order at the end: with 6 items, 3 and 4 selected and d = 2, item 4
        // goes to 5 and item 3 is held at 4.
        int32_t limit = n - 1;
        for (int32_t i = n - 1; i >= 0; --i) {
            if (!IsItemSelected(i))
                continue;
            const int32_t to = nu_list_box_detail::Clamp(std::min<int64_t>(limit, int64_t(i) + d), 0, n - 1);
            MoveItem(*items_, i, to);
            limit = to - 1;
        }
    } else {
        // The mirror case, from the top. With 1 and 2 selected and d = -2, item 1 goes to 0 and
        // item 2 to 1, so they do not change places.
        int32_t lower = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (!IsItemSelected(i))
                continue;
            const int32_t to = nu_list_box_detail::Clamp(std::max<int64_t>(lower, int64_t(i) + d), 0, n - 1);
            MoveItem(*items_, i, to);
            lower = to + 1;
        }
    }
}

template <typename T, typename Base>
bool NuListBoxT<NuList<T, 2>, Base>::Drag(const NuSystemEvent& event) {
    if (!buttonDown_ || !options_.itemmovable)
        return true;
    {
        NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        const NuPoint p = ToControl(event);
        const int32_t target = GetItemAt(p.x, p.y);
        if (!IsIndexValid(target) || target == current_)
            return true;
        MoveItems(target);
        // The dragged item is now at target. Updating current_ makes the next move event count its
        // distance from there, and further moves over the same place do nothing.
        current_ = anchor_ = target;
        EnsureVisible(target);
        this->Invalidate();
        moved_ = true;
    }
    // Queued for each step of the drag; OnItemsMoved follows once, at the release of the button.
    Queue(OnItemsMove);
    return true;
}

// Decides whether a key is consumed or goes on to the control base. KeyUp events come here, and so
// do the KeyDown events the list box does not use up. Enter is consumed in multiselect mode, when
// OnEnter has a handler, or when the current item has a check box.
template <typename T, typename Base>
bool NuListBoxT<NuList<T, 2>, Base>::KeyRelease(const NuSystemEvent& event) {
    using namespace nu_list_box_detail;
    if (event.key == kKeyEnter) {
        bool swallowed = options_.multiselect || OnEnter.GetHandlerCount() > 0;
        if (!swallowed && options_.itemchecks) {
            // The lock covers this test only and is gone before the event is passed on.
            NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
            swallowed = IsIndexValid(current_) && HasCheckBox(current_);
        }
        return swallowed || NuControl::ProcessEvent(event);
    }
    if (event.key >= kKeyPageUp && event.key <= kKeyDown)
        return true;
    return NuControl::ProcessEvent(event);
}

template <typename T, typename Base>
bool NuListBoxT<NuList<T, 2>, Base>::KeyDown(const NuSystemEvent& event) {
    using namespace nu_list_box_detail;
    // What goes on to the control base runs without the lock: Escape may
    // close the window, whose close handlers run at once.
    const bool selectAll = event.key == kKeyA && options_.multiselect && (event.modifiers & NuSystemEvent::kControl) != 0;
    if (event.key == kKeyEnter) {
        // Enter has one meaning at a time: in multiselect mode it toggles the current item's
        // selection, otherwise it toggles its check box if there is one, and only failing both
        // does it raise OnEnter.
        if (options_.multiselect) {
            if (IsIndexValid(current_))
                SetItemSelected(current_, !IsItemSelected(current_), true);
            return true;
        }
        if (options_.itemchecks && IsIndexValid(current_) && HasCheckBox(current_)) {
            ToggleCheck(current_, true);
            return true;
        }
        Queue(OnEnter);
        return KeyRelease(event);
    }
    if (selectAll) {
        SelectAll(true, true);
        return true;
    }
    if (event.key < kKeyPageUp || event.key > kKeyDown)
        return KeyRelease(event);
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // Fixed rows run across, so the item above or below is a whole row away: columnCount_ items.
    // Measured columns run downwards, where the neighbour is the next item.
    const int32_t step = IsFixedHeight() ? columnCount_ : 1;
    switch (event.key) {
    case kKeyPageUp:
        SelectByInput(event, current_ - partlyVisible_);
        return true;
    case kKeyPageDown:
        SelectByInput(event, current_ + partlyVisible_);
        return true;
    case kKeyEnd:
        SelectByInput(event, GetCount() - 1);
        return true;
    case kKeyHome:
        SelectByInput(event, 0);
        return true;
    case kKeyUp:
        SelectByInput(event, current_ - step);
        return true;
    case kKeyDown:
        SelectByInput(event, current_ + step);
        return true;
    case kKeyLeft:
    case kKeyRight: {
        if (columnCount_ <= 1)
            return true;
        const bool left = event.key == kKeyLeft;
        if (IsFixedHeight()) {
            SelectByInput(event, current_ + (left ? -1 : 1));
            return true;
        }
        // Measured columns hold different numbers of items, so the neighbour is found by position:
        // the middle of the current cell is shifted by one column width. A cell from 100 to 199
        // has its middle at 149, and Left looks at 49. From the first column Left goes to the
        // first visible item, and from the last one Right goes to the last visible item.
        const NuRect client = GetClientRect();
        const NuRect cell = GetItemRect(current_);
        const int32_t middle = (cell.left + cell.right) / 2;
        int32_t target;
        if (left)
            target = cell.left >= client.left + columnWidth_ ? GetItemAt(middle - columnWidth_, cell.top)
                                                             : firstVisible_;
        else
            target = cell.right <= client.right - columnWidth_ ? GetItemAt(middle + columnWidth_, cell.top)
                                                               : firstVisible_ + partlyVisible_ - 1;
        SelectByInput(event, target);
        return true;
    }
    default:
        return true;
    }
}

template <typename T, typename Base>
bool NuListBoxT<NuList<T, 2>, Base>::ProcessEvent(const NuSystemEvent& event) {
    // An empty list leaves all input to the control base, so the handlers below can count on at
    // least one item.
    if (GetCount() == 0)
        return NuControl::ProcessEvent(event);
    switch (event.kind) {
    case NuSystemEvent::LeftDown:
        return Press(event, true);
    case NuSystemEvent::LeftUp: {
        // Cleared before the position is tested, so a release outside the client ends the drag as
        // well.
        buttonDown_ = false;
        if (moved_) {
            moved_ = false;
            Queue(OnItemsMoved);
        }
        const NuPoint p = ToControl(event);
        if (!nu_list_box_detail::Contains(GetClientRect(), p.x, p.y))
            return NuControl::ProcessEvent(event);
        NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        const int32_t index = GetItemAt(p.x, p.y);
        if (IsIndexValid(index) && index == current_)
            SelectByInput(event, index);
        return true;
    }
    case NuSystemEvent::MouseMove:
        // The two uses of pointer moves exclude each other: with selectonmove on, items cannot be
        // dragged.
        return options_.selectonmove ? Press(event, false) : Drag(event);
    case NuSystemEvent::MouseWheel: {
        if (options_.selectonmove)
            return true;
        // A shown scroll bar takes the wheel and the list follows through its notification.
        // Without one the wheel moves the selection instead, a row per step with fixed heights,
        // and positive steps go towards the start.
        if (scrollBar_->IsShown()) {
            scrollBar_->ProcessEvent(event);
            return true;
        }
        const int32_t steps = NuMouseParams::GetWheelSteps(event.value);
        SelectByInput(event, current_ - steps * (IsFixedHeight() ? columnCount_ : 1));
        return true;
    }
    case NuSystemEvent::KeyDown:
        return KeyDown(event);
    case NuSystemEvent::KeyUp:
        return KeyRelease(event);
    default:
        return NuControl::ProcessEvent(event);
    }
}

// Takes control coordinates, unlike the event handlers, which convert theirs first. Away from the
// check boxes the control base chooses the cursor, after the lock is released.
template <typename T, typename Base>
int32_t NuListBoxT<NuList<T, 2>, Base>::GetCursor(int32_t x, int32_t y) {
    using namespace nu_list_box_detail;
    {
        NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
        if (options_.itemchecks && GetCount() > 0 && Contains(GetClientRect(), x, y)) {
            const int32_t index = GetItemAt(x, y);
            if (IsIndexValid(index) && HasCheckBox(index) && Contains(GetCheckBoxRect(index), x, y))
                return IsItemEnabled(index) ? kCursorLink : kCursorNo;
        }
    }
    return NuControl::GetCursor(x, y);
}

// --- Definition, state and help.

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::LoadFromXml(const NuXMLItem& item) {
    using namespace nu_list_box_detail;
    NuControl::LoadFromXml(item);
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    ReadFlag(item, "multiselect", options_.multiselect);
    ReadFlag(item, "selectonmove", options_.selectonmove);
    ReadFlag(item, "itemchecks", options_.itemchecks);
    ReadFlag(item, "itemmovable", options_.itemmovable);
    int32_t value = 0;
    // A negative height would make rows of no room; the smallest row is 1.
    if (ReadInteger(item, "itemheight", value)) {
        // A 0 is kept as it is, and GetItemHeight then reports 0. The height is now explicit, so
        // it is scaled unless absoluteSizes is set.
        itemHeight_ = value < 0 ? 1 : value;
        styleHeight_ = false;
    }
    if (ReadInteger(item, "columncount", value))
        SetColumnCount(value);
    if (ReadInteger(item, "columnwidth", value))
        SetColumnWidth(value);
    // Read after the column width, because switching the computation on in a shown window lays the
    // list out at once with that width.
    bool compute = options_.computecolumncount;
    if (ReadFlag(item, "computecolumncount", compute))
        SetComputeColumnCount(compute);
    if (ReadInteger(item, "minvisiblerows", value))
        SetMinVisibleRows(value);
    // Here "selected" is an index, whereas the saved state uses the item's text. An index the list
    // does not have is ignored, so the items must be there before the definition is read.
    if (ReadInteger(item, "selected", value))
        SetCurrentIndex(value, false);
}

// Saves the current item by its text, and one "item" child for each item that is checked or, in
// multiselect mode, selected. Items in the plain state are left out, because LoadState resets
// everything first. The result tells whether anything was stored, by the control base or here.
template <typename T, typename Base>
bool NuListBoxT<NuList<T, 2>, Base>::SaveState(NuXMLItem& element) {
    bool stored = NuControl::SaveState(element);
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (items_ == nullptr)
        return stored;
    if (IsIndexValid(current_)) {
        const NuString text = GetItem(current_)->GetText();
        if (!text.IsEmpty()) {
            element.SetAttribute(NuString("selected"), text);
            stored = true;
        }
    }
    if (!options_.itemchecks && !options_.multiselect)
        return stored;
    for (T* item : *items_) {
        const NuString text = item->GetText();
        // LoadState finds items by their text, so one without a text could not be matched again.
        if (text.IsEmpty())
            continue;
        const int32_t check = options_.itemchecks ? item->GetCheck() : 0;
        const bool selected = options_.multiselect && (item->flags & NuListItemFlags::kSelected) != 0;
        if (check == 0 && !selected)
            continue;
        NuXMLItem* child = element.AddSubItem(NuString("item"));
        child->SetAttribute(NuString("id"), text);
        if (check != 0)
            child->SetAttribute(NuString("check"), NuString::FromInteger(check));
        if (selected)
            child->SetAttribute(NuString("selected"), NuString("1"));
        stored = true;
    }
    return stored;
}

// Resets checks and selection, then applies what was saved. Items are looked up by text, so a
// changed order does no harm and texts no longer in the list are skipped. The reset itself queues
// no events; the restored values do.
template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::LoadState(const NuXMLItem& element) {
    using namespace nu_list_box_detail;
    NuControl::LoadState(element);
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (items_ == nullptr)
        return;
    for (T* item : *items_) {
        item->StoreCheck(0);
        item->flags = static_cast<uint8_t>(item->flags & ~NuListItemFlags::kSelected);
    }
    this->Invalidate();
    const NuString selected = element.GetAttribute(NuString("selected"), NuString());
    if (!selected.IsEmpty()) {
        // Makes the item current without setting its kSelected flag; in multiselect mode the flags
        // come from the children below.
        const int32_t index = FindItemByText(selected);
        if (index >= 0)
            SetCurrentIndex(index, true);
    }
    if (!options_.itemchecks && !options_.multiselect)
        return;
    for (NuXMLItem* child : element.GetSubItems()) {
        if (child == nullptr || !SameText(child->GetNameRef(), NuString("item")))
            continue;
        const int32_t index = FindItemByText(child->GetAttribute(NuString("id"), NuString()));
        if (index < 0)
            continue;
        int32_t value = 0;
        if (options_.itemchecks && HasCheckBox(index)) {
            value = 0;
            ReadInteger(*child, "check", value);
            SetItemCheck(index, value, true);
        }
        // Set back to 0 so that the check state read just before is not taken for the selection.
        // Outside multiselect mode SetItemSelected returns without doing anything.
        value = 0;
        ReadInteger(*child, "selected", value);
        SetItemSelected(index, value != 0, true);
    }
}

template <typename T, typename Base>
void NuListBoxT<NuList<T, 2>, Base>::GetHelpText(NuXMLItem& item) {
    NuSyncLocker lock(this->GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuControl::GetHelpText(item);
    // The options are passed on because the mouse and key lines depend on them; the control base
    // has added its own help first.
    NuListBoxHelp::Append(item, options_.multiselect, options_.itemmovable);
}
