/*
 * Holds the pieces of the preset bar and menu that do not depend on the manager's type, so the
 * templates in the header share them.
 */
#include "ui/presets/preset_bar.h"

#include "ui/window/control.h"
#include "ui/window/window_system.h"

namespace NuPresetBar {

NuCaptionButton* AddButton(NuControl* control, const char* identifier, const NuContentDataRef& content,
                           const char* help) {
    auto* button = new NuCaptionButton(NuString(identifier), content, false);
    // The help is in place before the caption first shows the button.
    button->SetText(NuTranslate(NuString(help)));
    control->AddStateObject(button);
    return button;
}

// The flag is added to those the button already has, so its other settings survive.
void SetSpacing(NuCaptionButton& button) noexcept {
    button.SetButtonFlags(static_cast<uint8_t>(button.GetButtonFlags() | NuCaptionButton::kGapBefore));
}

bool IsCtrlHeld() { return (NuGetCurrentKeyState() & 16) != 0; }

// The last argument of each row is the result the menu gives for it; ActOnPresetMenu tells the
// commands from presets by these values.
void AddCommandRows(NuMenu& menu, const NuString& editorHelp, const NuString& closeHelp) {
    menu.AddItem(NuMenuItem::NuMenuItemWithDescription(NuString("Add"), editorHelp, 4, kAddValue));
    menu.AddItem(NuMenuItem::NuMenuItemWithDescription(NuString("Edit"), editorHelp, 38, kEditValue));
    menu.AddItem(NuMenuItem::NuMenuItemWithDescription(NuString("Close"), closeHelp, 16, kCloseValue));
}

NuString EditorHelp() { return NuTranslate(NuString("Shows a preset editor providing additional features.")); }
NuString CloseHelp() { return NuTranslate(NuString("Closes this menu.")); }

}  // namespace NuPresetBar
