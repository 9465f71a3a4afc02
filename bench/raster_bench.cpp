// The raster families beside the per-pixel model: each instance against the
// same frame whose pixel goes through the model's one switch over the
// operation. Goal: no instance slower than its baseline (ratio at most 1).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(NU_BENCH_PIXMAN)
#include <pixman.h>
#endif
#if defined(NU_BENCH_CAIRO)
#include <cairo.h>
#endif

#include "bench/median_reporter.h"
#include "primitives/dispatch/cpu_level.h"
#include "tests/ui/raster/raster_model.h"
#include "ui/raster/alpha_mask_draw.h"
#include "ui/raster/block_transfer.h"
#include "ui/raster/fill_rectangle.h"
#include "ui/raster/integer_line.h"
#include "ui/raster/pattern_fill.h"
#include "ui/raster/circle_outline.h"
#include "ui/raster/filled_shapes.h"
#include "ui/raster/fractional_line.h"
#include "ui/raster/polygon_fill.h"
#include "ui/raster/stretch_blit.h"

namespace {

using namespace nu_raster;

// The model as an operation type; the operation number is read per pixel.
int gModelOp = 1;
// Takes the place of a real operation in the templates below. Write looks at gModelOp and not at
// kValue, so the 0 here selects nothing in it, and one instantiation of a family serves as the
// baseline for every operation.
struct SwitchOp : WordOp<SwitchOp> {
    static constexpr int32_t kValue = 0;
    static void Write(NuColor& d, const NuColor& s, uint32_t a) { raster_model::Apply(gModelOp, d, s, int(a)); }
};

// A pixel buffer filled with repeatable noise and a target that points into it. A copy of an Image
// would still draw into the first one's pixels, so they are used in place. Two images of one size
// start out with equal contents.
struct Image {
    std::vector<uint32_t> pixels;
    NuRasterTarget target;
    Image(int32_t w, int32_t h) : pixels(size_t(w) * h) {
        uint32_t v = 0x12345678u;
        for (auto& p : pixels)
            p = v = v * 1664525u + 1013904223u;
        // The last four values are inclusive corners, so an image 512 wide ends at 511.
        target = NuRasterTarget{pixels.data(), w, h, 0, 0, w - 1, h - 1};
    }
    // Borrows the pixels, so the Image has to outlive the source.
    NuRasterSource Source() const { return NuRasterSource{pixels.data(), target.width, target.height}; }
};

// In the order blue, green, red, alpha, as the pixman and cairo colours further down show. An
// alpha of 200 keeps the blends from degenerating into a plain copy.
const NuColor kColour{40, 160, 220, 200};

template <class Op>
void FillCircleCase(benchmark::State& state) {
    Image img(512, 512);
    for (auto _ : state)
        FillCircle<Op>(img.target, NuPoint{256, 256}, 200, kColour);
    state.SetItemsProcessed(state.iterations() * int64_t(3.14159 * 200 * 200));
}
template <class Op>
void FillRoundRectangleCase(benchmark::State& state) {
    Image img(512, 512);
    for (auto _ : state)
        FillRoundRectangle<Op>(img.target, NuRect{20, 20, 491, 491}, 60, kColour);
    // Both corners count, 491 - 20 + 1 = 472 a side; the rounding of the corners is not taken off
    // the pixel count.
    state.SetItemsProcessed(state.iterations() * 472 * 472);
}
template <class Op>
void CircleCase(benchmark::State& state) {
    Image img(512, 512);
    for (auto _ : state)
        Circle<Op>(img.target, NuPoint{256, 256}, 200, kColour);
    // The count assumes two pixels per unit of circumference: 2 * 1256.6, about 2,513.
    state.SetItemsProcessed(state.iterations() * int64_t(2 * 2 * 3.14159 * 200));
}
template <class Op>
void BitBltCase(benchmark::State& state) {
    Image img(512, 512), src(512, 512);
    for (auto _ : state) {
        // Set up anew for each call, so that a change the call might make to it cannot carry over
        // into the next iteration.
        NuRect r{0, 0, 511, 511};
        BitBlt<Op>(img.target, r, src.Source(), 0, 0, kColour);
    }
    state.SetItemsProcessed(state.iterations() * 512 * 512);
}
template <class Op>
void StretchBltCase(benchmark::State& state) {
    Image img(1024, 1024), src(256, 256);
    for (auto _ : state)
        StretchBlt<Op>(img.target, NuRect{0, 0, 1023, 1023}, src.Source(), 0, 0, 255, 255, kColour);
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
// Sixteen lines whose ends close in by one pixel each. The width is 497.4 - 2i against a constant
// height of 473.1, so the first 13 lines run mainly along x and the last 3 along y, and both
// directions are timed. Four pixels are counted per unit of a mean length near 680.
template <class Op>
void LineFCase(benchmark::State& state) {
    Image img(512, 512);
    for (auto _ : state)
        for (int i = 0; i < 16; ++i)
            LineF<Op>(img.target, NuPointF{3.3 + i, 7.1}, NuPointF{500.7 - i, 480.2}, kColour);
    state.SetItemsProcessed(state.iterations() * 16 * 4 * 680);
}
template <class Op>
void FillPolygonCase(benchmark::State& state) {
    Image img(512, 512);
    NuArray<NuPoint> star;
    // A concave star, so one row can hold separate spans: at y = 450 the two lower points are cut
    // at about x = 126 to 172 and 340 to 386.
    const NuPoint p[] = {{256, 10}, {310, 200}, {500, 200}, {345, 310}, {400, 500},
                         {256, 380}, {112, 500}, {167, 310}, {12, 200}, {202, 200}};
    for (auto& q : p)
        star.Append(q);
    for (auto _ : state)
        FillPolygon<Op>(img.target, star, kColour);
    state.SetItemsProcessed(state.iterations() * 110000);
}

template <class Op>
void FillRectangleCase(benchmark::State& state) {
    Image img(1920, 1080);
    for (auto _ : state) {
        NuRect r{0, 0, 1919, 1079};
        FillRectangle<Op>(img.target, r, kColour);
    }
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
template <class Op>
void PatBltCase(benchmark::State& state) {
    // The 16 x 16 tile fits the target exactly, 64 times across and 32 down.
    Image img(1024, 512), tile(16, 16);
    for (auto _ : state) {
        NuRect r{0, 0, 1023, 511};
        PatBlt<Op>(img.target, r, tile.Source(), NuRect{0, 0, 15, 15}, 200, 0, 0);
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 512);
}
// Glyph-like 12-pixel masks: a ring with anti-aliased edges.
const NuAlphaMask& Glyph(bool runs) {
    // Both masks are built on the first call, with the same coverage; withRuns also gets spans, so
    // a difference in time between them comes from the spans alone. The width of plain serves as
    // the mark for "not built yet".
    static NuAlphaMask plain, withRuns;
    if (plain.GetWidth() == 0) {
        for (NuAlphaMask* m : {&plain, &withRuns}) {
            m->Create(9, 12);
            for (int32_t y = 0; y < 12; ++y)
                for (int32_t x = 0; x < 9; ++x) {
                    // Squared distance from (4, 6): 9 to 20 is solid, 6 to 8 and 21 to 25 an edge
                    // of 110, the rest empty. (7, 6) has 9 and is solid, (6, 8) has 8 and is edge,
                    // the centre has 0 and stays a hole.
                    const int d = (x - 4) * (x - 4) + (y - 6) * (y - 6);
                    m->SetCoverage(x, y, uint8_t(d >= 9 && d <= 20 ? 255 : (d >= 6 && d <= 25 ? 110 : 0)));
                }
        }
        // Done once the coverage is complete, since the spans are derived from it.
        withRuns.BuildSpans();
    }
    return runs ? withRuns : plain;
}
template <class Op, bool kRuns>
void GlyphCase(benchmark::State& state) {
    // Cells of 10 x 14 hold glyphs of 9 x 12. The last one ends at x = 638 and y = 109, inside the
    // 640 x 120 image, so no glyph is clipped.
    Image img(640, 120);
    const NuAlphaMask& glyph = Glyph(kRuns);
    for (auto _ : state)
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t x = 0; x < 64; ++x) {
                NuRect r{x * 10, row * 14, x * 10 + 8, row * 14 + 11};
                AlphaMask<Op>(img.target, r, glyph, NuPoint{0, 0}, kColour);
            }
    state.SetItemsProcessed(state.iterations() * 8 * 64);  // glyphs
}
// AddPair takes case templates with one type parameter, so the choice of mask is fixed here.
template <class Op>
void GlyphPlainCase(benchmark::State& state) { GlyphCase<Op, false>(state); }
template <class Op>
void GlyphRunsCase(benchmark::State& state) { GlyphCase<Op, true>(state); }
template <class Op>
void PolyLineCase(benchmark::State& state) {
    Image img(1024, 768);
    std::vector<NuPoint> points(2000);
    uint32_t v = 99;
    for (auto& p : points) {
        // The top 10 bits give x from 0 to 1023 and the remainder gives y from 0 to 767, so every
        // point lies inside the image.
        v = v * 1664525u + 1013904223u;
        p = NuPoint{int32_t(v >> 22), int32_t((v >> 8) % 768)};
    }
    for (auto _ : state)
        for (size_t i = 1; i < points.size(); ++i)
            Line<Op>(img.target, points[i - 1], points[i], kColour);
    state.SetItemsProcessed(state.iterations());  // polylines
}

// Instance and baseline of one family in one operation.
struct Pair {
    // The full benchmark name including the operation, for example "BitBlt/op3" for a kValue of 3;
    // main looks up the medians by it.
    std::string family;
    int op;
};
std::vector<Pair> gPairs;

template <class Op, template <class> class CaseT>
void AddPair(const char* family) {
    // The real operation is registered under this name and the model under the same name plus
    // "/model"; the ratio table relies on that suffix.
    const std::string name = std::string(family) + "/op" + std::to_string(Op::kValue);
    benchmark::RegisterBenchmark(name.c_str(), CaseT<Op>::Run);
    benchmark::RegisterBenchmark((name + "/model").c_str(), [](benchmark::State& s) {
        // Set when the benchmark runs, not when it is registered: registration of all pairs comes
        // first, and the last one's number would otherwise hold for every model run.
        gModelOp = Op::kValue;
        CaseT<SwitchOp>::Run(s);
    });
    gPairs.push_back({name, Op::kValue});
}

// Function templates cannot be passed as template arguments, so each case is wrapped in a class
// template with a static Run: NU_CASE(BitBlt) makes BitBltT, which calls BitBltCase.
#define NU_CASE(Name)                                                                                       \
    template <class Op>                                                                                     \
    struct Name##T {                                                                                        \
        static void Run(benchmark::State& s) { Name##Case<Op>(s); }                                         \
    };
NU_CASE(FillCircle)
NU_CASE(FillRoundRectangle)
NU_CASE(Circle)
NU_CASE(BitBlt)
NU_CASE(StretchBlt)
NU_CASE(LineF)
NU_CASE(FillPolygon)
NU_CASE(FillRectangle)
NU_CASE(PatBlt)
NU_CASE(GlyphPlain)
NU_CASE(GlyphRuns)
NU_CASE(PolyLine)

// --- The families at the level in use and at level 0, beside pixman doing
// the same work on the same sizes. pixman works on premultiplied pixels, so
// its bytes differ from ours by design; only the time is compared.
struct Anchored {
    std::string name;
    int64_t pixels;  // for the polylines: their points
    bool polyline;
};
std::vector<Anchored> gAnchored;

// Runs the body at a forced level (-1: the level in use).
template <class Body>
void AtLevel(benchmark::State& state, int32_t level, int64_t pixels, Body body) {
    // The level is global, so the one found here is put back after the loop; otherwise a run at
    // level 0 would carry over into the later benchmarks and into the level printed at the end.
    const int32_t previous = NuSPCPULevel();
    if (level >= 0)
        NuSPForceCPULevel(level);
    for (auto _ : state)
        body();
    NuSPForceCPULevel(previous);
    state.SetItemsProcessed(state.iterations() * pixels);
}

// Shared by our cases and their pixman counterparts, so both sides handle the same number of
// pixels.
constexpr int32_t kStretchSource = 256, kStretchTarget = 1024;
constexpr int32_t kBlitSide = 512;
constexpr int32_t kFillWidth = 1920, kFillHeight = 1080;

void OursCopyBlit(benchmark::State& state, int32_t level) {
    Image img(kBlitSide, kBlitSide), src(kBlitSide, kBlitSide);
    AtLevel(state, level, int64_t(kBlitSide) * kBlitSide, [&] {
        NuRect r{0, 0, kBlitSide - 1, kBlitSide - 1};
        CopyRect(img.target, r, src.Source(), 0, 0);
    });
}
void MemcpyCopy(benchmark::State& state) {
    Image img(kBlitSide, kBlitSide), src(kBlitSide, kBlitSide);
    for (auto _ : state) {
        // Four bytes a pixel, 1 MiB in all; ClobberMemory makes the compiler carry out the writes.
        std::memcpy(img.pixels.data(), src.pixels.data(), img.pixels.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlitSide * kBlitSide);
}
void OursSolidFill(benchmark::State& state, int32_t level) {
    Image img(kFillWidth, kFillHeight);
    AtLevel(state, level, int64_t(kFillWidth) * kFillHeight, [&] {
        NuRect r{0, 0, kFillWidth - 1, kFillHeight - 1};
        FillRectangle<OpCopy>(img.target, r, kColour);
    });
}
void OursBlendedFill(benchmark::State& state, int32_t level) {
    Image img(kFillWidth, kFillHeight);
    AtLevel(state, level, int64_t(kFillWidth) * kFillHeight, [&] {
        NuRect r{0, 0, kFillWidth - 1, kFillHeight - 1};
        FillRectangle<OpAlphablend>(img.target, r, kColour);
    });
}
void OursAlphaOver(benchmark::State& state, int32_t level) {
    Image img(kBlitSide, kBlitSide), src(kBlitSide, kBlitSide);
    AtLevel(state, level, int64_t(kBlitSide) * kBlitSide, [&] {
        NuRect r{0, 0, kBlitSide - 1, kBlitSide - 1};
        BitBlt<OpAlphablend>(img.target, r, src.Source(), 0, 0, kColour);
    });
}
template <class Op>
void OursBilinear(benchmark::State& state, int32_t level) {
    Image img(kStretchTarget, kStretchTarget), src(kStretchSource, kStretchSource);
    AtLevel(state, level, int64_t(kStretchTarget) * kStretchTarget, [&] {
        // Alpha is 255 here, where StretchBltCase uses kColour: pixman's counterpart has no mask
        // that would weaken the source.
        StretchBlt<Op>(img.target, NuRect{0, 0, kStretchTarget - 1, kStretchTarget - 1}, src.Source(), 0, 0,
                       kStretchSource - 1, kStretchSource - 1, NuColor{0, 0, 0, 255});
    });
}
void OursGlyphs(benchmark::State& state, int32_t level) {
    Image img(640, 120);
    const NuAlphaMask& glyph = Glyph(true);
    // Counts the whole 9 x 12 box of each glyph, empty pixels included: 55,296 per iteration.
    AtLevel(state, level, 8 * 64 * 9 * 12, [&] {
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t x = 0; x < 64; ++x) {
                NuRect r{x * 10, row * 14, x * 10 + 8, row * 14 + 11};
                AlphaMask<OpAlphablend>(img.target, r, glyph, NuPoint{0, 0}, kColour);
            }
    });
}

// A spectrum-like curve: 2000 points across an 800 x 300 surface, as the
// product's viewer draws four of every tick, with the jitter of a measured
// spectrum.
constexpr int32_t kCurveWidth = 800, kCurveHeight = 300, kCurvePoints = 2000;
// Made once and then shared, so our cases and cairo draw the same curve.
const std::vector<NuPointF>& CurvePoints() {
    static std::vector<NuPointF> points;
    if (points.empty()) {
        uint32_t v = 71;
        for (int32_t i = 0; i < kCurvePoints; ++i) {
            v = v * 1664525u + 1013904223u;
            // The top byte becomes a jitter from -6 to 6. With the 110 of the wave, y stays
            // between 34 and 266, inside the 300 rows. x moves by 0.3995 a point, so two or three
            // points fall in each pixel column.
            const double jitter = double(v >> 24) / 255.0 * 12.0 - 6.0;
            points.push_back(NuPointF{0.5 + i * double(kCurveWidth - 1) / kCurvePoints,
                                      150.0 + 110.0 * std::sin(i * 0.0071) * std::cos(i * 0.0013) + jitter});
        }
    }
    return points;
}
void OursPolyLineF(benchmark::State& state, int32_t level) {
    Image img(kCurveWidth, kCurveHeight);
    const std::vector<NuPointF>& points = CurvePoints();
    AtLevel(state, level, kCurvePoints, [&] {
        for (size_t i = 1; i < points.size(); ++i)
            LineF<OpAlphablend>(img.target, points[i - 1], points[i], kColour);
    });
}
void OursPolyLine(benchmark::State& state, int32_t level) {
    Image img(kCurveWidth, kCurveHeight);
    std::vector<NuPoint> points;
    // Rounding can put neighbours on the same pixel: points 0, 1 and 2 at x = 0.5, 0.90 and 1.30
    // all get x = 1. Segments whose ends coincide are left out below, yet the count stays at 2,000
    // points.
    for (const NuPointF& p : CurvePoints())
        points.push_back(NuPoint{int32_t(std::lround(p.x)), int32_t(std::lround(p.y))});
    AtLevel(state, level, kCurvePoints, [&] {
        for (size_t i = 1; i < points.size(); ++i)
            if (points[i].x != points[i - 1].x || points[i].y != points[i - 1].y)
                Line<OpAlphablend>(img.target, points[i - 1], points[i], kColour);
    });
}

#if defined(NU_BENCH_PIXMAN)
// The pixman twin of Image, filled from the same sequence. pixman draws straight into the vector
// and does not own it; the destructor body drops the image before the vector goes.
struct PixmanImage {
    std::vector<uint32_t> pixels;
    pixman_image_t* image;
    PixmanImage(int32_t w, int32_t h) : pixels(size_t(w) * h) {
        uint32_t v = 0x12345678u;
        for (auto& p : pixels)
            p = v = v * 1664525u + 1013904223u;
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels.data(), w * 4);
    }
    ~PixmanImage() { pixman_image_unref(image); }
};
void PixmanCopyBlit(benchmark::State& state) {
    PixmanImage dst(kBlitSide, kBlitSide), src(kBlitSide, kBlitSide);
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_SRC, src.image, nullptr, dst.image, 0, 0, 0, 0, 0, 0, kBlitSide,
                                 kBlitSide);
    state.SetItemsProcessed(state.iterations() * kBlitSide * kBlitSide);
}
void PixmanSolidFill(benchmark::State& state) {
    PixmanImage dst(kFillWidth, kFillHeight);
    // pixman_fill takes its stride in 32-bit words, hence the width and not width * 4. The last
    // value is kColour packed as alpha C8 (200), red DC (220), green A0 (160) and blue 28 (40).
    for (auto _ : state)
        pixman_fill(dst.pixels.data(), kFillWidth, 32, 0, 0, kFillWidth, kFillHeight, 0xC8DCA028u);
    state.SetItemsProcessed(state.iterations() * kFillWidth * kFillHeight);
}
void PixmanBlendedFill(benchmark::State& state) {
    PixmanImage dst(kFillWidth, kFillHeight);
    // pixman's colour channels have 16 bits; multiplying by 257 maps 0 to 0 and 255 to 65535
    // exactly.
    const pixman_color_t colour{220 * 257, 160 * 257, 40 * 257, 200 * 257};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, dst.image, 0, 0, 0, 0, 0, 0, kFillWidth,
                                 kFillHeight);
    pixman_image_unref(solid);
    state.SetItemsProcessed(state.iterations() * kFillWidth * kFillHeight);
}
void PixmanAlphaOver(benchmark::State& state) {
    PixmanImage dst(kBlitSide, kBlitSide), src(kBlitSide, kBlitSide);
    // The mask contributes just its alpha, a constant 200 of 255 applied to the source on top of
    // the source's own.
    const pixman_color_t alpha{0, 0, 0, 200 * 257};
    pixman_image_t* mask = pixman_image_create_solid_fill(&alpha);
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_OVER, src.image, mask, dst.image, 0, 0, 0, 0, 0, 0, kBlitSide,
                                 kBlitSide);
    pixman_image_unref(mask);
    state.SetItemsProcessed(state.iterations() * kBlitSide * kBlitSide);
}
void PixmanScaled(benchmark::State& state, pixman_op_t op, pixman_filter_t filter) {
    PixmanImage dst(kStretchTarget, kStretchTarget), src(kStretchSource, kStretchSource);
    pixman_transform_t t;
    // pixman's transform leads from target to source, so enlarging needs a factor below 1: 255 /
    // 1023 is about 0.249, which takes target pixel 1023 to about source pixel 255.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(double(kStretchSource - 1) / (kStretchTarget - 1)),
                                pixman_double_to_fixed(double(kStretchSource - 1) / (kStretchTarget - 1)));
    pixman_image_set_transform(src.image, &t);
    pixman_image_set_filter(src.image, filter, nullptr, 0);
    for (auto _ : state)
        pixman_image_composite32(op, src.image, nullptr, dst.image, 0, 0, 0, 0, 0, 0, kStretchTarget,
                                 kStretchTarget);
    state.SetItemsProcessed(state.iterations() * kStretchTarget * kStretchTarget);
}
void PixmanGlyphs(benchmark::State& state) {
    PixmanImage dst(640, 120);
    std::vector<uint8_t> coverage(12 * 12, 0);  // a8 rows padded to 4 bytes
    // The mask without spans will do, as its coverage equals that of the one our case draws.
    const NuAlphaMask& glyph = Glyph(false);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 9; ++x)
            coverage[size_t(y) * 12 + x] = glyph.GetCoverage(x, y);
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, 9, 12, reinterpret_cast<uint32_t*>(coverage.data()), 12);
    const pixman_color_t colour{220 * 257, 160 * 257, 40 * 257, 200 * 257};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    for (auto _ : state)
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t x = 0; x < 64; ++x)
                pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, dst.image, 0, 0, 0, 0, x * 10, row * 14, 9, 12);
    pixman_image_unref(solid);
    pixman_image_unref(mask);
    state.SetItemsProcessed(state.iterations() * 8 * 64 * 9 * 12);
}
#endif

