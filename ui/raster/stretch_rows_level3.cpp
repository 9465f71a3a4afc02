// The stretch rows of processor level 3.
#include "ui/raster/stretch_rows_body.h"

NU_STRETCH_ROW_LEVEL(3)
