#pragma once
// Bitmaps, the model's operation types and recording operations for the
// raster family tests.

#include <cstdint>
#include <vector>

#include "tests/ui/raster/raster_model.h"
#include "ui/raster/color_ops.h"
#include "ui/raster/raster_target.h"

namespace raster_test {

// A pixel buffer with a target view on it.
struct Canvas {
    std::vector<uint32_t> pixels;
    NuRasterTarget target;

    Canvas(int32_t w, int32_t h, uint32_t fill = 0) : pixels(static_cast<size_t>(w) * h, fill) {
        target.pixels = pixels.data();
        target.width = w;
        target.height = h;
        target.clipLeft = 0;
        target.clipTop = 0;
        target.clipRight = w - 1;
        target.clipBottom = h - 1;
    }
    Canvas(const Canvas& o) : pixels(o.pixels), target(o.target) { target.pixels = pixels.data(); }
    Canvas& operator=(const Canvas&) = delete;
    void Clip(int32_t l, int32_t t, int32_t r, int32_t b) {
        target.clipLeft = l < 0 ? 0 : l;
        target.clipTop = t < 0 ? 0 : t;
        target.clipRight = r > target.width - 1 ? target.width - 1 : r;
        target.clipBottom = b > target.height - 1 ? target.height - 1 : b;
    }
    // Any pixel, inside the clip or not (the target's own access checks the
    // clip in debug builds).
    NuColor At(int32_t x, int32_t y) const { return nu_raster::LoadPixel(Addr(x, y)); }
    void Put(int32_t x, int32_t y, const NuColor& c) {
        nu_raster::StorePixel(pixels.data() + static_cast<size_t>(y) * target.width + x, c);
    }
    const uint32_t* Addr(int32_t x, int32_t y) const { return pixels.data() + static_cast<size_t>(y) * target.width + x; }
    NuRasterSource Source() const { return NuRasterSource{pixels.data(), target.width, target.height}; }
};

// The model as an operation type: the family's frame with the model's pixel.
template <int N>
struct ModelOp : nu_raster::WordOp<ModelOp<N>> {
    static constexpr int32_t kValue = N;
    static void Write(NuColor& d, const NuColor& s, uint32_t a) { raster_model::Apply(N, d, s, static_cast<int>(a)); }
};

#define RASTER_MODEL_TABLE(family)                                                                     \
    {nullptr,                                                                                          \
     &family<raster_test::ModelOp<1>>,  &family<raster_test::ModelOp<2>>,  &family<raster_test::ModelOp<3>>,  \
     &family<raster_test::ModelOp<4>>,  &family<raster_test::ModelOp<5>>,  &family<raster_test::ModelOp<6>>,  \
     &family<raster_test::ModelOp<7>>,  &family<raster_test::ModelOp<8>>,  &family<raster_test::ModelOp<9>>,  \
     &family<raster_test::ModelOp<10>>, &family<raster_test::ModelOp<11>>, &family<raster_test::ModelOp<12>>, \
     &family<raster_test::ModelOp<13>>, &family<raster_test::ModelOp<14>>, &family<raster_test::ModelOp<15>>, \
     &family<raster_test::ModelOp<16>>}

// Records every write: the pixel's address and the effective alpha.
struct Write {
    const uint32_t* pixel;
    uint32_t alpha;
};
inline std::vector<Write>& Recorded() {
    static std::vector<Write> writes;
    return writes;
}
struct RecordOp {
    static constexpr int32_t kValue = 0;
    static void WriteAt(uint32_t* p, const NuColor&, uint32_t a) { Recorded().push_back({p, a}); }
};

inline uint64_t Hash(uint64_t h, const std::vector<uint32_t>& pixels) {
    for (uint32_t p : pixels)
        for (int i = 0; i < 4; ++i) {
            h ^= (p >> (8 * i)) & 255;
            h *= UINT64_C(1099511628211);
        }
    return h;
}

} // namespace raster_test
