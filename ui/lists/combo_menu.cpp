#include "ui/lists/combo_menu.h"

#include "ui/lists/menu_impl.h"

template class NuListBoxT<NuList<NuComboEdit::MenuItem, 2>, NuWindow>;
template class NuMenuT<NuList<NuComboEdit::MenuItem, 2>>;

NuComboEdit::MenuItem::MenuItem(const NuString& text)
    : NuMenuItem(NuContentData::CreateFromString(text, 24), 0), text(text) {}

NuComboEdit::MenuItem::~MenuItem() = default;
