/*
 * Draws the same call at processor level 0 and at each higher level the machine has, and requires
 * identical pixels. Whole calls go through DrawnAt, which copies the starting pixels, forces the
 * level, draws and restores the previous level, so runs share no pixels. The row kernels are also
 * compared directly, by fetching the table of one level with StretchRowsOfLevel. Inputs come from
 * generators with fixed seeds, and random values are drawn outside the loops over levels, so the
 * cases do not depend on the machine's level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "primitives/dispatch/cpu_level.h"
#include "tests/ui/raster/stretch_levels.h"
#include "ui/raster/stretch_rows.h"

namespace {

using stretch_levels::Call;

// Read from the processor's feature mask, not from a forced level. At 0 the loops that start at
// level 1 run no comparison.
const int32_t kMachineLevel = stretch_levels::MachineLevel();

// Three values in eight are special: alpha forced to 255, alpha forced to 0 with the colour bytes
// kept, or all ones. The other five keep their random alpha.
std::vector<uint32_t> RandomPixels(std::mt19937& rng, size_t n) {
    std::vector<uint32_t> p(n);
    for (auto& v : p) {
        v = static_cast<uint32_t>(rng());
        // Opaque, clear and single-colour runs are where rounding shows.
        switch (rng() % 8) {
        case 0: v |= 0xFF000000u; break;
        case 1: v &= 0x00FFFFFFu; break;
        case 2: v = 0xFFFFFFFFu; break;
        default: break;
        }
    }
    return p;
}

// Twelve draws in sixteen lie within the source, in sixteenths: for size 10 the numerator is 0 to
// 160, so 0 to 10.0 with both ends possible. The others go down to -7, up to about 16.3 past the
// size, up to 65535 whatever the size, or to 3.0e38, which is still finite in a float.
float RandomCoordinate(std::mt19937& rng, int32_t size) {
    switch (rng() % 16) {
    case 0: return -static_cast<float>(rng() % 50) / 7.0f;
    case 1: return static_cast<float>(size) + static_cast<float>(rng() % 50) / 3.0f;
    case 2: return static_cast<float>(rng() % 65536);
    case 3: return 3.0e38f;
    default: return static_cast<float>(rng() % (size * 16 + 1)) / 16.0f;
    }
}

// Random sizes (1-pixel and one-row sources included), offsets, clips,
// source ranges and every operation, both scaled families, the block
// transfer (sometimes from the target itself) and the rectangle fill: each
// level the machine has draws exactly the bytes of level 0.
TEST(StretchLevels, EveryLevelDrawsTheBytesOfLevelZero) {
    if (kMachineLevel < 1)
        GTEST_SKIP() << "no vector level to compare";
    std::mt19937 rng(7101);
    for (int32_t round = 0; round < 3000; ++round) {
        const int32_t tw = 1 + int32_t(rng() % 70), th = 1 + int32_t(rng() % 40);
        // One time in four the side is 1 to 3 pixels, otherwise 1 to 40.
        const int32_t sw = 1 + int32_t(rng() % (rng() % 4 == 0 ? 3 : 40));
        const int32_t sh = 1 + int32_t(rng() % (rng() % 4 == 0 ? 3 : 40));
        const std::vector<uint32_t> before = RandomPixels(rng, size_t(tw) * th);
        const std::vector<uint32_t> source = RandomPixels(rng, size_t(sw) * sh);
        // The target has no pixels yet; DrawnAt points it at a fresh copy of the starting pixels
        // for each run.
        const NuRasterTarget t = stretch_levels::RandomTarget(rng, tw, th);
        const NuRasterSource s{source.data(), sw, sh};
        Call c;
        // The remainder stops at kFill. A mask call needs the mask pointer, which stays null here
        // and which Draw would dereference.
        c.family = static_cast<stretch_levels::Family>(rng() % 4);
        c.colour = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                    static_cast<uint8_t>(rng())};
        c.sourceIsTarget = rng() % 8 == 0;
        c.op = 1 + int32_t(rng() % 16);
        c.alpha = rng() % 3 == 0 ? 255 : static_cast<uint8_t>(rng());
        const int32_t left = int32_t(rng() % (tw + 40)) - 20, top = int32_t(rng() % (th + 40)) - 20;
        // Edges are inclusive, so an offset of -5 to -1 gives a rectangle without columns or rows,
        // and 0 gives one pixel. Together with the start 20 pixels outside, this covers clipping
        // on every side.
        c.rect = {left, top, left + int32_t(rng() % 300) - 5, top + int32_t(rng() % 200) - 5};
        c.sx0 = RandomCoordinate(rng, sw);
        c.sx1 = rng() % 8 == 0 ? c.sx0 : RandomCoordinate(rng, sw);
        c.sy0 = RandomCoordinate(rng, sh);
        c.sy1 = RandomCoordinate(rng, sh);
        c.rowTop = int32_t(rng() % (sh + 2)) - 1;
        // One round in eight gives an empty row range, bottom one above top. Rows may also start
        // at -1 or run past the last source row.
        c.rowBottom = rng() % 8 == 0 ? c.rowTop - 1 : c.rowTop + int32_t(rng() % (sh + 1));
        if (c.family == stretch_levels::kBlit) {
            c.blitX = int32_t(rng() % (sw + 20)) - 10;
            c.blitY = int32_t(rng() % (sh + 20)) - 10;
            if (c.sourceIsTarget) {
                // Source and destination runs a few pixels apart on one row.
                c.blitX = std::max(0, c.rect.left) + int32_t(rng() % 7) - 3;
                // The source row is the one above, the same or the one below, so the call may read
                // pixels it has just written.
                c.blitY = std::max(0, c.rect.top) + int32_t(rng() % 3) - 1;
            }
        }
        // Slices of scale 1 in a direction.
        if (rng() % 4 == 0) {
            c.sx0 = float(rng() % sw);
            // The source span equals the span between the rectangle's edges: left 5 and right 24
            // are 19 apart, so sx0 = 3 gives sx1 = 22.
            c.sx1 = c.sx0 + float(int64_t(c.rect.right) - c.rect.left);
        }
        if (rng() % 4 == 0) {
            c.sy0 = float(rng() % sh);
            c.sy1 = c.sy0 + float(int64_t(c.rect.bottom) - c.rect.top);
        }
        // Mostly ordered ranges, so that most rounds draw.
        if (rng() % 8 != 0) {
            // This comes after the scale 1 slices because an inverted rectangle gives them a
            // negative span.
            if (c.sx1 < c.sx0)
                std::swap(c.sx0, c.sx1);
            if (c.sy1 < c.sy0)
                std::swap(c.sy0, c.sy1);
        }
        const std::vector<uint32_t> plain = stretch_levels::DrawnAt(0, t, before, s, c);
        for (int32_t level = 1; level <= kMachineLevel; ++level) {
            const std::vector<uint32_t> vector = stretch_levels::DrawnAt(level, t, before, s, c);
            // Comparing bytes keeps a failure short: the message names the round and the call, not
            // thousands of pixels.
            ASSERT_EQ(0, std::memcmp(plain.data(), vector.data(), plain.size() * 4))
                << "round " << round << " level " << level << " op " << c.op << " family " << c.family
                << " source " << sw << "x" << sh << " (" << c.sx0 << "," << c.sy0 << ")-(" << c.sx1 << ","
                << c.sy1 << ")";
        }
    }
}

// The row kernels themselves on any run start and length, against level 0.
TEST(StretchLevels, RowKernelsMatchLevelZero) {
    std::mt19937 rng(17);
    const nu_raster::StretchRowKernels& plain = nu_raster::StretchRowsOfLevel(0);
    for (int32_t round = 0; round < 2000; ++round) {
        const int32_t sw = 1 + int32_t(rng() % 50), sh = 1 + int32_t(rng() % 5);
        const std::vector<uint32_t> source = RandomPixels(rng, size_t(sw) * sh);
        // A run may be empty. The buffers hold n + 1 words, so their data pointer is valid even
        // then.
        const int32_t n = int32_t(rng() % 40);
        int32_t k0 = int32_t(rng() % 1000);
        float s0 = static_cast<float>(rng() % (sw * 8)) / 8.0f;
        float step = static_cast<float>(rng() % 64) / 37.0f;
        if (rng() % 4 == 0) {
            // Unscaled: whole positions one apart, running past the row's end.
            s0 = static_cast<float>(rng() % sw);
            step = 1.0f;
            k0 = int32_t(rng() % 4);
        }
        // The row position is clamped before the kernels see it; the column positions go in as
        // they are.
        const float py = nu_raster::ClampPosition(static_cast<float>(rng() % (sh * 8)) / 8.0f, sh);
        const std::vector<uint32_t> destination = RandomPixels(rng, size_t(n) + 1);
        const uint32_t g = rng() % 256;
        // The pattern marks words not written. A vector kernel that stores past n changes the last
        // word and fails the comparison with this buffer.
        std::vector<uint32_t> expected(size_t(n) + 1, 0x5A5A5A5Au);
        plain.sampleRow(source.data(), sw, sh, py, s0, step, k0, n, expected.data());
        std::vector<uint32_t> across(size_t(n) + 1, 0x5A5A5A5Au), down(size_t(n) + 1, 0x5A5A5A5Au);
        const uint32_t wy = rng() % 256;
        // The horizontal and vertical kernels are called only for sources of two columns or more.
        // For one column, both buffers keep the pattern and are not compared.
        if (sw >= 2) {
            plain.horizontalRow(source.data(), sw, s0, step, k0, n, across.data());
            plain.verticalRow(expected.data(), destination.data(), wy, n, down.data());
        }
        // These two kernels work on the destination in place, so each level must start from its
        // own copy of it.
        std::vector<uint32_t> blended = destination, copied = destination;
        plain.alphablendRow(blended.data(), expected.data(), n, g);
        plain.copyRow(copied.data(), expected.data(), n, g);
        for (int32_t level = 1; level <= kMachineLevel; ++level) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " level " << level);
            const nu_raster::StretchRowKernels& k = nu_raster::StretchRowsOfLevel(level);
            std::vector<uint32_t> samples(size_t(n) + 1, 0x5A5A5A5Au);
            k.sampleRow(source.data(), sw, sh, py, s0, step, k0, n, samples.data());
            ASSERT_EQ(expected, samples);  // and the word after the run untouched
            if (sw >= 2) {
                std::vector<uint32_t> h(size_t(n) + 1, 0x5A5A5A5Au), v(size_t(n) + 1, 0x5A5A5A5Au);
                k.horizontalRow(source.data(), sw, s0, step, k0, n, h.data());
                // The input is level 0's row, not this level's samples, so a difference here
                // belongs to the vertical kernel alone. The blend and copy kernels below are fed
                // the same way.
                k.verticalRow(expected.data(), destination.data(), wy, n, v.data());
                ASSERT_EQ(across, h);
                ASSERT_EQ(down, v);
            }
            std::vector<uint32_t> b = destination, c = destination;
            k.alphablendRow(b.data(), expected.data(), n, g);
            k.copyRow(c.data(), expected.data(), n, g);
            ASSERT_EQ(blended, b);
            ASSERT_EQ(copied, c);
        }
    }
}

// A blit from the target's own pixels a few pixels along the same row reads
// what the plain form has already written.
TEST(StretchLevels, BlitsWithinOneBitmapAgree) {
    std::mt19937 rng(11);
    const std::vector<uint32_t> before = RandomPixels(rng, 40 * 6);
    const NuRasterTarget t{nullptr, 40, 6, 0, 0, 39, 5};
    for (int32_t op = 1; op <= 16; ++op)
        for (int32_t shift = -5; shift <= 5; ++shift)
            for (int32_t rows = -1; rows <= 1; ++rows) {
                // The target columns are 8 to 30 and the rows 1 to 4. With shifts of -5 to 5 and
                // rows of -1 to 1, the source spans columns 3 to 35 and rows 0 to 5, which stays
                // inside the 40 x 6 bitmap, so source clipping plays no part.
                Call c;
                c.family = stretch_levels::kBlit;
                c.sourceIsTarget = true;
                c.op = op;
                c.alpha = 200;
                c.rect = {8, 1, 30, 4};
                c.blitX = 8 + shift;
                c.blitY = 1 + rows;
                // The empty source is a placeholder: with sourceIsTarget set, DrawnAt passes the
                // run's own pixels instead.
                const std::vector<uint32_t> plain = stretch_levels::DrawnAt(0, t, before, {}, c);
                for (int32_t level = 1; level <= kMachineLevel; ++level)
                    ASSERT_EQ(plain, stretch_levels::DrawnAt(level, t, before, {}, c))
                        << "op " << op << " shift " << shift << " rows " << rows << " level " << level;
            }
}

// Degenerate ranges draw what level 0 draws (here: nothing or clipped
// pixels), never past the target.
TEST(StretchLevels, DegenerateRangesAgree) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The cases cover NaN, infinite and huge source ranges, a rectangle whose width of 4000000001
    // does not fit 32 bits, very wide sources, a rectangle whose right edge lies before its left,
    // and a one-pixel source.
    const struct {
        NuRect rect;
        float sx0, sy0, sx1, sy1;
        int32_t sw, sh;
    } cases[] = {
        {{0, 0, 31, 31}, 0, 0, nan, 3, 4, 4},
        {{0, 0, 31, 31}, -inf, 0, 3, 3, 4, 4},
        {{0, 0, 31, 31}, -3.0e38f, 0, 3.0e38f, 3, 4, 4},
        {{-2000000000, 0, 2000000000, 31}, 0, 0, 3, 3, 4, 4},
        {{0, 0, 31, 31}, 0, 0, 65535, 0, 65535, 1},
        {{0, 0, 0, 0}, 0, 0, 65534, 3, 65535, 4},
        {{5, 5, 4, 31}, 0, 0, 3, 3, 4, 4},
        {{0, 0, 31, 31}, 0, 0, 0, 0, 1, 1},
    };
    std::mt19937 rng(3);
    for (const auto& c : cases) {
        const std::vector<uint32_t> source = RandomPixels(rng, size_t(c.sw) * c.sh);
        const std::vector<uint32_t> before = RandomPixels(rng, 32 * 32);
        // The clip lies inside the bitmap on all sides, so a pixel written beyond it lands in the
        // buffer, where the comparison can see it.
        const NuRasterTarget t{nullptr, 32, 32, 2, 3, 29, 30};
        const NuRasterSource s{source.data(), c.sw, c.sh};
        for (int32_t op = 1; op <= 16; ++op) {
            Call call;
            // The family stays kStretch and the alpha 255, the defaults of Call.
            call.op = op;
            call.rect = c.rect;
            call.sx0 = c.sx0, call.sy0 = c.sy0, call.sx1 = c.sx1, call.sy1 = c.sy1;
            const std::vector<uint32_t> plain = stretch_levels::DrawnAt(0, t, before, s, call);
            // Level 0 is checked against the starting pixels here. The other levels need no such
            // check, since they must equal level 0.
            for (int32_t y = 0; y < 32; ++y) {
                for (int32_t x = 0; x < 32; ++x) {
                    if (!t.Inside(x, y)) {
                        ASSERT_EQ(before[size_t(y) * 32 + x], plain[size_t(y) * 32 + x]);
                    }
                }
            }
            for (int32_t level = 1; level <= kMachineLevel; ++level)
                ASSERT_EQ(plain, stretch_levels::DrawnAt(level, t, before, s, call)) << "op " << op;
        }
    }
}

}  // namespace
