/*
 * Menus are built from XML, placed on the screen and opened for an owner control here. Loading
 * recurses: each element with nested items gets a sub-menu that reads the same element again as
 * its own definition. PopupFromOwner sizes the menu first, then lets ShowAt fit it to the work
 * area, resets the outcome and only then opens the window.
 */
#include "ui/lists/menu.h"

#include "core/exception.h"
#include "io/xml_item.h"
#include "ui/lists/menu_impl.h"
#include "ui/values/enum_names.h"
#include "ui/values/enum_names.h"

template class NuListBoxT<NuList<NuMenuItem, 2>, NuWindow>;
template class NuMenuT<NuList<NuMenuItem, 2>>;

void NuMenu::LoadFromXml(const NuXMLItem& item) {
    using namespace nu_list_box_detail;
    ListBox::LoadFromXml(item);
    for (NuXMLItem* child : item.GetSubItems()) {
        // Element names are compared without regard to case, and other children are skipped.
        if (child == nullptr || !SameText(child->GetNameRef(), NuString("item")))
            continue;
        const NuString text = child->GetAttribute(NuString("text"), NuString());
        // Without an icon attribute the row gets -1; without an id it gets 0.
        const int32_t icon =
            child->HasAttribute(NuString("icon")) ? NuStdIconFromText(child->GetAttribute(NuString("icon"), NuString())) : -1;
        int32_t id = 0;
        ReadInteger(*child, "id", id);
        NuMenuItem* entry = nullptr;
        try {
            entry = NuMenuItem::NuMenuItemWithIcon(text, icon, id);
        } catch (const NuException&) {
            // A text that breaks the row's markup is shown as it stands.
            entry = new NuMenuItem(NuContentData::CreateFromString(text, 24), id);
        }
        AddItem(entry);
        bool nested = false;
        for (NuXMLItem* grandchild : child->GetSubItems())
            nested = nested || (grandchild != nullptr && SameText(grandchild->GetNameRef(), NuString("item")));
        if (nested) {
            auto* sub = new NuMenu(nullptr, NuString());
            // The sub-menu is attached before it loads, so it already hangs on its entry if the
            // recursive load throws.
            entry->SetSubMenu(sub, true);
            sub->LoadFromXml(*child);
        }
    }
}

void NuMenu::AddSeparator() {
    NuContentDataRef content = NuContentDataRef::Create();
    content.MakeUnique().SetSTMLText(NuString("<hline>"));
    auto* item = new NuMenuItem(content, 0);
    item->flags = static_cast<uint8_t>(item->flags & ~NuListItemFlags::kEnabled);
    AddItem(item);
}

void NuMenu::ShowAt(NuWindow& window, const NuPoint& screen) {
    NuSyncLocker lock(window.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    const NuRect area = nu_menu_detail::WorkAreaAt(screen);
    const int32_t w = window.GetEffectiveWidth();
    const int32_t h = window.GetEffectiveHeight();
    int64_t x = screen.x, y = screen.y;
    // Edges are inclusive: with x 1800, width 200 and a right edge of 1919, the window would end
    // at 1999, so x moves back by 80 to 1720. The left and top checks come second, so a window
    // larger than the area keeps its top left corner visible.
    if (x + w - 1 > area.right)
        x -= x + w - 1 - area.right;
    if (x < area.left)
        x = area.left;
    if (y + h - 1 > area.bottom)
        y -= y + h - 1 - area.bottom;
    if (y < area.top)
        y = area.top;
    const NuPoint at{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    window.MoveTo(at.x, at.y);
    if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
        if (window.HasNativeWindow())
            system->SetPosition(window, at);
}

void NuMenu::PopupFromOwner(int32_t x, int32_t y, NuWindow* owner, NuControl* ownerControl) {
    SetOwnerWindow(owner);
    // ShowAt reads the effective size, so measuring has to come before it.
    NuWindow::ComputeMinimalSizes(*this);
    SetSize(GetMinimalWidth(), GetMinimalHeight());
    ShowAt(*this, NuPoint{x, y});
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        // A menu can be opened again, so the last choice and result are cleared before Open. A
        // null parent makes this menu the root of its chain.
        ownerControl_ = ownerControl;
        chosen_ = nullptr;
        parentMenu_ = nullptr;
        result_ = -1;
    }
    Open();
    ActivateWindow();
    Invalidate();
}

NuWindowMenu::NuWindowMenu(const NuString& identifier) : NuWindow(nullptr, identifier) {
    NuWindow::Create(*this, nullptr, NuString(), 0, 0, 0, 10, 10);
    auto& flags = GetFlags();
    flags.moveToScreenCenter = false;
    flags.autoSaveState = false;
    flags.closeOnFocusLoss = true;
    SetShowHelp(1);
    SetControlType(kControlTypeMenu);
    SetCaptionType(kCaptionTypeNone);
}
