// Every fuzz target: each input starts from the same random state, and the
// date and time of day stand still. The framework seeds its draws (random
// presets, randomised generators) from the clock and stamps files with the
// date, so the code an input reaches would change from run to run (a stamp
// of 09:59 is written by other branches than one of 10:00), and an input
// that failed would not fail again alone. The link wraps the target's entry
// (--wrap=LLVMFuzzerTestOneInput).
#include <cstddef>
#include <cstdint>

#include "core/date_time.h"
#include "core/global_objects.h"
#include "tools/fuzz/fixed_draws.h"

void NuFuzzFixClockAndDraws() {
    static const NuDateTime now(2024, 3, 5, 7, 8, 9, 125000);
    NuDateTime::SetFixedClock(&now);
    NuSetRandomState(1);
    NuSetRandomSeed(1);
}

extern "C" int __real_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int __wrap_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NuFuzzFixClockAndDraws();
    return __real_LLVMFuzzerTestOneInput(data, size);
}
