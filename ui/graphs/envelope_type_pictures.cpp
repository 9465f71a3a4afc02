/*
 * Draws the small picture of an envelope point type by computing the coverage of every pixel
 * instead of using a drawer. A type becomes a polyline in 48-pixel units, either listed by hand or
 * sampled from its formula, and some types add a dot. Rasterize then scales both to the wanted
 * size and writes colour and alpha straight into the bitmap rows.
 */
#include "ui/graphs/envelope_type_pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/envelope/envelope.h"
#include "ui/graphics/bitmap.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The curve of a curve type at x in 0..1.
double CurveValue(int32_t type, double x) {
    switch (type) {
    case NuEnvelopePoint::kTypeMode1: return x * x;
    case NuEnvelopePoint::kTypeMode2: return x * x * x * x;
    // With k = e^2.7, about 14.9, the curve hugs 0 and shoots up just before 1. The max keeps a
    // rounding error from handing pow a negative base, which would give NaN.
    case NuEnvelopePoint::kTypeMode3: {
        const double k = std::exp(2.7);
        return 1.0 - std::pow(std::max(0.0, 1.0 - std::pow(x, k)), 1.0 / k);
    }
    case NuEnvelopePoint::kTypeFree1: {
        const double t = 1.0 - std::sqrt(1.0 - x);
        return 1.2 * t - 0.2 * t * t;
    }
    // The second half is the first one turned about (0.5, 0.5): x = 0.25 gives 0.053 and x = 0.75
    // gives 0.947.
    case NuEnvelopePoint::kTypeDouble1: {
        auto p = [](double u) { return 0.9 * u * u * u * u + 0.1 * u; };
        return x < 0.5 ? 0.5 * p(2.0 * x) : 0.5 + 0.5 * (1.0 - p(2.0 - 2.0 * x));
    }
    case NuEnvelopePoint::kTypeSmooth1:
    case NuEnvelopePoint::kTypeSmooth2: return 3.0 * x * x * x - 4.0 * x * x + 2.0 * x;
    case NuEnvelopePoint::kTypeSaw: return std::fmod(3.0 * x, 1.0);
    // The period is 0.4 of the width: the peaks lie at x = 0.2, 0.6 and 1.0 and the zeros at 0,
    // 0.4 and 0.8. The sines below share them.
    case NuEnvelopePoint::kTypeTriangles: return 1.0 - std::fabs(std::fmod(5.0 * x, 2.0) - 1.0);
    case NuEnvelopePoint::kTypeSines: return 0.5 - 0.5 * std::cos(5.0 * kPi * x);
    default: return 0.0;
    }
}

// The curve as a polyline in the units of the 48-pixel picture.
std::vector<NuPointF> Outline(int32_t type) {
    // Stairs and pulses are listed as corners because a vertical edge needs two points in one
    // column, which sampling once per column cannot give.
    if (type == NuEnvelopePoint::kTypeStairs)
        return {{3, 45}, {13.5, 45}, {13.5, 31.14}, {24, 31.14}, {24, 17.28}, {34.5, 17.28}, {34.5, 3}, {45, 3}};
    if (type == NuEnvelopePoint::kTypePulses)
        return {{3, 45}, {3, 3}, {13.5, 3}, {13.5, 45}, {24, 45}, {24, 3}, {34.5, 3}, {34.5, 45}, {45, 45}, {45, 3}};
    std::vector<NuPointF> points{{3, 45}};
    for (int32_t i = 1; i <= 41; ++i)
        points.push_back(NuPointF{3.0 + i, 45.0 - 42.0 * CurveValue(type, i / 42.0)});
    // At the last sample, x = 41/42, this curve has only reached about 0.08, so its final rise
    // needs an explicit end point.
    if (type == NuEnvelopePoint::kTypeMode3)
        points.push_back(NuPointF{45, 3});
    return points;
}

double SegmentDistance(double px, double py, const NuPointF& a, const NuPointF& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // Clamping t makes points beyond an end measure to that end, which rounds the line's caps. A
    // segment of zero length counts as its point a.
    const double t = length2 > 0.0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    const double ex = a.x + t * dx - px;
    const double ey = a.y + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

// Coverage as alpha in the colour: a line of the given width around the
// scaled polyline and round dots, each pixel (centred on its integer
// position) covered by how far it lies inside.
void Rasterize(NuBitmap& picture, const std::vector<NuPointF>& outline, const std::vector<NuPointF>& dots,
               double k, double width, double dotRadius, const NuColor& color) {
    std::vector<NuPointF> scaled;
    for (const NuPointF& p : outline)
        scaled.push_back(NuPointF{p.x * k, p.y * k});
    const double half = width / 2.0;
    const uint32_t rgb = uint32_t(color.red) << 16 | uint32_t(color.green) << 8 | color.blue;
    for (int32_t y = 0; y < picture.GetHeight(); ++y) {
        uint32_t* row = picture.GetRow(y);
        for (int32_t x = 0; x < picture.GetWidth(); ++x) {
            double nearest = 1e9;
            for (size_t i = 1; i < scaled.size(); ++i)
                nearest = std::min(nearest, SegmentDistance(x, y, scaled[i - 1], scaled[i]));
            // For a line one pixel wide, a pixel on the line gets 1, one half a pixel away gets
            // 0.5, and one a full pixel away gets 0.
            double coverage = std::clamp(half + 0.5 - nearest, 0.0, 1.0);
            for (const NuPointF& d : dots) {
                const double ex = d.x * k - x;
                const double ey = d.y * k - y;
                // Taking the larger coverage, not the sum, keeps the overlap of dot and line from
                // growing denser.
                coverage = std::max(coverage, std::clamp(dotRadius + 0.5 - std::sqrt(ex * ex + ey * ey), 0.0, 1.0));
            }
            const uint32_t alpha = static_cast<uint32_t>(std::lround(coverage * color.alpha));
            // The colour channels are stored unscaled by the alpha, and untouched pixels keep the
            // transparent fill.
            if (alpha != 0)
                row[x] = alpha << 24 | rgb;
        }
    }
}

}  // namespace

void NuDrawEnvelopeTypePicture(NuBitmap& picture, int32_t type, const NuColor& color, int32_t size) {
    size = std::max(size, 1);
    picture.Create(NuSize{size, size}, false);
    picture.Fill(NuColor{0, 0, 0, 0});
    picture.ResetClipRectangles();
    if (type < 0 || type >= NuEnvelopePoint::kTypeCount)
        return;
    const double k = double(size) / kNuEnvelopeTypePictureSize;
    std::vector<NuPointF> dots;
    const bool middleDot = type == NuEnvelopePoint::kTypeMode1 || type == NuEnvelopePoint::kTypeMode2 ||
                           type == NuEnvelopePoint::kTypeMode3 || type == NuEnvelopePoint::kTypeDouble1;
    // Column 24 is x = 0.5 of the curve. The row is floored to a whole unit: for kTypeMode1 it is
    // 45 - 42 * 0.25 = 34.5, so 34.
    if (middleDot)
        dots.push_back(NuPointF{24, std::floor(45.0 - 42.0 * CurveValue(type, 0.5))});
    if (type == NuEnvelopePoint::kTypeFree1)
        dots.push_back(NuPointF{45, 37});
    // The line and the dots grow with the picture, a whole pixel at a time.
    const double width = std::max(1.0, std::round(k));
    Rasterize(picture, Outline(type), dots, k, width, 2.0 * k, color);
}