#if defined(NU_BENCH_CAIRO)
// cairo's antialiased stroke of the same curve, one pixel wide.
void CairoPolyLine(benchmark::State& state) {
    Image img(kCurveWidth, kCurveHeight);
    // cairo draws into the Image's own buffer, so the surface must be gone before img is; the
    // calls after the loop see to that.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(img.pixels.data()), CAIRO_FORMAT_ARGB32, kCurveWidth, kCurveHeight,
        kCurveWidth * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 220 / 255.0, 160 / 255.0, 40 / 255.0, 200 / 255.0);
    cairo_set_line_width(cr, 1.0);
    const std::vector<NuPointF>& points = CurvePoints();
    for (auto _ : state) {
        // cairo_stroke clears the path, so it is built again each time. The whole curve is blended
        // in one go, while our cases blend segment by segment.
        cairo_move_to(cr, points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i)
            cairo_line_to(cr, points[i].x, points[i].y);
        cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * kCurvePoints);
}
#endif

void AddAnchored(const std::string& name, void (*ours)(benchmark::State&, int32_t), int64_t pixels,
                 void (*anchor)(benchmark::State&), bool polyline = false) {
    // The lambdas run after this function has returned, so they hold the pointer by value. -1
    // leaves the level as it is.
    benchmark::RegisterBenchmark((name + "/level").c_str(), [ours](benchmark::State& s) { ours(s, -1); });
    benchmark::RegisterBenchmark((name + "/level0").c_str(), [ours](benchmark::State& s) { ours(s, 0); });
    if (anchor != nullptr)
        benchmark::RegisterBenchmark((name + "/anchor").c_str(), anchor);
    gAnchored.push_back({name, pixels, polyline});
}

