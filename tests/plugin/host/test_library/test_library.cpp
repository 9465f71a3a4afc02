// The fifth, test-only deliverable: the host entries of the editions over
// the stand-in plug-in, and a stand-in for the product's interface.

#include "plugin/edition.h"
#include "plugin/exports/entry_points.h"
#include "plugin/product_protocol.h"
#include "tests/plugin/host/test_library/stand_in_plugin.h"

const NuEdition& NuGetEdition() noexcept {
    static constexpr NuEdition kEdition{6,
                                        false,
                                        false,
                                        false,
                                        "TonalignTest",
                                        Vst2::FourCharacters('T', 'a', 'T', 'S'),
                                        {0xAA335F47u, 0x2E95EA61u, 0xFC240B87u, 0x07E64C92u}};
    return kEdition;
}

NuAudioPlugin* NuCreatePluginWrapper() { return new NuStandInPlugin(2); }

// A null object with operation 7 makes a plain effect product; with an
// object, 7 answers it and the rest goes to its dispatcher.
extern "C" NU_LIBRARY_EXPORT int64_t TonalignAudioEffectPluginInterface(void* object, int64_t operation,
                                                                        NuPluginCallArguments* arguments) {
    if (object == nullptr) {
        if (operation != 7)
            return -1;
        try {
            return reinterpret_cast<intptr_t>(static_cast<NuPlugin*>(new NuAudioEffectPlugin()));
        } catch (...) {
            return 0;
        }
    }
    NuPlugin* plugin = static_cast<NuPlugin*>(object);
    if (operation == 7)
        return reinterpret_cast<intptr_t>(plugin);
    return plugin->Dispatch(operation, arguments);
}
