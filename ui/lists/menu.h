#pragma once

#include <cstdint>

#include "core/list.h"
#include "core/string.h"
#include "ui/lists/list_box.h"
#include "ui/lists/menu_item.h"
#include "ui/graphics/geometry.h"
#include "ui/window/window.h"

class NuXMLItem;

template <typename L>
class NuMenuT;

// A pop-up menu: a list box of menu items that is a top-level window of its
// own, opens at the pointer, follows the pointer with its current item,
// opens sub-menus to the right of their items and ends when an item is
// chosen, on Escape or when the focus goes to a window outside its chain.
// Its outcome is the chosen item and the result (the item's value, -1 when
// nothing was chosen); with an owner control (the menu bar) the owner is
// told instead of the window ending.
template <typename T>
class NuMenuT<NuList<T, 2>> : public NuListBoxT<NuList<T, 2>, NuWindow> {
public:
    using ListBox = NuListBoxT<NuList<T, 2>, NuWindow>;
    using ItemList = typename ListBox::ItemList;
    // Added to the sub-menu arrow's width to form the arrow column.
    static constexpr int32_t kArrowGap = 12;
    // The event kind that tells an owner control the menu closed: the root
    // menu as the other window, the result as the value.
    static constexpr int32_t kMenuClosed = 21;

    NuMenuT(NuWindow* owner, const NuString& name);
    ~NuMenuT() override;

    void GetMinimalSize(int32_t& width, int32_t& height) override;
    bool ProcessEvent(const NuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;
    // 1 when an item was chosen (result not -1), else 2.
    int32_t ShowModal(NuControl* owner = NuControl::KeepOwner()) override;
    // Modeless: the close event tells the outcome.
    void Show(NuControl* owner = NuControl::KeepOwner()) override;
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;
    void PaintItemContent(NuDrawer& drawer, const NuContentDataRef& content, const NuRect& rect,
                          uint8_t visualState, int32_t index) override;
    // The list box's handling, then a release chooses the current item.
    void SelectByInput(const NuSystemEvent& event, int32_t index) override;

    // The menu owns the item from now on.
    void AddItem(T* item);
    void Choose();
    // Escape: ends the whole tree with no choice.
    void CancelMenu();
    void CloseWithResult(int32_t result);
    void OpenSubMenu(NuMenuT* menu, int32_t index);
    // The focus went to other: the tree is cancelled unless other is one of
    // its own menus or an owner control decides.
    void OnFocusLost(NuWindow* other);
    NuMenuT* GetRoot() noexcept;

    T* GetChosenItem() const noexcept { return chosen_; }
    int64_t GetResult() const noexcept { return result_; }
    NuMenuT* GetOpenChild() const noexcept { return openChild_; }
    NuMenuT* GetParentMenu() const noexcept { return parentMenu_; }
    NuControl* GetOwnerControl() const noexcept { return ownerControl_; }
    bool HasSubMenus() const noexcept { return hasSubMenus_; }

protected:
    // Owner, minimal sizes, placement at the pointer and a fresh outcome.
    void Prepare(NuControl* owner);
    // Hides the open child chain and clears its links.
    void HideChildren();
    void OnCurrentChange(NuOnNotifyParams* params);
    static NuMenuT* SubMenuOf(T* item);
    int32_t ArrowColumn();

    T* chosen_ = nullptr;
    int64_t result_ = -1;
    bool hasSubMenus_ = false;
    NuMenuT* openChild_ = nullptr;
    NuMenuT* parentMenu_ = nullptr;
    NuControl* ownerControl_ = nullptr;
};

// The menu callers create: the template with its XML definition.
class NuMenu : public NuMenuT<NuList<NuMenuItem, 2>> {
public:
    NuMenu(NuWindow* owner, const NuString& name) : NuMenuT(owner, name) {}
    // The list box's attributes, then one item per "item" element: "text",
    // "icon" and "id"; "item" elements inside one make its sub-menu.
    void LoadFromXml(const NuXMLItem& item) override;
    // A line that can never be chosen.
    void AddSeparator();
    // Moves the window to the screen point, kept on the work area that
    // holds the point.
    static void ShowAt(NuWindow& window, const NuPoint& screen);
    // Opens the menu modelessly at a screen point for an owner control that
    // is told when it closes.
    void PopupFromOwner(int32_t x, int32_t y, NuWindow* owner, NuControl* ownerControl);
};

// A pop-up window with the menu's look for controls of the caller's:
// placed like a menu, ended by a button with a modal value or by losing the
// focus (2).
class NuWindowMenu : public NuWindow {
public:
    explicit NuWindowMenu(const NuString& identifier);
};
