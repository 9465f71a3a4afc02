/*
 * Defines the BitBlt table, indexed by colour operation number; entry 0 is null.
 */
#include "ui/raster/block_transfer.h"

namespace nu_raster {

BitBltFn* const kBitBlt[kColorOpCount] = NU_RASTER_OP_TABLE(BitBlt);

} // namespace nu_raster
