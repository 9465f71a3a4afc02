// libFuzzer target: bytes pick a stretch family (both axes scaled, or rows
// repeated), the block transfer (maybe from the target itself), the
// rectangle fill or an alpha mask (with or without its run list), a colour
// operation, target and source sizes (0 x 0 and 1 x 1 included), a clip, any
// float source range (NaN, infinities, huge) and a global alpha. Every
// processor level the machine has must draw exactly the bytes of level 0.
// Or the bytes pick an integer or fractional polyline, which must draw the
// bytes of the plain per-pixel line walks. The images are exact-size heap
// blocks, so any access outside them is a sanitizer report.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "primitives/dispatch/cpu_level.h"
#include "tests/ui/raster/line_model.h"
#include "tests/ui/raster/stretch_levels.h"
#include "tools/fuzz/raster_fuzz_common.h"

namespace {

// Mostly positions on and near the source, sometimes any float.
float Position(nu_raster_fuzz::Reader& r) {
    const uint8_t kind = r.Get<uint8_t>();
    if (kind < 200)
        return static_cast<float>(static_cast<int32_t>(r.Get<uint16_t>()) - 2048) / 64.0f;
    return r.F32();
}

// Mostly positions near the image, sometimes any double.
double PositionF(nu_raster_fuzz::Reader& r) {
    const uint8_t kind = r.Get<uint8_t>();
    if (kind < 200)
        return static_cast<double>(static_cast<int32_t>(r.Get<uint16_t>()) - 8192) / 128.0;
    return r.F64();
}

using LineFn = void(const NuRasterTarget&, NuPoint, NuPoint, const NuColor&);
using LineFFn = void(const NuRasterTarget&, NuPointF, NuPointF, const NuColor&);
LineFn* const kLines[nu_raster::kColorOpCount] = NU_RASTER_OP_TABLE(nu_raster::Line);
LineFn* const kLinesModel[nu_raster::kColorOpCount] = NU_RASTER_OP_TABLE(line_model::Line);
LineFFn* const kLinesFModel[nu_raster::kColorOpCount] = NU_RASTER_OP_TABLE(line_model::LineF);

// A polyline of up to 63 points drawn by the walks and by the plain forms.
int Polyline(nu_raster_fuzz::Reader& r, bool fractional) {
    const int32_t op = 1 + r.Get<uint8_t>() % 16;
    const NuColor k{r.Get<uint8_t>(), r.Get<uint8_t>(), r.Get<uint8_t>(), r.Get<uint8_t>()};
    nu_raster_fuzz::Image image(r, true);
    std::vector<uint32_t> plain = image.pixels;
    NuRasterTarget model = image.target;
    model.pixels = plain.empty() ? nullptr : plain.data();
    const int32_t n = r.Get<uint8_t>() % 64;
    NuPoint a{r.Coord(), r.Coord()};
    NuPointF af{PositionF(r), PositionF(r)};
    for (int32_t i = 1; i < n; ++i) {
        if (fractional) {
            const NuPointF b{PositionF(r), PositionF(r)};
            nu_raster::kLineF[op](image.target, af, b, k);
            kLinesFModel[op](model, af, b, k);
            af = b;
        } else {
            const NuPoint b{r.Coord(), r.Coord()};
            kLines[op](image.target, a, b, k);
            kLinesModel[op](model, a, b, k);
            a = b;
        }
    }
    if (plain != image.pixels)
        std::abort();
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int32_t top = stretch_levels::MachineLevel();
    nu_raster_fuzz::Reader r{data, size};
    stretch_levels::Call c;
    const uint8_t kind = r.Get<uint8_t>();
    if (kind % 8 >= 6)
        return Polyline(r, kind % 8 == 7);
    c.family = static_cast<stretch_levels::Family>(kind % 8 == 5 ? stretch_levels::kMask : kind % 4);
    c.sourceIsTarget = (kind & 8) != 0;
    c.op = 1 + r.Get<uint8_t>() % 16;
    c.alpha = r.Get<uint8_t>();
    c.colour = NuColor{r.Get<uint8_t>(), r.Get<uint8_t>(), r.Get<uint8_t>(), r.Get<uint8_t>()};
    nu_raster_fuzz::Image target(r, true);
    nu_raster_fuzz::Image source(r, true);
    c.rect = NuRect{r.Coord(), r.Coord(), r.Coord(), r.Coord()};
    c.sx0 = Position(r);
    c.sy0 = Position(r);
    c.sx1 = Position(r);
    c.sy1 = Position(r);
    c.rowTop = r.Coord();
    c.rowBottom = r.Coord();
    if (c.family == stretch_levels::kBlit) {
        c.blitX = r.Coord();
        c.blitY = r.Coord();
    }
    NuAlphaMask mask;
    if (c.family == stretch_levels::kMask) {
        // Coverage from the bytes over up to 3 x 3 sectors; some sectors stay
        // uniform at a value of their own.
        const int32_t w = r.Get<uint8_t>() % 48, h = r.Get<uint8_t>() % 48;
        mask.Create(w, h);
        const uint8_t uniform = r.Get<uint8_t>();
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if ((uniform >> (((y >> 4) * 3 + (x >> 4)) % 8) & 1) == 0)
                    mask.SetCoverage(x, y, r.Get<uint8_t>());
        const int32_t sectors = int32_t(mask.GetSectorColumns()) * mask.GetSectorRows();
        for (int32_t i = 0; i < sectors; ++i)
            if (mask.GetSectors()[i].block == nullptr)
                mask.GetSectors()[i].value = r.Get<uint8_t>();
        if (kind & 16)
            mask.BuildSpans();
        c.mask = &mask;
        c.maskOrigin = NuPoint{r.Coord(), r.Coord()};
    }
    if (c.family != stretch_levels::kMask && (source.target.width < 1 || source.target.height < 1))
        return 0;
    const std::vector<uint32_t> plain = stretch_levels::DrawnAt(0, target.target, target.pixels, source.Source(), c);
    for (int32_t level = 1; level <= top; ++level)
        if (stretch_levels::DrawnAt(level, target.target, target.pixels, source.Source(), c) != plain)
            std::abort();
    return 0;
}
