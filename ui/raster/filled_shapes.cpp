/*
 * Tabulates the circle and rounded rectangle fills, one entry per colour operation.
 */
#include "ui/raster/filled_shapes.h"

namespace nu_raster {

FillCircleFn* const kFillCircle[kColorOpCount] = NU_RASTER_OP_TABLE(FillCircle);
FillRoundRectangleFn* const kFillRoundRectangle[kColorOpCount] = NU_RASTER_OP_TABLE(FillRoundRectangle);

} // namespace nu_raster
