#pragma once

#include "plugin/exports/library_export.h"
#include "plugin/vst2/vst2_interface.h"
#include "plugin/vst3/vst3_interface.h"

class NuAudioPlugin;

namespace Vst2 {
class NuAudioPluginVSTAdapter;
}

// Builds and initialises the plug-in one host instance drives. Every
// deliverable links exactly one definition (the editions the product's
// wrapper, the test library its stand-in). Throws when it cannot.
NuAudioPlugin* NuCreatePluginWrapper();

// One VST 2 instance: the module, the plug-in, the adapter that owns it.
// Null when any step fails; no exception leaves.
Vst2::NuAudioPluginVSTAdapter* NuCreateVST2Plugin(Vst2::HostCallback callback) noexcept;

// One VST 3 instance, the factory's create function: its audio-processor
// face with the creation reference, or null; no exception leaves.
Vst3::FUnknown* NuCreateVST3Plugin(void* context) noexcept;
// The edition's class identifier in the platform's byte order.
Vst3::Uid NuGetVST3ClassID() noexcept;

// The host entries. On Windows the module-definition file also exports
// VSTPluginMain as "main".
extern "C" {
NU_LIBRARY_EXPORT Vst2::AEffect* VSTPluginMain(Vst2::HostCallback callback);
NU_LIBRARY_EXPORT Vst3::IPluginFactory* GetPluginFactory();
NU_LIBRARY_EXPORT bool InitDll();
NU_LIBRARY_EXPORT bool ExitDll();
}
