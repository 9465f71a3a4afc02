// Square kernels of processor level 4.
#include "primitives/vector/square_kernels.h"
#include "primitives/vector/square_kernels_body.h"

NU_DEFINE_SQUARE_KERNELS(4)
