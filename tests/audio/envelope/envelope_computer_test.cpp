/*
 * Checks that NuEnvelopeComputer renders an envelope's points as the shapes they define. A typical
 * case fills an envelope with AddPoints, calls Build and compares values or items with numbers
 * worked out independently, many of them by SegmentModel. For two or more points Build makes a row
 * of items: a flat piece before the first point, one per segment, extra ones for rounded corners
 * and a flat piece after the last. A cursor walks that row forwards during lookups and runs, so
 * comparisons that go back in x use Rewind or a separate computer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <typeinfo>
#include <vector>

#include "audio/envelope/envelope.h"
#include "audio/envelope/envelope_computer.h"
#include "audio/envelope/envelope_items.h"
#include "core/exception.h"
#include "envelope_test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
using Computer = NuEnvelopeComputer;

// Halves go up, towards positive infinity: -2.5 gives -2, where std::round would give -3. For the
// count 64 * c * c, c = 0.25 gives 4 and c = 0.1 (0.64) gives 1.
int32_t RoundHalfUp(double v) {
    const double whole = std::floor(v);
    return static_cast<int32_t>(whole) + (v - whole >= 0.5 ? 1 : 0);
}

// The quadratic Bezier parameter of x by bisection (x(t) rises on 0..1).
double BezierParameter(double x0, double cx, double x1, double x) {
    // Halving the interval needs no formula for t, so the model shares no algebra with a
    // closed-form solution. It relies on x(t) rising, or the wrong half would be kept; 200 rounds
    // are more than enough for the tolerances used here.
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 200; ++i) {
        const double t = (lo + hi) / 2.0;
        const double xt = x0 * (1 - t) * (1 - t) + 2 * cx * t * (1 - t) + x1 * t * t;
        (xt < x ? lo : hi) = t;
    }
    return (lo + hi) / 2.0;
}

double FourthOrder(double c, double t) {
    // Blends t^4 with the straight line t by c. A negative c uses the mirrored curve 1 - (1 -
    // t)^4, so at t = 0.5 the values are 0.0625 for c = 1 and 0.9375 for c = -1.
    if (c > 0)
        return c * std::pow(t, 4) + (1 - c) * t;
    const double k = -c;
    return k * (1 - std::pow(1 - t, 4)) + (1 - k) * t;
}

// The curve of one segment from P to Q at x, straight from the shapes'
// definitions (no expanded polynomials).
double SegmentModel(const PointSpec& p, double qx, double qy, double x) {
    const double x0 = p.x, y0 = p.y, dx = qx - x0, dy = qy - y0, t = (x - x0) / dx, c = p.c;
    const int32_t n = std::max(1, RoundHalfUp(64 * c * c));
    // Negative curvature swaps the two levels of types 9 to 11. The threshold is 1e-50 here but
    // 1e-20 further down, so c = -1e-21 swaps these shapes while it counts as zero for the others.
    const double a = c >= -1e-50 ? y0 : qy;
    const double b = c >= -1e-50 ? qy : y0;
    switch (p.type) {
        case 7: {
            // Stairs are counted without the minimum of one: below two the segment stays at y0.
            // With four, t = 0.3 is floor(1.2) = 1, a quarter of the way up, and the last stair
            // stops at three quarters; qy itself comes with the next point.
            const int32_t stairs = RoundHalfUp(64 * c * c);
            if (stairs < 2)
                return y0;
            return std::floor(t * stairs) * dy / stairs + y0;
        }
        case 8: {
            // Numbers the half periods from 0. For c = 0.5 there are 32, so on a unit segment x =
            // 0.01 lies in half 0 and takes the end value, while x = 0.04 lies in half 1 and takes
            // the start value.
            const double half = std::floor(t * 2 * n);
            const bool even = std::fmod(half, 2.0) == 0.0;
            const double first = c > 1e-20 ? qy : y0, second = c > 1e-20 ? y0 : qy;
            return even ? first : second;
        }
        case 9:
            return a + (b - a) * (t * n - std::floor(t * n));
        case 10:
            // 2n - 1 strokes are an odd number, so the triangle ends on b. With n = 4 there are
            // seven: t = 1/7 is at b and t = 2/7 back at a.
            return a + (b - a) * (1 - std::fabs(std::fmod(t * (2 * n - 1), 2.0) - 1));
        case 11:
            return a + (b - a) / 2 + (b - a) / 2 * std::sin(t * (2 * kPi * n - kPi) - kPi / 2);
        case 5:
        case 6:  // two points alone: both slopes 0
            return y0 + dy * (3 * t * t - 2 * t * t * t);
        default:
            break;
    }
    // The shortcuts for flat and straight segments come after the repeating types, because a
    // curvature near zero straightens the remaining shapes but leaves the waves with one period.
    if (std::fabs(dy) < 1e-20)
        return y0;
    // Type 3 also needs cx near zero, as cx moves the control point sideways, off the line, even
    // when c is 0.
    if (std::fabs(c) < 1e-20 && (p.type != 3 || std::fabs(p.cx) < 1e-20))
        return y0 + dy * t;
    switch (p.type) {
        case 0: {
            // The quadratic leaves with 1 - c times the straight slope, and q is what it then
            // takes to arrive at qy; the arriving slope becomes 1 + c times the straight one.
            const double s0 = dy / dx * (1 - c);
            const double q = (dy - dx * s0) / (dx * dx);
            const double u = x - x0;
            return y0 + s0 * u + q * u * u;
        }
        case 1:
            return y0 + dy * FourthOrder(c, t);
        case 2: {
            const double e = std::exp(3 * c);
            // The max keeps a t that rounds slightly above 1 from giving pow a negative base,
            // which would yield NaN. With c = 0 the exponent e is 1 and the curve is the line.
            return y0 + dy * (1 - std::pow(std::max(0.0, 1 - std::pow(t, e)), 1 / e));
        }
        case 3: {
            const double cxp = x0 + dx * (p.cx + 1) / 2, cyp = y0 + dy * (c + 1) / 2;
            const double s = BezierParameter(x0, cxp, qx, x);
            return y0 * (1 - s) * (1 - s) + 2 * cyp * s * (1 - s) + qy * s * s;
        }
        default: {  // 4
            // Two half-size fourth-order curves with opposite curvatures meet in the middle.
            // Mirroring gives both the same slope there, 1 + 3c times the straight one for c > 0,
            // so the joint has no kink.
            const double xm = (x0 + qx) / 2, ym = (y0 + qy) / 2;
            if (x < xm)
                return y0 + (ym - y0) * FourthOrder(c, (x - x0) / (xm - x0));
            return ym + (qy - ym) * FourthOrder(-c, (x - xm) / (qx - xm));
        }
    }
}

class SegmentShapes : public NuSSEFlagTest {};

TEST_P(SegmentShapes, EveryTypeAndCurvatureFollowsItsShape) {
    const double curvatures[] = {-1.0, -0.6, -0.25, -1e-21, 0.0, 0.3, 0.5, 1.0};
    const double horizontal[] = {-1.0, -0.3, 0.0, 0.7, 1.0};
    const double qx = 0.9, qy = -0.4;
    for (int32_t type = 0; type < 12; ++type) {
        for (double c : curvatures) {
            for (double cx : horizontal) {
                if (type != 3 && cx != 0.0)
                    continue;
                PointSpec p{0.2, 0.3, type, c, cx};
                NuEnvelope e;
                e.MinX = -1.0;
                e.MaxX = 2.0;
                AddPoints(e, {p, {qx, qy}});
                Computer computer;
                computer.Build(e);

                const int32_t n = 50;
                const double step = (qx - p.x) / n;
                // Starting 0.37 of a step in keeps the samples off the points and, with 50 steps,
                // off the jumps of types 7 to 9, where the rounding of x would decide the value.
                const double start = p.x + 0.37 * step;
                std::vector<float> run(n);
                std::vector<double> block(n);
                computer.Compute(run.data(), start, step, n);
                // Runs, blocks and single lookups get their own computer, because each moves the
                // cursor through the segment and the next would start from there.
                Computer other;
                other.Build(e);
                other.ComputeBlock(block.data(), start, step, n);
                Computer single;
                single.Build(e);
                for (int32_t j = 0; j < n; ++j) {
                    const double x = p.x + (j + 0.37) * step;
                    const double model = SegmentModel(p, qx, qy, x);
                    EXPECT_NEAR(single.GetValue(x), model, 1e-9) << "type " << type << " c " << c << " cx " << cx
                                                                 << " x " << x;
                    EXPECT_NEAR(block[j], model, 1e-9) << "type " << type << " c " << c << " x " << x;
                    EXPECT_NEAR(run[j], model, 2e-6) << "type " << type << " c " << c << " x " << x;
                }
                // The flat ends.
                Computer ends;
                ends.Build(e);
                EXPECT_EQ(ends.GetValue(-5.0), 0.3);
                EXPECT_EQ(ends.GetValue(0.95), -0.4);
                EXPECT_EQ(ends.GetValue(1e300), -0.4);
            }
        }
    }
}

TEST_P(SegmentShapes, SmoothTypesTakeTheirNeighboursSlopes) {
    // Smooth 1 between two straight segments: slope 1 arriving, -2 leaving.
    NuEnvelope e;
    e.MaxX = 3.0;
    AddPoints(e, {{0.0, 0.0}, {1.0, 1.0, 5}, {2.0, 0.5}, {2.5, -0.5}});
    Computer computer;
    computer.Build(e);
    // Four points give five items: item 0 is the flat lead-in and item k starts at point k - 1, so
    // item 2 is the Smooth 1 segment from x = 1 to 2.
    ASSERT_EQ(computer.GetItemCount(), 5);
    const Computer::Item* cubic = computer.GetItem(2);
    EXPECT_NEAR(cubic->GetValue(1.0), 1.0, 1e-12);
    EXPECT_NEAR(cubic->GetValue(2.0), 0.5, 1e-12);
    EXPECT_NEAR(cubic->GetRightSlope(1.0), 1.0, 1e-9);
    EXPECT_NEAR(cubic->GetLeftSlope(2.0), -2.0, 1e-9);

    // Smooth 2: slopes from the neighbouring points; a point at or below
    // both neighbours gets slope 0, the first and last points too.
    NuEnvelope f;
    f.MaxX = 4.0;
    AddPoints(f, {{0.0, 0.0, 6}, {1.0, 1.0, 6}, {2.0, 3.0, 6}, {3.0, 2.0, 6}, {4.0, 2.5}});
    Computer g;
    g.Build(f);
    ASSERT_EQ(g.GetItemCount(), 6);
    // At x = 1: ((1 - 0) / 1 + (3 - 1) / 1) / 2 = 1.5; at x = 2: (2 + -1) / 2 = 0.5; at 3: a dip, 0.
    EXPECT_NEAR(g.GetItem(1)->GetRightSlope(0.0), 0.0, 1e-9);
    EXPECT_NEAR(g.GetItem(1)->GetLeftSlope(1.0), 1.5, 1e-9);
    EXPECT_NEAR(g.GetItem(2)->GetRightSlope(1.0), 1.5, 1e-9);
    EXPECT_NEAR(g.GetItem(2)->GetLeftSlope(2.0), 0.5, 1e-9);
    EXPECT_NEAR(g.GetItem(3)->GetLeftSlope(3.0), 0.0, 1e-9);
    EXPECT_NEAR(g.GetItem(4)->GetLeftSlope(4.0), 0.0, 1e-9);

    // Two Smooth 1 segments in a row: the first sees no slope after it yet.
    NuEnvelope h;
    h.MaxX = 3.0;
    AddPoints(h, {{0.0, 0.0}, {1.0, 1.0, 5}, {2.0, 2.0, 5}, {3.0, 0.0}});
    Computer k;
    k.Build(h);
    // At x = 2 the first cubic arrives flat because the segment after it has no slope yet, and the
    // second one takes over that 0 as its starting slope.
    EXPECT_NEAR(k.GetItem(2)->GetRightSlope(1.0), 1.0, 1e-9);
    EXPECT_NEAR(k.GetItem(2)->GetLeftSlope(2.0), 0.0, 1e-9);
    EXPECT_NEAR(k.GetItem(3)->GetRightSlope(2.0), 0.0, 1e-6);
    EXPECT_NEAR(k.GetItem(3)->GetLeftSlope(3.0), 0.0, 1e-9);
}

TEST_P(SegmentShapes, ExamplesOfTheShapes) {
    struct Case {
        int32_t type;
        double c, cx, x, value;
    } cases[] = {
        {1, 0.0, 0.0, 0.3, 0.3},     {1, 1.0, 0.0, 0.5, 0.0625}, {1, -1.0, 0.0, 0.5, 0.9375},
        {0, 1.0, 0.0, 0.5, 0.25},    {7, 0.25, 0.0, 0.3, 0.25},  {7, 0.25, 0.0, 0.8, 0.75},
        {7, 0.1, 0.0, 0.8, 0.0},     {8, 0.5, 0.0, 0.01, 1.0},   {8, 0.5, 0.0, 0.04, 0.0},
        {8, -0.5, 0.0, 0.01, 0.0},   {11, 0.1, 0.0, 0.0, 0.0},   {11, 0.1, 0.0, 0.5, 0.5},
        {11, 0.1, 0.0, 0.999999, 1.0}, {3, 0.0, 0.0, 0.3, 0.3},  {9, 0.25, 0.0, 0.3, 0.2},
        {10, 0.125, 0.0, 0.5, 0.5},  {10, 0.25, 0.0, 1.0 / 7.0, 1.0}, {10, 0.25, 0.0, 2.0 / 7.0, 0.0},
    };
    // The segment runs from (0, 0) to (1, 1). Type 7 with c = 0.1 counts 0.64, rounded to one
    // stair, so it stays at 0; type 9 with c = 0.25 has four teeth, and x = 0.3 is 0.2 of the way
    // through the second.
    for (const Case& k : cases) {
        NuEnvelope e;
        AddPoints(e, {{0.0, 0.0, k.type, k.c, k.cx}, {1.0, 1.0}});
        Computer computer;
        computer.Build(e);
        EXPECT_NEAR(computer.GetValue(k.x), k.value, 1e-9) << k.type << " c " << k.c << " x " << k.x;
    }

    // Type 0 with c = 1 leaves with slope 0.
    NuEnvelope e;
    AddPoints(e, {{0.0, 0.0, 0, 1.0}, {1.0, 1.0}});
    Computer computer;
    computer.Build(e);
    EXPECT_NEAR(computer.GetItem(1)->GetRightSlope(0.0), 0.0, 1e-12);
    EXPECT_NEAR(computer.GetItem(1)->GetLeftSlope(1.0), 2.0, 1e-12);

    // Straight segments are linear items; c = 0.1 stairs are one constant piece.
    NuEnvelope s;
    AddPoints(s, {{0.0, 0.0, 3}, {0.5, 1.0, 7, 0.1}, {1.0, 0.0}});
    Computer straight;
    straight.Build(s);
    const auto& linear = *straight.GetItem(1);
    const auto& constant = *straight.GetItem(2);
    EXPECT_EQ(typeid(linear), typeid(Computer::ItemLinear));
    EXPECT_EQ(typeid(constant), typeid(Computer::ItemConstant));

    // Free 1 with cx = 0 and c = 1 has its control point at (x0 + dx / 2, y1).
    NuEnvelope b;
    AddPoints(b, {{0.0, 0.0, 3, 1.0, 0.0}, {1.0, 1.0}});
    Computer bezier;
    bezier.Build(b);
    // x runs linearly: y(t) = 2 t (1 - t) + t^2 at t = x.
    EXPECT_NEAR(bezier.GetValue(0.25), 2 * 0.25 * 0.75 + 0.0625, 1e-12);
}

TEST_P(SegmentShapes, StairsAndPulsesFillWholeRunsOnTheGrid) {
    // Four stairs rendered on their own grid: every stair shows.
    NuEnvelope e;
    AddPoints(e, {{0.0, 0.0, 7, 0.25}, {1.0, 1.0}});
    Computer computer;
    computer.Build(e);
    float out[4];
    computer.Compute(out, 0.0, 0.25, 4);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.25f);
    EXPECT_EQ(out[2], 0.5f);
    EXPECT_EQ(out[3], 0.75f);

    // 32 half periods starting with y1.
    NuEnvelope p;
    AddPoints(p, {{0.0, 0.0, 8, 0.5}, {1.0, 1.0}});
    Computer pulses;
    pulses.Build(p);
    double values[32];
    pulses.ComputeBlock(values, 0.0, 1.0 / 32.0, 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(values[i], i % 2 == 0 ? 1.0 : 0.0) << i;
}

NU_INSTANTIATE_SSE_FLAG_TEST(SegmentShapes);

// --- Rounded corners --------------------------------------------------------------

class RoundedCorners : public NuSSEFlagTest {};

TEST_P(RoundedCorners, FullSmoothingRoundsTheWholeStretch) {
    for (int32_t smoothingType : {0, 1}) {
        NuEnvelope e;
        e.MaxX = 2.0;
        AddPoints(e, {{0.0, 0.0}, {1.0, 1.0, 1, 0, 0, 1.0, 0.0, NuEnvelopePoint::kLockSides, smoothingType},
                      {2.0, 0.0}});
        Computer computer;
        computer.Build(e);
        // An amount of 1 rounds half of the distance to each neighbour, so the piece covers 0.5 to
        // 1.5 and adds a fifth item to the usual four. At x = 1 the curve passes 0.75 instead of
        // the corner's 1.
        ASSERT_EQ(computer.GetItemCount(), 5);
        EXPECT_DOUBLE_EQ(computer.GetItem(1)->GetEnd(), 0.5);
        EXPECT_DOUBLE_EQ(computer.GetItem(2)->GetEnd(), 1.5);
        const Computer::Item* piece = computer.GetItem(2);
        const bool bezier = dynamic_cast<const Computer::ItemBezier*>(piece) != nullptr;
        EXPECT_EQ(bezier, smoothingType == 0);
        // Tangent lines from (0.5, 0.5) and to (1.5, 0.5) meeting at (1, 1):
        // y = 0.5 + u - u^2 with u = x - 0.5 for both forms.
        for (double x = 0.0; x <= 2.0; x += 0.0625) {
            double expected = x < 1.0 ? x : 2.0 - x;
            if (x > 0.5 && x < 1.5)
                expected = 0.5 + (x - 0.5) - (x - 0.5) * (x - 0.5);
            EXPECT_NEAR(computer.GetValue(x), expected, 1e-12) << x << " type " << smoothingType;
        }
    }
}

TEST_P(RoundedCorners, TinyAmountsKeepTheCorner) {
    NuEnvelope e;
    e.MaxX = 2.0;
    AddPoints(e, {{0.0, 0.0}, {1.0, 1.0, 1, 0, 0, 9e-6, 9e-6, 0}, {2.0, 0.0}});
    Computer computer;
    computer.Build(e);
    EXPECT_EQ(computer.GetItemCount(), 4);
    EXPECT_EQ(computer.GetValue(1.0), 1.0);

    // Locked sides use the left amount on both sides, whatever SmoothX2 holds.
    e.Points[1]->Flags = NuEnvelopePoint::kLockSides;
    // The unchanged count of four shows that this value is ignored: the tiny left amount decides
    // for both sides.
    e.Points[1]->SmoothX2 = 0.8;
    computer.Build(e);
    EXPECT_EQ(computer.GetItemCount(), 4);
}

TEST_P(RoundedCorners, ProportionalZoneAndOneSidedAmounts) {
    NuEnvelope e;
    e.MaxX = 3.0;
    AddPoints(e, {{0.0, 0.0},
                  {1.0, 1.0, 1, 0, 0, 1.0, 0.0, NuEnvelopePoint::kLockSides | NuEnvelopePoint::kProportional},
                  {3.0, 0.0}});
    Computer computer;
    computer.Build(e);
    // The left neighbour is 1 away and the right one 2, yet both sides extend 0.5, half the
    // distance to the nearer one. The zone's end at 1.5 lies on the falling line: 1 - 0.5 * 0.5 =
    // 0.75.
    ASSERT_EQ(computer.GetItemCount(), 5);
    EXPECT_DOUBLE_EQ(computer.GetItem(1)->GetEnd(), 0.5);
    EXPECT_DOUBLE_EQ(computer.GetItem(2)->GetEnd(), 1.5);
    EXPECT_NEAR(computer.GetValue(1.5), 0.75, 1e-12);

    // Only the left side: the piece runs from 0.5 to the point itself.
    e.Points[1]->Flags = 0;
    e.Points[1]->SmoothX2 = 0.0;
    computer.Build(e);
    ASSERT_EQ(computer.GetItemCount(), 5);
    EXPECT_DOUBLE_EQ(computer.GetItem(1)->GetEnd(), 0.5);
    EXPECT_DOUBLE_EQ(computer.GetItem(2)->GetEnd(), 1.0);
    EXPECT_NEAR(computer.GetValue(1.0), 1.0, 1e-12);
    EXPECT_NEAR(computer.GetValue(2.0), 0.5, 1e-12);
}

TEST_P(RoundedCorners, EndPointsAndParallelTangents) {
    // The first point mirrors its zone: a Bezier from (-0.5, 0) over (0, 0) to (0.5, 0.5).
    NuEnvelope e;
    AddPoints(e, {{0.0, 0.0, 1, 0, 0, 1.0, 0.0, NuEnvelopePoint::kLockSides}, {1.0, 1.0}});
    Computer computer;
    computer.Build(e);
    ASSERT_EQ(computer.GetItemCount(), 4);
    EXPECT_NEAR(computer.GetValue(-0.6), 0.0, 1e-12);
    // Within the mirrored zone x runs linearly, so x = 0 is t = 0.5 and the value is 0.25 * 0.5 =
    // 0.125, not the point's own 0.
    EXPECT_NEAR(computer.GetValue(0.0), 0.125, 1e-12);
    EXPECT_NEAR(computer.GetValue(0.75), 0.75, 1e-12);

    // Collinear points: parallel tangents give a cubic, which is the line.
    NuEnvelope f;
    f.MaxX = 2.0;
    AddPoints(f, {{0.0, 0.0}, {1.0, 1.0, 1, 0, 0, 0.5, 0.0, NuEnvelopePoint::kLockSides}, {2.0, 2.0}});
    Computer line;
    line.Build(f);
    ASSERT_EQ(line.GetItemCount(), 5);
    EXPECT_NE(dynamic_cast<const Computer::ItemCubic*>(line.GetItem(2)), nullptr);
    EXPECT_NEAR(line.GetValue(1.1), 1.1, 1e-12);

    // A flat stretch needs no piece.
    NuEnvelope g;
    AddPoints(g, {{0.0, 0.5}, {0.5, 0.5, 1, 0, 0, 1.0, 0.0, NuEnvelopePoint::kLockSides}, {1.0, 0.5}});
    Computer flat;
    flat.Build(g);
    EXPECT_EQ(flat.GetItemCount(), 4);

    // Points closer than 1e-8 get no smoothing.
    NuEnvelope h;
    AddPoints(h, {{0.0, 0.0}, {0.5, 1.0, 1, 0, 0, 1.0, 0.0, NuEnvelopePoint::kLockSides}, {0.5 + 5e-9, 0.0}});
    Computer near;
    near.Build(h);
    EXPECT_EQ(near.GetItemCount(), 4);
}

NU_INSTANTIATE_SSE_FLAG_TEST(RoundedCorners);

// --- Walking and rendering --------------------------------------------------------

TEST(EnvelopeComputer, EmptyAndSinglePointEnvelopes) {
    NuEnvelope empty;
    Computer computer;
    computer.Build(empty);
    float out[3];
    computer.Compute(out, -100.0, 50.0, 3);
    for (float v : out)
        EXPECT_EQ(v, 0.5f);
    EXPECT_EQ(computer.GetValue(1e300), 0.5);

    NuEnvelope single;
    AddPoints(single, {{0.4, 0.3}});
    computer.Build(single);
    EXPECT_EQ(computer.GetItemCount(), 1);
    EXPECT_EQ(computer.GetValue(-1.0), 0.3);
    EXPECT_EQ(computer.GetValue(9.0), 0.3);

    // Not built: zeros.
    Computer fresh;
    double block[2] = {7, 7};
    fresh.ComputeBlock(block, 0.0, 0.1, 2);
    EXPECT_EQ(block[0], 0.0);
    EXPECT_EQ(fresh.GetValue(0.5), 0.0);
}

TEST(EnvelopeComputer, RunsCrossPiecesOnStepBoundaries) {
    // Pieces ending at 0.6 (and a zero-wide one there) and 1.7e308.
    NuEnvelope e;
    e.MaxX = 2.0;
    AddPoints(e, {{0.6, 1.0}, {0.6 + 1e-9, 2.0}});
    Computer computer;
    computer.Build(e);
    // The segment 1e-9 wide falls between the samples at 0.5 and 0.75, so its item is passed
    // without producing a value.
    ASSERT_EQ(computer.GetItemCount(), 3);
    float out[10];
    computer.Compute(out, 0.0, 0.25, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], i < 3 ? 1.0f : 2.0f) << i;
    // The last x is where the next run would start, 2.5, one step after the last sample at 2.25.
    EXPECT_EQ(computer.GetLastX(), 0.75 + 7 * 0.25);
    EXPECT_EQ(computer.GetCurrentItem(), 2);

    // Count 0 moves the cursor and takes the start as the last x.
    computer.Rewind(0.0);
    computer.Compute(out, 0.1, 0.25, 0);
    EXPECT_EQ(computer.GetLastX(), 0.1);
    EXPECT_EQ(computer.GetCurrentItem(), 0);
}

TEST(EnvelopeComputer, NarrowSegmentsBetweenPositionsWriteNothing) {
    NuEnvelope e;
    AddPoints(e, {{0.32, 0.0}, {0.34, 1.0}});
    Computer a, b;
    a.Build(e);
    b.Build(e);
    float f[4];
    double d[4];
    // The segment from 0.32 to 0.34 lies between the positions 0.25 and 0.5. Walking over it must
    // not use up an output slot, or the later values would shift.
    a.Compute(f, 0.0, 0.25, 4);
    b.ComputeBlock(d, 0.0, 0.25, 4);
    const double expected[] = {0.0, 0.0, 1.0, 1.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f[i], expected[i]);
        EXPECT_EQ(d[i], expected[i]);
    }
}

TEST(EnvelopeComputer, CoincidentPointsMakeAJump) {
    NuEnvelope e;
    AddPoints(e, {{0.0, 0.0}, {0.5, 0.2}, {0.5, 0.8}, {1.0, 0.8}});
    Computer computer;
    computer.Build(e);
    EXPECT_NEAR(computer.GetValue(0.4999), 0.19996, 1e-12);
    // At a shared x the later point wins, so the jump has already happened at 0.5 itself.
    EXPECT_EQ(computer.GetValue(0.5), 0.8);
    double d[4];
    Computer block;
    block.Build(e);
    block.ComputeBlock(d, 0.25, 0.125, 4);
    EXPECT_NEAR(d[0], 0.1, 1e-15);
    EXPECT_NEAR(d[1], 0.15, 1e-15);
    EXPECT_EQ(d[2], 0.8);
    EXPECT_EQ(d[3], 0.8);
}

TEST(EnvelopeComputer, RewindServesFallingLookups) {
    NuEnvelope e;
    AddPoints(e, {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}});
    Computer computer;
    computer.Build(e);
    EXPECT_EQ(computer.GetLastX(), 0.0);  // the envelope's minimum x
    EXPECT_NEAR(computer.GetValue(0.9), 0.2, 1e-12);
    const int32_t at = computer.GetCurrentItem();
    // Without a rewind the cursor stays on the later piece.
    Computer copy(computer);
    // The copy takes the cursor along, still on the falling line y = 2 - 2x, which gives 1.8 when
    // extended to 0.1. The rewound computer finds the rising segment and gives 0.2.
    EXPECT_NEAR(copy.GetValue(0.1), 1.8, 1e-12);
    computer.Rewind(0.1);
    EXPECT_LT(computer.GetCurrentItem(), at);
    EXPECT_NEAR(computer.GetValue(0.1), 0.2, 1e-12);
    EXPECT_EQ(computer.GetLastX(), 0.1);
    computer.Rewind(-1.0);
    EXPECT_EQ(computer.GetCurrentItem(), 0);
    EXPECT_EQ(computer.GetValue(-1.0), 0.0);
}

TEST(EnvelopeComputer, InvalidTypeThrowsAndKeepsTheComputer) {
    NuEnvelope good;
    AddPoints(good, {{0.0, 0.0}, {1.0, 1.0}});
    Computer computer;
    computer.Build(good);
    for (int32_t bad : {12, -1, 1000}) {
        NuEnvelope e;
        AddPoints(e, {{0.0, 0.0}, {0.5, 1.0, bad}, {1.0, 0.0}});
        try {
            computer.Build(e);
            FAIL() << bad;
        } catch (const NuException& error) {
            EXPECT_EQ(NuToStdString(error.GetMessageText()), "Invalid control point type.");
        }
        // The three items and the value belong to the good envelope, so a failed Build must leave
        // the old items in place instead of clearing them first.
        EXPECT_EQ(computer.GetItemCount(), 3);
        EXPECT_NEAR(computer.GetValue(0.75), 0.75, 1e-12);
        computer.Rewind(0.0);
        EXPECT_THROW(e.GetValue(0.5), NuException);
    }
    // The last point's type shapes no segment.
    NuEnvelope last;
    // A point's type shapes the segment that leaves it, and none leaves the last point.
    AddPoints(last, {{0.0, 0.0}, {1.0, 1.0, 99}});
    EXPECT_NO_THROW(computer.Build(last));
    EXPECT_NEAR(last.GetValue(0.5), 0.5, 1e-12);
}

// An envelope with every type, curvature and smoothing.
NuEnvelope MixedEnvelope(uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0), sign(-1.0, 1.0);
    NuEnvelope e;
    e.MaxX = 2.5;
    const int32_t n = 24;
    for (int32_t i = 0; i < n; ++i) {
        // Points are 0.1 apart with at most 0.02 of jitter, so x keeps rising and ends at about
        // 2.32, inside MaxX. Over 24 points each type appears twice, though the last point's
        // shapes no segment.
        PointSpec p{0.1 * i + 0.02 * unit(random), unit(random), i % 12, sign(random), sign(random)};
        p.flags = static_cast<uint8_t>((i % 3 == 0 ? NuEnvelopePoint::kLockSides : 0) |
                                       (i % 4 == 0 ? NuEnvelopePoint::kProportional : 0));
        p.smooth1 = i % 5 == 1 ? 0.0 : unit(random);
        p.smooth2 = unit(random);
        p.smoothingType = i % 2;
        AddPoint(e, p);
    }
    e.Validate();
    return e;
}

TEST(EnvelopeComputer, RunsAndSingleValuesAgree) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        const NuEnvelope e = MixedEnvelope(seed);
        const int32_t count = 2600;
        const double start = -0.01234, step = 0.0009871;
        std::vector<float> run(count);
        std::vector<double> block(count);
        Computer a, b, single;
        a.Build(e);
        b.Build(e);
        single.Build(e);
        // Runs in uneven pieces continue where the last one stopped.
        std::mt19937 random(seed);
        int32_t done = 0;
        while (done < count) {
            // Pieces of 1 to 300 samples put the run boundaries at arbitrary places within the
            // items. The start is recomputed from done each time, so the rounding of summed steps
            // doesn't build up over the whole render.
            const int32_t piece = std::min<int32_t>(count - done, 1 + static_cast<int32_t>(random() % 300));
            a.Compute(run.data() + done, start + done * step, step, piece);
            done += piece;
        }
        b.ComputeBlock(block.data(), start, step, count);
        int32_t far = 0;
        for (int32_t i = 0; i < count; ++i) {
            const double x = start + i * step;
            const double value = single.GetValue(x);
            // Shapes with jumps can differ right at a jump by the position's rounding.
            if (std::fabs(block[i] - value) > 1e-7 || std::fabs(run[i] - value) > 1e-5)
                ++far;
        }
        // No sample may differ, which needs the positions to stay clear of the jumps by more than
        // their rounding. Another seed, start or step can land on one and fail here although the
        // rendering is right.
        EXPECT_EQ(far, 0) << "seed " << seed;
        EXPECT_NEAR(a.GetLastX(), start + count * step, 1e-9);
        EXPECT_NEAR(b.GetLastX(), start + count * step, 1e-9);
    }
}

TEST(EnvelopeComputer, CopiesRenderTheSame) {
    const NuEnvelope e = MixedEnvelope(9);
    Computer a;
    a.Build(e);
    Computer b(a);
    Computer c;
    c = b;
    std::vector<double> x(500), y(500), z(500);
    a.ComputeBlock(x.data(), 0.0, 0.005, 500);
    b.ComputeBlock(y.data(), 0.0, 0.005, 500);
    c.ComputeBlock(z.data(), 0.0, 0.005, 500);
    EXPECT_EQ(0, std::memcmp(x.data(), y.data(), 500 * sizeof(double)));
    EXPECT_EQ(0, std::memcmp(x.data(), z.data(), 500 * sizeof(double)));
    ASSERT_EQ(a.GetItemCount(), c.GetItemCount());
    for (int32_t i = 0; i < a.GetItemCount(); ++i) {
        const auto& fromA = *a.GetItem(i);
        const auto& fromC = *c.GetItem(i);
        EXPECT_EQ(typeid(fromA), typeid(fromC));
    }
}

// --- The processor flag -------------------------------------------------------------

TEST(EnvelopeComputer, SSE2FlagChoosesTheVectorisedItems) {
    NuEnvelope e;
    e.MaxX = 5.0;
    AddPoints(e, {{0.0, 0.0, 0, 0.5}, {1.0, 1.0, 1, 0.5}, {2.0, 0.0, 3, 0.5, 0.5}, {3.0, 1.0, 5},
                  {4.0, 0.0, 1, 0, 0, 1.0, 0.0, NuEnvelopePoint::kLockSides}, {5.0, 1.0}});
    // Items are numbered with the flat lead-in as 0. The rounded corner at x = 4 adds item 5, so
    // six points give eight items rather than seven, and the Smooth 1 cubic before it ends early.
    // type_info can't be copied, hence the references.
    struct Expected {
        int32_t index;
        const std::type_info& plain;
        const std::type_info& sse;
    } expected[] = {
        {1, typeid(Computer::ItemQuadratic), typeid(Computer::ItemQuadraticSSE)},
        {2, typeid(Computer::ItemFourthOrder), typeid(Computer::ItemFourthOrderSSE)},
        {3, typeid(Computer::ItemBezier), typeid(Computer::ItemBezierSSE)},
        {4, typeid(Computer::ItemCubic), typeid(Computer::ItemCubicSSE)},
        {5, typeid(Computer::ItemBezier), typeid(Computer::ItemBezierSSE)},  // the rounded corner at x = 4
    };
    std::vector<double> rendered[2];
    std::vector<float> renderedF[2];
    for (bool sse : {false, true}) {
        // Set before Build, where the item types are chosen, and in force until the iteration
        // ends.
        NuScopedProcessorFeatures flags(sse);
        Computer computer;
        computer.Build(e);
        ASSERT_EQ(computer.GetItemCount(), 8);
        for (const Expected& k : expected) {
            const auto& item = *computer.GetItem(k.index);
            EXPECT_EQ(typeid(item), sse ? k.sse : k.plain) << k.index;
        }
        rendered[sse].resize(701);
        renderedF[sse].resize(701);
        computer.ComputeBlock(rendered[sse].data(), -0.1, 0.0087, 701);
        // The block run ends near x = 6, past the last point, so the cursor has to go back before
        // the same positions are rendered again.
        computer.Rewind(-0.1);
        computer.Compute(renderedF[sse].data(), -0.1, 0.0087, 701);
    }
    // The two forms give the same values.
    EXPECT_EQ(0, std::memcmp(rendered[0].data(), rendered[1].data(), 701 * sizeof(double)));
    EXPECT_EQ(0, std::memcmp(renderedF[0].data(), renderedF[1].data(), 701 * sizeof(float)));
}

TEST(EnvelopeComputer, OddStepsNeverRunAway) {
    const NuEnvelope e = MixedEnvelope(4);
    // These inputs make x stand still, go backwards, leap or become NaN, for which <, > and == are
    // false, so a walk waiting for x to pass an item's end could spin or run off the row. The case
    // passes by returning with the cursor in range; the values aren't checked.
    for (double step : {0.0, -0.01, std::nan(""), 1e300, -1e300}) {
        for (double start : {0.5, std::nan(""), -1e308, 1e308}) {
            Computer computer;
            computer.Build(e);
            std::vector<float> out(64, -7.0f);
            std::vector<double> block(64, -7.0);
            computer.Compute(out.data(), start, step, 64);
            computer.Rewind(-1e308);
            computer.ComputeBlock(block.data(), start, step, 64);
            EXPECT_LE(computer.GetCurrentItem(), computer.GetItemCount() - 1);
        }
    }
}

}  // namespace
