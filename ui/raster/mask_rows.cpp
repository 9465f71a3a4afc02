/*
 * Maps a processor level to its pair of mask-row kernels through a constant table.
 */
#include "ui/raster/mask_rows.h"

#include "primitives/dispatch/cpu_level.h"

namespace nu_raster {

namespace {

// The order follows the fields of MaskRowKernels; both share one type, so a swap would still
// compile.
#define NU_MASK_ROW_TABLE(level) {&MaskAlphablendRowsLevel##level, &MaskAlphablendCoveredRowsLevel##level}
const MaskRowKernels kLevels[NuSPLevelCount] = {NU_MASK_ROW_TABLE(0), NU_MASK_ROW_TABLE(1), NU_MASK_ROW_TABLE(2),
                                                NU_MASK_ROW_TABLE(3), NU_MASK_ROW_TABLE(4)};
#undef NU_MASK_ROW_TABLE

} // namespace

const MaskRowKernels& MaskRowsOfLevel(int32_t level) noexcept {
    return kLevels[level >= 0 && level < NuSPLevelCount ? level : 0];
}

const MaskRowKernels& MaskRowsInUse() noexcept { return MaskRowsOfLevel(NuSPCPULevel()); }

} // namespace nu_raster
