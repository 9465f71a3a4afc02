// Every fuzz target: each input starts from the same random state. The
// framework seeds its draws (random presets, randomised generators) from the
// clock, so the code an input reaches would change from run to run, and an
// input that failed would not fail again alone. The link wraps the target's
// entry (--wrap=LLVMFuzzerTestOneInput).
#include <cstddef>
#include <cstdint>

#include "core/global_objects.h"

extern "C" int __real_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int __wrap_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NuSetRandomState(1);
    NuSetRandomSeed(1);
    return __real_LLVMFuzzerTestOneInput(data, size);
}
