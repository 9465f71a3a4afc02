/*
 * Runs the preset exchange at once when the user asks for it and reports the outcome in a dialog:
 * the number of presets added, a notice that there were none, or the text of the error.
 */
#include "core/exception.h"
#include "core/string_format.h"
#include "effect/effect_dialogs.h"
#include "effect/maker_addresses.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "effect/settings_window.h"

// The immediate exchange takes the endpoint, not the manager's address, so
// it also works while the automatic exchange is off.
void NuKorvellAudioEffectPlugin::SettingsWindow::OnExchangeNow() {
    NuEffectDialogs& dialogs = NuGetEffectDialogs();
    try {
        const NuString endpoint = GetExchangeEndpoint();
        // Thrown rather than shown here, so a missing endpoint ends in the same error dialog as a
        // failed exchange, and no exchange is started.
        if (endpoint.IsEmpty())
            throw NuException(NuMakerAddresses::GetNotConfiguredMessage(), kNuErrorNetwork);
        const int32_t added = plugin_->GetPresetManager().PerformOnlineExchange(endpoint, this);
        if (added != 0)
            dialogs.ShowInformation(
                NuStringFormat(NuTranslate(NuString("{0} presets have been added."))).AddInteger(added).ToString(),
                nullptr);
        else
            dialogs.ShowInformation(NuTranslate(NuString("There are no new presets available. Note that presets are "
                                                         "managed by our administrators and this is done usually "
                                                         "once a week.")),
                                    this);
    } catch (const NuException& e) {
        dialogs.ShowError(e.GetMessageText(), this);
    }
}
