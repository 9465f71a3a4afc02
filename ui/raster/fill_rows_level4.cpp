// The fill rows of processor level 4.
#include "ui/raster/fill_rows_body.h"

NU_FILL_ROW_LEVEL(4)
