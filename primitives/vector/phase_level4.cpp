// Phase of processor level 4.
#include "primitives/vector/phase_body.h"

NU_DEFINE_PHASE_LEVEL(4)
