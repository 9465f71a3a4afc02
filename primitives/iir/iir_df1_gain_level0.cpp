// Level 0 direct-form-I section kernels.
#include <xmmintrin.h>

#include <cstdint>
#include <cstring>

#include "primitives/iir/iir_filter.h"

namespace {
#include "primitives/iir/iir_df1_gain_body.h"
} // namespace

// Runs one direct-form-I section, adding b0 x last to the sum of the delayed terms, with delays
// carried in memory between calls.
void NuIIRSectionDF1Level0(const float* source, float* destination, int32_t length, const float* taps,
                           float* memory)
{
    SectionDF1<false>(source, destination, length, taps, memory);
}
