#include "ui/lists/combo_menu.h"

#include "ui/lists/menu_impl.h"

template class NuListBoxT<NuList<NuComboEdit::MenuItem, 2>, NuWindow>;
template class NuMenuT<NuList<NuComboEdit::MenuItem, 2>>;

NuComboEdit::MenuItem::MenuItem(const NuString& text)
    : NuMenuItem(NuContentData::CreateFromString(text, 24), 0), text(text) {}

NuComboEdit::MenuItem::~MenuItem() = default;

namespace {

// The drop-down of one combo edit; its close passes the choice on.
class DropDown : public NuComboMenu {
public:
    explicit DropDown(NuComboEdit& edit) : NuComboMenu(nullptr, NuString()), edit_(edit) {}

    void OnClose() override {
        NuComboMenu::OnClose();
        if (GetResult() >= 0 && GetChosenItem() != nullptr)
            edit_.ChooseText(GetChosenItem()->GetText());
    }

    bool Holds(const NuComboEdit& edit) {
        ItemList* items = GetItems();
        if (items == nullptr || items->GetCount() != edit.GetItemCount())
            return false;
        for (int32_t i = 0; i < items->GetCount(); ++i)
            if (!((*items)[i]->text == edit.GetItemText(i)))
                return false;
        return true;
    }

    void Fill(const NuComboEdit& edit) {
        Clear();
        for (int32_t i = 0; i < edit.GetItemCount(); ++i)
            AddItem(new NuComboEdit::MenuItem(edit.GetItemText(i)));
    }

private:
    NuComboEdit& edit_;
};

void Present(NuComboEdit& edit) {
    auto* menu = dynamic_cast<DropDown*>(edit.GetDropDown());
    if (menu == nullptr) {
        menu = new DropDown(edit);
        edit.SetDropDown(menu);
    }
    if (!menu->Holds(edit))
        menu->Fill(edit);
    menu->Show(&edit);
}

}  // namespace

void NuInstallComboMenu() noexcept { NuComboEdit::SetMenuPresenter(&Present); }
