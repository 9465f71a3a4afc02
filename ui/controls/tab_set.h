#pragma once

#include <cstdint>
#include <optional>

#include "core/array.h"
#include "core/content_data.h"
#include "core/event.h"
#include "ui/controls/bindable.h"
#include "ui/window/control.h"

class NuRepeaterButton;

// A row of tabs, one of them selected; a tab may have a page, a control
// shown only while its tab is selected. In fit-all mode the tabs share the
// row equally; otherwise each keeps its natural width and two repeater
// buttons at the ends scroll the row. The selection lives in the tab set or
// in an outside integer it is bound to.
class NuTabSet : public NuControl {
public:
    struct Item {
        NuControl* page = nullptr;  // not owned
        NuContentDataRef content;
        int32_t width = 0;
    };

    NuTabSet(NuControl* parent, const NuString& identifier, bool fitAllButtons);
    ~NuTabSet() override;

    void LoadFromXml(const NuXMLItem& item) override;
    // The height is also an input: the height the caller offers (0: none).
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    uint8_t GetStretchDirections() override;
    void Layout() override;
    void PaintContent(NuDrawer& drawer) override;
    void Actualise() override;
    void GetHelpText(NuXMLItem& item) override;
    bool HasTypeHelp() override;
    uint32_t PreviewEvent(NuControl* target, const NuSystemEvent& event) override;
    bool ProcessEvent(const NuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;
    // Paints one tab's content with the given visual state.
    virtual void PaintTab(NuDrawer& drawer, int32_t index, const NuRect& rect, uint8_t visualState);  // 40
    // The menu of every tab (scrolling mode, right button); the menu
    // classes build it. Its choice comes back through OnContextMenuSelect.
    virtual void ShowContextMenu();  // 41

    // Width 0: the content's measured width.
    Item* AddItem(const NuContentDataRef& content, NuControl* page, int32_t width);
    // A value, an outside integer to bind to, or the return to the own
    // integer; a change clamps, shows the selected page and relays out the
    // window; with notify the change is notified.
    void Select(const NuBindable<int32_t>& selection, bool notify);
    void Select(int32_t index, bool notify) { Select(NuBindable<int32_t>::Value(index), notify); }
    int32_t GetSelected() const noexcept { return selected_.Get(); }
    bool IsSelectionBound() const noexcept { return selected_.IsBound(); }
    void SetFitAllButtons(bool on);
    bool IsFitAllButtons() const noexcept { return fitAllButtons_; }

    // Tab geometry, inclusive, control coordinates.
    NuRect GetTabRect(int32_t index);
    // The first tab whose rectangle holds the point; -1 when none.
    int32_t HitTestTab(int32_t x, int32_t y);
    // The active rectangle: inside the frame and between the scroll buttons.
    NuRect GetTabArea();
    NuRect GetTabContentRect(const NuRect& tabRect);
    void ScrollToTab(int32_t index);
    void UpdateScrollButtons();
    void OnScrollLeft();
    void OnScrollRight();
    // A negative index (no choice) is ignored.
    void OnContextMenuSelect(int32_t index);
    // What ShowContextMenu shows; the menu layer installs it (none: no
    // menu).
    using ContextMenuPresenter = void (*)(NuTabSet& tabs);
    static void SetContextMenuPresenter(ContextMenuPresenter presenter) noexcept;
    static ContextMenuPresenter GetContextMenuPresenter() noexcept;

    int32_t GetItemCount() const noexcept { return items_.GetCount(); }
    const Item& GetItem(int32_t index) const noexcept { return *items_[index]; }
    int32_t GetHoveredTab() const noexcept { return hovered_; }
    int32_t GetScrollOffset() const noexcept { return scrollOffset_; }
    NuRepeaterButton* GetScrollLeftButton() const noexcept { return scrollLeft_; }
    NuRepeaterButton* GetScrollRightButton() const noexcept { return scrollRight_; }

    // Queued with the new index when the user selects a tab.
    NuEvent<NuOnItemParams<int32_t>> tabSelected;

private:
    struct Metrics {
        int32_t left = 0;
        int32_t right = 0;
        int32_t overlap = 0;
        int32_t Pitch() const noexcept { return left + right - overlap; }
    };
    Metrics GetMetrics();
    NuRect TabRect(const NuRect& area, const Metrics& m, int32_t index, int64_t offset) const noexcept;
    int32_t TabAt(const NuRect& area, const Metrics& m, int32_t x, int32_t y) const noexcept;
    bool IsWindowShown() noexcept;
    void NotifySelection();
    void UpdateHover(int32_t x, int32_t y);
    // Shows the buttons in scrolling mode with tabs, hides them otherwise;
    // true when that changed.
    bool ShowScrollButtons();
    // Places the buttons and keeps what they leave to the tabs.
    void ArrangeTabArea();

    NuArray<Item*> items_;
    NuBoundState<int32_t> selected_{0};
    int32_t hovered_ = -1;
    int32_t scrollOffset_ = 0;
    int32_t actualiseDepth_ = 0;
    bool fitAllButtons_ = false;
    std::optional<NuRect> layoutArea_;
    NuRepeaterButton* scrollLeft_ = nullptr;
    NuRepeaterButton* scrollRight_ = nullptr;
};

// The left and right arrows of a row of choices: true for their key-down
// and key-up (both consumed), with target the neighbour a key-down selects
// (-1: none, at the ends and on the key-up).
bool NuRowArrowKey(const NuSystemEvent& event, int32_t selected, int32_t count, int32_t& target);

// "selected" with the index in decimal after the control's own state (tab
// sets and selectors store their selection so).
bool NuSaveSelectedState(NuControl& control, NuXMLItem& element, int32_t selected);
