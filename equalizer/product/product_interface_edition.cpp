#include "equalizer/product/product_interface.h"

#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/edition.h"

// Apart from the exported function, so a program that names its editions
// itself needs no deliverable's edition.
int64_t NuTonalignInterfaceForEdition(const NuEdition& edition, void* object, int64_t operation,
                                      NuPluginCallArguments* arguments) {
    if (object == nullptr) {
        // Without an object the call makes the product: creation (7) answers
        // it, the connection (0) connects it. Any other call would leave a
        // product nobody owns, so it is refused.
        if (operation != 7 && operation != 0)
            return -1;
        // A product that cannot be made answers 0 (the layer reports it);
        // no exception crosses the plain function.
        NuPlugin* created = nullptr;
        try {
            created = new TonalignAudioEffectPlugin(edition);
        } catch (...) {
            return operation == 7 ? 0 : -1;
        }
        if (operation == 7)
            return reinterpret_cast<intptr_t>(created);
        const int64_t result = created->Dispatch(operation, arguments);
        if (result == -1)
            delete created;
        return result;
    }
    NuPlugin* plugin = static_cast<NuPlugin*>(object);
    if (operation == 7)
        return reinterpret_cast<intptr_t>(plugin);
    return plugin->Dispatch(operation, arguments);
}
