#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/event.h"
#include "core/object.h"
#include "core/string.h"
#include "ui/lists/list_box_item.h"

class NuBitmap;
class NuMenu;

// One row of a pop-up menu: what it shows, the value it gives the menu when
// chosen, an optional sub-menu and the event posted when it is chosen.
class NuMenuItem : public NuObject {
public:
    static constexpr int32_t kOwned = 2;

    NuMenuItem(const NuContentDataRef& content, int64_t value);
    // A one-row table of an icon (-1: an empty cell), a bold title and a
    // description below it.
    NuMenuItem(const NuString& title, const NuString& description, int32_t icon, int64_t value);
    ~NuMenuItem() override;
    NuMenuItem(const NuMenuItem&) = delete;
    NuMenuItem& operator=(const NuMenuItem&) = delete;

    // A row of a standard icon (-1: none) and a text.
    static NuMenuItem* NuMenuItemWithIcon(const NuString& text, int32_t icon, int64_t value);
    // A row of a bitmap (borrowed; it must outlive the item) and a text.
    static NuMenuItem* NuMenuItemWithBitmap(const NuString& text, NuBitmap* bitmap, int64_t value);
    static NuMenuItem* NuMenuItemWithDescription(const NuString& title, const NuString& description, int32_t icon,
                                                 int64_t value) {
        return new NuMenuItem(title, description, icon, value);
    }

    // Replaces the sub-menu; an owned one it had is deleted.
    void SetSubMenu(NuMenu* menu, bool owns);
    NuMenu* GetSubMenu() const noexcept { return subMenu_; }
    bool OwnsSubMenu() const noexcept { return ownsSubMenu_; }

    NuString GetText() const;
    NuContentDataRef GetItemContent() const { return content; }
    uint8_t GetCheck() const noexcept { return flags & NuListItemFlags::kCheckMask; }
    void StoreCheck(int32_t state) noexcept {
        flags = static_cast<uint8_t>((flags & ~NuListItemFlags::kCheckMask) | (state & NuListItemFlags::kCheckMask));
    }

    uint8_t flags = NuListItemFlags::kDefault;
    int64_t value = 0;
    NuContentDataRef content;
    NuEvent<NuOnNotifyParams> OnNotify;
    int32_t kind = 0;
    NuObject* data = nullptr;

private:
    NuMenu* subMenu_ = nullptr;
    bool ownsSubMenu_ = false;
};
