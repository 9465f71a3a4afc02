#pragma once
// A step of a modal script for a pop-up menu: records every item's value
// and whether it can be chosen, then chooses the item with the wanted value
// (or closes the menu without a choice).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/lists/menu.h"
#include "ui/window/window.h"

struct NuMenuPick {
    int64_t choose = -1;
    std::vector<int64_t> values;
    std::vector<bool> enabled;
};

inline void NuPickMenuItem(NuWindow& window, void* context) {
    auto& pick = *static_cast<NuMenuPick*>(context);
    auto* menu = dynamic_cast<NuMenu*>(&window);
    ASSERT_NE(menu, nullptr) << "the loop is the menu's";
    for (int32_t i = 0; i < menu->GetCount(); ++i) {
        NuMenuItem* item = menu->GetItem(i);
        pick.values.push_back(item->value);
        pick.enabled.push_back((item->flags & NuListItemFlags::kEnabled) != 0);
    }
    for (int32_t i = 0; i < menu->GetCount(); ++i)
        if (menu->GetItem(i)->value == pick.choose && pick.choose >= 0) {
            menu->SetCurrentIndex(i, false);
            menu->Choose();
            return;
        }
    menu->CancelMenu();
}
