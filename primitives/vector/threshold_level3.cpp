// Threshold of processor level 3.
#include "primitives/vector/threshold_body.h"

NU_DEFINE_THRESHOLD_LEVEL(3)
