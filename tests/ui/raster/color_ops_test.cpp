/*
 * Checks the per-pixel colour operations and the HSV conversions behind them. Two function tables,
 * one drawing a colour with a coverage and one blending a source pixel with a global alpha, are
 * indexed by operation number and compared with raster_model for 1 to 16. Fixed tables of expected
 * colours then hold both the library and the model to known results, so an error common to both
 * would show there. Colours are written blue, green, red, alpha.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/color_hsv.h"
#include "tests/ui/raster/raster_model.h"
#include "ui/raster/color_ops.h"

namespace {

using ShapeFn = void(const NuColor&, NuColor&, uint8_t);
using BlitFn = void(uint8_t, NuColor&, NuColor&);

// Gives the template a plain function type so that the macro can place each instance in an array.
// Blit does the same for the other flavour.
template <class Op>
void Shape(const NuColor& c, NuColor& d, uint8_t coverage) {
    nu_raster::ShapePixel<Op>(c, d, coverage);
}

// The source is a reference that can be written to: the operation leaves the scaled alpha in it,
// so callers that need the source again must pass a copy.
template <class Op>
void Blit(uint8_t g, NuColor& d, NuColor& s) {
    nu_raster::BlitPixel<Op>(g, d, s);
}

ShapeFn* const kShape[] = NU_RASTER_OP_TABLE(Shape);
BlitFn* const kBlit[] = NU_RASTER_OP_TABLE(Blit);

bool Same(const NuColor& a, const NuColor& b) {
    return a.blue == b.blue && a.green == b.green && a.red == b.red && a.alpha == b.alpha;
}

std::string Text(const NuColor& c) {
    return "(" + std::to_string(c.blue) + "," + std::to_string(c.green) + "," + std::to_string(c.red) +
           "," + std::to_string(c.alpha) + ")";
}

struct Tuple {
    NuColor s, d;
    uint8_t k; // coverage or global alpha
};

// Returns 8 * 8 * 4 = 256 combinations of edge values plus 400 random ones. The edges lie around
// 0, the midpoint and 255, where rounding and clamping change.
std::vector<Tuple> Tuples() {
    std::vector<Tuple> t;
    const uint8_t edges[] = {0, 1, 2, 127, 128, 200, 254, 255};
    for (uint8_t v : edges)
        for (uint8_t w : edges)
            for (uint8_t k : {uint8_t(0), uint8_t(1), uint8_t(128), uint8_t(255)})
                t.push_back({NuColor{v, w, v, w}, NuColor{w, v, uint8_t(255 - v), v}, k});
    // The seed is fixed, and braces evaluate their elements from left to right, so the same tuples
    // come out on each run.
    std::mt19937 rng(7);
    for (int i = 0; i < 400; ++i) {
        auto b = [&]() { return uint8_t(rng() & 255); };
        t.push_back({NuColor{b(), b(), b(), b()}, NuColor{b(), b(), b(), b()}, b()});
    }
    return t;
}

TEST(ColorOps, EveryOperationInBothFlavoursMatchesTheModel) {
    const auto tuples = Tuples();
    for (int op = 1; op <= 16; ++op) {
        for (const Tuple& t : tuples) {
            // Both sides start from the same destination, because the operations change it in
            // place.
            NuColor got = t.d, want = t.d;
            kShape[op](t.s, got, t.k);
            raster_model::Shape(op, t.s, want, t.k);
            ASSERT_TRUE(Same(got, want)) << "shape op " << op << " s" << Text(t.s) << " d" << Text(t.d)
                                         << " cov " << int(t.k) << ": " << Text(got) << " vs " << Text(want);
            got = t.d;
            want = t.d;
            NuColor copy = t.s;
            kBlit[op](t.k, got, copy);
            raster_model::Blit(op, t.k, want, t.s);
            ASSERT_TRUE(Same(got, want)) << "blit op " << op << " s" << Text(t.s) << " d" << Text(t.d)
                                         << " g " << int(t.k) << ": " << Text(got) << " vs " << Text(want);
            // The side effect on the source is part of the contract: a global alpha of 128 on an
            // opaque source leaves 128 * 256 >> 8 = 128.
            EXPECT_EQ(copy.alpha, (t.k * (t.s.alpha + 1)) >> 8) << "blit op " << op;
        }
    }
}

TEST(ColorOps, NamedEffects) {
    struct Row {
        const char* name;
        int op;
        NuColor s, d;
        uint8_t coverage;
        NuColor want;
    };
    const NuColor black{0, 0, 0, 255};
    // Many of the odd-looking values follow from dividing by 256 instead of 255: full coverage
    // gives 255 * 255 >> 8 = 254, and an untouched 100 becomes 100 * 255 >> 8 = 99. Lighten scales
    // by the brightest channel: 100 + 99 = 199, so 50 becomes 50 * 199 / 100 = 99.
    const Row rows[] = {
        {"opaque alphablend is one below", 1, {255, 10, 0, 255}, black, 255, {254, 9, 0, 255}},
        {"zero coverage lowers by one", 1, {255, 255, 255, 255}, {100, 1, 0, 77}, 0, {99, 0, 0, 77}},
        {"zero alpha lowers modulate", 2, {0, 0, 0, 0}, {100, 1, 0, 77}, 255, {99, 0, 0, 77}},
        {"zero coverage lowers invert", 6, {0, 0, 0, 255}, {100, 1, 0, 77}, 0, {99, 0, 0, 77}},
        {"zero coverage keeps add", 7, {255, 255, 255, 255}, {100, 1, 0, 77}, 0, {100, 1, 0, 77}},
        {"zero coverage keeps lighten", 9, {255, 255, 255, 255}, {100, 1, 0, 77}, 0, {100, 1, 0, 77}},
        {"copy with full coverage is exact", 3, {1, 2, 3, 4}, {9, 9, 9, 9}, 255, {1, 2, 3, 4}},
        {"overlay on transparent replaces", 4, {10, 20, 30, 255}, {200, 200, 200, 0}, 100, {10, 20, 30, 100}},
        {"overlay on opaque caps alpha", 4, {0, 0, 0, 99}, {255, 255, 255, 200}, 255, {155, 155, 155, 255}},
        {"add saturates", 7, {200, 200, 200, 255}, {100, 100, 100, 9}, 255, {255, 255, 255, 9}},
        {"subtract clamps", 8, {200, 200, 200, 255}, {100, 100, 100, 9}, 255, {0, 0, 0, 9}},
        {"add and overflow wraps", 16, {200, 200, 200, 0}, {100, 100, 100, 9}, 0, {44, 44, 44, 9}},
        {"lighten of black is grey", 9, {0, 99, 0, 255}, black, 255, {99, 99, 99, 255}},
        {"darken of black stays black", 10, {0, 99, 0, 255}, black, 255, black},
        {"lighten keeps the hue", 9, {0, 0, 99, 255}, {50, 100, 0, 1}, 255, {99, 199, 0, 1}},
        {"lighten by contrast 255", 14, {255, 255, 255, 255}, {1, 2, 3, 4}, 255, {255, 255, 255, 4}},
        {"lighten by contrast of 0 keeps", 14, {0, 0, 0, 255}, {1, 2, 3, 4}, 255, {1, 2, 3, 4}},
        {"darken by contrast 0", 15, {0, 0, 0, 255}, {1, 2, 250, 4}, 255, {0, 0, 0, 4}},
        {"darken by contrast of 255 keeps", 15, {255, 255, 255, 255}, {1, 2, 250, 4}, 255, {1, 2, 250, 4}},
        {"difference clamps at 0", 11, {10, 200, 0, 255}, {50, 100, 0, 8}, 255, {0, 99, 0, 8}},
        {"modulate with white", 2, {255, 255, 255, 255}, {200, 1, 0, 5}, 255, {199, 0, 0, 5}},
        {"dec contrast 0 goes grey", 13, {0, 0, 0, 255}, {255, 0, 127, 5}, 255, {126, 126, 126, 5}},
        {"inc contrast 255 keeps", 12, {255, 255, 255, 255}, {200, 0, 127, 5}, 255, {199, 0, 126, 5}},
    };
    for (const Row& r : rows) {
        NuColor d = r.d;
        kShape[r.op](r.s, d, r.coverage);
        EXPECT_TRUE(Same(d, r.want)) << r.name << ": " << Text(d) << " want " << Text(r.want);
        // The model faces the same literals, which keeps it from drifting together with the
        // library.
        NuColor m = r.d;
        raster_model::Shape(r.op, r.s, m, r.coverage);
        EXPECT_TRUE(Same(m, r.want)) << r.name << " (model): " << Text(m);
    }
}

TEST(ColorOps, ColorTakesTheHueOfTheColourAndTheValueOfTheDestination) {
    struct Row {
        NuColor c;
        int hue;
    };
    // Hue runs round a circle of 0 to 255, with green at 85 and blue at 170. A red with a trace of
    // blue lies just below the full turn: blue 10 gives 255, while blue 1 is too little and yields
    // 0. Grey has no hue and reports 0.
    const Row rows[] = {
        {{0, 0, 255, 255}, 0},   {{0, 255, 0, 255}, 85}, {{255, 0, 0, 255}, 170},
        {{1, 0, 255, 255}, 0},   {{10, 0, 255, 255}, 255}, {{7, 7, 7, 255}, 0},
        {{255, 255, 0, 255}, 127}, // green wins a tie with blue
    };
    for (const Row& r : rows) {
        EXPECT_EQ(nu_raster::HueOf(r.c), r.hue) << Text(r.c);
        EXPECT_EQ(raster_model::Hue(r.c.red, r.c.green, r.c.blue), r.hue) << Text(r.c);
    }
    // Red onto an opaque grey destination: saturation 0 gives the grey back.
    NuColor d{128, 128, 128, 7};
    nu_raster::ShapePixel<nu_raster::OpColor>(NuColor{0, 0, 255, 255}, d, 255);
    EXPECT_TRUE(Same(d, NuColor{127, 127, 127, 7})) << Text(d);
    // Blue onto a saturated red destination: the result is blue at the same value.
    d = NuColor{0, 0, 200, 7};
    nu_raster::ShapePixel<nu_raster::OpColor>(NuColor{255, 0, 0, 255}, d, 255);
    NuColor want{0, 0, 200, 0};
    // Takes hue 170 from blue, and saturation 255 and value 200 from the destination; the expected
    // colour then gets the same final * 255 >> 8 as the blend.
    NuHSVToRGB(want, 170, 255, 200);
    EXPECT_TRUE(Same(d, NuColor{uint8_t((want.blue * 255) >> 8), uint8_t((want.green * 255) >> 8),
                                uint8_t((want.red * 255) >> 8), 7}))
        << Text(d);
}

TEST(ColorOps, HSVToRGBFollowsTheSectorSteps) {
    // Hue 255: q = 1530, sector 5, f = 250.
    NuColor c{0, 0, 0, 33};
    NuHSVToRGB(c, 255, 255, 255);
    // The fraction term is 256 * 250 >> 8 = 250, so x is (255 - 250) * 256 >> 8 = 5: the last hue
    // is a red with a little blue left, not pure red.
    const int x = ((255 - ((256 * 250) >> 8)) * 256) >> 8; // the odd-sector formula
    EXPECT_EQ(c.red, 255);
    EXPECT_EQ(c.green, 0);
    EXPECT_EQ(c.blue, x);
    EXPECT_EQ(c.alpha, 33);
    struct Row {
        uint8_t h, s, v;
        int r, g, b;
    };
    // A red of -1 means that no literal is given and only the formula below applies. Hue 85 is
    // such a case: 85 * 6 = 510 is sector 1 with f = 254, so green keeps a red of 1.
    const Row rows[] = {
        {0, 0, 77, 77, 77, 77},     {200, 0, 9, 9, 9, 9},       {0, 255, 255, 255, 0, 0},
        {85, 255, 255, -1, 0, 0},   {170, 255, 255, -1, 0, 0},  {43, 255, 255, -1, 0, 0},
        {128, 128, 200, -1, 0, 0},
    };
    for (const Row& r : rows) {
        NuColor o{1, 2, 3, 4};
        NuHSVToRGB(o, r.h, r.s, r.v);
        const int h = r.h, s = r.s, v = r.v;
        int er = v, eg = v, eb = v;
        if (s != 0) {
            // The largest hue gives 1530, and 1530 >> 8 is 5, so the sector stays within the six
            // rows of the table.
            const int q = h * 1530 / 255, sector = q >> 8, f = q % 256;
            const int p = ((255 - s) * (v + 1)) >> 8;
            // In even sectors the middle channel rises with f, in odd ones it falls.
            const int xx = sector % 2 ? ((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8
                                      : ((255 - (((255 - f) * (s + 1)) >> 8)) * (v + 1)) >> 8;
            const int t[6][3] = {{v, xx, p}, {xx, v, p}, {p, v, xx}, {p, xx, v}, {xx, p, v}, {v, p, xx}};
            er = t[sector][0];
            eg = t[sector][1];
            eb = t[sector][2];
        }
        EXPECT_EQ(o.red, er) << int(r.h);
        EXPECT_EQ(o.green, eg) << int(r.h);
        EXPECT_EQ(o.blue, eb) << int(r.h);
        EXPECT_EQ(o.alpha, 4);
        if (r.r >= 0) {
            EXPECT_EQ(o.red, r.r);
            EXPECT_EQ(o.green, r.g);
            EXPECT_EQ(o.blue, r.b);
        }
    }
}

TEST(ColorOps, HSVToRGBFRoundsWithSaturationAndTruncatesGrey) {
    NuColor c{1, 2, 3, 4};
    // The hue range excludes 1, so the colour must come back unchanged, not wrapped round to hue
    // 0.
    NuHSVToRGBF(c, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(Same(c, NuColor{1, 2, 3, 4})) << "a hue of 1 writes nothing";
    // 0.5 * 255 is 127.5 in both this call and the next, yet grey cuts it to 127 and a saturated
    // colour rounds it to 128.
    NuHSVToRGBF(c, 0.3f, 0.0f, 0.5f);
    EXPECT_TRUE(Same(c, NuColor{127, 127, 127, 4})) << "saturation 0 truncates";
    NuHSVToRGBF(c, 0.0f, 1.0f, 0.5f);
    EXPECT_EQ(c.red, 128) << "127.5 rounds up";
    EXPECT_EQ(c.green, 0);
    EXPECT_EQ(c.blue, 0);
    // The gradient's default stops: hues 0.8 .. 0 at saturation 1, value 0.5.
    struct Row {
        float h;
        int r, g, b;
    };
    // Hue 0.6 lies at 3.6 sixths of the circle, so green has fallen to 0.4 * 127.5 = 51 while blue
    // stays at 128.
    const Row rows[] = {{0.8f, 102, 0, 128}, {0.6f, 0, 51, 128}, {0.4f, 0, 128, 51}, {0.2f, 102, 128, 0},
                        {0.0f, 128, 0, 0}};
    for (const Row& r : rows) {
        NuColor o{0, 0, 0, 9};
        NuHSVToRGBF(o, r.h, 1.0f, 0.5f);
        EXPECT_EQ(o.red, r.r) << r.h;
        EXPECT_EQ(o.green, r.g) << r.h;
        EXPECT_EQ(o.blue, r.b) << r.h;
        EXPECT_EQ(o.alpha, 9);
    }
}

} // namespace
