// The mask row of processor level 3.
#include "ui/raster/mask_rows_body.h"

NU_MASK_ROW_LEVEL(3)
