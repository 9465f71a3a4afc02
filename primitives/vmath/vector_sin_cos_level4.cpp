// Sine and cosine of processor level 4 (the level-1 sequence in AVX encoding).
#include "primitives/vmath/vector_sin_cos_body.h"

NU_DEFINE_SIN_COS_LEVEL(4)
