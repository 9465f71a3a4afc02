// The stretch rows of processor level 4.
#include "ui/raster/stretch_rows_body.h"

namespace nu_raster {

// Forwards each row function of this level, arguments unchanged, to the shared row body of the
// same purpose. The bodies come from the included header and are compiled again within this file,
// so a change to the arithmetic belongs in that header and reaches the other levels that include
// it too.
void StretchSampleRowLevel4(const uint32_t* pixels, int32_t width, int32_t height, float py, float s0, float step,
                            int32_t k0, int32_t n, uint32_t* out) noexcept {
    SampleRowBody(pixels, width, height, py, s0, step, k0, n, out);
}

void StretchHorizontalRowLevel4(const uint32_t* row, int32_t width, float s0, float step, int32_t k0, int32_t n,
                                uint32_t* out) noexcept {
    HorizontalRowBody(row, width, s0, step, k0, n, out);
}

void StretchVerticalRowLevel4(const uint32_t* upper, const uint32_t* lower, uint32_t wy, int32_t n,
                              uint32_t* out) noexcept {
    VerticalRowBody(upper, lower, wy, n, out);
}

void StretchAlphablendRowLevel4(uint32_t* d, const uint32_t* samples, int32_t n, uint32_t g) noexcept {
    AlphablendRowBody(d, samples, n, g);
}

void StretchCopyRowLevel4(uint32_t* d, const uint32_t* samples, int32_t n, uint32_t g) noexcept {
    CopyRowBody(d, samples, n, g);
}

} // namespace nu_raster
