#include "ui/raster/mask_rows.h"

#include "primitives/dispatch/cpu_level.h"

namespace nu_raster {

MaskAlphablendRowFn* MaskAlphablendRowOfLevel(int32_t level) noexcept {
    static MaskAlphablendRowFn* const levels[NuSPLevelCount] = {&MaskAlphablendRowLevel0, &MaskAlphablendRowLevel1,
                                                                &MaskAlphablendRowLevel2, &MaskAlphablendRowLevel3,
                                                                &MaskAlphablendRowLevel4};
    return levels[level >= 0 && level < NuSPLevelCount ? level : 0];
}

MaskAlphablendRowFn* MaskAlphablendRowInUse() noexcept { return MaskAlphablendRowOfLevel(NuSPCPULevel()); }

} // namespace nu_raster
