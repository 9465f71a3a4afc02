/*
 * Cuts a segment to a rectangle in place and tabulates the line drawing by colour operation. Code
 * gives each end a bit per side it lies beyond, and a bit shared by both ends rejects the segment.
 * The x edges are cut first, then the y edges.
 */
#include "ui/raster/fractional_line.h"

#include <utility>

namespace {

int Code(const NuRectF& r, const NuPointF& p) noexcept {
    int c = 0;
    if (p.x < r.left)
        c |= 1;
    else if (p.x > r.right)
        c |= 2;
    if (p.y < r.top)
        c |= 4;
    else if (p.y > r.bottom)
        c |= 8;
    return c;
}

} // namespace

bool NuClipLineF(const NuRectF& r, NuPointF& p1, NuPointF& p2) noexcept {
    if (r.left + 1e-50 >= r.right || r.top + 1e-50 >= r.bottom)
        return false;
    if (p1.x > p2.x)
        std::swap(p1, p2);
    int c1 = Code(r, p1), c2 = Code(r, p2);
    if (c1 & c2)
        return false;
    int c = c1 | c2;
    // With the ends sorted by x, only p1 can be left of the rectangle here, so p2.x - p1.x is not
    // zero.
    if (c & 1) {
        p1.y = p1.y + (p2.y - p1.y) * (r.left - p1.x) / (p2.x - p1.x);
        p1.x = r.left;
    }
    if (c & 2) {
        p2.y = p2.y - (p2.y - p1.y) * (p2.x - r.right) / (p2.x - p1.x);
        p2.x = r.right;
    }
    // Moving an end along x changed its y, so the old codes no longer hold.
    c1 = Code(r, p1);
    c2 = Code(r, p2);
    if (c1 & c2)
        return false;
    c = c1 | c2;
    if (c & 4) {
        // The ends are not sorted by y, so either may be the one above.
        if (p1.y < r.top) {
            p1.x = p1.x + (p2.x - p1.x) * (r.top - p1.y) / (p2.y - p1.y);
            p1.y = r.top;
        } else {
            p2.x = p2.x + (p2.x - p1.x) * (r.top - p2.y) / (p2.y - p1.y);
            p2.y = r.top;
        }
    }
    if (c & 8) {
        if (p1.y > r.bottom) {
            p1.x = p1.x - (p2.x - p1.x) * (p1.y - r.bottom) / (p2.y - p1.y);
            p1.y = r.bottom;
        } else {
            p2.x = p2.x - (p2.x - p1.x) * (p2.y - r.bottom) / (p2.y - p1.y);
            p2.y = r.bottom;
        }
    }
    return true;
}

namespace nu_raster {

LineFFn* const kLineF[kColorOpCount] = NU_RASTER_OP_TABLE(LineF);

} // namespace nu_raster
