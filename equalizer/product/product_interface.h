#pragma once

#include <cstdint>

#include "plugin/product_protocol.h"

struct NuEdition;

// The product interface function: the effect layer's entry into the
// product. A null object with operation 7 makes a new product for the
// deliverable's edition and answers it; with an object, operation 7
// answers the object and every other operation goes to its dispatcher.
extern "C" int64_t TonalignAudioEffectPluginInterface(void* object, int64_t operation,
                                                      NuPluginCallArguments* arguments);

// The same for a given edition (programs that make products of several).
int64_t NuTonalignInterfaceForEdition(const NuEdition& edition, void* object, int64_t operation,
                                      NuPluginCallArguments* arguments);
