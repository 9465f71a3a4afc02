// Phase of processor level 3.
#include "primitives/vector/phase_body.h"

NU_DEFINE_PHASE_LEVEL(3)
