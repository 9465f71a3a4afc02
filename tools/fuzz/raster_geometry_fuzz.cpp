// libFuzzer target: bytes pick a raster family, a colour operation, bitmap
// sizes (0 x 0 and 1 x 1 included), a clip and arbitrary 32-bit geometry and
// float source ranges. The bitmaps are exact-size heap blocks, so any read or
// write outside them is a sanitizer report; a hang is a timeout.

#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/fuzz/raster_fuzz_common.h"
#include "ui/raster/block_transfer.h"
#include "ui/raster/circle_outline.h"
#include "ui/raster/filled_shapes.h"
#include "ui/raster/fractional_line.h"
#include "ui/raster/polygon_fill.h"
#include "ui/raster/rectangle_outline.h"
#include "ui/raster/stretch_blit.h"

namespace {

using namespace nu_raster;

using nu_raster_fuzz::Image;
using nu_raster_fuzz::Reader;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader r{data, size};
    const int family = r.Get<uint8_t>() % 11;
    const int op = 1 + r.Get<uint8_t>() % 16;
    Image target(r, false);
    Image source(r, false);
    const NuColor k{r.Get<uint8_t>(), r.Get<uint8_t>(), r.Get<uint8_t>(), r.Get<uint8_t>()};
    NuRect rect;
    rect.left = r.Coord();
    rect.top = r.Coord();
    rect.right = r.Coord();
    rect.bottom = r.Coord();
    const NuRasterTarget& t = target.target;
    switch (family) {
    case 0: {
        // The drawer never hands an empty source to these families.
        if (source.pixels.empty())
            break;
        const int32_t x = r.Coord(), y = r.Coord();
        kBitBlt[op](t, rect, source.Source(), x, y, k);
        break;
    }
    case 1:
    case 2:
    case 3: {
        if (source.pixels.empty())
            break;
        const float a = r.F32(), b = r.F32(), c = r.F32(), d = r.F32();
        const int32_t i = r.Coord(), j = r.Coord();
        if (family == 1)
            kStretchBlt[op](t, rect, source.Source(), a, b, c, d, k);
        else if (family == 2)
            kStretchBltH[op](t, rect, source.Source(), a, i, c, j, k);
        else
            kStretchBltV[op](t, rect, source.Source(), i, b, j, d, k);
        break;
    }
    case 4: kRectangle[op](t, rect, k); break;
    case 5:
    case 6: {
        const NuPoint c{r.Coord(), r.Coord()};
        const int32_t radius = r.Coord();
        (family == 5 ? kCircle : kFillCircle)[op](t, c, radius, k);
        break;
    }
    case 7:
    case 8: {
        const int32_t radius = r.Coord();
        (family == 7 ? kRoundRectangle : kFillRoundRectangle)[op](t, rect, radius, k);
        break;
    }
    case 9: {
        const NuPointF a{r.F64(), r.F64()};
        const NuPointF b{r.F64(), r.F64()};
        kLineF[op](t, a, b, k);
        break;
    }
    default: {
        // Rows above the clip whose edge order cannot be had quickly are
        // walked one by one; 24-bit heights keep that within the time limit.
        NuArray<NuPoint> points;
        const int n = r.Get<uint8_t>() % 12;
        for (int i = 0; i < n; ++i) {
            const int32_t x = r.Coord();
            const int32_t y = r.Coord() / 256;
            points.Append(NuPoint{x, y});
        }
        kFillPolygon[op](t, points, k);
    }
    }
    return 0;
}
