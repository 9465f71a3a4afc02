/*
 * Connects signal generators to their preset managers through two hooks: one shows the preset
 * window, the other puts the preset bar and random button on an editor, both working on the
 * manager of the generator passed in.
 */
#include "ui/presets/signal_generator_preset_window.h"

#include "audio/signal_generator.h"
#include "core/hook_install.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/presets/preset_bar.h"

namespace {

void OpenPresetWindow(NuSignalGenerator& generator, NuControl* owner) {
    generator.GetPresetManager().ShowPresetWindow(owner);
}

void AddPresetButtons(NuSignalGenerator& generator, NuControl* editor) {
    NuPresetManagerT<NuSignalGenerator>& manager = generator.GetPresetManager();
    manager.CreatePresetBar(editor, true, false);
    manager.CreateRandomButton(editor);
}

}  // namespace

// The same flag goes to both hooks, window opener first; an exception escaping either call would
// end the program because of noexcept.
void NuInstallSignalGeneratorPresetWindow(bool install) noexcept {
    NuInstallHook(install, &OpenPresetWindow, &NuGetSignalGeneratorPresetWindowOpener,
                  &NuSetSignalGeneratorPresetWindowOpener);
    NuInstallHook(install, &AddPresetButtons, &NuGetSignalGeneratorPresetButtonsAdder,
                  &NuSetSignalGeneratorPresetButtonsAdder);
}
