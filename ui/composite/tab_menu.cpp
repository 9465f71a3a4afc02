/*
 * Lists a tab set's items in a modal menu and hands the chosen index back to the set; once
 * installed, it serves as the tab sets' context menu.
 */
#include "ui/composite/tab_menu.h"

#include "core/erw_lock.h"
#include "ui/controls/tab_set.h"
#include "ui/lists/menu.h"
#include "ui/lists/menu_item.h"

namespace {
constexpr int32_t kChosen = 1;
}  // namespace

void NuShowTabMenu(NuTabSet& tabs) {
    NuMenu menu(nullptr, NuString("NuTabSetContextMenu"));
    {
        // The lock covers only the reading of the items, not the modal menu.
        NuSyncLocker gui(tabs.GetLock(), NuERWLock::kRead, kNuWaitForever);
        for (int32_t i = 0; i < tabs.GetItemCount(); ++i)
            menu.AddItem(new NuMenuItem(tabs.GetItem(i).content, i));
    }
    if (menu.ShowModal(tabs.GetWindow()) == kChosen && menu.GetResult() >= 0)
        tabs.OnContextMenuSelect(int32_t(menu.GetResult()));
}

void NuInstallTabMenu(bool install) noexcept { NuTabSet::SetContextMenuPresenter(install ? &NuShowTabMenu : nullptr); }
