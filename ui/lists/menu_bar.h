#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/event.h"
#include "core/list.h"
#include "core/object.h"
#include "ui/lists/menu.h"
#include "ui/window/control.h"

// A row of items inside a window; an item opens its pop-up menu below it or
// is a plain command. After a press the bar is in menu mode: hovering
// another item, or Left and Right inside the open menu, switch menus.
template <typename M>
class NuMenuBarT : public NuControl {
public:
    class Item : public NuObject {
    public:
        static constexpr uint8_t kOwnsMenu = 1;
        static constexpr uint8_t kEnabled = 2;

        Item(const NuContentDataRef& content, M* menu, bool ownsMenu, bool enabled);
        ~Item() override;
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;

        bool IsEnabled() const noexcept { return (flags & kEnabled) != 0; }

        NuContentDataRef content;
        M* menu = nullptr;
        uint8_t flags = 0;
        int32_t width = 0;
        int32_t height = 0;
        NuEvent<NuOnNotifyParams> OnNotify;
    };

    // Kept by an item's menu: clears the item's menu pointer when the menu
    // goes first.
    class ItemCorrector : public NuObject {
    public:
        explicit ItemCorrector(Item* item) : item_(item) {}
        ~ItemCorrector() override;
        void Forget() noexcept { item_ = nullptr; }

    private:
        Item* item_;
    };

    static constexpr int32_t kCorrectorTag = NuTaggedTable<16>::MakeTag('M', 'b', 'I', 'C');

    NuMenuBarT(NuControl* parent, const NuString& identifier);
    ~NuMenuBarT() override;

    void GetMinimalSize(int32_t& width, int32_t& height) override;
    void Layout() override;
    void PaintContent(NuDrawer& drawer) override;
    bool ProcessEvent(const NuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;
    virtual void PaintItemContent(NuDrawer& drawer, const NuContentDataRef& content, const NuRect& rect,
                                  uint8_t visualState);

    // The bar owns the item.
    void AddItem(Item* item);
    int32_t GetItemCount() const noexcept { return items_.GetCount(); }
    Item* GetItem(int32_t index) const noexcept {
        return index >= 0 && index < items_.GetCount() ? items_[index] : nullptr;
    }
    int32_t GetHotIndex() const noexcept { return hot_; }
    bool IsMenuMode() const noexcept { return menuMode_; }
    void SetHotItem(int32_t index);
    // Bar-relative x; -1 over no item.
    int32_t HitTestItem(int32_t x);
    // Bar coordinates of item i's whole rectangle.
    NuRect GetItemRect(int32_t index);

    // Posted when a command is chosen: from a menu, with its chosen item, or
    // a plain bar item, with none (the record holds only a menu item; the
    // bar keeps the menu and bar item of the last one).
    NuEvent<NuOnMenuParams> OnMenu;
    M* GetLastMenu() const noexcept { return lastMenu_; }
    Item* GetLastBarItem() const noexcept { return lastBarItem_; }

protected:
    struct Margins {
        int32_t left = 0;
        int32_t right = 0;
        int32_t overlap = 0;
    };
    Margins GetMargins();
    // The client area inside the style's frame.
    NuRect GetBarArea();
    void MeasureItems(int32_t height);
    void OpenHotMenu();
    void PostMenu(M* menu, NuMenuItem* item, Item* barItem);

    NuList<Item, 2> items_;
    int32_t hot_ = -1;
    bool menuMode_ = false;
    M* lastMenu_ = nullptr;
    Item* lastBarItem_ = nullptr;
};

// The bar descriptions build: one "item" per entry, with a menu when it
// holds "item" elements of its own.
class NuMenuBar : public NuMenuBarT<NuMenu> {
public:
    NuMenuBar(NuControl* parent, const NuString& identifier) : NuMenuBarT(parent, identifier) {}
    void LoadFromXml(const NuXMLItem& item) override;
};
