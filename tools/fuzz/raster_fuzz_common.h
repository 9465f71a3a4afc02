#pragma once
// The byte reader and the clipped test image of the raster fuzz targets.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/raster/raster_target.h"

namespace nu_raster_fuzz {

struct Reader {
    const uint8_t* data;
    size_t size;
    template <class T>
    T Get() {
        T v{};
        const size_t n = size < sizeof(T) ? size : sizeof(T);
        std::memcpy(&v, data, n);
        data += n;
        size -= n;
        return v;
    }
    int32_t I32() { return Get<int32_t>(); }
    float F32() { return Get<float>(); }
    double F64() { return Get<double>(); }
    // Mostly small values near the bitmap, sometimes anything.
    int32_t Coord() {
        const uint8_t kind = Get<uint8_t>();
        return kind < 192 ? int32_t(kind) - 64 : I32();
    }
};

// An exact-size heap image of up to 39 x 39 pixels, so any access outside
// it is a sanitizer report, with a clip as the bitmap stores it: cut into
// the image, maybe empty. Pixels come from the bytes, or are all grey.
struct Image {
    std::vector<uint32_t> pixels;
    NuRasterTarget target;
    Image(Reader& r, bool pixelsFromBytes) {
        const int32_t w = r.Get<uint8_t>() % 40, h = r.Get<uint8_t>() % 40;
        pixels.resize(size_t(w) * h);
        for (auto& p : pixels)
            p = pixelsFromBytes ? (r.Get<uint32_t>() | 0x01010101u) : 0x80808080u;
        target.pixels = pixels.empty() ? nullptr : pixels.data();
        target.width = w;
        target.height = h;
        const int32_t l = r.Coord(), t = r.Coord(), rt = r.Coord(), b = r.Coord();
        target.clipLeft = l > 0 ? l : 0;
        target.clipTop = t > 0 ? t : 0;
        target.clipRight = rt < w - 1 ? rt : w - 1;
        target.clipBottom = b < h - 1 ? b : h - 1;
        if (r.Get<uint8_t>() & 1) {
            target.clipLeft = target.clipTop = 0;
            target.clipRight = w - 1;
            target.clipBottom = h - 1;
        }
    }
    NuRasterSource Source() const { return NuRasterSource{target.pixels, target.width, target.height}; }
};

}  // namespace nu_raster_fuzz
