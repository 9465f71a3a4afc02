#pragma once

#include "core/string.h"

class NuControlValue;

// The menu of a value control's states: a plain pop-up menu, or, for 20 or
// more states where five in a row share their first word, a window with
// one column of buttons per run of states sharing a first word. A choice
// sets the value; closing without one changes nothing.
void NuShowValueStateMenu(NuControlValue& control);
// The first word of a state's text when it begins with a letter A-Z or
// a-z (the whole text without a space); empty otherwise.
NuString NuStateMenuKey(const NuString& text);
// Installs the menu into the value controls, or removes it.
void NuInstallValueStateMenu(bool install) noexcept;