void AddAnchoredCases() {
    // A library that is not built in leaves its anchors null, and AddAnchored then registers our
    // two levels alone.
    void (*copyAnchor)(benchmark::State&) = nullptr;
    void (*fillAnchor)(benchmark::State&) = nullptr;
    void (*overAnchor)(benchmark::State&) = nullptr;
    void (*blendedFillAnchor)(benchmark::State&) = nullptr;
    void (*bilinearOverAnchor)(benchmark::State&) = nullptr;
    void (*bilinearCopyAnchor)(benchmark::State&) = nullptr;
    void (*glyphAnchor)(benchmark::State&) = nullptr;
    void (*polylineAnchor)(benchmark::State&) = nullptr;
#if defined(NU_BENCH_CAIRO)
    polylineAnchor = CairoPolyLine;
#endif
#if defined(NU_BENCH_PIXMAN)
    copyAnchor = PixmanCopyBlit;
    fillAnchor = PixmanSolidFill;
    overAnchor = PixmanAlphaOver;
    blendedFillAnchor = PixmanBlendedFill;
    bilinearOverAnchor = [](benchmark::State& s) { PixmanScaled(s, PIXMAN_OP_OVER, PIXMAN_FILTER_BILINEAR); };
    bilinearCopyAnchor = [](benchmark::State& s) { PixmanScaled(s, PIXMAN_OP_SRC, PIXMAN_FILTER_BILINEAR); };
    glyphAnchor = PixmanGlyphs;
    // Registered directly, with no case of ours beside it, so it gets no row in the table.
    benchmark::RegisterBenchmark("Anchor/NearestOver/anchor",
                                 [](benchmark::State& s) { PixmanScaled(s, PIXMAN_OP_OVER, PIXMAN_FILTER_NEAREST); });
#endif
    AddAnchored("Anchor/CopyBlit", OursCopyBlit, int64_t(kBlitSide) * kBlitSide, copyAnchor);
    // PrintAnchored finds this by its full name for the last line it prints.
    benchmark::RegisterBenchmark("Anchor/CopyBlit/memcpy", MemcpyCopy);
    AddAnchored("Anchor/SolidFill", OursSolidFill, int64_t(kFillWidth) * kFillHeight, fillAnchor);
    AddAnchored("Anchor/BlendedFill", OursBlendedFill, int64_t(kFillWidth) * kFillHeight, blendedFillAnchor);
    AddAnchored("Anchor/ConstantAlphaOver", OursAlphaOver, int64_t(kBlitSide) * kBlitSide, overAnchor);
    AddAnchored("Anchor/BilinearOver", OursBilinear<OpAlphablend>, int64_t(kStretchTarget) * kStretchTarget,
                bilinearOverAnchor);
    AddAnchored("Anchor/BilinearCopy", OursBilinear<OpCopy>, int64_t(kStretchTarget) * kStretchTarget,
                bilinearCopyAnchor);
    AddAnchored("Anchor/GlyphsA8Over", OursGlyphs, 8 * 64 * 9 * 12, glyphAnchor);
    AddAnchored("Anchor/PolyLineF2000", OursPolyLineF, kCurvePoints, polylineAnchor, true);
    AddAnchored("Anchor/PolyLine2000", OursPolyLine, kCurvePoints, polylineAnchor, true);
}

