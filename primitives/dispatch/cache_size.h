#pragma once
// How large the processor's largest data cache is, for the choice of
// non-temporal stores in large fills and copies.

#include <cstdint>

#include "primitives/dispatch/cpu_probes.h"
#include "primitives/dispatch/status.h"

// 55 rows ordered by decreasing size, then a zero row that ends it.
extern const NuSPCacheDescriptor NuSPCacheDescriptors[56];
// Its first 43 rows (24 MiB down to 512 KiB) as descriptor byte and size code
// c, the size being (c >> 4) << ((c & 15) + 18); a zero byte ends it.
extern const uint8_t NuSPCacheDescriptorTable[44][2];

// Asked once per process: writes the largest cache size (0 when unknown) and
// returns NuSPStsOk, NuSPStsUnsupportedCPU or NuSPStsCacheSizeUnknown;
// NuSPStsNullPtr for a null pointer, which changes nothing.
NuSPStatus NuSPGetCacheSize(int32_t* size);

// Asked again on every call: the largest cache that CPUID leaf 2 reports on
// an Intel processor, in bytes; false when there is none.
bool NuSPLargestCacheSize(int32_t* size);

namespace nu_sp_detail {
void ResetCacheQuery(); // test seam behind NuSPResetProcessorState
}
