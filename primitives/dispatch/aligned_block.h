#pragma once
// The allocation entries through which operations keep their records and
// work buffers: 32-byte-aligned blocks, released by either free routine.

#include <cstdint>

void* NuSPMalloc(int32_t bytes);       // levels 0 to 3
void* NuSPMallocLevel4(int32_t bytes); // level 4
void NuSPFree(void* block);            // null does nothing
void NuSPFreeLevel4(void* block);      // interchangeable with NuSPFree