void PrintAnchored(const NuMedianReporter& reporter) {
    std::printf("\nMpixel/s: level in use (%d), level 0, anchor (pixman; cairo for the polylines, in "
                "microseconds per polyline); time ours/anchor (at most 1 meets the goal)\n",
                NuSPCPULevel());
    // Pixels per nanosecond times 1,000 is Mpixel/s: 262,144 pixels in 100,000 ns give 2,621. It
    // relies on these benchmarks keeping the library's default unit, nanoseconds.
    auto rate = [](double ns, int64_t pixels) { return ns > 0 ? double(pixels) * 1e3 / ns : 0.0; };
    for (const Anchored& a : gAnchored) {
        const double level = reporter.Median(a.name + "/level"), zero = reporter.Median(a.name + "/level0");
        const double anchor = reporter.Median(a.name + "/anchor");
        auto micro = [](double ns) { return ns > 0 ? ns / 1e3 : 0.0; };
        if (a.polyline)
            std::printf("%-28s %9.1f %9.1f %9.1f", a.name.c_str(), micro(level), micro(zero), micro(anchor));
        else
            std::printf("%-28s %9.1f %9.1f %9.1f", a.name.c_str(), rate(level, a.pixels), rate(zero, a.pixels),
                        rate(anchor, a.pixels));
        if (level > 0 && anchor > 0)
            std::printf("   %6.3f", level / anchor);
        std::printf("\n");
    }
    // Bandwidth is the inverse of time, so the quotient is turned round: memcpy in 80 us and the
    // blit in 100 us make 80%.
    const double copy = reporter.Median("Anchor/CopyBlit/level");
    const double memcpyTime = reporter.Median("Anchor/CopyBlit/memcpy");
    if (copy > 0 && memcpyTime > 0)
        std::printf("copy blit at %.0f%% of memcpy's bandwidth\n", 100.0 * memcpyTime / copy);
}

} // namespace

