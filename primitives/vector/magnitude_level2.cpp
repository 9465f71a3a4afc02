// Magnitude of processor level 2.
#include "primitives/vector/magnitude_body.h"

NU_DEFINE_MAGNITUDE_LEVEL(2)
