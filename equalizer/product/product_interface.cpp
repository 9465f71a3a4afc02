/*
 * Passes the plugin's exported entry call on to the edition-taking function, with the edition
 * NuGetEdition gives.
 */
#include "equalizer/product/product_interface.h"

#include "plugin/edition.h"

extern "C" int64_t TonalignAudioEffectPluginInterface(void* object, int64_t operation,
                                                      NuPluginCallArguments* arguments) {
    return NuTonalignInterfaceForEdition(NuGetEdition(), object, operation, arguments);
}
