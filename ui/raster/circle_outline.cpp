/*
 * Defines the circle and rounded-rectangle outline tables, indexed by colour operation number.
 */
#include "ui/raster/circle_outline.h"

namespace nu_raster {

CircleFn* const kCircle[kColorOpCount] = NU_RASTER_OP_TABLE(Circle);
RoundRectangleFn* const kRoundRectangle[kColorOpCount] = NU_RASTER_OP_TABLE(RoundRectangle);

} // namespace nu_raster
