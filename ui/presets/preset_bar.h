/*
 * Connects caption buttons to the preset manager that creates them: the creating functions attach
 * the manager's own handlers, and those handlers pass the clicked control on as owner or parent.
 * The Presets button opens either the preset window or a menu that is read afresh from the
 * collection file at each click. The menu path reports by its return value whether the window
 * should follow, so the click handler alone decides to open it. Preset loading itself is left to
 * the manager.
 */
#pragma once
// The preset bar, the preset menu and the Random button of every preset
// manager: the members of NuPresetManagerT<T> that reach the user
// interface. Include this where a bar or menu is built.

#include <cstdint>
#include <memory>

#include "core/content_data.h"
#include "core/exception.h"
#include "presets/preset_manager.h"
#include "ui/lists/menu.h"
#include "ui/lists/menu_item.h"
#include "ui/presets/preset_window.h"
#include "ui/window/caption_button.h"

namespace NuPresetBar {

// Preset rows number their results from 0 upwards, so these command values must stay above the row
// numbers a collection can reach. With three presets the menu gives 0, 1 or 2 for a preset and
// 100000 for Edit.
constexpr int64_t kEditValue = 100000;
constexpr int64_t kAddValue = 100001;
// Negative, so ActOnPresetMenu drops it before it looks at presets or commands.
constexpr int64_t kCloseValue = -1;

// A plain push button appended to the control's caption buttons, its help
// translated.
NuCaptionButton* AddButton(NuControl* control, const char* identifier, const NuContentDataRef& content,
                           const char* help);
void SetSpacing(NuCaptionButton& button) noexcept;
// Ctrl as the window system holds it now, not as it was at the click.
bool IsCtrlHeld();
// "Add", "Edit" and "Close".
void AddCommandRows(NuMenu& menu, const NuString& editorHelp, const NuString& closeHelp);
NuString EditorHelp();
NuString CloseHelp();
// The bar's control from a caption button's click.
inline NuControl* ControlOf(const NuOnItemParams<NuCaptionButton*>* params) noexcept {
    return params != nullptr ? static_cast<NuControl*>(params->sender) : nullptr;
}

}  // namespace NuPresetBar

// Throws on a null control before any button is made. The full form has a translated caption and
// the two stepping buttons, the short form a bare icon. The returned button is Presets itself,
// even when others were added after it.
template <typename T>
NuCaptionButton* NuPresetManagerT<T>::CreatePresetBar(NuControl* control, bool fullForm, bool asMenu) {
    if (control == nullptr)
        throw NuException(NuTranslate(NuString("The preset bar needs a control.")), kNuErrorInvalidArgument);
    const NuContentDataRef content = fullForm
                                         ? NuContentData::CreateShared(NuTranslate(NuString("Presets")), 38, 1)
                                         : NuContentData::CreateFromIcon(38, 0);
    NuCaptionButton* preset = NuPresetBar::AddButton(
        control, "presetbutton", content,
        "<name>Presets button</name> displays a window where you can load and manage available presets. Hold "
        "<control>Ctrl</control> to load a random preset instead.");
    SetPresetsButton(preset);
    if (asMenu)
        preset->click.AddMethodHandler(this, &NuPresetManagerT::OnPresetButtonMenu);
    else
        preset->click.AddMethodHandler(this, &NuPresetManagerT::OnPresetButton);
    // The gap flag goes on the button added last: next in the full form, Presets in the short one.
    NuCaptionButton* last = preset;
    if (fullForm) {
        NuCaptionButton* previous = NuPresetBar::AddButton(control, "presetprevious", NuContentData::CreateFromIcon(0, 0),
                                                           "<name><img icon=left> button</name> loads previous preset.");
        previous->click.AddMethodHandler(this, &NuPresetManagerT::OnPreviousPreset);
        NuCaptionButton* next = NuPresetBar::AddButton(control, "presetnext", NuContentData::CreateFromIcon(1, 0),
                                                       "<name><img icon=right> button</name> loads next preset.");
        next->click.AddMethodHandler(this, &NuPresetManagerT::OnNextPreset);
        last = next;
    }
    NuPresetBar::SetSpacing(*last);
    return preset;
}

template <typename T>
void NuPresetManagerT<T>::CreateRandomButton(NuControl* editor) {
    if (editor == nullptr)
        throw NuException(NuTranslate(NuString("The Random button needs a control.")), kNuErrorInvalidArgument);
    NuCaptionButton* random =
        NuPresetBar::AddButton(editor, "Random", NuContentData::CreateFromString(NuTranslate(NuString("Random")), 24),
                               "<name>Random button</name> generates random settings using existing presets.");
    SetPresetsButton(random);
    random->click.AddMethodHandler(this, &NuPresetManagerT::OnRandomButton);
    NuPresetBar::SetSpacing(*random);
}

