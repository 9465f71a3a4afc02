/*
 * Computes the new value of one 32-bit pixel for each colour operation. Drawing code enters
 * through ShapeAt with a solid colour and a coverage byte, or through BlitAt with a copy of a
 * source pixel and a global alpha. Both reduce their two factors to one alpha of 0 to 255 and pass
 * it to the operation's WriteAt, which loads the word, lets Write change it and stores it back.
 * Only Copy and Overlay set the destination's alpha byte; the other operations keep it. No state
 * is carried from one pixel to the next.
 */
#pragma once
// The sixteen per-pixel colour operations as compile-time types. Every raster
// family is one template over these types, so no instance chooses the
// operation per pixel.
//
// Each type has kValue (its colour-operation number) and
//   Write(d, s, a): d is the destination pixel, s the colour (shapes) or the
//   copy of the source pixel (blits), a the effective alpha 0..255.
// Weights are products shifted right by 8, never divisions by 255.

#include <cstdint>
#include <cstring>

#include "core/color.h"
#include "core/color_hsv.h"

namespace nu_raster {

// Tables of this size are indexed by the operation number itself, so Copy is entry 3; entry 0 is
// null and must not be called.
constexpr int32_t kColorOpCount = 17; // 0 (None) .. 16

// Adding 1 before the shift keeps the ends exact: coverage 255 returns the colour's alpha, and
// alpha 255 returns the coverage. Alpha 127 at coverage 128 gives 128 * 128 >> 8 = 64.
inline uint32_t ShapeAlpha(uint8_t colourAlpha, uint8_t coverage) noexcept {
    return ((colourAlpha + 1u) * coverage) >> 8;
}

// Here the 1 is added to the source alpha, so a global alpha of 255 returns the source alpha
// unchanged and a source alpha of 255 returns the global one.
inline uint32_t BlitAlpha(uint8_t globalAlpha, uint8_t sourceAlpha) noexcept {
    return (globalAlpha * (sourceAlpha + 1u)) >> 8;
}

inline void SetPixel(NuColor& d, uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha) noexcept {
    d.blue = blue;
    d.green = green;
    d.red = red;
    d.alpha = alpha;
}

// a must be 0 to 255. The weights add up to 255 while the shift divides by 256, so results round
// down even at the ends: x = 255 at a = 255 gives 254, and d = 200 at a = 0 gives 199.
inline uint8_t Blend(int32_t x, int32_t d, int32_t a) noexcept {
    return static_cast<uint8_t>((x * a + d * (255 - a)) >> 8);
}

inline int32_t Max3(int32_t a, int32_t b, int32_t c) noexcept {
    const int32_t m = a > b ? a : b;
    return m > c ? m : c;
}

inline int32_t Min3(int32_t a, int32_t b, int32_t c) noexcept {
    const int32_t m = a < b ? a : b;
    return m < c ? m : c;
}

inline uint8_t Clamp255(int32_t v) noexcept {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Hue of a colour in 0..255; the red case may be negative before it wraps.
inline uint8_t HueOf(const NuColor& c) noexcept {
    const int32_t r = c.red, g = c.green, b = c.blue;
    const int32_t mx = Max3(r, g, b);
    const int32_t spread = mx - Min3(r, g, b);
    // A grey has no hue, and its zero spread would be the divisor below.
    if (spread == 0)
        return 0;
    int32_t h;
    // Peaks in red, green and blue are centred on 0, 85 and 170. Red wins a tie: magenta (255, 0,
    // 255) gives -65025 / 1530 = -42, which the final mask wraps to 214.
    if (r == mx)
        h = ((g - b) * 255) / (6 * spread);
    else if (g == mx)
        h = ((b - r) * 255) / (6 * spread) + 85;
    else
        h = ((r - g) * 255) / (6 * spread) + 170;
    return static_cast<uint8_t>(h & 255);
}

// Pixels are 32-bit words: each is loaded into a NuColor, changed and stored
// back by memcpy, so no access goes through a type the word does not have.
inline NuColor LoadPixel(const uint32_t* p) noexcept {
    NuColor c;
    std::memcpy(&c, p, sizeof c);
    return c;
}

inline void StorePixel(uint32_t* p, const NuColor& c) noexcept { std::memcpy(p, &c, sizeof c); }

// Gives an operation its WriteAt. Each operation derives from WordOp of itself, so its own Write
// is bound at compile time without a virtual call.
template <class Op>
struct WordOp {
    static void WriteAt(uint32_t* p, const NuColor& s, uint32_t a) noexcept {
        // The whole pixel is loaded first, so a channel that Write does not touch is stored back
        // unchanged.
        NuColor d = LoadPixel(p);
        Op::Write(d, s, a);
        StorePixel(p, d);
    }
};

// Mixes the colour channels only. A transparent destination stays transparent; OpOverlay is the
// operation that builds up alpha.
struct OpAlphablend : WordOp<OpAlphablend> {
    static constexpr int32_t kValue = 1;
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        const int32_t w = static_cast<int32_t>(a);
        d.blue = Blend(s.blue, d.blue, w);
        d.green = Blend(s.green, d.green, w);
        d.red = Blend(s.red, d.red, w);
    }
};

struct OpModulate : WordOp<OpModulate> {
    static constexpr int32_t kValue = 2;
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        const int32_t w = static_cast<int32_t>(a);
        // The product takes d + 1 so that a white destination yields exactly s; Blend then mixes
        // it in. d = 255, s = 128 at full alpha gives 128, then 127 after Blend.
        d.blue = Blend(((d.blue + 1) * s.blue) >> 8, d.blue, w);
        d.green = Blend(((d.green + 1) * s.green) >> 8, d.green, w);
        d.red = Blend(((d.red + 1) * s.red) >> 8, d.red, w);
    }
};

