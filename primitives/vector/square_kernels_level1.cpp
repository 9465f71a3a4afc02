// Square kernels of processor level 1.
#include "primitives/vector/square_kernels.h"
#include "primitives/vector/square_kernels_body.h"

NU_DEFINE_SQUARE_KERNELS(1)
