#include "ui/raster/raster_target.h"
