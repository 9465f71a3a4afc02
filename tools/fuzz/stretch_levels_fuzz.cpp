// libFuzzer target: bytes pick a stretch family (both axes scaled, or rows
// repeated), the block transfer (maybe from the target itself) or the
// rectangle fill, a colour operation, target and source sizes (0 x 0 and 1 x 1
// included), a clip, any float source range (NaN, infinities, huge) and a
// global alpha. Every processor level the machine has must draw exactly
// the bytes of level 0; the images are exact-size heap blocks, so any
// access outside them is a sanitizer report.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "primitives/dispatch/cpu_level.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int32_t top = stretch_levels::MachineLevel();
    nu_raster_fuzz::Reader r{data, size};
    stretch_levels::Call c;
    const uint8_t kind = r.Get<uint8_t>();
    c.family = static_cast<stretch_levels::Family>(kind % 4);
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
    if (source.target.width < 1 || source.target.height < 1)
        return 0;
    const std::vector<uint32_t> plain = stretch_levels::DrawnAt(0, target.target, target.pixels, source.Source(), c);
    for (int32_t level = 1; level <= top; ++level)
        if (stretch_levels::DrawnAt(level, target.target, target.pixels, source.Source(), c) != plain)
            std::abort();
    return 0;
}
