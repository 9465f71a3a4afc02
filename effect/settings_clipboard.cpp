// The header's copy and paste of the whole settings through the clipboard,
// and the style command that keeps the chosen style in "Style.cfg".

#include "core/clipboard.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/module.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "io/xml_item.h"
#include "ui/window/control.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/windows.h"

namespace {

const char* const kSettingsRoot = NuClipboard::kAudioPluginSettingsFormat;

uint32_t SettingsFormat() {
    const uint32_t format = NuClipboard::RegisterFormat(NuString(kSettingsRoot));
    if (format == 0)
        throw NuException(NuString("Error accessing clipboard. "), kNuErrorGeneral);
    return format;
}

NuString StyleConfigurationPath() {
    NuModule* module = NuGetModuleInstance();
    if (module == nullptr)
        throw NuException(NuString("The plug-in module does not exist."), kNuErrorGeneral);
    const NuString folder = module->GetDataPathCopy();
    if (folder.IsEmpty())
        throw NuException(NuString("The plug-in's data folder is not available."), kNuErrorGeneral);
    return NuFile::CombinePath(folder, NuString("Style.cfg"));
}

}  // namespace

void NuKorvellAudioEffectPlugin::OnCopySettings() {
    NuGuardBoundary("NuSpecialEventTarget::OnCopySettings", [&]() {
        NuXMLItem item{NuString(kSettingsRoot)};
        NuStoreContext save(true, &item);
        // Half a document on the clipboard would paste as missing settings.
        if (!StoreSettings(save))
            throw NuException(NuTranslate(NuString("The current settings could not be saved.")), kNuErrorGeneral);
        item.CopyToClipboard(SettingsFormat());
    });
}

void NuKorvellAudioEffectPlugin::OnPasteSettings() {
    NuGuardBoundary("NuSpecialEventTarget::OnPasteSettings", [&]() {
        NuXMLItem item;
        NuClipboard::ReadXML(SettingsFormat(), item);
        // Another root would load as a document with every setting missing,
        // which resets them all.
        if (item.GetName() != NuString(kSettingsRoot))
            throw NuException(NuString("Value doesn't have correct format."), kNuErrorGeneral);
        // Without a snapshot a failed load could not be undone.
        NuXMLItem before{NuString(kSettingsRoot)};
        NuStoreContext save(true, &before);
        if (!StoreSettings(save))
            throw NuException(NuTranslate(NuString("The current settings could not be saved.")), kNuErrorGeneral);
        NuStoreContext load(false, &item);
        if (!StoreSettings(load)) {
            NuStoreContext restore(false, &before);
            StoreSettings(restore);
        }
    });
}

void NuKorvellAudioEffectPlugin::OnEditStyle() {
    NuGuardBoundary("NuSpecialEventTarget::OnEditStyle", [&]() {
        NuWindows* windows = NuGetWindows();
        NuStyle* style = windows != nullptr ? windows->GetDefaultStyle() : nullptr;
        if (style == nullptr)
            return;
        NuControl* editor = GetEditor();
        NuWindow* window = editor != nullptr ? editor->GetOwnWindow() : nullptr;
        style->Configure(window);

        NuXMLItem configuration{NuString("StyleConfiguration")};
        style->SaveConfiguration(configuration);
        // Written beside and then put in place: a failed write keeps the
        // previous file.
        configuration.SaveToFile(StyleConfigurationPath(), false, NuString("utf-8"));

        if (editor == nullptr)
            return;
        // A new style can change the controls' sizes.
        int32_t width = 0;
        int32_t height = 0;
        editor->GetPreferredSize(width, height);
        if (width == 0)
            width = editor->GetWidth();
        if (height == 0)
            height = editor->GetHeight();
        ChangeEditorSize(width, height);
    });
}
