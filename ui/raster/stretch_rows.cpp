/*
 * Maps a processor level to its set of row kernels. StretchRowsInUse asks for the level on each
 * call and indexes a constant table through StretchRowsOfLevel.
 */
#include "ui/raster/stretch_rows.h"

#include "primitives/dispatch/cpu_level.h"

namespace nu_raster {

namespace {

#define NU_STRETCH_ROW_TABLE(level) \
    {&StretchSampleRowLevel##level, &StretchHorizontalRowLevel##level, &StretchVerticalRowLevel##level, \
     &StretchAlphablendRowLevel##level, &StretchCopyRowLevel##level}
// Entry i must belong to level i. The two write kernels share a type, so swapping them in the
// braces would still compile.
const StretchRowKernels kLevels[NuSPLevelCount] = {NU_STRETCH_ROW_TABLE(0), NU_STRETCH_ROW_TABLE(1),
                                                   NU_STRETCH_ROW_TABLE(2), NU_STRETCH_ROW_TABLE(3),
                                                   NU_STRETCH_ROW_TABLE(4)};
#undef NU_STRETCH_ROW_TABLE

} // namespace

const StretchRowKernels& StretchRowsOfLevel(int32_t level) noexcept {
    return kLevels[level >= 0 && level < NuSPLevelCount ? level : 0];
}

const StretchRowKernels& StretchRowsInUse() noexcept { return StretchRowsOfLevel(NuSPCPULevel()); }

} // namespace nu_raster
