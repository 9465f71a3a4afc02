// Magnitude of processor level 4.
#include "primitives/vector/magnitude_body.h"

NU_DEFINE_MAGNITUDE_LEVEL(4)