template <typename T>
void NuPresetManagerT<T>::ShowPresetWindow(NuControl* owner) {
    PresetWindow::Open(*this, owner);
}

// Menu and table are filled in step, so a row's result is also its index in the table. The table
// points into the collection, which must therefore outlive it. Only direct children named preset
// get a row; with a folder, preset A and preset B, A gets 0 and B gets 1.
template <typename T>
void NuPresetManagerT<T>::FillPresetMenu(NuMenu& menu, NuXMLItem& collection, PresetList& table, NuControl* parent,
                                         const NuString& editorHelp, const NuString& closeHelp) {
    T& object = Owner();
    int64_t k = 0;
    for (NuXMLItem* item : collection.GetSubItems()) {
        if (!NuPresetNames::Equal(item->GetNameRef(), "preset"))
            continue;
        NuContentDataRef content = NuContentDataRef::Create();
        Operations::GetContent(object, *item, content.MakeUnique(), parent);
        menu.AddItem(new NuMenuItem(content, k++));
        table.push_back(item);
    }
    NuPresetBar::AddCommandRows(menu, editorHelp, closeHelp);
}

// Returns true only for Edit, which asks the caller to open the preset window. A loaded preset,
// Add and a closed menu all return false.
template <typename T>
bool NuPresetManagerT<T>::ActOnPresetMenu(int32_t result, const PresetList& table, NuControl* parent) {
    if (result < 0)
        return false;
    if (result < NuPresetBar::kEditValue) {
        // Guards the table against a result that matches no row.
        if (static_cast<size_t>(result) >= table.size())
            return false;
        // A choice is no step: the index stays what stepping last set, even
        // where the type's loader restores the one the preset carries.
        const int32_t index = currentPresetIndex_;
        try {
            LoadPresetItem(*table[static_cast<size_t>(result)], parent);
        } catch (...) {
            // The index is put back on failure too, so a preset that could not be loaded does not
            // move the stepping position.
            currentPresetIndex_ = index;
            throw;
        }
        currentPresetIndex_ = index;
        return false;
    }
    if (result == NuPresetBar::kEditValue)
        return true;
    if (result == NuPresetBar::kAddValue)
        SaveAsNewPreset();
    return false;
}

// Returns true when the preset window should be opened by the caller.
template <typename T>
bool NuPresetManagerT<T>::ExecutePresetMenu(NuControl* parent, const NuString& editorHelp,
                                            const NuString& closeHelp) {
    const NuString path = GetPresetFilePath();
    NuXMLItem collection(GetCollectionRootName());
    try {
        ReadCollection(path, collection);
    } catch (const NuException&) {
        // A collection that cannot be read gives no menu; the caller opens the window instead.
        return true;
    }
    PresetList table;
    std::unique_ptr<NuMenu> menu(new NuMenu(nullptr, NuString()));
    FillPresetMenu(*menu, collection, table, parent, editorHelp, closeHelp);
    menu->ShowModal(parent);
    const auto result = static_cast<int32_t>(menu->GetResult());
    // The menu is gone before the choice is carried out, while the collection stays alive because
    // the table still points into it.
    menu.reset();
    return ActOnPresetMenu(result, table, parent);
}

// With Ctrl held a random preset is loaded at once and no window appears.
template <typename T>
void NuPresetManagerT<T>::OnPresetButton(CaptionClick* params) {
    NuControl* control = NuPresetBar::ControlOf(params);
    if (NuPresetBar::IsCtrlHeld()) {
        LoadRandomCollectionPreset(control);
        return;
    }
    ShowPresetWindow(control);
}

template <typename T>
void NuPresetManagerT<T>::OnPresetButtonMenu(CaptionClick* params) {
    NuControl* control = NuPresetBar::ControlOf(params);
    if (ExecutePresetMenu(control, NuPresetBar::EditorHelp(), NuPresetBar::CloseHelp()))
        ShowPresetWindow(control);
}

// Steps by +1 from the manager's current index; OnPreviousPreset steps by -1.
template <typename T>
void NuPresetManagerT<T>::OnNextPreset(CaptionClick* params) {
    LoadAdjacentPreset(NuPresetBar::ControlOf(params), 1);
}

template <typename T>
void NuPresetManagerT<T>::OnPreviousPreset(CaptionClick* params) {
    LoadAdjacentPreset(NuPresetBar::ControlOf(params), -1);
}

// Takes no click data, as loading a random preset here needs no control.
template <typename T>
void NuPresetManagerT<T>::OnRandomButton() {
    LoadRandomPreset();
}