struct OpCopy : WordOp<OpCopy> {
    static constexpr int32_t kValue = 3;
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        // a is not a weight here: the colour replaces the destination whole and a becomes its
        // alpha byte.
        SetPixel(d, s.blue, s.green, s.red, static_cast<uint8_t>(a));
    }
};

struct OpOverlay : WordOp<OpOverlay> {
    static constexpr int32_t kValue = 4;
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        // A fully transparent destination has no visible colour to mix with, so the source is
        // taken unblended.
        if (d.alpha == 0) {
            SetPixel(d, s.blue, s.green, s.red, static_cast<uint8_t>(a));
            return;
        }
        const int32_t w = static_cast<int32_t>(a);
        d.blue = Blend(s.blue, d.blue, w);
        d.green = Blend(s.green, d.green, w);
        d.red = Blend(s.red, d.red, w);
        // Alpha adds up and stops at 255: 200 plus 100 stores 255, where a plain byte would wrap
        // to 44.
        const uint32_t sum = d.alpha + a;
        d.alpha = static_cast<uint8_t>(sum > 255 ? 255 : sum);
    }
};

struct OpColor : WordOp<OpColor> {
    static constexpr int32_t kValue = 5;
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        const int32_t v = Max3(d.red, d.green, d.blue);
        const int32_t mn = Min3(d.red, d.green, d.blue);
        // Equal extremes mean a grey, and the test also catches black, where v would be a zero
        // divisor. Channels 200, 100, 100 give 100 * 255 / 200 = 127.
        const int32_t sat = v == mn ? 0 : ((v - mn) * 255) / v;
        NuColor result = d;
        // Takes the hue from the source but saturation and value from the destination, so its
        // light and shade survive the recolouring.
        NuHSVToRGB(result, HueOf(s), static_cast<uint8_t>(sat), static_cast<uint8_t>(v));
        const int32_t w = static_cast<int32_t>(a);
        d.blue = Blend(result.blue, d.blue, w);
        d.green = Blend(result.green, d.green, w);
        d.red = Blend(result.red, d.red, w);
    }
};

// The source colour is ignored and only a counts. Around a = 128 black and white nearly meet, at
// 127 and 126.
struct OpInvert : WordOp<OpInvert> {
    static constexpr int32_t kValue = 6;
    static void Write(NuColor& d, const NuColor&, uint32_t a) noexcept {
        const int32_t w = static_cast<int32_t>(a);
        d.blue = Blend(255 - d.blue, d.blue, w);
        d.green = Blend(255 - d.green, d.green, w);
        d.red = Blend(255 - d.red, d.red, w);
    }
};

struct OpAdd : WordOp<OpAdd> {
    static constexpr int32_t kValue = 7;
    static uint8_t Channel(int32_t d, int32_t s, uint32_t a) noexcept {
        // A zero source adds nothing, as a >> 8 is 0 for any alpha. d = 200, s = 99, a = 128 gives
        // 200 + 50 = 250.
        const int32_t v = d + static_cast<int32_t>(((s + 1u) * a) >> 8);
        return static_cast<uint8_t>(v > 255 ? 255 : v);
    }
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        d.blue = Channel(d.blue, s.blue, a);
        d.green = Channel(d.green, s.green, a);
        d.red = Channel(d.red, s.red, a);
    }
};

