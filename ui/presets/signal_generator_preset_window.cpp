#include "ui/presets/signal_generator_preset_window.h"

#include "audio/signal_generator.h"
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

void NuInstallSignalGeneratorPresetWindow(bool install) noexcept {
    if (install) {
        NuSetSignalGeneratorPresetWindowOpener(&OpenPresetWindow);
        NuSetSignalGeneratorPresetButtonsAdder(&AddPresetButtons);
        return;
    }
    if (NuGetSignalGeneratorPresetWindowOpener() == &OpenPresetWindow)
        NuSetSignalGeneratorPresetWindowOpener(nullptr);
    if (NuGetSignalGeneratorPresetButtonsAdder() == &AddPresetButtons)
        NuSetSignalGeneratorPresetButtonsAdder(nullptr);
}
