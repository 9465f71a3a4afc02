// Threshold of processor level 4.
#include "primitives/vector/threshold_body.h"

NU_DEFINE_THRESHOLD_LEVEL(4)
