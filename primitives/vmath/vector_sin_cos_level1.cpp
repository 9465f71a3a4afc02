// Sine and cosine of processor level 1.
#include "primitives/vmath/vector_sin_cos_body.h"

NU_DEFINE_SIN_COS_LEVEL(1)
