#include "ui/graphs/envelope_type_pictures.h"

#include <algorithm>
#include <cmath>

#include "audio/envelope/envelope.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"

namespace {

constexpr int32_t kSize = 48;
constexpr double kPi = 3.14159265358979323846;

// The curve of a curve type at x in 0..1.
double CurveValue(int32_t type, double x) {
    switch (type) {
    case NuEnvelopePoint::kTypeMode1: return x * x;
    case NuEnvelopePoint::kTypeMode2: return x * x * x * x;
    case NuEnvelopePoint::kTypeMode3: {
        const double k = std::exp(2.7);
        return 1.0 - std::pow(std::max(0.0, 1.0 - std::pow(x, k)), 1.0 / k);
    }
    case NuEnvelopePoint::kTypeFree1: {
        const double t = 1.0 - std::sqrt(1.0 - x);
        return 1.2 * t - 0.2 * t * t;
    }
    case NuEnvelopePoint::kTypeDouble1: {
        auto p = [](double u) { return 0.9 * u * u * u * u + 0.1 * u; };
        return x < 0.5 ? 0.5 * p(2.0 * x) : 0.5 + 0.5 * (1.0 - p(2.0 - 2.0 * x));
    }
    case NuEnvelopePoint::kTypeSmooth1:
    case NuEnvelopePoint::kTypeSmooth2: return 3.0 * x * x * x - 4.0 * x * x + 2.0 * x;
    case NuEnvelopePoint::kTypeSaw: return std::fmod(3.0 * x, 1.0);
    case NuEnvelopePoint::kTypeTriangles: return 1.0 - std::fabs(std::fmod(5.0 * x, 2.0) - 1.0);
    case NuEnvelopePoint::kTypeSines: return 0.5 - 0.5 * std::cos(5.0 * kPi * x);
    default: return 0.0;
    }
}

// Copy writes the coverage as alpha: the picture stays transparent elsewhere.
void PolyLineF(NuDrawerToNuBitmap& drawer, const NuPointF* points, int32_t count, const NuColor& color) {
    drawer.MoveToF(points[0]);
    for (int32_t i = 1; i < count; ++i)
        drawer.LineToF(points[i], color, kNuColorOpCopy);
}

}  // namespace

void NuDrawEnvelopeTypePicture(NuBitmap& picture, int32_t type, const NuColor& color) {
    picture.Create(NuSize{kSize, kSize}, false);
    picture.Fill(NuColor{0, 0, 0, 0});
    picture.ResetClipRectangles();
    if (type < 0 || type >= NuEnvelopePoint::kTypeCount)
        return;
    NuDrawerToNuBitmap drawer(&picture);
    drawer.SetSystemDrawing(false);
    if (type == NuEnvelopePoint::kTypeStairs) {
        const NuPointF stairs[] = {{3, 45},    {13.5, 45},    {13.5, 31.14}, {24, 31.14},
                                   {24, 17.28}, {34.5, 17.28}, {34.5, 3},     {45, 3}};
        PolyLineF(drawer, stairs, 8, color);
        return;
    }
    if (type == NuEnvelopePoint::kTypePulses) {
        const NuPointF pulses[] = {{3, 45},  {3, 3},    {13.5, 3}, {13.5, 45}, {24, 45},
                                   {24, 3}, {34.5, 3}, {34.5, 45}, {45, 45},  {45, 3}};
        PolyLineF(drawer, pulses, 10, color);
        return;
    }
    drawer.MoveToF(NuPointF{3, 45});
    for (int32_t i = 1; i <= 41; ++i) {
        const double x = i / 42.0;
        drawer.LineToF(NuPointF{3.0 + i, 45.0 - 42.0 * CurveValue(type, x)}, color, kNuColorOpCopy);
    }
    const bool middleDot = type == NuEnvelopePoint::kTypeMode1 || type == NuEnvelopePoint::kTypeMode2 ||
                           type == NuEnvelopePoint::kTypeMode3 || type == NuEnvelopePoint::kTypeDouble1;
    if (middleDot) {
        const int32_t y = static_cast<int32_t>(45.0 - 42.0 * CurveValue(type, 0.5));
        drawer.FillCircle(NuPoint{24, y}, 2, color, kNuColorOpCopy);
    }
    if (type == NuEnvelopePoint::kTypeMode3)
        drawer.LineToF(NuPointF{45, 3}, color, kNuColorOpCopy);
    if (type == NuEnvelopePoint::kTypeFree1)
        drawer.FillCircle(NuPoint{45, 37}, 2, color, kNuColorOpCopy);
}
