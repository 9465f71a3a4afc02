// Every fuzz target: each input starts from the same random state, and the
// date and time of day stand still. The framework seeds its draws (random
// presets, randomised generators) from the clock and stamps files with the
// date, so the code an input reaches would change from run to run (a stamp
// of 09:59 is written by other branches than one of 10:00), and an input
// that failed would not fail again alone. The link wraps the target's entry
// (--wrap=LLVMFuzzerTestOneInput).
//
// The wrapper also hides how deep an input went on the stack, which
// libFuzzer counts as a feature (the coverage's stack-depth tracking): the
// depth moves with where the system put the stack, as frames are aligned
// from there, and so a run with address randomisation found other inputs.
#include <cstddef>
#include <cstdint>

#include "core/date_time.h"
#include "core/global_objects.h"
#include "tools/fuzz/fixed_draws.h"

namespace {

const NuDateTime* FixedNow() {
    static const NuDateTime now(2024, 3, 5, 7, 8, 9, 125000);
    return &now;
}

// Before the libraries' own initialisers: the framework seeds its random
// state from the clock when it starts, and libFuzzer keeps the operands of
// the comparisons made on the way (the second of the minute among them) in
// the table later mutations take values from, so runs started in other
// seconds explored other inputs.
__attribute__((constructor(101))) void FixClockAtStart() { NuDateTime::SetFixedClock(FixedNow()); }

}  // namespace

void NuFuzzFixClockAndDraws() {
    NuDateTime::SetFixedClock(FixedNow());
    NuSetRandomState(1);
    NuSetRandomSeed(1);
}

extern "C" {
int __real_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// The lowest stack address the instrumented code reached in this input;
// libFuzzer sets it to where the input started just before calling here.
extern __thread uintptr_t __sancov_lowest_stack;
}

extern "C" int __wrap_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uintptr_t start = __sancov_lowest_stack;
    NuFuzzFixClockAndDraws();
    const int result = __real_LLVMFuzzerTestOneInput(data, size);
    // No depth: no feature.
    __sancov_lowest_stack = start;
    return result;
}
