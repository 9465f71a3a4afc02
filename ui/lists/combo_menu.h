#pragma once

#include "core/list.h"
#include "core/string.h"
#include "ui/controls/edit.h"
#include "ui/lists/menu.h"
#include "ui/lists/menu_item.h"

// A value of a combo edit's drop-down: a menu item showing the text, of
// value 0, without sub-menu, icon or check mark; choosing it puts text into
// the edit.
class NuComboEdit::MenuItem : public NuMenuItem {
public:
    explicit MenuItem(const NuString& text);
    ~MenuItem() override;

    NuString GetText() const { return text; }

    NuString text;
};

// The drop-down of a combo edit: the pop-up menu over its values. Its state
// holds no selection and no checks.
using NuComboMenu = NuMenuT<NuList<NuComboEdit::MenuItem, 2>>;

// Makes every combo edit's button, Up and Down open its drop-down: one menu
// per edit, kept by the edit, filled again when the edit's values changed.
void NuInstallComboMenu() noexcept;
