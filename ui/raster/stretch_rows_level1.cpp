// The stretch rows of processor level 1.
#include "ui/raster/stretch_rows_body.h"

NU_STRETCH_ROW_LEVEL(1)
