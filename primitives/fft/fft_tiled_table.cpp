// Tiled bit-reversal tables (see fft_tiled_table.h).

#include "primitives/fft/fft_tiled_table.h"

#include "primitives/fft/fft_tables.h"

namespace {

// Fills the tile partners and the swap list behind them as one table. A counter held in reversed
// bit order yields each partner: clear the set bits from the top, then set the next. With q = 14,
// k = 6 the partners are 0, 128, 64, 192, and the list starts at table[4].
void* TiledTable(int32_t q, int32_t k, int32_t* table)
{
    const int32_t tiles = int32_t(1) << (q - 2 * k);
    table[0] = 0;
    int32_t j = 0;
    for (int32_t i = 1; i < tiles; ++i) {
        int32_t bit = tiles / 2;
        while (bit > 0 && bit <= j) {
            j -= bit;
            bit /= 2;
        }
        j += bit;
        table[i] = j << k;
    }
    return NuFFTBuildBitReverseTable(2 * k, table + tiles);
}

} // namespace

void* NuFFTBuildTiledBitReverseTableLevel1(int32_t q, int32_t k, int32_t* table) { return TiledTable(q, k, table); }
void* NuFFTBuildTiledBitReverseTableLevel2(int32_t q, int32_t k, int32_t* table) { return TiledTable(q, k, table); }
void* NuFFTBuildTiledBitReverseTableLevel4(int32_t q, int32_t k, int32_t* table) { return TiledTable(q, k, table); }
