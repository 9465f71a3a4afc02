#pragma once
// Tiled bit-reversal tables of the large half-size orders of levels 1 to 4:
// the 2^(q-2k) tile partners rev(t) 2^k (word 0 = 0), followed directly by
// the swap list of order 2k (NuFFTBuildBitReverseTable). The set-up passes
// k = 6: 64 x 64-point tiles and a 1025-word swap list. Returns what the swap
// list builder returns. The three copies build identical tables.

#include <cstdint>

void* NuFFTBuildTiledBitReverseTableLevel1(int32_t halfOrder, int32_t tileBits, int32_t* table);
void* NuFFTBuildTiledBitReverseTableLevel2(int32_t halfOrder, int32_t tileBits, int32_t* table); // levels 2 and 3
void* NuFFTBuildTiledBitReverseTableLevel4(int32_t halfOrder, int32_t tileBits, int32_t* table);
