#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/event.h"
#include "core/list.h"
#include "core/string.h"
#include "ui/lists/list_box_item.h"
#include "ui/input/mouse_params.h"
#include "ui/window/control.h"
#include "ui/graphics/geometry.h"

class NuDrawer;
class NuScrollBar;
class NuXMLItem;
struct NuSystemEvent;

// Base is NuControl, or NuWindow for lists that are windows of their own
// (menus); NuWindow adds no fields.
template <typename L, typename Base = NuControl>
class NuListBoxT;

// The list box over a list of item records it points to: rows in one or
// more columns, a vertical scroll bar at the right, optional check boxes,
// single or multiple selection and reordering by dragging. Fixed row
// heights fill the rows left to right; variable heights (itemHeight 0)
// fill each column top to bottom. The item type gives its flag byte
// (flags), GetText, GetItemContent, GetCheck and StoreCheck. Everything
// runs on the user-interface thread under the window's GUI lock; events
// are queued on the global event processor and only when someone listens.
template <typename T, typename Base>
class NuListBoxT<NuList<T, 2>, Base> : public Base {
public:
    using ItemList = NuList<T, 2>;
    using Item = T;

    NuListBoxT(NuControl* parent, const NuString& identifier);
    ~NuListBoxT() override;

    // --- Virtual operations of the control.
    void LoadFromXml(const NuXMLItem& item) override;
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    uint8_t GetStretchDirections() override { return NuControl::kStretchHorizontal | NuControl::kStretchVertical; }
    void Layout() override;
    void PaintContent(NuDrawer& drawer) override;
    void Actualise() override;
    void GetHelpText(NuXMLItem& item) override;
    bool ProcessEvent(const NuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;
    // --- The template's own, in slot order.
    virtual void PaintItemContent(NuDrawer& drawer, const NuContentDataRef& content, const NuRect& rect,
                                  uint8_t visualState, int32_t index);
    virtual void PaintItem(NuDrawer& drawer, const NuRect& rect, int32_t index);
    virtual void SelectByInput(const NuSystemEvent& event, int32_t index);

    // --- The list. Whoever fills it appends or inserts under the write
    // lock and calls Actualise.
    ItemList* GetItems() const noexcept { return items_; }
    // Attaches a list (not deleted here unless ownsList is set).
    void SetItems(ItemList* items) noexcept { items_ = items; }
    int32_t GetCount() const noexcept { return items_ != nullptr ? items_->GetCount() : 0; }
    bool IsIndexValid(int32_t index);
    bool IsValidIndex(int32_t index) { return IsIndexValid(index); }
    // Unchecked: test with IsIndexValid first.
    T* GetItem(int32_t index);
    // The current item; null when there is none.
    T* GetSelectedItem();
    NuString GetSelectedText();
    int32_t FindItemByText(const NuString& text);
    void Clear();
    // Takes the pointer at from out and puts it at to, both clamped to the
    // list; the pointers between move one place toward from.
    static void MoveItem(ItemList& list, int32_t from, int32_t to) noexcept;

    // --- Selection and checks.
    void SetCurrentIndex(int32_t index, bool notify);
    int32_t GetCurrentIndex() const noexcept { return current_; }
    int32_t GetAnchor() const noexcept { return anchor_; }
    void SetItemSelected(int32_t index, bool selected, bool notify);
    void SelectAll(bool select, bool notify);
    int32_t GetFirstSelectedIndex();
    void SetItemCheck(int32_t index, int32_t state, bool notify);
    void ToggleCheck(int32_t index, bool notify);
    void SetCheckOfSelected(int32_t state, bool notify);

    // --- Rows, visible range and scrolling.
    void SetItemHeight(int32_t height);
    int32_t GetItemHeight();
    int32_t MeasureItemHeight(int32_t index);
    NuRect GetItemRect(int32_t index);
    // Control coordinates; -1 for an empty list or one that shows nothing.
    int32_t GetItemAt(int32_t x, int32_t y);
    NuRect GetCheckBoxRect(int32_t index);
    void InvalidateItem(int32_t index);
    void UpdateVisibleRange();
    void SetFirstVisible(int32_t index);
    // The top index of the scrolled list: SetFirstVisible under its other
    // name, and the scroll bar's position taken again.
    void SetTopIndex(int32_t index) { SetFirstVisible(index); }
    void SyncTopIndex();
    void EnsureVisible(int32_t index);
    void OnScrollBarChange();
    // The rows' area: the client rectangle without the scroll bar.
    NuRect GetClientRect();

    int32_t GetFirstVisible() const noexcept { return firstVisible_; }
    int32_t GetPartlyVisible() const noexcept { return partlyVisible_; }
    int32_t GetFullyVisible() const noexcept { return fullyVisible_; }
    int32_t GetFullyVisibleRows() const noexcept { return fullyVisibleRows_; }
    NuScrollBar* GetScrollBar() const noexcept { return scrollBar_; }

    // --- Options and geometry fields.
    struct Options {
        bool ownsList = true;
        bool multiselect = false;
        bool selectonmove = false;
        bool itemchecks = false;
        bool itemmovable = false;
        bool computecolumncount = false;
        bool skipDisabled = false;
        bool absoluteSizes = false;
    };
    Options& GetOptions() noexcept { return options_; }
    const Options& GetOptions() const noexcept { return options_; }
    // Under the write lock; Actualise at once when the window is shown.
    void SetComputeColumnCount(bool on);
    int32_t GetColumnCount() const noexcept { return columnCount_; }
    int32_t GetColumnWidth() const noexcept { return columnWidth_; }
    // Both stay at least 1, since the columns divide by them.
    void SetColumnCount(int32_t count) noexcept { columnCount_ = count < 1 ? 1 : count; }
    void SetColumnWidth(int32_t width) noexcept { columnWidth_ = width < 1 ? 1 : width; }
    int32_t GetCheckMargin() const noexcept { return checkMargin_; }
    void SetCheckMargin(int32_t margin) noexcept { checkMargin_ = margin < 0 ? 0 : margin; }
    int32_t GetMinVisibleRows() const noexcept { return minVisibleRows_; }
    void SetMinVisibleRows(int32_t rows) noexcept { minVisibleRows_ = rows < 0 ? 0 : rows; }
    bool IsButtonDown() const noexcept { return buttonDown_; }

    // --- Events, in their order.
    NuEvent<NuOnNotifyParams> OnSelectionChange;
    NuEvent<NuOnItemParams<T*>> OnItemCheck;
    NuEvent<NuOnNotifyParams> OnScroll;
    NuEvent<NuOnNotifyParams> OnItemsMove;
    NuEvent<NuOnNotifyParams> OnItemsMoved;
    NuEvent<NuOnNotifyParams> OnEnter;

protected:
    bool IsFixedHeight() const noexcept { return itemHeight_ != 0; }
    bool IsItemEnabled(int32_t index) { return (GetItem(index)->flags & NuListItemFlags::kEnabled) != 0; }
    bool IsItemSelected(int32_t index) { return (GetItem(index)->flags & NuListItemFlags::kSelected) != 0; }
    bool HasCheckBox(int32_t index) { return (GetItem(index)->flags & NuListItemFlags::kHasCheckBox) != 0; }
    void Queue(NuEvent<NuOnNotifyParams>& event);
    int32_t GetCheckBoxSize();
    // The window lays changes out at once.
    bool LaysOutAtOnce();

    // The walk of the variable-height layout from a start index: which
    // items are partly and wholly visible, and whether it ran out of items.
    struct Walk {
        int32_t partly = 0;
        int32_t fully = 0;
        int32_t end = 0;  // the index after the last item taken
        int32_t y = 0;    // where the last column ended
        bool reachedEnd = false;
    };
    Walk WalkColumns(int32_t start, const NuRect& client);

    // Press (and hover with selectonmove) on the rows; toggles a check box
    // only for a real press.
    bool Press(const NuSystemEvent& event, bool realPress);
    bool Drag(const NuSystemEvent& event);
    bool KeyDown(const NuSystemEvent& event);
    // Key releases, and the keys the press handling passes on.
    bool KeyRelease(const NuSystemEvent& event);
    void MoveItems(int32_t target);
    NuPoint ToControl(const NuSystemEvent& event) const noexcept;

    ItemList* items_ = nullptr;
    Options options_;
    int32_t checkMargin_ = 4;
    int32_t itemHeight_ = 0;
    // itemHeight_ is still the style's row height, which the style scaled.
    bool styleHeight_ = false;
    int32_t columnCount_ = 1;
    int32_t columnWidth_ = 10;
    int32_t minVisibleRows_ = 2;
    int32_t current_ = 0;
    int32_t anchor_ = 0;
    int32_t firstVisible_ = 0;
    int32_t partlyVisible_ = 0;
    int32_t fullyVisible_ = 0;
    int32_t fullyVisibleRows_ = 0;
    bool buttonDown_ = false;
    bool moved_ = false;
    NuScrollBar* scrollBar_ = nullptr;
};

// The list box of the preset windows and of described windows.
class NuListBox : public NuListBoxT<NuList<NuListBoxItem, 2>> {
public:
    NuListBox(NuControl* parent, const NuString& identifier) : NuListBoxT(parent, identifier) {}
    // The template's attributes, then one item per "item" element and
    // "selected" again now that the items exist.
    void LoadFromXml(const NuXMLItem& item) override;
};

// The list box of plain strings.
using NuStringListBox = NuListBoxT<NuList<NuStringListBoxItem, 2>>;
