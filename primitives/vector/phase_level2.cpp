// Phase of processor level 2.
#include "primitives/vector/phase_body.h"

NU_DEFINE_PHASE_LEVEL(2)
