#pragma once
// A step of a modal script for a pop-up menu: records every item's value
// and whether it can be chosen, then chooses the item with the wanted value
// (or closes the menu without a choice).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/effect/state_fixture.h"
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

// The same pick, after which the host closes the plug-in's editor or
// destroys the plug-in, still inside the menu's loop.
struct NuMenuPickThenClose {
    NuMenuPick pick;
    std::unique_ptr<NuTestKorvellPlugin>* plugin = nullptr;
    bool destroy = false;
};

inline void NuPickMenuItemThenClose(NuWindow& window, void* context) {
    auto& c = *static_cast<NuMenuPickThenClose*>(context);
    NuPickMenuItem(window, &c.pick);
    if (c.destroy) {
        c.plugin->reset();
    } else {
        (*c.plugin)->SetEditorOpen(false);
        (*c.plugin)->DestroyEditor();
    }
}
