// Extrema of processor level 2.
#include "primitives/vector/extrema_body.h"

NU_DEFINE_EXTREMA_LEVEL(2)
