#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/event.h"
#include "core/string.h"
#include "ui/graphics/geometry.h"
#include "ui/lists/tree_item.h"
#include "ui/window/control.h"

class NuDrawer;
class NuScrollBar;
class NuXMLItem;
struct NuSystemEvent;

// The tree control over items of type T (which carries NuTreeLinks<T>,
// GetText and GetContent): one row per displayed item with indentation,
// lines, expander boxes, optional check boxes and a vertical scroll bar.
// The display order is the root (when shown) and every item reached by
// going into open items. Runs on the user-interface thread under the
// window's GUI lock; events are queued, and only when someone listens.
template <typename T>
class NuTreeControlT : public NuControl {
public:
    using Item = T;
    // Option bits.
    static constexpr uint8_t kItemChecks = 1;
    static constexpr uint8_t kShowRoot = 2;
    static constexpr uint8_t kOwnsItems = 4;

    NuTreeControlT(NuControl* parent, const NuString& identifier);
    ~NuTreeControlT() override;

    void LoadFromXml(const NuXMLItem& item) override;
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    uint8_t GetStretchDirections() override { return kStretchHorizontal | kStretchVertical; }
    void Layout() override;
    void PaintContent(NuDrawer& drawer) override;
    void Actualise() override;
    void GetHelpText(NuXMLItem& item) override;
    bool ProcessEvent(const NuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;
    // --- The template's own, in slot order.
    virtual void PaintItem(NuDrawer& drawer, const NuRect& row, const NuRect& client, T* item);
    virtual bool SaveItemState(T* item, NuXMLItem& element);
    virtual void LoadItemState(T* item, const NuXMLItem& element);

    // --- The tree.
    T* GetRoot() const noexcept { return root_; }
    // Replaces the root (the old tree is deleted when the control owns it)
    // and forgets the top row and the selection.
    void SetRoot(T* root);
    T* CreateRootItem();
    void ResetItemStates(T* item);
    // The index of the child named so (case- and accent-insensitive), after
    // listing the item; -1 when none or the name is empty.
    int32_t FindChildIndex(T* item, const NuString& name);
    // Takes an item out of the tree without deleting it; the selection moves
    // to the row above. The root is deleted, when the control owns it.
    void RemoveItem(T* item, bool notify);
    // RemoveItem, then the branch is deleted once.
    void DeleteItem(T* item, bool notify);

    // --- Display order.
    T* GetFirstItem();
    T* GetTopItem();
    T* GetNextItem(T* item);
    T* GetPreviousItem(T* item);
    T* GetLastItem();
    T* GetItemAtIndex(int32_t index);
    int32_t GetItemIndex(T* item);
    // Row counted from the top item; -1 when not among the shown rows.
    int32_t GetItemRow(T* item);
    // The row's rectangle; the row, or -1 (rect untouched) when not shown.
    int32_t GetItemRect(T* item, NuRect& rect);
    T* GetItemFromY(int32_t y);

    // --- Selection, checks, expansion and scrolling.
    T* GetSelectedItem() const noexcept { return selected_; }
    void SetSelectedItem(T* item, bool notify);
    void ToggleItemCheck(T* item);
    void ToggleItemExpanded(T* item);
    void RevealItem(T* item);
    void ScrollToItem(T* item);
    void SelectPageUp() { SelectPage(false); }
    void SelectPageDown() { SelectPage(true); }
    void RecomputeRows();
    void InvalidateItem(T* item);
    void OnScrollBarChange();
    void SetItemHeight(int32_t height);
    int32_t GetItemHeight();
    // A new reference to the content an item without its own shows.
    NuContentDataRef GetDefaultItemContent() const { return defaultContent_; }

    // --- Geometry (control coordinates).
    NuRect GetClientRect();
    NuRect GetCheckBoxRect(T* item, int32_t rowOffset);
    T* GetExpanderItemAt(const NuPoint& point);
    bool ToggleExpansionAtPoint(const NuPoint& point);
    // Where an item's text starts, without a check box.
    int32_t GetTextLeft(T* item);
    int32_t GetLineX(T* item);

    // --- Fields.
    uint8_t GetOptions() const noexcept { return options_; }
    void SetOption(uint8_t bit, bool on) noexcept {
        options_ = static_cast<uint8_t>(on ? options_ | bit : options_ & ~bit);
    }
    bool HasItemChecks() const noexcept { return (options_ & kItemChecks) != 0; }
    bool ShowsRoot() const noexcept { return (options_ & kShowRoot) != 0; }
    int32_t GetVisibleRows() const noexcept { return visibleRows_; }
    int32_t GetTotalRows() const noexcept { return totalRows_; }
    int32_t GetTopIndex() const noexcept { return topIndex_; }
    int32_t GetRowsShown() const noexcept { return rowsShown_; }
    int32_t GetMinVisibleRows() const noexcept { return minVisibleRows_; }
    void SetMinVisibleRows(int32_t rows) noexcept { minVisibleRows_ = rows < 0 ? 0 : rows; }
    NuScrollBar* GetScrollBar() const noexcept { return scrollBar_; }
    int32_t showLines = 1;

    NuEvent<NuOnNotifyParams> OnSelectionChange;
    NuEvent<NuOnItemParams<T*>> OnItemCheck;
    NuEvent<NuOnItemParams<T*>> OnItemOpen;
    NuEvent<NuOnNotifyParams> OnScroll;

protected:
    int32_t CountDisplayedItems();
    // Moves the selection and the top row out of the item's branch (to the
    // item), before its owner frees the branch.
    void LeaveBranch(T* item);
    bool FillFromBottom();
    void Queue(NuEvent<NuOnNotifyParams>& event);
    void QueueItem(NuEvent<NuOnItemParams<T*>>& event, T* item);
    // The style's pixels of a length in style units.
    int32_t Scaled(int32_t value);
    int32_t GetCheckSize();
    bool IsHiddenRoot(const T* item) const noexcept { return item == root_ && !ShowsRoot(); }
    bool SavePath(T* item, NuXMLItem& element, const char* name);
    T* FindPath(const NuXMLItem& element, const char* name);
    NuPoint ToControl(const NuSystemEvent& event) const noexcept;
    bool KeyDown(const NuSystemEvent& event);
    // Selects the neighbour (Up, Down, the wheel) and shows it; a hidden
    // root is never reached that way.
    void SelectNeighbour(bool next);
    // Moves the selection by the visible rows, and tells also when it
    // could not move.
    void SelectPage(bool down);

    T* root_ = nullptr;
    T* selected_ = nullptr;
    T* top_ = nullptr;
    int32_t visibleRows_ = 1;
    int32_t totalRows_ = 1;
    int32_t topIndex_ = 0;
    int32_t rowsShown_ = 0;
    NuScrollBar* scrollBar_ = nullptr;
    int32_t itemHeight_ = 0;
    // itemHeight_ is still the style's row height, which the style scaled.
    bool styleHeight_ = false;
    int32_t leftMargin_ = 2;
    int32_t indent_ = 14;
    int32_t lineOffset_ = 5;
    int32_t lineGap_ = 4;
    int32_t expanderSize_ = 9;
    int32_t checkSize_ = 0;
    int32_t checkGap_ = 4;
    int32_t minVisibleRows_ = 2;
    uint8_t options_ = kShowRoot | kOwnsItems;
    NuContentDataRef defaultContent_;
};

// The tree of described windows: the template with "item" elements.
class NuTreeControl : public NuTreeControlT<NuTreeControlItem> {
public:
    NuTreeControl(NuControl* parent, const NuString& identifier) : NuTreeControlT(parent, identifier) {}
    // The template's attributes, then the root from the "item" child.
    void LoadFromXml(const NuXMLItem& item) override;
};
