// libFuzzer target: bytes pick one of the fill, pattern, mask, integer line
// and dotted line families, a colour operation, bitmap sizes (0 x 0 and
// 1 x 1 included), a clip, tiles, masks with or without run lists and
// arbitrary 32-bit geometry. The bitmaps are exact-size heap blocks, so any
// access outside them is a sanitizer report. Fills and masks on the small
// bitmaps are checked against the per-pixel model.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/ui/raster/raster_model.h"
#include "tools/fuzz/raster_fuzz_common.h"
#include "ui/raster/alpha_mask_draw.h"
#include "ui/raster/fill_rectangle.h"
#include "ui/raster/integer_line.h"
#include "ui/raster/pattern_fill.h"

namespace {

using namespace nu_raster;

using FillFn = void(const NuRasterTarget&, NuRect&, const NuColor&);
using PatFn = void(const NuRasterTarget&, NuRect&, const NuRasterSource&, const NuRect&, uint8_t, int32_t, int32_t);
using MaskFn = void(const NuRasterTarget&, NuRect&, const NuAlphaMask&, NuPoint, const NuColor&);
using LineFn = void(const NuRasterTarget&, NuPoint, NuPoint, const NuColor&);
// Indexed by op, which runs from 1 to 16, so each of the four tables needs at least 17 entries;
// entry 0 is not called here.
FillFn* const kFills[kColorOpCount] = NU_RASTER_OP_TABLE(FillRectangle);
PatFn* const kPats[kColorOpCount] = NU_RASTER_OP_TABLE(PatBlt);
MaskFn* const kMasks[kColorOpCount] = NU_RASTER_OP_TABLE(AlphaMask);
LineFn* const kLines[kColorOpCount] = NU_RASTER_OP_TABLE(Line);

using nu_raster_fuzz::Image;
using nu_raster_fuzz::Reader;

NuColor Load(const std::vector<uint32_t>& p, size_t i) { return LoadPixel(&p[i]); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader r{data, size};
    // Reader yields zeros once the bytes run out, so even an empty input is a full case: family 0,
    // op 1 and a 0 x 0 target. A byte of 7 gives family 2, the masks.
    const int family = r.Get<uint8_t>() % 5;
    const int op = 1 + r.Get<uint8_t>() % 16;
    Image target(r, true);
    // Taken before any drawing: the model starts from these pixels, and the clip check at the end
    // compares against them.
    const std::vector<uint32_t> before = target.pixels;
    const NuColor k{r.Get<uint8_t>(), r.Get<uint8_t>(), r.Get<uint8_t>(), r.Get<uint8_t>()};
    NuRect rect{r.Coord(), r.Coord(), r.Coord(), r.Coord()};
    // The drawing functions take rect by non-const reference and may alter it, so the checks use
    // this copy.
    const NuRect asGiven = rect;
    const NuRasterTarget& t = target.target;
    const int32_t w = t.width;
    switch (family) {
    case 0: {
        kFills[op](t, rect, k);
        for (int32_t y = 0; y < t.height; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Rows are packed without padding: with w = 10, pixel (3, 2) is at index 23. A
                // pixel outside the clip or the rectangle keeps its old value in d and so must
                // come out unchanged.
                NuColor d = Load(before, size_t(y) * w + x);
                // Both edges are inclusive: left 2 and right 4 cover three columns, while left 4
                // and right 2 cover none.
                if (t.Inside(x, y) && x >= asGiven.left && x <= asGiven.right && y >= asGiven.top &&
                    y <= asGiven.bottom)
                    raster_model::Shape(op, k, d, 255);
                // All four bytes must match, alpha included, with no tolerance for rounding.
                if (std::memcmp(&d, &target.pixels[size_t(y) * w + x], 4) != 0)
                    std::abort();
            }
        break;
    }
    // No model here: the sanitizer and the clip check below judge the result. The source may be
    // empty, with null pixels.
    case 1: {
        Image source(r, true);
        const NuRect tile{r.Coord(), r.Coord(), r.Coord(), r.Coord()};
        const int32_t x0 = r.Coord(), y0 = r.Coord();
        kPats[op](t, rect, source.Source(), tile, k.alpha, x0, y0);
        break;
    }
    case 2: {
        NuAlphaMask mask;
        const int32_t mw = r.Get<uint8_t>() % 48, mh = r.Get<uint8_t>() % 48;
        mask.Create(mw, mh);
        for (int32_t y = 0; y < mh; ++y)
            for (int32_t x = 0; x < mw; ++x)
                mask.SetCoverage(x, y, r.Get<uint8_t>());
        const bool runs = r.Get<uint8_t>() & 1;
        // Built after the last SetCoverage, so the runs describe the final coverage.
        if (runs)
            mask.BuildSpans();
        const NuPoint o{r.Coord(), r.Coord()};
        kMasks[op](t, rect, mask, o, k);
        for (int32_t y = 0; y < t.height; ++y)
            for (int32_t x = 0; x < w; ++x) {
                NuColor d = Load(before, size_t(y) * w + x);
                // 64-bit, since o.x - left can exceed 32 bits. With o.x = 5 and left = 10, target
                // column 12 reads mask column 7.
                const int64_t q = int64_t(o.x) + x - asGiven.left, row = int64_t(o.y) + y - asGiven.top;
                if (t.Inside(x, y) && x >= asGiven.left && x <= asGiven.right && y >= asGiven.top &&
                    y <= asGiven.bottom && q >= 0 && row >= 0 && q < mw && row < mh) {
                    const uint8_t c = mask.GetCoverage(int32_t(q), int32_t(row));
                    // With runs, a pixel of zero coverage must stay untouched; without them the
                    // model is still applied at coverage 0, and its result is what counts.
                    if (!runs || c != 0)
                        raster_model::Shape(op, k, d, c);
                }
                if (std::memcmp(&d, &target.pixels[size_t(y) * w + x], 4) != 0)
                    std::abort();
            }
        break;
    }
    case 3: {
        const NuPoint a{r.Coord(), r.Coord()}, b{r.Coord(), r.Coord()};
        kLines[op](t, a, b, k);
        break;
    }
    default: {
        const NuPoint a{r.Coord(), r.Coord()}, b{r.Coord(), r.Coord()};
        // The halving rounds down: alpha 255 pairs with 127, and 1 with 0. This family ignores op.
        const NuColor pair[2] = {k, NuColor{k.red, k.green, k.blue, uint8_t(k.alpha / 2)}};
        LineDotted(t, a, b, pair);
    }
    }
    // Nothing outside the clip may change.
    for (int32_t y = 0; y < t.height; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (!t.Inside(x, y) && before[size_t(y) * w + x] != target.pixels[size_t(y) * w + x])
                std::abort();
    return 0;
}
