/*
 * Registers a maker that gives an envelope editor's control the full preset bar, with the Presets
 * button opening the window instead of a menu.
 */
#include "ui/presets/envelope_preset_bar.h"

#include "core/hook_install.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/presets/preset_bar.h"

namespace {

void MakeEnvelopePresetBar(NuEnvelopeGraphPresetManager& manager, NuControl& control) {
    manager.CreatePresetBar(&control, true, false);
}

}  // namespace

void NuInstallEnvelopePresetBar(bool install) noexcept {
    NuInstallHook(install, &MakeEnvelopePresetBar, &NuGetEnvelopePresetBarMaker, &NuSetEnvelopePresetBarMaker);
}
