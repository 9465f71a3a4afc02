/*
 * Selects the row kernel of the alpha-blended fill from a constant table indexed by processor
 * level.
 */
#include "ui/raster/fill_rows.h"

#include "primitives/dispatch/cpu_level.h"

namespace nu_raster {

FillAlphablendRowsFn* FillAlphablendRowsOfLevel(int32_t level) noexcept {
    static FillAlphablendRowsFn* const levels[NuSPLevelCount] = {&FillAlphablendRowsLevel0, &FillAlphablendRowsLevel1,
                                                                 &FillAlphablendRowsLevel2, &FillAlphablendRowsLevel3,
                                                                 &FillAlphablendRowsLevel4};
    // The range test guards the index: level -1 or NuSPLevelCount gets the level 0 kernel.
    return levels[level >= 0 && level < NuSPLevelCount ? level : 0];
}

FillAlphablendRowsFn* FillAlphablendRowsInUse() noexcept { return FillAlphablendRowsOfLevel(NuSPCPULevel()); }

} // namespace nu_raster
