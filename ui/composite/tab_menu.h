#pragma once

class NuTabSet;

// The menu of every tab of a tab set, also those scrolled out of view; the
// chosen entry becomes the selection and is notified.
void NuShowTabMenu(NuTabSet& tabs);
// Installs the menu into the tab sets, or removes it.
void NuInstallTabMenu(bool install) noexcept;