struct OpSubtract : WordOp<OpSubtract> {
    static constexpr int32_t kValue = 8;
    static uint8_t Channel(int32_t d, int32_t s, uint32_t a) noexcept {
        // The amount is computed as in OpAdd, and the signed result is held at 0 rather than
        // wrapping to a bright value.
        const int32_t v = d - static_cast<int32_t>(((s + 1u) * a) >> 8);
        return static_cast<uint8_t>(v < 0 ? 0 : v);
    }
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        d.blue = Channel(d.blue, s.blue, a);
        d.green = Channel(d.green, s.green, a);
        d.red = Channel(d.red, s.red, a);
    }
};

// Lighten and Darken keep the destination's hue and saturation and move its
// largest channel to v.
inline void ScaleToValue(NuColor& d, int32_t dmax, int32_t v) noexcept {
    // Black has no ratios between its channels to keep, so it becomes a grey of level v; this also
    // avoids dividing by zero.
    if (dmax == 0) {
        d.blue = d.green = d.red = static_cast<uint8_t>(v);
        return;
    }
    // dmax must be the largest channel of d, which keeps each result at or below v. Channels 200,
    // 100, 50 scaled to v = 100 become 100, 50, 25.
    d.red = static_cast<uint8_t>((d.red * v) / dmax);
    d.green = static_cast<uint8_t>((d.green * v) / dmax);
    d.blue = static_cast<uint8_t>((d.blue * v) / dmax);
}

struct OpLighten : WordOp<OpLighten> {
    static constexpr int32_t kValue = 9;
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        const int32_t cmax = Max3(s.blue, s.green, s.red);
        const int32_t dmax = Max3(d.blue, d.green, d.red);
        // Only the brightest source channel matters, not the source's hue. cmax = 255 at a = 128
        // raises the peak by 128, so a peak of 100 becomes 228.
        const int32_t t = static_cast<int32_t>(((cmax + 1u) * a) >> 8);
        const int32_t v = dmax + t > 255 ? 255 : dmax + t;
        ScaleToValue(d, dmax, v);
    }
};

struct OpDarken : WordOp<OpDarken> {
    static constexpr int32_t kValue = 10;
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        const int32_t cmax = Max3(s.blue, s.green, s.red);
        const int32_t dmax = Max3(d.blue, d.green, d.red);
        // Works from the distance to white: a white source takes off nothing, a black one takes
        // off the full a.
        const int32_t t = static_cast<int32_t>(((256u - cmax) * a) >> 8);
        const int32_t v = dmax - t < 0 ? 0 : dmax - t;
        ScaleToValue(d, dmax, v);
    }
};

struct OpDifference : WordOp<OpDifference> {
    static constexpr int32_t kValue = 11;
    static uint8_t Channel(int32_t d, int32_t s, int32_t a) noexcept {
        const int32_t x = s - d;
        // The difference is one-sided: where s is below d the channel is blended towards 0.
        return Blend(x < 0 ? 0 : x, d, a);
    }
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        const int32_t w = static_cast<int32_t>(a);
        d.blue = Channel(d.blue, s.blue, w);
        d.green = Channel(d.green, s.green, w);
        d.red = Channel(d.red, s.red, w);
    }
};

struct OpIncContrast : WordOp<OpIncContrast> {
    static constexpr int32_t kValue = 12;
    static uint8_t Channel(int32_t d, int32_t s, int32_t a) noexcept {
        // Stretches the distance from 127 by a factor that falls from 17 at s = 0 to 1 at s = 255.
        // d = 150, s = 240 gives 127 + 23 * 495 / 255 = 171.
        const int32_t v = 127 + ((d - 127) * (4335 - 16 * s)) / 255;
        return Blend(Clamp255(v), d, a);
    }
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        const int32_t w = static_cast<int32_t>(a);
        d.blue = Channel(d.blue, s.blue, w);
        d.green = Channel(d.green, s.green, w);
        d.red = Channel(d.red, s.red, w);
    }
};

struct OpDecContrast : WordOp<OpDecContrast> {
    static constexpr int32_t kValue = 13;
    static uint8_t Channel(int32_t d, int32_t s, int32_t a) noexcept {
        // Shrinks the distance from 127 by s / 255: s = 0 flattens the channel to 127, s = 255
        // keeps it. d = 227, s = 51 gives 147.
        const int32_t v = 127 + ((d - 127) * s) / 255;
        return Blend(Clamp255(v), d, a);
    }
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        const int32_t w = static_cast<int32_t>(a);
        d.blue = Channel(d.blue, s.blue, w);
        d.green = Channel(d.green, s.green, w);
        d.red = Channel(d.red, s.red, w);
    }
};

