#include "primitives/dispatch/aligned_block.h"

#include "primitives/vector/aligned_malloc.h"

void* NuSPMalloc(int32_t bytes) { return NuSPAlignedMalloc(bytes); }
void* NuSPMallocLevel4(int32_t bytes) { return NuSPAlignedMalloc(bytes); }
void NuSPFree(void* block) { NuSPAlignedFree(block); }
void NuSPFreeLevel4(void* block) { NuSPAlignedFree(block); }
