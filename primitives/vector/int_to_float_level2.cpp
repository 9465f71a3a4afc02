// Integer-to-float conversion of processor level 2.
#include "primitives/vector/int_to_float_body.h"

NU_DEFINE_INT_TO_FLOAT_LEVEL(2)
