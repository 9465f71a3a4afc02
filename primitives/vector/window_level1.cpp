// Windows and Blackman kernels of processor level 1.
#include "primitives/vector/window_body.h"

NU_DEFINE_WINDOW_LEVEL(1)
