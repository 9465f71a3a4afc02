// Level 3 one-sample float-tap kernels for 16-bit and complex samples.
#include <pmmintrin.h>

#include <cstdint>

#include "primitives/iir/iir_sample_kernels.h"

namespace {
#include "primitives/iir/iir_sample_float_body.h"
} // namespace

#define NU_IIR_LEVEL_SUFFIX Level3
#include "primitives/iir/iir_sample_float_defs.h"
