/*
 * Builds the plug-in object for whichever edition is linked in. The user-interface parts are
 * installed first, then the edition record is read and handed to a new wrapper together with the
 * product's name and interface.
 */
#include <memory>

#include "editor/product_editor_contents.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "effect/multi_parameter_editor.h"
#include "equalizer/product/product_interface.h"
#include "plugin/edition.h"
#include "plugin/exports/entry_points.h"
#include "ui/files/framework_dialogs.h"
#include "ui/graphs/step_sequencer_editor.h"
#include "ui/presets/effect_preset_bar.h"
#include "ui/presets/envelope_preset_bar.h"
#include "ui/presets/color_editor.h"
#include "ui/presets/group_preset_buttons.h"
#include "ui/presets/preset_window.h"
#include "ui/presets/signal_generator_preset_window.h"
#include "ui/presets/step_sequencer_preset_bar.h"
#include "ui/presets/style_configuration.h"

// Every instance of a deliverable: the maker's wrapper around the product,
// set up for the deliverable's edition.
NuAudioPlugin* NuCreatePluginWrapper() {
    // The real dialogs come with the first window system.
    NuFrameworkDialogs::InstallWithWindowSystem();
    // These calls run again for each wrapper made, and none of them receives the wrapper.
    NuAddColorControlCreators();
    NuInstallGroupPresetButtons(true);
    NuInstallEffectPresetBar(true);
    NuInstallEnvelopePresetBar(true);
    NuInstallStepSequencerPresetBar(true);
    NuInstallSignalGeneratorPresetWindow(true);
    NuInstallEnvelopeStepSequencer(true);
    NuInstallStyleConfiguration(true);
    NuInstallProductEditor(true);
    NuInstallMultiParameterEditor(true);
    NuInstallOnlineExchange(true);
    const NuEdition& edition = NuGetEdition();
    // Held by a unique_ptr so that an exception from InitializeEdition frees the wrapper; release
    // then passes ownership to the caller.
    auto wrapper = std::make_unique<NuKorvellAudioEffectPlugin>(edition);
    wrapper->InitializeEdition(NuString(edition.productName), &TonalignAudioEffectPluginInterface);
    return wrapper.release();
}
