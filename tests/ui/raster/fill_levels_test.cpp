/*
 * Compares each accelerated level of the alphablend row fill with level 0 on random buffers; whole
 * buffers are compared, so stray writes show up too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/ui/raster/stretch_levels.h"
#include "ui/raster/fill_rows.h"

namespace {

// The fill rows on every run length, row count, alignment and alpha (0 and
// 255 included), the bytes past each run untouched.
TEST(FillLevels, RowKernelsMatchLevelZero) {
    // The loop stops at the highest level this machine supports; where that is 0, nothing is
    // compared.
    const int32_t top = stretch_levels::MachineLevel();
    std::mt19937 rng(7106);
    for (int32_t round = 0; round < 2000; ++round) {
        const int32_t n = int32_t(rng() % 24), rows = 1 + int32_t(rng() % 3), offset = int32_t(rng() % 4);
        // The stride covers offset and run, so rows never overlap, and the 4 spare pixels catch
        // writes past the last row.
        const int32_t stride = n + offset + int32_t(rng() % 3);
        std::vector<uint32_t> destination(static_cast<size_t>(stride) * rows + 4);
        for (auto& p : destination)
            p = uint32_t(rng());
        uint32_t colour = uint32_t(rng());
        // Random alphas would seldom be 0 or 255, so a quarter of the rounds force one.
        if (rng() % 4 == 0)
            colour = (colour & 0x00FFFFFFu) | (rng() % 2 ? 0xFF000000u : 0u);
        std::vector<uint32_t> expected = destination;
        nu_raster::FillAlphablendRowsOfLevel(0)(expected.data() + offset, stride, n, rows, colour);
        for (int32_t level = 1; level <= top; ++level) {
            std::vector<uint32_t> got = destination;
            nu_raster::FillAlphablendRowsOfLevel(level)(got.data() + offset, stride, n, rows, colour);
            ASSERT_EQ(expected, got) << "n " << n << " rows " << rows << " level " << level;
        }
    }
}

} // namespace