struct OpLightenByContrast : WordOp<OpLightenByContrast> {
    static constexpr int32_t kValue = 14;
    static uint8_t Channel(int32_t d, int32_t s, uint32_t a) noexcept {
        const int32_t t = static_cast<int32_t>(((s + 1u) * a) >> 8);
        // Reached only with s and a both 255; the division below would then be by zero.
        if (t == 255)
            return 255;
        // Brightens by division, so black stays black. d = 100, t = 127 gives 25500 / 128 = 199.
        const int32_t v = (d * 255) / (255 - t);
        return static_cast<uint8_t>(v > 255 ? 255 : v);
    }
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        d.blue = Channel(d.blue, s.blue, a);
        d.green = Channel(d.green, s.green, a);
        d.red = Channel(d.red, s.red, a);
    }
};

struct OpDarkenByContrast : WordOp<OpDarkenByContrast> {
    static constexpr int32_t kValue = 15;
    static uint8_t Channel(int32_t d, int32_t s, uint32_t a) noexcept {
        const int32_t t = static_cast<int32_t>(((256u - s) * a) >> 8);
        if (t == 255)
            return 0;
        // White stays white and channels below t go negative, which the clamp turns into 0. d =
        // 200, t = 127 gives 73 * 255 / 128 = 145.
        return Clamp255(((d - t) * 255) / (255 - t));
    }
    static void Write(NuColor& d, const NuColor& s, uint32_t a) noexcept {
        d.blue = Channel(d.blue, s.blue, a);
        d.green = Channel(d.green, s.green, a);
        d.red = Channel(d.red, s.red, a);
    }
};

// Channels wrap modulo 256 by design of the casts: 200 + 100 stores 44. Alpha is ignored, so a
// pixel with partial or zero coverage still gets the full sum.
struct OpAddAndOverflow : WordOp<OpAddAndOverflow> {
    static constexpr int32_t kValue = 16;
    static void Write(NuColor& d, const NuColor& s, uint32_t) noexcept {
        d.blue = static_cast<uint8_t>(d.blue + s.blue);
        d.green = static_cast<uint8_t>(d.green + s.green);
        d.red = static_cast<uint8_t>(d.red + s.red);
    }
};

template <class Op>
inline void ShapeAt(uint32_t* p, const NuColor& colour, uint8_t coverage) noexcept {
    Op::WriteAt(p, colour, ShapeAlpha(colour.alpha, coverage));
}

template <class Op>
inline void BlitAt(uint32_t* p, uint8_t globalAlpha, NuColor& source) noexcept {
    // The effective alpha overwrites the one in source, so each pixel needs a fresh copy; reusing
    // it would apply the global alpha twice.
    source.alpha = static_cast<uint8_t>(BlitAlpha(globalAlpha, source.alpha));
    Op::WriteAt(p, source, source.alpha);
}

// The shape flavour: a solid colour with a coverage byte.
template <class Op>
inline void ShapePixel(const NuColor& colour, NuColor& d, uint8_t coverage) noexcept {
    // Same arithmetic as ShapeAt, for a pixel the caller has already loaded and will store itself.
    Op::Write(d, colour, ShapeAlpha(colour.alpha, coverage));
}

// The blit flavour: the caller's copy of the source pixel gets the effective
// alpha first, then is written with it.
template <class Op>
inline void BlitPixel(uint8_t globalAlpha, NuColor& d, NuColor& source) noexcept {
    source.alpha = static_cast<uint8_t>(BlitAlpha(globalAlpha, source.alpha));
    Op::Write(d, source, source.alpha);
}

} // namespace nu_raster

// The table of one family: entry n is the instance of colour operation n,
// entry 0 (None) is empty, so a drawer indexes it by the operation after a
// range check.
#define NU_RASTER_OP_TABLE(family)                                                   \
    {nullptr, &family<nu_raster::OpAlphablend>, &family<nu_raster::OpModulate>,        \
     &family<nu_raster::OpCopy>, &family<nu_raster::OpOverlay>,                        \
     &family<nu_raster::OpColor>, &family<nu_raster::OpInvert>,                        \
     &family<nu_raster::OpAdd>, &family<nu_raster::OpSubtract>,                        \
     &family<nu_raster::OpLighten>, &family<nu_raster::OpDarken>,                      \
     &family<nu_raster::OpDifference>, &family<nu_raster::OpIncContrast>,              \
     &family<nu_raster::OpDecContrast>, &family<nu_raster::OpLightenByContrast>,       \
     &family<nu_raster::OpDarkenByContrast>, &family<nu_raster::OpAddAndOverflow>}
