// Threshold of processor level 2.
#include "primitives/vector/threshold_body.h"

NU_DEFINE_THRESHOLD_LEVEL(2)
