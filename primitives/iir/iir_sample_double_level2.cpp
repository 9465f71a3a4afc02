// Level 2 one-sample double-tap kernels for double, integer and complex samples.
#include <cstdint>

#include "primitives/iir/iir_sample_kernels.h"

namespace {
#include "primitives/iir/iir_sample_double_body.h"
} // namespace

#define NU_IIR_LEVEL_SUFFIX Level2
#include "primitives/iir/iir_sample_double_defs.h"
