#pragma once
// Integer lines one pixel wide, anti-aliased over two pixels per step, and
// the clipper they share with the dotted and replacing lines.

#include "ui/raster/color_ops.h"
#include "ui/raster/raster_target.h"

namespace nu_raster {

// a * b / c toward zero, the product in 128 bits: differences of 32-bit
// coordinates multiply past 64. Where the clipper calls it |a| <= |c| or
// |b| <= |c|, so the quotient fits.
inline int64_t MulDiv(int64_t a, int64_t b, int64_t c) noexcept {
    __extension__ typedef __int128 Wide;
    return static_cast<int64_t>(static_cast<Wide>(a) * b / c);
}

// Cuts the segment to the clip rectangle in one pass: the x edges first on
// the segment sorted by x, then the y edges. On true the points hold the
// clipped segment with p1.x <= p2.x. Products are formed in 128 bits and
// quotients in 64, so far-out points clip without overflow.
inline bool ClipLine(int32_t left, int32_t top, int32_t right, int32_t bottom, NuPoint& p1, NuPoint& p2) noexcept {
    if (right < left || bottom < top)
        return false;
    if (p1.x > p2.x) {
        const NuPoint s = p1;
        p1 = p2;
        p2 = s;
    }
    int64_t x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    auto code = [&](int64_t x, int64_t y) {
        return (x < left ? 1 : 0) | (x > right ? 2 : 0) | (y < top ? 4 : 0) | (y > bottom ? 8 : 0);
    };
    int c1 = code(x1, y1), c2 = code(x2, y2);
    if ((c1 & c2) != 0)
        return false;
    if (((c1 | c2) & 1) != 0) {
        y1 = y1 + MulDiv(y2 - y1, left - x1, x2 - x1);
        x1 = left;
    }
    if (((c1 | c2) & 2) != 0) {
        y2 = y2 - MulDiv(y2 - y1, x2 - right, x2 - x1);
        x2 = right;
    }
    c1 = code(x1, y1);
    c2 = code(x2, y2);
    if ((c1 & c2) != 0)
        return false;
    if (((c1 | c2) & 4) != 0) {
        if (y1 >= top) {
            x2 = x2 + MulDiv(top - y2, x2 - x1, y2 - y1);
            y2 = top;
        } else {
            x1 = x1 + MulDiv(top - y1, x2 - x1, y2 - y1);
            y1 = top;
        }
    }
    if (((c1 | c2) & 8) != 0) {
        if (y1 > bottom) {
            x1 = x1 - MulDiv(x2 - x1, y1 - bottom, y2 - y1);
            y1 = bottom;
        } else {
            x2 = x2 - MulDiv(x2 - x1, y2 - bottom, y2 - y1);
            y2 = bottom;
        }
    }
    // Every value now lies between the clip edges, or the pixel tests of
    // the walk drop it; the clamp only keeps the narrowing defined.
    auto narrow = [](int64_t v) {
        return int32_t(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
    };
    p1 = NuPoint{narrow(x1), narrow(y1)};
    p2 = NuPoint{narrow(x2), narrow(y2)};
    return true;
}

// The walk of one clipped segment; kTest: each pixel is tested against
// the clip (the others lie inside it by construction).
template <bool kTest, class Plot>
void WalkClipped(const NuRasterTarget& t, NuPoint from, NuPoint to, int64_t major, int64_t minor, bool xMajor,
                 int64_t sx, int64_t sy, int64_t minorStep, Plot& plot) noexcept {
    int64_t x = from.x, y = from.y;
    int64_t e = -major;
    // The coverage spread is n / (2 * major) toward zero, with n = 256 *
    // (e + major); its quotient q and remainder r (0 <= r < 2 * major) are
    // stepped with e instead of dividing at every pixel.
    const int64_t d2 = 2 * major;
    const int64_t qa = major > 0 ? (512 * minor) / d2 : 0, ra = major > 0 ? (512 * minor) % d2 : 0;
    int64_t q = 0, r = 0;
    auto put = [&](int64_t px, int64_t py, uint8_t c) {
        if (!kTest || t.Inside(px, py))
            plot(int32_t(px), int32_t(py), c);
    };
    while (xMajor ? x != to.x : y != to.y) {
        const int64_t tt = q + (q < 0 && r != 0 ? 1 : 0);
        const int64_t d = tt < 0 ? -tt : tt;
        put(x, y, uint8_t(255 - d));
        if (d > 0) {
            const int64_t side = tt > 0 ? minorStep : -minorStep;
            if (xMajor)
                put(x, y + side, uint8_t(d));
            else
                put(x + side, y, uint8_t(d));
        }
        q += qa;
        r += ra;
        if (r >= d2) {
            r -= d2;
            ++q;
        }
        e += 2 * minor;
        if (e >= 0) {
            e -= d2;
            q -= 256;
            if (xMajor)
                y += minorStep;
            else
                x += minorStep;
        }
        if (xMajor)
            x += sx;
        else
            y += sy;
    }
    put(x, y, 255);
}

// Walks the clipped segment and hands every touched pixel inside the clip
// to plot(x, y, coverage).
template <class Plot>
void WalkLine(const NuRasterTarget& t, NuPoint from, NuPoint to, Plot&& plot) noexcept {
    if (!ClipLine(t.clipLeft, t.clipTop, t.clipRight, t.clipBottom, from, to))
        return;
    const int64_t dx = int64_t(to.x) - from.x, dy = int64_t(to.y) - from.y;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = ady < adx;
    const int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const int64_t sx = dx < 0 ? -1 : (dx > 0 ? 1 : 0), sy = dy < 0 ? -1 : (dy > 0 ? 1 : 0);
    const int64_t minorStep = xMajor ? (sy == 0 ? 1 : sy) : (sx == 0 ? 1 : sx);
    // The walk stays in the box of its ends, its second pixels one beside
    // it across the minor direction: when that box lies in the clip, which
    // a clipped segment's usually does, no pixel needs a test.
    int64_t x0 = Min64(from.x, to.x), x1 = Max64(from.x, to.x);
    int64_t y0 = Min64(from.y, to.y), y1 = Max64(from.y, to.y);
    if (xMajor) {
        --y0;
        ++y1;
    } else {
        --x0;
        ++x1;
    }
    if (t.Inside(x0, y0) && t.Inside(x1, y1))
        WalkClipped<false>(t, from, to, major, minor, xMajor, sx, sy, minorStep, plot);
    else
        WalkClipped<true>(t, from, to, major, minor, xMajor, sx, sy, minorStep, plot);
}

template <class Op>
void Line(const NuRasterTarget& t, NuPoint from, NuPoint to, const NuColor& colour) noexcept {
    WalkLine(t, from, to, [&](int32_t x, int32_t y, uint8_t c) { ShapeAt<Op>(t.At(x, y), colour, c); });
}

} // namespace nu_raster

namespace nu_raster {

// The line walk with a checkerboard of two colours fixed to the bitmap:
// pair[0] where x + y is even, pair[1] where odd, each alpha-blended with
// its own alpha whatever the coverage.
inline void LineDotted(const NuRasterTarget& t, NuPoint from, NuPoint to, const NuColor* pair) noexcept {
    WalkLine(t, from, to, [&](int32_t x, int32_t y, uint8_t) {
        const NuColor& c = pair[(int64_t(x) + y) & 1];
        OpAlphablend::WriteAt(t.At(x, y), c, c.alpha);
    });
}

} // namespace nu_raster
