// Magnitude of processor level 1.
#include "primitives/vector/magnitude_body.h"

NU_DEFINE_MAGNITUDE_LEVEL(1)
