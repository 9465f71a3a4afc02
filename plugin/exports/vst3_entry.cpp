#include <memory>

#include "core/exception.h"
#include "core/object.h"
#include "plugin/audio_plugin.h"
#include "plugin/edition.h"
#include "plugin/exports/entry_points.h"
#include "plugin/module_instance.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "plugin/vst3/plugin_factory.h"

Vst3::FUnknown* NuCreateVST3Plugin(void* context) noexcept {
    (void)context;
    try {
        NuEnsureModuleInstance();
        std::unique_ptr<NuAudioPlugin> plugin(NuCreatePluginWrapper());
        if (plugin) {
            // The adapter owns the plug-in from here on, also when it throws;
            // its creation reference goes to the factory.
            auto* adapter = new NuAudioPluginVST3Adapter(plugin.release());
            return adapter->GetUnknown();
        }
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport("VST3 Plugin main"));
        } catch (...) {
        }
    }
    return nullptr;
}

Vst3::Uid NuGetVST3ClassID() noexcept {
    const uint32_t* w = NuGetEdition().vst3ClassID;
    return VST3_UID(w[0], w[1], w[2], w[3]);
}

// No exception may cross into the host: a factory that cannot be made is null.
extern "C" NU_LIBRARY_EXPORT Vst3::IPluginFactory* GetPluginFactory() {
    return NuGuardBoundary<Vst3::IPluginFactory*>("GetPluginFactory", nullptr, [] {
        return NuVST3PluginFactory::GetProcessFactory(NuGetVST3ClassID(), NuGetEdition().productName,
                                                      &NuCreateVST3Plugin);
    });
}
