// Extrema of processor level 4.
#include "primitives/vector/extrema_body.h"

NU_DEFINE_EXTREMA_LEVEL(4)
