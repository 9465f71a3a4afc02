/*
 * Defines the tables from which callers pick an outline or edge routine by colour operation.
 */
#include "ui/raster/rectangle_outline.h"

namespace nu_raster {

RectangleFn* const kRectangle[kColorOpCount] = NU_RASTER_OP_TABLE(Rectangle);
LineFn* const kHLine[kColorOpCount] = NU_RASTER_OP_TABLE(HLine);
LineFn* const kVLine[kColorOpCount] = NU_RASTER_OP_TABLE(VLine);

} // namespace nu_raster
