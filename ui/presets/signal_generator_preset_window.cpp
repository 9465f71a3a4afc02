#include "ui/presets/signal_generator_preset_window.h"

#include "audio/signal_generator.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/presets/preset_bar.h"

namespace {

void OpenPresetWindow(NuSignalGenerator& generator, NuControl* owner) {
    generator.GetPresetManager().ShowPresetWindow(owner);
}

}  // namespace

void NuInstallSignalGeneratorPresetWindow(bool install) noexcept {
    if (install) {
        NuSetSignalGeneratorPresetWindowOpener(&OpenPresetWindow);
    } else if (NuGetSignalGeneratorPresetWindowOpener() == &OpenPresetWindow) {
        NuSetSignalGeneratorPresetWindowOpener(nullptr);
    }
}
