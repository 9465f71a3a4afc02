// Level 4 direct-form-I section and gain kernels.
#include <xmmintrin.h>

#include <cstdint>
#include <cstring>

#include "primitives/iir/iir_filter.h"

namespace {
#include "primitives/iir/iir_df1_gain_body.h"
} // namespace

// Runs one direct-form-I section summed strictly left to right from b0 x, carrying its delays in
// memory, and separately multiplies a block by a gain without any state.
void NuIIRSectionDF1Level4(const float* source, float* destination, int32_t length, const float* taps,
                           float* memory)
{
    SectionDF1<true>(source, destination, length, taps, memory);
}

void NuIIRGainKernelLevel4(const float* source, float gain, float* destination, int32_t length)
{
    GainKernel(source, gain, destination, length);
}
