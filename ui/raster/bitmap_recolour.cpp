// Whole-bitmap recolourings and the replacing anti-aliased line.

#include <cstring>

#include "core/color_hsv.h"
#include "ui/graphics/bitmap.h"
#include "ui/raster/bitmap_routines.h"
#include "ui/raster/color_ops.h"
#include "ui/raster/integer_line.h"

namespace {

using namespace nu_raster;

struct Hsv {
    uint8_t hue, saturation, value;
};

// A colour with red 200, green 100 and blue 50 has value 200 and saturation 150 * 255 / 200 = 191.
// A grey has no spread and gets 0, which also keeps black from dividing by 0.
Hsv HsvOf(const NuColor& c) noexcept {
    const int32_t v = Max3(c.red, c.green, c.blue);
    const int32_t k = v - Min3(c.red, c.green, c.blue);
    return Hsv{HueOf(c), static_cast<uint8_t>(k != 0 ? k * 255 / v : 0), static_cast<uint8_t>(v)};
}

// Every 32-bit word that carries a colour: the pixels, or the palette
// entries of a palette image.
template <class Change>
void EachColour(NuBitmap& b, Change&& change) noexcept {
    if (b.IsEmpty())
        return;
    const int64_t count = b.HasPalette() ? NuBitmap::kPaletteEntries : int64_t(b.GetWidth()) * b.GetHeight();
    uint32_t* p = b.GetPixels();
    for (int64_t i = 0; i < count; ++i, ++p) {
        NuColor c = LoadPixel(p);
        change(c);
        StorePixel(p, c);
    }
}

} // namespace

// The new colour joins the paint's hue to the pixel's own saturation and value, and the paint's
// alpha weighs it against the old channels. It is built in a copy because the blend still needs
// those; the pixel's alpha is not written.
void NuBitmap::Colorize(const NuColor& color) noexcept {
    const uint8_t hue = HueOf(color);
    const int32_t a = color.alpha;
    EachColour(*this, [&](NuColor& c) {
        const Hsv own = HsvOf(c);
        NuColor o = c;
        NuHSVToRGB(o, hue, own.saturation, own.value);
        c.blue = Blend(o.blue, c.blue, a);
        c.green = Blend(o.green, c.green, a);
        c.red = Blend(o.red, c.red, a);
    });
}

// Replaces at full strength: the paint's alpha plays no part, and the pixel keeps its value and
// alpha.
void NuBitmap::ColorizeHueSaturation(const NuColor& color) noexcept {
    const Hsv paint = HsvOf(color);
    EachColour(*this, [&](NuColor& c) {
        const uint8_t alpha = c.alpha;
        NuHSVToRGB(c, paint.hue, paint.saturation, HsvOf(c).value);
        c.alpha = alpha;
    });
}

void NuBitmap::AdjustSaturation(int32_t offset, float factor) noexcept {
    EachColour(*this, [&](NuColor& c) {
        const Hsv own = HsvOf(c);
        // Saturated, so any factor (or NaN) and offset stay defined.
        const int64_t scaled = TruncSat(static_cast<float>(own.saturation) * factor);
        // With factor 1.5 and offset -20 a saturation of 200 gives 280 and is held at 255. A grey
        // stays at 0 under a finite factor, but a positive offset can tint it.
        const int64_t s = scaled + offset;
        const uint8_t alpha = c.alpha;
        NuHSVToRGB(c, own.hue, static_cast<uint8_t>(s < 0 ? 0 : (s > 255 ? 255 : s)), own.value);
        c.alpha = alpha;
    });
}

void NuBitmap::DrawLineAntialiased(NuPoint from, NuPoint to, const NuColor& paint) noexcept {
    if (IsEmpty() || HasPalette())
        return;
    const NuRasterTarget t = NuRasterView(*this);
    WalkLine(t, from, to, [&](int32_t x, int32_t y, uint8_t w) {
        NuColor c = paint;
        c.alpha = static_cast<uint8_t>(ShapeAlpha(paint.alpha, w));
        // Overwrites instead of blending: the pixel takes the paint's colour with its alpha scaled
        // by the coverage, and nothing of what was there remains.
        StorePixel(t.At(x, y), c);
    });
}
