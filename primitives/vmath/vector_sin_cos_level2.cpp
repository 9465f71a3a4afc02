// Sine and cosine of processor level 2 (the level-1 sequence).
#include "primitives/vmath/vector_sin_cos_body.h"

NU_DEFINE_SIN_COS_LEVEL(2)
