// Phase of processor level 1.
#include "primitives/vector/phase_body.h"

NU_DEFINE_PHASE_LEVEL(1)