int main(int argc, char** argv) {
    // Everything is registered at run time here, so it has to happen before
    // RunSpecifiedBenchmarks.
    AddAnchoredCases();
    AddPair<OpAlphablend, FillCircleT>("FillCircle");
    AddPair<OpAlphablend, FillRoundRectangleT>("FillRoundRectangle");
    AddPair<OpAlphablend, CircleT>("Circle");
    AddPair<OpAlphablend, BitBltT>("BitBlt");
    AddPair<OpCopy, StretchBltT>("StretchBlt");
    AddPair<OpColor, StretchBltT>("StretchBlt");
    AddPair<OpAlphablend, LineFT>("LineF");
    AddPair<OpAlphablend, FillPolygonT>("FillPolygon");
    AddPair<OpAlphablend, FillRectangleT>("FillRectangle");
    AddPair<OpAdd, FillRectangleT>("FillRectangle");
    AddPair<OpColor, FillRectangleT>("FillRectangle");
    AddPair<OpAlphablend, PatBltT>("PatBlt");
    AddPair<OpOverlay, PatBltT>("PatBlt");
    AddPair<OpAlphablend, GlyphPlainT>("AlphaMaskGlyphs");
    AddPair<OpAlphablend, GlyphRunsT>("AlphaMaskGlyphsRuns");
    AddPair<OpLighten, GlyphRunsT>("AlphaMaskGlyphsRuns");
    AddPair<OpAlphablend, PolyLineT>("PolyLine2000");
    AddPair<OpCopy, PolyLineT>("PolyLine2000");
    benchmark::Initialize(&argc, argv);
    NuMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nInstance time over model time (at most 1 meets the goal)\n");
    // A row is printed when both times are above zero, which also keeps the division valid.
    for (const Pair& p : gPairs) {
        const double inst = reporter.Median(p.family), model = reporter.Median(p.family + "/model");
        if (inst > 0 && model > 0)
            std::printf("%-28s %8.3f\n", p.family.c_str(), inst / model);
    }
    PrintAnchored(reporter);
    benchmark::Shutdown();
    return 0;
}
