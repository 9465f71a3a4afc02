/*
 * Gives the step sequencer editor a Random button and then a preset bar, both made by the editor's
 * own preset manager, through an adder function that the installer hooks in or removes.
 */
#include "ui/presets/step_sequencer_preset_bar.h"

#include "core/hook_install.h"
#include "ui/graphs/step_sequencer_editor.h"
#include "ui/presets/preset_bar.h"

namespace {

void AddStepSequencerPresetBar(NuStepSequencerEditor& editor) {
    NuPresetManagerT<NuStepSequencerEditor>& manager = editor.GetPresetManager();
    manager.CreateRandomButton(&editor);
    manager.CreatePresetBar(&editor, true, false);
}

}  // namespace

void NuInstallStepSequencerPresetBar(bool install) noexcept {
    NuInstallHook(install, &AddStepSequencerPresetBar, &NuGetStepSequencerPresetBarAdder,
                  &NuSetStepSequencerPresetBarAdder);
}
