#include <memory>

#include "core/exception.h"
#include "core/object.h"
#include "plugin/audio_plugin.h"
#include "plugin/edition.h"
#include "plugin/exports/entry_points.h"
#include "plugin/module_instance.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"

Vst2::NuAudioPluginVSTAdapter* NuCreateVST2Plugin(Vst2::HostCallback callback) noexcept {
    try {
        NuEnsureModuleInstance();
        std::unique_ptr<NuAudioPlugin> plugin(NuCreatePluginWrapper());
        if (plugin) {
            // The adapter owns the plug-in from here on, also when it throws.
            return new Vst2::NuAudioPluginVSTAdapter(callback, plugin.release(), NuGetEdition().vst2UniqueID);
        }
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport("VST Plugin main"));
        } catch (...) {
        }
    }
    NuNoOperation("Error creating Vst plugin object.");
    return nullptr;
}

extern "C" NU_LIBRARY_EXPORT Vst2::AEffect* VSTPluginMain(Vst2::HostCallback callback) {
    // A caller that cannot tell its VST version is no usable host.
    if (callback == nullptr || callback(nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    Vst2::NuAudioPluginVSTAdapter* adapter = NuCreateVST2Plugin(callback);
    return adapter != nullptr ? adapter->getAeffect() : nullptr;
}

// The VST 3 loader's calls around the factory: nothing to do.
extern "C" NU_LIBRARY_EXPORT bool InitDll() { return true; }

extern "C" NU_LIBRARY_EXPORT bool ExitDll() { return true; }
