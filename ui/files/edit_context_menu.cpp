#include "ui/files/edit_context_menu.h"

#include "core/exception.h"
#include "ui/controls/edit.h"
#include "ui/files/message_dialog.h"
#include "ui/lists/menu.h"
#include "ui/lists/menu_item.h"
#include "ui/values/enum_names.h"

namespace {

struct Command {
    const char* text;
    int32_t icon;
};

// In the edit's command order.
constexpr Command kCommands[NuEdit::kCommandCount] = {
    {"Copy", kStdIconClipboardCopy},
    {"Paste", kStdIconClipboardPaste},
    {"Cut", kStdIconDelete},
    {"Clear", kStdIconCancel},
};

}  // namespace

void NuShowEditContextMenu(NuEdit& edit) {
    int32_t command = -1;
    {
        NuMenu menu(nullptr, NuString("EditMenu"));
        for (int32_t i = 0; i < NuEdit::kCommandCount; ++i) {
            NuMenuItem* item =
                NuMenuItem::NuMenuItemWithIcon(NuTranslate(NuString(kCommands[i].text)), kCommands[i].icon, i);
            if (!edit.IsCommandEnabled(i))
                item->flags = static_cast<uint8_t>(item->flags & ~NuListItemFlags::kEnabled);
            menu.AddItem(item);
        }
        if (menu.ShowModal(edit.GetWindow()) == kModalOk && menu.GetChosenItem() != nullptr)
            command = static_cast<int32_t>(menu.GetChosenItem()->value);
    }
    // The menu is gone before a command's error box takes the focus.
    if (command >= 0)
        edit.RunCommand(command);
}

void NuReportEditError(NuControl& control, const NuString& message) { NuShowErrorMessage(message, &control); }

void NuInstallEditDialogs(bool install) noexcept {
    NuEdit::SetContextMenuPresenter(install ? &NuShowEditContextMenu : nullptr);
    NuEdit::SetErrorReporter(install ? &NuReportEditError : nullptr);
}
