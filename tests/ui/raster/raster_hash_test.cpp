/*
 * Pins the exact bytes the raster families write, by folding long pseudo-random sweeps of drawing
 * calls into one 64-bit hash and comparing it with a recorded value. Both sweeps take their
 * pixels, clips and arguments from a single Lcg, make twelve calls on one canvas for each pair of
 * family and operation, and then add that canvas to the hash. The generator runs on through the
 * whole sweep, so adding, dropping or reordering a single draw changes the calls after it and with
 * them the hash. The last test repeats both sweeps at each processor level.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "primitives/dispatch/cpu_level.h"
#include "tests/ui/raster/raster_test_support.h"
#include "tests/ui/raster/stretch_levels.h"
#include "ui/raster/alpha_mask_draw.h"
#include "ui/raster/block_transfer.h"
#include "ui/raster/fill_rectangle.h"
#include "ui/raster/integer_line.h"
#include "ui/raster/pattern_fill.h"
#include "ui/raster/circle_outline.h"
#include "ui/raster/filled_shapes.h"
#include "ui/raster/fractional_line.h"
#include "ui/raster/polygon_fill.h"
#include "ui/raster/rectangle_outline.h"
#include "ui/raster/stretch_blit.h"

using namespace raster_test;
using namespace nu_raster;

namespace {

// A fixed sweep of every family in every operation, with its own simple
// generator so both builds draw the same calls. The square roots and
// positions are single precision and the lines double, so both builds must
// write the same bytes.
struct Lcg {
    uint32_t s = 0x2545f491u;
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform.
    uint32_t Next() { return s = s * 1664525u + 1013904223u; }
    // Both bounds are included, and hi must not be below lo. The shift drops the low bits, which
    // repeat soonest in such a generator, and leaves 24 bits, so the int is not negative:
    // Range(-8, 50) adds a remainder from 0 to 58 to -8.
    int Range(int lo, int hi) { return lo + int(Next() >> 8) % (hi - lo + 1); }
    // 24 bits fit a float's significand, so the conversion and the division are exact. The result
    // is at least 0 and below 1.
    float Unit() { return float(Next() >> 8) / float(1 << 24); }
};

uint64_t SweepHash() {
    Lcg g;
    // Filled once and then only read: the blits of the whole sweep share this source.
    Canvas src(13, 9);
    for (auto& p : src.pixels)
        p = g.Next();
    uint64_t h = UINT64_C(1469598103934665603);
    for (int family = 0; family < 11; ++family)
        for (int op = 1; op <= 16; ++op) {
            // Each pair starts on fresh noise. Its twelve calls draw over one another, so a wrong
            // byte can also feed into later calls.
            Canvas c(48, 40);
            for (auto& p : c.pixels)
                p = g.Next();
            // Drawn before the call (argument order is unspecified), last
            // first as the hashes were taken.
            const int clipBottom = g.Range(30, 39), clipRight = g.Range(36, 47);
            const int clipTop = g.Range(0, 6), clipLeft = g.Range(0, 6);
            c.Clip(clipLeft, clipTop, clipRight, clipBottom);
            for (int call = 0; call < 12; ++call) {
                // Elements in braces are evaluated from left to right, so these four draws have a
                // fixed order, unlike function arguments.
                const NuColor k{uint8_t(g.Next()), uint8_t(g.Next()), uint8_t(g.Next()), uint8_t(g.Next())};
                // Left can reach 50 while right can be as low as -8, so inverted rectangles and
                // ones that hang over the canvas occur too.
                NuRect r{g.Range(-8, 50), g.Range(-8, 42), g.Range(-8, 55), g.Range(-8, 47)};
                const NuPoint p{g.Range(-5, 52), g.Range(-5, 44)};
                const int radius = g.Range(0, 30);
                // Starts as low as -1 and sizes up to 13 x 9 let the stretched area begin before
                // the source or run past its end.
                const float fx = g.Unit() * 14 - 1, fy = g.Unit() * 10 - 1;
                // Every value drawn before the call: argument order is unspecified.
                const float fw = g.Unit() * 13, fh = g.Unit() * 9;
                // Drawn for each family, whether its call uses them or not, so a change to one
                // case's arguments leaves the sequence alone.
                const int i0 = g.Range(-5, 14), i1 = g.Range(-5, 10), i2 = g.Range(0, 12);
                const NuPointF a{g.Unit() * 60.0 - 6, g.Unit() * 50.0 - 5};
                const NuPointF b{g.Unit() * 60.0 - 6, g.Unit() * 50.0 - 5};
                switch (family) {
                case 0: kBitBlt[op](c.target, r, src.Source(), i0, i1, k); break;
                case 1: kStretchBlt[op](c.target, r, src.Source(), fx, fy, fx + fw, fy + fh, k); break;
                // Here and in the next case one axis is fractional; the other spans i2 / 2, which
                // is 0 to 6 whole pixels.
                case 2: kStretchBltH[op](c.target, r, src.Source(), fx, i1, fx + fw, i1 + i2 / 2, k); break;
                case 3: kStretchBltV[op](c.target, r, src.Source(), i0, fy, i0 + i2 / 2, fy + fh, k); break;
                case 4: kRectangle[op](c.target, r, k); break;
                case 5: kCircle[op](c.target, p, radius, k); break;
                case 6: kFillCircle[op](c.target, p, radius, k); break;
                case 7: kRoundRectangle[op](c.target, r, i2, k); break;
                case 8: kFillRoundRectangle[op](c.target, r, i2, k); break;
                case 9: kLineF[op](c.target, a, b, k); break;
                default: {
                    NuArray<NuPoint> poly;
                    // This case takes further draws: a count, then two for each point. Points may
                    // lie up to 6 left of or above the canvas and 7 past its last column or row.
                    const int n = g.Range(3, 7);
                    for (int i = 0; i < n; ++i)
                        poly.Append(NuPoint{g.Range(-6, 54), g.Range(-6, 46)});
                    kFillPolygon[op](c.target, poly, k);
                }
                }
            }
            // The hash so far goes in with the new pixels, which makes the order of families and
            // operations part of the result.
            h = Hash(h, c.pixels);
        }
    return h;
}

TEST(RasterSweep, BothBuildsWriteTheSameBytes) {
    const uint64_t h = SweepHash();
    // Printed in the hexadecimal form of the constant below, whether or not the two match.
    std::printf("raster sweep hash %016llx\n", static_cast<unsigned long long>(h));
    EXPECT_EQ(h, UINT64_C(0x0ae19e337eeae561)) << "the sweep's bytes changed";
}

using FillFn = void(const NuRasterTarget&, NuRect&, const NuColor&);
using PatFn = void(const NuRasterTarget&, NuRect&, const NuRasterSource&, const NuRect&, uint8_t, int32_t, int32_t);
using MaskFn = void(const NuRasterTarget&, NuRect&, const NuAlphaMask&, NuPoint, const NuColor&);
using LineFn = void(const NuRasterTarget&, NuPoint, NuPoint, const NuColor&);
FillFn* const kFills[kColorOpCount] = NU_RASTER_OP_TABLE(FillRectangle);
PatFn* const kPats[kColorOpCount] = NU_RASTER_OP_TABLE(PatBlt);
MaskFn* const kMasks[kColorOpCount] = NU_RASTER_OP_TABLE(AlphaMask);
LineFn* const kLines[kColorOpCount] = NU_RASTER_OP_TABLE(Line);

// The same kind of sweep over the fills, pattern fills, masks (without and
// with run lists), integer lines and the dotted line.
uint64_t SecondSweepHash() {
    Lcg g;
    Canvas src(13, 9);
    for (auto& p : src.pixels)
        p = g.Next();
    // Both masks get the same coverage but only runs builds spans, so families 2 and 3 draw one
    // shape by two routes, though with different random arguments.
    NuAlphaMask plain, runs;
    plain.Create(21, 18);
    runs.Create(21, 18);
    for (int32_t y = 0; y < 18; ++y)
        for (int32_t x = 0; x < 21; ++x) {
            // The top byte, with values below 80 turned into 0. About 80 in 256 pixels are
            // therefore empty, which puts gaps between the runs.
            const uint32_t v = g.Next() >> 24;
            plain.SetCoverage(x, y, uint8_t(v < 80 ? 0 : v));
            runs.SetCoverage(x, y, uint8_t(v < 80 ? 0 : v));
        }
    // Has to follow the last SetCoverage, so that the spans describe the finished mask.
    runs.BuildSpans();
    uint64_t h = UINT64_C(1469598103934665603);
    for (int family = 0; family < 6; ++family)
        for (int op = 1; op <= 16; ++op) {
            Canvas c(48, 40);
            for (auto& p : c.pixels)
                p = g.Next();
            // Drawn before the call (argument order is unspecified), last
            // first as the hashes were taken.
            const int clipBottom = g.Range(30, 39), clipRight = g.Range(36, 47);
            const int clipTop = g.Range(0, 6), clipLeft = g.Range(0, 6);
            c.Clip(clipLeft, clipTop, clipRight, clipBottom);
            for (int call = 0; call < 12; ++call) {
                const NuColor k{uint8_t(g.Next()), uint8_t(g.Next()), uint8_t(g.Next()), uint8_t(g.Next())};
                NuRect r{g.Range(-8, 50), g.Range(-8, 42), g.Range(-8, 55), g.Range(-8, 47)};
                const NuPoint p{g.Range(-5, 52), g.Range(-5, 44)};
                const NuPoint q{g.Range(-5, 52), g.Range(-5, 44)};
                // Drawn first because they are the lower bounds for the tile's right and bottom.
                // The tile is thus never empty and stays within the 13 x 9 source.
                const int t0 = g.Range(0, 12), t1 = g.Range(0, 8);
                const NuRect tile{t0, t1, g.Range(t0, 12), g.Range(t1, 8)};
                const NuPoint o{g.Range(-4, 10), g.Range(-4, 10)};
                // Channels are listed as blue, green, red, alpha, so the second colour takes its
                // blue from k's red, its green from k's blue and its red from k's green, at half
                // the alpha.
                const NuColor pair[2] = {k, NuColor{k.red, k.blue, k.green, uint8_t(k.alpha / 2)}};
                switch (family) {
                case 0: kFills[op](c.target, r, k); break;
                // The origin goes in by value, so it stays at the unclipped corner even when the
                // call changes r.
                case 1: kPats[op](c.target, r, src.Source(), tile, k.alpha, r.left, r.top); break;
                case 2: kMasks[op](c.target, r, plain, o, k); break;
                case 3: kMasks[op](c.target, r, runs, o, k); break;
                case 4: kLines[op](c.target, p, q, k); break;
                // Takes no operation; the sixteen rounds differ by their random pixels and
                // arguments alone.
                default: LineDotted(c.target, p, q, pair); break;
                }
            }
            h = Hash(h, c.pixels);
        }
    return h;
}

TEST(RasterSweep, BothBuildsWriteTheSameBytesInTheSecondFamilies) {
    const uint64_t h = SecondSweepHash();
    std::printf("second raster sweep hash %016llx\n", static_cast<unsigned long long>(h));
    EXPECT_EQ(h, UINT64_C(0x73987ffcd72b361b)) << "the sweep's bytes changed";
}

// Every processor level the machine has writes the sweeps' bytes (the
// hashes of the two tests above).
TEST(RasterSweep, EveryProcessorLevelWritesTheSameBytes) {
    for (int32_t level = 0; level <= stretch_levels::MachineLevel(); ++level) {
        // The forced level outlasts the sweeps, so the former one is put back before the checks
        // and later tests run as they would have.
        const int32_t previous = NuSPCPULevel();
        NuSPForceCPULevel(level);
        const uint64_t first = SweepHash(), second = SecondSweepHash();
        NuSPForceCPULevel(previous);
        // The same two constants stand in the tests above. A change to the sweeps or to the bytes
        // drawn has to reach both places.
        EXPECT_EQ(first, UINT64_C(0x0ae19e337eeae561)) << "level " << level;
        EXPECT_EQ(second, UINT64_C(0x73987ffcd72b361b)) << "level " << level;
    }
}

} // namespace
