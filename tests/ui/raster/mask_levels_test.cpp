/*
 * Compares mask drawing at each vector level of the machine with level 0, which serves as the
 * reference. The first test goes through the whole drawing call with random masks, clips and
 * rectangles; the second calls the row kernels directly with chosen lengths and offsets. In both,
 * every level starts from the same saved pixels and must leave the same buffer, including the
 * parts it should not touch.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tests/ui/raster/stretch_levels.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/raster/mask_rows.h"

namespace {

using stretch_levels::Call;

// The highest level to test. Where it is 0 the loops over levels have nothing to run.
const int32_t kMachineLevel = stretch_levels::MachineLevel();

// Blocks of random coverage (zeros, full and partial), uniform sectors of
// any value, sides that are not whole sectors.
void RandomMask(std::mt19937& rng, NuAlphaMask& mask) {
    const int32_t w = int32_t(rng() % 48), h = int32_t(rng() % 40);
    mask.Create(w, h);
    const int32_t columns = mask.GetSectorColumns(), sectors = columns * mask.GetSectorRows();
    std::vector<bool> uniform(static_cast<size_t>(sectors));
    for (int32_t i = 0; i < sectors; ++i)
        uniform[size_t(i)] = rng() % 3 == 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Sectors are 16 pixels square and numbered row by row: with 3 columns, pixel (20, 35)
            // belongs to sector 2 * 3 + 1 = 7.
            if (uniform[size_t((y >> 4) * columns + (x >> 4))])
                continue;
            // One pixel in five gets 0 and one gets 255; the other three get any value.
            const uint32_t v = rng() % 5;
            mask.SetCoverage(x, y, uint8_t(v == 0 ? 0 : v == 1 ? 255 : rng()));
        }
    for (int32_t i = 0; i < sectors; ++i)
        if (uniform[size_t(i)])
            mask.GetSectors()[i].value = uint8_t(rng() % 2 ? 255 : rng());
    // This comes last so that the run lists describe the finished coverage; half of the masks go
    // without them.
    if (rng() % 2)
        mask.BuildSpans();
}

// Random masks, with and without run lists, random rectangles, origins and
// clips, every operation: each level the machine has draws the bytes of
// level 0.
TEST(MaskLevels, EveryLevelDrawsTheBytesOfLevelZero) {
    if (kMachineLevel < 1)
        GTEST_SKIP() << "no vector level to compare";
    std::mt19937 rng(7104);
    for (int32_t round = 0; round < 3000; ++round) {
        NuAlphaMask mask;
        RandomMask(rng, mask);
        const int32_t tw = 1 + int32_t(rng() % 60), th = 1 + int32_t(rng() % 40);
        std::vector<uint32_t> before(size_t(tw) * th);
        for (auto& p : before)
            p = uint32_t(rng());
        const NuRasterTarget t = stretch_levels::RandomTarget(rng, tw, th);
        Call c;
        c.family = stretch_levels::kMask;
        c.mask = &mask;
        // Two rounds in three use operation 1, and the rest draw one of the 16 at random.
        c.op = round % 3 == 0 ? 1 + int32_t(rng() % 16) : 1;
        c.colour = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng() % 4 == 0 ? 255 : rng())};
        const int32_t left = int32_t(rng() % (tw + 30)) - 15, top = int32_t(rng() % (th + 30)) - 15;
        // Right may end up to 5 below left, and bottom below top, so reversed rectangles occur as
        // well.
        c.rect = {left, top, left + int32_t(rng() % 70) - 5, top + int32_t(rng() % 50) - 5};
        c.maskOrigin = {int32_t(rng() % 40) - 10, int32_t(rng() % 40) - 10};
        // Far-out edges and origins clip like near ones.
        switch (rng() % 12) {
        case 0: c.rect.left = std::numeric_limits<int32_t>::min(); break;
        case 1: c.rect.right = std::numeric_limits<int32_t>::max(); break;
        case 2: c.rect.bottom = std::numeric_limits<int32_t>::max(); break;
        case 3: c.maskOrigin.x = std::numeric_limits<int32_t>::min(); break;
        case 4: c.maskOrigin.y = std::numeric_limits<int32_t>::max(); break;
        default: break;
        }
        // Mask drawing takes its colour from the call, so an empty source is passed.
        const NuRasterSource none{};
        const std::vector<uint32_t> plain = stretch_levels::DrawnAt(0, t, before, none, c);
        for (int32_t level = 1; level <= kMachineLevel; ++level)
            ASSERT_EQ(plain, stretch_levels::DrawnAt(level, t, before, none, c))
                << "round " << round << " level " << level << " op " << c.op << " mask " << mask.GetWidth() << "x"
                << mask.GetHeight();
    }
}

// The row kernels on every run length, row count and alignment, with
// coverage rows apart or repeated, the bytes past each run untouched.
TEST(MaskLevels, RowKernelsMatchLevelZero) {
    std::mt19937 rng(7105);
    for (int32_t round = 0; round < 2000; ++round) {
        // A length of 0 is included, and the offset shifts the start of each row by 0 to 3 pixels,
        // which changes its alignment.
        const int32_t n = int32_t(rng() % 24), rows = 1 + int32_t(rng() % 3), offset = int32_t(rng() % 4);
        // The stride is at least offset + n, so rows never overlap. A coverage stride of 0 makes
        // every row read the same coverage bytes.
        const int32_t stride = n + offset + int32_t(rng() % 3), cStride = rng() % 4 == 0 ? 0 : n + 1;
        // The 4 extra words, and the gaps between rows, are part of the comparison, so a vector
        // store that runs past the end of a row is seen.
        std::vector<uint32_t> destination(static_cast<size_t>(stride) * rows + 4);
        for (auto& p : destination)
            p = uint32_t(rng());
        std::vector<uint8_t> coverage(static_cast<size_t>(n + 1) * rows);
        for (auto& v : coverage)
            v = uint8_t(rng() % 3 == 0 ? (rng() % 2) * 255 : rng() % 4 == 0 ? 0 : rng());
        const uint32_t colour = uint32_t(rng());
        // Rounds alternate between the two kernels of each level.
        const bool covered = round % 2 == 1;
        // Works on the buffer it is given, so each level can start from its own copy of
        // `destination`.
        auto draw = [&](int32_t level, std::vector<uint32_t>& d) {
            const nu_raster::MaskRowKernels& k = nu_raster::MaskRowsOfLevel(level);
            (covered ? k.alphablendCoveredRows : k.alphablendRows)(d.data() + offset, stride, coverage.data(),
                                                                   cStride, n, rows, colour);
        };
        std::vector<uint32_t> expected = destination;
        draw(0, expected);
        for (int32_t level = 1; level <= kMachineLevel; ++level) {
            std::vector<uint32_t> got = destination;
            draw(level, got);
            ASSERT_EQ(expected, got) << "n " << n << " rows " << rows << " level " << level << " covered " << covered;
        }
    }
}

} // namespace
